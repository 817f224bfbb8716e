// Connected pieces of a face set (PolyHedronOperator::getShells).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PolyHedronI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <deque>
#include <unordered_set>

namespace Facetta {

int PolyHedronOperator::getShells(std::vector<PolyShellI*>& shells, const SubPolyS& subPoly, bool vertexConnected) {
    shells.clear();
    PolyHedronI* mesh = subPoly.mMasterSP;
    if (!mesh || subPoly.mFaceIds.empty()) return -1;

    // Shells start from the listed faces in list order, so the result does not
    // depend on hash iteration.
    const std::unordered_set<std::int32_t> members(subPoly.mFaceIds.begin(), subPoly.mFaceIds.end());
    std::unordered_set<std::int32_t> unvisited(members);
    std::deque<std::int32_t> queue;
    std::vector<std::int32_t> faces, vertices, neighbours;
    for (std::int32_t start : subPoly.mFaceIds) {
        if (unvisited.erase(start) == 0) continue;
        faces.clear();
        bool closed = true;
        queue.assign(1, start);
        while (!queue.empty()) {
            const std::int32_t m = queue.front();
            queue.pop_front();
            faces.push_back(m);
            if (mesh->getVerticesOfFace(m, vertices, true) != 0) return -9;
            for (std::int32_t v : vertices) {
                neighbours.clear();
                if (vertexConnected) {
                    if (mesh->getAdjacentFacesOfVertex(v, neighbours) != 0) return -9;
                } else {
                    if (mesh->getFacesAroundVertex(v, m, +1, neighbours) != 0) return -9;
                    if (closed && (neighbours.empty() || members.count(neighbours.front()) == 0)) closed = false;
                }
                for (std::int32_t g : neighbours)
                    if (unvisited.erase(g) != 0) queue.push_back(g);
            }
        }
        PolyShellI* shell = PolyShellI::createPolyShell(mesh, faces, !vertexConnected && closed);
        if (!shell) return -10;
        shells.push_back(shell);
    }
    return 0;
}

} // namespace Facetta
