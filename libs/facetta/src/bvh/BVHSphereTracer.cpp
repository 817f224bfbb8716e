#include "bvh/BVHSphereTracer.h"

#include <facetta/PointCloudI.h>

namespace Facetta {

void BVHSphereTracer::derive() {
    m_radiusSquared = m_radius * m_radius;
    for (int i = 0; i < 3; ++i) {
        m_boxMin[i] = m_centre[i] - m_radius;
        m_boxMax[i] = m_centre[i] + m_radius;
    }
}

bool BVHSphereTracer::inside(std::int32_t pointId) const { return inside(m_cloud->getPointerOfPoint(pointId)); }

int BVHSphereTracer::initTrace(PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    return setTarget(cloud);
}

int BVHSphereTracer::initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    m_edges = edges;
    m_cloud = cloud;
    derive();
    return 0;
}

int BVHSphereTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    derive();
    return 0;
}

void BVHSphereTracer::judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) {
    passed.assign(ids.size(), false);
    for (std::size_t k = 0; k < ids.size(); ++k) passed[k] = inside(ids[k]);
}

void BVHSphereTracer::setCenter(const double* centre) {
    for (int i = 0; i < 3; ++i) m_centre[i] = centre[i];
}

void BVHSphereTracer::setCenter(const Numerix::PointT<double, 3>& centre) { setCenter(centre.data()); }

bool BVHSphereTracer::setRadius(double radius) {
    if (radius < 0.0) return false;
    m_radius = radius;
    return true;
}

void BVHSphereTracer::setResultContainer(std::vector<VolumeResultS>* results) { m_results = results; }

int BVHSphereTracer::tracePointsAll(const std::vector<std::int32_t>&) { return -9; }

int BVHSphereTracer::tracePoints(const std::vector<std::int32_t>& ids) {
    for (std::int32_t id : ids)
        if (inside(id)) m_results->push_back(VolumeResultS{id, 0});
    return 0;
}

int BVHSphereTracer::traceEdgesAll(const std::vector<std::int32_t>&) { return -9; }

int BVHSphereTracer::traceEdges(const std::vector<std::int32_t>& ids) {
    for (std::int32_t index : ids) {
        const PolyEdgeS& e = (*m_edges)[static_cast<std::size_t>(index)];
        const bool a = inside(e.mVtxIdA[0]);
        const bool b = inside(e.mVtxIdA[1]);
        if (a && b) m_results->push_back(VolumeResultS{index, 0});
        else if (a || b) m_results->push_back(VolumeResultS{index, 1});
    }
    return 0;
}

int BVHSphereTracer::tracePointLeaf(const bvh::PointLeafData& data, std::int32_t begin, std::int32_t count) {
    for (std::int32_t i = begin; i < begin + count; ++i) {
        if (inside(data.coordinates + 3 * static_cast<std::ptrdiff_t>(i)))
            m_results->push_back(VolumeResultS{data.ids[i], 0});
    }
    return 0;
}

int BVHSphereTracer::traceEdgeLeaf(const bvh::EdgeLeafData& data, std::int32_t begin, std::int32_t count) {
    for (std::int32_t i = begin; i < begin + count; ++i) {
        const std::int32_t index = data.ids[i];
        const PolyEdgeS& e = (*data.edges)[static_cast<std::size_t>(index)];
        const bool a = inside(data.points + 3 * static_cast<std::ptrdiff_t>(e.mVtxIdA[0]));
        const bool b = inside(data.points + 3 * static_cast<std::ptrdiff_t>(e.mVtxIdA[1]));
        if (a && b) m_results->push_back(VolumeResultS{index, 0});
        else if (a || b) m_results->push_back(VolumeResultS{index, 1});
    }
    return 0;
}

} // namespace Facetta
