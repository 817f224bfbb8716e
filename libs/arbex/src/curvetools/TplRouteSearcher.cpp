#include <arbex/TplRouteSearcherI.h>

#include <arbex/TplEdgeI.h>
#include <arbex/TplLatticeGraphI.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <queue>
#include <unordered_map>
#include <utility>

namespace Arbex {

namespace {

constexpr double kHuge = std::numeric_limits<double>::max();

class TplRouteSearcher final : public TplRouteSearcherI {
public:
    explicit TplRouteSearcher(TopologicalManagerI& manager) : m_manager(manager) {}

    ETplReturn setEdgeWeight(int id, double weight) override {
        // A negative id has no slot in the table.
        if (id < 0 || !(weight >= 0.0)) return eTplOutOfRange;
        if (m_cost.size() < static_cast<std::size_t>(id) + 1) m_cost.resize(static_cast<std::size_t>(id) + 1, kHuge);
        m_cost[static_cast<std::size_t>(id)] = weight;
        return eTplSuccess;
    }
    void addBlockedId(int id) override { m_blocked.push_back(id); }
    void addBlockedIds(const std::vector<int>& ids) override { m_blocked.insert(m_blocked.end(), ids.begin(), ids.end()); }
    void clearBlockedIds() override { m_blocked.clear(); }

    ETplReturn searchRoute(const TplLatticeGraphI& graph, const std::vector<int>& waypoints, std::vector<int>& route,
                           double* totalCost) override {
        route.clear();
        if (waypoints.size() < 2) return eTplOutOfRange;
        prepare(graph);
        const int first = waypoints.front();
        int start = -1;
        const int firstType = typeOf(graph, first);
        if (firstType == 0) {
            start = first;
        } else if (firstType == 1) {
            const auto* ends = graph.getEdgeVertices(first);
            if (!ends) return eTplOutOfRange;
            start = ends->first;
        } else {
            return eTplOutOfRange;
        }
        for (std::size_t i = 1; i < waypoints.size(); ++i) {
            const int w = waypoints[i];
            const int type = typeOf(graph, w);
            std::vector<int> targets;
            const TplLatticeGraphI::EdgeEnds* wEnds = nullptr;
            if (type == 0) {
                targets.push_back(w);
            } else if (type == 1) {
                wEnds = graph.getEdgeVertices(w);
                if (!wEnds) return eTplOutOfRange;
                targets = {wEnds->first, wEnds->second};
            } else {
                return eTplOutOfRange;
            }
            std::vector<int> path;
            int reached = -1;
            const ETplReturn status = leg(graph, start, targets, path, reached);
            if (status != eTplSuccess) return status;
            if (i == 1 && firstType == 1 && (path.empty() || path.front() != first)) {
                route.push_back(first);
                m_usable[static_cast<std::size_t>(first)] = false;
            }
            for (int e : path) {
                route.push_back(e);
                m_usable[static_cast<std::size_t>(e)] = false;
            }
            if (type == 0 || (!path.empty() && path.back() == w)) {
                start = reached;
            } else {
                route.push_back(w);
                m_usable[static_cast<std::size_t>(w)] = false;
                start = reached == wEnds->first ? wEnds->second : wEnds->first;
            }
        }
        if (totalCost) {
            double total = 0.0;
            for (int e : route) total += m_cost[static_cast<std::size_t>(e)];
            *totalCost = total;
        }
        return eTplSuccess;
    }

    ETplReturn searchLoops(const TplLatticeGraphI& graph, const std::vector<TplEdgeI*>& seeds,
                           std::vector<std::vector<int>>& loops) override {
        std::vector<int> ids;
        ids.reserve(seeds.size());
        for (const TplEdgeI* edge : seeds) ids.push_back(edge ? edge->getId() : -1);
        return searchLoops(graph, ids, loops);
    }

    ETplReturn searchLoops(const TplLatticeGraphI& graph, const std::vector<int>& seeds,
                           std::vector<std::vector<int>>& loops) override {
        loops.clear();
        prepare(graph);
        ETplReturn status = eTplSuccess;
        bool anyFound = false;
        for (int s : seeds) {
            // Seeds outside the graph's table are no edges of it.
            if (s < 0 || static_cast<std::size_t>(s) >= m_usable.size()) return eTplOutOfRange;
            if (!m_usable[static_cast<std::size_t>(s)]) continue;
            if (graph.getType(s) != 1) return eTplOutOfRange;
            m_usable[static_cast<std::size_t>(s)] = false;
            const auto* ends = graph.getEdgeVertices(s);
            if (!ends) return eTplOutOfRange;
            std::vector<int> path;
            int reached = -1;
            status = leg(graph, ends->first, {ends->second}, path, reached);
            if (status != eTplSuccess) continue;
            anyFound = true;
            std::vector<int> loop{s};
            for (int e : path) {
                loop.push_back(e);
                m_usable[static_cast<std::size_t>(e)] = false;
            }
            loops.push_back(std::move(loop));
        }
        // A later seed without loop does not undo the loops found before it.
        return anyFound ? eTplSuccess : status;
    }

    ETplReturn searchLoop(const TplLatticeGraphI& graph, int edgeId, std::vector<int>& loop) override {
        loop.clear();
        prepare(graph);
        if (typeOf(graph, edgeId) != 1) return eTplOutOfRange;
        m_usable[static_cast<std::size_t>(edgeId)] = false;
        const auto* ends = graph.getEdgeVertices(edgeId);
        if (!ends) return eTplOutOfRange;
        std::vector<int> path;
        int reached = -1;
        const ETplReturn status = leg(graph, ends->first, {ends->second}, path, reached);
        if (status != eTplSuccess) return status;
        loop.push_back(edgeId);
        loop.insert(loop.end(), path.begin(), path.end());
        return eTplSuccess;
    }

private:
    int typeOf(const TplLatticeGraphI& graph, int id) const {
        if (id < 0 || static_cast<std::size_t>(id) >= m_usable.size()) return 2;
        return graph.getType(id);
    }

    void prepare(const TplLatticeGraphI& graph) {
        const int n = std::max(graph.getIdCount(), 0);
        m_cost.resize(static_cast<std::size_t>(n) + 1, kHuge);
        m_usable.assign(static_cast<std::size_t>(n) + 1, true);
        for (int b : m_blocked) {
            if (b < 0 || b > n) continue;
            const int type = graph.getType(b);
            if (type == 0) {
                if (const std::vector<int>* edges = graph.getVertexEdges(b))
                    for (int e : *edges)
                        if (e >= 0 && e <= n) m_usable[static_cast<std::size_t>(e)] = false;
            } else if (type == 1) {
                m_usable[static_cast<std::size_t>(b)] = false;
            }
        }
    }

    ETplReturn leg(const TplLatticeGraphI& graph, int s, const std::vector<int>& targets, std::vector<int>& path,
                   int& reached) {
        path.clear();
        reached = -1;
        std::vector<int> vertices;
        graph.getVertexIds(vertices);
        std::vector<char> seen(m_cost.size(), 0);
        for (int v : vertices)
            if (static_cast<std::size_t>(v) < m_cost.size()) m_cost[static_cast<std::size_t>(v)] = 0.0;
        Numerix::PointT<double, 3> centre(0.0, 0.0, 0.0);
        for (int t : targets) {
            const auto* p = graph.getVertexPosition(t);
            if (!p) return eTplOtherFailure;
            centre = centre + *p;
        }
        centre = centre * (1.0 / static_cast<double>(targets.size()));
        if (s < 0 || static_cast<std::size_t>(s) >= m_cost.size()) return eTplInvalid;

        using Entry = std::pair<double, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
        std::unordered_map<int, std::pair<int, int>> previous;
        seen[static_cast<std::size_t>(s)] = 1;
        m_cost[static_cast<std::size_t>(s)] = 0.0;
        open.emplace(0.0, s);
        while (!open.empty()) {
            const int v = open.top().second;
            open.pop();
            bool isTarget = false;
            for (int t : targets) isTarget = isTarget || t == v;
            if (isTarget) {
                reached = v;
                break;
            }
            const double d = m_cost[static_cast<std::size_t>(v)];
            const std::vector<int>* edges = graph.getVertexEdges(v);
            if (!edges) return eTplOtherFailure;
            for (int e : *edges) {
                if (e < 0 || static_cast<std::size_t>(e) >= m_usable.size() || !m_usable[static_cast<std::size_t>(e)])
                    continue;
                const auto* ends = graph.getEdgeVertices(e);
                if (!ends) return eTplOtherFailure;
                const int u = ends->first == v ? ends->second : ends->first;
                if (u < 0 || static_cast<std::size_t>(u) >= m_cost.size()) return eTplOtherFailure;
                const double f = d + m_cost[static_cast<std::size_t>(e)];
                if (seen[static_cast<std::size_t>(u)] && !(f < m_cost[static_cast<std::size_t>(u)])) continue;
                const auto* p = graph.getVertexPosition(u);
                if (!p) return eTplOtherFailure;
                open.emplace(f + p->distance(centre), u);
                seen[static_cast<std::size_t>(u)] = 1;
                m_cost[static_cast<std::size_t>(u)] = f;
                previous[u] = {v, e};
            }
        }
        if (reached < 0) return eTplInvalid;
        for (int v = reached; v != s;) {
            const auto at = previous.find(v);
            if (at == previous.end()) break;
            path.push_back(at->second.second);
            v = at->second.first;
        }
        std::reverse(path.begin(), path.end());
        return eTplSuccess;
    }

    TopologicalManagerI& m_manager;
    std::vector<double> m_cost;
    std::vector<int> m_blocked;
    std::vector<bool> m_usable;
};

} // namespace

TplRouteSearcherI* TplRouteSearcherI::createRouteSearcher(TopologicalManagerI& manager) {
    try {
        return new TplRouteSearcher(manager);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Arbex
