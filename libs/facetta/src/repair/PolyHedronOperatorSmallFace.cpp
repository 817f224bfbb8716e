// Count of small triangles (PolyHedronOperator::countSmallFace).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include "mesh/TraceScope.h"
#include "repair/SmallElementRules.h"

#include <algorithm>

namespace Facetta {

int PolyHedronOperator::countSmallFace(const PolyHedronI& mesh, double threshold, int& count,
                                       std::vector<std::int32_t>* smallFaces,
                                       std::vector<std::int32_t>* adjacentFaces,
                                       const std::vector<std::int32_t>* targetFaces) {
    if (threshold < 0.0) return -1;
    TraceScope trace("Facetta::PolyHedronOperator::countSmallFace", TraceScope::EnterExit);
    trace.info(L"enter countSmallFace: threshold= %.10g", threshold);
    PolyProgressManagerI* progress = getPolyProgressManager();

    count = 0;
    std::vector<std::int32_t> faceIds, found;
    takeWorkingFaces(mesh, targetFaces, faceIds);
    std::int32_t ids[4];
    for (std::int32_t f : faceIds) {
        double height = 0.0;
        const bool measured = heightOfTriangle(mesh, f, height);
        const bool small = measured && threshold >= height;
        if (small) {
            ++count;
            found.push_back(f);
        }
        if (trace.on() && (measured ? height : 0.0) <= 1.2 * threshold) {
            int n = 0;
            if (mesh.getVerticesOfFace(f, n, ids, true) != 0) ids[0] = ids[1] = ids[2] = 0;
            trace.line(3, L" face %d (%d %d %d)'s height= %.10g judge= %s", f, ids[0], ids[1], ids[2],
                       measured ? height : 0.0, small ? L"true" : L"false");
        }
        if (progress->checkStopRequest()) return 256;
    }

    std::vector<std::int32_t> around, edgeFaces;
    if (adjacentFaces) {
        for (std::int32_t f : found) {
            int n = 0;
            if (mesh.getVerticesOfFace(f, n, ids, true) != 0) continue;
            for (int i = 0; i < n; ++i) {
                mesh.getAdjacentFacesOfEdge(ids[i], ids[(i + 1) % n], edgeFaces);
                for (std::int32_t g : edgeFaces)
                    if (g != f) around.push_back(g);
            }
        }
        std::sort(around.begin(), around.end());
        around.erase(std::unique(around.begin(), around.end()), around.end());
    }
    if (smallFaces) smallFaces->swap(found);
    if (adjacentFaces) adjacentFaces->swap(around);
    trace.info(L"countSmallFace: threshold= %g, %d small faces found.", threshold, count);
    return 0;
}

} // namespace Facetta
