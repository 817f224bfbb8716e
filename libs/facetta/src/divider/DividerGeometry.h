#pragma once

// Small geometric helpers of the face divider.

#include <numerix/PointT.h>

namespace Facetta::divider {

using Point3 = Numerix::PointT<double, 3>;

// 3D distance of x from the infinite line through a and b.
inline double lineDistance(const Point3& x, const Point3& a, const Point3& b) {
    const Point3 ab = b - a;
    return (x - a).cross(ab).length() / ab.length();
}

// Orientation of x against the directed line a-b in the projection plane.
inline double orient2D(const Point3& a, const Point3& b, const Point3& x, int i, int j) {
    return (b[i] - a[i]) * (x[j] - a[j]) - (b[j] - a[j]) * (x[i] - a[i]);
}

// Inside test of a triangle in the projection plane. A point on the line
// P1-P2 or P2-P0 can be inside; one on the line P0-P1, like any point of a
// triangle degenerate in the plane, is not.
inline bool insideTriangle2D(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& x, int i, int j) {
    const double s0 = orient2D(p0, p1, x, i, j);
    const double s1 = orient2D(p1, p2, x, i, j) * s0;
    const double s2 = orient2D(p2, p0, x, i, j) * s0;
    return (s1 > 0.0 && s2 > 0.0) || (s1 == 0.0 && s2 > 0.0) || (s1 > 0.0 && s2 == 0.0);
}

} // namespace Facetta::divider
