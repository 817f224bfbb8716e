#pragma once

#include "deform_support/TplConstraintEdgeBase.h"

namespace Arbex {

// Moves a source curve function onto a target curve function (or holds it),
// finding what each side touches through its own search tree. The target is
// always a plain 3D curve.
class TplConstraintEdge_Ver1 final : public TplConstraintEdgeBase {
public:
    TplConstraintEdge_Ver1(const TplEdgeI& source, const TplEdgeI& target, Numerix::EDirection direction,
                           const TplBVHObjectI* sourceBVH, const TplBVHObjectI* targetBVH);
    TplConstraintEdge_Ver1(TopologicalManagerI& manager, const Vectora::TrimmedCurveFunctionS& source,
                           const Vectora::TrimmedCurveFunctionS& target, Numerix::EDirection direction);
    TplConstraintEdge_Ver1(const TplEdgeI& source, const TplBVHObjectI* bvh);
    // Source = the edge's curve geometry as a uv curve on the surface.
    TplConstraintEdge_Ver1(const TplEdgeI& source, const Vectora::TrimmedCurveFunctionS& uvSource,
                           const Vectora::GeoSurfaceFunctionI& surface, const Vectora::TrimmedCurveFunctionS* target,
                           int reversed);
    ~TplConstraintEdge_Ver1() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    ETplReturn getDerivativeConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                       double tracerTolerance, Numerix::EContinuity& achieved,
                                       ConstraintDerivativesS& source, ConstraintDerivativesS& target,
                                       double* sourceTangent, double* targetTangent) const override;

private:
    double mapToTarget(double t) const;

    const Vectora::GeoCurveFunctionI* m_target = nullptr;
    Numerix::RangeT<double> m_targetRange{0.0, 0.0};
    int m_reversed = 0;
    const TplBVHObjectI* m_targetBVH = nullptr;
};

} // namespace Arbex
