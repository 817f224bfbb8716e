// The two passes of the ear-clipping boolean: crossing points become
// vertices of both copies; each pass divides the crossed faces of its base
// and removes the part of the base that lies inside the other mesh.

#include "boolean/PolyBoolean.h"

#include "divider/IntersectSlots.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <numerix/LoggerI.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace Facetta {

namespace {

using Segment = std::pair<PointOnFaceS, PointOnFaceS>;

constexpr std::int32_t kVertexColor = 10001;
constexpr int kNoDepthLimit = 2147483647;

double segmentKey(const Segment& s) {
    const double* a = s.first.point;
    const double* b = s.second.point;
    return 87.0 * (a[0] + b[0]) + 91.0 * (a[1] + b[1]) + 97.0 * (a[2] + b[2]);
}

double distance(const double* a, const double* b) {
    const double x = a[0] - b[0], y = a[1] - b[1], z = a[2] - b[2];
    return std::sqrt(x * x + y * y + z * z);
}

// The same segment, in either direction.
bool coincide(const Segment& s, const Segment& t, double within) {
    const double *a = s.first.point, *b = s.second.point, *c = t.first.point, *d = t.second.point;
    return (distance(a, c) < within && distance(b, d) < within) || (distance(a, d) < within && distance(b, c) < within);
}

void seamEdgesOf(const PolyHedronI* mesh, std::unordered_set<PolyEdgeS>& edges) {
    edges.clear();
    if (!mesh || !mesh->isParameterized()) return;
    if (const auto* uv = dynamic_cast<const ParameterizedPolyHedronI*>(mesh)) uv->getUVSeamEdges(edges);
}

std::unique_ptr<BVHPointI> pointTree(PolyHedronI* mesh, const wchar_t* madeText, const wchar_t* builtText, int& status) {
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(mesh->getPointCloudI()));
    if (!tree) {
        GetLogger(nullptr).printLine(6, madeText);
        status = -10;
        return nullptr;
    }
    const int built = tree->create(10, kNoDepthLimit, 1);
    if (built != 0) {
        GetLogger(nullptr).printLine(6, builtText, built);
        status = -9;
        return nullptr;
    }
    status = 0;
    return tree;
}

} // namespace

void PolyBoolean::collectSectionPieces(std::vector<std::size_t>& pieces) {
    pieces.clear();
    auto indexOf = [&](const double* p) {
        const auto it = m_crossingPointIndex.find(Point3(p[0], p[1], p[2]));
        return it == m_crossingPointIndex.end() ? -1 : it->second;
    };
    const std::size_t count = m_crossingPoints.size();
    std::vector<int> parent(count);
    for (std::size_t i = 0; i < count; ++i) parent[i] = static_cast<int>(i);
    auto root = [&](int i) {
        while (parent[static_cast<std::size_t>(i)] != i) {
            parent[static_cast<std::size_t>(i)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
            i = parent[static_cast<std::size_t>(i)];
        }
        return i;
    };
    auto unite = [&](int a, int b) {
        a = root(a);
        b = root(b);
        if (a != b) parent[static_cast<std::size_t>(std::max(a, b))] = std::min(a, b);
    };

    // Crossing pieces by the crossing points of their ends.
    std::vector<std::vector<std::size_t>> piecesAt(count);
    for (std::size_t r = 0; r < m_intersections.size(); ++r) {
        const Intersect& record = m_intersections[r];
        if (record.flags != 0) continue;
        const int a = indexOf(record.start), b = indexOf(record.end);
        if (a < 0 || b < 0) continue;
        piecesAt[static_cast<std::size_t>(a)].push_back(r);
        if (b != a) piecesAt[static_cast<std::size_t>(b)].push_back(r);
    }

    // The joining of the sections steps over gaps up to tolerance / 32. A gap
    // that no short run of pieces bridges becomes one crossing point.
    const double reach = m_booleanTolerance / 8.0;
    constexpr std::size_t kMaxPieces = 4;
    std::vector<int> nodes;
    std::vector<std::size_t> depth;
    auto connected = [&](int from, int to) {
        nodes.assign(1, from);
        depth.assign(1, 0);
        for (std::size_t head = 0; head < nodes.size(); ++head) {
            const int node = nodes[head];
            if (node == to) return true;
            if (depth[head] >= kMaxPieces) continue;
            for (std::size_t r : piecesAt[static_cast<std::size_t>(node)]) {
                const int a = indexOf(m_intersections[r].start), b = indexOf(m_intersections[r].end);
                const int other = a == node ? b : a;
                if (m_crossingPoints[static_cast<std::size_t>(other)].distance(
                        m_crossingPoints[static_cast<std::size_t>(from)]) > reach)
                    continue;
                if (std::find(nodes.begin(), nodes.end(), other) != nodes.end()) continue;
                nodes.push_back(other);
                depth.push_back(depth[head] + 1);
            }
        }
        return false;
    };
    std::vector<int> alias(count);
    for (std::size_t i = 0; i < count; ++i) alias[i] = static_cast<int>(i);
    auto aliasRoot = [&](int i) {
        while (alias[static_cast<std::size_t>(i)] != i) i = alias[static_cast<std::size_t>(i)];
        return i;
    };
    bool aliased = false;
    for (const Section& section : m_sections) {
        if (section.size() < 2) continue;
        const Point3 front(section.front().point[0], section.front().point[1], section.front().point[2]);
        const Point3 back(section.back().point[0], section.back().point[1], section.back().point[2]);
        const bool closed = section.size() > 2 && front.distance(back) < m_booleanTolerance / 32.0;
        const std::size_t segments = section.size() / 2;
        for (std::size_t k = 0; k < segments; ++k) {
            if (k + 1 == segments && !closed) break;
            const int from = indexOf(section[2 * k + 1].point);
            const int to = indexOf(section[(2 * k + 2) % section.size()].point);
            if (from < 0 || to < 0 || from == to || connected(from, to)) continue;
            const int a = aliasRoot(from), b = aliasRoot(to);
            if (a != b) alias[static_cast<std::size_t>(b)] = a;
            aliased = true;
        }
    }
    if (aliased)
        for (auto& entry : m_crossingPointIndex) entry.second = aliasRoot(entry.second);

    // Every piece connected to a stored section belongs to it, also the
    // pieces its joining left aside.
    for (const Intersect& record : m_intersections) {
        if (record.flags != 0) continue;
        const int a = indexOf(record.start), b = indexOf(record.end);
        if (a >= 0 && b >= 0) unite(a, b);
    }
    std::vector<char> kept(count, 0);
    for (const Section& section : m_sections)
        for (const PointOnFaceS& p : section) {
            const int index = indexOf(p.point);
            if (index >= 0) kept[static_cast<std::size_t>(root(index))] = 1;
        }
    for (std::size_t r = 0; r < m_intersections.size(); ++r) {
        const Intersect& record = m_intersections[r];
        if (record.flags != 0) continue;
        const int a = indexOf(record.start);
        if (a >= 0 && kept[static_cast<std::size_t>(root(a))]) pieces.push_back(r);
    }
}

// Crossing points that one copy reuses as the same nearby vertex are one
// point of the seam there, but the other copy gave each a vertex of its own.
// The two seams then differ: the weld pairs one vertex with one of them and
// lays faces across the others. They share one vertex in the other copy too,
// the one made for the crossing point nearest the reused vertex.
void PolyBoolean::shareSnappedCrossings(PolyHedronI* base, PolyHedronI* operand) {
    PolyHedronI* meshes[2] = {base, operand};
    const double shortest = m_booleanTolerance * 1e-4;
    auto offset = [&](int side, std::size_t i) {
        const double* q = meshes[side]->getPointerOfPoint(m_crossingVertexIds[side][i]);
        return q ? distance(q, m_crossingPoints[i].data()) : 0.0;
    };
    const std::size_t count = m_crossingPoints.size();
    for (int side = 0; side < 2; ++side) {
        std::vector<std::int32_t>& reused = m_crossingVertexIds[side];
        std::vector<std::int32_t>& own = m_crossingVertexIds[1 - side];
        // Reused vertex -> (offset, crossing point) of its nearest crossing point.
        std::map<std::int32_t, std::pair<double, std::size_t>> nearest;
        std::vector<char> moved(count, 0);
        for (std::size_t i = 0; i < count; ++i) {
            const double d = offset(side, i);
            if (!(d > shortest) || offset(1 - side, i) > shortest) continue;
            moved[i] = 1;
            const auto [it, added] = nearest.emplace(reused[i], std::make_pair(d, i));
            if (!added && d < it->second.first) it->second = std::make_pair(d, i);
        }
        for (std::size_t i = 0; i < count; ++i)
            if (moved[i]) own[i] = own[nearest[reused[i]].second];
    }
}

int PolyBoolean::constructResultPolygon(const std::set<std::int32_t>& faces) {
    LoggerI& logger = GetLogger(nullptr);
    const int faceCount = m_currentBase->getNumberOfFaces();
    if (logger.isEnabled("Facetta::PolyBoolean::constructResultPolygon"))
        logger.printLine(4,
                         L"enter PolyBoolean::constructResultPolygon. flag= %d, size of faceSet= %d, size of "
                         L"Polygon= %d",
                         0, static_cast<int>(faces.size()), faceCount);
    if (faces.empty() || static_cast<int>(faces.size()) >= faceCount) return 2;
    for (std::int32_t f : faces) m_currentBase->deleteFace(f, false, nullptr, true);
    return 0;
}

int PolyBoolean::healCollapsedCrossings(PolyHedronI* current, const std::vector<std::int32_t>& crossingVertices) {
    // Crossing points on the edges of two needle faces that meet at a corner
    // can merge into one vertex: the needles then get no piece and stay
    // whole, while their divided neighbours carry the vertex on the edges
    // they share with them, a crack from the corner round the vertex. Each
    // needle is split at the vertex on its open edge; the two slivers along
    // the needles' common edge then cover each other and both go. Other
    // cracks are left to the seam clean-up.
    const PointCloudI* cloud = current->getPointCloudI();
    if (!cloud) return -9;
    const double reach = m_booleanTolerance / 32.0;
    struct Candidate {
        std::int32_t face, p, q;
    };
    std::vector<Candidate> candidates;
    std::vector<std::int32_t> neighbours, faces, corners, other, adjacent, modified, created;
    auto isOpen = [&](std::int32_t a, std::int32_t b) {
        adjacent.clear();
        return current->getAdjacentFacesOfEdge(a, b, adjacent) == 0 && adjacent.size() == 1;
    };
    // v strictly inside segment ab, within the snap radius of it.
    auto liesInside = [&](const Point3& v, std::int32_t a, std::int32_t b) {
        Point3 pa, pb;
        if (current->getCoordinatesOfPoint(a, pa) != 0 || current->getCoordinatesOfPoint(b, pb) != 0) return false;
        const Point3 d = pb - pa;
        const double length2 = d.dot(d);
        if (!(length2 > 0.0)) return false;
        const double t = (v - pa).dot(d) / length2;
        if (!(t > 1e-9 && t < 1.0 - 1e-9)) return false;
        return v.distance(pa + d * t) <= reach;
    };
    auto hasEdge = [](const std::vector<std::int32_t>& c, std::int32_t a, std::int32_t b) {
        for (std::size_t k = 0; k < c.size(); ++k) {
            const std::int32_t x = c[k], y = c[(k + 1) % c.size()];
            if ((x == a && y == b) || (x == b && y == a)) return true;
        }
        return false;
    };

    std::vector<std::int32_t> vertices(crossingVertices);
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    for (std::int32_t v : vertices) {
        if (v < 0 || !cloud->isEffectivePoint(v)) continue;
        Point3 at;
        if (current->getCoordinatesOfPoint(v, at) != 0) continue;
        candidates.clear();
        neighbours.clear();
        if (current->getAdjacentVerticesOfVertex(v, neighbours) != 0) continue;
        for (std::int32_t a : neighbours) {
            if (!isOpen(v, a)) continue;
            faces.clear();
            if (current->getAdjacentFacesOfVertex(a, faces) != 0) continue;
            for (std::int32_t f : faces) {
                if (current->getVerticesOfFace(f, corners, true) != 0 || corners.size() != 3) continue;
                if (std::find(corners.begin(), corners.end(), v) != corners.end()) continue;
                for (int k = 0; k < 3; ++k) {
                    const std::int32_t p = corners[static_cast<std::size_t>(k)];
                    const std::int32_t q = corners[static_cast<std::size_t>((k + 1) % 3)];
                    if ((p != a && q != a) || !isOpen(p, q) || !liesInside(at, p, q)) continue;
                    const bool known = std::any_of(candidates.begin(), candidates.end(),
                                                   [&](const Candidate& c) { return c.face == f; });
                    if (!known) candidates.push_back(Candidate{f, p, q});
                }
            }
        }
        // Exactly two needles whose open edges meet at a corner c and which
        // share an edge from c.
        if (candidates.size() != 2) continue;
        const Candidate& one = candidates[0];
        const Candidate& two = candidates[1];
        std::int32_t c = -1;
        for (std::int32_t x : {one.p, one.q})
            if (x == two.p || x == two.q) c = x;
        if (c < 0) continue;
        if (current->getVerticesOfFace(one.face, corners, true) != 0 ||
            current->getVerticesOfFace(two.face, other, true) != 0)
            continue;
        bool shareFromCorner = false;
        for (std::int32_t s : corners)
            if (s != c && s != one.p && s != one.q) shareFromCorner = hasEdge(other, c, s);
        if (!shareFromCorner) continue;

        std::vector<std::int32_t> touched;
        for (const Candidate& n : {one, two}) {
            if (current->splitTriangle(n.p, n.q, v, modified, created, true) != 0) return -9;
            touched.insert(touched.end(), modified.begin(), modified.end());
            touched.insert(touched.end(), created.begin(), created.end());
        }
        // The two slivers over the same corners in opposite order.
        for (std::size_t i = 0; i < touched.size(); ++i)
            for (std::size_t j = i + 1; j < touched.size(); ++j) {
                if (current->getVerticesOfFace(touched[i], corners, true) != 0 ||
                    current->getVerticesOfFace(touched[j], other, true) != 0 || corners.size() != 3 ||
                    other.size() != 3)
                    continue;
                bool reversed = true;
                for (std::size_t k = 0; k < 3 && reversed; ++k)
                    reversed = hasEdge(other, corners[k], corners[(k + 1) % 3]) &&
                               std::find(other.begin(), other.end(), corners[k]) != other.end();
                if (!reversed) continue;
                // Same corners; opposite when an edge runs the other way.
                const auto at0 = std::find(other.begin(), other.end(), corners[0]) - other.begin();
                if (other[static_cast<std::size_t>((at0 + 2) % 3)] != corners[1]) continue;
                if (current->deleteFace(touched[i], false, nullptr, true) != 0 ||
                    current->deleteFace(touched[j], false, nullptr, true) != 0)
                    return -9;
            }
    }
    return 0;
}

int PolyBoolean::OperationCommon(PolyHedronI* base, PolyHedronI* operand, const PolyHedronI* refBase,
                                 const PolyHedronI* refOperand) {
    LoggerI& logger = GetLogger(nullptr);
    const wchar_t* name = L"Facetta::PolyBoolean::OperationCommon";
    const bool trace = logger.isEnabled(name);
    if (trace) logger.printLine(4, L"--- begin %s ---", name);

    m_currentBase = base;
    m_currentOperand = operand;
    seamEdgesOf(base, m_uvSeamEdges[0]);
    seamEdgesOf(operand, m_uvSeamEdges[1]);
    m_mesh = base;

    mergePoints(m_intersections, m_crossingPoints, m_crossingPointIndex, false);
    std::vector<std::size_t> pieces;
    collectSectionPieces(pieces);

    int status = 0;
    {
        std::unique_ptr<BVHPointI> treeX =
            pointTree(base, L"PolyBoolean::OperationCommon->createBVHPoint1. result is nullptr!!",
                      L"PolyBoolean::OperationCommon->BVHPoint::create1. status= %d", status);
        if (status != 0) return status;
        std::unique_ptr<BVHPointI> treeY =
            pointTree(operand, L"PolyBoolean::OperationCommon->createBVHPoint2. result is nullptr!!",
                      L"PolyBoolean::OperationCommon->BVHPoint::create2. status= %d", status);
        if (status != 0) return status;

        const double radius = m_booleanTolerance / 32.0;
        for (int side = 0; side < 2; ++side) {
            status = addVertices(side == 0 ? base : operand, m_crossingPoints, radius,
                                 side == 0 ? treeX.get() : treeY.get(), m_crossingVertexIds[side]);
            if (status != 0) {
                logger.printLine(6, L"PolyBoolean::OperationCommon->addVertices. status= %d", status);
                return status;
            }
        }
        shareSnappedCrossings(base, operand);
    }

    if (trace && logger.getLogLevel() <= 2)
        for (std::size_t i = 0; i < m_crossingPoints.size(); ++i)
            logger.printLine(1, L"crossPoint[%d](%.8g %.8g %.8g) Bas v%d, Ope v%d", static_cast<int>(i),
                             m_crossingPoints[i][0], m_crossingPoints[i][1], m_crossingPoints[i][2],
                             m_crossingVertexIds[0][i], m_crossingVertexIds[1][i]);
    for (Intersect& record : m_intersections) {
        if (record.flags != 0) continue;
        const Point3 ends[2] = {Point3(record.start[0], record.start[1], record.start[2]),
                                Point3(record.end[0], record.end[1], record.end[2])};
        for (int e = 0; e < 2; ++e) {
            const auto it = m_crossingPointIndex.find(ends[e]);
            const std::size_t index = it == m_crossingPointIndex.end() ? m_crossingPoints.size()
                                                                       : static_cast<std::size_t>(it->second);
            const std::int32_t inX = index < m_crossingPoints.size() ? m_crossingVertexIds[0][index] : -1;
            const std::int32_t inY = index < m_crossingPoints.size() ? m_crossingVertexIds[1][index] : -1;
            divider::setVertexSlot(record, e, inX);
            divider::setVertexSlot(record, 2 + e, inY);
            if (trace && logger.getLogLevel() <= 2)
                logger.printLine(1, e == 0 ? L" point1 f(%d %d) (%.8g %.8g %.8g) -> vid %d/%d"
                                           : L" point2 f(%d %d) (%.8g %.8g %.8g) -> vid %d/%d",
                                 record.faceId, record.otherId, ends[e][0], ends[e][1], ends[e][2], inX, inY);
        }
    }

    auto crossingIndex = [&](const PointOnFaceS& p) {
        const auto it = m_crossingPointIndex.find(Point3(p.point[0], p.point[1], p.point[2]));
        return it == m_crossingPointIndex.end() ? -1 : it->second;
    };
    auto sameCrossings = [&](const Segment& a, const Segment& b) {
        const int a0 = crossingIndex(a.first), a1 = crossingIndex(a.second);
        const int b0 = crossingIndex(b.first), b1 = crossingIndex(b.second);
        return (a0 == b0 && a1 == b1) || (a0 == b1 && a1 == b0);
    };
    const PolyHedronI* refX = refBase;
    const PolyHedronI* refY = refOperand;
    std::vector<Segment> segments;
    std::vector<std::size_t> order;
    std::vector<Segment> faceSegments;
    std::vector<std::int32_t> traceList;
    std::vector<std::int32_t> divided;
    std::vector<DividedFaceS> records;
    std::set<std::int32_t> seeds, frontier, next, reached;
    std::vector<std::int32_t> vertices, adjacent;

    for (int pass = 0; pass < 2; ++pass) {
        PolyHedronI* current = m_currentBase;
        std::set<PolyEdgeS>& sectionEdges = m_sectionEdges[pass];

        // Segments with the current base's face first, grouped by that face.
        segments.clear();
        for (std::size_t r : pieces) {
            const Intersect& record = m_intersections[r];
            Segment segment;
            for (int k = 0; k < 3; ++k) {
                segment.first.point[k] = record.start[k];
                segment.second.point[k] = record.end[k];
            }
            segment.first.faceId = segment.second.faceId = pass == 0 ? record.faceId : record.otherId;
            segment.first.otherId = segment.second.otherId = pass == 0 ? record.otherId : record.faceId;
            segments.push_back(segment);
        }
        order.resize(segments.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return segments[a].first.faceId < segments[b].first.faceId;
        });

        for (std::size_t begin = 0; begin < order.size();) {
            const std::int32_t face = segments[order[begin]].first.faceId;
            std::size_t end = begin;
            while (end < order.size() && segments[order[end]].first.faceId == face) ++end;

            std::vector<std::pair<double, std::size_t>> keyed;
            for (std::size_t i = begin; i < end; ++i) keyed.emplace_back(segmentKey(segments[order[i]]), order[i]);
            std::stable_sort(keyed.begin(), keyed.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            faceSegments.clear();
            for (std::size_t i = 0; i < keyed.size(); ++i) {
                const Segment& s = segments[keyed[i].second];
                // Only a true repeat is dropped: on fine meshes neighbouring
                // pieces of one section can lie within the distance too.
                if (i + 1 < keyed.size() && keyed[i + 1].first - keyed[i].first <= m_booleanTolerance &&
                    coincide(s, segments[keyed[i + 1].second], m_booleanTolerance * 0.1) &&
                    sameCrossings(s, segments[keyed[i + 1].second]))
                    continue;
                faceSegments.push_back(s);
            }
            DividedFaceS record;
            const int divide =
                triangulateForFace(current, refY, face, faceSegments, sectionEdges, traceList, record, seeds);
            if (divide != 0) return divide == 256 ? 256 : -9;
            divided.push_back(face);
            records.push_back(std::move(record));
            begin = end;
        }

        const PointCloudI* cloud = current->getPointCloudI();
        if ((cloud && cloud->isEnabledAttribute(kVertexColor)) || current->isParameterized())
            colorFaces(records, m_uvSeamEdges[0], current, m_booleanTolerance * 0.01);
        for (std::int32_t f : divided) current->deleteFace(f, false, nullptr, true);
        if (healCollapsedCrossings(current, m_crossingVertexIds[0]) != 0) return -9;
        if (!reportProgress(pass == 0 ? 45.0 : 70.0)) return 256;

        // Flood fill from the seeds without crossing a section edge.
        frontier = seeds;
        reached.clear();
        while (!frontier.empty()) {
            next.clear();
            for (std::int32_t f : frontier) {
                if (current->getVerticesOfFace(f, vertices, true) != 0 || vertices.size() < 3) continue;
                for (int k = 0; k < 3; ++k) {
                    const PolyEdgeS edge(vertices[static_cast<std::size_t>(k)],
                                         vertices[static_cast<std::size_t>((k + 1) % 3)]);
                    if (sectionEdges.count(edge)) continue;
                    adjacent.clear();
                    if (current->getAdjacentFacesOfEdge(edge, adjacent) != 0) continue;
                    for (std::int32_t g : adjacent)
                        if (!frontier.count(g) && !reached.count(g)) next.insert(g);
                }
            }
            reached.insert(frontier.begin(), frontier.end());
            frontier.swap(next);
        }
        if (constructResultPolygon(reached) != 0) return 2;

        segments.clear();
        traceList.clear();
        divided.clear();
        records.clear();
        seeds.clear();
        frontier.clear();
        next.clear();
        reached.clear();
        std::swap(m_currentBase, m_currentOperand);
        std::swap(refX, refY);
        std::swap(m_uvSeamEdges[0], m_uvSeamEdges[1]);
        std::swap(m_crossingVertexIds[0], m_crossingVertexIds[1]);
        if (!reportProgress(pass == 0 ? 55.0 : 80.0)) return 256;
    }
    if (trace) logger.printLine(4, L"--- end %s ---", name);
    return 0;
}

} // namespace Facetta
