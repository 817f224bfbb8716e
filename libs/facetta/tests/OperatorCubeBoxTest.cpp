#include "BVHTestMeshes.h"
#include "FailingMeshes.h"
#include "QueryShapes.h"

#include <facetta/Lattice.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronOperator.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cmath>
#include <limits>

namespace {

using namespace FacettaQueryTest;
using Facetta::Lattice;
using Facetta::PolyHedronOperator;
using Box = Numerix::AABBT<double, 3>;
using Ids = std::vector<std::int32_t>;
using IdLists = std::vector<Ids>;

// One triangle spanning [lo, hi] on every axis.
MeshPtr spanning(const Point3& lo, const Point3& hi) {
    return makeMesh({lo, hi, Point3(lo[0], hi[1], hi[2])}, {{0, 1, 2}});
}

struct LatticeCase {
    const char* name;
    Point3 lo, hi;
    std::array<double, 3> size;
    double threshold;
    std::array<int, 3> counts;
    std::array<double, 3> cell;  // resulting cell size
};

TEST(OperatorCubeBox, LatticeGeometryAndBoxOrder) {
    const std::vector<LatticeCase> cases = {
        {"extent 10, size 3", {0, 0, 0}, {10, 6, 3}, {3, 3, 3}, 0.0, {4, 2, 1}, {3, 3, 3}},
        {"exact multiples", {-1, -2, -3}, {1, 2, 3}, {0.5, 1, 2}, 0.0, {4, 4, 3}, {0.5, 1, 2}},
        {"size below the threshold: one box over extent plus threshold", {0, 0, 0}, {10, 4, 2}, {3, 0.5, 0.6}, 0.8,
         {4, 1, 1}, {3, 4.8, 2.8}},
        {"zero size under a threshold", {0, 0, 0}, {2, 2, 2}, {0, 0, 0}, 1.0, {1, 1, 1}, {3, 3, 3}},
        {"flat along z: no box", {0, 0, 5}, {4, 4, 5}, {1, 1, 1}, 0.0, {4, 4, 0}, {1, 1, 1}},
    };
    for (const LatticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = spanning(c.lo, c.hi);
        int counts[3] = {-1, -1, -1};
        std::vector<Box> boxes(2);
        ASSERT_EQ(PolyHedronOperator::divideCubeBox(*mesh, c.size.data(), &c.threshold, counts, boxes), 0);
        EXPECT_EQ((std::array<int, 3>{counts[0], counts[1], counts[2]}), c.counts);
        const std::size_t total = static_cast<std::size_t>(c.counts[0]) * c.counts[1] * c.counts[2];
        ASSERT_EQ(boxes.size(), total);
        for (int i = 0, at = 0; i < c.counts[2]; ++i)
            for (int j = 0; j < c.counts[1]; ++j)
                for (int k = 0; k < c.counts[0]; ++k, ++at) {
                    const int index[3] = {k, j, i};
                    for (int a = 0; a < 3; ++a) {
                        const double centre = (c.lo[a] + c.hi[a]) / 2;
                        const double min = centre - c.counts[a] * c.cell[a] / 2 + index[a] * c.cell[a];
                        EXPECT_NEAR(boxes[static_cast<std::size_t>(at)].getMin()[a], min, 1e-12);
                        EXPECT_NEAR(boxes[static_cast<std::size_t>(at)].getMax()[a], min + c.cell[a], 1e-12);
                    }
                }
    }
    // The lattice itself: extent 10 with size 3 runs from centre - 6 to centre + 6.
    const double size[3] = {3, 3, 3};
    const Lattice lattice(Box(Point3(0, 0, 0), Point3(10, 10, 10)), size, 0.0);
    const Lattice copy(lattice);
    EXPECT_TRUE(copy.isValid());
    EXPECT_EQ(copy.getCounts()[0], 4);
    EXPECT_DOUBLE_EQ(copy.getMinimum()[0], -1.0);
    EXPECT_DOUBLE_EQ(copy.getMaximum()[0], 11.0);
    EXPECT_DOUBLE_EQ(copy.getCentre()[0], 5.0);
    EXPECT_EQ(copy.getNumberOfBoxes(), 64);
}

// Sizes that would divide by zero or count past int, and missing pointers,
// are refused before anything is stored.
TEST(OperatorCubeBox, RefusesSizesWithoutCountableLattice) {
    MeshPtr mesh = spanning(Point3(0, 0, 0), Point3(10, 10, 10));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::array<double, 3> size;
        double threshold;
    };
    const std::vector<Case> cases = {
        {"zero", {0, 1, 1}, 0.0},          {"tiny", {1e-30, 1, 1}, 0.0},
        {"negative", {1, -2, 1}, -3.0},    {"not a number", {1, 1, nan}, 0.0},
        {"infinite", {inf, 1, 1}, 0.0},    {"too many boxes", {1e-3, 1e-3, 1e-3}, 0.0},
        {"threshold not a number", {0, 1, 1}, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int counts[3] = {7, 7, 7};
        std::vector<Box> boxes;
        IdLists lists;
        EXPECT_EQ(PolyHedronOperator::divideCubeBox(*mesh, c.size.data(), &c.threshold, counts, boxes), -1);
        EXPECT_EQ(PolyHedronOperator::divideCubeBoxWithFaces(*mesh, c.size.data(), &c.threshold, counts, boxes, lists),
                  -1);
        EXPECT_EQ(
            PolyHedronOperator::divideCubeBoxWithVertices(*mesh, c.size.data(), &c.threshold, counts, boxes, lists), -1);
        EXPECT_EQ(counts[0] + counts[1] + counts[2], 0);
        EXPECT_EQ(boxes.capacity(), 0u);
        EXPECT_EQ(lists.capacity(), 0u);
    }
    const double size[3] = {1, 1, 1}, threshold = 0.0;
    int counts[3];
    std::vector<Box> boxes;
    EXPECT_EQ(PolyHedronOperator::divideCubeBox(*mesh, nullptr, &threshold, counts, boxes), -1);
    EXPECT_EQ(PolyHedronOperator::divideCubeBox(*mesh, size, nullptr, counts, boxes), -1);
    EXPECT_EQ(PolyHedronOperator::divideCubeBox(*mesh, size, &threshold, nullptr, boxes), -1);

    // A mesh without faces has nothing to divide.
    MeshPtr empty = makeMesh({Point3(1, 2, 3)}, {});
    counts[0] = counts[1] = counts[2] = 5;
    EXPECT_EQ(PolyHedronOperator::divideCubeBox(*empty, size, &threshold, counts, boxes), 0);
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 0);
    EXPECT_TRUE(boxes.empty());
}

// Face and vertex lists against brute force: CGAL's triangle-box test and a
// closed point-in-box test over every face and vertex.
TEST(OperatorCubeBox, ListsMatchBruteForce) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    auto mesh = bvhtest::bumpySphere(16, 24, 9).build();
    ASSERT_TRUE(mesh);
    const double size[3] = {0.37, 0.41, 0.5}, threshold = 0.0;
    int counts[3];
    std::vector<Box> boxes, again;
    IdLists faceLists, vertexLists;
    ASSERT_EQ(PolyHedronOperator::divideCubeBoxWithFaces(*mesh, size, &threshold, counts, boxes, faceLists), 0);
    ASSERT_EQ(PolyHedronOperator::divideCubeBoxWithVertices(*mesh, size, &threshold, counts, again, vertexLists), 0);
    ASSERT_EQ(boxes.size(), static_cast<std::size_t>(counts[0] * counts[1] * counts[2]));
    ASSERT_GT(boxes.size(), 100u);
    ASSERT_EQ(faceLists.size(), boxes.size());
    ASSERT_EQ(vertexLists.size(), boxes.size());

    Ids faces, vertices;
    mesh->getAllIdOfFace(faces);
    mesh->getPointCloudI()->getAllIdOfPoint(vertices);
    std::vector<K::Triangle_3> triangles;
    for (std::int32_t f : faces) {
        Ids c;
        mesh->getVerticesOfFace(f, c, true);
        Point3 p[3];
        for (int k = 0; k < 3; ++k) mesh->getCoordinatesOfPoint(c[static_cast<std::size_t>(k)], p[k]);
        triangles.emplace_back(K::Point_3(p[0][0], p[0][1], p[0][2]), K::Point_3(p[1][0], p[1][1], p[1][2]),
                               K::Point_3(p[2][0], p[2][1], p[2][2]));
    }
    std::size_t multiple = 0;
    std::vector<int> hostsOf(faces.size(), 0);
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        const Box& box = boxes[b];
        ASSERT_EQ(again[b].getMin(), box.getMin());
        const K::Iso_cuboid_3 cuboid(box.getMin()[0], box.getMin()[1], box.getMin()[2], box.getMax()[0],
                                     box.getMax()[1], box.getMax()[2]);
        Ids expectedFaces, expectedVertices;
        for (std::size_t i = 0; i < faces.size(); ++i)
            if (CGAL::do_intersect(triangles[i], cuboid)) {
                expectedFaces.push_back(faces[i]);
                ++hostsOf[i];
            }
        for (std::int32_t v : vertices) {
            Point3 p;
            mesh->getCoordinatesOfPoint(v, p);
            bool in = true;
            for (int a = 0; a < 3; ++a) in = in && box.getMin()[a] <= p[a] && p[a] <= box.getMax()[a];
            if (in) expectedVertices.push_back(v);
        }
        EXPECT_EQ(sorted(faceLists[b]), expectedFaces) << "box " << b;
        EXPECT_EQ(sorted(vertexLists[b]), expectedVertices) << "box " << b;
    }
    for (int h : hostsOf) {
        EXPECT_GE(h, 1);
        multiple += h > 1 ? 1 : 0;
    }
    EXPECT_GT(multiple, 0u);  // faces crossing several boxes are listed in each
}

// A tree that cannot be built is reported, not passed off as empty boxes.
TEST(OperatorCubeBox, FailedTreeBuildIsReported) {
    const std::vector<Point3> points{{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}};
    const std::vector<Facetta::PolygonFaceS> faces{{0, 1, 2}, {0, 3, 1}};
    const double size[3] = {1, 1, 1}, threshold = 0.0;
    int counts[3];
    std::vector<Box> boxes;
    IdLists lists;

    FacettaFailingMesh::FaceReadFails badFaces(points, faces, 1, -9);
    EXPECT_EQ(PolyHedronOperator::divideCubeBoxWithFaces(badFaces, size, &threshold, counts, boxes, lists), -9);
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(lists.empty());

    auto badCloud = FacettaFailingMesh::meshOverFailingCloud(points, faces);
    EXPECT_EQ(PolyHedronOperator::divideCubeBoxWithVertices(*badCloud, size, &threshold, counts, boxes, lists), -9);
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 0);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(lists.empty());
}

} // namespace
