#include "geometry/GeoOffsetCurveOnSurface.h"

#include <cmath>
#include <exception>

#include <Eigen/Dense>

#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include "geometry/GeoSnapout.h"
#include "geometry/detail/AnalyticFrame.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;

Point3 cross(const Point3& a, const Point3& b)
{
    return Point3(a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]);
}

} // namespace

GeoOffsetCurveOnSurface::GeoOffsetCurveOnSurface(const GeoSurfaceFunctionI& surface,
                                                 const GeoCurveFunctionI& uvCurve, double offset)
    : m_surface(&surface), m_uvCurve(&uvCurve), m_offset(offset)
{
    if (uvCurve.getDimension() != 2) throw std::bad_exception();
}

void GeoOffsetCurveOnSurface::log(LoggerI& logger, ELogLevel level) const
{
    GeoSnapout::begin(logger, level, L"GeoOffsetCurveOnSurface");
    GeoSnapout::nested(logger, level, L"parameter curve", m_uvCurve);
    GeoSnapout::nested(logger, level, L"surface", m_surface);
    GeoSnapout::end(logger, level, L"GeoOffsetCurveOnSurface");
}

int GeoOffsetCurveOnSurface::getGeometricType() const { return eGeoCurveOnSurface; }
int GeoOffsetCurveOnSurface::getDimension() const { return 3; }
int GeoOffsetCurveOnSurface::getMaxDerivativeOrder() const { return 0; }

bool GeoOffsetCurveOnSurface::getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const
{
    return m_uvCurve && m_uvCurve->getDegenerateRanges(ranges, tolerance);
}

bool GeoOffsetCurveOnSurface::getPeriodicity(int* kind, Numerix::RangeT<double>* period) const
{
    return m_uvCurve && m_uvCurve->getPeriodicity(kind, period);
}

int GeoOffsetCurveOnSurface::evalPoint(double t, double* point) const
{
    if (!m_surface || !m_uvCurve) return eGeoNotSetUp;
    double uv[3] = {0.0, 0.0, 0.0};
    int status = m_uvCurve->evalPoint(t, uv);
    if (status < 0) return status;
    double s[3], n[3];
    status = m_surface->evalPoint(uv[0], uv[1], s);
    if (status < 0) return status;
    status = m_surface->evalNormal(uv[0], uv[1], n);
    if (status < 0) return status;
    for (int i = 0; i < 3; ++i) point[i] = s[i] + m_offset * n[i];
    return status;
}

int GeoOffsetCurveOnSurface::evalDeriv1(double t, double* d1, int side) const
{
    if (!m_surface || !m_uvCurve) return eGeoNotSetUp;
    Point3 c[4];
    // Failed evaluations would leave the values undefined; report them.
    int status = m_uvCurve->evalDerivatives(c, t, 1, side);
    if (status < 0) return status;
    Point3 s[10];
    status = m_surface->evalDerivatives(s, c[0][0], c[0][1], 2, side, -1);
    if (status < 0) return status;
    double n[3];
    if (m_surface->evalNormal(c[0][0], c[0][1], n) != eGeoSuccess) return eGeoNoOffsetNormal;
    const double du = c[1][0], dv = c[1][1];
    const Point3 normal(n);
    // The derivative of the unit normal along the curve: orthogonal to N and
    // keeping N orthogonal to Su and Sv.
    Eigen::Matrix3d a;
    a << s[1][0], s[1][1], s[1][2], s[2][0], s[2][1], s[2][2], n[0], n[1], n[2];
    const Eigen::Vector3d rhs(-(s[3] * du + s[4] * dv).dot(normal), -(s[4] * du + s[5] * dv).dot(normal), 0.0);
    const Eigen::Vector3d dn = a.partialPivLu().solve(rhs);
    for (int i = 0; i < 3; ++i) d1[i] = s[1][i] * du + s[2][i] * dv + m_offset * dn[i];
    return eGeoSuccess;
}

int GeoOffsetCurveOnSurface::evalDeriv2(double, double*, int) const { return eGeoNotSupported; }
int GeoOffsetCurveOnSurface::evalDeriv3(double, double*, int) const { return eGeoNotSupported; }

int GeoOffsetCurveOnSurface::evalDerivatives(Point3* rows, double t, int order, int side) const
{
    if (order < 0 || order > 2) return eGeoNotSupported;
    if (!m_surface || !m_uvCurve) return eGeoNotSetUp;
    return evalWithOffset(rows, t, order, side);
}

int GeoOffsetCurveOnSurface::evalWithOffset(Point3* rows, double t, int order, int side) const
{
    if (order == 0) {
        Point3 p;
        const int status = evalPoint(t, p.data());
        if (status < 0) return status;
        rows[0] = p;
        return status;
    }
    if (order == 1) {
        Point3 p, d;
        int status = evalPoint(t, p.data());
        if (status < 0) return status;
        status = evalDeriv1(t, d.data(), side);
        if (status != eGeoSuccess) return status;
        rows[0] = p;
        rows[1] = d;
        return status;
    }

    // Order 2: C'' = S'' + offset N'' with N = n / |n|, n = Su x Sv, which
    // needs the surface's third derivatives.
    Point3 c[4];
    int status = m_uvCurve->evalDerivatives(c, t, 2, side);
    if (status < 0) return status;
    Point3 s[10];
    status = m_surface->evalDerivatives(s, c[0][0], c[0][1], 3, side, side);
    if (status < 0) return status;
    const double du = c[1][0], dv = c[1][1], ddu = c[2][0], ddv = c[2][1];
    const Point3 su = s[1], sv = s[2], suu = s[3], suv = s[4], svv = s[5];
    const Point3 suuu = s[6], suuv = s[7], suvv = s[8], svvv = s[9];
    // Derivatives of Su and Sv along the curve.
    const Point3 su1 = suu * du + suv * dv;
    const Point3 sv1 = suv * du + svv * dv;
    const Point3 su2 = (suuu * du + suuv * dv) * du + suu * ddu + (suuv * du + suvv * dv) * dv + suv * ddv;
    const Point3 sv2 = (suuv * du + suvv * dv) * du + suv * ddu + (suvv * du + svvv * dv) * dv + svv * ddv;
    const Point3 n = cross(su, sv);
    const Point3 n1 = cross(su1, sv) + cross(su, sv1);
    const Point3 n2 = cross(su2, sv) + cross(su1, sv1) * 2.0 + cross(su, sv2);
    const double r = n.length();
    if (r < 1e-14) return eGeoNoOffsetNormal;
    const Point3 unit = n * (1.0 / r);
    const double r1 = unit.dot(n1);
    const Point3 unit1 = (n1 - unit * r1) * (1.0 / r);
    const double r2 = unit.dot(n2) + r * unit1.dot(unit1);
    const Point3 unit2 = (n2 - unit * r2 - unit1 * (2.0 * r1)) * (1.0 / r);

    rows[0] = s[0] + unit * m_offset;
    rows[1] = su * du + sv * dv + unit1 * m_offset;
    rows[2] = su1 * du + su * ddu + sv1 * dv + sv * ddv + unit2 * m_offset;
    return eGeoSuccess;
}

bool GeoOffsetCurveOnSurface::getParameterRange(Numerix::RangeT<double>& range) const
{
    range.set(-detail::AnalyticFrame::kUnbounded, detail::AnalyticFrame::kUnbounded);
    return true;
}

int GeoOffsetCurveOnSurface::translate(const double*) { return eGeoNotSupported; }
int GeoOffsetCurveOnSurface::translate(const Point3&) { return eGeoNotSupported; }
int GeoOffsetCurveOnSurface::transform(const Numerix::Matrix3&) { return eGeoNotSupported; }
int GeoOffsetCurveOnSurface::transform(const Numerix::Matrix4&) { return eGeoNotSupported; }

bool GeoOffsetCurveOnSurface::getBoundaryBox(const Numerix::RangeT<double>&, double,
                                             Numerix::AABBT<double, 3>&) const
{
    return false;
}

std::unique_ptr<GeoCurveI> GeoOffsetCurveOnSurface::clone() const
{
    try {
        return std::make_unique<GeoOffsetCurveOnSurface>(*this);
    } catch (...) {
        return nullptr;
    }
}

void GeoOffsetCurveOnSurface::setCurveOnSurface(const GeoSurfaceFunctionI* surface, const GeoCurveFunctionI* uvCurve,
                                                double offset)
{
    m_surface = surface;
    m_uvCurve = uvCurve;
    m_offset = offset;
}

} // namespace Vectora
