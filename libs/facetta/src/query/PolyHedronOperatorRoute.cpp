// Shortest route along mesh edges between two vertices (PolyHedronOperator).
#include <facetta/PolyHedronOperator.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_map>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

bool positionOf(const PointCloudI& cloud, std::int32_t id, Point3& p) {
    double c[3] = {0.0, 0.0, 0.0};
    if (cloud.getCoordinatesOfPoint(id, c, true) != 0) return false;
    p = Point3(c);
    return true;
}

// The 1-ring of x limited to the vertices joined to x by an edge: a
// quadrangle also puts its opposite corner into the 1-ring, and a step across
// that diagonal is no step along an edge. The 1-ring's order is kept.
void edgeNeighbours(const PolyHedronI& mesh, std::int32_t x, std::vector<std::int32_t>& ring,
                    std::vector<std::int32_t>& faces, std::vector<std::int32_t>& joined) {
    if (mesh.getAdjacentVerticesOfVertex(x, ring) != 0) {
        ring.clear();
        return;
    }
    if (mesh.getAdjacentFacesOfVertex(x, faces) != 0) return;
    joined.clear();
    bool quadrangle = false;
    for (std::int32_t f : faces) {
        PolygonFaceS face;
        if (mesh.getPolygonFace(f, face) != 0) continue;
        quadrangle = quadrangle || face.isTetragon();
        std::int32_t prev = -1, next = -1;
        if (!face.aroundVertex(prev, next, x)) continue;
        joined.push_back(prev);
        joined.push_back(next);
    }
    if (!quadrangle) return;
    ring.erase(std::remove_if(ring.begin(), ring.end(),
                              [&](std::int32_t n) { return std::find(joined.begin(), joined.end(), n) == joined.end(); }),
               ring.end());
}

struct Entry {
    std::int32_t vertex;
    double priority;
};

struct LaterFirst {
    bool operator()(const Entry& a, const Entry& b) const { return a.priority > b.priority; }
};

} // namespace

// A* over the vertex graph: edge lengths as costs, the straight distance to
// the goal as the (consistent) estimate, so the goal's first pop is optimal.
int PolyHedronOperator::findRoute(std::vector<std::int32_t>& route, const PolyHedronI& mesh,
                                  std::int32_t startVertexId, std::int32_t goalVertexId) {
    route.clear();
    const PointCloudI* cloud = mesh.getPointCloudI();
    if (!cloud || !cloud->isEffectivePoint(startVertexId) || !cloud->isEffectivePoint(goalVertexId)) return -1;
    Point3 goal;
    if (!positionOf(*cloud, goalVertexId, goal)) return -1;

    std::unordered_map<std::int32_t, double> cost;
    std::unordered_map<std::int32_t, std::int32_t> cameFrom;
    std::priority_queue<Entry, std::vector<Entry>, LaterFirst> open;
    open.push({startVertexId, 0.0});
    cost[startVertexId] = 0.0;
    cameFrom[startVertexId] = startVertexId;

    std::vector<std::int32_t> ring, faces, joined;
    for (;;) {
        if (open.empty()) return 1;
        const std::int32_t x = open.top().vertex;
        open.pop();
        if (x == goalVertexId) break;
        Point3 px;
        if (!positionOf(*cloud, x, px)) continue;
        const double costOfX = cost[x];
        edgeNeighbours(mesh, x, ring, faces, joined);
        for (std::int32_t n : ring) {
            Point3 pn;
            if (!positionOf(*cloud, n, pn)) continue;
            const double g = costOfX + pn.distance(px);
            if (!std::isfinite(g)) continue;  // keeps the heap's order sound
            const auto known = cost.find(n);
            if (known != cost.end() && !(g < known->second)) continue;
            open.push({n, g + pn.distance(goal)});
            cost[n] = g;
            cameFrom[n] = x;
        }
    }

    route.push_back(goalVertexId);
    while (route.back() != startVertexId) route.push_back(cameFrom[route.back()]);
    std::reverse(route.begin(), route.end());
    return 0;
}

} // namespace Facetta
