#pragma once

// Small geometric helpers of the face divider.

#include <cmath>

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

// Circumcircle of the triangle p0 p1 p2 in 3D. A degenerate triangle has no
// finite circle: radius 0 (failing every strict in-circle test), centre p0.
inline void circumCircle(const Point3& p0, const Point3& p1, const Point3& p2, double& radius, Point3& centre) {
    const double a2 = p1.squaredDistance(p2), b2 = p2.squaredDistance(p0), c2 = p0.squaredDistance(p1);
    const double k = (p1 - p0).cross(p2 - p0).length();
    radius = 0.0;
    centre = p0;
    if (!(k > 0.0)) return;
    radius = std::sqrt(a2) * std::sqrt(b2) * std::sqrt(c2) / (2.0 * k);
    centre = (p0 * (a2 * (b2 + c2 - a2)) + p1 * (b2 * (c2 + a2 - b2)) + p2 * (c2 * (a2 + b2 - c2))) / (4.0 * k * k);
}

} // namespace Facetta::divider
