#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/BVHPointTreeT.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Tree = Numerix::BVHPointTreeT<double, 3>;
using Tracer = Numerix::BVHNearestTracer_SelfStorageT<double, 3>;

std::vector<Point3> randomPoints(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    std::vector<Point3> points(n);
    for (Point3& p : points) p = Point3(u(rng), u(rng) * 0.3, u(rng) * 2.0);
    return points;
}

Tree::BuildParameterS parameters(std::size_t n, int strategy, int leafSize = 10) {
    Tree::BuildParameterS p;
    p.leafSize = leafSize;
    p.strategy = strategy;
    for (std::size_t i = 0; i < n; ++i) p.items.push_back(static_cast<std::int32_t>(i));
    return p;
}

// Every item sits in exactly one leaf, every box holds its items and its
// children, inner nodes carry no items and leaves respect the leaf size
// unless they could not be split.
void checkTree(const Tree& tree, const std::vector<Point3>& points) {
    const auto& nodes = tree.getNodes();
    ASSERT_FALSE(nodes.empty());
    std::vector<int> seen(points.size(), 0);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto& n = nodes[i];
        if (n.isLeaf()) {
            EXPECT_EQ(-1, n.second);
            for (std::int32_t id : n.items) {
                ++seen[static_cast<std::size_t>(id)];
                EXPECT_TRUE(n.box.contains(points[static_cast<std::size_t>(id)]));
            }
        } else {
            EXPECT_TRUE(n.items.empty());
            ASSERT_EQ(n.first + 1, n.second);
            EXPECT_GT(n.first, static_cast<std::int32_t>(i));
            EXPECT_TRUE(n.box.contains(nodes[static_cast<std::size_t>(n.first)].box));
            EXPECT_TRUE(n.box.contains(nodes[static_cast<std::size_t>(n.second)].box));
        }
    }
    for (int s : seen) EXPECT_EQ(1, s);
}

TEST(BVHPointTree, SmallSetsAndEqualPointsStayOneLeaf) {
    for (std::size_t n : {1u, 7u, 10u}) {
        const auto points = randomPoints(n, 3);
        Tree tree(&points);
        ASSERT_EQ(0, tree.build());
        ASSERT_EQ(1u, tree.getNodes().size());
        EXPECT_EQ(n, tree.getNodes()[0].items.size());
    }
    const std::vector<Point3> same(57, Point3(1, 2, 3));
    Tree tree(&same);
    ASSERT_EQ(0, tree.build());
    ASSERT_EQ(1u, tree.getNodes().size());
    EXPECT_EQ(57u, tree.getNodes()[0].items.size());
}

TEST(BVHPointTree, LongestAxisSplitsAtTheBoxCentre) {
    // Eleven points along x from 0 to 10 with uneven spacing: the split lies at
    // x = 5, the middle of the extent, not at the median.
    std::vector<Point3> points;
    for (double x : {0.0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 4.9, 5.0, 5.1, 10.0}) points.emplace_back(x, 1.0, -2.0);
    Tree tree(&points);
    ASSERT_EQ(0, tree.build());
    const auto& nodes = tree.getNodes();
    ASSERT_EQ(3u, nodes.size());
    // Items above the split value go to the first child.
    EXPECT_EQ((std::vector<std::int32_t>{9, 10}), nodes[1].items);
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}), nodes[2].items);
    EXPECT_DOUBLE_EQ(5.1, nodes[1].box.getMin()[0]);
    EXPECT_DOUBLE_EQ(5.0, nodes[2].box.getMax()[0]);
}

TEST(BVHPointTree, DepthLimitOfTheFixedBuild) {
    // 30000 points need more than ten levels at ten items per leaf; the fixed
    // build stops at depth 11 and leaves the rest in big leaves.
    const auto points = randomPoints(30000, 5);
    Tree tree(&points);
    ASSERT_EQ(0, tree.build());
    checkTree(tree, points);
    std::vector<int> depth(tree.getNodes().size(), 0);
    std::size_t largest = 0;
    for (std::size_t i = 0; i < tree.getNodes().size(); ++i) {
        const auto& n = tree.getNodes()[i];
        if (n.isLeaf()) {
            largest = std::max(largest, n.items.size());
            EXPECT_LE(depth[i], 11);
        } else {
            depth[static_cast<std::size_t>(n.first)] = depth[static_cast<std::size_t>(n.second)] = depth[i] + 1;
        }
    }
    EXPECT_GT(largest, 10u);
}

TEST(BVHPointTree, AreaCostStrategies) {
    const auto points = randomPoints(700, 11);
    for (int strategy : {int(Tree::eCentreArea), int(Tree::eMedianArea), 7}) {
        SCOPED_TRACE(strategy);
        Tree tree(&points);
        ASSERT_EQ(0, tree.build(parameters(points.size(), strategy)));
        checkTree(tree, points);
        if (strategy != 7) {
            EXPECT_GT(tree.getNodes().size(), 1u);
            for (const auto& n : tree.getNodes()) {
                if (n.isLeaf()) {
                    EXPECT_LE(n.items.size(), 10u);
                }
            }
        }
    }
}

TEST(BVHPointTree, UnsplittableNodesStayLeaves) {
    // Points on a line have no box area: the area cost cannot favour a split.
    std::vector<Point3> line;
    for (int i = 0; i < 40; ++i) line.emplace_back(0.25 * i, 0.0, 0.0);
    Tree lineTree(&line);
    ASSERT_EQ(0, lineTree.build(parameters(line.size(), Tree::eCentreArea)));
    EXPECT_EQ(1u, lineTree.getNodes().size());

    // The median on every axis is the largest coordinate, so a split would put
    // every item on the second side: the node stays a leaf.
    std::vector<Point3> lopsided = {Point3(0, 0, 0), Point3(0, 1, 0), Point3(1, 0, 0), Point3(0, 0, 1),
                                    Point3(0, 1, 1)};
    lopsided.resize(11, Point3(1, 1, 1));
    Tree tree(&lopsided);
    ASSERT_EQ(0, tree.build(parameters(lopsided.size(), Tree::eMedianArea)));
    ASSERT_EQ(1u, tree.getNodes().size());
    EXPECT_EQ(11u, tree.getNodes()[0].items.size());
}

TEST(BVHPointTree, EmptyInputIsRefused) {
    const std::vector<Point3> none;
    Tree tree(&none);
    EXPECT_EQ(-3, tree.build());
    Tracer tracer;
    EXPECT_EQ(-3, tree.trace(tracer));
    const auto points = randomPoints(5, 1);
    Tree other(&points);
    Tree::BuildParameterS p;
    EXPECT_EQ(-3, other.build(p));
    p.items = {0, 5};
    EXPECT_EQ(-3, other.build(p));
}

TEST(BVHNearestTracer, MatchesBruteForceWithEveryStrategy) {
    const auto points = randomPoints(1500, 21);
    const auto queries = randomPoints(200, 22);
    for (int strategy : {int(Tree::eLongestAxis), int(Tree::eCentreArea), int(Tree::eMedianArea)}) {
        SCOPED_TRACE(strategy);
        Tree tree(&points);
        ASSERT_EQ(0, tree.build(parameters(points.size(), strategy)));
        for (const Point3& q : queries) {
            std::size_t best = 0;
            for (std::size_t i = 1; i < points.size(); ++i)
                if (points[i].squaredDistance(q) < points[best].squaredDistance(q)) best = i;
            Tracer tracer;
            tracer.setQueryPoint(q);
            ASSERT_EQ(0, tree.trace(tracer));
            ASSERT_TRUE(tracer.isFound());
            EXPECT_EQ(static_cast<std::int32_t>(best), tracer.getNearestId());
            EXPECT_EQ(Numerix::eNearestVertex, tracer.getPositionKind());
            EXPECT_DOUBLE_EQ(points[best].distance(q), tracer.getDistance());
            EXPECT_EQ(points[best], tracer.getNearestPoint());
        }
    }
}

TEST(BVHNearestTracer, DistanceLimitAndModes) {
    const std::vector<Point3> points = {Point3(0, 0, 0), Point3(3, 0, 0), Point3(0, 4, 0)};
    Tree tree(&points);
    ASSERT_EQ(0, tree.build());

    Tracer limited(2.5);
    limited.setQueryPoint(Point3(0, 0, 3));
    ASSERT_EQ(0, tree.trace(limited));
    EXPECT_FALSE(limited.isFound());
    EXPECT_EQ(-1, limited.getNearestId());

    limited.setQueryPoint(Point3(3, 0, 2));
    ASSERT_EQ(0, tree.trace(limited));
    EXPECT_TRUE(limited.isFound());
    EXPECT_EQ(1, limited.getNearestId());
    EXPECT_DOUBLE_EQ(2.0, limited.getDistance());

    // A non-positive limit means none.
    Tracer pointOnly(0.0, 0);
    pointOnly.setQueryPoint(Point3(0, 40, 0));
    ASSERT_EQ(0, tree.trace(pointOnly));
    EXPECT_TRUE(pointOnly.isFound());
    EXPECT_EQ(-1, pointOnly.getNearestId());
    EXPECT_EQ(Numerix::eNearestNotClassified, pointOnly.getPositionKind());
    EXPECT_EQ(Point3(0, 4, 0), pointOnly.getNearestPoint());

    // Equally near items: the first reached stays.
    const std::vector<Point3> twins = {Point3(1, 0, 0), Point3(1, 0, 0)};
    Tree twinTree(&twins);
    ASSERT_EQ(0, twinTree.build());
    Tracer tracer;
    tracer.setQueryPoint(Point3(0, 0, 0));
    ASSERT_EQ(0, twinTree.trace(tracer));
    EXPECT_EQ(0, tracer.getNearestId());
    EXPECT_EQ(-50, tracer.traceAll({0}));
}

} // namespace
