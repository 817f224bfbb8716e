// Projected curve functions and offset curves on surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoOffsetCurveOnSurfaceI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoProjectedCurveFunctionI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeometricFactory.h>

#include "../src/geometry/GeoProjectedCurveFunction.h"

namespace {

using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;

std::vector<std::wstring> dump(const Vectora::GeometricI& g) {
    Numerix::LogCapture capture(nullptr, 0);
    g.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

void expectNear(const Point3& expected, const Point3& actual, double tol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], actual[i], tol) << "component " << i;
}

Box2 box(double u0, double v0, double u1, double v1) {
    return Box2(Numerix::PointT<double, 2>(u0, v0), Numerix::PointT<double, 2>(u1, v1));
}

std::unique_ptr<Vectora::GeoLineI> line3(const Point3& origin, const Point3& direction) {
    return GeometricFactory::createGeoLine(3, origin.data(), direction.data());
}

std::unique_ptr<Vectora::GeoTorusI> makeTorus() {
    const double centre[3] = {0.5, -1, 2}, axis[3] = {0.2, 0.1, 1}, reference[3] = {1, 0, -0.2};
    return GeometricFactory::createGeoTorus(centre, axis, reference, 3.0, 1.0);
}

// Projected curves --------------------------------------------------------

TEST(ProjectedCurve, OntoAPlane) {
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, uAxis[3] = {0.6, 0.8, 0};
    auto plane = GeometricFactory::createGeoPlane(origin, normal, uAxis);
    ASSERT_TRUE(plane);
    // The line passes (1, 2, 5) at t = 0.
    auto line = line3(Point3(1, 2, 5), Point3(1, 1, 1));
    auto projected = GeometricFactory::createProjectedCurveFunction();
    ASSERT_TRUE(projected);
    Point3 p;
    EXPECT_EQ(Vectora::eGeoNotSetUp, projected->evalPoint(0.0, p));
    ASSERT_TRUE(projected->setCurve(line.get()));
    projected->setSurface(plane.get(), box(0, 0, 1, 1));
    ASSERT_EQ(0, projected->evalPoint(0.0, p));
    expectNear(Point3(1, 2, 0), p, 1e-14);

    projected->setOutputParameter(true);
    double uv[2];
    ASSERT_EQ(0, projected->evalPoint(0.0, uv));
    double u = 0, v = 0;
    ASSERT_EQ(0, plane->getParameter(Point3(1, 2, 5), u, v));
    EXPECT_DOUBLE_EQ(u, uv[0]);
    EXPECT_DOUBLE_EQ(v, uv[1]);

    // Mode 0 wants a plane; an unknown mode is refused.
    auto torus = makeTorus();
    projected->setSurface(torus.get(), box(0, 0, 1, 1));
    EXPECT_EQ(Vectora::eGeoNotSupported, projected->evalPoint(0.0, p));
    projected->setProjectionMode(3);
    EXPECT_EQ(Vectora::eGeoNotSupported, projected->evalPoint(0.0, p));
    EXPECT_EQ(-100, projected->evalDerivatives(&p, 0.0, 0, -1));
}

TEST(ProjectedCurve, SampleGridFollowsTheTolerance) {
    auto torus = makeTorus();
    Vectora::GeoProjectedCurveFunction projected;
    const struct {
        Box2 uvBox;
        double tolerance;
        std::size_t columns, rows;
    } cases[] = {
        {box(0, 0, 1, 1), 0.01, 22, 22},      // clamped to 20 divisions
        {box(0, 0, 0.005, 1), 0.01, 3, 22},   // at least one division
        {box(0, 0, 0.05, 0.1), 0.01, 7, 12},
        {box(0, 0, 0.05, 0.1), 0.02, 4, 7},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(projected.setTolerance(c.tolerance));
        projected.setSurface(torus.get(), c.uvBox);
        projected.prepare();
        ASSERT_TRUE(projected.isPrepared());
        EXPECT_EQ(c.columns * c.rows, projected.getSamplePoints().size());
        EXPECT_EQ(c.columns * c.rows, projected.getSampleParameters().size());
    }
    // A refused tolerance keeps the last one (0.02 here).
    EXPECT_FALSE(projected.setTolerance(0.0));
    EXPECT_FALSE(projected.setTolerance(-1.0));
    projected.prepare();
    EXPECT_EQ(4u * 7u, projected.getSamplePoints().size());
}

TEST(ProjectedCurve, NearestPointOfACylinder) {
    const double o[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
    auto cylinder = GeometricFactory::createGeoCylinder(o, axis, ref, 2.0);
    ASSERT_TRUE(cylinder);
    // x = 3, z = 1, running along y: the nearest cylinder point is
    // 2 (3, y) / |(3, y)| at height 1.
    auto line = line3(Point3(3, 0, 1), Point3(0, 1, 0));
    auto projected = GeometricFactory::createProjectedCurveFunction();
    projected->setCurve(line.get());
    // Angle, then height.
    projected->setSurface(cylinder.get(), box(0, -5, 2 * 3.141592653589793, 5));
    projected->setProjectionMode(1);
    projected->setTolerance(1e-6);
    Point3 p;
    EXPECT_EQ(Vectora::eGeoCalledStepFailed, projected->evalPoint(0.0, p));
    projected->prepare();
    for (double t : {-2.0, -0.5, 0.0, 0.7, 2.5}) {
        SCOPED_TRACE(t);
        const double r = std::hypot(3.0, t);
        const Point3 expected(2 * 3 / r, 2 * t / r, 1);
        ASSERT_EQ(0, projected->evalPoint(t, p));
        expectNear(expected, p, 1e-6);
        projected->setOutputParameter(true);
        double uv[2];
        ASSERT_EQ(0, projected->evalPoint(t, uv));
        Point3 onSurface;
        cylinder->evalPoint(uv[0], uv[1], onSurface);
        expectNear(expected, onSurface, 1e-6);
        projected->setOutputParameter(false);
    }
}

TEST(ProjectedCurve, SettersAndDump) {
    auto projected = GeometricFactory::createProjectedCurveFunction();
    EXPECT_EQ(-1, projected->getDimension());
    EXPECT_EQ(17, projected->getGeometricType());
    const double c[3] = {0, 0, 0}, r[3] = {1, 0, 0};
    auto flat = GeometricFactory::createGeoCircle(c, r, 1.0);
    EXPECT_FALSE(projected->setCurve(flat.get()));
    EXPECT_FALSE(projected->setCurve(nullptr));
    EXPECT_EQ(-1, projected->getDimension());
    EXPECT_EQ((std::vector<std::wstring>{L"--- begin snapout GeoProjectedCurveFunction ---",
                                         L"projection curve is null.", L"surface is null.",
                                         L"--- end snapout GeoProjectedCurveFunction ---"}),
              dump(*projected));
}

// Offset curves on surfaces -------------------------------------------------

TEST(OffsetCurve, OnAPlaneTheOffsetMovesAlongTheNormal) {
    const double origin[3] = {1, 2, 3}, normal[3] = {0, 0.6, 0.8}, uAxis[3] = {1, 0, 0};
    auto plane = GeometricFactory::createGeoPlane(origin, normal, uAxis);
    const double c[3] = {0.5, -0.5, 0}, r[3] = {1, 0, 0};
    auto uvCircle = GeometricFactory::createGeoCircle(c, r, 2.0);
    Point3 n;
    ASSERT_EQ(0, plane->evalNormal(0, 0, n));
    for (double offset : {0.0, 1.25, -3.0}) {
        auto curve = GeometricFactory::createOffsetCurveOnSurface(*plane, *uvCircle, offset);
        ASSERT_TRUE(curve);
        for (double t : {0.0, 1.0, 4.0}) {
            double uv[2];
            uvCircle->evalPoint(t, uv);
            Point3 s, p, d;
            plane->evalPoint(uv[0], uv[1], s);
            ASSERT_EQ(0, curve->evalPoint(t, p));
            expectNear(s + n * offset, p, 1e-13);
            Point3 entries[3];
            ASSERT_EQ(0, uvCircle->evalDerivativesOnSurface(*plane, entries, t, 1, -1));
            ASSERT_EQ(0, curve->evalDeriv1(t, d, -1));
            expectNear(entries[1], d, 1e-13);
        }
    }
}

// Point, first and second derivative agree with one another whatever the
// offset: finite differences of evalPoint and evalDeriv1 on a torus.
TEST(OffsetCurve, DerivativesIncludeTheOffset) {
    auto torus = makeTorus();
    const double c[3] = {1.0, 0.5, 0}, r[3] = {0.6, 0.8, 0};
    auto uvCircle = GeometricFactory::createGeoCircle(c, r, 0.7);
    const double h = 1e-5;
    for (double offset : {0.0, 0.4, -0.8}) {
        SCOPED_TRACE(offset);
        auto curve = GeometricFactory::createOffsetCurveOnSurface(*torus, *uvCircle, offset);
        ASSERT_TRUE(curve);
        for (double t : {0.3, 2.0, 5.1}) {
            Point3 rows[4], p, d1, a, b;
            ASSERT_EQ(0, curve->evalDerivatives(rows, t, 2, -1));
            ASSERT_EQ(0, curve->evalPoint(t, p));
            ASSERT_EQ(0, curve->evalDeriv1(t, d1, -1));
            expectNear(p, rows[0], 1e-12);
            expectNear(d1, rows[1], 1e-10);
            curve->evalPoint(t + h, a);
            curve->evalPoint(t - h, b);
            expectNear((a - b) * (0.5 / h), d1, 1e-7);
            curve->evalDeriv1(t + h, a, -1);
            curve->evalDeriv1(t - h, b, -1);
            expectNear((a - b) * (0.5 / h), rows[2], 1e-6);
            Point3 low[2];
            ASSERT_EQ(0, curve->evalDerivatives(low, t, 1, -1));
            expectNear(d1, low[1], 1e-12);
            if (offset == 0.0) {
                Point3 plain[3];
                ASSERT_EQ(0, uvCircle->evalDerivativesOnSurface(*torus, plain, t, 2, -1));
                for (int k = 0; k < 3; ++k) expectNear(plain[k], rows[k], 1e-10);
            }
        }
        Point3 rows[4];
        EXPECT_EQ(Vectora::eGeoNotSupported, curve->evalDerivatives(rows, 0.0, 3, -1));
        EXPECT_EQ(Vectora::eGeoNotSupported, curve->evalDeriv2(0.0, rows[2], -1));
    }
    Point3 rows[4];
    EXPECT_EQ(Vectora::eGeoNotSupported, uvCircle->evalDerivativesOnSurface(*torus, rows, 0.0, 3, -1));
}

TEST(OffsetCurve, FactoryRangeUnsupportedOperationsAndDump) {
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, uAxis[3] = {1, 0, 0};
    auto plane = GeometricFactory::createGeoPlane(origin, normal, uAxis);
    auto spatial = line3(Point3(0, 0, 0), Point3(1, 0, 0));
    EXPECT_FALSE(GeometricFactory::createOffsetCurveOnSurface(*plane, *spatial, 1.0));
    const double o[2] = {0, 0}, d[2] = {1, 1};
    auto uvLine = GeometricFactory::createGeoLine(2, o, d);
    auto curve = GeometricFactory::createOffsetCurveOnSurface(*plane, *uvLine, 1.0);
    ASSERT_TRUE(curve);
    EXPECT_EQ(24, curve->getGeometricType());
    EXPECT_EQ(3, curve->getDimension());
    Numerix::RangeT<double> range;
    ASSERT_TRUE(curve->getParameterRange(range));
    EXPECT_EQ(-1e14, range.getLower());
    EXPECT_EQ(1e14, range.getUpper());
    EXPECT_EQ(-100, curve->translate(Point3(1, 0, 0)));
    EXPECT_EQ(-100, curve->transform(Numerix::Matrix4()));
    Numerix::AABBT<double, 3> b;
    EXPECT_FALSE(curve->getBoundaryBox(range, 0.0, b));
    auto copy = curve->clone();
    ASSERT_TRUE(copy);
    Point3 p, q;
    curve->evalPoint(0.5, p);
    copy->evalPoint(0.5, q);
    EXPECT_EQ(p, q);

    curve->setCurveOnSurface(nullptr, uvLine.get(), 1.0);
    EXPECT_EQ(Vectora::eGeoNotSetUp, curve->evalPoint(0.5, p));

    const auto lines = dump(*copy);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(L"--- begin snapout GeoOffsetCurveOnSurface ---", lines.front());
    EXPECT_EQ(L"--- begin snapout parameter curve ---", lines[1]);
    EXPECT_EQ(L"--- end snapout GeoOffsetCurveOnSurface ---", lines.back());
}

} // namespace
