#pragma once

#include <vectora/GeoOffsetCurveOnSurfaceI.h>

namespace Vectora {

// C(t) = S(u(t), v(t)) + offset * N(u(t), v(t)) for a uv curve on a surface.
// evalPoint, evalDeriv1 and evalDerivatives all include the offset term.
class GeoOffsetCurveOnSurface final : public GeoOffsetCurveOnSurfaceI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    // Throws std::bad_exception unless the parameter curve is 2D.
    GeoOffsetCurveOnSurface(const GeoSurfaceFunctionI& surface, const GeoCurveFunctionI& uvCurve, double offset);

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const override;
    using GeoCurveFunctionI::evalPoint;
    using GeoCurveFunctionI::evalDeriv1;
    using GeoCurveFunctionI::evalDeriv2;
    using GeoCurveFunctionI::evalDeriv3;
    int evalPoint(double t, double* point) const override;
    int evalDeriv1(double t, double* d1, int side) const override;
    int evalDeriv2(double t, double* d2, int side) const override;
    int evalDeriv3(double t, double* d3, int side) const override;
    int evalDerivatives(Point3* rows, double t, int order, int side) const override;

    bool getParameterRange(Numerix::RangeT<double>& range) const override;
    int translate(const double* offset) override;
    int translate(const Point3& offset) override;
    int transform(const Numerix::Matrix3& matrix) override;
    int transform(const Numerix::Matrix4& matrix) override;
    bool getBoundaryBox(const Numerix::RangeT<double>& range, double unused,
                        Numerix::AABBT<double, 3>& box) const override;
    std::unique_ptr<GeoCurveI> clone() const override;

    void setCurveOnSurface(const GeoSurfaceFunctionI* surface, const GeoCurveFunctionI* uvCurve,
                           double offset) override;

private:
    // Point and first derivative with the offset, and the second one when
    // rows[2] is asked for (order 2).
    int evalWithOffset(Point3* rows, double t, int order, int side) const;

    const GeoSurfaceFunctionI* m_surface;
    const GeoCurveFunctionI* m_uvCurve;
    double m_offset;
};

} // namespace Vectora
