#include "operators/TplOperatorTrace.h"
#include "tessellation/TplTessellationOperator.h"

#include <numerix/PolygonOperator.h>

#include <cmath>
#include <cstddef>
#include <limits>
#include <unordered_map>
#include <unordered_set>

namespace Arbex {

namespace {

constexpr wchar_t kName[] = L"Arbex::TplTessellationOperator::triangulate";
constexpr double kPolygonTolerance = 1e-8;
constexpr double kSnap = 1e-8;
constexpr double kFlat = 1e-14;
constexpr int kMaxSteps = 100000;
constexpr int kMaxScans = 100000;

using Point2 = TplTessellationOperator::Point2;
using Triangle = TplTessellationOperator::Triangle;
using Adjacency = std::vector<std::vector<std::int32_t>>;

bool validPoint(std::int32_t i, const std::vector<Point2>& points) {
    return i >= 0 && static_cast<std::size_t>(i) < points.size();
}

Adjacency buildAdjacency(const TplEdgeGraphS& graph, const std::vector<Point2>& points) {
    Adjacency adjacency(points.size());
    for (std::size_t e = 0; e < graph.edges.size(); ++e) {
        const auto& [a, b] = graph.edges[e];
        if (validPoint(a, points)) adjacency[static_cast<std::size_t>(a)].push_back(static_cast<std::int32_t>(e));
        if (validPoint(b, points)) adjacency[static_cast<std::size_t>(b)].push_back(static_cast<std::int32_t>(e));
    }
    return adjacency;
}

std::int32_t otherPoint(const TplEdgeGraphS& graph, std::int32_t e, std::int32_t h) {
    const auto& [a, b] = graph.edges[static_cast<std::size_t>(e)];
    return h == a ? b : a;
}

// Walks edge e from h; answers the point reached. A one-way edge is used up,
// a two-way edge keeps the opposite direction only.
std::int32_t walkStep(TplEdgeGraphS& graph, std::int32_t e, std::int32_t h) {
    auto& edge = graph.edges[static_cast<std::size_t>(e)];
    std::int32_t& mode = graph.modes[static_cast<std::size_t>(e)];
    const std::int32_t u = h == edge.first ? edge.second : edge.first;
    if (mode & 1) {
        mode = 0;
    } else {
        if (u == edge.second) std::swap(edge.first, edge.second);
        mode = 1;
    }
    return u;
}

// Equal heights within the snap distance become exactly equal, so that the
// polygon routine sees straight corners where a scan line meets the loop.
void snapHeights(std::vector<Point2>& points, const std::vector<std::int32_t>& loop, bool closingPair) {
    if (loop.size() < 2) return;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i) {
        Point2& a = points[static_cast<std::size_t>(loop[i])];
        Point2& b = points[static_cast<std::size_t>(loop[i + 1])];
        if (std::fabs(b[1] - a[1]) < kSnap) b[1] = a[1];
    }
    if (closingPair) {
        Point2& first = points[static_cast<std::size_t>(loop.front())];
        const Point2& last = points[static_cast<std::size_t>(loop.back())];
        if (std::fabs(first[1] - last[1]) < kSnap) first[1] = last[1];
    }
}

void dumpTriangles(const TplOperatorTrace& trace, const std::vector<Triangle>& triangles, std::size_t from,
                   const wchar_t* endLine) {
    if (!trace.on()) return;
    LoggerI& log = *trace.logger();
    log.printLine(4, L"--- begin snapout triangles ---");
    for (std::size_t k = from; k < triangles.size(); ++k)
        log.printLine(4, L"index:%d, vertex id:%d, %d, %d", static_cast<int>(k), triangles[k][0], triangles[k][1],
                      triangles[k][2]);
    log.printLine(4, endLine);
}

void logPolygonFailure(const TplOperatorTrace& trace, int line) {
    if (trace.on()) trace.logger()->printLine(4, L"[line:%d] triangulatePolygon() was failed.", line);
}

} // namespace

bool TplTessellationOperator::selectLeftmostEdge(const TplEdgeGraphS& graph, const std::vector<Point2>& points,
                                                 const Adjacency& adjacency, std::int32_t v, std::int32_t e,
                                                 std::int32_t& edge) {
    edge = -1;
    if (!validPoint(v, points) || e < 0 || static_cast<std::size_t>(e) >= graph.edges.size()) return false;
    const std::int32_t p = otherPoint(graph, e, v);
    if (!validPoint(p, points)) return false;
    const Point2& pv = points[static_cast<std::size_t>(v)];
    const Point2 d = pv - points[static_cast<std::size_t>(p)];
    double bestCross = 0.0, bestRatio = 0.0;
    for (std::int32_t k : adjacency[static_cast<std::size_t>(v)]) {
        if (k < 0 || k == e) continue;
        const auto& cand = graph.edges[static_cast<std::size_t>(k)];
        const std::int32_t mode = graph.modes[static_cast<std::size_t>(k)];
        std::int32_t q;
        if (mode == 2) q = v == cand.first ? cand.second : cand.first;
        else if (mode == 1 && cand.first == v) q = cand.second;
        else continue;
        if (!validPoint(q, points)) continue;
        const Point2 w = points[static_cast<std::size_t>(q)] - pv;
        const double cross = d[0] * w[1] - d[1] * w[0];
        const double ratio = std::fabs(cross) < kFlat ? std::numeric_limits<double>::max()
                                                      : (d[0] * w[0] + d[1] * w[1]) / cross;
        bool take = edge < 0;
        if (!take) {
            if (bestCross < 0.0 && cross >= 0.0) take = true;
            else if (bestCross < 0.0 && cross < 0.0 && ratio < bestRatio) take = true;
            else if (bestCross >= 0.0 && cross > 0.0 && ratio < bestRatio) take = true;
        }
        if (take) {
            edge = k;
            bestCross = cross;
            bestRatio = ratio;
        }
    }
    return edge >= 0;
}

ETplReturn TplTessellationOperator::triangulate(TplEdgeGraphS& graph, const std::vector<Box2>& /*boxes*/,
                                                const std::vector<bool>& /*groupFlags*/, std::vector<Point2>& points,
                                                std::vector<Triangle>& triangles) {
    TplOperatorTrace trace(kName, TplOperatorTrace::StatusForm::Colon);
    if (!graph.isConsistent()) return trace.finish(eTplOutOfRange);
    const Adjacency adjacency = buildAdjacency(graph, points);

    // A second edge to the same neighbour is dropped unless it is the
    // opposite one-way edge of the first; removed edges take no part.
    std::unordered_map<std::int32_t, std::int32_t> recorded;
    for (std::size_t v = 0; v < adjacency.size(); ++v) {
        if (adjacency[v].size() < 2) continue;
        recorded.clear();
        for (std::int32_t k : adjacency[v]) {
            std::int32_t& mode = graph.modes[static_cast<std::size_t>(k)];
            if (mode == 0) continue;
            const auto& edge = graph.edges[static_cast<std::size_t>(k)];
            const auto self = static_cast<std::int32_t>(v);
            const std::int32_t neighbour = edge.first == self ? edge.second : edge.first;
            const std::int32_t direction = mode == 2 ? 2 : (edge.first == self ? 1 : 0);
            const auto [it, fresh] = recorded.emplace(neighbour, direction);
            if (fresh) continue;
            if ((it->second == 0 && direction == 1) || (it->second == 1 && direction == 0)) it->second = 2;
            else mode = 0;
        }
    }

    std::vector<std::vector<std::int32_t>> loops(1);
    for (int scan = 0; scan < kMaxScans; ++scan) {
        bool started = false;
        for (std::size_t i = 0; i < graph.edges.size(); ++i) {
            if (!(graph.modes[i] & 1)) continue;
            started = true;
            std::vector<std::int32_t>& loop = loops[0];
            loop.assign(1, graph.edges[i].first);
            if (!validPoint(loop[0], points)) return trace.finish(eTplOtherFailure);
            std::int32_t h = loop[0], e = static_cast<std::int32_t>(i);
            bool closed = false;
            for (int step = 0; step < kMaxSteps; ++step) {
                const std::int32_t u = walkStep(graph, e, h);
                if (!validPoint(u, points)) {
                    if (trace.on()) trace.logger()->printLine(4, L"[line:%d] point index out of range.", __LINE__);
                    return trace.finish(eTplOtherFailure);
                }
                if (u == loop[0]) {
                    closed = true;
                    break;
                }
                loop.push_back(u);
                std::int32_t next;
                if (!selectLeftmostEdge(graph, points, adjacency, u, e, next)) {
                    if (trace.on()) trace.logger()->printLine(4, L"selectLeftmostEdge() was failed.");
                    return trace.finish(eTplOtherFailure);
                }
                h = u;
                e = next;
            }
            if (!closed) continue;
            if (trace.on()) {
                LoggerI& log = *trace.logger();
                log.printLine(4, L"--- begin snapout niPntIdxAA ---");
                log.printLine(4, L"--- begin snapout niPntIdxAA[%d] ---", 0);
                for (std::int32_t k : loop)
                    log.printLine(4, L"\t%.6f, %.6f", points[static_cast<std::size_t>(k)][0],
                                  points[static_cast<std::size_t>(k)][1]);
                log.printLine(4, L"--- end snapout niPntIdxAA[%d] ---", 0);
                log.printLine(4, L"--- end snapout points ---");
            }
            const std::size_t before = triangles.size();
            if (Numerix::PolygonOperator::triangulatePolygon(points, loops, triangles, kPolygonTolerance, nullptr) < 0) {
                snapHeights(points, loop, true);
                if (Numerix::PolygonOperator::triangulatePolygon(points, loops, triangles, kPolygonTolerance,
                                                                 nullptr) < 0)
                    logPolygonFailure(trace, __LINE__);
            }
            dumpTriangles(trace, triangles, before, L"--- end snapout triangles ---");
        }
        if (!started) break;
    }
    return trace.finish(eTplSuccess);
}

ETplReturn TplTessellationOperator::triangulate(TplEdgeGraphS& graph, std::vector<Point2>& points,
                                                std::vector<Triangle>& triangles) {
    TplOperatorTrace trace(kName, TplOperatorTrace::StatusForm::Colon);
    if (!graph.isConsistent()) return trace.finish(eTplOutOfRange);
    const Adjacency adjacency = buildAdjacency(graph, points);
    std::vector<std::int32_t> walk, walkEdges;
    std::unordered_set<std::int32_t> inWalk;
    const auto rebuildSet = [&] { inWalk = std::unordered_set<std::int32_t>(walk.begin(), walk.end()); };
    const auto outOfRange = [&] {
        if (trace.on()) trace.logger()->printLine(4, L"[line:%d] point index out of range.", __LINE__);
        return trace.finish(eTplOtherFailure);
    };

    for (;;) {
        bool started = false;
        for (std::size_t i = 0; i < graph.edges.size(); ++i) {
            if (!(graph.modes[i] & 1)) continue;
            started = true;
            walk.assign(1, graph.edges[i].first);
            if (!validPoint(walk[0], points)) return outOfRange();
            walkEdges.assign(1, static_cast<std::int32_t>(i));
            rebuildSet();
            std::int32_t h = walk[0], e = static_cast<std::int32_t>(i);
            for (;;) {
                const std::int32_t u = walkStep(graph, e, h);
                if (!validPoint(u, points)) return outOfRange();
                if (u == walk[0]) {
                    const std::size_t before = triangles.size();
                    if (Numerix::PolygonOperator::triangulatePolygon(points, walk, triangles, kPolygonTolerance,
                                                                     nullptr) < 0) {
                        snapHeights(points, walk, false);
                        if (Numerix::PolygonOperator::triangulatePolygon(points, walk, triangles, kPolygonTolerance,
                                                                         nullptr) < 0)
                            logPolygonFailure(trace, __LINE__);
                    }
                    dumpTriangles(trace, triangles, before, L"--- end snapout points ---");
                    break;
                }
                if (inWalk.count(u)) {
                    // The walk touches itself: the lobe since the last visit
                    // of u is a cell of its own.
                    std::size_t at = walk.size();
                    while (walk[--at] != u) {
                    }
                    if (walk.size() - at >= 3) {
                        const std::vector<std::int32_t> lobe(walk.begin() + static_cast<std::ptrdiff_t>(at), walk.end());
                        if (Numerix::PolygonOperator::triangulatePolygon(points, lobe, triangles, kPolygonTolerance,
                                                                         nullptr) < 0)
                            logPolygonFailure(trace, __LINE__);
                    }
                    walk.resize(at);
                    walkEdges.resize(at);
                    rebuildSet();
                }
                walk.push_back(u);
                inWalk.insert(u);
                std::int32_t next;
                if (selectLeftmostEdge(graph, points, adjacency, u, e, next)) {
                    walkEdges.push_back(next);
                    h = u;
                    e = next;
                    continue;
                }
                // Dead end: back up to the last point that still leads on.
                bool resumed = false;
                for (std::size_t j = walk.size() - 1; j >= 1 && !resumed; --j) {
                    if (!selectLeftmostEdge(graph, points, adjacency, walk[j], walkEdges[j - 1], next)) continue;
                    walk.resize(j + 1);
                    walkEdges.resize(j);
                    rebuildSet();
                    walkEdges.push_back(next);
                    h = walk[j];
                    e = next;
                    resumed = true;
                }
                if (!resumed) break;
            }
        }
        if (!started) break;
    }
    return trace.finish(eTplSuccess);
}

} // namespace Arbex
