// Segmentation of meshes into face groups: VSA, fitting clustering, hybrid
// and threshold methods, and the primitive fits behind the merge costs.

#include "SegmentationTestMeshes.h"
#include "SimplifyTestMeshes.h"

#include "segmentation/FittingClusterer.h"
#include "segmentation/SegmentMesh.h"

#include <facetta/PolyHedronOperator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>

namespace {

using Facetta::PolyHedronOperator;
using Groups = std::vector<std::vector<long>>;
using segtest::MeshPtr;
using segtest::Point3;

std::vector<long> sortedFaces(const Groups& groups) {
    std::vector<long> all;
    for (const auto& g : groups) all.insert(all.end(), g.begin(), g.end());
    std::sort(all.begin(), all.end());
    return all;
}

std::vector<long> allFaces(const Facetta::PolyHedronI& mesh) {
    std::vector<std::int32_t> ids;
    mesh.getAllIdOfFace(ids);
    return {ids.begin(), ids.end()};
}

MeshPtr boxMesh(int n) { return simplifytest::build(simplifytest::box(n)); }

Point3 faceNormal(const Facetta::PolyHedronI& mesh, long face) {
    Point3 normal;
    EXPECT_EQ(mesh.getNormalOfFace(static_cast<std::int32_t>(face), normal), 0);
    return normal;
}

// Argument checks come before any work and leave the groups alone.
TEST(Segmentation, RefusedArgumentsKeepTheGroups) {
    const MeshPtr mesh = segtest::bentStrips({5}); // 10 faces
    const Groups sentinel{{42}};
    struct Case {
        const char* name;
        std::function<int(Groups&)> call;
        int expected;
    };
    const std::vector<long> badList{0, 99}, twice{1, 1};
    const std::vector<Case> cases{
        {"vsa zero", [&](Groups& g) { return PolyHedronOperator::segmentationByVSA(g, *mesh, 0); }, -9},
        {"vsa too many", [&](Groups& g) { return PolyHedronOperator::segmentationByVSA(g, *mesh, 11); }, -11},
        {"fitting negative", [&](Groups& g) { return PolyHedronOperator::segmentationByFitting(g, *mesh, -1); }, -9},
        {"fitting too many", [&](Groups& g) { return PolyHedronOperator::segmentationByFitting(g, *mesh, 11); }, -11},
        {"hybrid first stage below", [&](Groups& g) { return PolyHedronOperator::segmentationHybrid(g, *mesh, 5, 3); },
         -9},
        {"hybrid first stage above",
         [&](Groups& g) { return PolyHedronOperator::segmentationHybrid(g, *mesh, 2, 11); }, -9},
        {"hybrid too many", [&](Groups& g) { return PolyHedronOperator::segmentationHybrid(g, *mesh, 12, 0); }, -11},
        {"threshold negative angle",
         [&](Groups& g) { return PolyHedronOperator::segmentationByThreshold(g, *mesh, -0.1, 0.0); }, -9},
        {"threshold nan distance",
         [&](Groups& g) { return PolyHedronOperator::segmentationByThreshold(g, *mesh, 0.1, std::nan("")); }, -9},
        {"list id outside", [&](Groups& g) { return PolyHedronOperator::segmentationByVSA(g, *mesh, badList, 1); },
         -1},
        {"list id twice", [&](Groups& g) { return PolyHedronOperator::segmentationByFitting(g, *mesh, twice, 1); },
         -1},
    };
    for (const Case& c : cases) {
        Groups groups = sentinel;
        EXPECT_EQ(c.call(groups), c.expected) << c.name;
        EXPECT_EQ(groups, sentinel) << c.name;
    }
}

// Two disjoint pieces: one proxy cannot reach the second; two seed both, and
// merging can never join them.
TEST(Segmentation, DisjointPiecesNeedOneSeedEach) {
    const MeshPtr mesh = segtest::bentStrips({6, 4}); // faces 0..11 and 12..19
    Groups groups;
    EXPECT_EQ(PolyHedronOperator::segmentationByVSA(groups, *mesh, 1), -12);
    EXPECT_EQ(PolyHedronOperator::segmentationHybrid(groups, *mesh, 1, 2), -12);
    EXPECT_EQ(PolyHedronOperator::segmentationByFitting(groups, *mesh, 1), -12);
    ASSERT_EQ(PolyHedronOperator::segmentationByVSA(groups, *mesh, 2), 0);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_LT(groups[0].front(), 12); // the first seed is the first face
    for (const auto& g : groups) {
        const bool first = g.front() < 12;
        for (long f : g) EXPECT_EQ(f < 12, first);
    }
    EXPECT_EQ(sortedFaces(groups), allFaces(*mesh));
    ASSERT_EQ(PolyHedronOperator::segmentationByFitting(groups, *mesh, 2), 0);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].size(), 12u);
    EXPECT_EQ(groups[1].size(), 8u);
    // Merging under any threshold ends with one cluster per piece.
    ASSERT_EQ(PolyHedronOperator::segmentationByThreshold(groups, *mesh, 0.0, 1e30), 1);
    EXPECT_EQ(groups.size(), 2u);
}

// As many proxies as faces, or a zero angle threshold: one face per group.
TEST(Segmentation, OneFacePerGroupAtTheLimits) {
    const MeshPtr mesh = segtest::bentStrips({6});
    Groups byCount, byThreshold;
    ASSERT_EQ(PolyHedronOperator::segmentationByVSA(byCount, *mesh, 12), 0);
    ASSERT_EQ(PolyHedronOperator::segmentationByThreshold(byThreshold, *mesh, 0.0, 0.0), 0);
    for (const Groups* groups : {&byCount, &byThreshold}) {
        EXPECT_EQ(groups->size(), 12u);
        for (const auto& g : *groups) EXPECT_EQ(g.size(), 1u);
        EXPECT_EQ(sortedFaces(*groups), allFaces(*mesh));
    }
}

// A face without area has no error against any proxy and joins the group
// that reaches it.
TEST(Segmentation, DegenerateFacesJoinAGroup) {
    const MeshPtr mesh = FacettaMeshTest::makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {1, -1, 0.5}},
                                                   {{0, 1, 3}, {1, 2, 3}, {0, 2, 1}, {0, 4, 2}});
    Groups groups;
    ASSERT_EQ(PolyHedronOperator::segmentationByVSA(groups, *mesh, 2), 0);
    EXPECT_EQ(sortedFaces(groups), allFaces(*mesh));
    ASSERT_EQ(PolyHedronOperator::segmentationByThreshold(groups, *mesh, 0.1, 0.0), 0);
    EXPECT_EQ(sortedFaces(groups), allFaces(*mesh));
}

// Without a first-stage count the hybrid method seeds min(4n, max(n, r/8))
// proxies: the result equals the run with that count given.
TEST(Segmentation, HybridChoosesItsFirstStageFromTheFaceCount) {
    EXPECT_EQ(Facetta::hybridFirstStageCount(4, 100), 12);
    EXPECT_EQ(Facetta::hybridFirstStageCount(4, 1000), 16);
    EXPECT_EQ(Facetta::hybridFirstStageCount(4, 20), 4);
    struct Case {
        int squares, firstStage;
    };
    for (const Case c : {Case{50, 12}, Case{500, 16}}) {
        const MeshPtr mesh = segtest::bentStrips({c.squares});
        Groups automatic, given, other;
        ASSERT_EQ(PolyHedronOperator::segmentationHybrid(automatic, *mesh, 4, 0), 0);
        ASSERT_EQ(PolyHedronOperator::segmentationHybrid(given, *mesh, 4, c.firstStage), 0);
        ASSERT_EQ(PolyHedronOperator::segmentationHybrid(other, *mesh, 4, c.firstStage - 1), 0);
        EXPECT_EQ(automatic.size(), 4u);
        EXPECT_EQ(automatic, given) << c.squares;
        EXPECT_NE(automatic, other) << c.squares;
        EXPECT_EQ(sortedFaces(automatic), allFaces(*mesh));
    }
    // First stage equal to the count: the VSA groups, unmerged.
    const MeshPtr mesh = segtest::bentStrips({20});
    Groups hybrid, vsa;
    ASSERT_EQ(PolyHedronOperator::segmentationHybrid(hybrid, *mesh, 5, 5), 0);
    ASSERT_EQ(PolyHedronOperator::segmentationByVSA(vsa, *mesh, 5), 0);
    EXPECT_EQ(hybrid, vsa);
}

// A box falls apart at its edges: six planar groups for a 30 degree angle,
// kept for a tiny distance threshold and merged into one for a huge one.
TEST(Segmentation, ThresholdSplitsABoxAtItsEdges) {
    const MeshPtr mesh = boxMesh(3);
    const double angle = 2.0 * (1.0 - std::cos(30.0 * std::acos(-1.0) / 180.0));
    struct Case {
        double distance;
        int status;
        std::size_t groups;
    };
    for (const Case c : {Case{0.0, 0, 6}, Case{1e-12, 0, 6}, Case{1e30, 1, 1}}) {
        Groups groups;
        ASSERT_EQ(PolyHedronOperator::segmentationByThreshold(groups, *mesh, angle, c.distance), c.status)
            << c.distance;
        ASSERT_EQ(groups.size(), c.groups) << c.distance;
        EXPECT_EQ(sortedFaces(groups), allFaces(*mesh));
        if (c.groups != 6) continue;
        for (const auto& g : groups) {
            EXPECT_EQ(g.size(), 18u);
            const Point3 first = faceNormal(*mesh, g.front());
            for (long f : g) EXPECT_NEAR(faceNormal(*mesh, f).dot(first), 1.0, 1e-9);
        }
    }
}

// A face list: faces outside it never appear, and the adjacency is cut at
// the list's border.
TEST(Segmentation, FaceListsLimitTheRegion) {
    const auto box = segtest::boxWithBoss();
    std::vector<long> list;
    for (std::size_t f = 0; f < box.labels.size(); ++f)
        if (box.labels[f] == segtest::eWall || box.labels[f] == segtest::eCap || box.labels[f] == segtest::eTopRing)
            list.push_back(static_cast<long>(f));
    Groups groups;
    ASSERT_EQ(PolyHedronOperator::segmentationHybrid(groups, *box.mesh, list, 3, 0), 0);
    std::vector<long> expected = list;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sortedFaces(groups), expected);
    EXPECT_TRUE(segtest::groupsAreLabels(groups, box.labels));
    // Without the wall the cap is cut off from the ring.
    std::vector<long> noWall;
    for (long f : list)
        if (box.labels[static_cast<std::size_t>(f)] != segtest::eWall) noWall.push_back(f);
    EXPECT_EQ(PolyHedronOperator::segmentationByVSA(groups, *box.mesh, noWall, 1), -12);
}

// The box with a boss: merging VSA groups by their fits finds the seven
// planes and the cylinder wall.
TEST(Segmentation, FittingFindsPlanesAndTheCylinder) {
    const auto box = segtest::boxWithBoss();
    Groups groups;
    ASSERT_EQ(PolyHedronOperator::segmentationHybrid(groups, *box.mesh, segtest::eLabelCount, 0), 0);
    EXPECT_EQ(groups.size(), static_cast<std::size_t>(segtest::eLabelCount));
    EXPECT_TRUE(segtest::groupsAreLabels(groups, box.labels));
    EXPECT_EQ(sortedFaces(groups), allFaces(*box.mesh));

    // The wall is best fitted by a cylinder, the ring by a plane.
    Facetta::SegmentMeshS table;
    ASSERT_EQ(Facetta::setUpSegmentMesh(*box.mesh, nullptr, table), 0);
    Facetta::FittingClusterer clusterer(table);
    std::vector<int> wall, ring;
    for (std::size_t f = 0; f < box.labels.size(); ++f) {
        if (box.labels[f] == segtest::eWall) wall.push_back(static_cast<int>(f));
        if (box.labels[f] == segtest::eTopRing) ring.push_back(static_cast<int>(f));
    }
    Facetta::CylinderProxyS cylinder;
    ASSERT_TRUE(Facetta::FittingClusterer::fitCylinder(table, wall, cylinder));
    EXPECT_NEAR(std::abs(cylinder.axis[2]), 1.0, 1e-9);
    // Centroids lie on the chords, just inside the true circle.
    EXPECT_GT(cylinder.radius, std::cos(std::acos(-1.0) / 32));
    EXPECT_LT(cylinder.radius, 1.0);
    EXPECT_NEAR(std::hypot(cylinder.point[0], cylinder.point[1]), 0.0, 1e-9);
    EXPECT_EQ(clusterer.fittingError(wall).second, 2);
    EXPECT_NEAR(clusterer.fittingError(wall).first, 0.0, 1e-12);
    EXPECT_EQ(clusterer.fittingError(ring).second, 0);
}

// The merge cost of small sets: the kind that wins and the failure values.
TEST(Segmentation, FittingErrorOfSimpleSets) {
    const MeshPtr sphere = simplifytest::build(simplifytest::noisySphere(8, 12, 0.0));
    Facetta::SegmentMeshS table;
    ASSERT_EQ(Facetta::setUpSegmentMesh(*sphere, nullptr, table), 0);
    Facetta::FittingClusterer clusterer(table);
    std::vector<int> all(table.region.begin(), table.region.end());
    const auto onSphere = clusterer.fittingError(all);
    EXPECT_EQ(onSphere.second, 1);
    Facetta::SphereProxyS fitted;
    ASSERT_TRUE(Facetta::FittingClusterer::fitSphere(table, all, fitted));
    for (double c : fitted.centre) EXPECT_NEAR(c, 0.0, 1e-9);
    EXPECT_GT(fitted.radius, 0.9);
    EXPECT_LT(fitted.radius, 1.0);
    // The residual only reflects how far centroids sink below the surface.
    double area = 0.0;
    for (int f : all) area += table.face(f).area;
    EXPECT_LT(onSphere.first, area * 1e-3);

    // Two coplanar triangles: zero cost, the tie going to the plane.
    const MeshPtr flat = FacettaMeshTest::makeStrip(1);
    Facetta::SegmentMeshS flatTable;
    ASSERT_EQ(Facetta::setUpSegmentMesh(*flat, nullptr, flatTable), 0);
    const auto coplanar = Facetta::FittingClusterer(flatTable).fittingError({0, 1});
    EXPECT_EQ(coplanar.second, 0);
    EXPECT_NEAR(coplanar.first, 0.0, 1e-24);

    // Faces without area: the plane and cylinder fits fail, the sphere sum is empty.
    const MeshPtr degenerate =
        FacettaMeshTest::makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{0, 1, 2}, {1, 3, 2}});
    Facetta::SegmentMeshS degenerateTable;
    ASSERT_EQ(Facetta::setUpSegmentMesh(*degenerate, nullptr, degenerateTable), 0);
    EXPECT_EQ(degenerateTable.face(0).area, 0.0);
    const auto none = Facetta::FittingClusterer(degenerateTable).fittingError({0, 1});
    EXPECT_EQ(none.second, 1);
    EXPECT_EQ(none.first, 0.0);
}

} // namespace
