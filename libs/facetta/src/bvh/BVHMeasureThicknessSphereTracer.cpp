#include "bvh/BVHMeasureThicknessSphereTracer.h"

#include "bvh/FaceCorners.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <limits>

namespace Facetta {

bool BVHMeasureThicknessSphereTracer::setStartPoint(const double* start, const double* direction) {
    if (!start || !direction) return false;
    m_start = Point3(start);
    m_direction = Point3(direction);
    return true;
}

bool BVHMeasureThicknessSphereTracer::setStartPoint(const Point3& start, const Point3& direction) {
    m_start = start;
    m_direction = direction;
    return true;
}

bool BVHMeasureThicknessSphereTracer::setMaxThickness(double thickness) {
    if (!(thickness > 0.0)) return false;
    m_maxRadius = thickness * 0.5;
    return true;
}

bool BVHMeasureThicknessSphereTracer::getResult(double& thickness, std::int32_t* face, Point3* point) const {
    if (!m_found) return false;
    thickness = 2.0 * m_radius;
    if (face) *face = m_bestFace;
    if (point) *point = m_touch;
    return true;
}

int BVHMeasureThicknessSphereTracer::initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t) {
    m_found = false;
    m_mesh = mesh;
    m_cloud = cloud;
    if (m_limitEnabled) {
        m_centre = m_start + m_direction * m_maxRadius;
        m_radius = m_maxRadius;
        m_radiusSquared = m_maxRadius * m_maxRadius;
    } else {
        m_centre = m_start;
        m_radius = 1.7976931348623157e308;
        m_radiusSquared = std::numeric_limits<double>::infinity();
    }
    return mesh && cloud ? 0 : -1;
}

int BVHMeasureThicknessSphereTracer::traceItems(const std::vector<std::int32_t>& ids, void*) {
    const RollingBallStep step(m_start, m_direction);
    for (std::int32_t id : ids) {
        if (id == m_sourceFace) continue;
        double p[3][3];
        const int status = bvh::readFirstCorners(*m_mesh, *m_cloud, id, p, false);
        if (status != 0) return status;
        const Point3 v[3] = {Point3(p[0]), Point3(p[1]), Point3(p[2])};
        RollingBallStep::Ball ball{m_radius, m_centre, m_touch};
        if (step.shrink(v[0], v[1], v[2], ball) != 0) continue;
        m_radius = ball.radius;
        m_centre = ball.centre;
        m_touch = ball.touch;
        m_radiusSquared = m_radius * m_radius;
        m_bestFace = id;
        m_found = true;
    }
    return 0;
}

} // namespace Facetta
