#include "topology/TplBundledEdge.h"

#include <cmath>
#include <memory>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LoggerI.h>
#include <numerix/ResultPointI.h>
#include <vectora/EGeometricType.h>

#include "topology/TplBundledCurve.h"

namespace Arbex {

namespace {
bool isVertexType(int type) {
    return type == eCellVertex || type == eCellIsolatedVertex || type == eCellBundledVertex ||
           type == eCellConstraintVertex;
}
bool isEdgeType(int type) {
    return type == eCellEdge || type == eCellIsolatedEdge || type == eCellBundledEdge || type == eCellChainedEdge ||
           type == eCellConstraintEdge;
}
} // namespace

TplBundledEdge::TplBundledEdge(TopologicalManagerI& manager)
    : TplEdgeEndsT(manager, eTplKindCell, eCellBundledEdge) {
    registerSelf();
}

TplBundledEdge::TplBundledEdge(TopologicalManagerI& manager, int id)
    : TplEdgeEndsT(manager, eTplKindCell, eCellBundledEdge) {
    setId(id);
}

// The bundled curve stays with the manager.
TplBundledEdge::~TplBundledEdge() = default;

bool TplBundledEdge::createCurve() {
    try {
        // The curve registers itself; the manager owns it from then on.
        auto* curve = new TplBundledCurve(getManager(), getId(), m_relations);
        m_curveId = curve->getId();
    } catch (...) {
        return false;
    }
    return m_curveId >= 0;
}

void TplBundledEdge::log(LoggerI& logger, ELogLevel level) const {
    logger.printLine(level, L"type:bundled_edge id:%d, s_vtx_id:%d, e_vtx_id:%d", getId(), m_startVertexId,
                     m_endVertexId);
    for (const BundleRelationS& r : *m_relations)
        logger.printLine(level, L"\trelation: face_id:%d, uv_edge_id:%d, direction:%s", r.faceId, r.uvEdgeId,
                         r.direction == 0 ? L"forward" : L"backward");
}

TplFaceI* TplBundledEdge::resolveFace(int id) const { return dynamic_cast<TplFaceI*>(resolve(id)); }
TplEdgeI* TplBundledEdge::resolveEdge(int id) const { return dynamic_cast<TplEdgeI*>(resolve(id)); }

// --- notices ---------------------------------------------------------------

ETplReturn TplBundledEdge::onReferenceUpdated(int id, int kind, int type) {
    if (kind != eTplKindCell || id < 0) return eTplSuccess;
    if (isVertexType(type)) {
        return isEnd(id) ? notifyUpdate() : eTplSuccess;
    }
    const bool byFace = type == eCellFace;
    if (!byFace && !isEdgeType(type)) return eTplSuccess;
    for (const BundleRelationS& r : *m_relations) {
        if ((byFace ? r.faceId : r.uvEdgeId) == id) {
            // A member changed: the polyline through it is stale.
            dropCache();
            return notifyUpdate();
        }
    }
    return eTplSuccess;
}

int TplBundledEdge::eraseRelations(int id, bool byFace) {
    int erased = 0;
    for (auto it = m_relations->begin(); it != m_relations->end();) {
        if ((byFace ? it->faceId : it->uvEdgeId) == id) {
            it = m_relations->erase(it);
            ++erased;
            getManager().markUpdated(getId(), id);
        } else {
            ++it;
        }
    }
    return erased;
}

ETplReturn TplBundledEdge::onReferenceRemoved(int id, int kind, int type) {
    if (kind != eTplKindCell || id < 0) return eTplSuccess;
    if (isVertexType(type)) {
        return forgetEnd(id) ? getManager().markUpdated(getId(), id) : eTplSuccess;
    }
    const bool byFace = type == eCellFace;
    if (!byFace && !isEdgeType(type)) return eTplSuccess;
    if (eraseRelations(id, byFace) == 0) return eTplSuccess;
    // The representative relation may have gone: the polyline is stale.
    dropCache();
    return notifyUpdate();
}

// --- function side -----------------------------------------------------------

ETplReturn TplBundledEdge::evalRatio(double x, double* out, bool tangent) const {
    return evalOnArea(x, out, tangent, eTplNoBundleRange);
}

// --- sense, range ------------------------------------------------------------

bool TplBundledEdge::reverse(bool noNotify) {
    if (!flipSense(noNotify)) return false;
    swapEnds();
    return true;
}

bool TplBundledEdge::getParameterArea(Numerix::RangeT<double>& range) const {
    if (m_relations->empty()) return false;
    const BundleRelationS& first = m_relations->front();
    if (!resolveFace(first.faceId)) return false;
    const TplEdgeI* uvEdge = resolveEdge(first.uvEdgeId);
    return uvEdge && uvEdge->getParameterArea(range);
}

// --- relations -------------------------------------------------------------------

ETplReturn TplBundledEdge::getParameterAreaOnEdge(double out[2], int uvEdgeId, double tolerance,
                                                  ResultPointI* scratch) {
    if (m_relations->empty()) return eTplMissingPart;
    Numerix::RangeT<double> range;
    if (uvEdgeId == m_relations->front().uvEdgeId) {
        if (!getParameterArea(range)) return eTplOtherFailure;
        out[0] = range.getLower();
        out[1] = range.getUpper();
        return eTplSuccess;
    }
    const BundleRelationS* member = nullptr;
    for (const BundleRelationS& r : *m_relations)
        if (r.uvEdgeId == uvEdgeId) {
            member = &r;
            break;
        }
    if (!member || member->faceId < 0) return eTplMissingPart;
    const TplFaceI* face = resolveFace(member->faceId);
    const TplEdgeI* uvEdge = resolveEdge(member->uvEdgeId);
    if (!face || !uvEdge) return eTplMissingPart;
    std::unique_ptr<ResultPointI> own;
    if (!scratch) {
        own.reset(createResultPoint());
        if (!own) return eTplNoScratch;
        scratch = own.get();
    }
    if (!getParameterArea(range)) return eTplOtherFailure;
    // Each end of the bundle is carried onto the member: its point projected
    // onto the member's face, and those (u, v) onto the member uv edge.
    const double ends[2] = {range.getLower(), range.getUpper()};
    for (int k = 0; k < 2; ++k) {
        double p[3] = {0.0, 0.0, 0.0};
        if (evalPoint(ends[k], p) != 0) return eTplOtherFailure;
        ETplReturn st = TopologicalOperator::getNearestPnt(p, *face, tolerance, Vectora::eParameter, *scratch);
        if (st < 0) return st;
        double uv[3] = {0.0, 0.0, 0.0};
        if (!scratch->getPoint(uv)) return eTplOtherFailure;
        uv[2] = 0.0;
        st = TopologicalOperator::getNearestPnt(uv, *uvEdge, tolerance, Vectora::eParameter, *scratch);
        if (st < 0) return st;
        double t[3] = {0.0, 0.0, 0.0};
        if (!scratch->getPoint(t)) return eTplOtherFailure;
        out[k] = t[0];
    }
    if (out[0] > out[1]) std::swap(out[0], out[1]);
    return eTplSuccess;
}

ETplReturn TplBundledEdge::getParameterAreaOnEdge(double out[2], TplEdgeI& uvEdge, double tolerance,
                                                  ResultPointI* scratch) {
    return getParameterAreaOnEdge(out, uvEdge.getId(), tolerance, scratch);
}

ETplReturn TplBundledEdge::addEdgeAssociatedWithFace(int uvEdgeId, int faceId, Numerix::EDirection direction,
                                                     bool noNotify) {
    if (uvEdgeId < 0 || faceId < 0) return eTplInvalid;
    if (!noNotify) {
        const ETplReturn st = notifyUpdate();
        if (st < 0) return st;
    }
    m_relations->push_back({uvEdgeId, static_cast<int>(direction), faceId});
    dropCache();
    const ETplReturn st = getManager().addReference(faceId, getId());
    if (st < 0) return st;
    return getManager().addReference(uvEdgeId, getId());
}

ETplReturn TplBundledEdge::addEdgeAssociatedWithFace(TplEdgeI& uvEdge, TplFaceI& face,
                                                     Numerix::EDirection direction, bool noNotify) {
    return addEdgeAssociatedWithFace(uvEdge.getId(), face.getId(), direction, noNotify);
}

bool TplBundledEdge::getEdgeAssociatedWithFace(int& uvEdgeId, int faceId, int* direction) const {
    if (faceId < 0) return false;
    for (const BundleRelationS& r : *m_relations)
        if (r.faceId == faceId) {
            uvEdgeId = r.uvEdgeId;
            if (direction) *direction = r.direction;
            return true;
        }
    return false;
}

bool TplBundledEdge::getEdgeAssociatedWithFace(TplEdgeI*& uvEdge, TplFaceI& face, int* direction) const {
    int id = -1;
    if (!getEdgeAssociatedWithFace(id, face.getId(), direction)) return false;
    uvEdge = resolveEdge(id);
    return uvEdge != nullptr;
}

bool TplBundledEdge::getEdgesAssociatedWithFace(std::vector<int>& uvEdgeIds, int faceId,
                                                std::vector<int>* directions) const {
    uvEdgeIds.clear();
    if (directions) directions->clear();
    if (faceId < 0) return false;
    for (const BundleRelationS& r : *m_relations)
        if (r.faceId == faceId) {
            uvEdgeIds.push_back(r.uvEdgeId);
            if (directions) directions->push_back(r.direction);
        }
    return !uvEdgeIds.empty();
}

bool TplBundledEdge::getEdgesAssociatedWithFace(std::vector<TplEdgeI*>& uvEdges, TplFaceI& face,
                                                std::vector<int>* directions) const {
    uvEdges.clear();
    std::vector<int> ids;
    if (!getEdgesAssociatedWithFace(ids, face.getId(), directions)) return false;
    for (int id : ids) {
        TplEdgeI* edge = resolveEdge(id);
        if (!edge) return false;
        uvEdges.push_back(edge);
    }
    return true;
}

bool TplBundledEdge::getFaceAssociatedWithEdge(int& faceId, int uvEdgeId, int* direction) const {
    if (uvEdgeId < 0) return false;
    for (const BundleRelationS& r : *m_relations)
        if (r.uvEdgeId == uvEdgeId) {
            faceId = r.faceId;
            if (direction) *direction = r.direction;
            return true;
        }
    return false;
}

bool TplBundledEdge::getFaceAssociatedWithEdge(TplFaceI*& face, TplEdgeI& uvEdge, int* direction) const {
    int id = -1;
    if (!getFaceAssociatedWithEdge(id, uvEdge.getId(), direction)) return false;
    face = resolveFace(id);
    return face != nullptr;
}

void TplBundledEdge::getAssociatedFaces(std::vector<int>& faceIds) const {
    faceIds.clear();
    for (const BundleRelationS& r : *m_relations) faceIds.push_back(r.faceId);
}

void TplBundledEdge::getAssociatedFaces(std::vector<TplFaceI*>& faces) const {
    faces.clear();
    for (const BundleRelationS& r : *m_relations)
        if (TplFaceI* face = resolveFace(r.faceId)) faces.push_back(face);
}

void TplBundledEdge::getAllRelations(std::vector<int>& faceIds, std::vector<int>& uvEdgeIds,
                                     std::vector<int>* directions) const {
    faceIds.clear();
    uvEdgeIds.clear();
    if (directions) directions->clear();
    for (const BundleRelationS& r : *m_relations) {
        faceIds.push_back(r.faceId);
        uvEdgeIds.push_back(r.uvEdgeId);
        if (directions) directions->push_back(r.direction);
    }
}

void TplBundledEdge::getAllRelations(std::vector<TplFaceI*>& faces, std::vector<TplEdgeI*>& uvEdges,
                                     std::vector<int>* directions) const {
    faces.clear();
    uvEdges.clear();
    if (directions) directions->clear();
    for (const BundleRelationS& r : *m_relations) {
        TplFaceI* face = resolveFace(r.faceId);
        TplEdgeI* edge = resolveEdge(r.uvEdgeId);
        if (!face || !edge) continue;
        faces.push_back(face);
        uvEdges.push_back(edge);
        if (directions) directions->push_back(r.direction);
    }
}

bool TplBundledEdge::replaceFace(int oldFaceId, int newFaceId) {
    bool changed = false;
    for (BundleRelationS& r : *m_relations) {
        if (r.faceId != oldFaceId) continue;
        r.faceId = newFaceId;
        changed = true;
        // A new face under the representative relation changes the geometry.
        dropCache();
        if (getManager().removeReference(oldFaceId, getId()) < 0) return false;
        if (getManager().addReference(newFaceId, getId()) < 0) return false;
    }
    return changed;
}

ETplReturn TplBundledEdge::removeEdgesAssociatedWithFace(int faceId, bool noNotify) {
    if (faceId < 0) return eTplInvalid;
    int erased = 0;
    for (auto it = m_relations->begin(); it != m_relations->end();) {
        if (it->faceId != faceId) {
            ++it;
            continue;
        }
        const ETplReturn st = getManager().removeReference(it->uvEdgeId, getId());
        if (st < 0) {
            // Relations erased so far stay erased; their polyline goes.
            if (erased > 0) dropCache();
            return st;
        }
        it = m_relations->erase(it);
        ++erased;
    }
    if (erased == 0) return eTplSuccess;
    if (!noNotify) notifyUpdate();
    dropCache();
    return getManager().removeReference(faceId, getId());
}

ETplReturn TplBundledEdge::removeEdgesAssociatedWithFace(TplFaceI& face, bool noNotify) {
    return removeEdgesAssociatedWithFace(face.getId(), noNotify);
}

ETplReturn TplBundledEdge::dropAllRelations(bool noNotify) {
    ETplReturn st = eTplSuccess;
    for (const BundleRelationS& r : *m_relations) {
        st = getManager().removeReference(r.faceId, getId());
        if (st < 0) return st;
        st = getManager().removeReference(r.uvEdgeId, getId());
        if (st < 0) return st;
    }
    const bool had = !m_relations->empty();
    m_relations->clear();
    // Without relations there is no geometry left to approximate.
    dropCache();
    if (had && !noNotify) return notifyUpdate();
    return st;
}

bool TplBundledEdge::getRepresentativeEdgeAssociatedWithFace(int& uvEdgeId, int& faceId, int* direction) const {
    if (m_relations->empty()) return false;
    const BundleRelationS& r = m_relations->front();
    uvEdgeId = r.uvEdgeId;
    faceId = r.faceId;
    if (direction) *direction = r.direction;
    return true;
}

bool TplBundledEdge::getRepresentativeEdgeAssociatedWithFace(TplEdgeI*& uvEdge, TplFaceI*& face,
                                                             int* direction) const {
    int uvEdgeId = -1, faceId = -1, dir = 0;
    if (!getRepresentativeEdgeAssociatedWithFace(uvEdgeId, faceId, &dir)) return false;
    face = resolveFace(faceId);
    if (!face) return false;
    uvEdge = resolveEdge(uvEdgeId);
    if (!uvEdge) return false;
    if (direction) *direction = dir;
    return true;
}

bool TplBundledEdge::rotateRelations() {
    if (m_relations->size() < 2) return false;
    BundleRelationS first = m_relations->front();
    m_relations->erase(m_relations->begin());
    m_relations->push_back(first);
    // The representative relation changed: the polyline follows another uv edge.
    dropCache();
    return true;
}

} // namespace Arbex
