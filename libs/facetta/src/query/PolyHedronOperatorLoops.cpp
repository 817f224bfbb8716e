// Boundary loops and boundary polylines of a face set (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyEdgeAligner.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace Facetta {

namespace {

// One boundary half-edge of getOuterAndInnerBoundaryPolyLines: its end
// vertex and the position of its face in the face list, keyed by its start.
struct HalfEdge {
    std::int32_t to;
    std::size_t face;
};
using HalfEdgeMap = std::multimap<std::int32_t, HalfEdge>;

// Traces the half-edges into polylines; equal keys keep insertion order.
int traceLines(HalfEdgeMap& map, PointCloudI* cloud, std::vector<PolyLineI*>& lines) {
    const double tolerance[2] = {0.0, 0.0};
    int status = 0;
    auto make = [&](const std::vector<std::int32_t>& ids) {
        if (PolyLineI* line = PolyLineFactory::createPointCloudReferencePolyLine(tolerance, cloud, ids))
            lines.push_back(line);
        else
            status = -10;
    };
    std::vector<std::int32_t> chain;
    while (!map.empty()) {
        auto first = map.begin();
        const std::int32_t s = first->first;
        const std::size_t face = first->second.face;
        std::int32_t e = first->second.to;
        map.erase(first);
        chain.assign({s, e});
        for (;;) {
            auto [lo, hi] = map.equal_range(e);
            if (lo == hi) {
                make(chain);
                break;
            }
            auto chosen = lo;
            if (std::next(lo) != hi) {
                auto same = std::find_if(lo, hi, [&](const auto& entry) { return entry.second.face == face; });
                if (same != hi) chosen = same;
            }
            const std::int32_t next = chosen->second.to;
            map.erase(chosen);
            if (next == s) {
                chain.push_back(s);
                make(chain);
                break;
            }
            auto again = std::find(chain.begin(), chain.end(), next);
            if (again != chain.end()) {
                // A vertex visited twice closes an inner ring; tracing goes on from it.
                const auto j = static_cast<std::size_t>(again - chain.begin());
                if (j + 1 < chain.size()) {
                    std::vector<std::int32_t> ring(chain.begin() + static_cast<std::ptrdiff_t>(j), chain.end());
                    ring.push_back(next);
                    make(ring);
                }
                chain.resize(j + 1);
                e = next;
                continue;
            }
            chain.push_back(next);
            e = next;
        }
    }
    return status;
}

template <typename T>
void deleteAll(std::vector<T*>& objects) {
    for (T* o : objects) delete o;
    objects.clear();
}

} // namespace

int PolyHedronOperator::getOutLoops(std::vector<PolyLoopI*>& loops, const SubPolyS& subPoly, int* openBoundaryCount,
                                    std::vector<PolyLineI*>* openBoundaries, bool PriorSameFace) {
    loops.clear();
    if (openBoundaries) openBoundaries->clear();
    if (openBoundaryCount) *openBoundaryCount = 0;
    const PolyHedronI* mesh = subPoly.mMasterSP;
    if (!mesh) return -1;
    std::vector<PolyEdgeAligner::edgef> records;
    records.reserve(subPoly.mFaceIds.size() * 3);
    for (std::int32_t faceId : subPoly.mFaceIds) {
        if (!mesh->isEffectiveFace(faceId)) return -1;
        const PolygonFaceS& face = *mesh->getPointerOfFace(faceId);
        const int n = face.getNumberOfVertex();
        for (int k = 0; k < n; ++k) records.emplace_back(face.mVtxId[k], face.mVtxId[(k + 1) % n], faceId);
    }
    std::stable_sort(records.begin(), records.end());
    PolyEdgeAligner::CandidateTable table;
    table.reserve(records.size());
    for (std::size_t i = 0; i < records.size();) {
        std::size_t j = i + 1;
        while (j < records.size() && records[j].key == records[i].key) ++j;
        if (j - i == 1) table.emplace(records[i].from, &records[i]);
        i = j;
    }
    return PolyEdgeAligner::connectBoundaries(*mesh, table, loops, openBoundaryCount, openBoundaries, PriorSameFace);
}

int PolyHedronOperator::getOutLoops(std::vector<std::unique_ptr<PolyLoopI>>& loops, const SubPolyS& subPoly,
                                    int* openBoundaryCount, std::vector<std::unique_ptr<PolyLineI>>* openBoundaries,
                                    bool PriorSameFace) {
    loops.clear();
    if (openBoundaries) openBoundaries->clear();
    std::vector<PolyLoopI*> rawLoops;
    std::vector<PolyLineI*> rawLines;
    const int status =
        getOutLoops(rawLoops, subPoly, openBoundaryCount, openBoundaries ? &rawLines : nullptr, PriorSameFace);
    loops.reserve(rawLoops.size());
    for (PolyLoopI* l : rawLoops) loops.emplace_back(l);
    if (openBoundaries)
        for (PolyLineI* l : rawLines) openBoundaries->emplace_back(l);
    return status;
}

int PolyHedronOperator::getOuterAndInnerBoundaryPolyLines(std::vector<PolyLineI*>& outerLines,
                                                          std::vector<PolyLineI*>& innerLines,
                                                          const SubPolyS& subPoly) {
    outerLines.clear();
    innerLines.clear();
    const PolyHedronI* mesh = subPoly.mMasterSP;
    if (!mesh) return -9;
    std::multiset<PolyEdgeS> counts;
    PolygonFaceS face;
    for (std::int32_t faceId : subPoly.mFaceIds) {
        if (mesh->getPolygonFace(faceId, face) != 0) return -9;
        const int n = face.getNumberOfVertex();
        for (int k = 0; k < n; ++k) counts.insert(PolyEdgeS(face.mVtxId[k], face.mVtxId[(k + 1) % n]));
    }
    HalfEdgeMap outer, inner;
    std::vector<std::int32_t> adjacent;
    for (std::size_t p = 0; p < subPoly.mFaceIds.size(); ++p) {
        if (mesh->getPolygonFace(subPoly.mFaceIds[p], face) != 0) return -9;
        const int n = face.getNumberOfVertex();
        for (int k = 0; k < n; ++k) {
            const std::int32_t a = face.mVtxId[k], b = face.mVtxId[(k + 1) % n];
            const PolyEdgeS edge(a, b);
            if (counts.count(edge) != 1) continue;
            adjacent.clear();
            if (mesh->getAdjacentFacesOfEdge(edge, adjacent) != 0 || adjacent.empty()) return -9;
            (adjacent.size() == 1 ? outer : inner).emplace(a, HalfEdge{b, p});
        }
    }
    auto* cloud = const_cast<PointCloudI*>(mesh->getPointCloudI());
    const int outerStatus = traceLines(outer, cloud, outerLines);
    const int innerStatus = traceLines(inner, cloud, innerLines);
    if (outerStatus != 0 || innerStatus != 0) {
        deleteAll(outerLines);
        deleteAll(innerLines);
        return -10;
    }
    return 0;
}

} // namespace Facetta
