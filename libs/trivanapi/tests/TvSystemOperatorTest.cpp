#include <trivanapi/TvSystemOperator.h>

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/SubPolyS.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using TrivanApi::TvSystemOperator;
using Point3 = Numerix::PointT<double, 3>;

namespace {

// A grid of (n + 1) x (n + 1) points, spacing 1, split into 2 n^2 triangles.
std::unique_ptr<Facetta::PolyHedronI> grid(int n, double z = 0.0)
{
    std::vector<Point3> points;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i)
            points.emplace_back(i, j, z + 0.001 * i * j);
    std::vector<Facetta::PolygonFaceS> faces;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i;
            faces.emplace_back(a, a + 1, a + n + 2);
            faces.emplace_back(a, a + n + 2, a + n + 1);
        }
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

} // namespace

TEST(TvSystemOperatorTest, ModelToleranceFromSizeAndBox)
{
    struct Case {
        double size;
        int status;
        double tolerance;
    };
    for (const Case c : {Case{250, 0, 0.001}, Case{0.5, 0, 1e-6}, Case{1.0, 0, 1e-5}, Case{1e-15, -1, 42.0},
                         Case{-3.0, -1, 42.0}}) {
        double tolerance = 42.0;
        EXPECT_EQ(TvSystemOperator::getModelTolerance(c.size, tolerance), c.status) << c.size;
        EXPECT_NEAR(tolerance, c.tolerance, c.tolerance * 1e-12) << c.size;
        Numerix::AABBT<double, 3> box(Point3(-1, -1, -1), Point3(-1 + c.size, -1 + c.size / 2, -1));
        double fromBox = 42.0;
        EXPECT_EQ(TvSystemOperator::getModelTolerance(box, fromBox), c.status) << c.size;
        EXPECT_NEAR(fromBox, c.tolerance, c.tolerance * 1e-12) << c.size;
    }
    auto empty = std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(3, 0));
    EXPECT_EQ(TvSystemOperator::getModelTolerance(*empty), 1e-14);
    EXPECT_NEAR(TvSystemOperator::getModelTolerance(*grid(250)), 0.001, 1e-15);
}

TEST(TvSystemOperatorTest, SignificantFigures)
{
    struct Case {
        double value;
        int figures;
        bool snap;
        double expected;
    };
    const Case cases[] = {
        {0.0, 2, true, 0.0},       {1234, 2, false, 1200}, {1234, 2, true, 1000},    {0.0367, 2, true, 0.04},
        {-0.0367, 2, true, -0.04}, {99.7, 2, false, 100},  {100, 2, false, 100},     {-1234, 2, true, -1000},
        {1250, 2, false, 1300},    {1250, 2, true, 1000},  {0.0346, 2, true, 0.035}, {7, 1, false, 7},
    };
    for (const Case& c : cases) {
        double result = -1;
        EXPECT_EQ(TvSystemOperator::getSignificantFigure(c.value, c.figures, c.snap, result), 0);
        EXPECT_NEAR(result, c.expected, std::fabs(c.expected) * 1e-12) << c.value << " " << c.figures;
    }
    double result = 0;
    TvSystemOperator::getSignificantFigure(INFINITY, 2, false, result);
    EXPECT_TRUE(std::isinf(result));
}

TEST(TvSystemOperatorTest, EstimatesExactAndSampled)
{
    // 10 x 10 cells: exact queries; 80 x 80 cells (6561 points, 12800 faces):
    // the face estimate samples every face (step 1), the box stays exact.
    for (int n : {10, 80}) {
        const auto mesh = grid(n);
        Numerix::AABBT<double, 3> box;
        ASSERT_EQ(TvSystemOperator::estimateModelBox(*mesh, box), 0);
        EXPECT_DOUBLE_EQ(box.getMin()[0], 0.0);
        EXPECT_DOUBLE_EQ(box.getMax()[1], n);
        Point3 gravity;
        ASSERT_EQ(TvSystemOperator::estimateGravityPoint(*mesh, gravity), 0);
        EXPECT_NEAR(gravity[0], n / 2.0, 1e-9);
        double length = 0;
        ASSERT_EQ(TvSystemOperator::estimateMeanEdgeLength(*mesh, length), 0);
        if (n == 80) {
            // One edge per face, first to second vertex: a unit edge for
            // the first triangle of a cell, the diagonal for the second
            // (up to the small z bend).
            EXPECT_NEAR(length, (1.0 + std::sqrt(2.0)) / 2.0, 0.01);
        } else {
            // Distinct edges: 2 * 10 * 11 unit edges and 100 diagonals.
            EXPECT_NEAR(length, (220.0 + 100.0 * std::sqrt(2.0)) / 320.0, 0.01);
        }
    }
    // 120 x 120 cells: 14641 points, sampled box and gravity point (step 1).
    const auto big = grid(120);
    Numerix::AABBT<double, 3> box;
    ASSERT_EQ(TvSystemOperator::estimateModelBox(*big, box), 0);
    EXPECT_DOUBLE_EQ(box.getMax()[0], 120.0);
    EXPECT_DOUBLE_EQ(box.getMin()[1], 0.0);
}

TEST(TvSystemOperatorTest, SubMeshEdgesAndAttributes)
{
    const auto mesh = grid(4);
    Facetta::SubPolyS sub;
    double length = -1;
    EXPECT_EQ(TvSystemOperator::estimateMeanEdgeLength(sub, length), -94);
    sub.mMasterSP = mesh.get();
    sub.mFaceIds = {0};
    ASSERT_EQ(TvSystemOperator::estimateMeanEdgeLength(sub, length), 0);
    EXPECT_NEAR(length, (2.0 + std::sqrt(2.0)) / 3.0, 1e-3);

    EXPECT_FALSE(TvSystemOperator::hasVertexColor(*mesh));
    EXPECT_FALSE(TvSystemOperator::hasMarerial(*mesh));
}
