// Planes, cylinders, cones, spheres and tori: frames, parameters, reversal,
// status rules and dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeometricFactory.h>

using Numerix::PointT;
using Vectora::GeometricFactory;
using Point3 = PointT<double, 3>;

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(const Point3& a, const Point3& b, double tol = 1e-12) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

Point3 eval(const Vectora::GeoSurfaceI& s, double u, double v) {
    Point3 p;
    EXPECT_EQ(0, s.evalPoint(u, v, p));
    return p;
}

std::vector<std::wstring> dump(const Vectora::GeometricI& g) {
    Numerix::LogCapture capture(nullptr, 0);
    g.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

const double kOrigin[3] = {0, 0, 0};
const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

// Planes -----------------------------------------------------------------

TEST(AnalyticPlane, DefaultPlaneProjectsButHasNoParameters) {
    auto plane = GeometricFactory::createGeoPlane(3);
    Point3 q;
    EXPECT_TRUE(plane->projectPoint(Point3(1, 2, 3), q));
    expectNear(q, Point3(1, 2, 0));
    Point3 p;
    EXPECT_EQ(Vectora::eGeoNotSetUp, plane->evalPoint(0, 0, p));
    double u, v;
    EXPECT_EQ(Vectora::eGeoNotSetUp, plane->getParameter(Point3(1, 1, 1), u, v));
    EXPECT_FALSE(GeometricFactory::createGeoPlane(2));
    EXPECT_FALSE(GeometricFactory::createGeoPlane(2, Point3(0, 0, 0), Point3(0, 0, 1)));
}

TEST(AnalyticPlane, AxisSetters) {
    auto plane = GeometricFactory::createGeoPlane(3);
    EXPECT_FALSE(plane->setUAxis(Point3(1, 0, 1), true));
    Point3 u, v;
    EXPECT_FALSE(plane->getAxes(u, v));
    EXPECT_TRUE(plane->setUAxis(Point3(1, 0, 1), false));
    ASSERT_TRUE(plane->getAxes(u, v));
    const double h = std::sqrt(0.5);
    expectNear(u, Point3(h, 0, h));
    expectNear(v, Point3(0, h, 0));

    EXPECT_TRUE(plane->setUAxis(Point3(1, 0, 0), true));
    expectNear(eval(*plane, 2, 3), Point3(2, 3, 0));
    EXPECT_TRUE(plane->setVAxis(Point3(0, 2, 0), true));
    plane->getAxes(u, v);
    expectNear(u, Point3(1, 0, 0));
}

TEST(AnalyticPlane, ReverseKeepsPointsAndFrame) {
    auto plane = GeometricFactory::createGeoPlane(kOrigin, kZ, kX);
    EXPECT_EQ(0, plane->reverse(1));
    expectNear(plane->getNormal(), Point3(0, 0, -1));
    double uv[2];
    ASSERT_EQ(0, plane->getParameter(Point3(2, 3, 0), uv));
    EXPECT_NEAR(2, uv[0], 1e-12);
    EXPECT_NEAR(-3, uv[1], 1e-12);
    Point3 n;
    ASSERT_EQ(0, plane->evalNormal(0, 0, n));
    expectNear(n, plane->getNormal());
}

TEST(AnalyticPlane, DegenerateInputs) {
    auto folded = GeometricFactory::createGeoPlane(kOrigin, kZ, kZ);
    ASSERT_TRUE(folded);
    Point3 n;
    EXPECT_EQ(Vectora::eGeoFailed, folded->evalNormal(0, 0, n));
    auto flat = GeometricFactory::createGeoPlane(3, Point3(1, 2, 3), Point3(0, 0, 0));
    ASSERT_TRUE(flat);
    Point3 q;
    flat->projectPoint(Point3(5, 6, 7), q);
    expectNear(q, Point3(5, 6, 7));
    EXPECT_FALSE(flat->setNormal(Point3(0, 0, 1e-15)));
}

TEST(AnalyticPlane, IntersectionParameterAndCurvature) {
    auto plane = GeometricFactory::createGeoPlane(kOrigin, kZ, kX);
    double uv[2];
    ASSERT_EQ(0, plane->getIntersectionParameter(Point3(1, 1, 5), Point3(1, 0, -1), uv));
    EXPECT_NEAR(6, uv[0], 1e-12);
    EXPECT_NEAR(1, uv[1], 1e-12);
    EXPECT_EQ(Vectora::eGeoWrongDimension, plane->getIntersectionParameter(Point3(1, 1, 5), Point3(1, 0, 0), uv));
    double k1 = 1, k2 = 1;
    auto unset = GeometricFactory::createGeoPlane(3);
    EXPECT_EQ(0, unset->getCurvature(0, 0, &k1, &k2, nullptr, nullptr));
    EXPECT_EQ(0, k1);
    EXPECT_EQ(0, k2);
}

TEST(AnalyticPlane, Dump) {
    auto plane = GeometricFactory::createGeoPlane(kOrigin, kZ, kX);
    const std::vector<std::wstring> expected = {
        L"--- begin snapout GeoPlane ---",        L"dim:3", L"center:0.0000, 0.0000, 0.0000",
        L"axis:0.0000, 0.0000, 1.0000",           L"u_direction:1.0000, 0.0000, 0.0000",
        L"v_direction:0.0000, 1.0000, 0.0000",    L"--- end snapout GeoPlane ---"};
    EXPECT_EQ(expected, dump(*plane));
}

// Cylinders --------------------------------------------------------------

std::unique_ptr<Vectora::GeoCylinderI> firstCylinder() {
    const double axis[3] = {0, 0, 2}, ref[3] = {3, 0, 0};
    return GeometricFactory::createGeoCylinder(kOrigin, axis, ref, 2.0);
}

TEST(AnalyticCylinder, FrameEvaluationAndSense) {
    auto cylinder = firstCylinder();
    expectNear(cylinder->getAxis(), Point3(0, 0, 1));
    expectNear(eval(*cylinder, kPi / 2, 5), Point3(0, 2, 5));
    Point3 n;
    cylinder->evalNormal(kPi / 2, 5, n);
    expectNear(n, Point3(0, 1, 0));
    expectNear(eval(*cylinder, -7, 1), eval(*cylinder, -7 + 2 * kPi, 1), 1e-12);
    expectNear(eval(*cylinder, 4 * kPi, 1), eval(*cylinder, 0, 1), 1e-12);

    cylinder->setParameterMode(0);
    Point3 y;
    cylinder->getSecondDirection(y);
    expectNear(y, Point3(0, -1, 0));
    expectNear(eval(*cylinder, kPi / 2, 5), Point3(0, -2, 5));
    cylinder->evalNormal(0, 0, n);
    expectNear(n, Point3(-1, 0, 0));
}

TEST(AnalyticCylinder, Parameters) {
    auto cylinder = firstCylinder();
    double angle = -1, height = -1;
    Point3 radial;
    ASSERT_EQ(0, cylinder->getParameter(Point3(0, -3, 7), angle, height, &radial));
    EXPECT_NEAR(3 * kPi / 2, angle, 1e-12);
    EXPECT_NEAR(7, height, 1e-12);
    expectNear(radial, Point3(0, -1, 0));
    angle = -1;
    EXPECT_EQ(Vectora::eGeoFailed, cylinder->getParameter(Point3(0, 0, 4), angle, height));
    EXPECT_EQ(4, height);
    EXPECT_EQ(-1, angle);
    Point3 q;
    EXPECT_TRUE(cylinder->projectPoint(Point3(4, 0, 1), q));
    expectNear(q, Point3(2, 0, 1));
    EXPECT_FALSE(cylinder->projectPoint(Point3(0, 0, 1), q));
}

TEST(AnalyticCylinder, Reverse) {
    auto cylinder = firstCylinder();
    cylinder->reverse(1);
    expectNear(cylinder->getAxis(), Point3(0, 0, -1));
    Point3 y;
    cylinder->getSecondDirection(y);
    expectNear(y, Point3(0, 1, 0));
    double angle, height;
    cylinder->getParameter(Point3(1, 0, 3), angle, height);
    EXPECT_NEAR(-3, height, 1e-12);

    auto other = firstCylinder();
    other->reverse(0);
    other->getSecondDirection(y);
    expectNear(y, Point3(0, -1, 0));
    other->getParameter(Point3(0, 1, 0), angle, height);
    EXPECT_NEAR(3 * kPi / 2, angle, 1e-12);

    auto unset = GeometricFactory::createGeoCylinder();
    unset->reverse(1);
    expectNear(unset->getAxis(), Point3(0, 0, 1));
}

TEST(AnalyticCylinder, SettersAndFactories) {
    EXPECT_FALSE(GeometricFactory::createGeoCylinder(kOrigin, kZ, kZ, 1.0));
    EXPECT_FALSE(GeometricFactory::createGeoCylinder(Point3(0, 0, 0), Point3(0, 0, 1), 1e-14));
    EXPECT_TRUE(GeometricFactory::createGeoCylinder(kOrigin, kZ, kX, 0.0));

    auto cylinder = GeometricFactory::createGeoCylinder();
    Point3 p;
    EXPECT_EQ(Vectora::eGeoNotSetUp, cylinder->evalPoint(0, 0, p));
    EXPECT_FALSE(cylinder->setReferenceDirection(Point3(0, 0, 1), false));
    Point3 x;
    ASSERT_TRUE(cylinder->getReferenceDirection(x));
    expectNear(x, Point3(0, 0, 1));
    EXPECT_TRUE(cylinder->setAxis(Point3(0, 0, 5)));
    EXPECT_FALSE(cylinder->setAxis(Point3(0, 0, 1e-15)));
    expectNear(cylinder->getAxis(), Point3(0, 0, 1));
    EXPECT_FALSE(cylinder->setRadius(1e-14));

    auto source = firstCylinder();
    source->setParameterMode(0);
    auto copy = GeometricFactory::createGeoCylinder(*source);
    ASSERT_TRUE(copy);
    expectNear(eval(*copy, 1.0, 2.0), eval(*source, 1.0, 2.0));
}

TEST(AnalyticCylinder, Dump) {
    auto cylinder = GeometricFactory::createGeoCylinder();
    const std::vector<std::wstring> expected = {
        L"--- begin snapout GeoCylinder ---", L"center:0.0000, 0.0000, 0.0000", L"axis:0.0000, 0.0000, 1.0000",
        L"radius:10.0000", L"anti_clock_wize", L"--- end snapout GeoCylinder ---"};
    EXPECT_EQ(expected, dump(*cylinder));
}

// Cones ------------------------------------------------------------------

std::unique_ptr<Vectora::GeoConeI> coneA() {
    return GeometricFactory::createGeoCone(kOrigin, kZ, kX, 2.0, 45.0, Numerix::eDegree);
}

TEST(AnalyticCone, EvaluationAndAngles) {
    auto cone = coneA();
    ASSERT_TRUE(cone);
    expectNear(eval(*cone, 0, 0), Point3(2, 0, 0));
    expectNear(eval(*cone, 0, 1), Point3(3, 0, 1), 1e-12);
    EXPECT_NEAR(45.0, cone->getSemiAngle(Numerix::eDegree), 1e-12);
    EXPECT_NEAR(kPi / 4, cone->getSemiAngle(Numerix::eRadian), 1e-15);
    Point3 rows[10];
    ASSERT_EQ(0, cone->evalDerivatives(rows, 0, 0, 3, -1, -1));
    expectNear(rows[4], Point3(0, 1, 0), 1e-12);  // Suv
    expectNear(rows[7], Point3(-1, 0, 0), 1e-12); // Suuv
}

TEST(AnalyticCone, Parameters) {
    auto cone = coneA();
    struct Case {
        Point3 point;
        int status;
        double angle, v;
    } cases[] = {
        {Point3(3, 0, 1), 0, 0, 1},
        {Point3(4, 0, 0), 0, 0, 1},
        {Point3(0, 0, 5), Vectora::eGeoOnAxis, 0, 5},
        {Point3(0, -3, 1), 0, 3 * kPi / 2, 1},
    };
    for (const Case& c : cases) {
        double angle = -1, v = -1;
        EXPECT_EQ(c.status, cone->getParameter(c.point, angle, v));
        EXPECT_NEAR(c.angle, angle, 1e-12);
        EXPECT_NEAR(c.v, v, 1e-12);
    }
}

TEST(AnalyticCone, ApexAndDegenerateLine) {
    auto cone = coneA();
    std::vector<Vectora::DegenerateUVRangeS> ranges;
    ASSERT_TRUE(cone->getDegenerateRanges(ranges, 0.0));
    ASSERT_EQ(1u, ranges.size());
    EXPECT_EQ(2, ranges[0].kind);
    EXPECT_NEAR(-2, ranges[0].first[1], 1e-12);
    EXPECT_EQ(1, ranges[0].second[0]);
    Point3 n;
    EXPECT_EQ(Vectora::eGeoFailed, cone->evalNormal(1.0, ranges[0].first[1], n));
    double k1, k2;
    EXPECT_EQ(Vectora::eGeoDegenerate, cone->getCurvature(1.0, ranges[0].first[1], &k1, &k2, nullptr, nullptr));

    GeometricFactory::createGeoCone()->getDegenerateRanges(ranges, 0.0);
    EXPECT_NEAR(-10, ranges[0].first[1], 1e-12);

    cone->setRadius(0.0);
    expectNear(eval(*cone, 1.3, 0), Point3(0, 0, 0));
}

TEST(AnalyticCone, Reverse) {
    auto cone = coneA();
    cone->reverse(1);
    expectNear(cone->getAxis(), Point3(0, 0, -1));
    EXPECT_NEAR(-kPi / 4, cone->getSemiAngle(Numerix::eRadian), 1e-15);
    double angle, v;
    ASSERT_EQ(0, cone->getParameter(Point3(3, 0, 1), angle, v));
    EXPECT_NEAR(0, angle, 1e-12);
    EXPECT_NEAR(-1, v, 1e-12);
    expectNear(eval(*cone, 0, -1), Point3(3, 0, 1), 1e-12);
}

// A semi-angle of 0 or a right angle makes no cone: the tangent would be 0 or
// infinite.
TEST(AnalyticCone, RejectsImproperSemiAngles) {
    struct Case {
        double angle;
        Numerix::EAngleMeasure unit;
    } cases[] = {{0.0, Numerix::eDegree}, {90.0, Numerix::eDegree}, {-90.0, Numerix::eDegree},
                 {kPi / 2, Numerix::eRadian}, {0.0, Numerix::eRadian}, {180.0, Numerix::eDegree}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        EXPECT_FALSE(GeometricFactory::createGeoCone(kOrigin, kZ, kX, 2.0, c.angle, c.unit));
        auto cone = coneA();
        EXPECT_FALSE(cone->setSemiAngle(c.angle, c.unit));
        EXPECT_NEAR(kPi / 4, cone->getSemiAngle(Numerix::eRadian), 1e-15);
    }
    auto cone = coneA();
    EXPECT_TRUE(cone->setSemiAngle(-30.0, Numerix::eDegree));
}

TEST(AnalyticCone, CopyFactory) {
    auto source = coneA();
    source->setParameterMode(0);
    auto copy = GeometricFactory::createGeoCone(*source);
    ASSERT_TRUE(copy);
    expectNear(eval(*copy, 0.7, 1.5), eval(*source, 0.7, 1.5));
    source->setRadius(0.0);
    EXPECT_FALSE(GeometricFactory::createGeoCone(*source));
    EXPECT_TRUE(GeometricFactory::createGeoCone(kOrigin, kZ, kX, 0.0, 30.0, Numerix::eDegree));
}

// Spheres ----------------------------------------------------------------

std::unique_ptr<Vectora::GeoSphereI> firstSphere() { return GeometricFactory::createGeoSphere(kOrigin, kZ, kX, 2.0); }

TEST(AnalyticSphere, EvaluationAndParameters) {
    auto sphere = firstSphere();
    expectNear(eval(*sphere, 0, 0), Point3(2, 0, 0));
    expectNear(eval(*sphere, kPi / 2, 0), Point3(0, 2, 0));
    expectNear(eval(*sphere, 0, kPi / 2), Point3(0, 0, 2));
    Point3 p;
    EXPECT_EQ(Vectora::eGeoOutsideDomain, sphere->evalPoint(0, 1.6, p));
    double k1, k2;
    EXPECT_EQ(Vectora::eGeoOutsideDomain, sphere->getCurvature(0, -1.6, &k1, &k2, nullptr, nullptr));

    double lon = -1, lat = -1;
    EXPECT_EQ(Vectora::eGeoOnAxis, sphere->getParameter(Point3(0, 0, 3), lon, lat));
    EXPECT_EQ(0, lon);
    EXPECT_NEAR(kPi / 2, lat, 1e-15);
    EXPECT_EQ(0, sphere->getParameter(Point3(0, -1, 1), lon, lat));
    EXPECT_NEAR(3 * kPi / 2, lon, 1e-12);
    EXPECT_NEAR(kPi / 4, lat, 1e-12);

    Point3 n;
    EXPECT_EQ(Vectora::eGeoFailed, sphere->evalNormal(0.3, kPi / 2, n));
    std::vector<Vectora::DegenerateUVRangeS> ranges;
    EXPECT_TRUE(GeometricFactory::createGeoSphere()->getDegenerateRanges(ranges, 0.0));
    ASSERT_EQ(2u, ranges.size());
    EXPECT_NEAR(kPi / 2, ranges[0].first[1], 1e-15);
    EXPECT_NEAR(-kPi / 2, ranges[1].first[1], 1e-15);
}

TEST(AnalyticSphere, FrameCompletedInEitherOrder) {
    auto sphere = GeometricFactory::createGeoSphere(Point3(0, 0, 0), 2.0);
    Point3 p;
    EXPECT_EQ(Vectora::eGeoNotSetUp, sphere->evalPoint(0, 0, p));
    EXPECT_TRUE(sphere->projectPoint(Point3(0, 0, 5), p));
    expectNear(p, Point3(0, 0, 2));
    EXPECT_FALSE(sphere->setReferenceDirection(Point3(1, 0, 0), true));
    Point3 x;
    EXPECT_TRUE(sphere->getReferenceDirection(x));
    EXPECT_EQ(Vectora::eGeoNotSetUp, sphere->evalPoint(0, 0, p));
    EXPECT_TRUE(sphere->setAxis(Point3(0, 0, 1)));
    expectNear(eval(*sphere, kPi / 2, 0), Point3(0, 2, 0));
    EXPECT_FALSE(GeometricFactory::createGeoSphere(Point3(0, 0, 0), 1e-14));
}

TEST(AnalyticSphere, ParameterModeTakesEffectWithTheNextFrameChange) {
    auto sphere = firstSphere();
    sphere->setParameterMode(0);
    expectNear(eval(*sphere, kPi / 2, 0), Point3(0, 2, 0));
    sphere->setReferenceDirection(Point3(1, 0, 0), true);
    expectNear(eval(*sphere, kPi / 2, 0), Point3(0, -2, 0));
}

TEST(AnalyticSphere, ReverseReallyReversesTheParameter) {
    auto sphere = firstSphere();
    sphere->reverse(1);
    Point3 axis, y;
    sphere->getAxis(axis);
    sphere->getSecondDirection(y);
    expectNear(axis, Point3(0, 0, -1));
    expectNear(y, Point3(0, 1, 0));
    EXPECT_EQ(0, sphere->getParameterMode());
    double lon, lat;
    sphere->getParameter(Point3(0, 0, 2), lon, lat);
    EXPECT_NEAR(-kPi / 2, lat, 1e-15);

    auto reference = firstSphere();
    auto reversed = firstSphere();
    reversed->reverse(0);
    EXPECT_EQ(0, reversed->getParameterMode());
    for (double u : {0.3, 1.7, 4.0}) {
        expectNear(eval(*reversed, u, 0.4), eval(*reference, -u, 0.4), 1e-12);
        double pu, pv;
        ASSERT_EQ(0, reversed->getParameter(eval(*reversed, u, 0.4), pu, pv));
        EXPECT_NEAR(u, pu, 1e-12);
        EXPECT_NEAR(0.4, pv, 1e-12);
    }
}

TEST(AnalyticSphere, Dump) {
    auto sphere = GeometricFactory::createGeoSphere();
    const std::vector<std::wstring> expected = {L"--- begin snapout GeoSphere ---", L"center:0.0000, 0.0000, 0.0000",
                                                L"radius:10.0000", L"anti_clock_wize",
                                                L"--- end snapout GeoSphere ---"};
    EXPECT_EQ(expected, dump(*sphere));
}

// Tori -------------------------------------------------------------------

std::unique_ptr<Vectora::GeoTorusI> firstTorus() {
    return GeometricFactory::createGeoTorus(kOrigin, kZ, kX, 10.0, 2.0);
}

TEST(AnalyticTorus, EvaluationAndStartAngle) {
    auto torus = firstTorus();
    expectNear(eval(*torus, 0, 0), Point3(12, 0, 0));
    expectNear(eval(*torus, 0, kPi / 2), Point3(10, 0, 2));
    expectNear(eval(*torus, kPi, kPi), Point3(-8, 0, 0), 1e-12);
    torus->setMinorStartAngle(90, Numerix::eDegree);
    expectNear(eval(*torus, 0, 0), Point3(10, 0, 2));
    EXPECT_NEAR(90, torus->getMinorStartAngle(Numerix::eDegree), 1e-12);
}

TEST(AnalyticTorus, Parameters) {
    auto torus = firstTorus();
    double u = -1, v = -1;
    ASSERT_EQ(0, torus->getParameter(Point3(12, 0, 0), u, v));
    EXPECT_NEAR(0, u, 1e-12);
    EXPECT_NEAR(0, v, 1e-12);
    ASSERT_EQ(0, torus->getParameter(Point3(10, 0, -2), u, v));
    EXPECT_NEAR(3 * kPi / 2, v, 1e-12);
    EXPECT_EQ(Vectora::eGeoFailed, torus->getParameter(Point3(0, 10, 0), u, v));
    EXPECT_NEAR(kPi / 2, u, 1e-12);
    EXPECT_EQ(Vectora::eGeoFailed, torus->getParameter(Point3(0, 0, 5), u, v));
    Point3 q;
    EXPECT_TRUE(torus->projectPoint(Point3(15, 0, 0), q));
    expectNear(q, Point3(12, 0, 0));
    EXPECT_EQ(Vectora::eGeoNotSetUp, GeometricFactory::createGeoTorus()->getParameter(Point3(1, 0, 0), u, v));
}

// getParameter inverts evaluation whatever the start angle and the sense.
TEST(AnalyticTorus, ParameterInvertsEvaluation) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> angle(0.0, 2 * kPi);
    for (double start : {0.0, 0.8, -2.5}) {
        for (int sense : {1, 0}) {
            auto torus = firstTorus();
            torus->setMinorStartAngle(start, Numerix::eRadian);
            torus->setParameterMode(sense);
            torus->setReferenceDirection(Point3(1, 0, 0), true);
            for (int i = 0; i < 50; ++i) {
                const double u = angle(rng), v = angle(rng);
                double pu, pv;
                ASSERT_EQ(0, torus->getParameter(eval(*torus, u, v), pu, pv));
                expectNear(eval(*torus, pu, pv), eval(*torus, u, v), 1e-11);
                EXPECT_NEAR(std::remainder(pv - v, 2 * kPi), 0.0, 1e-11);
                EXPECT_NEAR(std::remainder(pu - u, 2 * kPi), 0.0, 1e-11);
            }
        }
    }
}

TEST(AnalyticTorus, ReverseReallyReversesTheParameter) {
    auto reference = firstTorus();
    auto reversed = firstTorus();
    reversed->reverse(0);
    for (double u : {0.3, 2.0}) expectNear(eval(*reversed, u, 1.1), eval(*reference, -u, 1.1), 1e-12);
    auto flipped = firstTorus();
    flipped->reverse(1);
    for (double v : {0.3, 2.0}) expectNear(eval(*flipped, 0.5, v), eval(*reference, 0.5, -v), 1e-12);
}

TEST(AnalyticTorus, Dump) {
    auto torus = firstTorus();
    const std::vector<std::wstring> expected = {
        L"--- begin snapout GeoTorus ---",       L"center:0.0000, 0.0000, 0.0000",
        L"axis:0.0000, 0.0000, 1.0000",          L"x_direction:1.0000, 0.0000, 0.0000",
        L"y_direction:0.0000, 1.0000, 0.0000",   L"major_radius:10.0000",
        L"minor_radius:2.0000",                  L"anti_clock_wize",
        L"--- end snapout GeoTorus ---"};
    EXPECT_EQ(expected, dump(*torus));
}

} // namespace
