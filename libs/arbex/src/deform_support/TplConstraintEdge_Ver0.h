#pragma once

#include "deform_support/ConstraintSideCurve.h"
#include "deform_support/TplWrappedConstraintEdge.h"

namespace Arbex {

// Moves a source edge onto a target edge (or holds it), working on the
// edges' curve entities and on maps of the faces that touch each side. It
// answers G0/G1 constraint records and frames. The maps and the entities
// must outlive it.
class TplConstraintEdge_Ver0 final : public TplWrappedConstraintEdge {
public:
    TplConstraintEdge_Ver0(const TplEdgeI& source, const TplEdgeI* target, Numerix::EDirection direction,
                           const TplDeformSupportOperator::FaceMap* sourceFaces,
                           const TplDeformSupportOperator::FaceMap* targetFaces);
    ~TplConstraintEdge_Ver0() override;

    ETplReturn getFrameConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                  const double* tolerance, Numerix::EContinuity& achieved, ConstraintFrameS& source,
                                  ConstraintFrameS& target) const override;
    ETplReturn getConstraint(double t, Numerix::EContinuity continuity, double searchRadius, const double* tolerance,
                             Numerix::EContinuity& achieved, Flexora::G3SourceInfoS& source,
                             Flexora::G3TargetInfoS& target) const override;

private:
    ETplReturn constraint(double t, Numerix::EContinuity continuity, double searchRadius, const double* tolerance,
                          Numerix::EContinuity& achieved, Flexora::G3SourceInfoS& source,
                          Flexora::G3TargetInfoS& target, bool traced) const;
    double mapToTarget(double t) const;
    ETplReturn fillFrame(const ConstraintSideCurveS& side, double s, const TplDeformSupportOperator::FaceMap* faces,
                         double searchRadius, const double* tolerance, Numerix::EContinuity& achieved,
                         ConstraintFrameS& frame) const;

    ConstraintSideCurveS m_source;
    ConstraintSideCurveS m_target;
    bool m_hasTarget = false;
    int m_reversed = 0;
    const TplDeformSupportOperator::FaceMap* m_sourceFaces;
    const TplDeformSupportOperator::FaceMap* m_targetFaces;
};

} // namespace Arbex
