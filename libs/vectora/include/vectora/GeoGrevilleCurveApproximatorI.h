#pragma once

#include <memory>

#include <numerix/RangeT.h>
#include <vectora/BSplineCurveTemplateS.h>
#include <vectora/VectoraExport.h>

class SandBox;

namespace Vectora {

class GeoCurveEvaluatorI;
class GeoCurveFunctionI;
class GeoResultCurveI;

// Turns an evaluable curve into a non-rational B-spline within a distance
// tolerance: interpolation at the Greville abscissae of a knot vector, then
// knots inserted into the spans that miss the tolerance, until it is met or
// the iteration limit is reached. The result holder receives the status (0
// met, 4 usable but not met, negative none) and the curve.
class VECTORA_EXPORT GeoGrevilleCurveApproximatorI {
public:
    virtual ~GeoGrevilleCurveApproximatorI();
    virtual bool setDistanceTolerance(double tolerance) = 0;
    // unit 0 degrees, 1 radians.
    virtual bool setAngleTolerance(double angle, int unit) = 0;
    virtual bool setMaxIterationCount(int count) = 0;
    virtual void execute(int dimension, const BSplineCurveTemplateS& curveTemplate, GeoCurveEvaluatorI& evaluator,
                         GeoResultCurveI& result) = 0;
    virtual void execute(const GeoCurveFunctionI& function, const BSplineCurveTemplateS& curveTemplate,
                         GeoResultCurveI& result) = 0;
    virtual void execute(const GeoCurveFunctionI& function, const Numerix::RangeT<double>& range,
                         GeoResultCurveI& result, SandBox* pool = nullptr) = 0;

    // Null / empty when the allocation fails.
    static GeoGrevilleCurveApproximatorI* createGrevilleCurveApproximator();
    static std::unique_ptr<GeoGrevilleCurveApproximatorI> create();
};

} // namespace Vectora
