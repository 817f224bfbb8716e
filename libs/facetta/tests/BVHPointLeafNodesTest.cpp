#include <facetta/BVHFactory.h>
#include <facetta/BVHNode.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/SubCloudS.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace Facetta;

std::unique_ptr<PointCloudI> scatter(int count, unsigned seed) {
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(3, count));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    for (int i = 0; i < count; ++i) {
        const double p[3] = {u(rng), u(rng), 0.1 * u(rng)};
        std::int32_t id = -1;
        cloud->createPoint(p, id, -1);
    }
    return cloud;
}

struct LeafCase {
    int count;
    int leafSize;
    bool subCloud;  // over every third point only
};

class BVHPointLeafNodes : public ::testing::TestWithParam<LeafCase> {};

// Every point lies in exactly one leaf, inside that leaf's box, and no leaf
// holds more than the leaf size.
TEST_P(BVHPointLeafNodes, LeavesPartitionThePoints) {
    const LeafCase c = GetParam();
    auto cloud = scatter(c.count, 7u + static_cast<unsigned>(c.count));
    SubCloudS sub;
    sub.mCloudP = cloud.get();
    for (std::int32_t i = 0; i < c.count; ++i)
        if (!c.subCloud || i % 3 == 0) sub.mPointIds.push_back(i);
    std::unique_ptr<BVHPointI> tree(c.subCloud ? BVHFactory::createBVHPoint(sub)
                                               : BVHFactory::createBVHPoint(cloud.get()));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->create(c.leafSize, 2147483647, 1), 0);
    std::vector<BVHNodeBoxS> leaves;
    const int n = tree->getLeafNodes(leaves);
    ASSERT_EQ(n, static_cast<int>(leaves.size()));
    EXPECT_GE(n, static_cast<int>(sub.mPointIds.size()) / c.leafSize);

    std::vector<std::int32_t> seen;
    for (const BVHNodeBoxS& leaf : leaves) {
        ASSERT_FALSE(leaf.ids.empty());
        EXPECT_LE(static_cast<int>(leaf.ids.size()), c.leafSize);
        for (std::int32_t id : leaf.ids) {
            const Numerix::PointT<double, 3> p(cloud->getPointerOfPoint(id));
            EXPECT_TRUE(leaf.box.contains(p)) << "point " << id;
            seen.push_back(id);
        }
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, sub.mPointIds);
}

INSTANTIATE_TEST_SUITE_P(Cases, BVHPointLeafNodes,
                         ::testing::Values(LeafCase{1, 10, false}, LeafCase{9, 10, false}, LeafCase{500, 10, false},
                                           LeafCase{3000, 150, false}, LeafCase{900, 25, true}));

TEST(BVHPointLeafNodesEdges, EmptyAndUnbuiltTreesHaveNoLeaves) {
    auto cloud = scatter(20, 3u);
    std::unique_ptr<BVHPointI> unbuilt(BVHFactory::createBVHPoint(cloud.get()));
    std::vector<BVHNodeBoxS> leaves(3);
    EXPECT_EQ(unbuilt->getLeafNodes(leaves), 0);
    EXPECT_TRUE(leaves.empty());

    std::unique_ptr<PointCloudI> empty(PointCloudFactory::createPointCloud(3, 0));
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(empty.get()));
    ASSERT_TRUE(tree);
    tree->create(10, 2147483647, 1);
    EXPECT_EQ(tree->getLeafNodes(leaves), 0);
}

} // namespace
