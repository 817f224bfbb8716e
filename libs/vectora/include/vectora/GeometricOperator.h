#pragma once

#include <cstdint>
#include <vector>

#include <memory>

#include <numerix/AABBT.h>
#include <numerix/ECoordinateSystemType.h>
#include <numerix/EDistributionPattern.h>
#include <numerix/EDirection.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>
#include <numerix/ERotationType.h>
#include <numerix/RangeT.h>
#include <vectora/CubicInterpolationWorkS.h>
#include <vectora/EPointType.h>
#include <vectora/KnotVectorS.h>
#include <vectora/ESurfaceParameter.h>
#include <vectora/VectoraExport.h>

class SandBox;

namespace Vectora {

class GeoCurveEvaluatorI;
class GeoCurveFunctionI;
class GeoCurveI;
class GeoLineI;
class GeoPlaneI;
class GeoSurfaceEvaluatorI;
class GeoSurfaceFunctionI;
class GeoSurfaceI;

// Static geometric operations on curves, surfaces and plain values. Results
// are EGeoReturn statuses. Iterative operations take a distance tolerance (the
// movement threshold is tolerance / 100), an iteration limit and optional
// parameter limits.
class VECTORA_EXPORT GeometricOperator {
public:
    GeometricOperator() = delete;
    GeometricOperator& operator=(const GeometricOperator&) { return *this; }
    GeometricOperator& operator=(GeometricOperator&&) noexcept { return *this; }

    // ---- Nearest points -------------------------------------------------

    // Nearest point of `point` on a surface from the start (u, v). Point type
    // 0 writes the 3D point, 1 and 2 the (u, v).
    static int getNearestPnt(const double* point, const GeoSurfaceFunctionI& surface, const double* startUV,
                             double tolerance, EPointType pointType, double* out, std::uint64_t maxIterations,
                             const Numerix::AABBT<double, 2>* uvBox = nullptr, double* squaredDistance = nullptr);
    // Nearest point of `point` on a 2D or 3D curve. Point type 0 the 3D point,
    // 1 x and y of the curve point, 2 the parameter.
    static int getNearestPnt(const double* point, const GeoCurveFunctionI& curve, double t0, double tolerance,
                             EPointType pointType, double* out, std::uint64_t maxIterations,
                             const Numerix::RangeT<double>* range = nullptr, double* squaredDistance = nullptr);
    // Point of a curve nearest to the infinite line P + s D.
    static int getNearestPnt(const double* linePoint, const double* lineDirection, const GeoCurveFunctionI& curve,
                             double t0, double tolerance, EPointType pointType, double* out,
                             std::uint64_t maxIterations, const Numerix::RangeT<double>* range = nullptr,
                             double* squaredDistance = nullptr);
    // Nearest point of `point` on the curve that a uv curve traces on a surface.
    static int getNearestPnt(const double* point, const GeoCurveFunctionI& uvCurve, double t0,
                             const GeoSurfaceFunctionI& surface, double tolerance, EPointType pointType, double* out,
                             std::uint64_t maxIterations, const Numerix::RangeT<double>* range = nullptr,
                             double* squaredDistance = nullptr);
    // Point of the curve that a uv curve traces on a surface nearest to a line.
    static int getNearestPnt(const double* linePoint, const double* lineDirection, const GeoCurveFunctionI& uvCurve,
                             double t0, const GeoSurfaceFunctionI& surface, double tolerance, EPointType pointType,
                             double* out, std::uint64_t maxIterations,
                             const Numerix::RangeT<double>* range = nullptr, double* squaredDistance = nullptr);

    // ---- Curvature ------------------------------------------------------

    // Curvature of a curve from its first and second derivatives (signed in
    // 2D); the principal normal when `normal` is not null.
    static int getCurvature(int dimension, const double* d1, const double* d2, double& curvature, double* normal);
    static int getCurvature(int dimension, const Numerix::PointT<double, 3>& d1, const Numerix::PointT<double, 3>& d2,
                            double& curvature, Numerix::PointT<double, 3>* normal);
    static int getCurvature(const Numerix::PointT<double, 2>& d1, const Numerix::PointT<double, 2>& d2,
                            double& curvature, Numerix::PointT<double, 2>* normal);
    // Principal curvatures k1 >= k2 of a surface and, when the pointers are
    // not null, their unit directions.
    static int getCurvature(const double* su, const double* sv, const double* suu, const double* suv,
                            const double* svv, double& k1, double& k2, double* direction1, double* direction2);
    static int getCurvature(const Numerix::PointT<double, 3>& su, const Numerix::PointT<double, 3>& sv,
                            const Numerix::PointT<double, 3>& suu, const Numerix::PointT<double, 3>& suv,
                            const Numerix::PointT<double, 3>& svv, double& k1, double& k2,
                            Numerix::PointT<double, 3>* direction1, Numerix::PointT<double, 3>* direction2);

    // Whether the second curve over its range runs the same way as the first
    // (0) or the opposite way (1), from 31 paired samples.
    static int getOrientation(const GeoCurveFunctionI& curve1, const Numerix::RangeT<double>& range1,
                              const GeoCurveFunctionI& curve2, const Numerix::RangeT<double>& range2,
                              Numerix::EDirection& direction);
    // Shape that sampleCount samples of the curve follow within the
    // tolerance; for a line, the unit tangent at the middle of the range when
    // a direction is asked for.
    static int getDistributionPatternOfCurve(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                                             double tolerance, Numerix::EDistributionPattern& pattern,
                                             Numerix::PointT<double, 3>& point1, Numerix::PointT<double, 3>& point2,
                                             Numerix::PointT<double, 3>* direction, int sampleCount);

    // ---- Intersections --------------------------------------------------

    // Intersection of a planar cubic (two rows of four power-basis
    // coefficients, x then y) with the line P + s D, by tangent-line steps
    // from t0. Point type 1 writes (x, y), 2 the parameter.
    static int get2DIntersectionPointOfCubicCurveAndLine(const double* linePoint, const double* lineDirection,
                                                         const double (*coefficients)[4], double t0,
                                                         double tolerance, EPointType pointType, double* out,
                                                         std::uint64_t maxSteps,
                                                         const Numerix::RangeT<double>* range = nullptr);

    // ---- Sampling -------------------------------------------------------

    // n + 2 evenly spaced samples of a curve over the range.
    static int getPointsByUniformSubdivision(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                                             int n, std::vector<Numerix::PointT<double, 3>>& points, bool append);
    // A (counts[0] + 2) x (counts[1] + 2) grid of a surface, v outer, u inner;
    // the outputs are replaced.
    static int getPointsByUniformSubdivision(const GeoSurfaceFunctionI& surface,
                                             const Numerix::AABBT<double, 2>& uvBox, const int counts[2],
                                             std::vector<Numerix::PointT<double, 2>>& uvPoints,
                                             std::vector<Numerix::PointT<double, 3>>& points);
    // Samples of a curve by midpoint refinement until every chord is within
    // the tolerance; points per point type (0 and 1 the curve points, 2 the
    // parameters as (t, 0, 0)), reversed when the direction is not 0.
    static int getPointsByMidpointSubdivision(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                                              Numerix::EDirection direction, double tolerance,
                                              EPointType pointType, std::vector<Numerix::PointT<double, 3>>& points,
                                              bool append, SandBox* sandbox, std::uint64_t maxPasses,
                                              std::uint64_t maxCount);
    // The same with the 3D points and their parameters, always in increasing
    // parameter order.
    static int getPointsByMidpointSubdivision(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                                              Numerix::EDirection direction, double tolerance,
                                              std::vector<Numerix::PointT<double, 3>>& points,
                                              std::vector<double>& parameters, bool append, SandBox* sandbox,
                                              std::uint64_t maxPasses, std::uint64_t maxCount);
    // Samples of a 2D uv curve on a surface, refined on the surface points;
    // point type 0 the surface points, 1 the uv points, 2 the parameters as
    // (t, 0, 0). -101 when the whole curve maps to one surface point.
    static int getPointsByMidpointSubdivision(const GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                                              Numerix::EDirection direction, const GeoSurfaceFunctionI& surface,
                                              double tolerance, EPointType pointType,
                                              std::vector<Numerix::PointT<double, 3>>& points, bool append,
                                              SandBox* sandbox, std::uint64_t maxPasses, std::uint64_t maxCount);
    // The same with two tolerances: a sample goes in when it lies farther
    // than tolUV from the uv chord or, failing that, farther than tol3D from
    // the 3D chord. B-spline and spline curves start from their interior
    // knots. All three outputs grow by the samples.
    static int getPointsByMidpointSubdivision(const GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                                              Numerix::EDirection direction, const GeoSurfaceFunctionI& surface,
                                              double tol3D, double tolUV,
                                              std::vector<Numerix::PointT<double, 3>>& points,
                                              std::vector<Numerix::PointT<double, 2>>& uvPoints,
                                              std::vector<double>& parameters, bool append, SandBox* sandbox,
                                              std::uint64_t maxPasses, std::uint64_t maxCount);
    // Samples of the iso-parameter curve S(t, iso) (selector u) or S(iso, t)
    // (selector v); point type 1 writes the (u, v, 0) of each sample.
    static int getPointsByMidpointSubdivision(ESurfaceParameter selector, double isoValue,
                                              const Numerix::RangeT<double>& range, Numerix::EDirection direction,
                                              const GeoSurfaceFunctionI& surface, double tolerance,
                                              EPointType pointType, std::vector<Numerix::PointT<double, 3>>& points,
                                              bool append, SandBox* sandbox, std::uint64_t maxPasses,
                                              std::uint64_t maxCount);
    // A grid over the uv box whose columns and rows are the samples of the
    // two middle iso-parameter curves; node (i, j) of row v_i and column u_j
    // at i * nu + j after what the outputs held.
    static int getPointsByMidpointSubdivision(const GeoSurfaceFunctionI& surface,
                                              const Numerix::AABBT<double, 2>& uvBox, double tolerance,
                                              std::vector<Numerix::PointT<double, 3>>& points,
                                              std::vector<Numerix::PointT<double, 2>>& uvPoints, bool append,
                                              SandBox* sandbox, std::uint64_t maxPasses, std::uint64_t maxCount);
    // Orientation of a closed polygon in (x, y): counter-clockwise (also a
    // zero area), clockwise, or undefined for fewer than two points.
    static Numerix::ERotationType getRotationType(const std::vector<Numerix::PointT<double, 2>>& points);
    // -101 when six samples over the range all lie within the tolerance of
    // one point.
    static int checkDegenerate(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                               double tolerance);
    // The same through an evaluator's points.
    static int checkDegenerate(const GeoCurveEvaluatorI& evaluator, const Numerix::RangeT<double>& range,
                               double tolerance);
    // Whether the surface looks closed in the direction over the uv box,
    // judged on up to fifteen iso lines; lines with an end in one of the
    // excluded boxes (may be null) are skipped.
    static int isPossiblyClosed(const GeoSurfaceFunctionI& surface, double tolerance, ESurfaceParameter direction,
                                const Numerix::AABBT<double, 2>& uvBox, bool& closed,
                                const std::vector<Numerix::AABBT<double, 2>>* excluded);
    // Two triangles per cell of that grid (point indices into the point
    // output), leaving out triangles with coinciding corners; -1 when the
    // triangle output ends up empty.
    static int getTrianglesByMidpointSubdivision(const GeoSurfaceFunctionI& surface,
                                                 const Numerix::AABBT<double, 2>& uvBox, double tolerance,
                                                 std::vector<Numerix::PolygonT<int, 3>>& triangles,
                                                 std::vector<Numerix::PointT<double, 3>>& points,
                                                 std::vector<Numerix::PointT<double, 2>>& uvPoints, bool append,
                                                 SandBox* sandbox, std::uint64_t maxPasses);
    // ---- Directions, parameter areas and tangent estimates ----------------

    // Components (a, b) of a 3D direction in the tangent-plane basis Su, Sv.
    static int convert3DDirectionToUVDirection(const GeoSurfaceFunctionI& surface, const double* uv,
                                               const double* direction, double* uvDirection);
    static int convert3DDirectionToUVDirection(const GeoSurfaceFunctionI& surface,
                                               const Numerix::PointT<double, 2>& uv,
                                               const Numerix::PointT<double, 3>& direction,
                                               Numerix::PointT<double, 2>& uvDirection);
    // a Su + b Sv, not normalised.
    static int convertUVDirectionTo3DDirection(const GeoSurfaceFunctionI& surface, const double* uv,
                                               const double* uvDirection, double* direction);
    static int convertUVDirectionTo3DDirection(const GeoSurfaceFunctionI& surface,
                                               const Numerix::PointT<double, 2>& uv,
                                               const Numerix::PointT<double, 2>& uvDirection,
                                               Numerix::PointT<double, 3>& direction);
    // uv rectangle of 2D boundary curves over their ranges, widened by the
    // tolerance; empty for no curves.
    static int estimateBoundingRect(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                                    const std::vector<Numerix::RangeT<double>>& ranges, double tolerance,
                                    Numerix::AABBT<double, 2>& rect);
    static int estimateBoundingRect(const std::vector<GeoCurveI*>& curves,
                                    const std::vector<Numerix::RangeT<double>>& ranges, double tolerance,
                                    Numerix::AABBT<double, 2>& rect);
    // The usable uv box of a surface bounded by 3D curves: the parameter box,
    // periods, or for unbounded analytic surfaces the extent of the curves.
    static int estimateEffectiveParameterArea(const GeoSurfaceI& surface,
                                              const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                                              const std::vector<Numerix::RangeT<double>>& ranges, double tolerance,
                                              Numerix::AABBT<double, 2>& area);
    static int estimateEffectiveParameterArea(const GeoSurfaceI& surface, const std::vector<GeoCurveI*>& curves,
                                              const std::vector<Numerix::RangeT<double>>& ranges, double tolerance,
                                              Numerix::AABBT<double, 2>& area);
    // Unit normal where Su or Sv vanishes, from a neighbouring location one
    // step away inside the box.
    static int estimateNormalVectorOnDegenerateLocation(const GeoSurfaceFunctionI& surface, double u, double v,
                                                        const Numerix::AABBT<double, 2>& box, double du, double dv,
                                                        double* normal, Numerix::ECoordinateSystemType systemType);
    // Unit tangent at one of three consecutive polyline points (position 0,
    // 1 or 2) from the Bezier control points that smooth the polyline there.
    static int estimateTangentalDirectionByMaximShemanarevMethod(int dimension, const double* previous,
                                                                 const double* current, const double* next,
                                                                 std::size_t position, double* direction);
    // ---- Rough lengths, curvature and boxes --------------------------------

    // 3D box of samples of a curve over the range (z 0 for a 2D curve).
    static int estimateRoughBoundaryBox(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                                        Numerix::AABBT<double, 3>& box);
    // Longest of five sampled iso-lines in u and in v.
    static int estimateRoughLength(const Numerix::AABBT<double, 2>& box, const GeoSurfaceFunctionI& surface,
                                   double& uLength, double& vLength, SandBox* sandbox = nullptr);
    // Length of one iso-line and the upper median of the first principal
    // curvature along it.
    static int estimateRoughLengthAndCurvature(ESurfaceParameter direction, double fixed,
                                               const Numerix::RangeT<double>& range,
                                               const GeoSurfaceFunctionI& surface, double& length,
                                               double& curvature, SandBox* sandbox = nullptr);
    // The same along a 2D uv curve on the surface (other curves: 0, 0).
    static int estimateRoughLengthAndCurvature(const GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                                               const GeoSurfaceFunctionI& surface, double& length,
                                               double& curvature, SandBox* sandbox = nullptr);
    // Longest length and mean curvature of five iso-lines per direction.
    static int estimateRoughLengthAndCurvature(const Numerix::AABBT<double, 2>& box,
                                               const GeoSurfaceFunctionI& surface, double& uLength, double& vLength,
                                               double& uCurvature, double& vCurvature, SandBox* sandbox = nullptr);
    // Mean |Su| and |Sv| along the two mid-lines of the box.
    static int estimateRoughLengthRatio(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& box,
                                        double& uRatio, double& vRatio);
    // The same over the whole surface (its periods or parameter box).
    static int estimateRoughLengthRatio(const GeoSurfaceI& surface, double& uRatio, double& vRatio);
    // ---- Rough curve lengths ---------------------------------------------

    // Sum of the chords of a few equally spaced samples (6 for lines,
    // circles and ellipses, 3 per span of a B-spline, else 12).
    static int estimateRoughCurveLength(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                                        double& length, SandBox* sandbox = nullptr);
    // The same for a uv curve measured on a surface.
    static int estimateRoughCurveLength(const GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                                        const GeoSurfaceFunctionI& surface, double& length,
                                        SandBox* sandbox = nullptr);
    static int estimateRoughCurveLength(const GeoCurveFunctionI& uvCurve, const Numerix::RangeT<double>& range,
                                        const GeoSurfaceEvaluatorI& evaluator, double& length,
                                        SandBox* sandbox = nullptr);
    // 16 samples of an iso-parameter curve.
    static int estimateRoughCurveLength(ESurfaceParameter direction, double fixed,
                                        const Numerix::RangeT<double>& range, const GeoSurfaceFunctionI& surface,
                                        double& length, SandBox* sandbox = nullptr);
    // ---- Intersection points and nearest points of curve pairs --------------

    // Pair of nearest points of two curves of the same space from (t1, t2).
    // Point type 0 the two points, 1 their x and y, 2 the parameters.
    static int getNearestPnt(const GeoCurveFunctionI& curve1, const GeoCurveFunctionI& curve2, double t1, double t2,
                             double tolerance, EPointType pointType, double* out1, double* out2,
                             std::uint64_t maxIterations, const Numerix::RangeT<double>* range1 = nullptr,
                             const Numerix::RangeT<double>* range2 = nullptr, double* squaredDistance = nullptr);
    // The same for two uv curves on one surface, measured on the surface.
    static int getNearestPnt(const GeoCurveFunctionI& uvCurve1, const GeoCurveFunctionI& uvCurve2, double t1,
                             double t2, const GeoSurfaceFunctionI& surface, double tolerance, EPointType pointType,
                             double* out1, double* out2, std::uint64_t maxIterations,
                             const Numerix::RangeT<double>* range1 = nullptr,
                             const Numerix::RangeT<double>* range2 = nullptr, double* squaredDistance = nullptr);
    // Intersection of two 2D curves by tangent-line steps. Point type 1 the
    // points, 2 the parameters.
    static int get2DCurveIntersectionPnt(const GeoCurveFunctionI& curve1, const GeoCurveFunctionI& curve2, double t1,
                                         double t2, double tolerance, EPointType pointType, double* out1,
                                         double* out2, std::uint64_t maxIterations,
                                         const Numerix::RangeT<double>* range1 = nullptr,
                                         const Numerix::RangeT<double>* range2 = nullptr,
                                         double* squaredDistance = nullptr);
    // Line P + s D through a surface. Point type 0 the point, 1 and 2 the uv.
    static int getIntersectionPnt(const double* linePoint, const double* lineDirection,
                                  const GeoSurfaceFunctionI& surface, const double* startUV, double tolerance,
                                  EPointType pointType, double* out, std::uint64_t maxIterations,
                                  const Numerix::AABBT<double, 2>* uvBox = nullptr,
                                  double* squaredDistance = nullptr);
    // Plane (point, normal) through a curve; `distance` the unsigned distance
    // of the found point from the plane.
    static int getIntersectionPnt(const double* planePoint, const double* planeNormal, const GeoCurveFunctionI& curve,
                                  double t0, double tolerance, EPointType pointType, double* out,
                                  std::uint64_t maxIterations, const Numerix::RangeT<double>* range = nullptr,
                                  double* distance = nullptr);
    // Curve through a surface; continues along the box boundary or from the
    // range end when the intersection lies beyond them. Point type 0 the two
    // points, 1 and 2 t (out1) and uv (out2).
    static int getIntersectionPnt(const GeoCurveFunctionI& curve, double t0, const GeoSurfaceFunctionI& surface,
                                  const double* startUV, double tolerance, EPointType pointType, double* out1,
                                  double* out2, std::uint64_t maxIterations,
                                  const Numerix::RangeT<double>* range = nullptr,
                                  const Numerix::AABBT<double, 2>* uvBox = nullptr, double* squaredDistance = nullptr);
    // Iso-parameter curve of surface 1 (running in u for kind 0, in v for
    // kind 1, the other parameter fixed) through surface 2.
    static int getIntersectionPnt(ESurfaceParameter kind, double fixedValue, const GeoSurfaceFunctionI& surface1,
                                  double b0, const GeoSurfaceFunctionI& surface2, const double* startUV,
                                  double tolerance, EPointType pointType, double* out1, double* out2,
                                  std::uint64_t maxIterations, const Numerix::RangeT<double>* range = nullptr,
                                  const Numerix::AABBT<double, 2>* uvBox = nullptr, double* squaredDistance = nullptr);
    // Line of two planes in space and in the uv planes of each (any may be
    // null); -1 for parallel planes.
    static int getIntersectionLine(const GeoPlaneI& plane1, const GeoPlaneI& plane2, GeoLineI* line3D,
                                   GeoLineI* line1, GeoLineI* line2);
    // ---- Cubic interpolation through ordered points --------------------------

    // Open cubic through the points the index list selects, at the given
    // parameters (2D and 3D); optional end tangents. Two points without
    // tangents give a straight degree-1 segment.
    static int interpolateIntersectionCurve(const std::vector<int>& indices, const std::vector<double>& parameters,
                                            const std::vector<Numerix::PointT<double, 2>>& points,
                                            CubicInterpolationWorkS& work, double* range, KnotVectorS& knotVector,
                                            std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                            const double* startTangent = nullptr, const double* endTangent = nullptr);
    static int interpolate3DCurve(const std::vector<int>& indices, const std::vector<double>& parameters,
                                  const std::vector<Numerix::PointT<double, 3>>& points, CubicInterpolationWorkS& work,
                                  double* range, KnotVectorS& knotVector,
                                  std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                  const double* startTangent = nullptr, const double* endTangent = nullptr);
    // Closed (periodic) cubic through a closed selection whose last index
    // repeats the first; at least four entries.
    static int interpolateIntersectionUVCurve(const std::vector<int>& indices, const std::vector<double>& parameters,
                                              const std::vector<Numerix::PointT<double, 2>>& points, double* range,
                                              KnotVectorS& knotVector,
                                              std::vector<Numerix::PointT<double, 3>>& controlPoints);
    static int interpolateClosed3DCurve(const std::vector<int>& indices, const std::vector<double>& parameters,
                                        const std::vector<Numerix::PointT<double, 3>>& points, double* range,
                                        KnotVectorS& knotVector,
                                        std::vector<Numerix::PointT<double, 3>>& controlPoints);
};

} // namespace Vectora
