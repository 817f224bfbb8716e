#include "bvh/BVHPoint.h"

#include "bvh/BVHBoxTracer.h"
#include "bvh/BVHNearestTracer.h"
#include "bvh/BVHSphereTracer.h"

#include <facetta/BVHPointTracerI.h>

#include <typeinfo>

namespace Facetta {

namespace {

template <class Tracer>
int walkOwn(const BVHPoint& tree, Tracer& tracer) {
    const bvh::PointLeafData data = tree.leafData();
    return bvh::walkWith(
        tree.core(), true, tracer,
        [&](std::int32_t begin, std::int32_t count) { return tracer.tracePointLeaf(data, begin, count); },
        [&](std::int32_t begin, std::int32_t count) {
            bvh::LeafBuffer buffer;
            return static_cast<BVHPointTracerI&>(tracer).traceAll(buffer.fill(data.ids + begin, count));
        });
}

} // namespace

BVHPoint::BVHPoint(PointCloudI* cloud) : m_tree(cloud) {}

BVHPoint::BVHPoint(PointCloudI* cloud, const std::vector<std::int32_t>& pointIds) : m_tree(cloud, pointIds) {}

int BVHPoint::create(int leafSize, int depthLimit, int divisionTactics) {
    m_leafCoordinates.clear();
    std::vector<Numerix::PointT<double, 3>> points;
    const int status = m_tree.build(leafSize, depthLimit, divisionTactics, points);
    if (status != 0) return status;
    const std::vector<std::int32_t>& order = m_tree.core().order();
    m_leafCoordinates.resize(3 * order.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        for (int a = 0; a < 3; ++a)
            m_leafCoordinates[3 * k + static_cast<std::size_t>(a)] = points[static_cast<std::size_t>(order[k])][a];
    return 0;
}

int BVHPoint::search(BVHPointTracerI* tracer) {
    if (m_tree.seedId() < 0 || !m_tree.core().built()) return 0;
    if (!tracer) return -1;
    const int status = tracer->initTrace(m_tree.cloud(), m_tree.seedId());
    if (status != 0) return status;
    {
        const std::type_info& type = typeid(*tracer);
        if (type == typeid(BVHNearestTracer)) return walkOwn(*this, dynamic_cast<BVHNearestTracer&>(*tracer));
        if (type == typeid(BVHSphereTracer)) return walkOwn(*this, dynamic_cast<BVHSphereTracer&>(*tracer));
        if (type == typeid(BVHBoxTracer)) return walkOwn(*this, dynamic_cast<BVHBoxTracer&>(*tracer));
    }
    return m_tree.walkPlain(tracer, true);
}

int BVHPoint::overlapsBox(const Numerix::AABBT<double, 3>& box) { return m_tree.overlapsBox(box); }

int BVHPoint::getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) { return m_tree.getNodeBoxes(boxes); }

int BVHPoint::getLeafNodes(std::vector<BVHNodeBoxS>& leaves) { return m_tree.getLeafNodes(leaves); }

} // namespace Facetta
