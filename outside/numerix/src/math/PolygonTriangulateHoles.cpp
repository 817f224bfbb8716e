#include <numerix/PolygonOperator.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <vector>

namespace Numerix {

namespace {

using Point2 = PolygonOperator::Point2;

double cross(const Point2& o, const Point2& a, const Point2& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

bool samePoint(const Point2& a, const Point2& b) { return a[0] == b[0] && a[1] == b[1]; }

double signedArea(const std::vector<Point2>& p, const std::vector<int>& loop) {
    double s = 0.0;
    const Point2& o = p[static_cast<std::size_t>(loop[0])];
    for (std::size_t i = 1; i + 1 < loop.size(); ++i)
        s += cross(o, p[static_cast<std::size_t>(loop[i])], p[static_cast<std::size_t>(loop[i + 1])]);
    return 0.5 * s;
}

// Consecutive repeats and a repeated closing index are dropped.
std::vector<int> cleanLoop(const std::vector<int>& loop) {
    std::vector<int> out;
    out.reserve(loop.size());
    for (int id : loop)
        if (out.empty() || out.back() != id) out.push_back(id);
    while (out.size() > 1 && out.front() == out.back()) out.pop_back();
    return out;
}

// Whether segments ab and cd cross at a point inside both (touching at an end
// or running along each other does not count).
bool crossesProperly(const Point2& a, const Point2& b, const Point2& c, const Point2& d) {
    const double d1 = cross(a, b, c), d2 = cross(a, b, d), d3 = cross(c, d, a), d4 = cross(c, d, b);
    return ((d1 > 0.0 && d2 < 0.0) || (d1 < 0.0 && d2 > 0.0)) && ((d3 > 0.0 && d4 < 0.0) || (d3 < 0.0 && d4 > 0.0));
}

// Whether direction a->b leaves corner a into the region on the left of the
// ring (orientation sign s: +1 counter-clockwise region).
bool locallyInside(const Point2& prev, const Point2& a, const Point2& next, const Point2& b, double s) {
    const double leftOfNext = s * cross(a, next, b);
    const double rightOfPrev = s * cross(a, prev, b);
    if (s * cross(prev, a, next) >= 0.0) return leftOfNext >= 0.0 && rightOfPrev <= 0.0;
    return leftOfNext >= 0.0 || rightOfPrev <= 0.0;
}

class ValueExchangerAdapter final : public IndexExchangerI {
public:
    explicit ValueExchangerAdapter(const ValueExchangerIT<int>* inner) : m_inner(inner) {}
    int exchange(int pointIndex) const override { return m_inner ? m_inner->exchange(pointIndex) : pointIndex; }

private:
    const ValueExchangerIT<int>* m_inner;
};

} // namespace

EMathReturn PolygonOperator::triangulatePolygon(const std::vector<Point2>& points,
                                                const std::vector<std::vector<int>>& polygons,
                                                std::vector<PolygonT<int, 3>>& triangles, double tolerance,
                                                const ValueExchangerIT<int>* exchanger) {
    if (polygons.empty() || !(tolerance > 0.0)) return eMathInvalidArgument;
    std::vector<std::vector<int>> loops;
    loops.reserve(polygons.size());
    for (const std::vector<int>& polygon : polygons) {
        if (polygon.size() < 3) return eMathInvalidArgument;
        for (int id : polygon)
            if (id < 0 || static_cast<std::size_t>(id) >= points.size()) return eMathInvalidArgument;
        loops.push_back(cleanLoop(polygon));
        if (loops.back().size() < 3) return eMathDegenerate;
    }
    const ValueExchangerAdapter adapter(exchanger);
    const IndexExchangerI* single = exchanger ? &adapter : nullptr;
    if (loops.size() == 1) return triangulatePolygon(points, loops[0], triangles, tolerance, single);

    const auto at = [&](int id) -> const Point2& { return points[static_cast<std::size_t>(id)]; };
    const double outerArea = signedArea(points, loops[0]);
    if (!std::isfinite(outerArea) || outerArea == 0.0) return eMathDegenerate;
    const double s = outerArea > 0.0 ? 1.0 : -1.0;

    // Holes run against the outer loop so that the joined ring keeps the
    // region on one side throughout.
    std::vector<std::size_t> holes;
    for (std::size_t h = 1; h < loops.size(); ++h) {
        const double a = signedArea(points, loops[h]);
        if (!std::isfinite(a) || a == 0.0) return eMathDegenerate;
        if (a * s > 0.0) std::reverse(loops[h].begin(), loops[h].end());
        holes.push_back(h);
    }
    // The hole reaching farthest in x joins first: its far corner sees the
    // outer loop past every other hole.
    const auto farCorner = [&](std::size_t h) {
        const std::vector<int>& loop = loops[h];
        std::size_t best = 0;
        for (std::size_t i = 1; i < loop.size(); ++i) {
            const Point2 &p = at(loop[i]), &q = at(loop[best]);
            if (p[0] > q[0] || (p[0] == q[0] && p[1] < q[1])) best = i;
        }
        return best;
    };
    std::sort(holes.begin(), holes.end(),
              [&](std::size_t a, std::size_t b) { return at(loops[a][farCorner(a)])[0] > at(loops[b][farCorner(b)])[0]; });

    std::vector<int> ring = loops[0];
    std::vector<bool> joined(loops.size(), false);
    const auto crossesAny = [&](const Point2& a, const Point2& b) {
        const auto crossesLoop = [&](const std::vector<int>& loop) {
            for (std::size_t i = 0; i < loop.size(); ++i) {
                const Point2 &c = at(loop[i]), &d = at(loop[(i + 1) % loop.size()]);
                if (crossesProperly(a, b, c, d)) return true;
            }
            return false;
        };
        if (crossesLoop(ring)) return true;
        for (std::size_t h = 1; h < loops.size(); ++h)
            if (!joined[h] && crossesLoop(loops[h])) return true;
        return false;
    };

    std::vector<std::size_t> order;
    for (std::size_t h : holes) {
        const std::vector<int>& hole = loops[h];
        const std::size_t m = farCorner(h);
        const Point2& pm = at(hole[m]);
        const Point2& mPrev = at(hole[(m + hole.size() - 1) % hole.size()]);
        const Point2& mNext = at(hole[(m + 1) % hole.size()]);
        order.resize(ring.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            return at(ring[a]).squaredDistance(pm) < at(ring[b]).squaredDistance(pm);
        });
        std::size_t bridge = ring.size();
        for (std::size_t v : order) {
            const Point2& pv = at(ring[v]);
            const Point2& vPrev = at(ring[(v + ring.size() - 1) % ring.size()]);
            const Point2& vNext = at(ring[(v + 1) % ring.size()]);
            if (!samePoint(pv, pm)) {
                if (!locallyInside(vPrev, pv, vNext, pm, s) || !locallyInside(mPrev, pm, mNext, pv, s)) continue;
                if (crossesAny(pm, pv)) continue;
            }
            bridge = v;
            break;
        }
        if (bridge == ring.size()) return eMathDegenerate;
        // ring ... V, M, hole around back to M, V, ...
        std::vector<int> merged;
        merged.reserve(ring.size() + hole.size() + 2);
        merged.insert(merged.end(), ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(bridge) + 1);
        for (std::size_t k = 0; k <= hole.size(); ++k) merged.push_back(hole[(m + k) % hole.size()]);
        merged.push_back(ring[bridge]);
        merged.insert(merged.end(), ring.begin() + static_cast<std::ptrdiff_t>(bridge) + 1, ring.end());
        ring.swap(merged);
        joined[h] = true;
    }
    return triangulatePolygon(points, ring, triangles, tolerance, single);
}

} // namespace Numerix
