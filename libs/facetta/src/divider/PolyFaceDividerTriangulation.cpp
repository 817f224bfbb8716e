#include <facetta/PolyFaceDivider.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>

#include "divider/DividerGeometry.h"
#include "divider/DividerWork.h"
#include "mesh/IdListText.h"

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;

std::wstring edgeQueueText(const std::deque<PolyEdgeS>& edges) {
    std::wstring text;
    for (const PolyEdgeS& e : edges) text += L"<" + std::to_wstring(e[0]) + L" " + std::to_wstring(e[1]) + L">";
    return text;
}

std::int32_t oppositeOf(const PolygonFaceS& f, std::int32_t a, std::int32_t b) {
    std::int32_t found = -1;
    int count = 0;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t v = f.mVtxId[k];
        if (v == a || v == b) continue;
        if (count == 0 || v != found) ++count;
        found = v;
    }
    return count == 1 ? found : -1;
}

// Mesh id to work id: filled once, then sorted and searched. A missing id
// reads as 0, as a lookup in an ordered map would.
class WorkIds {
public:
    void add(std::int32_t meshId, std::int32_t workId) { m_ids.emplace_back(meshId, workId); }
    void sort() { std::sort(m_ids.begin(), m_ids.end()); }
    std::int32_t operator[](std::int32_t meshId) const {
        const auto it = std::lower_bound(m_ids.begin(), m_ids.end(), meshId,
                                         [](const auto& entry, std::int32_t id) { return entry.first < id; });
        return it != m_ids.end() && it->first == meshId ? it->second : 0;
    }
    auto begin() const { return m_ids.begin(); }
    auto end() const { return m_ids.end(); }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>> m_ids;
};

} // namespace

int PolyFaceDivider::Work::insertVertex(std::int32_t meshId, std::int32_t workId, bool constraintVertex,
                                        const std::vector<PolyEdgeS>& constraints, bool& located) {
    PolyHedronI& w = *m_d.m_workMesh;
    LoggerI& logger = GetLogger(nullptr);
    located = false;
    const Point3 p(w.getPointerOfPoint(workId));
    if (trace)
        logger.printLine(2, constraintVertex ? L"Add constraint vertex %d[%d] (%g %g %g)"
                                             : L"Add Unconstraint vertex %d[%d] (%g %g %g)",
                         meshId, workId, p[0], p[1], p[2]);
    std::int32_t face = -1;
    std::vector<std::int32_t>& t = m_corners;
    int k = -1;
    if (!locate(p, face, t, k)) {
        if (constraintVertex)
            logger.printLine(6, L"PolyFaceDivider::constrainedDelaunay. v%d stays outside of super triangle f%d.",
                             meshId, inputFace);
        else if (trace)
            logger.printLine(4, L"PolyFaceDivider::constrainedDelaunay. pi stays outside of super triangle.");
        return 0;
    }
    located = true;
    if (trace)
        logger.printLine(2,
                         constraintVertex ? L"add constraint vertex %d(was %d) (%g %g %g) into face %d (%d %d %d)"
                                          : L"add Unconstraint vertex %d(was %d) (%g %g %g) into face %d (%d %d %d)",
                         workId, meshId, p[0], p[1], p[2], face, t[0], t[1], t[2]);
    std::vector<PolyEdgeS>& stack = m_stack;
    stack.clear();
    if (k < 0) {
        if (w.replaceVertexOfFace(face, t[0], workId) != 0) return -10;
        const std::int32_t first[3] = {t[0], workId, t[2]};
        const std::int32_t second[3] = {t[0], t[1], workId};
        std::int32_t f1 = -1, f2 = -1;
        if (w.createFace(3, first, f1, -1) != 0 || w.createFace(3, second, f2, -1) != 0) return -10;
        if (trace)
            logger.printLine(2, L"Split face %d (%d %d %d) into %d (%d %d %d), %d (%d %d %d), %d (%d %d %d)", face,
                             t[0], t[1], t[2], face, workId, t[1], t[2], f1, t[0], workId, t[2], f2, t[0], t[1],
                             workId);
        stack.emplace_back(t[0], t[1]);
        stack.emplace_back(t[1], t[2]);
        stack.emplace_back(t[2], t[0]);
        setHint(face);
    } else {
        const std::int32_t a = t[static_cast<std::size_t>(k)], b = t[static_cast<std::size_t>((k + 1) % 3)],
                           c = t[static_cast<std::size_t>((k + 2) % 3)];
        std::vector<std::int32_t>& modified = m_modified;
        const int status = w.splitTriangle(a, b, workId, modified, m_created, true);
        if (status < 0) {
            logger.printLine(6, L" splitTriangle(%d %d %d) status= %d", a, b, workId, status);
            return -9;
        }
        if (trace) {
            std::vector<std::int32_t> around;
            w.getAdjacentFacesOfEdge(workId, c, around);
            if (around.size() == 2) {
                const PolygonFaceS& g0 = *w.getPointerOfFace(around[0]);
                const PolygonFaceS& g1 = *w.getPointerOfFace(around[1]);
                logger.printLine(2, L"Split face %d (%d %d %d) into %d (%d %d %d), %d (%d %d %d)", face, t[0], t[1],
                                 t[2], around[0], g0[0], g0[1], g0[2], around[1], g1[0], g1[1], g1[2]);
                for (std::size_t n = 0; n < 2; ++n) {
                    const PolygonFaceS& g = n == 0 ? g0 : g1;
                    if (g[0] == g[1] || g[1] == g[2] || g[2] == g[0])
                        logger.printLine(4, L"face %d (%d %d %d) is SINGULAR!!", around[n], g[0], g[1], g[2]);
                }
            }
        }
        stack.emplace_back(b, c);
        stack.emplace_back(c, a);
        // The faces on the far side of the split edge lost their empty
        // circumcircle as much as the located one: their outer edges are
        // examined too, or the result is not Delaunay there.
        for (std::int32_t g : modified) {
            if (g == face) continue;
            const std::int32_t d = oppositeOf(*w.getPointerOfFace(g), a, workId);
            if (d < 0) continue;
            stack.emplace_back(a, d);
            stack.emplace_back(d, b);
        }
        setHint(face);
    }
    noteVertex(workId, p);
    if (!stack.empty()) relaxEdges(m_d, stack, constraints);
    return 0;
}

int PolyFaceDivider::constrainedDelaunay(std::int32_t face, const std::vector<IdPair>& constraints,
                                         std::vector<PolygonFaceS>& faces,
                                         std::vector<EdgeDivisionS>& edgeDivisions) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyFaceDivider::constrainedDelaunay");
    const bool detail = trace && logger.getLogLevel() <= 2;
    PolyProgressManagerI* progress = getPolyProgressManager();
    auto stopRequested = [&]() { return progress && progress->checkStopRequest(); };

    // 1. Enter.
    if (trace) {
        logger.printLine(3,
                         L"\nenter PolyFaceDivider::constrainedDelaunay. face %d, %d constraint edge(s), idx=%d/%d.",
                         face, static_cast<int>(constraints.size()), m_axis0, m_axis1);
        if (detail) {
            std::wstring text;
            for (const IdPair& c : constraints)
                text += L"(<" + std::to_wstring(c.first) + L" " + std::to_wstring(c.second) + L">)";
            logger.printLine(2, L"constraint edge(s) %s", text.c_str());
        }
    }

    // 2. Corners.
    faces.clear();
    edgeDivisions.clear();
    if (!m_mesh || !m_mesh->isEffectiveFace(face) || m_axis0 < 0 || m_axis1 < 0) return -1;
    std::vector<std::int32_t> corner;
    if (m_mesh->getVerticesOfFace(face, corner, true) != 0 || corner.size() != 3) return -1;
    const PointCloudI* cloud = m_mesh->getPointCloudI();
    auto meshPoint = [&](std::int32_t v) { return Point3(m_mesh->getPointerOfPoint(v)); };
    // Every id must name a vertex: the steps below read their coordinates.
    for (const IdPair& c : constraints)
        if (!cloud->isEffectivePoint(c.first) || !cloud->isEffectivePoint(c.second)) return -1;
    const Point3 cornerPoint[3] = {meshPoint(corner[0]), meshPoint(corner[1]), meshPoint(corner[2])};
    auto isCorner = [&](std::int32_t v) { return v == corner[0] || v == corner[1] || v == corner[2]; };

    // 3. Free vertices, constraint edges and their ends.
    // Ordered sets kept as sorted vectors without repeats.
    std::vector<IdPair> constraintEdges;
    std::vector<std::int32_t> constraintVertexSet;
    std::vector<std::int32_t> freeVertices;
    for (const IdPair& c : constraints) {
        if (c.first == c.second) {
            if (!isCorner(c.first)) freeVertices.push_back(c.first);
        } else {
            constraintEdges.push_back(c);
            constraintVertexSet.push_back(c.first);
            constraintVertexSet.push_back(c.second);
        }
    }
    std::sort(constraintVertexSet.begin(), constraintVertexSet.end());
    constraintVertexSet.erase(std::unique(constraintVertexSet.begin(), constraintVertexSet.end()),
                              constraintVertexSet.end());
    std::sort(freeVertices.begin(), freeVertices.end());
    freeVertices.erase(std::unique(freeVertices.begin(), freeVertices.end()), freeVertices.end());
    if (detail) logger.printLine(2, L"Unconstraint vertices(before)= %s", idListText(freeVertices, L'{', L'}').c_str());

    // 4. Divide the face edges.
    const double onLine = m_tolerance * 0.03125 * 0.25;
    std::map<std::int32_t, std::vector<PolyEdgeS>> freeOnEdges;
    for (int j = 0; j < 3; ++j) {
        const std::int32_t hi = std::max(corner[static_cast<std::size_t>(j)], corner[static_cast<std::size_t>((j + 1) % 3)]);
        const std::int32_t lo = std::min(corner[static_cast<std::size_t>(j)], corner[static_cast<std::size_t>((j + 1) % 3)]);
        const Point3 ph = meshPoint(hi), pl = meshPoint(lo);
        EdgeDivisionS division;
        division.edge = PolyEdgeS(hi, lo);
        division.vertices.emplace(0.0, hi);
        division.vertices.emplace(1.0, lo);
        for (std::int32_t c : constraintVertexSet) {
            if (!cloud->isEffectivePoint(c)) continue;
            double t = 0.0;
            if (Numerix::MathematicalOperator::onLineSegment(meshPoint(c), ph, pl, onLine, &t))
                division.vertices.emplace(t, c);
        }
        for (std::int32_t u : freeVertices) {
            double t = 0.0;
            if (Numerix::MathematicalOperator::onLineSegment(meshPoint(u), ph, pl, onLine, &t)) {
                division.vertices.emplace(t, u);
                freeOnEdges[u].push_back(division.edge);
            }
        }
        for (auto it = division.vertices.begin(), next = std::next(it); next != division.vertices.end(); ++it, ++next)
            constraintEdges.emplace_back(std::max(it->second, next->second), std::min(it->second, next->second));
        edgeDivisions.push_back(std::move(division));
    }

    std::sort(constraintEdges.begin(), constraintEdges.end());
    constraintEdges.erase(std::unique(constraintEdges.begin(), constraintEdges.end()), constraintEdges.end());

    // 5. Order the constraint vertices: corners, then by distance to the
    // nearest face line.
    std::vector<std::int32_t> ends;
    for (const IdPair& e : constraintEdges) {
        ends.push_back(e.first);
        ends.push_back(e.second);
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    std::vector<std::pair<double, std::int32_t>> byDistance;
    for (std::int32_t v : ends) {
        if (isCorner(v)) continue;
        const Point3 p = meshPoint(v);
        double nearest = divider::lineDistance(p, cornerPoint[0], cornerPoint[1]);
        nearest = std::min(nearest, divider::lineDistance(p, cornerPoint[1], cornerPoint[2]));
        nearest = std::min(nearest, divider::lineDistance(p, cornerPoint[2], cornerPoint[0]));
        byDistance.emplace_back(nearest, v);
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<std::int32_t> constraintVertices(corner.begin(), corner.end());
    for (const auto& entry : byDistance) constraintVertices.push_back(entry.second);
    {
        std::vector<std::int32_t> sorted(constraintVertices);
        std::sort(sorted.begin(), sorted.end());
        std::erase_if(freeVertices,
                      [&](std::int32_t v) { return std::binary_search(sorted.begin(), sorted.end(), v); });
    }
    if (detail) {
        if (!constraintVertices.empty())
            logger.printLine(2, L"Constraint vertices= %s", idListText(constraintVertices, L'{', L'}').c_str());
        if (!freeVertices.empty())
            logger.printLine(2, L"Unconstraint vertices(after)= %s", idListText(freeVertices, L'{', L'}').c_str());
    }

    // 6. The work mesh, its vertices and the constraint list in work ids.
    delete m_workMesh;
    // Room for the vertices it will hold: the capacity only reserves memory,
    // and a large reservation per face costs more than the triangulation.
    m_workMesh = PolyHedronFactory::createPolyHedron(
        3, static_cast<int>(std::min<std::size_t>(10000, constraintVertices.size() + freeVertices.size() + 3)));
    if (!m_workMesh) return -10;
    PolyHedronI& work = *m_workMesh;
    WorkIds toWork;
    std::vector<std::int32_t> toMesh;
    for (const std::vector<std::int32_t>* list : {&constraintVertices, &freeVertices}) {
        for (std::int32_t v : *list) {
            std::int32_t w = -1;
            if (work.createVertex(meshPoint(v), w, -1) < 0) return -10;
            toWork.add(v, w);
            if (toMesh.size() <= static_cast<std::size_t>(w)) toMesh.resize(static_cast<std::size_t>(w) + 1, -1);
            toMesh[static_cast<std::size_t>(w)] = v;
        }
    }
    toWork.sort();
    std::vector<PolyEdgeS> workConstraints;
    for (const IdPair& e : constraintEdges) workConstraints.emplace_back(toWork[e.first], toWork[e.second]);
    std::sort(workConstraints.begin(), workConstraints.end());
    workConstraints.erase(std::unique(workConstraints.begin(), workConstraints.end()), workConstraints.end());
    if (detail) {
        std::wstring map, rev, list;
        for (const auto& [m, w] : toWork) map += L"(" + std::to_wstring(m) + L"->" + std::to_wstring(w) + L")";
        for (std::size_t w = 0; w < toMesh.size(); ++w)
            rev += L"(" + std::to_wstring(w) + L"->" + std::to_wstring(toMesh[w]) + L")";
        for (const PolyEdgeS& e : workConstraints) list += L"(" + std::to_wstring(e[0]) + L" " + std::to_wstring(e[1]) + L")";
        logger.printLine(2, L"vtxmap= %s", map.c_str());
        logger.printLine(2, L"vtxrevmap= %s", rev.c_str());
        logger.printLine(2, L"Constraint edge(s)= %s", list.c_str());
    }

    // 7.
    if (stopRequested()) return 256;

    // 8. Super triangle: the face scaled by 2 about its centroid.
    const Point3 centroid = (cornerPoint[0] + cornerPoint[1] + cornerPoint[2]) / 3.0;
    std::int32_t super[3] = {-1, -1, -1};
    Point3 superPoint[3];
    for (int k = 0; k < 3; ++k) {
        superPoint[k] = cornerPoint[k] * 2.0 - centroid;
        if (work.createVertex(superPoint[k], super[k], -1) < 0) return -10;
    }
    std::int32_t superFace = -1;
    if (work.createFace(3, super, superFace, -1) != 0) return -10;
    if (trace)
        logger.printLine(2, L"Super triangle %d (%d %d %d) {(%g %g %g) (%g %g %g) (%g %g %g)} created.", superFace,
                         super[0], super[1], super[2], superPoint[0][0], superPoint[0][1], superPoint[0][2],
                         superPoint[1][0], superPoint[1][1], superPoint[1][2], superPoint[2][0], superPoint[2][1],
                         superPoint[2][2]);

    Work state(*this);
    state.trace = trace;
    state.inputFace = face;
    state.setHint(superFace);
    state.initGrid(superPoint, 3, toMesh.size());
    bool missing = false;

    // 9. Constraint vertices, corners first.
    for (std::int32_t v : constraintVertices) {
        bool located = false;
        const int status = state.insertVertex(v, toWork[v], true, workConstraints, located);
        if (status != 0) return status;
        if (!located) missing = true;
        if (stopRequested()) return 256;
    }

    // 10. Free vertices lying on two or more face edges.
    std::vector<std::int32_t> edgeFaces, modified, created;
    for (std::int32_t u : freeVertices) {
        auto it = freeOnEdges.find(u);
        if (it == freeOnEdges.end() || it->second.size() < 2) continue;
        if (detail) {
            std::wstring text;
            for (const PolyEdgeS& e : it->second) text += L"(" + std::to_wstring(e[0]) + L" " + std::to_wstring(e[1]) + L")";
            logger.printLine(2, L"unConstraintOnEdge[%d]= %s", u, text.c_str());
        }
        const std::int32_t wu = toWork[u];
        for (const PolyEdgeS& e : it->second) {
            const std::int32_t wa = toWork[e[0]], wb = toWork[e[1]];
            work.getAdjacentFacesOfEdge(wa, wb, edgeFaces);
            bool remaining = false;
            for (std::int32_t f : edgeFaces) {
                const PolygonFaceS& r = *work.getPointerOfFace(f);
                if (r[0] == wu || r[1] == wu || r[2] == wu)
                    work.deleteFace(f, false, nullptr, true);
                else
                    remaining = true;
            }
            if (remaining) work.splitTriangle(wa, wb, wu, modified, created, true);
        }
    }

    // 11. Recover the given constraint edges.
    std::vector<PolyEdgeS> crossing;
    divider::EdgeFaces edgeLookup(work);
    // Made once and emptied per constraint edge.
    std::deque<PolyEdgeS> queue;
    std::array<std::deque<PolyEdgeS>, 4> snapshot;
    std::vector<PolyEdgeS> newEdges;
    for (const IdPair& c : constraints) {
        if (c.first == c.second) continue;
        const std::int32_t a = toWork[c.first], b = toWork[c.second];
        const Point3 pa(work.getPointerOfPoint(a)), pb(work.getPointerOfPoint(b));
        state.crossingEdges(a, b, crossing);
        queue.clear();
        for (std::deque<PolyEdgeS>& q : snapshot) q.clear();
        newEdges.clear();
        for (const PolyEdgeS& e : crossing) {
            queue.push_front(e);
            if (trace) logger.printLine(2, L" edge <%d %d> x <%d %d> cross=%s", a, b, e[0], e[1], L"true");
        }
        if (detail && !queue.empty()) logger.printLine(2, L"wque= %s", edgeQueueText(queue).c_str());
        const std::int64_t n = static_cast<std::int64_t>(queue.size());
        // n (n + 1) / 2 passes before cycles are looked for; 64 bits, as n
        // may exceed 65535 on a densely crossed face.
        const std::int64_t limit = n * (n + 1) / 2;
        std::int64_t it = 0;
        std::size_t pushes = 0;
        std::size_t size = queue.size();
        bool cycled = false;
        while (!queue.empty()) {
            snapshot[static_cast<std::size_t>(it % 4)] = queue;
            ++it;
            const PolyEdgeS e = queue.front();
            queue.pop_front();
            std::int32_t edgeFace[2];
            if (edgeLookup.get(e[0], e[1], edgeFace[0], edgeFace[1]) != 2) continue;
            const PolygonFaceS f0 = *work.getPointerOfFace(edgeFace[0]);
            const PolygonFaceS f1 = *work.getPointerOfFace(edgeFace[1]);
            const std::int32_t k = oppositeOf(f0, e[0], e[1]);
            const std::int32_t l = oppositeOf(f1, e[0], e[1]);
            if (k < 0 || l < 0) continue;
            if (isConvex(k, e[0], l, e[1])) {
                if (detail)
                    logger.printLine(2, L" constrainedDelaunay. flip f%d (%d %d %d) - f%d (%d %d %d)", edgeFace[0],
                                     f0[0], f0[1], f0[2], edgeFace[1], f1[0], f1[1], f1[2]);
                work.flipTriangleEdge(e[0], e[1], modified, false);
                const PolyEdgeS fresh(k, l);
                if (k == a || k == b || l == a || l == b ||
                    !isProperCrossing(pa, pb, Point3(work.getPointerOfPoint(k)), Point3(work.getPointerOfPoint(l))))
                    newEdges.push_back(fresh);
                else
                    queue.push_back(fresh);
                pushes = 0;
            } else {
                queue.push_back(e);
                ++pushes;
                if (detail) logger.printLine(1, L"wque= %s", edgeQueueText(queue).c_str());
            }
            if (stopRequested()) return 256;
            if (it > limit && !queue.empty()) {
                if (detail) {
                    logger.printLine(2, L" constrainedDelaunay. itr# %d", static_cast<int>(it));
                    logger.printLine(2, L"  wque= %s", edgeQueueText(queue).c_str());
                    for (std::size_t j = 0; j < 4; ++j)
                        logger.printLine(2, L"  lastQueue[%d]= %s", static_cast<int>(j),
                                         edgeQueueText(snapshot[j]).c_str());
                }
                if (std::find(snapshot.begin(), snapshot.end(), queue) != snapshot.end()) {
                    cycled = true;
                    break;
                }
            }
            if (queue.size() == size) {
                if (pushes > size) {
                    if (detail)
                        logger.printLine(2, L" constrainedDelaunay. itr# %d, size= %d, npush= %d %s",
                                         static_cast<int>(it), static_cast<int>(queue.size()),
                                         static_cast<int>(pushes), edgeQueueText(queue).c_str());
                    cycled = true;
                    break;
                }
            } else {
                size = queue.size();
                pushes = 0;
            }
        }
        if (cycled && trace) logger.printLine(4, L"PolyFaceDivider::constrainedDelaunay. step B3-3 CYCLED!!!");
        if (!newEdges.empty()) Work::relaxEdges(*this, newEdges, workConstraints);
    }
    // A constraint edge that is not an edge now (given up, or flipped away
    // while another one was recovered) would leave a crossing in the seam.
    bool unrecovered = false;
    for (const PolyEdgeS& e : workConstraints) {
        work.getAdjacentFacesOfEdge(e, edgeFaces);
        if (edgeFaces.empty()) {
            unrecovered = true;
            logger.printLine(6, L"PolyFaceDivider::constrainedDelaunay. constraint edge %d-%d of face %d not recovered.",
                             toMesh[static_cast<std::size_t>(e[0])], toMesh[static_cast<std::size_t>(e[1])], face);
        }
    }

    // 12. Free vertices; one already placed on two face edges stays there.
    for (std::int32_t u : freeVertices) {
        const std::int32_t wu = toWork[u];
        if (!work.isIsolatedVertex(wu)) continue;
        bool located = false;
        const int status = state.insertVertex(u, wu, false, workConstraints, located);
        if (status != 0) return status;
        if (!located) missing = true;
        if (stopRequested()) return 256;
    }

    // 13. Remove the super triangle.
    for (std::int32_t s : super) {
        work.getAdjacentFacesOfVertex(s, edgeFaces);
        for (std::int32_t f : edgeFaces) work.deleteFace(f, false, nullptr, true);
    }

    // 14. Flat faces.
    const double flat = m_tolerance * 0.03125;
    for (std::int32_t f = -1; work.getNextFace(f) == 0;) {
        const PolygonFaceS r = *work.getPointerOfFace(f);
        const Point3 p0(work.getPointerOfPoint(r[0])), p1(work.getPointerOfPoint(r[1])), p2(work.getPointerOfPoint(r[2]));
        const double l0 = p1.distance(p2), l1 = p2.distance(p0), l2 = p0.distance(p1);
        const int m = l2 > std::max(l0, l1) ? 2 : (l1 > l0 ? 1 : 0);
        const PolyEdgeS base(r[(m + 1) % 3], r[(m + 2) % 3]);
        const double baseLength = std::max({l0, l1, l2});
        const double height = (p1 - p0).cross(p2 - p0).length() / baseLength;
        if (!(height < flat)) continue;
        const std::int32_t apex = r[m];
        if (std::binary_search(workConstraints.begin(), workConstraints.end(), base)) {
            if (trace)
                logger.printLine(4, L"PolyFaceDivider::constrainedDelaunay. FLAT FACE%d (%d %d %d) {height= %g, base=%d %d} REMAINED",
                                 f, r[0], r[1], r[2], height, base[0], base[1]);
            continue;
        }
        work.getAdjacentFacesOfEdge(base, edgeFaces);
        if (edgeFaces.size() == 1) {
            const int status = work.deleteFace(f, false, nullptr, true);
            if (trace)
                logger.printLine(4, L"PolyFaceDivider::constrainedDelaunay. FLAT FACE%d (%d %d %d) {height= %g, base=%d %d} REMOVED, status=%d",
                                 f, r[0], r[1], r[2], height, base[0], base[1], status);
            continue;
        }
        std::int32_t other = -1;
        for (std::int32_t g : edgeFaces)
            if (g != f) {
                other = g;
                break;
            }
        if (other < 0) continue;
        const PolygonFaceS u = *work.getPointerOfFace(other);
        std::int32_t o = -1;
        for (int k = 0; k < 3 && o < 0; ++k)
            if (u[k] != base[0] && u[k] != base[1]) o = u[k];
        if (o < 0) continue;
        std::vector<std::int32_t> apexFaces;
        work.getAdjacentFacesOfEdge(apex, o, apexFaces);
        if (trace)
            logger.printLine(2, L" constrainedDelaunay. flip f%d (%d %d %d) - f%d (%d %d %d), adj(%d %d)'s size= %d", f,
                             r[0], r[1], r[2], other, u[0], u[1], u[2], apex, o, static_cast<int>(apexFaces.size()));
        if (apexFaces.empty() && isConvex(base[0], apex, base[1], o)) {
            const int status = work.flipTriangleEdge(base[0], base[1], modified, false);
            if (trace)
                logger.printLine(3, L"PolyFaceDivider::constrainedDelaunay. FLAT FACE %d (%d %d %d) {height= %g, base=%d %d} FLIPPED, status=%d",
                                 f, r[0], r[1], r[2], height, base[0], base[1], status);
        }
    }

    // A vertex that found no face, or a constraint edge that stays crossed,
    // would be a crack or a crossing in the seam: the call fails and keeps
    // the work mesh for inspection.
    if (missing) return kVertexOutside;
    if (unrecovered) return kConstraintNotRecovered;

    // 15. Output in mesh ids.
    int index = 0;
    for (std::int32_t f = -1; work.getNextFace(f) == 0;) {
        const PolygonFaceS& r = *work.getPointerOfFace(f);
        if (static_cast<std::size_t>(std::max({r[0], r[1], r[2]})) >= toMesh.size()) continue;
        const std::int32_t m0 = toMesh[static_cast<std::size_t>(r[0])], m1 = toMesh[static_cast<std::size_t>(r[1])],
                           m2 = toMesh[static_cast<std::size_t>(r[2])];
        faces.emplace_back(m0, m1, m2);
        if (detail)
            logger.printLine(2, L" splitted face[%d] (%d %d %d) [%d %d %d]", index, m0, m1, m2, r[0], r[1], r[2]);
        ++index;
    }
    if (trace) {
        if (logger.getLogLevel() < 4)
            logger.printLine(3, L"exit PolyFaceDivider::constrainedDelaunay. Split into %d faces.",
                             static_cast<int>(faces.size()));
        else
            logger.printLine(4, L"exit PolyFaceDivider::constrainedDelaunay. face %d, %d constraint edge(s). Split into %d faces",
                             face, static_cast<int>(constraints.size()), static_cast<int>(faces.size()));
    }

    // 16.
    delete m_workMesh;
    m_workMesh = nullptr;
    return 0;
}

} // namespace Facetta
