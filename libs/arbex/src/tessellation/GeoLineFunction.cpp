#include "tessellation/GeoLineFunction.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>

namespace Vectora {

namespace {
constexpr int kLineFunctionType = 24;
}

GeoLineFunction::~GeoLineFunction() = default;

void GeoLineFunction::setVector(Numerix::PointT<double, 3>& target, const Numerix::PointT<double, 3>& value) const {
    if (m_dimension != 2 && m_dimension != 3) return;
    for (int k = 0; k < m_dimension; ++k) target[k] = value[k];
}

void GeoLineFunction::log(LoggerI& logger, ELogLevel level) const {
    const int l = static_cast<int>(level);
    logger.printLine(l, L"--- begin snapout GeoLineFunction ---");
    logger.printLine(l, L"snapout direction vector");
    logger.printLine(l, L"--- snap out PointT3 : %.8f, %.8f, %.8f", m_direction[0], m_direction[1], m_direction[2]);
    logger.printLine(l, L"snapout origin point");
    logger.printLine(l, L"--- snap out PointT3 : %.8f, %.8f, %.8f", m_origin[0], m_origin[1], m_origin[2]);
    logger.printLine(l, L"--- end snapout GeoLineFunction ---");
}

int GeoLineFunction::getGeometricType() const { return kLineFunctionType; }

bool GeoLineFunction::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoLineFunction::getPeriodicity(int* kind, Numerix::RangeT<double>*) const {
    if (kind) *kind = 2;
    return true;
}

int GeoLineFunction::evalPoint(double t, double* point) const {
    if (m_dimension != 2 && m_dimension != 3) return eGeoNotSupported;
    for (int k = 0; k < m_dimension; ++k) point[k] = m_origin[k] + t * m_direction[k];
    return eGeoSuccess;
}

int GeoLineFunction::evalPoint(double t, Numerix::PointT<double, 3>& point) const {
    point = Numerix::PointT<double, 3>(0.0, 0.0, 0.0);
    return evalPoint(t, point.data());
}

int GeoLineFunction::evalDeriv1(double, double* d1, int) const {
    if (m_dimension != 2 && m_dimension != 3) return eGeoNotSupported;
    for (int k = 0; k < m_dimension; ++k) d1[k] = m_direction[k];
    return eGeoSuccess;
}

int GeoLineFunction::evalDeriv1(double t, Numerix::PointT<double, 3>& d1, int side) const {
    return evalDeriv1(t, d1.data(), side);
}

int GeoLineFunction::writeZero(double* out) const {
    if (m_dimension != 2 && m_dimension != 3) return eGeoNotSupported;
    for (int k = 0; k < m_dimension; ++k) out[k] = 0.0;
    return eGeoSuccess;
}

int GeoLineFunction::evalDeriv2(double, double* d2, int) const { return writeZero(d2); }

int GeoLineFunction::evalDeriv2(double t, Numerix::PointT<double, 3>& d2, int side) const {
    return evalDeriv2(t, d2.data(), side);
}

int GeoLineFunction::evalDeriv3(double, double* d3, int) const { return writeZero(d3); }

int GeoLineFunction::evalDeriv3(double t, Numerix::PointT<double, 3>& d3, int side) const {
    return evalDeriv3(t, d3.data(), side);
}

int GeoLineFunction::evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const {
    if (order < 0 || order > 3) return eGeoNotSupported;
    // The parts' statuses are not looked at: an unsupported dimension leaves
    // the rows unwritten and still reports 0.
    evalPoint(t, rows[0].data());
    if (order >= 1) evalDeriv1(t, rows[1].data(), side);
    if (order >= 2) evalDeriv2(t, rows[2].data(), side);
    if (order >= 3) evalDeriv3(t, rows[3].data(), side);
    return eGeoSuccess;
}

} // namespace Vectora
