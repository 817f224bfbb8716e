// Deformed curve and surface functions against hand-written fields.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoDeformedCurveFunctionI.h>
#include <vectora/GeoDeformedSurfaceFunctionI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeometricFactory.h>

#include "TestVolumeFunctions.h"

namespace {

using Vectora::GeometricFactory;
using VectoraTest::Point3;
using VectoraTest::TestField;

std::vector<std::wstring> dump(const Vectora::GeometricI& g) {
    Numerix::LogCapture capture(nullptr, 0);
    g.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

void expectNear(const Point3& expected, const Point3& actual, double tol) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], actual[i], tol) << "component " << i;
}

// The field's value at the base point, from the field's own closed form.
Point3 mapPoint(const TestField& f, const Point3& p) {
    Point3 r;
    f.evalPoint(p, r);
    return r;
}

std::unique_ptr<Vectora::GeoTorusI> makeTorus() {
    const double centre[3] = {0.5, -1, 2}, axis[3] = {0.2, 0.1, 1}, reference[3] = {1, 0, -0.2};
    return GeometricFactory::createGeoTorus(centre, axis, reference, 3.0, 1.0);
}

// Surfaces ------------------------------------------------------------------

TEST(DeformedSurface, AffineFieldsMoveValuesAsExpected) {
    auto torus = makeTorus();
    ASSERT_TRUE(torus);
    const struct {
        TestField::Kind kind;
        double scale;      // factor on every derivative
        Point3 shift;      // added to the point after scaling
    } cases[] = {
        {TestField::eIdentity, 1.0, Point3(0, 0, 0)},
        {TestField::eTranslation, 1.0, Point3(1.5, -2.0, 0.25)},
        {TestField::eScaling, 2.0, Point3(0, 0, 0)},
    };
    const double u = 0.7, v = -1.1;
    Point3 b[6];
    ASSERT_EQ(0, torus->evalDeriv2(u, v, b[0], b[1], b[2], b[3], b[4], b[5], -1, -1));
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        TestField field(c.kind);
        auto s = GeometricFactory::createDeformedSurfaceFunction();
        ASSERT_TRUE(s);
        s->setSurfaceFunction(torus.get());
        s->setVolumeFunction(&field);
        Point3 e[10];
        ASSERT_EQ(0, s->evalDerivatives(e, u, v, 2, -1, -1));
        expectNear(b[0] * c.scale + c.shift, e[0], 1e-12);
        for (int k = 1; k < 6; ++k) expectNear(b[k] * c.scale, e[k], 1e-12);
        // Array and PointT forms agree.
        double a[6][3];
        ASSERT_EQ(0, s->evalDeriv2(u, v, a[0], a[1], a[2], a[3], a[4], a[5], -1, -1));
        for (int k = 0; k < 6; ++k) expectNear(e[k], Point3(a[k]), 0.0);
        Point3 p, su, sv;
        ASSERT_EQ(0, s->evalDeriv1(u, v, p, su, sv, -1, -1));
        expectNear(e[0], p, 0.0);
        expectNear(e[1], su, 0.0);
        expectNear(e[2], sv, 0.0);
    }
}

TEST(DeformedSurface, WithoutFieldGivesTheBaseExactly) {
    auto torus = makeTorus();
    auto s = GeometricFactory::createDeformedSurfaceFunction();
    s->setSurfaceFunction(torus.get());
    Point3 b[6], e[6];
    ASSERT_EQ(0, torus->evalDeriv2(1.2, 0.4, b[0], b[1], b[2], b[3], b[4], b[5], -1, -1));
    ASSERT_EQ(0, s->evalDeriv2(1.2, 0.4, e[0], e[1], e[2], e[3], e[4], e[5], -1, -1));
    for (int k = 0; k < 6; ++k) EXPECT_EQ(b[k], e[k]);
    double a[3];
    ASSERT_EQ(0, s->evalPoint(1.2, 0.4, a));
    EXPECT_EQ(b[0], Point3(a));
}

TEST(DeformedSurface, ChainRuleAgainstFiniteDifferences) {
    auto torus = makeTorus();
    TestField field(TestField::eBent);
    auto s = GeometricFactory::createDeformedSurfaceFunction();
    s->setSurfaceFunction(torus.get());
    s->setVolumeFunction(&field);
    const double h = 1e-5;
    for (const auto& uv : {std::pair{0.3, 0.2}, std::pair{2.5, -2.0}, std::pair{-1.0, 3.0}}) {
        const double u = uv.first, v = uv.second;
        Point3 e[6];
        ASSERT_EQ(0, s->evalDerivatives(e, u, v, 2, -1, -1));
        Point3 base;
        torus->evalPoint(u, v, base);
        expectNear(mapPoint(field, base), e[0], 1e-12);
        Point3 pu1, pu0, pv1, pv0;
        s->evalPoint(u + h, v, pu1);
        s->evalPoint(u - h, v, pu0);
        s->evalPoint(u, v + h, pv1);
        s->evalPoint(u, v - h, pv0);
        expectNear((pu1 - pu0) * (0.5 / h), e[1], 1e-7);
        expectNear((pv1 - pv0) * (0.5 / h), e[2], 1e-7);
        Point3 d[2][3], q[2][3];
        s->evalDeriv1(u + h, v, d[0][0], d[0][1], d[0][2], -1, -1);
        s->evalDeriv1(u - h, v, d[1][0], d[1][1], d[1][2], -1, -1);
        s->evalDeriv1(u, v + h, q[0][0], q[0][1], q[0][2], -1, -1);
        s->evalDeriv1(u, v - h, q[1][0], q[1][1], q[1][2], -1, -1);
        expectNear((d[0][1] - d[1][1]) * (0.5 / h), e[3], 1e-6);
        expectNear((d[0][2] - d[1][2]) * (0.5 / h), e[4], 1e-6);
        expectNear((q[0][1] - q[1][1]) * (0.5 / h), e[4], 1e-6);
        expectNear((q[0][2] - q[1][2]) * (0.5 / h), e[5], 1e-6);
    }
}

TEST(DeformedSurface, FailuresAndUnsupportedOrders) {
    auto torus = makeTorus();
    TestField field(TestField::eTranslation);
    field.failDeriv1 = true;
    auto s = GeometricFactory::createDeformedSurfaceFunction();
    Point3 e[10];
    double k1, k2, d1[3], d2[3];
    EXPECT_EQ(-1, s->getDimension());
    EXPECT_EQ(Vectora::eGeoNotSetUp, s->evalDerivatives(e, 0, 0, 1, -1, -1));
    int kind = 0;
    EXPECT_FALSE(s->getPeriodicity(Vectora::ESurfaceParameter(0), &kind, nullptr));

    s->setSurfaceFunction(torus.get());
    s->setVolumeFunction(&field);
    EXPECT_EQ(3, s->getDimension());
    EXPECT_EQ(2, s->getMaxDerivativeOrder());
    EXPECT_EQ(18, s->getGeometricType());
    EXPECT_EQ(torus.get(), s->getSurfaceFunction());
    EXPECT_EQ(0, s->evalDerivatives(e, 0.1, 0.2, 0, -1, -1));
    EXPECT_EQ(Vectora::eGeoFailed, s->evalDerivatives(e, 0.1, 0.2, 1, -1, -1));
    EXPECT_EQ(Vectora::eGeoFailed, s->evalDerivatives(e, 0.1, 0.2, 2, -1, -1));
    EXPECT_EQ(Vectora::eGeoNotSupported, s->evalDerivatives(e, 0.1, 0.2, 3, -1, -1));
    EXPECT_EQ(Vectora::eGeoNotSupported, s->evalDerivatives(e, 0.1, 0.2, -1, -1, -1));
    EXPECT_EQ(Vectora::eGeoFailed, s->getCurvature(0.1, 0.2, &k1, &k2, d1, d2));
    field.failDeriv1 = false;
    EXPECT_EQ(Vectora::eGeoFailed, s->getCurvature(0.1, 0.2, &k1, &k2, d1, d2));
    EXPECT_TRUE(s->getPeriodicity(Vectora::ESurfaceParameter(0), &kind, nullptr));
    EXPECT_EQ(1, kind);

    // The normal follows the deformed derivatives (a translation keeps it).
    Point3 n, base;
    ASSERT_EQ(0, s->evalNormal(0.1, 0.2, n));
    ASSERT_EQ(0, torus->evalNormal(0.1, 0.2, base));
    expectNear(base, n, 1e-12);
}

TEST(DeformedSurface, CloneSharesTheReferencesAndOutlivesTheOriginal) {
    auto torus = makeTorus();
    TestField field(TestField::eScaling);
    auto s = GeometricFactory::createDeformedSurfaceFunction();
    s->setSurfaceFunction(torus.get());
    s->setVolumeFunction(&field);
    auto copy = s->clone();
    ASSERT_TRUE(copy);
    s.reset();
    Point3 p, b;
    ASSERT_EQ(0, copy->evalPoint(0.5, 0.5, p));
    torus->evalPoint(0.5, 0.5, b);
    expectNear(b * 2.0, p, 1e-12);
}

TEST(DeformedSurface, Dump) {
    auto s = GeometricFactory::createDeformedSurfaceFunction();
    EXPECT_EQ((std::vector<std::wstring>{L"--- begin snapout GeoDeformedSurfaceFunction ---",
                                         L"volume function is null.",
                                         L"--- end snapout GeoDeformedSurfaceFunction ---"}),
              dump(*s));
    auto torus = makeTorus();
    TestField field(TestField::eIdentity);
    s->setSurfaceFunction(torus.get());
    s->setVolumeFunction(&field);
    const auto lines = dump(*s);
    const auto inner = dump(*torus);
    ASSERT_EQ(inner.size() + 5, lines.size());
    EXPECT_EQ(L"--- begin snapout deform surface ---", lines[1]);
    EXPECT_EQ(inner.front(), lines[2]);
    EXPECT_EQ(L"--- end snapout deform surface ---", lines[inner.size() + 2]);
    EXPECT_EQ(L"has volume function.", lines[inner.size() + 3]);
}

// Curves --------------------------------------------------------------------

TEST(DeformedCurve, FieldsMoveThePointsOnly) {
    const double o[3] = {1, 2, 3}, d[3] = {1, -1, 0.5};
    auto line = GeometricFactory::createGeoLine(3, o, d);
    const struct {
        TestField::Kind kind;
    } cases[] = {{TestField::eIdentity}, {TestField::eTranslation}, {TestField::eScaling}, {TestField::eBent}};
    for (const auto& c : cases) {
        TestField field(c.kind);
        auto curve = GeometricFactory::createDeformedCurveFunction();
        ASSERT_TRUE(curve);
        curve->setCurve(line.get());
        curve->setVolumeFunction(&field);
        for (double t : {-2.0, 0.0, 1.7}) {
            Point3 base, p;
            line->evalPoint(t, base);
            ASSERT_EQ(0, curve->evalPoint(t, p));
            expectNear(mapPoint(field, base), p, 1e-14);
        }
        Point3 rows[4];
        EXPECT_EQ(Vectora::eGeoNotSupported, curve->evalDerivatives(rows, 0.0, 0, -1));
        EXPECT_EQ(Vectora::eGeoNotSupported, curve->evalDeriv1(0.0, rows[1], -1));
    }
}

TEST(DeformedCurve, MissingPartsFailedFieldAndPlanarCurves) {
    auto curve = GeometricFactory::createDeformedCurveFunction();
    Point3 p;
    EXPECT_EQ(-1, curve->getDimension());
    EXPECT_EQ(Vectora::eGeoNotSetUp, curve->evalPoint(0.0, p));
    std::vector<Vectora::DegenerateRangeS> ranges;
    EXPECT_FALSE(curve->getDegenerateRanges(ranges, 0.1));
    EXPECT_EQ(17, curve->getGeometricType());
    EXPECT_EQ(0, curve->getMaxDerivativeOrder());

    const double c[3] = {1, 1, 0}, r[3] = {1, 0, 0};
    auto circle = GeometricFactory::createGeoCircle(c, r, 2.0);
    curve->setCurve(circle.get());
    EXPECT_EQ(Vectora::eGeoNotSetUp, curve->evalPoint(0.0, p));
    TestField field(TestField::eTranslation);
    curve->setVolumeFunction(&field);
    EXPECT_EQ(2, curve->getDimension());
    // A 2D curve gets two components; the third stays as the caller set it.
    p = Point3(0, 0, 42);
    ASSERT_EQ(0, curve->evalPoint(0.0, p));
    expectNear(Point3(3 + 1.5, 1 - 2.0, 42), p, 1e-14);
    int kind = 0;
    EXPECT_TRUE(curve->getPeriodicity(&kind, nullptr));
    EXPECT_EQ(1, kind);
    field.failPoint = true;
    EXPECT_EQ(Vectora::eGeoFailed, curve->evalPoint(0.0, p));
}

TEST(DeformedCurve, Dump) {
    auto curve = GeometricFactory::createDeformedCurveFunction();
    EXPECT_EQ((std::vector<std::wstring>{L"--- begin snapout GeoDeformedCurveFunction ---", L"deform curve is null.",
                                         L"volume function is null.",
                                         L"--- end snapout GeoDeformedCurveFunction ---"}),
              dump(*curve));
}

} // namespace
