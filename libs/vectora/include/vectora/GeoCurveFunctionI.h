#pragma once

#include <vector>

#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/DegenerateRangeS.h>
#include <vectora/GeometricI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoSurfaceFunctionI;

// An evaluable parametric curve. Every evaluation returns an EGeoReturn
// status, 0 on success. Array forms write getDimension() coordinates; the
// PointT forms behave like the array forms on the point's storage unless the
// class says otherwise. The side argument chooses a one-sided limit for the
// classes that distinguish sides; internal callers pass -1.
class VECTORA_EXPORT GeoCurveFunctionI : public GeometricI {
public:
    ~GeoCurveFunctionI() override;

    // Highest derivative order the evaluation provides.
    virtual int getMaxDerivativeOrder() const = 0;
    // Clears the list, then appends the parameter ranges where the curve
    // degenerates.
    virtual bool getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double tolerance) const = 0;
    // kind 1 periodic (period written when the pointer is not null), 2 not.
    virtual bool getPeriodicity(int* kind, Numerix::RangeT<double>* period) const = 0;

    virtual int evalPoint(double t, double* point) const = 0;
    virtual int evalPoint(double t, Numerix::PointT<double, 3>& point) const;

    virtual int evalDeriv1(double t, double* d1, int side) const = 0;
    virtual int evalDeriv1(double t, Numerix::PointT<double, 3>& d1, int side) const;

    virtual int evalDeriv2(double t, double* d2, int side) const = 0;
    virtual int evalDeriv2(double t, Numerix::PointT<double, 3>& d2, int side) const;

    virtual int evalDeriv3(double t, double* d3, int side) const = 0;
    virtual int evalDeriv3(double t, Numerix::PointT<double, 3>& d3, int side) const;

    // Writes entries 0..order (point, first, second, third derivative) of an
    // array of at least order + 1 points.
    virtual int evalDerivatives(Numerix::PointT<double, 3>* rows, double t, int order, int side) const = 0;

    // This 2D curve's (u, v) carried onto the surface: point, first and second
    // derivative of S(u(t), v(t)) up to the order (at most 2, else -100), the
    // side passed to the curve and as both surface sides. Returns a negative
    // status of either evaluation unchanged, else the surface's status.
    int evalDerivativesOnSurface(const GeoSurfaceFunctionI& surface, Numerix::PointT<double, 3>* out, double t,
                                 int order, int side) const;
};

} // namespace Vectora
