#pragma once

#include <numerix/AABBT.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// A surface function extended beyond a rectangle of its parameter plane by
// its tangent plane at the nearest point of the rectangle. The base is not
// owned and must outlive this object. Made directly by the extrude surface
// generator (there is no factory function).
class VECTORA_EXPORT GeoExtrudeSurfaceFunction final : public GeoSurfaceFunctionI {
public:
    using Point3 = Numerix::PointT<double, 3>;

    GeoExtrudeSurfaceFunction(const Numerix::AABBT<double, 2>& rectangle, const GeoSurfaceFunctionI& base);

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
    using GeoSurfaceFunctionI::getCurvature;
    int evalPoint(double u, double v, double* point) const override;
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const override;
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int uSide, int vSide) const override;
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int uSide, int vSide) const override;
    int evalDerivatives(Point3* entries, double u, double v, int order, int uSide, int vSide) const override;
    int getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                     double* direction2) const override;

private:
    const GeoSurfaceFunctionI* m_base;
    double m_uMin, m_vMin, m_uMax, m_vMax;
};

} // namespace Vectora
