#include "TransferVolumeFunction.h"

#include <cmath>
#include <new>

namespace Flexora {

TransferVolumeFunction* TransferVolumeFunction::create(const Numerix::Matrix4& matrix)
{
    return new (std::nothrow) TransferVolumeFunction(matrix);
}

TransferVolumeFunction::TransferVolumeFunction(const Numerix::Matrix4& matrix) : m_matrix(matrix) {}

TransferVolumeFunction::~TransferVolumeFunction() = default;

bool TransferVolumeFunction::evalPoint(const Point3& x, Point3& out) const
{
    return evalPoint(x.data(), out.data());
}

bool TransferVolumeFunction::evalPoint(const double x[3], double out[3]) const
{
    double y[3];
    for (int i = 0; i < 3; ++i)
        y[i] = m_matrix(i, 0) * x[0] + m_matrix(i, 1) * x[1] + m_matrix(i, 2) * x[2] + m_matrix(i, 3);
    for (int i = 0; i < 3; ++i) out[i] = y[i];
    return true;
}

bool TransferVolumeFunction::evalDeriv1(const Point3& x, const Point3& d, Point3& out) const
{
    return evalDeriv1(x.data(), d.data(), out.data());
}

bool TransferVolumeFunction::evalDeriv1(const double* /*x*/, const double d[3], double out[3]) const
{
    // The translation does not move a direction.
    double y[3];
    for (int i = 0; i < 3; ++i) y[i] = m_matrix(i, 0) * d[0] + m_matrix(i, 1) * d[1] + m_matrix(i, 2) * d[2];
    for (int i = 0; i < 3; ++i) out[i] = y[i];
    return true;
}

bool TransferVolumeFunction::evalDeriv2(const Point3& x, const Point3& d1, const Point3& d2, Point3& out) const
{
    return evalDeriv2(x.data(), d1.data(), d2.data(), out.data());
}

bool TransferVolumeFunction::evalDeriv2(const double* /*x*/, const double* /*d1*/, const double* /*d2*/,
                                        double out[3]) const
{
    out[0] = out[1] = out[2] = 0.0;
    return true;
}

bool TransferVolumeFunction::isValid() const
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            if (!std::isfinite(m_matrix(i, j))) return false;
    return true;
}

} // namespace Flexora
