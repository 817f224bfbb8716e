#include <numerix/AreaS.h>

namespace Numerix {

bool AreaS::setArea(const std::vector<PointT<double, 2>>& points) {
    if (points.size() < 2) return false;
    clear();
    return addArea(points);
}

bool AreaS::addArea(const std::vector<PointT<double, 2>>& points) {
    if (points.size() < 2) return false;
    if (m_segments.empty()) m_box.reset();
    m_segments.reserve(m_segments.size() + points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointT<double, 2>& a = points[i];
        const PointT<double, 2>& b = points[(i + 1) % points.size()];
        SegmentS s;
        s.start = a;
        s.vector = b - a;
        s.box.reset();
        s.box.add(a);
        s.box.add(b);
        m_box.add(s.box);
        m_segments.push_back(s);
    }
    return true;
}

void AreaS::clear() {
    m_segments.clear();
    m_box = AABBT<double, 2>();
}

bool AreaS::contains(const PointT<double, 2>& point) const {
    if (m_segments.empty() || !m_box.contains(point)) return false;
    const double px = point[0], py = point[1];
    int winding = 0;
    for (const SegmentS& s : m_segments) {
        const double y0 = s.start[1], y1 = s.start[1] + s.vector[1];
        if (y0 <= py && py < y1) {
            // upward: the crossing lies right of the point when the point is
            // strictly left of the segment
            const double side = s.vector[0] * (py - y0) - s.vector[1] * (px - s.start[0]);
            if (side > 0.0) ++winding;
        } else if (y1 <= py && py < y0) {
            const double side = s.vector[0] * (py - y0) - s.vector[1] * (px - s.start[0]);
            if (side < 0.0) --winding;
        }
    }
    return winding != 0;
}

bool AreaS::contains(const double* point) const {
    if (!point) return false;
    return contains(PointT<double, 2>(point[0], point[1]));
}

} // namespace Numerix
