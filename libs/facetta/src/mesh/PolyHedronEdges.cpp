// Edges of the mesh derived from its face table: counts, edge sets, interior
// and exterior edges, boundary vertices and boundary loops.
#include <facetta/EdgeStorageI.h>
#include <facetta/PolyEdgeAligner.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <map>

namespace Facetta {

namespace {

// Calls fn(a, b) for every edge of a face record in face order.
template <typename Fn>
void forEachEdge(const PolygonFaceS& rec, Fn&& fn) {
    const int n = rec.getNumberOfVertex();
    for (int k = 0; k < n; ++k) fn(rec[k], rec[(k + 1) % n]);
}

// Iterates the effective face slots in id order.
template <typename Fn>
void forEachEffectiveFace(const PolyHedron& mesh, Fn&& fn) {
    const auto& table = mesh.faceTable();
    const bool anyDeleted = !mesh.deletedFaces().empty();
    for (std::size_t f = 0; f < table.size(); ++f) {
        if (anyDeleted && mesh.deletedFaces().contains(static_cast<std::int32_t>(f))) continue;
        fn(static_cast<std::int32_t>(f), table[f]);
    }
}

std::uint64_t edgeKey(std::int32_t a, std::int32_t b) {
    const PolyEdgeS e(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(e[0])) << 32) | static_cast<std::uint32_t>(e[1]);
}

// Boundary half-edges of a list of faces (every effective face when null),
// chained into loops and open boundaries.
int outLoops(const PolyHedron& mesh, const std::vector<std::int32_t>* faceIds, std::vector<PolyLoopI*>& loops,
             int* openBoundaryCount, std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace) {
    loops.clear();
    if (openBoundaries) openBoundaries->clear();
    if (openBoundaryCount) *openBoundaryCount = 0;
    std::vector<PolyEdgeAligner::edgef> records;
    auto addFace = [&](std::int32_t f, const PolygonFaceS& rec) {
        forEachEdge(rec, [&](std::int32_t a, std::int32_t b) { records.emplace_back(a, b, f); });
    };
    if (faceIds) {
        for (std::int32_t f : *faceIds)
            if (!mesh.isFaceSlot(f)) return -1;
        records.reserve(faceIds->size() * 3);
        for (std::int32_t f : *faceIds) addFace(f, mesh.faceRecord(f));
    } else {
        records.reserve(static_cast<std::size_t>(mesh.getNumberOfFaces()) * 3);
        forEachEffectiveFace(mesh, addFace);
    }
    std::stable_sort(records.begin(), records.end());

    PolyEdgeAligner::CandidateTable table;
    for (std::size_t i = 0; i < records.size();) {
        std::size_t j = i + 1;
        while (j < records.size() && records[j].key == records[i].key) ++j;
        if (j - i == 1) table.emplace(records[i].from, &records[i]);
        i = j;
    }
    PolyEdgeAligner::connectBoundaries(mesh, table, loops, openBoundaryCount, openBoundaries, PriorSameFace);

    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyHedron::getOutLoops"))
        logger.printLine(4, L"exit PolyHedron::getOutLoops. %d loop(s) found.", static_cast<int>(loops.size()));
    return 0;
}

std::vector<std::unique_ptr<PolyLoopI>> ownLoops(int status, std::vector<PolyLoopI*>& loops,
                                                 std::vector<PolyLineI*>& lines,
                                                 std::vector<std::unique_ptr<PolyLineI>>* openBoundaries) {
    std::vector<std::unique_ptr<PolyLoopI>> owned;
    if (openBoundaries) openBoundaries->clear();
    if (status != 0) {
        for (PolyLoopI* l : loops) delete l;
        for (PolyLineI* l : lines) delete l;
        return owned;
    }
    owned.reserve(loops.size());
    for (PolyLoopI* l : loops) owned.emplace_back(l);
    if (openBoundaries)
        for (PolyLineI* l : lines) openBoundaries->emplace_back(l);
    return owned;
}

} // namespace

int PolyHedron::getNumberOfEdges() const {
    std::vector<std::uint64_t> keys;
    keys.reserve(m_faceTable.size() * 3);
    forEachEffectiveFace(*this, [&](std::int32_t, const PolygonFaceS& rec) {
        forEachEdge(rec, [&](std::int32_t a, std::int32_t b) { keys.push_back(edgeKey(a, b)); });
    });
    std::sort(keys.begin(), keys.end());
    return static_cast<int>(std::unique(keys.begin(), keys.end()) - keys.begin());
}

int PolyHedron::getEdges(EdgeStorageI& storage) const {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHedron::getEdges");
    if (trace) logger.printLine(4, L"--- begin %s ---", L"Facetta::PolyHedron::getEdges");
    std::set<PolyEdgeS> edges;
    const int status = getEdges(edges);
    if (status != 0) {
        if (trace) logger.printLine(5, L"[line:%d] getEdges() was failed. niStat = %d", 4745, status);
    } else {
        storage.setEdges(edges);
    }
    if (trace) logger.printLine(4, L"--- end %s ---", L"Facetta::PolyHedron::getEdges");
    return status;
}

int PolyHedron::getEdges(std::set<PolyEdgeS>& edges) const {
    forEachEffectiveFace(*this, [&](std::int32_t, const PolygonFaceS& rec) {
        forEachEdge(rec, [&](std::int32_t a, std::int32_t b) { edges.emplace(a, b); });
    });
    return 0;
}

int PolyHedron::getEdges(std::unordered_set<PolyEdgeS>& edges) const {
    forEachEffectiveFace(*this, [&](std::int32_t, const PolygonFaceS& rec) {
        forEachEdge(rec, [&](std::int32_t a, std::int32_t b) { edges.emplace(a, b); });
    });
    return 0;
}

std::vector<std::unique_ptr<PolyLoopI>> PolyHedron::getOutLoops(
    const std::vector<std::int32_t>& faceIds, int* openBoundaryCount,
    std::vector<std::unique_ptr<PolyLineI>>* openBoundaries, bool PriorSameFace) const {
    std::vector<PolyLoopI*> loops;
    std::vector<PolyLineI*> lines;
    const int status =
        getOutLoops(loops, faceIds, openBoundaryCount, openBoundaries ? &lines : nullptr, PriorSameFace);
    return ownLoops(status, loops, lines, openBoundaries);
}

std::vector<std::unique_ptr<PolyLoopI>> PolyHedron::getOutLoops(
    int* openBoundaryCount, std::vector<std::unique_ptr<PolyLineI>>* openBoundaries, bool PriorSameFace) const {
    std::vector<PolyLoopI*> loops;
    std::vector<PolyLineI*> lines;
    const int status = getOutLoops(loops, openBoundaryCount, openBoundaries ? &lines : nullptr, PriorSameFace);
    return ownLoops(status, loops, lines, openBoundaries);
}

int PolyHedron::getOutLoops(std::vector<PolyLoopI*>& loops, const std::vector<std::int32_t>& faceIds,
                            int* openBoundaryCount, std::vector<PolyLineI*>* openBoundaries,
                            bool PriorSameFace) const {
    return outLoops(*this, &faceIds, loops, openBoundaryCount, openBoundaries, PriorSameFace);
}

int PolyHedron::getOutLoops(std::vector<PolyLoopI*>& loops, int* openBoundaryCount,
                            std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace) const {
    return outLoops(*this, nullptr, loops, openBoundaryCount, openBoundaries, PriorSameFace);
}

int PolyHedron::getExteriorVertices(std::unordered_set<std::int32_t>& vertexIds) const {
    vertexIds.clear();
    std::unordered_set<PolyEdgeS> edges;
    getEdges(edges);
    std::unordered_set<std::int32_t> singular;
    std::vector<std::int32_t> faces;
    for (const PolyEdgeS& e : edges) {
        getAdjacentFacesOfEdge(e, faces);
        if (faces.size() == 1) {
            vertexIds.insert(e[0]);
            vertexIds.insert(e[1]);
        } else if (faces.size() >= 3) {
            singular.insert(e[0]);
            singular.insert(e[1]);
        }
    }
    for (std::int32_t v : singular) vertexIds.erase(v);
    return 0;
}

namespace {

// Edges of the effective faces used exactly once (wantExterior) or at least twice.
void edgesByUse(const PolyHedron& mesh, const std::vector<std::int32_t>& faceIds, std::set<PolyEdgeS>& out,
                bool wantExterior) {
    std::vector<std::uint64_t> keys;
    keys.reserve(faceIds.size() * 3);
    for (std::int32_t f : faceIds)
        forEachEdge(mesh.faceRecord(f), [&](std::int32_t a, std::int32_t b) { keys.push_back(edgeKey(a, b)); });
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        if ((j - i == 1) == wantExterior)
            out.emplace(static_cast<std::int32_t>(keys[i] >> 32), static_cast<std::int32_t>(keys[i] & 0xffffffffu));
        i = j;
    }
}

} // namespace

int PolyHedron::getInteriorEdges(std::set<PolyEdgeS>& edges) const {
    edges.clear();
    std::vector<std::int32_t> faces;
    getAllIdOfFace(faces);
    edgesByUse(*this, faces, edges, false);
    return 0;
}

int PolyHedron::getExteriorEdges(std::set<PolyEdgeS>& edges) const {
    edges.clear();
    std::vector<std::int32_t> faces;
    const int status = getAllIdOfFace(faces);
    if (status != 0) return status;
    edgesByUse(*this, faces, edges, true);
    return 0;
}

} // namespace Facetta
