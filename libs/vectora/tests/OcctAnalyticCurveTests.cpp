// Circles and ellipses against Open CASCADE at a thousand parameters each.
#include <gtest/gtest.h>

#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <gp_Ax2.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoEllipseI.h>
#include <vectora/GeometricFactory.h>

#include "OcctAnalyticSupport.h"

using namespace occt_analytic;
using Vectora::GeometricFactory;

namespace {

void compareCurve(const Vectora::GeoCurveI& ours, const Handle(Geom_Curve)& theirs, double scale) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> dt(-20.0, 20.0);
    int failures = 0;
    for (int i = 0; i < 1000 && failures < 5; ++i) {
        const double t = dt(rng);
        Point3 rows[4];
        ASSERT_EQ(Vectora::eGeoSuccess, ours.evalDerivatives(rows, t, 3, -1));
        gp_Pnt p;
        gp_Vec d1, d2, d3;
        theirs->D3(t, p, d1, d2, d3);
        const Point3 twin[4] = {fromPnt(p), fromVec(d1), fromVec(d2), fromVec(d3)};
        for (int k = 0; k < 4; ++k) {
            if (!near(rows[k], twin[k], scale)) {
                ++failures;
                ADD_FAILURE() << "derivative " << k << " at " << t << " off by " << (rows[k] - twin[k]).length();
            }
        }
    }
}

TEST(OcctAnalyticCurves, CircleAgrees) {
    std::mt19937 rng(1);
    for (int i = 0; i < 3; ++i) {
        const Frame f = randomFrame(rng, 5.0);
        auto circle = GeometricFactory::createGeoCircle(f.origin.data(), f.axis.data(), f.x.data(), 1.5 + i);
        ASSERT_TRUE(circle);
        Handle(Geom_Circle) twin = new Geom_Circle(gp_Ax2(toPnt(f.origin), toDir(f.axis), toDir(f.x)), 1.5 + i);
        compareCurve(*circle, twin, 10.0);
    }
}

TEST(OcctAnalyticCurves, EllipseAgrees) {
    std::mt19937 rng(2);
    for (int i = 0; i < 3; ++i) {
        const Frame f = randomFrame(rng, 5.0);
        const Point3 minor = f.axis.cross(f.x);
        auto ellipse = GeometricFactory::createGeoEllipse(3, f.origin.data(), f.x.data(), minor.data(), 4.0, 1.0 + i);
        ASSERT_TRUE(ellipse);
        Handle(Geom_Ellipse) twin =
            new Geom_Ellipse(gp_Ax2(toPnt(f.origin), toDir(f.axis), toDir(f.x)), 4.0, 1.0 + i);
        compareCurve(*ellipse, twin, 10.0);
    }
}

} // namespace
