#pragma once

#include "bvh/PointTreeCommon.h"

#include <facetta/BVH2DPointI.h>

#include <cstdint>
#include <vector>

namespace Facetta {

class PointCloudI;

// Point tree over the x and y of a cloud's points (source kind 1: all
// effective points; 2: a fixed list).
class BVH2DPoint final : public BVH2DPointI {
public:
    BVH2DPoint(PointCloudI* cloud);
    BVH2DPoint(PointCloudI* cloud, const std::vector<std::int32_t>& pointIds);
    ~BVH2DPoint() override = default;

    int create(int leafSize, int depthLimit, int divisionTactics) override;
    int search(BVH2DPointTracerI* tracer) override;
    int overlapsBox(const Numerix::AABBT<double, 2>& box) override;
    int getNodeBoxes(std::vector<BVH2DNodeBoxS>& boxes) override;

private:
    bvh::PointTreeCommon<2> m_tree;
};

} // namespace Facetta
