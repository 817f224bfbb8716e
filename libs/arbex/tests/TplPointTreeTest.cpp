// Point trees and their sphere and connect-point queries, as the operators
// build and use them.

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

#include "bvh/TplPointTree.h"

using Arbex::TplConnectPointQuery;
using Arbex::TplPointTree;
using Arbex::TplSphereQuery;
using P3 = Numerix::PointT<double, 3>;

TEST(TplPointTree, BuildLeavesAndSplits) {
    struct Row {
        std::size_t points;
        int status;
        bool singleLeaf;
    };
    const Row rows[] = {{0, -3, false}, {1, 0, true}, {10, 0, true}, {200, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.points);
        std::vector<P3> points;
        for (std::size_t i = 0; i < r.points; ++i) points.emplace_back(double(i), double(i % 7), 0.5 * double(i % 3));
        TplPointTree tree(&points);
        ASSERT_EQ(tree.build(1), r.status);
        if (r.status != 0) continue;
        const auto& nodes = tree.getNodes();
        EXPECT_EQ(nodes.size() == 1, r.singleLeaf);
        std::size_t items = 0;
        for (const auto& n : nodes) {
            items += n.items.size();
            if (n.isLeaf()) {
                EXPECT_LE(n.items.size(), r.points > 10 ? 200u : 10u);
            }
            for (std::int32_t id : n.items) EXPECT_TRUE(n.box.contains(points[static_cast<std::size_t>(id)]));
        }
        EXPECT_EQ(items, r.points);
        if (r.points == 1) {
            EXPECT_EQ(nodes[0].items, std::vector<std::int32_t>{0});
        }
    }
}

TEST(TplPointTree, SphereQueryMatchesBruteForce) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> at(0.0, 10.0);
    std::vector<P3> points;
    for (int i = 0; i < 800; ++i) points.emplace_back(at(rng), at(rng), at(rng));
    points.emplace_back(5, 5, 5);
    points.emplace_back(6, 5, 5); // exactly 1 from the centre below
    TplPointTree tree(&points);
    ASSERT_EQ(tree.build(1), 0);
    TplSphereQuery query;
    std::vector<std::pair<std::int32_t, std::int32_t>> hits;
    EXPECT_EQ(tree.trace(query), -4); // no container yet
    query.setResultContainer(&hits);
    query.setCenter(P3(5, 5, 5));
    for (double radius : {0.0, 1.0, 2.5}) {
        hits.clear();
        ASSERT_TRUE(query.setRadius(radius));
        ASSERT_EQ(tree.trace(query), 0);
        std::vector<std::int32_t> found, expected;
        for (const auto& h : hits) found.push_back(h.first);
        for (std::size_t i = 0; i < points.size(); ++i)
            if (points[i].distance(P3(5, 5, 5)) <= radius) expected.push_back(static_cast<std::int32_t>(i));
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected) << "radius " << radius;
    }
    EXPECT_FALSE(query.setRadius(-1.0));
    hits.clear();
    ASSERT_EQ(tree.trace(query), 0);
    EXPECT_GE(hits.size(), 2u) << "the refused radius left 2.5 in place";
}

TEST(TplPointTree, ConnectPointQueryWalksAChain) {
    // Points on a line in shuffled order: starting from one end and marking
    // each answer used, the query visits them in order.
    std::vector<P3> points;
    std::vector<int> order(60);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(8));
    for (int k : order) points.emplace_back(0.1 * k, 0.0, 0.0);
    std::vector<bool> used(points.size(), false);
    TplPointTree tree(&points);
    ASSERT_EQ(tree.build(1), 0);
    TplConnectPointQuery query(&points, &used);
    P3 at(-1, 0, 0);
    for (int k = 0; k < 60; ++k) {
        query.setQueryPoint(at);
        ASSERT_EQ(tree.trace(query), 0);
        const std::int32_t best = query.getBestItem();
        ASSERT_GE(best, 0);
        EXPECT_EQ(order[static_cast<std::size_t>(best)], k);
        used[static_cast<std::size_t>(best)] = true;
        at = points[static_cast<std::size_t>(best)];
    }
    query.setQueryPoint(at);
    EXPECT_EQ(tree.trace(query), -1);
}
