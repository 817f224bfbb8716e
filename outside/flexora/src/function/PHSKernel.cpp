#include <flexora/PHSKernel.h>

#include <cmath>

namespace Flexora {

namespace {

constexpr double kTiny = 1e-14;

// First and second derivative of the radial function with respect to s.
void radialDerivatives(std::uint64_t order, double s, double& g1, double& g2)
{
    const double r = std::sqrt(s);
    switch (order) {
    case 2:
        g1 = 0.5 * (std::log(s) + 1.0);
        g2 = 0.5 / s;
        break;
    case 3:
        g1 = 1.5 * r;
        g2 = 0.75 / r;
        break;
    case 4:
        g1 = 1.9 * std::pow(s, 0.9);
        g2 = 1.71 / std::pow(s, 0.1);
        break;
    case 5:
        g1 = 2.5 * s * r;
        g2 = 3.75 * r;
        break;
    case 7:
        g1 = 3.5 * s * s * r;
        g2 = 8.75 * s * r;
        break;
    default:
        g1 = 0.5 / r;
        g2 = -0.25 / (s * r);
        break;
    }
}

} // namespace

double phsKernel(std::uint64_t order, double s)
{
    switch (order) {
    case 2:
        return 0.5 * s * std::log(s);
    case 3:
        return s * std::sqrt(s);
    case 4:
        return std::pow(s, 1.9);
    case 5:
        return s * s * std::sqrt(s);
    case 7:
        return s * s * s * std::sqrt(s);
    default:
        return std::sqrt(s);
    }
}

double phsKernelDeriv1(std::uint64_t order, const Numerix::PointT<double, 3>& x, const Numerix::PointT<double, 3>& u)
{
    const double s = x.squaredLength();
    if (s < kTiny) return 0.0;
    double g1 = 0, g2 = 0;
    radialDerivatives(order, s, g1, g2);
    return -2.0 * g1 * x.dot(u);
}

double phsKernelDeriv2(std::uint64_t order, const Numerix::PointT<double, 3>& x, const Numerix::PointT<double, 3>& u,
                       const Numerix::PointT<double, 3>& v)
{
    const double s = x.squaredLength();
    if (s < kTiny) return 0.0;
    double g1 = 0, g2 = 0;
    radialDerivatives(order, s, g1, g2);
    return 4.0 * g2 * x.dot(u) * x.dot(v) + 2.0 * g1 * u.dot(v);
}

} // namespace Flexora
