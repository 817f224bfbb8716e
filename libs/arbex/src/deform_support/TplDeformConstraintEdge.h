#pragma once

#include <arbex/TplDeformSupportOperator.h>

#include "deform_support/TplWrappedConstraintEdge.h"

namespace Arbex {

class TplBundledEdgeI;
class TplCurveI;
class TplSurfaceI;

// Carries an edge through a known volume deformation: the source record is
// the edge point as the volume function moves it (tangents carried by its
// Jacobian), the target record the unmoved point and the unit surface normal.
// A bundled edge is read on the surface of one of its faces, at the (u, v)
// of the uv edge the bundle relates to that face.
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

    // Finds the chosen face's uv edge and the range on it that matches the
    // bundle's; the failure is kept and answered by getConstraint.
    ETplReturn resolveUvEdge(const TplBundledEdgeI& bundle, int faceId);
    // The uv edge's parameter at the bundle's parameter t.
    double uvParameter(double t) const;

    bool m_onSurface = false;
    const TplCurveI* m_uvCurve = nullptr;
    double m_uvLower = 0.0;
    double m_uvUpper = 0.0;
    bool m_uvMirrored = false;
    ETplReturn m_uvStatus = eTplSuccess;
    const TplSurfaceI* m_surface = nullptr;
    const Flexora::VolumeFunctionI& m_volume;
    const TplDeformSupportOperator::FaceMap* m_faces;
};

} // namespace Arbex
