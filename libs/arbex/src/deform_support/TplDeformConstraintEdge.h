#pragma once

#include <arbex/TplDeformSupportOperator.h>

#include "deform_support/TplWrappedConstraintEdge.h"

namespace Arbex {

class TplSurfaceI;

// Carries an edge through a known volume deformation: the source record is
// the edge point as the volume function moves it (tangents carried by its
// Jacobian), the target record the unmoved point and the unit surface normal.
// A bundled edge is read on the surface of one of its faces.
class TplDeformConstraintEdge final : public TplWrappedConstraintEdge {
public:
    TplDeformConstraintEdge(const TplEdgeI& edge, const Flexora::VolumeFunctionI& volumeFunction,
                            const TplDeformSupportOperator::FaceMap* faces);
    ~TplDeformConstraintEdge() override;

    ETplReturn getConstraint(double t, Numerix::EContinuity requested, double searchRadius, const double* tolerance,
                             Numerix::EContinuity& achieved, Flexora::G3SourceInfoS& source,
                             Flexora::G3TargetInfoS& target) const override;

private:
    ETplReturn evaluate(double t, Numerix::EContinuity requested, double searchRadius, const double* tolerance,
                        Numerix::EContinuity& achieved, Flexora::G3SourceInfoS& source,
                        Flexora::G3TargetInfoS& target) const;

    bool m_onSurface = false;
    const TplSurfaceI* m_surface = nullptr;
    const Flexora::VolumeFunctionI& m_volume;
    const TplDeformSupportOperator::FaceMap* m_faces;
};

} // namespace Arbex
