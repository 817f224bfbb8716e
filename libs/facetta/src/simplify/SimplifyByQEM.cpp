#include "simplify/PlaceAroundMidpoint.h"
#include "simplify/QEMBase.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyProgressManagerI.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>
#include <new>
#include <set>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Facetta {

// Candidate edge of the direct simplification; vertex1 survives a collapse.
struct QSlimEdge : QEMBase::Heapable {
    std::int32_t vertex1 = 0;
    std::int32_t vertex2 = 0;
    double qualityThreshold = 0.0;
    double target[3] = {0, 0, 0};
};

namespace {

using Point3 = PolyHedronI::Point3;
using EdgeList = QEMBase::SizedDynArray<QSlimEdge*, 6>;

// Twice the in- to circumradius ratio, 8 A^2 / (s a b c): 1 for an
// equilateral triangle, 0 for a flat one, no number with a zero side.
double triangleQuality(const Point3& a, const Point3& b, const Point3& c) {
    const double la = (b - c).length(), lb = (c - a).length(), lc = (a - b).length();
    if (la == 0.0 || lb == 0.0 || lc == 0.0) return std::numeric_limits<double>::quiet_NaN();
    const double s = (la + lb + lc) * 0.5;
    const double area2 = s * (s - la) * (s - lb) * (s - lc);
    return 8.0 * area2 / (s * la * lb * lc);
}

class SimplifyByQEMState {
public:
    SimplifyByQEMState(PolyHedronI& mesh, double rate)
        : mesh(mesh), points(*mesh.getPointCloudI()), rate(rate), progress(getPolyProgressManager()) {}
    ~SimplifyByQEMState() {
        std::unordered_set<QSlimEdge*> edges;
        for (std::int64_t i = 0; i < heap.length; ++i) edges.insert(static_cast<QSlimEdge*>(heap.item(i)));
        for (std::int64_t v = 0; v < edgeLists.capacity; ++v)
            for (std::int64_t k = 0; k < edgeLists[v].length; ++k) edges.insert(edgeLists[v][k]);
        for (QSlimEdge* e : edges) delete e;
    }

    void init();
    int simplify();

    PolyHedronI& mesh;
    PointCloudI& points;
    double rate;
    PolyProgressManagerI* progress;

private:
    Point3 position(std::int32_t v) const {
        Point3 p;
        mesh.getCoordinatesOfPoint(v, p);
        return p;
    }
    void setPosition(std::int32_t v, const Point3& p) { points.setCoordinatesOfPoint(v, p, false); }
    QSlimEdge* newEdge(std::int32_t a, std::int32_t b) {
        auto* e = new QSlimEdge();
        e->vertex1 = a;
        e->vertex2 = b;
        e->qualityThreshold = 0.2;
        edgeLists[a].add(e);
        edgeLists[b].add(e);
        return e;
    }
    void evaluate(QSlimEdge& e);
    void detach(QSlimEdge* e, std::int32_t v) {
        std::int64_t at = 0;
        if (edgeLists[v].find(e, &at)) edgeLists[v].removeAt(at);
    }
    void release(QSlimEdge* e) {
        detach(e, e->vertex1);
        detach(e, e->vertex2);
        heap.remove(e);
        delete e;
    }
    QSlimEdge* edgeBetween(std::int32_t a, std::int32_t b) {
        EdgeList& list = edgeLists[a];
        for (std::int64_t k = 0; k < list.length; ++k) {
            QSlimEdge* e = list[k];
            if ((e->vertex1 == a && e->vertex2 == b) || (e->vertex1 == b && e->vertex2 == a)) return e;
        }
        return nullptr;
    }
    // Moves the edges of r over to k: an edge to k itself or to a vertex of
    // ring (k's 1-ring before the merge) would double an edge and goes; the
    // skip edge is left to the caller.
    void relink(std::int32_t k, std::int32_t r, const std::vector<std::int32_t>& ring, const QSlimEdge* skip) {
        EdgeList& list = edgeLists[r];
        for (std::int64_t i = 0; i < list.length; ++i) {
            QSlimEdge* e = list[i];
            const std::int32_t u = e->vertex1 == r ? e->vertex2 : e->vertex1;
            if (u != k && std::find(ring.begin(), ring.end(), u) == ring.end()) {
                e->vertex1 = k;
                e->vertex2 = u;
                edgeLists[k].add(e);
            } else {
                detach(e, u);
                heap.remove(e);
                if (e != skip) delete e;
            }
        }
        list.reset();
    }
    void reevaluateAround(std::int32_t v) {
        EdgeList& list = edgeLists[v];
        for (std::int64_t i = 0; i < list.length; ++i) evaluate(*list[i]);
    }
    void defer(QSlimEdge* e, int& deferrals) {
        e->key *= 1.2;
        if (e->isInHeap())
            heap.update(e);
        else
            heap.insert(e);
        ++deferrals;
    }
    bool merge(std::int32_t k, std::int32_t r);
    void repair(const std::vector<std::int32_t>& degenerate);

    QEMBase::Block<QEMBase::Quadric3> quadrics;
    QEMBase::Block<EdgeList> edgeLists;
    QEMBase::Heap heap;
    double boundaryWeight = 1.0;
    bool areaWeighting = true;
};

void SimplifyByQEMState::init() {
    const int slots = points.getNumberOfPointSlots();
    quadrics.initialize(slots + 1);
    edgeLists.initialize(slots + 1);

    std::vector<Point3> normals;
    std::vector<double> areas;
    mesh.getNormalOfFaces(normals, &areas);
    int count = 0;
    std::int32_t ids[4];
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        if (mesh.getVerticesOfFace(f, count, ids, false) != 0 || count < 3) continue;
        const Point3& n = normals[static_cast<std::size_t>(f)];
        const double area = areas[static_cast<std::size_t>(f)];
        const Point3 p0 = position(ids[0]);
        QEMBase::Quadric3 q(n[0], n[1], n[2], -(n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]), area);
        if (areaWeighting) q.scale(area);
        for (int k = 0; k < count; ++k) quadrics[ids[k]].add(q);
    }
    for (std::int32_t v = 0; v < slots; ++v)
        if (!mesh.isIsolatedVertex(v)) quadrics[v].addToConstant(0.01);

    std::vector<std::pair<std::int32_t, std::int32_t>> boundary;
    {
        std::vector<PolyLoopI*> loops;
        mesh.getOutLoops(loops);
        std::vector<std::int32_t> loopIds;
        for (PolyLoopI* loop : loops) {
            loop->getVertexIds(loopIds);
            for (std::size_t k = 0; k < loopIds.size(); ++k) {
                const std::int32_t a = loopIds[k], b = loopIds[(k + 1) % loopIds.size()];
                boundary.emplace_back(std::min(a, b), std::max(a, b));
            }
            delete loop;
        }
    }
    std::sort(boundary.begin(), boundary.end());
    std::vector<std::int32_t> faces;
    for (const auto& [a, b] : boundary) {
        mesh.getAdjacentFacesOfEdge(a, b, faces);
        if (faces.empty()) continue;
        const Point3 pa = position(a), e = position(b) - pa;
        Point3 n;
        mesh.getNormalOfFace(faces[0], n);
        Point3 m(e[1] * n[2] - e[2] * n[1], e[2] * n[0] - e[0] * n[2], e[0] * n[1] - e[1] * n[0]);
        const double ml = m.length();
        if (ml > 0.0) m = m / ml;
        const double weight = areaWeighting ? boundaryWeight * e.squaredLength() : boundaryWeight;
        QEMBase::Quadric3 q(m[0], m[1], m[2], -(m[0] * pa[0] + m[1] * pa[1] + m[2] * pa[2]), weight);
        q.scale(weight);
        quadrics[a].add(q);
        quadrics[b].add(q);
    }

    std::set<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        if (mesh.getVerticesOfFace(f, count, ids, false) != 0) continue;
        for (int k = 0; k < count; ++k) {
            const std::int32_t a = ids[k], b = ids[(k + 1) % count];
            if (a != b) pairs.emplace(std::min(a, b), std::max(a, b));
        }
    }
    for (const auto& [a, b] : pairs) evaluate(*newEdge(a, b));
}

void SimplifyByQEMState::evaluate(QSlimEdge& e) {
    const QEMBase::Quadric3& q1 = quadrics[e.vertex1];
    const QEMBase::Quadric3& q2 = quadrics[e.vertex2];
    const QEMBase::Quadric3 q = q1 + q2;
    if (!q.optimize(e.target)) {
        const Point3 p1 = position(e.vertex1), p2 = position(e.vertex2);
        int small = -1;
        placeAroundMidpoint(p1.data(), q1, p2.data(), q2, 0.01, 1e-6, e.target, &small);
        if (small >= 0 && small != 2) std::printf("*** \xE5\x9B\xBA\xE6\x9C\x89\xE5\x80\xA4\xE3\x81\xAE\xE9\xA0\x86\xE5\xBA\x8F\xE3\x81\x8C\xE7\x9F\x9B\xE7\x9B\xBE\xE3\x81\x97\xE3\x81\xA6\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99 ***");
    }
    e.key = -q.evaluate(e.target);
    if (e.isInHeap())
        heap.update(&e);
    else
        heap.insert(&e);
}

bool SimplifyByQEMState::merge(std::int32_t k, std::int32_t r) {
    // The mesh first, so that a refused merge changes nothing.
    std::vector<std::int32_t> ring, changed, removed;
    mesh.getAdjacentVerticesOfVertex(k, ring);
    if (mesh.collapseTriangleEdge(k, r, changed, removed, false, false, 1e-14) != 0) return false;
    quadrics[k].add(quadrics[r]);
    relink(k, r, ring, nullptr);
    reevaluateAround(k);
    return true;
}

void SimplifyByQEMState::repair(const std::vector<std::int32_t>& degenerate) {
    constexpr double kShort = 1e-8;
    std::vector<std::pair<double, std::int32_t>> flat;
    std::vector<std::int32_t> tiny;
    int count = 0;
    std::int32_t ids[4];
    for (std::int32_t f : degenerate) {
        if (!mesh.isEffectiveFace(f) || mesh.getVerticesOfFace(f, count, ids, false) != 0 || count < 3) continue;
        const Point3 pa = position(ids[0]), pb = position(ids[1]), pc = position(ids[2]);
        const double bc = (pb - pc).length(), ca = (pc - pa).length(), ab = (pa - pb).length();
        if (bc <= kShort && ca <= kShort && ab <= kShort)
            tiny.push_back(f);
        else if (bc <= kShort)
            merge(ids[1], ids[2]);
        else if (ca <= kShort)
            merge(ids[2], ids[0]);
        else if (ab <= kShort)
            merge(ids[0], ids[1]);
        else
            flat.emplace_back(std::max({bc, ca, ab}), f);
    }
    std::stable_sort(flat.begin(), flat.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<std::int32_t> faces, opposite, changed, created;
    for (const auto& entry : flat) {
        const std::int32_t f = entry.second;
        if (!mesh.isEffectiveFace(f) || mesh.getVerticesOfFace(f, count, ids, false) != 0 || count < 3) continue;
        const std::int32_t A = ids[0], B = ids[1], C = ids[2];
        const Point3 pa = position(A), pb = position(B), pc = position(C);
        const double bc = (pb - pc).length(), ca = (pc - pa).length(), ab = (pa - pb).length();
        std::int32_t s0 = A, s1 = B, apex = C;
        if (bc > ca && bc > ab) {
            s0 = B; s1 = C; apex = A;
        } else if (ca > ab && ca > bc) {
            s0 = C; s1 = A; apex = B;
        }
        mesh.deleteFace(f, false, nullptr, true);
        mesh.getAdjacentFacesOfEdge(s0, s1, faces);
        opposite.clear();
        for (std::int32_t g : faces) {
            int n = 0;
            std::int32_t gid[4];
            if (mesh.getVerticesOfFace(g, n, gid, false) != 0) continue;
            for (int k = 0; k < n; ++k)
                if (gid[k] != s0 && gid[k] != s1) {
                    opposite.push_back(gid[k]);
                    break;
                }
        }
        if (!faces.empty() && mesh.splitTriangle(s0, s1, apex, changed, created, true) != 0) continue;
        if (QSlimEdge* side = edgeBetween(s0, s1)) release(side);
        const Point3 apexPosition = position(apex);
        for (std::int32_t o : opposite) {
            if (o == apex || edgeBetween(apex, o)) continue;
            QSlimEdge* e = newEdge(apex, o);
            for (int k = 0; k < 3; ++k) e->target[k] = apexPosition[k];
            e->key = -(quadrics[apex] + quadrics[o]).evaluate(apexPosition.data());
            heap.insert(e);
        }
    }
    std::vector<std::int32_t> around;
    for (std::int32_t f : tiny) {
        if (!mesh.isEffectiveFace(f) || mesh.getVerticesOfFace(f, count, ids, false) != 0 || count < 3) continue;
        const std::int32_t A = ids[0], B = ids[1], C = ids[2];
        quadrics[A].add(quadrics[B]);
        quadrics[A].add(quadrics[C]);
        mesh.deleteFace(f, false, nullptr, true);
        for (std::int32_t v : {B, C}) {
            mesh.getAdjacentFacesOfVertex(v, around);
            for (std::int32_t g : around) mesh.replaceVertexOfFace(g, v, A);
        }
        for (auto [x, y] : {std::pair{A, B}, std::pair{B, C}, std::pair{C, A}})
            if (QSlimEdge* e = edgeBetween(x, y)) release(e);
    }
}

int SimplifyByQEMState::simplify() {
    int edgeCount = mesh.getNumberOfEdges();
    const int pointCount = points.getNumberOfEffectivePoints();
    const int faceCount = mesh.getNumberOfFaces();
    const int target = faceCount - static_cast<int>(faceCount * rate / 100.0);
    const int v = static_cast<int>(rate / 10.0);
    static constexpr int kValues[9] = {30, 40, 50, 55, 60, 65, 70, 75, 90};
    int thresholds[9];
    bool reported[9] = {};
    for (int k = 0, t = faceCount; k < 9; ++k) {
        t = t - t * v / 100;
        thresholds[k] = t;
    }
    int deferrals = 0;
    long long iterations = 0;
    std::vector<std::int32_t> faces1, faces2, shared, others, ring1, ring2, degenerate;
    std::vector<Point3> before;
    std::vector<int> beforeStatus;
    for (;;) {
        const int faces = mesh.getNumberOfFaces();
        if (faces <= target) return 0;
        if (++iterations % 10 == 0 && progress->isUpdateTime()) progress->updateModel(&mesh, true);
        for (int k = 0; k < 9; ++k)
            if (!reported[k] && faces < thresholds[k]) {
                if (progress->checkCancel(true)) return 0;
                progress->updateProgress(kValues[k]);
                reported[k] = true;
                break;
            }
        auto* edge = static_cast<QSlimEdge*>(heap.extract());
        if (!edge) return 1;
        if (edgeCount < 0 || deferrals > pointCount) {
            heap.insert(edge);
            return 1;
        }
        const std::int32_t v1 = edge->vertex1, v2 = edge->vertex2;
        if (!points.isEffectivePoint(v1) || !points.isEffectivePoint(v2)) {
            release(edge);
            continue;
        }
        mesh.getAdjacentFacesOfVertex(v1, faces1);
        mesh.getAdjacentFacesOfVertex(v2, faces2);
        shared.clear();
        others.clear();
        for (std::int32_t f : faces1)
            (std::find(faces2.begin(), faces2.end(), f) != faces2.end() ? shared : others).push_back(f);
        for (std::int32_t f : faces2)
            if (std::find(faces1.begin(), faces1.end(), f) == faces1.end()) others.push_back(f);

        int count = 0;
        std::int32_t ids[4];
        bool poor = false;
        for (std::int32_t f : shared) {
            if (mesh.getVerticesOfFace(f, count, ids, false) != 0 || count < 3) continue;
            if (triangleQuality(position(ids[0]), position(ids[1]), position(ids[2])) < edge->qualityThreshold) {
                poor = true;
                break;
            }
        }
        mesh.getAdjacentVerticesOfVertex(v1, ring1);
        mesh.getAdjacentVerticesOfVertex(v2, ring2);
        int common = 0;
        for (std::int32_t n : ring1)
            if (std::find(ring2.begin(), ring2.end(), n) != ring2.end()) ++common;
        if (common > 2) {
            defer(edge, deferrals);
            continue;
        }

        const Point3 o1 = position(v1), o2 = position(v2);
        const Point3 target3(edge->target[0], edge->target[1], edge->target[2]);
        before.resize(others.size());
        beforeStatus.resize(others.size());
        for (std::size_t i = 0; i < others.size(); ++i) beforeStatus[i] = mesh.getNormalOfFace(others[i], before[i]);
        setPosition(v1, target3);
        setPosition(v2, target3);
        degenerate.clear();
        bool flipped = false;
        for (std::size_t i = 0; i < others.size(); ++i) {
            Point3 after;
            const int s = mesh.getNormalOfFace(others[i], after);
            if (s == 1) degenerate.push_back(others[i]);
            if (beforeStatus[i] == 0 && s == 0 && before[i][0] * after[0] + before[i][1] * after[1] +
                                                          before[i][2] * after[2] < 0.9) {
                flipped = true;
                break;
            }
        }
        bool lowQuality = false;
        if (!flipped && !poor && degenerate.empty()) {
            for (std::int32_t f : others) {
                if (mesh.getVerticesOfFace(f, count, ids, false) != 0 || count < 3) continue;
                if (triangleQuality(position(ids[0]), position(ids[1]), position(ids[2])) < edge->qualityThreshold) {
                    edge->qualityThreshold = 0.8;
                    lowQuality = true;
                    break;
                }
            }
        }
        setPosition(v1, o1);
        setPosition(v2, o2);
        if (flipped || lowQuality) {
            defer(edge, deferrals);
            continue;
        }

        // The mesh collapses first, so that a refused collapse leaves the
        // quadrics and the edge lists as they were.
        setPosition(v1, target3);
        std::vector<std::int32_t> changed, removed;
        if (mesh.collapseTriangleEdge(v1, v2, changed, removed, false, false, 1e-14) != 0) {
            setPosition(v1, o1);
            release(edge);
            continue;
        }
        quadrics[v1].add(quadrics[v2]);
        relink(v1, v2, ring1, edge);
        reevaluateAround(v1);
        if (!degenerate.empty()) repair(degenerate);
        edgeCount -= deferrals;
        deferrals = 0;
        delete edge;
    }
}

} // namespace

int PolyHedronOperator::simplifyByQEM(PolyHedronI& mesh, double rate) {
    if (!mesh.getPointCloudI()) return 1;
    SimplifyByQEMState state(mesh, rate);
    try {
        state.init();
    } catch (const std::bad_alloc& e) {
        // An incomplete set-up must not drive the collapse loop.
        std::cerr << "simplifyByQEM::init ERROR " << e.what() << std::endl;
        return -10;
    }
    if (state.progress->checkCancel(true)) return 0;
    state.progress->updateProgress(20);
    int status = 0;
    try {
        status = state.simplify();
    } catch (const std::bad_alloc& e) {
        std::cerr << "simplifyByQEM::simplify ERROR " << e.what() << std::endl;
        return -10;
    }
    state.progress->updateProgress(100);
    return status == 1 ? 1 : 0;
}

} // namespace Facetta
