#include "geometry/GeoCircle.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"
#include "geometry/detail/Snapout.h"

namespace Vectora {

using detail::AnalyticFrame;

GeoCircle::GeoCircle(int dimension)
    : m_center(0, 0, 0), m_normal(0, 0, 1), m_radius(1.0), m_dimension(dimension), m_referenceSet(false) {}

GeoCircle::GeoCircle(const double* center, const double* normal, const double* referenceDirection, double radius)
    : m_center(AnalyticFrame::fromArray(center)), m_normal(AnalyticFrame::fromArray(normal)),
      m_x(AnalyticFrame::fromArray(referenceDirection)), m_radius(radius), m_dimension(3), m_referenceSet(true) {
    if (!m_normal.normalize(AnalyticFrame::kEpsilon) || !m_x.normalize(AnalyticFrame::kEpsilon))
        throw std::bad_exception();
    m_y = m_normal.cross(m_x);
    if (!m_y.normalize(AnalyticFrame::kEpsilon)) throw std::bad_exception();
}

GeoCircle::GeoCircle(const double* center, const double* referenceDirection, double radius)
    : m_center(center[0], center[1], 0.0), m_normal(0, 0, 1), m_x(referenceDirection[0], referenceDirection[1], 0.0),
      m_radius(radius), m_dimension(2), m_referenceSet(true) {
    if (!m_x.normalize(AnalyticFrame::kEpsilon)) throw std::bad_exception();
    m_y = m_normal.cross(m_x);
    m_y.normalize(AnalyticFrame::kEpsilon);
}

void GeoCircle::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoCircle ---");
    logger.printLine(level, L"dim:%d radius:%.4f", m_dimension, m_radius);
    detail::logCoordinates(logger, level, L"center:%.4f, %.4f", L"center:%.4f, %.4f, %.4f", m_center, m_dimension);
    detail::logCoordinates(logger, level, L"axis:%.4f, %.4f", L"axis:%.4f, %.4f, %.4f", m_normal, m_dimension);
    if (m_referenceSet) {
        detail::logCoordinates(logger, level, L"x_direction:%.4f, %.4f", L"x_direction:%.4f, %.4f, %.4f", m_x,
                               m_dimension);
        detail::logCoordinates(logger, level, L"y_direction:%.4f, %.4f", L"y_direction:%.4f, %.4f, %.4f", m_y,
                               m_dimension);
    }
    logger.printLine(level, L"--- end snapout GeoCircle ---");
}

int GeoCircle::getGeometricType() const { return eGeoCircle; }
int GeoCircle::getDimension() const { return m_dimension; }
int GeoCircle::getMaxDerivativeOrder() const { return 3; }

bool GeoCircle::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoCircle::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    if (kind) *kind = 1;
    if (period) period->set(0.0, AnalyticFrame::kTwoPi);
    return true;
}

void GeoCircle::write(double cx, double cy, double* out) const {
    for (int i = 0; i < componentCount(); ++i) out[i] = m_radius * (cx * m_x[i] + cy * m_y[i]);
}

int GeoCircle::evalPoint(double t, double* point) const {
    if (!m_referenceSet) return eGeoNotSetUp;
    write(std::cos(t), std::sin(t), point);
    for (int i = 0; i < componentCount(); ++i) point[i] += m_center[i];
    return eGeoSuccess;
}

int GeoCircle::evalDeriv1(double t, double* d1, int) const {
    if (!m_referenceSet) return eGeoNotSetUp;
    write(-std::sin(t), std::cos(t), d1);
    return eGeoSuccess;
}

int GeoCircle::evalDeriv2(double t, double* d2, int) const {
    if (!m_referenceSet) return eGeoNotSetUp;
    write(-std::cos(t), -std::sin(t), d2);
    return eGeoSuccess;
}

int GeoCircle::evalDeriv3(double t, double* d3, int) const {
    if (!m_referenceSet) return eGeoNotSetUp;
    write(std::sin(t), -std::cos(t), d3);
    return eGeoSuccess;
}

int GeoCircle::evalDerivatives(Point3* rows, double t, int order, int) const {
    if (!m_referenceSet) return eGeoNotSetUp;
    if (order < 0 || order > 3) return eGeoNotSupported;
    const double c = std::cos(t), s = std::sin(t);
    const double cx[4] = {c, -s, -c, s};
    const double cy[4] = {s, c, -s, -c};
    for (int k = 0; k <= order; ++k) {
        for (int i = 0; i < 3; ++i) rows[k][i] = m_radius * (cx[k] * m_x[i] + cy[k] * m_y[i]);
    }
    rows[0] += m_center;
    if (m_dimension == 2)
        for (int k = 0; k <= order; ++k) rows[k][2] = 0.0;
    return eGeoSuccess;
}

bool GeoCircle::getParameterRange(Numerix::RangeT<double>& range) const {
    range.set(-AnalyticFrame::kUnbounded, AnalyticFrame::kUnbounded);
    return true;
}

int GeoCircle::translate(const double* offset) {
    m_center[0] += offset[0];
    m_center[1] += offset[1];
    return eGeoSuccess;
}

int GeoCircle::translate(const Point3& offset) {
    if (m_dimension != 3) return eGeoWrongDimension;
    m_center += offset;
    return eGeoSuccess;
}

int GeoCircle::transform(const Numerix::Matrix3& matrix) {
    if (m_dimension != 2) return eGeoWrongDimension;
    Numerix::MathematicalOperator::movePoint(m_center.data(), matrix, m_center.data());
    if (m_referenceSet) {
        Numerix::MathematicalOperator::rotationVector(m_x.data(), matrix, m_x.data());
        Numerix::MathematicalOperator::rotationVector(m_y.data(), matrix, m_y.data());
    }
    return eGeoSuccess;
}

int GeoCircle::transform(const Numerix::Matrix4& matrix) {
    if (m_dimension != 3) return eGeoWrongDimension;
    Numerix::MathematicalOperator::movePoint(m_center, matrix, m_center);
    Numerix::MathematicalOperator::rotationVector(m_normal, matrix, m_normal);
    if (m_referenceSet) {
        Numerix::MathematicalOperator::rotationVector(m_x, matrix, m_x);
        Numerix::MathematicalOperator::rotationVector(m_y, matrix, m_y);
    }
    return eGeoSuccess;
}

// The box holds the end points and every angle inside the range where a
// coordinate is extreme; the extreme angles repeat every whole turn, so each
// is tried at every turn that falls inside the range.
bool GeoCircle::getBoundaryBox(const Numerix::RangeT<double>& range, double, Numerix::AABBT<double, 3>& box) const {
    if (!m_referenceSet) return false;
    box.reset();
    const double lo = std::min(range[0], range[1]);
    const double hi = std::max(range[0], range[1]);
    auto grow = [&](double t) {
        Point3 p(0, 0, 0);
        if (evalPoint(t, p.data()) != eGeoSuccess) return false;
        box.add(p);
        return true;
    };
    auto growAtEveryTurn = [&](double angle) {
        if (hi - lo >= AnalyticFrame::kTwoPi) return grow(angle);
        const double turns = std::ceil((lo - angle) / AnalyticFrame::kTwoPi);
        const double t = angle + turns * AnalyticFrame::kTwoPi;
        return t <= hi ? grow(t) : true;
    };
    for (int axis = 0; axis < componentCount(); ++axis) {
        Point3 e(0, 0, 0);
        e[axis] = 1.0;
        e -= m_normal * m_normal[axis];
        if (!e.normalize(AnalyticFrame::kEpsilon)) continue;
        const double theta = AnalyticFrame::angleOfDirection(e, m_x, m_y);
        const double opposite = theta >= std::numbers::pi ? theta - std::numbers::pi : theta + std::numbers::pi;
        if (!growAtEveryTurn(theta) || !growAtEveryTurn(opposite)) return false;
    }
    return grow(lo) && grow(hi);
}

std::unique_ptr<GeoCurveI> GeoCircle::clone() const {
    try {
        return std::make_unique<GeoCircle>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoCircle::getCenter(Point3& center) const { center = m_center; }
const GeoCircle::Point3& GeoCircle::getCenter() const { return m_center; }
void GeoCircle::getNormal(Point3& normal) const { normal = m_normal; }
const GeoCircle::Point3& GeoCircle::getNormal() const { return m_normal; }
double GeoCircle::getRadius() const { return m_radius; }
double GeoCircle::getDiameter() const { return 2.0 * m_radius; }

bool GeoCircle::getReferenceDirection(double* direction) const {
    if (!m_referenceSet) return false;
    AnalyticFrame::toArray(m_x, direction);
    return true;
}

bool GeoCircle::getReferenceDirection(Point3& direction) const { return getReferenceDirection(direction.data()); }

bool GeoCircle::getSecondDirection(double* direction) const {
    if (!m_referenceSet) return false;
    AnalyticFrame::toArray(m_y, direction);
    return true;
}

bool GeoCircle::getSecondDirection(Point3& direction) const { return getSecondDirection(direction.data()); }

void GeoCircle::setCenter(const double* center) { m_center = AnalyticFrame::fromArray(center); }
void GeoCircle::setCenter(const Point3& center) { m_center = center; }

bool GeoCircle::setNormal(const double* normal) {
    if (m_dimension == 3) {
        Point3 n = AnalyticFrame::fromArray(normal);
        const double len = n.length();
        if (!(len >= AnalyticFrame::kTiny)) return false;
        m_normal = n / len;
    } else if (m_dimension == 2) {
        m_normal = Point3(0, 0, normal[2] > 0.0 ? 1.0 : -1.0);
    } else {
        return false;
    }
    if (m_referenceSet) {
        m_y = m_normal.cross(m_x);
        m_y.normalize(AnalyticFrame::kEpsilon);
    }
    return true;
}

bool GeoCircle::setNormal(const Point3& normal) { return setNormal(normal.data()); }

bool GeoCircle::setReferenceDirection(const double* direction, bool checkPerpendicular) {
    Point3 x(direction[0], direction[1], m_dimension == 2 ? 0.0 : direction[2]);
    const double len = x.length();
    if (!(len >= AnalyticFrame::kTiny)) return false;
    x /= len;
    if (checkPerpendicular && std::abs(x.dot(m_normal)) > AnalyticFrame::kTiny) return false;
    m_x = x;
    m_referenceSet = true;
    m_y = m_normal.cross(m_x);
    return m_y.normalize(AnalyticFrame::kEpsilon);
}

bool GeoCircle::setReferenceDirection(const Point3& direction, bool checkPerpendicular) {
    return setReferenceDirection(direction.data(), checkPerpendicular);
}

bool GeoCircle::setRadius(double radius) {
    if (!(radius > 0.0)) return false;
    m_radius = radius;
    return true;
}

} // namespace Vectora
