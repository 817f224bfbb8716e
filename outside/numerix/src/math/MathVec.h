#pragma once

// Small helpers on fixed-size coordinate arrays, for the routines of
// MathematicalOperator only.

#include <algorithm>
#include <cmath>

namespace Numerix::detail {

struct V3 {
    double x, y, z;
};

inline V3 load3(const double* p) { return {p[0], p[1], p[2]}; }
inline void store3(const V3& v, double* p) {
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}
inline V3 operator+(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V3 operator-(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V3 operator*(const V3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline V3 operator*(double s, const V3& a) { return a * s; }
inline double dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V3 cross(const V3& a, const V3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double norm2(const V3& a) { return dot(a, a); }
inline double norm(const V3& a) { return std::sqrt(dot(a, a)); }
inline double maxAbs(const V3& a) { return std::max({std::abs(a.x), std::abs(a.y), std::abs(a.z)}); }
inline bool finite(const V3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// Vectors shorter than this count as zero (2^-52).
constexpr double kZeroLength = 2.220446049250313e-16;
// Relative threshold for parallelism tests (the sine of the angle).
constexpr double kParallel = 1e-14;

inline double clamp01(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

} // namespace Numerix::detail
