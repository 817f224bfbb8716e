// K-means clustering of point sets into a graph of neighbouring clusters.

#include "cluster/PolyPointClusterMeshGenerator.h"

#include <numerix/LogCapture.h>
#include <numerix/UsableThreads.h>

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using Facetta::PointClusterGraphS;
using Facetta::PolyPointClusterMeshGenerator;
using Point3 = Numerix::PointT<double, 3>;

// A w x h grid of points with spacing 1 in the plane z = 0 and 4-neighbour
// lists, shifted by x0 along x.
struct Grid {
    std::vector<Point3> points;
    std::vector<std::vector<int>> neighbours;

    void add(int w, int h, double x0, bool linkToPrevious = false) {
        const int base = static_cast<int>(points.size());
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                points.emplace_back(x0 + i, j, 0.0);
                std::vector<int> list;
                if (i > 0) list.push_back(base + j * w + i - 1);
                if (i + 1 < w) list.push_back(base + j * w + i + 1);
                if (j > 0) list.push_back(base + (j - 1) * w + i);
                if (j + 1 < h) list.push_back(base + (j + 1) * w + i);
                neighbours.push_back(list);
            }
        if (linkToPrevious && base > 0) {
            neighbours[static_cast<std::size_t>(base)].push_back(base - 1);
            neighbours[static_cast<std::size_t>(base - 1)].push_back(base);
        }
    }
};

int run(const Grid& grid, double radius, PointClusterGraphS& graph, const std::vector<int>* indices = nullptr,
        bool flattening = false) {
    PolyPointClusterMeshGenerator generator;
    generator.setInput(&grid.points, &grid.neighbours, indices);
    EXPECT_TRUE(generator.setClusterRadius(radius));
    if (flattening) generator.setFlatteningIterations();
    return generator.execute(graph);
}

// Every considered point in exactly one cluster, and links both ways.
void expectCoverAndSymmetry(const PointClusterGraphS& graph, std::size_t count, const std::vector<int>* indices) {
    std::vector<int> seen(count, 0);
    for (const auto& cluster : graph.clusters)
        for (int m : cluster.members) ++seen[static_cast<std::size_t>(m)];
    for (std::size_t k = 0; k < count; ++k) {
        const bool considered = !indices || std::count(indices->begin(), indices->end(), static_cast<int>(k)) > 0;
        EXPECT_EQ(seen[k], considered ? 1 : 0) << k;
    }
    ASSERT_EQ(graph.adjacents.size(), graph.clusters.size());
    for (std::size_t c = 0; c < graph.adjacents.size(); ++c)
        for (int other : graph.adjacents[c]) {
            EXPECT_NE(other, static_cast<int>(c));
            const auto& back = graph.adjacents[static_cast<std::size_t>(other)];
            EXPECT_EQ(std::count(back.begin(), back.end(), static_cast<int>(c)), 1) << c << " " << other;
        }
}

TEST(PointCluster, SettingsAndRefusedInput) {
    PolyPointClusterMeshGenerator generator;
    EXPECT_EQ(generator.getNumIterations(), 30u);
    EXPECT_EQ(generator.getClusterRadius(), 5.0);
    EXPECT_FALSE(generator.setClusterRadius(0.0));
    EXPECT_FALSE(generator.setClusterRadius(-1.0));
    EXPECT_EQ(generator.getClusterRadius(), 5.0);
    EXPECT_TRUE(generator.setFlatteningIterations());
    EXPECT_EQ(generator.getNumIterations(), 10u);

    PointClusterGraphS graph;
    graph.adjacents.resize(3);
    EXPECT_EQ(generator.execute(graph), -1); // no input
    EXPECT_TRUE(graph.adjacents.empty());
    const std::vector<Point3> none;
    const std::vector<std::vector<int>> noLists;
    generator.setInput(&none, &noLists, nullptr);
    EXPECT_EQ(generator.execute(graph), -19);
    Grid grid;
    grid.add(3, 3, 0.0);
    const std::vector<int> empty, outside{0, 9};
    generator.setInput(&grid.points, &grid.neighbours, &empty);
    EXPECT_EQ(generator.execute(graph), -19);
    generator.setInput(&grid.points, &grid.neighbours, &outside);
    EXPECT_EQ(generator.execute(graph), -1);
    EXPECT_TRUE(graph.clusters.empty());
}

// All points within the radius of their centroid: one cluster around the
// point nearest the centroid, with no links.
TEST(PointCluster, SmallSetIsOneCluster) {
    Grid grid;
    grid.add(3, 3, 0.0);
    PointClusterGraphS graph;
    ASSERT_EQ(run(grid, 5.0, graph), 0);
    ASSERT_EQ(graph.clusters.size(), 1u);
    EXPECT_EQ(graph.clusters[0].centerIndex, 4);
    EXPECT_EQ(graph.clusters[0].center, grid.points[4]);
    EXPECT_EQ(graph.clusters[0].members.size(), 9u);
    ASSERT_EQ(graph.adjacents.size(), 1u);
    EXPECT_TRUE(graph.adjacents[0].empty());
}

// Two far groups: clusters never straddle the gap, and the groups' clusters
// are linked only when a neighbour list crosses it.
TEST(PointCluster, ClustersCoverThePointsAndLinksFollowNeighbours) {
    for (const bool linked : {false, true}) {
        Grid grid;
        grid.add(12, 6, 0.0);
        grid.add(12, 6, 100.0, linked);
        PointClusterGraphS graph;
        ASSERT_EQ(run(grid, 3.0, graph), 0);
        expectCoverAndSymmetry(graph, grid.points.size(), nullptr);
        EXPECT_GE(graph.clusters.size(), 4u);
        bool crossing = false;
        for (std::size_t c = 0; c < graph.clusters.size(); ++c) {
            const auto& members = graph.clusters[c].members;
            if (members.empty()) continue;
            const bool left = grid.points[static_cast<std::size_t>(members.front())][0] < 50.0;
            for (int m : members) EXPECT_EQ(grid.points[static_cast<std::size_t>(m)][0] < 50.0, left);
            const Point3& centre = graph.clusters[c].center;
            EXPECT_EQ(std::find(members.begin(), members.end(), graph.clusters[c].centerIndex) != members.end(), true);
            for (int m : members)
                EXPECT_LE(grid.points[static_cast<std::size_t>(graph.clusters[c].centerIndex)].squaredDistance(centre),
                          grid.points[static_cast<std::size_t>(m)].squaredDistance(centre));
            for (int other : graph.adjacents[c]) {
                const auto& otherMembers = graph.clusters[static_cast<std::size_t>(other)].members;
                if (!otherMembers.empty() &&
                    (grid.points[static_cast<std::size_t>(otherMembers.front())][0] < 50.0) != left)
                    crossing = true;
            }
        }
        EXPECT_EQ(crossing, linked);
    }
}

// With an index list: points outside it are in no cluster, a seed taken
// outside it can stay an empty cluster, and one iteration gives the members'
// means without moving the seeds.
TEST(PointCluster, IndexListsAndSingleIteration) {
    Grid grid;
    grid.add(20, 2, 0.0);
    std::vector<int> indices;
    for (int k = 0; k < 40; ++k)
        if (grid.points[static_cast<std::size_t>(k)][0] < 10.0) indices.push_back(k);
    PointClusterGraphS graph;
    ASSERT_EQ(run(grid, 2.5, graph, &indices), 0);
    expectCoverAndSymmetry(graph, grid.points.size(), &indices);
    bool emptyCluster = false;
    for (std::size_t c = 0; c < graph.clusters.size(); ++c)
        if (graph.clusters[c].members.empty()) {
            emptyCluster = true;
            EXPECT_EQ(graph.clusters[c].centerIndex, 0);
            EXPECT_EQ(graph.clusters[c].center, Point3(0.0, 0.0, 0.0));
            EXPECT_TRUE(graph.adjacents[c].empty());
        }
    EXPECT_TRUE(emptyCluster); // seeds at x >= 10 receive no point

    PolyPointClusterMeshGenerator generator;
    std::vector<Facetta::PointClusterS> clusters;
    ASSERT_EQ(generator.clusteringByK_Means(1, grid.points, 2.5, clusters, nullptr), 0);
    for (const auto& cluster : clusters) {
        if (cluster.members.empty()) continue;
        Point3 sum(0.0, 0.0, 0.0);
        for (int m : cluster.members) sum += grid.points[static_cast<std::size_t>(m)];
        const Point3 mean = sum / static_cast<double>(cluster.members.size());
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(cluster.center[k], mean[k], 1e-12);
    }
}

// Traced runs write their frames, steps and statuses.
TEST(PointCluster, TraceLines) {
    Grid grid;
    grid.add(12, 6, 0.0);
    Numerix::LogCapture capture("Facetta::PolyPointClusterMeshGenerator::*", 0);
    PointClusterGraphS graph;
    ASSERT_EQ(run(grid, 3.0, graph), 0);
    for (const wchar_t* text :
         {L"--- begin Facetta::PolyPointClusterMeshGenerator::execute ---",
          L"--- begin Facetta::PolyPointClusterMeshGenerator::clusteringByK_Means ---",
          L"generating initial cluster was finished. time:", L"iteration 0 was finished. time:",
          L"clusteringByK_Means was finished. time:", L"generating adjacent cluster datas was finished. time:",
          L"return status:0", L"total processing time:", L"--- end Facetta::PolyPointClusterMeshGenerator::execute ---"})
        EXPECT_TRUE(capture.contains(text)) << std::string(text, text + std::wcslen(text));
}

// The nearest-centre search spread over worker threads gives the serial result.
TEST(PointCluster, OneThreadAndManyAgree) {
    Grid grid;
    grid.add(60, 40, 0.0);
    for (std::size_t k = 0; k < grid.points.size(); ++k) grid.points[k][2] = 0.3 * std::sin(0.37 * double(k));
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof(saved), &saved), 0);
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    PointClusterGraphS serial;
    const int serialStatus = run(grid, 4.0, serial);
    ASSERT_EQ(sched_setaffinity(0, sizeof(saved), &saved), 0);
    PointClusterGraphS parallel;
    ASSERT_EQ(serialStatus, 0);
    ASSERT_EQ(run(grid, 4.0, parallel), 0);
    ASSERT_EQ(serial.clusters.size(), parallel.clusters.size());
    for (std::size_t c = 0; c < serial.clusters.size(); ++c) {
        EXPECT_EQ(serial.clusters[c].members, parallel.clusters[c].members);
        EXPECT_EQ(serial.clusters[c].centerIndex, parallel.clusters[c].centerIndex);
        EXPECT_EQ(serial.clusters[c].center, parallel.clusters[c].center);
    }
    expectCoverAndSymmetry(parallel, grid.points.size(), nullptr);
    if (Numerix::usableThreadCount() < 3) GTEST_SKIP() << "fewer than two workers: only the serial path ran";
}

} // namespace
