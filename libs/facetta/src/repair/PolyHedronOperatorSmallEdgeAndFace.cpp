// Short edges and small faces as one job (PolyHedronOperator::countSmallEdgeAndFace,
// removeSmallEdgeAndFace).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include "mesh/TraceScope.h"
#include "repair/SmallElementRules.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace Facetta {

int PolyHedronOperator::countSmallEdgeAndFace(const PolyHedronI& mesh, double threshold, int& count,
                                              std::vector<std::int32_t>* smallFaces,
                                              std::vector<std::int32_t>* adjacentFaces,
                                              const std::vector<std::int32_t>* targetFaces) {
    if (threshold < 0.0) return -1;
    TraceScope trace("Facetta::PolyHedronOperator::countSmallEdgeAndFace", TraceScope::EnterExit);
    trace.info(L"enter countSmallEdgeAndFace: threshold= %.10g", threshold);
    PolyProgressManagerI* progress = getPolyProgressManager();
    const bool withCoordinates = trace.on() && trace.logger().getLogLevel() <= 2;

    count = 0;
    std::set<std::int32_t> found;
    std::vector<std::int32_t> faceIds, edgeFaces;
    takeWorkingFaces(mesh, targetFaces, faceIds);
    std::int32_t ids[4];
    for (std::int32_t f : faceIds) {
        int n = 0;
        if (mesh.getVerticesOfFace(f, n, ids, true) != 0) continue;
        if (isRepeatedTriangle(n, ids) || isFoldedQuadrangle(n, ids)) {
            found.insert(f);
            if (withCoordinates) {
                const double* p0 = mesh.getPointerOfPoint(ids[0]);
                const double* p1 = mesh.getPointerOfPoint(ids[1]);
                const double* p2 = mesh.getPointerOfPoint(ids[2]);
                trace.line(2, L"small face f%d {v%d (%g %g %g) v%d (%g %g %g) v%d (%g %g %g)}", f, ids[0], p0[0],
                           p0[1], p0[2], ids[1], p1[0], p1[1], p1[2], ids[2], p2[0], p2[1], p2[2]);
            }
        }
        if (progress->checkStopRequest()) return 256;
    }

    // Every face on a short edge; the edge of a repeated corner has length 0
    // and brings every face around that vertex.
    const double limit = threshold * threshold;
    const double traceLimit = (1.2 * threshold) * (1.2 * threshold);
    std::vector<PolyEdgeS> sorted;
    getSortedEdgesOfFaces(mesh, targetFaces, sorted);
    for (const PolyEdgeS& e : sorted) {
        const double* a = mesh.getPointerOfPoint(e[0]);
        const double* b = mesh.getPointerOfPoint(e[1]);
        const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        const bool small = limit >= d2;
        if (trace.on() && d2 <= traceLimit)
            trace.line(3, L" edge (%d %d)'s lenghth= %.10g judge= %s", e[0], e[1], std::sqrt(d2),
                       small ? L"true" : L"false");
        if (small) {
            mesh.getAdjacentFacesOfEdge(e[0], e[1], edgeFaces);
            for (std::int32_t g : edgeFaces) {
                found.insert(g);
                if (withCoordinates) {
                    int n = 0;
                    if (mesh.getVerticesOfFace(g, n, ids, true) != 0) ids[0] = ids[1] = ids[2] = 0;
                    trace.line(2, L"\tadjacent face %d (%d %d %d)", g, ids[0], ids[1], ids[2]);
                }
            }
        }
        if (progress->checkStopRequest()) return 256;
    }

    for (std::int32_t f : faceIds) {
        if (found.count(f)) continue;
        double height = 0.0;
        const bool measured = heightOfTriangle(mesh, f, height);
        const bool small = measured && threshold >= height;
        if (small) found.insert(f);
        if (trace.on() && (measured ? height : 0.0) <= 1.2 * threshold) {
            int n = 0;
            if (mesh.getVerticesOfFace(f, n, ids, true) != 0) ids[0] = ids[1] = ids[2] = 0;
            trace.line(3, L" face %d (%d %d %d)'s height= %.10g judge= %s", f, ids[0], ids[1], ids[2],
                       measured ? height : 0.0, small ? L"true" : L"false");
        }
        if (progress->checkStopRequest()) return 256;
    }

    count = static_cast<int>(found.size());
    if (adjacentFaces) {
        std::set<std::int32_t> around;
        for (std::int32_t t : found) {
            int n = 0;
            if (mesh.getVerticesOfFace(t, n, ids, true) != 0) continue;
            for (int i = 0; i < n; ++i) {
                mesh.getAdjacentFacesOfEdge(ids[i], ids[(i + 1) % n], edgeFaces);
                for (std::int32_t g : edgeFaces)
                    if (g != t) around.insert(g);
            }
        }
        adjacentFaces->assign(around.begin(), around.end());
    }
    if (smallFaces) smallFaces->assign(found.begin(), found.end());
    return 0;
}

int PolyHedronOperator::removeSmallEdgeAndFace(PolyHedronI& mesh, double threshold, int& count,
                                               std::vector<std::int32_t>* touchedFaces,
                                               const std::vector<std::int32_t>* targetFaces,
                                               const double* dihedralAngle) {
    return removeSmallEdgeAndFaceGuarded(mesh, threshold, count, touchedFaces, targetFaces, dihedralAngle, nullptr);
}

int removeSmallEdgeAndFaceGuarded(PolyHedronI& mesh, double threshold, int& count,
                                  std::vector<std::int32_t>* touchedFaces,
                                  const std::vector<std::int32_t>* targetFaces, const double* dihedralAngle,
                                  const ShapeGuard* guard) {
    TraceScope trace("Facetta::PolyHedronOperator::removeSmallEdgeAndFace", TraceScope::EnterExit);
    trace.info(L"enter removeSmallEdgeAndFace: threshold= %g", threshold);
    // A step's failure of any kind, a negative threshold included, is a
    // failure of the whole repair.
    auto passOn = [](int status) { return status == 256 ? 256 : -9; };

    int edgesRemoved = 0, edgeFacesRemoved = 0;
    std::vector<std::int32_t> edgeTouched, faceTouched;
    int status = removeSmallEdgeGuarded(mesh, threshold, edgesRemoved, edgeFacesRemoved,
                                        touchedFaces ? &edgeTouched : nullptr, targetFaces, guard);
    if (status != 0) return passOn(status);
    int facesRemoved = 0;
    status = removeSmallFaceGuarded(mesh, threshold, facesRemoved, touchedFaces ? &faceTouched : nullptr, targetFaces,
                                    dihedralAngle, guard);
    if (status != 0) return passOn(status);

    count = edgeFacesRemoved + facesRemoved;
    if (touchedFaces) {
        // The face step may have deleted what the edge step touched.
        std::set<std::int32_t> merged(faceTouched.begin(), faceTouched.end());
        for (std::int32_t f : edgeTouched)
            if (mesh.isEffectiveFace(f)) merged.insert(f);
        touchedFaces->assign(merged.begin(), merged.end());
    }
    trace.info(L"removeSmallEdgeAndFace: threshold= %g, %d small faces removed.", threshold, count);
    return 0;
}

} // namespace Facetta
