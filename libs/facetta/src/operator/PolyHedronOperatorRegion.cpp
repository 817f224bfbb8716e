// Growing and shrinking face regions by rings of edge-adjacent faces
// (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include "mesh/TraceScope.h"

#include <facetta/PolyHedronI.h>

#include <unordered_set>

namespace Facetta {

namespace {

using Predicate = std::function<bool(std::int32_t)>;

// One ring: the faces of the front that the predicate accepts and that were
// not visited yet hand their edge neighbours to the next front; every face of
// the front is visited afterwards. A face is expanded once even when the
// front lists it several times: the front carries one copy per shortest path
// from the seeds, and that number grows exponentially with the rings.
void expandRegionFront(const PolyHedronI& mesh, std::unordered_set<std::int32_t>& visited,
                       std::vector<std::int32_t>& front, const Predicate& predicate) {
    std::vector<std::int32_t> current;
    current.swap(front);
    std::unordered_set<std::int32_t> expanded;
    std::vector<std::int32_t> neighbours;
    for (std::int32_t f : current) {
        if (!predicate(f) || visited.count(f) != 0 || !expanded.insert(f).second) continue;
        if (mesh.getAdjacentFacesOfFace(f, neighbours) == 0)
            front.insert(front.end(), neighbours.begin(), neighbours.end());
    }
    visited.insert(current.begin(), current.end());
}

bool argumentsUsable(const TraceScope& trace, const std::vector<std::int32_t>* faceIds, const PolyHedronI* mesh,
                     int rings, const Predicate& predicate) {
    if (!faceIds || !mesh || !predicate) {
        trace.failure(L"argument error: no output, mesh or predicate");
        return false;
    }
    if (rings < 0) {
        trace.failure(L"argument error: rings = %d", rings);
        return false;
    }
    return true;
}

} // namespace

int PolyHedronOperator::dilateRegion(std::vector<std::int32_t>* faceIds, const PolyHedronI* mesh,
                                     const std::vector<std::int32_t>& seedFaceIds, int rings,
                                     const Predicate& predicate) {
    TraceScope trace("Facetta::PolyHedronOperator::dilateRegion");
    if (faceIds) faceIds->clear();
    if (!argumentsUsable(trace, faceIds, mesh, rings, predicate)) return -1;
    std::unordered_set<std::int32_t> visited;
    std::vector<std::int32_t> front = seedFaceIds;
    for (int r = 0; r <= rings && !front.empty(); ++r) expandRegionFront(*mesh, visited, front, predicate);
    for (std::int32_t f : visited)
        if (predicate(f)) faceIds->push_back(f);
    return 0;
}

int PolyHedronOperator::erodeRegion(std::vector<std::int32_t>* faceIds, const PolyHedronI* mesh,
                                    const std::vector<std::int32_t>& regionFaceIds, int rings,
                                    const Predicate& predicate) {
    TraceScope trace("Facetta::PolyHedronOperator::erodeRegion");
    if (faceIds) faceIds->clear();
    if (!argumentsUsable(trace, faceIds, mesh, rings, predicate)) return -1;
    const std::unordered_set<std::int32_t> region(regionFaceIds.begin(), regionFaceIds.end());
    std::unordered_set<std::int32_t> visited;
    std::vector<std::int32_t> front;
    std::vector<std::int32_t> neighbours;
    for (std::int32_t f : regionFaceIds) {
        if (mesh->getAdjacentFacesOfFace(f, neighbours) != 0) continue;
        // Fewer than three edge neighbours: the face touches the mesh border.
        if (neighbours.size() < 3) front.push_back(f);
        bool outside = false;
        for (std::int32_t g : neighbours)
            if (region.count(g) == 0) {
                visited.insert(g);
                outside = true;
            }
        if (outside) front.push_back(f);
    }
    for (int r = 0; r < rings && !front.empty(); ++r) expandRegionFront(*mesh, visited, front, predicate);
    for (std::int32_t f : regionFaceIds)
        if (!predicate(f) || visited.count(f) == 0) faceIds->push_back(f);
    return 0;
}

} // namespace Facetta
