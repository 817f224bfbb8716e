#include "bvh/BVHPipeTracer.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyLineI.h>

#include <numerix/MathematicalOperator.h>

#include <algorithm>

namespace Facetta {

using Numerix::MathematicalOperator;

namespace {

// Shorter pairs of consecutive points make no segment.
constexpr double kMinSquaredLength = 1e-28;

double squaredDistance(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

} // namespace

bool BVHPipeTracer::rebuild() {
    m_segments.clear();
    if (m_points.size() < 2) return false;
    m_segments.resize(m_points.size() - 1);
    m_bound = Numerix::AABBT<double, 3>::emptyBox();
    bool any = false;
    for (std::size_t k = 0; k + 1 < m_points.size(); ++k) {
        Segment& s = m_segments[k];
        const double* a = m_points[k].data();
        const double* b = m_points[k + 1].data();
        if (squaredDistance(a, b) < kMinSquaredLength) continue;
        s.valid = true;
        Numerix::PointT<double, 3> low, high;
        for (int i = 0; i < 3; ++i) {
            s.start[i] = a[i];
            s.end[i] = b[i];
            low[i] = std::min(a[i], b[i]) - m_radius;
            high[i] = std::max(a[i], b[i]) + m_radius;
        }
        s.box = Numerix::AABBT<double, 3>(low, high);
        m_bound.add(s.box);
        any = true;
    }
    if (!any) return false;
    m_changed = false;
    return true;
}

int BVHPipeTracer::checkBox(const Numerix::AABBT<double, 3>& box) {
    if (!box.intersects(m_bound)) return 0;
    for (const Segment& s : m_segments)
        if (s.valid && box.intersects(s.box)) return 1;
    return 0;
}

int BVHPipeTracer::holds(const Segment& segment, const double* p) const {
    const double direction[3] = {segment.end[0] - segment.start[0], segment.end[1] - segment.start[1],
                                 segment.end[2] - segment.start[2]};
    double foot[3];
    double t = 0.0;
    if (MathematicalOperator::getNearestPntOfLine(segment.start, direction, p, foot, nullptr, &t) != 0) return -1;
    if (t < 0.0 || t > 1.0) {
        if (!m_roundEnds) return 0;
        return squaredDistance(p, t < 0.0 ? segment.start : segment.end) <= m_radiusSquared ? 1 : 0;
    }
    return squaredDistance(p, foot) <= m_radiusSquared ? 1 : 0;
}

bool BVHPipeTracer::inside(const double* p) const {
    const Numerix::PointT<double, 3> q(p[0], p[1], p[2]);
    for (const Segment& s : m_segments) {
        if (!s.valid || !s.box.contains(q)) continue;
        const int held = holds(s, p);
        if (held < 0) return false;
        if (held > 0) return true;
    }
    return false;
}

int BVHPipeTracer::setTarget(PointCloudI* cloud) {
    m_cloud = cloud;
    if (m_changed && !rebuild()) return -21;
    return 0;
}

bool BVHPipeTracer::setPipe(const std::vector<Numerix::PointT<double, 3>>& points, double radius, bool roundEnds) {
    if (!(radius > 0.0) || points.size() < 2) return false;
    m_points = points;
    m_radius = radius;
    m_radiusSquared = radius * radius;
    m_roundEnds = roundEnds;
    m_changed = true;
    return true;
}

bool BVHPipeTracer::setPipe(const PolyLineI& polyline, double radius, bool roundEnds) {
    if (!(radius > 0.0)) return false;
    // Read aside so that a refused polyline leaves the previous pipe whole.
    std::vector<Numerix::PointT<double, 3>> points;
    const int status = polyline.getPoints(points, false, true);
    if (status == 1 && !points.empty()) points.push_back(points.front());
    else if (status != 0) return false;
    return setPipe(points, radius, roundEnds);
}

} // namespace Facetta
