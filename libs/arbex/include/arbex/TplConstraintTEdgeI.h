#pragma once

#include <arbex/TplTEdgeI.h>

namespace Arbex {

// A constraint T-edge (cell type 20) pairs a tessellated source edge with a
// tessellated target edge so that a deformation can move the source polyline
// onto the target polyline; it stays temporary in its manager.
class ARBEX_EXPORT TplConstraintTEdgeI : public TplTEdgeI {
public:
    ~TplConstraintTEdgeI() override;

    // The source point at t (a parameter of the source range) and, with a
    // target, the target point at t mapped linearly onto the target range.
    // Each array receives x, y, z. -107 for t outside the source range, -103
    // for a missing polyline, -50 for a failed polyline evaluation (the source
    // point is then left unwritten too).
    virtual ETplReturn getConstraintPoints(double t, double* sourcePoint, double* targetPoint) const = 0;
};

} // namespace Arbex
