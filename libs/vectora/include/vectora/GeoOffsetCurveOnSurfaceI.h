#pragma once

#include <vectora/GeoCurveI.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoSurfaceFunctionI;

// A curve given in the (u, v) parameters of a surface, moved by a fixed
// distance along the unit surface normal (kind code 24). Surface and
// parameter curve are not owned. Its own operation follows clone.
class VECTORA_EXPORT GeoOffsetCurveOnSurfaceI : public GeoCurveI {
public:
    ~GeoOffsetCurveOnSurfaceI() override;

    // Stores all three without any test; evaluation with a null pointer
    // answers -2.
    virtual void setCurveOnSurface(const GeoSurfaceFunctionI* surface, const GeoCurveFunctionI* uvCurve,
                                   double offset) = 0;
};

} // namespace Vectora
