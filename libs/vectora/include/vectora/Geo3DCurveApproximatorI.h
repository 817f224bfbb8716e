#pragma once

#include <numerix/RangeT.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoCurveFunctionI;
class GeoResultCurveI;
class GeoSurfaceFunctionI;

// Turns a uv curve on a surface into a 3D curve that follows its image
// within a distance tolerance and keeps its parameter: an exact line or
// circle where the image is one, else a B-spline from the refinement loop.
class VECTORA_EXPORT Geo3DCurveApproximatorI {
public:
    virtual ~Geo3DCurveApproximatorI();
    virtual bool setDistanceTolerance(double tolerance) = 0;
    // unit 0 degrees, 1 radians.
    virtual bool setAngleTolerance(double angle, int unit) = 0;
    virtual void enableBurstCheck(bool on) = 0;
    virtual bool setMaxIterationCount(int count) = 0;
    virtual void execute(const GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                         const GeoSurfaceFunctionI& surface, GeoResultCurveI& result) = 0;

    // Null when the allocation fails.
    static Geo3DCurveApproximatorI* createGreville3DCurveApproximator();
};

} // namespace Vectora
