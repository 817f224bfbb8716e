#pragma once

#include <numerix/PointT.h>

#include <vector>

namespace Facetta {

// Clusters of points of about one radius for shape matching: seeds at least a
// radius apart, refined k-means fashion (members to the nearest centre, the
// centre to the member nearest the members' mean), and adjacency through the
// neighbour lists.
struct FlattenerClusterS {
    int centre = -1;
    Numerix::PointT<double, 3> centreCoordinates;
    std::vector<int> members;
};

struct FlattenerClusterSetS {
    std::vector<FlattenerClusterS> clusters;
    std::vector<std::vector<int>> adjacency;  // symmetric, per cluster
};

class FlattenerClusterGenerator {
public:
    // 0; -19 when there is nothing to cluster; -9 for a radius that is not
    // positive; -1 for an index outside the points. Every clustered point
    // ends in exactly one cluster.
    static int execute(int iterations, double radius, const std::vector<Numerix::PointT<double, 3>>& points,
                       const std::vector<std::vector<int>>& neighbours, const std::vector<int>* ids,
                       FlattenerClusterSetS& clusters);
};

} // namespace Facetta
