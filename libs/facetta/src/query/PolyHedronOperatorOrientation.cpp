// Faces oriented against their shell (PolyHedronOperator::checkNormalOrientation).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyShellI.h>

#include <cmath>
#include <deque>
#include <set>

namespace Facetta {

namespace {

// One crossing to make: from a face oriented like the seed (flag) over the
// edge a->b (in that face's order) into face `to`.
struct Crossing {
    bool likeSeed;
    std::int32_t a;
    std::int32_t b;
    std::int32_t to;
};

struct ShellsOwner {
    std::vector<PolyShellI*> shells;
    ~ShellsOwner() {
        for (PolyShellI* s : shells) delete s;
    }
};

bool stopRequested(PolyProgressManagerI* progress) { return progress && progress->checkStopRequest(); }

} // namespace

int PolyHedronOperator::checkNormalOrientation(const PolyHedronI& mesh, std::vector<std::int32_t>& flippedFaces,
                                               std::vector<std::int32_t>* consistentFaces) {
    flippedFaces.clear();
    if (consistentFaces) consistentFaces->clear();
    PolyProgressManagerI* progress = getPolyProgressManager();

    ShellsOwner owner;
    const int shellStatus = mesh.getShells(owner.shells);
    if (shellStatus == -1) return 0;
    if (shellStatus != 0) return -9;
    if (stopRequested(progress)) return 256;
    std::vector<Numerix::PointT<double, 3>> normals;
    if (mesh.getNormalOfFaces(normals) != 0) return -9;
    if (stopRequested(progress)) return 256;

    std::vector<std::int32_t> faceIds, vertices, adjacent;
    for (PolyShellI* shell : owner.shells) {
        if (!shell->getAllFace(faceIds)) return -9;
        std::set<std::int32_t> unvisited(faceIds.begin(), faceIds.end());
        if (unvisited.empty()) continue;
        std::vector<std::int32_t> seedClass, otherClass;
        std::deque<Crossing> queue;
        std::vector<Crossing> deferred;

        const std::int32_t seed = *unvisited.begin();
        unvisited.erase(unvisited.begin());
        seedClass.push_back(seed);
        if (mesh.getVerticesOfFace(seed, vertices, true) != 0) return -9;
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            const std::int32_t a = vertices[i], b = vertices[(i + 1) % vertices.size()];
            adjacent.clear();
            if (mesh.getAdjacentFacesOfEdge(a, b, adjacent) == 0 && adjacent.size() == 2) {
                const std::int32_t g = adjacent[0] == seed ? adjacent[1] : adjacent[0];
                if (unvisited.erase(g) != 0) queue.push_back({true, a, b, g});
            }
            if (stopRequested(progress)) return 256;
        }

        // Smooth edges first; sharp ones only once the smooth region is done.
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                for (const Crossing& c : deferred)
                    if (unvisited.erase(c.to) != 0) queue.push_back(c);
            while (!queue.empty()) {
                Crossing c = queue.front();
                queue.pop_front();
                const std::int32_t g = c.to;
                if (mesh.getVerticesOfFace(g, vertices, true) != 0) return -9;
                const std::size_t n = vertices.size();
                std::size_t i = 0;
                while (i < n && vertices[i] != c.a) ++i;
                if (i == n) return -9;
                // Same direction over the shared edge means opposite orientation.
                bool flag = c.likeSeed;
                if (vertices[(i + 1) % n] == c.b) flag = !flag;
                (flag ? seedClass : otherClass).push_back(g);
                for (std::size_t j = 0; j < n; ++j) {
                    const std::int32_t a = vertices[j], b = vertices[(j + 1) % n];
                    adjacent.clear();
                    if (mesh.getAdjacentFacesOfEdge(a, b, adjacent) != 0 || adjacent.size() != 2) continue;
                    const std::int32_t h = adjacent[0] == g ? adjacent[1] : adjacent[0];
                    if (unvisited.count(h) == 0) continue;
                    const auto& ng = normals[static_cast<std::size_t>(g)];
                    const auto& nh = normals[static_cast<std::size_t>(h)];
                    const double dot = ng[0] * nh[0] + ng[1] * nh[1] + ng[2] * nh[2];
                    if (pass == 1 || std::fabs(dot) >= 0.5) {
                        queue.push_back({flag, a, b, h});
                        unvisited.erase(h);
                    } else {
                        deferred.push_back({flag, a, b, h});
                    }
                }
                if (stopRequested(progress)) return 256;
            }
        }

        const bool seedSmaller = seedClass.size() < otherClass.size();
        const auto& flipped = seedSmaller ? seedClass : otherClass;
        const auto& consistent = seedSmaller ? otherClass : seedClass;
        flippedFaces.insert(flippedFaces.end(), flipped.begin(), flipped.end());
        if (consistentFaces) consistentFaces->insert(consistentFaces->end(), consistent.begin(), consistent.end());
    }
    return 0;
}

} // namespace Facetta
