#pragma once

#include <memory>
#include <vector>

#include <numerix/PointT.h>
#include <vectora/KnotVectorS.h>
#include <vectora/VectoraExport.h>

namespace Vectora {

class GeoCurveI;
class GeoCurveFunctionI;
class GeoSurfaceFunctionI;
class GeoPointI;
class GeoLineI;
class GeoCircleI;
class GeoEllipseI;
class GeoConicSectionCurveI;
class GeoDeformedCurveFunctionI;
class GeoProjectedCurveFunctionI;
class GeoOffsetCurveOnSurfaceI;
class GeoBSplineCurveI;
class GeoBSplineSurfaceI;
class GeoSplineCurveI;
class GeoSplineSurfaceI;

// Static creation functions of every geometry class. Each returns an owned
// object through the concrete interface and never throws: any exception of
// the construction (bad input reported by std::bad_exception, allocation
// failures) gives an empty pointer. Functions that take a dimension return an
// empty pointer for a dimension other than 2 or 3 unless their class says
// otherwise. Include the concrete interface's header to use the result.
class VECTORA_EXPORT GeometricFactory {
public:
    GeometricFactory() = delete;
    GeometricFactory& operator=(const GeometricFactory&) { return *this; }
    GeometricFactory& operator=(GeometricFactory&&) noexcept { return *this; }

    // Lines, circles, ellipses, conic sections, points and curve functions.
    static std::unique_ptr<GeoLineI> createGeoLine(int dimension);
    static std::unique_ptr<GeoLineI> createGeoLine(int dimension, const double* origin, const double* direction);
    static std::unique_ptr<GeoCircleI> createGeoCircle(int dimension);
    static std::unique_ptr<GeoCircleI> createGeoCircle(const double* center, const double* normal,
                                                       const double* referenceDirection, double radius);
    static std::unique_ptr<GeoCircleI> createGeoCircle(const double* center, const double* referenceDirection,
                                                       double radius);
    static std::unique_ptr<GeoEllipseI> createGeoEllipse(int dimension);
    static std::unique_ptr<GeoEllipseI> createGeoEllipse(int dimension, const double* center, const double* majorAxis,
                                                         const double* minorAxis, double majorRadius,
                                                         double minorRadius);
    static std::unique_ptr<GeoConicSectionCurveI> createGeoConicSectionCurve(int dimension,
                                                                             const double* coefficients,
                                                                             const double* zOffset);
    static std::unique_ptr<GeoPointI> createGeoPoint(int dimension, const double* coordinates);
    static std::unique_ptr<GeoPointI> createGeoPointOnCurve(GeoCurveI& curve, double t);
    static std::unique_ptr<GeoDeformedCurveFunctionI> createDeformedCurveFunction();
    static std::unique_ptr<GeoProjectedCurveFunctionI> createProjectedCurveFunction();
    static std::unique_ptr<GeoOffsetCurveOnSurfaceI> createOffsetCurveOnSurface(GeoSurfaceFunctionI& surface,
                                                                                GeoCurveFunctionI& uvCurve,
                                                                                double offset);

    // B-spline curves. The knot vector forms take degree, periodic flag and
    // knot values from the record and rebuild its range and index list.
    static std::unique_ptr<GeoBSplineCurveI> createGeoBSplineCurve(int dimension);
    static std::unique_ptr<GeoBSplineCurveI> createGeoBSplineCurve(
        int dimension, const KnotVectorS& knotVector, const std::vector<Numerix::PointT<double, 3>>& controlPoints);
    static std::unique_ptr<GeoBSplineCurveI> createGeoBSplineCurve(
        int dimension, const KnotVectorS& knotVector, const std::vector<Numerix::PointT<double, 3>>& controlPoints,
        const std::vector<double>& weights);
    // With the drop flag, a periodic curve given in unwrapped form (the last
    // degree control points repeating the first) drops the repetition.
    static std::unique_ptr<GeoBSplineCurveI> createGeoBSplineCurve(
        int dimension, int degree, bool periodic, const std::vector<double>& knots,
        const std::vector<Numerix::PointT<double, 3>>& controlPoints, bool dropRepeated);
    static std::unique_ptr<GeoBSplineCurveI> createGeoBSplineCurve(
        int dimension, int degree, bool periodic, const std::vector<double>& knots,
        const std::vector<Numerix::PointT<double, 3>>& controlPoints, const std::vector<double>& weights,
        bool dropRepeated);

    // B-spline surfaces; control point (i, j) is number j * nu + i.
    static std::unique_ptr<GeoBSplineSurfaceI> createGeoBSplineSurface(
        int uDegree, int vDegree, bool uPeriodic, bool vPeriodic, const std::vector<double>& uKnots,
        const std::vector<double>& vKnots, const std::vector<Numerix::PointT<double, 3>>& controlPoints,
        bool dropRepeated);
    static std::unique_ptr<GeoBSplineSurfaceI> createGeoBSplineSurface(
        int uDegree, int vDegree, bool uPeriodic, bool vPeriodic, const std::vector<double>& uKnots,
        const std::vector<double>& vKnots, const std::vector<Numerix::PointT<double, 3>>& controlPoints,
        const std::vector<double>& weights, bool dropRepeated);
    static std::unique_ptr<GeoBSplineSurfaceI> createGeoBSplineSurface(
        const KnotVectorS& uKnotVector, const KnotVectorS& vKnotVector,
        const std::vector<Numerix::PointT<double, 3>>& controlPoints);
    static std::unique_ptr<GeoBSplineSurfaceI> createGeoBSplineSurface(
        const KnotVectorS& uKnotVector, const KnotVectorS& vKnotVector,
        const std::vector<Numerix::PointT<double, 3>>& controlPoints, const std::vector<double>& weights);

    // Spline curves: 12 coefficients per segment (a, b, c, d of x, y, z).
    static std::unique_ptr<GeoSplineCurveI> createGeoSplineCurve(int dimension, int degree,
                                                                 const std::vector<double>& breakPoints,
                                                                 const std::vector<double>& coefficients);
    // Spline surfaces: 48 coefficients per patch (16 of x, y, z).
    static std::unique_ptr<GeoSplineSurfaceI> createGeoSplineSurface(int uDegree, int vDegree,
                                                                     const std::vector<double>& uBreakPoints,
                                                                     const std::vector<double>& vBreakPoints,
                                                                     const std::vector<double>& coefficients);
};

} // namespace Vectora
