#include "bvh/Outline.h"

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>

namespace Facetta::bvh {

void makeOutline(const double (*points)[3], int n, bool closed, OutlineS& out) {
    for (int i = 0; i < 3; ++i) {
        out.min[i] = kUnbounded;
        out.max[i] = -kUnbounded;
    }
    out.segments.clear();
    if (n <= 0) return;
    for (int k = 0; k < n; ++k)
        for (int i = 0; i < 3; ++i) {
            out.min[i] = std::min(out.min[i], points[k][i]);
            out.max[i] = std::max(out.max[i], points[k][i]);
        }
    const int sides = closed ? n : n - 1;
    out.segments.resize(static_cast<std::size_t>(std::max(sides, 0)));
    for (int k = 0; k < sides; ++k) {
        const double* a = points[k];
        const double* b = points[(k + 1) % n];
        OutlineSegmentS& s = out.segments[static_cast<std::size_t>(k)];
        for (int i = 0; i < 3; ++i) {
            s.start[i] = a[i];
            s.delta[i] = b[i] - a[i];
            s.min[i] = std::min(a[i], b[i]);
            s.max[i] = std::max(a[i], b[i]);
        }
    }
}

void setDepthRange(OutlineS& outline, double low, double high) {
    outline.min[2] = low;
    outline.max[2] = high;
    for (OutlineSegmentS& s : outline.segments) {
        s.min[2] = low;
        s.max[2] = high;
    }
}

bool sidesCross(const OutlineS& p, const OutlineS& q, const CrossWindow& window) {
    for (const OutlineSegmentS& s : p.segments) {
        if (boxesApart(s.min, s.max, q.min, q.max)) continue;
        for (const OutlineSegmentS& t : q.segments) {
            if (boxesApart(s.min, s.max, t.min, t.max)) continue;
            const double den = s.delta[1] * t.delta[0] - s.delta[0] * t.delta[1];
            if (den == 0.0) continue;
            const double dx = s.start[0] - t.start[0], dy = s.start[1] - t.start[1];
            const double u = (dx * s.delta[1] - dy * s.delta[0]) / den;
            if (!window.holds(u)) continue;
            const double v = (dx * t.delta[1] - dy * t.delta[0]) / den;
            if (window.holds(v)) return true;
        }
    }
    return false;
}

bool encloses(const OutlineS& outline, double x, double y) {
    if (x < outline.min[0] || outline.max[0] < x || y < outline.min[1] || outline.max[1] < y) return false;
    const std::size_t n = outline.segments.size();
    int winding = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const OutlineSegmentS& s = outline.segments[k];
        const double sy = s.start[1];
        const double ny = outline.segments[(k + 1) % n].start[1];
        if (sy <= y && y < ny) {
            if (x < (y - sy) / s.delta[1] * s.delta[0] + s.start[0]) ++winding;
        } else if (ny <= y && y < sy) {
            if (x < (y - sy) / s.delta[1] * s.delta[0] + s.start[0]) --winding;
        }
    }
    return winding != 0;
}

int meetsPolyline(const OutlineS& p, const OutlineS& q) {
    if (q.segments.empty() || boxesApart(p.min, p.max, q.min, q.max)) return 0;
    if (sidesCross(p, q, CrossWindow{})) return 1;
    return encloses(p, q.segments.front().start[0], q.segments.front().start[1]) ? 1 : 0;
}

int meetsArea(const OutlineS& p, const OutlineS& q, const CrossWindow& window) {
    if (p.segments.empty() || q.segments.empty() || boxesApart(p.min, p.max, q.min, q.max)) return 0;
    if (sidesCross(p, q, window)) return 1;
    if (encloses(q, p.segments.front().start[0], p.segments.front().start[1])) return 2;
    return encloses(p, q.segments.front().start[0], q.segments.front().start[1]) ? 1 : 0;
}

bool unitDirection(const Numerix::PointT<double, 3>& direction, double* unit) {
    const double length = direction.length();
    if (!(length >= 2.220446049250313e-16)) return false;
    for (int i = 0; i < 3; ++i) unit[i] = direction[i] / length;
    return true;
}

bool flatten(std::vector<Numerix::PointT<double, 3>>& points, const double* direction) {
    if (points.empty()) return false;
    const Numerix::PointT<double, 3> origin = points.front();
    for (std::size_t k = 1; k < points.size(); ++k) {
        double moved[3];
        if (Numerix::MathematicalOperator::getProjectPoint(origin.data(), direction, points[k].data(), direction,
                                                           moved) != Numerix::eMathSuccess)
            return false;
        points[k].set(moved);
    }
    return true;
}

bool makeFrame(const double* x, const double* y, const double* z, const double* origin, Numerix::Matrix4& toWorld,
               Numerix::Matrix4& toLocal) {
    Numerix::Matrix4 frame;
    for (int r = 0; r < 3; ++r) {
        frame(r, 0) = x[r];
        frame(r, 1) = y[r];
        frame(r, 2) = z[r];
        frame(r, 3) = origin[r];
    }
    Numerix::Matrix4 inverse;
    if (!frame.getInverseTranceformation(inverse)) return false;
    toWorld = frame;
    toLocal = inverse;
    return true;
}

void boxCorners(const Numerix::AABBT<double, 3>& box, double (*corners)[3]) {
    for (int k = 0; k < 8; ++k)
        for (int i = 0; i < 3; ++i) corners[k][i] = (k >> i) & 1 ? box.getMax()[i] : box.getMin()[i];
}

} // namespace Facetta::bvh
