#include "LassoSelectPeers.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

namespace lassobench {

namespace {

using P2 = std::array<double, 2>;

double orient(const P2& a, const P2& b, const P2& c)
{
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

bool segmentsCross(const P2& a, const P2& b, const P2& c, const P2& d)
{
    const double d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

bool inPolygon(const P2& p, const std::vector<P2>& poly)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i][1] > p[1]) != (poly[j][1] > p[1]) &&
            p[0] < (poly[j][0] - poly[i][0]) * (p[1] - poly[i][1]) / (poly[j][1] - poly[i][1]) + poly[i][0])
            in = !in;
    return in;
}

bool overlaps(const P2* t, const std::vector<P2>& poly, const P2& lo, const P2& hi)
{
    // Quick rejection by the lasso's box.
    if (std::max({t[0][0], t[1][0], t[2][0]}) < lo[0] || std::min({t[0][0], t[1][0], t[2][0]}) > hi[0] ||
        std::max({t[0][1], t[1][1], t[2][1]}) < lo[1] || std::min({t[0][1], t[1][1], t[2][1]}) > hi[1])
        return false;
    for (int k = 0; k < 3; ++k)
        if (inPolygon(t[k], poly))
            return true;
    for (std::size_t s = 0; s < poly.size(); ++s)
        for (int k = 0; k < 3; ++k)
            if (segmentsCross(poly[s], poly[(s + 1) % poly.size()], t[k], t[(k + 1) % 3]))
                return true;
    // The lasso wholly inside the triangle.
    const double a = orient(t[0], t[1], poly[0]), b = orient(t[1], t[2], poly[0]), c = orient(t[2], t[0], poly[0]);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

} // namespace

std::vector<std::int32_t> bruteForceLasso(const std::vector<std::array<double, 3>>& points,
                                          const std::vector<std::array<std::int32_t, 3>>& triangles,
                                          const Lasso& lasso)
{
    P2 lo{1e300, 1e300}, hi{-1e300, -1e300};
    for (const P2& p : lasso.polygon)
        for (int i = 0; i < 2; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    std::vector<char> hit(triangles.size(), 0);
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, triangles.size()), [&](const auto& range) {
        for (std::size_t f = range.begin(); f != range.end(); ++f) {
            P2 t[3];
            for (int k = 0; k < 3; ++k) {
                const auto& p = points[static_cast<std::size_t>(triangles[f][k])];
                t[k] = {p[0] * lasso.u[0] + p[1] * lasso.u[1] + p[2] * lasso.u[2],
                        p[0] * lasso.v[0] + p[1] * lasso.v[1] + p[2] * lasso.v[2]};
            }
            hit[f] = overlaps(t, lasso.polygon, lo, hi) ? 1 : 0;
        }
    });
    std::vector<std::int32_t> ids;
    for (std::size_t f = 0; f < hit.size(); ++f)
        if (hit[f])
            ids.push_back(static_cast<std::int32_t>(f));
    return ids;
}

} // namespace lassobench
