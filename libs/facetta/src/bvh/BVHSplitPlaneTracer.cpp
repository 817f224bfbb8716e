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

int BVHSplitPlaneTracer::classifyFace(std::int32_t faceId, int& where) const {
    where = 0;
    if (!m_mesh || !m_cloud) return -9;
    std::int32_t vids[4];
    int count = 0;
    int status = m_mesh->getVerticesOfFace(faceId, count, vids, false);
    if (status != 0) return status;
    int selectedCount = 0;
    for (int k = 0; k < 3 && k < count; ++k) {
        double p[3];
        status = m_cloud->getCoordinatesOfPoint(vids[k], p, false);
        if (status != 0) return status;
        selectedCount += inside(p) ? 1 : 0;
    }
    where = selectedCount == 3 ? 2 : (selectedCount > 0 ? 1 : 0);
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

} // namespace Facetta
