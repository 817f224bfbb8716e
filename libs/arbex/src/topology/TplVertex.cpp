#include "topology/TplVertex.h"

#include <stdexcept>

#include <arbex/TplPointI.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Arbex {

TplVertexI::~TplVertexI() = default;

int TplVertex::checkedType(ECellType type) {
    if (type != eCellVertex && type != eCellIsolatedVertex) throw std::invalid_argument("vertex type");
    return type;
}

TplVertex::TplVertex(TopologicalManagerI& manager, ECellType type)
    : TplObjectT(manager, eTplKindCell, checkedType(type)) {
    registerSelf();
}

TplVertex::TplVertex(TopologicalManagerI& manager, int id, ECellType type)
    : TplObjectT(manager, eTplKindCell, checkedType(type)) {
    setId(id);
}

void TplVertex::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:vertex id:%d, point_id:%d", getId(), m_pointId);
}

ETplReturn TplVertex::onReferenceUpdated(int id, int, int) {
    if (id < 0 || id != m_pointId) return eTplSuccess;
    return notifyUpdate();
}

ETplReturn TplVertex::onReferenceRemoved(int id, int, int) {
    if (id >= 0 && id == m_pointId) m_pointId = -1;
    return eTplSuccess;
}

TplPointI* TplVertex::getPoint() const { return dynamic_cast<TplPointI*>(resolve(m_pointId)); }

TplPointI* TplVertex::getPoint() { return static_cast<const TplVertex*>(this)->getPoint(); }

int TplVertex::getGeometricType() const {
    const TplPointI* point = getPoint();
    return point ? point->getGeometricType() : Vectora::eGeoGeneral;
}

int TplVertex::getDimension() const {
    const TplPointI* point = getPoint();
    return point ? point->getDimension() : -1;
}

bool TplVertex::getCoordinates(double* coordinates) const {
    const TplPointI* point = getPoint();
    return point && point->getCoordinates(coordinates);
}

bool TplVertex::getPoint(Numerix::PointT<double, 3>& p) const {
    const TplPointI* point = getPoint();
    return point && point->getPoint(p);
}

bool TplVertex::setCoordinates(const double* coordinates) {
    TplPointI* point = getPoint();
    if (!point || !point->setCoordinates(coordinates)) return false;
    // The point entity tells nobody; the vertex tells its edges.
    notifyUpdate();
    return true;
}

bool TplVertex::setPoint(const Numerix::PointT<double, 3>& p) {
    TplPointI* point = getPoint();
    if (!point || !point->setPoint(p)) return false;
    notifyUpdate();
    return true;
}

ETplReturn TplVertex::setPoint(int id, bool removeOld, bool noNotify) {
    if (id < 0) return eTplInvalid;
    return replacePart(m_pointId, id, removeOld, noNotify);
}

ETplReturn TplVertex::setPoint(TplPointI& point, bool removeOld, bool noNotify) {
    if (point.getId() < 0) return eTplInvalid;
    return setPoint(point.getId(), removeOld, noNotify);
}

ETplReturn TplVertex::setAttribute(int key, const Payload& payload, bool noNotify) {
    return m_attributes.set(key, payload, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplVertex::removeAttribute(int key, bool noNotify) {
    return m_attributes.remove(key, noNotify, [this] { return notifyUpdate(); });
}

ETplReturn TplVertex::clearAttributes(bool noNotify) {
    return m_attributes.clear(noNotify, [this] { return notifyUpdate(); });
}

} // namespace Arbex
