#include "topology/TplBoundary.h"

#include <algorithm>
#include <new>

#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplEdgeI.h>
#include <numerix/LoggerI.h>

#include "topology/TplBoundaryEdgeIterator.h"

namespace Arbex {

namespace {
// 0 when the loop and the relation run the same way along the uv edge.
Numerix::EDirection combined(int entryDirection, int relationDirection) {
    return entryDirection == relationDirection ? Numerix::eForward : Numerix::eBackward;
}
constexpr ETplReturn kNoRelation = static_cast<ETplReturn>(6);
} // namespace

TplBoundary::TplBoundary(TopologicalManagerI& manager)
    : TplObjectT(manager, eTplKindDomain, eDomainFaceBoundary) {
    registerSelf();
}

TplBoundary::TplBoundary(TopologicalManagerI& manager, int id)
    : TplObjectT(manager, eTplKindDomain, eDomainFaceBoundary) {
    setId(id);
}

TplBoundary::~TplBoundary() = default;

bool TplBoundary::isEdgeType(int type) {
    return type == eCellEdge || type == eCellIsolatedEdge || type == eCellBundledEdge || type == eCellChainedEdge ||
           type == eCellConstraintEdge;
}

void TplBoundary::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:boundary id:%d", getId());
    for (const TplBoundaryEntryS& e : m_entries) logger.printLine(level, L"\trelation: edge_id:%d", e.edgeId);
}

ETplReturn TplBoundary::onReferenceUpdated(int id, int kind, int type) {
    if (kind != eTplKindCell || !isEdgeType(type)) return eTplSuccess;
    for (const TplBoundaryEntryS& e : m_entries)
        if (e.edgeId == id) return notifyUpdate();
    return eTplSuccess;
}

ETplReturn TplBoundary::onReferenceRemoved(int id, int kind, int type) {
    if (kind != eTplKindCell || !isEdgeType(type)) return eTplSuccess;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->edgeId == id) {
            // The manager already dropped the reference with the edge.
            m_entries.erase(it);
            return notifyUpdate();
        }
    }
    return eTplSuccess;
}

ETplReturn TplBoundary::addEdge(int edgeId, Numerix::EDirection direction, bool noNotify) {
    if (edgeId < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_entries.push_back(TplBoundaryEntryS{static_cast<int>(direction), edgeId});
    return getManager().addReference(edgeId, getId());
}

ETplReturn TplBoundary::addEdge(TplEdgeI& edge, Numerix::EDirection direction, bool noNotify) {
    return addEdge(edge.getId(), direction, noNotify);
}

TplBoundaryEdgeIteratorI* TplBoundary::createEdgeIterator() {
    return new (std::nothrow) TplBoundaryEdgeIterator(*this, m_entries, m_entries.begin());
}

TplBoundaryEdgeIteratorI* TplBoundary::createEdgeIterator(int edgeId) {
    auto it = std::find_if(m_entries.begin(), m_entries.end(),
                           [edgeId](const TplBoundaryEntryS& e) { return e.edgeId == edgeId; });
    if (it == m_entries.end()) return nullptr;
    return new (std::nothrow) TplBoundaryEdgeIterator(*this, m_entries, it);
}

ETplReturn TplBoundary::getEdges(std::vector<int>& ids, std::vector<Numerix::EDirection>* directions) const {
    ids.clear();
    ids.reserve(m_entries.size());
    if (directions) {
        directions->clear();
        directions->reserve(m_entries.size());
    }
    for (const TplBoundaryEntryS& e : m_entries) {
        ids.push_back(e.edgeId);
        if (directions) directions->push_back(static_cast<Numerix::EDirection>(e.direction));
    }
    return eTplSuccess;
}

ETplReturn TplBoundary::getEdges(std::vector<TplEdgeI*>& edges, std::vector<Numerix::EDirection>* directions) const {
    edges.clear();
    edges.reserve(m_entries.size());
    if (directions) {
        directions->clear();
        directions->reserve(m_entries.size());
    }
    for (const TplBoundaryEntryS& e : m_entries) {
        auto* edge = dynamic_cast<TplEdgeI*>(resolve(e.edgeId));
        if (!edge) return eTplMissingPart;
        edges.push_back(edge);
        if (directions) directions->push_back(static_cast<Numerix::EDirection>(e.direction));
    }
    return eTplSuccess;
}

template <class OnUv>
ETplReturn TplBoundary::walkUVEdges(int faceId, OnUv&& onUv) const {
    ETplReturn result = eTplSuccess;
    for (const TplBoundaryEntryS& e : m_entries) {
        auto* cell = dynamic_cast<TplCellI*>(resolve(e.edgeId));
        if (!cell) return eTplMissingPart;
        if (cell->getCellType() != eCellBundledEdge) continue;
        auto* bundled = dynamic_cast<TplBundledEdgeI*>(cell);
        if (!bundled) return eTplMissingPart;
        int uvId = -1;
        int relationDirection = 0;
        if (!bundled->getEdgeAssociatedWithFace(uvId, faceId, &relationDirection)) {
            result = kNoRelation;
            continue;
        }
        const ETplReturn st = onUv(uvId, combined(e.direction, relationDirection));
        if (st < 0) return st;
    }
    return result;
}

ETplReturn TplBoundary::getUVEdges(std::vector<int>& ids, int faceId,
                                   std::vector<Numerix::EDirection>* directions) const {
    ids.clear();
    ids.reserve(m_entries.size());
    if (directions) {
        directions->clear();
        directions->reserve(m_entries.size());
    }
    return walkUVEdges(faceId, [&](int uvId, Numerix::EDirection d) {
        ids.push_back(uvId);
        if (directions) directions->push_back(d);
        return eTplSuccess;
    });
}

ETplReturn TplBoundary::getUVEdges(std::vector<TplEdgeI*>& edges, int faceId,
                                   std::vector<Numerix::EDirection>* directions) const {
    edges.clear();
    edges.reserve(m_entries.size());
    if (directions) {
        directions->clear();
        directions->reserve(m_entries.size());
    }
    return walkUVEdges(faceId, [&](int uvId, Numerix::EDirection d) {
        auto* uv = dynamic_cast<TplEdgeI*>(resolve(uvId));
        if (!uv) return eTplMissingPart;
        edges.push_back(uv);
        if (directions) directions->push_back(d);
        return eTplSuccess;
    });
}

ETplReturn TplBoundary::replaceFace(int oldFaceId, int newFaceId) {
    for (const TplBoundaryEntryS& e : m_entries) {
        auto* cell = dynamic_cast<TplCellI*>(resolve(e.edgeId));
        if (!cell) return eTplMissingPart;
        if (cell->getCellType() != eCellBundledEdge) continue;
        if (auto* bundled = dynamic_cast<TplBundledEdgeI*>(cell)) bundled->replaceFace(oldFaceId, newFaceId);
    }
    return eTplSuccess;
}

bool TplBoundary::replaceEdge(int oldEdgeId, int newEdgeId) {
    bool changed = false;
    for (TplBoundaryEntryS& e : m_entries) {
        if (e.edgeId != oldEdgeId) continue;
        if (getManager().removeReference(oldEdgeId, getId()) < 0) return false;
        if (getManager().addReference(newEdgeId, getId()) < 0) return false;
        e.edgeId = newEdgeId;
        changed = true;
    }
    return changed;
}

bool TplBoundary::replaceEdges(const EdgeReplacementMap& replacements) {
    bool changed = false;
    for (TplBoundaryEntryS& e : m_entries) {
        auto found = replacements.find(e.edgeId);
        if (found == replacements.end()) continue;
        const int newId = found->second.first;
        if (getManager().removeReference(e.edgeId, getId()) < 0) return false;
        if (getManager().addReference(newId, getId()) < 0) return false;
        e.edgeId = newId;
        e.direction = e.direction == static_cast<int>(found->second.second) ? 0 : 1;
        changed = true;
    }
    return changed;
}

bool TplBoundary::hasEdge(int edgeId, Numerix::EDirection& direction) const {
    for (const TplBoundaryEntryS& e : m_entries) {
        if (e.edgeId == edgeId) {
            direction = static_cast<Numerix::EDirection>(e.direction);
            return true;
        }
    }
    return false;
}

bool TplBoundary::hasUVEdge(int uvEdgeId, int faceId, Numerix::EDirection& direction) const {
    for (const TplBoundaryEntryS& e : m_entries) {
        auto* cell = dynamic_cast<TplCellI*>(resolve(e.edgeId));
        if (!cell || cell->getCellType() != eCellBundledEdge) return false;
        auto* bundled = dynamic_cast<TplBundledEdgeI*>(cell);
        int uvId = -1;
        int relationDirection = 0;
        if (!bundled || !bundled->getEdgeAssociatedWithFace(uvId, faceId, &relationDirection)) return false;
        if (uvId == uvEdgeId) {
            direction = combined(e.direction, relationDirection);
            return true;
        }
    }
    return false;
}

bool TplBoundary::reverse() {
    m_entries.reverse();
    for (TplBoundaryEntryS& e : m_entries) e.direction = e.direction == 0 ? 1 : 0;
    return true;
}

ETplReturn TplBoundary::removeAllEdges(bool noNotify) {
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    for (const TplBoundaryEntryS& e : m_entries) {
        const ETplReturn st = getManager().removeReference(e.edgeId, getId());
        if (st < 0) return st;
    }
    m_entries.clear();
    return eTplSuccess;
}

} // namespace Arbex
