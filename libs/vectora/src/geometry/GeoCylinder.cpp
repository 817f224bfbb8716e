#include "geometry/GeoCylinder.h"

#include <exception>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

using detail::AnalyticFrame;

GeoCylinder::GeoCylinder() : m_radius(10.0) {}

GeoCylinder::GeoCylinder(const Point3& origin, const Point3& axis, double radius) : m_radius(radius) {
    if (!(radius > AnalyticFrame::kTiny)) throw std::bad_exception();
    m_frame.origin = origin;
    m_frame.axis = axis;
}

GeoCylinder::GeoCylinder(const double* origin, const double* axis, const double* referenceDirection, double radius)
    : m_radius(radius) {
    if (!m_frame.setFromArrays(origin, axis, referenceDirection)) throw std::bad_exception();
}

void GeoCylinder::log(LoggerI& logger, ELogLevel level) const {
    m_frame.logOpening(logger, level, L"GeoCylinder");
    logger.printLine(level, L"radius:%.4f", m_radius);
    m_frame.logClosing(logger, level, L"GeoCylinder");
}

int GeoCylinder::getGeometricType() const { return eGeoCylinder; }
int GeoCylinder::getDimension() const { return 3; }
int GeoCylinder::getMaxDerivativeOrder() const { return 3; }

bool GeoCylinder::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoCylinder::getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const {
    if (direction == eParameterU) {
        if (kind) *kind = 1;
        if (period) period->set(0.0, AnalyticFrame::kTwoPi);
    } else if (kind) {
        *kind = 2;
    }
    return true;
}

int GeoCylinder::evaluate(double u, double v, int order, Point3* rows, int) const {
    if (!m_frame.isSet()) return eGeoNotSetUp;
    Point3 e, de;
    m_frame.direction(u, e, de);
    const Point3 zero(0, 0, 0);
    rows[0] = m_frame.origin + e * m_radius + m_frame.axis * v;
    if (order >= 1) {
        rows[1] = de * m_radius;
        rows[2] = m_frame.axis;
    }
    if (order >= 2) {
        rows[3] = e * -m_radius;
        rows[4] = zero;
        rows[5] = zero;
    }
    if (order >= 3) {
        rows[6] = de * -m_radius;
        rows[7] = rows[8] = rows[9] = zero;
    }
    return eGeoSuccess;
}

bool GeoCylinder::getParameterBox(Numerix::AABBT<double, 2>& box) const {
    return AnalyticFrame::unboundedBox(box);
}

bool GeoCylinder::getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const {
    return AnalyticFrame::unboundedRanges(u, v);
}

int GeoCylinder::transform(const Numerix::Matrix4& matrix) {
    m_frame.transform(matrix, m_frame.isSet());
    return eGeoSuccess;
}

std::unique_ptr<GeoSurfaceI> GeoCylinder::clone() const {
    try {
        return std::make_unique<GeoCylinder>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoCylinder::getOrigin(double* origin) const { AnalyticFrame::toArray(m_frame.origin, origin); }
GeoCylinder::Point3 GeoCylinder::getOrigin() const { return m_frame.origin; }
void GeoCylinder::getAxis(double* axis) const { AnalyticFrame::toArray(m_frame.axis, axis); }
GeoCylinder::Point3 GeoCylinder::getAxis() const { return m_frame.axis; }
double GeoCylinder::getRadius() const { return m_radius; }

bool GeoCylinder::getReferenceDirection(double* direction) const {
    if (!m_frame.isSet()) return false;
    AnalyticFrame::toArray(m_frame.x, direction);
    return true;
}

bool GeoCylinder::getReferenceDirection(Point3& direction) const { return getReferenceDirection(direction.data()); }

bool GeoCylinder::getSecondDirection(double* direction) const {
    if (!m_frame.isSet()) return false;
    AnalyticFrame::toArray(m_frame.y, direction);
    return true;
}

bool GeoCylinder::getSecondDirection(Point3& direction) const { return getSecondDirection(direction.data()); }

int GeoCylinder::getParameterMode() const { return m_frame.sense; }

int GeoCylinder::getParameter(const Point3& point, double& angle, double& height, Point3* radial) const {
    if (!m_frame.isSet()) return eGeoNotSetUp;
    const Point3 d = point - m_frame.origin;
    height = d.dot(m_frame.axis);
    Point3 r = d - m_frame.axis * height;
    if (!r.normalize(AnalyticFrame::kEpsilon)) return eGeoFailed;
    angle = m_frame.angleOf(r);
    if (radial) *radial = r;
    return eGeoSuccess;
}

bool GeoCylinder::projectPoint(const Point3& point, Point3& projected, Point3* radial) const {
    const Point3 d0 = point - m_frame.origin;
    const double w = d0.dot(m_frame.axis);
    const Point3 d = d0 - m_frame.axis * w;
    const double len = d.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    const Point3 r = d / len;
    projected = m_frame.origin + m_frame.axis * w + r * m_radius;
    if (radial) *radial = r;
    return true;
}

bool GeoCylinder::projectPoint(Point3& point, Point3* radial) const {
    return projectPoint(Point3(point), point, radial);
}

void GeoCylinder::setOrigin(const double* origin) { m_frame.origin = AnalyticFrame::fromArray(origin); }
void GeoCylinder::setOrigin(const Point3& origin) { m_frame.origin = origin; }

bool GeoCylinder::setAxis(const double* axis) {
    if (!m_frame.setAxis(axis)) return false;
    m_frame.deriveY();
    return true;
}

bool GeoCylinder::setAxis(const Point3& axis) { return setAxis(axis.data()); }

bool GeoCylinder::setRadius(double radius) {
    if (!(radius > AnalyticFrame::kTiny)) return false;
    m_radius = radius;
    return true;
}

bool GeoCylinder::setReferenceDirection(const double* direction, bool check) {
    return m_frame.setReferenceDirection(direction, check);
}

bool GeoCylinder::setReferenceDirection(const Point3& direction, bool check) {
    return setReferenceDirection(direction.data(), check);
}

void GeoCylinder::setParameterMode(int sense) {
    if (sense == m_frame.sense) return;
    m_frame.sense = sense;
    m_frame.deriveY();
}

int GeoCylinder::reverse(int direction) {
    if (m_frame.isSet()) m_frame.reverse(direction == 1);
    return eGeoSuccess;
}

} // namespace Vectora
