// Count and collapse of short edges (PolyHedronOperator::countSmallEdge,
// removeSmallEdge).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolygonFaceS.h>

#include "mesh/TraceScope.h"
#include "repair/SmallElementRules.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace Facetta {

namespace {

double squaredDistance(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// The record of a degenerate face's first coinciding corner pair.
PolyEdgeS repeatedCorner(int count, const std::int32_t* ids) {
    if (ids[0] == ids[1]) return PolyEdgeS(ids[0], ids[1]);
    if (ids[1] == ids[2]) return PolyEdgeS(ids[1], ids[2]);
    return count == 3 ? PolyEdgeS(ids[0], ids[2]) : PolyEdgeS(ids[3], ids[0]);
}

// Shortest edge of the effective faces, in one walk over the faces (an edge
// met twice has the same length twice); false when there is no edge.
bool shortestEdge(const PolyHedronI& mesh, double& length) {
    double best = std::numeric_limits<double>::infinity();
    bool any = false;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        const PolygonFaceS* rec = mesh.getPointerOfFace(f);
        if (!rec) continue;
        const int n = rec->getNumberOfVertex();
        for (int i = 0; i < n; ++i) {
            const double d2 =
                squaredDistance(mesh.getPointerOfPoint((*rec)[i]), mesh.getPointerOfPoint((*rec)[(i + 1) % n]));
            best = std::min(best, d2);
            any = true;
        }
    }
    length = any ? std::sqrt(best) : 0.0;
    return any;
}

// Reach (largest squared distance to a neighbour) and whether an edge to a
// neighbour is open; reach 0 and not open when the ring cannot be read.
struct VertexSide {
    double reach = 0.0;
    bool boundary = false;
};

VertexSide sideOf(const PolyHedronI& mesh, std::int32_t v, std::vector<std::int32_t>& ring,
                  std::vector<std::int32_t>& edgeFaces) {
    VertexSide side;
    const PointCloudI& cloud = *mesh.getPointCloudI();
    double p[3], q[3];
    if (mesh.getAdjacentVerticesOfVertex(v, ring) != 0 || ring.empty() ||
        cloud.getCoordinatesOfPoint(ring.front(), q, true) != 0 || cloud.getCoordinatesOfPoint(v, p, true) != 0)
        return side;
    for (std::int32_t w : ring) {
        if (cloud.getCoordinatesOfPoint(w, q, true) != 0) continue;
        side.reach = std::max(side.reach, squaredDistance(p, q));
        if (!side.boundary && mesh.getAdjacentFacesOfEdge(v, w, edgeFaces) == 0 && edgeFaces.size() == 1)
            side.boundary = true;
    }
    return side;
}

} // namespace

int PolyHedronOperator::countSmallEdge(const PolyHedronI& mesh, double threshold, int& count,
                                       std::vector<PolyEdgeS>* edges, std::vector<std::int32_t>* faces,
                                       const std::vector<std::int32_t>* targetFaces) {
    if (threshold < 0.0) return -1;
    TraceScope trace("Facetta::PolyHedronOperator::countSmallEdge", TraceScope::EnterExit);
    trace.info(L"enter countSmallEdge: threshold= %.10g", threshold);
    PolyProgressManagerI* progress = getPolyProgressManager();

    count = 0;
    std::vector<std::int32_t> faceIds, faceSet, edgeFaces;
    std::vector<PolyEdgeS> found;
    takeWorkingFaces(mesh, targetFaces, faceIds);
    std::int32_t ids[4];
    for (std::int32_t f : faceIds) {
        int n = 0;
        if (mesh.getVerticesOfFace(f, n, ids, true) != 0) continue;
        if (isRepeatedTriangle(n, ids) || isPinchedQuadrangle(n, ids)) {
            ++count;
            faceSet.push_back(f);
            found.push_back(repeatedCorner(n, ids));
        }
        if (progress->checkStopRequest()) return 256;
    }

    const double limit = threshold * threshold;
    const double traceLimit = (1.2 * threshold) * (1.2 * threshold);
    std::vector<PolyEdgeS> sorted;
    getSortedEdgesOfFaces(mesh, targetFaces, sorted);
    for (const PolyEdgeS& e : sorted) {
        if (e[0] == e[1]) continue;
        const double d2 = squaredDistance(mesh.getPointerOfPoint(e[0]), mesh.getPointerOfPoint(e[1]));
        const bool small = limit >= d2;
        if (trace.on() && d2 <= traceLimit)
            trace.line(3, L" edge (%d %d)'s lenghth= %.10g judge= %s", e[0], e[1], std::sqrt(d2),
                       small ? L"true" : L"false");
        if (small) {
            ++count;
            mesh.getAdjacentFacesOfEdge(e[0], e[1], edgeFaces);
            faceSet.insert(faceSet.end(), edgeFaces.begin(), edgeFaces.end());
            found.push_back(e);
        }
        if (progress->checkStopRequest()) return 256;
    }

    if (faces) {
        std::sort(faceSet.begin(), faceSet.end());
        faceSet.erase(std::unique(faceSet.begin(), faceSet.end()), faceSet.end());
        std::vector<std::int32_t> around;
        for (std::int32_t f : faceSet) {
            int n = 0;
            if (mesh.getVerticesOfFace(f, n, ids, true) != 0) continue;
            for (int i = 0; i < n; ++i) {
                mesh.getAdjacentFacesOfEdge(ids[i], ids[(i + 1) % n], edgeFaces);
                around.insert(around.end(), edgeFaces.begin(), edgeFaces.end());
            }
        }
        std::sort(around.begin(), around.end());
        around.erase(std::unique(around.begin(), around.end()), around.end());
        faces->swap(around);
    }
    if (edges) edges->swap(found);
    return 0;
}

int PolyHedronOperator::removeSmallEdge(PolyHedronI& mesh, double threshold, int& edgesRemoved, int& facesRemoved,
                                        std::vector<std::int32_t>* touchedFaces,
                                        const std::vector<std::int32_t>* targetFaces) {
    return removeSmallEdgeGuarded(mesh, threshold, edgesRemoved, facesRemoved, touchedFaces, targetFaces, nullptr);
}

int removeSmallEdgeGuarded(PolyHedronI& mesh, double threshold, int& edgesRemoved, int& facesRemoved,
                           std::vector<std::int32_t>* touchedFaces, const std::vector<std::int32_t>* targetFaces,
                           const ShapeGuard* guard) {
    if (threshold < 0.0) return -1;
    TraceScope trace("Facetta::PolyHedronOperator::removeSmallEdge", TraceScope::EnterExit);
    trace.info(L"enter removeSmallEdge: threshold= %g", threshold);
    PolyProgressManagerI* progress = getPolyProgressManager();

    edgesRemoved = 0;
    facesRemoved = 0;
    std::vector<std::int32_t> faceIds, edgeFaces;
    std::unordered_set<std::int32_t> touched;
    auto touch = [&](const std::vector<std::int32_t>& list) {
        if (touchedFaces) touched.insert(list.begin(), list.end());
    };
    takeWorkingFaces(mesh, targetFaces, faceIds);
    std::int32_t ids[4];
    for (std::int32_t f : faceIds) {
        int n = 0;
        if (mesh.getVerticesOfFace(f, n, ids, true) != 0) continue;
        if (isRepeatedTriangle(n, ids)) {
            ++edgesRemoved;
            const int status = mesh.deleteFace(f, false, nullptr, true);
            if (status != 0) {
                logAlways(6, L"removeSmallEdge->deleteFace(%d) stat=%d", f, status);
                return -9;
            }
            ++facesRemoved;
            if (ids[0] == ids[1]) mesh.getAdjacentFacesOfEdge(ids[1], ids[2], edgeFaces);
            else mesh.getAdjacentFacesOfEdge(ids[0], ids[1], edgeFaces);
            touch(edgeFaces);
        } else if (isPinchedQuadrangle(n, ids)) {
            ++edgesRemoved;
            const int status = mesh.quad2Tria(f);
            if (status != 0) {
                logAlways(6, L"removeSmallEdge->quad2Tria(%d) stat=%d", f, status);
                return -9;
            }
            if (touchedFaces) touched.insert(f);
        }
        if (progress->checkStopRequest()) return 256;
    }

    // A mesh left without edges has nothing more to collapse.
    double shortest = 0.0;
    bool hasEdges = shortestEdge(mesh, shortest);

    const PointCloudI& cloud = *mesh.getPointCloudI();
    const double limit = threshold * threshold;
    int passes = 0;
    std::vector<PolyEdgeS> sorted;
    std::vector<std::pair<double, std::size_t>> queue;
    std::vector<std::int32_t> ring, common, moved, deleted, overlapped;
    double a[3], b[3];
    for (; passes < 5 && hasEdges && shortest <= threshold; ++passes) {
        getSortedEdgesOfFaces(mesh, targetFaces, sorted);
        queue.clear();
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const PolyEdgeS& e = sorted[i];
            // An edge of a repeated corner is no edge to collapse.
            if (e[0] == e[1]) continue;
            if (cloud.getCoordinatesOfPoint(e[0], a, true) != 0 || cloud.getCoordinatesOfPoint(e[1], b, true) != 0)
                continue;
            const double d2 = squaredDistance(a, b);
            if (d2 <= limit) queue.emplace_back(d2, i);
        }
        // Shortest first; equal lengths keep the sorted edge order.
        std::stable_sort(queue.begin(), queue.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });

        int collapses = 0;
        for (const auto& entry : queue) {
            const std::int32_t A = sorted[entry.second][0], B = sorted[entry.second][1];
            if (mesh.isIsolatedVertex(A) || mesh.isIsolatedVertex(B)) continue;
            if (cloud.getCoordinatesOfPoint(A, a, true) != 0 || cloud.getCoordinatesOfPoint(B, b, true) != 0)
                continue;
            if (squaredDistance(a, b) > limit) continue;

            const VertexSide sideA = sideOf(mesh, A, ring, edgeFaces);
            const VertexSide sideB = sideOf(mesh, B, ring, edgeFaces);
            bool keepA = sideA.reach >= sideB.reach;
            if (sideA.boundary != sideB.boundary) keepA = sideA.boundary;
            // Under a guard the removed vertex must slide within the planes of
            // its faces; failing that the other end is tried, then neither.
            if (guard && !keepsShapeOnMove(mesh, keepA ? B : A, keepA ? a : b, guard)) {
                keepA = !keepA;
                if (!keepsShapeOnMove(mesh, keepA ? B : A, keepA ? a : b, guard)) {
                    if (progress->checkStopRequest()) return 256;
                    continue;
                }
            }
            const std::int32_t kept = keepA ? A : B, removed = keepA ? B : A;

            getCommonAdjacentVertices(mesh, kept, removed, common);
            const int status = mesh.collapseTriangleEdge(kept, removed, moved, deleted, false, true, 1e-14);
            if (status == 0) {
                ++collapses;
                facesRemoved += static_cast<int>(deleted.size());
                touch(moved);
            } else if (status < 0 && status != -17) {
                logAlways(6, L"removeSmallEdge->collapseTriangleEdge(%d %d) stat=%d", A, B, status);
                return -9;
            }
            // Collapsing across a ring of three or more shared neighbours can
            // lay two faces onto the same vertices; both go.
            if (common.size() >= 3) {
                getOverlappedFaces(mesh, kept, common, overlapped);
                if (trace.on() && !overlapped.empty()) {
                    std::wstring text = L" collapse " + std::to_wstring(removed) + L" -> " + std::to_wstring(kept) +
                                        L", overlapped face removed. (";
                    for (std::size_t i = 0; i < overlapped.size(); ++i)
                        text += (i ? L" " : L"") + std::to_wstring(overlapped[i]);
                    text += L")";
                    trace.line(2, L"%s", text.c_str());
                }
                for (std::int32_t f : overlapped) mesh.deleteFace(f, false, nullptr, true);
            }
            if (progress->checkStopRequest()) return 256;
        }
        hasEdges = shortestEdge(mesh, shortest);
        trace.info(L"removeSmallEdge: iteration %d, nsmall %d, emin= %g", passes, collapses, shortest);
        edgesRemoved += collapses;
    }

    if (touchedFaces) writeTouchedFaces(mesh, touched, *touchedFaces);
    trace.info(L"removeSmallEdge: threshold= %g, %d iterations, %d small edges and %d small faces removed.", threshold,
               passes, edgesRemoved, facesRemoved);
    return 0;
}

} // namespace Facetta
