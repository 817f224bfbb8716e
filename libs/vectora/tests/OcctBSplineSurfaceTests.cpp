// B-spline surfaces against Open CASCADE: points and derivatives to order 3,
// principal curvatures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <GeomLProp_SLProps.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>

#include "OcctReference.h"

using Point3 = Numerix::PointT<double, 3>;

namespace {

struct SurfaceCase {
    std::string name;
    int uDegree, vDegree;
    bool uPeriodic, vPeriodic;
    std::vector<double> uKnots, vKnots;
    int nu, nv;
    std::vector<Point3> poles;
    std::vector<double> weights;
};

std::vector<double> clamped(int degree, const std::vector<double>& interior, double a, double b)
{
    std::vector<double> k(degree + 1, a);
    k.insert(k.end(), interior.begin(), interior.end());
    k.insert(k.end(), degree + 1, b);
    return k;
}

std::vector<double> uniform(int count, double a, double step)
{
    std::vector<double> k;
    for (int i = 0; i < count; ++i) k.push_back(a + step * i);
    return k;
}

// A smooth wavy sheet with noise, so that curvatures are well defined.
std::vector<Point3> sheet(std::mt19937& rng, int nu, int nv)
{
    std::uniform_real_distribution<double> d(-0.3, 0.3);
    std::vector<Point3> poles;
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i)
            poles.emplace_back(i + d(rng), j + d(rng), std::sin(0.7 * i) * std::cos(0.5 * j) + d(rng));
    return poles;
}

std::vector<double> weights(std::mt19937& rng, int count)
{
    std::uniform_real_distribution<double> d(0.5, 2.0);
    std::vector<double> w(count);
    for (double& x : w) x = d(rng);
    return w;
}

std::vector<SurfaceCase> surfaceCases()
{
    std::mt19937 rng(99);
    std::vector<SurfaceCase> cases;
    {
        std::vector<double> interior;
        for (int i = 1; i <= 16; ++i) interior.push_back(i / 17.0 + (i % 3) * 0.01);
        cases.push_back({"bicubic 20x20", 3, 3, false, false, clamped(3, interior, 0, 1), clamped(3, interior, 0, 1),
                         20, 20, sheet(rng, 20, 20), {}});
    }
    cases.push_back({"rational 2x3", 2, 3, false, false, clamped(2, {0.4, 0.7, 0.7}, 0, 1),
                     clamped(3, {1.0, 2.0}, 0, 3), 6, 6, sheet(rng, 6, 6), weights(rng, 36)});
    cases.push_back({"periodic in v", 2, 3, false, true, clamped(2, {0.5}, 0, 1), uniform(8 + 3 + 1, 0.0, 0.25), 4,
                     8, sheet(rng, 4, 8), {}});
    cases.push_back({"periodic both rational", 3, 2, true, true, uniform(7 + 3 + 1, -1.0, 0.5),
                     uniform(6 + 2 + 1, 0.0, 1.0), 7, 6, sheet(rng, 7, 6), weights(rng, 42)});
    {
        // First control row (v index 0) collapsed to one point.
        std::vector<Point3> poles = sheet(rng, 5, 5);
        for (int i = 0; i < 5; ++i) poles[i] = Point3(2.0, -1.0, 0.5);
        cases.push_back({"collapsed first row", 3, 3, false, false, clamped(3, {0.5}, 0, 1), clamped(3, {0.5}, 0, 1),
                         5, 5, poles, {}});
    }
    return cases;
}

// Open form of a periodic direction for the reference.
void unwrap(SurfaceCase& c, bool uDirection)
{
    const int p = uDirection ? c.uDegree : c.vDegree;
    std::vector<double>& knots = uDirection ? c.uKnots : c.vKnots;
    const int n = uDirection ? c.nu : c.nv;
    const double period = knots[n] - knots[0];
    std::vector<double> flat;
    for (int j = p; j >= 1; --j) flat.push_back(knots[n - j] - period);
    flat.insert(flat.end(), knots.begin(), knots.end());
    knots = flat;
    const int nu2 = uDirection ? c.nu + p : c.nu;
    const int nv2 = uDirection ? c.nv : c.nv + p;
    std::vector<Point3> poles(static_cast<std::size_t>(nu2) * nv2);
    std::vector<double> w(c.weights.empty() ? 0 : poles.size());
    for (int j = 0; j < nv2; ++j)
        for (int i = 0; i < nu2; ++i) {
            const int si = uDirection ? (i - p + c.nu) % c.nu : i;
            const int sj = uDirection ? j : (j - p + c.nv) % c.nv;
            poles[static_cast<std::size_t>(j) * nu2 + i] = c.poles[static_cast<std::size_t>(sj) * c.nu + si];
            if (!w.empty()) w[static_cast<std::size_t>(j) * nu2 + i] = c.weights[static_cast<std::size_t>(sj) * c.nu + si];
        }
    c.poles = poles;
    c.weights = w;
    c.nu = nu2;
    c.nv = nv2;
    (uDirection ? c.uPeriodic : c.vPeriodic) = false;
}

Handle(Geom_BSplineSurface) twin(SurfaceCase c)
{
    if (c.uPeriodic) unwrap(c, true);
    if (c.vPeriodic) unwrap(c, false);
    return occt_reference::makeSurface(c.uDegree, c.vDegree, c.uKnots, c.vKnots, c.nu, c.nv, c.poles,
                                       c.weights.empty() ? nullptr : &c.weights);
}

std::unique_ptr<Vectora::GeoBSplineSurfaceI> make(const SurfaceCase& c)
{
    if (c.weights.empty())
        return Vectora::GeometricFactory::createGeoBSplineSurface(c.uDegree, c.vDegree, c.uPeriodic, c.vPeriodic,
                                                                  c.uKnots, c.vKnots, c.poles, false);
    return Vectora::GeometricFactory::createGeoBSplineSurface(c.uDegree, c.vDegree, c.uPeriodic, c.vPeriodic,
                                                              c.uKnots, c.vKnots, c.poles, c.weights, false);
}

} // namespace

TEST(OcctBSplineSurface, PointsAndDerivativesMatch)
{
    for (const SurfaceCase& c : surfaceCases()) {
        SCOPED_TRACE(c.name);
        auto surface = make(c);
        ASSERT_TRUE(surface);
        Handle(Geom_BSplineSurface) ref = twin(c);
        Numerix::RangeT<double> ur, vr;
        ASSERT_TRUE(surface->getParameterRanges(ur, vr));
        double u0, u1, v0, v1;
        ref->Bounds(u0, u1, v0, v1);
        EXPECT_NEAR(ur.getLower(), u0, 1e-14);
        EXPECT_NEAR(ur.getUpper(), u1, 1e-12);
        EXPECT_NEAR(vr.getLower(), v0, 1e-14);
        EXPECT_NEAR(vr.getUpper(), v1, 1e-12);

        constexpr int kSamples = 1000;
        std::vector<std::array<gp_Vec, 10>> refs(kSamples);
        std::vector<std::array<Point3, 10>> ours(kSamples);
        std::array<double, 10> scale{};
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        for (int s = 0; s < kSamples; ++s) {
            const double u = u0 + (u1 - u0) * unit(rng);
            const double v = v0 + (v1 - v0) * unit(rng);
            gp_Pnt p;
            std::array<gp_Vec, 10>& r = refs[s];
            ref->D3(u, v, p, r[1], r[2], r[3], r[5], r[4], r[6], r[9], r[7], r[8]);
            r[0] = gp_Vec(p.XYZ());
            ASSERT_EQ(surface->evalDerivatives(ours[s].data(), u, v, 3, -1, -1), 0);
            for (int k = 0; k < 10; ++k) scale[k] = std::max(scale[k], r[k].Magnitude());
        }
        for (int s = 0; s < kSamples; ++s)
            for (int k = 0; k < 10; ++k)
                for (int i = 0; i < 3; ++i)
                    ASSERT_NEAR(ours[s][k][i], refs[s][k].Coord(i + 1), 1e-12 * std::max(1.0, scale[k]))
                        << "sample " << s << " entry " << k;

        // Each evaluation form gives the entries of evalDerivatives.
        const double u = u0 + 0.31 * (u1 - u0), v = v0 + 0.77 * (v1 - v0);
        Point3 e[10];
        surface->evalDerivatives(e, u, v, 3, -1, -1);
        double a[10][3];
        surface->evalDeriv3(u, v, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], -1, -1);
        for (int k = 0; k < 10; ++k)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(a[k][i], e[k][i]);
        surface->evalDeriv2(u, v, a[0], a[1], a[2], a[3], a[4], a[5], -1, -1);
        for (int k = 0; k < 6; ++k)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(a[k][i], e[k][i]);
        surface->evalDeriv1(u, v, a[0], a[1], a[2], -1, -1);
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i) EXPECT_EQ(a[k][i], e[k][i]);
        surface->evalPoint(u, v, a[0]);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(a[0][i], e[0][i]);
    }
}

TEST(OcctBSplineSurface, CurvatureMatchesSurfaceProperties)
{
    for (const SurfaceCase& c : surfaceCases()) {
        if (c.name == "collapsed first row") continue;
        SCOPED_TRACE(c.name);
        auto surface = make(c);
        Handle(Geom_BSplineSurface) ref = twin(c);
        double u0, u1, v0, v1;
        ref->Bounds(u0, u1, v0, v1);
        GeomLProp_SLProps props(ref, 2, 1e-12);
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> unit(0.02, 0.98);
        int checked = 0;
        for (int s = 0; s < 1000; ++s) {
            const double u = u0 + (u1 - u0) * unit(rng);
            const double v = v0 + (v1 - v0) * unit(rng);
            props.SetParameters(u, v);
            ASSERT_TRUE(props.IsCurvatureDefined());
            double k1 = 0, k2 = 0;
            Point3 d1, d2;
            const int status = surface->getCurvature(u, v, &k1, &k2, d1, d2);
            ASSERT_GE(status, 0);
            const double kMax = props.MaxCurvature();
            const double kMin = props.MinCurvature();
            const double scale = std::max({1.0, std::fabs(kMax), std::fabs(kMin)});
            // Both take the normal as Su x Sv, so the signs agree too.
            ASSERT_NEAR(k1, kMax, 1e-9 * scale);
            ASSERT_NEAR(k2, kMin, 1e-9 * scale);
            if (status == 0 && std::fabs(kMax - kMin) > 1e-6 * scale) {
                gp_Dir dMax, dMin;
                props.CurvatureDirections(dMax, dMin);
                EXPECT_NEAR(std::fabs(d1[0] * dMax.X() + d1[1] * dMax.Y() + d1[2] * dMax.Z()), 1.0, 1e-7);
                EXPECT_NEAR(std::fabs(d2[0] * dMin.X() + d2[1] * dMin.Y() + d2[2] * dMin.Z()), 1.0, 1e-7);
                ++checked;
            }
        }
        EXPECT_GT(checked, 900);
    }
}

TEST(OcctBSplineSurface, CollapsedBoundaryIsReported)
{
    const SurfaceCase c = surfaceCases().back();
    auto surface = make(c);
    std::vector<Vectora::DegenerateUVRangeS> ranges(3);
    ASSERT_TRUE(surface->getDegenerateRanges(ranges, 1e-9));
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].kind, 2);
    EXPECT_DOUBLE_EQ(ranges[0].first[0], 0.5);
    EXPECT_DOUBLE_EQ(ranges[0].first[1], 0.0);
    EXPECT_EQ(ranges[0].second[0], 1.0);
    EXPECT_EQ(ranges[0].second[1], 0.0);
    double n[3];
    EXPECT_EQ(surface->evalNormal(0.3, 0.0, n), Vectora::eGeoFailed);
    EXPECT_EQ(surface->evalNormal(0.3, 0.5, n), 0);
}
