#include <numerix/BVHConnectPointTracer.h>
#include <numerix/BVHPointTreeT.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using Numerix::BVHConnectPointTracer;
using P3 = Numerix::PointT<double, 3>;
using Tree = Numerix::BVHPointTreeT<double, 3>;

TEST(NumerixConnectPointTracer, NearestUnusedPointMatchesBruteForce) {
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> at(0.0, 10.0);
    std::vector<P3> points;
    for (int i = 0; i < 500; ++i) points.emplace_back(at(rng), at(rng), at(rng));
    std::vector<bool> used(points.size(), false);
    Tree tree(&points);
    ASSERT_EQ(tree.build(1), 0);
    BVHConnectPointTracer tracer(&points, &used);
    // Chain the points greedily, as an edge chain alignment does: each answer
    // is then marked used, so later queries see fewer points.
    P3 query(5, 5, 5);
    for (int step = 0; step < 200; ++step) {
        tracer.setQueryPoint(query);
        ASSERT_EQ(tree.trace(tracer), 0);
        std::int32_t expected = -1;
        double best = 1e300;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (!used[i] && points[i].distance(query) < best) {
                best = points[i].distance(query);
                expected = static_cast<std::int32_t>(i);
            }
        ASSERT_EQ(tracer.getBestItem(), expected) << "step " << step;
        EXPECT_DOUBLE_EQ(tracer.getBestDistance(), best);
        used[static_cast<std::size_t>(expected)] = true;
        query = points[static_cast<std::size_t>(expected)];
    }
}

TEST(NumerixConnectPointTracer, UsedFlagsLimitAndRefusedForms) {
    std::vector<P3> points{{0, 0, 0}, {100, 0, 0}, {1, 0, 0}};
    std::vector<bool> used{true, false, true};
    Tree tree(&points);
    ASSERT_EQ(tree.build(1), 0);
    BVHConnectPointTracer tracer(&points, &used);
    tracer.setQueryPoint(P3(0, 0, 0));
    // One clear point: found however far it lies.
    ASSERT_EQ(tree.trace(tracer), 0);
    EXPECT_EQ(tracer.getBestItem(), 1);
    // With a limit below its distance nothing is found.
    tracer.setDistanceLimit(50.0);
    ASSERT_EQ(tree.trace(tracer), 0);
    EXPECT_EQ(tracer.getBestItem(), -1);
    tracer.setDistanceLimit(-1.0);
    // Every point used: -1 at the start, no walk.
    used[1] = true;
    EXPECT_EQ(tree.trace(tracer), -1);
    EXPECT_EQ(tracer.getBestItem(), -1);
    // Equally near points: the lowest id (the starting candidate) stays.
    std::vector<P3> twins{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}};
    std::vector<bool> clear(3, false);
    Tree twinTree(&twins);
    ASSERT_EQ(twinTree.build(1), 0);
    BVHConnectPointTracer twinTracer(&twins, &clear);
    twinTracer.setQueryPoint(P3(0, 0, 0));
    ASSERT_EQ(twinTree.trace(twinTracer), 0);
    EXPECT_EQ(twinTracer.getBestItem(), 0);
    // The accessor form and the take-all form are not supported.
    EXPECT_EQ(tracer.setPointAccessor(nullptr), -101);
    EXPECT_EQ(tracer.traceAll({0}), -50);
}

} // namespace
