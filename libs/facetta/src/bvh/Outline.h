#pragma once

// Planar tests shared by the swept-outline tracers (curtain, prism, pyramid,
// fan). Every test compares x and y only, after the boxes have ruled out
// outlines apart on any axis.

#include <facetta/OutlineS.h>

#include <numerix/AABBT.h>
#include <numerix/Matrix4.h>
#include <numerix/PointT.h>

#include <vector>

namespace Facetta::bvh {

inline constexpr double kUnbounded = 1.7976931348623157e308;

// The n points (local coordinates, three doubles each) as an outline; a
// closed one gets the side from the last point back to the first.
void makeOutline(const double (*points)[3], int n, bool closed, OutlineS& out);

// Sets the z range of the outline's box and of each side's box.
void setDepthRange(OutlineS& outline, double low, double high);

inline bool boxesApart(const double* aMin, const double* aMax, const double* bMin, const double* bMax) {
    for (int i = 0; i < 3; ++i)
        if (aMin[i] > bMax[i] || bMin[i] > aMax[i]) return true;
    return false;
}

// Parameter window of a crossing on both sides: closed [low, high], or open
// (low, high).
struct CrossWindow {
    double low = 0.0;
    double high = 1.0;
    bool closed = true;
    bool holds(double t) const { return closed ? (low <= t && t <= high) : (low < t && t < high); }
};

// Whether a side of p crosses a side of q inside the window. Parallel sides
// never cross.
bool sidesCross(const OutlineS& p, const OutlineS& q, const CrossWindow& window);

// Winding-number test of (x, y) against the outline (taken as closed).
bool encloses(const OutlineS& outline, double x, double y);

// An item outline p against a polyline q (curtain and fan): 1 when they meet
// (a crossing, or q's first point inside p), else 0.
int meetsPolyline(const OutlineS& p, const OutlineS& q);

// An item outline p against a closed area q: 0 apart, 1 crossing its border
// or enclosing q's first point, 2 p's first point inside q with no crossing.
int meetsArea(const OutlineS& p, const OutlineS& q, const CrossWindow& window);

// The direction scaled to unit length; false when shorter than 2^-52.
bool unitDirection(const Numerix::PointT<double, 3>& direction, double* unit);

// Moves every point after the first along the direction into the plane
// through the first point across the direction; false when one cannot be.
bool flatten(std::vector<Numerix::PointT<double, 3>>& points, const double* direction);

// The frame with axes x, y, z at the origin, into and out of mesh
// coordinates; false when it has no inverse.
bool makeFrame(const double* x, const double* y, const double* z, const double* origin, Numerix::Matrix4& toWorld,
               Numerix::Matrix4& toLocal);

// Corner k of a box: bit 0 picks the maximum x, bit 1 y, bit 2 z.
void boxCorners(const Numerix::AABBT<double, 3>& box, double (*corners)[3]);

// The box's six sides, minimum z, maximum z, minimum x, maximum x, minimum y,
// maximum y, each as four corner indices in turn around the side.
inline constexpr int kBoxSides[6][4] = {{0, 1, 3, 2}, {4, 5, 7, 6}, {0, 2, 6, 4},
                                        {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};

} // namespace Facetta::bvh
