#pragma once

#include "deform_support/TplConstraintEdgeBase.h"

namespace Arbex {

// Pulls an attracting surface onto a source edge: for a parameter of the
// source edge, the surface point (along the uv curve of the attract edge)
// that must move and the source point where it must go. Surface and attract
// curve are referenced and must outlive the edge.
class TplAttractConstraintEdge final : public TplConstraintEdgeBase {
public:
    TplAttractConstraintEdge(const TplEdgeI& source, const Vectora::GeoSurfaceFunctionI& surface,
                             const TplEdgeI& attractEdge, Numerix::EDirection direction, const TplBVHObjectI* bvh);
    ~TplAttractConstraintEdge() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ETplReturn getDerivativeConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                       double tracerTolerance, Numerix::EContinuity& achieved,
                                       ConstraintDerivativesS& source, ConstraintDerivativesS& target,
                                       double* sourceTangent, double* targetTangent) const override;
    ETplReturn getConstraint(double t, Numerix::EContinuity continuity, double searchRadius, const double* tolerance,
                             Numerix::EContinuity& achieved, Flexora::G3SourceInfoS& source,
                             Flexora::G3TargetInfoS& target) const override;

private:
    double mapToAttract(double t) const;

    const Vectora::GeoSurfaceFunctionI* m_attractSurface;
    const Vectora::GeoCurveFunctionI* m_attractCurve = nullptr;
    Numerix::RangeT<double> m_attractRange{0.0, 0.0};
    int m_reversed = 0;
    Numerix::RangeT<double> m_sourceRange{0.0, 0.0};
};

} // namespace Arbex
