// Lines, circles, ellipses, conic sections and points: closed-form values,
// status rules, bounding boxes and dumps.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoConicSectionCurveI.h>
#include <vectora/GeoEllipseI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPointI.h>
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

std::vector<std::wstring> dump(const Vectora::GeometricI& g) {
    Numerix::LogCapture capture(nullptr, 0);
    g.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

// Lines ------------------------------------------------------------------

TEST(AnalyticLine, FactoryNormalisesAndEvaluates) {
    const double o[3] = {1, 2, 3}, d[3] = {0, 0, 2};
    auto line = GeometricFactory::createGeoLine(3, o, d);
    ASSERT_TRUE(line);
    expectNear(line->getDirection(), Point3(0, 0, 1));
    Point3 p;
    EXPECT_EQ(0, line->evalPoint(2.5, p));
    expectNear(p, Point3(1, 2, 5.5));

    const double o2[3] = {1, 2, 99}, d2[3] = {3, 4, 99};
    auto planar = GeometricFactory::createGeoLine(2, o2, d2);
    ASSERT_TRUE(planar);
    expectNear(planar->getOrigin(), Point3(1, 2, 0));
    expectNear(planar->getDirection(), Point3(0.6, 0.8, 0));

    const double zero[3] = {0, 0, 0};
    EXPECT_FALSE(GeometricFactory::createGeoLine(3, o, zero));
    EXPECT_FALSE(GeometricFactory::createGeoLine(1));
    EXPECT_FALSE(GeometricFactory::createGeoLine(4, o, d));
}

TEST(AnalyticLine, DimensionRulesOfTranslateAndTransform) {
    auto line3 = GeometricFactory::createGeoLine(3);
    auto line2 = GeometricFactory::createGeoLine(2);
    const Numerix::Matrix3 m3;
    const Numerix::Matrix4 m4;
    EXPECT_EQ(Vectora::eGeoNotSupported, line3->transform(m3));
    EXPECT_EQ(0, line3->transform(m4));
    EXPECT_EQ(0, line2->transform(m3));
    EXPECT_EQ(Vectora::eGeoNotSupported, line2->transform(m4));
    EXPECT_EQ(Vectora::eGeoNotSupported, line2->translate(Point3(1, 1, 1)));

    const double offset[2] = {4, 5};
    EXPECT_EQ(0, line3->translate(offset));
    expectNear(line3->getOrigin(), Point3(4, 5, 0));
}

TEST(AnalyticLine, DerivativeOrdersAndBox) {
    const double o[3] = {1, 1, 1}, d[3] = {1, 0, 0};
    auto line = GeometricFactory::createGeoLine(3, o, d);
    const Point3 marker(7, 7, 7);
    Point3 rows[4] = {marker, marker, marker, marker};
    EXPECT_EQ(0, line->evalDerivatives(rows, 2.0, 2, -1));
    expectNear(rows[0], Point3(3, 1, 1));
    expectNear(rows[1], Point3(1, 0, 0));
    expectNear(rows[2], Point3(0, 0, 0));
    expectNear(rows[3], marker);
    for (int order : {-1, 4}) {
        Point3 untouched[4] = {marker, marker, marker, marker};
        EXPECT_EQ(Vectora::eGeoNotSupported, line->evalDerivatives(untouched, 0.0, order, -1));
        expectNear(untouched[0], marker);
    }
    auto origin = GeometricFactory::createGeoLine(3);
    Numerix::AABBT<double, 3> box;
    ASSERT_TRUE(origin->getBoundaryBox(Numerix::RangeT<double>(-1, 1), 0.0, box));
    expectNear(box.getMin(), Point3(-1, 0, 0));
    expectNear(box.getMax(), Point3(1, 0, 0));
}

TEST(AnalyticLine, SetDirectionWithAndWithoutFlag) {
    auto line = GeometricFactory::createGeoLine(3);
    EXPECT_FALSE(line->setDirection(Point3(0, 3, 0), true));
    Point3 p;
    line->evalPoint(1.0, p);
    expectNear(p, Point3(0, 3, 0));
    EXPECT_TRUE(line->setDirection(Point3(0, 3, 0), false));
    expectNear(line->getDirection(), Point3(0, 1, 0));
    EXPECT_FALSE(line->setDirection(Point3(0, 0, 0), false));
}

TEST(AnalyticLine, Dump) {
    const double o[3] = {1, 2, 0}, d[3] = {1, 0, 0};
    auto line = GeometricFactory::createGeoLine(2, o, d);
    const std::vector<std::wstring> expected = {L"--- begin snapout GeoLine ---", L"dim:2", L"center:1.0000, 2.0000",
                                                L"direction:1.0000, 0.0000", L"--- end snapout GeoLine ---"};
    EXPECT_EQ(expected, dump(*line));
}

// Circles ----------------------------------------------------------------

TEST(AnalyticCircle, PlanarFactoryFrame) {
    const double c[2] = {1, 2}, d[2] = {0, 3};
    auto circle = GeometricFactory::createGeoCircle(c, d, 2.0);
    ASSERT_TRUE(circle);
    Point3 x, y;
    ASSERT_TRUE(circle->getReferenceDirection(x));
    ASSERT_TRUE(circle->getSecondDirection(y));
    expectNear(x, Point3(0, 1, 0));
    expectNear(y, Point3(-1, 0, 0));
    double p[2];
    circle->evalPoint(0.0, p);
    EXPECT_NEAR(1, p[0], 1e-12);
    EXPECT_NEAR(4, p[1], 1e-12);
    circle->evalPoint(kPi / 2, p);
    EXPECT_NEAR(-1, p[0], 1e-12);
    EXPECT_NEAR(2, p[1], 1e-12);
}

TEST(AnalyticCircle, SpatialDerivatives) {
    const double c[3] = {0, 0, 0}, n[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto circle = GeometricFactory::createGeoCircle(c, n, x, 2.0);
    Point3 rows[4];
    ASSERT_EQ(0, circle->evalDerivatives(rows, 0.0, 3, -1));
    expectNear(rows[1], Point3(0, 2, 0));
    expectNear(rows[2], Point3(-2, 0, 0));
    expectNear(rows[3], Point3(0, -2, 0));
    Point3 p;
    circle->evalPoint(kPi / 2, p);
    expectNear(p, Point3(0, 2, 0));
    const double parallel[3] = {0, 0, 5};
    EXPECT_FALSE(GeometricFactory::createGeoCircle(c, n, parallel, 1.0));
}

TEST(AnalyticCircle, UnsetUntilReferenceDirection) {
    auto circle = GeometricFactory::createGeoCircle(3);
    Point3 p;
    EXPECT_EQ(Vectora::eGeoNotSetUp, circle->evalPoint(0.0, p));
    Point3 rows[4];
    EXPECT_EQ(Vectora::eGeoNotSetUp, circle->evalDerivatives(rows, 0.0, 1, -1));
    Numerix::AABBT<double, 3> box;
    EXPECT_FALSE(circle->getBoundaryBox(Numerix::RangeT<double>(0, 1), 0.0, box));
    EXPECT_FALSE(circle->setReferenceDirection(Point3(0, 0, 1), true));
    EXPECT_EQ(Vectora::eGeoNotSetUp, circle->evalPoint(0.0, p));
    EXPECT_TRUE(circle->setReferenceDirection(Point3(1, 0, 0), true));
    EXPECT_EQ(0, circle->evalPoint(0.0, p));
    expectNear(p, Point3(1, 0, 0));
}

TEST(AnalyticCircle, SettersAndDimensionRules) {
    auto circle = GeometricFactory::createGeoCircle(2);
    EXPECT_FALSE(circle->setRadius(0.0));
    EXPECT_FALSE(circle->setRadius(-1.0));
    EXPECT_DOUBLE_EQ(1.0, circle->getRadius());
    EXPECT_EQ(Vectora::eGeoWrongDimension, circle->translate(Point3(1, 0, 0)));
    EXPECT_EQ(Vectora::eGeoWrongDimension, circle->transform(Numerix::Matrix4()));
    auto spatial = GeometricFactory::createGeoCircle(3);
    EXPECT_EQ(Vectora::eGeoWrongDimension, spatial->transform(Numerix::Matrix3()));
    EXPECT_FALSE(GeometricFactory::createGeoCircle(4));
}

// Box of the unit circle about the origin in the xy plane over ranges that
// start anywhere, wrap, or cover several turns.
TEST(AnalyticCircle, BoundaryBoxOverAnyRange) {
    const double c[3] = {0, 0, 0}, n[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto circle = GeometricFactory::createGeoCircle(c, n, x, 1.0);
    const double h = std::sqrt(0.5);
    struct Case {
        double t0, t1;
        double xmin, ymin, xmax, ymax;
    } cases[] = {
        {0, kPi / 2, 0, 0, 1, 1},
        {0, 2 * kPi, -1, -1, 1, 1},
        {-kPi / 2, kPi / 2, 0, -1, 1, 1},
        {2 * kPi, 4 * kPi, -1, -1, 1, 1},
        {kPi / 4, 3 * kPi / 4, -h, h, h, 1},
        {-3 * kPi, -2.5 * kPi, -1, -1, 0, 0},
        {7 * kPi / 2, 9 * kPi / 2, 0, -1, 1, 1},
        {kPi / 2, -kPi / 2, 0, -1, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.t0) + " .. " + std::to_string(k.t1));
        Numerix::AABBT<double, 3> box;
        ASSERT_TRUE(circle->getBoundaryBox(Numerix::RangeT<double>(k.t0, k.t1), 0.0, box));
        expectNear(box.getMin(), Point3(k.xmin, k.ymin, 0), 1e-12);
        expectNear(box.getMax(), Point3(k.xmax, k.ymax, 0), 1e-12);
    }
}

TEST(AnalyticCircle, BoundaryBoxOfTiltedArcHoldsEverySample) {
    const double c[3] = {1, -2, 3}, n[3] = {1, 2, 2}, x[3] = {2, -1, 0};
    auto circle = GeometricFactory::createGeoCircle(c, n, x, 2.5);
    for (double t0 : {-7.0, 0.3, 11.0}) {
        const double t1 = t0 + 2.2;
        Numerix::AABBT<double, 3> box;
        ASSERT_TRUE(circle->getBoundaryBox(Numerix::RangeT<double>(t0, t1), 0.0, box));
        Numerix::AABBT<double, 3> sampled = Numerix::AABBT<double, 3>::emptyBox();
        for (int i = 0; i <= 20000; ++i) {
            Point3 p;
            circle->evalPoint(t0 + (t1 - t0) * i / 20000.0, p);
            sampled.add(p);
        }
        expectNear(box.getMin(), sampled.getMin(), 1e-7);
        expectNear(box.getMax(), sampled.getMax(), 1e-7);
    }
}

TEST(AnalyticCircle, Dump) {
    const double c[3] = {1, 2, 3}, n[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto circle = GeometricFactory::createGeoCircle(c, n, x, 2.0);
    const std::vector<std::wstring> expected = {
        L"--- begin snapout GeoCircle ---", L"dim:3 radius:2.0000",         L"center:1.0000, 2.0000, 3.0000",
        L"axis:0.0000, 0.0000, 1.0000",     L"x_direction:1.0000, 0.0000, 0.0000",
        L"y_direction:0.0000, 1.0000, 0.0000", L"--- end snapout GeoCircle ---"};
    EXPECT_EQ(expected, dump(*circle));
}

// Ellipses ---------------------------------------------------------------

TEST(AnalyticEllipse, PlanarAxesAndEvaluation) {
    const double c[2] = {1, 1}, major[2] = {2, 0}, minor[2] = {0, 5};
    auto ellipse = GeometricFactory::createGeoEllipse(2, c, major, minor, 3.0, 1.0);
    ASSERT_TRUE(ellipse);
    expectNear(ellipse->getMajorAxis(), Point3(1, 0, 0));
    expectNear(ellipse->getMinorAxis(), Point3(0, 1, 0));
    double p[2];
    ellipse->evalPoint(kPi / 2, p);
    EXPECT_NEAR(1, p[0], 1e-12);
    EXPECT_NEAR(2, p[1], 1e-12);
    Point3 normal;
    EXPECT_FALSE(ellipse->getNormal(normal));
    expectNear(normal, Point3(0, 0, 1));
    const double tiny[2] = {1e-15, 0};
    EXPECT_FALSE(GeometricFactory::createGeoEllipse(2, c, tiny, minor, 1.0, 1.0));
}

// Box of the ellipse x = 3 cos t, y = 1 + 2 sin t over ranges that start
// anywhere, wrap, or cover several turns, and of a tilted arc against samples.
TEST(AnalyticEllipse, BoundaryBoxOverAnyRange) {
    const double c[2] = {0, 1}, major[2] = {1, 0}, minor[2] = {0, 1};
    auto ellipse = GeometricFactory::createGeoEllipse(2, c, major, minor, 3.0, 2.0);
    struct Case {
        double t0, t1;
        double xmin, ymin, xmax, ymax;
    } cases[] = {
        {-kPi / 2, kPi / 2, 0, -1, 3, 3},
        {2 * kPi, 4 * kPi, -3, -1, 3, 3},
        {0, kPi / 2, 0, 1, 3, 3},
        {kPi, 1.5 * kPi, -3, -1, 0, 1},
        {-5 * kPi, -4.5 * kPi, -3, -1, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.t0) + " .. " + std::to_string(k.t1));
        Numerix::AABBT<double, 3> box;
        ASSERT_TRUE(ellipse->getBoundaryBox(Numerix::RangeT<double>(k.t0, k.t1), 0.0, box));
        expectNear(box.getMin(), Point3(k.xmin, k.ymin, 0), 1e-12);
        expectNear(box.getMax(), Point3(k.xmax, k.ymax, 0), 1e-12);
    }
    const double c3[3] = {1, -2, 3}, major3[3] = {1, 2, 2}, minor3[3] = {2, -1, 0.5};
    auto tilted = GeometricFactory::createGeoEllipse(3, c3, major3, minor3, 4.0, 1.5);
    for (double t0 : {-7.0, 0.3, 11.0}) {
        const double t1 = t0 + 2.2;
        Numerix::AABBT<double, 3> box;
        ASSERT_TRUE(tilted->getBoundaryBox(Numerix::RangeT<double>(t0, t1), 0.0, box));
        Numerix::AABBT<double, 3> sampled = Numerix::AABBT<double, 3>::emptyBox();
        for (int i = 0; i <= 20000; ++i) {
            Point3 p;
            tilted->evalPoint(t0 + (t1 - t0) * i / 20000.0, p);
            sampled.add(p);
        }
        expectNear(box.getMin(), sampled.getMin(), 1e-7);
        expectNear(box.getMax(), sampled.getMax(), 1e-7);
    }
}

TEST(AnalyticEllipse, RadiusSetters) {
    auto ellipse = GeometricFactory::createGeoEllipse(3);
    EXPECT_TRUE(ellipse->setMajorRadius(0.0));
    EXPECT_FALSE(ellipse->setMajorRadius(-1.0));
    EXPECT_DOUBLE_EQ(0.0, ellipse->getMajorRadius());
    EXPECT_FALSE(ellipse->setMinorRadius(-0.5));
    const double shortAxis[3] = {1e-17, 0, 0};
    EXPECT_FALSE(ellipse->setMajorAxis(shortAxis));
    EXPECT_EQ(1e-17, ellipse->getMajorAxis()[0]);
}

// Conic sections ---------------------------------------------------------

double implicitValue(const double* k, double x, double y) {
    return k[0] * x * x + k[1] * x * y + k[2] * y * y + k[3] * x + k[4] * y + k[5];
}

TEST(AnalyticConic, CanonicalCases) {
    struct Case {
        double k[6];
        int form;
        double t;
        double x, y;
    } cases[] = {
        {{0.25, 0, 1.0 / 9, 0, 0, -1}, 0, 0, 2, 0},
        {{0.25, 0, 1.0 / 9, 0, 0, -1}, 0, kPi / 2, 0, 3},
        {{0.25, 0, -1.0 / 9, 0, 0, -1}, 1, 0, 2, 0},
        {{-0.25, 0, 1.0 / 9, 0, 0, -1}, 1, 0, 0, 3},
        {{1, 0, 0, 0, -1, 0}, 2, 1.5, 1.5, 2.25},
        {{0, 0, 2, -1, 0, 0}, 2, 1.0, 2, 1},
        {{1, 0, 1e-13, 0, 0, -1}, 0, kPi / 2, 0, std::sqrt(1e13)},
    };
    for (const Case& c : cases) {
        auto conic = GeometricFactory::createGeoConicSectionCurve(2, c.k, nullptr);
        ASSERT_TRUE(conic);
        EXPECT_EQ(c.form, conic->getForm());
        double p[2];
        EXPECT_EQ(0, conic->evalPoint(c.t, p));
        EXPECT_NEAR(c.x, p[0], 1e-12);
        EXPECT_NEAR(c.y, p[1], 1e-12);
    }
    Numerix::RangeT<double> range;
    auto hyperbola = GeometricFactory::createGeoConicSectionCurve(2, cases[2].k, nullptr);
    hyperbola->getParameterRange(range);
    EXPECT_DOUBLE_EQ(-kPi / 2, range.getLower());
    EXPECT_DOUBLE_EQ(kPi / 2, range.getUpper());
}

TEST(AnalyticConic, RejectsCoefficientsWithoutACurve) {
    const double cases[][6] = {
        {1, 0, 1, 0, 0, 1},  // no real points
        {1, 0, -1, 0, 0, 0}, // two crossing lines
        {1, 2, 1, 0, 0, -1}, // two parallel lines
        {0, 0, 0, 1, 1, 1},  // a line
    };
    for (const auto& k : cases) EXPECT_FALSE(GeometricFactory::createGeoConicSectionCurve(2, k, nullptr));
}

// Conics turned off their axes and moved off the origin: every evaluated
// point satisfies the given equation and the derivative is the tangent.
TEST(AnalyticConic, GeneralPositionLiesOnTheEquation) {
    struct Case {
        double k[6];
        int form;
        double t0, t1;
    } cases[] = {
        // (x' / 2)^2 + (y' / 3)^2 = 1 turned by 30 degrees about the origin and moved to (1, -2).
        {{0}, 0, -3, 3},
        {{3, 4, -2, 5, -7, 1}, 1, -1.4, 1.4},
        {{1, -2, 1, 3, 5, -2}, 2, -4, 4},
        {{2, 1, 3, -4, 2, -5}, 0, -3, 3},
    };
    {
        const double a = kPi / 6, c = std::cos(a), s = std::sin(a);
        // x' = c (x - 1) + s (y + 2), y' = -s (x - 1) + c (y + 2)
        const double p = 0.25, q = 1.0 / 9;
        double* k = cases[0].k;
        k[0] = p * c * c + q * s * s;
        k[1] = 2 * (p - q) * c * s;
        k[2] = p * s * s + q * c * c;
        const double x0 = 1, y0 = -2;
        k[3] = -2 * k[0] * x0 - k[1] * y0;
        k[4] = -2 * k[2] * y0 - k[1] * x0;
        k[5] = k[0] * x0 * x0 + k[1] * x0 * y0 + k[2] * y0 * y0 - 1;
    }
    for (const Case& c : cases) {
        auto conic = GeometricFactory::createGeoConicSectionCurve(2, c.k, nullptr);
        ASSERT_TRUE(conic);
        EXPECT_EQ(c.form, conic->getForm());
        for (int i = 0; i <= 50; ++i) {
            const double t = c.t0 + (c.t1 - c.t0) * i / 50.0;
            double p[2], d[2];
            ASSERT_EQ(0, conic->evalPoint(t, p));
            ASSERT_EQ(0, conic->evalDeriv1(t, d, -1));
            const double size = 1 + p[0] * p[0] + p[1] * p[1];
            EXPECT_NEAR(0, implicitValue(c.k, p[0], p[1]), 1e-11 * size);
            // The gradient of the equation is normal to the tangent.
            const double gx = 2 * c.k[0] * p[0] + c.k[1] * p[1] + c.k[3];
            const double gy = c.k[1] * p[0] + 2 * c.k[2] * p[1] + c.k[4];
            EXPECT_NEAR(0, gx * d[0] + gy * d[1], 1e-10 * size * (1 + std::hypot(d[0], d[1])));
        }
    }
}

// Each translate or transform moves the curve as it stands: the result must
// equal the sampled points of the untransformed curve moved by the same steps.
TEST(AnalyticConic, TransformsMoveThePlacedCurve) {
    const double k[6] = {0.25, 0.1, 1.0 / 9, 0.3, -0.2, -1};
    const double z = 5;
    const double c = std::cos(0.7), s = std::sin(0.7);
    // Turn about an oblique axis with a shift, and a quarter turn about z.
    const Numerix::Matrix4 a(c, -s, 0, 1, s * 0.6, c * 0.6, -0.8, -2, s * 0.8, c * 0.8, 0.6, 0.5, 0, 0, 0, 1);
    const Numerix::Matrix4 b(0, -1, 0, 3, 1, 0, 0, 0, 0, 0, 1, -1, 0, 0, 0, 1);
    auto apply = [](const Numerix::Matrix4& m, const Point3& p, double w) {
        Point3 r;
        for (int i = 0; i < 3; ++i) r[i] = m(i, 0) * p[0] + m(i, 1) * p[1] + m(i, 2) * p[2] + m(i, 3) * w;
        return r;
    };
    auto conic = GeometricFactory::createGeoConicSectionCurve(3, k, &z);
    ASSERT_TRUE(conic);
    std::vector<Point3> points, tangents;
    const std::vector<double> ts = {-2.5, -1.0, 0.0, 0.8, 2.0};
    for (double t : ts) {
        Point3 p, d;
        conic->evalPoint(t, p);
        conic->evalDeriv1(t, d, -1);
        points.push_back(p);
        tangents.push_back(d);
    }
    ASSERT_EQ(0, conic->translate(Point3(1, 0, 0)));
    ASSERT_EQ(0, conic->transform(a));
    ASSERT_EQ(0, conic->transform(b));
    ASSERT_EQ(0, conic->translate(Point3(0, -4, 2)));
    for (std::size_t i = 0; i < ts.size(); ++i) {
        const Point3 expected = apply(b, apply(a, points[i] + Point3(1, 0, 0), 1), 1) + Point3(0, -4, 2);
        const Point3 tangent = apply(b, apply(a, tangents[i], 0), 0);
        Point3 p, d;
        ASSERT_EQ(0, conic->evalPoint(ts[i], p));
        ASSERT_EQ(0, conic->evalDeriv1(ts[i], d, -1));
        expectNear(p, expected);
        expectNear(d, tangent);
    }

    // The same in the plane with 3x3 matrices.
    auto flat = GeometricFactory::createGeoConicSectionCurve(2, k, nullptr);
    const Numerix::Matrix3 turn(c, -s, 2, s, c, -1, 0, 0, 1);
    double p0[2];
    ASSERT_EQ(0, flat->evalPoint(0.5, p0));
    const double offset[2] = {-1, 3};
    ASSERT_EQ(0, flat->translate(offset));
    ASSERT_EQ(0, flat->transform(turn));
    double p1[2];
    ASSERT_EQ(0, flat->evalPoint(0.5, p1));
    const double x = p0[0] - 1, y = p0[1] + 3;
    EXPECT_NEAR(c * x - s * y + 2, p1[0], 1e-12);
    EXPECT_NEAR(s * x + c * y - 1, p1[1], 1e-12);

    EXPECT_EQ(Vectora::eGeoNotSupported, flat->transform(Numerix::Matrix4()));
    EXPECT_EQ(Vectora::eGeoNotSupported, conic->transform(Numerix::Matrix3()));
    EXPECT_EQ(Vectora::eGeoNotSupported, conic->translate(offset));
}

TEST(AnalyticConic, OnlyPointsAndFirstDerivatives) {
    const double k[6] = {1, 0, 0, 0, -1, 0};
    auto conic = GeometricFactory::createGeoConicSectionCurve(2, k, nullptr);
    EXPECT_EQ(1, conic->getMaxDerivativeOrder());
    Point3 rows[4];
    EXPECT_EQ(Vectora::eGeoNotSupported, conic->evalDerivatives(rows, 0.5, 1, -1));
    EXPECT_EQ(0, conic->evalDerivatives(rows, 0.5, 0, -1));
    double d[2];
    EXPECT_EQ(0, conic->evalDeriv1(0.5, d, -1));
    EXPECT_EQ(Vectora::eGeoNotSupported, conic->evalDeriv2(0.5, d, -1));
    EXPECT_EQ(4, conic->getGeometricType());
}

TEST(AnalyticConic, DumpWithTransform) {
    const double k[6] = {0.25, 0, 1.0 / 9, 0, 0, -1};
    auto conic = GeometricFactory::createGeoConicSectionCurve(2, k, nullptr);
    const double offset[2] = {1, 2};
    conic->translate(offset);
    const std::vector<std::wstring> expected = {L"--- begin snapout GeoConicSectionCurve ---",
                                                L"dim:2 form:ellipse",
                                                L"coefficient:2.0000, 3.0000, 0.0000, 0.0000",
                                                L"z_offset:0.0000",
                                                L"transform matrix:",
                                                L"\t1.0000\t0.0000\t1.0000",
                                                L"\t0.0000\t1.0000\t2.0000",
                                                L"\t0.0000\t0.0000\t1.0000",
                                                L"--- end snapout GeoConicSectionCurve ---"};
    EXPECT_EQ(expected, dump(*conic));
}

// Points -----------------------------------------------------------------

TEST(AnalyticPoint, FreePoint) {
    const double c[3] = {3, 4, 9};
    auto point = GeometricFactory::createGeoPoint(2, c);
    ASSERT_TRUE(point);
    Point3 p(1, 1, 1);
    EXPECT_TRUE(point->getPoint(p));
    expectNear(p, Point3(3, 4, 0));
    double out[3] = {0, 0, 42};
    EXPECT_TRUE(point->getCoordinates(out));
    EXPECT_EQ(42, out[2]);
    EXPECT_FALSE(GeometricFactory::createGeoPoint(1, c));
    const std::vector<std::wstring> expected = {L"--- begin snapout GeoPoint ---", L"coordinate:3.0000, 4.0000",
                                                L"--- end snapout GeoPoint ---"};
    EXPECT_EQ(expected, dump(*point));
}

TEST(AnalyticPoint, PointOnCurveFollowsTheCurve) {
    const double c[3] = {0, 0, 0}, n[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto circle = GeometricFactory::createGeoCircle(c, n, x, 2.0);
    auto point = GeometricFactory::createGeoPointOnCurve(*circle, kPi);
    Point3 p;
    ASSERT_TRUE(point->getPoint(p));
    expectNear(p, Point3(-2, 0, 0));
    circle->setRadius(3.0);
    ASSERT_TRUE(point->getPoint(p));
    expectNear(p, Point3(-3, 0, 0));
    EXPECT_FALSE(point->setPoint(Point3(1, 1, 1)));

    auto unset = GeometricFactory::createGeoCircle(3);
    auto onUnset = GeometricFactory::createGeoPointOnCurve(*unset, 0.0);
    double out[3];
    EXPECT_FALSE(onUnset->getCoordinates(out));
    EXPECT_FALSE(onUnset->getPoint(p));
}

} // namespace
