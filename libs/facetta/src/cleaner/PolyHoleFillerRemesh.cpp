// Refinement of the first hole triangulation to the density around the hole:
// centroid splits, circumcircle flips, tangential relaxation and smoothing of
// the new vertices.
#include "cleaner/PolyHoleFiller.h"

#include "mesh/WorkerThreads.h"

#include <facetta/EPolyReturn.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <utility>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using EdgeKey = std::pair<std::int32_t, std::int32_t>; // (larger, smaller)

// Below this many vertices the smoothing loops stay on the calling thread.
constexpr std::size_t kParallelVertices = 2048;

EdgeKey edgeKey(std::int32_t a, std::int32_t b) { return a > b ? EdgeKey{a, b} : EdgeKey{b, a}; }

std::uint64_t packedEdge(std::int32_t a, std::int32_t b) {
    const EdgeKey k = edgeKey(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(k.first)) << 32) |
           static_cast<std::uint32_t>(k.second);
}

std::array<std::int32_t, 3> sortedTriple(std::int32_t a, std::int32_t b, std::int32_t c) {
    std::array<std::int32_t, 3> t{a, b, c};
    std::sort(t.begin(), t.end());
    return t;
}

// Exact nearest distance to a fixed point set (the work loop) by a k-d tree:
// the split pass asks it once per face.
class NearestPoint {
public:
    explicit NearestPoint(std::vector<Point3> points) : m_points(std::move(points)) {
        m_order.resize(m_points.size());
        std::iota(m_order.begin(), m_order.end(), 0);
        m_axis.assign(m_points.size(), 0);
        build(0, m_order.size());
    }

    double distance(const Point3& q) const {
        double best = std::numeric_limits<double>::infinity();
        if (!m_points.empty()) search(0, m_order.size(), q, best);
        return std::sqrt(best);
    }

private:
    void build(std::size_t lo, std::size_t hi) {
        if (hi - lo <= 1) return;
        Point3 low = m_points[m_order[lo]], high = low;
        for (std::size_t k = lo; k < hi; ++k)
            for (int d = 0; d < 3; ++d) {
                low[d] = std::min(low[d], m_points[m_order[k]][d]);
                high[d] = std::max(high[d], m_points[m_order[k]][d]);
            }
        int axis = 0;
        for (int d = 1; d < 3; ++d)
            if (high[d] - low[d] > high[axis] - low[axis]) axis = d;
        const std::size_t mid = lo + (hi - lo) / 2;
        std::nth_element(m_order.begin() + static_cast<std::ptrdiff_t>(lo), m_order.begin() + static_cast<std::ptrdiff_t>(mid),
                         m_order.begin() + static_cast<std::ptrdiff_t>(hi),
                         [&](std::size_t a, std::size_t b) {
                             // Not-a-number coordinates sort last.
                             const double x = m_points[a][axis], y = m_points[b][axis];
                             return x < y || (std::isnan(y) && !std::isnan(x));
                         });
        m_axis[mid] = axis;
        build(lo, mid);
        build(mid + 1, hi);
    }

    void search(std::size_t lo, std::size_t hi, const Point3& q, double& best) const {
        if (lo >= hi) return;
        const std::size_t mid = lo + (hi - lo) / 2;
        const Point3& p = m_points[m_order[mid]];
        best = std::min(best, (p - q).dot(p - q));
        if (hi - lo == 1) return;
        const int axis = m_axis[mid];
        const double delta = q[axis] - p[axis];
        const bool lowFirst = delta < 0.0;
        search(lowFirst ? lo : mid + 1, lowFirst ? mid : hi, q, best);
        if (delta * delta <= best) search(lowFirst ? mid + 1 : lo, lowFirst ? hi : mid, q, best);
    }

    std::vector<Point3> m_points;
    std::vector<std::size_t> m_order;
    std::vector<int> m_axis;
};

} // namespace

void PolyHoleFiller::markNewFace(std::int32_t face) {
    if (face < 0) return;
    m_isNewFace.insert(face);
}

void PolyHoleFiller::syncRemeshLookups() {
    m_onWorkLoop.clear();
    m_isNewFace.clear();
    if (m_workLoop) {
        std::vector<std::int32_t> ids;
        m_workLoop->getVertexIds(ids);
        for (std::int32_t v : ids)
            if (v >= 0) m_onWorkLoop.insert(v);
    }
    for (std::int32_t f : m_newFaces) markNewFace(f);
}

int PolyHoleFiller::reMesh_Init(std::unordered_set<std::int32_t>& outerRing) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHoleFiller::reMesh_Init");
    const int n = m_loop ? m_loop->getNumberOfVertices() : 0;
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyHoleFiller::reMesh_Init. size of loop= %d", n);
    outerRing.clear();
    m_targetLengths.clear();
    if (n > 0) {
        std::vector<std::int32_t> ids;
        std::vector<Point3> points;
        m_loop->getVertexIds(ids);
        m_loop->getCoordinatesOfVertices(points);
        m_targetLengths.assign(static_cast<std::size_t>(n), 0.0);
        std::vector<std::int32_t> around;
        for (int i = 0; i < n; ++i) {
            const std::int32_t v = ids[static_cast<std::size_t>(i)];
            m_source->getAdjacentVerticesOfVertex(v, around);
            for (const int j : {(i + n - 1) % n, (i + 1) % n}) {
                const std::int32_t w = ids[static_cast<std::size_t>(j)];
                if (std::find(around.begin(), around.end(), w) == around.end()) around.push_back(w);
            }
            double sum = 0.0;
            for (std::int32_t q : around) {
                Point3 pq;
                m_source->getCoordinatesOfPoint(q, pq);
                sum += (pq - points[static_cast<std::size_t>(i)]).length();
            }
            if (!around.empty())
                m_targetLengths[static_cast<std::size_t>(i)] = sum / static_cast<double>(around.size()) * m_lengthScale;
            if (m_fair) outerRing.insert(around.begin(), around.end());
        }
        if (m_fair)
            for (std::int32_t v : ids) outerRing.erase(v);
    }
    if (trace) logger.printLine(eLogLevelInfo, L"exit PolyHoleFiller::reMesh_Init.");
    return ePolySuccess;
}

std::vector<std::int32_t> PolyHoleFiller::getInnerVertices() const {
    // Flags by vertex id: on the work loop (1) or already listed (2).
    std::unordered_map<std::int32_t, char> flag;
    auto flagOf = [&](std::int32_t v) -> char& { return flag[v]; };
    if (m_workLoop) {
        std::vector<std::int32_t> ids;
        m_workLoop->getVertexIds(ids);
        for (std::int32_t v : ids)
            if (v >= 0) flagOf(v) = 1;
    }
    std::vector<std::int32_t> inner;
    std::int32_t corners[4];
    for (std::int32_t f : m_newFaces) {
        int count = 0;
        if (m_work->getVerticesOfFace(f, count, corners, false) != 0) continue;
        for (int k = 0; k < count; ++k) {
            if (corners[k] < 0) continue;
            char& seen = flagOf(corners[k]);
            if (seen) continue;
            seen = 2;
            inner.push_back(corners[k]);
        }
    }
    std::sort(inner.begin(), inner.end());
    return inner;
}

std::vector<std::tuple<std::int32_t, std::int32_t, double>> PolyHoleFiller::getInnerEdges() const {
    std::vector<std::tuple<std::int32_t, std::int32_t, double>> edges;
    for (const InnerEdge& e : innerEdges(false)) edges.emplace_back(e.larger, e.smaller, e.area);
    return edges;
}

std::vector<PolyHoleFiller::InnerEdge> PolyHoleFiller::innerEdges(bool largestFirst) const {
    // Areas of the new faces by face id (a map: the patch is small, the mesh
    // may not be); each edge is listed from the smaller of its two faces.
    std::unordered_map<std::int32_t, double> area;
    area.reserve(m_newFaces.size());
    for (std::int32_t f : m_newFaces) {
        if (f < 0) continue;
        double a = 0.0;
        m_work->getAreaOfFace(f, a);
        area.emplace(f, a);
    }
    std::vector<InnerEdge> edges;
    edges.reserve(m_newFaces.size() * 3 / 2);
    std::vector<std::int32_t> faces;
    std::int32_t corners[4];
    for (std::int32_t f : m_newFaces) {
        int count = 0;
        if (m_work->getVerticesOfFace(f, count, corners, false) != 0) continue;
        for (int k = 0; k < count; ++k) {
            const std::int32_t a = corners[k], b = corners[(k + 1) % count];
            m_work->getAdjacentFacesOfEdge(a, b, faces);
            if (faces.size() != 2) continue;
            const std::int32_t g = faces[0] == f ? faces[1] : faces[0];
            const auto own = area.find(f);
            const auto other = area.find(g);
            if (own == area.end() || other == area.end() || g < f) continue;
            if (faces[0] != f && faces[1] != f) continue;
            const EdgeKey key = edgeKey(a, b);
            edges.push_back({key.first, key.second, own->second + other->second});
        }
    }
    if (largestFirst) {
        // An area that is not a number sorts last.
        auto sortKey = [](double a) { return std::isnan(a) ? -std::numeric_limits<double>::infinity() : a; };
        std::sort(edges.begin(), edges.end(), [&](const InnerEdge& x, const InnerEdge& y) {
            const double ax = sortKey(x.area), ay = sortKey(y.area);
            if (ax != ay) return ax > ay;
            return x.larger != y.larger ? x.larger < y.larger : x.smaller < y.smaller;
        });
    }
    else
        std::sort(edges.begin(), edges.end(), [](const InnerEdge& x, const InnerEdge& y) {
            return x.larger != y.larger ? x.larger < y.larger : x.smaller < y.smaller;
        });
    return edges;
}

bool PolyHoleFiller::circumCircle(std::int32_t face, Point3& centre, double& radius) const {
    std::int32_t corners[4];
    int count = 0;
    if (m_work->getVerticesOfFace(face, count, corners, false) != 0 || count < 3) return false;
    Point3 a, b, c;
    m_work->getCoordinatesOfPoint(corners[0], a);
    m_work->getCoordinatesOfPoint(corners[1], b);
    m_work->getCoordinatesOfPoint(corners[2], c);
    const double la = (b - c).length(), lb = (c - a).length(), lc = (a - b).length();
    const double w = (b - a).cross(c - a).length();
    radius = la * lb * lc / (2.0 * w);
    const double la2 = la * la, lb2 = lb * lb, lc2 = lc * lc;
    const double ka = la2 * (lb2 + lc2 - la2), kb = lb2 * (lc2 + la2 - lb2), kc = lc2 * (la2 + lb2 - lc2);
    centre = (a * ka + b * kb + c * kc) / (4.0 * w * w);
    return true;
}

bool PolyHoleFiller::relax(std::int32_t a, std::int32_t b) {
    syncRemeshLookups();
    return relaxEdge(a, b);
}

bool PolyHoleFiller::relaxEdge(std::int32_t a, std::int32_t b) {
    // All tests below must pass for a flip; the geometric one, which most
    // edges fail, comes first.
    thread_local std::vector<std::int32_t> faces;
    m_work->getAdjacentFacesOfEdge(a, b, faces);
    if (faces.size() != 2) return false;
    const std::int32_t f0 = faces[0], f1 = faces[1];
    auto opposite = [&](std::int32_t f) {
        std::int32_t corners[4];
        int count = 0;
        if (m_work->getVerticesOfFace(f, count, corners, false) != 0) return std::int32_t{-1};
        for (int k = 0; k < count && k < 3; ++k)
            if (corners[k] != a && corners[k] != b) return corners[k];
        return std::int32_t{-1};
    };
    const std::int32_t o1 = opposite(f1), o0 = opposite(f0);
    if (o1 < 0 || o0 < 0) return false;

    Point3 centre, p;
    double radius = 0.0;
    bool inside = false;
    if (circumCircle(f0, centre, radius)) {
        m_work->getCoordinatesOfPoint(o1, p);
        inside = (p - centre).length() < radius;
    }
    if (!inside && circumCircle(f1, centre, radius)) {
        m_work->getCoordinatesOfPoint(o0, p);
        inside = (p - centre).length() < radius;
    }
    if (!inside) return false;

    if (!m_round) {
        // A loop vertex with only two patch faces keeps its edges.
        thread_local std::vector<std::int32_t> around;
        for (std::int32_t v : {a, b}) {
            if (!isWorkLoopVertex(v)) continue;
            m_work->getAdjacentFacesOfVertex(v, around);
            const auto patchFaces = std::count_if(around.begin(), around.end(), [&](std::int32_t f) { return isNewFace(f); });
            if (patchFaces == 2) return false;
        }
    }
    m_work->getAdjacentFacesOfEdge(o1, o0, faces);
    if (!faces.empty()) return false;
    if (m_splitSet.count(sortedTriple(o1, o0, a)) || m_splitSet.count(sortedTriple(o1, o0, b))) return false;

    std::vector<std::int32_t> modified;
    const int status = m_work->flipTriangleEdge(a, b, modified, false);
    LoggerI& logger = GetLogger(nullptr);
    if (logger.isEnabled("Facetta::PolyHoleFiller::relax"))
        logger.printLine(eLogLevelDetail2, L"PolyHoleFiller::relax(%d, %d) f%d v%d-f%d OppositeV=%d FLIPPED, status= %d",
                         a, b, f0, o1, f1, o0, status);
    return status == 0;
}

void PolyHoleFiller::tangential_relaxation() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHoleFiller::tangential_relaxation");
    if (trace) logger.printLine(eLogLevelDetail2, L"enter PolyHoleFiller::tangential_relaxation");
    const std::vector<std::int32_t> inner = getInnerVertices();
    // Nothing moves before all new positions are known, so the positions of
    // the loop and of the inner vertices are read from the mesh itself.
    const std::int64_t count = static_cast<std::int64_t>(inner.size());
    std::vector<Point3> centre(inner.size()), moved(inner.size());
    const bool round = m_round;
    const PolyHedronI* mesh = m_work;
#pragma omp parallel num_threads(openMpThreads()) if (inner.size() >= kParallelVertices)
    {
        std::vector<std::int32_t> around;
#pragma omp for schedule(static)
        for (std::int64_t k = 0; k < count; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            mesh->getAdjacentVerticesOfVertex(inner[i], around);
            Point3 sum{0.0, 0.0, 0.0}, q;
            for (std::int32_t v : around) {
                mesh->getCoordinatesOfPoint(v, q);
                sum += q;
            }
            if (around.empty())
                mesh->getCoordinatesOfPoint(inner[i], centre[i]);
            else
                centre[i] = sum / static_cast<double>(around.size());
        }
#pragma omp for schedule(static)
        for (std::int64_t k = 0; k < count; ++k) {
            const std::size_t i = static_cast<std::size_t>(k);
            Point3 p, normal;
            mesh->getCoordinatesOfPoint(inner[i], p);
            const Point3 c = centre[i];
            if (mesh->getNormalOfVertex(inner[i], 1, normal) != 0)
                moved[i] = c + (p - c) * 0.5;
            else if (round)
                moved[i] = c + normal * (p - c).dot(normal);
            else
                moved[i] = c + normal * (0.5 * (p - c).dot(normal));
        }
    }
    // The moves are written on this thread: the point cloud counts its edits
    // in one plain counter that threads must not share.
    PointCloudI* cloud = m_work->getPointCloudI();
    for (std::size_t i = 0; i < inner.size(); ++i) {
        const Point3& q = moved[i];
        if (trace && !(std::isfinite(q[0]) && std::isfinite(q[1]) && std::isfinite(q[2])))
            logger.printLine(eLogLevelFailure, L"PolyHoleFiller::tangential_relaxation: vtx %d is infinite. (%g %g %g)",
                             inner[i], q[0], q[1], q[2]);
        cloud->setCoordinatesOfPoint(inner[i], q, false);
    }
    if (trace) logger.printLine(eLogLevelDetail2, L"exit PolyHoleFiller::tangential_relaxation");
}

void PolyHoleFiller::smoothInnerVertices(double factor) {
    const std::vector<std::int32_t> inner = getInnerVertices();
    const std::int64_t count = static_cast<std::int64_t>(inner.size());
    std::vector<Point3> shift(inner.size());
    PolyHedronI* mesh = m_work;
    PointCloudI* cloud = m_work->getPointCloudI();
    for (int pass = 0; pass < 3; ++pass) {
#pragma omp parallel num_threads(openMpThreads()) if (inner.size() >= kParallelVertices)
        {
            std::vector<std::int32_t> around;
#pragma omp for schedule(static)
            for (std::int64_t k = 0; k < count; ++k) {
                const std::size_t i = static_cast<std::size_t>(k);
                Point3 p, q, sum{0.0, 0.0, 0.0};
                mesh->getCoordinatesOfPoint(inner[i], p);
                mesh->getAdjacentVerticesOfVertex(inner[i], around);
                double weights = 0.0;
                for (std::int32_t v : around) {
                    mesh->getCoordinatesOfPoint(v, q);
                    // A coincident neighbour weighs 1, as in the fairing.
                    const double e = (p - q).length();
                    const double w = e > 1e-14 ? 1.0 / e : 1.0;
                    sum += q * w;
                    weights += w;
                }
                shift[i] = weights > 0.0 ? sum / weights - p : Point3{0.0, 0.0, 0.0};
            }
        }
        for (std::size_t i = 0; i < inner.size(); ++i) {
            Point3 p;
            mesh->getCoordinatesOfPoint(inner[i], p);
            cloud->setCoordinatesOfPoint(inner[i], p + shift[i] * factor, false);
        }
    }
}

void PolyHoleFiller::repairFolds() {
    const double limit = -std::cos(0.0002617993877991494);
    // Normals of the patch faces by face id (a map: the patch is small).
    std::unordered_map<std::int32_t, Point3> normals;
    normals.reserve(m_newFaces.size());
    auto refresh = [&](std::int32_t f) {
        if (f < 0) return;
        m_work->getNormalOfFace(f, normals[f]);
    };
    for (std::int32_t f : m_newFaces) refresh(f);
    std::vector<std::int32_t> faces, modified;
    for (const InnerEdge& e : innerEdges(false)) {
        const std::int32_t a = e.larger, b = e.smaller;
        m_work->getAdjacentFacesOfEdge(a, b, faces);
        if (faces.size() != 2) continue;
        const std::int32_t f0 = faces[0], f1 = faces[1];
        if (normals[f0].dot(normals[f1]) >= limit) continue;
        auto opposite = [&](std::int32_t f) {
            std::int32_t corners[4];
            int count = 0;
            if (m_work->getVerticesOfFace(f, count, corners, false) != 0) return std::int32_t{-1};
            for (int k = 0; k < count && k < 3; ++k)
                if (corners[k] != a && corners[k] != b) return corners[k];
            return std::int32_t{-1};
        };
        const std::int32_t o1 = opposite(f1), o0 = opposite(f0);
        if (o1 < 0 || o0 < 0) continue;
        m_work->getAdjacentFacesOfEdge(o1, o0, faces);
        if (!faces.empty()) continue;
        m_work->flipTriangleEdge(a, b, modified, false);
        refresh(f0);
        refresh(f1);
    }
}

int PolyHoleFiller::reMesh() {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled("Facetta::PolyHoleFiller::reMesh");
    if (trace) logger.printLine(eLogLevelInfo, L"enter PolyHoleFiller::reMesh");
    if (!m_progress) m_progress = getPolyProgressManager();
    syncRemeshLookups();

    std::vector<std::int32_t> loopIds;
    std::vector<Point3> loopPoints;
    m_workLoop->getVertexIds(loopIds);
    m_workLoop->getCoordinatesOfVertices(loopPoints);
    const std::size_t n = loopIds.size();
    std::unordered_set<std::uint64_t> loopEdges;
    // Target length by vertex id; 0 for a vertex that has none. The first
    // position of a loop vertex gives its target.
    // A map: the patch's vertices are few, their ids may be large.
    std::unordered_map<std::int32_t, double> target;
    auto setTarget = [&](std::int32_t v, double length, bool keep) {
        if (v < 0) return;
        if (keep)
            target.emplace(v, length);
        else
            target[v] = length;
    };
    for (std::size_t i = 0; i < n; ++i) {
        loopEdges.insert(packedEdge(loopIds[i], loopIds[(i + 1) % n]));
        setTarget(loopIds[i], i < m_targetLengths.size() ? m_targetLengths[i] : 0.0, true);
    }

    double mean = 0.0, sd = 0.0, maximum = 0.0;
    if (!m_targetLengths.empty()) {
        for (double t : m_targetLengths) mean += t;
        mean /= static_cast<double>(m_targetLengths.size());
        for (double t : m_targetLengths) sd += (t - mean) * (t - mean);
        sd = std::sqrt(sd / static_cast<double>(m_targetLengths.size()));
        maximum = *std::max_element(m_targetLengths.begin(), m_targetLengths.end());
    }
    const double far = std::min(maximum, mean + 2.0 * sd);
    const double dist = std::min(2.0 * maximum, 6.0 * mean);
    if (trace)
        logger.printLine(eLogLevelInfo, L"sigma(hole) avrg= %g, SD= %g, max= %g, far= %g, dist= %g", mean, sd, maximum,
                         far, dist);

    const NearestPoint nearestLoopPoint(loopPoints);
    auto targetOf = [&](std::int32_t v) {
        const auto found = target.find(v);
        return found != target.end() ? found->second : 0.0;
    };
    auto isLoopEdge = [&](std::int32_t a, std::int32_t b) { return loopEdges.count(packedEdge(a, b)) > 0; };

    std::set<EdgeKey> history[4];
    for (int iteration = 1;; ++iteration) {
        m_splitSet.clear();
        std::set<EdgeKey> relaxEdges;
        std::vector<std::int32_t> passFaces;
        // The faces made in a pass join the patch at its end, or when a stop
        // or a failure ends it early.
        auto keepPassFaces = [&](int status) {
            for (std::int32_t made : passFaces) {
                m_newFaces.push_back(made);
                markNewFace(made);
            }
            passFaces.clear();
            return status;
        };
        const std::size_t facesAtStart = m_newFaces.size();
        for (std::size_t at = 0; at < facesAtStart; ++at) {
            const std::int32_t f = m_newFaces[at];
            std::int32_t corners[4];
            int count = 0;
            if (m_work->getVerticesOfFace(f, count, corners, false) != 0 || count < 3) continue;
            const std::int32_t A = corners[0], B = corners[1], C = corners[2];
            Point3 pA, pB, pC;
            m_work->getCoordinatesOfPoint(A, pA);
            m_work->getCoordinatesOfPoint(B, pB);
            m_work->getCoordinatesOfPoint(C, pC);
            const Point3 c = (pA + pB + pC) / 3.0;
            if (trace)
                logger.printLine(eLogLevelDetail2,
                                 L" face %d (%d %d %d) {(%g %g %g) (%g %g %g) (%g %g %g)} wvc= (%g %g %g", f, A, B, C,
                                 pA[0], pA[1], pA[2], pB[0], pB[1], pB[2], pC[0], pC[1], pC[2], c[0], c[1], c[2]);
            if (!((pA - pB).length() > 1e-8 && (pB - pC).length() > 1e-8 && (pC - pA).length() > 1e-8)) continue;

            double alpha = 1.4142135623730951;
            if (m_curved)
                alpha = 2.121320343559643;
            else if (isLoopEdge(A, B) || isLoopEdge(B, C) || isLoopEdge(C, A))
                alpha = 1.189207115002721;
            const double dA = (c - pA).length(), dB = (c - pB).length(), dC = (c - pC).length();
            const double sA = targetOf(A), sB = targetOf(B), sC = targetOf(C);
            // The corners' own targets decide most faces; the centre's target,
            // which needs the nearest loop point, only the rest.
            if (!(sA < alpha * dA && sB < alpha * dB && sC < alpha * dC)) continue;
            const double dmin = nearestLoopPoint.distance(c);
            double sigma = far;
            if (dmin <= dist) {
                sigma = (sA + sB + sC) / 3.0;
                if (sigma > 2.0 * m_meanBoundaryLength) sigma = sigma / std::sqrt(2.0);
                if (sigma < far) sigma = sigma + (far - sigma) * dmin / dist;
            }
            const bool split = sigma < alpha * dA && sigma < alpha * dB && sigma < alpha * dC;
            if (!split) continue;

            if (trace)
                logger.printLine(eLogLevelDetail2,
                                 L" svc= %g, vci= %g, sigma(vi)= %g, vcj= %g, sigma(vj)= %g, vck= %g, sigma(vk)= %g",
                                 sigma, dA, sA, dB, sB, dC, sC);
            m_splitSet.insert(sortedTriple(A, B, C));
            std::int32_t Z = -1;
            int status = m_work->createVertex(c, Z, -1);
            if (status < 0) return keepPassFaces(status);
            m_work->replaceVertexOfFace(f, A, Z);
            const std::int32_t first[3] = {A, Z, C}, second[3] = {A, B, Z};
            std::int32_t g = -1, h = -1;
            status = m_work->createFace(3, first, g, -1);
            if (status < 0) return keepPassFaces(status);
            passFaces.push_back(g);
            status = m_work->createFace(3, second, h, -1);
            if (status < 0) return keepPassFaces(status);
            passFaces.push_back(h);
            setTarget(Z, sigma, false);
            relaxEdges.insert(edgeKey(A, B));
            relaxEdges.insert(edgeKey(B, C));
            relaxEdges.insert(edgeKey(C, A));
            if (trace)
                logger.printLine(eLogLevelDetail2, L" split f%d(%d,%d,%d) into f%d(%d,%d,%d), f%d(%d,%d,%d),  f%d(%d,%d,%d)",
                                 f, A, B, C, f, Z, B, C, g, A, Z, C, h, A, B, Z);
            if (m_progress->checkStopRequest()) return keepPassFaces(ePolyStopped);
        }
        if (passFaces.empty() && iteration > 1) {
            repairFolds();
            return ePolySuccess;
        }
        keepPassFaces(ePolySuccess);
        for (const EdgeKey& e : relaxEdges)
            if (!isLoopEdge(e.first, e.second)) relaxEdge(e.first, e.second);

        int passes = 0;
        for (int r = 0;; ++r) {
            if (trace) logger.printLine(eLogLevelDetail2, L"PolyHoleFiller::reMesh loop-%d-%d", iteration, r);
            std::set<EdgeKey>& slot = history[r % 4];
            slot.clear();
            // Largest area sums first; equal sums in edge order.
            for (const InnerEdge& e : innerEdges(true))
                if (relaxEdge(e.larger, e.smaller)) slot.insert(EdgeKey{e.larger, e.smaller});
            passes = r + 1;
            bool cycled = false;
            if (!slot.empty())
                for (int other = 0; other < 4 && !cycled; ++other)
                    if (other != r % 4 && history[other] == slot) cycled = true;
            if (cycled && trace) logger.printLine(eLogLevelDetail2, L"CYCLED!!!");
            if (m_progress->checkStopRequest()) return ePolyStopped;
            if (slot.empty() || cycled || passes > 10) break;
        }
        if (trace) logger.printLine(eLogLevelDetail2, L"PolyHoleFiller::reMesh loop-%d-%d", iteration, passes);
        tangential_relaxation();
        if (m_progress->checkStopRequest()) return ePolyStopped;
    }
}

} // namespace Facetta
