#include "geometry/GeoSphere.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;

namespace {
constexpr double kHalfPi = std::numbers::pi / 2.0;
}

GeoSphere::GeoSphere() : m_radius(10.0) { m_frame.axisSet = false; }

GeoSphere::GeoSphere(const Point3& center, double radius) : m_radius(radius) {
    if (!(radius > AnalyticFrame::kTiny)) throw std::bad_exception();
    m_frame.origin = center;
    m_frame.axisSet = false;
}

GeoSphere::GeoSphere(const double* center, const double* axis, const double* referenceDirection, double radius)
    : m_radius(radius) {
    if (!(radius > AnalyticFrame::kTiny)) throw std::bad_exception();
    if (!m_frame.setFromArrays(center, axis, referenceDirection)) throw std::bad_exception();
}

void GeoSphere::log(LoggerI& logger, ELogLevel level) const {
    m_frame.logOpening(logger, level, L"GeoSphere");
    logger.printLine(level, L"radius:%.4f", m_radius);
    m_frame.logClosing(logger, level, L"GeoSphere");
}

int GeoSphere::getGeometricType() const { return eGeoSphere; }
int GeoSphere::getDimension() const { return 3; }
int GeoSphere::getMaxDerivativeOrder() const { return 3; }

bool GeoSphere::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double) const {
    ranges.clear();
    for (double latitude : {kHalfPi, -kHalfPi}) {
        DegenerateUVRangeS pole;
        pole.kind = 2;
        pole.first = Numerix::PointT<double, 2>(0.0, latitude);
        pole.second = Numerix::PointT<double, 2>(1.0, 0.0);
        ranges.push_back(pole);
    }
    return true;
}

bool GeoSphere::getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const {
    if (direction == eParameterU) {
        if (kind) *kind = 1;
        if (period) period->set(0.0, AnalyticFrame::kTwoPi);
    } else if (kind) {
        *kind = 2;
    }
    return true;
}

int GeoSphere::evaluate(double u, double v, int order, Point3* rows, int) const {
    if (!m_frame.isSet()) return eGeoNotSetUp;
    if (!(v >= -kHalfPi && v <= kHalfPi)) return eGeoOutsideDomain;
    m_frame.evaluateSweptCircle(u, v, 0.0, m_radius, order, rows);
    return eGeoSuccess;
}

bool GeoSphere::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    box.set({-AnalyticFrame::kUnbounded, -kHalfPi}, {AnalyticFrame::kUnbounded, kHalfPi});
    return true;
}

bool GeoSphere::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    u.set(-AnalyticFrame::kUnbounded, AnalyticFrame::kUnbounded);
    v.set(-kHalfPi, kHalfPi);
    return true;
}

int GeoSphere::transform(const Numerix::Matrix4& matrix) {
    m_frame.transform(matrix, m_frame.isSet());
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoSphere::clone() const {
    try {
        return std::make_unique<GeoSphere>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoSphere::getCenter(double* center) const { AnalyticFrame::toArray(m_frame.origin, center); }
GeoSphere::Point3 GeoSphere::getCenter() const { return m_frame.origin; }

bool GeoSphere::getAxis(double* axis) const {
    if (!m_frame.axisSet) return false;
    AnalyticFrame::toArray(m_frame.axis, axis);
    return true;
}

bool GeoSphere::getAxis(Point3& axis) const { return getAxis(axis.data()); }
double GeoSphere::getRadius() const { return m_radius; }

bool GeoSphere::getReferenceDirection(double* direction) const {
    if (!m_frame.xSet) return false;
    AnalyticFrame::toArray(m_frame.x, direction);
    return true;
}

bool GeoSphere::getReferenceDirection(Point3& direction) const { return getReferenceDirection(direction.data()); }

bool GeoSphere::getSecondDirection(double* direction) const {
    if (!m_frame.xSet) return false;
    AnalyticFrame::toArray(m_frame.y, direction);
    return true;
}

bool GeoSphere::getSecondDirection(Point3& direction) const { return getSecondDirection(direction.data()); }

int GeoSphere::getParameterMode() const { return m_frame.sense; }

int GeoSphere::getParameter(const Point3& point, double& longitude, double& latitude) const {
    if (!m_frame.isSet()) return eGeoNotSetUp;
    const Point3 d = point - m_frame.origin;
    const double h = d.dot(m_frame.axis);
    Point3 q = d - m_frame.axis * h;
    if (!q.normalize(AnalyticFrame::kEpsilon)) {
        longitude = 0.0;
        latitude = h >= 0.0 ? kHalfPi : -kHalfPi;
        return eGeoOnAxis;
    }
    const double s = m_frame.axis.dot(d / d.length());
    if (s >= 1.0)
        latitude = kHalfPi;
    else if (s <= -1.0)
        latitude = -kHalfPi;
    else
        latitude = std::clamp(kHalfPi - std::acos(s), -kHalfPi, kHalfPi);
    longitude = m_frame.angleOf(q);
    return eGeoSuccess;
}

bool GeoSphere::projectPoint(const Point3& point, Point3& projected) const {
    const Point3 d = point - m_frame.origin;
    const double len = d.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    projected = m_frame.origin + d * (m_radius / len);
    return true;
}

bool GeoSphere::projectPoint(Point3& point) const { return projectPoint(Point3(point), point); }

void GeoSphere::setCenter(const double* center) { m_frame.origin = AnalyticFrame::fromArray(center); }
void GeoSphere::setCenter(const Point3& center) { m_frame.origin = center; }

bool GeoSphere::setAxis(const double* axis) {
    if (!m_frame.setAxis(axis)) return false;
    m_frame.axisSet = true;
    m_frame.deriveY();
    return true;
}

bool GeoSphere::setAxis(const Point3& axis) { return setAxis(axis.data()); }

bool GeoSphere::setRadius(double radius) {
    if (!(radius > AnalyticFrame::kTiny)) return false;
    m_radius = radius;
    return true;
}

bool GeoSphere::setReferenceDirection(const double* direction, bool check) {
    return m_frame.setReferenceDirection(direction, check);
}

bool GeoSphere::setReferenceDirection(const Point3& direction, bool check) {
    return setReferenceDirection(direction.data(), check);
}

void GeoSphere::setParameterMode(int sense) { m_frame.sense = sense; }

// Reversing u also derives y again, so that the longitude really runs the
// other way, as the toggled sense reports.
int GeoSphere::reverse(int direction) {
    if (m_frame.isSet()) m_frame.reverse(direction == 1);
    return eGeoSuccess;
}

} // namespace Vectora
