// Cutter form of the end point merging: decides, in the plane normal to the
// cutting axis, which crossing end points meet a cutter vertex and which end
// points of neighbouring faces are one point, and writes the answers into the
// records' vertex slots.

#include <facetta/PolyFaceDivider.h>

#include <facetta/BVHCircleTracerI.h>
#include <facetta/CircleResultS.h>
#include <facetta/PolyHedronI.h>

#include "divider/EndPointTree.h"
#include "divider/IntersectSlots.h"
#include "mesh/TraceScope.h"

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace Facetta {

namespace {

constexpr const char* kMergeName = "Facetta::PolyFaceDivider::mergePoints";

} // namespace

void PolyFaceDivider::mergePoints(const std::vector<Point3>& points, const std::vector<std::int32_t>& cutterVertices,
                                  std::vector<Intersect>& records) {
    using divider::firstMeshSlot;
    using divider::secondMeshSlot;
    using divider::setVertexSlot;
    using divider::vertexSlot;

    const double t = m_tolerance >= 0.0 && std::isfinite(m_tolerance) ? m_tolerance : 0.0;
    TraceScope trace(kMergeName, TraceScope::EnterExit);
    trace.enter(L"%d points to merge, %d vertices on cutter, %d isectInfo, eps= %g.", static_cast<int>(points.size()),
                static_cast<int>(cutterVertices.size()), static_cast<int>(records.size()), m_tolerance);
    // The points are the records' end points; any other list cannot be
    // matched to slots.
    if (points.size() != 2 * records.size()) {
        logAlways(eLogLevelError, L"PolyFaceDivider::mergePoints. %d points for %d isectInfo: no slot written.",
                  static_cast<int>(points.size()), static_cast<int>(records.size()));
        return;
    }
    if (points.empty()) return;

    // Points within 4t of a centre in the two coordinates other than the
    // cutting axis. The tracer hands out the points strictly inside the
    // square around the centre; the disc is tested here.
    const int axis = m_cuttingAxis <= 2 ? static_cast<int>(m_cuttingAxis) : 2;
    const int a = axis == 0 ? 1 : axis == 1 ? 2 : 0;
    const int b = axis == 0 ? 2 : axis == 1 ? 0 : 1;
    const double radius = 4.0 * t;
    const double squaredRadius = radius * radius;
    divider::EndPointTree tree(points, 16);
    std::unique_ptr<BVHCircleTracerI> circle(createBVHCircleTracer());
    std::vector<CircleResultS> square;
    circle->setRadius(radius);
    circle->setPlane(axis);
    circle->setResultContainer(&square);
    std::vector<std::size_t> found;
    auto pointsAround = [&](const Point3& centre) -> const std::vector<std::size_t>& {
        found.clear();
        square.clear();
        circle->setCenter(centre);
        if (tree.search(circle.get()) < 0) return found;
        for (const CircleResultS& hit : square) {
            const Point3& p = points[static_cast<std::size_t>(hit.id)];
            const double da = p[a] - centre[a], db = p[b] - centre[b];
            if (da * da + db * db < squaredRadius) found.push_back(static_cast<std::size_t>(hit.id));
        }
        return found;
    };
    auto recordOf = [&](std::size_t point) -> Intersect& { return records[point / 2]; };

    int kept = 0;
    // Cutter vertices: the end points around one share it, represented by the
    // first of them.
    if (m_mesh) {
        for (std::size_t k = 0; k < cutterVertices.size(); ++k) {
            Point3 vertex;
            if (m_mesh->getCoordinatesOfPoint(cutterVertices[k], vertex) != 0) continue;
            const std::vector<std::size_t>& around = pointsAround(vertex);
            if (around.empty()) continue;
            const std::size_t r = around.front();
            for (std::size_t i : around) {
                setVertexSlot(recordOf(i), firstMeshSlot(i), static_cast<std::int32_t>(k));
                setVertexSlot(recordOf(i), secondMeshSlot(i), static_cast<std::int32_t>(r));
            }
            ++kept;
        }
    }

    // Records by first face, and the faces with records that share an edge.
    std::multimap<std::int32_t, std::size_t> recordsOfFace;
    for (std::size_t r = 0; r < records.size(); ++r) recordsOfFace.emplace(records[r].faceId, r);
    std::map<std::int32_t, std::vector<std::int32_t>> neighbours;
    if (m_mesh) {
        std::vector<std::int32_t> corners, adjacent;
        for (auto it = recordsOfFace.begin(); it != recordsOfFace.end(); it = recordsOfFace.upper_bound(it->first)) {
            const std::int32_t f = it->first;
            std::vector<std::int32_t>& list = neighbours[f];
            if (m_mesh->getVerticesOfFace(f, corners, true) != 0) continue;
            for (std::size_t j = 0; j < corners.size(); ++j) {
                adjacent.clear();
                if (m_mesh->getAdjacentFacesOfEdge(corners[j], corners[(j + 1) % corners.size()], adjacent) != 0)
                    continue;
                for (std::int32_t g : adjacent)
                    if (g != f && recordsOfFace.count(g) != 0) list.push_back(g);
            }
        }
    }

    // Neighbouring end points: each unset point represents itself and claims
    // at most one end point per neighbour face, strictly within t/32 in the
    // two plane coordinates.
    const double matchDistance = t / 32.0;
    auto matches = [&](std::size_t i, std::size_t j) {
        return std::fabs(points[j][a] - points[i][a]) < matchDistance &&
               std::fabs(points[j][b] - points[i][b]) < matchDistance;
    };
    std::vector<std::size_t> unmatched;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (vertexSlot(recordOf(i), secondMeshSlot(i)) >= 0) continue;
        setVertexSlot(recordOf(i), secondMeshSlot(i), static_cast<std::int32_t>(i));
        ++kept;
        bool changed = false;
        const auto list = neighbours.find(recordOf(i).faceId);
        if (list != neighbours.end()) {
            for (std::int32_t g : list->second) {
                const auto range = recordsOfFace.equal_range(g);
                bool done = false;
                for (int end = 0; end < 2 && !done; ++end) {
                    for (auto it = range.first; it != range.second; ++it) {
                        const std::size_t j = 2 * it->second + static_cast<std::size_t>(end);
                        if (vertexSlot(records[it->second], secondMeshSlot(j)) >= 0 || !matches(i, j)) continue;
                        setVertexSlot(records[it->second], secondMeshSlot(j), static_cast<std::int32_t>(i));
                        changed = done = true;
                        break;
                    }
                }
            }
        }
        if (!changed) unmatched.push_back(i);
    }

    // Unmatched points take the first other point around them as the
    // representative of everything around them.
    for (std::size_t i : unmatched) {
        const std::vector<std::size_t>& around = pointsAround(points[i]);
        std::int64_t r = -1;
        for (std::size_t j : around)
            if (j != i) {
                r = static_cast<std::int64_t>(j);
                break;
            }
        if (r < 0) continue;
        for (std::size_t j : around) setVertexSlot(recordOf(j), secondMeshSlot(j), static_cast<std::int32_t>(r));
    }

    if (trace.on() && kept != static_cast<int>(points.size()))
        trace.exit(L"%d points after merge.", kept);
}

} // namespace Facetta
