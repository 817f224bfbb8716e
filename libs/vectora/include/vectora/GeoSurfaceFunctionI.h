#pragma once

#include <vector>

#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/DegenerateUVRangeS.h>
#include <vectora/ESurfaceParameter.h>
#include <vectora/GeometricI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

// An evaluable parametric surface. Evaluations return EGeoReturn statuses.
// evalDerivatives fills P, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv as far
// as the order needs. Side arguments choose one-sided limits for the classes
// that distinguish sides; internal callers pass -1.
class VECTORA_EXPORT GeoSurfaceFunctionI : public GeometricI {
public:
    ~GeoSurfaceFunctionI() override;

    virtual int getMaxDerivativeOrder() const = 0;
    // Replaces the list with the degenerate regions of the parameter plane.
    virtual bool getDegenerateRanges(std::vector<DegenerateUVRangeS>& ranges, double tolerance) const = 0;
    // kind 1 periodic in that direction (period written when not null), 2 not.
    virtual bool getPeriodicity(ESurfaceParameter direction, int* kind, Numerix::RangeT<double>* period) const = 0;

    virtual int evalPoint(double u, double v, double* point) const = 0;
    virtual int evalPoint(double u, double v, Numerix::PointT<double, 3>& point) const;

    virtual int evalDeriv1(double u, double v, double* p, double* su, double* sv, int uSide, int vSide) const = 0;
    virtual int evalDeriv1(double u, double v, Numerix::PointT<double, 3>& p, Numerix::PointT<double, 3>& su,
                           Numerix::PointT<double, 3>& sv, int uSide, int vSide) const;

    virtual int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                           double* svv, int uSide, int vSide) const = 0;
    virtual int evalDeriv2(double u, double v, Numerix::PointT<double, 3>& p, Numerix::PointT<double, 3>& su,
                           Numerix::PointT<double, 3>& sv, Numerix::PointT<double, 3>& suu,
                           Numerix::PointT<double, 3>& suv, Numerix::PointT<double, 3>& svv, int uSide,
                           int vSide) const;

    virtual int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv,
                           double* svv, double* suuu, double* suuv, double* suvv, double* svvv, int uSide,
                           int vSide) const = 0;
    virtual int evalDeriv3(double u, double v, Numerix::PointT<double, 3>& p, Numerix::PointT<double, 3>& su,
                           Numerix::PointT<double, 3>& sv, Numerix::PointT<double, 3>& suu,
                           Numerix::PointT<double, 3>& suv, Numerix::PointT<double, 3>& svv,
                           Numerix::PointT<double, 3>& suuu, Numerix::PointT<double, 3>& suuv,
                           Numerix::PointT<double, 3>& suvv, Numerix::PointT<double, 3>& svvv, int uSide,
                           int vSide) const;

    // Entries up to the order: 1 -> P, Su, Sv; 2 -> and Suu, Suv, Svv; 3 -> all ten.
    virtual int evalDerivatives(Numerix::PointT<double, 3>* entries, double u, double v, int order, int uSide,
                                int vSide) const = 0;

    // Principal curvatures k1 >= k2 and their directions from the order-2
    // derivatives (sides -1, -1). The PointT form hands its arguments to the
    // array form; the array form's direction pointers may be null.
    virtual int getCurvature(double u, double v, double* k1, double* k2, Numerix::PointT<double, 3>& direction1,
                             Numerix::PointT<double, 3>& direction2) const;
    virtual int getCurvature(double u, double v, double* k1, double* k2, double* direction1,
                             double* direction2) const;

    // Unit Su x Sv from the array form of evalDeriv1 (sides -1, -1); -1 when
    // its length is below 1e-14.
    virtual int evalNormal(double u, double v, double* normal) const;
    virtual int evalNormal(double u, double v, Numerix::PointT<double, 3>& normal) const;
};

} // namespace Vectora
