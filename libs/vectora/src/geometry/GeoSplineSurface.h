#pragma once

#include <memory>
#include <vector>

#include <vectora/GeoSplineSurfaceI.h>

namespace Vectora {

// Grid of polynomial patches in the power basis, optionally under a stored
// 4x4 transform. Patch (iu, iv) is number iu * mv + iv; inside a patch the
// coefficient c[j][k] (position 4j + k) multiplies s^k t^j with s and t
// measured from the patch's lower u and v breaks.
class GeoSplineSurface final : public GeoSplineSurfaceI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // 48 coefficients per patch: 16 of x, 16 of y, 16 of z. Throws
    // std::bad_exception on a bad degree, break list or short list.
    GeoSplineSurface(int uDegree, int vDegree, const std::vector<double>& uBreakPoints,
                     const std::vector<double>& vBreakPoints, const std::vector<double>& coefficients);
    GeoSplineSurface(const GeoSplineSurface&) = default;
    GeoSplineSurface& operator=(const GeoSplineSurface&) = delete;
    ~GeoSplineSurface() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const override;
    using GeoSurfaceFunctionI::evalPoint;
    using GeoSurfaceFunctionI::evalDeriv1;
    using GeoSurfaceFunctionI::evalDeriv2;
    using GeoSurfaceFunctionI::evalDeriv3;
    int evalPoint(double u, double v, double* point) const override;
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const override;
    int evalDerivatives(Point3* entries, double u, double v, int order, int uSide, int vSide) const override;

    bool getParameterBox(Numerix::AABBT<double, 2>& box) const override;
    bool getParameterRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) const override;
    int transform(const Numerix::Matrix4& matrix) override;
    std::unique_ptr<GeoSurfaceI> clone() const override;

    int getBreakPointCount(int direction) const override;
    bool getBreakPoints(int direction, std::vector<double>& breakPoints) const override;
    int getDegree(int direction) const override;

private:
    // Entries P, Su, Sv, ... up to the order (at most 3), transformed.
    void evaluate(double u, double v, int order, Point3* entries) const;

    int m_uDegree;
    std::vector<double> m_uBreakPoints;
    int m_vDegree;
    std::vector<double> m_vBreakPoints;
    std::vector<double> m_coefficients[3];
    bool m_transformed = false;
    double m_matrix[16] = {};
};

} // namespace Vectora
