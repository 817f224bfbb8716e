// Chaining of segments by their end points, for MathematicalOperator.

#include <numerix/MathematicalOperator.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>

namespace Numerix {

namespace {

using Point3 = MathematicalOperator::Point3;

double distance2(const Point3& a, const Point3& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return dx * dx + dy * dy + dz * dz;
}

// End points sorted along the axis of widest spread, so that the ends near a
// point are found by a window of that coordinate.
class EndIndex {
public:
    EndIndex(const std::vector<Point3>& points, double tolerance) : m_points(points), m_tolerance(tolerance) {
        double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (const Point3& p : points)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        for (int k = 1; k < 3; ++k)
            if (hi[k] - lo[k] > hi[m_axis] - lo[m_axis]) m_axis = k;
        m_order.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) m_order[i] = static_cast<int>(i);
        std::sort(m_order.begin(), m_order.end(), [this](int a, int b) {
            const double ka = m_points[a][m_axis], kb = m_points[b][m_axis];
            return ka < kb || (ka == kb && a < b);
        });
    }

    // The point index of the nearest end of an unused segment within the
    // tolerance of q, -1 when there is none. Equal distances favour the lower index.
    int nearestFree(const Point3& q, const std::vector<char>& used) const {
        const double from = q[m_axis] - m_tolerance, to = q[m_axis] + m_tolerance;
        auto it = std::lower_bound(m_order.begin(), m_order.end(), from,
                                   [this](int i, double key) { return m_points[i][m_axis] < key; });
        const double limit = m_tolerance * m_tolerance;
        int best = -1;
        double bestDistance = 0.0;
        for (; it != m_order.end() && m_points[*it][m_axis] <= to; ++it) {
            const int i = *it;
            if (used[i / 2]) continue;
            const double d = distance2(q, m_points[i]);
            if (d > limit) continue;
            if (best < 0 || d < bestDistance || (d == bestDistance && i < best)) {
                best = i;
                bestDistance = d;
            }
        }
        return best;
    }

    bool near(const Point3& a, const Point3& b) const { return distance2(a, b) <= m_tolerance * m_tolerance; }

private:
    const std::vector<Point3>& m_points;
    double m_tolerance;
    int m_axis = 0;
    std::vector<int> m_order;
};

} // namespace

EMathReturn MathematicalOperator::alignmentSegmentsByNearestPoint(const std::vector<Point3>& points,
                                                                  double tolerance,
                                                                  std::vector<std::vector<int>>& chains,
                                                                  std::vector<std::vector<EDirection>>& directions) {
    chains.clear();
    directions.clear();
    if (points.size() % 2 != 0 || points.size() > static_cast<std::size_t>(INT_MAX)) return eMathInvalidArgument;
    if (!(tolerance >= 0.0) || !std::isfinite(tolerance)) return eMathInvalidArgument;
    for (const Point3& p : points)
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return eMathInvalidArgument;

    const int count = static_cast<int>(points.size() / 2);
    const EndIndex index(points, tolerance);
    std::vector<char> used(count, 0);

    for (int seed = 0; seed < count; ++seed) {
        if (used[seed]) continue;
        used[seed] = 1;
        std::deque<int> chain{seed};
        std::deque<EDirection> sense{eForward};
        Point3 head = points[2 * seed], tail = points[2 * seed + 1];

        // Forward from the tail; a chain whose tail came back to its head is closed.
        bool closed = false;
        for (;;) {
            if (chain.size() >= 2 && index.near(tail, head)) {
                closed = true;
                break;
            }
            const int end = index.nearestFree(tail, used);
            if (end < 0) break;
            const int segment = end / 2;
            used[segment] = 1;
            const bool fromStart = end % 2 == 0;
            chain.push_back(segment);
            sense.push_back(fromStart ? eForward : eBackward);
            tail = points[fromStart ? end + 1 : end - 1];
        }
        // Backward from the head of an open chain.
        while (!closed) {
            const int end = index.nearestFree(head, used);
            if (end < 0) break;
            const int segment = end / 2;
            used[segment] = 1;
            const bool toEnd = end % 2 == 1;
            chain.push_front(segment);
            sense.push_front(toEnd ? eForward : eBackward);
            head = points[toEnd ? end - 1 : end + 1];
            if (index.near(tail, head)) closed = true;
        }
        chains.emplace_back(chain.begin(), chain.end());
        directions.emplace_back(sense.begin(), sense.end());
    }
    return eMathSuccess;
}

} // namespace Numerix
