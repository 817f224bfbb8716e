// B-spline curves against Open CASCADE: points and derivatives to order 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeometricFactory.h>

#include "OcctReference.h"

using Point3 = Numerix::PointT<double, 3>;

namespace {

struct CurveCase {
    std::string name;
    int dimension;
    int degree;
    bool periodic;
    std::vector<double> knots;
    std::vector<Point3> poles;
    std::vector<double> weights;  // empty: not rational
};

std::vector<Point3> randomPoles(std::mt19937& rng, int count, int dimension)
{
    std::uniform_real_distribution<double> d(-10.0, 10.0);
    std::vector<Point3> poles(count);
    for (Point3& p : poles) p = Point3(d(rng), d(rng), dimension == 3 ? d(rng) : 0.0);
    return poles;
}

std::vector<double> randomWeights(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> d(0.4, 2.5);
    std::vector<double> w(count);
    for (double& x : w) x = d(rng);
    return w;
}

std::vector<double> clampedKnots(int degree, std::vector<double> interior, double a, double b)
{
    std::vector<double> k(degree + 1, a);
    k.insert(k.end(), interior.begin(), interior.end());
    k.insert(k.end(), degree + 1, b);
    return k;
}

std::vector<double> uniformInterior(int count, double a, double b)
{
    std::vector<double> k;
    for (int i = 1; i <= count; ++i) k.push_back(a + (b - a) * i / (count + 1));
    return k;
}

std::vector<CurveCase> curveCases()
{
    std::mt19937 rng(20261217);
    std::vector<CurveCase> cases;
    cases.push_back({"clamped cubic with double knot", 3, 3, false,
                     clampedKnots(3, {0.2, 0.5, 0.5, 0.7, 0.93}, 0.0, 1.0), randomPoles(rng, 9, 3), {}});
    cases.push_back({"degree 5 with 200 poles", 3, 5, false, clampedKnots(5, uniformInterior(194, -2.0, 3.0), -2.0, 3.0),
                     randomPoles(rng, 200, 3), {}});
    cases.push_back({"degree 7 high order", 3, 7, false, clampedKnots(7, {0.1, 0.3, 0.35, 0.6, 0.8}, 0.0, 1.0),
                     randomPoles(rng, 13, 3), {}});
    cases.push_back({"planar quartic", 2, 4, false, clampedKnots(4, {1.0, 2.0, 2.5, 4.0}, 0.0, 5.0),
                     randomPoles(rng, 9, 2), {}});
    {
        std::vector<double> k;
        for (int i = 0; i <= 14; ++i) k.push_back(0.5 * i);
        cases.push_back({"unclamped quadratic", 3, 2, false, k, randomPoles(rng, 12, 3), {}});
    }
    cases.push_back({"rational cubic", 3, 3, false, clampedKnots(3, {0.25, 0.5, 0.75}, 0.0, 1.0),
                     randomPoles(rng, 7, 3), randomWeights(rng, 7)});
    cases.push_back({"rational degree 5 planar", 2, 5, false, clampedKnots(5, {0.3, 0.6, 0.6}, 0.0, 2.0),
                     randomPoles(rng, 9, 2), randomWeights(rng, 9)});
    {
        std::vector<double> k;
        const int n = 8, p = 3;
        for (int i = 0; i <= n + p; ++i) k.push_back(1.0 + 0.75 * i);
        cases.push_back({"periodic cubic", 3, p, true, k, randomPoles(rng, n, 3), {}});
        cases.push_back({"periodic rational cubic", 3, p, true, k, randomPoles(rng, n, 3), randomWeights(rng, n)});
    }
    {
        // Periodic with non-uniform but period-consistent spacing.
        const int n = 7, p = 2;
        const double gaps[] = {0.3, 0.9, 0.5, 0.4, 1.1, 0.6, 0.7};
        std::vector<double> k = {0.0};
        for (int i = 0; i < n + p; ++i) k.push_back(k.back() + gaps[i % n]);
        cases.push_back({"periodic quadratic uneven", 3, p, true, k, randomPoles(rng, n, 3), {}});
    }
    return cases;
}

Handle(Geom_BSplineCurve) twin(const CurveCase& c)
{
    const std::vector<double>* w = c.weights.empty() ? nullptr : &c.weights;
    if (!c.periodic) return occt_reference::makeCurve(c.degree, c.knots, c.poles, w);
    std::vector<double> flat;
    std::vector<Point3> poles;
    std::vector<double> weights;
    occt_reference::unwrapPeriodic(c.degree, c.knots, c.poles, w, flat, poles, &weights);
    return occt_reference::makeCurve(c.degree, flat, poles, w ? &weights : nullptr);
}

std::unique_ptr<Vectora::GeoBSplineCurveI> make(const CurveCase& c)
{
    if (c.weights.empty())
        return Vectora::GeometricFactory::createGeoBSplineCurve(c.dimension, c.degree, c.periodic, c.knots, c.poles,
                                                                false);
    return Vectora::GeometricFactory::createGeoBSplineCurve(c.dimension, c.degree, c.periodic, c.knots, c.poles,
                                                            c.weights, false);
}

} // namespace

TEST(OcctBSplineCurve, PointsAndDerivativesMatch)
{
    for (const CurveCase& c : curveCases()) {
        SCOPED_TRACE(c.name);
        auto curve = make(c);
        ASSERT_TRUE(curve);
        Handle(Geom_BSplineCurve) ref = twin(c);
        Numerix::RangeT<double> range;
        ASSERT_TRUE(curve->getParameterRange(range));
        EXPECT_NEAR(range.getLower(), ref->FirstParameter(), 1e-15);
        EXPECT_NEAR(range.getUpper(), ref->LastParameter(), 1e-12);

        constexpr int kSamples = 1000;
        std::vector<std::array<gp_Vec, 4>> refs(kSamples);
        std::vector<std::array<Point3, 4>> ours(kSamples);
        double scale[4] = {0, 0, 0, 0};
        for (int s = 0; s < kSamples; ++s) {
            const double t = range.getLower() + range.getLength() * (s + 0.37) / kSamples;
            gp_Pnt p;
            ref->D3(t, p, refs[s][1], refs[s][2], refs[s][3]);
            refs[s][0] = gp_Vec(p.XYZ());
            ASSERT_EQ(curve->evalDerivatives(ours[s].data(), t, 3, -1), 0);
            for (int k = 0; k < 4; ++k) scale[k] = std::max(scale[k], refs[s][k].Magnitude());
        }
        for (int s = 0; s < kSamples; ++s)
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < c.dimension; ++i)
                    ASSERT_NEAR(ours[s][k][i], refs[s][k].Coord(i + 1), 1e-12 * std::max(1.0, scale[k]))
                        << "sample " << s << " order " << k;

        // The single-derivative operations agree with the combined one.
        const double t = range.getLower() + range.getLength() * 0.4321;
        Point3 rows[4];
        curve->evalDerivatives(rows, t, 3, -1);
        double a[3] = {0, 0, 0};
        curve->evalPoint(t, a);
        for (int i = 0; i < c.dimension; ++i) EXPECT_EQ(a[i], rows[0][i]);
        curve->evalDeriv1(t, a, -1);
        for (int i = 0; i < c.dimension; ++i) EXPECT_EQ(a[i], rows[1][i]);
        curve->evalDeriv2(t, a, -1);
        for (int i = 0; i < c.dimension; ++i) EXPECT_EQ(a[i], rows[2][i]);
        curve->evalDeriv3(t, a, -1);
        for (int i = 0; i < c.dimension; ++i) EXPECT_EQ(a[i], rows[3][i]);
    }
}

TEST(OcctBSplineCurve, PeriodicCurveMatchesNativePeriodicTwin)
{
    // Open CASCADE's own periodic form: knots t0..tn with multiplicity 1 and
    // its first pole on the function that starts p knots before t0, which is
    // our pole n - p.
    std::mt19937 rng(7);
    const int n = 9, p = 3;
    std::vector<double> knots;
    for (int i = 0; i <= n + p; ++i) knots.push_back(-1.0 + 0.5 * i);
    const std::vector<Point3> poles = randomPoles(rng, n, 3);
    auto curve = Vectora::GeometricFactory::createGeoBSplineCurve(3, p, true, knots, poles, false);
    ASSERT_TRUE(curve);

    std::vector<Point3> rotated(n);
    for (int i = 0; i < n; ++i) rotated[i] = poles[(i + n - p) % n];
    std::vector<double> occtKnots(knots.begin(), knots.begin() + n + 1);
    Handle(Geom_BSplineCurve) ref = occt_reference::makeCurve(p, occtKnots, rotated, nullptr, true);
    ASSERT_TRUE(ref->IsPeriodic());

    // Also outside the base period: both wrap.
    for (int s = 0; s < 1000; ++s) {
        const double t = -6.0 + 12.0 * (s + 0.29) / 1000.0;
        gp_Pnt pr;
        gp_Vec d1, d2, d3;
        ref->D3(t, pr, d1, d2, d3);
        Point3 rows[4];
        ASSERT_EQ(curve->evalDerivatives(rows, t, 3, -1), 0);
        for (int i = 0; i < 3; ++i) {
            ASSERT_NEAR(rows[0][i], pr.Coord(i + 1), 1e-11) << t;
            ASSERT_NEAR(rows[1][i], d1.Coord(i + 1), 1e-10) << t;
            ASSERT_NEAR(rows[2][i], d2.Coord(i + 1), 1e-9) << t;
            ASSERT_NEAR(rows[3][i], d3.Coord(i + 1), 1e-8) << t;
        }
    }
}
