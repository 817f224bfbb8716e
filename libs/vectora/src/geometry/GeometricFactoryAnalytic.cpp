// Creation functions of the analytic curves and surfaces, points, swept,
// ruled, offset and draft surfaces.
#include <vectora/GeometricFactory.h>

#include <utility>

#include "geometry/GeoCircle.h"
#include "geometry/GeoCone.h"
#include "geometry/GeoConicSectionCurve.h"
#include "geometry/GeoCylinder.h"
#include "geometry/GeoDraftSurfaceFunction.h"
#include "geometry/GeoEllipse.h"
#include "geometry/GeoLine.h"
#include "geometry/GeoOffsetSurface.h"
#include "geometry/GeoPlane.h"
#include "geometry/GeoPoint.h"
#include "geometry/GeoPointOnCurve.h"
#include "geometry/GeoRuledSurface.h"
#include "geometry/GeoSphere.h"
#include "geometry/GeoSurfaceOfRevolution.h"
#include "geometry/GeoTabulatedCylinder.h"
#include "geometry/GeoTorus.h"

namespace Vectora {

namespace {

constexpr double kTiny = 1e-14;

bool isPlanarOrSpatial(int dimension) { return dimension == 2 || dimension == 3; }

// Runs a construction; any exception gives an empty pointer.
template <class Interface, class Make>
std::unique_ptr<Interface> guarded(Make&& make) {
    try {
        return make();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

std::unique_ptr<GeoLineI> GeometricFactory::createGeoLine(int dimension) {
    if (!isPlanarOrSpatial(dimension)) return nullptr;
    return guarded<GeoLineI>([&] { return std::make_unique<GeoLine>(dimension); });
}

std::unique_ptr<GeoLineI> GeometricFactory::createGeoLine(int dimension, const double* origin,
                                                          const double* direction) {
    if (!isPlanarOrSpatial(dimension)) return nullptr;
    return guarded<GeoLineI>([&] { return std::make_unique<GeoLine>(dimension, origin, direction); });
}

std::unique_ptr<GeoCircleI> GeometricFactory::createGeoCircle(int dimension) {
    if (!isPlanarOrSpatial(dimension)) return nullptr;
    return guarded<GeoCircleI>([&] { return std::make_unique<GeoCircle>(dimension); });
}

std::unique_ptr<GeoCircleI> GeometricFactory::createGeoCircle(const double* center, const double* normal,
                                                              const double* referenceDirection, double radius) {
    return guarded<GeoCircleI>([&] { return std::make_unique<GeoCircle>(center, normal, referenceDirection, radius); });
}

std::unique_ptr<GeoCircleI> GeometricFactory::createGeoCircle(const double* center, const double* referenceDirection,
                                                              double radius) {
    return guarded<GeoCircleI>([&] { return std::make_unique<GeoCircle>(center, referenceDirection, radius); });
}

std::unique_ptr<GeoEllipseI> GeometricFactory::createGeoEllipse(int dimension) {
    if (!isPlanarOrSpatial(dimension)) return nullptr;
    return guarded<GeoEllipseI>([&] { return std::make_unique<GeoEllipse>(dimension); });
}

std::unique_ptr<GeoEllipseI> GeometricFactory::createGeoEllipse(int dimension, const double* center,
                                                                const double* majorAxis, const double* minorAxis,
                                                                double majorRadius, double minorRadius) {
    if (!isPlanarOrSpatial(dimension)) return nullptr;
    return guarded<GeoEllipseI>([&] {
        return std::make_unique<GeoEllipse>(dimension, center, majorAxis, minorAxis, majorRadius, minorRadius);
    });
}

std::unique_ptr<GeoConicSectionCurveI> GeometricFactory::createGeoConicSectionCurve(int dimension,
                                                                                   const double* coefficients,
                                                                                   const double* zOffset) {
    if (!coefficients) return nullptr;
    return guarded<GeoConicSectionCurveI>(
        [&] { return std::make_unique<GeoConicSectionCurve>(dimension, coefficients, zOffset); });
}

std::unique_ptr<GeoPointI> GeometricFactory::createGeoPoint(int dimension, const double* coordinates) {
    if (!isPlanarOrSpatial(dimension)) return nullptr;
    return guarded<GeoPointI>([&] { return std::make_unique<GeoPoint>(dimension, coordinates); });
}

std::unique_ptr<GeoPointI> GeometricFactory::createGeoPointOnCurve(GeoCurveI& curve, double t) {
    return guarded<GeoPointI>([&] { return std::make_unique<GeoPointOnCurve>(curve, t); });
}

std::unique_ptr<GeoPlaneI> GeometricFactory::createGeoPlane(int dimension) {
    if (dimension != 3) return nullptr;
    return guarded<GeoPlaneI>([&] { return std::make_unique<GeoPlane>(); });
}

std::unique_ptr<GeoPlaneI> GeometricFactory::createGeoPlane(int dimension, const Numerix::PointT<double, 3>& origin,
                                                            const Numerix::PointT<double, 3>& normal) {
    if (dimension != 3) return nullptr;
    return guarded<GeoPlaneI>([&] { return std::make_unique<GeoPlane>(origin, normal); });
}

std::unique_ptr<GeoPlaneI> GeometricFactory::createGeoPlane(const double* origin, const double* normal,
                                                            const double* uDirection) {
    return guarded<GeoPlaneI>([&] { return std::make_unique<GeoPlane>(origin, normal, uDirection); });
}

std::unique_ptr<GeoCylinderI> GeometricFactory::createGeoCylinder() {
    return guarded<GeoCylinderI>([&] { return std::make_unique<GeoCylinder>(); });
}

std::unique_ptr<GeoCylinderI> GeometricFactory::createGeoCylinder(const Numerix::PointT<double, 3>& origin,
                                                                  const Numerix::PointT<double, 3>& axis,
                                                                  double radius) {
    return guarded<GeoCylinderI>([&] { return std::make_unique<GeoCylinder>(origin, axis, radius); });
}

std::unique_ptr<GeoCylinderI> GeometricFactory::createGeoCylinder(const double* origin, const double* axis,
                                                                  const double* referenceDirection, double radius) {
    return guarded<GeoCylinderI>(
        [&] { return std::make_unique<GeoCylinder>(origin, axis, referenceDirection, radius); });
}

std::unique_ptr<GeoCylinderI> GeometricFactory::createGeoCylinder(const GeoCylinderI& source) {
    return guarded<GeoCylinderI>([&]() -> std::unique_ptr<GeoCylinderI> {
        auto copy = std::make_unique<GeoCylinder>(source.getOrigin(), source.getAxis(), source.getRadius());
        copy->setParameterMode(source.getParameterMode());
        Numerix::PointT<double, 3> x;
        if (source.getReferenceDirection(x)) copy->setReferenceDirection(x, false);
        return copy;
    });
}

std::unique_ptr<GeoConeI> GeometricFactory::createGeoCone() {
    return guarded<GeoConeI>([&] { return std::make_unique<GeoCone>(); });
}

std::unique_ptr<GeoConeI> GeometricFactory::createGeoCone(const GeoConeI& source) {
    if (!(source.getRadius() > kTiny)) return nullptr;
    return guarded<GeoConeI>([&]() -> std::unique_ptr<GeoConeI> {
        auto copy = std::make_unique<GeoCone>();
        copy->setRadius(source.getRadius());
        copy->setAxis(source.getAxis());
        copy->setOrigin(source.getOrigin());
        copy->setParameterMode(source.getParameterMode());
        Numerix::PointT<double, 3> x;
        if (source.getReferenceDirection(x)) copy->setReferenceDirection(x, false);
        if (!copy->setSemiAngle(source.getSemiAngle(Numerix::eRadian), Numerix::eRadian)) return nullptr;
        return copy;
    });
}

std::unique_ptr<GeoConeI> GeometricFactory::createGeoCone(const double* origin, const double* axis,
                                                          const double* referenceDirection, double radius,
                                                          double semiAngle, Numerix::EAngleMeasure unit) {
    return guarded<GeoConeI>([&] {
        return std::make_unique<GeoCone>(origin, axis, referenceDirection, radius, semiAngle, unit);
    });
}

std::unique_ptr<GeoSphereI> GeometricFactory::createGeoSphere() {
    return guarded<GeoSphereI>([&] { return std::make_unique<GeoSphere>(); });
}

std::unique_ptr<GeoSphereI> GeometricFactory::createGeoSphere(const Numerix::PointT<double, 3>& center,
                                                              double radius) {
    return guarded<GeoSphereI>([&] { return std::make_unique<GeoSphere>(center, radius); });
}

std::unique_ptr<GeoSphereI> GeometricFactory::createGeoSphere(const double* center, const double* axis,
                                                              const double* referenceDirection, double radius) {
    return guarded<GeoSphereI>([&] { return std::make_unique<GeoSphere>(center, axis, referenceDirection, radius); });
}

std::unique_ptr<GeoTorusI> GeometricFactory::createGeoTorus() {
    return guarded<GeoTorusI>([&] { return std::make_unique<GeoTorus>(); });
}

std::unique_ptr<GeoTorusI> GeometricFactory::createGeoTorus(const Numerix::PointT<double, 3>& center,
                                                            const Numerix::PointT<double, 3>& axis,
                                                            double majorRadius, double minorRadius) {
    return guarded<GeoTorusI>([&] { return std::make_unique<GeoTorus>(center, axis, majorRadius, minorRadius); });
}

std::unique_ptr<GeoTorusI> GeometricFactory::createGeoTorus(const double* center, const double* axis,
                                                            const double* referenceDirection, double majorRadius,
                                                            double minorRadius) {
    return guarded<GeoTorusI>([&] {
        return std::make_unique<GeoTorus>(center, axis, referenceDirection, majorRadius, minorRadius);
    });
}

std::unique_ptr<GeoTabulatedCylinderI> GeometricFactory::createGeoTabulatedCylinder(
    std::unique_ptr<GeoCurveI>&& directrix, const Numerix::PointT<double, 3>& direction) {
    if (!directrix) return nullptr;
    // Built first, so that a failure leaves the curve with the caller.
    auto surface = guarded<GeoTabulatedCylinder>([] { return std::make_unique<GeoTabulatedCylinder>(); });
    if (!surface) return nullptr;
    surface->setDirectrix(std::move(directrix));
    surface->setGeneratrixDirection(direction);
    return surface;
}

std::unique_ptr<GeoTabulatedCylinderI> GeometricFactory::createGeoTabulatedCylinder(
    GeoCurveI*& directrix, const Numerix::PointT<double, 3>& direction) {
    if (!directrix) return nullptr;
    GeoCurveI* curve = directrix;
    return guarded<GeoTabulatedCylinderI>([&] { return std::make_unique<GeoTabulatedCylinder>(curve, direction); });
}

std::unique_ptr<GeoSurfaceOfRevolutionI> GeometricFactory::createGeoSurfaceOfRevolution(
    const double* axisPoint, const double* axisDirection, std::unique_ptr<GeoCurveI>& generatrix) {
    return guarded<GeoSurfaceOfRevolutionI>(
        [&] { return std::make_unique<GeoSurfaceOfRevolution>(axisPoint, axisDirection, generatrix); });
}

std::unique_ptr<GeoRuledSurfaceI> GeometricFactory::createGeoRuledSurface(std::unique_ptr<GeoCurveI>&& curve1,
                                                                          const Numerix::RangeT<double>& range1,
                                                                          std::unique_ptr<GeoCurveI>&& curve2,
                                                                          const Numerix::RangeT<double>& range2,
                                                                          Numerix::EDirection direction) {
    return guarded<GeoRuledSurfaceI>([&] {
        return std::make_unique<GeoRuledSurface>(std::move(curve1), range1, std::move(curve2), range2, direction);
    });
}

std::unique_ptr<GeoOffsetSurfaceI> GeometricFactory::createGeoOffsetSurface(std::unique_ptr<GeoSurfaceI>&& surface,
                                                                            double distance) {
    return guarded<GeoOffsetSurfaceI>(
        [&] { return std::make_unique<GeoOffsetSurface>(std::move(surface), distance); });
}

std::unique_ptr<GeoDraftSurfaceFunctionI> GeometricFactory::createDraftSurfaceFunction(
    const GeoCurveFunctionI& directrix) {
    return guarded<GeoDraftSurfaceFunctionI>([&] { return std::make_unique<GeoDraftSurfaceFunction>(directrix); });
}

} // namespace Vectora
