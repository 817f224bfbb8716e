#include "geometry/GeoTorus.h"

#include <cmath>
#include <exception>
#include <numbers>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;

GeoTorus::GeoTorus() : m_majorRadius(10.0), m_minorRadius(5.0), m_startAngle(0.0) {}

GeoTorus::GeoTorus(const Point3& center, const Point3& axis, double majorRadius, double minorRadius)
    : m_majorRadius(majorRadius), m_minorRadius(minorRadius), m_startAngle(0.0) {
    if (!(majorRadius > AnalyticFrame::kTiny) || !(minorRadius > AnalyticFrame::kTiny)) throw std::bad_exception();
    m_frame.origin = center;
    m_frame.axis = axis;
}

GeoTorus::GeoTorus(const double* center, const double* axis, const double* referenceDirection, double majorRadius,
                   double minorRadius)
    : m_majorRadius(majorRadius), m_minorRadius(minorRadius), m_startAngle(0.0) {
    if (!(majorRadius > AnalyticFrame::kTiny) || !(minorRadius > AnalyticFrame::kTiny)) throw std::bad_exception();
    if (!m_frame.setFromArrays(center, axis, referenceDirection)) throw std::bad_exception();
}

void GeoTorus::log(LoggerI& logger, ELogLevel level) const {
    m_frame.logOpening(logger, level, L"GeoTorus");
    logger.printLine(level, L"major_radius:%.4f", m_majorRadius);
    logger.printLine(level, L"minor_radius:%.4f", m_minorRadius);
    m_frame.logClosing(logger, level, L"GeoTorus");
}

int GeoTorus::getGeometricType() const { return eGeoTorus; }
int GeoTorus::getDimension() const { return 3; }
int GeoTorus::getMaxDerivativeOrder() const { return 3; }

bool GeoTorus::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoTorus::getPeriodicity(ESurfaceParameter, int* kind, Numerix::RangeT<double>* period) const {
    if (kind) *kind = 1;
    if (period) period->set(0.0, AnalyticFrame::kTwoPi);
    return true;
}

int GeoTorus::evaluate(double u, double v, int order, Point3* rows, int) const {
    if (!m_frame.isSet()) return eGeoNotSetUp;
    m_frame.evaluateSweptCircle(u, AnalyticFrame::reduceAngle(v + m_startAngle), m_majorRadius, m_minorRadius, order,
                                rows);
    return eGeoSuccess;
}

bool GeoTorus::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    return AnalyticFrame::unboundedBox(box);
}

bool GeoTorus::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    return AnalyticFrame::unboundedRanges(u, v);
}

int GeoTorus::transform(const Numerix::Matrix4& matrix) {
    m_frame.transform(matrix, m_frame.isSet());
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoTorus::clone() const {
    try {
        return std::make_unique<GeoTorus>(*this);
    } catch (...) {
        return nullptr;
    }
}

GeoTorus::Point3 GeoTorus::getCenter() const { return m_frame.origin; }
GeoTorus::Point3 GeoTorus::getAxis() const { return m_frame.axis; }
double GeoTorus::getMajorRadius() const { return m_majorRadius; }
double GeoTorus::getMinorRadius() const { return m_minorRadius; }

bool GeoTorus::getReferenceDirection(Point3& direction) const {
    if (!m_frame.isSet()) return false;
    direction = m_frame.x;
    return true;
}

bool GeoTorus::getSecondDirection(Point3& direction) const {
    if (!m_frame.isSet()) return false;
    direction = m_frame.y;
    return true;
}

double GeoTorus::getMinorStartAngle(Numerix::EAngleMeasure unit) const {
    return unit != 0 ? m_startAngle : m_startAngle * 180.0 / std::numbers::pi;
}

int GeoTorus::getParameterMode() const { return m_frame.sense; }

// Inverts the evaluation: v is the tube angle less the start angle, in
// [0, 2 pi).
int GeoTorus::getParameter(const Point3& point, double& u, double& v) const {
    if (!m_frame.isSet()) return eGeoNotSetUp;
    const Point3 p = point - m_frame.origin;
    const Point3 d = p - m_frame.axis * p.dot(m_frame.axis);
    const double len = d.length();
    if (!(len >= AnalyticFrame::kTiny)) return eGeoFailed;
    const Point3 m = d / len;
    u = m_frame.angleOf(m);
    const Point3 q = point - (m_frame.origin + m * m_majorRadius);
    const double qLen = q.length();
    if (!(qLen >= AnalyticFrame::kTiny)) return eGeoFailed;
    const Point3 qn = q / qLen;
    const double k = m.dot(qn);
    double tube;
    if (k >= 1.0)
        tube = 0.0;
    else if (k <= -1.0)
        tube = std::numbers::pi;
    else
        tube = qn.dot(m_frame.axis) <= 0.0 ? AnalyticFrame::kTwoPi - std::acos(k) : std::acos(k);
    double value = std::fmod(tube - m_startAngle, AnalyticFrame::kTwoPi);
    if (value < 0.0) value += AnalyticFrame::kTwoPi;
    if (value >= AnalyticFrame::kTwoPi) value = 0.0;
    v = value;
    return eGeoSuccess;
}

bool GeoTorus::projectPoint(const Point3& point, Point3& projected) const {
    const Point3 p = point - m_frame.origin;
    const Point3 d = p - m_frame.axis * p.dot(m_frame.axis);
    const double len = d.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    const Point3 t = m_frame.origin + d * (m_majorRadius / len);
    const Point3 q = point - t;
    const double qLen = q.length();
    if (!(qLen >= AnalyticFrame::kTiny)) return false;
    projected = t + q * (m_minorRadius / qLen);
    return true;
}

bool GeoTorus::projectPoint(Point3& point) const { return projectPoint(Point3(point), point); }

void GeoTorus::setCenter(const double* center) { m_frame.origin = AnalyticFrame::fromArray(center); }
void GeoTorus::setCenter(const Point3& center) { m_frame.origin = center; }

bool GeoTorus::setAxis(const double* axis) {
    if (!m_frame.setAxis(axis)) return false;
    m_frame.deriveY();
    return true;
}

bool GeoTorus::setAxis(const Point3& axis) { return setAxis(axis.data()); }

bool GeoTorus::setMajorRadius(double radius) {
    if (!(radius > AnalyticFrame::kTiny)) return false;
    m_majorRadius = radius;
    return true;
}

bool GeoTorus::setMinorRadius(double radius) {
    if (!(radius > AnalyticFrame::kTiny)) return false;
    m_minorRadius = radius;
    return true;
}

bool GeoTorus::setReferenceDirection(const double* direction, bool check) {
    return m_frame.setReferenceDirection(direction, check);
}

bool GeoTorus::setReferenceDirection(const Point3& direction, bool check) {
    return setReferenceDirection(direction.data(), check);
}

void GeoTorus::setMinorStartAngle(double angle, Numerix::EAngleMeasure unit) {
    m_startAngle = unit != 0 ? angle : angle * std::numbers::pi / 180.0;
}

void GeoTorus::setParameterMode(int sense) { m_frame.sense = sense; }

// Reversing u also derives y again, so that u really runs the other way, as
// the toggled sense reports.
int GeoTorus::reverse(int direction) {
    if (m_frame.isSet()) m_frame.reverse(direction == 1);
    return eGeoSuccess;
}

} // namespace Vectora
