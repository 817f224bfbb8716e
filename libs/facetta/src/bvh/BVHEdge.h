#pragma once

#include "bvh/BVHLeafData.h"
#include "bvh/BVHTreeCore.h"

#include <facetta/BVHEdgeI.h>
#include <facetta/PolyEdgeS.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// Edge tree over the caller's edge list, which it refers to and never owns.
class BVHEdge final : public BVHEdgeI {
public:
    BVHEdge(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud);
    ~BVHEdge() override = default;

    int create(int leafSize, int depthLimit, int divisionTactics) override;
    int search(BVHEdgeTracerI* tracer) override;
    int overlapsBox(const Numerix::AABBT<double, 3>& box) override;
    int getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) override;

    bvh::EdgeLeafData leafData() const { return {m_leafIds.data(), m_edges, m_points}; }
    const bvh::TreeCore<3>& core() const { return m_core; }

private:
    const std::vector<PolyEdgeS>* m_edges;
    std::int32_t m_seedIndex = -1;
    PointCloudI* m_cloud;
    bvh::TreeCore<3> m_core;
    std::vector<std::int32_t> m_leafIds;  // edge indices in leaf order
    const double* m_points = nullptr;
    int m_leafSize = 10;
    int m_depthLimit = 2147483647;
    int m_divisionTactics = 1;
};

} // namespace Facetta
