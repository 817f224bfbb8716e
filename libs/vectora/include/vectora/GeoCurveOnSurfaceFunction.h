#pragma once

#include <vectora/GeoCurveFunctionI.h>

namespace Vectora {

// A 2D uv curve lifted onto a surface, S(u(t), v(t)), with derivatives by
// the chain rule up to the second order. Owns neither.
class VECTORA_EXPORT GeoCurveOnSurfaceFunction final : public GeoCurveFunctionI {
public:
    GeoCurveOnSurfaceFunction(const GeoCurveFunctionI& uvCurve, const GeoSurfaceFunctionI& surface);
    ~GeoCurveOnSurfaceFunction() override;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;
    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const override;
    int evalPoint(double t, double* point) const override;
    int evalPoint(double t, Numerix::PointT<double, 3>& point) const override;
    int evalDeriv1(double t, double* d1, int side) const override;
    int evalDeriv1(double t, Numerix::PointT<double, 3>& d1, int side) const override;
    int evalDeriv2(double t, double* d2, int side) const override;
    int evalDeriv2(double t, Numerix::PointT<double, 3>& d2, int side) const override;
    int evalDeriv3(double t, double* d3, int side) const override;
    int evalDeriv3(double t, Numerix::PointT<double, 3>& d3, int side) const override;
    int evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const override;

private:
    int derivative(double t, int order, int side, double* out) const;

    const GeoCurveFunctionI* m_curve = nullptr;
    const GeoSurfaceFunctionI* m_surface = nullptr;
};

} // namespace Vectora
