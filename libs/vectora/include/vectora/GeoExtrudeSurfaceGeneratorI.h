#pragma once

#include <vector>

#include <numerix/AABBT.h>
#include <vectora/GeoGrevilleSurfaceApproximatorI.h>
#include <vectora/VectoraExport.h>

class SandBox;

namespace Vectora {

class GeoResultSurfaceI;
class GeoSurfaceFunctionI;

// Extends a surface beyond its uv box: a quintic B-spline over a larger
// target box that agrees with the surface inside and continues it outside.
class VECTORA_EXPORT GeoExtrudeSurfaceGeneratorI {
public:
    virtual ~GeoExtrudeSurfaceGeneratorI();
    virtual bool setDistanceTolerance(double tolerance) = 0;
    virtual void execute(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                         const Numerix::AABBT<double, 2>& targetBox, GeoResultSurfaceI& result,
                         const std::vector<EvaluateCurveRangeS>* curves, SandBox* box) = 0;

    // Null when the allocation fails.
    static GeoExtrudeSurfaceGeneratorI* createExtrudeSurfaceGenerator();
};

} // namespace Vectora
