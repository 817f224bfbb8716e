#include <vectora/GeoCurveFunctionI.h>

namespace Vectora {

GeoCurveFunctionI::~GeoCurveFunctionI() = default;

int GeoCurveFunctionI::evalPoint(double t, Numerix::PointT<double, 3>& point) const
{
    return evalPoint(t, point.data());
}

int GeoCurveFunctionI::evalDeriv1(double t, Numerix::PointT<double, 3>& d1, int side) const
{
    return evalDeriv1(t, d1.data(), side);
}

int GeoCurveFunctionI::evalDeriv2(double t, Numerix::PointT<double, 3>& d2, int side) const
{
    return evalDeriv2(t, d2.data(), side);
}

int GeoCurveFunctionI::evalDeriv3(double t, Numerix::PointT<double, 3>& d3, int side) const
{
    return evalDeriv3(t, d3.data(), side);
}

} // namespace Vectora
