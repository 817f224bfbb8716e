// Self-intersection cleaner: the detection of intersecting face pairs, the
// merging of their segment ends and the chaining of the segments into lines.
#include "cleaner/PolySelfIntersectionCleaner.h"

#include "bvh/BVHFace.h"
#include "bvh/BVHTreeCore.h"
#include "mesh/TraceScope.h"
#include "mesh/WorkerThreads.h"

#include <facetta/BVHBoxTracerI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/EPolyReturn.h>
#include <facetta/Intersect.h>
#include <facetta/PolyEdgeAligner.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/VolumeResultS.h>

#include <numerix/AABBT.h>
#include <numerix/MathematicalOperator.h>

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Box3 = Numerix::AABBT<double, 3>;

constexpr const char* kDetectName = "Facetta::PolySelfIntersectionCleaner::detect";
constexpr int kNoDepthLimit = 2147483647;


// Corners of a triangle, read once per face.
struct Triangle {
    std::int32_t id[3];
    const double* p[3];
    double lo[3];
    double hi[3];

    // False when a corner has no coordinates.
    bool load(const PolyHedronI& mesh, const PolygonFaceS& face) {
        for (int k = 0; k < 3; ++k) {
            id[k] = face.mVtxId[k];
            p[k] = mesh.getPointerOfPoint(id[k]);
            if (!p[k]) return false;
        }
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min({p[0][a], p[1][a], p[2][a]});
            hi[a] = std::max({p[0][a], p[1][a], p[2][a]});
        }
        return true;
    }
    // From the leaf copy of a face tree: ids and corners (3 doubles each).
    void load(const std::int32_t* ids, const double* corners) {
        for (int k = 0; k < 3; ++k) {
            id[k] = ids[k];
            p[k] = corners + 3 * k;
        }
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min({p[0][a], p[1][a], p[2][a]});
            hi[a] = std::max({p[0][a], p[1][a], p[2][a]});
        }
    }
    bool apartFrom(const Triangle& t) const {
        for (int a = 0; a < 3; ++a)
            if (hi[a] < t.lo[a] || t.hi[a] < lo[a]) return true;
        return false;
    }
    bool has(std::int32_t v) const { return id[0] == v || id[1] == v || id[2] == v; }
};

Point3 point(const double* p) { return Point3(p[0], p[1], p[2]); }

// Unit normal as the mesh gives it: (p1 - p0) x (p2 - p1), left unnormalised
// when it is shorter than the double epsilon.
Point3 normalOf(const Triangle& t) {
    const Point3 a = point(t.p[1]) - point(t.p[0]);
    const Point3 b = point(t.p[2]) - point(t.p[1]);
    Point3 n = a.cross(b);
    const double length = n.length();
    if (length >= 2.220446049250313e-16) n /= length;
    return n;
}

// Normalised unless shorter than 2^-52.
Point3 unit(Point3 v) {
    const double length = v.length();
    if (length >= 2.220446049250313e-16) v /= length;
    return v;
}

// Whether P's extent across each of its edges, in the plane of normal n,
// overlaps Q's extent beyond touching.
bool overlapsAcrossEdges(const Triangle& P, const Triangle& Q, const Point3& n) {
    for (int k = 0; k < 3; ++k) {
        const Point3 edge = unit(point(P.p[(k + 2) % 3]) - point(P.p[(k + 1) % 3]));
        const Point3 axis = unit(n.cross(edge));
        const double a = point(P.p[k]).dot(axis), b = point(P.p[(k + 1) % 3]).dot(axis);
        const double pLo = std::min(a, b), pHi = std::max(a, b);
        double qLo = point(Q.p[0]).dot(axis), qHi = qLo;
        for (int m = 1; m < 3; ++m) {
            const double q = point(Q.p[m]).dot(axis);
            qLo = std::min(qLo, q);
            qHi = std::max(qHi, q);
        }
        auto strictlyIn = [](double x, double lo, double hi) { return lo < x && x < hi; };
        const bool overlap = strictlyIn(pLo, qLo, qHi) || strictlyIn(pHi, qLo, qHi) || strictlyIn(qLo, pLo, pHi) ||
                             strictlyIn(qHi, pLo, pHi);
        if (!overlap) return false;
    }
    return true;
}

// Whether the line along which t meets j's plane (t shares j's corner c;
// its other corners lie at the signed distances d from the plane) leaves c
// outside j's angle at c by more than small: then the two meet only at c.
// False when j has no unit normal.
bool leavesCorner(const Triangle& J, int c, const Point3& n, const double* const* other, const double* d,
                  double small) {
    if (std::abs(n.length() - 1.0) > 1e-9) return false;
    // The far end of the meeting line: a corner on the plane, or the
    // crossing of the edge between the two corners.
    Point3 q;
    if (std::abs(d[0]) < small) q = point(other[0]);
    else if (std::abs(d[1]) < small) q = point(other[1]);
    else q = point(other[0]) + (point(other[1]) - point(other[0])) * (d[0] / (d[0] - d[1]));
    const Point3 corner = point(J.p[c]);
    Point3 u = q - corner;
    u -= n * u.dot(n);
    const Point3 a = point(J.p[(c + 1) % 3]) - corner, b = point(J.p[(c + 2) % 3]) - corner;
    // Signed distance from the line through the corner along e, positive on
    // the side of the other edge f.
    auto inside = [&](const Point3& e, const Point3& f) {
        Point3 m = n.cross(e);
        const double length = m.length();
        if (!(length > 0.0)) return 0.0;
        m /= length;
        if (m.dot(f) < 0.0) m = m * -1.0;
        return u.dot(m);
    };
    return inside(a, b) < -small || inside(b, a) < -small;
}

// A found pair with the position of its target, so that the parallel result
// can be put in the order of a serial run.
struct Found {
    std::int64_t target;
    std::int64_t order;  // the candidate's place in the target's search
    IsectInfo record;
};

// The pair search of one thread: the current target face j and the tests of
// one candidate face t against it.
struct PairSearch {
    const PolyHedronI& mesh;
    const std::unordered_set<std::int32_t>* excluded;
    bool wholeMesh;
    double eps;
    double small;
    bool lineTrace;
    const TraceScope& trace;
    std::vector<Found>& found;

    std::int64_t target = 0;
    std::int64_t order = 0;
    std::int32_t j = -1;
    Triangle J{};
    bool haveNormal = false;
    Point3 normalJ{0.0, 0.0, 0.0};
    bool unitNormal = false;
    bool counting = false;  // only for the trace
    int candidates = 0;

    void start(std::int64_t i, std::int32_t face) {
        target = i;
        j = face;
        haveNormal = false;
        candidates = 0;
    }

    // Whether triangle T meets the closed box of J: a corner inside, or the
    // triangle passing through it (the box tracer's test).
    bool meetsBox(const Triangle& T) const {
        for (int k = 0; k < 3; ++k) {
            bool in = true;
            for (int a = 0; a < 3 && in; ++a) in = J.lo[a] <= T.p[k][a] && T.p[k][a] <= J.hi[a];
            if (in) return true;
        }
        bool meets = false;
        const Box3 box(Point3(J.lo[0], J.lo[1], J.lo[2]), Point3(J.hi[0], J.hi[1], J.hi[2]));
        if (Numerix::MathematicalOperator::checkInterferenceOfBoxAndTriangle(box, T.p[0], T.p[1], T.p[2], meets) != 0)
            return false;
        return meets;
    }

    // Candidate t with its four vertex ids and its corners; boxTested when
    // the search already kept only triangles meeting J's box.
    // The cheap tests, inline in the walk: order, kind, box, edge neighbours.
    void consider(std::int32_t t, const std::int32_t* ids, const double* corners, bool boxTested) {
        if (counting) ++candidates;
        if (wholeMesh ? !(j < t) : t == j) return;
        if (ids[3] != ids[2]) return;  // quadrangles are not examined
        for (int a = 0; a < 3; ++a) {
            const double x = corners[a], y = corners[3 + a], z = corners[6 + a];
            if (std::max(x, std::max(y, z)) < J.lo[a] || J.hi[a] < std::min(x, std::min(y, z))) return;
        }
        // Faces sharing two vertices share an edge; one shared vertex makes a
        // vertex neighbour.
        int sharedCount = 0;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t v = ids[k];
            if (J.has(v) && (k == 0 || v != ids[k - 1]) && (k < 2 || v != ids[0])) ++sharedCount;
        }
        if (sharedCount >= 2) return;
        if (!haveNormal) {
            normalJ = normalOf(J);
            haveNormal = true;
            unitNormal = std::abs(normalJ.length() - 1.0) < 1e-9;
        }
        // The usual neighbour: a vertex neighbour with both other corners on
        // one side of J's plane (the test of examine, done here first).
        if (sharedCount == 1) {
            const double* base = J.p[0];
            double d[2];
            int m = 0;
            for (int k = 0; k < 3 && m < 2; ++k) {
                if (J.has(ids[k])) continue;
                const double* q = corners + 3 * k;
                d[m++] = (q[0] - base[0]) * normalJ[0] + (q[1] - base[1]) * normalJ[1] + (q[2] - base[2]) * normalJ[2];
            }
            if (m == 2 && std::abs(d[0]) >= small && std::abs(d[1]) >= small && (d[0] > 0.0) == (d[1] > 0.0)) return;
        }
        examine(t, ids, corners, boxTested, sharedCount);
    }

    [[gnu::noinline]] void examine(std::int32_t t, const std::int32_t* ids, const double* corners, bool boxTested,
                                   int sharedCount) {
        if (excluded && excluded->count(t) != 0) return;
        Triangle T;
        T.load(ids, corners);
        // Wholly on one side of J's plane, beyond twice the tolerance of the
        // triangle test: that test would find no meeting.
        if (sharedCount == 0 && unitNormal) {
            const Point3 base = point(J.p[0]);
            double lo = 0.0, hi = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double d = (point(T.p[k]) - base).dot(normalJ);
                lo = k == 0 ? d : std::min(lo, d);
                hi = k == 0 ? d : std::max(hi, d);
            }
            if (lo > 2.0 * eps || hi < -2.0 * eps) return;
        }
        // A vertex neighbour always meets J's box at the shared corner; any
        // other face is held to the box only when it meets J at all.
        IsectInfo record;
        record.faceA = j;
        record.faceB = t;
        double s0[3] = {0.0, 0.0, 0.0}, s1[3] = {0.0, 0.0, 0.0};
        bool coplanar = false;
        if (sharedCount == 1) {
            int common = 0;
            while (common < 3 && !T.has(J.id[common])) ++common;
            const std::int32_t v = J.id[common];
            double d[2];
            const double* other[2];
            int m = 0;
            for (int k = 0; k < 3 && m < 2; ++k)
                if (T.id[k] != v) {
                    other[m] = T.p[k];
                    d[m++] = (point(T.p[k]) - point(J.p[0])).dot(normalJ);
                }
            if (m < 2) return;
            if (std::abs(d[0]) < small && std::abs(d[1]) < small) {
                if (!overlapsAcrossEdges(J, T, normalJ) || !overlapsAcrossEdges(T, J, normalJ)) return;
                record.coplanar = true;
            } else if (std::abs(d[0]) >= small && std::abs(d[1]) >= small && (d[0] > 0.0) == (d[1] > 0.0)) {
                return;
            } else {
                // t meets j's plane along a line from the shared vertex;
                // when that line leaves the vertex outside j's corner the two
                // touch only at the vertex.
                if (leavesCorner(J, common, normalJ, other, d, small)) return;
                if (!Numerix::MathematicalOperator::hasIntersection(J.p[0], J.p[1], J.p[2], T.p[0], T.p[1], T.p[2],
                                                                    coplanar, s0, s1, &eps))
                    return;
                if (!coplanar && point(s0).distance(point(s1)) < small) return;
                // Within epsilon of one plane the shared vertex alone makes
                // the triangles meet: they count only when they overlap
                // beyond it.
                if (coplanar && (!overlapsAcrossEdges(J, T, normalJ) || !overlapsAcrossEdges(T, J, normalJ))) return;
                record.coplanar = coplanar;
            }
        } else {
            if (!Numerix::MathematicalOperator::hasIntersection(J.p[0], J.p[1], J.p[2], T.p[0], T.p[1], T.p[2],
                                                                coplanar, s0, s1, &eps))
                return;
            if (!boxTested && !meetsBox(T)) return;
            record.coplanar = coplanar;
        }
        if (!record.coplanar) {
            record.point1 = point(s0);
            record.point2 = point(s1);
        }
        if (lineTrace) {
#pragma omp critical(selfIntersectionTrace)
            trace.line(eLogLevelDetail1, L" face f%d and f%d intersect.", j, t);
        }
        found.push_back(Found{target, order, record});
    }
};

// The walk of the library's own face tree with the box of J: box tests in
// place and the leaves read from the tree's copies of ids and corners, in
// the order the box tracer visits them.
struct BoxWalk {
    PairSearch& search;
    const bvh::FaceLeafData data;
    int checkBox(const Box3& box) const {
        const Triangle& J = search.J;
        for (int a = 0; a < 3; ++a)
            if (box.getMax()[a] < J.lo[a] || J.hi[a] < box.getMin()[a]) return 0;
        return 1;
    }
    int leafItems(const bvh::CompactNode<3>& node) {
        for (std::int32_t k = node.begin; k < node.begin + node.count; ++k) {
            search.order = k;
            search.consider(data.ids[k], data.vertices[k].data(), data.corners + 12 * static_cast<std::ptrdiff_t>(k),
                            false);
        }
        return 0;
    }
    void prefetchLeaf(const bvh::CompactNode<3>& node) const {
        const auto* corners = reinterpret_cast<const char*>(data.corners + 12 * static_cast<std::ptrdiff_t>(node.begin));
        for (std::int32_t k = 0; k < 12 * 8 * node.count; k += 64) __builtin_prefetch(corners + k);
    }
};

// The leaves of the face tree whose boxes meet a box, in walk order.
struct LeafCollect {
    const Box3& box;
    std::vector<const bvh::CompactNode<3>*>& leaves;
    int checkBox(const Box3& b) const {
        for (int a = 0; a < 3; ++a)
            if (b.getMax()[a] < box.getMin()[a] || box.getMax()[a] < b.getMin()[a]) return 0;
        return 1;
    }
    int leafItems(const bvh::CompactNode<3>& node) {
        leaves.push_back(&node);
        return 0;
    }
    void prefetchLeaf(const bvh::CompactNode<3>&) const {}
};

} // namespace

void PolySelfIntersectionCleaner::detect(const double* progressRange) {
    TraceScope trace(kDetectName, TraceScope::EnterExit);
    if (!m_mesh) {
        m_status = ePolyBadArgument;
        return;
    }
    PolyHedronI& mesh = *m_mesh;
    if (m_tolerance <= 0.0) {
        Box3 box = Box3::emptyBox();
        PolyHedronOperator::getBoundaryBox(mesh, box);
        m_tolerance = box.getDiagonalLength() * 1e-6;
    }
    m_squaredTolerance = m_tolerance * m_tolerance;
    const double eps = m_tolerance;
    const double small = eps / 128.0;

    m_status = 0;
    m_intersections.clear();
    PolyProgressManagerI* progress = getPolyProgressManager();
    const bool ranged = progressRange != nullptr;
    const double start = ranged ? progressRange[0] : 0.0, end = ranged ? progressRange[1] : 0.0;
    if (ranged) {
        trace.enter(L"epsilon= %g, facenum= %d, progress: %g - %g .", eps, m_faceNumber, start, end);
        progress->updateProgress(static_cast<int>(start));
    } else {
        trace.enter(L"epsilon= %g, facenum= %d.", eps, m_faceNumber);
    }

    const bool wholeMesh = m_targetFaces.empty();
    std::vector<std::int32_t> allFaces;
    if (wholeMesh) {
        const int status = mesh.getAllIdOfFace(allFaces);
        if (status < 0) {
            logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::detect->PolyHedron::getAllIdOfFace. status= %d",
                      status);
            m_status = ePolyStepFailed;
            return;
        }
    }
    const std::vector<std::int32_t>& targets = wholeMesh ? allFaces : m_targetFaces;
    const std::unordered_set<std::int32_t>* excluded =
        m_excludedFaces && !m_excludedFaces->empty() ? m_excludedFaces : nullptr;
    trace.line(eLogLevelDetail3, L"PolySelfIntersectionCleaner::detect: %d target faces, %d exclude faces",
               static_cast<int>(targets.size()), excluded ? static_cast<int>(excluded->size()) : 0);

    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(&mesh));
    if (!tree) {
        logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::detect->createBVHFace. result is nullptr!!");
        m_status = ePolyAllocationFailed;
        return;
    }
    {
        // The library's own tree builds on the threads of the search.
        if (auto* own = dynamic_cast<BVHFace*>(tree.get())) own->setBuildThreads(openMpThreads());
        const int status = tree->create(10, kNoDepthLimit, 1);
        if (status < 0) {
            logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::detect->BVHFace::create. status= %d", status);
            m_status = ePolyStepFailed;
            return;
        }
    }
    if (progress->checkStopRequest()) {
        m_status = ePolyStopped;
        return;
    }

    const std::int64_t n = static_cast<std::int64_t>(targets.size());
    const std::int64_t mask = n < 16 ? -1 : (std::int64_t{1} << (static_cast<int>(std::floor(std::log2(n))) - 3)) - 1;
    const bool lineTrace = trace.on();
    const bool countTrace = lineTrace && trace.logger().getLogLevel() <= eLogLevelDetail2;

    std::atomic<int> shared{0};
    std::vector<std::vector<Found>> perThread(static_cast<std::size_t>(openMpThreads()));

    // The library's own tree is walked in place; any other goes through a
    // box tracer.
    const BVHFace* ownTree = dynamic_cast<const BVHFace*>(tree.get());
    // With the whole mesh the targets go in the tree's leaf order: the faces
    // of one leaf share one walk with the leaf's box, and each of them then
    // visits those of the leaves found that its own box meets, which are the
    // leaves and the order of its own walk. Records keep the position of their
    // target in id order.
    std::vector<std::int32_t> positionInTargets, leafNodeAt;
    if (wholeMesh && ownTree) {
        const bvh::FaceLeafData data = ownTree->leafData();
        const auto& nodes = ownTree->core().nodes();
        leafNodeAt.assign(static_cast<std::size_t>(n), -1);
        bool complete = true;
        for (std::size_t q = 0; q < nodes.size() && complete; ++q) {
            if (!nodes[q].holdsItems()) continue;
            for (std::int32_t p = nodes[q].begin; p < nodes[q].begin + nodes[q].count; ++p) {
                if (p < 0 || p >= n) {
                    complete = false;
                    break;
                }
                leafNodeAt[static_cast<std::size_t>(p)] = static_cast<std::int32_t>(q);
            }
        }
        // Face id -> position in the targets (every effective face, ascending).
        std::vector<std::int32_t> positionOfId(static_cast<std::size_t>(std::max(0, mesh.getNumberOfFaceSlots())), -1);
        for (std::int64_t i = 0; i < n && complete; ++i) {
            const std::int32_t f = targets[static_cast<std::size_t>(i)];
            complete = f >= 0 && static_cast<std::size_t>(f) < positionOfId.size();
            if (complete) positionOfId[static_cast<std::size_t>(f)] = static_cast<std::int32_t>(i);
        }
        positionInTargets.resize(static_cast<std::size_t>(n));
        for (std::int64_t p = 0; p < n && complete; ++p) {
            const std::int32_t f = data.ids[p];
            complete = leafNodeAt[static_cast<std::size_t>(p)] >= 0 && f >= 0 &&
                       static_cast<std::size_t>(f) < positionOfId.size() && positionOfId[static_cast<std::size_t>(f)] >= 0;
            if (complete) positionInTargets[static_cast<std::size_t>(p)] = positionOfId[static_cast<std::size_t>(f)];
        }
        if (!complete) {
            positionInTargets.clear();
            leafNodeAt.clear();
        }
    }
    const bool leafOrder = !positionInTargets.empty();
#pragma omp parallel num_threads(static_cast<int>(perThread.size()))
    {
        std::vector<Found>& found = perThread[static_cast<std::size_t>(omp_get_thread_num())];
        std::unique_ptr<BVHBoxTracerI> tracer;
        if (!ownTree) {
            tracer.reset(BVHFactory::createBVHBoxTracer());
            if (!tracer) {
#pragma omp critical(selfIntersectionTrace)
                logAlways(eLogLevelError,
                          L"PolySelfIntersectionCleaner::detect->createBVHBoxTracer. result is nullptr!!");
                shared.store(ePolyAllocationFailed);
            }
        }
        std::vector<VolumeResultS> candidates;
        if (tracer) tracer->setResultContainer(&candidates);
        const bool master = omp_get_thread_num() == 0;
        PairSearch search{mesh, excluded, wholeMesh, eps, small, lineTrace, trace, found};
        search.counting = countTrace;
        PairSearch swapped{mesh, excluded, wholeMesh, eps, small, lineTrace, trace, found};
        std::int32_t ids[4];
        double corners[9];
        std::vector<const bvh::CompactNode<3>*> nearLeaves;
        std::int32_t walkedLeaf = -1;

#pragma omp for schedule(dynamic, 32)
        for (std::int64_t i = 0; i < n; ++i) {
            if (shared.load(std::memory_order_relaxed) != 0 || (!ownTree && !tracer)) continue;
            const std::int64_t position = leafOrder ? positionInTargets[static_cast<std::size_t>(i)] : i;
            const std::int32_t j = targets[static_cast<std::size_t>(position)];
            search.start(position, j);
            bool examine = !(excluded && excluded->count(j) != 0);
            if (examine && leafOrder) {
                // The tree's own copy of the face, next to its neighbours'.
                const bvh::FaceLeafData data = ownTree->leafData();
                const bvh::FaceVertices& v = data.vertices[i];
                examine = v[3] == v[2];
                if (examine) search.J.load(v.data(), data.corners + 12 * i);
            } else if (examine) {
                const PolygonFaceS* face = mesh.isEffectiveFace(j) ? mesh.getPointerOfFace(j) : nullptr;
                examine = face && face->isTriangle() && search.J.load(mesh, *face);
            }
            if (examine) {
                int status = 0;
                if (leafOrder) {
                    const std::int32_t leaf = leafNodeAt[static_cast<std::size_t>(i)];
                    const auto& core = ownTree->core();
                    if (leaf != walkedLeaf) {
                        nearLeaves.clear();
                        LeafCollect collect{core.nodes()[static_cast<std::size_t>(leaf)].box, nearLeaves};
                        status = core.walkPairs(collect, false);
                        walkedLeaf = leaf;
                    }
                    // Each pair once, from the face placed first in the
                    // tree; it is judged as the search of its smaller id
                    // judges it, and recorded there.
                    const bvh::FaceLeafData data = ownTree->leafData();
                    BoxWalk walk{search, data};
                    const std::int32_t here = static_cast<std::int32_t>(i);
                    for (const bvh::CompactNode<3>* node : nearLeaves) {
                        const std::int32_t last = node->begin + node->count;
                        if (last <= here + 1 || walk.checkBox(node->box) != 1) continue;
                        for (std::int32_t q = std::max(node->begin, here + 1); q < last; ++q) {
                            const std::int32_t y = data.ids[q];
                            const bvh::FaceVertices& v = data.vertices[q];
                            const double* c = data.corners + 12 * static_cast<std::ptrdiff_t>(q);
                            if (j < y) {
                                search.order = q;
                                search.consider(y, v.data(), c, false);
                                continue;
                            }
                            if (v[3] != v[2] || (excluded && excluded->count(y) != 0)) continue;
                            bool apart = false;
                            for (int a = 0; a < 3 && !apart; ++a)
                                apart = std::max({c[a], c[3 + a], c[6 + a]}) < search.J.lo[a] ||
                                        search.J.hi[a] < std::min({c[a], c[3 + a], c[6 + a]});
                            if (apart) continue;
                            swapped.start(positionInTargets[static_cast<std::size_t>(q)], y);
                            swapped.J.load(v.data(), c);
                            swapped.order = here;
                            swapped.consider(j, data.vertices[i].data(), data.corners + 12 * i, false);
                        }
                    }
                } else if (ownTree) {
                    BoxWalk walk{search, ownTree->leafData()};
                    status = ownTree->core().walkPairs(walk, false);
                } else {
                    candidates.clear();
                    const Triangle& J = search.J;
                    tracer->setBox(Box3(Point3(J.lo[0], J.lo[1], J.lo[2]), Point3(J.hi[0], J.hi[1], J.hi[2])));
                    status = tree->search(tracer.get(), nullptr);
                    if (status >= 0)
                        for (const VolumeResultS& hit : candidates) {
                            const PolygonFaceS& other = *mesh.getPointerOfFace(hit.id);
                            bool ok = true;
                            for (int c = 0; c < 3 && ok; ++c) {
                                const double* q = mesh.getPointerOfPoint(other.mVtxId[c]);
                                ok = q != nullptr;
                                if (ok) std::copy(q, q + 3, corners + 3 * c);
                            }
                            std::copy(other.mVtxId, other.mVtxId + 4, ids);
                            search.order = &hit - candidates.data();
                            if (ok) search.consider(hit.id, ids, corners, true);
                        }
                }
                if (status < 0) {
#pragma omp critical(selfIntersectionTrace)
                    logAlways(eLogLevelError, L"PolySelfIntersectionCleaner::detect->BVHFace::search. status= %d",
                              status);
                    shared.store(ePolyStepFailed);
                }
                if (countTrace) {
#pragma omp critical(selfIntersectionTrace)
                    trace.line(eLogLevelDetail1, L" face f%d has %d interferes.", j,
                               search.candidates);
                }
            }
            if (master && (i & mask) == 0) {
                if (progress->checkStopRequest()) shared.store(ePolyStopped);
                if (ranged)
                    progress->updateProgress(
                        static_cast<int>(start + (end - start) * 0.9 * static_cast<double>(i) / static_cast<double>(n)));
            }
        }
    }
    tree.reset();

    // The order of a serial run: by target, and by the tree's order within one.
    std::vector<Found> all;
    {
        std::size_t total = 0;
        for (const auto& part : perThread) total += part.size();
        all.reserve(total);
        for (auto& part : perThread) all.insert(all.end(), part.begin(), part.end());
        std::sort(all.begin(), all.end(), [](const Found& a, const Found& b) {
            return a.target != b.target ? a.target < b.target : a.order < b.order;
        });
    }
    m_intersections.reserve(all.size());
    for (const Found& f : all) m_intersections.push_back(f.record);
    if (ranged) progress->updateProgress(static_cast<int>(start + (end - start) * 0.9));

    // A pair found from both of its faces is kept once.
    if (!wholeMesh && !m_intersections.empty()) {
        auto key = [](std::int32_t a, std::int32_t b) {
            return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
        };
        std::unordered_map<std::uint64_t, std::vector<std::size_t>> positions;
        for (std::size_t r = 0; r < m_intersections.size(); ++r)
            positions[key(m_intersections[r].faceA, m_intersections[r].faceB)].push_back(r);
        std::vector<char> removed(m_intersections.size(), 0);
        for (std::size_t r = 0; r < m_intersections.size(); ++r) {
            if (removed[r]) continue;
            const auto it = positions.find(key(m_intersections[r].faceB, m_intersections[r].faceA));
            if (it == positions.end()) continue;
            for (std::size_t later : it->second)
                if (later > r && !removed[later]) {
                    removed[later] = 1;
                    break;
                }
        }
        std::size_t kept = 0;
        for (std::size_t r = 0; r < m_intersections.size(); ++r)
            if (!removed[r]) m_intersections[kept++] = m_intersections[r];
        m_intersections.resize(kept);
    }

    m_status = shared.load();
    if (m_status != 0) return;

    buildLines();
    m_state |= kDetected;
    if (ranged) progress->updateProgress(static_cast<int>(end));
    trace.exit(L"%d Intersection pair(s) found.", static_cast<int>(m_intersections.size()));
}

void PolySelfIntersectionCleaner::buildLines() {
    TraceScope trace(kDetectName, TraceScope::EnterExit);
    // The merging takes the segments; a coplanar pair has none.
    std::vector<Intersect> segments;
    segments.reserve(m_intersections.size());
    for (const IsectInfo& record : m_intersections) {
        if (record.coplanar) continue;
        Intersect s;
        s.faceId = record.faceA;
        s.otherId = record.faceB;
        for (int a = 0; a < 3; ++a) {
            s.start[a] = record.point1[a];
            s.end[a] = record.point2[a];
        }
        segments.push_back(s);
    }
    mergePoints(segments, m_intersectPoints, m_pointMap, true);

    m_segmentIndex.clear();
    std::vector<PolyEdgeS> edges;
    for (std::size_t r = 0; r < m_intersections.size(); ++r) {
        const IsectInfo& record = m_intersections[r];
        if (record.coplanar) continue;
        const auto a = m_pointMap.find(record.point1), b = m_pointMap.find(record.point2);
        if (a == m_pointMap.end() || b == m_pointMap.end() || a->second == b->second) continue;
        const std::int32_t hi = std::max(a->second, b->second), lo = std::min(a->second, b->second);
        edges.emplace_back(hi, lo);
        m_segmentIndex.emplace(std::make_pair(hi, lo), static_cast<std::int32_t>(r));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    m_intersectLines.clear();
    PolyEdgeAligner::connectEdges(edges, m_intersectLines);

    if (!trace.on()) return;
    for (std::size_t k = 0; k < m_intersectLines.size(); ++k) {
        const std::vector<std::int32_t>& line = m_intersectLines[k];
        if (line.empty()) continue;
        trace.line(eLogLevelDetail3, L" bnd[%d] (%d-%d) %d vertices, %s", static_cast<int>(k), line.front(),
                   line.back(), static_cast<int>(line.size()), line.front() == line.back() ? L"closed" : L"open");
    }
    if (trace.logger().getLogLevel() > eLogLevelDetail2 || m_intersections.empty()) return;
    int coplanarCount = 0;
    for (std::size_t r = 0; r < m_intersections.size(); ++r) {
        const IsectInfo& record = m_intersections[r];
        if (record.coplanar) {
            ++coplanarCount;
            continue;
        }
        const double length = record.point1.distance(record.point2);
        const int a = m_pointMap.count(record.point1) ? m_pointMap.at(record.point1) : -1;
        const int b = m_pointMap.count(record.point2) ? m_pointMap.at(record.point2) : -1;
        trace.line(length > 0.0 ? eLogLevelDetail2 : eLogLevelDetail1,
                   L"m_isect[%d]= {f(%d %d) v%d (%.8g %.8g %.8g) v%d (%.8g %.8g %.8g)}, lng=%.8g", static_cast<int>(r),
                   record.faceA, record.faceB, a, record.point1[0], record.point1[1], record.point1[2], b,
                   record.point2[0], record.point2[1], record.point2[2], length);
    }
    trace.line(eLogLevelDetail2, L" %d coPlanar pair(s) found.", coplanarCount);
    for (std::size_t r = 0; r < m_intersections.size(); ++r)
        if (m_intersections[r].coplanar)
            trace.line(eLogLevelDetail2, L"m_isect[%d]= {f(%d %d) coPlanner", static_cast<int>(r),
                       m_intersections[r].faceA, m_intersections[r].faceB);
}

} // namespace Facetta
