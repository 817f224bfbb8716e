#include "boolean/DirectedGraphS.h"
#include "boolean/PolyBooleanOperator.h"
#include "boolean/TriangleDividerS.h"

#include <numerix/BVHIntersection2DSegmentTracerT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/LoggerI.h>
#include <numerix/ValueMaskerIT.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <unordered_set>

namespace Facetta {

namespace {

constexpr const char* kDivideName = "Facetta::PolyBooleanOperator::divideTriangles";
// Relative share of a face's area that its triangles may miss or overlap
// (node moves of the level snap stay far below it).
constexpr double kCoverTolerance = 1e-7;

using Point2 = Numerix::PointT<double, 2>;
using Triangle = Numerix::PolygonT<int, 3>;

void sortByParameter(std::vector<SegmentPointS>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](const SegmentPointS& x, const SegmentPointS& y) { return x.parameter < y.parameter; });
}

void dumpSegment(LoggerI& logger, const wchar_t* begin, const wchar_t* end, int index, const std::pair<int, int>& ends,
                 const std::vector<SegmentPointS>& list) {
    logger.printLine(eLogLevelInfo, begin, index);
    logger.printLine(eLogLevelInfo, L"\tP%d", ends.first);
    for (const SegmentPointS& p : list) logger.printLine(eLogLevelInfo, L"\tP%d\t%.6f", p.vertexId, p.parameter);
    logger.printLine(eLogLevelInfo, L"\tP%d", ends.second);
    logger.printLine(eLogLevelInfo, end, index);
}

double signedArea(const Point2& a, const Point2& b, const Point2& c) {
    return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

double orient(const Point2& a, const Point2& b, const Point2& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// Pieces that reach neither the face's boundary nor a piece that does form
// islands, which no walk along the boundary ever enters, and a piece that
// ends inside the face is walked around, not along. Non-directed edges are
// added from island nodes and loose ends to every node they can see without
// crossing an edge or passing through a node, so that every face of the graph
// is a simple polygon and every piece lies on two of them.
void bridgeIslands(DirectedGraphS& graph, const std::vector<Point2>& nodePoints) {
    const int nodeCount = static_cast<int>(nodePoints.size());
    std::vector<int> root(static_cast<std::size_t>(nodeCount));
    for (int n = 0; n < nodeCount; ++n) root[static_cast<std::size_t>(n)] = n;
    auto find = [&](int n) {
        while (root[static_cast<std::size_t>(n)] != n) {
            const int up = root[static_cast<std::size_t>(root[static_cast<std::size_t>(n)])];
            root[static_cast<std::size_t>(n)] = up;
            n = up;
        }
        return n;
    };
    std::vector<int> degree(static_cast<std::size_t>(nodeCount), 0);
    std::unordered_set<std::uint64_t> pairs;
    auto pairKey = [](int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32) |
               static_cast<std::uint32_t>(std::max(a, b));
    };
    for (int e = 0; e < graph.getNumberOfEdges(); ++e) {
        if (graph.kinds[static_cast<std::size_t>(e)] == DirectedGraphS::kInvalid) continue;
        const auto [a, b] = graph.edges[static_cast<std::size_t>(e)];
        if (a < 0 || b < 0 || a >= nodeCount || b >= nodeCount) continue;
        if (a == b || !pairs.insert(pairKey(a, b)).second) continue;
        ++degree[static_cast<std::size_t>(a)];
        ++degree[static_cast<std::size_t>(b)];
        root[static_cast<std::size_t>(find(a))] = find(b);
    }
    std::vector<int> island, others;
    for (int n = 0; n < nodeCount; ++n)
        if (degree[static_cast<std::size_t>(n)] > 0)
            (find(n) != find(0) || degree[static_cast<std::size_t>(n)] == 1 ? island : others).push_back(n);
    if (island.empty()) return;

    double scale = 0.0;
    for (int n : others) scale = std::max(scale, nodePoints[static_cast<std::size_t>(n)].length());
    const double onLine = 1e-12 * std::max(scale, 1e-300);
    std::vector<int> candidates(island);
    candidates.insert(candidates.end(), others.begin(), others.end());
    auto visible = [&](int u, int v) {
        const Point2 &pu = nodePoints[static_cast<std::size_t>(u)], &pv = nodePoints[static_cast<std::size_t>(v)];
        const Point2 d = pv - pu;
        const double length2 = d.squaredLength();
        if (!(length2 > 0.0)) return false;
        for (int w : candidates) {
            if (w == u || w == v) continue;
            const Point2& pw = nodePoints[static_cast<std::size_t>(w)];
            const double t = (pw - pu).dot(d) / length2;
            if (t > 0.0 && t < 1.0 && std::fabs(orient(pu, pv, pw)) <= onLine * std::sqrt(length2)) return false;
        }
        for (int e = 0; e < graph.getNumberOfEdges(); ++e) {
            if (graph.kinds[static_cast<std::size_t>(e)] == DirectedGraphS::kInvalid) continue;
            const auto [a, b] = graph.edges[static_cast<std::size_t>(e)];
            if (a == u || a == v || b == u || b == v) continue;
            const Point2 &pa = nodePoints[static_cast<std::size_t>(a)], &pb = nodePoints[static_cast<std::size_t>(b)];
            const double o1 = orient(pu, pv, pa), o2 = orient(pu, pv, pb);
            const double o3 = orient(pa, pb, pu), o4 = orient(pa, pb, pv);
            if (((o1 < 0.0 && o2 > 0.0) || (o1 > 0.0 && o2 < 0.0)) && ((o3 < 0.0 && o4 > 0.0) || (o3 > 0.0 && o4 < 0.0)))
                return false;
        }
        return true;
    };
    std::vector<int> order;
    for (int u : island) {
        order = candidates;
        const Point2 pu = nodePoints[static_cast<std::size_t>(u)];
        std::stable_sort(order.begin(), order.end(), [&](int x, int y) {
            return (nodePoints[static_cast<std::size_t>(x)] - pu).squaredLength() <
                   (nodePoints[static_cast<std::size_t>(y)] - pu).squaredLength();
        });
        for (int v : order) {
            if (v == u || pairs.count(pairKey(u, v)) || !visible(u, v)) continue;
            graph.addEdge(u, v, DirectedGraphS::kNonDirected);
            pairs.insert(pairKey(u, v));
        }
    }
}

} // namespace

int PolyBooleanOperator::divideTriangles(PolyOverlayS& overlay, std::vector<Point3>& normals, FaceEdgeIds& faceEdgeIds,
                                         SegmentTableS& segments, SegmentPointTableS& segmentPoints,
                                         FaceSegmentTableS& faceSegments, double tolerance) {
    LoggerI& logger = GetLogger(nullptr);
    const bool trace = logger.isEnabled(kDivideName);
    if (trace) logger.printLine(eLogLevelInfo, L"--- begin %S ---", kDivideName);
    auto finish = [&](int status) {
        if (trace) {
            logger.printLine(eLogLevelInfo, L"return status:%d", status);
            logger.printLine(eLogLevelInfo, L"--- end %S ---", kDivideName);
        }
        return status;
    };
    auto readPoint = [&](int vertexId, Point3& point) {
        if (vertexId < 0) return false;
        if (vertexId >= overlay.pointCount)
            return static_cast<std::size_t>(vertexId - overlay.pointCount) < overlay.appendedVertices.size() &&
                   overlay.getPoint(vertexId, point) >= 0;
        return overlay.mesh != nullptr && overlay.getPoint(vertexId, point) >= 0;
    };

    const int segmentCount = segments.getNumberOfSegments();
    std::vector<char> changed(static_cast<std::size_t>(segmentCount), 0);
    auto markChanged = [&](int segment) {
        if (static_cast<std::size_t>(segment) >= changed.size()) changed.resize(static_cast<std::size_t>(segment) + 1, 0);
        changed[static_cast<std::size_t>(segment)] = 1;
    };

    std::vector<Numerix::BVHIntersection2DSegmentTracerT<double>::Hit> hits;
    Numerix::BVHIntersection2DSegmentTracerT<double> tracer;
    Numerix::RangeIndexMaskerT<int> masker;
    tracer.setResultContainer(&hits);
    tracer.setEndTolerance(1e-14);
    tracer.setMasker(&masker);

    // Parameters of the points along their segments, in ascending order.
    if (segmentPoints.index.size() < static_cast<std::size_t>(segmentCount))
        segmentPoints.index.resize(static_cast<std::size_t>(segmentCount), -1);
    for (int i = 0; i < segmentCount; ++i) {
        if (!segmentPoints.hasList(i)) continue;
        const auto ends = segments.segments[static_cast<std::size_t>(i)];
        Point3 a, b;
        if (!readPoint(ends.first, a) || !readPoint(ends.second, b)) return finish(-9);
        std::vector<SegmentPointS>& list = segmentPoints.getList(i);
        const Point3 d = b - a;
        const double length2 = d.squaredLength();
        if (length2 < 1e-14) {
            list.clear(); // too short to divide
            continue;
        }
        for (SegmentPointS& point : list) {
            Point3 p;
            if (!readPoint(point.vertexId, p)) return finish(-9);
            point.parameter = (p - a).dot(d) / length2;
        }
        sortByParameter(list);
    }
    if (trace)
        for (int i = 0; i < segmentCount; ++i)
            if (const auto* list = segmentPoints.findList(i))
                dumpSegment(logger, L"--- begin snapout before divide segment_id:S%d ---",
                            L"--- end snapout before divide segment_id:S%d ---", i,
                            segments.segments[static_cast<std::size_t>(i)], *list);

    TriangleDividerS divider(overlay, normals);
    DirectedGraphS graph;
    SegmentPieceListS pieces;
    std::deque<int> chain;
    std::vector<Numerix::SegmentIndexPair> pieceSegments;
    Numerix::SegmentBVH2D tree;
    std::vector<Triangle> triangles;
    std::vector<int> faceSegmentList;
    std::vector<int> replacedFaces, appendedFaces;
    std::vector<std::pair<int, int>> pieceEdges;
    std::unordered_set<std::uint64_t> triangleEdges;
    auto edgeKey = [](int a, int b) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(std::min(a, b))) << 32) |
               static_cast<std::uint32_t>(std::max(a, b));
    };
    const double tolerance2 = tolerance * tolerance;

    auto buildChain = [&](int s) {
        if (s < 0 || s >= segments.getNumberOfSegments()) return false;
        const auto ends = segments.segments[static_cast<std::size_t>(s)];
        static const std::vector<SegmentPointS> none;
        const auto* list = segmentPoints.findList(s);
        return divider.addSegmentChain(ends, list ? *list : none, chain);
    };
    auto addPoint = [&](int owner, int vertexId, double t) {
        std::vector<SegmentPointS>& list = segmentPoints.getList(owner);
        for (const SegmentPointS& p : list)
            if (p.vertexId == vertexId) return;
        list.push_back({vertexId, t});
        markChanged(owner);
    };
    // The parameter of a frame point along a whole owner segment, so that the
    // points of a segment cut into several pieces stay comparable.
    auto segmentParameter = [&](int owner, const Point2& x, double pieceParameter) {
        const auto ends = segments.segments[static_cast<std::size_t>(owner)];
        const auto ia = divider.vertexToNode.find(ends.first), ib = divider.vertexToNode.find(ends.second);
        if (ia == divider.vertexToNode.end() || ib == divider.vertexToNode.end()) return pieceParameter;
        const Point2 a = divider.nodePoints[static_cast<std::size_t>(ia->second)];
        const Point2 d = divider.nodePoints[static_cast<std::size_t>(ib->second)] - a;
        const double length2 = d.squaredLength();
        return length2 > 0.0 ? (x - a).dot(d) / length2 : pieceParameter;
    };

    const int faceTotal = overlay.getNumberOfFaces();
    for (int c = 0; c < faceTotal; ++c) {
        const FaceSegmentTableS::SegmentSet& set = faceSegments.getRecord(c);
        const bool hasEdges = static_cast<std::size_t>(c) < faceEdgeIds.size();
        bool touched = !set.empty();
        for (int k = 0; k < 3 && !touched && hasEdges; ++k)
            touched = segmentPoints.hasList(faceEdgeIds[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)]);
        if (!touched) continue;
        faceSegmentList.assign(set.begin(), set.end());

        // A touched face left whole would join the regions on both sides of
        // the intersection: every failure below fails the division.
        pieces.clear();
        if (!divider.setUpTriangle(c)) {
            if (trace) logger.printLine(eLogLevelInfo, L"triangulate_failed:%d", c);
            return finish(-9);
        }
        graph.clear();
        for (int k = 0; k < 3; ++k) graph.addEdge(k, (k + 1) % 3, DirectedGraphS::kDirected);

        for (int k = 0; k < 3 && hasEdges; ++k) {
            const int s = faceEdgeIds[static_cast<std::size_t>(c)][static_cast<std::size_t>(k)];
            const auto* list = segmentPoints.findList(s);
            if (list == nullptr || list->empty() || s >= segments.getNumberOfSegments()) continue;
            const bool forward = divider.nodeVertexIds[static_cast<std::size_t>(k)] ==
                                 segments.segments[static_cast<std::size_t>(s)].first;
            chain.clear();
            for (const SegmentPointS& p : *list) {
                const int node = divider.addEdgeNode(k, p.vertexId, forward ? p.parameter : 1.0 - p.parameter);
                if (forward)
                    chain.push_back(node);
                else
                    chain.push_front(node);
            }
            if (chain.size() == 1)
                graph.splitEdge(k, chain.front());
            else
                graph.splitEdgeByChain(k, chain);
        }

        bool chainsRead = true;
        for (int s : faceSegmentList) {
            if (!(chainsRead = buildChain(s))) break;
            for (std::size_t q = 0; q + 1 < chain.size(); ++q) pieces.append(s, chain[q], chain[q + 1]);
        }
        if (!chainsRead) {
            if (trace) logger.printLine(eLogLevelInfo, L"triangulate_failed:%d", c);
            return finish(-9);
        }

        if (pieces.count() >= 2) {
            pieceSegments.clear();
            for (int i = 0; i < pieces.count(); ++i)
                pieceSegments.emplace_back(pieces.nodesA[static_cast<std::size_t>(i)],
                                           pieces.nodesB[static_cast<std::size_t>(i)]);
            tree.setSource(&divider.nodePoints, &pieceSegments);
            if (tree.build() != 0) {
                if (trace) logger.printLine(eLogLevelInfo, L"triangulate_failed:%d", c);
                return finish(-9);
            }
            for (int i = 0; i < pieces.count(); ++i) {
                const auto ii = static_cast<std::size_t>(i);
                const int nA = pieces.nodesA[ii], nB = pieces.nodesB[ii], ownerI = pieces.owners[ii];
                hits.clear();
                masker.setRange(i);
                tracer.setQuerySegment(divider.nodePoints[static_cast<std::size_t>(nA)],
                                       divider.nodePoints[static_cast<std::size_t>(nB)]);
                if (tree.trace(tracer) < 0) continue;
                for (const auto& [s, j] : hits) {
                    const auto jj = static_cast<std::size_t>(j);
                    const int nC = pieces.nodesA[jj], nD = pieces.nodesB[jj], ownerJ = pieces.owners[jj];
                    if (ownerI == ownerJ) continue;
                    const int e = s > 0.5 ? nD : nC;
                    if (e == nA || e == nB) continue;
                    const Point2 A = divider.nodePoints[static_cast<std::size_t>(nA)];
                    const Point2 B = divider.nodePoints[static_cast<std::size_t>(nB)];
                    const Point2 C = divider.nodePoints[static_cast<std::size_t>(nC)];
                    const Point2 D = divider.nodePoints[static_cast<std::size_t>(nD)];
                    const Point2 X = A + (B - A) * s;
                    const double ti = (X - A).dot(B - A) / (B - A).squaredLength();
                    const double tj = (X - C).dot(D - C) / (D - C).squaredLength();
                    auto snapOf = [&](int n0, int n1, const Point2& p0, const Point2& p1, double t) {
                        if (t < 0.5 && (p0 - X).squaredLength() < tolerance2) return n0;
                        if ((p1 - X).squaredLength() < tolerance2) return n1;
                        return -1;
                    };
                    int snapI = snapOf(nA, nB, A, B, ti);
                    int snapJ = snapOf(nC, nD, C, D, tj);
                    const double si = segmentParameter(ownerI, X, ti), sj = segmentParameter(ownerJ, X, tj);
                    if (snapI < 0 && snapJ < 0) {
                        for (int n = 0; n < divider.getNumberOfNodes(); ++n)
                            if ((divider.nodePoints[static_cast<std::size_t>(n)] - X).squaredLength() < tolerance2) {
                                snapI = snapJ = n;
                                break;
                            }
                        if (snapI < 0) {
                            const int vertexId = divider.addCrossingNode(X);
                            if (vertexId < 0) return finish(-9);
                            segmentPoints.getList(ownerI).push_back({vertexId, si});
                            segmentPoints.getList(ownerJ).push_back({vertexId, sj});
                            markChanged(ownerI);
                            markChanged(ownerJ);
                            continue;
                        }
                    }
                    if (snapJ >= 0 && snapJ != nA && snapJ != nB)
                        addPoint(ownerI, divider.nodeVertexIds[static_cast<std::size_t>(snapJ)], si);
                    if (snapI >= 0 && snapI != nC && snapI != nD)
                        addPoint(ownerJ, divider.nodeVertexIds[static_cast<std::size_t>(snapI)], sj);
                    if (snapI >= 0 && snapJ >= 0 && snapI != snapJ) divider.uniteNodes(snapI, snapJ);
                }
            }
            divider.flattenNodeUnion();
        }

        // A node touching a piece between its ends (a segment ending on
        // another, a face edge point under a segment along that edge) is a
        // crossing the piece queries leave out at their ends: the piece's
        // owner takes the node as a point.
        {
            const double reach = std::min(tolerance, 1e-9 * divider.edges2D[0].length());
            const double reach2 = reach * reach;
            for (int j = 0; j < pieces.count(); ++j) {
                const auto jj = static_cast<std::size_t>(j);
                const int nC = pieces.nodesA[jj], nD = pieces.nodesB[jj];
                const Point2 C = divider.nodePoints[static_cast<std::size_t>(nC)];
                const Point2 D = divider.nodePoints[static_cast<std::size_t>(nD)];
                const Point2 d = D - C;
                const double length2 = d.squaredLength();
                if (!(length2 > 4.0 * reach2)) continue;
                for (int n = 0; n < divider.getNumberOfNodes(); ++n) {
                    if (n == nC || n == nD) continue;
                    const Point2 p = divider.nodePoints[static_cast<std::size_t>(n)];
                    const double t = (p - C).dot(d) / length2;
                    if (t <= 0.0 || t >= 1.0 || (p - C).squaredLength() < reach2 || (p - D).squaredLength() < reach2)
                        continue;
                    if ((C + d * t - p).squaredLength() >= reach2) continue;
                    addPoint(pieces.owners[jj], divider.nodeVertexIds[static_cast<std::size_t>(n)],
                             segmentParameter(pieces.owners[jj], p, t));
                }
            }
        }

        for (int s : faceSegmentList) {
            if (static_cast<std::size_t>(s) < changed.size() && changed[static_cast<std::size_t>(s)]) {
                sortByParameter(segmentPoints.getList(s));
                changed[static_cast<std::size_t>(s)] = 0;
            }
            if (!buildChain(s)) return finish(-9);
            for (int& node : chain) {
                const auto ni = static_cast<std::size_t>(node);
                if (ni < divider.nodeParents.size() && divider.nodeParents[ni] >= 0) node = divider.nodeParents[ni];
            }
            for (std::size_t q = 0; q + 1 < chain.size(); ++q) {
                const int x = chain[q], y = chain[q + 1];
                if ((divider.nodeEdgeMasks[static_cast<std::size_t>(x)] & divider.nodeEdgeMasks[static_cast<std::size_t>(y)]) == 0)
                    graph.addEdge(x, y, DirectedGraphS::kNonDirected);
            }
        }

        if (graph.getNumberOfEdges() < 4) continue; // nothing divides the face
        triangles.clear();
        graph.removeDuplicateEdges();
        if (trace) {
            logger.printLine(eLogLevelInfo, L"--- begin snapout triangle_id:%d graph ---", c);
            graph.snapout(logger, logger.getLogLevel(), divider.nodePoints);
            logger.printLine(eLogLevelInfo, L"--- end snapout triangle_id:%d graph ---", c);
        }
        bridgeIslands(graph, divider.nodePoints);
        pieceEdges.clear();
        for (int e = 0; e < graph.getNumberOfEdges(); ++e)
            if (graph.kinds[static_cast<std::size_t>(e)] == DirectedGraphS::kNonDirected)
                pieceEdges.push_back(graph.edges[static_cast<std::size_t>(e)]);
        triangulateDivisionGraph(graph, divider.nodePoints, triangles);

        // The triangles must tile the face; a loop left out is a hole.
        const double faceArea = signedArea(divider.nodePoints[0], divider.nodePoints[1], divider.nodePoints[2]);
        double covered = 0.0;
        for (const Triangle& t : triangles)
            covered += signedArea(divider.nodePoints[static_cast<std::size_t>(t[0])],
                                  divider.nodePoints[static_cast<std::size_t>(t[1])],
                                  divider.nodePoints[static_cast<std::size_t>(t[2])]);
        bool tiled = !triangles.empty() && std::fabs(covered - faceArea) <= kCoverTolerance * std::fabs(faceArea);
        if (tiled) {
            // Every piece must have become a triangle edge.
            triangleEdges.clear();
            for (const Triangle& t : triangles)
                for (int k = 0; k < 3; ++k) triangleEdges.insert(edgeKey(t[k], t[(k + 1) % 3]));
            for (const auto& [x, y] : pieceEdges) tiled = tiled && triangleEdges.count(edgeKey(x, y)) > 0;
        }
        if (!tiled) {
            if (trace) logger.printLine(eLogLevelInfo, L"triangulate_failed:%d", c);
            return finish(-9);
        }

        if (trace) {
            logger.printLine(eLogLevelInfo, L"--- begin snapout divided triangle_id:%d graph ---", c);
            for (const Triangle& t : triangles) logger.printLine(eLogLevelInfo, L"\t%d, %d, %d", t[0], t[1], t[2]);
            logger.printLine(eLogLevelInfo, L"--- end snapout divided triangle_id:%d graph ---", c);
        }
        auto vertexOf = [&](int node) { return divider.nodeVertexIds[static_cast<std::size_t>(node)]; };
        auto uvOf = [&](int node) { return divider.nodeUVIds[static_cast<std::size_t>(node)]; };
        const bool withUV = divider.uvFaceId >= 0;
        const Triangle& first = triangles.front();
        if (overlay.replaceFace(c, vertexOf(first[0]), vertexOf(first[1]), vertexOf(first[2])) < 0) return finish(-9);
        if (withUV && overlay.replaceUVFace(divider.uvFaceId, uvOf(first[0]), uvOf(first[1]), uvOf(first[2])) < 0)
            return finish(-9);
        replacedFaces.push_back(c);
        for (std::size_t k = 1; k < triangles.size(); ++k) {
            const Triangle& t = triangles[k];
            std::int32_t newFace = -1;
            if (overlay.appendFace(vertexOf(t[0]), vertexOf(t[1]), vertexOf(t[2]), newFace, c) < 0) return finish(-9);
            if (withUV && overlay.appendUVFace(uvOf(t[0]), uvOf(t[1]), uvOf(t[2]), newFace) < 0) return finish(-9);
            appendedFaces.push_back(newFace);
        }
        const auto faceCount = static_cast<std::size_t>(overlay.getNumberOfFaces());
        if (normals.size() < faceCount) normals.resize(faceCount);
        const Point3 normal = static_cast<std::size_t>(c) < normals.size() ? normals[static_cast<std::size_t>(c)] : Point3();
        for (std::size_t k = appendedFaces.size() - (triangles.size() - 1); k < appendedFaces.size(); ++k)
            normals[static_cast<std::size_t>(appendedFaces[k])] = normal;
    }

    // Every divided segment gives way to its sub-segments.
    const int divisionCount = segments.getNumberOfSegments();
    for (int i = 0; i < divisionCount; ++i) {
        const auto* list = segmentPoints.findList(i);
        if (list == nullptr) continue;
        const auto ends = segments.segments[static_cast<std::size_t>(i)];
        if (trace)
            dumpSegment(logger, L"--- begin snapout after divide segment_id:S%d ---",
                        L"--- end snapout after divide segment_id:S%d ---", i, ends, *list);
        // A removed segment's list is stale: its pair may belong to a newer entry.
        if (list->empty() || !segments.valid[static_cast<std::size_t>(i)]) continue;
        const int flag = segments.flags[static_cast<std::size_t>(i)];
        segments.removeSegment(ends.first, ends.second);
        int from = ends.first;
        auto link = [&](int to) {
            if (to == from) return;
            const int index = segments.findOrAddSegment(from, to, flag);
            segments.flags[static_cast<std::size_t>(index)] |= flag;
            from = to;
        };
        for (const SegmentPointS& p : *list) link(p.vertexId);
        link(ends.second);
    }
    faceEdgeIds.resize(static_cast<std::size_t>(overlay.getNumberOfFaces()), {0, 0, 0});
    auto recordEdges = [&](int face) {
        const PolygonFaceS record = overlay.getFace(face);
        for (int k = 0; k < 3; ++k)
            faceEdgeIds[static_cast<std::size_t>(face)][static_cast<std::size_t>(k)] =
                segments.findOrAddSegment(record[k], record[(k + 1) % 3], 0);
    };
    for (int face : replacedFaces) recordEdges(face);
    for (int face : appendedFaces) recordEdges(face);
    return finish(0);
}

} // namespace Facetta
