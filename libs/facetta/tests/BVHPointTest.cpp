#include "bvh/BVHPoint.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/SubCloudS.h>
#include <numerix/ValueMaskerIT.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <cmath>
#include <random>

namespace {

using namespace Facetta;
using Point3 = Numerix::PointT<double, 3>;

std::unique_ptr<PointCloudI> randomCloud(int count, unsigned seed, double scale = 10.0) {
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(3, count));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-scale, scale);
    for (int i = 0; i < count; ++i) {
        const double p[3] = {u(rng), u(rng), u(rng)};
        std::int32_t id = -1;
        cloud->createPoint(p, id, -1);
    }
    return cloud;
}

std::vector<std::int32_t> bruteInside(const PointCloudI& cloud, const std::vector<std::int32_t>& ids, const Point3& c,
                                      double r) {
    std::vector<std::int32_t> out;
    for (std::int32_t id : ids)
        if (Point3(cloud.getPointerOfPoint(id)).squaredDistance(c) < r * r) out.push_back(id);
    return out;
}

std::int32_t bruteNearest(const PointCloudI& cloud, const std::vector<std::int32_t>& ids, const Point3& q) {
    std::int32_t best = -1;
    double bestD = 0.0;
    for (std::int32_t id : ids) {
        const double d = Point3(cloud.getPointerOfPoint(id)).squaredDistance(q);
        if (best < 0 || d < bestD) {
            best = id;
            bestD = d;
        }
    }
    return best;
}

struct TreeCase {
    int count;
    int tactics;
    bool subCloud;
};

class PointTreeAgainstBruteForce : public ::testing::TestWithParam<TreeCase> {};

TEST_P(PointTreeAgainstBruteForce, RadiusAndNearestQueries) {
    const TreeCase c = GetParam();
    auto cloud = randomCloud(c.count, 17u + static_cast<unsigned>(c.count));
    // Some deleted points must never be found through the whole-cloud tree.
    for (std::int32_t id = 0; id < c.count; id += 7) cloud->deletePoint(id, true);
    std::vector<std::int32_t> ids;
    cloud->getAllIdOfPoint(ids);
    SubCloudS sub;
    if (c.subCloud) {
        sub.mCloudP = cloud.get();
        for (std::size_t i = 0; i < ids.size(); i += 3) sub.mPointIds.push_back(ids[i]);
        ids = sub.mPointIds;
    }
    std::unique_ptr<BVHPointI> tree(c.subCloud ? BVHFactory::createBVHPoint(sub)
                                               : BVHFactory::createBVHPoint(cloud.get()));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->create(10, 2147483647, c.tactics), 0);

    std::unique_ptr<BVHSphereTracerI> sphere(BVHFactory::createBVHSphereTracer());
    std::unique_ptr<BVHNearestTracerI> nearest(BVHFactory::createBVHNearestTracer());
    std::vector<VolumeResultS> hits;
    std::vector<NearestResultS> found;
    sphere->setResultContainer(&hits);
    nearest->setResultContainer(&found);
    nearest->setMaxDistanceEnabled(false);
    nearest->setPositionMode(1);

    std::mt19937 rng(99);
    std::uniform_real_distribution<double> u(-12.0, 12.0);
    for (int q = 0; q < 60; ++q) {
        const Point3 centre(u(rng), u(rng), u(rng));
        const double radius = 0.5 + 0.05 * q;
        hits.clear();
        ASSERT_TRUE(sphere->setRadius(radius));
        sphere->setCenter(centre);
        ASSERT_EQ(tree->search(sphere.get()), 0);
        std::vector<std::int32_t> got;
        for (const auto& h : hits) got.push_back(h.id);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, bruteInside(*cloud, ids, centre, radius));

        found.clear();
        nearest->setQueryPoint(centre);
        ASSERT_EQ(tree->search(nearest.get()), 0);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].kind, 0);
        EXPECT_EQ(found[0].id1, bruteNearest(*cloud, ids, centre));
        EXPECT_DOUBLE_EQ(found[0].distance,
                         Point3(cloud->getPointerOfPoint(found[0].id1)).distance(centre));
    }
}

INSTANTIATE_TEST_SUITE_P(Trees, PointTreeAgainstBruteForce,
                         ::testing::Values(TreeCase{5, 1, false}, TreeCase{2000, 0, false}, TreeCase{2000, 1, false},
                                           TreeCase{2000, 2, false}, TreeCase{3000, 1, true},
                                           TreeCase{3000, 2, true}));

TEST(PointTree, CoincidentPointsFailWidestAxisAndStayOneLeafUnderAreaHeuristic) {
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(3, 11));
    for (int i = 0; i < 11; ++i) {
        const double p[3] = {1.0, 2.0, 3.0};
        std::int32_t id;
        cloud->createPoint(p, id, -1);
    }
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(cloud.get()));
    EXPECT_EQ(tree->create(10, 2147483647, 0), -9);
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    std::vector<BVHNodeBoxS> boxes;
    ASSERT_EQ(tree->getNodeBoxes(boxes), 1);
    EXPECT_EQ(boxes[0].ids.size(), 11u);
}

TEST(PointTree, PointsOnOneLineStillSplitIntoSmallLeaves) {
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(3, 1000));
    for (int i = 0; i < 1000; ++i) {
        const double p[3] = {static_cast<double>(i), 0.0, 0.0};
        std::int32_t id;
        cloud->createPoint(p, id, -1);
    }
    for (int tactics : {1, 2}) {
        std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(cloud.get()));
        ASSERT_EQ(tree->create(10, 2147483647, tactics), 0);
        std::vector<BVHNodeBoxS> boxes;
        tree->getNodeBoxes(boxes);
        for (const auto& b : boxes) EXPECT_LE(b.ids.size(), 10u) << "tactics " << tactics;
    }
}

// A tracer that records what the tree asks of it.
class RecordingTracer final : public BVHPointTracerI {
public:
    int boxAnswer = 1;
    int orderAnswer = 1;
    int itemsAnswer = 0;
    int initCalls = 0, boxCalls = 0, allCalls = 0, itemCalls = 0;
    int checkBox(const Numerix::AABBT<double, 3>&) override {
        ++boxCalls;
        return boxAnswer;
    }
    int chooseOrder(const Numerix::AABBT<double, 3>&, bool, const Numerix::AABBT<double, 3>&, bool) override {
        return orderAnswer;
    }
    int initTrace(PointCloudI*, std::int32_t) override {
        ++initCalls;
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>&) override {
        ++allCalls;
        return 0;
    }
    int traceItems(const std::vector<std::int32_t>&) override {
        ++itemCalls;
        return itemsAnswer;
    }
};

TEST(PointTree, SearchProtocol) {
    auto cloud = randomCloud(500, 3u);
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(cloud.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    std::vector<BVHNodeBoxS> boxes;
    const int leaves = tree->getNodeBoxes(boxes);
    ASSERT_GT(leaves, 1);

    RecordingTracer takeAll;
    takeAll.boxAnswer = 2;
    EXPECT_EQ(tree->search(&takeAll), 0);
    EXPECT_EQ(takeAll.boxCalls, 1);
    EXPECT_EQ(takeAll.allCalls, leaves);
    EXPECT_EQ(takeAll.itemCalls, 0);

    RecordingTracer badOrder;
    badOrder.orderAnswer = 5;
    EXPECT_EQ(tree->search(&badOrder), 0);
    EXPECT_EQ(badOrder.initCalls, 1);
    EXPECT_EQ(badOrder.boxCalls, 1);

    RecordingTracer stops;
    stops.itemsAnswer = 7;
    EXPECT_EQ(tree->search(&stops), 7);
    EXPECT_EQ(stops.itemCalls, 1);

    std::unique_ptr<PointCloudI> empty(PointCloudFactory::createPointCloud(3, 0));
    std::unique_ptr<BVHPointI> emptyTree(BVHFactory::createBVHPoint(empty.get()));
    ASSERT_EQ(emptyTree->create(10, 2147483647, 1), 0);
    RecordingTracer untouched;
    EXPECT_EQ(emptyTree->search(&untouched), 0);
    EXPECT_EQ(untouched.initCalls, 0);
    EXPECT_EQ(emptyTree->overlapsBox(Numerix::AABBT<double, 3>(Point3(-1, -1, -1), Point3(1, 1, 1))), 0);
}

TEST(PointTree, FactoryAndTracerErrors) {
    SubCloudS noCloud;
    EXPECT_EQ(BVHFactory::createBVHPoint(noCloud), nullptr);
    EXPECT_EQ(BVHFactory::createBVHPoint(static_cast<PointCloudI*>(nullptr)), nullptr);

    auto cloud = randomCloud(50, 5u);
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(cloud.get()));
    EXPECT_EQ(tree->create(0, 10, 1), -1);
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    std::unique_ptr<BVHSphereTracerI> sphere(BVHFactory::createBVHSphereTracer());
    std::unique_ptr<BVHNearestTracerI> nearest(BVHFactory::createBVHNearestTracer());
    EXPECT_EQ(tree->search(sphere.get()), -9);   // no result container
    EXPECT_EQ(tree->search(nearest.get()), -9);
    EXPECT_FALSE(sphere->setRadius(-1.0));
    EXPECT_FALSE(nearest->setMaxDistance(-1.0));

    // Radius 0 and a point exactly on the sphere find nothing.
    std::vector<VolumeResultS> hits;
    sphere->setResultContainer(&hits);
    sphere->setRadius(0.0);
    sphere->setCenter(cloud->getPointerOfPoint(4));
    EXPECT_EQ(tree->search(sphere.get()), 0);
    EXPECT_TRUE(hits.empty());
    // A limited nearest search that finds nothing reports no record, not the
    // previous query's.
    std::vector<NearestResultS> found(1);
    found[0].id1 = 1234;
    nearest->setResultContainer(&found);
    nearest->setMaxDistance(0.0);
    nearest->setQueryPoint(cloud->getPointerOfPoint(4));
    EXPECT_EQ(tree->search(nearest.get()), 0);
    EXPECT_TRUE(found.empty());
}

TEST(SphereTracer, EdgesReportWhetherBothEndsAreInside) {
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(3, 4));
    const double pts[4][3] = {{0, 0, 0}, {0.5, 0, 0}, {3, 0, 0}, {-3, 0, 0}};
    for (const auto& p : pts) {
        std::int32_t id;
        cloud->createPoint(p, id, -1);
    }
    const std::vector<PolyEdgeS> edges{PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 3)};
    std::unique_ptr<BVHSphereTracerI> sphere(BVHFactory::createBVHSphereTracer());
    std::vector<VolumeResultS> hits;
    sphere->setResultContainer(&hits);
    sphere->setRadius(1.0);
    sphere->setCenter(Point3(0, 0, 0));
    BVHEdgeTracerI* edgeTracer = sphere.get();
    ASSERT_EQ(edgeTracer->initTrace(&edges, cloud.get(), 0), 0);
    ASSERT_EQ(edgeTracer->traceItems({0, 1, 2}), 0);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].id, 0);
    EXPECT_EQ(hits[0].crossing, 0);
    EXPECT_EQ(hits[1].id, 1);
    EXPECT_EQ(hits[1].crossing, 1);

    std::vector<bool> passed;
    sphere->setTarget(cloud.get());
    sphere->judge({0, 2, 1}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{true, false, true}));
}

} // namespace

namespace {

using namespace Facetta;

TEST(NearestTracer, FaceAndEdgeItemsReportWhereTheNearestPointLies) {
    using Point3 = Numerix::PointT<double, 3>;
    std::unique_ptr<PolyHedronI> mesh(PolyHedronFactory::createPolyHedron(3, 4));
    const double pts[4][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
    std::int32_t ids[4];
    for (int i = 0; i < 4; ++i) mesh->createVertex(pts[i], ids[i], -1);
    std::int32_t f0, f1;
    mesh->createFace(std::vector<std::int32_t>{0, 1, 2}, f0, -1);
    mesh->createFace(std::vector<std::int32_t>{1, 3, 2}, f1, -1);

    std::unique_ptr<BVHNearestTracerI> tracer(BVHFactory::createBVHNearestTracer());
    std::vector<NearestResultS> found;
    tracer->setResultContainer(&found);
    tracer->setMaxDistanceEnabled(true);
    tracer->setMaxDistance(10.0);
    tracer->setNormalRequired(true);
    BVHFaceTracerI* faces = tracer.get();

    struct Case {
        Point3 query;
        std::int32_t kind, id1, id2;
        double distance;
    };
    const Case cases[] = {{Point3(-1, -1, 0), 0, 0, -1, std::sqrt(2.0)},
                          {Point3(0.5, 0.5, 3), 2, 0, -1, 3.0},
                          {Point3(1, -1, 0), 1, 0, 1, 1.0},
                          {Point3(1.5, 1.5, -2), 2, 1, -1, 2.0}};
    for (const Case& c : cases) {
        found.clear();
        tracer->setQueryPoint(c.query);
        ASSERT_EQ(faces->initTrace(mesh.get(), mesh->getPointCloudI(), 0), 0);
        ASSERT_EQ(faces->traceItems({0, 1}, nullptr), 0);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].kind, c.kind);
        EXPECT_EQ(found[0].id1, c.id1);
        if (c.kind == 1) {
            EXPECT_EQ(std::min(found[0].id1, found[0].id2), std::min(c.id1, c.id2));
            EXPECT_EQ(std::max(found[0].id1, found[0].id2), std::max(c.id1, c.id2));
        }
        EXPECT_NEAR(found[0].distance, c.distance, 1e-12);
        EXPECT_TRUE(found[0].hasNormal);
        EXPECT_NEAR(found[0].normal[2], 1.0, 1e-12);
    }

    const std::vector<PolyEdgeS> edges{PolyEdgeS(0, 1), PolyEdgeS(2, 3)};
    BVHEdgeTracerI* edgeTracer = tracer.get();
    const Case edgeCases[] = {{Point3(5, 0, 0), 3, 0, -1, 3.0},    // beyond vertex 1, the edge's first end
                              {Point3(1, 3, 0), 1, 1, -1, 1.0},
                              {Point3(-1, 2, 0), 4, 1, -1, 1.0}};  // beyond vertex 2, the second end
    for (const Case& c : edgeCases) {
        found.clear();
        tracer->setQueryPoint(c.query);
        ASSERT_EQ(edgeTracer->initTrace(&edges, mesh->getPointCloudI(), 0), 0);
        ASSERT_EQ(edgeTracer->traceItems({0, 1}), 0);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].kind, c.kind);
        EXPECT_EQ(found[0].id1, c.id1);
        EXPECT_NEAR(found[0].distance, c.distance, 1e-12);
    }
}

} // namespace

namespace {

TEST(Maskers, RangesAndPinnedIndices) {
    struct Case {
        int value;
        std::vector<int> masked, free;
    };
    for (const Case& c : {Case{3, {0, 1, 2, 3}, {-1, 4}}, Case{-2, {-2, -1, 0}, {-3, 1}}}) {
        const Numerix::RangeIndexMaskerT<int> range(c.value);
        for (int i : c.masked) EXPECT_TRUE(range.isMasked(i)) << c.value << " " << i;
        for (int i : c.free) EXPECT_FALSE(range.isMasked(i)) << c.value << " " << i;
    }
    Numerix::PinpointIndexMaskerT<int> pin;
    pin.pinned = 4;
    EXPECT_TRUE(pin.isMasked(4));
    EXPECT_FALSE(pin.isMasked(3));
}

} // namespace
