#pragma once

#include <cstdint>
#include <vector>

#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <vectora/KnotVectorS.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoCurveFunctionI;
class GeoSurfaceFunctionI;

// Interpolation of ordered points by clamped cubic B-splines whose knots are
// the points' own parameters. Results are EGeoReturn statuses.
class VECTORA_EXPORT GeometricInterpolationOperator {
public:
    GeometricInterpolationOperator() = delete;
    GeometricInterpolationOperator& operator=(const GeometricInterpolationOperator&) { return *this; }
    GeometricInterpolationOperator& operator=(GeometricInterpolationOperator&&) noexcept { return *this; }

    // The first `dimension` coordinates of the points (or of the points the
    // index list names, in its order) are interpolated at their parameters.
    // Null tangents are estimated from the end points.
    static int interpolateByCubicBSpline(int dimension, const std::vector<Numerix::PointT<double, 3>>& points,
                                         const std::vector<double>& parameters, KnotVectorS& knotVector,
                                         std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                         const Numerix::PointT<double, 3>* startTangent,
                                         const Numerix::PointT<double, 3>* endTangent,
                                         const std::vector<int>* indices);
    static int interpolateByCubicBSpline(const std::vector<Numerix::PointT<double, 2>>& points,
                                         const std::vector<double>& parameters, KnotVectorS& knotVector,
                                         std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                         const Numerix::PointT<double, 2>* startTangent,
                                         const Numerix::PointT<double, 2>* endTangent,
                                         const std::vector<int>* indices);

    // A uv B-spline following a 3D curve on a surface: interpolates the uv
    // samples, adds a sample at the middle of every span whose lifted curve
    // strays more than the tolerance from the 3D curve, and repeats up to
    // maxPasses more times (4 when still out of tolerance). With a uv box the
    // result is refused (-107) when it overshoots the box doubled.
    static int incrementalInterpolationByCubicBSpline(const GeoCurveFunctionI& curve,
                                                      const GeoSurfaceFunctionI& surface, double tolerance,
                                                      std::vector<int>& indices, std::vector<double>& parameters,
                                                      std::vector<Numerix::PointT<double, 2>>& uvPoints,
                                                      KnotVectorS& knotVector,
                                                      std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                                      std::uint64_t maxPasses,
                                                      const Numerix::AABBT<double, 2>* uvBox);
};

} // namespace Vectora
