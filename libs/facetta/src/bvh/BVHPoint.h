#pragma once

#include <facetta/BVHNode.h>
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

private:
    int buildNode(std::int32_t node, std::vector<std::int32_t>& ids, int depth);
    int visit(BVHPointTracerI* tracer, std::int32_t node);
    int takeAll(BVHPointTracerI* tracer, std::int32_t node);
    const double* coords(std::int32_t id) const;

    int m_sourceKind;
    std::vector<std::int32_t> m_pointIds;
    std::int32_t m_seedId = -1;
    PointCloudI* m_cloud;
    std::vector<BVHNode> m_nodes;
    int m_leafSize = 10;
    int m_depthLimit = 2147483647;
    int m_divisionTactics = 1;
};

} // namespace Facetta
