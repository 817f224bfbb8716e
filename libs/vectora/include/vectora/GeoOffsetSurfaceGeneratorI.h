#pragma once

#include <memory>
#include <vector>

#include <numerix/AABBT.h>
#include <vectora/GeoGrevilleSurfaceApproximatorI.h>
#include <vectora/VectoraExport.h>

class SandBox;

namespace Vectora {

class GeoResultSurfaceI;
class GeoSurfaceFunctionI;

// Approximates the offset of a surface function (every point moved along the
// unit normal by a signed distance) by a B-spline surface over a uv box. Where
// the offset degenerates it can shrink the box to the part where every sample
// is valid. The holder receives the status (0 met, 4 made but not within the
// tolerance everywhere, 10 made over a shrunken box, negative none) and the
// surface.
class VECTORA_EXPORT GeoOffsetSurfaceGeneratorI {
public:
    virtual ~GeoOffsetSurfaceGeneratorI();
    // False (nothing stored) for a value <= 0.
    virtual bool setDistanceTolerance(double tolerance) = 0;
    virtual bool setCrunchThreshold(double threshold) = 0;
    // Any value; the sign chooses the side.
    virtual bool setOffsetDistance(double distance) = 0;
    // 0 off, other on: retry over the non-degenerate part of the box.
    virtual void setUseNonDegenerateArea(int use) = 0;
    // Only uv curves (dimension 2) of the list are used.
    virtual void execute(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                         GeoResultSurfaceI& result, const std::vector<EvaluateCurveRangeS>* curves = nullptr,
                         SandBox* sandbox = nullptr) = 0;

    // Empty when the allocation fails.
    static std::unique_ptr<GeoOffsetSurfaceGeneratorI> create();
};

} // namespace Vectora
