// Edges of the mesh derived from its face table: counts, edge sets, interior
// and exterior edges, boundary vertices and boundary loops.
#include <facetta/EdgeStorageI.h>
#include <facetta/PolyEdgeAligner.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>

#include "mesh/FaceAcrossEdges.h"
#include "mesh/WorkerThreads.h"

#include <numerix/LoggerI.h>

#include <algorithm>
#include <limits>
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

// One use of an edge inside its group of uses that share the larger vertex:
// the smaller vertex and where the use comes from (entry * 4 + edge position).
struct EdgeUse {
    std::int32_t second;
    std::uint32_t use;
};

// Groups the edge uses of a sequence of face records by key in ascending
// (first, second) order without a comparison sort of the whole: a counting
// sort on the larger vertex, then a sort of each small group by the smaller.
// forEachEntry(fn) must call fn(entry, record) for entries 0, 1, 2, ... in
// order; group(first, second, uses, count) is called once per distinct key, in
// key order, with the uses of the key. False (nothing called) when the ids do
// not suit a table of counts (negative ids, or a table far larger than the
// number of uses); the caller then sorts keys instead.
template <typename ForEachEntry, typename Group>
bool groupEdgeUses(std::size_t entries, ForEachEntry forEachEntry, Group group) {
    if (entries > (std::numeric_limits<std::uint32_t>::max() >> 2)) return false;
    std::int32_t lowest = 0, highest = -1;
    std::size_t uses = 0;
    forEachEntry([&](std::uint32_t, const PolygonFaceS& rec) {
        const int n = rec.getNumberOfVertex();
        for (int k = 0; k < n; ++k) {
            lowest = std::min(lowest, rec[k]);
            highest = std::max(highest, rec[k]);
        }
        uses += static_cast<std::size_t>(n);
    });
    if (lowest < 0) return false;
    const std::size_t buckets = static_cast<std::size_t>(highest) + 1;
    if (buckets > 4 * uses + 4096) return false;

    std::vector<std::uint32_t> start(buckets + 1, 0);
    forEachEntry([&](std::uint32_t, const PolygonFaceS& rec) {
        const int n = rec.getNumberOfVertex();
        for (int k = 0; k < n; ++k) ++start[static_cast<std::size_t>(std::max(rec[k], rec[(k + 1) % n])) + 1];
    });
    for (std::size_t b = 1; b <= buckets; ++b) start[b] += start[b - 1];
    std::vector<EdgeUse> sorted(uses);
    {
        std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
        forEachEntry([&](std::uint32_t entry, const PolygonFaceS& rec) {
            const int n = rec.getNumberOfVertex();
            for (int k = 0; k < n; ++k) {
                const std::int32_t a = rec[k], b = rec[(k + 1) % n];
                const std::size_t first = static_cast<std::size_t>(std::max(a, b));
                sorted[fill[first]++] = EdgeUse{std::min(a, b), entry * 4u + static_cast<std::uint32_t>(k)};
            }
        });
    }
    auto bySecond = [](const EdgeUse& x, const EdgeUse& y) { return x.second < y.second; };
    for (std::size_t b = 0; b < buckets; ++b) {
        EdgeUse* first = sorted.data() + start[b];
        EdgeUse* last = sorted.data() + start[b + 1];
        if (last - first > 1) {
            if (last - first <= 16) {
                for (EdgeUse* i = first + 1; i < last; ++i) {
                    const EdgeUse x = *i;
                    EdgeUse* j = i;
                    for (; j > first && x.second < (j - 1)->second; --j) *j = *(j - 1);
                    *j = x;
                }
            } else {
                std::sort(first, last, bySecond);
            }
        }
        while (first < last) {
            EdgeUse* end = first + 1;
            while (end < last && end->second == first->second) ++end;
            group(static_cast<std::int32_t>(b), first->second, first, static_cast<std::size_t>(end - first));
            first = end;
        }
    }
    return true;
}

// Calls fn(entry, record) for the effective face slots in id order (entry =
// face id) or for the listed faces in list order (entry = list position).
struct FaceEntries {
    const PolyHedron& mesh;
    const std::vector<std::int32_t>* list;

    std::size_t size() const { return list ? list->size() : mesh.faceTable().size(); }
    std::int32_t faceOf(std::uint32_t entry) const {
        return list ? (*list)[entry] : static_cast<std::int32_t>(entry);
    }
    template <typename Fn> void operator()(Fn&& fn) const {
        const auto& table = mesh.faceTable();
        if (list) {
            for (std::size_t i = 0; i < list->size(); ++i)
                fn(static_cast<std::uint32_t>(i), table[static_cast<std::size_t>((*list)[i])]);
            return;
        }
        const FifoIdSet& deleted = mesh.deletedFaces();
        const bool anyDeleted = !deleted.empty();
        for (std::size_t f = 0; f < table.size(); ++f) {
            if (anyDeleted && deleted.contains(static_cast<std::int32_t>(f))) continue;
            fn(static_cast<std::uint32_t>(f), table[f]);
        }
    }
};

// The distinct edge keys of the faces with the number of uses of each, in
// ascending key order.
template <typename Fn>
void forEachEdgeKey(const FaceEntries& entries, Fn&& fn) {
    const bool grouped = groupEdgeUses(entries.size(), entries,
                                       [&](std::int32_t first, std::int32_t second, const EdgeUse*, std::size_t count) {
                                           fn(first, second, count);
                                       });
    if (grouped) return;
    std::vector<std::uint64_t> keys;
    entries([&](std::uint32_t, const PolygonFaceS& rec) {
        forEachEdge(rec, [&](std::int32_t a, std::int32_t b) { keys.push_back(edgeKey(a, b)); });
    });
    std::sort(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size();) {
        std::size_t j = i + 1;
        while (j < keys.size() && keys[j] == keys[i]) ++j;
        fn(static_cast<std::int32_t>(keys[i] >> 32), static_cast<std::int32_t>(keys[i] & 0xffffffffu), j - i);
        i = j;
    }
}

// Uses of an edge among the sides of the effective faces, counted at the
// faces of its first corner.
std::size_t usesOfSide(const PolyHedron& mesh, std::int32_t f, int k) {
    const PolygonFaceS& rec = mesh.faceRecord(f);
    const int n = rec.getNumberOfVertex();
    const PolyEdgeS key(rec[k], rec[(k + 1) % n]);
    std::size_t uses = 0;
    auto count = [&](const PolygonFaceS& face) {
        forEachEdge(face, [&](std::int32_t a, std::int32_t b) {
            if (PolyEdgeS(a, b) == key) ++uses;
        });
    };
    count(rec);
    const FifoIdSet& deleted = mesh.deletedFaces();
    for (std::int32_t g : mesh.facesOfVertex(rec[k]))
        if (g != f && mesh.isFaceSlot(g) && (deleted.empty() || !deleted.contains(g))) count(mesh.faceRecord(g));
    return uses;
}

// The sides of the effective faces whose edge no other side has, in key
// order, read from the table of faces across the edges: a plain triangle
// settles its sides from the face across, any other face from the incidence
// lists.
void boundaryFromAcross(const PolyHedron& mesh, const FaceAcrossEdges& across,
                        std::vector<PolyEdgeAligner::edgef>& boundary) {
    const std::vector<PolygonFaceS>& table = mesh.faceTable();
    const auto slots = static_cast<std::int64_t>(table.size());
    const FifoIdSet& deleted = mesh.deletedFaces();
    const bool anyDeleted = !deleted.empty();
    constexpr std::int64_t kBlock = 16384;
    const std::int64_t blocks = (slots + kBlock - 1) / kBlock;
    std::vector<std::vector<PolyEdgeAligner::edgef>> parts(static_cast<std::size_t>(blocks));
#pragma omp parallel for schedule(dynamic, 1) num_threads(openMpThreads()) if (blocks > 1)
    for (std::int64_t b = 0; b < blocks; ++b) {
        std::vector<PolyEdgeAligner::edgef>& part = parts[static_cast<std::size_t>(b)];
        const std::int64_t end = std::min(slots, (b + 1) * kBlock);
        for (std::int64_t i = b * kBlock; i < end; ++i) {
            const auto f = static_cast<std::int32_t>(i);
            if (anyDeleted && deleted.contains(f)) continue;
            const PolygonFaceS& rec = table[static_cast<std::size_t>(i)];
            const int n = rec.getNumberOfVertex();
            const bool plain = across.isPlainTriangle(f);
            const std::int32_t* next = across.across(f);
            for (int k = 0; k < n; ++k) {
                bool once = false;
                if (plain && next[k] == FaceAcrossEdges::kNone) once = true;
                // A plain triangle across has this edge as a side.
                else if (plain && next[k] >= 0 && across.isPlainTriangle(next[k])) once = false;
                else once = usesOfSide(mesh, f, k) == 1;
                if (once) part.emplace_back(rec[k], rec[(k + 1) % n], f);
            }
        }
    }
    std::size_t total = 0;
    for (const auto& part : parts) total += part.size();
    boundary.reserve(total);
    for (const auto& part : parts) boundary.insert(boundary.end(), part.begin(), part.end());
    std::sort(boundary.begin(), boundary.end());
}

// Boundary half-edges of a list of faces (every effective face when null),
// chained into loops and open boundaries.
int outLoops(const PolyHedron& mesh, const std::vector<std::int32_t>* faceIds, std::vector<PolyLoopI*>& loops,
             int* openBoundaryCount, std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace,
             const FaceAcrossEdges* across) {
    loops.clear();
    if (openBoundaries) openBoundaries->clear();
    if (openBoundaryCount) *openBoundaryCount = 0;
    if (faceIds)
        for (std::int32_t f : *faceIds)
            if (!mesh.isFaceSlot(f)) return -1;
    const FaceEntries entries{mesh, faceIds};

    // Keys used once, in key order; the candidate table is filled in that order.
    // The whole mesh reads them from the faces across the edges when that
    // table is at hand.
    std::vector<PolyEdgeAligner::edgef> boundary;
    const bool fromAcross = !faceIds && across;
    if (fromAcross) boundaryFromAcross(mesh, *across, boundary);
    const bool grouped = fromAcross || groupEdgeUses(
        entries.size(), entries, [&](std::int32_t, std::int32_t, const EdgeUse* use, std::size_t count) {
            if (count != 1) return;
            const std::int32_t f = entries.faceOf(use->use >> 2);
            const PolygonFaceS& rec = mesh.faceRecord(f);
            const int n = rec.getNumberOfVertex();
            const int k = static_cast<int>(use->use & 3u);
            boundary.emplace_back(rec[k], rec[(k + 1) % n], f);
        });
    if (!grouped) {
        std::vector<PolyEdgeAligner::edgef> records;
        records.reserve(entries.size() * 3);
        entries([&](std::uint32_t entry, const PolygonFaceS& rec) {
            const std::int32_t f = entries.faceOf(entry);
            forEachEdge(rec, [&](std::int32_t a, std::int32_t b) { records.emplace_back(a, b, f); });
        });
        std::stable_sort(records.begin(), records.end());
        for (std::size_t i = 0; i < records.size();) {
            std::size_t j = i + 1;
            while (j < records.size() && records[j].key == records[i].key) ++j;
            if (j - i == 1) boundary.push_back(records[i]);
            i = j;
        }
    }

    PolyEdgeAligner::CandidateTable table;
    table.reserve(boundary.size());
    for (const PolyEdgeAligner::edgef& e : boundary) table.emplace(e.from, &e);
    const int status =
        PolyEdgeAligner::connectBoundaries(mesh, table, loops, openBoundaryCount, openBoundaries, PriorSameFace);

    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyHedron::getOutLoops"))
        logger.printLine(4, L"exit PolyHedron::getOutLoops. %d loop(s) found.", static_cast<int>(loops.size()));
    // A loop that could not be made is a failure, not an empty success.
    return status < 0 ? status : 0;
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
    std::size_t count = 0;
    forEachEdgeKey(FaceEntries{*this, nullptr}, [&](std::int32_t, std::int32_t, std::size_t) { ++count; });
    return static_cast<int>(count);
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
    // Keys arrive in ascending order: each goes in at the end when the set
    // held nothing beyond it.
    forEachEdgeKey(FaceEntries{*this, nullptr},
                   [&](std::int32_t a, std::int32_t b, std::size_t) { edges.emplace_hint(edges.end(), a, b); });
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
    return outLoops(*this, &faceIds, loops, openBoundaryCount, openBoundaries, PriorSameFace, nullptr);
}

int PolyHedron::getOutLoops(std::vector<PolyLoopI*>& loops, int* openBoundaryCount,
                            std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace) const {
    return outLoops(*this, nullptr, loops, openBoundaryCount, openBoundaries, PriorSameFace,
                    m_faceAcrossEdges.load(std::memory_order_acquire));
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
    forEachEdgeKey(FaceEntries{mesh, &faceIds}, [&](std::int32_t a, std::int32_t b, std::size_t count) {
        if ((count == 1) == wantExterior) out.emplace_hint(out.end(), a, b);
    });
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
