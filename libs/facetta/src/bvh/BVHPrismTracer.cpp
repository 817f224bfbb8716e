#include "bvh/BVHPrismTracer.h"

#include "bvh/Outline.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <cmath>

namespace Facetta {

using Numerix::MathematicalOperator;
using Point3 = Numerix::PointT<double, 3>;

namespace {

// A side touching the outline's side within this much of its parameter
// range still crosses it.
constexpr bvh::CrossWindow kWindow{-1e-14, 1.00000000000001, false};

} // namespace

bool BVHPrismTracer::setPrism(const std::vector<Point3>& polygon, const Point3& direction) {
    double unit[3];
    if (!bvh::unitDirection(direction, unit) || polygon.size() < 3) return false;
    m_polygon = polygon;
    std::copy(unit, unit + 3, m_direction);
    m_dirty = true;
    return true;
}

bool BVHPrismTracer::setPrism(const PolyLineI& polygon, const Point3& direction) {
    double unit[3];
    if (!bvh::unitDirection(direction, unit) || !polygon.isClosed()) return false;
    std::vector<Point3> points;
    if (polygon.getPoints(points, false, true) < 0) return false;
    m_polygon.swap(points);
    std::copy(unit, unit + 3, m_direction);
    m_dirty = true;
    return true;
}

bool BVHPrismTracer::setRange(double nearDepth, double farDepth) {
    if (!(nearDepth < farDepth)) return false;
    m_near = nearDepth;
    m_far = farDepth;
    m_dirty = true;
    return true;
}

// The polygon flattened across the direction, in a frame whose z axis is the
// direction and whose origin is the polygon's first point.
bool BVHPrismTracer::prepare() {
    if (m_polygon.size() < 3) return false;
    double x[3], y[3];
    if (MathematicalOperator::getXYVectorFromZVector(m_direction, x, y) < 0) return false;
    if (!bvh::makeFrame(x, y, m_direction, m_polygon[0].data(), m_toWorld, m_toLocal)) return false;
    if (!bvh::flatten(m_polygon, m_direction)) return false;
    std::vector<double> local(3 * m_polygon.size());
    auto* points = reinterpret_cast<double(*)[3]>(local.data());
    for (std::size_t k = 0; k < m_polygon.size(); ++k)
        MathematicalOperator::movePoint(points[k], m_toLocal, m_polygon[k].data());
    bvh::makeOutline(points, static_cast<int>(m_polygon.size()), true, m_outline);
    if (m_rangeEnabled) {
        bvh::setDepthRange(m_outline, m_near, m_far);
        for (int i = 0; i < 3; ++i) {
            m_worldMin[i] = bvh::kUnbounded;
            m_worldMax[i] = -bvh::kUnbounded;
        }
        for (const Point3& p : m_polygon)
            for (double depth : {m_near, m_far})
                for (int i = 0; i < 3; ++i) {
                    const double c = p[i] + depth * m_direction[i];
                    m_worldMin[i] = std::min(m_worldMin[i], c);
                    m_worldMax[i] = std::max(m_worldMax[i], c);
                }
    } else {
        bvh::setDepthRange(m_outline, -bvh::kUnbounded, bvh::kUnbounded);
        for (int i = 0; i < 3; ++i) {
            m_worldMin[i] = -bvh::kUnbounded;
            m_worldMax[i] = bvh::kUnbounded;
        }
    }
    return true;
}

int BVHPrismTracer::setTarget(PolyHedronI* mesh, PointCloudI* cloud) {
    m_mesh = mesh;
    m_cloud = cloud;
    return m_dirty && !prepare() ? -9 : 0;
}

int BVHPrismTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    return m_dirty && !prepare() ? -9 : 0;
}

int BVHPrismTracer::initTrace(const std::vector<PolyEdgeS>* edges, PointCloudI* cloud, std::int32_t) {
    if (!m_results) return -9;
    m_edges = edges;
    m_cloud = cloud;
    return m_dirty && !prepare() ? -9 : 0;
}

// Rules out boxes beside the swept volume's bound, then boxes apart from the
// outline's box along one of the prism's own axes.
int BVHPrismTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    for (int i = 0; i < 3; ++i)
        if (box.getMax()[i] < m_worldMin[i] || m_worldMax[i] < box.getMin()[i]) return 0;
    double centre[3], half[3], c[3];
    for (int i = 0; i < 3; ++i) {
        centre[i] = 0.5 * (box.getMin()[i] + box.getMax()[i]);
        half[i] = 0.5 * (box.getMax()[i] - box.getMin()[i]);
    }
    MathematicalOperator::movePoint(c, m_toLocal, centre);
    for (int j = 0; j < 3; ++j) {
        const double r = std::abs(half[0] * m_toWorld(0, j)) + std::abs(half[1] * m_toWorld(1, j)) +
                         std::abs(half[2] * m_toWorld(2, j));
        if (m_outline.min[j] > c[j] + r || c[j] - r > m_outline.max[j]) return 0;
    }
    return 1;
}

bool BVHPrismTracer::inside(const double* p) const {
    double q[3];
    MathematicalOperator::movePoint(q, m_toLocal, p);
    if (m_rangeEnabled && !(m_near <= q[2] && q[2] <= m_far)) return false;
    return bvh::encloses(m_outline, q[0], q[1]);
}

// With the range enabled the item is first cut to the depth range: what is
// left is tested across the direction, and an item that was cut is never
// wholly inside.
int BVHPrismTracer::classify(const double (*points)[3], int n) {
    double local[4][3], kept[6][3];
    for (int k = 0; k < n; ++k) MathematicalOperator::movePoint(local[k], m_toLocal, points[k]);
    if (!m_rangeEnabled) {
        bvh::makeOutline(local, n, true, m_item);
        return bvh::meetsArea(m_item, m_outline, kWindow);
    }
    bool cut = false;
    const int m = bvh::clipDepth(local, n, m_near, m_far, kept, cut);
    if (m == 0) return 0;
    bvh::makeOutline(kept, m, true, m_item);
    const int where = bvh::meetsArea(m_item, m_outline, kWindow);
    return where == 2 && cut ? 1 : where;
}

int BVHPrismTracer::classifyFace(std::int32_t faceId, int& where) {
    double p[3][3];
    const int status = readFace(faceId, p);
    if (status != 0) return status;
    where = classify(p, 3);
    return 0;
}

int BVHPrismTracer::traceEdgesAll(const std::vector<std::int32_t>& ids) { return appendAll(ids); }

// An edge whose ends cannot be read is passed over.
int BVHPrismTracer::traceEdges(const std::vector<std::int32_t>& ids) {
    if (!m_edges) return 0;
    for (std::int32_t id : ids) {
        if (id < 0 || static_cast<std::size_t>(id) >= m_edges->size()) continue;
        const PolyEdgeS& edge = (*m_edges)[static_cast<std::size_t>(id)];
        double p[2][3];
        if (m_cloud->getCoordinatesOfPoint(edge[0], p[0], true) != 0 ||
            m_cloud->getCoordinatesOfPoint(edge[1], p[1], true) != 0)
            continue;
        const int where = classify(p, 2);
        if (where > 0) m_results->push_back(VolumeResultS{id, where == 2 ? 0 : 1});
    }
    return 0;
}

} // namespace Facetta
