// Point evaluators, collocation and least-squares control points.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <numerix/SandBox.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/KnotVectorS.h>

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;
using Vectora::BSplineOperator;
using Vectora::KnotVectorS;

namespace {

KnotVectorS knotVector(int degree, std::vector<double> knots, bool periodic = false)
{
    KnotVectorS kv;
    kv.degree = degree;
    kv.periodic = periodic;
    kv.knots = std::move(knots);
    kv.update();
    return kv;
}

KnotVectorS clamped(int degree, int poles, double a = 0.0, double b = 1.0)
{
    std::vector<double> k(degree + 1, a);
    const int interior = poles - degree - 1;
    for (int i = 1; i <= interior; ++i) k.push_back(a + (b - a) * (i + 0.3 * (i % 2)) / (interior + 1));
    k.insert(k.end(), degree + 1, b);
    return knotVector(degree, k);
}

std::vector<Point3> randomPoints(int count, unsigned seed, bool planar = false)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> d(-3.0, 3.0);
    std::vector<Point3> p(count);
    for (Point3& x : p) x = Point3(d(rng), d(rng), planar ? 0.0 : d(rng));
    return p;
}

} // namespace

TEST(BSplineOperator, CurvePointMatchesCurveClassForAllDegrees)
{
    // Degrees 4 and up used to be refused in interior spans; every degree evaluates.
    for (int degree : {1, 3, 4, 5, 7}) {
        const KnotVectorS kv = clamped(degree, 14);
        const std::vector<Point3> poles = randomPoints(14, degree);
        auto curve = Vectora::GeometricFactory::createGeoBSplineCurve(3, kv, poles);
        ASSERT_TRUE(curve);
        for (double t : {-0.5, 0.0, 0.05, 0.31, 0.5, 0.77, 0.999, 1.0, 2.0}) {
            double a[3], b[3];
            ASSERT_EQ(BSplineOperator::evalPoint(3, t, kv, poles, a), 0) << degree << " " << t;
            curve->evalPoint(std::clamp(t, 0.0, 1.0), b);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-12) << degree << " " << t;
        }
    }
}

TEST(BSplineOperator, SurfacePointMatchesSurfaceClass)
{
    const KnotVectorS u = clamped(4, 9);
    const KnotVectorS v = clamped(2, 5, -1.0, 2.0);
    const std::vector<Point3> poles = randomPoints(45, 4);
    auto surface = Vectora::GeometricFactory::createGeoBSplineSurface(u, v, poles);
    ASSERT_TRUE(surface);
    for (double s : {0.0, 0.13, 0.5, 0.91, 1.0})
        for (double t : {-1.0, -0.2, 0.4, 2.0}) {
            double a[3], b[3];
            ASSERT_EQ(BSplineOperator::evalPoint(s, t, u, v, poles, a), 0);
            surface->evalPoint(s, t, b);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-12);
        }
}

TEST(BSplineOperator, AccumulationHelpers)
{
    const Point3 cp(1, 2, 3);
    const double weights[5] = {1, 2, 3, 4, 5};
    Point3 out[5];
    BSplineOperator::addWeightedControlPoint(2, 2, &cp, weights, out);
    EXPECT_EQ(out[2][0], 3.0);
    EXPECT_EQ(out[2][1], 6.0);
    EXPECT_EQ(out[2][2], 0.0);  // only two coordinates
    EXPECT_EQ(out[3][0], 0.0);  // only up to the order
    Point3 untouched[5];
    BSplineOperator::addWeightedControlPoint(3, 4, &cp, weights, untouched);
    for (const Point3& p : untouched) EXPECT_EQ(p, Point3());
}

TEST(BSplineCollocation, ReproducesSplineOfTheKnotVector)
{
    struct Case {
        KnotVectorS kv;
        const char* name;
    };
    std::vector<Case> cases = {
        {clamped(3, 12), "dense cubic"},
        {clamped(3, 32), "32 poles, dense"},
        {clamped(5, 33), "33 poles, sparse"},
        {clamped(2, 80), "80 poles, sparse"},
    };
    {
        std::vector<double> k;
        for (int i = 0; i <= 10 + 3; ++i) k.push_back(0.5 * i);
        cases.push_back({knotVector(3, k, true), "periodic"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = c.kv.getControlPointCount();
        const std::vector<Point3> poles = randomPoints(n, 21);
        auto curve = Vectora::GeometricFactory::createGeoBSplineCurve(3, c.kv, poles);
        ASSERT_TRUE(curve);
        std::vector<double> g;
        BSplineOperator::computeGrevilleParameters(c.kv.degree, c.kv.knots, g);
        if (c.kv.periodic) {
            // Greville abscissae of the stored periodic form do not lie in one
            // period; sample inside the range instead.
            for (int i = 0; i < n; ++i) g[i] = c.kv.start + (c.kv.end - c.kv.start) * (i + 0.2) / n;
        }
        std::vector<Point3> values(n);
        for (int i = 0; i < n; ++i) curve->evalPoint(g[i], values[i]);
        std::vector<Point3> solved;
        ASSERT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(3, c.kv, g, values, solved), 0);
        ASSERT_EQ(solved.size(), poles.size());
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(solved[i][k], poles[i][k], 1e-9) << i;

        // Least squares on many samples of the same spline gives it back too.
        std::vector<double> params;
        std::vector<Point3> samples;
        for (int s = 0; s < 4 * n; ++s) {
            const double t = c.kv.start + (c.kv.end - c.kv.start) * (s + 0.5) / (4 * n);
            params.push_back(t);
            Point3 p;
            curve->evalPoint(t, p);
            samples.push_back(p);
        }
        std::vector<Point3> fitted;
        ASSERT_EQ(BSplineOperator::estimateBSplineControlPoints(3, c.kv, params, samples, fitted, nullptr), 0);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(fitted[i][k], poles[i][k], 1e-8) << i;
    }
}

TEST(BSplineCollocation, FailuresAndOutputs)
{
    const KnotVectorS kv = clamped(3, 8);
    std::vector<double> g;
    BSplineOperator::computeGrevilleParameters(3, kv.knots, g);
    const std::vector<Point3> values = randomPoints(8, 5);

    // Duplicate parameters make the dense system singular: reported, output untouched.
    std::vector<double> duplicate = g;
    duplicate[3] = duplicate[2];
    std::vector<Point3> out(2, Point3(9, 9, 9));
    EXPECT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(3, kv, duplicate, values, out),
              Vectora::eGeoFailed);
    EXPECT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], Point3(9, 9, 9));

    // The same on the sparse path.
    const KnotVectorS big = clamped(3, 40);
    std::vector<double> gb;
    BSplineOperator::computeGrevilleParameters(3, big.knots, gb);
    gb[10] = gb[11];
    EXPECT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(3, big, gb, randomPoints(40, 6), out),
              Vectora::eGeoFailed);

    // A single distinct knot value.
    const KnotVectorS flat = knotVector(1, {2, 2, 2, 2});
    EXPECT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(3, flat, {2, 2}, values, out),
              Vectora::eGeoOutOfRange);
    // Too few values.
    EXPECT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(3, kv, g, {Point3()}, out),
              Vectora::eGeoOutOfRange);

    // The planar form writes x and y only: z survives in kept points, new ones get 0.
    std::vector<Point2> planar;
    for (const Point3& v : values) planar.emplace_back(v[0], v[1]);
    std::vector<Point3> cps(3, Point3(0, 0, 5));
    ASSERT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(kv, g, planar, cps), 0);
    ASSERT_EQ(cps.size(), 8u);
    EXPECT_EQ(cps[0][2], 5.0);
    EXPECT_EQ(cps[2][2], 5.0);
    EXPECT_EQ(cps[3][2], 0.0);
    EXPECT_EQ(cps[7][2], 0.0);
}

TEST(BSplineCollocation, SelectionPicksAndOrdersSamples)
{
    const KnotVectorS kv = knotVector(1, {0, 0, 1, 1});
    const std::vector<double> params = {0.0, 0.2, 0.4, 0.6, 1.0};
    const std::vector<Point3> values = {Point3(1, 0, 0), Point3(50, 0, 0), Point3(50, 0, 0), Point3(50, 0, 0),
                                        Point3(3, 0, 0)};
    const std::vector<int> selection = {4, 0};
    std::vector<Point3> out;
    ASSERT_EQ(BSplineOperator::estimateBSplineControlPoints(3, kv, params, values, out, &selection), 0);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0][0], 1.0, 1e-12);
    EXPECT_NEAR(out[1][0], 3.0, 1e-12);
    const std::vector<int> bad = {0, 9};
    EXPECT_EQ(BSplineOperator::estimateBSplineControlPoints(3, kv, params, values, out, &bad), Vectora::eGeoOutOfRange);
}

TEST(BSplineCollocation, SurfaceFormsReproduceSurface)
{
    const KnotVectorS u = clamped(3, 7);
    const KnotVectorS v = clamped(2, 5);
    const std::vector<Point3> poles = randomPoints(35, 8);
    auto surface = Vectora::GeometricFactory::createGeoBSplineSurface(u, v, poles);
    std::vector<double> gu, gv;
    BSplineOperator::computeGrevilleParameters(3, u.knots, gu);
    BSplineOperator::computeGrevilleParameters(2, v.knots, gv);
    std::vector<Point3> values;
    for (double y : gv)
        for (double x : gu) {
            Point3 p;
            surface->evalPoint(x, y, p);
            values.push_back(p);
        }
    SandBox pool;
    std::vector<Point3> solved;
    ASSERT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(u, v, gu, gv, values, solved, &pool), 0);
    EXPECT_EQ(pool.lentCount(), 0u);
    ASSERT_EQ(solved.size(), poles.size());
    for (std::size_t i = 0; i < poles.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(solved[i][k], poles[i][k], 1e-10);
    // Without a pool a private one serves.
    ASSERT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(u, v, gu, gv, values, solved), 0);

    // A singular u system still gives the container back.
    std::vector<double> badU = gu;
    badU[1] = badU[0];
    EXPECT_EQ(BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(u, v, badU, gv, values, solved, &pool),
              Vectora::eGeoFailed);
    EXPECT_EQ(pool.lentCount(), 0u);

    // Least squares over scattered samples.
    std::mt19937 rng(4);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<Point2> uv;
    std::vector<Point3> samples;
    for (int s = 0; s < 400; ++s) {
        const Point2 q(unit(rng), unit(rng));
        Point3 p;
        surface->evalPoint(q[0], q[1], p);
        uv.push_back(q);
        samples.push_back(p);
    }
    std::vector<Point3> fitted;
    ASSERT_EQ(BSplineOperator::estimateBSplineControlPoints(u, v, uv, samples, fitted, nullptr), 0);
    for (std::size_t i = 0; i < poles.size(); ++i)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(fitted[i][k], poles[i][k], 1e-8);
}
