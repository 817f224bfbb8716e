#include "deform_support/TplAttractConstraintEdge.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <arbex/TplCurveI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TopologicalOperator.h>
#include <flexora/ConstraintRecords.h>
#include <numerix/LoggerI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeometricOperator.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

namespace {

constexpr double kTinyNormal = 2.220446049250313e-16;
constexpr std::uint64_t kNearestIterations = 16;

int directionOf(const TplEdgeI& edge) {
    Numerix::EDirection direction = Numerix::eForward;
    if (!edge.getDirection(direction)) throw std::runtime_error("edge direction unreadable");
    return direction == Numerix::eForward ? 0 : 1;
}

} // namespace

TplAttractConstraintEdge::TplAttractConstraintEdge(const TplEdgeI& source, const Vectora::GeoSurfaceFunctionI& surface,
                                                   const TplEdgeI& attractEdge, Numerix::EDirection direction,
                                                   const TplBVHObjectI* bvh)
    : TplConstraintEdgeBase(source, bvh), m_attractSurface(&surface) {
    if (const TplCurveI* entity = attractEdge.getCurve()) m_attractCurve = entity->getGeometry();
    const int sourceDirection = directionOf(source);
    if (!attractEdge.getParameterArea(m_attractRange)) throw std::runtime_error("attract range unreadable");
    const int attractDirection = directionOf(attractEdge);
    m_reversed = (direction == Numerix::eForward ? 0 : 1) ^ sourceDirection ^ attractDirection;
    if (!source.getParameterArea(m_sourceRange)) throw std::runtime_error("source range unreadable");
}

TplAttractConstraintEdge::~TplAttractConstraintEdge() = default;

void TplAttractConstraintEdge::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:attract constraint_edge id:%d", getId());
}

double TplAttractConstraintEdge::mapToAttract(double t) const {
    const double lo = m_sourceRange.getLower();
    const double x = (t - lo) / std::fabs(m_sourceRange.getUpper() - lo);
    const double span = std::fabs(m_attractRange.getUpper() - m_attractRange.getLower());
    return m_attractRange.getLower() + span * (m_reversed ? 1.0 - x : x);
}

ETplReturn TplAttractConstraintEdge::getDerivativeConstraint(double t, Numerix::EContinuity, double, double d,
                                                             Numerix::EContinuity& achieved,
                                                             ConstraintDerivativesS& source,
                                                             ConstraintDerivativesS& target, double*,
                                                             double*) const {
    achieved = Numerix::eG0;
    double p[3] = {0.0, 0.0, 0.0};
    if (m_curve->evalPoint(t, p) != 0) return eTplOtherFailure;
    target.position = Numerix::PointT<double, 3>(p[0], p[1], p[2]);
    if (!m_attractCurve) return eTplWrongDimension;
    double uv[3] = {0.0, 0.0, 0.0};
    if (m_attractCurve->evalPoint(mapToAttract(t), uv) != 0) return eTplOtherFailure;
    double onSurface[3] = {0.0, 0.0, 0.0};
    if (m_attractSurface->evalPoint(uv[0], uv[1], onSurface) != 0) return eTplOtherFailure;
    source.position = Numerix::PointT<double, 3>(onSurface[0], onSurface[1], onSurface[2]);
    if (Vectora::GeometricOperator::getNearestPnt(p, *m_attractSurface, uv, d * 0.5, Vectora::eSpacePoint, onSurface,
                                                  kNearestIterations) < 0)
        return eTplOtherFailure;
    source.position = Numerix::PointT<double, 3>(onSurface[0], onSurface[1], onSurface[2]);
    source.kind = target.kind = 1;
    return eTplSuccess;
}

ETplReturn TplAttractConstraintEdge::getConstraint(double t, Numerix::EContinuity continuity, double searchRadius,
                                                   const double* tolerance, Numerix::EContinuity& achieved,
                                                   Flexora::G3SourceInfoS& source,
                                                   Flexora::G3TargetInfoS& target) const {
    achieved = Numerix::eG0;
    double p[3] = {0.0, 0.0, 0.0};
    if (m_curve->evalPoint(t, p) != 0) return eTplOtherFailure;
    target.point = Numerix::PointT<double, 3>(p[0], p[1], p[2]);
    if (continuity > Numerix::eG0 && m_bvh) {
        NearestHitS hit;
        bool found = false;
        int mode = 1;
        const double tol = tolerance ? *tolerance : 0.0;
        const ETplReturn st = searchTouched(*m_bvh, target.point, searchRadius, tol, 1, false, hit, found, mode);
        if (st < 0) return st;
        if (found) {
            TplObjectI* object = getManager().getTplObject(hit.objectId);
            if (!object || object->getObjectKind() != eTplKindCell) return eTplWrongDimension;
            if (static_cast<TplCellI*>(object)->getCellType() == eCellFace) {
                const auto* face = dynamic_cast<const TplFaceI*>(object);
                const Vectora::GeoSurfaceI* surface = face ? TopologicalOperator::getGeometry(*face) : nullptr;
                if (!surface) return eTplMissingPart;
                const int order = std::min(surface->getMaxDerivativeOrder(), 2);
                Numerix::PointT<double, 3> rows[6];
                const int es = surface->evalDerivatives(rows, hit.parameters[0], hit.parameters[1], order, -1, -1);
                if (es != 0) return toTplReturn(static_cast<Vectora::EGeoReturn>(es));
                if (order > 0) {
                    const Numerix::PointT<double, 3> n = rows[1].cross(rows[2]);
                    const double len = n.length();
                    target.normal = len >= kTinyNormal ? n / len : n;
                    achieved = len >= kTinyNormal ? Numerix::eG1 : Numerix::eG0;
                }
            }
        }
    }
    if (!m_attractCurve) return eTplWrongDimension;
    // The attract curve is read at the mapped parameter, as in the
    // derivative constraint: the two ranges need not agree.
    double uv[3] = {0.0, 0.0, 0.0};
    if (m_attractCurve->evalPoint(mapToAttract(t), uv) != 0) return eTplOtherFailure;
    if (achieved == Numerix::eG0) {
        double q[3] = {0.0, 0.0, 0.0};
        if (m_attractSurface->evalPoint(uv[0], uv[1], q) != 0) return eTplInvalid;
        source.point = Numerix::PointT<double, 3>(q[0], q[1], q[2]);
        return eTplSuccess;
    }
    Numerix::PointT<double, 3> rows[3];
    if (m_attractSurface->evalDerivatives(rows, uv[0], uv[1], 1, -1, -1) != 0) return eTplInvalid;
    source.point = rows[0];
    source.uVector = rows[1];
    source.vVector = rows[2];
    return eTplSuccess;
}

} // namespace Arbex
