#pragma once

#include <numerix/PointT.h>

// Directional derivatives, with respect to the centre, of g(|x|^2) from the
// profile derivatives g1 ... g4 (taken with respect to the squared length).
namespace Flexora::RadialDerivatives {

using Point3 = Numerix::PointT<double, 3>;

inline double first(double g1, const Point3& x, const Point3& u)
{
    return -2.0 * g1 * x.dot(u);
}

inline double second(double g1, double g2, const Point3& x, const Point3& u, const Point3& v)
{
    return 4.0 * g2 * x.dot(u) * x.dot(v) + 2.0 * g1 * u.dot(v);
}

inline double third(double g2, double g3, const Point3& x, const Point3& u, const Point3& v, const Point3& w)
{
    const double xu = x.dot(u), xv = x.dot(v), xw = x.dot(w);
    return -8.0 * g3 * xu * xv * xw - 4.0 * g2 * (v.dot(w) * xu + u.dot(w) * xv + u.dot(v) * xw);
}

inline double fourth(double g2, double g3, double g4, const Point3& x, const Point3& u, const Point3& v,
                     const Point3& w, const Point3& z)
{
    const double xu = x.dot(u), xv = x.dot(v), xw = x.dot(w), xz = x.dot(z);
    const double uv = u.dot(v), uw = u.dot(w), uz = u.dot(z), vw = v.dot(w), vz = v.dot(z), wz = w.dot(z);
    return 16.0 * g4 * xu * xv * xw * xz +
           8.0 * g3 * (xu * xv * wz + xu * xw * vz + xu * xz * vw + xv * xw * uz + xv * xz * uw + xw * xz * uv) +
           4.0 * g2 * (uv * wz + uw * vz + uz * vw);
}

} // namespace Flexora::RadialDerivatives
