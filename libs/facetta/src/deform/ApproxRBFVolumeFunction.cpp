#include "ApproxRBFVolumeFunction.h"

#include <cmath>
#include <new>
#include <stdexcept>

namespace Flexora {

ApproxRBFVolumeFunction::ApproxRBFVolumeFunction(const RBFI& kernel, const std::vector<Point3>& centres,
                                                 const std::vector<double>& stacked, int mode)
    : m_mode(mode), m_centres(centres)
{
    const std::size_t n = centres.size();
    if (stacked.size() != 3 * n) throw std::invalid_argument("stacked coefficients need three per centre");
    m_wx.assign(stacked.begin(), stacked.begin() + static_cast<std::ptrdiff_t>(n));
    m_wy.assign(stacked.begin() + static_cast<std::ptrdiff_t>(n), stacked.begin() + static_cast<std::ptrdiff_t>(2 * n));
    m_wz.assign(stacked.begin() + static_cast<std::ptrdiff_t>(2 * n), stacked.end());
    cloneKernel(kernel);
}

ApproxRBFVolumeFunction::ApproxRBFVolumeFunction(const RBFI& kernel, const std::vector<Point3>& centres,
                                                 const double* matrix, std::int64_t rows, int mode)
    : m_mode(mode), m_centres(centres)
{
    const auto n = static_cast<std::int64_t>(centres.size());
    if (rows < n || (n > 0 && !matrix)) throw std::invalid_argument("coefficient matrix smaller than the centres");
    m_wx.assign(matrix, matrix + n);
    m_wy.assign(matrix + rows, matrix + rows + n);
    m_wz.assign(matrix + 2 * rows, matrix + 2 * rows + n);
    cloneKernel(kernel);
}

ApproxRBFVolumeFunction::~ApproxRBFVolumeFunction()
{
    delete m_kernel;
}

void ApproxRBFVolumeFunction::cloneKernel(const RBFI& kernel)
{
    m_kernel = kernel.clone();
    if (!m_kernel) throw std::bad_alloc();
}

bool ApproxRBFVolumeFunction::evalPoint(const Point3& x, Point3& out) const
{
    return evalPoint(x.data(), out.data());
}

bool ApproxRBFVolumeFunction::evalPoint(const double x[3], double out[3]) const
{
    const Point3 p(x[0], x[1], x[2]);
    double s[3] = {0.0, 0.0, 0.0};
    if (m_mode == 1) s[0] = p[0], s[1] = p[1], s[2] = p[2];
    for (std::size_t j = 0; j < m_centres.size(); ++j) {
        const double v = m_kernel->evalValue(p - m_centres[j]);
        s[0] += v * m_wx[j];
        s[1] += v * m_wy[j];
        s[2] += v * m_wz[j];
    }
    for (int k = 0; k < 3; ++k) out[k] = s[k];
    return true;
}

bool ApproxRBFVolumeFunction::evalDeriv1(const Point3& x, const Point3& d, Point3& out) const
{
    return evalDeriv1(x.data(), d.data(), out.data());
}

bool ApproxRBFVolumeFunction::evalDeriv1(const double x[3], const double d[3], double out[3]) const
{
    const Point3 p(x[0], x[1], x[2]);
    const Point3 u(d[0], d[1], d[2]);
    double s[3] = {0.0, 0.0, 0.0};
    if (m_mode == 1) s[0] = u[0], s[1] = u[1], s[2] = u[2];
    // The kernel differentiates with respect to the centre: minus the
    // derivative along u at the point.
    for (std::size_t j = 0; j < m_centres.size(); ++j) {
        const double v = m_kernel->evalFirstDeriv(p - m_centres[j], u);
        s[0] -= v * m_wx[j];
        s[1] -= v * m_wy[j];
        s[2] -= v * m_wz[j];
    }
    for (int k = 0; k < 3; ++k) out[k] = s[k];
    return true;
}

bool ApproxRBFVolumeFunction::evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const
{
    return evalDeriv2(x.data(), d1.data(), d2.data(), out.data());
}

bool ApproxRBFVolumeFunction::evalDeriv2(const double x[3], const double d1[3], const double d2[3],
                                         double out[3]) const
{
    const Point3 p(x[0], x[1], x[2]);
    const Point3 a(d1[0], d1[1], d1[2]);
    const Point3 b(d2[0], d2[1], d2[2]);
    double s[3] = {0.0, 0.0, 0.0};
    for (std::size_t j = 0; j < m_centres.size(); ++j) {
        const double v = m_kernel->evalSecondDeriv(p - m_centres[j], a, b);
        s[0] += v * m_wx[j];
        s[1] += v * m_wy[j];
        s[2] += v * m_wz[j];
    }
    for (int k = 0; k < 3; ++k) out[k] = s[k];
    return true;
}

bool ApproxRBFVolumeFunction::isValid() const
{
    for (const auto* w : {&m_wx, &m_wy, &m_wz})
        for (double v : *w)
            if (!std::isfinite(v)) return false;
    return true;
}

} // namespace Flexora
