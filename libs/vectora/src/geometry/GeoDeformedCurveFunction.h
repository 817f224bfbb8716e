#pragma once

#include <vectora/GeoDeformedCurveFunctionI.h>

namespace Vectora {

// Points of a curve function mapped through a deformation field; no
// derivatives.
class GeoDeformedCurveFunction final : public GeoDeformedCurveFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    GeoDeformedCurveFunction() = default;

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

    bool setVolumeFunction(const Flexora::VolumeFunctionI* volumeFunction) override;
    bool setCurve(const GeoCurveFunctionI* curve) override;

private:
    const Flexora::VolumeFunctionI* m_volumeFunction = nullptr;
    const GeoCurveFunctionI* m_curve = nullptr;
};

} // namespace Vectora
