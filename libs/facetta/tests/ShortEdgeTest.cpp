#include "RepairTestSupport.h"

#include <facetta/PolyHedronOperator.h>

#include <numerix/LogCapture.h>

using namespace repairtest;
using Facetta::PolyEdgeS;
using Facetta::PolyHedronOperator;
using FacettaMeshTest::makeMesh;

namespace {

// A closed sphere with repeated triangles, pinched quadrangles and faces
// split next to a corner: admesh sees the same degenerate facets as the
// count, the short edges match a brute-force count, and after the removal
// nothing is left for either while the sphere is closed again.
TEST(ShortEdge, InjectedDefectsOnClosedSphereAgainstAdmesh) {
    MeshPtr mesh = closedSphere();
    const int faces = mesh->getNumberOfFaces();
    DefectInjector inject(*mesh, 5);
    const int repeated = 5, pinched = 4, split = 6;
    for (int i = 0; i < repeated; ++i) inject.repeatedTriangle();
    for (int i = 0; i < pinched; ++i) inject.pinchedQuadrangle();
    for (int i = 0; i < split; ++i) inject.shortEdge(1e-5);
    const double threshold = 1e-4;

    int count = -1;
    std::vector<PolyEdgeS> edges;
    Ids edgeFaces;
    ASSERT_EQ(PolyHedronOperator::countSmallEdge(*mesh, threshold, count, &edges, &edgeFaces, nullptr), 0);
    ASSERT_EQ(shortEdges(*mesh, threshold), split);
    EXPECT_EQ(count, repeated + pinched + split);
    ASSERT_EQ(edges.size(), static_cast<std::size_t>(count));
    int degenerate = 0;
    for (const PolyEdgeS& e : edges) degenerate += e[0] == e[1];
    EXPECT_EQ(degenerate, repeated + pinched);
    EXPECT_TRUE(std::is_sorted(edges.begin() + degenerate, edges.end()));
    EXPECT_TRUE(std::is_sorted(edgeFaces.begin(), edgeFaces.end()));

    // A pinched quadrangle goes to STL as one degenerate and one sound facet.
    EXPECT_EQ(repeatedTriangles(*mesh), repeated);
    EXPECT_EQ(admeshReport(*mesh).degenerate, degenerate);

    int edgesRemoved = -1, facesRemoved = -1;
    Ids touched;
    ASSERT_EQ(PolyHedronOperator::removeSmallEdge(*mesh, threshold, edgesRemoved, facesRemoved, &touched, nullptr), 0);
    EXPECT_EQ(edgesRemoved, repeated + pinched + split);
    EXPECT_EQ(facesRemoved, repeated + 2 * split);
    EXPECT_FALSE(touched.empty());
    for (std::int32_t f : touched) EXPECT_TRUE(mesh->isEffectiveFace(f));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));

    ASSERT_EQ(PolyHedronOperator::countSmallEdge(*mesh, threshold, count, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(shortEdges(*mesh, threshold), 0);
    EXPECT_EQ(repeatedTriangles(*mesh), 0);
    const AdmeshReport after = admeshReport(*mesh);
    EXPECT_EQ(after.degenerate, 0);
    EXPECT_EQ(after.facets, faces);
    EXPECT_EQ(after.fullyConnected, faces);
    EXPECT_EQ(mesh->getNumberOfFaces(), faces);
    EXPECT_TRUE(isClosedForCgal(*mesh));
}

struct RemovalCase {
    const char* name;
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
    double threshold;
    int edgesRemoved;
    int facesRemoved;
    int facesLeft;
};

class ShortEdgeRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(ShortEdgeRemoval, CountsWhatItRemoved) {
    const RemovalCase& c = GetParam();
    MeshPtr mesh = makeMesh(c.points, c.faces);
    int edges = -1, faces = -1;
    Ids touched{99};
    EXPECT_EQ(PolyHedronOperator::removeSmallEdge(*mesh, c.threshold, edges, faces, &touched, nullptr), 0);
    EXPECT_EQ(edges, c.edgesRemoved);
    EXPECT_EQ(faces, c.facesRemoved);
    EXPECT_EQ(mesh->getNumberOfFaces(), c.facesLeft);
    for (std::int32_t f : touched) EXPECT_TRUE(mesh->isEffectiveFace(f));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
    int count = -1;
    ASSERT_EQ(PolyHedronOperator::countSmallEdge(*mesh, c.threshold, count, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
}

INSTANTIATE_TEST_SUITE_P(
    ShortEdge, ShortEdgeRemoval,
    ::testing::Values(
        // Broken input: nothing but degenerate faces. Once they are gone the
        // mesh has no edge left, which ends the repair without a failure.
        RemovalCase{"onlyDegenerateFaces",
                    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                    {{0, 0, 1}, {1, 2, 2}, {2, 0, 2}},
                    0.1,
                    3,
                    3,
                    0},
        // A pinched quadrangle becomes a triangle: one edge, no face.
        RemovalCase{"pinchedQuadrangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1, 2}}, 0.0, 1, 0, 1},
        // Coinciding corners under distinct ids are the only short edges at
        // threshold 0; the collapse takes both faces on the edge.
        RemovalCase{"coincidingCornersAtZero",
                    {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}},
                    {{0, 1, 2}, {1, 4, 2}, {2, 4, 5}, {3, 1, 0}, {1, 3, 4}},
                    0.0,
                    1,
                    2,
                    3},
        // No edge is short: no pass runs.
        RemovalCase{"nothingShort", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, 0.5, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A short edge from a boundary vertex to an interior one collapses onto the
// boundary vertex even though the interior one reaches further.
TEST(ShortEdge, CollapsesOntoTheBoundaryVertex) {
    std::vector<Point3> points;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) points.emplace_back(i, j, 0);
    points[4] = Point3(1, 0.01, 0); // the interior vertex, next to boundary vertex 1
    std::vector<std::vector<std::int32_t>> faces;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const std::int32_t a = i + 3 * j, b = a + 1, c = a + 4, d = a + 3;
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    MeshPtr mesh = makeMesh(points, faces);
    int edges = -1, removedFaces = -1;
    Ids touched;
    ASSERT_EQ(PolyHedronOperator::removeSmallEdge(*mesh, 0.05, edges, removedFaces, &touched, nullptr), 0);
    EXPECT_EQ(edges, 1);
    EXPECT_EQ(removedFaces, 2);
    EXPECT_TRUE(mesh->isIsolatedVertex(4));
    EXPECT_FALSE(mesh->isIsolatedVertex(1));
    Point3 kept;
    mesh->getCoordinatesOfPoint(1, kept);
    EXPECT_EQ(kept, Point3(1, 0, 0));
    std::sort(touched.begin(), touched.end());
    EXPECT_EQ(touched.size(), 4u);
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
}

TEST(ShortEdge, DegenerateFacesInTheCount) {
    // Repeated triangle (0, 0, 1) among ordinary faces around 0, and a
    // pinched quadrangle (2, 3, 3, 4) whose record holds 3 twice.
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {2, 1, 0}, {5, 5, 0}},
                            {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}, {0, 0, 1}, {2, 3, 3, 5}});
    int count = -1;
    std::vector<PolyEdgeS> edges;
    Ids faces;
    ASSERT_EQ(PolyHedronOperator::countSmallEdge(*mesh, 0.0, count, &edges, &faces, nullptr), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(edges, (std::vector<PolyEdgeS>{{0, 0}, {3, 3}}));
    // Around 0 (its edge (0, 0) yields them all), on (0, 1), and the faces
    // on the quadrangle's edges.
    EXPECT_EQ(faces, (Ids{0, 1, 3, 4}));

    // A stop request ends the count with what was reached and no outputs.
    proptest::RecordingSink sink(0);
    SinkScope scope(&sink);
    edges.assign(1, PolyEdgeS(7, 7));
    EXPECT_EQ(PolyHedronOperator::countSmallEdge(*mesh, 0.0, count, &edges, &faces, nullptr), 256);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(edges.size(), 1u);
    int removedEdges = -1, removedFaces = -1;
    EXPECT_EQ(PolyHedronOperator::removeSmallEdge(*mesh, 0.0, removedEdges, removedFaces, nullptr, nullptr), 256);
    EXPECT_EQ(removedEdges, 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), 5);
}

// Trace lines appear only for the traced operation: entry, per-edge
// judgement and the closing summary; a failure-free run writes no error.
TEST(ShortEdge, TraceLines) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.001, 0, 0}}, {{0, 3, 2}, {3, 1, 2}});
    {
        Numerix::LogCapture capture("Facetta::PolyHedronOperator::countSmallEdge", 0);
        int count = -1;
        ASSERT_EQ(PolyHedronOperator::countSmallEdge(*mesh, 0.01, count, nullptr, nullptr, nullptr), 0);
        EXPECT_TRUE(capture.contains(L"enter countSmallEdge: threshold= 0.01"));
        EXPECT_TRUE(capture.contains(L" edge (3 0)'s lenghth= 0.001 judge= true"));
    }
    Numerix::LogCapture capture("Facetta::PolyHedronOperator::removeSmallEdge", 0);
    int edges = -1, faces = -1;
    ASSERT_EQ(PolyHedronOperator::removeSmallEdge(*mesh, 0.01, edges, faces, nullptr, nullptr), 0);
    EXPECT_TRUE(capture.contains(L"removeSmallEdge: iteration 0, nsmall 1, emin= "));
    EXPECT_TRUE(capture.contains(L"removeSmallEdge: threshold= 0.01, 1 iterations, 1 small edges and 1 small faces removed."));
    EXPECT_FALSE(capture.contains(L"stat="));
}

} // namespace
