#include "geometry/GeoBundledPoint.h"

#include <arbex/TplEdgeI.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

namespace Vectora {

void GeoBundledPoint::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"--- begin snapout GeoBundledPoint ---");
    for (const Arbex::VertexRelationS& r : *m_relations)
        logger.printLine(level, L"\trelation: edge_id:%d, edge_side:%s", r.edgeId, r.side == 1 ? L"end" : L"start");
    logger.printLine(level, L"--- end snapout GeoBundledPoint ---");
}

int GeoBundledPoint::getGeometricType() const { return eGeoBundledPoint; }

bool GeoBundledPoint::getCoordinates(double* coordinates) const {
    if (m_relations->empty() || !coordinates) return false;
    const Arbex::VertexRelationS& first = m_relations->front();
    if (first.edgeId < 0) return false;
    const auto* edge = dynamic_cast<const Arbex::TplEdgeI*>(m_manager.getTplObject(first.edgeId));
    if (!edge) return false;
    // The side is the ratio; any other value lies outside 0..1 and fails.
    return edge->getCoordinatesOfPoint(static_cast<double>(first.side), coordinates) == Arbex::eTplSuccess;
}

bool GeoBundledPoint::getPoint(Numerix::PointT<double, 3>& point) const {
    if (m_relations->empty()) return false;
    const Arbex::VertexRelationS& first = m_relations->front();
    if (first.edgeId < 0) return false;
    const auto* edge = dynamic_cast<const Arbex::TplEdgeI*>(m_manager.getTplObject(first.edgeId));
    if (!edge) return false;
    return edge->getCoordinatesOfPoint(first.side, point) == Arbex::eTplSuccess;
}

} // namespace Vectora
