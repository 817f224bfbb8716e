#include "boolean/DirectedGraphS.h"

#include <numerix/LoggerI.h>
#include <numerix/PolygonOperator.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>

namespace Facetta {

namespace {

constexpr const char* kTriangulateName = "Facetta::PolyBooleanOperator::triangulate";
constexpr double kLoopTolerance = 1e-8;

struct NodePairHash {
    std::size_t operator()(const std::pair<int, int>& key) const noexcept {
        const std::uint64_t h = (5381ull + static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.first))) * 5381ull +
                                static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.second));
        return static_cast<std::size_t>(h);
    }
};

} // namespace

const std::vector<int>& NodeEdgeListS::at(int node) const {
    const int i = node - base;
    if (i < 0 || static_cast<std::size_t>(i) >= lists.size()) throw std::out_of_range("node outside the edge lists");
    return lists[static_cast<std::size_t>(i)];
}

std::vector<int>& NodeEdgeListS::at(int node) {
    return const_cast<std::vector<int>&>(static_cast<const NodeEdgeListS&>(*this).at(node));
}

int DirectedGraphS::addEdge(int a, int b, int kind) {
    edges.emplace_back(a, b);
    kinds.push_back(kind);
    bundledEdgeIds.push_back(-1);
    return static_cast<int>(edges.size()) - 1;
}

void DirectedGraphS::splitEdge(int e, int n) {
    const auto i = static_cast<std::size_t>(e);
    const int b = edges[i].second;
    edges[i].second = n;
    edges.emplace_back(n, b);
    kinds.push_back(kinds[i]);
    bundledEdgeIds.push_back(bundledEdgeIds[i]);
}

void DirectedGraphS::splitEdgeByChain(int e, const std::deque<int>& chain) {
    if (chain.empty()) return;
    const auto i = static_cast<std::size_t>(e);
    const int b = edges[i].second, kind = kinds[i], bundled = bundledEdgeIds[i];
    edges[i].second = chain.front();
    auto append = [&](int x, int y) {
        edges.emplace_back(x, y);
        kinds.push_back(kind);
        bundledEdgeIds.push_back(bundled);
    };
    for (std::size_t k = 0; k + 1 < chain.size(); ++k) append(chain[k], chain[k + 1]);
    append(chain.back(), b);
}

void DirectedGraphS::removeDuplicateEdges() {
    std::unordered_map<std::pair<int, int>, std::size_t, NodePairHash> first;
    for (std::size_t i = 0; i < edges.size(); ++i) {
        const auto [a, b] = edges[i];
        if (a == b) {
            kinds[i] = kInvalid;
            continue;
        }
        const auto [it, added] = first.try_emplace(a < b ? std::make_pair(a, b) : std::make_pair(b, a), i);
        if (added) continue;
        if (kinds[it->second] == kDirected && kinds[i] == kNonDirected) kinds[it->second] = kNonDirected;
        kinds[i] = kInvalid;
    }
}

void DirectedGraphS::clear() {
    edges.clear();
    kinds.clear();
    bundledEdgeIds.clear();
}

void DirectedGraphS::snapout(LoggerI& logger, int level, const std::vector<Point2>& nodePoints) const {
    logger.printLine(level, L"--- begin snapout DirectedGraphS ---");
    for (std::size_t v = 0; v < nodePoints.size(); ++v)
        logger.printLine(level, L"vertex_id:%d\tcoord:%.8f, %.8f", static_cast<int>(v), nodePoints[v][0], nodePoints[v][1]);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const wchar_t* format = kinds[e] == kNonDirected ? L"non-directed edge idx:%d, node idx:%d, %d bundled edge id:%d uv edge id:%d"
                                : kinds[e] == kDirected  ? L"directed edge idx:%d, node idx:%d, %d bundled edge id:%d uv edge id:%d"
                                                         : L"invalid edge idx:%d, node idx:%d, %d bundled edge id:%d uv edge id:%d";
        // The graph keeps no UV edges: -1.
        logger.printLine(level, format, static_cast<int>(e), edges[e].first, edges[e].second, bundledEdgeIds[e], -1);
    }
    logger.printLine(level, L"--- end snapout DirectedGraphS ---");
}

bool DirectedGraphS::selectLeftmostEdge(const std::vector<Point2>& nodePoints, const NodeEdgeListS& lists, int current,
                                        int incoming, int& chosen) const {
    chosen = -1;
    const auto& in = edges[static_cast<std::size_t>(incoming)];
    const int previous = in.first == current ? in.second : in.first;
    const Point2& c = nodePoints[static_cast<std::size_t>(current)];
    const Point2& p = nodePoints[static_cast<std::size_t>(previous)];
    const double inX = c[0] - p[0], inY = c[1] - p[1];
    double bestTurn = 0.0, bestKey = 0.0;
    for (int h : lists.at(current)) {
        if (h < 0 || h == incoming) continue;
        const auto hi = static_cast<std::size_t>(h);
        int far = -1;
        if (kinds[hi] == kNonDirected)
            far = edges[hi].first == current ? edges[hi].second : edges[hi].first;
        else if (kinds[hi] == kDirected && edges[hi].first == current)
            far = edges[hi].second;
        else
            continue;
        const Point2& f = nodePoints[static_cast<std::size_t>(far)];
        const double outX = f[0] - c[0], outY = f[1] - c[1];
        // A turn too small to tell counts as straight in both tests below,
        // so that rounding cannot make a straight way lose to a right turn.
        const bool straight = std::fabs(inX * outY - inY * outX) < 1e-14;
        const double turn = straight ? 0.0 : inX * outY - inY * outX;
        const double key = straight ? std::numeric_limits<double>::max() : (inX * outX + inY * outY) / turn;
        bool take = chosen < 0;
        if (!take) take = bestTurn >= 0.0 ? (turn > 0.0 && bestKey > key) : (turn >= 0.0 || bestKey > key);
        if (take) {
            chosen = h;
            bestTurn = turn;
            bestKey = key;
        }
    }
    return chosen >= 0;
}

int triangulateDivisionGraph(DirectedGraphS& graph, std::vector<DirectedGraphS::Point2>& nodePoints,
                             std::vector<Numerix::PolygonT<int, 3>>& triangles) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kTriangulateName);
    if (trace) logger.printLine(eLogLevelInfo, L"--- begin %S ---", kTriangulateName);

    NodeEdgeListS lists;
    lists.lists.resize(nodePoints.size());
    const int nodeCount = static_cast<int>(nodePoints.size());
    for (int i = 0; i < graph.getNumberOfEdges(); ++i) {
        const auto [a, b] = graph.edges[static_cast<std::size_t>(i)];
        if (a >= 0 && a < nodeCount) lists.at(a).push_back(i);
        if (b >= 0 && b < nodeCount) lists.at(b).push_back(i);
    }

    auto fill = [&](const std::vector<int>& loop) {
        return Numerix::PolygonOperator::triangulatePolygon(nodePoints, loop, triangles, kLoopTolerance, nullptr) >= 0;
    };
    auto otherNode = [&](int e, int node) {
        const auto& edge = graph.edges[static_cast<std::size_t>(e)];
        return edge.first == node ? edge.second : edge.first;
    };

    std::vector<int> path, pathEdges;
    std::unordered_set<int> onPath;
    auto rebuildSet = [&] {
        onPath.clear();
        onPath.insert(path.begin(), path.end());
    };

    auto walk = [&](int start) {
        int edge = start;
        int current = graph.edges[static_cast<std::size_t>(start)].first;
        path.assign(1, current);
        pathEdges.assign(1, start);
        rebuildSet();
        for (;;) {
            const auto ei = static_cast<std::size_t>(edge);
            const int next = otherNode(edge, current);
            if (graph.kinds[ei] == DirectedGraphS::kDirected) {
                graph.kinds[ei] = DirectedGraphS::kInvalid;
            } else {
                // What remains is the direction not yet walked.
                graph.kinds[ei] = DirectedGraphS::kDirected;
                if (graph.edges[ei].first == current) std::swap(graph.edges[ei].first, graph.edges[ei].second);
            }
            if (next == path.front()) {
                const std::size_t before = triangles.size();
                if (!fill(path)) {
                    for (std::size_t j = 0; j + 1 < path.size(); ++j) {
                        auto& y0 = nodePoints[static_cast<std::size_t>(path[j])][1];
                        auto& y1 = nodePoints[static_cast<std::size_t>(path[j + 1])][1];
                        if (std::fabs(y0 - y1) < kLoopTolerance) y1 = y0;
                    }
                    if (!fill(path) && trace)
                        logger.printLine(eLogLevelInfo, L"[line:%d] triangulatePolygon() was failed.", 200);
                }
                if (trace) {
                    logger.printLine(eLogLevelInfo, L"--- begin snapout triangles ---");
                    for (std::size_t k = before; k < triangles.size(); ++k)
                        logger.printLine(eLogLevelInfo, L"index:%d, vertex id:%d, %d, %d", static_cast<int>(k),
                                         triangles[k][0], triangles[k][1], triangles[k][2]);
                    logger.printLine(eLogLevelInfo, L"--- end snapout triangles ---");
                }
                return;
            }
            if (onPath.count(next)) {
                // A pinch: the lobe from the earlier visit closes on its own.
                std::size_t b = path.size() - 1;
                while (path[b] != next) --b;
                if (path.size() - b >= 3) {
                    const std::vector<int> lobe(path.begin() + static_cast<std::ptrdiff_t>(b), path.end());
                    if (!fill(lobe) && trace)
                        logger.printLine(eLogLevelInfo, L"[line:%d] triangulatePolygon() was failed.", 228);
                }
                path.resize(b);
                pathEdges.resize(b);
                rebuildSet();
            }
            path.push_back(next);
            onPath.insert(next);
            current = next;
            int chosen = -1;
            if (!graph.selectLeftmostEdge(nodePoints, lists, current, edge, chosen)) {
                // Dead end: go back to the last node with a way on.
                bool resumed = false;
                for (std::size_t j = path.size() - 1; j >= 1 && !resumed; --j) {
                    if (!graph.selectLeftmostEdge(nodePoints, lists, path[j], pathEdges[j - 1], chosen)) continue;
                    path.resize(j + 1);
                    pathEdges.resize(j);
                    rebuildSet();
                    current = path[j];
                    resumed = true;
                }
                if (!resumed) return;
            }
            pathEdges.push_back(chosen);
            edge = chosen;
        }
    };

    for (bool again = true; again;) {
        again = false;
        for (int i = 0; i < graph.getNumberOfEdges(); ++i) {
            if (graph.kinds[static_cast<std::size_t>(i)] != DirectedGraphS::kDirected) continue;
            again = true;
            walk(i);
        }
    }

    if (trace) {
        logger.printLine(eLogLevelInfo, L"return status:%d", 0);
        logger.printLine(eLogLevelInfo, L"--- end %S ---", kTriangulateName);
    }
    return 0;
}

} // namespace Facetta
