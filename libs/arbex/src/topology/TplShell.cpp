#include "topology/TplShell.h"

#include <new>
#include <unordered_set>

#include <arbex/TplBoundaryI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/LoggerI.h>

namespace Arbex {

TplShellI::~TplShellI() = default;

TplShell::TplShell(TopologicalManagerI& manager) : TplAttributedT(manager, eTplKindDomain, eDomainShell) {
    registerSelf();
}

TplShell::TplShell(TopologicalManagerI& manager, int id) : TplAttributedT(manager, eTplKindDomain, eDomainShell) {
    setId(id);
}

TplShell::~TplShell() = default;

void TplShell::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:shell id:%d", getId());
    for (const TplShellEntryS& e : m_entries.list())
        logger.printLine(level, L"\trelation: face_id:%d, side= %s", e.faceId, faceSideWord(e.side));
}

namespace {
bool holds(const std::list<TplShellEntryS>& entries, int faceId) {
    for (const TplShellEntryS& e : entries)
        if (e.faceId == faceId) return true;
    return false;
}
} // namespace

ETplReturn TplShell::onReferenceUpdated(int id, int kind, int type) {
    if (kind != eTplKindCell || type != eCellFace || !holds(m_entries.list(), id)) return eTplSuccess;
    return notifyUpdate();
}

ETplReturn TplShell::onReferenceRemoved(int id, int kind, int type) {
    if (kind != eTplKindCell || type != eCellFace) return eTplSuccess;
    for (auto it = m_entries.list().begin(); it != m_entries.list().end(); ++it) {
        if (it->faceId != id) continue;
        m_entries.erase(it);
        return getManager().markUpdated(getId(), id);
    }
    return eTplSuccess;
}

ETplReturn TplShell::addFace(int faceId, EFaceSide side, bool noNotify) {
    if (faceId < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_entries.list().push_back({side, faceId});
    return getManager().addReference(faceId, getId());
}

ETplReturn TplShell::addFace(TplFaceI& face, EFaceSide side, bool noNotify) {
    return addFace(face.getId(), side, noNotify);
}

TplFaceIterator* TplShell::createFaceIterator() {
    return new (std::nothrow) TplFaceIterator(getManager(), *this, m_entries);
}

ETplReturn TplShell::getFaces(std::unordered_set<int>& faceIds) const {
    faceIds.clear();
    for (const TplShellEntryS& e : m_entries.list()) faceIds.insert(e.faceId);
    return eTplSuccess;
}

ETplReturn TplShell::getFaces(std::vector<int>& faceIds, std::vector<EFaceSide>* sides) const {
    faceIds.clear();
    if (sides) sides->clear();
    for (const TplShellEntryS& e : m_entries.list()) {
        faceIds.push_back(e.faceId);
        if (sides) sides->push_back(static_cast<EFaceSide>(e.side));
    }
    return eTplSuccess;
}

ETplReturn TplShell::getFaces(std::vector<TplFaceI*>& faces, std::vector<EFaceSide>* sides) const {
    faces.clear();
    if (sides) sides->clear();
    for (const TplShellEntryS& e : m_entries.list()) {
        TplObjectI* object = nullptr;
        const ETplReturn st = getManager().onReference(e.faceId, object);
        if (st < 0) return st;
        faces.push_back(dynamic_cast<TplFaceI*>(object));
        if (sides) sides->push_back(static_cast<EFaceSide>(e.side));
    }
    return eTplSuccess;
}

ETplReturn TplShell::getEdges(std::unordered_set<int>& edgeIds) const {
    edgeIds.clear();
    for (const TplShellEntryS& e : m_entries.list()) {
        if (e.faceId < 0) continue;
        TplObjectI* object = nullptr;
        const ETplReturn st = getManager().onReference(e.faceId, object);
        if (st < 0) return st;
        auto* face = dynamic_cast<TplFaceI*>(object);
        std::vector<TplBoundaryI*> loops;
        if (!face || face->getBoundaries(loops) < 0) return eTplMissingVertex;
        for (TplBoundaryI* loop : loops) {
            std::vector<int> ids;
            if (!loop || loop->getEdges(ids, nullptr) < 0) return eTplMissingVertex;
            for (int id : ids) {
                if (id < 0) return eTplMissingVertex;
                edgeIds.insert(id);
            }
        }
    }
    return eTplSuccess;
}

ETplReturn TplShell::getEdges(std::vector<int>& edgeIds) const {
    edgeIds.clear();
    std::unordered_set<int> set;
    const ETplReturn st = getEdges(set);
    edgeIds.assign(set.begin(), set.end());
    return st;
}

ETplReturn TplShell::getEdges(std::vector<TplEdgeI*>& edges) const {
    edges.clear();
    std::unordered_set<int> set;
    const ETplReturn st = getEdges(set);
    for (int id : set) {
        TplObjectI* object = nullptr;
        const ETplReturn found = getManager().onReference(id, object);
        if (found < 0) return found;
        auto* edge = dynamic_cast<TplEdgeI*>(object);
        if (!edge) return eTplInvalid;
        edges.push_back(edge);
    }
    return st;
}

ETplReturn TplShell::removeAllFaces(bool noNotify) {
    // The notice comes first so that a refused one leaves the list whole.
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_entries.clear();
    return eTplSuccess;
}

ETplReturn TplShell::transform(const Numerix::Matrix4& matrix) {
    // Every face and its surface geometry is resolved before anything
    // moves, so a missing one leaves the whole shell as it was. A face
    // listed twice, or a surface entity shared by two faces, is moved once.
    std::vector<TplFaceI*> faces;
    std::unordered_set<int> seenFaces, seenSurfaces;
    std::vector<bool> movesSurface;
    for (const TplShellEntryS& e : m_entries.list()) {
        if (!seenFaces.insert(e.faceId).second) continue;
        auto* face = dynamic_cast<TplFaceI*>(resolve(e.faceId));
        if (!face) return eTplMissingPart;
        const TplSurfaceI* surface = face->getSurface();
        if (!surface || !surface->getGeometry()) return eTplMissingPart;
        faces.push_back(face);
        movesSurface.push_back(seenSurfaces.insert(face->getSurfaceId()).second);
    }
    if (notifyUpdate() < 0) return eTplOtherFailure;
    for (std::size_t i = 0; i < faces.size(); ++i) {
        const ETplReturn st = movesSurface[i] ? faces[i]->transform(matrix) : faces[i]->notifyUpdate();
        if (st != eTplSuccess) return st;
    }
    return eTplSuccess;
}

} // namespace Arbex
