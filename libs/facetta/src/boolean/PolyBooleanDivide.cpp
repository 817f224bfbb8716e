// Face division of the ear-clipping boolean: one crossed face is replaced by
// triangles that have the section pieces as edges, either through the
// constrained Delaunay triangulation (a closed section loop inside the face)
// or by cutting the face into polygons along the section chains and clipping
// their ears.

#include "boolean/PolyBoolean.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include "mesh/TraceScope.h"

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string>
#include <utility>

namespace Facetta {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Points = std::vector<PointOnFaceS>;

constexpr const wchar_t* kTriangulateName = L"Facetta::PolyBoolean::triangulateForFace";
constexpr const wchar_t* kEarClippingName = L"Facetta::PolyBoolean::calculateEarClipping";

Point3 pointOf(const PointOnFaceS& p) { return Point3(p.point[0], p.point[1], p.point[2]); }

PointOnFaceS onFace(const Point3& p, std::int32_t face) {
    PointOnFaceS q;
    q.point[0] = p[0];
    q.point[1] = p[1];
    q.point[2] = p[2];
    q.faceId = face;
    return q;
}

// Vertex k of a loop in segment form is entry 2k.
Points verticesOf(const Points& loop) {
    Points v;
    v.reserve(loop.size() / 2);
    for (std::size_t i = 0; i < loop.size(); i += 2) v.push_back(loop[i]);
    return v;
}

Points segmentsOf(const Points& vertices) {
    Points loop;
    loop.reserve(vertices.size() * 2);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        loop.push_back(vertices[i]);
        loop.push_back(vertices[(i + 1) % vertices.size()]);
    }
    return loop;
}

// The points of a chain in segment form: every segment start and the final end.
Points chainPoints(const Points& chain) {
    Points v;
    for (std::size_t i = 0; i < chain.size(); i += 2) v.push_back(chain[i]);
    if (!chain.empty()) v.push_back(chain.back());
    return v;
}

std::wstring ids(const std::vector<std::int32_t>& list) {
    std::wstring text = L"(";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) text += L' ';
        text += std::to_wstring(list[i]);
    }
    return text + L")";
}

// Distance of p from the segment a-b.
double distanceFromSegment(const Numerix::PointT<double, 3>& p, const Numerix::PointT<double, 3>& a,
                           const Numerix::PointT<double, 3>& b) {
    const auto d = b - a;
    const double l2 = d.dot(d);
    const double t = l2 > 0.0 ? std::clamp((p - a).dot(d) / l2, 0.0, 1.0) : 0.0;
    return p.distance(a + d * t);
}

// A path of mesh edges from a to b through vertices within the distance of
// the segment a-b, at most a few edges long; false when there is none.
bool pathAlongSegment(const PolyHedronI& mesh, std::int32_t a, std::int32_t b, double distance,
                      std::vector<std::int32_t>& path) {
    constexpr std::size_t kLongest = 8;
    Numerix::PointT<double, 3> pa, pb, pw;
    if (mesh.getCoordinatesOfPoint(a, pa) != 0 || mesh.getCoordinatesOfPoint(b, pb) != 0) return false;
    path.assign(1, a);
    std::vector<std::vector<std::int32_t>> rings(1);
    if (mesh.getAdjacentVerticesOfVertex(a, rings[0]) != 0) return false;
    std::vector<std::size_t> next(1, 0);
    while (!path.empty()) {
        const std::size_t depth = path.size() - 1;
        if (next[depth] >= rings[depth].size() || path.size() > kLongest) {
            path.pop_back();
            rings.pop_back();
            next.pop_back();
            continue;
        }
        const std::int32_t w = rings[depth][next[depth]++];
        if (std::find(path.begin(), path.end(), w) != path.end()) continue;
        if (w == b) {
            path.push_back(b);
            return true;
        }
        if (mesh.getCoordinatesOfPoint(w, pw) != 0 || distanceFromSegment(pw, pa, pb) > distance) continue;
        std::vector<std::int32_t> ring;
        if (mesh.getAdjacentVerticesOfVertex(w, ring) != 0) continue;
        path.push_back(w);
        rings.push_back(std::move(ring));
        next.push_back(0);
    }
    return false;
}

} // namespace

std::int32_t PolyBoolean::crossingVertexId(const Point3& point) const {
    const auto it = m_crossingPointIndex.find(point);
    if (it == m_crossingPointIndex.end()) return -1;
    const std::vector<std::int32_t>& ids = m_crossingVertexIds[0];
    const std::size_t index = static_cast<std::size_t>(it->second);
    return index < ids.size() ? ids[index] : -1;
}

int PolyBoolean::getVertexIdOfPoint(const Point3& point) const {
    const std::int32_t crossing = crossingVertexId(point);
    if (crossing >= 0) return crossing;
    const auto corner = m_cornerPointMap.find(point);
    return corner == m_cornerPointMap.end() ? -1 : corner->second;
}

bool PolyBoolean::isPointOutsideLoop(const Point3& point, const std::vector<PointOnFaceS>& loop,
                                     const Point3& normal) const {
    if (loop.empty()) return true;
    double sum = 0.0;
    Point3 previous = pointOf(loop.back()) - point;
    for (const PointOnFaceS& entry : loop) {
        const Point3 current = pointOf(entry) - point;
        double s = previous.cross(current).dot(normal);
        if (std::abs(s) < 1e-14) s = 0.0;
        sum += std::atan2(s, previous.dot(current));
        previous = current;
    }
    return std::abs(sum / (2.0 * std::numbers::pi)) <= 0.2;
}

int PolyBoolean::findEdgeOfLoop(const std::vector<PointOnFaceS>& loop, const Point3& point, int& edgeIndex,
                                double& parameter) const {
    edgeIndex = -1;
    parameter = 0.0;
    if (loop.size() < 2) return -1;
    const double tol = m_booleanTolerance;
    double bestArea = tol, bestDistance = tol * 0.01;
    for (std::size_t i = 0; i + 1 < loop.size(); i += 2) {
        const Point3 a = pointOf(loop[i]);
        const Point3 e = pointOf(loop[i + 1]) - a;
        const double length2 = e.dot(e);
        const double t = (point - a).dot(e) / length2;
        if (!(t >= 0.0 && t <= 1.0)) continue;
        const double h = (point - a).cross(e).length() / 2.0;
        const double g = 2.0 * h / std::max(std::sqrt(length2), tol * 1e-6);
        if (h < bestArea && g < bestDistance) {
            bestArea = h;
            bestDistance = g;
            edgeIndex = static_cast<int>(i);
            parameter = t;
        }
    }
    return edgeIndex >= 0 ? 0 : -1;
}

int PolyBoolean::calculateEarClipping(std::vector<PointOnFaceS>& loop, const Point3& normal,
                                      std::vector<PointOnFaceS>& triangles) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kEarClippingName);
    if (trace) {
        logger.printLine(4, L"\n--- begin %s nrm(%g %g %g) ---", kEarClippingName, normal[0], normal[1], normal[2]);
        for (std::size_t i = 0; i + 1 < loop.size(); i += 2)
            logger.printLine(3, L"loop[%d] v%d - v%d", static_cast<int>(i / 2), getVertexIdOfPoint(pointOf(loop[i])),
                             getVertexIdOfPoint(pointOf(loop[i + 1])));
    }
    Points v = verticesOf(loop);
    int iteration = 0;
    Points triangle(3);
    while (v.size() > 3) {
        const std::size_t n = v.size();
        bool cut = false;
        for (std::size_t k = 0; k < n && !cut; ++k) {
            const Point3 p0 = pointOf(v[k]), p1 = pointOf(v[(k + 1) % n]), p2 = pointOf(v[(k + 2) % n]);
            if (!((p2 - p1).cross(p0 - p1).dot(normal) > 1e-14)) continue;
            triangle[0] = v[k];
            triangle[1] = v[(k + 1) % n];
            triangle[2] = v[(k + 2) % n];
            // Only vertices near the triangle's box can lie in it.
            Point3 lo = p0, hi = p0;
            for (const Point3& q : {p1, p2})
                for (int c = 0; c < 3; ++c) {
                    lo[c] = std::min(lo[c], q[c]);
                    hi[c] = std::max(hi[c], q[c]);
                }
            const double margin = 1e-9 * (1.0 + (hi - lo).length());
            bool empty = true;
            for (std::size_t m = 0; m < n && empty; ++m) {
                if (m == k || m == (k + 1) % n || m == (k + 2) % n) continue;
                const Point3 q = pointOf(v[m]);
                bool inBox = true;
                for (int c = 0; c < 3; ++c)
                    if (q[c] < lo[c] - margin || q[c] > hi[c] + margin) inBox = false;
                if (inBox && !isPointOutsideLoop(q, triangle, normal)) empty = false;
            }
            if (!empty) continue;
            triangles.insert(triangles.end(), triangle.begin(), triangle.end());
            v.erase(v.begin() + static_cast<std::ptrdiff_t>((k + 1) % n));
            cut = true;
            if (trace)
                for (std::size_t s = 0; s < v.size(); ++s)
                    logger.printLine(3, L"itr[%d] loop[%d] v%d - v%d", iteration, static_cast<int>(s),
                                     getVertexIdOfPoint(pointOf(v[s])),
                                     getVertexIdOfPoint(pointOf(v[(s + 1) % v.size()])));
        }
        ++iteration;
        if (!cut) break;
    }
    if (v.size() == 3) {
        triangles.insert(triangles.end(), v.begin(), v.end());
        loop.clear();
        if (trace) logger.printLine(4, L"--- end %s status= 0 ---", kEarClippingName);
        return 0;
    }
    loop = segmentsOf(v);
    if (trace) logger.printLine(4, L"--- end %s status= -1 ---", kEarClippingName);
    return -1;
}

int PolyBoolean::triangulateForFace(PolyHedronI* base, const PolyHedronI* reference, std::int32_t face,
                                    const std::vector<std::pair<PointOnFaceS, PointOnFaceS>>& segments,
                                    std::set<PolyEdgeS>& sectionEdges, std::vector<std::int32_t>& traceList,
                                    DividedFaceS& record, std::set<std::int32_t>& seeds) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kTriangulateName);
    const double tol = m_booleanTolerance;

    std::int32_t corner[4] = {-1, -1, -1, -1};
    int count = 0;
    if (base->getVerticesOfFace(face, count, corner, true) != 0 || count != 3) return -9;
    if (trace) {
        logger.printLine(4, L"\n--- begin %s ---", kTriangulateName);
        logger.printLine(3, L"i1Pgn %x, i2Pgn %x, f1id %d (%d %d %d)",
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(base)),
                         static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(reference)), face, corner[0],
                         corner[1], corner[2]);
    }

    m_cornerPointMap.clear();
    record.cornerIds.clear();
    record.newFaces.clear();
    record.faceId = face;
    Point3 c[3];
    for (int k = 0; k < 3; ++k) {
        if (base->getCoordinatesOfPoint(corner[k], c[k]) != 0) return -9;
        record.cornerIds.push_back(corner[k]);
        m_cornerPointMap.emplace(c[k], corner[k]);
    }
    Point3 normal(0.0, 0.0, 0.0);
    base->getNormalOfFace(face, normal);

    // Chains: two-point chains first, those with both ends on the face's
    // boundary are through-chains.
    const double onEdge = tol * 1e-4;
    auto onBoundary = [&](const PointOnFaceS& q) {
        const Point3 p = pointOf(q);
        for (int k = 0; k < 3; ++k) {
            const Point3 a = c[k], e = c[(k + 1) % 3] - c[k];
            const double length = e.length();
            const double along = (p - a).dot(e) / std::max(length, tol * 1e-6);
            if (!(along >= -onEdge && along <= length + onEdge)) continue;
            if (length > 0.0 && e.cross(p - a).length() / length <= onEdge) return true;
        }
        return false;
    };
    std::vector<Points> through, inner;
    for (const auto& [p, q] : segments) {
        Points chain{p, q};
        (onBoundary(p) && onBoundary(q) ? through : inner).push_back(std::move(chain));
    }

    // Join inner chains end to end until no two ends meet. Ends closer than
    // the join distance may still belong to different joints, so the
    // nearest pair of ends is joined first.
    const double joinDistance2 = tol * 1e-6;
    auto distance2 = [](const PointOnFaceS& a, const PointOnFaceS& b) { return pointOf(a).squaredDistance(pointOf(b)); };
    std::vector<char> alive(inner.size(), 1);
    for (std::size_t i = 0; i < inner.size(); ++i) {
        if (!alive[i]) continue;
        for (;;) {
            std::size_t bestChain = inner.size();
            int bestCase = -1;
            double best = joinDistance2;
            for (std::size_t j = 0; j < inner.size(); ++j) {
                if (j == i || !alive[j]) continue;
                const Points& x = inner[i];
                const Points& y = inner[j];
                const double d[4] = {distance2(x.back(), y.front()), distance2(x.back(), y.back()),
                                     distance2(x.front(), y.back()), distance2(x.front(), y.front())};
                for (int k = 0; k < 4; ++k)
                    if (d[k] <= best && (bestCase < 0 || d[k] < best)) {
                        best = d[k];
                        bestCase = k;
                        bestChain = j;
                    }
            }
            if (bestCase < 0) break;
            Points& x = inner[i];
            Points& y = inner[bestChain];
            switch (bestCase) {
            case 0: x.insert(x.end(), y.begin(), y.end()); break;
            case 1: x.insert(x.end(), y.rbegin(), y.rend()); break;
            case 2:
                y.insert(y.end(), x.begin(), x.end());
                x.swap(y);
                break;
            default:
                std::reverse(y.begin(), y.end());
                y.insert(y.end(), x.begin(), x.end());
                x.swap(y);
                break;
            }
            alive[bestChain] = 0;
            Points().swap(inner[bestChain]);
        }
    }
    std::vector<Points> chains = std::move(through);
    for (std::size_t i = 0; i < inner.size(); ++i)
        if (alive[i]) chains.push_back(std::move(inner[i]));

    // Section edges of the pieces, with the faces that made them.
    std::map<PolyEdgeS, std::pair<std::int32_t, std::int32_t>> edgeFaces;
    for (const Points& chain : chains)
        for (std::size_t i = 0; i + 1 < chain.size(); i += 2) {
            const std::int32_t a = crossingVertexId(pointOf(chain[i]));
            const std::int32_t b = crossingVertexId(pointOf(chain[i + 1]));
            traceList.insert(traceList.end(), {chain[i].faceId, chain[i].otherId, a, b});
            if (a < 0 || b < 0 || a == b) continue;
            const PolyEdgeS edge(a, b);
            sectionEdges.insert(edge);
            edgeFaces.emplace(edge, std::make_pair(chain[i].faceId, chain[i].otherId));
        }
    // A crossing point that reuses a corner of the face is that corner: its
    // own position, up to tolerance / 32 away, would give the division a
    // shape other than the one the corner's triangles get, and near-straight
    // sections from the corner could then fold over.
    for (Points& chain : chains)
        for (PointOnFaceS& q : chain) {
            const std::int32_t id = crossingVertexId(pointOf(q));
            for (int k = 0; k < 3; ++k)
                if (id >= 0 && id == corner[k])
                    for (int m = 0; m < 3; ++m) q.point[m] = c[k][m];
        }
    if (trace)
        for (std::size_t i = 0; i < segments.size(); ++i)
            logger.printLine(3, L"iPoFPoFVec[%d] v%d - v%d", static_cast<int>(i),
                             getVertexIdOfPoint(pointOf(segments[i].first)),
                             getVertexIdOfPoint(pointOf(segments[i].second)));

    // A new triangle beside a section edge whose far corner lies behind the
    // other mesh's face seeds the removal. A far corner on the section
    // itself lies on the other mesh, so its offset from that face's plane is
    // mostly the facets' curvature: it seeds only when clearly behind.
    std::set<std::int32_t> onSection;
    for (const auto& entry : edgeFaces) {
        onSection.insert(entry.first[0]);
        onSection.insert(entry.first[1]);
    }
    auto seedTest = [&](const std::int32_t (&w)[3], std::int32_t newFace) {
        for (int k = 0; k < 3; ++k) {
            const auto it = edgeFaces.find(PolyEdgeS(w[k], w[(k + 1) % 3]));
            if (it == edgeFaces.end()) continue;
            Point3 a, b, opposite, n(0.0, 0.0, 0.0);
            if (base->getCoordinatesOfPoint(w[k], a) != 0 || base->getCoordinatesOfPoint(w[(k + 1) % 3], b) != 0 ||
                base->getCoordinatesOfPoint(w[(k + 2) % 3], opposite) != 0)
                return;
            if (reference->getNormalOfFace(it->second.second, n) != 0) return;
            const Point3 d = opposite - (a + b) * 0.5;
            if (n.dot(d) < (onSection.count(w[(k + 2) % 3]) ? -tol : -tol * 0.01)) seeds.insert(newFace);
            return;
        }
    };
    auto addFace = [&](const std::int32_t (&w)[3]) -> bool {
        std::int32_t id = -1;
        if (base->createFace(3, w, id, face) != 0 || id < 0) return false;
        record.newFaces.push_back(id);
        seedTest(w, id);
        return true;
    };

    int status = 0;
    bool closedLoop = false;
    for (const Points& chain : chains)
        if (chain.size() >= 3 && pointOf(chain.front()).distance(pointOf(chain.back())) <= tol * 1e-4)
            closedLoop = true;

    if (closedLoop) {
        std::vector<IdPair> constraints;
        for (const Points& chain : chains)
            for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
                const std::int32_t a = getVertexIdOfPoint(pointOf(chain[i]));
                const std::int32_t b = getVertexIdOfPoint(pointOf(chain[i + 1]));
                if (a < 0 || b < 0) continue;
                constraints.emplace_back(std::max(a, b), std::min(a, b));
            }
        PolyFaceDivider divider(base, m_tolerance, normal);
        std::vector<PolygonFaceS> faces;
        std::vector<EdgeDivisionS> divisions;
        const int cdt = divider.constrainedDelaunay(face, constraints, faces, divisions);
        if (cdt < 0 || cdt == 256) {
            logAlways(6, L"PolyBoolean::triangulateForFace->constrainedDelaunay. status= %d", cdt);
            return cdt == 256 ? 256 : -9;
        }
        for (const PolygonFaceS& f : faces) {
            const std::int32_t w[3] = {f[0], f[1], f[2]};
            if (!addFace(w)) return -9;
        }
    } else {
        std::vector<Points> loops{Points{onFace(c[0], face), onFace(c[1], face), onFace(c[2], face)}};
        for (const Points& chain : chains) {
            if (chain.empty()) return -9;
            const Points cp = chainPoints(chain);
            const Point3 first = pointOf(cp.front()), last = pointOf(cp.back());
            const Point3 chord = last - first;
            const double chordLength = chord.length();
            bool straight = true;
            for (std::size_t i = 1; i + 1 < chain.size() && straight; ++i)
                if (chord.cross(pointOf(chain[i]) - first).length() > chordLength * tol * 0.1) straight = false;

            // A chain that finds no loop would leave its piece of the seam
            // open.
            bool chainPlaced = false;
            for (Points& loopVertices : loops) {
                const Points loop = segmentsOf(loopVertices);
                int i = -1, j = -1;
                double t = 0.0, u = 0.0;
                if (findEdgeOfLoop(loop, first, i, t) != 0 || findEdgeOfLoop(loop, last, j, u) != 0) continue;

                if (straight) {
                    // Along the loop: every chain point already on the loop or
                    // inserted into a parallel loop edge.
                    Points along = loopVertices;
                    bool placed = true;
                    for (std::size_t m = 0; m < cp.size() && placed; ++m) {
                        const Points alongLoop = segmentsOf(along);
                        int edge = -1;
                        double s = 0.0;
                        const Point3 p = pointOf(cp[m]);
                        if (findEdgeOfLoop(alongLoop, p, edge, s) != 0) {
                            placed = false;
                            break;
                        }
                        if (s < tol * 0.1 || s > 1.0 - tol * 0.1) continue;
                        const Point3 direction = m + 1 < cp.size() ? pointOf(cp[m + 1]) - p : p - pointOf(cp[m - 1]);
                        const Point3 e = pointOf(alongLoop[static_cast<std::size_t>(edge) + 1]) -
                                         pointOf(alongLoop[static_cast<std::size_t>(edge)]);
                        const double dl = direction.length(), el = e.length();
                        if (dl < tol * 0.1 || el < tol * 0.1 || direction.cross(e).length() / (dl * el) > m_angleTolerance) {
                            placed = false;
                            break;
                        }
                        along.insert(along.begin() + edge / 2 + 1, cp[m]);
                    }
                    if (placed) {
                        chainPlaced = true;
                        loopVertices = std::move(along);
                        break;
                    }
                }

                // Cut the loop along the chain into two loops of the same
                // orientation.
                const std::size_t n = loopVertices.size();
                const std::size_t ei = static_cast<std::size_t>(i / 2), ej = static_cast<std::size_t>(j / 2);
                Points one, two;
                auto appendRange = [&](Points& out, std::size_t from, std::size_t to) { // vertices from..to inclusive
                    for (std::size_t k = from; k <= to && k < n; ++k) out.push_back(loopVertices[k]);
                };
                if (ei < ej || (ei == ej && u > t)) {
                    appendRange(one, 0, ei);
                    one.insert(one.end(), cp.begin(), cp.end());
                    appendRange(one, ej + 1, n - 1);
                    two.insert(two.end(), cp.rbegin(), cp.rend());
                    appendRange(two, ei + 1, ej);
                } else {
                    appendRange(one, 0, ej);
                    one.insert(one.end(), cp.rbegin(), cp.rend());
                    appendRange(one, ei + 1, n - 1);
                    two.insert(two.end(), cp.begin(), cp.end());
                    appendRange(two, ej + 1, ei);
                }
                loopVertices = std::move(one);
                loops.push_back(std::move(two));
                chainPlaced = true;
                break;
            }
            if (!chainPlaced) status = -9;
        }

        // Clean-up: short segments go, loops without area go, the rest turn
        // counter-clockwise about the normal.
        const double shortest = tol * 1e-4;
        std::vector<Points> cleaned;
        for (Points& v : loops) {
            for (bool removed = true; removed && v.size() >= 2;) {
                removed = false;
                for (std::size_t k = 0; k < v.size(); ++k) {
                    const std::size_t next = (k + 1) % v.size();
                    if (pointOf(v[k]).distance(pointOf(v[next])) < shortest) {
                        v.erase(v.begin() + static_cast<std::ptrdiff_t>(next));
                        removed = true;
                        break;
                    }
                }
            }
            if (v.size() < 3) continue;
            double fan = 0.0;
            const Point3 p0 = pointOf(v[0]);
            for (std::size_t k = 2; k < v.size(); ++k)
                fan += (pointOf(v[k - 1]) - p0).cross(pointOf(v[k]) - p0).dot(normal);
            if (fan < 0.0) std::reverse(v.begin(), v.end());
            cleaned.push_back(std::move(v));
        }

        for (const Points& v : cleaned) {
            Points loop = segmentsOf(v);
            Points triangles;
            // A polygon left partly unclipped would leave a hole in the seam.
            if (calculateEarClipping(loop, normal, triangles) != 0) status = -9;
            for (std::size_t k = 0; k + 2 < triangles.size(); k += 3) {
                std::int32_t w[3];
                for (int m = 0; m < 3; ++m) {
                    const Point3 p = pointOf(triangles[k + static_cast<std::size_t>(m)]);
                    const auto cornerIt = m_cornerPointMap.find(p);
                    w[m] = cornerIt != m_cornerPointMap.end() ? cornerIt->second : crossingVertexId(p);
                }
                if (w[0] < 0 || w[1] < 0 || w[2] < 0) {
                    status = -9;
                    continue;
                }
                if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) continue;
                if (!addFace(w)) return -9;
            }
        }
    }

    // A section edge the triangulation did not make: a crossing point next
    // to it, within the on-line distance, split it. The section then runs
    // along the pieces, or the removal would leak through the gap.
    if (status == 0)
        for (const auto& entry : edgeFaces) {
            const PolyEdgeS& edge = entry.first;
            std::vector<std::int32_t> around, path;
            if (base->getAdjacentFacesOfEdge(edge, around) == 0 && !around.empty()) continue;
            if (!pathAlongSegment(*base, edge[1], edge[0], tol / 32.0, path)) continue;
            sectionEdges.erase(edge);
            for (std::size_t k = 0; k + 1 < path.size(); ++k) sectionEdges.insert(PolyEdgeS(path[k], path[k + 1]));
        }

    if (trace) {
        for (std::size_t i = 0; i + 3 < traceList.size(); i += 4)
            logger.printLine(3, L"ioFacFacVtxVtxVec[%d] f%d f%d v%d v%d", static_cast<int>(i / 4), traceList[i],
                             traceList[i + 1], traceList[i + 2], traceList[i + 3]);
        std::wstring text = L"oFacVtxFace<f" + std::to_wstring(face) + L" vtx" + ids(record.cornerIds) + L" divf" +
                            ids(record.newFaces);
        logger.printLine(3, L"%s", text.c_str());
        logger.printLine(4, L"--- end %s status= %d ---", kTriangulateName, status);
    }
    return status;
}

} // namespace Facetta
