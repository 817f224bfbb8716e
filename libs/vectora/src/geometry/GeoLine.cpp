#include "geometry/GeoLine.h"

#include <exception>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

#include "geometry/detail/AnalyticFrame.h"
#include "geometry/detail/Snapout.h"

namespace Vectora {

using detail::AnalyticFrame;

GeoLine::GeoLine(int dimension) : m_origin(0, 0, 0), m_direction(1, 0, 0), m_dimension(dimension) {}

GeoLine::GeoLine(int dimension, const double* origin, const double* direction) : m_dimension(dimension) {
    const int n = dimension == 2 ? 2 : 3;
    for (int i = 0; i < n; ++i) {
        m_origin[i] = origin[i];
        m_direction[i] = direction[i];
    }
    if (!m_direction.normalize(AnalyticFrame::kEpsilon)) throw std::bad_exception();
}

void GeoLine::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoLine ---");
    logger.printLine(level, L"dim:%d", m_dimension);
    detail::logCoordinates(logger, level, L"center:%.4f, %.4f", L"center:%.4f, %.4f, %.4f", m_origin, m_dimension);
    detail::logCoordinates(logger, level, L"direction:%.4f, %.4f", L"direction:%.4f, %.4f, %.4f", m_direction,
                           m_dimension);
    logger.printLine(level, L"--- end snapout GeoLine ---");
}

int GeoLine::getGeometricType() const { return eGeoLine; }
int GeoLine::getDimension() const { return m_dimension; }
int GeoLine::getMaxDerivativeOrder() const { return 3; }

bool GeoLine::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoLine::getPeriodicity(int* kind, Numerix::RangeT<double>*) const {
    if (kind) *kind = 2;
    return true;
}

int GeoLine::evalPoint(double t, double* point) const {
    if (!validDimension()) return eGeoNotSupported;
    for (int i = 0; i < componentCount(); ++i) point[i] = m_origin[i] + t * m_direction[i];
    return eGeoSuccess;
}

int GeoLine::evalDeriv1(double, double* d1, int) const {
    if (!validDimension()) return eGeoNotSupported;
    for (int i = 0; i < componentCount(); ++i) d1[i] = m_direction[i];
    return eGeoSuccess;
}

int GeoLine::evalDeriv2(double, double* d2, int) const {
    if (!validDimension()) return eGeoNotSupported;
    for (int i = 0; i < componentCount(); ++i) d2[i] = 0.0;
    return eGeoSuccess;
}

int GeoLine::evalDeriv3(double, double* d3, int) const {
    if (!validDimension()) return eGeoNotSupported;
    for (int i = 0; i < componentCount(); ++i) d3[i] = 0.0;
    return eGeoSuccess;
}

int GeoLine::evalDerivatives(Point3* rows, double t, int order, int side) const {
    if (order < 0 || order > 3) return eGeoNotSupported;
    if (order >= 3) evalDeriv3(t, rows[3].data(), side);
    if (order >= 2) evalDeriv2(t, rows[2].data(), side);
    if (order >= 1) evalDeriv1(t, rows[1].data(), side);
    evalPoint(t, rows[0].data());
    return eGeoSuccess;
}

bool GeoLine::getParameterRange(Numerix::RangeT<double>& range) const {
    range.set(-AnalyticFrame::kUnbounded, AnalyticFrame::kUnbounded);
    return true;
}

int GeoLine::translate(const double* offset) {
    m_origin[0] += offset[0];
    m_origin[1] += offset[1];
    return eGeoSuccess;
}

int GeoLine::translate(const Point3& offset) {
    if (m_dimension != 3) return eGeoNotSupported;
    m_origin += offset;
    return eGeoSuccess;
}

int GeoLine::transform(const Numerix::Matrix3& matrix) {
    if (m_dimension != 2) return eGeoNotSupported;
    Numerix::MathematicalOperator::movePoint(m_origin.data(), matrix, m_origin.data());
    Numerix::MathematicalOperator::rotationVector(m_direction.data(), matrix, m_direction.data());
    return eGeoSuccess;
}

int GeoLine::transform(const Numerix::Matrix4& matrix) {
    if (m_dimension != 3) return eGeoNotSupported;
    Numerix::MathematicalOperator::movePoint(m_origin, matrix, m_origin);
    Numerix::MathematicalOperator::rotationVector(m_direction, matrix, m_direction);
    return eGeoSuccess;
}

bool GeoLine::getBoundaryBox(const Numerix::RangeT<double>& range, double, Numerix::AABBT<double, 3>& box) const {
    box.reset();
    for (int end = 0; end < 2; ++end) {
        Point3 p(0, 0, 0);
        if (evalPoint(range[end], p.data()) != eGeoSuccess) return false;
        box.add(p);
    }
    return true;
}

std::unique_ptr<GeoCurveI> GeoLine::clone() const {
    try {
        return std::make_unique<GeoLine>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoLine::getOrigin(Point3& origin) const {
    for (int i = 0; i < componentCount(); ++i) origin[i] = m_origin[i];
}
const GeoLine::Point3& GeoLine::getOrigin() const { return m_origin; }

void GeoLine::getDirection(Point3& direction) const {
    for (int i = 0; i < componentCount(); ++i) direction[i] = m_direction[i];
}
const GeoLine::Point3& GeoLine::getDirection() const { return m_direction; }

void GeoLine::setOrigin(const Point3& origin) {
    for (int i = 0; i < componentCount(); ++i) m_origin[i] = origin[i];
}

bool GeoLine::setDirection(const Point3& direction, bool unchanged) {
    for (int i = 0; i < componentCount(); ++i) m_direction[i] = direction[i];
    if (unchanged) return false;
    return m_direction.normalize(AnalyticFrame::kEpsilon);
}

} // namespace Vectora
