#include "bvh/BVH2DPoint.h"

#include "bvh/BVHLeafData.h"

#include <facetta/BVH2DPointTracerI.h>
#include <facetta/PointCloudI.h>

namespace Facetta {

BVH2DPoint::BVH2DPoint(PointCloudI* cloud) : m_sourceKind(1), m_cloud(cloud) {}

BVH2DPoint::BVH2DPoint(PointCloudI* cloud, const std::vector<std::int32_t>& pointIds)
    : m_sourceKind(2), m_pointIds(pointIds), m_cloud(cloud) {}

int BVH2DPoint::create(int leafSize, int depthLimit, int divisionTactics) {
    if (!m_cloud || leafSize < 1) return -1;
    m_leafSize = leafSize;
    m_depthLimit = depthLimit;
    m_divisionTactics = divisionTactics;
    m_core.clear();
    m_leafIds.clear();
    m_seedId = -1;

    std::vector<std::int32_t> ids;
    if (m_sourceKind == 1) {
        const int status = m_cloud->getAllIdOfPoint(ids);
        if (status != 0) return status;
    } else {
        ids = m_pointIds;
    }
    const std::size_t n = ids.size();
    std::vector<Numerix::PointT<double, 2>> points(n);
    for (std::size_t k = 0; k < n; ++k) {
        const double* p = m_cloud->getPointerOfPoint(ids[k]);
        if (!p) return -1;
        points[k] = Numerix::PointT<double, 2>(p[0], p[1]);
    }
    const bvh::TreeCore<2>::Items items{nullptr, &points};
    const int status = m_core.build(items, n, bvh::reserveFor(n, static_cast<std::size_t>(leafSize)), leafSize,
                                    depthLimit, divisionTactics, bvh::ItemKind::Other);
    if (status != 0) {
        m_core.clear();
        return status;
    }
    const std::vector<std::int32_t>& order = m_core.order();
    m_leafIds.resize(n);
    for (std::size_t k = 0; k < n; ++k) m_leafIds[k] = ids[static_cast<std::size_t>(order[k])];
    m_seedId = ids.empty() ? -1 : ids.front();
    return 0;
}

int BVH2DPoint::search(BVH2DPointTracerI* tracer) {
    if (m_seedId < 0 || !m_core.built()) return 0;
    if (!tracer) return -1;
    const int status = tracer->initTrace(m_cloud, m_seedId);
    if (status != 0) return status;
    bvh::LeafBuffer buffer;
    const std::int32_t* ids = m_leafIds.data();
    return bvh::walkWith(
        m_core, false, *tracer,
        [&](std::int32_t begin, std::int32_t count) { return tracer->traceItems(buffer.fill(ids + begin, count)); },
        [&](std::int32_t begin, std::int32_t count) { return tracer->traceAll(buffer.fill(ids + begin, count)); });
}

int BVH2DPoint::overlapsBox(const Numerix::AABBT<double, 2>& box) { return m_core.overlapsBox(box); }

int BVH2DPoint::getNodeBoxes(std::vector<BVH2DNodeBoxS>& boxes) { return m_core.getNodeBoxes(boxes, m_leafIds); }

} // namespace Facetta
