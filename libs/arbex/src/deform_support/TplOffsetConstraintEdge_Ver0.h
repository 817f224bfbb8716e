#pragma once

#include "deform_support/ConstraintSideCurve.h"
#include "deform_support/TplWrappedConstraintEdge.h"

namespace Arbex {

// Moves an edge by a fixed vector (mode 0) or by a distance along the normal
// of the surface under it (mode 1): the face it is a member of, or the
// nearest face of the map. Positional only: achieved stays 0.
class TplOffsetConstraintEdge_Ver0 final : public TplWrappedConstraintEdge {
public:
    // Mode 0: offset is the vector; mode 1: offset[0] is the distance.
    TplOffsetConstraintEdge_Ver0(const TplEdgeI& edge, int mode, const double* offset,
                                 const TplDeformSupportOperator::FaceMap* faces);
    ~TplOffsetConstraintEdge_Ver0() override;

    ETplReturn getFrameConstraint(double t, Numerix::EContinuity requested, double searchRadius,
                                  const double* tolerance, Numerix::EContinuity& achieved, ConstraintFrameS& source,
                                  ConstraintFrameS& target) const override;
    ETplReturn getConstraint(double t, Numerix::EContinuity requested, double searchRadius, const double* tolerance,
                             Numerix::EContinuity& achieved, Flexora::G3SourceInfoS& source,
                             Flexora::G3TargetInfoS& target) const override;

private:
    ConstraintSideCurveS m_info;
    const TplDeformSupportOperator::FaceMap* m_faces;
    int m_mode;
    Numerix::PointT<double, 3> m_direction;
    double m_length = 0.0;
};

} // namespace Arbex
