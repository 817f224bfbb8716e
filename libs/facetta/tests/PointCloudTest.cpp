#include <facetta/PointCloud.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <numerix/Matrix3.h>
#include <numerix/Matrix4.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using Facetta::PointAttributeU;
using Facetta::PointCloudFactory;
using Facetta::PointCloudI;

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;
using CloudPtr = std::unique_ptr<PointCloudI>;

CloudPtr cloudOf(std::vector<Point3> points, const std::vector<std::int32_t>* deleted = nullptr) {
    return CloudPtr(PointCloudFactory::createPointCloud(points, 3, deleted));
}

std::vector<Point3> line(int n) {
    std::vector<Point3> points;
    for (int i = 0; i < n; ++i) points.emplace_back(i, 2.0 * i, -i);
    return points;
}

PointAttributeU intValue(std::int32_t v) {
    PointAttributeU a{};
    a.iValue = v;
    return a;
}

TEST(PointCloud, TwoDimensionalCloudStoresZeroAndCopiesTwoCoordinates) {
    std::vector<Point2> points{{1, 2}, {3, 4}};
    CloudPtr cloud(PointCloudFactory::createPointCloud(points));
    ASSERT_TRUE(cloud);
    EXPECT_TRUE(points.empty());
    EXPECT_EQ(cloud->getDimension(), 2);
    Point3 p;
    ASSERT_TRUE(cloud->getPoint(1, p));
    EXPECT_EQ(p, Point3(3, 4, 0));
    double c[3] = {9, 9, 9};
    ASSERT_EQ(cloud->getCoordinatesOfPoint(0, c, true), 0);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[1], 2);
    EXPECT_EQ(c[2], 9);
    EXPECT_FALSE(cloud->getPoint(2, p));
    EXPECT_FALSE(cloud->getPoint(-1, p));
}

TEST(PointCloud, CreationReusesTheOldestDeletedSlotFirst) {
    CloudPtr cloud = cloudOf(line(8));
    ASSERT_TRUE(cloud);
    ASSERT_EQ(cloud->deletePoint(5, true), 0);
    ASSERT_EQ(cloud->deletePoint(2, true), 0);
    EXPECT_EQ(cloud->getNumberOfEffectivePoints(), 6);
    const double xyz[3] = {10, 20, 30};
    std::vector<std::int32_t> created;
    for (int i = 0; i < 3; ++i) {
        std::int32_t id = -9;
        ASSERT_EQ(cloud->createPoint(xyz, id, -1), 0);
        created.push_back(id);
    }
    EXPECT_EQ(created, (std::vector<std::int32_t>{5, 2, 8}));
    EXPECT_EQ(cloud->getNumberOfEffectivePoints(), 9);
    EXPECT_EQ(Point3(cloud->getPointerOfPoint(5)), Point3(10, 20, 30));
}

TEST(PointCloud, DeletingAndIterating) {
    CloudPtr cloud = cloudOf(line(6));
    EXPECT_EQ(cloud->deletePoint(6, true), -1);
    EXPECT_EQ(cloud->deletePoint(-1, false), -1);
    EXPECT_EQ(cloud->deletePoint(0, true), 0);
    EXPECT_EQ(cloud->deletePoint(0, true), 0); // a deleted id passes
    EXPECT_EQ(cloud->deletePoint(4, false), 0);
    std::vector<std::int32_t> seen;
    std::int32_t position = -1;
    while (cloud->getNextPoint(position) == 0) seen.push_back(position);
    EXPECT_EQ(position, 6);
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 2, 3, 5}));
    std::vector<std::int32_t> all;
    cloud->getAllIdOfPoint(all);
    EXPECT_EQ(all, seen);
    std::vector<Point3> points;
    cloud->getAllPoints(points, true);
    EXPECT_EQ(points.size(), 4u);
    cloud->getAllPoints(points, false);
    EXPECT_EQ(points.size(), 6u);
    double c[3];
    EXPECT_EQ(cloud->getCoordinatesOfPoint(4, c, true), -1);
    EXPECT_EQ(cloud->getCoordinatesOfPoint(4, c, false), 0);
    EXPECT_EQ(cloud->getCoordinatesOfPoint(6, c, false), -1);
}

TEST(PointCloud, GravityOfEffectivePoints) {
    const std::vector<std::int32_t> deleted{3, 4};
    CloudPtr cloud = cloudOf(line(10), &deleted);
    ASSERT_TRUE(cloud);
    double g[3];
    ASSERT_EQ(cloud->getGravityPoint(g), 0);
    const double mean = (45.0 - 7.0) / 8.0;
    EXPECT_DOUBLE_EQ(g[0], mean);
    EXPECT_DOUBLE_EQ(g[1], 2 * mean);
    EXPECT_DOUBLE_EQ(g[2], -mean);

    ASSERT_EQ(cloud->getGravityPoint({0, 3, 9}, g, true), 0);
    EXPECT_DOUBLE_EQ(g[0], 4.5);
    ASSERT_EQ(cloud->getGravityPoint({0, 3, 9}, g, false), 0);
    EXPECT_DOUBLE_EQ(g[0], 4.0);
    EXPECT_EQ(cloud->getGravityPoint({3, 4}, g, true), -9);
    EXPECT_EQ(cloud->getGravityPoint({}, g, false), -9);
    EXPECT_EQ(cloud->getGravityPoint({0, 10}, g, false), -1);

    CloudPtr empty(PointCloudFactory::createPointCloud(3, 0));
    EXPECT_EQ(empty->getGravityPoint(g), -1);
    const std::vector<std::int32_t> everything{0, 1};
    CloudPtr gone = cloudOf(line(2), &everything);
    EXPECT_EQ(gone->getGravityPoint(g), -1);
}

TEST(PointCloud, ParallelGravityAgreesWithTheSerialSum) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-1000.0, 1000.0);
    std::vector<Point3> points;
    for (int i = 0; i < 10001; ++i) points.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    // 10001 slots, one deleted: 10000 effective points take the parallel path;
    // with a second one deleted the 9999 remaining take the serial path.
    for (const std::vector<std::int32_t>& deleted : {std::vector<std::int32_t>{77}, std::vector<std::int32_t>{77, 5000}}) {
        std::vector<Point3> copy = points;
        CloudPtr cloud = cloudOf(copy, &deleted);
        long double sum[3] = {0, 0, 0};
        for (int i = 0; i < 10001; ++i) {
            if (std::find(deleted.begin(), deleted.end(), i) != deleted.end()) continue;
            for (int k = 0; k < 3; ++k) sum[k] += points[static_cast<std::size_t>(i)][k];
        }
        double g[3], again[3];
        ASSERT_EQ(cloud->getGravityPoint(g), 0);
        ASSERT_EQ(cloud->getGravityPoint(again), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(g[k], static_cast<double>(sum[k] / cloud->getNumberOfEffectivePoints()), 1e-9);
            EXPECT_EQ(g[k], again[k]); // same result every time
        }
    }
}

TEST(PointCloud, CreationWithToleranceFindsTheFirstPointWithinIt) {
    CloudPtr cloud = cloudOf({{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {5, 5, 5}});
    const struct {
        Point3 p;
        double tolerance;
        int status;
        std::int32_t id; // -2: a new point
    } cases[] = {
        {{1, 0, 0}, 0.0, 0, 1},     {{1, 0, 1e-12}, 0.0, 0, -2}, {{1.05, 0, 0}, 0.1, 0, 1},
        {{4.9, 5, 5}, 0.2, 0, 3},   {{0, 0, 0}, -1.0, -1, -1},
    };
    for (const auto& c : cases) {
        const int slots = cloud->getNumberOfPointSlots();
        std::int32_t id = -9;
        EXPECT_EQ(cloud->createPoint(c.p.data(), id, c.tolerance, -1), c.status);
        EXPECT_EQ(id, c.id == -2 ? slots : c.id);
    }
    std::int32_t id = -9;
    EXPECT_EQ(cloud->createPoint(nullptr, id, 1.0, -1), -1);
    EXPECT_EQ(id, -1);
}

TEST(PointCloud, AttributesFollowCreationAndReportMissingIds) {
    CloudPtr cloud = cloudOf(line(3));
    PointAttributeU v{};
    EXPECT_EQ(cloud->setAttribute(0, 10002, intValue(1), true), -16);
    EXPECT_EQ(cloud->getAttribute(0, 10002, v, true), -15);
    EXPECT_EQ(cloud->setAttributeToAllPoints(10002, v), -16);
    EXPECT_EQ(cloud->setInitialValueOfAttribute(10002, v), -16);
    EXPECT_FALSE(cloud->hasAttribute());

    const PointAttributeU first = intValue(11), second = intValue(22);
    EXPECT_EQ(cloud->enableAttribute(10002, &first), 0);
    EXPECT_EQ(cloud->enableAttribute(10002, &second), 0);
    std::vector<std::int32_t> attributeIds;
    std::vector<PointAttributeU> initial;
    cloud->getAttributeList(attributeIds, &initial);
    ASSERT_EQ(attributeIds, std::vector<std::int32_t>{10002});
    EXPECT_EQ(initial[0].iValue, 11);
    int index = -1;
    EXPECT_TRUE(cloud->isEnabledAttribute(10002, &index));
    EXPECT_EQ(index, 0);
    ASSERT_EQ(cloud->getAttribute(2, 10002, v, true), 0);
    EXPECT_EQ(v.iValue, 11);

    ASSERT_EQ(cloud->setAttribute(1, 10002, intValue(5), true), 0);
    const double xyz[3] = {1, 1, 1};
    std::int32_t copied = -1, plain = -1;
    ASSERT_EQ(cloud->createPoint(xyz, copied, 1), 0);
    ASSERT_EQ(cloud->createPoint(xyz, plain, -1), 0);
    cloud->getAttribute(copied, 10002, v, true);
    EXPECT_EQ(v.iValue, 5);
    cloud->getAttribute(plain, 10002, v, true);
    EXPECT_EQ(v.iValue, 11);

    ASSERT_EQ(cloud->deletePoint(0, true), 0);
    EXPECT_EQ(cloud->getAttribute(0, 10002, v, true), -1);
    EXPECT_EQ(cloud->getAttributeByIndex(0, 1, v, false), -15);
    EXPECT_EQ(cloud->setAttributeByIndex(0, 0, intValue(3), false), 0);
    std::vector<std::int32_t> found;
    ASSERT_EQ(cloud->searchPointsByAttribute(
                  10002, intValue(10), [](const PointAttributeU& a, const PointAttributeU& b) { return a.iValue > b.iValue; },
                  found),
              0);
    EXPECT_EQ(found, (std::vector<std::int32_t>{2, 4})); // 0 is deleted, 1 and 3 hold 5
    EXPECT_EQ(cloud->searchPointsByAttribute(1, v, nullptr, found), -1);
    EXPECT_TRUE(found.empty());
}

TEST(PointCloud, MergeAppendsListedPointsOfACloudOfTheSameDimension) {
    CloudPtr target = cloudOf(line(3));
    CloudPtr source = cloudOf({{7, 7, 7}, {8, 8, 8}, {9, 9, 9}});
    target->enableAttribute(10001);
    source->enableAttribute(10002);
    source->enableAttribute(10001);
    PointAttributeU colour{};
    colour.fValue[0] = 0.5f;
    source->setAttribute(2, 10001, colour, true);
    ASSERT_EQ(target->deletePoint(1, true), 0);

    std::vector<std::int32_t> newIds{99};
    ASSERT_EQ(target->mergePointCloud(*source, {2, 0}, &newIds, true), 0);
    EXPECT_EQ(newIds, (std::vector<std::int32_t>{1, 3}));
    EXPECT_EQ(Point3(target->getPointerOfPoint(1)), Point3(9, 9, 9));
    PointAttributeU v{};
    ASSERT_EQ(target->getAttribute(1, 10001, v, true), 0);
    EXPECT_EQ(v.fValue[0], 0.5f);
    EXPECT_FALSE(target->isEnabledAttribute(10002));

    std::vector<Point2> flat{{1, 1}};
    CloudPtr planar(PointCloudFactory::createPointCloud(flat));
    EXPECT_EQ(target->mergePointCloud(*planar, {0}, &newIds, false), -1);
    EXPECT_EQ(target->getNumberOfPointSlots(), 4);
}

TEST(PointCloud, MovesRespectDimensionAndDeletedSlots) {
    CloudPtr cloud = cloudOf({{1, 0, 0}, {0, 1, 0}});
    const double shift[3] = {1, 2, 3};
    EXPECT_EQ(cloud->movePoint(shift, 0), 0);
    EXPECT_EQ(Point3(cloud->getPointerOfPoint(0)), Point3(2, 2, 3));
    const double affine[4][4] = {{0, -1, 0, 1}, {1, 0, 0, 0}, {0, 0, 1, -3}, {0, 0, 0, 1}};
    EXPECT_EQ(cloud->movePoint(affine, 0), 0);
    EXPECT_EQ(Point3(cloud->getPointerOfPoint(0)), Point3(-1, 2, 0));
    Numerix::Matrix4 m; // identity with a translation
    m(0, 3) = 10;
    ASSERT_EQ(cloud->deletePoint(1, true), 0);
    EXPECT_EQ(cloud->movePoint(m, 1), -1);
    EXPECT_EQ(cloud->movePoint(Numerix::Matrix3(), 0), -1);
    EXPECT_EQ(cloud->movePoints(m), 0); // deleted slots move too
    EXPECT_EQ(Point3(cloud->getPointerOfPoint(1)), Point3(10, 1, 0));
    EXPECT_EQ(cloud->movePoints(Numerix::Matrix3()), -1);

    std::vector<Point2> flat{{1, 2}};
    CloudPtr planar(PointCloudFactory::createPointCloud(flat));
    Numerix::Matrix3 m3;
    m3(1, 2) = 5;
    EXPECT_EQ(planar->movePoint(shift, 0), -1);
    EXPECT_EQ(planar->movePoint(m3, 0), 0);
    EXPECT_EQ(Point3(planar->getPointerOfPoint(0)), Point3(1, 7, 0));
    CloudPtr none(PointCloudFactory::createPointCloud(3, 4));
    EXPECT_EQ(none->movePoints(affine), -1);
}

TEST(PointCloud, FactoryCopiesAndRejectsBadInput) {
    const std::vector<std::int32_t> deleted{1};
    CloudPtr source = cloudOf(line(4), &deleted);
    source->enableAttribute(10002);
    source->setAttribute(3, 10002, intValue(42), true);

    CloudPtr exact(PointCloudFactory::createPointCloud(*source, true));
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->getNumberOfPointSlots(), 4);
    EXPECT_FALSE(exact->isEffectivePoint(1));
    PointAttributeU v{};
    ASSERT_EQ(exact->getAttribute(3, 10002, v, true), 0);
    EXPECT_EQ(v.iValue, 42);
    CloudPtr bare(PointCloudFactory::createPointCloud(*source, false));
    EXPECT_FALSE(bare->hasAttribute());

    CloudPtr picked(PointCloudFactory::createPointCloud(*source, {3, 1, 3}, true));
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->getNumberOfEffectivePoints(), 3);
    EXPECT_EQ(Point3(picked->getPointerOfPoint(0)), Point3(3, 6, -3));
    ASSERT_EQ(picked->getAttribute(2, 10002, v, true), 0);
    EXPECT_EQ(v.iValue, 42);

    std::vector<Point3> points = line(3);
    const std::vector<std::int32_t> outside{3};
    EXPECT_EQ(PointCloudFactory::createPointCloud(3, -1), nullptr);
    EXPECT_EQ(PointCloudFactory::createPointCloud(4, 10), nullptr);
    EXPECT_EQ(PointCloudFactory::createPointCloud(points, 3, &outside), nullptr);
    EXPECT_EQ(PointCloudFactory::createPointCloud(points, 1, nullptr), nullptr);
    EXPECT_EQ(PointCloudFactory::createPointCloud(*source, {0, 4}, false), nullptr);
    EXPECT_EQ(PointCloudFactory::createPointCloud(*source, {-1}, false), nullptr);

    CloudPtr taken(PointCloudFactory::createPointCloud(points, 3, nullptr));
    ASSERT_TRUE(taken);
    EXPECT_TRUE(points.empty());
    taken->clear();
    EXPECT_EQ(taken->getNumberOfPointSlots(), 0);
    EXPECT_EQ(taken->getDimension(), 3);
}

TEST(PointCloud, LogDataWritesTheEffectivePoints) {
    const std::vector<std::int32_t> deleted{0};
    CloudPtr cloud = cloudOf({{9, 9, 9}, {1.5, 2, 3}}, &deleted);
    cloud->enableAttribute(10002);
    cloud->setAttribute(1, 10002, intValue(4), true);
    Numerix::LogCapture capture(nullptr, 0);
    cloud->logData(GetLogger(), eLogLevelInfo, true, true);
    EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{
                                   L"--- begin log PointCloud datas ---",
                                   L"\tnumber of efective point: 1",
                                   L"\tpoint id : 1",
                                   L"\tpoint : 1.5000, 2.0000, 3.0000",
                                   L"\tattribute id : 10002, value = 4 or 0.0000",
                                   L"--- end log PointCloud datas ---",
                               }));
}

} // namespace
