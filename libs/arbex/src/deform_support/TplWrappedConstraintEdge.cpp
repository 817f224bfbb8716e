#include "deform_support/TplWrappedConstraintEdge.h"

#include <stdexcept>
#include <vector>

#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplPolyLineApproximatorI.h>
#include <numerix/LoggerI.h>
#include <numerix/ProcessAnnotationMapI.h>

namespace Arbex {

TplWrappedConstraintEdge::TplWrappedConstraintEdge(const TplEdgeI& edge, bool followSense)
    : ConstraintObjectT(edge.getManager(), eTplKindCell, eCellConstraintEdge), m_followSense(followSense) {
    m_curveEntity = const_cast<TplEdgeI&>(edge).getCurve();
    if (!m_curveEntity) throw std::runtime_error("edge without curve entity");
}

TplWrappedConstraintEdge::~TplWrappedConstraintEdge() = default;

void TplWrappedConstraintEdge::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:constraint_edge id:%d", getId());
}

ETplReturn TplWrappedConstraintEdge::getTangentOfPoint(int end, Numerix::PointT<double, 2>&) const {
    if (end != 0 && end != 1) return eTplOutOfRange;
    return getDimension() == 3 ? eTplOutOfRange : eTplWrongDimension;
}

ETplReturn TplWrappedConstraintEdge::getTangentOfPoint(int end, Numerix::PointT<double, 3>&) const {
    return end != 0 && end != 1 ? eTplOutOfRange : eTplWrongDimension;
}

ETplReturn TplWrappedConstraintEdge::getTangentOfPoint(double, Numerix::PointT<double, 2>&) const {
    return getDimension() == 3 ? eTplOutOfRange : eTplWrongDimension;
}

ETplReturn TplWrappedConstraintEdge::getCoordinatesOfPoint(int end, Numerix::PointT<double, 2>& p) const {
    return getTangentOfPoint(end, p);
}

ETplReturn TplWrappedConstraintEdge::getCoordinatesOfPoint(int end, Numerix::PointT<double, 3>& p) const {
    return getTangentOfPoint(end, p);
}

ETplReturn TplWrappedConstraintEdge::getCoordinatesOfPoint(double t, Numerix::PointT<double, 2>& p) const {
    return getTangentOfPoint(t, p);
}

bool TplWrappedConstraintEdge::getDirection(Numerix::EDirection& direction) const {
    direction = m_sense;
    return true;
}

bool TplWrappedConstraintEdge::setDirection(Numerix::EDirection direction, bool noNotify) {
    if (!noNotify && notifyUpdate() < 0) return false;
    m_sense = direction;
    return true;
}

bool TplWrappedConstraintEdge::reverse(bool noNotify) {
    if (!noNotify && notifyUpdate() < 0) return false;
    m_sense = m_sense == Numerix::eForward ? Numerix::eBackward : Numerix::eForward;
    return true;
}

bool TplWrappedConstraintEdge::getParameterArea(Numerix::RangeT<double>& range) const {
    range = m_range;
    return true;
}

int TplWrappedConstraintEdge::getCurveId() const { return m_curveEntity->getId(); }

std::weak_ptr<Vectora::GeoTessellatedCurve> TplWrappedConstraintEdge::referTessellatedCurve(double tolerance) {
    if (m_polyline && (tolerance <= 0.0 || tolerance >= m_polylineTolerance)) return m_polyline;
    if (tolerance < m_polylineTolerance) {
        m_polyline.reset();
        m_polylineTolerance = std::numeric_limits<double>::max();
    }
    if (m_polyline) return m_polyline;
    if (tolerance <= 0.0) tolerance = getManager().getCoarseTolerance();
    std::unique_ptr<TplPolyLineApproximatorI> approximator(TplPolyLineApproximatorI::createTplPolyLineApproximator());
    if (!approximator) return m_polyline;
    approximator->setMode(2);
    if (!approximator->setTolerance(tolerance)) return m_polyline;
    std::vector<Numerix::PointT<double, 3>> points;
    std::vector<double> parameters;
    if (approximator->approximate(*this, points, &parameters, nullptr, m_followSense) < 0) return m_polyline;
    try {
        m_polyline = std::make_shared<Vectora::GeoTessellatedCurve>(getDimension(), std::move(points),
                                                                    std::move(parameters));
        m_polylineTolerance = tolerance;
    } catch (...) {
        m_polyline.reset();
    }
    return m_polyline;
}

bool TplWrappedConstraintEdge::addPAnnotationPolyLine(PAnnotation::ProcessAnnotationMapI& map,
                                                      PAnnotation::EAnnotationID id, double tolerance, int colour,
                                                      int style) const {
    if (!map.isEnabled(id)) return true;
    std::unique_ptr<TplPolyLineApproximatorI> approximator(TplPolyLineApproximatorI::createTplPolyLineApproximator());
    if (!approximator) return false;
    approximator->setMode(2);
    if (!approximator->setTolerance(tolerance)) return false;
    std::vector<Numerix::PointT<double, 3>> points;
    if (approximator->approximate(*this, points, nullptr, true) < 0 || points.size() < 2) return false;
    return map.addPolyLineAnnotation(id, points, colour, style);
}

bool TplWrappedConstraintEdge::addPAnnotationText(PAnnotation::ProcessAnnotationMapI& map,
                                                  PAnnotation::EAnnotationID id, const std::wstring& text) const {
    if (!map.isEnabled(id)) return true;
    const int dimension = getDimension();
    if (dimension != 2 && dimension != 3) return false;
    Numerix::RangeT<double> range;
    if (!getParameterArea(range)) return false;
    double p[3] = {0.0, 0.0, 0.0};
    if (evalPoint((range.getLower() + range.getUpper()) * 0.5, p) != 0) return false;
    return map.addTextAnnotation(id, text, Numerix::PointT<double, 3>(p[0], p[1], p[2]));
}

int TplWrappedConstraintEdge::getGeometricType() const { return m_curveEntity->getGeometricType(); }
int TplWrappedConstraintEdge::getDimension() const { return m_curveEntity->getDimension(); }
int TplWrappedConstraintEdge::getMaxDerivativeOrder() const { return m_curveEntity->getMaxDerivativeOrder(); }
bool TplWrappedConstraintEdge::getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& ranges,
                                                   double tolerance) const {
    return m_curveEntity->getDegenerateRanges(ranges, tolerance);
}
bool TplWrappedConstraintEdge::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    return m_curveEntity->getPeriodicity(kind, period);
}
int TplWrappedConstraintEdge::evalPoint(double t, double* point) const { return m_curveEntity->evalPoint(t, point); }
int TplWrappedConstraintEdge::evalDeriv1(double t, double* d1, int side) const {
    return m_curveEntity->evalDeriv1(t, d1, side);
}
int TplWrappedConstraintEdge::evalDeriv2(double t, double* d2, int side) const {
    return m_curveEntity->evalDeriv2(t, d2, side);
}
int TplWrappedConstraintEdge::evalDeriv3(double t, double* d3, int side) const {
    return m_curveEntity->evalDeriv3(t, d3, side);
}
int TplWrappedConstraintEdge::evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    return m_curveEntity->evalDerivatives(rows, t, order, side);
}

} // namespace Arbex
