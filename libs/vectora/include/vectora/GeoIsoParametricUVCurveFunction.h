#pragma once

#include <vectora/GeoCurveFunctionI.h>

namespace Vectora {

// The iso-parametric curve S(t, c) (direction 0, v fixed) or S(c, t)
// (direction 1, u fixed) of a surface that it does not own.
class VECTORA_EXPORT GeoIsoParametricUVCurveFunction final : public GeoCurveFunctionI {
public:
    GeoIsoParametricUVCurveFunction() = default;
    GeoIsoParametricUVCurveFunction(const GeoSurfaceFunctionI& surface, int direction, double fixedValue);
    ~GeoIsoParametricUVCurveFunction() override;

    void setParameter(int direction, double fixedValue);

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

    const GeoSurfaceFunctionI* m_surface = nullptr;
    int m_direction = 0;
    double m_fixed = 0.0;
};

} // namespace Vectora
