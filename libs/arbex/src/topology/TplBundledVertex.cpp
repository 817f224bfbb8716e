#include "topology/TplBundledVertex.h"

#include <algorithm>
#include <set>

#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplPointI.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

#include "topology/TplBundledPoint.h"

namespace Arbex {

namespace {
bool isEdgeType(int type) {
    return type == eCellEdge || type == eCellIsolatedEdge || type == eCellBundledEdge || type == eCellChainedEdge ||
           type == eCellConstraintEdge;
}
} // namespace

TplBundledVertex::TplBundledVertex(TopologicalManagerI& manager)
    : TplObjectT(manager, eTplKindCell, eCellBundledVertex) {
    registerSelf();
}

TplBundledVertex::TplBundledVertex(TopologicalManagerI& manager, int id)
    : TplObjectT(manager, eTplKindCell, eCellBundledVertex) {
    setId(id);
}

// The bundled point stays with the manager.
TplBundledVertex::~TplBundledVertex() = default;

bool TplBundledVertex::createPoint() {
    try {
        // The point registers itself; the manager owns it from then on.
        auto* point = new TplBundledPoint(getManager(), getId(), m_relations);
        m_pointId = point->getId();
    } catch (...) {
        return false;
    }
    return m_pointId >= 0;
}

void TplBundledVertex::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:bundled_vertex id:%d", getId());
    for (const VertexRelationS& r : *m_relations)
        logger.printLine(level, L"\trelation: edge_id:%d, edge_side:%s", r.edgeId, r.side == 0 ? L"start" : L"end");
}

ETplReturn TplBundledVertex::onReferenceUpdated(int id, int kind, int type) {
    if (kind != eTplKindCell || id < 0 || !isEdgeType(type)) return eTplSuccess;
    for (const VertexRelationS& r : *m_relations)
        if (r.edgeId == id) return notifyUpdate();
    return eTplSuccess;
}

ETplReturn TplBundledVertex::onReferenceRemoved(int id, int kind, int type) {
    if (kind != eTplKindCell || id < 0 || !isEdgeType(type)) return eTplSuccess;
    const auto before = m_relations->size();
    std::erase_if(*m_relations, [id](const VertexRelationS& r) { return r.edgeId == id; });
    if (m_relations->size() == before) return eTplSuccess;
    return notifyUpdate();
}

// --- point side ----------------------------------------------------------------

TplPointI* TplBundledVertex::getPoint() const { return dynamic_cast<TplPointI*>(resolve(m_pointId)); }
TplPointI* TplBundledVertex::getPoint() { return static_cast<const TplBundledVertex*>(this)->getPoint(); }

int TplBundledVertex::getGeometricType() const {
    const TplPointI* point = getPoint();
    return point ? point->getGeometricType() : Vectora::eGeoGeneral;
}

int TplBundledVertex::getDimension() const {
    const TplPointI* point = getPoint();
    return point ? point->getDimension() : -1;
}

bool TplBundledVertex::getCoordinates(double* coordinates) const {
    const TplPointI* point = getPoint();
    return point && point->getCoordinates(coordinates);
}

bool TplBundledVertex::getPoint(Numerix::PointT<double, 3>& p) const {
    const TplPointI* point = getPoint();
    return point && point->getPoint(p);
}

// --- attributes ------------------------------------------------------------------

ETplReturn TplBundledVertex::setAttribute(int key, const Payload& payload, bool noNotify) {
    return m_attributes.set(key, payload, noNotify, [this] { return notifyUpdate(); });
}
ETplReturn TplBundledVertex::removeAttribute(int key, bool noNotify) {
    return m_attributes.remove(key, noNotify, [this] { return notifyUpdate(); });
}
ETplReturn TplBundledVertex::clearAttributes(bool noNotify) {
    return m_attributes.clear(noNotify, [this] { return notifyUpdate(); });
}

// --- relations -------------------------------------------------------------------

ETplReturn TplBundledVertex::addVertexAssociatedWithEdge(int edgeId, int side, bool noNotify) {
    if (edgeId < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_relations->push_back({side, edgeId});
    return getManager().addReference(edgeId, getId());
}

ETplReturn TplBundledVertex::addVertexAssociatedWithEdge(TplEdgeI& edge, int side, bool noNotify) {
    return addVertexAssociatedWithEdge(edge.getId(), side, noNotify);
}

void TplBundledVertex::getAssociatedFaces(std::vector<int>& faceIds) const {
    faceIds.clear();
    std::set<int> distinct;
    std::vector<int> ids;
    for (const VertexRelationS& r : *m_relations) {
        const auto* edge = dynamic_cast<const TplBundledEdgeI*>(resolve(r.edgeId));
        if (!edge || edge->getCellType() != eCellBundledEdge) continue;
        edge->getAssociatedFaces(ids);
        distinct.insert(ids.begin(), ids.end());
    }
    faceIds.assign(distinct.begin(), distinct.end());
}

void TplBundledVertex::getAssociatedFaces(std::vector<TplFaceI*>& faces) const {
    faces.clear();
    std::vector<int> ids;
    getAssociatedFaces(ids);
    for (int id : ids)
        if (auto* face = dynamic_cast<TplFaceI*>(resolve(id))) faces.push_back(face);
}

void TplBundledVertex::getAllRelations(std::vector<int>& edgeIds, std::vector<int>* sides) const {
    edgeIds.clear();
    if (sides) sides->clear();
    for (const VertexRelationS& r : *m_relations) {
        edgeIds.push_back(r.edgeId);
        if (sides) sides->push_back(r.side);
    }
}

void TplBundledVertex::getAllRelations(std::vector<TplEdgeI*>& edges, std::vector<int>* sides) const {
    edges.clear();
    if (sides) sides->clear();
    for (const VertexRelationS& r : *m_relations) {
        auto* edge = dynamic_cast<TplEdgeI*>(resolve(r.edgeId));
        if (!edge) continue;
        edges.push_back(edge);
        if (sides) sides->push_back(r.side);
    }
}

ETplReturn TplBundledVertex::removeVertexAssociatedWithEdge(int edgeId, bool noNotify) {
    if (edgeId < 0) return eTplInvalid;
    const auto before = m_relations->size();
    std::erase_if(*m_relations, [edgeId](const VertexRelationS& r) { return r.edgeId == edgeId; });
    if (m_relations->size() == before) return eTplSuccess;
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    return getManager().removeReference(edgeId, getId());
}

ETplReturn TplBundledVertex::removeVertexAssociatedWithEdge(TplEdgeI& edge, bool noNotify) {
    return removeVertexAssociatedWithEdge(edge.getId(), noNotify);
}

ETplReturn TplBundledVertex::dropAllRelations(bool noNotify) {
    ETplReturn st = eTplSuccess;
    for (const VertexRelationS& r : *m_relations) {
        st = getManager().removeReference(r.edgeId, getId());
        if (st < 0) return st;
    }
    const bool had = !m_relations->empty();
    m_relations->clear();
    if (had && !noNotify) return notifyUpdate();
    return st;
}

} // namespace Arbex
