#include "tessellation/TplTessellationOperator.h"

#include "tessellation/TplGridCrossings.h"

#include <numerix/BVHIntersection2DSegmentTracerT.h>
#include <numerix/BVHIntersectionAxisAlignedPlaneTracerT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/ValueMaskerIT.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <map>

namespace Arbex {

namespace {

constexpr std::size_t kMaxAddedPoints = 100000;
constexpr double kGridSnap = 1e-8;
constexpr double kFlat = 1e-14;
constexpr double kEndTolerance = 1.6e-13;
constexpr int kStraighteningPasses = 10;

using Point2 = TplTessellationOperator::Point2;

using Crossings = TplGridCrossings<Numerix::SegmentIndexPair>;
using CrossingS = Crossings::Record;

// A connection from the grid to boundary end points, with the crossing
// records that can stand in for its ends (-1: a grid point end).
struct ConnectionS {
    std::int32_t edge;
    std::ptrdiff_t firstRecord;
    std::ptrdiff_t secondRecord;
};

// The scan state of one call.
class GridInserter {
public:
    GridInserter(TplEdgeGraphS& graph, std::vector<Point2>& points, std::vector<bool>& groupFlags)
        : m_graph(graph), m_points(points), m_flags(groupFlags), m_scanEdges(graph.edges), m_scanPoints(points),
          m_added(points.size()) {
        m_segmentTracer.setResultContainer(&m_segmentHits);
        m_segmentTracer.setEndTolerance(kEndTolerance);
        m_planeTracer.setResultContainer(&m_planeHits);
    }

    ETplReturn run(const std::vector<double>& xs, const std::vector<double>& ys) {
        // The scan traces the edges as they were on entry; copies keep the
        // tree valid while edges and points are appended.
        m_tree.setSource(&m_scanPoints, &m_scanEdges);
        if (m_tree.build(1) != 0) return eTplOtherFailure;
        for (double x : xs)
            if (const ETplReturn s = scanLine(x, ys); s != eTplSuccess) return s;
        if (const ETplReturn s = untangle(); s != eTplSuccess) return s;
        if (m_inserted.size() >= 2 && straighten() != eTplSuccess) return eTplOtherFailure;
        m_crossings.split(m_graph);
        return eTplSuccess;
    }

private:
    const Point2& at(std::int32_t i) const { return m_points[static_cast<std::size_t>(i)]; }
    const Numerix::SegmentIndexPair& scanEdge(std::int32_t e) const { return m_scanEdges[static_cast<std::size_t>(e)]; }
    std::int32_t nearEnd(const CrossingS& c) const { return m_crossings.nearEnd(c); }
    std::int32_t addTwoWay(std::int32_t a, std::int32_t b) { return m_graph.addEdge(a, b, 2, -1); }

    // Whether the segment crosses an edge of the tree; -1 when the trace fails.
    int crosses(const Point2& a, const Point2& b) {
        m_segmentHits.clear();
        m_segmentTracer.setQuerySegment(a, b);
        if (m_tree.trace(m_segmentTracer) != 0) return -1;
        return m_segmentHits.empty() ? 0 : 1;
    }

    void clearDifferingFlags(std::int32_t edgeA, std::int32_t edgeB) {
        const std::int32_t ga = m_graph.groups[static_cast<std::size_t>(edgeA)];
        const std::int32_t gb = m_graph.groups[static_cast<std::size_t>(edgeB)];
        const auto valid = [&](std::int32_t g) { return g >= 0 && static_cast<std::size_t>(g) < m_flags.size(); };
        if (!valid(ga) || !valid(gb)) return;
        if (m_flags[static_cast<std::size_t>(ga)] != m_flags[static_cast<std::size_t>(gb)]) {
            m_flags[static_cast<std::size_t>(ga)] = false;
            m_flags[static_cast<std::size_t>(gb)] = false;
        }
    }

    ETplReturn scanLine(double x, const std::vector<double>& ys) {
        if (m_points.empty()) return eTplOtherFailure;
        m_planeHits.clear();
        m_planeTracer.setQueryPlane(Point2(x, 0.0), 0);
        if (m_tree.trace(m_planeTracer) != 0) return eTplOtherFailure;
        if (m_planeHits.size() < 2) return eTplSuccess;

        std::map<double, std::size_t> line;
        for (const auto& hit : m_planeHits) {
            const Numerix::SegmentIndexPair& e = scanEdge(hit.id);
            const Point2 &a = m_scanPoints[static_cast<std::size_t>(e.first)],
                         &b = m_scanPoints[static_cast<std::size_t>(e.second)];
            const double t = (x - a[0]) / (b[0] - a[0]);
            const double y = a[1] + (b[1] - a[1]) * t;
            line.emplace(y, m_crossings.add(hit.id, t));
        }
        if (line.size() < 2) return eTplSuccess;

        std::size_t m = static_cast<std::size_t>(std::upper_bound(ys.begin(), ys.end(), line.begin()->first) - ys.begin());
        for (auto lower = line.begin(), upper = std::next(lower); upper != line.end(); lower = upper++) {
            if (m_points.size() - m_added > kMaxAddedPoints) return eTplInvalid;
            const double upperY = upper->first;
            const CrossingS& up = m_crossings[upper->second];
            const Point2 &ua = m_scanPoints[static_cast<std::size_t>(scanEdge(up.edge).first)],
                         &ub = m_scanPoints[static_cast<std::size_t>(scanEdge(up.edge).second)];
            // Inside when the upper crossing's edge runs towards smaller x.
            if (!(ua[0] > ub[0] && std::fabs(ua[0] - ub[0]) >= kFlat)) {
                while (m < ys.size() && ys[m] <= upperY + kGridSnap) ++m;
                continue;
            }
            clearDifferingFlags(m_crossings[lower->second].edge, up.edge);
            if (m >= ys.size()) continue;

            std::int32_t previous = -1;
            bool exhausted = false;
            while (ys[m] <= upperY - kGridSnap) {
                const auto k = static_cast<std::int32_t>(m_points.size());
                m_points.emplace_back(x, ys[m]);
                if (previous < 0) {
                    const CrossingS& low = m_crossings[lower->second];
                    const Numerix::SegmentIndexPair& e = scanEdge(low.edge);
                    const bool belowA = at(e.first)[1] < ys[m], belowB = at(e.second)[1] < ys[m];
                    const std::int32_t c = belowA != belowB ? (belowA ? e.first : e.second) : nearEnd(low);
                    const Point2 kp = at(k), cp = at(c);
                    if (kp[0] - cp[0] < kGridSnap && kp[1] - cp[1] < kGridSnap) {
                        m_points.pop_back();
                        previous = c;
                    } else {
                        const int hit = crosses(cp, kp);
                        if (hit < 0) return eTplOtherFailure;
                        if (hit == 0) {
                            m_inserted.push_back(addTwoWay(k, c));
                            m_connections.push_back({m_inserted.back(), -1, static_cast<std::ptrdiff_t>(lower->second)});
                        } else {
                            addTwoWay(k, m_crossings.point(lower->second));
                        }
                        previous = k;
                    }
                } else {
                    addTwoWay(previous, k);
                    previous = k;
                }
                if (++m == ys.size()) {
                    exhausted = true;
                    break;
                }
            }
            if (exhausted) continue;

            if (previous < 0) {
                const std::int32_t lowEnd = nearEnd(m_crossings[lower->second]), upEnd = nearEnd(up);
                if (lowEnd == upEnd) continue;
                const int hit = crosses(at(lowEnd), at(upEnd));
                if (hit < 0) return eTplOtherFailure;
                if (hit == 0) {
                    m_inserted.push_back(addTwoWay(lowEnd, upEnd));
                    m_connections.push_back({m_inserted.back(), static_cast<std::ptrdiff_t>(lower->second),
                                             static_cast<std::ptrdiff_t>(upper->second)});
                } else {
                    const std::int32_t lowPoint = m_crossings.point(lower->second);
                    addTwoWay(m_crossings.point(upper->second), lowPoint);
                }
            } else {
                const Numerix::SegmentIndexPair& e = scanEdge(up.edge);
                const double py = at(previous)[1];
                const bool aboveA = at(e.first)[1] > py, aboveB = at(e.second)[1] > py;
                const std::int32_t c = aboveA != aboveB ? (aboveA ? e.first : e.second) : nearEnd(up);
                const int hit = crosses(at(previous), at(c));
                if (hit < 0) return eTplOtherFailure;
                if (hit == 0) {
                    m_inserted.push_back(addTwoWay(previous, c));
                    m_connections.push_back({m_inserted.back(), -1, static_cast<std::ptrdiff_t>(upper->second)});
                } else {
                    addTwoWay(previous, m_crossings.point(upper->second));
                }
            }
        }
        return eTplSuccess;
    }

    // A connection to a boundary end point may run across the chains and
    // connections of neighbouring lines: on a slanted boundary the lowest
    // grid points of several lines fan out from one corner. Such a
    // connection is moved onto its own line, to the crossing points of its
    // interval; those vertical pieces lie inside the interval and can only be
    // cut by connections that the next round moves in turn. Connections that
    // cut nothing are kept as they are.
    ETplReturn untangle() {
        Numerix::PinpointIndexMaskerT<int> masker;
        m_segmentTracer.setMasker(&masker);
        std::vector<ConnectionS> open = m_connections;
        while (!open.empty()) {
            m_tree.setSource(&m_points, &m_graph.edges);
            if (m_tree.build(0) != 0) return eTplOtherFailure;
            std::vector<ConnectionS> cut, kept;
            for (const ConnectionS& c : open) {
                const auto& edge = m_graph.edges[static_cast<std::size_t>(c.edge)];
                masker.pinned = c.edge;
                m_segmentHits.clear();
                m_segmentTracer.setQuerySegment(at(edge.first), at(edge.second));
                if (m_tree.trace(m_segmentTracer) != 0) return eTplOtherFailure;
                (m_segmentHits.empty() ? kept : cut).push_back(c);
            }
            if (cut.empty()) break;
            for (const ConnectionS& c : cut) {
                auto& edge = m_graph.edges[static_cast<std::size_t>(c.edge)];
                if (c.firstRecord >= 0) edge.first = m_crossings.point(static_cast<std::size_t>(c.firstRecord));
                edge.second = m_crossings.point(static_cast<std::size_t>(c.secondRecord));
                m_inserted.erase(std::remove(m_inserted.begin(), m_inserted.end(), c.edge), m_inserted.end());
            }
            open.swap(kept);
        }
        m_segmentTracer.setMasker(nullptr);
        return eTplSuccess;
    }

    // A connection to a boundary end point that cuts another edge is bent
    // to the nearer end of the first edge it cuts.
    ETplReturn straighten() {
        m_tree.setSource(&m_points, &m_graph.edges);
        if (m_tree.build(0) != 0) return eTplOtherFailure;
        Numerix::PinpointIndexMaskerT<int> masker;
        m_segmentTracer.setMasker(&masker);
        for (std::int32_t e : m_inserted) {
            auto& edge = m_graph.edges[static_cast<std::size_t>(e)];
            for (int pass = 0; pass < kStraighteningPasses; ++pass) {
                masker.pinned = e;
                m_segmentHits.clear();
                m_segmentTracer.setQuerySegment(at(edge.first), at(edge.second));
                // A failed trace leaves the connection unchecked: say so.
                const int traced = m_tree.trace(m_segmentTracer);
                if (traced < 0) return eTplOtherFailure;
                if (traced != 0 || m_segmentHits.empty()) break;
                if (!bendToFirstCut(m_segmentHits, m_graph.modes, m_graph.edges, m_points, edge)) break;
            }
        }
        return eTplSuccess;
    }

    TplEdgeGraphS& m_graph;
    std::vector<Point2>& m_points;
    std::vector<bool>& m_flags;
    std::vector<Numerix::SegmentIndexPair> m_scanEdges;
    std::vector<Point2> m_scanPoints;
    std::size_t m_added;
    Numerix::BVHSegmentTreeT<double, 2> m_tree;
    Numerix::BVHIntersectionAxisAlignedPlaneTracerT<double> m_planeTracer;
    std::vector<Numerix::BVHIntersectionAxisAlignedPlaneTracerT<double>::Hit> m_planeHits;
    Numerix::BVHIntersection2DSegmentTracerT<double> m_segmentTracer;
    std::vector<Numerix::BVHIntersection2DSegmentTracerT<double>::Hit> m_segmentHits;
    Crossings m_crossings{m_scanEdges, m_scanPoints, m_points};
    std::vector<std::int32_t> m_inserted;
    std::vector<ConnectionS> m_connections;
};

} // namespace

ETplReturn TplTessellationOperator::insertGraphEdges(const std::vector<double>& xs, const std::vector<double>& ys,
                                                     TplEdgeGraphS& graph, std::vector<Point2>& points,
                                                     std::vector<bool>& groupFlags) {
    if (points.empty()) return eTplOtherFailure;
    if (graph.edges.empty() || !graph.isConsistent()) return eTplOutOfRange;
    for (const auto& [a, b] : graph.edges)
        if (a < 0 || b < 0 || static_cast<std::size_t>(a) >= points.size() ||
            static_cast<std::size_t>(b) >= points.size())
            return eTplOutOfRange;
    return GridInserter(graph, points, groupFlags).run(xs, ys);
}

} // namespace Arbex
