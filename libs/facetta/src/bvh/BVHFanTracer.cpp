#include "bvh/BVHFanTracer.h"

#include "bvh/Outline.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>

namespace Facetta {

using Numerix::MathematicalOperator;
using Point3 = Numerix::PointT<double, 3>;

bool BVHFanTracer::setFan(const std::vector<Point3>& points, const Point3& apex, const Point3& direction) {
    double unit[3];
    if (!bvh::unitDirection(direction, unit) || points.size() < 2) return false;
    m_points = points;
    apex.copyTo(m_apex);
    std::copy(unit, unit + 3, m_direction);
    m_changed = true;
    return true;
}

bool BVHFanTracer::setFan(const PolyLineI& polyline, const Point3& apex, const Point3& direction) {
    double unit[3];
    if (!bvh::unitDirection(direction, unit)) return false;
    std::vector<Point3> points;
    const int status = polyline.getPoints(points, false, true);
    if (status == 1 && !points.empty()) points.push_back(points.front());  // closed
    else if (status != 0) return false;
    m_points.swap(points);
    apex.copyTo(m_apex);
    std::copy(unit, unit + 3, m_direction);
    m_changed = true;
    return true;
}

// The polyline flattened across the direction, in a frame at the apex's
// foot on its plane: the polyline at depth 0, the apex at -depth. A plane on
// or behind the apex holds no ray of the fan.
bool BVHFanTracer::rebuild() {
    if (m_points.size() < 2 || !bvh::flatten(m_points, m_direction)) return false;
    double foot[3];
    if (MathematicalOperator::getProjectPoint(m_points[0].data(), m_direction, m_apex, m_direction, foot,
                                              &m_depth) != Numerix::eMathSuccess)
        return false;
    if (!(m_depth > 0.0)) return false;
    Point3 x = m_points[1] - m_points[0];
    if (!x.normalize()) return false;
    const Point3 z(m_direction[0], m_direction[1], m_direction[2]);
    const Point3 y = z.cross(x);
    if (!bvh::makeFrame(x.data(), y.data(), z.data(), foot, m_frame, m_toLocal)) return false;
    std::vector<double> local(3 * m_points.size());
    auto* points = reinterpret_cast<double(*)[3]>(local.data());
    for (std::size_t k = 0; k < m_points.size(); ++k)
        MathematicalOperator::movePoint(points[k], m_toLocal, m_points[k].data());
    bvh::makeOutline(points, static_cast<int>(m_points.size()), false, m_line);
    bvh::setDepthRange(m_line, -bvh::kUnbounded, bvh::kUnbounded);
    return true;
}

int BVHFanTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    return m_changed && !rebuild() ? -9 : 0;
}

bool BVHFanTracer::project(const double (*local)[3], int n) {
    double flat[4][3];
    for (int k = 0; k < n; ++k) {
        const double s = m_depth + local[k][2];
        if (!(s > 0.0)) return false;
        flat[k][0] = local[k][0] * m_depth / s;
        flat[k][1] = local[k][1] * m_depth / s;
        flat[k][2] = local[k][2];
    }
    bvh::makeOutline(flat, n, true, m_item);
    return true;
}

int BVHFanTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    double corners[8][3], local[8][3];
    bvh::boxCorners(box, corners);
    bool anyInFront = false;
    for (int k = 0; k < 8; ++k) {
        MathematicalOperator::movePoint(local[k], m_toLocal, corners[k]);
        anyInFront = anyInFront || m_depth + local[k][2] > 0.0;
    }
    if (!anyInFront) return 0;
    for (const auto& side : bvh::kBoxSides) {
        double points[4][3];
        for (int k = 0; k < 4; ++k) std::copy(local[side[k]], local[side[k]] + 3, points[k]);
        if (!project(points, 4) || bvh::meetsPolyline(m_item, m_line) == 1) return 1;
    }
    return 0;
}

int BVHFanTracer::classifyFace(std::int32_t faceId, int& where) {
    double p[3][3];
    const int status = readFace(faceId, p);
    if (status != 0) return status;
    double local[3][3];
    for (int k = 0; k < 3; ++k) MathematicalOperator::movePoint(local[k], m_toLocal, p[k]);
    where = project(local, 3) && bvh::meetsPolyline(m_item, m_line) == 1 ? 1 : 0;
    return 0;
}

} // namespace Facetta
