#pragma once

#include <vectora/GeoDeformedSurfaceFunctionI.h>

namespace Vectora {

// S(u, v) = F(B(u, v)) with derivatives by the chain rule up to order 2.
class GeoDeformedSurfaceFunction final : public GeoDeformedSurfaceFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    GeoDeformedSurfaceFunction() = default;

    void log(LoggerI& logger, ELogLevel level) const override;
    int getGeometricType() const override;
    int getDimension() const override;

    int getMaxDerivativeOrder() const override;
    bool getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const override;
    bool getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const override;
    using GeoSurfaceFunctionI::getCurvature;
    int evalPoint(double u, double v, double* point) const override;
    int evalPoint(double u, double v, Point3& point) const override;
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const override;
    int evalDeriv1(double u, double v, Point3& p, Point3& su, Point3& sv, int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, Point3& p, Point3& su, Point3& sv, Point3& suu, Point3& suv, Point3& svv,
                   int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, Point3& p, Point3& su, Point3& sv, Point3& suu, Point3& suv, Point3& svv,
                   Point3& suuu, Point3& suuv, Point3& suvv, Point3& svvv, int uSide, int vSide) const override;
    int evalDerivatives(Point3* entries, double u, double v, int order, int uSide, int vSide) const override;
    int getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                     double* direction2) const override;

    bool setVolumeFunction(const Flexora::VolumeFunctionI* volumeFunction) override;
    bool setSurfaceFunction(const GeoSurfaceFunctionI* base) override;
    const GeoSurfaceFunctionI* getSurfaceFunction() const override;
    std::unique_ptr<GeoDeformedSurfaceFunctionI> clone() const override;

private:
    const Flexora::VolumeFunctionI* m_volumeFunction = nullptr;
    const GeoSurfaceFunctionI* m_base = nullptr;
};

} // namespace Vectora
