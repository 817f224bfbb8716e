#pragma once

#include <cmath>

namespace Facetta::repair {

// Whether p lies within tolerance of the closed segment a-b, with p's
// parameter t along it (0 at a, 1 at b) and its distance from the segment.
// A point within the tolerance of an end counts as sitting at that end (the
// nearer one when both qualify) and gets exactly 0 or 1. Any output may be
// null. Kept here until the numerics library offers the same test.
inline bool onLineSegment(const double* p, const double* a, const double* b, double tolerance, double* t,
                          double* distance) {
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double bp[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
    const double da = std::sqrt(ap[0] * ap[0] + ap[1] * ap[1] + ap[2] * ap[2]);
    const double db = std::sqrt(bp[0] * bp[0] + bp[1] * bp[1] + bp[2] * bp[2]);
    const double length2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    double s = 0.0, d = da;
    if (length2 > 0.0) {
        s = (ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2]) / length2;
        if (s <= 0.0) {
            s = 0.0;
        } else if (s >= 1.0) {
            s = 1.0;
            d = db;
        } else {
            const double f[3] = {ap[0] - s * ab[0], ap[1] - s * ab[1], ap[2] - s * ab[2]};
            d = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        }
    }
    if (!(d <= tolerance)) return false;
    if (da <= tolerance || db <= tolerance) s = da <= db ? 0.0 : 1.0;
    if (t) *t = s;
    if (distance) *distance = d;
    return true;
}

} // namespace Facetta::repair
