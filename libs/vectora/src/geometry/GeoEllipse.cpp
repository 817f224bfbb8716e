#include "geometry/GeoEllipse.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <exception>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"
#include "geometry/detail/Snapout.h"

namespace Vectora {

using detail::AnalyticFrame;

GeoEllipse::GeoEllipse(int dimension)
    : m_center(0, 0, 0), m_major(1, 0, 0), m_minor(0, 1, 0), m_majorRadius(1.0), m_minorRadius(1.0),
      m_dimension(dimension) {}

GeoEllipse::GeoEllipse(int dimension, const double* center, const double* majorAxis, const double* minorAxis,
                       double majorRadius, double minorRadius)
    : m_center(0, 0, 0), m_major(0, 0, 0), m_minor(0, 0, 0), m_majorRadius(majorRadius), m_minorRadius(minorRadius),
      m_dimension(dimension) {
    const int n = dimension == 2 ? 2 : 3;
    for (int i = 0; i < n; ++i) {
        m_center[i] = center[i];
        m_major[i] = majorAxis[i];
        m_minor[i] = minorAxis[i];
    }
    const double threshold = dimension == 2 ? AnalyticFrame::kTiny : AnalyticFrame::kEpsilon;
    if (!m_major.normalize(threshold) || !m_minor.normalize(threshold)) throw std::bad_exception();
}

void GeoEllipse::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoEllipse ---");
    logger.printLine(level, L"dim:%d major_radius:%.4f minor_radius:%.4f", m_dimension, m_majorRadius,
                     m_minorRadius);
    detail::logCoordinates(logger, level, L"center:%.4f, %.4f", L"center:%.4f, %.4f, %.4f", m_center, m_dimension);
    detail::logCoordinates(logger, level, L"major_axis:%.4f, %.4f", L"major_axis:%.4f, %.4f, %.4f", m_major,
                           m_dimension);
    detail::logCoordinates(logger, level, L"minor_axis:%.4f, %.4f", L"minor_axis:%.4f, %.4f, %.4f", m_minor,
                           m_dimension);
    logger.printLine(level, L"--- end snapout GeoEllipse ---");
}

int GeoEllipse::getGeometricType() const { return eGeoEllipse; }
int GeoEllipse::getDimension() const { return m_dimension; }
int GeoEllipse::getMaxDerivativeOrder() const { return 3; }

bool GeoEllipse::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoEllipse::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const {
    if (kind) *kind = 1;
    if (period) period->set(0.0, AnalyticFrame::kTwoPi);
    return true;
}

void GeoEllipse::write(double cm, double cn, double* out) const {
    for (int i = 0; i < componentCount(); ++i)
        out[i] = m_majorRadius * cm * m_major[i] + m_minorRadius * cn * m_minor[i];
}

int GeoEllipse::evalPoint(double t, double* point) const {
    write(std::cos(t), std::sin(t), point);
    for (int i = 0; i < componentCount(); ++i) point[i] += m_center[i];
    return eGeoSuccess;
}

int GeoEllipse::evalDeriv1(double t, double* d1, int) const {
    write(-std::sin(t), std::cos(t), d1);
    return eGeoSuccess;
}

int GeoEllipse::evalDeriv2(double t, double* d2, int) const {
    write(-std::cos(t), -std::sin(t), d2);
    return eGeoSuccess;
}

int GeoEllipse::evalDeriv3(double t, double* d3, int) const {
    write(std::sin(t), -std::cos(t), d3);
    return eGeoSuccess;
}

int GeoEllipse::evalDerivatives(Point3* rows, double t, int order, int) const {
    if (order < 0 || order > 3) return eGeoNotSupported;
    const double c = std::cos(t), s = std::sin(t);
    const double cm[4] = {c, -s, -c, s};
    const double cn[4] = {s, c, -s, -c};
    for (int k = 0; k <= order; ++k)
        for (int i = 0; i < 3; ++i)
            rows[k][i] = m_majorRadius * cm[k] * m_major[i] + m_minorRadius * cn[k] * m_minor[i];
    rows[0] += m_center;
    if (m_dimension == 2)
        for (int k = 0; k <= order; ++k) rows[k][2] = 0.0;
    return eGeoSuccess;
}

bool GeoEllipse::getParameterRange(Numerix::RangeT<double>& range) const {
    range.set(-AnalyticFrame::kUnbounded, AnalyticFrame::kUnbounded);
    return true;
}

int GeoEllipse::translate(const double* offset) {
    m_center[0] += offset[0];
    m_center[1] += offset[1];
    return eGeoSuccess;
}

int GeoEllipse::translate(const Point3& offset) {
    if (m_dimension != 3) return eGeoWrongDimension;
    m_center += offset;
    return eGeoSuccess;
}

int GeoEllipse::transform(const Numerix::Matrix3& matrix) {
    if (m_dimension != 2) return eGeoWrongDimension;
    Numerix::MathematicalOperator::movePoint(m_center.data(), matrix, m_center.data());
    Numerix::MathematicalOperator::rotationVector(m_major.data(), matrix, m_major.data());
    Numerix::MathematicalOperator::rotationVector(m_minor.data(), matrix, m_minor.data());
    return eGeoSuccess;
}

int GeoEllipse::transform(const Numerix::Matrix4& matrix) {
    if (m_dimension != 3) return eGeoWrongDimension;
    Numerix::MathematicalOperator::movePoint(m_center, matrix, m_center);
    Numerix::MathematicalOperator::rotationVector(m_major, matrix, m_major);
    Numerix::MathematicalOperator::rotationVector(m_minor, matrix, m_minor);
    return eGeoSuccess;
}

// The box holds the end points and, for each coordinate, the two angles
// t* and t* + pi where it is extreme, tried at every turn that falls inside
// the range.
bool GeoEllipse::getBoundaryBox(const Numerix::RangeT<double>& range, double, Numerix::AABBT<double, 3>& box) const {
    box.reset();
    const double lo = std::min(range[0], range[1]);
    const double hi = std::max(range[0], range[1]);
    auto grow = [&](double t) {
        Point3 p(0, 0, 0);
        evalPoint(t, p.data());
        box.add(p);
    };
    auto growAtEveryTurn = [&](double angle) {
        if (hi - lo >= AnalyticFrame::kTwoPi) {
            grow(angle);
            return;
        }
        const double t = angle + std::ceil((lo - angle) / AnalyticFrame::kTwoPi) * AnalyticFrame::kTwoPi;
        if (t <= hi) grow(t);
    };
    for (int axis = 0; axis < componentCount(); ++axis) {
        // d/dt of the coordinate: -a sin t M_i + b cos t m_i.
        const double cm = m_majorRadius * m_major[axis], cn = m_minorRadius * m_minor[axis];
        if (cm == 0.0 && cn == 0.0) continue;
        const double extreme = std::atan2(cn, cm);
        growAtEveryTurn(extreme);
        growAtEveryTurn(extreme + std::numbers::pi);
    }
    grow(lo);
    grow(hi);
    return true;
}

std::unique_ptr<GeoCurveI> GeoEllipse::clone() const {
    try {
        return std::make_unique<GeoEllipse>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoEllipse::getCenter(Point3& center) const {
    for (int i = 0; i < componentCount(); ++i) center[i] = m_center[i];
}
const GeoEllipse::Point3& GeoEllipse::getCenter() const { return m_center; }

bool GeoEllipse::getNormal(Point3& normal) const {
    if (m_dimension != 3) {
        normal = Point3(0, 0, 1);
        return false;
    }
    normal = m_major.cross(m_minor);
    return normal.normalize(AnalyticFrame::kEpsilon);
}

GeoEllipse::Point3 GeoEllipse::getNormal() const {
    Point3 n;
    getNormal(n);
    return n;
}

double GeoEllipse::getMajorRadius() const { return m_majorRadius; }
double GeoEllipse::getMinorRadius() const { return m_minorRadius; }

void GeoEllipse::getMajorAxis(Point3& axis) const {
    for (int i = 0; i < componentCount(); ++i) axis[i] = m_major[i];
}
const GeoEllipse::Point3& GeoEllipse::getMajorAxis() const { return m_major; }

void GeoEllipse::getMinorAxis(Point3& axis) const {
    for (int i = 0; i < componentCount(); ++i) axis[i] = m_minor[i];
}
const GeoEllipse::Point3& GeoEllipse::getMinorAxis() const { return m_minor; }

void GeoEllipse::setCenter(const double* center) { m_center = AnalyticFrame::fromArray(center); }
void GeoEllipse::setCenter(const Point3& center) { m_center = center; }

bool GeoEllipse::setAxis(const double* axis, Point3& target) const {
    for (int i = 0; i < componentCount(); ++i) target[i] = axis[i];
    return target.normalize(AnalyticFrame::kEpsilon);
}

bool GeoEllipse::setMajorAxis(const double* axis) { return setAxis(axis, m_major); }
bool GeoEllipse::setMajorAxis(const Point3& axis) { return setAxis(axis.data(), m_major); }
bool GeoEllipse::setMinorAxis(const double* axis) { return setAxis(axis, m_minor); }
bool GeoEllipse::setMinorAxis(const Point3& axis) { return setAxis(axis.data(), m_minor); }

bool GeoEllipse::setMajorRadius(double radius) {
    if (radius < 0.0) return false;
    m_majorRadius = radius;
    return true;
}

bool GeoEllipse::setMinorRadius(double radius) {
    if (radius < 0.0) return false;
    m_minorRadius = radius;
    return true;
}

} // namespace Vectora
