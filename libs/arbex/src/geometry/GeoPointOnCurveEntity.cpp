#include "geometry/GeoPointOnCurveEntity.h"

#include <arbex/TplCurveI.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

const Vectora::GeoCurveFunctionI* GeoPointOnCurveEntity::curve() const {
    return dynamic_cast<const TplCurveI*>(m_manager.getTplObject(m_curveId));
}

void GeoPointOnCurveEntity::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoPointOnCurveEntity ---");
    logger.printLine(level, L"curve_id:%d, t:%.17g", m_curveId, m_t);
    logger.printLine(level, L"--- end snapout GeoPointOnCurveEntity ---");
}

int GeoPointOnCurveEntity::getGeometricType() const { return Vectora::eGeoPoint; }

int GeoPointOnCurveEntity::getDimension() const {
    const auto* c = curve();
    return c ? c->getDimension() : -1;
}

bool GeoPointOnCurveEntity::getCoordinates(double* coordinates) const {
    const auto* c = curve();
    if (!c || !coordinates) return false;
    const int dimension = c->getDimension();
    if (dimension != 2 && dimension != 3) return false;
    double p[3] = {0, 0, 0};
    if (c->evalPoint(m_t, p) != 0) return false;
    for (int k = 0; k < dimension; ++k) coordinates[k] = p[k];
    return true;
}

bool GeoPointOnCurveEntity::getPoint(Numerix::PointT<double, 3>& point) const {
    double p[3] = {0, 0, 0};
    if (!getCoordinates(p)) return false;
    point = Numerix::PointT<double, 3>(p[0], p[1], p[2]);
    return true;
}

} // namespace Arbex
