#include "topology/TplBundledPoint.h"

#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

TplBundledPoint::TplBundledPoint(TopologicalManagerI& manager, int ownerId,
                                 std::shared_ptr<const VertexRelationList> relations)
    : TplOwnedPartT(manager, eCellBundledPoint, ownerId), m_relations(std::move(relations)),
      m_geometry(std::make_unique<Vectora::GeoBundledPoint>(manager, m_relations)) {
    registerSelf();
}

TplBundledPoint::~TplBundledPoint() = default;

void TplBundledPoint::log(LoggerI& logger, ELogLevel level) const { logger.printLine(level, L"type:bundled_point"); }

const Vectora::GeoPointI* TplBundledPoint::getGeometry() const {
    return m_relations->empty() ? nullptr : m_geometry.get();
}

Vectora::GeoPointI* TplBundledPoint::getGeometry() { return m_relations->empty() ? nullptr : m_geometry.get(); }

int TplBundledPoint::getGeometricType() const {
    const Vectora::GeoPointI* g = getGeometry();
    return g ? g->getGeometricType() : Vectora::eGeoGeneral;
}

int TplBundledPoint::getDimension() const {
    const Vectora::GeoPointI* g = getGeometry();
    return g ? g->getDimension() : -1;
}

bool TplBundledPoint::getCoordinates(double* coordinates) const {
    const Vectora::GeoPointI* g = getGeometry();
    return g && g->getCoordinates(coordinates);
}

bool TplBundledPoint::getPoint(Numerix::PointT<double, 3>& point) const {
    const Vectora::GeoPointI* g = getGeometry();
    return g && g->getPoint(point);
}

} // namespace Arbex
