#include "bvh/BVH2DPoint.h"

#include <facetta/BVH2DPointTracerI.h>

namespace Facetta {

BVH2DPoint::BVH2DPoint(PointCloudI* cloud) : m_tree(cloud) {}

BVH2DPoint::BVH2DPoint(PointCloudI* cloud, const std::vector<std::int32_t>& pointIds) : m_tree(cloud, pointIds) {}

int BVH2DPoint::create(int leafSize, int depthLimit, int divisionTactics) {
    std::vector<Numerix::PointT<double, 2>> points;
    return m_tree.build(leafSize, depthLimit, divisionTactics, points);
}

// The 2D tree does not order the children: first child, then second.
int BVH2DPoint::search(BVH2DPointTracerI* tracer) { return m_tree.searchPlain(tracer, false); }

int BVH2DPoint::overlapsBox(const Numerix::AABBT<double, 2>& box) { return m_tree.overlapsBox(box); }

int BVH2DPoint::getNodeBoxes(std::vector<BVH2DNodeBoxS>& boxes) { return m_tree.getNodeBoxes(boxes); }

} // namespace Facetta
