#pragma once

#include <memory>
#include <vector>

#include <numerix/EAngleMeasure.h>
#include <numerix/EDirection.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>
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
class GeoSurfaceI;
class GeoPlaneI;
class GeoCylinderI;
class GeoConeI;
class GeoSphereI;
class GeoTorusI;
class GeoTabulatedCylinderI;
class GeoSurfaceOfRevolutionI;
class GeoRuledSurfaceI;
class GeoOffsetSurfaceI;
class GeoDraftSurfaceFunctionI;
class GeoDeformedSurfaceFunctionI;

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

    // Planes, cylinders, cones, spheres and tori. Point arguments are copied;
    // array arguments hold three values.
    static std::unique_ptr<GeoPlaneI> createGeoPlane(int dimension);
    static std::unique_ptr<GeoPlaneI> createGeoPlane(int dimension, const Numerix::PointT<double, 3>& origin,
                                                     const Numerix::PointT<double, 3>& normal);
    static std::unique_ptr<GeoPlaneI> createGeoPlane(const double* origin, const double* normal,
                                                     const double* uDirection);
    static std::unique_ptr<GeoCylinderI> createGeoCylinder();
    static std::unique_ptr<GeoCylinderI> createGeoCylinder(const Numerix::PointT<double, 3>& origin,
                                                           const Numerix::PointT<double, 3>& axis, double radius);
    static std::unique_ptr<GeoCylinderI> createGeoCylinder(const double* origin, const double* axis,
                                                           const double* referenceDirection, double radius);
    static std::unique_ptr<GeoCylinderI> createGeoCylinder(const GeoCylinderI& source);
    static std::unique_ptr<GeoConeI> createGeoCone();
    static std::unique_ptr<GeoConeI> createGeoCone(const GeoConeI& source);
    static std::unique_ptr<GeoConeI> createGeoCone(const double* origin, const double* axis,
                                                   const double* referenceDirection, double radius, double semiAngle,
                                                   Numerix::EAngleMeasure unit);
    static std::unique_ptr<GeoSphereI> createGeoSphere();
    static std::unique_ptr<GeoSphereI> createGeoSphere(const Numerix::PointT<double, 3>& center, double radius);
    static std::unique_ptr<GeoSphereI> createGeoSphere(const double* center, const double* axis,
                                                       const double* referenceDirection, double radius);
    static std::unique_ptr<GeoTorusI> createGeoTorus();
    static std::unique_ptr<GeoTorusI> createGeoTorus(const Numerix::PointT<double, 3>& center,
                                                     const Numerix::PointT<double, 3>& axis, double majorRadius,
                                                     double minorRadius);
    static std::unique_ptr<GeoTorusI> createGeoTorus(const double* center, const double* axis,
                                                     const double* referenceDirection, double majorRadius,
                                                     double minorRadius);

    // Swept, ruled, offset and draft surfaces. Curves and surfaces handed in
    // as unique pointers are owned by the new surface.
    static std::unique_ptr<GeoTabulatedCylinderI> createGeoTabulatedCylinder(
        std::unique_ptr<GeoCurveI>&& directrix, const Numerix::PointT<double, 3>& direction);
    // Takes ownership of the curve; the caller's pointer is left as it was.
    static std::unique_ptr<GeoTabulatedCylinderI> createGeoTabulatedCylinder(
        GeoCurveI*& directrix, const Numerix::PointT<double, 3>& direction);
    // The generatrix stays with the caller when the axis direction is refused.
    static std::unique_ptr<GeoSurfaceOfRevolutionI> createGeoSurfaceOfRevolution(
        const double* axisPoint, const double* axisDirection, std::unique_ptr<GeoCurveI>& generatrix);
    static std::unique_ptr<GeoRuledSurfaceI> createGeoRuledSurface(std::unique_ptr<GeoCurveI>&& curve1,
                                                                   const Numerix::RangeT<double>& range1,
                                                                   std::unique_ptr<GeoCurveI>&& curve2,
                                                                   const Numerix::RangeT<double>& range2,
                                                                   Numerix::EDirection direction);
    static std::unique_ptr<GeoOffsetSurfaceI> createGeoOffsetSurface(std::unique_ptr<GeoSurfaceI>&& surface,
                                                                     double distance);
    // The directrix is not owned and must outlive the function.
    static std::unique_ptr<GeoDraftSurfaceFunctionI> createDraftSurfaceFunction(const GeoCurveFunctionI& directrix);
    // Neither a base nor a field set.
    static std::unique_ptr<GeoDeformedSurfaceFunctionI> createDeformedSurfaceFunction();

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
