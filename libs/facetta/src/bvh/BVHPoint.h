#pragma once

#include "bvh/BVHLeafData.h"
#include "bvh/PointTreeCommon.h"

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
    int getLeafNodes(std::vector<BVHNodeBoxS>& leaves) override;

    bvh::PointLeafData leafData() const { return {m_tree.leafIds().data(), m_leafCoordinates.data()}; }
    const bvh::TreeCore<3>& core() const { return m_tree.core(); }

private:
    bvh::PointTreeCommon<3> m_tree;
    std::vector<double> m_leafCoordinates;  // coordinates of the points in leaf order, copied at create
};

} // namespace Facetta
