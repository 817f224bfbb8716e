#include "topology/TplEdge.h"

#include <cmath>
#include <stdexcept>

#include <arbex/TplCurveI.h>
#include <arbex/TplPolyLineApproximatorI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LoggerI.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

TplEdgeI::~TplEdgeI() = default;

namespace {
// Evaluation of the function side without curve.
constexpr int kNoCurve = eTplMissingPart;
} // namespace

int TplEdge::checkedType(ECellType type) {
    if (type != eCellEdge && type != eCellIsolatedEdge) throw std::invalid_argument("edge type");
    return type;
}

TplEdge::TplEdge(TopologicalManagerI& manager, ECellType type) : TplObjectT(manager, eTplKindCell, checkedType(type)) {
    registerSelf();
}

TplEdge::TplEdge(TopologicalManagerI& manager, int id, ECellType type)
    : TplObjectT(manager, eTplKindCell, checkedType(type)) {
    setId(id);
}

TplEdge::~TplEdge() = default;

void TplEdge::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:edge id:%d, crv_id:%d, s_vtx_id:%d, e_vtx_id:%d", getId(), m_curveId,
                     m_startVertexId, m_endVertexId);
}

void TplEdge::dropCache() {
    // Weak references handed out expire with it.
    m_cache.reset();
    m_cacheTolerance = std::numeric_limits<double>::max();
}

ETplReturn TplEdge::onReferenceUpdated(int id, int kind, int) {
    if (kind != eTplKindCell || id < 0) return eTplSuccess;
    if (id != m_curveId && id != m_startVertexId && id != m_endVertexId) return eTplSuccess;
    // A part changed (a replaced curve geometry above all): the polyline is stale.
    dropCache();
    return notifyUpdate();
}

ETplReturn TplEdge::onReferenceRemoved(int id, int kind, int) {
    if (kind != eTplKindCell || id < 0) return eTplSuccess;
    bool matched = false;
    if (id == m_curveId) {
        m_curveId = -1;
        dropCache();
        matched = true;
    } else {
        // Both ends, so that an edge closed on one vertex keeps no removed id.
        if (id == m_startVertexId) {
            m_startVertexId = -1;
            matched = true;
        }
        if (id == m_endVertexId) {
            m_endVertexId = -1;
            matched = true;
        }
    }
    if (!matched) return eTplSuccess;
    return getManager().markUpdated(getId(), id);
}

// --- function side -------------------------------------------------------

TplCurveI* TplEdge::getCurve() const { return dynamic_cast<TplCurveI*>(resolve(m_curveId)); }
TplCurveI* TplEdge::getCurve() { return static_cast<const TplEdge*>(this)->getCurve(); }

int TplEdge::getGeometricType() const {
    const TplCurveI* c = getCurve();
    return c ? c->getGeometricType() : Vectora::eGeoGeneral;
}
int TplEdge::getDimension() const {
    const TplCurveI* c = getCurve();
    return c ? c->getDimension() : -1;
}
int TplEdge::getMaxDerivativeOrder() const {
    const TplCurveI* c = getCurve();
    return c ? c->getMaxDerivativeOrder() : -1;
}
bool TplEdge::getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& ranges, double tolerance) const {
    const TplCurveI* c = getCurve();
    return c && c->getDegenerateRanges(ranges, tolerance);
}
bool TplEdge::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    const TplCurveI* c = getCurve();
    return c && c->getPeriodicity(kind, period);
}
int TplEdge::evalPoint(double t, double* point) const {
    const TplCurveI* c = getCurve();
    return c ? c->evalPoint(t, point) : kNoCurve;
}
int TplEdge::evalDeriv1(double t, double* d1, int side) const {
    const TplCurveI* c = getCurve();
    return c ? c->evalDeriv1(t, d1, side) : kNoCurve;
}
int TplEdge::evalDeriv2(double t, double* d2, int side) const {
    const TplCurveI* c = getCurve();
    return c ? c->evalDeriv2(t, d2, side) : kNoCurve;
}
int TplEdge::evalDeriv3(double t, double* d3, int side) const {
    const TplCurveI* c = getCurve();
    return c ? c->evalDeriv3(t, d3, side) : kNoCurve;
}
int TplEdge::evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    const TplCurveI* c = getCurve();
    return c ? c->evalDerivatives(rows, t, order, side) : kNoCurve;
}

// --- points and tangents along the edge -------------------------------------

bool TplEdge::parameterOf(double t, double& parameter) const {
    if (!(t >= 0.0 && t <= 1.0)) return false;
    const double a = m_range.getLower(), b = m_range.getUpper();
    const double span = std::abs(b - a);
    parameter = m_direction == Numerix::eForward ? a + t * span : b - t * span;
    return true;
}

ETplReturn TplEdge::evalRatio(double t, double* out, bool tangent) const {
    double parameter = 0.0;
    if (!out || !parameterOf(t, parameter)) return eTplOutOfRange;
    const TplCurveI* c = getCurve();
    if (!c) return eTplMissingPart;
    if (tangent) {
        if (c->evalDeriv1(parameter, out, -1) != 0) return eTplInvalid;
        // Only the value 1 reverses tangents.
        if (m_direction == Numerix::eBackward) {
            const int dimension = c->getDimension();
            for (int k = 0; k < dimension && k < 3; ++k) out[k] = -out[k];
        }
        return eTplSuccess;
    }
    return c->evalPoint(parameter, out) != 0 ? eTplInvalid : eTplSuccess;
}

template <int D>
ETplReturn TplEdge::evalTyped(double t, Numerix::PointT<double, D>& out, bool tangent) const {
    const int dimension = getDimension();
    if (D == 2) {
        if (dimension == 3) return eTplOutOfRange;
        if (dimension != 2) return eTplWrongDimension;
    } else if (dimension != 2 && dimension != 3) {
        return eTplWrongDimension;
    }
    double buffer[3] = {0.0, 0.0, 0.0};
    const ETplReturn st = evalRatio(t, buffer, tangent);
    if (st != eTplSuccess) return st;
    for (int k = 0; k < D; ++k) out[k] = k < dimension ? buffer[k] : 0.0;
    return eTplSuccess;
}

ETplReturn TplEdge::getTangentOfPoint(int end, Numerix::PointT<double, 2>& tangent) const {
    if (end != 0 && end != 1) return eTplOutOfRange;
    return evalTyped<2>(end, tangent, true);
}
ETplReturn TplEdge::getTangentOfPoint(int end, Numerix::PointT<double, 3>& tangent) const {
    if (end != 0 && end != 1) return eTplOutOfRange;
    return evalTyped<3>(end, tangent, true);
}
ETplReturn TplEdge::getTangentOfPoint(double t, Numerix::PointT<double, 2>& tangent) const {
    return evalTyped<2>(t, tangent, true);
}
ETplReturn TplEdge::getTangentOfPoint(double t, Numerix::PointT<double, 3>& tangent) const {
    return evalTyped<3>(t, tangent, true);
}
ETplReturn TplEdge::getTangentOfPoint(double t, double* tangent) const { return evalRatio(t, tangent, true); }

ETplReturn TplEdge::getCoordinatesOfPoint(int end, Numerix::PointT<double, 2>& point) const {
    if (end != 0 && end != 1) return eTplOutOfRange;
    return evalTyped<2>(end, point, false);
}
ETplReturn TplEdge::getCoordinatesOfPoint(int end, Numerix::PointT<double, 3>& point) const {
    if (end != 0 && end != 1) return eTplOutOfRange;
    return evalTyped<3>(end, point, false);
}
ETplReturn TplEdge::getCoordinatesOfPoint(double t, Numerix::PointT<double, 2>& point) const {
    return evalTyped<2>(t, point, false);
}
ETplReturn TplEdge::getCoordinatesOfPoint(double t, Numerix::PointT<double, 3>& point) const {
    return evalTyped<3>(t, point, false);
}
ETplReturn TplEdge::getCoordinatesOfPoint(double t, double* point) const { return evalRatio(t, point, false); }

// --- direction, range ------------------------------------------------------

bool TplEdge::getDirection(Numerix::EDirection& direction) const {
    direction = m_direction;
    return true;
}

bool TplEdge::setDirection(Numerix::EDirection direction, bool noNotify) {
    if (!noNotify && notifyUpdate() < 0) return false;
    m_direction = direction;
    return true;
}

bool TplEdge::reverse(bool noNotify) {
    if (!noNotify && notifyUpdate() < 0) return false;
    m_direction = m_direction == Numerix::eForward ? Numerix::eBackward : Numerix::eForward;
    std::swap(m_startVertexId, m_endVertexId);
    return true;
}

bool TplEdge::getParameterArea(Numerix::RangeT<double>& range) const {
    range = m_range;
    return true;
}

bool TplEdge::setParameterArea(const Numerix::RangeT<double>& range, bool noNotify) {
    if (range.getLower() > range.getUpper()) return false;
    if (!noNotify && notifyUpdate() < 0) return false;
    m_range = range;
    dropCache();
    return true;
}

// --- parts -----------------------------------------------------------------

TplVertexI* TplEdge::getVertex(bool end) const { return end ? getEndVertex() : getStartVertex(); }
TplVertexI* TplEdge::getStartVertex() const { return dynamic_cast<TplVertexI*>(resolve(m_startVertexId)); }
TplVertexI* TplEdge::getEndVertex() const { return dynamic_cast<TplVertexI*>(resolve(m_endVertexId)); }
TplVertexI* TplEdge::getStartVertex() { return static_cast<const TplEdge*>(this)->getStartVertex(); }
TplVertexI* TplEdge::getEndVertex() { return static_cast<const TplEdge*>(this)->getEndVertex(); }

ETplReturn TplEdge::setCurveReference(int id, Numerix::EDirection direction, bool removeOld, bool noNotify) {
    bool stored = false;
    const ETplReturn st = replacePart(m_curveId, id, removeOld, noNotify, &stored);
    // The direction and the dropped polyline go with the stored id.
    if (stored) {
        m_direction = direction;
        dropCache();
    }
    return st;
}

ETplReturn TplEdge::setCurveReference(TplCurveI& curve, Numerix::EDirection direction, bool removeOld,
                                      bool noNotify) {
    if (curve.getId() < 0) return eTplInvalid;
    return setCurveReference(curve.getId(), direction, removeOld, noNotify);
}

ETplReturn TplEdge::setStartVertexReference(int id, bool removeOld, bool noNotify) {
    return replacePart(m_startVertexId, id, removeOld, noNotify);
}

ETplReturn TplEdge::setStartVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) {
    if (vertex.getId() < 0) return eTplInvalid;
    return setStartVertexReference(vertex.getId(), removeOld, noNotify);
}

ETplReturn TplEdge::setEndVertexReference(int id, bool removeOld, bool noNotify) {
    return replacePart(m_endVertexId, id, removeOld, noNotify);
}

ETplReturn TplEdge::setEndVertexReference(TplVertexI& vertex, bool removeOld, bool noNotify) {
    if (vertex.getId() < 0) return eTplInvalid;
    return setEndVertexReference(vertex.getId(), removeOld, noNotify);
}

ETplReturn TplEdge::setVertexReference(bool end, int id, bool removeOld, bool noNotify) {
    return end ? setEndVertexReference(id, removeOld, noNotify) : setStartVertexReference(id, removeOld, noNotify);
}

// --- box, attributes -------------------------------------------------------

bool TplEdge::getBoundaryBox(Numerix::AABBT<double, 3>& box) const {
    if (!m_hasBox) return false;
    box = m_box;
    return true;
}

ETplReturn TplEdge::setBoundaryBox(const Numerix::AABBT<double, 3>& box, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_box = box;
    m_hasBox = true;
    return eTplSuccess;
}

ETplReturn TplEdge::setAttribute(int key, const Payload& payload, bool noNotify) {
    return m_attributes.set(key, payload, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplEdge::removeAttribute(int key, bool noNotify) {
    return m_attributes.remove(key, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplEdge::clearAttributes(bool noNotify) {
    return m_attributes.clear(noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplEdge::getAttributes(std::vector<int>& keys, std::vector<Payload>& payloads) const {
    const auto& records = m_attributes.records();
    keys.resize(records.size());
    payloads.resize(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        keys[i] = records[i].key;
        payloads[i] = records[i].payload;
    }
    return eTplSuccess;
}

// --- polyline --------------------------------------------------------------

std::weak_ptr<Vectora::GeoTessellatedCurve> TplEdge::referTessellatedCurve(double tolerance) {
    if (m_cache && (tolerance <= 0.0 || tolerance >= m_cacheTolerance)) return m_cache;
    if (m_cacheTolerance > tolerance) dropCache();
    if (m_cache) return m_cache;
    if (tolerance <= 0.0) tolerance = getManager().getCoarseTolerance();

    std::unique_ptr<TplPolyLineApproximatorI> approximator(TplPolyLineApproximatorI::createTplPolyLineApproximator());
    if (!approximator) return {};
    approximator->setMode(2);
    if (!approximator->setTolerance(tolerance)) return {};
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<double> parameters;
    if (approximator->approximate(*this, points, &parameters, nullptr, false) < 0) return {};
    try {
        m_cache = std::make_shared<Vectora::GeoTessellatedCurve>(getDimension(), std::move(points),
                                                                 std::move(parameters));
    } catch (...) {
        dropCache();
        return {};
    }
    m_cacheTolerance = tolerance;
    return m_cache;
}

bool TplEdge::addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                     double tolerance, int colour, int style) const {
    if (!map.isEnabled(id)) return false;
    std::unique_ptr<TplPolyLineApproximatorI> approximator(TplPolyLineApproximatorI::createTplPolyLineApproximator());
    if (!approximator) return false;
    approximator->setMode(2);
    if (!approximator->setTolerance(tolerance)) return false;
    std::vector<Numerix::PointT<double, 3>> points;
    if (approximator->approximate(*this, points, nullptr, true) < 0 || points.size() < 2) return false;
    return map.addPolyLineAnnotation(id, points, colour, style);
}

bool TplEdge::addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map, PAnnotation::EAnnotationID id,
                                 const std::wstring& text) const {
    if (!map.isEnabled(id)) return false;
    const int dimension = getDimension();
    if (dimension != 2 && dimension != 3) return false;
    double p[3] = {0.0, 0.0, 0.0};
    if (evalPoint((m_range.getLower() + m_range.getUpper()) * 0.5, p) != 0) return false;
    return map.addTextAnnotation(id, text, Numerix::PointT<double, 3>(p[0], p[1], p[2]));
}

} // namespace Arbex
