#include "tessellation/TessellationGraph.h"

#include <cmath>
#include <limits>
#include <unordered_map>

namespace Arbex {

std::int32_t TessellationGraph::addEdge(std::int32_t first, std::int32_t second, std::int32_t kind,
                                        std::int32_t loopId) {
    edges.emplace_back(first, second);
    kinds.push_back(kind);
    loopIds.push_back(loopId);
    return static_cast<std::int32_t>(edges.size()) - 1;
}

void TessellationGraph::splitEdge(std::int32_t edge, std::int32_t point) {
    if (edge < 0 || static_cast<std::size_t>(edge) >= edges.size()) return;
    const auto e = static_cast<std::size_t>(edge);
    const std::int32_t second = edges[e].second;
    edges[e].second = point;
    addEdge(point, second, kinds[e], loopIds[e]);
}

void TessellationGraph::clear() {
    edges.clear();
    kinds.clear();
    loopIds.clear();
}

PointEdgeLists::PointEdgeLists(std::int32_t end, std::int32_t first)
    : m_first(first), m_lists(end > first ? static_cast<std::size_t>(end - first) : 0) {}

void PointEdgeLists::add(std::int32_t point, std::int32_t edge) {
    if (point < m_first || point >= end()) return;
    m_lists[static_cast<std::size_t>(point - m_first)].push_back(edge);
}

const std::vector<std::int32_t>& PointEdgeLists::at(std::int32_t point) const {
    if (point < m_first || point >= end()) return m_none;
    return m_lists[static_cast<std::size_t>(point - m_first)];
}

std::int32_t ReplacingIndices::lookup(std::int32_t i) const {
    if (first < 0 || i < first) return i;
    const auto k = static_cast<std::size_t>(i - first);
    if (k >= table.size() || table[k] < 0) return i;
    return table[k];
}

void FaceUVBoundary::reset(std::size_t loopCount) {
    points.clear();
    uvPoints.clear();
    globalIndices.clear();
    loops.assign(loopCount, TessellationLoop{});
    holeFlags.assign(loopCount, true);
    if (loopCount > 0) holeFlags[0] = false;
    loopBoxes.assign(loopCount, emptyUVBox());
}

void removeDuplicateEdges(const PointEdgeLists& lists, TessellationGraph& graph) {
    std::unordered_map<std::int32_t, int> marks;
    for (std::int32_t p = lists.first(); p < lists.end(); ++p) {
        const std::vector<std::int32_t>& incident = lists.at(p);
        if (incident.size() < 2) continue;
        marks.clear();
        for (std::int32_t x : incident) {
            if (x < 0 || static_cast<std::size_t>(x) >= graph.edges.size()) continue;
            const auto& e = graph.edges[static_cast<std::size_t>(x)];
            const std::int32_t other = e.first == p ? e.second : e.first;
            const int mark = graph.kinds[static_cast<std::size_t>(x)] == 2 ? 2 : (e.first == p ? 1 : 0);
            auto [it, fresh] = marks.emplace(other, mark);
            if (fresh) continue;
            if ((it->second == 0 && mark == 1) || (it->second == 1 && mark == 0)) {
                it->second = 2; // an opposite pair of boundary edges both stay
                continue;
            }
            graph.kinds[static_cast<std::size_t>(x)] = 0;
        }
    }
}

bool selectLeftmostEdge(const TessellationGraph& graph, const std::vector<Numerix::PointT<double, 2>>& uv,
                        const PointEdgeLists& lists, std::int32_t p, std::int32_t e, std::int32_t& next) {
    next = -1;
    const auto inRange = [&](std::int32_t i) { return i >= 0 && static_cast<std::size_t>(i) < uv.size(); };
    if (!inRange(p) || e < 0 || static_cast<std::size_t>(e) >= graph.edges.size()) return false;
    const auto& in = graph.edges[static_cast<std::size_t>(e)];
    const std::int32_t q = in.first == p ? in.second : in.first;
    if (!inRange(q)) return false;
    const Numerix::PointT<double, 2> d = uv[static_cast<std::size_t>(p)] - uv[static_cast<std::size_t>(q)];
    double bestCross = 0.0;
    double bestKey = 0.0;
    for (std::int32_t c : lists.at(p)) {
        if (c < 0 || c == e || static_cast<std::size_t>(c) >= graph.edges.size()) continue;
        const auto& edge = graph.edges[static_cast<std::size_t>(c)];
        const std::int32_t kind = graph.kinds[static_cast<std::size_t>(c)];
        std::int32_t far = -1;
        if (kind == 2) far = edge.first == p ? edge.second : edge.first;
        else if (kind == 1 && edge.first == p) far = edge.second;
        if (!inRange(far)) continue;
        const Numerix::PointT<double, 2> v = uv[static_cast<std::size_t>(far)] - uv[static_cast<std::size_t>(p)];
        const double cross = d[0] * v[1] - d[1] * v[0];
        const double key = std::fabs(cross) < 1e-14 ? std::numeric_limits<double>::max()
                                                    : (d[0] * v[0] + d[1] * v[1]) / cross;
        bool take = next < 0;
        if (!take) {
            if (bestCross >= 0.0) take = cross > 0.0 && key < bestKey;
            else take = cross >= 0.0 || key < bestKey;
        }
        if (take) {
            next = c;
            bestCross = cross;
            bestKey = key;
        }
    }
    return next >= 0;
}

} // namespace Arbex
