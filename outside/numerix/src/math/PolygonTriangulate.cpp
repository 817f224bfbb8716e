#include <numerix/PolygonOperator.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace Numerix {

IndexExchangerI::~IndexExchangerI() = default;

namespace {

using Point2 = PolygonOperator::Point2;

double cross(const Point2& a, const Point2& b, const Point2& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double distance(const Point2& a, const Point2& b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

bool samePoint(const Point2& a, const Point2& b) { return a[0] == b[0] && a[1] == b[1]; }

// Ear clipping over a linked ring of loop positions. Three strictness levels:
// 0 corners turning by more than the tolerance with no point within the
// tolerance of the ear, 1 exact signs, 2 also straight corners (a last resort
// that keeps a point lying on a diagonal as a corner of a flat triangle).
class EarClipper {
public:
    EarClipper(const std::vector<Point2>& points, const std::vector<int>& loop, double sign, double tolerance)
        : m_points(points), m_loop(loop), m_sign(sign), m_tolerance(tolerance), m_prev(loop.size()),
          m_next(loop.size()) {
        const std::size_t n = loop.size();
        for (std::size_t i = 0; i < n; ++i) {
            m_prev[i] = (i + n - 1) % n;
            m_next[i] = (i + 1) % n;
        }
        if (n > kGridFrom) buildGrid();
    }

    bool run(std::vector<PolygonT<int, 3>>& out) {
        std::size_t count = m_loop.size();
        std::size_t cursor = 0;
        while (count > 3) {
            bool clipped = false;
            for (int level = 0; level < 3 && !clipped; ++level) {
                std::size_t v = cursor;
                for (std::size_t k = 0; k < count; ++k, v = m_next[v]) {
                    if (!isEar(v, level)) continue;
                    out.emplace_back(m_loop[m_prev[v]], m_loop[v], m_loop[m_next[v]]);
                    if (!m_removed.empty()) m_removed[v] = true;
                    m_next[m_prev[v]] = m_next[v];
                    m_prev[m_next[v]] = m_prev[v];
                    cursor = m_prev[v];
                    --count;
                    clipped = true;
                    break;
                }
            }
            if (!clipped) return false;
        }
        out.emplace_back(m_loop[m_prev[cursor]], m_loop[cursor], m_loop[m_next[cursor]]);
        return true;
    }

private:
    const Point2& at(std::size_t position) const { return m_points[static_cast<std::size_t>(m_loop[position])]; }

    bool isEar(std::size_t v, int level) const {
        const std::size_t pa = m_prev[v], pc = m_next[v];
        const Point2 &a = at(pa), &b = at(v), &c = at(pc);
        const double turn = m_sign * cross(a, b, c);
        if (level == 0 && !(turn > m_tolerance * distance(a, c))) return false;
        if (level == 1 && !(turn > 0.0)) return false;
        if (level == 2 && !(turn >= 0.0)) return false;
        const double lab = distance(a, b), lbc = distance(b, c), lca = distance(c, a);
        const auto blocks = [&](std::size_t r) {
            const Point2& p = at(r);
            if (samePoint(p, a) || samePoint(p, b) || samePoint(p, c)) return false;
            const double d0 = m_sign * cross(a, b, p), d1 = m_sign * cross(b, c, p), d2 = m_sign * cross(c, a, p);
            if (level == 0) return d0 >= -m_tolerance * lab && d1 >= -m_tolerance * lbc && d2 >= -m_tolerance * lca;
            return d0 >= 0.0 && d1 >= 0.0 && d2 >= 0.0;
        };
        if (m_removed.empty()) {
            for (std::size_t r = m_next[pc]; r != pa; r = m_next[r])
                if (blocks(r)) return false;
            return true;
        }
        // Only points near the ear's box can block it: the box grows by the
        // tolerance (level 0 blocks up to it outside) and a margin far above
        // rounding, so the answer is the one of the full scan.
        const double margin = (level == 0 ? m_tolerance : 0.0) + m_slack;
        const double x0 = std::min({a[0], b[0], c[0]}) - margin, x1 = std::max({a[0], b[0], c[0]}) + margin;
        const double y0 = std::min({a[1], b[1], c[1]}) - margin, y1 = std::max({a[1], b[1], c[1]}) + margin;
        const std::size_t i0 = cell(x0, 0), i1 = cell(x1, 0), j0 = cell(y0, 1), j1 = cell(y1, 1);
        for (std::size_t j = j0; j <= j1; ++j)
            for (std::size_t i = i0; i <= i1; ++i)
                for (std::size_t r : m_cells[j * m_cellsX + i]) {
                    if (m_removed[r] || r == pa || r == v || r == pc) continue;
                    const Point2& p = at(r);
                    if (p[0] < x0 || p[0] > x1 || p[1] < y0 || p[1] > y1) continue;
                    if (blocks(r)) return false;
                }
        return true;
    }

    // A uniform grid of the loop positions, about two per cell, so that an
    // ear test looks at the points near the ear only.
    void buildGrid() {
        const std::size_t n = m_loop.size();
        m_min = at(0);
        Point2 max = at(0);
        double scale = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const Point2& p = at(i);
            for (int k = 0; k < 2; ++k) {
                m_min[k] = std::min(m_min[k], p[k]);
                max[k] = std::max(max[k], p[k]);
                scale = std::max(scale, std::fabs(p[k]));
            }
        }
        if (!std::isfinite(scale)) return; // non-finite points: the plain scan
        m_slack = 1e-9 * (1.0 + scale);
        const auto side = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(n) / 2.0)));
        m_cellsX = m_cellsY = std::max<std::size_t>(side, 1);
        for (int k = 0; k < 2; ++k) m_cellSize[k] = std::max((max[k] - m_min[k]) / double(k == 0 ? m_cellsX : m_cellsY), 1e-300);
        m_cells.assign(m_cellsX * m_cellsY, {});
        for (std::size_t i = 0; i < n; ++i) m_cells[cell(at(i)[1], 1) * m_cellsX + cell(at(i)[0], 0)].push_back(i);
        m_removed.assign(n, false);
    }

    // The cell index of a coordinate along axis k, clamped into the grid.
    std::size_t cell(double value, int k) const {
        const std::size_t cells = k == 0 ? m_cellsX : m_cellsY;
        const double f = (value - m_min[k]) / m_cellSize[k];
        if (!(f > 0.0)) return 0;
        if (f >= static_cast<double>(cells)) return cells - 1;
        return static_cast<std::size_t>(f);
    }

    static constexpr std::size_t kGridFrom = 64;

    const std::vector<Point2>& m_points;
    const std::vector<int>& m_loop;
    double m_sign;
    double m_tolerance;
    std::vector<std::size_t> m_prev, m_next;
    // The grid, for loops of more than kGridFrom points; empty m_removed
    // means the plain scan.
    std::vector<std::vector<std::size_t>> m_cells;
    std::vector<bool> m_removed;
    std::size_t m_cellsX = 0, m_cellsY = 0;
    Point2 m_min;
    double m_cellSize[2] = {1.0, 1.0};
    double m_slack = 0.0;
};

} // namespace

EMathReturn PolygonOperator::triangulatePolygon(const std::vector<Point2>& points, const std::vector<int>& polygon,
                                                std::vector<PolygonT<int, 3>>& triangles, double tolerance,
                                                const IndexExchangerI* exchanger) {
    if (polygon.size() < 3 || !(tolerance > 0.0)) return eMathInvalidArgument;
    std::vector<int> loop;
    loop.reserve(polygon.size());
    for (int id : polygon) {
        if (id < 0 || static_cast<std::size_t>(id) >= points.size()) return eMathInvalidArgument;
        if (loop.empty() || loop.back() != id) loop.push_back(id);
    }
    while (loop.size() > 1 && loop.front() == loop.back()) loop.pop_back();
    if (loop.size() < 3) return eMathDegenerate;

    double area = 0.0;
    const Point2& origin = points[static_cast<std::size_t>(loop[0])];
    for (std::size_t i = 1; i + 1 < loop.size(); ++i)
        area += cross(origin, points[static_cast<std::size_t>(loop[i])], points[static_cast<std::size_t>(loop[i + 1])]);
    if (!std::isfinite(area) || area == 0.0) return eMathDegenerate;

    std::vector<PolygonT<int, 3>> made;
    made.reserve(loop.size() - 2);
    if (!EarClipper(points, loop, area > 0.0 ? 1.0 : -1.0, tolerance).run(made)) return eMathDegenerate;
    for (PolygonT<int, 3>& t : made) {
        if (exchanger)
            for (int k = 0; k < 3; ++k) t[k] = exchanger->exchange(t[k]);
        triangles.push_back(t);
    }
    return eMathSuccess;
}

} // namespace Numerix
