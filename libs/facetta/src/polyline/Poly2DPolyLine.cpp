#include "polyline/Poly2DPolyLine.h"

#include <vectora/GeoPlaneI.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace Facetta {

using Point2 = Poly2DPolyLineI::Point2;

namespace {

constexpr double kCoincident2 = 1e-28;

double cross(const Point2& a, const Point2& b) { return a[0] * b[1] - a[1] * b[0]; }

} // namespace

Poly2DPolyLine::Poly2DPolyLine(const std::vector<Point2>& points) : m_points(points) {
    for (std::size_t i = 1; i < m_points.size(); ++i) m_directions.push_back(direction(m_points[i - 1], m_points[i]));
}

Point2 Poly2DPolyLine::direction(const Point2& from, const Point2& to) {
    const Point2 d = to - from;
    const double length = std::hypot(d[0], d[1]);
    return length < 2.220446049250313e-16 ? d : d / length;
}

void Poly2DPolyLine::recomputeDirection(int segment) {
    if (segment < 0 || segment + 1 >= static_cast<int>(m_points.size())) return;
    const auto s = static_cast<std::size_t>(segment);
    m_directions[s] = direction(m_points[s], m_points[s + 1]);
}

int Poly2DPolyLine::getNumberOfPoints() const { return static_cast<int>(m_points.size()); }

int Poly2DPolyLine::getPoint(int index, Point2& point) const {
    if (index < 0 || index >= getNumberOfPoints()) return -1;
    point = m_points[static_cast<std::size_t>(index)];
    return 0;
}

int Poly2DPolyLine::getDirection(int index, Point2& d) const {
    if (index < 0 || index >= static_cast<int>(m_directions.size())) return -1;
    d = m_directions[static_cast<std::size_t>(index)];
    return 0;
}

int Poly2DPolyLine::getPoints(std::vector<Point2>& points) const {
    points = m_points;
    return 0;
}

int Poly2DPolyLine::insertPoint(int index, const Point2& point, bool check) {
    const int count = getNumberOfPoints();
    if (index < 0 || index > count - 1) return -1;
    const auto i = static_cast<std::size_t>(index);
    if (check) {
        if (m_points[i].squaredDistance(point) <= kCoincident2) return -1;
        if (index + 1 < count && m_points[i + 1].squaredDistance(point) <= kCoincident2) return -1;
    }
    m_points.insert(m_points.begin() + index + 1, point);
    if (index + 2 < static_cast<int>(m_points.size()))
        m_directions.insert(m_directions.begin() + index + 1, direction(point, m_points[i + 2]));
    else
        m_directions.push_back(direction(m_points[i], point));
    m_directions[i] = direction(m_points[i], point);
    return 0;
}

int Poly2DPolyLine::addPoint(const Point2& point, bool check) {
    if (check && !m_points.empty() && m_points.back().squaredDistance(point) <= kCoincident2) return -1;
    m_points.push_back(point);
    if (m_points.size() >= 2) m_directions.push_back(direction(m_points[m_points.size() - 2], point));
    return 0;
}

int Poly2DPolyLine::setPoint(int index, const Point2& point) {
    if (index < 0 || index >= getNumberOfPoints()) return -1;
    m_points[static_cast<std::size_t>(index)] = point;
    recomputeDirection(index - 1);
    recomputeDirection(index);
    return 0;
}

int Poly2DPolyLine::deletePoint(int index) {
    const int count = getNumberOfPoints();
    if (index < 0 || index >= count) return -1;
    m_points.erase(m_points.begin() + index);
    if (!m_directions.empty()) {
        const int entry = std::min(index, static_cast<int>(m_directions.size()) - 1);
        m_directions.erase(m_directions.begin() + entry);
    }
    recomputeDirection(index - 1);
    recomputeDirection(index);
    return 0;
}

void Poly2DPolyLine::clear() {
    m_points.clear();
    m_directions.clear();
}

int Poly2DPolyLine::reverse() {
    std::reverse(m_points.begin(), m_points.end());
    std::reverse(m_directions.begin(), m_directions.end());
    for (Point2& d : m_directions) d = -d;
    return 0;
}

int Poly2DPolyLine::getSide(const Point2& point, bool& left) const {
    if (m_points.size() < 2) return -1;
    double best = 0.0;
    bool found = false;
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) {
        const Point2 ab = m_points[i + 1] - m_points[i];
        const double length2 = ab.squaredLength();
        if (length2 <= kCoincident2) continue;
        const double length = std::sqrt(length2);
        const Point2 aq = point - m_points[i];
        const double along = aq.dot(ab) / length;
        if (along < -1e-14 || along > length + 1e-14) continue;
        const double signedDistance = cross(ab, aq) / length;
        if (std::fabs(signedDistance) <= 1e-14) continue;
        if (!found || std::fabs(signedDistance) < std::fabs(best)) {
            best = signedDistance;
            found = true;
        }
    }
    if (!found) return -19;
    left = best > 0.0;
    return 0;
}

int Poly2DPolyLine::offset(double distance) {
    const std::size_t n = m_points.size();
    if (n < 2) return 0;
    auto normal = [&](std::size_t segment) {
        const Point2& d = m_directions[segment];
        return Point2(-d[1], d[0]);
    };
    std::vector<Point2> moved(n);
    for (std::size_t i = 0; i < n; ++i) moved[i] = m_points[i] + normal(std::min(i, n - 2)) * distance;
    std::vector<Point2> result(moved);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const Point2& d0 = m_directions[i - 1];
        const Point2& d1 = m_directions[i];
        const double c = cross(d0, d1);
        if (std::fabs(c) <= 1e-14) continue;
        // moved[i-1] + s d0 = moved[i] + t d1
        const double s = cross(moved[i] - moved[i - 1], d1) / c;
        result[i] = moved[i - 1] + d0 * s;
    }
    m_points.swap(result);
    return 0;
}

bool Poly2DPolyLine::isClosed() const { return m_points.size() >= 2 && m_points.front() == m_points.back(); }

bool Poly2DPolyLine::isCounterClockwise() const {
    double sum = 0.0;
    for (std::size_t i = 0; i + 1 < m_points.size(); ++i) sum += cross(m_points[i], m_points[i + 1]);
    if (!m_points.empty() && !isClosed()) sum += cross(m_points.back(), m_points.front());
    return sum > -1e-14;
}

Poly2DPolyLineI* Poly2DPolyLineI::create2DPolyLine() {
    try {
        return new Poly2DPolyLine();
    } catch (...) {
        return nullptr;
    }
}

Poly2DPolyLineI* Poly2DPolyLineI::create2DPolyLine(const std::vector<Point2>& points) {
    try {
        return new Poly2DPolyLine(points);
    } catch (...) {
        return nullptr;
    }
}

Poly2DPolyLineI* Poly2DPolyLineI::create2DPolyLine(const Vectora::GeoPlaneI& plane,
                                                   const std::vector<Numerix::PointT<double, 3>>& points) {
    try {
        std::vector<Point2> uv;
        uv.reserve(points.size());
        for (const auto& p : points) {
            double u = 0.0, v = 0.0;
            if (plane.getParameter(p, u, v) != 0) return nullptr;
            uv.emplace_back(u, v);
        }
        return new Poly2DPolyLine(uv);
    } catch (...) {
        return nullptr;
    }
}

Poly2DPolyLineI* Poly2DPolyLineI::create2DPolyLine(const Poly2DPolyLineI& source) {
    try {
        std::vector<Point2> points;
        if (source.getPoints(points) != 0) return nullptr;
        return new Poly2DPolyLine(points);
    } catch (...) {
        return nullptr;
    }
}

} // namespace Facetta
