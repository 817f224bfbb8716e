#include "tessellation/TplTessellator.h"

#include "tessellation/TplGridCrossings.h"

#include <numerix/BVHIntersection2DSegmentTracerT.h>
#include <numerix/BVHIntersectionAxisAlignedPlaneTracerT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/ValueMaskerIT.h>

#include <algorithm>
#include <cmath>
#include <climits>
#include <map>
#include <set>

namespace Arbex {

namespace {

constexpr std::size_t kMaxNewPoints = 100000;
constexpr double kParallel = 1e-14;
constexpr double kNear = 1e-8;
constexpr double kEndExclusion = 1.6e-13;
constexpr int kRetargetRounds = 10;

using Point2 = TplTessellatorI::Point2;

using Crossings = TplGridCrossings<TessellationGraph::Edge>;
using Crossing = Crossings::Record;

// One call of the grid insertion: lines of constant u cut with the boundary
// edges as they were on entry.
class GridLines {
public:
    GridLines(TessellationGraph& graph, std::vector<Point2>& uv, std::vector<bool>& holes)
        : m_graph(graph), m_uv(uv), m_holes(holes), m_edges(graph.edges), m_points(uv), m_entry(uv.size()) {
        m_segmentTracer.setResultContainer(&m_segmentHits);
        m_segmentTracer.setEndTolerance(kEndExclusion);
        m_lineTracer.setResultContainer(&m_lineHits);
    }

    int run(const std::vector<double>& us, const std::vector<double>& vs) {
        m_tree.setSource(&m_points, &m_edges);
        if (m_tree.build(1) != 0) return eTplOtherFailure;
        for (double x : us)
            if (const int st = line(x, vs); st != 0) return st;
        if (const int st = retarget(); st != 0) return st;
        m_crossings.split(m_graph);
        return eTplSuccess;
    }

private:
    const Point2& at(std::int32_t i) const { return m_uv[static_cast<std::size_t>(i)]; }
    const TessellationGraph::Edge& entryEdge(std::int32_t e) const { return m_edges[static_cast<std::size_t>(e)]; }
    std::int32_t grid(std::int32_t a, std::int32_t b) { return m_graph.addEdge(a, b, 2, -1); }

    // 1 when the segment crosses a boundary edge, 0 when not, -1 on failure.
    int crosses(const Point2& a, const Point2& b) {
        m_segmentHits.clear();
        m_segmentTracer.setQuerySegment(a, b);
        if (m_tree.trace(m_segmentTracer) != 0) return -1;
        return m_segmentHits.empty() ? 0 : 1;
    }

    std::int32_t nearEnd(const Crossing& c) const { return m_crossings.nearEnd(c); }

    void clearOneHole(std::int32_t edgeA, std::int32_t edgeB) {
        const auto flag = [&](std::int32_t e) -> std::int32_t {
            const std::int32_t loop = m_graph.loopIds[static_cast<std::size_t>(e)];
            return loop >= 0 && static_cast<std::size_t>(loop) < m_holes.size() ? loop : -1;
        };
        const std::int32_t a = flag(edgeA), b = flag(edgeB);
        const bool setA = a >= 0 && m_holes[static_cast<std::size_t>(a)];
        const bool setB = b >= 0 && m_holes[static_cast<std::size_t>(b)];
        if (setA != setB) m_holes[static_cast<std::size_t>(setA ? a : b)] = false;
    }

    // Joins a grid point to an anchor end of a crossed edge, or to the
    // crossing point itself when the joint would cut the boundary.
    int join(std::int32_t from, std::int32_t anchor, std::size_t record, bool fromFirst) {
        const int hit = fromFirst ? crosses(at(anchor), at(from)) : crosses(at(from), at(anchor));
        if (hit < 0) return -1;
        if (hit == 0) m_retarget.push_back(grid(from, anchor));
        else grid(from, m_crossings.point(record));
        return 0;
    }

    // One stretch of a line between two stops, each a crossing or a loop
    // vertex lying on the line.
    struct Stop {
        std::int32_t vertex; // -1 for a crossing
        std::size_t record;
        double v;
    };

    int span(double x, const std::vector<double>& vs, std::size_t& w, const Stop& a, const Stop& b) {
        const Crossing low = m_crossings[a.record];
        const Crossing up = m_crossings[b.record];
        std::int32_t previous = a.vertex;
        bool closed = false;
        while (w < vs.size()) {
            const double h = vs[w];
            if (h > b.v - kNear) {
                closed = true;
                break;
            }
            const auto g = static_cast<std::int32_t>(m_uv.size());
            m_uv.emplace_back(x, h);
            if (previous < 0) {
                const auto& le = entryEdge(low.edge);
                const bool belowA = at(le.first)[1] < h, belowB = at(le.second)[1] < h;
                const std::int32_t anchor = belowA != belowB ? (belowA ? le.first : le.second) : nearEnd(low);
                const Point2 gp = at(g), ap = at(anchor);
                if (gp[0] - ap[0] < kNear && gp[1] - ap[1] < kNear) {
                    m_uv.pop_back();
                    previous = anchor;
                } else {
                    if (join(g, anchor, a.record, true) < 0) return eTplOtherFailure;
                    previous = g;
                }
            } else {
                grid(previous, g);
                previous = g;
            }
            ++w;
        }
        if (!closed && b.vertex < 0) return 0;
        if (b.vertex >= 0) {
            // A vertex on the line closes the stretch straight along it.
            if (previous >= 0) {
                if (previous != b.vertex) grid(previous, b.vertex);
                return 0;
            }
            const std::int32_t lowAnchor = nearEnd(low);
            if (lowAnchor == b.vertex) return 0;
            if (join(b.vertex, lowAnchor, a.record, true) < 0) return eTplOtherFailure;
            return 0;
        }
        const auto& ue = entryEdge(up.edge);
        if (previous >= 0) {
            const double pv = at(previous)[1];
            const bool aboveA = at(ue.first)[1] > pv, aboveB = at(ue.second)[1] > pv;
            const std::int32_t anchor = aboveA != aboveB ? (aboveA ? ue.first : ue.second) : nearEnd(up);
            if (join(previous, anchor, b.record, false) < 0) return eTplOtherFailure;
        } else {
            const std::int32_t lowAnchor = nearEnd(low), upAnchor = nearEnd(up);
            if (lowAnchor == upAnchor) return 0;
            const int hit = crosses(at(lowAnchor), at(upAnchor));
            if (hit < 0) return eTplOtherFailure;
            if (hit == 0) {
                m_retarget.push_back(grid(lowAnchor, upAnchor));
            } else {
                const std::int32_t lowPoint = m_crossings.point(a.record);
                grid(m_crossings.point(b.record), lowPoint);
            }
        }
        return 0;
    }

    // Boundary points on the line (within the nearness tolerance on the side
    // the line query does not report) none of whose edges crosses it.
    std::vector<std::int32_t> touchingVertices(double x) {
        std::vector<std::int32_t> found;
        if (m_byU.empty()) {
            for (const auto& e : m_edges) {
                m_byU.emplace_back(m_points[static_cast<std::size_t>(e.first)][0], e.first);
                m_byU.emplace_back(m_points[static_cast<std::size_t>(e.second)][0], e.second);
            }
            std::sort(m_byU.begin(), m_byU.end());
            m_byU.erase(std::unique(m_byU.begin(), m_byU.end()), m_byU.end());
            for (std::size_t e = 0; e < m_edges.size(); ++e) {
                m_edgesAt.emplace(m_edges[e].first, static_cast<std::int32_t>(e));
                m_edgesAt.emplace(m_edges[e].second, static_cast<std::int32_t>(e));
            }
        }
        std::set<std::int32_t> reported;
        for (const auto& hit : m_lineHits) reported.insert(hit.id);
        auto it = std::upper_bound(m_byU.begin(), m_byU.end(), std::make_pair(x - kNear, std::int32_t(INT32_MAX)));
        for (; it != m_byU.end() && it->first <= x; ++it) {
            bool crossed = false;
            const auto range = m_edgesAt.equal_range(it->second);
            for (auto r = range.first; r != range.second && !crossed; ++r) crossed = reported.count(r->second) > 0;
            if (!crossed) found.push_back(it->second);
        }
        return found;
    }

    bool joined(std::int32_t a, std::int32_t b) const {
        const auto range = m_edgesAt.equal_range(a);
        for (auto r = range.first; r != range.second; ++r) {
            const auto& e = entryEdge(r->second);
            if ((e.first == a && e.second == b) || (e.first == b && e.second == a)) return true;
        }
        return false;
    }

    // An inner loop joined to the grid at a vertex is traced with it.
    void touchLoop(std::int32_t vertex) {
        const auto range = m_edgesAt.equal_range(vertex);
        if (range.first == range.second) return;
        const std::int32_t loop = m_graph.loopIds[static_cast<std::size_t>(range.first->second)];
        if (loop > 0 && static_cast<std::size_t>(loop) < m_holes.size()) m_holes[static_cast<std::size_t>(loop)] = false;
    }

    int line(double x, const std::vector<double>& vs) {
        m_lineHits.clear();
        m_lineTracer.setQueryPlane(Point2(x, 0.0), 0);
        if (m_tree.trace(m_lineTracer) != 0) return eTplOtherFailure;
        if (m_lineHits.size() < 2) return 0;
        std::map<double, std::size_t> order;
        for (const auto& hit : m_lineHits) {
            const auto& e = entryEdge(hit.id);
            const Point2& a = m_points[static_cast<std::size_t>(e.first)];
            const Point2& b = m_points[static_cast<std::size_t>(e.second)];
            const double s = (x - a[0]) / (b[0] - a[0]);
            const double v = a[1] + s * (b[1] - a[1]);
            order.emplace(v, m_crossings.add(hit.id, s));
        }
        std::size_t w = static_cast<std::size_t>(std::upper_bound(vs.begin(), vs.end(), order.begin()->first) - vs.begin());
        const std::vector<std::int32_t> touches = touchingVertices(x);
        for (auto lower = order.begin(), upper = std::next(lower); upper != order.end(); lower = upper++) {
            if (m_uv.size() - m_entry > kMaxNewPoints) return eTplInvalid;
            const double upperV = upper->first;
            const Crossing up = m_crossings[upper->second];
            const auto& ue = entryEdge(up.edge);
            if (!(at(ue.first)[0] - at(ue.second)[0] >= kParallel)) {
                while (w < vs.size() && !(vs[w] > upperV + kNear)) ++w;
                continue;
            }
            clearOneHole(m_crossings[lower->second].edge, up.edge);
            // Loop vertices that touch the line inside the span without
            // crossing it stand for grid points there: the span is split at
            // each, so no second point is made on top of a vertex and no grid
            // edge runs along a boundary edge lying on the line.
            std::vector<Stop> stops{{-1, lower->second, lower->first}};
            for (std::int32_t p : touches) {
                const double v = at(p)[1];
                if (v > lower->first + kNear && v < upperV - kNear) stops.push_back({p, 0, v});
            }
            std::sort(stops.begin() + 1, stops.end(), [](const Stop& a, const Stop& b) { return a.v < b.v; });
            stops.push_back({-1, upper->second, upperV});
            for (std::size_t k = 0; k + 1 < stops.size(); ++k) {
                const Stop& a = stops[k];
                const Stop& b = stops[k + 1];
                if (b.vertex >= 0) touchLoop(b.vertex);
                if (a.vertex >= 0 && b.vertex >= 0 && joined(a.vertex, b.vertex)) {
                    while (w < vs.size() && !(vs[w] > b.v + kNear)) ++w;
                    continue;
                }
                if (const int st = span(x, vs, w, a, b); st != 0) return st;
                if (b.vertex >= 0)
                    while (w < vs.size() && !(vs[w] > b.v + kNear)) ++w;
            }
        }
        return 0;
    }

    // A joint to an anchor that cuts an edge ends at the cut edge's end
    // nearer to its grid point instead.
    int retarget() {
        if (m_retarget.empty()) return 0;
        Numerix::BVHSegmentTreeT<double, 2> tree;
        tree.setSource(&m_uv, &m_graph.edges);
        if (tree.build(0) != 0) return eTplOtherFailure;
        m_segmentTracer.setMasker(&m_masker);
        auto& masker = m_masker;
        for (std::int32_t r : m_retarget) {
            auto& edge = m_graph.edges[static_cast<std::size_t>(r)];
            masker.pinned = r;
            for (int round = 0; round < kRetargetRounds; ++round) {
                m_segmentHits.clear();
                m_segmentTracer.setQuerySegment(at(edge.first), at(edge.second));
                if (tree.trace(m_segmentTracer) != 0) return eTplOtherFailure;
                if (!bendToFirstCut(m_segmentHits, m_graph.kinds, m_graph.edges, m_uv, edge)) break;
            }
        }
        return 0;
    }

    TessellationGraph& m_graph;
    std::vector<Point2>& m_uv;
    std::vector<bool>& m_holes;
    std::vector<TessellationGraph::Edge> m_edges;
    std::vector<Point2> m_points;
    std::size_t m_entry;
    Numerix::BVHSegmentTreeT<double, 2> m_tree;
    Numerix::BVHIntersectionAxisAlignedPlaneTracerT<double> m_lineTracer;
    std::vector<Numerix::BVHIntersectionAxisAlignedPlaneTracerT<double>::Hit> m_lineHits;
    Numerix::BVHIntersection2DSegmentTracerT<double> m_segmentTracer;
    std::vector<Numerix::BVHIntersection2DSegmentTracerT<double>::Hit> m_segmentHits;
    Crossings m_crossings{m_edges, m_points, m_uv};
    std::vector<std::int32_t> m_retarget;
    Numerix::PinpointIndexMaskerT<int> m_masker;
    std::vector<std::pair<double, std::int32_t>> m_byU;
    std::multimap<std::int32_t, std::int32_t> m_edgesAt;
};

} // namespace

int TplTessellator::insertGraphEdges(const std::vector<double>& us, const std::vector<double>& vs,
                                     TessellationGraph& graph, std::vector<Point2>& uvPoints,
                                     std::vector<bool>& holeFlags) const {
    if (uvPoints.empty() || graph.edges.empty()) return eTplOtherFailure;
    for (const auto& [a, b] : graph.edges)
        if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= uvPoints.size() ||
            static_cast<std::size_t>(b) >= uvPoints.size())
            return eTplOtherFailure;
    return GridLines(graph, uvPoints, holeFlags).run(us, vs);
}

} // namespace Arbex
