// Creation functions of the B-spline and spline geometry.
#include <vectora/GeometricFactory.h>

#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoSplineCurveI.h>
#include <vectora/GeoSplineSurfaceI.h>

#include "geometry/GeoBSplineCurve.h"
#include "geometry/GeoBSplineSurface.h"
#include "geometry/GeoSplineCurve.h"
#include "geometry/GeoSplineSurface.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;

template <typename Interface, typename Make>
std::unique_ptr<Interface> guarded(Make&& make)
{
    try {
        return make();
    } catch (...) {
        return nullptr;
    }
}

} // namespace

std::unique_ptr<GeoBSplineCurveI> GeometricFactory::createGeoBSplineCurve(int dimension)
{
    return guarded<GeoBSplineCurveI>([&] { return std::make_unique<GeoBSplineCurve>(dimension); });
}

std::unique_ptr<GeoBSplineCurveI> GeometricFactory::createGeoBSplineCurve(int dimension,
                                                                        const KnotVectorS& knotVector,
                                                                        const std::vector<Point3>& controlPoints)
{
    return guarded<GeoBSplineCurveI>([&] {
        return std::make_unique<GeoBSplineCurve>(dimension, knotVector.degree, knotVector.periodic, knotVector.knots,
                                                 controlPoints, false);
    });
}

std::unique_ptr<GeoBSplineCurveI> GeometricFactory::createGeoBSplineCurve(int dimension,
                                                                        const KnotVectorS& knotVector,
                                                                        const std::vector<Point3>& controlPoints,
                                                                        const std::vector<double>& weights)
{
    return guarded<GeoBSplineCurveI>([&] {
        return std::make_unique<GeoBSplineCurve>(dimension, knotVector.degree, knotVector.periodic, knotVector.knots,
                                                 controlPoints, weights, false);
    });
}

std::unique_ptr<GeoBSplineCurveI> GeometricFactory::createGeoBSplineCurve(int dimension, int degree, bool periodic,
                                                                        const std::vector<double>& knots,
                                                                        const std::vector<Point3>& controlPoints,
                                                                        bool dropRepeated)
{
    return guarded<GeoBSplineCurveI>([&] {
        return std::make_unique<GeoBSplineCurve>(dimension, degree, periodic, knots, controlPoints, dropRepeated);
    });
}

std::unique_ptr<GeoBSplineCurveI> GeometricFactory::createGeoBSplineCurve(int dimension, int degree, bool periodic,
                                                                        const std::vector<double>& knots,
                                                                        const std::vector<Point3>& controlPoints,
                                                                        const std::vector<double>& weights,
                                                                        bool dropRepeated)
{
    return guarded<GeoBSplineCurveI>([&] {
        return std::make_unique<GeoBSplineCurve>(dimension, degree, periodic, knots, controlPoints, weights,
                                                 dropRepeated);
    });
}

std::unique_ptr<GeoBSplineSurfaceI> GeometricFactory::createGeoBSplineSurface(
    int uDegree, int vDegree, bool uPeriodic, bool vPeriodic, const std::vector<double>& uKnots,
    const std::vector<double>& vKnots, const std::vector<Point3>& controlPoints, bool dropRepeated)
{
    return guarded<GeoBSplineSurfaceI>([&] {
        return std::make_unique<GeoBSplineSurface>(uDegree, vDegree, uPeriodic, vPeriodic, uKnots, vKnots,
                                                   controlPoints, dropRepeated);
    });
}

std::unique_ptr<GeoBSplineSurfaceI> GeometricFactory::createGeoBSplineSurface(
    int uDegree, int vDegree, bool uPeriodic, bool vPeriodic, const std::vector<double>& uKnots,
    const std::vector<double>& vKnots, const std::vector<Point3>& controlPoints, const std::vector<double>& weights,
    bool dropRepeated)
{
    return guarded<GeoBSplineSurfaceI>([&] {
        return std::make_unique<GeoBSplineSurface>(uDegree, vDegree, uPeriodic, vPeriodic, uKnots, vKnots,
                                                   controlPoints, weights, dropRepeated);
    });
}

std::unique_ptr<GeoBSplineSurfaceI> GeometricFactory::createGeoBSplineSurface(const KnotVectorS& uKnotVector,
                                                                            const KnotVectorS& vKnotVector,
                                                                            const std::vector<Point3>& controlPoints)
{
    return guarded<GeoBSplineSurfaceI>([&] {
        return std::make_unique<GeoBSplineSurface>(uKnotVector.degree, vKnotVector.degree, uKnotVector.periodic,
                                                   vKnotVector.periodic, uKnotVector.knots, vKnotVector.knots,
                                                   controlPoints, false);
    });
}

std::unique_ptr<GeoBSplineSurfaceI> GeometricFactory::createGeoBSplineSurface(const KnotVectorS& uKnotVector,
                                                                            const KnotVectorS& vKnotVector,
                                                                            const std::vector<Point3>& controlPoints,
                                                                            const std::vector<double>& weights)
{
    return guarded<GeoBSplineSurfaceI>([&] {
        return std::make_unique<GeoBSplineSurface>(uKnotVector.degree, vKnotVector.degree, uKnotVector.periodic,
                                                   vKnotVector.periodic, uKnotVector.knots, vKnotVector.knots,
                                                   controlPoints, weights, false);
    });
}

} // namespace Vectora

namespace Vectora {

std::unique_ptr<GeoSplineCurveI> GeometricFactory::createGeoSplineCurve(int dimension, int degree,
                                                                      const std::vector<double>& breakPoints,
                                                                      const std::vector<double>& coefficients)
{
    return guarded<GeoSplineCurveI>(
        [&] { return std::make_unique<GeoSplineCurve>(dimension, degree, breakPoints, coefficients); });
}

std::unique_ptr<GeoSplineSurfaceI> GeometricFactory::createGeoSplineSurface(int uDegree, int vDegree,
                                                                          const std::vector<double>& uBreakPoints,
                                                                          const std::vector<double>& vBreakPoints,
                                                                          const std::vector<double>& coefficients)
{
    return guarded<GeoSplineSurfaceI>([&] {
        return std::make_unique<GeoSplineSurface>(uDegree, vDegree, uBreakPoints, vBreakPoints, coefficients);
    });
}

} // namespace Vectora
