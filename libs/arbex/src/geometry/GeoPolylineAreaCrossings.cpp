#include <arbex/GeoPolylineArea.h>

#include <cmath>

namespace Vectora {

namespace {

using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;

bool overlaps(const Box2& a, const Box2& b) {
    for (int k = 0; k < 2; ++k)
        if (a.getMin()[k] > b.getMax()[k] || b.getMin()[k] > a.getMax()[k]) return false;
    return true;
}

Box2 segmentBox(const P3& a, const P3& b, double grow) {
    return Box2(P2(std::min(a[0], b[0]) - grow, std::min(a[1], b[1]) - grow),
                P2(std::max(a[0], b[0]) + grow, std::max(a[1], b[1]) + grow));
}

} // namespace

bool GeoPolylineArea::build() {
    m_boxes.clear();
    m_box = Box2::emptyBox();
    m_built = false;
    for (const auto* points : m_boundaries) {
        if (!points) return false;
        Box2 box = Box2::emptyBox();
        for (const P3& p : *points) box.add(P2(p[0], p[1]));
        m_box.add(box.getMin());
        m_box.add(box.getMax());
        m_boxes.push_back(box);
    }
    m_built = true;
    return true;
}

bool GeoPolylineArea::isInside(double x, double y) const {
    if (x < m_box.getMin()[0] || x > m_box.getMax()[0] || y < m_box.getMin()[1] || y > m_box.getMax()[1])
        return false;
    int winding = 0;
    for (std::size_t b = 0; b < m_boundaries.size(); ++b) {
        const auto* points = m_boundaries[b];
        if (!points) return false;
        const std::size_t n = points->size();
        for (std::size_t k = 0; k + 1 < n; ++k) {
            const P3& p = (*points)[m_reversed[b] ? n - 1 - k : k];
            const P3& q = (*points)[m_reversed[b] ? n - 2 - k : k + 1];
            const bool up = p[1] <= y && y < q[1], down = q[1] <= y && y < p[1];
            if (!up && !down) continue;
            const double at = p[0] + (y - p[1]) * (q[0] - p[0]) / (q[1] - p[1]);
            if (x < at) winding += up ? 1 : -1;
        }
    }
    return winding != 0;
}

bool GeoPolylineArea::intersectSegment(const P3& a, const P3& b, double margin,
                                       std::vector<CrossingS>* crossings) const {
    const Box2 query = segmentBox(a, b, margin);
    if (m_built && !overlaps(query, m_box)) return false;
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    bool found = false;
    for (std::size_t l = 0; l < m_boundaries.size(); ++l) {
        const auto* points = m_boundaries[l];
        if (!points) break;
        if (m_built && l < m_boxes.size() && !overlaps(m_boxes[l], query)) continue;
        for (std::size_t k = 0; k + 1 < points->size(); ++k) {
            const P3& s = (*points)[k];
            const P3& t = (*points)[k + 1];
            if (!overlaps(segmentBox(s, t, margin), query)) continue;
            const double ex = t[0] - s[0], ey = t[1] - s[1];
            const double c = ex * dy - ey * dx;
            if (std::abs(c) < 1e-14) continue;
            const double wx = a[0] - s[0], wy = a[1] - s[1];
            const double u = (wx * dy - wy * dx) / c;
            const double f = (wx * ey - wy * ex) / c;
            if (u < -margin || u > 1.0 + margin || f < -margin || f > 1.0 + margin) continue;
            found = true;
            if (!crossings) return true;
            crossings->push_back({static_cast<int>(l), static_cast<int>(k), u, 0, f});
        }
    }
    return found;
}

bool GeoPolylineArea::intersectPolyline(const std::vector<P3>& points, double margin,
                                        std::vector<CrossingS>* crossings) const {
    if (points.size() < 2) return false;
    if (m_built) {
        Box2 box = Box2::emptyBox();
        for (const P3& p : points) box.add(P2(p[0], p[1]));
        if (!overlaps(box, m_box)) return false;
    }
    bool found = false;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const std::size_t before = crossings ? crossings->size() : 0;
        if (!intersectSegment(points[k], points[k + 1], margin, crossings)) continue;
        found = true;
        if (!crossings) return true;
        for (std::size_t i = before; i < crossings->size(); ++i) (*crossings)[i].querySegment = static_cast<int>(k);
    }
    return found;
}

} // namespace Vectora
