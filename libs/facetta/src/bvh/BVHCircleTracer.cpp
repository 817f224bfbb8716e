#include "bvh/BVHCircleTracer.h"

#include <facetta/PointCloudI.h>

namespace Facetta {

BVHCircleTracerI* createBVHCircleTracer() { return new BVHCircleTracer(); }

const double* BVHCircleTracer::coordinates(std::int32_t id) const {
    if (!m_cloud) return nullptr;
    const std::vector<Numerix::PointT<double, 3>>& points = m_cloud->getPointArray();
    if (id < 0 || static_cast<std::size_t>(id) >= points.size()) return nullptr;
    return points[static_cast<std::size_t>(id)].data();
}

int BVHCircleTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    m_radiusSquared = m_radius * m_radius;
    for (int i = 0; i < 3; ++i) {
        m_boxMin[i] = m_centre[i] - m_radius;
        m_boxMax[i] = m_centre[i] + m_radius;
    }
    return 0;
}

int BVHCircleTracer::initTrace(PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    return setTarget(cloud);
}

int BVHCircleTracer::traceAll(const std::vector<std::int32_t>&) { return -9; }

int BVHCircleTracer::traceItems(const std::vector<std::int32_t>& ids) {
    for (std::int32_t id : ids) {
        const double* p = coordinates(id);
        if (!p) continue;
        const double da = p[m_first] - m_centre[m_first], db = p[m_second] - m_centre[m_second];
        if (-m_radius < da && da < m_radius && -m_radius < db && db < m_radius)
            m_results->push_back(CircleResultS{id, false});
    }
    return 0;
}

void BVHCircleTracer::judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) {
    passed.assign(ids.size(), false);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        const double* p = coordinates(ids[k]);
        if (!p) continue;
        const double da = p[m_first] - m_centre[m_first], db = p[m_second] - m_centre[m_second];
        passed[k] = da * da + db * db < m_radiusSquared;
    }
}

void BVHCircleTracer::setCenter(const Numerix::PointT<double, 3>& centre) { setCenter(centre[0], centre[1], centre[2]); }

void BVHCircleTracer::setCenter(double x, double y, double z) {
    m_centre[0] = x;
    m_centre[1] = y;
    m_centre[2] = z;
}

bool BVHCircleTracer::setRadius(double radius) {
    if (!(radius >= 0.0)) return false;
    m_radius = radius;
    return true;
}

void BVHCircleTracer::setResultContainer(std::vector<CircleResultS>* results) { m_results = results; }

void BVHCircleTracer::setPlane(int plane) {
    m_first = plane == 0 ? 1 : 0;
    m_second = plane == 0 || plane == 1 ? 2 : 1;
}

} // namespace Facetta
