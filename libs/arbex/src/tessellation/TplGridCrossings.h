#pragma once

#include <numerix/PointT.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

namespace Arbex {

// Where grid lines cross the boundary edges as they were on entry to one
// grid insertion. A crossing's point is made once, on first use, and the
// boundary edges are cut at the points made when the insertion ends.
template <typename Edge>
class TplGridCrossings {
public:
    using Point2 = Numerix::PointT<double, 2>;

    struct Record {
        std::int32_t edge;
        std::int32_t point; // -1 until made
        double t;           // along the entry edge
    };

    TplGridCrossings(const std::vector<Edge>& entryEdges, const std::vector<Point2>& entryPoints,
                     std::vector<Point2>& points)
        : m_entryEdges(entryEdges), m_entryPoints(entryPoints), m_points(points) {}

    std::size_t add(std::int32_t edge, double t) {
        m_records.push_back({edge, -1, t});
        return m_records.size() - 1;
    }
    const Record& operator[](std::size_t record) const { return m_records[record]; }

    // The end of the crossed edge on the near side of the crossing.
    std::int32_t nearEnd(const Record& c) const { return c.t > 0.5 ? edge(c.edge).second : edge(c.edge).first; }

    // The crossing's point, made on first use and kept for the cut.
    std::int32_t point(std::size_t record) {
        Record& c = m_records[record];
        if (c.point < 0) {
            const Edge& e = edge(c.edge);
            const Point2& a = m_entryPoints[static_cast<std::size_t>(e.first)];
            const Point2& b = m_entryPoints[static_cast<std::size_t>(e.second)];
            c.point = static_cast<std::int32_t>(m_points.size());
            m_points.push_back(a + (b - a) * c.t);
            m_splits.emplace(c.edge, record);
        }
        return c.point;
    }

    // Boundary edges are cut at their crossing points from the far end back,
    // so the pieces follow the edge's direction.
    template <typename Graph>
    void split(Graph& graph) const {
        for (auto it = m_splits.begin(); it != m_splits.end();) {
            const auto range = m_splits.equal_range(it->first);
            std::vector<const Record*> cuts;
            for (auto r = range.first; r != range.second; ++r) cuts.push_back(&m_records[r->second]);
            std::stable_sort(cuts.begin(), cuts.end(), [](const Record* a, const Record* b) { return a->t > b->t; });
            for (const Record* c : cuts) graph.splitEdge(it->first, c->point);
            it = range.second;
        }
    }

private:
    const Edge& edge(std::int32_t e) const { return m_entryEdges[static_cast<std::size_t>(e)]; }

    const std::vector<Edge>& m_entryEdges;
    const std::vector<Point2>& m_entryPoints;
    std::vector<Point2>& m_points;
    std::vector<Record> m_records;
    std::multimap<std::int32_t, std::size_t> m_splits;
};

// Bends a joint whose segment cuts edges (the hits of a segment trace, as
// (t, edge) pairs) to the end, nearer the joint's first point, of the first
// cut edge whose kind is not 0; false when no such edge is cut.
template <typename Hits, typename Edge>
bool bendToFirstCut(const Hits& hits, const std::vector<std::int32_t>& kinds, const std::vector<Edge>& edges,
                    const std::vector<Numerix::PointT<double, 2>>& points, Edge& joint) {
    std::int32_t best = -1;
    double bestT = 0.0;
    for (const auto& [t, id] : hits) {
        if (kinds[static_cast<std::size_t>(id)] == 0) continue;
        if (best < 0 || t < bestT) {
            best = id;
            bestT = t;
        }
    }
    if (best < 0) return false;
    const Edge& cut = edges[static_cast<std::size_t>(best)];
    const auto& origin = points[static_cast<std::size_t>(joint.first)];
    joint.second = origin.squaredDistance(points[static_cast<std::size_t>(cut.first)]) <
                           origin.squaredDistance(points[static_cast<std::size_t>(cut.second)])
                       ? cut.first
                       : cut.second;
    return true;
}

} // namespace Arbex
