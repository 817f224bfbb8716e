// Self-intersection cleaner: the correction. The intersection points become
// vertices, the segments edges of re-triangulated faces; neighbours are split
// so that the mesh stays conforming, slivers are removed, vertex colours and
// UV coordinates are carried over, and the non-manifold cleaner separates the
// sheets that now meet along the lines.
#include "cleaner/PolySelfIntersectionCleaner.h"

#include "mesh/TraceScope.h"
#include "mesh/IdListText.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/EPolyReturn.h>
#include <facetta/EdgeDivisionS.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PointColorBlenderI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyNonManifoldCleanerI.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>
#include <facetta/VolumeResultS.h>

#include <numerix/AABBT.h>
#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

constexpr const char* kCorrectName = "Facetta::PolySelfIntersectionCleaner::Correct";
constexpr int kNoDepthLimit = 2147483647;
constexpr std::int32_t kVertexColor = 10001;
constexpr std::int32_t kMaterial = 10002;

bool failed(int status) { return status < 0 || status == ePolyStopped; }

// One face that takes part in a crossing: its constraint edges (a segment
// whose two ends are one vertex stays as a point) and, after the
// triangulation, its new triangles and the constraint vertices inside it.
struct FaceEntry {
    std::int32_t face = -1;
    Point3 normal{0.0, 0.0, 0.0};
    std::vector<PolyEdgeS> constraints;
    std::vector<PolygonFaceS> triangles;
    std::vector<std::int32_t> faceVertices;
};

// A crossing of two constraint edges as seen from one of them.
struct Crossing {
    double distance;
    Point3 point;
};

void sortUnique(std::vector<std::int32_t>& ids) {
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

bool degenerate(const PolygonFaceS& f) { return f[0] == f[1] || f[1] == f[2] || f[2] == f[0]; }

// Height of a triangle over its longest edge, with that edge.
double heightOverLongest(const PolyHedronI& mesh, const PolygonFaceS& f, PolyEdgeS* longest = nullptr) {
    Point3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = Point3(mesh.getPointerOfPoint(f[k]));
    int at = 0;
    double best = -1.0;
    for (int k = 0; k < 3; ++k) {
        const double length = p[k].distance(p[(k + 1) % 3]);
        if (length > best) {
            best = length;
            at = k;
        }
    }
    if (longest) *longest = PolyEdgeS(f[at], f[(at + 1) % 3]);
    const double twiceArea = (p[1] - p[0]).cross(p[2] - p[0]).length();
    return best > 0.0 ? twiceArea / best : 0.0;
}

} // namespace

void PolySelfIntersectionCleaner::correct(bool removeFlatShell, bool adjust,
                                          std::unordered_set<PolyEdgeS>* excludedEdges,
                                          std::vector<std::int32_t>* fillFaces) {
    runCorrection(removeFlatShell, false, adjust, excludedEdges, fillFaces);
}

void PolySelfIntersectionCleaner::correct(bool removeFlatShell) {
    runCorrection(removeFlatShell, true, false, nullptr, nullptr);
}

void PolySelfIntersectionCleaner::runCorrection(bool removeFlatShell, bool solidify, bool adjust,
                                                std::unordered_set<PolyEdgeS>* excludedEdges,
                                                std::vector<std::int32_t>* fillFaces) {
    TraceScope trace(kCorrectName, TraceScope::EnterExit);
    if (!(m_state & kDetected) || !m_mesh) {
        m_status = -14;
        return;
    }
    m_status = 0;
    PolyHedronI& mesh = *m_mesh;
    PointCloudI* cloud = mesh.getPointCloudI();
    PolyProgressManagerI* progress = getPolyProgressManager();
    auto stopped = [&]() {
        if (!progress->checkStopRequest()) return false;
        m_status = ePolyStopped;
        return true;
    };
    const double eps = m_tolerance;
    const bool detail = trace.on() && trace.logger().getLogLevel() <= eLogLevelDetail2;
    if (trace.on() && !m_intersections.empty()) {
        trace.info(L"enter PolySelfIntersectionCleaner::Correct. state= %d, %d Intersection pair(s). eps=%g, "
                   L"facenum=%d, removeFlatShell=%s, solidify=%s, adjust=%s",
                   m_state, static_cast<int>(m_intersections.size()), eps, m_faceNumber,
                   removeFlatShell ? L"true" : L"false", solidify ? L"true" : L"false", adjust ? L"true" : L"false");
        trace.info(L"\t%d exclude edgss.", excludedEdges ? static_cast<int>(excludedEdges->size()) : 0);
    }
    m_faceOrigins.clear();
    m_modifiedVertices.clear();
    m_singularEdges.clear();
    m_vertexOrigins.clear();
    m_pointVertexIds.clear();
    // Vertices from here on are new; older ones keep their colour.
    const std::int32_t firstNewVertex = cloud->getNumberOfPointSlots();

    // 2. Which faces shared an edge before anything changes.
    std::unordered_map<std::int32_t, std::vector<std::int32_t>> faceAdjacency;
    {
        SubPolyS involved;
        involved.mMasterSP = &mesh;
        for (const IsectInfo& record : m_intersections) {
            involved.mFaceIds.push_back(record.faceA);
            involved.mFaceIds.push_back(record.faceB);
        }
        sortUnique(involved.mFaceIds);
        std::set<PolyEdgeS> edges;
        PolyHedronOperator::getEdges(involved, edges);
        std::vector<std::int32_t> faces;
        for (const PolyEdgeS& e : edges) {
            mesh.getAdjacentFacesOfEdge(e, faces);
            if (faces.size() < 2) continue;
            for (std::int32_t f : faces) {
                std::vector<std::int32_t>& list = faceAdjacency[f];
                for (std::int32_t g : faces)
                    if (g != f) list.push_back(g);
            }
        }
    }

    // 3. Point tree over the vertices.
    m_pointTree.reset(BVHFactory::createBVHPoint(cloud));
    if (!m_pointTree) {
        logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->createBVHPoint failed.");
        m_status = ePolyAllocationFailed;
        return;
    }
    if (const int status = m_pointTree->create(10, kNoDepthLimit, 1); status < 0) {
        logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->BVHPoint::create. status= %d", status);
        m_status = ePolyStepFailed;
        return;
    }
    std::unique_ptr<BVHSphereTracerI> sphere(BVHFactory::createBVHSphereTracer());
    if (!sphere) {
        logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->createBVHSphereTracer failed.");
        m_status = ePolyAllocationFailed;
        return;
    }
    std::vector<VolumeResultS> hits;
    sphere->setRadius(eps / 32.0);
    sphere->setResultContainer(&hits);
    if (stopped()) return;

    // 4. Vertices of crossing faces closer than eps/32 form groups. A vertex
    // already in a group joins no later one, so that no group merges into a
    // vertex that an earlier group removed.
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> groups;
    {
        std::set<std::int32_t> pending;
        for (const IsectInfo& record : m_intersections)
            for (std::int32_t f : {record.faceA, record.faceB}) {
                int count = 0;
                std::int32_t ids[4];
                if (mesh.getVerticesOfFace(f, count, ids, true) != 0) continue;
                pending.insert(ids, ids + count);
            }
        std::unordered_set<std::int32_t> grouped;
        while (!pending.empty()) {
            const std::int32_t v = *pending.begin();
            pending.erase(pending.begin());
            hits.clear();
            sphere->setCenter(mesh.getPointerOfPoint(v));
            const int status = m_pointTree->search(sphere.get());
            if (status < 0) {
                logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->BVHPoint::search. status= %d",
                          status);
            } else {
                std::vector<std::int32_t> members;
                for (const VolumeResultS& h : hits) {
                    pending.erase(h.id);
                    if (grouped.count(h.id) == 0) members.push_back(h.id);
                }
                trace.line(eLogLevelDetail2, L" vertex v%d has %d interferes.", v, static_cast<int>(hits.size()));
                if (members.size() >= 2) {
                    grouped.insert(members.begin(), members.end());
                    groups.emplace_back(members.front(), std::vector<std::int32_t>(members.begin() + 1, members.end()));
                }
            }
            if (stopped()) return;
        }
    }
    if (trace.on() && !groups.empty()) {
        trace.line(eLogLevelDetail2, L"correct %d duplicated vertices found.", static_cast<int>(groups.size()));
        for (const auto& [rep, others] : groups)
            trace.line(eLogLevelDetail2, L"vidmap[%d]= {%s}", rep, idListText(others).c_str());
    }

    // 5. Merge each group into its representative.
    std::vector<std::int32_t> representatives;
    {
        std::vector<std::int32_t> incident;
        for (const auto& [rep, others] : groups) {
            representatives.push_back(rep);
            for (std::int32_t o : others) {
                incident.clear();
                mesh.getAdjacentFacesOfVertex(o, incident);
                for (std::int32_t f : incident) {
                    const int status = mesh.replaceVertexOfFace(f, o, rep);
                    if (status < 0) {
                        logAlways(eLogLevelError,
                                  L"PolySelfIntersectionCleaner::correct. replaceVertexOfFace(%d %d %d) status= %d", f,
                                  o, rep, status);
                        m_status = ePolyStepFailed;
                        return;
                    }
                }
                if (mesh.isIsolatedVertex(o)) cloud->deletePoint(o, true);
            }
            if (stopped()) return;
        }
    }

    // 6. The intersection points become vertices.
    if (const int status = m_pointTree->create(10, kNoDepthLimit, 1); status < 0) {
        logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->BVHPoint::create. status= %d", status);
        m_status = ePolyStepFailed;
        return;
    }
    if (const int status = addVertices(&mesh, m_intersectPoints, eps / 128.0, m_pointTree.get(), m_pointVertexIds);
        status != 0) {
        logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->addVertices. status= %d", status);
        m_status = status;
        return;
    }

    // 7. Vertices of the segment ends.
    auto vertexOfPoint = [&](const Point3& p) -> std::int32_t {
        const auto it = m_pointMap.find(p);
        if (it == m_pointMap.end() || it->second < 0 || static_cast<std::size_t>(it->second) >= m_pointVertexIds.size())
            return -1;
        return m_pointVertexIds[static_cast<std::size_t>(it->second)];
    };
    for (IsectInfo& record : m_intersections) {
        if (record.coplanar) continue;
        record.vertex1 = vertexOfPoint(record.point1);
        record.vertex2 = vertexOfPoint(record.point2);
        if (trace.on() && trace.logger().getLogLevel() <= eLogLevelDetail1) {
            trace.line(eLogLevelDetail1, L" point1 f(%d %d) (%.8g %.8g %.8g) -> vid %d", record.faceA, record.faceB,
                       record.point1[0], record.point1[1], record.point1[2], record.vertex1);
            trace.line(eLogLevelDetail1, L" point2 f(%d %d) (%.8g %.8g %.8g) -> vid %d", record.faceA, record.faceB,
                       record.point2[0], record.point2[1], record.point2[2], record.vertex2);
        }
        if (excludedEdges && record.vertex1 >= 0 && record.vertex2 >= 0 &&
            excludedEdges->count(PolyEdgeS(record.vertex1, record.vertex2)) != 0)
            record.excluded = true;
        if (stopped()) return;
    }
    if (detail)
        for (std::size_t r = 0; r < m_intersections.size(); ++r) {
            const IsectInfo& record = m_intersections[r];
            if (record.coplanar || record.vertex1 == record.vertex2) continue;
            trace.line(eLogLevelDetail2, L"m_isect[%d]= {f(%d %d) v%d (%.8g %.8g %.8g) v%d (%.8g %.8g %.8g)}%s",
                       static_cast<int>(r), record.faceA, record.faceB, record.vertex1, record.point1[0],
                       record.point1[1], record.point1[2], record.vertex2, record.point2[0], record.point2[1],
                       record.point2[2], record.excluded ? L" except" : L"");
        }

    // 8. The non-manifold cleaner sees the shells before the faces change.
    std::unique_ptr<PolyNonManifoldCleanerI> nonManifold(createNonManifoldCleaner());
    if (!nonManifold) {
        m_status = ePolyAllocationFailed;
        return;
    }
    nonManifold->setPolyHedron(&mesh);
    if (!solidify && m_faceNumber > 0) nonManifold->createShellMap();

    // 9. Constraint edges per face; coplanar faces are remembered with the
    // pieces they become.
    std::map<std::int32_t, FaceEntry> entries;
    std::unordered_map<std::int32_t, std::set<std::int32_t>> coplanarPieces;
    std::unordered_map<std::int32_t, std::int32_t> pieceOwner;
    for (const IsectInfo& record : m_intersections) {
        if (record.excluded) continue;
        if (record.coplanar) {
            for (std::int32_t f : {record.faceA, record.faceB}) {
                coplanarPieces[f] = {f};
                pieceOwner[f] = f;
            }
            continue;
        }
        if (record.vertex1 < 0 || record.vertex2 < 0) continue;
        for (std::int32_t f : {record.faceA, record.faceB}) {
            auto [it, added] = entries.try_emplace(f);
            if (added) {
                it->second.face = f;
                mesh.getNormalOfFace(f, it->second.normal);
            }
            it->second.constraints.emplace_back(record.vertex1, record.vertex2);
        }
    }
    for (auto& [f, entry] : entries) {
        std::sort(entry.constraints.begin(), entry.constraints.end());
        entry.constraints.erase(std::unique(entry.constraints.begin(), entry.constraints.end()),
                                entry.constraints.end());
        if (trace.on() && trace.logger().getLogLevel() <= eLogLevelDetail1)
            trace.line(eLogLevelDetail1, L" face %d has %d intersect line(s).", f,
                       static_cast<int>(entry.constraints.size()));
    }
    if (stopped()) return;

    // 10. Constraint edges crossing inside a face.
    std::map<PolyEdgeS, std::vector<Crossing>> crossings;
    for (auto& [f, entry] : entries) {
        setProjectionAxes(entry.normal);
        const std::vector<PolyEdgeS>& c = entry.constraints;
        for (std::size_t i = 0; i < c.size(); ++i) {
            if (c[i][0] == c[i][1]) continue;
            const Point3 p1(mesh.getPointerOfPoint(c[i][0])), p2(mesh.getPointerOfPoint(c[i][1]));
            for (std::size_t j = i + 1; j < c.size(); ++j) {
                if (c[j][0] == c[j][1]) continue;
                const Point3 q1(mesh.getPointerOfPoint(c[j][0])), q2(mesh.getPointerOfPoint(c[j][1]));
                if (!isProperCrossing(p1, p2, q1, q2)) continue;
                trace.line(eLogLevelDetail1, L" edge <%d %d> & <%d %d> has intersection.", c[i][0], c[i][1], c[j][0],
                           c[j][1]);
                Point3 on1, on2;
                if (Numerix::MathematicalOperator::getNearestPntOfLineAndLine(
                        p1, (p2 - p1) / p1.distance(p2), q1, (q2 - q1) / q1.distance(q2), on1, on2) !=
                    Numerix::eMathSuccess)
                    continue;
                crossings[c[i]].push_back(Crossing{p1.distance(on1), on1});
                crossings[c[j]].push_back(Crossing{q1.distance(on2), on2});
            }
        }
    }

    // 11. Crossing points become vertices that divide their edges.
    std::vector<std::int32_t> crossingVertices;
    if (!crossings.empty()) {
        std::vector<Point3> points;
        for (const auto& [edge, list] : crossings)
            for (const Crossing& x : list) points.push_back(x.point);
        std::sort(points.begin(), points.end(), [](const Point3& a, const Point3& b) {
            return a[0] != b[0] ? a[0] < b[0] : a[1] != b[1] ? a[1] < b[1] : a[2] < b[2];
        });
        points.erase(std::unique(points.begin(), points.end()), points.end());
        std::vector<Point3> merged;
        PointIndexMap mergedIndex;
        mergePoints(points, eps / 32.0, merged, mergedIndex);
        std::vector<std::int32_t> ids;
        if (const int status = addVertices(&mesh, merged, eps / 32.0, m_pointTree.get(), ids); status != 0) {
            logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->addVertices2. status= %d", status);
            m_status = status;
            return;
        }
        crossingVertices = ids;
        sortUnique(crossingVertices);
        if (detail)
            for (auto& [edge, list] : crossings) {
                std::wstring text;
                for (const Crossing& x : list)
                    text += L" {" + std::to_wstring(x.distance) + L" (" + std::to_wstring(x.point[0]) + L' ' +
                            std::to_wstring(x.point[1]) + L' ' + std::to_wstring(x.point[2]) + L")}";
                trace.line(eLogLevelDetail2, L"crossPoints on Edge <%d %d>%s", edge[0], edge[1], text.c_str());
            }
        for (auto& [f, entry] : entries) {
            std::vector<PolyEdgeS> divided;
            for (const PolyEdgeS& e : entry.constraints) {
                const auto it = crossings.find(e);
                if (it == crossings.end()) {
                    divided.push_back(e);
                    continue;
                }
                std::vector<Crossing> list = it->second;
                std::stable_sort(list.begin(), list.end(),
                                 [](const Crossing& a, const Crossing& b) { return a.distance < b.distance; });
                std::int32_t previous = e[0];
                for (const Crossing& x : list) {
                    const std::int32_t v = ids[static_cast<std::size_t>(mergedIndex.at(x.point))];
                    if (v != previous) divided.emplace_back(previous, v);
                    previous = v;
                }
                if (previous != e[1]) divided.emplace_back(previous, e[1]);
            }
            std::sort(divided.begin(), divided.end());
            divided.erase(std::unique(divided.begin(), divided.end()), divided.end());
            entry.constraints.swap(divided);
        }
    }

    // 12. Re-triangulate every face with its constraint edges.
    std::map<PolyEdgeS, std::map<double, std::int32_t>> edgeVertices;
    for (auto& [f, entry] : entries) {
        PolyFaceDivider divider(&mesh, eps, entry.normal);
        std::vector<IdPair> constraints;
        constraints.reserve(entry.constraints.size());
        for (const PolyEdgeS& e : entry.constraints) constraints.emplace_back(e[0], e[1]);
        std::vector<EdgeDivisionS> divisions;
        const int status = divider.constrainedDelaunay(f, constraints, entry.triangles, divisions);
        if (status < 0 || status == ePolyStopped) {
            logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->constrainedDelaunay. status= %d",
                      status);
            m_status = status == ePolyStopped ? ePolyStopped : ePolyStepFailed;
            return;
        }
        for (const EdgeDivisionS& d : divisions) edgeVertices[d.edge].insert(d.vertices.begin(), d.vertices.end());
        if (detail) {
            std::wstring text;
            for (const PolygonFaceS& t : entry.triangles)
                text += L" (" + std::to_wstring(t[0]) + L' ' + std::to_wstring(t[1]) + L' ' + std::to_wstring(t[2]) +
                        L')';
            trace.line(eLogLevelDetail2, L"constrainedDelaunay split f%d into%s", f, text.c_str());
        }
        if (stopped()) return;
    }

    // 13. Vertices on mesh edges and inside faces.
    std::vector<std::int32_t> verticesOnEdges;
    for (const auto& [edge, list] : edgeVertices)
        for (const auto& [t, v] : list)
            if (t > 0.0 && t < 1.0) verticesOnEdges.push_back(v);
    sortUnique(verticesOnEdges);
    for (auto& [f, entry] : entries) {
        for (const PolyEdgeS& e : entry.constraints)
            for (std::int32_t v : {e[0], e[1]})
                if (!std::binary_search(verticesOnEdges.begin(), verticesOnEdges.end(), v))
                    entry.faceVertices.push_back(v);
        sortUnique(entry.faceVertices);
    }
    if (detail) {
        trace.line(eLogLevelDetail2, L"verticesOnEdge= %s", idListText(verticesOnEdges).c_str());
        for (const auto& [f, entry] : entries)
            trace.line(eLogLevelDetail2, L"verticesOnFace[%d] %s", f, idListText(entry.faceVertices).c_str());
    }

    // 14. Colours of the new vertices.
    if (cloud->isEnabledAttribute(kVertexColor)) {
        auto colourOf = [&](std::int32_t v, PointAttributeU& c) {
            return cloud->getAttribute(v, kVertexColor, c, true) == 0;
        };
        for (const auto& [edge, list] : edgeVertices) {
            PointAttributeU c0, c1;
            if (!colourOf(edge[0], c0) || !colourOf(edge[1], c1)) continue;
            for (const auto& [t, v] : list) {
                if (!(t > 0.0 && t < 1.0) || v < firstNewVertex) continue;
                PointAttributeU c{};
                if (m_colorBlender->blend(c0.fValue, c1.fValue, static_cast<float>(t), c.fValue, 4))
                    cloud->setAttribute(v, kVertexColor, c, true);
            }
        }
        for (const auto& [f, entry] : entries) {
            int count = 0;
            std::int32_t corner[4];
            if (mesh.getVerticesOfFace(f, count, corner, true) != 0) continue;
            PointAttributeU c[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) ok = ok && colourOf(corner[k], c[k]);
            if (!ok) continue;
            for (std::int32_t v : entry.faceVertices) {
                if (v < firstNewVertex) continue;
                PointAttributeU out{};
                if (m_colorBlender->blend(mesh.getPointerOfPoint(corner[0]), mesh.getPointerOfPoint(corner[1]),
                                          mesh.getPointerOfPoint(corner[2]), c[0].fValue, c[1].fValue, c[2].fValue,
                                          mesh.getPointerOfPoint(v), out.fValue, 3, 4))
                    cloud->setAttribute(v, kVertexColor, out, true);
            }
        }
    }

    // 15. UV vertices of the new vertices, per replaced face.
    ParameterizedPolyHedronI* parameterized =
        mesh.isParameterized() ? dynamic_cast<ParameterizedPolyHedronI*>(&mesh) : nullptr;
    std::unordered_map<std::int32_t, std::unordered_map<std::int32_t, std::int32_t>> uvFaceMap;
    if (parameterized) {
        for (const auto& [f, entry] : entries) {
            if (entry.triangles.size() < 2 || parameterized->getUVFaceId(f) < 0) continue;
            auto& map = uvFaceMap[f];
            int count = 0;
            std::int32_t corner[4];
            if (mesh.getVerticesOfFace(f, count, corner, true) == 0)
                for (int k = 0; k < count; ++k) {
                    std::int32_t uvId = -1;
                    Point2 uv;
                    if (parameterized->getUVVertexOfFace(f, corner[k], uvId, uv) == 0 && uvId >= 0)
                        map[corner[k]] = uvId;
                }
            for (std::int32_t v : entry.faceVertices) {
                if (map.count(v)) continue;
                Point2 uv;
                std::int32_t uvId = -1;
                if (parameterized->getUVCoordinateOfPoint(f, Point3(mesh.getPointerOfPoint(v)), uv) >= 0 &&
                    parameterized->createUVVertex(v, uv, uvId, -1) == 0 && uvId >= 0)
                    map[v] = uvId;
            }
        }
        // Vertices on an edge share one UV vertex among the faces of one
        // material on that edge.
        for (const auto& [edge, list] : edgeVertices) {
            std::map<std::vector<unsigned char>, std::vector<std::int32_t>> byMaterial;
            for (const auto& [f, entry] : entries) {
                if (uvFaceMap.count(f) == 0) continue;
                const PolygonFaceS& record = *mesh.getPointerOfFace(f);
                bool onEdge = false;
                for (int k = 0; k < 3; ++k) onEdge = onEdge || PolyEdgeS(record[k], record[(k + 1) % 3]) == edge;
                FaceAttributeU material{};
                if (!onEdge || mesh.getAttribute(f, kMaterial, material, true) != 0) continue;
                std::vector<unsigned char> key(sizeof material);
                std::memcpy(key.data(), &material, sizeof material);
                byMaterial[key].push_back(f);
            }
            for (const auto& [key, faces] : byMaterial) {
                std::int32_t endId[2] = {-1, -1};
                Point2 endUV[2];
                for (int k = 0; k < 2; ++k)
                    parameterized->getUVVertexOfFace(faces.front(), edge[k], endId[k], endUV[k]);
                for (const auto& [t, v] : list) {
                    std::int32_t uvId = -1;
                    if (t == 0.0) uvId = endId[0];
                    else if (t == 1.0) uvId = endId[1];
                    else if (endId[0] >= 0 && endId[1] >= 0) {
                        const Point2 uv = endUV[0] * (1.0 - t) + endUV[1] * t;
                        if (parameterized->createUVVertex(v, uv, uvId, -1) != 0) uvId = -1;
                    }
                    if (uvId < 0) continue;
                    for (std::int32_t f : faces) uvFaceMap[f][v] = uvId;
                }
            }
        }
    }

    // 16. Replace every divided face by its triangles.
    for (auto& [f, entry] : entries) {
        if (entry.triangles.size() < 2) continue;
        const auto uv = uvFaceMap.find(f);
        if (mesh.deleteFace(f, false, nullptr, true) < 0) continue;
        const auto owner = pieceOwner.find(f);
        for (const PolygonFaceS& t : entry.triangles) {
            std::int32_t created = -1;
            int status = -1;
            bool withUV = parameterized && uv != uvFaceMap.end();
            std::int32_t uvIds[3] = {-1, -1, -1};
            for (int k = 0; k < 3 && withUV; ++k) {
                const auto it = uv->second.find(t[k]);
                withUV = it != uv->second.end();
                if (withUV) uvIds[k] = it->second;
            }
            if (withUV) status = parameterized->createFaceWithUV(3, t.mVtxId, uvIds, created, f);
            else status = mesh.createFace(3, t.mVtxId, created, f);
            if (status != 0 || created < 0) {
                logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::correct->PolyHedron::createFace. status= %d",
                          status);
                m_status = ePolyStepFailed;
                return;
            }
            m_faceOrigins[created] = f;
            if (owner != pieceOwner.end()) {
                coplanarPieces[owner->second].insert(created);
                pieceOwner[created] = owner->second;
            }
        }
        if (stopped()) return;
    }

    // Splits every face on the edge a-b at v; the new faces inherit origin and
    // coplanar piece of the face they were split from.
    std::vector<std::int32_t> modified, created;
    auto splitAt = [&](std::int32_t a, std::int32_t b, std::int32_t v, bool dropDegenerate) {
        if (mesh.splitTriangle(a, b, v, modified, created, true) < 0) return;
        for (std::size_t i = 0; i < modified.size() && i < created.size(); ++i) {
            const std::int32_t from = modified[i], made = created[i];
            const auto origin = m_faceOrigins.find(from);
            m_faceOrigins[made] = origin != m_faceOrigins.end() ? origin->second : from;
            const auto owner = pieceOwner.find(from);
            if (owner != pieceOwner.end()) {
                coplanarPieces[owner->second].insert(made);
                pieceOwner[made] = owner->second;
            }
            if (!dropDegenerate) continue;
            for (std::int32_t g : {from, made})
                if (mesh.isEffectiveFace(g) && degenerate(*mesh.getPointerOfFace(g)))
                    mesh.deleteFace(g, false, nullptr, true);
        }
    };

    // 17. Neighbours of divided faces get the vertices on their shared edges.
    {
        std::vector<std::int32_t> faces;
        for (const auto& [edge, list] : edgeVertices) {
            mesh.getAdjacentFacesOfEdge(edge, faces);
            if (faces.empty()) continue;
            std::int32_t previous = edge[0];
            for (const auto& [t, v] : list) {
                if (!(t > 0.0 && t < 1.0)) continue;
                splitAt(previous, edge[1], v, true);
                previous = v;
            }
        }
    }

    // 18. Edges of coplanar pieces get the intersection vertices on them.
    std::vector<std::int32_t> intersectionVertices;
    for (const IsectInfo& record : m_intersections) {
        if (record.coplanar) continue;
        if (record.vertex1 >= 0) intersectionVertices.push_back(record.vertex1);
        if (record.vertex2 >= 0) intersectionVertices.push_back(record.vertex2);
    }
    sortUnique(intersectionVertices);
    if (!coplanarPieces.empty()) {
        std::set<PolyEdgeS> pieceEdges;
        for (const auto& [f, pieces] : coplanarPieces)
            for (std::int32_t g : pieces) {
                if (!mesh.isEffectiveFace(g)) continue;
                const PolygonFaceS& r = *mesh.getPointerOfFace(g);
                for (int k = 0; k < 3; ++k) pieceEdges.emplace(r[k], r[(k + 1) % 3]);
            }
        std::vector<std::int32_t> faces;
        for (const PolyEdgeS& edge : pieceEdges) {
            mesh.getAdjacentFacesOfEdge(edge, faces);
            if (faces.empty()) continue;
            const Point3 p0(mesh.getPointerOfPoint(edge[0])), p1(mesh.getPointerOfPoint(edge[1]));
            std::vector<std::pair<double, std::int32_t>> onEdge;
            for (std::int32_t v : intersectionVertices) {
                if (v == edge[0] || v == edge[1]) continue;
                const Point3 p(mesh.getPointerOfPoint(v));
                bool inBox = true;
                for (int a = 0; a < 3 && inBox; ++a)
                    inBox = p[a] >= std::min(p0[a], p1[a]) - eps && p[a] <= std::max(p0[a], p1[a]) + eps;
                double t = 0.0;
                if (inBox && Numerix::MathematicalOperator::onLineSegment(p, p0, p1, eps, &t) && t != 0.0 && t != 1.0)
                    onEdge.emplace_back(t, v);
            }
            std::sort(onEdge.begin(), onEdge.end());
            std::int32_t previous = edge[0];
            for (const auto& [t, v] : onEdge) {
                splitAt(previous, edge[1], v, false);
                trace.line(eLogLevelDetail2, L"Split edge %d-%d by v%d", previous, edge[1], v);
                previous = v;
            }
            if (stopped()) return;
        }
    }

    // 19. Slivers at the intersection vertices: removed on a border, flipped
    // inside.
    std::vector<std::int32_t> keyVertices(intersectionVertices);
    keyVertices.insert(keyVertices.end(), representatives.begin(), representatives.end());
    sortUnique(keyVertices);
    {
        std::vector<std::int32_t> around, incident;
        for (std::int32_t v : keyVertices) {
            incident.clear();
            mesh.getAdjacentFacesOfVertex(v, incident);
            around.insert(around.end(), incident.begin(), incident.end());
        }
        sortUnique(around);
        std::vector<std::int32_t> edgeFaces, flipped;
        for (std::int32_t f : around) {
            if (!mesh.isEffectiveFace(f)) continue;
            const PolygonFaceS r = *mesh.getPointerOfFace(f);
            if (!r.isTriangle()) continue;
            if (degenerate(r)) {
                trace.line(eLogLevelDetail2, L" remove Shrinked face %d (%d %d %d)", f, r[0], r[1], r[2]);
                mesh.deleteFace(f, false, nullptr, true);
                continue;
            }
            PolyEdgeS longest;
            if (!(heightOverLongest(mesh, r, &longest) < eps / 128.0)) continue;
            mesh.getAdjacentFacesOfEdge(longest, edgeFaces);
            if (edgeFaces.size() < 2) {
                trace.line(eLogLevelDetail2, L" remove String-shaped face %d (%d %d %d) edge %d - %d", f, r[0], r[1],
                           r[2], longest[0], longest[1]);
                mesh.deleteFace(f, false, nullptr, true);
                continue;
            }
            const std::int32_t other = edgeFaces[0] != f ? edgeFaces[0] : edgeFaces[1];
            const PolygonFaceS& o = *mesh.getPointerOfFace(other);
            if (!o.isTriangle() || degenerate(o)) continue;
            const double height = heightOverLongest(mesh, o);
            if (height > 1e-14) {
                trace.line(eLogLevelDetail2, L" flip String-shaped face %d (%d %d %d) edge %d - %d oppf %d height %g",
                           f, r[0], r[1], r[2], longest[0], longest[1], other, height);
                mesh.flipTriangleEdge(longest[0], longest[1], flipped, false);
            }
        }
    }

    // 20. Separate the sheets meeting along the lines. The vertices where
    // lines cross inside a face lie on the lines too.
    std::vector<std::int32_t> targets(keyVertices);
    targets.insert(targets.end(), crossingVertices.begin(), crossingVertices.end());
    sortUnique(targets);
    nonManifold->setTargetVertices(&targets);
    nonManifold->setEpsilon(eps / 128.0);
    nonManifold->detect(true);
    int status = nonManifold->getStatus();
    if (failed(status)) {
        logAlways(eLogLevelFailure, L"PolySelfIntersectionCleaner::correct->PolyNonManifoldCleaner::detect. status= %d",
                  status);
        m_status = status;
        return;
    }
    if (trace.on()) {
        int edges = 0, vertices = 0;
        nonManifold->getNumberOfSingularities(edges, vertices);
        trace.info(L"PolySelfIntersectionCleaner::correct->PolyNonManifoldCleaner::detect: numV= %d, numE= %d",
                   vertices, edges);
    }
    nonManifold->getSingularEdges(m_singularEdges);
    nonManifold->setRepairIsolatedEdges(false);
    nonManifold->setSelfIntersectionData(&m_faceOrigins, &faceAdjacency, fillFaces, m_excludedFaces);
    nonManifold->correctForSelfIntersection(m_faceNumber, adjust, removeFlatShell);
    status = nonManifold->getStatus();
    if (status != 0)
        logAlways(eLogLevelFailure,
                  L"PolySelfIntersectionCleaner::correct->PolyNonManifoldCleaner::correctForSelfIntersection. status= %d",
                  status);
    if (failed(status)) {
        m_status = status;
        return;
    }
    nonManifold->getModifiedVertices(m_modifiedVertices);
    const Origins& origins = nonManifold->getVertexOrigins();
    m_vertexOrigins.insert(origins.begin(), origins.end());
    m_status = 0;
}

} // namespace Facetta
