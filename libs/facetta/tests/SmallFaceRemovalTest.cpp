// Small-face removal and the combined small edge and face repair on small
// meshes built in code.
#include "StopAfterSink.h"
#include "PolyHedronTestSupport.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyProgressManagerI.h>

#include <numerix/LogCapture.h>

#include <set>

using Facetta::PolyHedronOperator;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Ids = std::vector<std::int32_t>;

namespace {

class SinkScope {
public:
    explicit SinkScope(Facetta::PolyProgressManagerI* sink) { Facetta::setPolyProgressManager(sink); }
    ~SinkScope() { Facetta::setPolyProgressManager(nullptr); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

int smallFacesOf(const Facetta::PolyHedronI& mesh, double threshold) {
    int count = -1;
    EXPECT_EQ(PolyHedronOperator::countSmallFace(mesh, threshold, count, nullptr, nullptr, nullptr), 0);
    return count;
}

Point3 pointOf(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Point3 p;
    mesh.getCoordinatesOfPoint(v, p);
    return p;
}

// Planar pieces around a cap F = (0, 2, 1): vertex 1 lies 0.01 above the
// middle of the edge 0 - 2, vertex 3 above F, vertex 4 below it.
const Point3 P0(0, 0, 0), P1(1, 0.01, 0), P2(2, 0, 0), Top(1, 1, 0), Below(1, -1, 0);

struct FaceCase {
    const char* name;
    std::vector<Point3> points;
    std::vector<Ids> faces;
    double threshold;
    double dihedral; // negative: none
    int count;
    int facesLeft;
    Ids isolated;    // vertices left without faces
    int smallLeft;   // small triangles left
};

class SmallFaceRemoval : public ::testing::TestWithParam<FaceCase> {};

TEST_P(SmallFaceRemoval, RemovesWhatItCounts) {
    const FaceCase& c = GetParam();
    MeshPtr mesh = makeMesh(c.points, c.faces);
    int count = -1;
    Ids touched{999};
    const double* dihedral = c.dihedral < 0 ? nullptr : &c.dihedral;
    ASSERT_EQ(PolyHedronOperator::removeSmallFace(*mesh, c.threshold, count, &touched, nullptr, dihedral), 0);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(mesh->getNumberOfFaces(), c.facesLeft);
    for (std::int32_t v : c.isolated) EXPECT_TRUE(mesh->isIsolatedVertex(v)) << v;
    EXPECT_EQ(smallFacesOf(*mesh, c.threshold), c.smallLeft);
    // The touched faces are faces that survived, each once.
    EXPECT_EQ(std::set<std::int32_t>(touched.begin(), touched.end()).size(), touched.size());
    for (std::int32_t f : touched) EXPECT_TRUE(mesh->isEffectiveFace(f)) << f;
    if (c.count > 0 && c.facesLeft > 0) {
        EXPECT_FALSE(touched.empty());
    }
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
}

INSTANTIATE_TEST_SUITE_P(
    SmallFace, SmallFaceRemoval,
    ::testing::Values(
        // Two long edges of equal length: the short edge 2 - 1 collapses into
        // 1 (the tie goes to the earlier corner) and takes F and the needle
        // across it.
        FaceCase{"needleCollapse",
                 {{0, 0, 0}, {1, 0.01, 0}, {1, -0.01, 0}, {2, 0, 0}, {1, 1, 0}, {1, -1, 0}},
                 {{0, 2, 1}, {1, 2, 3}, {0, 1, 4}, {1, 3, 4}, {0, 5, 2}, {2, 5, 3}},
                 0.05, -1, 2, 4, {2}, 0},
        // Nothing across the longest edge: F just goes.
        FaceCase{"boundaryCapDeleted", {P0, P1, P2, Top}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}}, 0.05, -1, 1, 2, {}, 0},
        // The apex belongs to F alone.
        FaceCase{"loneApex", {P0, P1, P2, Below}, {{0, 2, 1}, {2, 0, 3}}, 0.05, -1, 1, 1, {1}, 0},
        // A large neighbour across the longest edge is split at the apex,
        // which moves onto that edge.
        FaceCase{"capSplitsItsNeighbour",
                 {P0, P1, P2, Top, Below},
                 {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}},
                 0.05, -1, 1, 4, {}, 0},
        // Two caps back to back on their longest edge: both go, the far
        // vertex of the second merges into the apex of the first.
        FaceCase{"bothSmall",
                 {P0, P1, P2, Top, {1, -0.01, 0}, Below},
                 {{0, 2, 1}, {2, 0, 4}, {0, 1, 3}, {1, 2, 3}, {4, 0, 5}, {2, 4, 5}},
                 0.05, -1, 2, 4, {4}, 0},
        // The neighbour is folded 73 degrees away: with a 30 degree limit F
        // stays, without a limit or with 180 it is split like a flat one.
        FaceCase{"dihedralRefusal",
                 {P0, P1, P2, Top, {1, -0.3, 1}},
                 {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}},
                 0.05, 30, 0, 4, {}, 1},
        FaceCase{"foldWithoutLimit",
                 {P0, P1, P2, Top, {1, -0.3, 1}},
                 {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}},
                 0.05, -1, 1, 4, {}, 0},
        FaceCase{"foldAtLimit180",
                 {P0, P1, P2, Top, {1, -0.3, 1}},
                 {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}},
                 0.05, 180, 1, 4, {}, 0},
        // Degenerate faces go even at threshold 0: a repeated triangle and
        // a quadrangle folded onto its diagonal.
        FaceCase{"degenerateAtZero",
                 {P0, {1, 0, 0}, {0, 1, 0}},
                 {{0, 1, 2}, {0, 0, 1}, {0, 1, 0, 2}},
                 0.0, -1, 2, 1, {}, 0},
        // A mesh without small faces is left alone.
        FaceCase{"nothingSmall", {P0, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}, 0.05, -1, 0, 1, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SmallFace, SplitMovesTheApexOntoTheLongestEdge) {
    MeshPtr mesh = makeMesh({P0, P1, P2, Top, Below}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}});
    int count = -1;
    ASSERT_EQ(PolyHedronOperator::removeSmallFace(*mesh, 0.05, count, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(pointOf(*mesh, 1), Point3(1, 0, 0));
    // Vertex 1 now lies on both halves of the old neighbour.
    Ids faces;
    mesh->getAdjacentFacesOfVertex(1, faces);
    EXPECT_EQ(faces.size(), 4u);
    for (std::int32_t f = -1; mesh->getNextFace(f) == 0;) {
        Point3 normal;
        double area = 0.0;
        ASSERT_EQ(mesh->getNormalOfFace(f, normal, &area), 0);
        EXPECT_GT(normal[2], 0.99) << f;
        EXPECT_GT(area, 0.4) << f;
    }
}

// The neighbour across the cap's longest edge is itself nearly small and
// lies along a fat face: its longest edge is flipped first, and the cap is
// split into the fattened neighbour in the next iteration.
TEST(SmallFace, LowNeighbourIsFattenedFirst) {
    MeshPtr mesh = makeMesh({P0, P1, P2, Top, {-1, -0.0825, 0}, {0.5, -2, 0}},
                            {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}, {2, 4, 5}});
    Numerix::LogCapture capture("Facetta::PolyHedronOperator::removeSmallFace", 0);
    int count = -1;
    ASSERT_EQ(PolyHedronOperator::removeSmallFace(*mesh, 0.05, count, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(capture.contains(L"RemoveSmallFace: flip 3 and 4(v4-v2) and retry!"));
    EXPECT_TRUE(capture.contains(L"RemoveSmallFace: iteration 1, ned= 0, nad= 1"));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(mesh->getNumberOfFaces(), 5);
    EXPECT_EQ(smallFacesOf(*mesh, 0.05), 0);
    EXPECT_EQ(pointOf(*mesh, 1), Point3(1, 0, 0));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
}

// With a target list the faces made by the split join the list; the faces
// outside the list are not looked at.
TEST(SmallFace, TargetListLimitsTheWork) {
    // Two separate caps; only the second is a target.
    MeshPtr mesh = makeMesh({P0, P1, P2, Top, Point3(0, 5, 0), Point3(1, 5.01, 0), Point3(2, 5, 0), Point3(1, 6, 0)},
                            {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {4, 6, 5}, {4, 5, 7}, {5, 6, 7}});
    int count = -1;
    const Ids targets{3, 4, 5};
    ASSERT_EQ(PolyHedronOperator::removeSmallFace(*mesh, 0.05, count, nullptr, &targets, nullptr), 0);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(mesh->isEffectiveFace(0));
    EXPECT_FALSE(mesh->isEffectiveFace(3));
}

TEST(SmallFace, DihedralRefusalIsTraced) {
    MeshPtr mesh = makeMesh({P0, P1, P2, Top, {1, -0.3, 1}}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}});
    Numerix::LogCapture capture("Facetta::PolyHedronOperator::removeSmallFace", 0);
    int count = -1;
    const double angle = 30.0;
    ASSERT_EQ(PolyHedronOperator::removeSmallFace(*mesh, 0.05, count, nullptr, nullptr, &angle), 0);
    EXPECT_TRUE(capture.contains(L"enter removeSmallFace: threshold= 0.05, DihedralAngle= 30, size of targetface= 0"));
    EXPECT_TRUE(capture.contains(L"RemoveSmallFace: can't flip 0-3, angle= 73.3"));
    EXPECT_TRUE(capture.contains(L"RemoveSmallFace: iteration 9, ned= 0, nad= 0"));
    EXPECT_TRUE(capture.contains(L"removeSmallFace: threshold= 0.05, 0 small faces removed."));
    EXPECT_FALSE(capture.contains(L"stat="));
}

// A neighbour that is a quadrangle can be neither merged nor split: the cap
// stays and the mesh is unchanged instead of failing half-way.
TEST(SmallFace, QuadrangleNeighbourLeavesTheCap) {
    MeshPtr mesh = makeMesh({P0, P1, P2, Top, {2, -1, 0}, {0, -1, 0}},
                            {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 5, 4}});
    int count = -1;
    ASSERT_EQ(PolyHedronOperator::removeSmallFace(*mesh, 0.05, count, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), 4);
    EXPECT_EQ(pointOf(*mesh, 1), P1);
}

// The apex is already joined to the far vertex of the neighbour (here by a
// face standing off the plane), so the split doubles an edge and the
// neighbourhood goes to the non-manifold cleaner.
TEST(SmallFace, DoubledEdgeGoesToTheNonManifoldCleaner) {
    MeshPtr mesh = makeMesh({P0, P1, P2, Top, Below, {1, -0.5, 1}},
                            {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 4}, {1, 4, 5}});
    int count = -1;
    const int status = PolyHedronOperator::removeSmallFace(*mesh, 0.05, count, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
}

TEST(SmallFace, BadThresholdAndStopRequest) {
    MeshPtr mesh = makeMesh({P0, P1, P2, Top}, {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}});
    int count = 77;
    EXPECT_EQ(PolyHedronOperator::removeSmallFace(*mesh, -1e-9, count, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(PolyHedronOperator::countSmallEdgeAndFace(*mesh, -1e-9, count, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(count, 77);
    // The combined repair does not test the threshold itself: its edge step's
    // refusal is a failure.
    EXPECT_EQ(PolyHedronOperator::removeSmallEdgeAndFace(*mesh, -1e-9, count, nullptr, nullptr, nullptr), -9);
    EXPECT_EQ(count, 77);

    FacettaTestSinks::StopAtOnce sink(true);
    SinkScope scope(&sink);
    Ids touched{5}, faces{6}, around{7};
    EXPECT_EQ(PolyHedronOperator::removeSmallFace(*mesh, 0.05, count, &touched, nullptr, nullptr), 256);
    EXPECT_EQ(touched, Ids{5});
    EXPECT_EQ(PolyHedronOperator::countSmallEdgeAndFace(*mesh, 0.05, count, &faces, &around, nullptr), 256);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(faces, Ids{6});
    EXPECT_EQ(around, Ids{7});
    count = 77;
    EXPECT_EQ(PolyHedronOperator::removeSmallEdgeAndFace(*mesh, 0.05, count, &touched, nullptr, nullptr), 256);
    EXPECT_EQ(count, 77);
    EXPECT_EQ(mesh->getNumberOfFaces(), 3);
}

TEST(SmallEdgeAndFace, CountsEachFaceOnce) {
    // A repeated triangle (0, 0, 1) among faces around 0, a short edge 5 - 6
    // whose faces are also low, and a low cap (2, 7, 8) elsewhere.
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {5, 0, 0}, {5.001, 0, 0},
                             {5, 1, 0}, {5, -1, 0}, {3, 1, 0}, {3.5, 1.01, 0}, {4, 1, 0}},
                            {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {0, 0, 1}, {5, 6, 7}, {6, 5, 8}, {9, 11, 10}});
    int count = -1;
    Ids faces, around;
    ASSERT_EQ(PolyHedronOperator::countSmallEdgeAndFace(*mesh, 0.02, count, &faces, &around, nullptr), 0);
    EXPECT_EQ(faces, (Ids{0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(count, 8);
    // Across their edges: the fan around 0 and the two faces on the short
    // edge; the lone cap has no neighbour.
    EXPECT_EQ(around, (Ids{0, 1, 2, 3, 4, 5, 6}));

    // Threshold 0: only the repeated triangle's faces.
    ASSERT_EQ(PolyHedronOperator::countSmallEdgeAndFace(*mesh, 0.0, count, &faces, &around, nullptr), 0);
    EXPECT_EQ(faces, (Ids{0, 1, 2, 3, 4}));
    // Faces across the edges of the found faces; the repeated corner's edge
    // reaches every face around 0.
    EXPECT_EQ(around, (Ids{0, 1, 2, 3, 4}));

    // A target list restricts the count to its faces and their edges.
    const Ids targets{5, 7};
    ASSERT_EQ(PolyHedronOperator::countSmallEdgeAndFace(*mesh, 0.02, count, &faces, &around, &targets), 0);
    EXPECT_EQ(faces, (Ids{5, 6, 7}));
    EXPECT_EQ(around, (Ids{5, 6}));
}

TEST(SmallEdgeAndFace, CleanMeshAtZeroReportsNothing) {
    MeshPtr mesh = FacettaMeshTest::makeStrip(3);
    int count = -1;
    ASSERT_EQ(PolyHedronOperator::countSmallEdgeAndFace(*mesh, 0.0, count, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
    count = -1;
    Ids touched{4};
    ASSERT_EQ(PolyHedronOperator::removeSmallEdgeAndFace(*mesh, 0.0, count, &touched, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(touched.empty());
    EXPECT_EQ(mesh->getNumberOfFaces(), 6);
}

// The edge step collapses 4 into 2 and so touches F = (0, 4, 1); the face
// step then deletes F as a boundary cap. F is not among the touched faces.
TEST(SmallEdgeAndFace, TouchedFacesNeverListADeletedFace) {
    MeshPtr mesh = makeMesh({P0, P1, P2, Top, {1.999, 0, 0}, {5, 0, 0}},
                            {{0, 4, 1}, {4, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 5, 3}});
    int count = -1;
    Ids touched;
    ASSERT_EQ(PolyHedronOperator::removeSmallEdgeAndFace(*mesh, 0.05, count, &touched, nullptr, nullptr), 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(mesh->isIsolatedVertex(4));
    EXPECT_FALSE(mesh->isEffectiveFace(0));
    EXPECT_TRUE(std::is_sorted(touched.begin(), touched.end()));
    EXPECT_EQ(touched, (Ids{2, 3}));
    EXPECT_EQ(mesh->getNumberOfFaces(), 3);
}

} // namespace
