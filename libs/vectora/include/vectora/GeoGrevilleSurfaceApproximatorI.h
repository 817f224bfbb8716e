#pragma once

#include <memory>
#include <vector>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/BSplineCurveTemplateS.h>
#include <vectora/VectoraExport.h>

class SandBox;

namespace Vectora {

class GeoCurveFunctionI;
class GeoResultSurfaceI;
class GeoSurfaceEvaluatorI;
class GeoSurfaceFunctionI;

// A uv curve of the surface, over [start, end], along which an
// approximation must also stay within the tolerance.
struct EvaluateCurveRangeS {
    double start = 0.0;
    double end = 0.0;
    const GeoCurveFunctionI* curve = nullptr;
};

// Turns an evaluable surface into a non-rational B-spline surface within a
// distance tolerance (and optionally an angle between normals): Greville
// interpolation, then knots inserted in u or v where the measurement fails.
// The result holder receives the status (0 met, 4 usable but not met,
// negative none) and the surface.
class VECTORA_EXPORT GeoGrevilleSurfaceApproximatorI {
public:
    using Curves = std::vector<EvaluateCurveRangeS>;
    using Points = std::vector<Numerix::PointT<double, 2>>;

    virtual ~GeoGrevilleSurfaceApproximatorI();
    virtual bool setDistanceTolerance(double tolerance) = 0;
    // unit 0 degrees, 1 radians.
    virtual bool setAngleTolerance(double angle, int unit) = 0;
    virtual bool setMaxIterationCount(int count) = 0;
    // 1 normals checked everywhere, 2 only along curves and points; else none.
    virtual void setAngleCheckMode(int mode) = 0;
    virtual void execute(GeoSurfaceEvaluatorI& evaluator, const BSplineSurfaceTemplateS& surfaceTemplate,
                         GeoResultSurfaceI& result, const Curves* curves, const Points* points,
                         SandBox* sandbox) = 0;
    virtual void execute(const GeoSurfaceFunctionI& function, const BSplineSurfaceTemplateS& surfaceTemplate,
                         GeoResultSurfaceI& result, const Curves* curves, const Points* points,
                         SandBox* sandbox) = 0;
    virtual void execute(const GeoSurfaceFunctionI& function, const Numerix::AABBT<double, 2>& uvBox,
                         GeoResultSurfaceI& result, const Curves* curves, const Points* points,
                         SandBox* sandbox) = 0;
    virtual void execute(const GeoSurfaceFunctionI& function, const Numerix::RangeT<double>& uRange,
                         const Numerix::RangeT<double>& vRange, GeoResultSurfaceI& result, const Curves* curves,
                         const Points* points, SandBox* sandbox) = 0;

    // Null / empty when the allocation fails.
    static GeoGrevilleSurfaceApproximatorI* createGrevilleSurfaceApproximator();
    static std::unique_ptr<GeoGrevilleSurfaceApproximatorI> create();
};

} // namespace Vectora
