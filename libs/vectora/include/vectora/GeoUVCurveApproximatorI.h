#pragma once

#include <memory>
#include <vector>

#include <numerix/AABBT.h>
#include <numerix/RangeT.h>
#include <vectora/VectoraExport.h>

class SandBox;

namespace Vectora {

class GeoBSplineTemplateGeneratorI;
class GeoCurveFunctionI;
class GeoCurveI;
class GeoResultCurveContainerI;
class GeoResultCurveI;
class GeoSurfaceFunctionI;

// Turns 3D curves lying on a surface into 2D curves in the surface's (u, v)
// space whose images follow them within the distance tolerance. The result
// holders receive the status (0 within the tolerance, 4 a curve that misses
// it somewhere, negative none) and the curves.
class VECTORA_EXPORT GeoUVCurveApproximatorI {
public:
    virtual ~GeoUVCurveApproximatorI();
    virtual bool setTolerance(double tolerance) = 0;
    // unit 0 degrees, 1 radians.
    virtual bool setAngleTolerance(double angle, int unit) = 0;
    // Fitting passes per curve.
    virtual bool setMaxIteration(int count) = 0;
    // Borrowed (may be null: the curve's own knot structure is used); it must
    // outlive the calls that use it.
    virtual bool setTemplateGenerator(GeoBSplineTemplateGeneratorI* generator) = 0;

    // A chain of curves on one surface: one range and one orientation flag
    // per curve (0 runs from range start to range end along the chain, any
    // other value the reverse). Curve i goes to index i of the container; on
    // a periodic or closed surface the curves are shifted by whole periods so
    // that they connect and lie in the uv box. A failure stores no curve.
    virtual void execute(const std::vector<const GeoCurveFunctionI*>& curves,
                         const std::vector<Numerix::RangeT<double>>& ranges, const std::vector<int>& orientations,
                         const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                         GeoResultCurveContainerI& result, SandBox* pool = nullptr) = 0;
    virtual void execute(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                         const std::vector<Numerix::RangeT<double>>& ranges, const std::vector<int>& orientations,
                         const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                         GeoResultCurveContainerI& result, SandBox* pool = nullptr) = 0;
    virtual void execute(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                         const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox,
                         GeoResultCurveI& result, SandBox* pool = nullptr) = 0;

    // Null / empty when the allocation fails.
    static GeoUVCurveApproximatorI* createGrevilleUVCurveApproximator();
    static std::unique_ptr<GeoUVCurveApproximatorI> create();
};

} // namespace Vectora
