#include "topology/TplPoint.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

TplPointI::~TplPointI() = default;

TplPoint::TplPoint(TopologicalManagerI& manager) : TplObjectT(manager, eTplKindCell, eCellPoint) {
    registerSelf();
}

TplPoint::TplPoint(TopologicalManagerI& manager, int id) : TplObjectT(manager, eTplKindCell, eCellPoint) {
    setId(id);
}

TplPoint::~TplPoint() = default;

void TplPoint::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:point id:%d, geometry:%s", getId(), m_geometry ? L"exist" : L"none");
}

int TplPoint::getGeometricType() const {
    return m_geometry ? m_geometry->getGeometricType() : Vectora::eGeoGeneral;
}

int TplPoint::getDimension() const { return m_geometry ? m_geometry->getDimension() : -1; }

bool TplPoint::getCoordinates(double* coordinates) const {
    return m_geometry && coordinates && m_geometry->getCoordinates(coordinates);
}

bool TplPoint::getPoint(Numerix::PointT<double, 3>& point) const { return m_geometry && m_geometry->getPoint(point); }

bool TplPoint::setCoordinates(const double* coordinates) {
    return m_geometry && coordinates && m_geometry->setCoordinates(coordinates);
}

bool TplPoint::setPoint(const Numerix::PointT<double, 3>& point) { return m_geometry && m_geometry->setPoint(point); }

ETplReturn TplPoint::setGeometry(std::unique_ptr<Vectora::GeoPointI>& geometry, bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st != eTplSuccess) return st;
    }
    m_geometry = std::move(geometry);
    return eTplSuccess;
}

ETplReturn TplPoint::setGeometry(std::unique_ptr<Vectora::GeoPointI>&& geometry, bool noNotify) {
    return setGeometry(geometry, noNotify);
}

} // namespace Arbex
