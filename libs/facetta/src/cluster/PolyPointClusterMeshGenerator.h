#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/BVHPointTreeT.h>
#include <numerix/PointT.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Facetta {

struct PointClusterS {
    std::int64_t centerIndex = 0;         // the member nearest to the centre
    Numerix::PointT<double, 3> center{};  // the members' mean
    std::vector<int> members;             // indices into the points, in the order considered
};

// Clusters and, per cluster, the clusters that touch it.
struct PointClusterGraphS {
    std::vector<PointClusterS> clusters;
    std::vector<std::vector<int>> adjacents;
};

// Cuts a point set into k-means clusters about one cluster radius across and
// links the clusters that the points' neighbour lists connect. Does not own
// its inputs; keeps only its settings between runs.
class FACETTA_EXPORT PolyPointClusterMeshGenerator {
public:
    using Point3 = Numerix::PointT<double, 3>;
    using CenterTree = Numerix::BVHPointTreeT<double, 3>;

    // Stores the points, one neighbour list per point and the points to
    // cluster (null: all). true.
    bool setInput(const std::vector<Point3>* points, const std::vector<std::vector<int>>* adjacents,
                  const std::vector<int>* indices);
    // false, and the old radius kept, unless positive.
    bool setClusterRadius(double radius);
    // The iteration count the flattener works with (10). true.
    bool setFlatteningIterations();

    std::uint64_t getNumIterations() const { return numIterations; }
    double getClusterRadius() const { return clusterRadius; }

    // Clusters and links. 0; -1 points or neighbour lists missing, a
    // neighbour list per point missing or an index outside the points; -19 no
    // point to cluster; -9 the tree over the centres failed. The result is
    // emptied first and stays empty on failure.
    int execute(PointClusterGraphS& out) const;

    // The k-means clustering alone, statuses as execute.
    int clusteringByK_Means(std::uint64_t iterations, const std::vector<Point3>& points, double radius,
                            std::vector<PointClusterS>& out, const std::vector<int>* indices) const;

    // Gives the considered points at positions [first, end) their nearest
    // centre (an index into the tree's points).
    static void assignNearestCenters(const CenterTree& tree, const std::vector<Point3>& points, std::size_t first,
                                     std::size_t end, std::vector<std::int64_t>& centerOf,
                                     const std::vector<int>* indices);

    // The coordinate sums over the number of points; (0, 0, 0) for none.
    static Point3 getMeanPoint(const std::vector<Point3>& points);

private:
    std::uint64_t numIterations = 30;
    double clusterRadius = 5.0;
    const std::vector<Point3>* points = nullptr;
    const std::vector<std::vector<int>>* adjacents = nullptr;
    const std::vector<int>* indices = nullptr;
};

} // namespace Facetta
