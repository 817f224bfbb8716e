#include "geometry/GeoPointOnCurve.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>

namespace Vectora {

GeoPointOnCurve::GeoPointOnCurve(const GeoCurveI& curve, double t) : m_curve(&curve), m_t(t) {}

void GeoPointOnCurve::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoPointOnCurve ---");
    logger.printLine(level, L"--- begin snapout curve ---");
    m_curve->log(logger, level);
    logger.printLine(level, L"--- end snapout curve ---");
    logger.printLine(level, L"parameter t:%.4f", m_t);
    logger.printLine(level, L"--- end snapout GeoPointOnCurve ---");
}

int GeoPointOnCurve::getGeometricType() const { return eGeoPoint; }
int GeoPointOnCurve::getDimension() const { return m_curve->getDimension(); }

bool GeoPointOnCurve::getCoordinates(double* coordinates) const {
    Numerix::PointT<double, 3> p(0, 0, 0);
    if (m_curve->evalPoint(m_t, p) != eGeoSuccess) return false;
    const int n = m_curve->getDimension() == 2 ? 2 : 3;
    for (int i = 0; i < n; ++i) coordinates[i] = p[i];
    return true;
}

bool GeoPointOnCurve::getPoint(Numerix::PointT<double, 3>& point) const {
    return m_curve->evalPoint(m_t, point) == eGeoSuccess;
}

bool GeoPointOnCurve::setCoordinates(const double*) { return false; }
bool GeoPointOnCurve::setPoint(const Numerix::PointT<double, 3>&) { return false; }

} // namespace Vectora
