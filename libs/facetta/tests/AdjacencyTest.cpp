#include "QueryShapes.h"

#include <facetta/PolyHedron.h>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyEdgeS;

TEST(AdjacencyFans, InteriorVertexOfClosedMeshIsOneClosedFan) {
    auto mesh = makeSphere(1);
    for (std::int32_t v : {0, 4, 10}) {
        std::vector<std::vector<std::int32_t>> fans;
        std::vector<PolyEdgeS> singular;
        std::vector<bool> closed;
        ASSERT_EQ(mesh->getAdjacentFacesOfVertex(v, fans, &singular, false, &closed, nullptr), 0);
        ASSERT_EQ(fans.size(), 1u);
        EXPECT_TRUE(closed[0]);
        EXPECT_TRUE(singular.empty());
        std::vector<std::int32_t> incident;
        mesh->getAdjacentFacesOfVertex(v, incident);
        EXPECT_EQ(sorted(fans[0]), sorted(incident));
        // Consecutive faces of the fan share an edge at v.
        for (std::size_t i = 0; i < fans[0].size(); ++i) {
            std::vector<std::int32_t> shared;
            mesh->getAdjacentFacesOfFace(fans[0][i], shared);
            EXPECT_NE(std::find(shared.begin(), shared.end(), fans[0][(i + 1) % fans[0].size()]), shared.end());
        }
    }
}

TEST(AdjacencyFans, StripCornerIsOpenFanFromBackwardEnd) {
    // Vertex 2 of a strip carries faces 0 (0,2,3), 2 (2,4,5) and 3 (2,5,3).
    auto mesh = FacettaMeshTest::makeStrip(3);
    std::vector<std::vector<std::int32_t>> fans;
    std::vector<bool> closed;
    ASSERT_EQ(mesh->getAdjacentFacesOfVertex(2, fans, nullptr, false, &closed, nullptr), 0);
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_FALSE(closed[0]);
    EXPECT_EQ(fans[0], (std::vector<std::int32_t>{2, 3, 0}));
}

TEST(AdjacencyFans, OrientationFlipSplitsFansUnlessIgnored) {
    // Two triangles around vertex 0 sharing edge 0-2 with opposite orientation.
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, {{0, 1, 2}, {0, 3, 2}});
    std::vector<std::vector<std::int32_t>> fans;
    ASSERT_EQ(mesh->getAdjacentFacesOfVertex(0, fans, nullptr, false, nullptr, nullptr), 0);
    EXPECT_EQ(fans.size(), 2u);
    ASSERT_EQ(mesh->getAdjacentFacesOfVertex(0, fans, nullptr, true, nullptr, nullptr), 0);
    EXPECT_EQ(fans.size(), 1u);
}

TEST(AdjacencyFans, SingularEdgeRecordedOnceAndTargetsFilter) {
    // Three triangles on edge 0-1.
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}},
                         {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}});
    std::vector<std::vector<std::int32_t>> fans;
    std::vector<PolyEdgeS> singular;
    ASSERT_EQ(mesh->getAdjacentFacesOfVertex(0, fans, &singular, false, nullptr, nullptr), 0);
    EXPECT_EQ(fans.size(), 3u);
    ASSERT_EQ(singular.size(), 1u);
    EXPECT_EQ(singular[0], PolyEdgeS(1, 0));
    EXPECT_EQ(singular[0][0], 1);

    const std::vector<std::int32_t> targets{0, 1};
    ASSERT_EQ(mesh->getAdjacentFacesOfVertex(0, fans, &singular, false, nullptr, &targets), 0);
    ASSERT_EQ(fans.size(), 1u);
    EXPECT_EQ(sorted(fans[0]), targets);
    EXPECT_TRUE(singular.empty());

    EXPECT_EQ(mesh->getAdjacentFacesOfVertex(99, fans, &singular, false, nullptr, nullptr), -1);
    EXPECT_TRUE(fans.empty());
}

TEST(AdjacencyRings, RingsGrowRingByRing) {
    auto mesh = makeGrid(4, 4);
    const std::int32_t centre = 2 * 5 + 2;
    std::vector<std::int32_t> faces, vertices;
    EXPECT_EQ(mesh->getNthAdjacentVerticesOfVertex(centre, 0, faces, &vertices), -1);
    ASSERT_EQ(mesh->getNthAdjacentVerticesOfVertex(centre, 1, faces, &vertices), 0);
    std::vector<std::int32_t> incident;
    mesh->getAdjacentFacesOfVertex(centre, incident);
    EXPECT_EQ(faces, sorted(incident));
    EXPECT_EQ(vertices, std::vector<std::int32_t>{centre});

    ASSERT_EQ(mesh->getNthAdjacentVerticesOfVertex(centre, 2, faces, &vertices), 0);
    EXPECT_EQ(vertices.size(), 1u + 6u);
    std::vector<std::int32_t> unique = sorted(faces);
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end());
    // Large n stops growing once the mesh is exhausted.
    ASSERT_EQ(mesh->getNthAdjacentFacesOfVertices({0, 24}, 50, faces, &vertices), 0);
    EXPECT_EQ(static_cast<int>(faces.size()), mesh->getNumberOfFaces());
    EXPECT_EQ(static_cast<int>(vertices.size()), 25);
    EXPECT_EQ(mesh->getNthAdjacentFacesOfVertices({0, 999}, 2, faces, nullptr), -1);
}

TEST(AdjacencyQueries, NeighboursOfVerticesEdgesAndFaces) {
    auto mesh = FacettaMeshTest::makeStrip(2);  // faces 0 (0,2,3) 1 (0,3,1) 2 (2,4,5) 3 (2,5,3)
    std::vector<std::int32_t> out, verts;
    ASSERT_EQ(mesh->getAdjacentVerticesOfVertex(3, out), 0);
    EXPECT_EQ(sorted(out), (std::vector<std::int32_t>{0, 1, 2, 5}));
    ASSERT_EQ(mesh->getAdjacentFacesOfEdge(2, 3, out), 0);
    EXPECT_EQ(sorted(out), (std::vector<std::int32_t>{0, 3}));
    ASSERT_EQ(mesh->getAdjacentFacesOfFace(0, out), 0);
    EXPECT_EQ(sorted(out), (std::vector<std::int32_t>{1, 3}));
    ASSERT_EQ(mesh->getNeighborFacesOfFace(0, out), 0);
    EXPECT_EQ(out.front(), 0);
    EXPECT_EQ(sorted(out), (std::vector<std::int32_t>{0, 1, 2, 3}));

    // Faces on one side of vertex 2 within face 0 (0,2,3).
    ASSERT_EQ(mesh->getFacesAroundVertex(2, 0, 1, out), 0);   // side of vertex 0
    EXPECT_TRUE(out.empty());
    ASSERT_EQ(mesh->getFacesAroundVertex(2, 0, -1, out), 0);  // side of vertex 3
    EXPECT_EQ(out, std::vector<std::int32_t>{3});
    for (int direction : {0, 2}) {
        EXPECT_EQ(mesh->getFacesAroundVertex(2, 0, direction, out), -1);
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(mesh->getFacesAroundVertex(4, 0, 1, out), -1);

    std::int32_t extra = -1;
    const double far[3] = {9, 9, 9};
    mesh->createVertex(far, extra, -1);
    EXPECT_EQ(mesh->getAdjacentVerticesAndFacesOfVertex(extra, out, verts), 1);
    EXPECT_TRUE(out.empty());
    EXPECT_TRUE(verts.empty());

    std::vector<std::int32_t> inner, border;
    ASSERT_EQ(mesh->getInnerAndBorderVerticesOfFaces({0, 1, 2, 3}, inner, border), 0);
    EXPECT_EQ(sorted(inner), (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(border.empty());
    ASSERT_EQ(mesh->getInnerAndBorderVerticesOfFaces({0, 1}, inner, border), 0);
    EXPECT_EQ(sorted(inner), (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(sorted(border), (std::vector<std::int32_t>{2, 3}));
}

TEST(AdjacencyQueries, EdgeLengthStatistics) {
    auto mesh = makeMesh({{0, 0, 0}, {3, 0, 0}, {0, 4, 0}}, {{0, 1, 2}});
    int count = 0;
    double mean = 0, maximum = 0, minimum = 0;
    std::int32_t fMax = -5, fMin = -5;
    ASSERT_EQ(mesh->getLengthOfEdges(count, mean, maximum, fMax, minimum, fMin), 0);
    EXPECT_EQ(count, 3);
    EXPECT_DOUBLE_EQ(mean, 4.0);
    EXPECT_DOUBLE_EQ(maximum, 5.0);
    EXPECT_DOUBLE_EQ(minimum, 3.0);
    EXPECT_EQ(fMax, 0);
    EXPECT_EQ(fMin, 0);
    mesh->deleteFace(0, false, nullptr, true);
    EXPECT_EQ(mesh->getLengthOfEdges(count, mean, maximum, fMax, minimum, fMin), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(fMax, -1);
    EXPECT_EQ(fMin, -1);
    EXPECT_EQ(mesh->getLengthOfEdges(count, mean, maximum, minimum), 1);
}

// Every distinct edge counted once, also where quadrangle diagonals, edges of
// three faces, deleted faces and a larger mesh's blocks of faces meet.
TEST(AdjacencyQueries, EdgeLengthStatisticsMatchTheEdgeSet) {
    struct Case {
        const char* name;
        MeshPtr mesh;
        std::vector<std::int32_t> deleted;
    };
    const std::vector<Point3> points{{0, 0, 0},    {1.1, 0, 0.1}, {1.3, 0.9, 0}, {0.1, 1.2, 0.2},
                                     {0.7, 0.4, 1.9}, {2.1, 0.3, 0.4}, {-0.8, 0.5, 0.3}};
    std::vector<Case> cases;
    // Triangle (0, 2, 4) runs along the diagonal of quadrangle (0, 1, 2, 3).
    cases.push_back({"quad diagonal", makeMesh(points, {{0, 1, 2, 3}, {0, 2, 4}, {1, 5, 2}}), {}});
    cases.push_back({"three faces on an edge", makeMesh(points, {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}, {6, 0, 3}}), {}});
    cases.push_back({"quadrangles side by side", makeMesh(points, {{0, 1, 2, 3}, {1, 5, 4, 2}, {3, 2, 4}}), {}});
    cases.push_back({"deleted faces", makeMesh(points, {{0, 1, 2}, {0, 2, 3}, {2, 1, 5}, {3, 2, 4}}), {1, 3}});
    cases.push_back({"sphere of two blocks", makeSphere(6), {5, 6, 20000}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t f : c.deleted) ASSERT_EQ(c.mesh->deleteFace(f, false, nullptr, true), 0);
        std::set<PolyEdgeS> edges;
        ASSERT_EQ(c.mesh->getEdges(edges), 0);
        double sum = 0.0, longest = 0.0, shortest = 1e300;
        for (const PolyEdgeS& e : edges) {
            Point3 a, b;
            c.mesh->getCoordinatesOfPoint(e[0], a);
            c.mesh->getCoordinatesOfPoint(e[1], b);
            const double length = (a - b).length();
            sum += length;
            longest = std::max(longest, length);
            shortest = std::min(shortest, length);
        }
        int count = 0;
        double mean = 0, maximum = 0, minimum = 0;
        std::int32_t fMax = -5, fMin = -5;
        ASSERT_EQ(c.mesh->getLengthOfEdges(count, mean, maximum, fMax, minimum, fMin), 0);
        EXPECT_EQ(count, static_cast<int>(edges.size()));
        EXPECT_NEAR(mean, sum / static_cast<double>(edges.size()), 1e-14);
        EXPECT_EQ(maximum, longest);
        EXPECT_EQ(minimum, shortest);
        EXPECT_TRUE(c.mesh->isEffectiveFace(fMax));
        EXPECT_TRUE(c.mesh->isEffectiveFace(fMin));
    }
}

TEST(AdjacencyQueries, OppositeVertexOfCorner) {
    auto meshI = FacettaMeshTest::makeStrip(1);  // faces 0 (0,2,3) and 1 (0,3,1)
    auto* mesh = dynamic_cast<Facetta::PolyHedron*>(meshI.get());
    std::int32_t neighbour = 0, opposite = 0;
    ASSERT_EQ(mesh->getOppositeVertexOfCorner(2, 0, neighbour, opposite), 0);
    EXPECT_EQ(neighbour, 1);
    EXPECT_EQ(opposite, 1);
    EXPECT_EQ(mesh->getOppositeVertexOfCorner(3, 0, neighbour, opposite), 1);  // edge 0-2 lies on the boundary
    EXPECT_EQ(mesh->getOppositeVertexOfCorner(5, 0, neighbour, opposite), -1);
    EXPECT_EQ(neighbour, -1);
    EXPECT_EQ(opposite, -1);
}

} // namespace
