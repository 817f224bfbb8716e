#include <arbex/TopologicalOperator.h>
#include <arbex/TplEdgeI.h>

#include "bvh/TplPointTree.h"
#include "operators/TplOperatorTrace.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <map>
#include <set>

namespace Arbex {

namespace {

using P3 = Numerix::PointT<double, 3>;
using Chains = std::vector<std::vector<TplEdgeI*>>;
using DirectionLists = std::vector<std::vector<Numerix::EDirection>>;
using IndexLists = std::vector<std::vector<std::size_t>>;

struct Entry {
    std::size_t position;
    Numerix::EDirection direction;
};

void output(const std::vector<TplEdgeI*>& edges, const std::deque<Entry>& entries, bool isClosed, Chains& chains,
            DirectionLists& directions, std::vector<bool>& closed, IndexLists* indices) {
    chains.emplace_back();
    directions.emplace_back();
    if (indices) indices->emplace_back();
    for (const Entry& e : entries) {
        chains.back().push_back(edges[e.position]);
        directions.back().push_back(e.direction);
        if (indices) indices->back().push_back(e.position);
    }
    closed.push_back(isClosed);
}

// Sense and range required of every edge when there are two or more.
bool answersSenseAndRange(const std::vector<TplEdgeI*>& edges) {
    for (const TplEdgeI* edge : edges) {
        Numerix::EDirection sense;
        Numerix::RangeT<double> range;
        if (!edge || !edge->getDirection(sense) || !edge->getParameterArea(range)) return false;
    }
    return true;
}

// Start and end point in the edge's own direction (z 0 for a 2D edge).
ETplReturn endPoints(const TplEdgeI& edge, P3& start, P3& end) {
    start = P3(0.0, 0.0, 0.0);
    end = P3(0.0, 0.0, 0.0);
    if (const ETplReturn s = edge.getCoordinatesOfPoint(0, start); s < 0) return s;
    return edge.getCoordinatesOfPoint(1, end);
}

// The end points of two or more edges, start and end of edge i at 2i and
// 2i + 1; every edge must answer its sense and range.
ETplReturn endPointTable(const std::vector<TplEdgeI*>& edges, std::vector<P3>& points) {
    if (!answersSenseAndRange(edges)) return eTplMissingPart;
    points.assign(2 * edges.size(), P3(0.0, 0.0, 0.0));
    for (std::size_t i = 0; i < edges.size(); ++i)
        if (const ETplReturn s = endPoints(*edges[i], points[2 * i], points[2 * i + 1]); s < 0) return s;
    return eTplSuccess;
}

// A single edge's chain; closed when its ends lie closer than the tolerance.
ETplReturn singleEdge(const TplEdgeI& edge, double tolerance, bool& isClosed) {
    P3 a(0.0, 0.0, 0.0), b(0.0, 0.0, 0.0);
    if (const ETplReturn s = edge.getCoordinatesOfPoint(0.0, a); s < 0) return s;
    if (const ETplReturn s = edge.getCoordinatesOfPoint(1.0, b); s < 0) return s;
    isClosed = a.squaredDistance(b) < tolerance * tolerance;
    return eTplSuccess;
}

ETplReturn connectPoint(const std::vector<TplEdgeI*>& edges, double tolerance, Chains& chains,
                        DirectionLists& directions, std::vector<bool>& closed, IndexLists* indices) {
    if (edges.empty()) return eTplSuccess;
    if (edges.size() == 1) {
        if (!edges[0]) return eTplMissingPart;
        bool isClosed = false;
        if (const ETplReturn s = singleEdge(*edges[0], tolerance, isClosed); s < 0) return s;
        output(edges, {{0, Numerix::eForward}}, isClosed, chains, directions, closed, indices);
        return eTplSuccess;
    }
    const std::size_t n = edges.size();
    std::vector<P3> points;
    if (const ETplReturn s = endPointTable(edges, points); s < 0) return s;
    TplPointTree tree(&points);
    if (tree.build(1) != 0) return eTplOtherFailure;
    TplSphereQuery query;
    query.setRadius(tolerance >= 0.0 ? tolerance : 0.0);
    std::vector<TplSphereQuery::Hit> hits;
    query.setResultContainer(&hits);

    // Groups of end points that lie within the radius of each other.
    std::vector<int> startGroup(n, -1), endGroup(n, -1);
    std::vector<std::vector<std::size_t>> groups;
    std::vector<bool> visited(2 * n, false);
    for (std::size_t p = 0; p < 2 * n; ++p) {
        if (visited[p]) continue;
        hits.clear();
        query.setCenter(points[p]);
        if (tree.trace(query) != 0) return eTplOtherFailure;
        if (hits.size() > 1) {
            const int g = static_cast<int>(groups.size());
            groups.emplace_back();
            for (const auto& hit : hits) {
                const auto q = static_cast<std::size_t>(hit.first);
                if (visited[q]) continue;
                ((q % 2 == 0) ? startGroup : endGroup)[q / 2] = g;
                groups.back().push_back(q);
                visited[q] = true;
            }
        }
        visited[p] = true;
    }

    std::vector<bool> used(n, false);
    for (std::size_t i = 0; i < n; ++i) {
        if (startGroup[i] != endGroup[i]) continue;
        used[i] = true;
        output(edges, {{i, Numerix::eForward}}, startGroup[i] != -1, chains, directions, closed, indices);
    }
    // The nearest unused member of a group other than the reference point.
    auto nearestMember = [&](int group, std::size_t m) -> long {
        long best = -1;
        double bestDistance = std::numeric_limits<double>::max();
        for (std::size_t q : groups[static_cast<std::size_t>(group)]) {
            if (q == m || used[q / 2]) continue;
            const double d = points[q].squaredDistance(points[m]);
            if (d < bestDistance) {
                bestDistance = d;
                best = static_cast<long>(q);
            }
        }
        return best;
    };
    for (std::size_t j = 0; j < n; ++j) {
        if (used[j]) continue;
        used[j] = true;
        std::deque<Entry> queue{{j, Numerix::eForward}};
        std::deque<int> path{startGroup[j], endGroup[j]};
        std::set<int> onPath;
        for (int g : path)
            if (g != -1) onPath.insert(g);
        auto rebuild = [&] {
            onPath.clear();
            for (int g : path)
                if (g != -1) onPath.insert(g);
        };
        // One step of a walk from member m of group K, at the queue's tail
        // or head: takes the nearest unused edge there into the queue and
        // moves m and K to its far end. 0 when the walk ends there, 1 when it
        // goes on to a new group, 2 when K is already on the path (a loop).
        auto advance = [&](int& K, std::size_t& m, bool atTail) -> int {
            const long q = nearestMember(K, m);
            if (q < 0) return 0;
            const std::size_t e = static_cast<std::size_t>(q) / 2;
            used[e] = true;
            const bool atEnd = q % 2 == 1;
            K = atEnd ? startGroup[e] : endGroup[e];
            m = atEnd ? 2 * e : 2 * e + 1;
            // Met at its end point, the edge runs against a walk at the tail.
            const Entry entry{e, atEnd == atTail ? Numerix::eBackward : Numerix::eForward};
            if (atTail)
                queue.push_back(entry);
            else
                queue.push_front(entry);
            if (K == -1) return 0;
            if (onPath.count(K)) return 2;
            if (atTail)
                path.push_back(K);
            else
                path.push_front(K);
            onPath.insert(K);
            return 1;
        };
        bool finished = false;
        // Forward from the tail.
        std::size_t m = 2 * j + 1;
        int K = endGroup[j];
        while (K != -1) {
            const int walked = advance(K, m, true);
            if (walked == 0) break;
            if (walked == 1) continue;
            std::size_t k = path.size() - 1;
            while (path[k] != K) --k;
            output(edges, std::deque<Entry>(queue.begin() + static_cast<std::ptrdiff_t>(k), queue.end()), true, chains,
                   directions, closed, indices);
            if (k == 0) {
                queue.clear();
                path.clear();
                onPath.clear();
                finished = true;
                break;
            }
            queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(k), queue.end());
            path.erase(path.begin() + static_cast<std::ptrdiff_t>(k) + 1, path.end());
            rebuild();
        }
        // Backward from the head.
        m = 2 * j;
        int J = finished ? -1 : startGroup[j];
        while (J != -1) {
            const int walked = advance(J, m, false);
            if (walked == 0) break;
            if (walked == 1) continue;
            std::size_t k = 1;
            while (k < path.size() && path[k] != J) ++k;
            k = std::min(k, path.size() - 1);
            output(edges, std::deque<Entry>(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(k) + 1), true,
                   chains, directions, closed, indices);
            // Entries appended behind the loop (a forward run that ended
            // free) stay in the queue.
            queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(k) + 1);
            if (queue.empty()) {
                path.clear();
                onPath.clear();
                break;
            }
            path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k));
            rebuild();
        }
        if (!queue.empty()) output(edges, queue, false, chains, directions, closed, indices);
    }
    return eTplSuccess;
}

} // namespace

ETplReturn TopologicalOperator::alignmentEdgesByConnectPoint(const std::vector<TplEdgeI*>& edges, double tolerance,
                                                             Chains& chains, DirectionLists& directions,
                                                             std::vector<bool>& closed, IndexLists* indices) {
    TplOperatorTrace trace(L"Arbex::TopologicalOperator::alignmentEdgesByConnectPoint",
                           TplOperatorTrace::StatusForm::Colon);
    chains.clear();
    directions.clear();
    closed.clear();
    if (indices) indices->clear();
    return trace.finish(connectPoint(edges, tolerance, chains, directions, closed, indices));
}

ETplReturn TopologicalOperator::alignmentEdgesByConnectPoint(const std::vector<TplEdgeI*>& edges, double tolerance,
                                                             std::vector<TplEdgeI*>& chain,
                                                             std::vector<Numerix::EDirection>& directions,
                                                             bool& closed, std::vector<std::size_t>* indices) {
    chain.clear();
    directions.clear();
    if (indices) indices->clear();
    closed = false;
    if (edges.empty()) return eTplSuccess;
    const double t2 = tolerance * tolerance;
    if (edges.size() == 1) {
        if (!edges[0]) return eTplMissingPart;
        bool isClosed = false;
        if (const ETplReturn s = singleEdge(*edges[0], tolerance, isClosed); s < 0) return s;
        chain.push_back(edges[0]);
        directions.push_back(Numerix::eForward);
        if (indices) indices->push_back(0);
        closed = isClosed;
        return eTplSuccess;
    }
    if (!answersSenseAndRange(edges)) return eTplMissingPart;
    struct Node {
        std::size_t position;
        Numerix::EDirection direction;
        P3 start, end;
    };
    std::vector<Node> nodes(edges.size());
    for (std::size_t i = 0; i < edges.size(); ++i) {
        nodes[i] = {i, Numerix::eForward, P3(), P3()};
        if (const ETplReturn s = endPoints(*edges[i], nodes[i].start, nodes[i].end); s < 0) return s;
    }
    std::deque<std::size_t> order{0};
    std::vector<bool> pending(edges.size(), true);
    pending[0] = false;
    for (bool attached = true; attached;) {
        attached = false;
        for (std::size_t a = 1; a < nodes.size(); ++a) {
            if (!pending[a]) continue;
            Node& node = nodes[a];
            const Node& head = nodes[order.front()];
            const Node& tail = nodes[order.back()];
            auto reverse = [&node] {
                node.direction = Numerix::eBackward;
                std::swap(node.start, node.end);
            };
            if (tail.end.squaredDistance(node.start) < t2) order.push_back(a);
            else if (head.start.squaredDistance(node.end) < t2) order.push_front(a);
            else if (tail.end.squaredDistance(node.end) < t2) {
                reverse();
                order.push_back(a);
            } else if (head.start.squaredDistance(node.start) < t2) {
                reverse();
                order.push_front(a);
            } else
                continue;
            pending[a] = false;
            attached = true;
        }
    }
    if (std::find(pending.begin(), pending.end(), true) != pending.end()) return eTplManagerFailed;
    for (std::size_t a : order) {
        chain.push_back(edges[a]);
        directions.push_back(nodes[a].direction);
        if (indices) indices->push_back(a);
    }
    closed = nodes[order.front()].start.squaredDistance(nodes[order.back()].end) < t2;
    return eTplSuccess;
}

ETplReturn TopologicalOperator::alignmentEdgesByNearestPoint(const std::vector<TplEdgeI*>& edges,
                                                             std::vector<TplEdgeI*>& chain,
                                                             std::vector<Numerix::EDirection>& directions,
                                                             std::vector<std::size_t>* indices) {
    chain.clear();
    directions.clear();
    if (indices) indices->clear();
    if (edges.empty()) return eTplSuccess;
    if (edges.size() == 1) {
        chain.push_back(edges[0]);
        directions.push_back(Numerix::eForward);
        if (indices) indices->push_back(0);
        return eTplSuccess;
    }
    const std::size_t n = edges.size();
    std::vector<P3> points;
    if (const ETplReturn s = endPointTable(edges, points); s < 0) return s;
    TplPointTree tree(&points);
    if (tree.build(1) != 0) return eTplOtherFailure;
    std::vector<bool> used(2 * n, false);
    TplConnectPointQuery query(&points, &used);
    std::deque<Entry> queue{{0, Numerix::eForward}};
    P3 front = points[0], back = points[1];
    used[0] = used[1] = true;
    // The nearest unused end point, or -1.
    auto nearest = [&](const P3& from) -> long {
        query.setQueryPoint(from);
        if (tree.trace(query) != 0) return -1;
        return query.getBestItem();
    };
    // Takes the edge with the end point nearest to one end of the chain onto
    // that end, which moves to the edge's far end; false when none is left.
    auto grow = [&](P3& end, bool atFront) -> bool {
        const long q = nearest(end);
        if (q < 0) return false;
        const std::size_t e = static_cast<std::size_t>(q) / 2;
        const bool atEdgeEnd = q % 2 == 1;
        // Met at its end point, the edge runs along a chain grown at the front.
        const Entry entry{e, atEdgeEnd == atFront ? Numerix::eForward : Numerix::eBackward};
        if (atFront)
            queue.push_front(entry);
        else
            queue.push_back(entry);
        end = points[atEdgeEnd ? 2 * e : 2 * e + 1];
        used[2 * e] = used[2 * e + 1] = true;
        return true;
    };
    // Front and back take turns until one of them finds nothing.
    while (grow(front, true) && grow(back, false)) {
    }
    for (const Entry& e : queue) {
        chain.push_back(edges[e.position]);
        directions.push_back(e.direction);
        if (indices) indices->push_back(e.position);
    }
    return eTplSuccess;
}

ETplReturn TopologicalOperator::alignmentEdgesBySharingVertices(const std::vector<TplEdgeI*>& edges, Chains& chains,
                                                                DirectionLists& directions,
                                                                std::vector<bool>& closed, IndexLists* indices) {
    TplOperatorTrace trace(L"Arbex::TopologicalOperator::alignmentEdgesBySharingVertices",
                           TplOperatorTrace::StatusForm::Colon);
    chains.clear();
    directions.clear();
    closed.clear();
    if (indices) indices->clear();
    for (const TplEdgeI* edge : edges)
        if (!edge) return trace.finish(eTplMissingPart);
    if (edges.empty()) return trace.finish(eTplSuccess);
    if (edges.size() == 1) {
        output(edges, {{0, Numerix::eForward}}, edges[0]->getVertexId(false) == edges[0]->getVertexId(true), chains,
               directions, closed, indices);
        return trace.finish(eTplSuccess);
    }
    std::map<int, std::size_t> nodeOf;
    std::vector<std::vector<std::size_t>> lists;
    std::vector<std::size_t> startNode(edges.size()), endNode(edges.size());
    auto nodeFor = [&](int id) {
        auto [it, added] = nodeOf.emplace(id, lists.size());
        if (added) lists.emplace_back();
        return it->second;
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        startNode[i] = nodeFor(edges[i]->getVertexId(false));
        lists[startNode[i]].push_back(i);
        endNode[i] = nodeFor(edges[i]->getVertexId(true));
        lists[endNode[i]].push_back(i);
    }
    std::vector<bool> used(edges.size(), false);
    // The last unused entry of a node with exactly two edge ends, or -1.
    auto through = [&](std::size_t node) -> long {
        const auto& list = lists[node];
        if (list.size() != 2) return -1;
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (!used[*it]) return static_cast<long>(*it);
        return -1;
    };
    for (std::size_t i = 0; i < edges.size(); ++i) {
        if (used[i]) continue;
        used[i] = true;
        if (trace.on()) trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"--- begin trace %d ---", static_cast<int>(i));
        std::deque<Entry> queue{{i, Numerix::eForward}};
        std::deque<std::size_t> path{startNode[i], endNode[i]};
        // Takes the edge through the node at one end of the path onto that
        // end; false when the node is not passed through.
        auto extend = [&](bool atBack) -> bool {
            const std::size_t node = atBack ? path.back() : path.front();
            const long c = through(node);
            if (c < 0) return false;
            const auto e = static_cast<std::size_t>(c);
            used[e] = true;
            const bool endsHere = endNode[e] == node;
            // Ending at the path's back, the edge runs against the chain.
            const Entry entry{e, endsHere == atBack ? Numerix::eBackward : Numerix::eForward};
            const std::size_t next = endsHere ? startNode[e] : endNode[e];
            if (atBack) {
                queue.push_back(entry);
                path.push_back(next);
            } else {
                queue.push_front(entry);
                path.push_front(next);
            }
            return true;
        };
        while (path.back() != path.front() && extend(true)) {
        }
        while (path.back() != path.front() && extend(false)) {
        }
        output(edges, queue, path.back() == path.front(), chains, directions, closed, indices);
    }
    return trace.finish(eTplSuccess);
}

ETplReturn TopologicalOperator::getOrientationByBothEnds(const TplEdgeI& first, const TplEdgeI& second,
                                                         Numerix::EDirection& direction) {
    P3 a0, a1, b0, b1;
    if (const ETplReturn s = endPoints(first, a0, a1); s < 0) return s;
    if (const ETplReturn s = endPoints(second, b0, b1); s < 0) return s;
    const double same = a0.distance(b0) + a1.distance(b1);
    const double cross = a0.distance(b1) + a1.distance(b0);
    direction = same > cross ? Numerix::eBackward : Numerix::eForward;
    return eTplSuccess;
}

} // namespace Arbex
