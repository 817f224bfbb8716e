#pragma once

#include <arbex/EFaceSide.h>
#include <arbex/TplDeformSupportOperator.h>
#include <numerix/RangeT.h>

namespace Arbex {

class TplCurveI;
class TplSurfaceI;

// One side (source or target) of a constraint edge that works on face maps:
// the edge's curve entity over a range, or, when that curve is a bundled
// curve with a member on one of the mapped faces, the member's uv curve on
// that face's surface over the matching member range.
struct ConstraintSideCurveS {
    const TplCurveI* curve = nullptr;
    Numerix::RangeT<double> range{0.0, 0.0};
    bool onSurface = false;
    const TplSurfaceI* surface = nullptr;
    const TplCurveI* uvCurve = nullptr;
    EFaceSide side = eFaceSideTop;
    // 0 forward, 1 backward; through a member: the member's direction within
    // the bundle XOR the member edge's own direction.
    int direction = 0;
};

// Resolves the side of an edge; throws when a part is missing or a step
// fails.
ConstraintSideCurveS resolveConstraintSide(const TplEdgeI& edge, const TplDeformSupportOperator::FaceMap* faces);

// The point of the side at s: the curve's point, or the surface point at
// the uv curve's point. Non-zero on failure.
int sidePoint(const ConstraintSideCurveS& side, double s, Numerix::PointT<double, 3>& point, double* uv = nullptr);

} // namespace Arbex
