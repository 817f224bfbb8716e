#include "geometry/GeoExtrudeSurfaceFunction.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

namespace Vectora {

GeoExtrudeSurfaceFunction::GeoExtrudeSurfaceFunction(const Numerix::AABBT<double, 2>& rectangle,
                                                     const GeoSurfaceFunctionI& base)
    : m_base(&base), m_uMin(rectangle.getMin()[0]), m_vMin(rectangle.getMin()[1]), m_uMax(rectangle.getMax()[0]),
      m_vMax(rectangle.getMax()[1]) {}

void GeoExtrudeSurfaceFunction::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoExtrudeSurfaceFunction ---");
    logger.printLine(level, L"--- begin snapout surface ---");
    m_base->log(logger, level);
    logger.printLine(level, L"--- end snapout surface ---");
    logger.printLine(level, L"extension_rect min:%.4f, %.4f, max%.4f, %.4f", m_uMin, m_vMin, m_uMax, m_vMax);
    logger.printLine(level, L"--- end snapout GeoExtrudeSurfaceFunction ---");
}

int GeoExtrudeSurfaceFunction::getGeometricType() const { return eGeoGeneral; }
int GeoExtrudeSurfaceFunction::getDimension() const { return 3; }
int GeoExtrudeSurfaceFunction::getMaxDerivativeOrder() const { return 0; }

bool GeoExtrudeSurfaceFunction::getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double) const {
    ranges.clear();
    return true;
}

bool GeoExtrudeSurfaceFunction::getPeriodicity(ESurfaceParameter, int* kind, Numerix::RangeT<double>*) const {
    if (kind) *kind = 2;
    return true;
}

int GeoExtrudeSurfaceFunction::evalPoint(double u, double v, double* point) const {
    if (u >= m_uMin && u <= m_uMax && v >= m_vMin && v <= m_vMax) return m_base->evalPoint(u, v, point);
    const double uc = u < m_uMin ? m_uMin : (u > m_uMax ? m_uMax : u);
    const double vc = v < m_vMin ? m_vMin : (v > m_vMax ? m_vMax : v);
    const double du = u - uc, dv = v - vc;
    double p[3], su[3], sv[3];
    const int status = m_base->evalDeriv1(uc, vc, p, su, sv, -1, -1);
    if (status < 0) return status;
    for (int i = 0; i < 3; ++i) point[i] = p[i] + du * su[i] + dv * sv[i];
    return eGeoSuccess;
}

int GeoExtrudeSurfaceFunction::evalDeriv1(double, double, double*, double*, double*, int, int) const {
    return eGeoFailed;
}

int GeoExtrudeSurfaceFunction::evalDeriv2(double, double, double*, double*, double*, double*, double*, double*, int,
                                          int) const {
    return eGeoNotSupported;
}

int GeoExtrudeSurfaceFunction::evalDeriv3(double, double, double*, double*, double*, double*, double*, double*,
                                          double*, double*, double*, double*, int, int) const {
    return eGeoNotSupported;
}

int GeoExtrudeSurfaceFunction::evalDerivatives(Point3* entries, double u, double v, int order, int uSide,
                                               int vSide) const {
    if (order == 0) return evalPoint(u, v, entries[0].data());
    if (order == 1)
        return evalDeriv1(u, v, entries[0].data(), entries[1].data(), entries[2].data(), uSide, vSide);
    return eGeoNotSupported;
}

int GeoExtrudeSurfaceFunction::getCurvature(double, double, double*, double*, double*, double*) const {
    return eGeoFailed;
}

} // namespace Vectora
