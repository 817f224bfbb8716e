#include "geometry/GeoPoint.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Vectora {

GeoPoint::GeoPoint(int dimension, const double* coordinates) : m_dimension(dimension), m_coordinates(0, 0, 0) {
    for (int i = 0; i < count(); ++i) m_coordinates[i] = coordinates[i];
}

void GeoPoint::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoPoint ---");
    if (m_dimension == 3)
        logger.printLine(level, L"coordinate:%.4f, %.4f, %.4f", m_coordinates[0], m_coordinates[1], m_coordinates[2]);
    else
        logger.printLine(level, L"coordinate:%.4f, %.4f", m_coordinates[0], m_coordinates[1]);
    logger.printLine(level, L"--- end snapout GeoPoint ---");
}

int GeoPoint::getGeometricType() const { return eGeoPoint; }
int GeoPoint::getDimension() const { return m_dimension; }

bool GeoPoint::getCoordinates(double* coordinates) const {
    for (int i = 0; i < count(); ++i) coordinates[i] = m_coordinates[i];
    return true;
}

bool GeoPoint::getPoint(Numerix::PointT<double, 3>& point) const {
    point = m_coordinates;
    return true;
}

bool GeoPoint::setCoordinates(const double* coordinates) {
    for (int i = 0; i < count(); ++i) m_coordinates[i] = coordinates[i];
    return true;
}

bool GeoPoint::setPoint(const Numerix::PointT<double, 3>& point) {
    m_coordinates = point;
    return true;
}

} // namespace Vectora
