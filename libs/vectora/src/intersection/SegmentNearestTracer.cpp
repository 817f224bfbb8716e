// Nearest segment to a point, driven by a segment tree.
#include <vectora/SegmentNearestTracer.h>

#include <cmath>
#include <limits>

namespace Vectora {

namespace {

double squaredDistanceToSegment(const Numerix::PointT<double, 3>& p, const Numerix::PointT<double, 3>& a,
                                const Numerix::PointT<double, 3>& b)
{
    const Numerix::PointT<double, 3> ab = b - a;
    const double l = ab.squaredLength();
    double t = l > 0.0 ? (p - a).dot(ab) / l : 0.0;
    if (t < 0.0) t = 0.0;
    if (t > 1.0) t = 1.0;
    return (a + ab * t).squaredDistance(p);
}

} // namespace

SegmentNearestTracer::SegmentNearestTracer(double distanceLimit)
    : m_limited(distanceLimit >= 0.0), m_limit(distanceLimit >= 0.0 ? distanceLimit : 0.0)
{
    restart();
}

void SegmentNearestTracer::restart()
{
    m_found = false;
    m_id = -1;
    m_bestSquared = m_limited ? m_limit * m_limit : std::numeric_limits<double>::max();
}

void SegmentNearestTracer::setQueryPoint(const Numerix::PointT<double, 3>& point)
{
    m_query = point;
    restart();
}

int SegmentNearestTracer::checkBox(const Numerix::AABBT<double, 3>& box)
{
    return box.getSquaredDistance(m_query) <= m_bestSquared ? 1 : 0;
}

int SegmentNearestTracer::chooseOrder(const Numerix::AABBT<double, 3>& firstBox, bool,
                                      const Numerix::AABBT<double, 3>& secondBox, bool)
{
    return secondBox.getSquaredDistance(m_query) < firstBox.getSquaredDistance(m_query) ? 0 : 1;
}

int SegmentNearestTracer::setSegments(const std::vector<Numerix::PointT<double, 3>>* points,
                                      const std::vector<Segment>* segments)
{
    m_points = points;
    m_segments = segments;
    return 0;
}

int SegmentNearestTracer::traceAll(const std::vector<std::int32_t>& ids) { return traceItems(ids); }

int SegmentNearestTracer::traceItems(const std::vector<std::int32_t>& ids)
{
    if (!m_points || !m_segments) return -2;
    for (std::int32_t id : ids) {
        if (id < 0 || static_cast<std::size_t>(id) >= m_segments->size()) continue;
        const Segment& s = (*m_segments)[static_cast<std::size_t>(id)];
        if (s.first < 0 || s.second < 0 || static_cast<std::size_t>(s.first) >= m_points->size() ||
            static_cast<std::size_t>(s.second) >= m_points->size())
            continue;
        const double d = squaredDistanceToSegment(m_query, (*m_points)[static_cast<std::size_t>(s.first)],
                                                  (*m_points)[static_cast<std::size_t>(s.second)]);
        if (d < m_bestSquared || (!m_found && d <= m_bestSquared)) {
            m_bestSquared = d;
            m_found = true;
            m_id = id;
        }
    }
    return 0;
}

double SegmentNearestTracer::getDistance() const
{
    return m_found ? std::sqrt(m_bestSquared) : (m_limited ? m_limit : std::numeric_limits<double>::max());
}

} // namespace Vectora
