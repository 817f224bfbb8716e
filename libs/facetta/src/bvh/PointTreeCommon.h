#pragma once

// What the 3D and 2D point trees share: their source (a whole cloud or a
// fixed list of its points), the build over the points' first N coordinates
// and the plain search walk.

#include "bvh/BVHLeafData.h"
#include "bvh/BVHTreeCore.h"

#include <facetta/BVHNode.h>
#include <facetta/PointCloudI.h>

#include <numerix/PointT.h>

#include <cstdint>
#include <vector>

namespace Facetta::bvh {

template <int N>
class PointTreeCommon {
public:
    using Point = Numerix::PointT<double, N>;

    // Source kind 1: every effective point of the cloud, read at each create.
    explicit PointTreeCommon(PointCloudI* cloud) : m_sourceKind(1), m_cloud(cloud) {}
    // Source kind 2: a fixed list of its points.
    PointTreeCommon(PointCloudI* cloud, const std::vector<std::int32_t>& pointIds)
        : m_sourceKind(2), m_pointIds(pointIds), m_cloud(cloud) {}

    // Builds over the source; points receives the coordinates of the ids in
    // source order (core().order() maps leaf order to it). -1 without cloud,
    // for a leaf size below 1 or an unreadable point; the cloud's failure; or
    // the build's status, the tree left empty.
    int build(int leafSize, int depthLimit, int divisionTactics, std::vector<Point>& points) {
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
            ids = m_pointIds;  // kept: a later create rebuilds from the same list
        }
        const std::size_t n = ids.size();
        points.resize(n);
        for (std::size_t k = 0; k < n; ++k) {
            const double* p = m_cloud->getPointerOfPoint(ids[k]);
            if (!p) return -1;
            for (int a = 0; a < N; ++a) points[k][a] = p[a];
        }
        const typename TreeCore<N>::Items items{nullptr, &points};
        const int status = m_core.build(items, n, reserveFor(n, static_cast<std::size_t>(leafSize)), leafSize,
                                        depthLimit, divisionTactics, ItemKind::Other);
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

    // A search by the plain protocol: 0 without a built tree or point, -1
    // without tracer, else initTrace's failure or the walk's status.
    template <class Tracer>
    int searchPlain(Tracer* tracer, bool ordered) const {
        if (m_seedId < 0 || !m_core.built()) return 0;
        if (!tracer) return -1;
        const int status = tracer->initTrace(m_cloud, m_seedId);
        if (status != 0) return status;
        return walkPlain(tracer, ordered);
    }

    // The walk alone, for a tracer already initialised.
    template <class Tracer>
    int walkPlain(Tracer* tracer, bool ordered) const {
        LeafBuffer buffer;
        const std::int32_t* ids = m_leafIds.data();
        return walkWith(
            m_core, ordered, *tracer,
            [&](std::int32_t begin, std::int32_t count) { return tracer->traceItems(buffer.fill(ids + begin, count)); },
            [&](std::int32_t begin, std::int32_t count) { return tracer->traceAll(buffer.fill(ids + begin, count)); });
    }

    int overlapsBox(const Numerix::AABBT<double, N>& box) const { return m_core.overlapsBox(box); }
    int getNodeBoxes(std::vector<BVHNodeBoxT<N>>& boxes) const { return m_core.getNodeBoxes(boxes, m_leafIds); }
    int getLeafNodes(std::vector<BVHNodeBoxT<N>>& leaves) const { return m_core.getLeafNodes(leaves, m_leafIds); }

    const TreeCore<N>& core() const { return m_core; }
    const std::vector<std::int32_t>& leafIds() const { return m_leafIds; }
    std::int32_t seedId() const { return m_seedId; }
    PointCloudI* cloud() const { return m_cloud; }

private:
    int m_sourceKind;
    std::vector<std::int32_t> m_pointIds;
    std::int32_t m_seedId = -1;
    PointCloudI* m_cloud = nullptr;
    TreeCore<N> m_core;
    std::vector<std::int32_t> m_leafIds;  // point ids in leaf order
    int m_leafSize = 10;
    int m_depthLimit = 2147483647;
    int m_divisionTactics = 1;
};

} // namespace Facetta::bvh
