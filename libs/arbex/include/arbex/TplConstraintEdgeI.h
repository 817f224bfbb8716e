#pragma once

#include <arbex/ConstraintDerivativesS.h>
#include <arbex/ConstraintFrameS.h>
#include <arbex/TplEdgeI.h>
#include <numerix/EContinuity.h>

namespace Flexora {
struct G3SourceInfoS;
struct G3TargetInfoS;
}

namespace Arbex {

// A constraint edge (cell type 19) tells a deformation what a curve of the
// model must do: for a parameter t of its source curve's own range (not a
// ratio) where the source point is, where it must go and, for tangent-plane
// or curvature continuity, the derivatives of what source and target touch.
// It is an edge too, but without curve entity or vertices of its own, and it
// stays temporary in its manager, which owns it.
class ARBEX_EXPORT TplConstraintEdgeI : public TplEdgeI {
public:
    ~TplConstraintEdgeI() override;

    // Position and derivatives of what the source (and target) touch. The
    // tangent pointers may be null; each given one receives three doubles.
    virtual ETplReturn getDerivativeConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                               double tracerTolerance, Numerix::EContinuity& achieved,
                                               ConstraintDerivativesS& source, ConstraintDerivativesS& target,
                                               double* sourceTangent, double* targetTangent) const = 0;
    // Position, unit tangent and unit normal of source and target.
    virtual ETplReturn getFrameConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                          const double* tolerance, Numerix::EContinuity& achieved,
                                          ConstraintFrameS& source, ConstraintFrameS& target) const = 0;
    // The source and target records of a G0/G1 deformation constraint.
    virtual ETplReturn getConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                     const double* tolerance, Numerix::EContinuity& achieved,
                                     Flexora::G3SourceInfoS& source, Flexora::G3TargetInfoS& target) const = 0;
};

} // namespace Arbex
