#include "bvh/BVHTabCylTracer.h"

#include "bvh/Outline.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineI.h>

#include <numerix/MathematicalOperator.h>

namespace Facetta {

using Numerix::MathematicalOperator;
using Point3 = Numerix::PointT<double, 3>;

bool BVHTabCylTracer::setPolyLine(const std::vector<Point3>& points, const Point3& direction) {
    double unit[3];
    if (!bvh::unitDirection(direction, unit) || points.size() < 2) return false;
    m_polyline = points;
    for (int i = 0; i < 3; ++i) m_direction[i] = unit[i];
    m_dirty = true;
    return true;
}

bool BVHTabCylTracer::setPolyLine(const PolyLineI& polyline, const Point3& direction) {
    double unit[3];
    if (!bvh::unitDirection(direction, unit)) return false;
    std::vector<Point3> points;
    if (polyline.getPoints(points, false, true) < 0) return false;
    if (polyline.isClosed() && !points.empty()) points.push_back(points.front());
    m_polyline.swap(points);
    for (int i = 0; i < 3; ++i) m_direction[i] = unit[i];
    m_dirty = true;
    return true;
}

// The polyline flattened across the direction, in a frame whose x axis runs
// along its first side and whose z axis is the direction.
bool BVHTabCylTracer::prepare() {
    if (m_polyline.size() < 2 || !bvh::flatten(m_polyline, m_direction)) return false;
    Point3 x = m_polyline[1] - m_polyline[0];
    if (!x.normalize()) return false;
    const Point3 z(m_direction[0], m_direction[1], m_direction[2]);
    const Point3 y = z.cross(x);
    if (!bvh::makeFrame(x.data(), y.data(), z.data(), m_polyline[0].data(), m_toWorld, m_toLocal)) return false;
    std::vector<double> local(3 * m_polyline.size());
    auto* points = reinterpret_cast<double(*)[3]>(local.data());
    for (std::size_t k = 0; k < m_polyline.size(); ++k)
        MathematicalOperator::movePoint(points[k], m_toLocal, m_polyline[k].data());
    bvh::makeOutline(points, static_cast<int>(m_polyline.size()), false, m_profile);
    bvh::setDepthRange(m_profile, -bvh::kUnbounded, bvh::kUnbounded);
    return true;
}

int BVHTabCylTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    if (m_dirty && !prepare()) return -9;
    return 0;
}

int BVHTabCylTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    double corners[8][3], local[8][3];
    bvh::boxCorners(box, corners);
    for (int k = 0; k < 8; ++k) MathematicalOperator::movePoint(local[k], m_toLocal, corners[k]);
    for (const auto& side : bvh::kBoxSides) {
        const double points[4][3] = {{local[side[0]][0], local[side[0]][1], local[side[0]][2]},
                                     {local[side[1]][0], local[side[1]][1], local[side[1]][2]},
                                     {local[side[2]][0], local[side[2]][1], local[side[2]][2]},
                                     {local[side[3]][0], local[side[3]][1], local[side[3]][2]}};
        bvh::makeOutline(points, 4, true, m_item);
        if (bvh::meetsPolyline(m_item, m_profile) == 1) return 1;
    }
    return 0;
}

int BVHTabCylTracer::classifyFace(std::int32_t faceId, int& where) {
    double p[3][3];
    const int status = readFace(faceId, p);
    if (status != 0) return status;
    double local[3][3];
    for (int k = 0; k < 3; ++k) MathematicalOperator::movePoint(local[k], m_toLocal, p[k]);
    bvh::makeOutline(local, 3, true, m_item);
    where = bvh::meetsPolyline(m_item, m_profile) == 1 ? 1 : 0;
    return 0;
}

} // namespace Facetta
