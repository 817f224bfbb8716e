#include "bvh/BVHPyramidTracer.h"

#include "bvh/Outline.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>

namespace Facetta {

using Numerix::MathematicalOperator;
using Point3 = Numerix::PointT<double, 3>;

bool BVHPyramidTracer::setPyramid(const std::vector<Point3>& polygon, const Point3& apex, const Point3& direction) {
    double unit[3];
    if (!bvh::unitDirection(direction, unit) || polygon.size() < 3) return false;
    m_polygon = polygon;
    apex.copyTo(m_apex);
    std::copy(unit, unit + 3, m_direction);
    m_dirty = true;
    return true;
}

bool BVHPyramidTracer::setPyramid(const PolyLineI& polygon, const Point3& apex, const Point3& direction) {
    double unit[3];
    if (!bvh::unitDirection(direction, unit) || !polygon.isClosed()) return false;
    std::vector<Point3> points;
    if (polygon.getPoints(points, false, true) < 0) return false;
    m_polygon.swap(points);
    apex.copyTo(m_apex);
    std::copy(unit, unit + 3, m_direction);
    m_dirty = true;
    return true;
}

bool BVHPyramidTracer::setRange(double nearDepth, double farDepth) {
    if (!(nearDepth < farDepth)) return false;
    m_near = nearDepth;
    m_far = farDepth;
    m_dirty = true;
    return true;
}

// The polygon flattened across the direction, in a frame at the apex's foot
// on its plane; the apex sits at depth -focal. An apex on or beyond the
// plane has no pyramid through the polygon.
bool BVHPyramidTracer::prepare() {
    if (m_polygon.size() < 3 || !bvh::flatten(m_polygon, m_direction)) return false;
    double foot[3];
    if (MathematicalOperator::getProjectPoint(m_polygon[0].data(), m_direction, m_apex, m_direction, foot,
                                              &m_focal) != Numerix::eMathSuccess)
        return false;
    if (!(m_focal > 0.0)) return false;
    Point3 x = m_polygon[1] - m_polygon[0];
    if (!x.normalize()) return false;
    const Point3 z(m_direction[0], m_direction[1], m_direction[2]);
    const Point3 y = z.cross(x);
    if (!bvh::makeFrame(x.data(), y.data(), z.data(), foot, m_toWorld, m_toLocal)) return false;
    std::vector<double> local(3 * m_polygon.size());
    auto* points = reinterpret_cast<double(*)[3]>(local.data());
    for (std::size_t k = 0; k < m_polygon.size(); ++k)
        MathematicalOperator::movePoint(points[k], m_toLocal, m_polygon[k].data());
    bvh::makeOutline(points, static_cast<int>(m_polygon.size()), true, m_outline);
    if (!m_rangeEnabled) {
        bvh::setDepthRange(m_outline, -bvh::kUnbounded, bvh::kUnbounded);
        return true;
    }
    bvh::setDepthRange(m_outline, m_near, m_far);
    for (int i = 0; i < 3; ++i) {
        m_worldMin[i] = bvh::kUnbounded;
        m_worldMax[i] = -bvh::kUnbounded;
    }
    for (const Point3& p : m_polygon)
        for (double depth : {m_near, m_far}) {
            const double scale = (depth + m_focal) / m_focal;
            for (int i = 0; i < 3; ++i) {
                const double c = foot[i] + depth * m_direction[i] + (p[i] - foot[i]) * scale;
                m_worldMin[i] = std::min(m_worldMin[i], c);
                m_worldMax[i] = std::max(m_worldMax[i], c);
            }
        }
    return true;
}

int BVHPyramidTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    return m_dirty && !prepare() ? -9 : 0;
}

int BVHPyramidTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    return m_dirty && !prepare() ? -9 : 0;
}

// With the range enabled the points are first cut to the depth range (what
// is left stays in front of the apex); a cut item is never wholly inside.
int BVHPyramidTracer::classifyLocal(const double (*local)[3], int n) {
    double kept[6][3];
    bool cut = false;
    int m = n;
    if (m_rangeEnabled) {
        m = bvh::clipDepth(local, n, m_near, m_far, kept, cut);
        if (m == 0) return 0;
    } else {
        for (int k = 0; k < n; ++k) std::copy(local[k], local[k] + 3, kept[k]);
    }
    for (int k = 0; k < m; ++k) {
        const double s = m_focal / (m_focal + kept[k][2]);
        kept[k][0] *= s;
        kept[k][1] *= s;
    }
    bvh::makeOutline(kept, m, true, m_item);
    const int where = bvh::meetsArea(m_item, m_outline, bvh::CrossWindow{});
    return where == 2 && cut ? 1 : where;
}

int BVHPyramidTracer::classify(const double (*points)[3], int n) {
    double local[4][3];
    for (int k = 0; k < n; ++k) {
        MathematicalOperator::movePoint(local[k], m_toLocal, points[k]);
        if (!inFront(local[k])) return -1;
    }
    return classifyLocal(local, n);
}

// Boxes meeting the bound of the limited pyramid are descended at once;
// otherwise the box's sides decide, and a box whose every side lies wholly
// inside is taken whole.
int BVHPyramidTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    bool overlaps = true;
    for (int i = 0; i < 3; ++i)
        if (box.getMax()[i] < m_worldMin[i] || m_worldMax[i] < box.getMin()[i]) overlaps = false;
    if (overlaps) return 1;
    double corners[8][3], local[8][3];
    bvh::boxCorners(box, corners);
    bool anyInFront = false;
    for (int k = 0; k < 8; ++k) {
        MathematicalOperator::movePoint(local[k], m_toLocal, corners[k]);
        anyInFront = anyInFront || inFront(local[k]);
    }
    if (!anyInFront) return 0;
    int whole = 0;
    for (const auto& side : bvh::kBoxSides) {
        double points[4][3];
        for (int k = 0; k < 4; ++k) {
            std::copy(local[side[k]], local[side[k]] + 3, points[k]);
            if (!inFront(points[k])) return 1;
        }
        const int where = classifyLocal(points, 4);
        if (where == 1) return 1;
        whole += where == 2 ? 1 : 0;
    }
    // Sides disagreeing (only by rounding) leave the items to their own tests.
    return whole == 6 ? 2 : (whole == 0 ? 0 : 1);
}

bool BVHPyramidTracer::inside(const double* p) const {
    double q[3];
    MathematicalOperator::movePoint(q, m_toLocal, p);
    if (m_rangeEnabled && !(m_near <= q[2] && q[2] <= m_far)) return false;
    if (!inFront(q)) return false;
    const double s = m_focal / (m_focal + q[2]);
    return bvh::encloses(m_outline, q[0] * s, q[1] * s);
}

int BVHPyramidTracer::classifyFace(std::int32_t faceId, int& where) {
    double p[3][3];
    const int status = readFace(faceId, p);
    if (status != 0) return status;
    where = classify(p, 3);
    return 0;
}

} // namespace Facetta
