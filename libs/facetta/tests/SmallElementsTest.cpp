#include "RepairTestSupport.h"

#include "repair/SmallElementRules.h"

#include <facetta/PolyHedronOperator.h>

#include <functional>

using namespace repairtest;
using Facetta::PolyEdgeS;
using Facetta::PolyHedronOperator;
using FacettaMeshTest::makeMesh;

namespace {

// Every operation with a threshold refuses a negative one and leaves its
// count as it was.
TEST(SmallElements, NegativeThresholdIsRefusedAndCountUntouched) {
    const std::vector<std::pair<const char*, std::function<int(Facetta::PolyHedronI&, int&)>>> operations = {
        {"countSmallFace",
         [](auto& m, int& c) { return PolyHedronOperator::countSmallFace(m, -1e-9, c, nullptr, nullptr, nullptr); }},
        {"countSmallEdge",
         [](auto& m, int& c) { return PolyHedronOperator::countSmallEdge(m, -1e-9, c, nullptr, nullptr, nullptr); }},
        {"removeSmallEdge",
         [](auto& m, int& c) {
             int faces = 77;
             const int status = PolyHedronOperator::removeSmallEdge(m, -1e-9, c, faces, nullptr, nullptr);
             EXPECT_EQ(faces, 77);
             return status;
         }},
        {"countSkewedFace",
         [](auto& m, int& c) { return PolyHedronOperator::countSkewedFace(m, -1e-9, c, nullptr, nullptr); }},
        {"removeSkewedFace", [](auto& m, int& c) { return PolyHedronOperator::removeSkewedFace(m, -1e-9, c, nullptr); }},
    };
    for (const auto& [name, run] : operations) {
        SCOPED_TRACE(name);
        MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0.5, 1e-9, 0}}, {{0, 1, 2}});
        int count = 77;
        EXPECT_EQ(run(*mesh, count), -1);
        EXPECT_EQ(count, 77);
        EXPECT_EQ(mesh->getNumberOfFaces(), 1);
    }
}

struct SmallFaceCase {
    const char* name;
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
    double threshold;
    Ids small;
};

class SmallFaceCount : public ::testing::TestWithParam<SmallFaceCase> {};

TEST_P(SmallFaceCount, FindsTheLowTriangles) {
    const SmallFaceCase& c = GetParam();
    MeshPtr mesh = makeMesh(c.points, c.faces);
    int count = -1;
    Ids small, adjacent;
    ASSERT_EQ(PolyHedronOperator::countSmallFace(*mesh, c.threshold, count, &small, &adjacent, nullptr), 0);
    EXPECT_EQ(count, static_cast<int>(c.small.size()));
    EXPECT_EQ(small, c.small);
}

INSTANTIATE_TEST_SUITE_P(
    SmallElements, SmallFaceCount,
    ::testing::Values(
        // Threshold 0: only three collinear corners qualify.
        SmallFaceCase{"zeroThresholdCollinear",
                      {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1e-12, 0}},
                      {{0, 1, 2}, {0, 1, 3}},
                      0.0,
                      {0}},
        // Height exactly at the threshold counts.
        SmallFaceCase{"heightAtThreshold", {{0, 0, 0}, {4, 0, 0}, {1, 0.5, 0}}, {{0, 1, 2}}, 0.5, {0}},
        SmallFaceCase{"heightAboveThreshold", {{0, 0, 0}, {4, 0, 0}, {1, 0.5, 0}}, {{0, 1, 2}}, 0.49, {}},
        // Quadrangles have no height, however flat.
        SmallFaceCase{"quadranglesNever",
                      {{0, 0, 0}, {5, 0, 0}, {5, 1e-6, 0}, {0, 1e-6, 0}},
                      {{0, 1, 2, 3}},
                      1.0,
                      {}},
        // A repeated triangle has height 0; one shrunk to a point has none.
        SmallFaceCase{"repeatedAndPoint",
                      {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {3, 3, 3}, {3, 3, 3}},
                      {{0, 1, 2}, {0, 0, 1}, {3, 3, 4}},
                      0.0,
                      {1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmallElements, SmallFaceNeighboursAndTargets) {
    // Two thin triangles on a shared edge, with a fan of ordinary ones around.
    MeshPtr mesh = makeMesh({{0, 0, 0}, {4, 0, 0}, {2, 0.01, 0}, {2, -0.01, 0}, {2, 3, 0}, {2, -3, 0}},
                            {{0, 1, 2}, {1, 0, 3}, {0, 2, 4}, {2, 1, 4}, {0, 5, 3}, {3, 5, 1}});
    int count = 0;
    Ids small, adjacent;
    ASSERT_EQ(PolyHedronOperator::countSmallFace(*mesh, 0.05, count, &small, &adjacent, nullptr), 0);
    EXPECT_EQ(small, (Ids{0, 1}));
    // Each is the other's neighbour; neither its own.
    EXPECT_EQ(adjacent, (Ids{0, 1, 2, 3, 4, 5}));

    // A deleted target face is passed over.
    ASSERT_EQ(mesh->deleteFace(1, false, nullptr, true), 0);
    const Ids targets{1, 0, 2};
    ASSERT_EQ(PolyHedronOperator::countSmallFace(*mesh, 0.05, count, &small, &adjacent, &targets), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(small, (Ids{0}));
    EXPECT_EQ(adjacent, (Ids{2, 3}));

    // A repeated triangle (a, a, b): every face around a and those on (a, b).
    MeshPtr fan = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {2, 1, 0}},
                           {{0, 1, 2}, {0, 2, 3}, {1, 4, 2}, {0, 0, 1}});
    ASSERT_EQ(PolyHedronOperator::countSmallFace(*fan, 1e-3, count, &small, &adjacent, nullptr), 0);
    EXPECT_EQ(small, (Ids{3}));
    EXPECT_EQ(adjacent, (Ids{0, 1}));
}

TEST(SmallElements, StopRequestKeepsPartialCountAndOutputs) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {4, 0, 0}, {2, 0.01, 0}, {2, -0.01, 0}}, {{0, 1, 2}, {1, 0, 3}});
    proptest::RecordingSink sink(0);
    SinkScope scope(&sink);
    int count = -1;
    Ids small{42}, adjacent{43};
    EXPECT_EQ(PolyHedronOperator::countSmallFace(*mesh, 0.05, count, &small, &adjacent, nullptr), 256);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(small, (Ids{42}));
    EXPECT_EQ(adjacent, (Ids{43}));
}

// On a closed sphere with split faces and repeated triangles the count
// matches the heights computed from the edge lengths.
TEST(SmallElements, SmallFaceCountMatchesHeightsOnSphere) {
    MeshPtr mesh = closedSphere();
    DefectInjector inject(*mesh, 11);
    for (int i = 0; i < 6; ++i) inject.shortEdge(1e-3);
    for (int i = 0; i < 4; ++i) inject.repeatedTriangle();
    for (double threshold : {0.0, 1e-5, 1e-3, 0.02}) {
        int expected = 0;
        Ids faces;
        mesh->getAllIdOfFace(faces);
        for (std::int32_t f : faces) {
            Ids ids;
            mesh->getVerticesOfFace(f, ids, true);
            if (ids.size() == 3 && heightOf(*mesh, ids) <= threshold) ++expected;
        }
        int count = -1;
        Ids small;
        ASSERT_EQ(PolyHedronOperator::countSmallFace(*mesh, threshold, count, &small, nullptr, nullptr), 0);
        EXPECT_EQ(count, expected) << threshold;
        EXPECT_GE(count, 4);
        EXPECT_TRUE(std::is_sorted(small.begin(), small.end()));
    }
}

TEST(SmallElements, SortedEdgesAndOverlappedFaces) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{3, 0, 1}, {1, 2, 3}});
    std::vector<PolyEdgeS> edges;
    Facetta::getSortedEdgesOfFaces(*mesh, nullptr, edges);
    const std::vector<PolyEdgeS> expected{{1, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2}};
    EXPECT_EQ(edges, expected);
    for (const PolyEdgeS& e : edges) EXPECT_GT(e[0], e[1]);
    const Ids targets{1};
    Facetta::getSortedEdgesOfFaces(*mesh, &targets, edges);
    EXPECT_EQ(edges, (std::vector<PolyEdgeS>{{2, 1}, {3, 1}, {3, 2}}));

    // The whole mesh walked vertex by vertex gives what the listed faces
    // give, repeated corners and quadrangles included.
    MeshPtr sphere = closedSphere();
    DefectInjector inject(*sphere, 2);
    for (int i = 0; i < 3; ++i) {
        inject.repeatedTriangle();
        inject.pinchedQuadrangle();
        inject.shortEdge(1e-3);
    }
    ASSERT_EQ(sphere->deleteFace(7, false, nullptr, true), 0);
    Ids all;
    sphere->getAllIdOfFace(all);
    std::vector<PolyEdgeS> listed;
    Facetta::getSortedEdgesOfFaces(*sphere, nullptr, edges);
    Facetta::getSortedEdgesOfFaces(*sphere, &all, listed);
    EXPECT_EQ(edges, listed);
    EXPECT_EQ(std::count_if(edges.begin(), edges.end(), [](const PolyEdgeS& e) { return e[0] == e[1]; }), 6);

    // Two triangles over the same corners, in either orientation.
    for (bool reversed : {false, true}) {
        MeshPtr pair = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, -1, 0}},
                                {{0, 3, 1}, {0, 1, 2}, reversed ? Ids{0, 2, 1} : Ids{1, 2, 0}});
        Ids overlapped;
        Facetta::getOverlappedFaces(*pair, 0, {1, 2}, overlapped);
        EXPECT_EQ(overlapped, (Ids{1, 2}));
        Facetta::getOverlappedFaces(*pair, 0, {2}, overlapped);
        EXPECT_TRUE(overlapped.empty());
        Ids common;
        Facetta::getCommonAdjacentVertices(*pair, 1, 0, common);
        EXPECT_EQ(common, (Ids{3, 2}));
    }
}

} // namespace
