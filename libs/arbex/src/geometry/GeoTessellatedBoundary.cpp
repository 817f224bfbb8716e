#include <arbex/GeoTessellatedBoundary.h>

#include <cmath>
#include <exception>

namespace Vectora {

GeoTessellatedBoundary::GeoTessellatedBoundary(std::vector<Numerix::PointT<double, 3>>&& points,
                                               std::vector<Numerix::PointT<double, 2>>&& uvPoints,
                                               std::vector<double>&& parameters, std::vector<Segment>&& segments,
                                               std::vector<int>&& loopOffsets, double parameterTolerance,
                                               double distanceTolerance)
    : m_points(std::move(points)), m_uvPoints(std::move(uvPoints)), m_parameters(std::move(parameters)),
      m_segments(std::move(segments)), m_loopOffsets(std::move(loopOffsets)),
      m_uvBox(Numerix::AABBT<double, 2>::emptyBox()), m_parameterTolerance(parameterTolerance),
      m_distanceTolerance(distanceTolerance) {
    // Mismatched lists would let segment and offset indices run past the
    // samples; refuse them with the rest.
    if (m_uvPoints.size() != m_points.size() || m_parameters.size() != m_points.size())
        throw std::bad_exception();
    if (m_loopOffsets.size() < 2) throw std::bad_exception();
    for (int offset : m_loopOffsets)
        if (offset < 0 || static_cast<std::size_t>(offset) > m_points.size()) throw std::bad_exception();
    m_tree.setSource(&m_points, &m_segments);
    m_uvTree.setSource(&m_uvPoints, &m_segments);
    if (m_tree.build() != 0 || m_uvTree.build() != 0) throw std::bad_exception();
    for (int i = m_loopOffsets[0]; i < m_loopOffsets[1]; ++i) m_uvBox.add(m_uvPoints[static_cast<std::size_t>(i)]);
}

bool GeoTessellatedBoundary::isInside(const Numerix::PointT<double, 2>& uv) const {
    if (m_loopOffsets.size() < 2) return false;
    const double x = uv[0];
    const double y = uv[1];
    for (std::size_t loop = 0; loop + 1 < m_loopOffsets.size(); ++loop) {
        const int begin = m_loopOffsets[loop];
        const int end = m_loopOffsets[loop + 1];
        int winding = 0;
        for (int i = begin; i < end; ++i) {
            const auto& a = m_uvPoints[static_cast<std::size_t>(i)];
            const auto& b = m_uvPoints[static_cast<std::size_t>(i + 1 < end ? i + 1 : begin)];
            // Half-open in y, so a ray through a vertex counts it once.
            if (a[1] <= y && y < b[1]) {
                if (x < a[0] + (y - a[1]) / (b[1] - a[1]) * (b[0] - a[0])) ++winding;
            } else if (b[1] <= y && y < a[1]) {
                if (x < a[0] + (y - a[1]) / (b[1] - a[1]) * (b[0] - a[0])) --winding;
            }
        }
        if (loop == 0 ? winding == 0 : winding != 0) return false;
    }
    return true;
}

int GeoTessellatedBoundary::traceNearestSegment(Numerix::BVHSegmentTracerIT<double, 2>& tracer) const {
    return m_uvTree.trace(tracer);
}

bool GeoTessellatedBoundary::getParameterOnSegment(int segment, const Numerix::PointT<double, 2>& uv,
                                                   double& parameter) const {
    if (segment < 0 || static_cast<std::size_t>(segment) >= m_segments.size()) return false;
    const Segment& s = m_segments[static_cast<std::size_t>(segment)];
    const auto& a = m_uvPoints[static_cast<std::size_t>(s.first)];
    const auto& b = m_uvPoints[static_cast<std::size_t>(s.second)];
    const double ta = m_parameters[static_cast<std::size_t>(s.first)];
    const double tb = m_parameters[static_cast<std::size_t>(s.second)];
    const double du = b[0] - a[0];
    const double dv = b[1] - a[1];
    if (std::fabs(du) + std::fabs(dv) >= 1e-14) {
        const double f = ((uv[0] - a[0]) * du + (uv[1] - a[1]) * dv) / (du * du + dv * dv);
        parameter = ta + f * (tb - ta);
    } else {
        parameter = (ta + tb) * 0.5;
    }
    return true;
}

} // namespace Vectora

