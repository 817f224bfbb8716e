#pragma once

#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/VectoraExport.h>

class SandBox;

namespace Vectora {

class GeoCurveFunctionI;
class GeoResultSurfaceI;

// Turns a draft surface (a 3D directrix swept along a draft direction tilted
// by a draft angle to one side) into a quintic B-spline surface.
class VECTORA_EXPORT GeoDraftSurfaceGeneratorI {
public:
    virtual ~GeoDraftSurfaceGeneratorI();
    virtual bool setDistanceTolerance(double tolerance) = 0;
    // Normalised in place; false for a vector too short to normalise.
    virtual bool setDraftDirection(const Numerix::PointT<double, 3>& direction) = 0;
    // unit 0 degrees, any other value radians.
    virtual bool setDraftAngle(double angle, int unit) = 0;
    // 0 right, any other value left.
    virtual bool setDraftSide(int side) = 0;
    virtual void execute(const GeoCurveFunctionI& directrix, const Numerix::RangeT<double>& uRange,
                         const Numerix::RangeT<double>& vRange, GeoResultSurfaceI& result, SandBox* box) = 0;

    // Null when the allocation fails.
    static GeoDraftSurfaceGeneratorI* createDraftSurfaceGenerator();
};

} // namespace Vectora
