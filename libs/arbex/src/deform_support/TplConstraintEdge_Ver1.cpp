#include "deform_support/TplConstraintEdge_Ver1.h"

#include <cmath>
#include <stdexcept>

#include <arbex/TplCurveI.h>
#include <numerix/LoggerI.h>
#include <vectora/GeoCurveI.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

namespace {

int directionOf(const TplEdgeI& edge) {
    Numerix::EDirection direction = Numerix::eForward;
    if (!edge.getDirection(direction)) throw std::runtime_error("edge direction unreadable");
    return direction == Numerix::eForward ? 0 : 1;
}

} // namespace

TplConstraintEdge_Ver1::TplConstraintEdge_Ver1(const TplEdgeI& source, const TplEdgeI& target,
                                               Numerix::EDirection direction, const TplBVHObjectI* sourceBVH,
                                               const TplBVHObjectI* targetBVH)
    : TplConstraintEdgeBase(source, sourceBVH), m_targetBVH(targetBVH) {
    const TplCurveI* entity = target.getCurve();
    if (!entity || !entity->getGeometry()) throw std::runtime_error("target without curve geometry");
    m_target = entity->getGeometry();
    if (!target.getParameterArea(m_targetRange)) throw std::runtime_error("target range unreadable");
    m_reversed = (direction == Numerix::eForward ? 0 : 1) ^ directionOf(target) ^ directionOf(source);
}

TplConstraintEdge_Ver1::TplConstraintEdge_Ver1(TopologicalManagerI& manager,
                                               const Vectora::TrimmedCurveFunctionS& source,
                                               const Vectora::TrimmedCurveFunctionS& target,
                                               Numerix::EDirection direction)
    : TplConstraintEdgeBase(manager, source, nullptr), m_target(target.curve), m_targetRange(target.range),
      m_reversed(direction == Numerix::eForward ? 0 : 1) {
    if (!m_target) throw std::runtime_error("trimmed target without curve function");
}

TplConstraintEdge_Ver1::TplConstraintEdge_Ver1(const TplEdgeI& source, const TplBVHObjectI* bvh)
    : TplConstraintEdgeBase(source, bvh) {}

TplConstraintEdge_Ver1::TplConstraintEdge_Ver1(const TplEdgeI& source, const Vectora::TrimmedCurveFunctionS& uvSource,
                                               const Vectora::GeoSurfaceFunctionI& surface,
                                               const Vectora::TrimmedCurveFunctionS* target, int reversed)
    : TplConstraintEdgeBase(source.getManager(), uvSource, &surface), m_reversed(reversed) {
    if (target) {
        m_target = target->curve;
        m_targetRange = target->range;
    }
}

TplConstraintEdge_Ver1::~TplConstraintEdge_Ver1() = default;

void TplConstraintEdge_Ver1::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:constraint_edge id:%d", getId());
}

double TplConstraintEdge_Ver1::mapToTarget(double t) const {
    const double lo = m_range.getLower();
    double x = (t - lo) / std::fabs(m_range.getUpper() - lo);
    if (m_reversed) x = 1.0 - x;
    return m_targetRange.getLower() + std::fabs(m_targetRange.getUpper() - m_targetRange.getLower()) * x;
}

ETplReturn TplConstraintEdge_Ver1::getDerivativeConstraint(double t, Numerix::EContinuity continuity,
                                                           double searchRadius, double tracerTolerance,
                                                           Numerix::EContinuity& achieved,
                                                           ConstraintDerivativesS& source,
                                                           ConstraintDerivativesS& target, double* sourceTangent,
                                                           double* targetTangent) const {
    if (!m_target)
        return TplConstraintEdgeBase::getDerivativeConstraint(t, continuity, searchRadius, tracerTolerance, achieved,
                                                              source, target, sourceTangent, targetTangent);
    Numerix::PointT<double, 3> p, d;
    if (evalSource(t, sourceTangent != nullptr, p, d) != eTplSuccess) return eTplInvalid;
    if (sourceTangent) writeUnitOrZero(d, sourceTangent);

    Numerix::PointT<double, 3> rows[2];
    if (m_target->evalDerivatives(rows, mapToTarget(t), targetTangent ? 1 : 0, -1) != 0) return eTplInvalid;
    const Numerix::PointT<double, 3> q = rows[0];
    if (targetTangent) writeUnitOrZero(m_reversed ? -rows[1] : rows[1], targetTangent);

    auto positionsOnly = [&] {
        achieved = Numerix::eG0;
        source.kind = target.kind = 2;
        source.position = p;
        target.position = q;
        return eTplSuccess;
    };
    if (continuity == Numerix::eG0 || !m_bvh || !m_targetBVH) return positionsOnly();

    NearestHitS hit;
    bool found = false;
    int mode = 1;
    ETplReturn st = searchTouched(*m_bvh, p, searchRadius, tracerTolerance, 1, true, hit, found, mode);
    if (st < 0) return st;
    if (!found) return positionsOnly();
    st = touchedObjectDerivatives(getManager(), hit, continuity, false, source);
    if (st < 0) return st;
    achieved = continuity;
    // The target looks only where the source found something.
    st = searchTouched(*m_targetBVH, q, searchRadius, tracerTolerance, mode, false, hit, found, mode);
    if (st < 0) return st;
    if (!found) return positionsOnly();
    st = touchedObjectDerivatives(getManager(), hit, continuity, false, target);
    return st < 0 ? st : eTplSuccess;
}

} // namespace Arbex
