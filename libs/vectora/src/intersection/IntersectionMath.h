#pragma once

// Small vector helpers shared by the intersection and curve-pair iterations.

#include <cmath>

namespace Vectora::IntersectionMath {

constexpr double kTiny = 1e-14;
constexpr double kFar = 1e14;

inline double dot(int n, const double* a, const double* b)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += a[i] * b[i];
    return s;
}
inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross3(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
inline double absSum3(const double* v) { return std::fabs(v[0]) + std::fabs(v[1]) + std::fabs(v[2]); }
inline double squaredDistance(int n, const double* a, const double* b)
{
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}
// Every coordinate moved by less than eps.
inline bool hasSettled(int n, const double* a, const double* b, double eps)
{
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(a[i] - b[i]) < eps)) return false;
    return true;
}
inline void copy(int n, const double* from, double* to)
{
    for (int i = 0; i < n; ++i) to[i] = from[i];
}

} // namespace Vectora::IntersectionMath
