#pragma once

#include "bvh/BVHLeafData.h"
#include "bvh/BVHTreeCore.h"

#include <facetta/BVHPointI.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// Point tree over a whole cloud (source kind 1) or a fixed list of its points
// (source kind 2).
class BVHPoint final : public BVHPointI {
public:
    BVHPoint(PointCloudI* cloud);
    BVHPoint(PointCloudI* cloud, const std::vector<std::int32_t>& pointIds);
    ~BVHPoint() override = default;

    int create(int leafSize, int depthLimit, int divisionTactics) override;
    int search(BVHPointTracerI* tracer) override;
    int overlapsBox(const Numerix::AABBT<double, 3>& box) override;
    int getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) override;

    bvh::PointLeafData leafData() const { return {m_leafIds.data(), m_leafCoordinates.data()}; }
    const bvh::TreeCore<3>& core() const { return m_core; }

private:
    int m_sourceKind;
    std::vector<std::int32_t> m_pointIds;
    std::int32_t m_seedId = -1;
    PointCloudI* m_cloud;
    bvh::TreeCore<3> m_core;
    std::vector<std::int32_t> m_leafIds;  // point ids in leaf order
    std::vector<double> m_leafCoordinates;  // their coordinates, copied at create
    int m_leafSize = 10;
    int m_depthLimit = 2147483647;
    int m_divisionTactics = 1;
};

} // namespace Facetta
