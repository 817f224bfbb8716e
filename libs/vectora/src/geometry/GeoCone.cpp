#include "geometry/GeoCone.h"

#include <cmath>
#include <exception>
#include <numbers>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;

namespace {

double toRadians(double angle, Numerix::EAngleMeasure unit) {
    return unit == Numerix::eRadian ? angle : angle * std::numbers::pi / 180.0;
}

} // namespace

GeoCone::GeoCone() : m_semiAngle(std::numbers::pi / 4.0), m_radius(10.0) { update(); }

GeoCone::GeoCone(const double* origin, const double* axis, const double* referenceDirection, double radius,
                 double semiAngle, Numerix::EAngleMeasure unit)
    : m_semiAngle(toRadians(semiAngle, unit)), m_radius(radius) {
    if (!isProperSemiAngle(m_semiAngle)) throw std::bad_exception();
    if (!m_frame.setFromArrays(origin, axis, referenceDirection)) throw std::bad_exception();
    update();
}

bool GeoCone::isProperSemiAngle(double radians) {
    const double t = std::tan(radians);
    return std::isfinite(t) && std::abs(t) > 1e-12 && std::abs(t) < 1e12;
}

void GeoCone::update() {
    m_tangent = std::tan(m_semiAngle);
    m_apex = -m_radius / m_tangent;
}

void GeoCone::log(LoggerI& logger, ELogLevel level) const {
    m_frame.logOpening(logger, level, L"GeoCone");
    logger.printLine(level, L"radius:%.4f, semi_angle:%.4f", m_radius, m_semiAngle);
    m_frame.logClosing(logger, level, L"GeoCone");
}

int GeoCone::getGeometricType() const { return eGeoCone; }
int GeoCone::getDimension() const { return 3; }
int GeoCone::getMaxDerivativeOrder() const { return 3; }

bool GeoCone::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double) const {
    ranges.clear();
    DegenerateUVRangeS apex;
    apex.kind = 2;
    apex.first = Numerix::PointT<double, 2>(0.0, m_apex);
    apex.second = Numerix::PointT<double, 2>(1.0, 0.0);
    ranges.push_back(apex);
    return true;
}

bool GeoCone::getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const {
    if (direction == eParameterU) {
        if (kind) *kind = 1;
        if (period) period->set(0.0, AnalyticFrame::kTwoPi);
    } else if (kind) {
        *kind = 2;
    }
    return true;
}

int GeoCone::evaluate(double u, double v, int order, Point3* rows, int) const {
    if (!m_frame.isSet()) return eGeoNotSetUp;
    Point3 e, de;
    m_frame.direction(u, e, de);
    const double rho = m_radius + v * m_tangent;
    const Point3 zero(0, 0, 0);
    rows[0] = m_frame.origin + e * rho + m_frame.axis * v;
    if (order >= 1) {
        rows[1] = de * rho;
        rows[2] = e * m_tangent + m_frame.axis;
    }
    if (order >= 2) {
        rows[3] = e * -rho;
        rows[4] = de * m_tangent;
        rows[5] = zero;
    }
    if (order >= 3) {
        rows[6] = de * -rho;
        rows[7] = e * -m_tangent;
        rows[8] = rows[9] = zero;
    }
    return eGeoSuccess;
}

bool GeoCone::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    return AnalyticFrame::unboundedBox(box);
}

bool GeoCone::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    return AnalyticFrame::unboundedRanges(u, v);
}

int GeoCone::transform(const Numerix::Matrix4& matrix) {
    m_frame.transform(matrix, m_frame.isSet());
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoCone::clone() const {
    try {
        return std::make_unique<GeoCone>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoCone::getOrigin(double* origin) const { AnalyticFrame::toArray(m_frame.origin, origin); }
GeoCone::Point3 GeoCone::getOrigin() const { return m_frame.origin; }
void GeoCone::getAxis(double* axis) const { AnalyticFrame::toArray(m_frame.axis, axis); }
GeoCone::Point3 GeoCone::getAxis() const { return m_frame.axis; }
double GeoCone::getRadius() const { return m_radius; }

double GeoCone::getSemiAngle(Numerix::EAngleMeasure unit) const {
    return unit == Numerix::eRadian ? m_semiAngle : m_semiAngle * 180.0 / std::numbers::pi;
}

bool GeoCone::getReferenceDirection(double* direction) const {
    if (!m_frame.isSet()) return false;
    AnalyticFrame::toArray(m_frame.x, direction);
    return true;
}

bool GeoCone::getReferenceDirection(Point3& direction) const { return getReferenceDirection(direction.data()); }

bool GeoCone::getSecondDirection(double* direction) const {
    if (!m_frame.isSet()) return false;
    AnalyticFrame::toArray(m_frame.y, direction);
    return true;
}

bool GeoCone::getSecondDirection(Point3& direction) const { return getSecondDirection(direction.data()); }

int GeoCone::getParameterMode() const { return m_frame.sense; }

void GeoCone::setOrigin(const double* origin) { m_frame.origin = AnalyticFrame::fromArray(origin); }
void GeoCone::setOrigin(const Point3& origin) { m_frame.origin = origin; }

bool GeoCone::setAxis(const double* axis) {
    if (!m_frame.setAxis(axis)) return false;
    m_frame.deriveY();
    return true;
}

bool GeoCone::setAxis(const Point3& axis) { return setAxis(axis.data()); }

bool GeoCone::setRadius(double radius) {
    m_radius = radius;
    update();
    return true;
}

bool GeoCone::setSemiAngle(double angle, Numerix::EAngleMeasure unit) {
    const double radians = toRadians(angle, unit);
    // A zero or right semi-angle would make the tangent 0 or infinite and the
    // apex parameter meaningless.
    if (!isProperSemiAngle(radians)) return false;
    m_semiAngle = radians;
    update();
    return true;
}

bool GeoCone::setReferenceDirection(const double* direction, bool check) {
    return m_frame.setReferenceDirection(direction, check);
}

bool GeoCone::setReferenceDirection(const Point3& direction, bool check) {
    return setReferenceDirection(direction.data(), check);
}

void GeoCone::setParameterMode(int sense) {
    if (sense == m_frame.sense) return;
    m_frame.sense = sense;
    m_frame.deriveY();
}

int GeoCone::getParameter(const Point3& point, double& angle, double& v) const {
    if (!m_frame.isSet()) return eGeoNotSetUp;
    const Point3 d = point - m_frame.origin;
    v = d.dot(m_frame.axis);
    Point3 w = d - m_frame.axis * v;
    if (!w.normalize(AnalyticFrame::kEpsilon)) {
        angle = 0.0;
        return eGeoOnAxis;
    }
    angle = m_frame.angleOf(w);
    Point3 e, de;
    m_frame.direction(angle, e, de);
    const Point3 q = m_frame.origin + e * m_radius;
    const Point3 dir = e * m_tangent + m_frame.axis;
    Point3 foot;
    if (Numerix::MathematicalOperator::getNearestPntOfLine(q.data(), dir.data(), point.data(), foot.data()) < 0)
        return eGeoFailed;
    v = (foot - m_frame.origin).dot(m_frame.axis);
    return eGeoSuccess;
}

int GeoCone::reverse(int direction) {
    if (!m_frame.isSet()) return eGeoSuccess;
    if (direction == 1) {
        m_frame.axis = -m_frame.axis;
        m_semiAngle = -m_semiAngle;
        update();
    }
    m_frame.reverse(false);
    return eGeoSuccess;
}

} // namespace Vectora
