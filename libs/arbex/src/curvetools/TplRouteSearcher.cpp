#include <arbex/TplEdgeI.h>
#include <arbex/TplLatticeGraphI.h>
#include <arbex/TplRouteSearcherI.h>

#include <algorithm>
#include <limits>
#include <new>
#include <queue>
#include <unordered_map>

namespace Arbex {

TplRouteSearcherI::~TplRouteSearcherI() = default;

namespace {

using P3 = Numerix::PointT<double, 3>;
constexpr double kNoWeight = std::numeric_limits<double>::max();

class TplRouteSearcher final : public TplRouteSearcherI {
public:
    explicit TplRouteSearcher(TopologicalManagerI& manager) : m_manager(manager) {}

    ETplReturn setEdgeWeight(int id, double weight) override {
        // A negative id has no place in the table.
        if (id < 0 || weight < 0.0) return eTplOutOfRange;
        if (m_cost.size() <= static_cast<std::size_t>(id)) m_cost.resize(static_cast<std::size_t>(id) + 1, kNoWeight);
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
        int start = -1;
        const int first = waypoints[0];
        if (graph.getType(first) == 0) start = first;
        else if (graph.getType(first) == 1) {
            const auto* ends = graph.getEdgeVertices(first);
            if (!ends) return eTplOutOfRange;
            start = ends->first;
        } else
            return eTplOutOfRange;
        for (std::size_t i = 1; i < waypoints.size(); ++i) {
            const int w = waypoints[i];
            std::vector<int> targets;
            const int type = graph.getType(w);
            if (type == 0) targets.push_back(w);
            else if (type == 1) {
                const auto* ends = graph.getEdgeVertices(w);
                if (!ends) return eTplOutOfRange;
                targets = {ends->first, ends->second};
            } else
                return eTplOutOfRange;
            std::vector<int> path;
            int reached = -1;
            if (const ETplReturn s = leg(graph, start, targets, path, reached); s < 0) return s;
            if (i == 1 && graph.getType(first) == 1 && (path.empty() || path.front() != first)) {
                route.push_back(first);
                unusable(first);
            }
            for (int e : path) {
                route.push_back(e);
                unusable(e);
            }
            if (type == 0 || (!path.empty() && path.back() == w)) {
                start = reached;
            } else {
                route.push_back(w);
                unusable(w);
                const auto* ends = graph.getEdgeVertices(w);
                start = reached == ends->first ? ends->second : ends->first;
            }
        }
        if (totalCost) {
            *totalCost = 0.0;
            for (int e : route) *totalCost += m_cost[static_cast<std::size_t>(e)];
        }
        return eTplSuccess;
    }

    ETplReturn searchLoops(const TplLatticeGraphI& graph, const std::vector<TplEdgeI*>& seeds,
                           std::vector<std::vector<int>>& loops) override {
        std::vector<int> ids;
        for (const TplEdgeI* e : seeds) ids.push_back(e ? e->getId() : -1);
        return searchLoops(graph, ids, loops);
    }

    ETplReturn searchLoops(const TplLatticeGraphI& graph, const std::vector<int>& seeds,
                           std::vector<std::vector<int>>& loops) override {
        loops.clear();
        prepare(graph);
        ETplReturn status = eTplSuccess;
        for (int s : seeds) {
            // A seed outside the table is no edge of the graph.
            if (graph.getType(s) != 1) return eTplOutOfRange;
            if (!m_usable[static_cast<std::size_t>(s)]) continue;
            unusable(s);
            const auto* ends = graph.getEdgeVertices(s);
            if (!ends) return eTplOutOfRange;
            std::vector<int> path;
            int reached = -1;
            status = leg(graph, ends->first, {ends->second}, path, reached);
            if (status < 0) continue;
            loops.emplace_back(1, s);
            for (int e : path) {
                loops.back().push_back(e);
                unusable(e);
            }
        }
        return status;
    }

    ETplReturn searchLoop(const TplLatticeGraphI& graph, int edgeId, std::vector<int>& loop) override {
        loop.clear();
        prepare(graph);
        if (graph.getType(edgeId) != 1) return eTplOutOfRange;
        unusable(edgeId);
        const auto* ends = graph.getEdgeVertices(edgeId);
        if (!ends) return eTplOutOfRange;
        std::vector<int> path;
        int reached = -1;
        if (const ETplReturn s = leg(graph, ends->first, {ends->second}, path, reached); s < 0) return s;
        loop.push_back(edgeId);
        loop.insert(loop.end(), path.begin(), path.end());
        return eTplSuccess;
    }

private:
    void prepare(const TplLatticeGraphI& graph) {
        const auto n = static_cast<std::size_t>(graph.getIdCount());
        m_cost.resize(n + 1, kNoWeight);
        m_usable.assign(n + 1, true);
        for (int b : m_blocked) {
            if (b < 0 || static_cast<std::size_t>(b) > n) continue;
            if (graph.getType(b) == 0) {
                if (const auto* edges = graph.getVertexEdges(b))
                    for (int e : *edges) unusable(e);
            } else if (graph.getType(b) == 1) {
                unusable(b);
            }
        }
    }
    void unusable(int id) {
        if (id >= 0 && static_cast<std::size_t>(id) < m_usable.size()) m_usable[static_cast<std::size_t>(id)] = false;
    }

    ETplReturn leg(const TplLatticeGraphI& graph, int start, const std::vector<int>& targets, std::vector<int>& path,
                   int& reached) {
        path.clear();
        reached = -1;
        std::vector<int> vertices;
        graph.getVertexIds(vertices);
        for (int v : vertices) m_cost[static_cast<std::size_t>(v)] = 0.0;
        std::vector<bool> isReached(m_cost.size(), false);
        P3 centre(0.0, 0.0, 0.0);
        for (int t : targets) {
            const P3* p = graph.getVertexPosition(t);
            if (!p) return eTplOtherFailure;
            centre = centre + *p;
        }
        centre = centre * (1.0 / static_cast<double>(targets.size()));
        using Item = std::pair<double, int>;
        std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
        std::unordered_map<int, std::pair<int, int>> previous;
        if (graph.getType(start) != 0) return eTplOtherFailure;
        isReached[static_cast<std::size_t>(start)] = true;
        m_cost[static_cast<std::size_t>(start)] = 0.0;
        open.emplace(0.0, start);
        while (!open.empty()) {
            const int v = open.top().second;
            open.pop();
            if (std::find(targets.begin(), targets.end(), v) != targets.end()) {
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
                if (isReached[static_cast<std::size_t>(u)] && !(f < m_cost[static_cast<std::size_t>(u)])) continue;
                const P3* p = graph.getVertexPosition(u);
                if (!p) return eTplOtherFailure;
                open.emplace(f + p->distance(centre), u);
                isReached[static_cast<std::size_t>(u)] = true;
                m_cost[static_cast<std::size_t>(u)] = f;
                previous[u] = {v, e};
            }
        }
        if (reached < 0) return eTplInvalid;
        for (int v = reached; v != start;) {
            const auto& [from, edge] = previous.at(v);
            path.push_back(edge);
            v = from;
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
    return new (std::nothrow) TplRouteSearcher(manager);
}

} // namespace Arbex
