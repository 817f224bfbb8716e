#pragma once

#include "bvh/BVHLeafData.h"
#include "bvh/BVHTreeCore.h"

#include <facetta/BVHFaceI.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// Face tree over every effective face of a mesh (source kind 1) or a fixed
// list of its faces (source kind 2).
class BVHFace final : public BVHFaceI {
public:
    BVHFace(PolyHedronI* mesh, PointCloudI* cloud);
    BVHFace(PolyHedronI* mesh, PointCloudI* cloud, const std::vector<std::int32_t>& faceIds);
    ~BVHFace() override = default;

    int create(int leafSize, int depthLimit, int divisionTactics) override;
    int search(BVHFaceTracerI* tracer, void* userData) override;
    int overlapsBox(const Numerix::AABBT<double, 3>& box) override;
    int getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) override;
    PolyHedronI* referPolyHedron() override { return m_mesh; }

    // Threads of the next create (1, the default: the calling thread builds
    // the nodes); the tree is the same whatever the count.
    void setBuildThreads(int threads) {
        m_buildThreads = std::max(1, threads);
        m_core.setBuildThreads(m_buildThreads);
    }

    // Leaf data for the library's own tracers.
    bvh::FaceLeafData leafData() const { return {m_leafIds.data(), m_leafVertices.data(), m_leafCorners.data()}; }
    const bvh::TreeCore<3>& core() const { return m_core; }

private:
    int computeGeometry(const std::vector<std::int32_t>& ids, std::vector<Numerix::AABBT<double, 3>>& boxes,
                        std::vector<Numerix::PointT<double, 3>>& centroids,
                        std::vector<bvh::FaceVertices>& vertices, std::vector<double>& corners);
    void logNodes() const;

    int m_sourceKind;
    std::vector<std::int32_t> m_faceIds;
    std::int32_t m_seedId = -1;
    PolyHedronI* m_mesh;
    PointCloudI* m_cloud;
    bvh::TreeCore<3> m_core;
    std::vector<std::int32_t> m_leafIds;             // face ids in leaf order
    std::vector<bvh::FaceVertices> m_leafVertices;   // their vertex ids
    std::vector<double> m_leafCorners;               // and corner coordinates, copied at create
    int m_leafSize = 10;
    int m_depthLimit = 2147483647;
    int m_divisionTactics = 1;
    int m_buildThreads = 1;
};

} // namespace Facetta
