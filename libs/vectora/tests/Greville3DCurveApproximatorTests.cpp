// 3D curves from uv curves on surfaces: exact lines and circles, B-splines
// re-measured with Open CASCADE.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

#include <GeomAPI_ProjectPointOnCurve.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/Geo3DCurveApproximatorI.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoTabulatedCylinderI.h>
#include <vectora/GeometricFactory.h>

#include "OcctReference.h"

using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

namespace {

std::unique_ptr<Vectora::Geo3DCurveApproximatorI> approximator() {
    return std::unique_ptr<Vectora::Geo3DCurveApproximatorI>(
        Vectora::Geo3DCurveApproximatorI::createGreville3DCurveApproximator());
}

std::unique_ptr<Vectora::GeoLineI> uvLine(double u0, double v0, double du, double dv) {
    const double origin[2] = {u0, v0};
    const double direction[2] = {du, dv};
    return GeometricFactory::createGeoLine(2, origin, direction);
}

// A tilted plane through (1, 2, 3) with orthonormal axes.
std::unique_ptr<Vectora::GeoPlaneI> tiltedPlane() {
    const double origin[3] = {1, 2, 3};
    const double normal[3] = {0, -std::sqrt(0.5), std::sqrt(0.5)};
    const double u[3] = {1, 0, 0};
    return GeometricFactory::createGeoPlane(origin, normal, u);
}

} // namespace

TEST(Greville3DCurveApproximator, LinesAndCirclesOnPlanesAreExact) {
    auto plane = tiltedPlane();
    auto line = uvLine(0.5, 1.0, 0.6, 0.8);
    auto result = Vectora::GeoResultCurveI::create();
    auto worker = approximator();
    worker->execute(*line, Range(0, 2), *plane, *result);
    ASSERT_EQ(result->getStatus(), 0);
    auto curve = result->takeCurve(nullptr);
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->getGeometricType(), Vectora::eGeoLine);
    const Vectora::GeoCurveOnSurfaceFunction image(*line, *plane);
    for (double t : {0.0, 0.7, 2.0}) {
        Point3 a;
        Point3 b;
        curve->evalPoint(t, a);
        image.evalPoint(t, b);
        EXPECT_LT((a - b).length(), 1e-12) << t;
    }

    // A clockwise uv circle: the plane's normal reversed.
    const double centre[2] = {0.2, -0.3};
    const double reference[2] = {0, -1};
    auto uvCircle = GeometricFactory::createGeoCircle(2);
    uvCircle->setCenter(Point3(centre[0], centre[1], 0));
    ASSERT_TRUE(uvCircle->setRadius(1.5));
    ASSERT_TRUE(uvCircle->setNormal(Point3(0, 0, -1)));
    ASSERT_TRUE(uvCircle->setReferenceDirection(Point3(reference[0], reference[1], 0), false));
    worker->execute(*uvCircle, Range(0, 5), *plane, *result);
    ASSERT_EQ(result->getStatus(), 0);
    curve = result->takeCurve(nullptr);
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->getGeometricType(), Vectora::eGeoCircle);
    auto* circle = dynamic_cast<Vectora::GeoCircleI*>(curve.get());
    const Point3 n = circle->getNormal();
    EXPECT_NEAR(n[1], std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(n[2], -std::sqrt(0.5), 1e-12);
    const Vectora::GeoCurveOnSurfaceFunction circleImage(*uvCircle, *plane);
    for (double t : {0.0, 1.0, 4.0}) {
        Point3 a;
        Point3 b;
        curve->evalPoint(t, a);
        circleImage.evalPoint(t, b);
        EXPECT_LT((a - b).length(), 1e-12) << t;
    }
}

TEST(Greville3DCurveApproximator, StraightRulingOfATabulatedCylinderIsALineOnlyWhenLengthsAgree) {
    auto directrix = GeometricFactory::createGeoCircle(3);
    directrix->setCenter(Point3(0, 0, 0));
    directrix->setNormal(Point3(0, 0, 1));
    directrix->setRadius(2.0);
    directrix->setReferenceDirection(Point3(1, 0, 0), false);
    std::unique_ptr<Vectora::GeoCurveI> owned(directrix.release());
    for (const auto& [length, exact] : {std::pair{1.0, true}, std::pair{3.0, false}}) {
        std::unique_ptr<Vectora::GeoCurveI> copy = owned->clone();
        auto cylinder = GeometricFactory::createGeoTabulatedCylinder(std::move(copy), Point3(0, 0, length));
        ASSERT_TRUE(cylinder);
        auto ruling = uvLine(0.4, 0.0, 0.0, 1.0);
        auto result = Vectora::GeoResultCurveI::create();
        auto worker = approximator();
        worker->execute(*ruling, Range(0, 2), *cylinder, *result);
        ASSERT_EQ(result->getStatus(), 0) << length;
        auto curve = result->takeCurve(nullptr);
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->getGeometricType() == Vectora::eGeoLine, exact) << length;
    }
}

TEST(Greville3DCurveApproximator, CurvesOnASphereMeetTheToleranceMeasuredByOpenCascade) {
    const double centre[3] = {0, 0, 0};
    const double axis[3] = {0, 0, 1};
    const double reference[3] = {1, 0, 0};
    auto ball = GeometricFactory::createGeoSphere(centre, axis, reference, 5.0);
    auto diagonal = uvLine(0.1, -0.5, 0.8, 0.6);
    const Range range(0, 2.0);
    for (double tolerance : {1e-3, 1e-6}) {
        auto worker = approximator();
        ASSERT_TRUE(worker->setDistanceTolerance(tolerance));
        worker->enableBurstCheck(true);
        auto result = Vectora::GeoResultCurveI::create();
        worker->execute(*diagonal, range, *ball, *result);
        ASSERT_EQ(result->getStatus(), 0);
        auto curve = result->takeCurve(nullptr);
        auto* spline = dynamic_cast<Vectora::GeoBSplineCurveI*>(curve.get());
        ASSERT_TRUE(spline);
        std::vector<double> knots;
        std::vector<Point3> poles;
        spline->getKnots(knots);
        spline->getControlPoints(poles);
        Handle(Geom_BSplineCurve) twin = occt_reference::makeCurve(spline->getDegree(), knots, poles, nullptr);
        const Vectora::GeoCurveOnSurfaceFunction image(*diagonal, *ball);
        double worst = 0.0;
        for (int i = 0; i <= 500; ++i) {
            Point3 p;
            image.evalPoint(range.getLower() + 2.0 * i / 500.0, p);
            GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p[0], p[1], p[2]), twin);
            ASSERT_GT(projection.NbPoints(), 0);
            worst = std::max(worst, projection.LowerDistance());
        }
        EXPECT_LE(worst, tolerance * 1.01);
    }
}

TEST(Greville3DCurveApproximator, DegenerateImageAndSettings) {
    const double centre[3] = {0, 0, 0};
    const double axis[3] = {0, 0, 1};
    const double reference[3] = {1, 0, 0};
    auto ball = GeometricFactory::createGeoSphere(centre, axis, reference, 1.0);
    auto pole = uvLine(0.0, std::numbers::pi / 2, 1.0, 0.0);
    auto worker = approximator();
    auto result = Vectora::GeoResultCurveI::create();
    worker->execute(*pole, Range(0, 1), *ball, *result);
    EXPECT_EQ(result->getStatus(), Vectora::eGeoDegenerate);
    EXPECT_FALSE(result->takeCurve(nullptr));
    EXPECT_FALSE(worker->setDistanceTolerance(-1));
    EXPECT_FALSE(worker->setMaxIterationCount(0));
    EXPECT_TRUE(worker->setAngleTolerance(1, 0));
    EXPECT_FALSE(worker->setAngleTolerance(1, 5));
    EXPECT_FALSE(worker->setDistanceTolerance(std::nan("")));
    EXPECT_FALSE(worker->setAngleTolerance(std::nan(""), 1));
}
