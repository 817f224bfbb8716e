#pragma once

#include <memory>
#include <vector>

#include <numerix/PointT.h>
#include <numerix/RangeT.h>
#include <vectora/BSplineCurveTemplateS.h>
#include <vectora/KnotVectorS.h>
#include <vectora/VectoraExport.h>

class SandBox;

namespace Vectora {

class GeoCurveFunctionI;
class GeoBSplineCurveI;
class GeoSplineCurveI;
class GeoSurfaceFunctionI;
class GeoBSplineSurfaceI;
class GeoSplineSurfaceI;
class GeoBSplineTemplateGeneratorI;

// Static B-spline kernel operations: point evaluation, accumulation helpers,
// Greville parameters, collocation and least-squares control points. Results
// are EGeoReturn statuses. Control nets and value grids of surfaces run with u
// fastest (element iv * nu + iu).
class VECTORA_EXPORT BSplineOperator {
public:
    BSplineOperator() = delete;
    BSplineOperator& operator=(const BSplineOperator&) { return *this; }
    BSplineOperator& operator=(BSplineOperator&&) noexcept { return *this; }

    // Point of a non-rational curve (dimension 2 or 3 coordinates written); the
    // parameter is clamped into the knot range, not wrapped.
    static int evalPoint(int dimension, double t, const KnotVectorS& knotVector,
                         const std::vector<Numerix::PointT<double, 3>>& controlPoints, double* out);
    // Point of a non-rational tensor-product surface (three coordinates).
    static int evalPoint(double u, double v, const KnotVectorS& uKnots, const KnotVectorS& vKnots,
                         const std::vector<Numerix::PointT<double, 3>>& controlPoints, double* out);

    // out[k][j] += weights[k] * controlPoint[j] for k = 0..order (0 to 3) and
    // the first `dimension` coordinates.
    static void addWeightedControlPoint(int dimension, int order, const Numerix::PointT<double, 3>* controlPoint,
                                        const double* weights, Numerix::PointT<double, 3>* out);
    // The same for every function of [first, last) with basis laid out as
    // KnotVectorS::evalBasis writes it.
    static void accumulateBasisProducts(int dimension, int order, int first, int last,
                                        const std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                        const double* basis, Numerix::PointT<double, 3>* out);

    // Greville abscissae; the first and last are set to the end knots.
    static void computeGrevilleParameters(int degree, const std::vector<double>& knots,
                                          std::vector<double>& parameters);

    // Interpolation at one parameter per control point.
    static int computeBSplineCoefficientsFromGrevilleAbscissa(int dimension, const KnotVectorS& knotVector,
                                                              const std::vector<double>& parameters,
                                                              const std::vector<Numerix::PointT<double, 3>>& values,
                                                              std::vector<Numerix::PointT<double, 3>>& controlPoints);
    static int computeBSplineCoefficientsFromGrevilleAbscissa(const KnotVectorS& knotVector,
                                                              const std::vector<double>& parameters,
                                                              const std::vector<Numerix::PointT<double, 2>>& values,
                                                              std::vector<Numerix::PointT<double, 3>>& controlPoints);
    static int computeBSplineCoefficientsFromGrevilleAbscissa(const KnotVectorS& uKnots, const KnotVectorS& vKnots,
                                                              const std::vector<double>& uParameters,
                                                              const std::vector<double>& vParameters,
                                                              const std::vector<Numerix::PointT<double, 3>>& values,
                                                              std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                                              SandBox* pool = nullptr);

    // Least-squares fit of any number of samples, optionally of a selection.
    static int estimateBSplineControlPoints(int dimension, const KnotVectorS& knotVector,
                                            const std::vector<double>& parameters,
                                            const std::vector<Numerix::PointT<double, 3>>& values,
                                            std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                            const std::vector<int>* selection);
    static int estimateBSplineControlPoints(const KnotVectorS& knotVector, const std::vector<double>& parameters,
                                            const std::vector<Numerix::PointT<double, 2>>& values,
                                            std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                            const std::vector<int>* selection);
    static int estimateBSplineControlPoints(const KnotVectorS& uKnots, const KnotVectorS& vKnots,
                                            const std::vector<Numerix::PointT<double, 2>>& uvSamples,
                                            const std::vector<Numerix::PointT<double, 3>>& values,
                                            std::vector<Numerix::PointT<double, 3>>& controlPoints,
                                            const std::vector<int>* selection);

    // Templates for approximating a stretch of a curve or surface: the breaks
    // of a B-spline source below C2, or of a piecewise spline, become knots
    // (thinned to about ten per direction) with multiplicities that keep the
    // source's continuity up to C2; any other source gets a single span. The
    // generic forms never fail: a failing special form falls back to a span.
    static int setupBSplineCurveTemplate(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range,
                                         int degree, BSplineCurveTemplateS& result);
    static int setupBSplineCurveTemplate(const GeoBSplineCurveI& curve, const Numerix::RangeT<double>& range,
                                         int degree, BSplineCurveTemplateS& result);
    static int setupBSplineCurveTemplate(const GeoSplineCurveI& curve, const Numerix::RangeT<double>& range,
                                         int degree, BSplineCurveTemplateS& result);
    static int setupBSplineSurfaceTemplate(const GeoSurfaceFunctionI& surface, const Numerix::RangeT<double>& uRange,
                                           const Numerix::RangeT<double>& vRange, int uDegree, int vDegree,
                                           BSplineSurfaceTemplateS& result);
    static int setupBSplineSurfaceTemplate(const GeoBSplineSurfaceI& surface, const Numerix::RangeT<double>& uRange,
                                           const Numerix::RangeT<double>& vRange, int uDegree, int vDegree,
                                           BSplineSurfaceTemplateS& result);
    static int setupBSplineSurfaceTemplate(const GeoSplineSurfaceI& surface, const Numerix::RangeT<double>& uRange,
                                           const Numerix::RangeT<double>& vRange, int uDegree, int vDegree,
                                           BSplineSurfaceTemplateS& result);
    // A template generator with its defaults; empty when allocation fails.
    static std::unique_ptr<GeoBSplineTemplateGeneratorI> createBSplineTemplateGenerator();
};

} // namespace Vectora
