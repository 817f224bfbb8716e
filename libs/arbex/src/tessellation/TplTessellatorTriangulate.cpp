#include "bvh/TplPointTree.h"
#include "operators/TplOperatorTrace.h"
#include "tessellation/TplIndexedPolygon.h"
#include "tessellation/TplTessellator.h"

#include <numerix/BVHIntersection2DSegmentTracerT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/PolygonOperator.h>
#include <numerix/ValueExchangerIT.h>
#include <numerix/ValueMaskerIT.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace Arbex {

namespace {

constexpr int kMaxPasses = 100000;
constexpr int kMaxSteps = 100000;
constexpr double kPolygonTolerance = 1e-10;
constexpr double kVSnap = 1e-10;
constexpr double kCrossTolerance = 1e-14;
// Twice a triangle's area below this share of its longest squared side
// counts as none.
constexpr double kFlatArea = 1e-12;

using Point2 = TplTessellatorI::Point2;
using Point3 = TplTessellatorI::Point3;
using Triangle = TplTessellatorI::Triangle;

// Walks one polygon from edge e along the leftmost turns, using up the
// edges it walks. False when it meets a dead end or never closes.
bool tracePolygon(TessellationGraph& graph, const std::vector<Point2>& uv, const PointEdgeLists& lists,
                  std::int32_t e, std::vector<int>& polygon) {
    polygon.clear();
    std::int32_t from = graph.edges[static_cast<std::size_t>(e)].first;
    const std::int32_t start = from;
    polygon.push_back(start);
    std::int32_t current = e;
    for (int step = 0; step < kMaxSteps; ++step) {
        auto& edge = graph.edges[static_cast<std::size_t>(current)];
        std::int32_t& kind = graph.kinds[static_cast<std::size_t>(current)];
        const std::int32_t p = edge.first == from ? edge.second : edge.first;
        if (kind == 2) {
            edge = {p, from};
            kind = 1;
        } else {
            kind = 0;
        }
        if (p == start) return true;
        polygon.push_back(p);
        std::int32_t next = -1;
        if (!selectLeftmostEdge(graph, uv, lists, p, current, next)) return false;
        from = p;
        current = next;
    }
    return false;
}

// Winding number of the closed index polygon around the point, not zero
// inside.
int windingNumber(const std::vector<Point2>& uv, const std::vector<int>& polygon, const Point2& p) {
    int sum = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Point2& a = uv[static_cast<std::size_t>(polygon[i])];
        const Point2& b = uv[static_cast<std::size_t>(polygon[(i + 1) % polygon.size()])];
        if (a[1] <= p[1] && p[1] < b[1]) {
            if (a[0] + (p[1] - a[1]) / (b[1] - a[1]) * (b[0] - a[0]) > p[0]) ++sum;
        } else if (a[1] > p[1] && p[1] >= b[1]) {
            if (a[0] + (p[1] - a[1]) / (b[1] - a[1]) * (b[0] - a[0]) > p[0]) --sum;
        }
    }
    return sum;
}

double orient(const Point2& a, const Point2& b, const Point2& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Whether d lies strictly inside the circle through the counter-clockwise
// triangle a, b, c.
bool inCircle(const Point2& a, const Point2& b, const Point2& c, const Point2& d) {
    const double ax = a[0] - d[0], ay = a[1] - d[1], bx = b[0] - d[0], by = b[1] - d[1], cx = c[0] - d[0],
                 cy = c[1] - d[1];
    const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                       (cx * cx + cy * cy) * (ax * by - bx * ay);
    return det > 1e-12 * (std::fabs(ax) + std::fabs(ay) + std::fabs(bx) + std::fabs(by) + std::fabs(cx) + std::fabs(cy));
}

// The triangulator may cut a strip into long slivers that leave the surface
// far between their corners; flipping the inner edges of the polygon's
// triangles towards the Delaunay condition in uv keeps every triangle local.
// Edges of the polygons stay.
void improveTriangles(const std::vector<Point2>& uv, const std::vector<std::vector<int>>& polygons,
                      std::vector<Triangle>& triangles, std::size_t from) {
    std::set<std::pair<int, int>> fixed;
    for (const auto& polygon : polygons)
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const int a = polygon[i], b = polygon[(i + 1) % polygon.size()];
            fixed.emplace(std::min(a, b), std::max(a, b));
        }
    const auto at = [&](int i) -> const Point2& { return uv[static_cast<std::size_t>(i)]; };
    for (int pass = 0; pass < 100; ++pass) {
        std::map<std::pair<int, int>, std::pair<std::size_t, int>> directed;
        for (std::size_t t = from; t < triangles.size(); ++t)
            for (int c = 0; c < 3; ++c) directed[{triangles[t][c], triangles[t][(c + 1) % 3]}] = {t, c};
        bool flipped = false;
        std::vector<bool> touched(triangles.size(), false);
        for (const auto& [edge, where] : directed) {
            const auto [a, b] = edge;
            if (a > b || fixed.count({a, b})) continue;
            const auto other = directed.find({b, a});
            if (other == directed.end()) continue;
            const std::size_t t1 = where.first, t2 = other->second.first;
            if (t1 == t2 || touched[t1] || touched[t2]) continue;
            const int c = triangles[t1][(where.second + 2) % 3];
            const int d = triangles[t2][(other->second.second + 2) % 3];
            if (c == d) continue;
            if (!(orient(at(a), at(b), at(c)) > 0.0) || !(orient(at(b), at(a), at(d)) > 0.0)) continue;
            if (!inCircle(at(a), at(b), at(c), at(d))) continue;
            if (!(orient(at(c), at(a), at(d)) > 0.0) || !(orient(at(c), at(d), at(b)) > 0.0)) continue;
            triangles[t1] = Triangle(c, a, d);
            triangles[t2] = Triangle(c, d, b);
            touched[t1] = touched[t2] = true;
            flipped = true;
        }
        if (!flipped) break;
    }
}

void exchange(const Numerix::IndexExchangerT<int>& exchanger, std::vector<Triangle>& triangles, std::size_t from) {
    for (std::size_t t = from; t < triangles.size(); ++t)
        for (int c = 0; c < 3; ++c) triangles[t][c] = exchanger.exchange(triangles[t][c]);
}

// Twice the area of the triangle in 3D and its longest squared side.
std::pair<double, double> areaAndSide(const std::vector<Point3>& points, const Triangle& t) {
    const Point3& a = points[static_cast<std::size_t>(t[0])];
    const Point3& b = points[static_cast<std::size_t>(t[1])];
    const Point3& c = points[static_cast<std::size_t>(t[2])];
    const Point3 ab = b - a, ac = c - a, bc = c - b;
    const Point3 n(ab[1] * ac[2] - ab[2] * ac[1], ab[2] * ac[0] - ab[0] * ac[2], ab[0] * ac[1] - ab[1] * ac[0]);
    return {std::sqrt(n.dot(n)), std::max({ab.dot(ab), ac.dot(ac), bc.dot(bc)})};
}

bool flat(const std::vector<Point3>& points, const Triangle& t) {
    const auto [area, side] = areaAndSide(points, t);
    return !(area > kFlatArea * side);
}

} // namespace

// Merged points (a pole, a repaired crossing that takes an end's point) can
// leave triangles with two equal corners: dropping one removes a pair of
// opposite edges only, so the mesh stays closed. A flat triangle with three
// corners lies along its longest side; flipping that side with the triangle
// beyond it splits the neighbour at the middle corner instead, which keeps
// every outer edge.
void dropDegenerateTriangles(const std::vector<Point3>& points, std::vector<Triangle>& triangles, std::size_t from) {
    const auto twin = [](const Triangle& t) { return t[0] == t[1] || t[1] == t[2] || t[0] == t[2]; };
    triangles.erase(std::remove_if(triangles.begin() + static_cast<std::ptrdiff_t>(from), triangles.end(), twin),
                    triangles.end());
    for (int pass = 0; pass < 3; ++pass) {
        bool changed = false;
        std::map<std::pair<int, int>, std::size_t> directed;
        for (std::size_t t = from; t < triangles.size(); ++t)
            for (int c = 0; c < 3; ++c) directed[{triangles[t][c], triangles[t][(c + 1) % 3]}] = t;
        for (std::size_t t = from; t < triangles.size(); ++t) {
            if (!flat(points, triangles[t])) continue;
            // The side opposite the middle corner is the longest.
            int corner = 0;
            double longest = -1.0;
            for (int c = 0; c < 3; ++c) {
                const Point3 d = points[static_cast<std::size_t>(triangles[t][(c + 1) % 3])] -
                                 points[static_cast<std::size_t>(triangles[t][c])];
                if (d.dot(d) > longest) {
                    longest = d.dot(d);
                    corner = c;
                }
            }
            const int a = triangles[t][corner], b = triangles[t][(corner + 1) % 3], c = triangles[t][(corner + 2) % 3];
            const auto other = directed.find({b, a});
            if (other == directed.end() || other->second == t) continue;
            const std::size_t u = other->second;
            int d = -1;
            for (int k = 0; k < 3; ++k)
                if (triangles[u][k] != a && triangles[u][k] != b) d = triangles[u][k];
            if (d < 0 || d == c) continue;
            const Triangle first(a, d, c), second(d, b, c);
            if (flat(points, first) || flat(points, second)) continue;
            triangles[t] = first;
            triangles[u] = second;
            for (const Triangle* n : {&first, &second})
                for (int k = 0; k < 3; ++k) directed[{(*n)[k], (*n)[(k + 1) % 3]}] = n == &first ? t : u;
            directed.erase({a, b});
            directed.erase({b, a});
            changed = true;
        }
        if (!changed) break;
    }
}

int TplTessellator::generateReplacingPointIndices(std::int32_t first, const std::vector<Point3>& points,
                                                  std::vector<std::int32_t>& replacing) const {
    if (first < 0 || static_cast<std::size_t>(first) >= points.size()) return eTplOtherFailure;
    std::vector<std::int32_t> ids;
    for (auto i = static_cast<std::size_t>(first); i < points.size(); ++i) ids.push_back(static_cast<std::int32_t>(i));
    TplPointTree tree(&points);
    if (tree.build(ids, 1) != 0) return eTplOtherFailure;
    replacing.assign(ids.size(), -1);
    TplSphereQuery query;
    std::vector<std::pair<std::int32_t, std::int32_t>> hits;
    query.setResultContainer(&hits);
    if (!query.setRadius(m_pointTolerance)) return eTplOtherFailure;
    for (std::int32_t i : ids) {
        std::int32_t& slot = replacing[static_cast<std::size_t>(i - first)];
        if (slot != -1) continue;
        hits.clear();
        query.setCenter(points[static_cast<std::size_t>(i)]);
        if (tree.trace(query) != 0) return eTplOtherFailure;
        if (hits.size() < 2) {
            slot = i; // stands for itself
            continue;
        }
        for (const auto& h : hits)
            if (h.first >= first) replacing[static_cast<std::size_t>(h.first - first)] = i;
        slot = i;
    }
    return eTplSuccess;
}

int TplTessellator::triangulate(TessellationGraph& graph, const std::vector<TessellationLoop>& loops,
                                const std::vector<UVBox>& loopBoxes, std::vector<bool>& holeFlags,
                                std::vector<std::int32_t>& replacing, std::int32_t first, std::vector<Point3>& points,
                                std::vector<Point2>& uvPoints, std::vector<Triangle>& triangles) const {
    TplOperatorTrace trace(L"Arbex::TplTessellator::triangulate", TplOperatorTrace::StatusForm::Colon);
    PointEdgeLists lists(static_cast<std::int32_t>(uvPoints.size()), first);
    for (std::size_t x = 0; x < graph.edges.size(); ++x) {
        lists.add(graph.edges[x].first, static_cast<std::int32_t>(x));
        lists.add(graph.edges[x].second, static_cast<std::int32_t>(x));
    }
    removeDuplicateEdges(lists, graph);
    int pending = 0;
    for (std::size_t k = 1; k < holeFlags.size(); ++k) pending += holeFlags[k] ? 1 : 0;

    Numerix::IndexExchangerT<int> exchanger(&replacing, first);
    // The first failure of a repair decides the result; a later success
    // must not hide a polygon that was lost.
    int status = eTplSuccess;
    bool failed = false;
    std::vector<std::vector<int>> polygons;
    bool started = true;
    for (int pass = 0; pass < kMaxPasses && started; ++pass) {
        started = false;
        for (std::size_t e = 0; e < graph.edges.size(); ++e) {
            if (graph.kinds[e] != 1) continue;
            started = true;
            polygons.assign(1, {});
            if (!tracePolygon(graph, uvPoints, lists, static_cast<std::int32_t>(e), polygons[0])) {
                if (trace.on())
                    trace.logger()->printLine(TplOperatorTrace::kFailureLevel, L"selectLeftmostEdge() was failed.");
                continue;
            }
            if (pending > 0) {
                UVBox box = emptyUVBox();
                for (int i : polygons[0]) box.add(uvPoints[static_cast<std::size_t>(i)]);
                for (std::size_t k = 1; k < loops.size() && k < holeFlags.size() && k < loopBoxes.size(); ++k) {
                    if (!holeFlags[k] || loops[k].last < loops[k].first) continue;
                    const UVBox& lb = loopBoxes[k];
                    if (lb.getMax()[0] < box.getMin()[0] || box.getMax()[0] < lb.getMin()[0] ||
                        lb.getMax()[1] < box.getMin()[1] || box.getMax()[1] < lb.getMin()[1])
                        continue;
                    if (windingNumber(uvPoints, polygons[0], uvPoints[static_cast<std::size_t>(loops[k].first)]) == 0)
                        continue;
                    std::vector<int> hole;
                    for (std::int32_t i = loops[k].first; i <= loops[k].last; ++i) hole.push_back(i);
                    polygons.push_back(std::move(hole));
                    holeFlags[k] = false;
                    --pending;
                    for (std::size_t x = 0; x < graph.edges.size(); ++x)
                        if (graph.loopIds[x] == static_cast<std::int32_t>(k)) graph.kinds[x] = 0;
                }
            }
            if (trace.on()) {
                trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"--- begin snapout niPntIdxAA ---");
                for (const auto& polygon : polygons)
                    for (int i : polygon)
                        trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"\t%.6f, %.6f",
                                                  uvPoints[static_cast<std::size_t>(i)][0],
                                                  uvPoints[static_cast<std::size_t>(i)][1]);
            }
            const std::size_t before = triangles.size();
            // Triangulated on the face's own indices, improved, then mapped
            // to the merged points.
            const auto fill = [&] {
                if (Numerix::PolygonOperator::triangulatePolygon(uvPoints, polygons, triangles, kPolygonTolerance,
                                                                 nullptr) < 0)
                    return false;
                improveTriangles(uvPoints, polygons, triangles, before);
                exchange(exchanger, triangles, before);
                dropDegenerateTriangles(points, triangles, before);
                if (trace.on())
                    for (std::size_t t = before; t < triangles.size(); ++t)
                        trace.logger()->printLine(TplOperatorTrace::kTraceLevel, L"index:%d, vertex id:%d, %d, %d",
                                                  static_cast<int>(t), triangles[t][0], triangles[t][1],
                                                  triangles[t][2]);
                return true;
            };
            if (fill()) continue;
            for (const auto& polygon : polygons)
                for (std::size_t i = 0; i < polygon.size(); ++i) {
                    const Point2& a = uvPoints[static_cast<std::size_t>(polygon[i])];
                    Point2& b = uvPoints[static_cast<std::size_t>(polygon[(i + 1) % polygon.size()])];
                    if (std::fabs(a[1] - b[1]) < kVSnap) b[1] = a[1];
                }
            if (fill()) continue;
            triangles.resize(before);
            if (trace.on())
                trace.logger()->printLine(TplOperatorTrace::kFailureLevel, L"[line:%d] triangulatePolygon() was failed.",
                                          __LINE__);
            const int repaired =
                removeSelfIntersection(replacing, polygons, first, kPolygonTolerance, points, uvPoints, triangles);
            if (repaired == 8 && trace.on())
                trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                          L"[line:%d] removeSelfIntersection() was failed.", __LINE__);
            if (repaired < 0 && trace.on())
                trace.logger()->printLine(TplOperatorTrace::kFailureLevel,
                                          L"[line:%d] removeSelfIntersection() was failed. eStat:%d", __LINE__,
                                          repaired);
            if (!failed) status = repaired;
            failed = failed || repaired < 0;
        }
    }
    return trace.finish(status);
}

int TplTessellator::removeSelfIntersection(std::vector<std::int32_t>& replacing,
                                           const std::vector<std::vector<int>>& polygons, std::int32_t first,
                                           double tolerance, std::vector<Point3>& points,
                                           std::vector<Point2>& uvPoints, std::vector<Triangle>& triangles) const {
    TessellationGraph local;
    for (std::size_t i = 0; i < polygons.size(); ++i) {
        const auto& polygon = polygons[i];
        if (polygon.size() < 2) continue;
        const auto loop = static_cast<std::int32_t>(i);
        local.addEdge(polygon.back(), polygon.front(), 1, loop);
        for (std::size_t k = 1; k < polygon.size(); ++k) local.addEdge(polygon[k - 1], polygon[k], 1, loop);
    }
    if (local.edges.empty()) return eTplOtherFailure;
    const std::vector<TessellationGraph::Edge> original = local.edges;
    Numerix::BVHSegmentTreeT<double, 2> tree;
    tree.setSource(&uvPoints, &original);
    if (tree.build(1) != 0) return eTplOtherFailure;
    Numerix::BVHIntersection2DSegmentTracerT<double> query;
    std::vector<Numerix::BVHIntersection2DSegmentTracerT<double>::Hit> hits;
    Numerix::PinpointIndexMaskerT<int> masker;
    query.setResultContainer(&hits);
    query.setMasker(&masker);
    query.setEndTolerance(kCrossTolerance);
    struct Record {
        std::int32_t j;
        double t;
        std::int32_t k;
    };
    std::vector<Record> records;
    for (std::size_t j = 0; j < original.size(); ++j) {
        const Point2 a = uvPoints[static_cast<std::size_t>(original[j].first)];
        const Point2 b = uvPoints[static_cast<std::size_t>(original[j].second)];
        hits.clear();
        masker.pinned = static_cast<int>(j);
        query.setQuerySegment(a, b);
        if (tree.trace(query) != 0) return eTplOtherFailure;
        for (const auto& [t, k] : hits)
            if (k > static_cast<std::int32_t>(j)) records.push_back({static_cast<std::int32_t>(j), t, k});
    }
    if (records.empty()) return 8;

    // Crossing points per edge, by their parameter on the unsplit edge.
    std::multimap<std::int32_t, std::pair<double, std::int32_t>> cuts;
    for (const Record& r : records) {
        const auto& ej = original[static_cast<std::size_t>(r.j)];
        const Point2 a = uvPoints[static_cast<std::size_t>(ej.first)];
        const Point2 b = uvPoints[static_cast<std::size_t>(ej.second)];
        const Point2 c = a + (b - a) * r.t;
        const std::int32_t end = r.t > 0.5 ? ej.second : ej.first;
        const auto index = static_cast<std::int32_t>(uvPoints.size());
        uvPoints.push_back(c);
        points.push_back(points[static_cast<std::size_t>(end)]);
        // The new point is shown by whatever shows the end it copies.
        const std::int32_t shown =
            end >= first && static_cast<std::size_t>(end - first) < replacing.size() ? replacing[static_cast<std::size_t>(end - first)] : end;
        replacing.resize(static_cast<std::size_t>(index - first), -1);
        replacing.push_back(shown);
        cuts.emplace(r.j, std::make_pair(r.t, index));
        const auto& ek = original[static_cast<std::size_t>(r.k)];
        const Point2 ka = uvPoints[static_cast<std::size_t>(ek.first)];
        const Point2 kb = uvPoints[static_cast<std::size_t>(ek.second)];
        const Point2 kd = kb - ka;
        const double length = kd.dot(kd);
        cuts.emplace(r.k, std::make_pair(length > 0.0 ? (c - ka).dot(kd) / length : 0.0, index));
    }
    for (auto it = cuts.begin(); it != cuts.end();) {
        const auto range = cuts.equal_range(it->first);
        std::vector<std::pair<double, std::int32_t>> onEdge;
        for (auto r = range.first; r != range.second; ++r) onEdge.push_back(r->second);
        std::stable_sort(onEdge.begin(), onEdge.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [s, point] : onEdge) local.splitEdge(it->first, point);
        it = range.second;
    }

    PointEdgeLists lists(static_cast<std::int32_t>(uvPoints.size()), first);
    for (std::size_t x = 0; x < local.edges.size(); ++x) {
        lists.add(local.edges[x].first, static_cast<std::int32_t>(x));
        lists.add(local.edges[x].second, static_cast<std::int32_t>(x));
    }
    Numerix::IndexExchangerT<int> exchanger(&replacing, first);
    std::vector<int> cycle;
    for (std::size_t e = 0; e < local.edges.size(); ++e) {
        if (local.kinds[e] != 1) continue;
        if (!tracePolygon(local, uvPoints, lists, static_cast<std::int32_t>(e), cycle)) return eTplOtherFailure;
        if (getIndexedPolygonRotationType(uvPoints, cycle, kCrossTolerance) != 1) continue;
        const std::size_t before = triangles.size();
        if (Numerix::PolygonOperator::triangulatePolygon(uvPoints, std::vector<std::vector<int>>{cycle}, triangles,
                                                         tolerance, &exchanger) < 0)
            return eTplOtherFailure;
        dropDegenerateTriangles(points, triangles, before);
    }
    return eTplSuccess;
}

} // namespace Arbex
