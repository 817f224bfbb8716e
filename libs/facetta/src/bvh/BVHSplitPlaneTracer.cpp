#include "bvh/BVHSplitPlaneTracer.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <cmath>

namespace Facetta {

int BVHSplitPlaneTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    const double* lo = box.getMin().data();
    const double* hi = box.getMax().data();
    double r = 0.0, d = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double c = (lo[i] + hi[i]) / 2.0;
        r += std::abs(m_normal[i]) * (hi[i] - c);
        d += (c - m_origin[i]) * m_normal[i];
    }
    if (d < -r) return 0;
    return d > r ? 2 : 1;
}

int BVHSplitPlaneTracer::countSelected(std::int32_t faceId, int& selectedCount) const {
    selectedCount = 0;
    if (!m_mesh || !m_cloud) return -9;
    std::int32_t vids[4];
    int count = 0;
    int status = m_mesh->getVerticesOfFace(faceId, count, vids, false);
    if (status != 0) return status;
    for (int k = 0; k < 3 && k < count; ++k) {
        double p[3];
        status = m_cloud->getCoordinatesOfPoint(vids[k], p, false);
        if (status != 0) return status;
        selectedCount += selected(p) ? 1 : 0;
    }
    return 0;
}

int BVHSplitPlaneTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    return 0;
}

int BVHSplitPlaneTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    return 0;
}

int BVHSplitPlaneTracer::initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    return setTarget(mesh, cloud);
}

int BVHSplitPlaneTracer::initTrace(PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    return setTarget(cloud);
}

int BVHSplitPlaneTracer::takeAll(const std::vector<std::int32_t>& ids) {
    if (!m_results) return -9;
    for (std::int32_t id : ids) m_results->push_back(VolumeResultS{id, 0});
    return 0;
}

int BVHSplitPlaneTracer::traceFacesAll(const std::vector<std::int32_t>& ids) { return takeAll(ids); }

int BVHSplitPlaneTracer::tracePointsAll(const std::vector<std::int32_t>& ids) { return takeAll(ids); }

int BVHSplitPlaneTracer::traceFaces(const std::vector<std::int32_t>& ids, void*) {
    if (!m_results) return -9;
    for (std::int32_t id : ids) {
        int k = 0;
        const int status = countSelected(id, k);
        if (status != 0) return status;
        if (k > 0) m_results->push_back(VolumeResultS{id, k == 3 ? 0 : 1});
    }
    return 0;
}

int BVHSplitPlaneTracer::tracePoints(const std::vector<std::int32_t>& ids) {
    if (!m_results) return -9;
    for (std::int32_t id : ids) {
        double p[3];
        const int status = m_cloud->getCoordinatesOfPoint(id, p, false);
        if (status != 0) return status;
        if (selected(p)) m_results->push_back(VolumeResultS{id, 0});
    }
    return 0;
}

void BVHSplitPlaneTracer::judgeFaces(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) {
    passed.assign(ids.size(), false);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        int count = 0;
        if (countSelected(ids[k], count) != 0) return;
        passed[k] = count > 0;
    }
}

void BVHSplitPlaneTracer::judgePoints(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) {
    passed.assign(ids.size(), false);
    if (!m_cloud) return;
    for (std::size_t k = 0; k < ids.size(); ++k) {
        double p[3];
        if (m_cloud->getCoordinatesOfPoint(ids[k], p, false) != 0) return;
        passed[k] = selected(p);
    }
}

bool BVHSplitPlaneTracer::setPlane(const double* normal, const double* point) {
    if (!normal || !point) return false;
    for (int i = 0; i < 3; ++i) {
        m_normal[i] = normal[i];
        m_origin[i] = point[i];
    }
    return true;
}

bool BVHSplitPlaneTracer::setPlane(const Numerix::PointT<double, 3>& normal, const Numerix::PointT<double, 3>& point) {
    return setPlane(normal.data(), point.data());
}

void BVHSplitPlaneTracer::setResultContainer(std::vector<VolumeResultS>* results) { m_results = results; }

} // namespace Facetta
