#include <vectora/GeoCurveFunctionI.h>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoSurfaceFunctionI.h>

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

int GeoCurveFunctionI::evalDerivativesOnSurface(const GeoSurfaceFunctionI& surface, Numerix::PointT<double, 3>* out,
                                                double t, int order, int side) const
{
    if (order > 2) return eGeoNotSupported;
    Numerix::PointT<double, 3> c[4];
    int status = evalDerivatives(c, t, order, side);
    if (status < 0) return status;
    Numerix::PointT<double, 3> s[10];
    status = surface.evalDerivatives(s, c[0][0], c[0][1], order, side, side);
    if (status < 0) return status;
    out[0] = s[0];
    if (order >= 1) {
        const double du = c[1][0], dv = c[1][1];
        out[1] = s[1] * du + s[2] * dv;
        if (order >= 2)
            out[2] = (s[3] * du + s[4] * dv) * du + s[1] * c[2][0] + (s[4] * du + s[5] * dv) * dv + s[2] * c[2][1];
    }
    return status;
}

} // namespace Vectora
