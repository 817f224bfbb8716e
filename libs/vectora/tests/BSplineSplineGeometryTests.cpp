// Power-basis spline curves and surfaces against the same geometry as
// piecewise Bezier B-splines, stored transforms against transformed samples,
// and the single-valued cubic Bezier function.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <numerix/Matrix3.h>
#include <numerix/Matrix4.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoSplineCurveI.h>
#include <vectora/GeoSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>

#include "../src/geometry/GeoSingleValuedCubicBezierFunction.h"

using Point3 = Numerix::PointT<double, 3>;
using Vectora::GeometricFactory;

namespace {

// Bernstein to power basis of a cubic: a_k = sum_i M[k][i] P_i.
constexpr double kToPower[4][4] = {{1, 0, 0, 0}, {-3, 3, 0, 0}, {3, -6, 3, 0}, {-1, 3, -3, 1}};

std::vector<Point3> randomPoints(std::size_t count, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-4.0, 4.0);
    std::vector<Point3> p(count);
    for (Point3& x : p) x = Point3(d(rng), d(rng), d(rng));
    return p;
}

// A C0 cubic B-spline of `segments` unit Bezier spans and the same curve as
// power-basis coefficients (12 per segment).
struct PiecewiseCurve {
    std::vector<double> knots;
    std::vector<Point3> poles;
    std::vector<double> breaks;
    std::vector<double> coefficients;
    explicit PiecewiseCurve(int segments, unsigned seed) : poles(randomPoints(3 * segments + 1, seed))
    {
        knots.assign(4, 0.0);
        for (int s = 1; s < segments; ++s) knots.insert(knots.end(), 3, double(s));
        knots.insert(knots.end(), 4, double(segments));
        for (int s = 0; s <= segments; ++s) breaks.push_back(s);
        for (int s = 0; s < segments; ++s)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 4; ++k) {
                    double a = 0.0;
                    for (int i = 0; i < 4; ++i) a += kToPower[k][i] * poles[3 * s + i][c];
                    coefficients.push_back(a);
                }
    }
};

struct PiecewiseSurface {
    std::vector<double> knots;  // the same in u and v
    int n;
    std::vector<Point3> poles;
    std::vector<double> breaks;
    std::vector<double> coefficients;
    PiecewiseSurface(int segments, unsigned seed)
        : n(3 * segments + 1), poles(randomPoints(static_cast<std::size_t>(n) * n, seed))
    {
        knots.assign(4, 0.0);
        for (int s = 1; s < segments; ++s) knots.insert(knots.end(), 3, double(s));
        knots.insert(knots.end(), 4, double(segments));
        for (int s = 0; s <= segments; ++s) breaks.push_back(s);
        for (int iu = 0; iu < segments; ++iu)
            for (int iv = 0; iv < segments; ++iv)
                for (int c = 0; c < 3; ++c)
                    for (int j = 0; j < 4; ++j)      // power of t (v)
                        for (int k = 0; k < 4; ++k) {  // power of s (u)
                            double a = 0.0;
                            for (int l = 0; l < 4; ++l)
                                for (int i = 0; i < 4; ++i)
                                    a += kToPower[k][i] * kToPower[j][l] *
                                         poles[static_cast<std::size_t>(3 * iv + l) * n + 3 * iu + i][c];
                            coefficients.push_back(a);
                        }
    }
};

Numerix::Matrix4 rotationZ(double angle, const Point3& translation)
{
    Numerix::Matrix4 m;
    m(0, 0) = std::cos(angle);
    m(0, 1) = -std::sin(angle);
    m(1, 0) = std::sin(angle);
    m(1, 1) = std::cos(angle);
    for (int i = 0; i < 3; ++i) m(i, 3) = translation[i];
    return m;
}

Point3 apply(const Numerix::Matrix4& m, const Point3& p, double w)
{
    Point3 r;
    for (int i = 0; i < 3; ++i) r[i] = m(i, 0) * p[0] + m(i, 1) * p[1] + m(i, 2) * p[2] + m(i, 3) * w;
    return r;
}

} // namespace

TEST(SplineCurve, MatchesBezierBSpline)
{
    const PiecewiseCurve piecewise(3, 1);
    auto spline = GeometricFactory::createGeoSplineCurve(3, 3, piecewise.breaks, piecewise.coefficients);
    auto bspline = GeometricFactory::createGeoBSplineCurve(3, 3, false, piecewise.knots, piecewise.poles, false);
    ASSERT_TRUE(spline);
    ASSERT_TRUE(bspline);
    EXPECT_EQ(spline->getGeometricType(), Vectora::eGeoSplineCurve);
    for (int s = 0; s < 1000; ++s) {
        const double t = 3.0 * (s + 0.41) / 1000.0;
        Point3 a[4], b[4];
        ASSERT_EQ(spline->evalDerivatives(a, t, 3, -1), 0);
        bspline->evalDerivatives(b, t, 3, -1);
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < 3; ++i) ASSERT_NEAR(a[k][i], b[k][i], 1e-11) << t << " " << k;
    }
    // Beyond the last break the last polynomial goes on: compare with its Bezier form.
    double p[3];
    spline->evalPoint(4.0, p);
    const Point3* q = &piecewise.poles[6];
    const double s = 2.0;  // local parameter of the last span
    for (int i = 0; i < 3; ++i) {
        const double expected = std::pow(1 - s, 3) * q[0][i] + 3 * s * std::pow(1 - s, 2) * q[1][i] +
                                3 * s * s * (1 - s) * q[2][i] + s * s * s * q[3][i];
        EXPECT_NEAR(p[i], expected, 1e-10);
    }
    Point3 rows[5];
    EXPECT_EQ(spline->evalDerivatives(rows, 0.5, 4, -1), Vectora::eGeoNotSupported);
    EXPECT_EQ(spline->getBreakPointCount(), 4);
    EXPECT_EQ(spline->getDegree(), 3);
}

TEST(SplineCurve, LowerDegreeAndPlanarCurve)
{
    // Degree 1 reads a and b of each group of four; z is kept for a planar curve.
    const std::vector<double> coefficients = {1, 2, 99, 99, 3, -1, 99, 99, 5, 0.5, 99, 99};
    auto line = GeometricFactory::createGeoSplineCurve(2, 1, {0.0, 2.0}, coefficients);
    ASSERT_TRUE(line);
    double p[3] = {0, 0, 0};
    line->evalPoint(1.5, p);
    EXPECT_EQ(p[0], 4.0);
    EXPECT_EQ(p[1], 1.5);
    EXPECT_EQ(p[2], 5.75);
    double d2[3];
    line->evalDeriv2(1.0, d2, -1);
    EXPECT_EQ(d2[0], 0.0);
    std::vector<Vectora::DegenerateRangeS> ranges(2);
    EXPECT_TRUE(line->getDegenerateRanges(ranges, 1e-9));
    EXPECT_TRUE(ranges.empty());
    EXPECT_EQ(line->translate(Point3(1, 1, 1)), Vectora::eGeoNotSupported);
    EXPECT_EQ(line->transform(Numerix::Matrix4()), Vectora::eGeoNotSupported);
    const double offset[2] = {10, 20};
    ASSERT_EQ(line->translate(offset), 0);
    line->evalPoint(1.5, p);
    EXPECT_EQ(p[0], 14.0);
    EXPECT_EQ(p[1], 21.5);
    EXPECT_EQ(p[2], 5.75);
}

TEST(SplineCurve, RejectsBadInput)
{
    const std::vector<double> twelve(12, 1.0);
    EXPECT_FALSE(GeometricFactory::createGeoSplineCurve(1, 3, {0, 1}, twelve));
    EXPECT_FALSE(GeometricFactory::createGeoSplineCurve(3, 4, {0, 1}, twelve));
    EXPECT_FALSE(GeometricFactory::createGeoSplineCurve(3, 0, {0, 1}, twelve));
    EXPECT_FALSE(GeometricFactory::createGeoSplineCurve(3, 3, {0}, twelve));
    EXPECT_FALSE(GeometricFactory::createGeoSplineCurve(3, 3, {0, 1, 2}, twelve));
    EXPECT_FALSE(GeometricFactory::createGeoSplineCurve(3, 3, {1, 0}, twelve));
    EXPECT_TRUE(GeometricFactory::createGeoSplineCurve(3, 3, {0, 1}, twelve));
}

TEST(SplineCurve, StoredTransformsPlaceTheCurveLikeItsSamples)
{
    const PiecewiseCurve piecewise(2, 5);
    auto spline = GeometricFactory::createGeoSplineCurve(3, 3, piecewise.breaks, piecewise.coefficients);
    const Numerix::Matrix4 a = rotationZ(0.9, Point3(1, -2, 0.5));
    const Numerix::Matrix4 b = rotationZ(-0.4, Point3(0, 3, 1));
    const Point3 d(2.0, 0.0, -1.0);
    Numerix::Matrix4 t;
    for (int i = 0; i < 3; ++i) t(i, 3) = d[i];

    std::vector<double> params = {0.0, 0.3, 1.0, 1.7, 2.0};
    std::vector<Point3> before(params.size()), tangents(params.size());
    for (std::size_t i = 0; i < params.size(); ++i) {
        spline->evalPoint(params[i], before[i]);
        spline->evalDeriv1(params[i], tangents[i], -1);
    }
    ASSERT_EQ(spline->transform(a), 0);
    ASSERT_EQ(spline->translate(d), 0);
    ASSERT_EQ(spline->transform(b), 0);
    for (std::size_t i = 0; i < params.size(); ++i) {
        const Point3 expected = apply(b, apply(t, apply(a, before[i], 1.0), 1.0), 1.0);
        const Point3 expectedTangent = apply(b, apply(a, tangents[i], 0.0), 0.0);
        Point3 p, d1;
        spline->evalPoint(params[i], p);
        spline->evalDeriv1(params[i], d1, -1);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p[k], expected[k], 1e-12);
            EXPECT_NEAR(d1[k], expectedTangent[k], 1e-12);
        }
    }
    Numerix::LogCapture capture(nullptr, 0);
    spline->log(GetLogger(), eLogLevelInfo);
    EXPECT_TRUE(capture.contains(L"transform matrix:"));
    EXPECT_TRUE(capture.contains(L"number of z coefficient:8"));
    auto copy = spline->clone();
    Point3 p, q;
    copy->evalPoint(1.1, p);
    spline->evalPoint(1.1, q);
    EXPECT_EQ(p, q);
}

TEST(SplineCurve, PlanarStoredTransform)
{
    const std::vector<double> coefficients = {1, 1, 0, 0, 0, 2, 0, 0, 7, 0, 0, 0};
    auto spline = GeometricFactory::createGeoSplineCurve(2, 1, {0.0, 1.0}, coefficients);
    Numerix::Matrix3 rotate;  // quarter turn
    rotate(0, 0) = 0;
    rotate(0, 1) = -1;
    rotate(1, 0) = 1;
    rotate(1, 1) = 0;
    ASSERT_EQ(spline->transform(rotate), 0);
    const double offset[2] = {5, 0};
    ASSERT_EQ(spline->translate(offset), 0);
    double p[3];
    spline->evalPoint(1.0, p);  // (2, 2) -> (-2, 2) -> (3, 2)
    EXPECT_NEAR(p[0], 3.0, 1e-15);
    EXPECT_NEAR(p[1], 2.0, 1e-15);
    EXPECT_EQ(p[2], 7.0);
    EXPECT_EQ(spline->transform(Numerix::Matrix4()), Vectora::eGeoNotSupported);
}

TEST(SplineSurface, MatchesBezierBSpline)
{
    const PiecewiseSurface piecewise(2, 9);
    auto spline = GeometricFactory::createGeoSplineSurface(3, 3, piecewise.breaks, piecewise.breaks,
                                                           piecewise.coefficients);
    auto bspline = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, piecewise.knots, piecewise.knots,
                                                             piecewise.poles, false);
    ASSERT_TRUE(spline);
    ASSERT_TRUE(bspline);
    EXPECT_EQ(spline->getGeometricType(), Vectora::eGeoSplineSurface);
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> param(0.0, 2.0);
    for (int s = 0; s < 1000; ++s) {
        const double u = param(rng), v = param(rng);
        Point3 a[10], b[10];
        ASSERT_EQ(spline->evalDerivatives(a, u, v, 3, -1, -1), 0);
        bspline->evalDerivatives(b, u, v, 3, -1, -1);
        for (int k = 0; k < 10; ++k)
            for (int i = 0; i < 3; ++i) ASSERT_NEAR(a[k][i], b[k][i], 1e-10) << u << " " << v << " " << k;
    }
    double e[10][3];
    Point3 d[10];
    spline->evalDeriv3(0.3, 1.6, e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7], e[8], e[9], -1, -1);
    spline->evalDerivatives(d, 0.3, 1.6, 3, -1, -1);
    for (int k = 0; k < 10; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(e[k][i], d[k][i]);
    Point3 rows[15];
    EXPECT_EQ(spline->evalDerivatives(rows, 0.5, 0.5, 4, -1, -1), Vectora::eGeoNotSupported);
}

TEST(SplineSurface, SimplePatchesAndDegenerateBoundaries)
{
    std::vector<double> constant(48, 0.0);
    constant[0] = 1;
    constant[16] = 2;
    constant[32] = 3;
    auto point = GeometricFactory::createGeoSplineSurface(3, 3, {0, 1}, {0, 1}, constant);
    ASSERT_TRUE(point);
    double p[3], su[3], sv[3];
    point->evalDeriv1(0.4, 0.6, p, su, sv, -1, -1);
    EXPECT_EQ(Point3(p), Point3(1, 2, 3));
    EXPECT_EQ(Point3(su), Point3());
    std::vector<Vectora::DegenerateUVRangeS> ranges;
    ASSERT_TRUE(point->getDegenerateRanges(ranges, 1e-9));
    EXPECT_EQ(ranges.size(), 4u);

    std::vector<double> slope(48, 0.0);
    slope[1] = 1;  // x coefficient c[0][1]: x = s
    auto plane = GeometricFactory::createGeoSplineSurface(3, 3, {0, 1}, {0, 1}, slope);
    Point3 e[6];
    plane->evalDerivatives(e, 3.0, 0.5, 2, -1, -1);
    EXPECT_EQ(e[0][0], 3.0);  // the patch extends beyond its break
    EXPECT_EQ(e[1], Point3(1, 0, 0));
    EXPECT_EQ(e[3], Point3());
    EXPECT_FALSE(GeometricFactory::createGeoSplineSurface(3, 3, {0, 1}, {0, 1}, std::vector<double>(47, 0.0)));
    EXPECT_FALSE(GeometricFactory::createGeoSplineSurface(0, 3, {0, 1}, {0, 1}, slope));
    EXPECT_FALSE(GeometricFactory::createGeoSplineSurface(3, 3, {0}, {0, 1}, slope));
}

TEST(SplineSurface, StoredTransformsPlaceTheSurfaceLikeItsSamples)
{
    const PiecewiseSurface piecewise(1, 4);
    auto spline = GeometricFactory::createGeoSplineSurface(3, 3, piecewise.breaks, piecewise.breaks,
                                                           piecewise.coefficients);
    const Numerix::Matrix4 a = rotationZ(0.7, Point3(1, 2, 3));
    const Numerix::Matrix4 b = rotationZ(1.3, Point3(-4, 0, 1));
    Point3 before, su;
    double p[3], d[3], sv[3];
    spline->evalDeriv1(0.25, 0.8, before.data(), su.data(), sv, -1, -1);
    ASSERT_EQ(spline->transform(a), 0);
    ASSERT_EQ(spline->transform(b), 0);
    spline->evalDeriv1(0.25, 0.8, p, d, sv, -1, -1);
    const Point3 expected = apply(b, apply(a, before, 1.0), 1.0);
    const Point3 expectedSu = apply(b, apply(a, su, 0.0), 0.0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(p[i], expected[i], 1e-12);
        EXPECT_NEAR(d[i], expectedSu[i], 1e-12);
    }
    Numerix::LogCapture capture(nullptr, 0);
    spline->log(GetLogger(), eLogLevelInfo);
    EXPECT_TRUE(capture.contains(L"--- begin snapout GeoSplineSurface ---"));
    EXPECT_TRUE(capture.contains(L"transform matrix:"));
}

TEST(SingleValuedCubicBezier, LineAndExtensions)
{
    using P2 = Numerix::PointT<double, 2>;
    Vectora::GeoSingleValuedCubicBezierFunction line({P2(0, 0), P2(1, 1), P2(2, 2), P2(3, 3)});
    EXPECT_EQ(line.getInputDimension(), 1);
    EXPECT_EQ(line.getOutputDimension(), 1);
    for (double x : {-2.0, 0.0, 0.7, 1.5, 3.0, 4.5}) {
        double y = 0.0;
        ASSERT_EQ(line.evaluate(&x, &y), 0) << x;
        EXPECT_NEAR(y, x, 1e-5) << x;
    }
    std::vector<double> out;
    EXPECT_EQ(line.evaluate(std::vector<double>{}, out), Vectora::eGeoOutOfRange);
    ASSERT_EQ(line.evaluate(std::vector<double>{2.0}, out), 0);
    ASSERT_EQ(out.size(), 1u);

    // Two segments of y = x^2 / 4 style shape; x grows along the chain.
    Vectora::GeoSingleValuedCubicBezierFunction chain(
        {P2(0, 0), P2(1, 0), P2(2, 1), P2(3, 2), P2(4, 3), P2(5, 5), P2(6, 6)});
    double x = 4.2, y = 0.0;
    ASSERT_EQ(chain.evaluate(&x, &y), 0);
    EXPECT_GT(y, 2.0);
    EXPECT_LT(y, 6.0);
    x = -1.0;
    ASSERT_EQ(chain.evaluate(&x, &y), 0);
    EXPECT_NEAR(y, 0.0, 1e-12);  // flat start tangent
    EXPECT_THROW(Vectora::GeoSingleValuedCubicBezierFunction({P2(0, 0), P2(1, 1), P2(2, 2), P2(3, 3), P2(4, 4),
                                                              P2(5, 5)}),
                 std::bad_exception);
    EXPECT_THROW(Vectora::GeoSingleValuedCubicBezierFunction({P2(0, 0)}), std::bad_exception);
}
