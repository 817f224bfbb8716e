// Small vector helpers shared by the primitive fits.
#pragma once

#include <cmath>

namespace primfit {

constexpr double kTiny = 1e-100;

inline double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

inline void cross3(const double* a, const double* b, double* out) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// Divides by the length; a vector of squared length below 1e-100 becomes zero.
inline void unit3(double* v) {
    const double l2 = dot3(v, v);
    if (l2 < kTiny) {
        v[0] = v[1] = v[2] = 0.0;
        return;
    }
    const double l = std::sqrt(l2);
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
}

inline double pi() {
    return 2.0 * std::acos(0.0);
}

// Arc cosine in degrees with its argument clamped to [-1, 1]: rounding must
// not turn an angle into NaN.
inline double acosDeg(double c) {
    c = c > 1.0 ? 1.0 : (c < -1.0 ? -1.0 : c);
    return std::acos(c) * 180.0 / pi();
}

// Angle in [0, 360) of d about an axis, measured from `from` towards `to`.
inline double angleAbout(const double* d, const double* from, const double* to) {
    const double b = dot3(d, from);
    const double a = dot3(d, to);
    const double r = std::sqrt(a * a + b * b);
    if (r < kTiny) {
        return 0.0;
    }
    const double deg = acosDeg(b / r);
    return a >= 0.0 ? deg : 360.0 - deg;
}

// Mean angle between a unit direction and a normal, ignoring orientation;
// 0 when |cos| >= 1.
inline double normalAngle(const double* dir, const double* nrm) {
    const double c = std::fabs(dot3(dir, nrm));
    return c >= 1.0 ? 0.0 : acosDeg(c);
}

// Scales Pratt's eigenvector a (size m: A, the linear terms, the constant) so
// that the squared linear terms minus 4 A times the constant equal 1. False,
// and out untouched, when that quantity is not positive: no real circle or
// sphere belongs to the vector.
inline bool prattScale(int m, const double* a, double* out) {
    double q = -4.0 * a[0] * a[m - 1];
    for (int k = 1; k < m - 1; ++k) {
        q += a[k] * a[k];
    }
    if (!(q > 0.0)) {
        return false;
    }
    const double s = std::sqrt(1.0 / q);
    for (int k = 0; k < m; ++k) {
        out[k] = s * a[k];
    }
    return true;
}

} // namespace primfit
