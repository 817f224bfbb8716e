#include "deform_support/TplConstraintEdgeBase.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <arbex/TplCurveI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LoggerI.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "deform_support/ConstraintSearch.h"

namespace Arbex {

TplConstraintEdgeI::~TplConstraintEdgeI() = default;

namespace {

constexpr double kTinyDerivative = 1e-14;
constexpr std::uint64_t kMaxRounds = 16;
constexpr std::uint64_t kMaxPoints = 1000000;
// Geometric type of a curve that lies on a surface.
constexpr int kCurveOnSurfaceType = 22;

double length(const Numerix::PointT<double, 3>& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

const Vectora::GeoCurveFunctionI& sourceCurveOf(const TplEdgeI& edge, Numerix::RangeT<double>& range) {
    const TplCurveI* entity = edge.getCurve();
    if (!entity) throw std::runtime_error("source edge without curve entity");
    const Vectora::GeoCurveI* geometry = entity->getGeometry();
    if (!geometry) throw std::runtime_error("source curve without geometry");
    if (!edge.getParameterArea(range)) throw std::runtime_error("source range unreadable");
    return *geometry;
}

} // namespace

void writeUnitOrZero(const Numerix::PointT<double, 3>& v, double* out) {
    const double len = length(v);
    for (int k = 0; k < 3; ++k) out[k] = len < kTinyDerivative ? 0.0 : v[k] / len;
}

TplConstraintEdgeBase::TplConstraintEdgeBase(const TplEdgeI& edge, const TplBVHObjectI* bvh)
    : ConstraintObjectT(edge.getManager(), eTplKindCell, eCellConstraintEdge), m_bvh(bvh) {
    m_curve = &sourceCurveOf(edge, m_range);
}

TplConstraintEdgeBase::TplConstraintEdgeBase(TopologicalManagerI& manager,
                                             const Vectora::TrimmedCurveFunctionS& source,
                                             const Vectora::GeoSurfaceFunctionI* surface)
    : ConstraintObjectT(manager, eTplKindCell, eCellConstraintEdge), m_onSurface(surface != nullptr),
      m_range(source.range), m_curve(source.curve), m_surface(surface) {
    if (!m_curve) throw std::runtime_error("trimmed curve without curve function");
}

TplConstraintEdgeBase::~TplConstraintEdgeBase() = default;

void TplConstraintEdgeBase::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:constraint_edge id:%d", getId());
}

bool TplConstraintEdgeBase::getDirection(Numerix::EDirection& direction) const {
    direction = Numerix::eForward;
    return true;
}

bool TplConstraintEdgeBase::getParameterArea(Numerix::RangeT<double>& range) const {
    range = m_range;
    return true;
}

ETplReturn TplConstraintEdgeBase::setCurveReference(TplCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                                    bool noNotify) {
    return setCurveReference(curve.getId(), direction, removeOld, noNotify);
}

ETplReturn TplConstraintEdgeBase::setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) {
    return setStartVertexReference(vertex.getId(), removeOld, noNotify);
}

ETplReturn TplConstraintEdgeBase::setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) {
    return setEndVertexReference(vertex.getId(), removeOld, noNotify);
}

ETplReturn TplConstraintEdgeBase::setAttribute(int key, const Payload& payload, bool noNotify) {
    return m_attributes.set(key, payload, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplConstraintEdgeBase::removeAttribute(int key, bool noNotify) {
    return m_attributes.remove(key, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplConstraintEdgeBase::clearAttributes(bool noNotify) {
    return m_attributes.clear(noNotify, [this] { return notifyUpdate(); });
}

// ---- the curve function of the source ------------------------------------

int TplConstraintEdgeBase::getGeometricType() const {
    return m_onSurface ? kCurveOnSurfaceType : m_curve->getGeometricType();
}

int TplConstraintEdgeBase::getDimension() const { return m_onSurface ? 3 : m_curve->getDimension(); }

int TplConstraintEdgeBase::getMaxDerivativeOrder() const {
    return m_onSurface ? 0 : m_curve->getMaxDerivativeOrder();
}

bool TplConstraintEdgeBase::getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& ranges,
                                                double tolerance) const {
    return m_onSurface ? false : m_curve->getDegenerateRanges(ranges, tolerance);
}

bool TplConstraintEdgeBase::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    return m_onSurface ? false : m_curve->getPeriodicity(kind, period);
}

int TplConstraintEdgeBase::evalPoint(double t, double* point) const {
    if (!m_onSurface) return m_curve->evalPoint(t, point);
    double uv[3] = {0.0, 0.0, 0.0};
    const int st = m_curve->evalPoint(t, uv);
    if (st != 0) return st;
    return m_surface->evalPoint(uv[0], uv[1], point);
}

int TplConstraintEdgeBase::evalDeriv1(double t, double* d1, int side) const {
    if (!m_onSurface) return m_curve->evalDeriv1(t, d1, side);
    Numerix::PointT<double, 3> rows[2];
    const int st = m_curve->evalDerivativesOnSurface(*m_surface, rows, t, 1, side);
    if (st != 0) return st;
    for (int k = 0; k < 3; ++k) d1[k] = rows[1][k];
    return 0;
}

int TplConstraintEdgeBase::evalDeriv2(double t, double* d2, int side) const {
    if (!m_onSurface) return m_curve->evalDeriv2(t, d2, side);
    Numerix::PointT<double, 3> rows[3];
    const int st = m_curve->evalDerivativesOnSurface(*m_surface, rows, t, 2, side);
    if (st != 0) return st;
    for (int k = 0; k < 3; ++k) d2[k] = rows[2][k];
    return 0;
}

int TplConstraintEdgeBase::evalDeriv3(double t, double* d3, int side) const {
    if (m_onSurface) return eTplWrongDimension;
    return m_curve->evalDeriv3(t, d3, side);
}

int TplConstraintEdgeBase::evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    if (!m_onSurface) return m_curve->evalDerivatives(rows, t, order, side);
    if (order < 0 || order > 2) return eTplWrongDimension;
    return m_curve->evalDerivativesOnSurface(*m_surface, rows, t, order, side);
}

// ---- the edge side ---------------------------------------------------------

ETplReturn TplConstraintEdgeBase::evalRatio(double t, double* out, bool tangent) const {
    if (!(t >= 0.0 && t <= 1.0)) return eTplOutOfRange;
    const double lo = m_range.getLower();
    const double hi = m_range.getUpper();
    // Exact ends: t = 0 gives lo, t = 1 gives hi.
    const double p = t == 0.0 ? lo : (t == 1.0 ? hi : t * hi + (1.0 - t) * lo);
    if (!tangent) return evalPoint(p, out) == 0 ? eTplSuccess : eTplInvalid;
    const int dimension = getDimension();
    if (dimension != 2 && dimension != 3) return eTplWrongDimension;
    double d[3] = {0.0, 0.0, 0.0};
    if (evalDeriv1(p, d, -1) != 0) return eTplInvalid;
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len < kTinyDerivative) return eTplDegenerate;
    for (int k = 0; k < dimension; ++k) out[k] = d[k] / len;
    return eTplSuccess;
}

std::weak_ptr<Vectora::GeoTessellatedCurve> TplConstraintEdgeBase::referTessellatedCurve(double tolerance) {
    if (m_polyline && (tolerance <= 0.0 || tolerance >= m_polylineTolerance)) return m_polyline;
    if (tolerance < m_polylineTolerance) {
        m_polyline.reset();
        m_polylineTolerance = std::numeric_limits<double>::max();
    }
    if (!m_polyline) {
        if (tolerance <= 0.0) tolerance = getManager().getCoarseTolerance();
        if (!buildPolyline(tolerance)) m_polyline.reset();
    }
    return m_polyline;
}

bool TplConstraintEdgeBase::buildPolyline(double tolerance) {
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<double> parameters;
    if (!samplePolyline(tolerance, points, parameters)) return false;
    try {
        m_polyline = std::make_shared<Vectora::GeoTessellatedCurve>(getDimension(), std::move(points),
                                                                    std::move(parameters));
    } catch (...) {
        return false;
    }
    m_polylineTolerance = tolerance;
    return true;
}

bool TplConstraintEdgeBase::addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map,
                                                   PAnnotation::EAnnotationID id, double tolerance, int colour,
                                                   int style) const {
    if (!map.isEnabled(id)) return false;
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<double> parameters;
    if (!(tolerance > 0.0) || !samplePolyline(tolerance, points, parameters) || points.size() < 2) return false;
    return map.addPolyLineAnnotation(id, points, colour, style);
}

bool TplConstraintEdgeBase::samplePolyline(double tolerance, std::vector<Numerix::PointT<double, 3>>& points,
                                           std::vector<double>& parameters) const {
    if (!m_onSurface) {
        if (Vectora::GeometricOperator::getPointsByMidpointSubdivision(*m_curve, m_range, Numerix::eForward,
                                                                        tolerance, points, parameters, false,
                                                                        nullptr, kMaxRounds, kMaxPoints) < 0)
            return false;
    } else {
        const double lo = m_range.getLower();
        const double span = std::fabs(m_range.getUpper() - lo);
        Numerix::AABBT<double, 2> box = Numerix::AABBT<double, 2>::emptyBox();
        for (int i = 0; i <= 4; ++i) {
            double uv[3] = {0.0, 0.0, 0.0};
            if (m_curve->evalPoint(lo + i * span / 4.0, uv) != 0) return false;
            box.add(Numerix::PointT<double, 2>(uv[0], uv[1]));
        }
        double ru = 0.0, rv = 0.0;
        // Without the ratios the uv tolerance falls back to the 3D one.
        double uvTolerance = tolerance;
        if (Vectora::GeometricOperator::estimateRoughLengthRatio(*m_surface, box, ru, rv) == 0) {
            const double ratio = std::max(ru, rv);
            if (ratio > 1e-14) uvTolerance = tolerance / ratio;
        }
        std::vector<Numerix::PointT<double, 2>> uvPoints;
        if (Vectora::GeometricOperator::getPointsByMidpointSubdivision(*m_curve, m_range, Numerix::eForward,
                                                                        *m_surface, tolerance, uvTolerance, points,
                                                                        uvPoints, parameters, false, nullptr,
                                                                        kMaxRounds, kMaxPoints) < 0)
            return false;
    }
    return true;
}

// ---- constraints -----------------------------------------------------------

ETplReturn TplConstraintEdgeBase::evalSource(double t, bool wantDerivative, Numerix::PointT<double, 3>& point,
                                             Numerix::PointT<double, 3>& derivative) const {
    Numerix::PointT<double, 3> rows[2];
    if (evalDerivatives(rows, t, wantDerivative ? 1 : 0, -1) != 0) return eTplInvalid;
    point = rows[0];
    if (wantDerivative) derivative = rows[1];
    return eTplSuccess;
}

ETplReturn TplConstraintEdgeBase::searchTouched(const TplBVHObjectI& tree, const Numerix::PointT<double, 3>& point,
                                                double searchRadius, double tolerance, int firstMode, bool fallBack,
                                                NearestHitS& hit, bool& found, int& mode) const {
    NearestQueryS query;
    for (int k = 0; k < 3; ++k) query.point[k] = point[k];
    query.searchRadius = searchRadius;
    query.tolerance = tolerance;
    query.mode = firstMode;
    mode = firstMode;
    ETplReturn st = traceNearest(tree, query, hit, found);
    if (st < 0 || found || !fallBack) return st;
    query.mode = mode = 2;
    return traceNearest(tree, query, hit, found);
}

ETplReturn TplConstraintEdgeBase::getDerivativeConstraint(double t, Numerix::EContinuity continuity,
                                                          double searchRadius, double tracerTolerance,
                                                          Numerix::EContinuity& achieved,
                                                          ConstraintDerivativesS& source,
                                                          ConstraintDerivativesS& target, double* sourceTangent,
                                                          double* targetTangent) const {
    const bool wantTangent = sourceTangent || targetTangent;
    Numerix::PointT<double, 3> p, d;
    if (evalSource(t, wantTangent, p, d) != eTplSuccess) return eTplInvalid;
    if (sourceTangent) writeUnitOrZero(d, sourceTangent);
    if (targetTangent) writeUnitOrZero(d, targetTangent);
    auto positionsOnly = [&] {
        achieved = Numerix::eG0;
        source.kind = target.kind = 2;
        source.position = target.position = p;
        return eTplSuccess;
    };
    if (continuity == Numerix::eG0 || !m_bvh) return positionsOnly();
    NearestHitS hit;
    bool found = false;
    int mode = 1;
    const ETplReturn st = searchTouched(*m_bvh, p, searchRadius, tracerTolerance, 1, true, hit, found, mode);
    if (st < 0) return st;
    if (!found) return positionsOnly();
    const ETplReturn filled = touchedObjectDerivatives(getManager(), hit, continuity, false, source);
    if (filled < 0) return filled;
    achieved = continuity;
    target = source;
    return eTplSuccess;
}

} // namespace Arbex
