#pragma once

#include <cmath>
#include <vector>

namespace Vectora::detail {

// Thomas elimination without pivoting of rows a x(i-1) + b x(i) + c x(i+1) = d,
// every coordinate of the right-hand side at once, in place: d becomes the
// solution. False when a pivot falls below 1e-14 in magnitude.
template <typename Point>
bool solveTridiagonal(std::vector<double>& a, std::vector<double>& b, std::vector<double>& c, std::vector<Point>& d) {
    const std::size_t n = b.size();
    if (n == 0 || std::fabs(b[0]) < 1e-14) return false;
    c[0] /= b[0];
    d[0] = d[0] * (1.0 / b[0]);
    for (std::size_t i = 1; i < n; ++i) {
        const double p = b[i] - a[i] * c[i - 1];
        if (std::fabs(p) < 1e-14) return false;
        if (i + 1 < n) c[i] /= p;
        d[i] = (d[i] - d[i - 1] * a[i]) * (1.0 / p);
    }
    for (std::size_t i = n - 1; i >= 1; --i) d[i - 1] = d[i - 1] - d[i] * c[i - 1];
    return true;
}

} // namespace Vectora::detail
