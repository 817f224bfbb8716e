#include <vectora/GeoSurfaceFunctionI.h>

#include <cmath>

#include <vectora/EGeoReturn.h>
#include <vectora/GeometricOperator.h>

namespace Vectora {

GeoSurfaceFunctionI::~GeoSurfaceFunctionI() = default;

int GeoSurfaceFunctionI::evalPoint(double u, double v, Numerix::PointT<double, 3>& point) const
{
    return evalPoint(u, v, point.data());
}

int GeoSurfaceFunctionI::evalDeriv1(double u, double v, Numerix::PointT<double, 3>& p,
                                    Numerix::PointT<double, 3>& su, Numerix::PointT<double, 3>& sv, int uSide,
                                    int vSide) const
{
    return evalDeriv1(u, v, p.data(), su.data(), sv.data(), uSide, vSide);
}

int GeoSurfaceFunctionI::evalDeriv2(double u, double v, Numerix::PointT<double, 3>& p,
                                    Numerix::PointT<double, 3>& su, Numerix::PointT<double, 3>& sv,
                                    Numerix::PointT<double, 3>& suu, Numerix::PointT<double, 3>& suv,
                                    Numerix::PointT<double, 3>& svv, int uSide, int vSide) const
{
    return evalDeriv2(u, v, p.data(), su.data(), sv.data(), suu.data(), suv.data(), svv.data(), uSide, vSide);
}

int GeoSurfaceFunctionI::evalDeriv3(double u, double v, Numerix::PointT<double, 3>& p,
                                    Numerix::PointT<double, 3>& su, Numerix::PointT<double, 3>& sv,
                                    Numerix::PointT<double, 3>& suu, Numerix::PointT<double, 3>& suv,
                                    Numerix::PointT<double, 3>& svv, Numerix::PointT<double, 3>& suuu,
                                    Numerix::PointT<double, 3>& suuv, Numerix::PointT<double, 3>& suvv,
                                    Numerix::PointT<double, 3>& svvv, int uSide, int vSide) const
{
    return evalDeriv3(u, v, p.data(), su.data(), sv.data(), suu.data(), suv.data(), svv.data(), suuu.data(),
                      suuv.data(), suvv.data(), svvv.data(), uSide, vSide);
}

int GeoSurfaceFunctionI::getCurvature(double u, double v, double* k1, double* k2,
                                      Numerix::PointT<double, 3>& direction1,
                                      Numerix::PointT<double, 3>& direction2) const
{
    return getCurvature(u, v, k1, k2, direction1.data(), direction2.data());
}

int GeoSurfaceFunctionI::getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                                      double* direction2) const
{
    Numerix::PointT<double, 3> entries[6];
    const int status = evalDerivatives(entries, u, v, 2, -1, -1);
    if (status < 0) return status;
    double c1 = 0.0;
    double c2 = 0.0;
    const int result = GeometricOperator::getCurvature(entries[1].data(), entries[2].data(), entries[3].data(),
                                                       entries[4].data(), entries[5].data(), c1, c2, direction1,
                                                       direction2);
    if (result >= 0) {
        if (k1) *k1 = c1;
        if (k2) *k2 = c2;
    }
    return result;
}

int GeoSurfaceFunctionI::evalNormal(double u, double v, double* normal) const
{
    double p[3];
    double su[3];
    double sv[3];
    const int status = evalDeriv1(u, v, p, su, sv, -1, -1);
    if (status < 0) return status;
    const double n[3] = {su[1] * sv[2] - su[2] * sv[1], su[2] * sv[0] - su[0] * sv[2], su[0] * sv[1] - su[1] * sv[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (length < 1e-14) return eGeoFailed;
    for (int i = 0; i < 3; ++i) normal[i] = n[i] / length;
    return eGeoSuccess;
}

int GeoSurfaceFunctionI::evalNormal(double u, double v, Numerix::PointT<double, 3>& normal) const
{
    return evalNormal(u, v, normal.data());
}

} // namespace Vectora
