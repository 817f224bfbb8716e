#pragma once

#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoSurfaceFunctionI;

// A 3D curve projected onto a surface (kind code 17): mode 0 orthogonally
// onto a plane, mode 1 to the nearest point of a general surface, found from
// the nearest of a grid of surface samples that prepare() builds. Evaluation
// gives the 3D point, or (u, v) with output parameters on. Curve and surface
// are not owned. Its own operations follow evalDerivatives, in this order.
class VECTORA_EXPORT GeoProjectedCurveFunctionI : public GeoCurveFunctionI {
public:
    ~GeoProjectedCurveFunctionI() override;

    virtual void setProjectionMode(int mode) = 0;
    // Stored (normalised unless the flag says it already is); evaluation does
    // not use it.
    virtual void setProjectionDirection(const Numerix::PointT<double, 3>& direction, bool unchanged) = 0;
    virtual void setOutputParameter(bool outputParameter) = 0;
    // False for a value of 0 or less, which is not stored.
    virtual bool setTolerance(double tolerance) = 0;
    // The surface and the part of its parameter plane to sample.
    virtual bool setSurface(const GeoSurfaceFunctionI* surface, const Numerix::AABBT<double, 2>& uvBox) = 0;
    // False, keeping the previous curve, unless the curve is 3D.
    virtual bool setCurve(const GeoCurveFunctionI* curve) = 0;
    // Samples the surface for mode 1; needed again after the surface, the
    // box or the tolerance changed.
    virtual void prepare() = 0;
};

} // namespace Vectora
