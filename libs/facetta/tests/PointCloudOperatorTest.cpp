#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PointCloudOperator.h>
#include <facetta/SubCloudS.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <random>
#include <vector>

using Facetta::PointCloudFactory;
using Facetta::PointCloudI;
using Facetta::PointCloudOperator;
using Facetta::SubCloudS;

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Box = Numerix::AABBT<double, 3>;
using CloudPtr = std::unique_ptr<PointCloudI>;

CloudPtr cloudOf(std::vector<Point3> points, int dimension = 3, const std::vector<std::int32_t>* deleted = nullptr) {
    return CloudPtr(PointCloudFactory::createPointCloud(points, dimension, deleted));
}

void expectPoint(const Point3& expected, const Point3& actual, double tolerance) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(expected[k], actual[k], tolerance) << "component " << k;
}

// ---- Boxes ---------------------------------------------------------------

TEST(PointCloudOperatorBox, CloudBoxSkipsDeletedPoints) {
    const std::vector<std::int32_t> deleted{1};
    CloudPtr cloud = cloudOf({{1, 2, 3}, {100, 100, 100}, {-1, 5, 0}, {0, -4, 7}}, 3, &deleted);
    Box box;
    ASSERT_EQ(0, PointCloudOperator::getBoundaryBox(*cloud, box));
    expectPoint({-1, -4, 0}, box.getMin(), 0.0);
    expectPoint({1, 5, 7}, box.getMax(), 0.0);
}

TEST(PointCloudOperatorBox, TwoDimensionalCloudHasFlatBox) {
    // The third slot holds junk that a 2D cloud must not show.
    CloudPtr cloud = cloudOf({{1, 2, 9}, {-3, 4, -9}}, 2);
    Box box;
    ASSERT_EQ(0, PointCloudOperator::getBoundaryBox(*cloud, box));
    expectPoint({-3, 2, 0}, box.getMin(), 0.0);
    expectPoint({1, 4, 0}, box.getMax(), 0.0);
}

TEST(PointCloudOperatorBox, AllDeletedCloudIsRejected) {
    const std::vector<std::int32_t> deleted{0, 1};
    CloudPtr cloud = cloudOf({{1, 2, 3}, {4, 5, 6}}, 3, &deleted);
    Box box;
    EXPECT_EQ(-1, PointCloudOperator::getBoundaryBox(*cloud, box));
    CloudPtr empty(PointCloudFactory::createPointCloud(3, 0));
    EXPECT_EQ(-1, PointCloudOperator::getBoundaryBox(*empty, box));
}

TEST(PointCloudOperatorBox, SubCloudBoxCoversListedPointsOnly) {
    CloudPtr cloud = cloudOf({{0, 0, 0}, {10, 10, 10}, {2, -1, 3}, {-5, 1, 1}});
    struct Case {
        const char* name;
        std::vector<std::int32_t> ids;
        bool withCloud;
        int status;
        Point3 min, max;
    };
    const Case cases[] = {
        {"listed", {2, 3}, true, 0, {-5, -1, 1}, {2, 1, 3}},
        {"single", {1}, true, 0, {10, 10, 10}, {10, 10, 10}},
        {"no ids", {}, true, -1, {}, {}},
        {"no cloud", {0, 1}, false, -1, {}, {}},
    };
    for (const Case& c : cases) {
        SubCloudS sub;
        sub.mPointIds = c.ids;
        sub.mCloudP = c.withCloud ? cloud.get() : nullptr;
        Box box;
        EXPECT_EQ(c.status, PointCloudOperator::getBoundaryBox(sub, box)) << c.name;
        if (c.status != 0) continue;
        expectPoint(c.min, box.getMin(), 0.0);
        expectPoint(c.max, box.getMax(), 0.0);
    }
}

// ---- Duplicate marking ---------------------------------------------------

TEST(PointCloudOperatorDuplicates, Table) {
    struct Case {
        const char* name;
        std::vector<Point3> points;
        double tolerance;
        std::vector<bool> active;
        int status;
        std::vector<bool> expected;
    };
    const Case cases[] = {
        {"zero tolerance keeps coincident points", {{1, 1, 1}, {1, 1, 1}}, 0.0, {true, true}, 0, {true, true}},
        {"chain: an inactivated point is no centre",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
         1.5,
         {true, true, true},
         0,
         {true, false, true}},
        {"inactive point is no survivor but is switched off",
         {{0, 0, 0}, {0.9, 0, 0}, {1.8, 0, 0}},
         1.0,
         {false, true, true},
         0,
         {false, true, false}},
        {"coincident points collapse to the first",
         {{5, 5, 5}, {0, 0, 0}, {5, 5, 5}, {5, 5, 5 + 1e-9}},
         1e-6,
         {true, true, true, true},
         0,
         {true, true, false, false}},
        {"distance equal to the tolerance is kept", {{0, 0, 0}, {0, 0, 2}}, 2.0, {true, true}, 0, {true, true}},
        {"flag count differs", {{0, 0, 0}, {0, 0, 0}}, 1.0, {true}, -1, {true}},
        {"negative tolerance", {{0, 0, 0}, {0, 0, 0}}, -1.0, {true, true}, -1, {true, true}},
        {"empty input", {}, 1.0, {}, 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<bool> active = c.active;
        EXPECT_EQ(c.status, PointCloudOperator::inactivateDuplicatePoints(c.points, c.tolerance, active)) << c.name;
        EXPECT_EQ(c.expected, active) << c.name;
    }
}

// The tree search must give what the plain greedy pass over all pairs gives.
TEST(PointCloudOperatorDuplicates, MatchesPairwiseGreedyPass) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(0.0, 10.0);
    std::uniform_real_distribution<double> jitter(-0.05, 0.05);
    std::vector<Point3> points;
    for (int i = 0; i < 1500; ++i) {
        if (i > 10 && i % 3 == 0) {
            const Point3& base = points[static_cast<std::size_t>(rng() % points.size())];
            points.emplace_back(base[0] + jitter(rng), base[1] + jitter(rng), base[2] + jitter(rng));
        } else {
            points.emplace_back(coord(rng), coord(rng), coord(rng));
        }
    }
    const double tolerance = 0.06;
    std::vector<bool> start(points.size(), true);
    for (std::size_t i = 0; i < start.size(); i += 17) start[i] = false;

    std::vector<bool> expected = start;
    for (std::size_t j = 0; j < points.size(); ++j) {
        if (!expected[j]) continue;
        std::vector<std::size_t> near;
        for (std::size_t k = 0; k < points.size(); ++k)
            if (points[j].squaredDistance(points[k]) < tolerance * tolerance) near.push_back(k);
        if (near.size() < 2) continue;
        for (std::size_t k : near) expected[k] = false;
        expected[j] = true;
    }

    std::vector<bool> active = start;
    ASSERT_EQ(0, PointCloudOperator::inactivateDuplicatePoints(points, tolerance, active));
    EXPECT_EQ(expected, active);
    EXPECT_NE(start, active); // the sample does hold duplicates
}

// ---- Line through a point set ---------------------------------------------

TEST(PointCloudOperatorLine, Table) {
    const double o[3] = {0, 0, 0};
    const double z[3] = {0, 0, 1};
    const double zero[3] = {0, 0, 0};
    struct Case {
        const char* name;
        const double* direction;
        std::vector<Point3> points;
        int status;
        Point3 result;
    };
    const Case cases[] = {
        {"equal distances give the midpoint of the feet", z, {{1, 0, 0}, {-1, 0, 5}}, 0, {0, 0, 2.5}},
        {"weights are inverse distances", z, {{1, 0, 0}, {0, 3, 6}}, 0, {0, 0, 1.5}},
        {"a point nearer a later point than the line is ignored", z, {{2, 0, 0}, {2.5, 0, 1}}, 0, {0, 0, 1}},
        {"a point on the line gives its foot", z, {{1, 0, 0}, {0, 0, 4}, {0, 1, 9}}, 0, {0, 0, 4}},
        {"single point", z, {{1, 0, 0}}, -1, {}},
        {"no points", z, {}, -1, {}},
        {"zero direction qualifies no point", zero, {{1, 0, 0}, {0, 1, 5}}, -2, {}},
    };
    for (const Case& c : cases) {
        Point3 result(7, 7, 7);
        EXPECT_EQ(c.status, PointCloudOperator::getIntersectionPntBySIG(o, c.direction, c.points, result)) << c.name;
        if (c.status == 0)
            expectPoint(c.result, result, 1e-14);
        else
            expectPoint({7, 7, 7}, result, 0.0);
    }
}

TEST(PointCloudOperatorLine, OffsetLineThroughNoisyRing) {
    // Points scattered round an oblique line: the result lies on the line.
    const double origin[3] = {1, 2, 3};
    const double direction[3] = {1, 1, 0};
    std::vector<Point3> points{{2, 3, 3.5}, {5, 6, 2.5}, {9, 10, 3.2}};
    Point3 result;
    ASSERT_EQ(0, PointCloudOperator::getIntersectionPntBySIG(origin, direction, points, result));
    EXPECT_NEAR(result[0] - 1.0, result[1] - 2.0, 1e-12);
    EXPECT_NEAR(3.0, result[2], 1e-12);
}

TEST(PointCloudOperatorLine, CloudFormReadsListedPoints) {
    const std::vector<std::int32_t> deleted{3};
    CloudPtr cloud = cloudOf({{1, 0, 0}, {50, 50, 50}, {-1, 0, 5}, {0, 0, 0}}, 3, &deleted);
    const double o[3] = {0, 0, 0};
    const double z[3] = {0, 0, 1};
    struct Case {
        const char* name;
        std::vector<std::int32_t> ids;
        int status;
    };
    const Case cases[] = {
        {"listed points", {0, 2}, 0},
        {"one id", {0}, -1},
        {"deleted point", {0, 3}, -1},
        {"id past the end", {0, 40}, -1},
    };
    for (const Case& c : cases) {
        Point3 result(7, 7, 7);
        EXPECT_EQ(c.status, PointCloudOperator::getIntersectionPntBySIG(o, z, *cloud, c.ids, result)) << c.name;
        if (c.status == 0) expectPoint({0, 0, 2.5}, result, 1e-14);
    }
}

} // namespace
