#include "bvh/BVHPoint.h"

#include "bvh/BVHBoxTracer.h"
#include "bvh/BVHNearestTracer.h"
#include "bvh/BVHSphereTracer.h"

#include <facetta/BVHPointTracerI.h>
#include <facetta/PointCloudI.h>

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

BVHPoint::BVHPoint(PointCloudI* cloud) : m_sourceKind(1), m_cloud(cloud) {}

BVHPoint::BVHPoint(PointCloudI* cloud, const std::vector<std::int32_t>& pointIds)
    : m_sourceKind(2), m_pointIds(pointIds), m_cloud(cloud) {}

int BVHPoint::create(int leafSize, int depthLimit, int divisionTactics) {
    if (!m_cloud || leafSize < 1) return -1;
    m_leafSize = leafSize;
    m_depthLimit = depthLimit;
    m_divisionTactics = divisionTactics;
    m_core.clear();
    m_leafIds.clear();
    m_leafCoordinates.clear();
    m_seedId = -1;

    std::vector<std::int32_t> ids;
    if (m_sourceKind == 1) {
        const int status = m_cloud->getAllIdOfPoint(ids);
        if (status != 0) return status;
    } else {
        ids = m_pointIds;  // kept: a later create rebuilds from the same list
    }

    const std::size_t n = ids.size();
    std::vector<Numerix::PointT<double, 3>> points(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double* p = m_cloud->getPointerOfPoint(ids[k]);
        if (!p) return -1;
        points[k] = Numerix::PointT<double, 3>(p);
    }
    const bvh::TreeCore<3>::Items items{nullptr, &points};
    const int status = m_core.build(items, n, bvh::reserveFor(n, static_cast<std::size_t>(leafSize)), leafSize,
                                    depthLimit, divisionTactics, bvh::ItemKind::Other);
    if (status != 0) {
        m_core.clear();
        return status;
    }
    const std::vector<std::int32_t>& order = m_core.order();
    m_leafIds.resize(n);
    m_leafCoordinates.resize(3 * n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t at = static_cast<std::size_t>(order[k]);
        m_leafIds[k] = ids[at];
        for (int a = 0; a < 3; ++a) m_leafCoordinates[3 * k + static_cast<std::size_t>(a)] = points[at][a];
    }
    m_seedId = ids.empty() ? -1 : ids.front();
    return 0;
}

int BVHPoint::search(BVHPointTracerI* tracer) {
    if (m_seedId < 0 || !m_core.built()) return 0;
    if (!tracer) return -1;
    const int status = tracer->initTrace(m_cloud, m_seedId);
    if (status != 0) return status;
    {
        const std::type_info& type = typeid(*tracer);
        if (type == typeid(BVHNearestTracer)) return walkOwn(*this, dynamic_cast<BVHNearestTracer&>(*tracer));
        if (type == typeid(BVHSphereTracer)) return walkOwn(*this, dynamic_cast<BVHSphereTracer&>(*tracer));
        if (type == typeid(BVHBoxTracer)) return walkOwn(*this, dynamic_cast<BVHBoxTracer&>(*tracer));
    }
    bvh::LeafBuffer buffer;
    const std::int32_t* ids = m_leafIds.data();
    return bvh::walkWith(
        m_core, true, *tracer,
        [&](std::int32_t begin, std::int32_t count) { return tracer->traceItems(buffer.fill(ids + begin, count)); },
        [&](std::int32_t begin, std::int32_t count) { return tracer->traceAll(buffer.fill(ids + begin, count)); });
}

int BVHPoint::overlapsBox(const Numerix::AABBT<double, 3>& box) { return m_core.overlapsBox(box); }

int BVHPoint::getNodeBoxes(std::vector<BVHNodeBoxS>& boxes) { return m_core.getNodeBoxes(boxes, m_leafIds); }

} // namespace Facetta
