#include "RepairTestSupport.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyShellI.h>

using namespace repairtest;
using Facetta::PolyHedronOperator;
using FacettaMeshTest::makeMesh;

namespace {

// height / longest edge from the edge lengths alone.
double skewOf(const Facetta::PolyHedronI& mesh, const Ids& f) {
    return heightOf(mesh, f) /
           std::max({distance(mesh, f[0], f[1]), distance(mesh, f[1], f[2]), distance(mesh, f[2], f[0])});
}

std::vector<double> skewOfTriangles(const Facetta::PolyHedronI& mesh) {
    std::vector<double> measures;
    for (const Ids& f : facesOf(mesh))
        if (f.size() == 3) measures.push_back(skewOf(mesh, f));
    return measures;
}

bool hasEdge(const Facetta::PolyHedronI& mesh, std::int32_t a, std::int32_t b) {
    Ids faces;
    mesh.getAdjacentFacesOfEdge(a, b, faces);
    return !faces.empty();
}

// Faces split next to an edge of a closed sphere: the count matches the
// measures from the edge lengths, and one repair pass splits each of them on
// its longest edge, leaving a closed mesh without skewed faces.
TEST(SkewedFace, InjectedOnClosedSphereRepairedAndStillClosed) {
    MeshPtr mesh = closedSphere();
    DefectInjector inject(*mesh, 3);
    const int skewed = 6;
    for (int i = 0; i < skewed; ++i) inject.skewedFace(2e-3);

    // Between the injected faces and their halves after a split.
    const std::vector<double> measures = skewOfTriangles(*mesh);
    std::vector<double> sorted = measures;
    std::sort(sorted.begin(), sorted.end());
    const double threshold = 1.2 * sorted[skewed - 1];
    ASSERT_LT(threshold, 0.9 * 2 * sorted[0]);
    ASSERT_GT(sorted[skewed], 10 * threshold);

    int count = -1;
    Ids faces, neighbours;
    ASSERT_EQ(PolyHedronOperator::countSkewedFace(*mesh, threshold, count, &faces, &neighbours), 0);
    EXPECT_EQ(count, skewed);
    EXPECT_TRUE(std::is_sorted(faces.begin(), faces.end()));
    EXPECT_EQ(neighbours.size(), static_cast<std::size_t>(3 * skewed));

    const int before = mesh->getNumberOfFaces();
    Ids touched;
    ASSERT_EQ(PolyHedronOperator::removeSkewedFace(*mesh, threshold, count, &touched), 0);
    EXPECT_EQ(count, skewed);
    EXPECT_EQ(mesh->getNumberOfFaces(), before + 2 * skewed);
    EXPECT_TRUE(std::is_sorted(touched.begin(), touched.end()));
    EXPECT_EQ(touched.size(), static_cast<std::size_t>(4 * skewed));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));

    ASSERT_EQ(PolyHedronOperator::countSkewedFace(*mesh, threshold, count, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
    const AdmeshReport report = admeshReport(*mesh);
    EXPECT_EQ(report.degenerate, 0);
    EXPECT_EQ(report.facets, mesh->getNumberOfFaces());
    EXPECT_EQ(report.fullyConnected, report.facets);
    EXPECT_TRUE(isClosedForCgal(*mesh));
}

struct SkewCase {
    const char* name;
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;
    double threshold;
    int found;    // skewed faces counted
    int repaired; // repairs made
    int facesAfter;
    int pointsAfter;
};

class SkewedRepair : public ::testing::TestWithParam<SkewCase> {};

TEST_P(SkewedRepair, CountsAndRepairs) {
    const SkewCase& c = GetParam();
    MeshPtr mesh = makeMesh(c.points, c.faces);
    int count = -1;
    ASSERT_EQ(PolyHedronOperator::countSkewedFace(*mesh, c.threshold, count, nullptr, nullptr), 0);
    EXPECT_EQ(count, c.found);
    ASSERT_EQ(PolyHedronOperator::removeSkewedFace(*mesh, c.threshold, count, nullptr), 0);
    EXPECT_EQ(count, c.repaired);
    EXPECT_EQ(mesh->getNumberOfFaces(), c.facesAfter);
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfPoints(), c.pointsAfter);
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
}

INSTANTIATE_TEST_SUITE_P(
    SkewedFace, SkewedRepair,
    ::testing::Values(
        // Flat pair whose other diagonal is far better: flipped.
        SkewCase{"flip", {{-1, 0, 0}, {1, 0, 0}, {0, 0.01, 0}, {0, -1, 0}}, {{0, 1, 2}, {1, 0, 3}}, 0.05, 1, 1, 2, 4},
        // Nothing across the longest edge: split at its midpoint.
        SkewCase{"boundarySplit", {{-1, 0, 0}, {1, 0, 0}, {0, 0.01, 0}}, {{0, 1, 2}}, 0.05, 1, 1, 2, 4},
        // A quadrangle across the longest edge: it cannot be split, so the
        // face is left as it is and no vertex is made.
        SkewCase{"quadrangleAcross",
                 {{-1, 0, 0}, {1, 0, 0}, {0, 0.01, 0}, {1, -1, 0}, {-1, -1, 0}},
                 {{0, 1, 2}, {1, 0, 4, 3}},
                 0.05,
                 1,
                 0,
                 2,
                 5},
        // Quadrangles are never skewed, however thin.
        SkewCase{"quadranglesOnly",
                 {{0, 0, 0}, {10, 0, 0}, {10, 0.001, 0}, {0, 0.001, 0}, {20, 0, 0}, {20, 0.001, 0}},
                 {{0, 1, 2, 3}, {1, 4, 5, 2}},
                 0.5,
                 0,
                 0,
                 2,
                 6},
        // Threshold 0: only a triangle of zero height.
        SkewCase{"zeroThreshold",
                 {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {1, 1e-9, 0}},
                 {{0, 1, 2}, {0, 1, 3}},
                 0.0,
                 1,
                 1,
                 4,
                 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SkewedFace, FlipAndNeedleCollapseChangeTheRightElements) {
    MeshPtr pair = makeMesh({{-1, 0, 0}, {1, 0, 0}, {0, 0.01, 0}, {0, -1, 0}}, {{0, 1, 2}, {1, 0, 3}});
    int count = -1;
    Ids touched;
    ASSERT_EQ(PolyHedronOperator::removeSkewedFace(*pair, 0.05, count, &touched), 0);
    EXPECT_TRUE(hasEdge(*pair, 2, 3));
    EXPECT_FALSE(hasEdge(*pair, 0, 1));
    EXPECT_EQ(touched, (Ids{0, 1}));

    // A needle whose neighbour across its longest edge is thin as well: the
    // short edge collapses into the apex and the neighbour follows it.
    MeshPtr needle = makeMesh({{0, 0, 0}, {0.01, 0.001, 0}, {10, 0, 0}, {0.005, -0.002, 0}}, {{0, 2, 1}, {2, 0, 3}});
    ASSERT_EQ(PolyHedronOperator::removeSkewedFace(*needle, 0.001, count, &touched), 0);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(needle->isEffectiveFace(0));
    EXPECT_TRUE(needle->isIsolatedVertex(0));
    Ids ids;
    ASSERT_EQ(needle->getVerticesOfFace(1, ids, true), 0);
    EXPECT_EQ(ids, (Ids{2, 1, 3}));
}

// --- duplicated faces

// Reversed copies glued to a closed sphere: the count matches the pairwise
// comparison of sorted corners, and after the removal the sphere is closed
// and whole again for admesh and CGAL.
TEST(DuplicatedFace, InjectedOnClosedSphereAgainstBruteForce) {
    MeshPtr mesh = closedSphere();
    const int faces = mesh->getNumberOfFaces();
    DefectInjector inject(*mesh, 7);
    for (int i = 0; i < 4; ++i) inject.duplicatedFace(1);
    for (int i = 0; i < 3; ++i) inject.duplicatedFace(2);
    ASSERT_EQ(duplicatedTriangles(*mesh), 10);

    int count = -1;
    Ids duplicated, neighbours;
    ASSERT_EQ(PolyHedronOperator::countUpsideDown(*mesh, count, &duplicated, &neighbours), 0);
    EXPECT_EQ(count, 10);
    EXPECT_EQ(duplicated.size(), 10u);
    for (std::int32_t f : duplicated) EXPECT_GE(f, faces); // the sphere's own faces stay
    EXPECT_TRUE(std::is_sorted(neighbours.begin(), neighbours.end()));
    EXPECT_FALSE(isClosedForCgal(*mesh));

    ASSERT_EQ(PolyHedronOperator::removeUpsideDown(*mesh, count, nullptr), 0);
    EXPECT_EQ(count, 10);
    ASSERT_EQ(PolyHedronOperator::countUpsideDown(*mesh, count, nullptr, nullptr), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(duplicatedTriangles(*mesh), 0);
    const AdmeshReport report = admeshReport(*mesh);
    EXPECT_EQ(report.degenerate, 0);
    EXPECT_EQ(report.facets, faces);
    EXPECT_EQ(report.fullyConnected, faces);
    EXPECT_TRUE(isClosedForCgal(*mesh));
}

struct DuplicateCase {
    const char* name;
    std::vector<std::vector<std::int32_t>> faces;
    Ids duplicated;
};

class DuplicatedFaces : public ::testing::TestWithParam<DuplicateCase> {};

TEST_P(DuplicatedFaces, LaterCopiesAreDuplicates) {
    const DuplicateCase& c = GetParam();
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}}, c.faces);
    int count = -1;
    Ids duplicated;
    ASSERT_EQ(PolyHedronOperator::countUpsideDown(*mesh, count, &duplicated, nullptr), 0);
    EXPECT_EQ(count, static_cast<int>(c.duplicated.size()));
    EXPECT_EQ(duplicated, c.duplicated);
    ASSERT_EQ(PolyHedronOperator::removeUpsideDown(*mesh, count, nullptr), 0);
    EXPECT_EQ(count, static_cast<int>(c.duplicated.size()));
    for (std::int32_t f : c.duplicated) EXPECT_FALSE(mesh->isEffectiveFace(f));
    EXPECT_EQ(mesh->getNumberOfFaces(), static_cast<int>(c.faces.size() - c.duplicated.size()));
}

INSTANTIATE_TEST_SUITE_P(
    DuplicatedFace, DuplicatedFaces,
    ::testing::Values(DuplicateCase{"backToBackPair", {{0, 1, 2}, {0, 2, 1}}, {1}},
                      DuplicateCase{"threeCopies", {{1, 2, 0}, {0, 1, 4}, {0, 2, 1}, {2, 0, 1}}, {2, 3}},
                      // Quadrangles: identical lists only.
                      DuplicateCase{"sameQuadrangle", {{0, 1, 2, 3}, {1, 4, 2}, {0, 1, 2, 3}}, {2}},
                      DuplicateCase{"rotatedQuadrangle", {{0, 1, 2, 3}, {1, 2, 3, 0}}, {}},
                      DuplicateCase{"reversedQuadrangle", {{0, 1, 2, 3}, {0, 3, 2, 1}}, {}},
                      // Triangles first, then quadrangles.
                      DuplicateCase{"bothKinds", {{0, 1, 2, 3}, {0, 1, 2, 3}, {1, 4, 2}, {2, 4, 1}}, {3, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DuplicatedFace, NeighboursAreTakenBeforeTheDeletion) {
    MeshPtr mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                            {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 3, 2}});
    int count = -1;
    Ids neighbours;
    ASSERT_EQ(PolyHedronOperator::removeUpsideDown(*mesh, count, &neighbours), 0);
    EXPECT_EQ(count, 2);
    // The second copy neighbours the third although it is deleted now.
    EXPECT_EQ(neighbours, (Ids{0, 1, 2, 3}));
    EXPECT_FALSE(mesh->isEffectiveFace(1));
}

// --- orphaned shells

TEST(OrphanedShell, LoneFacesAndDoubledTrianglesGo) {
    proptest::Shape shape = proptest::sphere(1.0, 2, Point3(0, 0, 0));
    const int sphereFaces = static_cast<int>(shape.faces.size());
    const std::int32_t base = static_cast<std::int32_t>(shape.points.size());
    for (int i = 0; i < 12; ++i) shape.points.emplace_back(5 + i, 0.3 * i, 0);
    shape.faces.push_back({base, base + 1, base + 2});              // lone triangle
    shape.faces.push_back({base + 3, base + 4, base + 5});          // doubled triangle ...
    shape.faces.push_back({base + 3, base + 5, base + 4});          // ... glued back to back
    shape.faces.push_back({base + 6, base + 7, base + 8});          // two triangles on an edge stay
    shape.faces.push_back({base + 6, base + 8, base + 9});
    shape.faces.push_back({base + 8, base + 9, base + 10, base + 11}); // joins the pair above
    MeshPtr mesh = shape.mesh();
    const std::int32_t points = mesh->getPointCloudI()->getNumberOfEffectivePoints();

    ASSERT_EQ(PolyHedronOperator::removeOrphanedShell(*mesh), 0);
    EXPECT_EQ(mesh->getNumberOfFaces(), sphereFaces + 3);
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfEffectivePoints(), points);
    for (std::int32_t v = base; v < base + 6; ++v) EXPECT_TRUE(mesh->isIsolatedVertex(v));
    for (std::int32_t v = base + 6; v < base + 12; ++v) EXPECT_FALSE(mesh->isIsolatedVertex(v));

    // Only the sphere and the three-face shell are left.
    std::vector<Facetta::PolyShellI*> shells;
    ASSERT_EQ(mesh->getShells(shells), 0);
    EXPECT_EQ(shells.size(), 2u);
    for (auto* s : shells) delete s;
    MeshPtr sphere = makeMesh(shape.points, std::vector<std::vector<std::int32_t>>(
                                                shape.faces.begin(), shape.faces.begin() + sphereFaces));
    EXPECT_TRUE(isClosedForCgal(*sphere));
}

TEST(OrphanedShell, SingleTriangleAndEmptyMesh) {
    MeshPtr one = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    ASSERT_EQ(PolyHedronOperator::removeOrphanedShell(*one), 0);
    EXPECT_EQ(one->getNumberOfFaces(), 0);
    EXPECT_EQ(one->getPointCloudI()->getNumberOfEffectivePoints(), 3);
    // Again on the mesh without faces, and on one that never had any.
    EXPECT_EQ(PolyHedronOperator::removeOrphanedShell(*one), 0);
    MeshPtr empty(Facetta::PolyHedronFactory::createPolyHedron(3, 0));
    ASSERT_TRUE(empty);
    EXPECT_EQ(PolyHedronOperator::removeOrphanedShell(*empty), 0);
}

} // namespace
