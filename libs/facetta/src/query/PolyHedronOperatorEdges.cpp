// Edge and vertex sets of a face set (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include "mesh/TraceScope.h"

#include <facetta/EdgeStorageI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyShellI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <unordered_map>

namespace Facetta {

namespace {

// Calls f(edge) for every edge of the face in face order.
template <typename F>
void forEachEdge(const PolygonFaceS& face, F f) {
    const int n = face.mVtxId[2] == face.mVtxId[3] ? 3 : 4;
    for (int k = 0; k < n; ++k) f(PolyEdgeS(face.mVtxId[k], face.mVtxId[(k + 1) % n]));
}

// Walks the effective listed faces; a failed read of an effective face ends
// the walk with its status.
template <typename F>
int forEachFace(const TraceScope& trace, const SubPolyS& subPoly, F f) {
    const PolyHedronI& mesh = *subPoly.mMasterSP;
    for (std::int32_t faceId : subPoly.mFaceIds) {
        if (!mesh.isEffectiveFace(faceId)) continue;
        PolygonFaceS face;
        const int status = mesh.getPolygonFace(faceId, face);
        if (status != 0) {
            trace.failure(L"[line:%d] getPolygonFace() was failed. face id = %d ,niStat = %d", __LINE__, faceId,
                          status);
            return status;
        }
        f(face);
    }
    return 0;
}

bool hasMesh(const TraceScope& trace, const SubPolyS& subPoly) {
    if (subPoly.mMasterSP) return true;
    trace.failure(L"argument error: i_stSubPgn.mMasterSP was nullptr");
    return false;
}

// Multiplicity of every edge of the listed effective faces.
int countEdges(const TraceScope& trace, const SubPolyS& subPoly,
               std::unordered_map<PolyEdgeS, int, PolyEdgeHash>& counts) {
    return forEachFace(trace, subPoly, [&](const PolygonFaceS& face) {
        forEachEdge(face, [&](const PolyEdgeS& e) { ++counts[e]; });
    });
}

// The sub-mesh of a shell: -1 without mesh, -9 when its faces cannot be read.
int shellSubPoly(const TraceScope& trace, const PolyShellI& shell, SubPolyS& subPoly) {
    subPoly.mMasterSP = shell.referPolyHedron();
    if (!subPoly.mMasterSP) {
        trace.failure(L"argument error: i_iShl.referPolyHedron() return nullptr");
        return -1;
    }
    if (!shell.getAllFace(subPoly.mFaceIds)) {
        trace.failure(L"getAllFace() was failed.");
        return -9;
    }
    return 0;
}

using SetQuery = int (*)(const SubPolyS&, std::set<PolyEdgeS>&);

int intoStorage(const char* name, const wchar_t* failureLine, SetQuery query, const SubPolyS& subPoly,
                EdgeStorageI& storage) {
    TraceScope trace(name);
    std::set<PolyEdgeS> edges;
    const int status = query(subPoly, edges);
    if (status != 0) {
        trace.failure(failureLine, __LINE__, status);
        return status;
    }
    storage.setEdges(edges);
    return 0;
}

int shellIntoSet(const char* name, const wchar_t* failureLine, SetQuery query, const PolyShellI& shell,
                 std::set<PolyEdgeS>& edges) {
    TraceScope trace(name);
    SubPolyS subPoly;
    const int read = shellSubPoly(trace, shell, subPoly);
    if (read != 0) return read;
    const int status = query(subPoly, edges);
    if (status != 0) trace.failure(failureLine, __LINE__, status);
    return status;
}

int shellIntoStorage(const char* name, const wchar_t* failureLine, SetQuery query, const PolyShellI& shell,
                     EdgeStorageI& storage) {
    TraceScope trace(name);
    SubPolyS subPoly;
    const int read = shellSubPoly(trace, shell, subPoly);
    if (read != 0) return read;
    return intoStorage(name, failureLine, query, subPoly, storage);
}

constexpr const char* kGetEdges = "Facetta::PolyHedronOperator::getEdges";
constexpr const char* kGetExterior = "Facetta::PolyHedronOperator::getExteriorEdges";
constexpr const char* kGetInterior = "Facetta::PolyHedronOperator::getInteriorEdges";
constexpr const wchar_t* kEdgesFailed = L"[line:%d] getEdges() was failed. niStat = %d";
constexpr const wchar_t* kExteriorFailed = L"[line:%d] getExteriorEdges() was failed. niStat = %d";
constexpr const wchar_t* kInteriorFailed = L"[line:%d] getInteriorEdges() was failed. niStat = %d";

} // namespace

int PolyHedronOperator::getEdges(const SubPolyS& subPoly, std::set<PolyEdgeS>& edges) {
    TraceScope trace(kGetEdges);
    if (!hasMesh(trace, subPoly)) return -1;
    edges.clear();
    return forEachFace(trace, subPoly, [&](const PolygonFaceS& face) {
        forEachEdge(face, [&](const PolyEdgeS& e) { edges.insert(e); });
    });
}

int PolyHedronOperator::getEdges(const PolyShellI& shell, std::set<PolyEdgeS>& edges) {
    return shellIntoSet(kGetEdges, kEdgesFailed, &PolyHedronOperator::getEdges, shell, edges);
}

int PolyHedronOperator::getEdges(const SubPolyS& subPoly, EdgeStorageI& storage) {
    return intoStorage(kGetEdges, kEdgesFailed, &PolyHedronOperator::getEdges, subPoly, storage);
}

int PolyHedronOperator::getEdges(const PolyShellI& shell, EdgeStorageI& storage) {
    return shellIntoStorage(kGetEdges, kEdgesFailed, &PolyHedronOperator::getEdges, shell, storage);
}

int PolyHedronOperator::getExteriorEdges(const SubPolyS& subPoly, std::set<PolyEdgeS>& edges) {
    TraceScope trace(kGetExterior);
    if (!hasMesh(trace, subPoly)) return -1;
    edges.clear();
    std::unordered_map<PolyEdgeS, int, PolyEdgeHash> counts;
    const int status = countEdges(trace, subPoly, counts);
    if (status != 0) return status;
    for (const auto& [edge, count] : counts)
        if (count == 1) edges.insert(edge);
    return 0;
}

int PolyHedronOperator::getExteriorEdges(const PolyShellI& shell, std::set<PolyEdgeS>& edges) {
    return shellIntoSet(kGetExterior, kExteriorFailed, &PolyHedronOperator::getExteriorEdges, shell, edges);
}

int PolyHedronOperator::getExteriorEdges(const SubPolyS& subPoly, EdgeStorageI& storage) {
    return intoStorage(kGetExterior, kExteriorFailed, &PolyHedronOperator::getExteriorEdges, subPoly, storage);
}

int PolyHedronOperator::getExteriorEdges(const PolyShellI& shell, EdgeStorageI& storage) {
    return shellIntoStorage(kGetExterior, kExteriorFailed, &PolyHedronOperator::getExteriorEdges, shell, storage);
}

int PolyHedronOperator::getInteriorEdges(const SubPolyS& subPoly, std::set<PolyEdgeS>& edges) {
    TraceScope trace(kGetInterior);
    if (!hasMesh(trace, subPoly)) return -1;
    edges.clear();
    std::unordered_set<PolyEdgeS, PolyEdgeHash> seen;
    return forEachFace(trace, subPoly, [&](const PolygonFaceS& face) {
        forEachEdge(face, [&](const PolyEdgeS& e) {
            if (!seen.insert(e).second) edges.insert(e);
        });
    });
}

int PolyHedronOperator::getInteriorEdges(const PolyShellI& shell, std::set<PolyEdgeS>& edges) {
    TraceScope trace(kGetInterior);
    SubPolyS subPoly;
    const int read = shellSubPoly(trace, shell, subPoly);
    if (read != 0) return read;
    return getInteriorEdges(subPoly, edges);
}

int PolyHedronOperator::getInteriorEdges(const SubPolyS& subPoly, EdgeStorageI& storage) {
    return intoStorage(kGetInterior, kInteriorFailed, &PolyHedronOperator::getInteriorEdges, subPoly, storage);
}

int PolyHedronOperator::getInteriorEdges(const PolyShellI& shell, EdgeStorageI& storage) {
    return shellIntoStorage(kGetInterior, kInteriorFailed, &PolyHedronOperator::getInteriorEdges, shell, storage);
}

int PolyHedronOperator::getExteriorVertices(const SubPolyS& subPoly, std::unordered_set<std::int32_t>& vertexIds) {
    TraceScope trace("Facetta::PolyHedronOperator::getExteriorVertices");
    if (!hasMesh(trace, subPoly)) return -1;
    vertexIds.clear();
    std::unordered_map<PolyEdgeS, int, PolyEdgeHash> counts;
    const int status = countEdges(trace, subPoly, counts);
    if (status != 0) return status;
    for (const auto& [edge, count] : counts)
        if (count == 1) {
            vertexIds.insert(edge.mVtxIdA[0]);
            vertexIds.insert(edge.mVtxIdA[1]);
        }
    return 0;
}

int PolyHedronOperator::getExteriorVertices(const PolyShellI& shell, std::unordered_set<std::int32_t>& vertexIds) {
    TraceScope trace("Facetta::PolyHedronOperator::getExteriorVertices");
    SubPolyS subPoly;
    const int read = shellSubPoly(trace, shell, subPoly);
    if (read != 0) return read;
    return getExteriorVertices(subPoly, vertexIds);
}

int PolyHedronOperator::getVerticesIncludedInFaces(const SubPolyS& subPoly,
                                                   std::unordered_set<std::int32_t>& vertexIds) {
    TraceScope trace("Facetta::PolyHedronOperator::getVerticesIncludedInFaces");
    if (!subPoly.mMasterSP) return -1;
    vertexIds.clear();
    for (std::int32_t faceId : subPoly.mFaceIds) {
        PolygonFaceS face;
        if (subPoly.mMasterSP->getPolygonFace(faceId, face) != 0) continue;
        const int n = face.mVtxId[2] == face.mVtxId[3] ? 3 : 4;
        vertexIds.insert(face.mVtxId, face.mVtxId + n);
    }
    return 0;
}

int PolyHedronOperator::getVerticesIncludedInFaces(const SubPolyS& subPoly, std::vector<std::int32_t>& vertexIds) {
    vertexIds.clear();
    std::unordered_set<std::int32_t> set;
    const int status = getVerticesIncludedInFaces(subPoly, set);
    if (status >= 0) vertexIds.assign(set.begin(), set.end());
    return status;
}

int PolyHedronOperator::getVerticesIncludedInFaces(const PolyHedronI& mesh,
                                                   std::unordered_set<std::int32_t>& vertexIds) {
    SubPolyS subPoly;
    subPoly.mMasterSP = const_cast<PolyHedronI*>(&mesh);
    const int status = mesh.getAllIdOfFace(subPoly.mFaceIds);
    if (status != 0) return status;
    return getVerticesIncludedInFaces(subPoly, vertexIds);
}

int PolyHedronOperator::getVerticesIncludedInFaces(const PolyHedronI& mesh, std::vector<std::int32_t>& vertexIds) {
    vertexIds.clear();
    std::unordered_set<std::int32_t> set;
    const int status = getVerticesIncludedInFaces(mesh, set);
    if (status >= 0) vertexIds.assign(set.begin(), set.end());
    return status;
}

} // namespace Facetta
