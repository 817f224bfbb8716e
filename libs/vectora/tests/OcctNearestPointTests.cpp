// Nearest points on B-spline curves and surfaces against Open CASCADE projections.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

#include "OcctReference.h"

using Point3 = Numerix::PointT<double, 3>;
using Vectora::GeometricOperator;

namespace {

std::vector<double> clampedUniform(int degree, int poles, double a, double b)
{
    std::vector<double> k(degree + 1, a);
    const int interior = poles - degree - 1;
    for (int i = 1; i <= interior; ++i) k.push_back(a + (b - a) * i / (interior + 1));
    k.insert(k.end(), degree + 1, b);
    return k;
}

// A smooth spatial spiral of degree 5.
struct SpiralCase {
    std::vector<double> knots = clampedUniform(5, 60, 0.0, 6.0);
    std::vector<Point3> poles;
    SpiralCase()
    {
        for (int i = 0; i < 60; ++i) poles.emplace_back(5.0 * std::cos(0.1 * i), 5.0 * std::sin(0.1 * i), 0.05 * i);
    }
};

} // namespace

TEST(OcctNearestPoint, CurveMatchesProjection)
{
    const SpiralCase c;
    auto curve = Vectora::GeometricFactory::createGeoBSplineCurve(3, 5, false, c.knots, c.poles, false);
    ASSERT_TRUE(curve);
    Handle(Geom_BSplineCurve) ref = occt_reference::makeCurve(5, c.knots, c.poles, nullptr);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> param(0.3, 5.7);
    std::uniform_real_distribution<double> offset(-0.5, 0.5);
    for (int s = 0; s < 1000; ++s) {
        const double tStar = param(rng);
        Point3 rows[2];
        curve->evalDerivatives(rows, tStar, 1, -1);
        const Point3 q = rows[0] + Point3(offset(rng), offset(rng), offset(rng));
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(q[0], q[1], q[2]), ref);
        ASSERT_GT(projection.NbPoints(), 0);
        double t = 0.0;
        double d2 = 0.0;
        const int status =
            GeometricOperator::getNearestPnt(q.data(), *curve, tStar + 0.05, 1e-7, Vectora::eParameter, &t, 30,
                                             nullptr, &d2);
        ASSERT_EQ(status, 0) << s;
        EXPECT_NEAR(std::sqrt(d2), projection.LowerDistance(), 1e-9) << s;
        EXPECT_NEAR(t, projection.LowerDistanceParameter(), 1e-6) << s;
    }
}

TEST(OcctNearestPoint, SurfaceMatchesProjection)
{
    std::vector<double> knots = clampedUniform(3, 20, 0.0, 1.0);
    std::vector<Point3> poles;
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 20; ++i) poles.emplace_back(i, j, 1.5 * std::sin(0.3 * i) * std::cos(0.25 * j));
    auto surface = Vectora::GeometricFactory::createGeoBSplineSurface(3, 3, false, false, knots, knots, poles, false);
    ASSERT_TRUE(surface);
    Handle(Geom_BSplineSurface) ref = occt_reference::makeSurface(3, 3, knots, knots, 20, 20, poles, nullptr);
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> param(0.1, 0.9);
    std::uniform_real_distribution<double> height(-0.6, 0.6);
    for (int s = 0; s < 1000; ++s) {
        const double u = param(rng), v = param(rng);
        double n[3];
        Point3 p;
        ASSERT_EQ(surface->evalNormal(u, v, n), 0);
        surface->evalPoint(u, v, p);
        const double h = height(rng);
        const Point3 q(p[0] + h * n[0], p[1] + h * n[1], p[2] + h * n[2]);
        GeomAPI_ProjectPointOnSurf projection(gp_Pnt(q[0], q[1], q[2]), ref);
        ASSERT_GT(projection.NbPoints(), 0);
        const double start[2] = {u + 0.03, v - 0.02};
        double uv[2];
        double d2 = 0.0;
        const int status =
            GeometricOperator::getNearestPnt(q.data(), *surface, start, 1e-7, Vectora::eParameter, uv, 30, nullptr, &d2);
        ASSERT_GE(status, 0) << s;
        ASSERT_NE(status, Vectora::eGeoNotConverged) << s;
        EXPECT_NEAR(std::sqrt(d2), projection.LowerDistance(), 1e-8) << s;
        double pu = 0, pv = 0;
        projection.LowerDistanceParameters(pu, pv);
        EXPECT_NEAR(uv[0], pu, 1e-6) << s;
        EXPECT_NEAR(uv[1], pv, 1e-6) << s;
    }
}
