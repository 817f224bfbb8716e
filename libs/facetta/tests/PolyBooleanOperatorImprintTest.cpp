// Imprint of intersection records into the working tables of both meshes.

#include "boolean/PolyBooleanOperatorImprint.h"

#include "PolyHedronTestSupport.h"

#include <gtest/gtest.h>

using namespace Facetta;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using P3 = Numerix::PointT<double, 3>;
using Numerix::ePosCorner;
using Numerix::ePosEdge;
using Numerix::ePosInside;

namespace {

constexpr double kTolerance = 0.01;

// The working tables of one mesh, as the operator sets them up.
struct MeshTables {
    MeshPtr mesh;
    PolyOverlayS overlay;
    std::vector<P3> normals;
    std::vector<int> sides;
    SegmentTableS segments;
    FaceEdgeIds edges;
    SegmentPointTableS segmentPoints;
    FacePointTableS facePoints;
    FaceSegmentTableS faceSegments;

    explicit MeshTables(MeshPtr m) : mesh(std::move(m)), overlay(mesh.get()) {
        mesh->getNormalOfFaces(normals);
        sides.assign(static_cast<std::size_t>(overlay.pointCount), -1);
        buildSegmentTable(*mesh, segments, edges);
    }
    ImprintTablesS tables() {
        return ImprintTablesS{overlay, normals, sides, segments, edges, segmentPoints, facePoints, faceSegments};
    }
};

// A: the unit square in z = 0 as faces (0 1 2) and (0 2 3), sharing the
// diagonal 0-2. B: one large triangle in the plane y = 0.5.
struct Imprint : ::testing::Test {
    MeshTables a{makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}})};
    MeshTables b{makeMesh({{-1, 0.5, -1}, {3, 0.5, -1}, {-1, 0.5, 3}}, {{0, 1, 2}})};
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    std::vector<std::int32_t> vertexMap = std::vector<std::int32_t>(3, -1);

    bool imprint(const TriangleIntersectionS& r) {
        ImprintTablesS ta = a.tables(), tb = b.tables();
        return imprintIntersection(kTolerance, r, pairs, ta, tb, vertexMap, kTolerance * kTolerance);
    }
};

TriangleIntersectionS record(std::int32_t faceA, const P3& start, const P3& end, Numerix::EPosInfo p0, int e0,
                             Numerix::EPosInfo p1, int e1) {
    TriangleIntersectionS r;
    r.faceA = faceA;
    r.faceB = 0;
    r.start = start;
    r.end = end;
    r.positionA[0] = p0;
    r.elementA[0] = e0;
    r.positionA[1] = p1;
    r.elementA[1] = e1;
    return r; // inside B at both ends
}

} // namespace

TEST(PolyBooleanOperatorImprint, SegmentTableListsEachEdgeOnceFromTheFirstThreeCorners) {
    MeshTables square(makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}}));
    ASSERT_EQ(square.segments.getNumberOfSegments(), 5);
    EXPECT_EQ(square.edges[0][2], square.edges[1][0]); // the shared diagonal
    EXPECT_EQ(square.segments.segments[static_cast<std::size_t>(square.edges[0][2])], std::make_pair(2, 0));
    for (std::int32_t s = 0; s < 5; ++s) {
        EXPECT_EQ(square.segments.flags[static_cast<std::size_t>(s)], 0);
        EXPECT_TRUE(square.segments.valid[static_cast<std::size_t>(s)]);
    }

    // A quadrangle gives its first three corners only; a deleted slot keeps zeros.
    MeshPtr quads = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, {{0, 1, 2, 3}, {1, 4, 2}});
    ASSERT_EQ(quads->deleteFace(1, false, nullptr, true), 0);
    SegmentTableS segments;
    FaceEdgeIds edges;
    EXPECT_EQ(buildSegmentTable(*quads, segments, edges), 0);
    EXPECT_EQ(segments.getNumberOfSegments(), 3);
    EXPECT_EQ(segments.findSegment(0, 2), edges[0][2]);
    EXPECT_EQ(segments.findSegment(2, 3), -1);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[1], (std::array<std::int32_t, 3>{0, 0, 0}));
}

TEST_F(Imprint, RecordsMeetingOnAnEdgeShareOneVertex) {
    const std::int32_t diagonal = a.edges[0][2];
    // Along y = 0.5: face 0 from its edge 1 to the diagonal, face 1 from the
    // diagonal (given a little off) to its edge 2.
    ASSERT_TRUE(imprint(record(0, {1, 0.5, 0}, {0.5, 0.5, 0}, ePosEdge, 1, ePosEdge, 2)));
    ASSERT_TRUE(imprint(record(1, {0.5 + 1e-4, 0.5 - 1e-4, 0}, {0, 0.5, 0}, ePosEdge, 0, ePosEdge, 2)));

    EXPECT_EQ(a.overlay.appendedVertices.size(), 3u);
    ASSERT_TRUE(a.segmentPoints.hasList(diagonal));
    EXPECT_EQ(a.segmentPoints.findList(diagonal)->size(), 1u);
    EXPECT_EQ(a.segmentPoints.findList(diagonal)->front().parameter, -1.0);
    // In B the meeting point lies inside its face and is found there again.
    EXPECT_EQ(b.overlay.appendedVertices.size(), 3u);
    ASSERT_NE(b.facePoints.findList(0), nullptr);
    EXPECT_EQ(b.facePoints.findList(0)->size(), 3u);

    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(a.segments.getNumberOfSegments(), 7);
    EXPECT_EQ(b.segments.getNumberOfSegments(), 3 + 2);
    for (const auto& [sa, sb] : pairs) {
        EXPECT_EQ(a.segments.flags[static_cast<std::size_t>(sa)], SegmentTableS::kIntersectionFlag);
        EXPECT_EQ(b.segments.flags[static_cast<std::size_t>(sb)], SegmentTableS::kIntersectionFlag);
    }
    EXPECT_EQ(a.faceSegments.findRecord(0)->size(), 1u);
    EXPECT_EQ(a.faceSegments.findRecord(1)->size(), 1u);
    EXPECT_EQ(b.faceSegments.findRecord(0)->size(), 2u);
    // Each B vertex of the seam maps to its A twin.
    for (std::int32_t v = 3; v < 6; ++v) EXPECT_EQ(vertexMap[static_cast<std::size_t>(v)], v + 1) << v;

    // Sides against B's plane (normal -y) and A's plane (normal +z).
    EXPECT_EQ(a.sides, (std::vector<int>{1, 1, 0, 0}));
    EXPECT_EQ(b.sides, (std::vector<int>{0, 0, 1}));
}

TEST_F(Imprint, RecordWithBothEndsOnOneVertexOfAAddsNothingToA) {
    ASSERT_TRUE(imprint(record(0, {0, 0.5, 0}, {0.02, 0.5, 0}, ePosCorner, 0, ePosCorner, 0)));
    EXPECT_EQ(a.segments.getNumberOfSegments(), 5);
    EXPECT_EQ(a.overlay.appendedVertices.size(), 0u);
    EXPECT_EQ(a.faceSegments.findRecord(0), nullptr);
    EXPECT_TRUE(pairs.empty());
    // B still gains both ends and the segment between them.
    EXPECT_EQ(b.overlay.appendedVertices.size(), 2u);
    EXPECT_EQ(b.segments.getNumberOfSegments(), 4);
    EXPECT_EQ(b.segments.flags[3], SegmentTableS::kIntersectionFlag);
    EXPECT_EQ(vertexMap[3], 0);
    EXPECT_EQ(vertexMap[4], 0);
    EXPECT_NE(a.sides, (std::vector<int>(4, -1))); // the corners were still classified
}

TEST_F(Imprint, MeshEdgeAlongTheSegmentGainsTheIntersectionFlag) {
    const std::int32_t edge = a.edges[0][0]; // corner 0 to corner 1
    ASSERT_TRUE(imprint(record(0, {0, 0, 0}, {1, 0, 0}, ePosCorner, 0, ePosCorner, 1)));
    EXPECT_EQ(a.segments.getNumberOfSegments(), 5);
    EXPECT_EQ(a.segments.flags[static_cast<std::size_t>(edge)], SegmentTableS::kIntersectionFlag);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, edge);
    EXPECT_EQ(a.faceSegments.findRecord(0)->count(edge), 1u);
}

TEST_F(Imprint, FindVertexSearchesByPositionKind) {
    // A vertex inside face 0 near its corner 0, and one on its edge 1.
    std::int32_t inside = -1, onEdge = -1;
    a.overlay.appendVertex({0.006, 0.004, 0}, inside);
    registerPoint(inside, 0, ePosInside, -1, a.edges, a.segmentPoints, a.facePoints);
    a.overlay.appendVertex({1, 0.5, 0}, onEdge);
    registerPoint(onEdge, 0, ePosEdge, 1, a.edges, a.segmentPoints, a.facePoints);
    const double tol2 = kTolerance * kTolerance;
    auto find = [&](const P3& p, std::int32_t face, Numerix::EPosInfo kind, int element) {
        return findVertexAtPoint(p, face, kind, element, a.overlay, a.edges, a.segmentPoints, a.facePoints, tol2);
    };
    EXPECT_EQ(find({0.3, 0.3, 0}, 0, ePosCorner, 2), 2);            // the corner, wherever the point
    // An edge point is the edge's own corner within the tolerance: a
    // neighbouring record names that point by the corner, and a second
    // vertex beside it left the seam open. Corners off the edge do not count.
    EXPECT_EQ(find({0.001, 0, 0}, 0, ePosEdge, 0), 0);
    EXPECT_EQ(find({0.999, 0, 0}, 0, ePosEdge, 0), 1);
    EXPECT_EQ(find({0.001, 0, 0}, 0, ePosEdge, 1), -1);
    EXPECT_EQ(find({1, 0.505, 0}, 0, ePosEdge, 1), onEdge);          // but the edge's own points
    EXPECT_EQ(find({0.002, 0.002, 0}, 0, ePosInside, -1), inside);   // the face's points before its corners
    EXPECT_EQ(find({-0.004, -0.003, 0}, 0, ePosInside, -1), 0);      // then the corners
    EXPECT_EQ(find({0.995, 0.5, 0}, 0, ePosInside, -1), onEdge);     // then the points on its edges
    EXPECT_EQ(find({0.5, 0.2, 0}, 0, ePosInside, -1), -1);
    EXPECT_EQ(find({1, 0.52, 0}, 0, ePosEdge, 1), -1);               // strictly nearer than the tolerance
}

TEST(PolyBooleanOperatorImprint, CornersWithinTheToleranceStayUnclassified) {
    // B's face lies in z = 0 facing +z; A's corners at heights 0.005, 0.02, -0.02.
    MeshTables a(makeMesh({{0, 0, 0.005}, {1, 0, 0.02}, {0, 1, -0.02}, {0, 0, 1}}, {{0, 1, 2}, {1, 3, 2}}));
    MeshTables b(makeMesh({{-2, -2, 0}, {2, -2, 0}, {0, 2, 0}, {-2, -2, 1}, {0, 2, 1}, {2, -2, -1}},
                          {{0, 1, 2}, {3, 4, 5}}));
    ASSERT_TRUE(classifyCorners(kTolerance, a.overlay, a.normals, 0, b.overlay, b.normals, 0, a.sides, b.sides));
    EXPECT_EQ(a.sides, (std::vector<int>{-1, 1, 0, -1}));
    // Against a tilted face: corner 1 behind stays in front, corner 2 in front turns in front.
    const P3& n = b.normals[1];
    ASSERT_GT(n.dot(P3(0, 1, -0.02) - P3(-2, -2, 1)), kTolerance);
    ASSERT_LT(n.dot(P3(1, 0, 0.02) - P3(-2, -2, 1)), -kTolerance);
    ASSERT_TRUE(classifyCorners(kTolerance, a.overlay, a.normals, 0, b.overlay, b.normals, 1, a.sides, b.sides));
    EXPECT_EQ(a.sides[1], 1);
    EXPECT_EQ(a.sides[2], 1);
}
