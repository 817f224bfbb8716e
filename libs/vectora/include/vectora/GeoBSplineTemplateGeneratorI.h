#pragma once

#include <numerix/AABBT.h>
#include <numerix/RangeT.h>
#include <vectora/BSplineCurveTemplateS.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoCurveFunctionI;
class GeoSurfaceFunctionI;

// Proposes the starting knot vector for approximating a curve, a uv curve on
// a surface, or a surface: a B-spline source's own knots (all of them
// thinned, or only those a chord test needs), a spline source's breaks, or
// else a single span. Always fills the template and answers true.
class VECTORA_EXPORT GeoBSplineTemplateGeneratorI {
public:
    virtual ~GeoBSplineTemplateGeneratorI();
    // 0 takes the source knots; any other value selects them by chord test.
    virtual void setKnotSelectionMode(int mode) = 0;
    virtual bool setDistanceTolerance(double tolerance) = 0;
    // Below 1: automatic (3 for sources below degree 4, else 5).
    virtual void setDegree(int degree) = 0;
    virtual bool generate(const GeoCurveFunctionI& uvCurve, const GeoSurfaceFunctionI& surface,
                          const Numerix::RangeT<double>& range, BSplineCurveTemplateS& result) = 0;
    virtual bool generate(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                          BSplineCurveTemplateS& result) = 0;
    virtual bool generate(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                          BSplineSurfaceTemplateS& result) = 0;
};

} // namespace Vectora
