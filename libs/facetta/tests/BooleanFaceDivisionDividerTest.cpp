#include "BooleanFaceDivisionFixtures.h"

#include "boolean/TriangleDividerS.h"

#include <gtest/gtest.h>

using namespace FacettaDivisionTest;
using Facetta::TriangleDividerS;

namespace {

// A tilted triangle, so that the frame is no copy of the xy plane.
std::unique_ptr<Facetta::PolyHedronI> tiltedTriangle(double firstEdge = 2.0) {
    return FacettaMeshTest::makeMesh({{0, 0, 0}, {firstEdge, 0, firstEdge}, {0.5, 1.5, 0.2}}, {{0, 1, 2}});
}

std::vector<Point3> normalsOf(Facetta::PolyHedronI& mesh) {
    Point3 p[3];
    for (int k = 0; k < 3; ++k) mesh.getCoordinatesOfPoint(k, p[k]);
    Point3 n = faceNormal(p[0], p[1], p[2]);
    n.normalize();
    return {n};
}

} // namespace

TEST(BooleanFaceDivisionDivider, FrameKeepsLengthsAndRunsCounterClockwise) {
    auto mesh = tiltedTriangle();
    PolyOverlayS overlay(mesh.get());
    const auto normals = normalsOf(*mesh);
    TriangleDividerS d(overlay, normals);
    ASSERT_TRUE(d.setUpTriangle(0));
    EXPECT_EQ(d.nodeEdgeMasks, (std::vector<int>{5, 3, 6}));
    EXPECT_EQ(d.nodeVertexIds, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(d.uvFaceId, -1);
    EXPECT_TRUE(d.nodeUVIds.empty());
    for (int k = 0; k < 3; ++k) {
        const Point2 e2 = d.nodePoints[static_cast<std::size_t>((k + 1) % 3)] - d.nodePoints[static_cast<std::size_t>(k)];
        EXPECT_NEAR(e2.length(), d.edges3D[k].length(), 1e-12);
        EXPECT_NEAR((e2 - d.edges2D[k]).length(), 0.0, 1e-12);
    }
    EXPECT_GT(cross2(d.nodePoints[0], d.nodePoints[1], d.nodePoints[2]), 0.0);

    // Edge 1 at 0.25: node 1 + 0.25 (node 2 - node 1), mask 2.
    const int n = d.addEdgeNode(1, 40, 0.25);
    EXPECT_EQ(n, 3);
    EXPECT_NEAR((d.nodePoints[3] - (d.nodePoints[1] + (d.nodePoints[2] - d.nodePoints[1]) * 0.25)).length(), 0.0, 1e-15);
    EXPECT_EQ(d.nodeEdgeMasks[3], 2);
    // The same vertex again: the first node, unmoved.
    EXPECT_EQ(d.addEdgeNode(2, 40, 0.5), 3);
    EXPECT_EQ(d.addInteriorNode(40), 3);
    EXPECT_EQ(d.nodeEdgeMasks[3], 2);

    // A crossing vertex lands in 3D where its frame point says.
    const Point2 x = (d.nodePoints[0] + d.nodePoints[1] + d.nodePoints[2]) / 3.0;
    const int v = d.addCrossingNode(x);
    EXPECT_EQ(v, overlay.pointCount);
    Point3 p;
    ASSERT_EQ(overlay.getPoint(v, p), 0);
    EXPECT_NEAR((p - (d.corners3D[0] + d.corners3D[1] + d.corners3D[2]) / 3.0).length(), 0.0, 1e-12);
    // An interior vertex is placed by its barycentric weights.
    std::int32_t inner = -1;
    overlay.appendVertex(d.corners3D[0] * 0.5 + d.corners3D[2] * 0.5, inner);
    const int ni = d.addInteriorNode(inner);
    EXPECT_NEAR((d.nodePoints[static_cast<std::size_t>(ni)] - d.nodePoints[2] * 0.5).length(), 0.0, 1e-12);
    EXPECT_EQ(d.addInteriorNode(12345), -1); // unreadable
}

TEST(BooleanFaceDivisionDivider, ChainsRunFromFirstToSecondVertex) {
    auto mesh = tiltedTriangle();
    PolyOverlayS overlay(mesh.get());
    const auto normals = normalsOf(*mesh);
    TriangleDividerS d(overlay, normals);
    ASSERT_TRUE(d.setUpTriangle(0));
    std::int32_t a = -1, b = -1;
    overlay.appendVertex(d.corners3D[0] * 0.6 + d.corners3D[1] * 0.2 + d.corners3D[2] * 0.2, a);
    overlay.appendVertex(d.corners3D[0] * 0.2 + d.corners3D[1] * 0.2 + d.corners3D[2] * 0.6, b);
    std::deque<int> chain;
    // Vertex 1 is already a node (a corner) and keeps its place.
    ASSERT_TRUE(d.addSegmentChain({a, b}, {{70, 0.25}, {1, 0.5}, {71, 0.75}}, chain));
    ASSERT_EQ(chain.size(), 5u);
    EXPECT_EQ(chain[2], 1);
    const Point2 pa = d.nodePoints[static_cast<std::size_t>(chain.front())];
    const Point2 pb = d.nodePoints[static_cast<std::size_t>(chain.back())];
    EXPECT_NEAR((d.nodePoints[static_cast<std::size_t>(chain[1])] - (pa + (pb - pa) * 0.25)).length(), 0.0, 1e-12);
    EXPECT_NEAR((d.nodePoints[static_cast<std::size_t>(chain[3])] - (pa + (pb - pa) * 0.75)).length(), 0.0, 1e-12);
    EXPECT_EQ(d.nodeEdgeMasks.size(), d.nodePoints.size());
    EXPECT_FALSE(d.addSegmentChain({a, 9999}, {}, chain));
}

TEST(BooleanFaceDivisionDivider, RejectsFacesItCannotFrame) {
    auto flat = tiltedTriangle(0.0); // first edge of zero length
    PolyOverlayS overlay(flat.get());
    const std::vector<Point3> normals = {Point3(0, 0, 1)};
    TriangleDividerS d(overlay, normals);
    EXPECT_FALSE(d.setUpTriangle(0));
    auto mesh = tiltedTriangle();
    PolyOverlayS other(mesh.get());
    TriangleDividerS e(other, normals);
    EXPECT_FALSE(e.setUpTriangle(5)); // no such face
}

TEST(BooleanFaceDivisionDivider, EveryNewNodeAppendsOneUVPoint) {
    auto mesh = makeGrid(1, 1, true);
    PolyOverlayS overlay(mesh.get());
    const std::vector<Point3> normals(2, Point3(0, 0, 1));
    TriangleDividerS d(overlay, normals);
    ASSERT_TRUE(d.setUpTriangle(0));
    ASSERT_GE(d.uvFaceId, 0);
    ASSERT_EQ(d.nodeUVIds.size(), 3u);
    std::int32_t inner = -1;
    overlay.appendVertex(Point3(0.7, 0.2, 0.0), inner);
    d.addEdgeNode(0, 50, 0.5);
    d.addInteriorNode(inner);
    d.addCrossingNode(Point2(0.8, 0.1));
    std::deque<int> chain;
    ASSERT_TRUE(d.addSegmentChain({0, inner}, {{51, 0.5}}, chain));
    d.addEdgeNode(0, 50, 0.5); // known: nothing appended
    EXPECT_EQ(d.nodeUVIds.size(), d.nodeVertexIds.size());
    EXPECT_EQ(overlay.appendedUVPoints.size(), d.nodeVertexIds.size() - 3);
    // UV is half the position in this grid.
    for (std::size_t n = 0; n < d.nodeVertexIds.size(); ++n) {
        Point2 uv;
        ASSERT_EQ(overlay.getUVPoint(d.nodeUVIds[n], uv), 0);
        const Point2 expected = d.nodePoints[n] * 0.5; // the frame is the xy plane here
        EXPECT_NEAR((uv - expected).length(), 0.0, 1e-12) << "node " << n;
    }
}

TEST(BooleanFaceDivisionDivider, UnionJoinsWhicheverOrder) {
    auto mesh = tiltedTriangle();
    PolyOverlayS overlay(mesh.get());
    const auto normals = normalsOf(*mesh);
    for (const bool rootFirst : {true, false}) {
        SCOPED_TRACE(rootFirst ? "root first" : "root second");
        TriangleDividerS d(overlay, normals);
        ASSERT_TRUE(d.setUpTriangle(0));
        for (int v = 100; v < 104; ++v) d.addEdgeNode(0, v, 0.1 * (v - 99)); // nodes 3..6
        d.uniteNodes(3, 4);        // 4 -> 3
        if (rootFirst)
            d.uniteNodes(5, 4);    // root 5 joins the set of 3
        else
            d.uniteNodes(4, 5);
        d.uniteNodes(6, 6);        // nothing
        const std::vector<int>& parents = d.flattenNodeUnion();
        ASSERT_EQ(parents.size(), 7u);
        auto rootOf = [&](int n) { return parents[static_cast<std::size_t>(n)] < 0 ? n : parents[static_cast<std::size_t>(n)]; };
        EXPECT_EQ(rootOf(3), rootOf(4));
        EXPECT_EQ(rootOf(4), rootOf(5));
        EXPECT_EQ(parents[6], -1);
        for (int n = 0; n < 7; ++n) {
            const int p = parents[static_cast<std::size_t>(n)];
            if (p >= 0) {
                EXPECT_LT(parents[static_cast<std::size_t>(p)], 0) << "node " << n << " is not flat";
            }
        }
    }
}
