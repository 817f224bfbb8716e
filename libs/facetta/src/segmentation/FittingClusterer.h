#pragma once

#include "segmentation/SegmentMesh.h"

#include <array>
#include <queue>
#include <utility>
#include <vector>

namespace Facetta {

struct SphereProxyS {
    std::array<double, 3> centre{};
    double radius = 0.0;
};

struct CylinderProxyS {
    std::array<double, 3> point{};
    std::array<double, 3> axis{};
    double radius = 0.0;
};

struct MergeCandidateS {
    int a = -1;
    int b = -1;
    int kind = 0; // 0 plane, 1 sphere, 2 cylinder
    double cost = 0.0;
};

// Bottom-up merging of adjacent face clusters, always the pair whose union a
// plane, a sphere or a cylinder approximates best.
class FACETTA_EXPORT FittingClusterer {
public:
    // One cluster per region face, in region order.
    explicit FittingClusterer(const SegmentMeshS& mesh);
    // One cluster per group; faces in no group belong to no cluster.
    FittingClusterer(const SegmentMeshS& mesh, const std::vector<std::vector<int>>& groups);

    // Merges down to count live clusters; 0, or -12 when there are fewer
    // clusters than that or no adjacent pair is left first.
    int mergeToCount(int count);
    // Merges while cost / (region area)^2 stays at most threshold; 0 stopped
    // at the threshold, 1 no candidate left.
    int mergeUnderThreshold(double threshold);
    // The faces of each non-empty cluster in region order, clusters by index.
    std::vector<std::vector<long>> getGroups() const;

    // The smallest of the plane, sphere and cylinder errors of the faces and
    // the kind that gave it.
    std::pair<double, int> fittingError(const std::vector<int>& faces) const;

    static bool fitSphere(const SegmentMeshS& mesh, const std::vector<int>& faces, SphereProxyS& sphere);
    static bool fitCylinder(const SegmentMeshS& mesh, const std::vector<int>& faces, CylinderProxyS& cylinder);

private:
    struct Costlier {
        bool operator()(const MergeCandidateS& x, const MergeCandidateS& y) const { return x.cost > y.cost; }
    };

    void start();
    void push(int a, int b);
    void merge(int a, int b);
    bool alive(int cluster) const { return m_sizes[static_cast<std::size_t>(cluster)] > 0; }

    const SegmentMeshS& m_mesh;
    std::vector<int> m_sizes;
    std::vector<int> m_clusterOfFace;
    // Region positions of each cluster's faces, ascending, so that a pair's
    // union comes out in region order without a pass over the region.
    std::vector<std::vector<int>> m_members;
    std::priority_queue<MergeCandidateS, std::vector<MergeCandidateS>, Costlier> m_candidates;
    std::vector<std::pair<int, int>> m_adjacency;
};

} // namespace Facetta
