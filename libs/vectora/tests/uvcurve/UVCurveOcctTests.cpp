// uv curves of 3D curves on surfaces, measured on Open CASCADE twins of the
// surfaces and curves, next to the uv curves Open CASCADE projects itself.

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomProjLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <gp_Ax2.hxx>
#include <gtest/gtest.h>

#include <numerix/EAngleMeasure.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoUVCurveApproximatorI.h>
#include <vectora/GeometricFactory.h>

#include "../OcctAnalyticSupport.h"
#include "../OcctReference.h"

namespace {

using namespace Vectora;
using occt_analytic::Frame;
using occt_analytic::toAx3;
using occt_analytic::toDir;
using occt_analytic::toPnt;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;

constexpr double kTolerance = 1e-3;
constexpr int kSamples = 400;

// One surface with its twin, a 3D curve on it with its twin, and how our
// (u, v) maps to the twin's.
struct Case {
    std::string name;
    std::unique_ptr<GeoSurfaceFunctionI> surface;
    Handle(Geom_Surface) twin;
    Box2 uvBox;
    double vScale = 1.0;
    // Ours: the curve; keeps what it refers to alive.
    std::unique_ptr<GeoCurveI> uvPath;
    std::unique_ptr<GeoCurveFunctionI> curve;
    Handle(Geom_Curve) twinCurve;
    Numerix::RangeT<double> range;
    // Whether uv ends may be compared (not at a pole).
    bool compareEnds = true;
    // Open CASCADE's own projection turns a great circle through the pole
    // into a curve that leaves it; its deviation is then only reported.
    bool twinProjects = true;
};

Frame fixedFrame(double seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    return occt_analytic::randomFrame(rng, 3.0);
}

gp_Pnt twinPoint(const Case& c, double u, double v) { return c.twin->Value(u, v * c.vScale); }

// The path lifted through our surface; its twin a fine B-spline through the
// twin surface's points at the same parameters.
void liftPath(Case& c, std::unique_ptr<GeoCurveI> uvPath, double a, double b) {
    c.uvPath = std::move(uvPath);
    c.curve = std::make_unique<GeoCurveOnSurfaceFunction>(*c.uvPath, *c.surface);
    c.range = Numerix::RangeT<double>(a, b);
    const int n = 201;
    TColgp_Array1OfPnt points(1, n);
    TColStd_Array1OfReal parameters(1, n);
    for (int i = 0; i < n; ++i) {
        const double t = a + (b - a) * i / (n - 1);
        double uv[3] = {0.0, 0.0, 0.0};
        c.uvPath->evalPoint(t, uv);
        points(i + 1) = twinPoint(c, uv[0], uv[1]);
        parameters(i + 1) = t;
    }
    GeomAPI_PointsToBSpline fit(points, parameters, 3, 8, GeomAbs_C2, 1e-7);
    c.twinCurve = fit.Curve();
}

std::unique_ptr<GeoCurveI> uvLine(Point2 from, Point2 to) {
    const double origin[2] = {from[0], from[1]};
    const double direction[2] = {to[0] - from[0], to[1] - from[1]};
    return GeometricFactory::createGeoLine(2, origin, direction);
}

std::vector<Case> makeCases() {
    std::vector<Case> cases;
    {
        const Frame f = fixedFrame(11);
        Case c;
        c.name = "plane";
        c.surface = GeometricFactory::createGeoPlane(f.origin.data(), f.axis.data(), f.x.data());
        c.twin = new Geom_Plane(toAx3(f));
        c.uvBox = Box2(Point2(-10, -10), Point2(10, 10));
        const double centre[2] = {1.0, -0.5};
        const double reference[2] = {0.6, 0.8};
        // A circle traced through the surface is no circle to the plane case.
        liftPath(c, GeometricFactory::createGeoCircle(centre, reference, 2.0), 0.3, 5.0);
        cases.push_back(std::move(c));
    }
    {
        const Frame f = fixedFrame(12);
        Case c;
        c.name = "cylinder across the seam";
        c.surface = GeometricFactory::createGeoCylinder(f.origin.data(), f.axis.data(), f.x.data(), 2.5);
        c.twin = new Geom_CylindricalSurface(toAx3(f), 2.5);
        c.uvBox = Box2(Point2(0, -5), Point2(2 * M_PI, 5));
        auto line = uvLine(Point2(5.5, -1.0), Point2(7.5, 0.2));
        liftPath(c, std::move(line), 0.0, std::hypot(2.0, 1.2));
        cases.push_back(std::move(c));
    }
    {
        const Frame f = fixedFrame(13);
        Case c;
        c.name = "sphere near the pole";
        auto sphere = GeometricFactory::createGeoSphere(f.origin.data(), f.axis.data(), f.x.data(), 4.0);
        c.surface = std::move(sphere);
        c.twin = new Geom_SphericalSurface(toAx3(f), 4.0);
        c.uvBox = Box2(Point2(0, -M_PI / 2), Point2(2 * M_PI, M_PI / 2));
        // Along a small circle 0.05 below the pole.
        liftPath(c, uvLine(Point2(0.5, M_PI / 2 - 0.05), Point2(5.5, M_PI / 2 - 0.05)), 0.0, 5.0);
        cases.push_back(std::move(c));
    }
    {
        const Frame f = fixedFrame(14);
        Case c;
        c.name = "sphere through the pole";
        c.surface = GeometricFactory::createGeoSphere(f.origin.data(), f.axis.data(), f.x.data(), 4.0);
        c.twin = new Geom_SphericalSurface(toAx3(f), 4.0);
        c.uvBox = Box2(Point2(0, -M_PI / 2), Point2(2 * M_PI, M_PI / 2));
        // A great circle in the plane of the axis and x: the pole at pi / 2.
        const Point3 normal = f.x.cross(f.axis);
        c.curve = GeometricFactory::createGeoCircle(f.origin.data(), normal.data(), f.x.data(), 4.0);
        c.twinCurve = new Geom_Circle(gp_Ax2(toPnt(f.origin), toDir(normal), toDir(f.x)), 4.0);
        c.range = Numerix::RangeT<double>(0.6, 2.4);
        c.compareEnds = false;
        c.twinProjects = false;
        cases.push_back(std::move(c));
    }
    {
        const Frame f = fixedFrame(15);
        const double degrees = 30.0;
        const double a = degrees * M_PI / 180.0;
        Case c;
        c.name = "cone across the seam";
        c.surface = GeometricFactory::createGeoCone(f.origin.data(), f.axis.data(), f.x.data(), 3.0, degrees,
                                                    Numerix::eDegree);
        c.twin = new Geom_ConicalSurface(toAx3(f), a, 3.0);
        // Our v runs along the axis, the twin's along the generator.
        c.vScale = 1.0 / std::cos(a);
        c.uvBox = Box2(Point2(0, -2), Point2(2 * M_PI, 4));
        liftPath(c, uvLine(Point2(5.0, 0.5), Point2(7.0, 1.5)), 0.0, std::hypot(2.0, 1.0));
        cases.push_back(std::move(c));
    }
    {
        Case c;
        c.name = "B-spline surface";
        const std::vector<double> knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
        std::vector<Point3> poles;
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 5; ++i)
                poles.emplace_back(i * 2.0, j * 2.0, std::sin(i * 1.3) * std::cos(j * 0.9) * 1.5);
        c.surface = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, knots, knots, poles, false);
        c.twin = occt_reference::makeSurface(3, 3, knots, knots, 5, 5, poles, nullptr);
        c.uvBox = Box2(Point2(0, 0), Point2(1, 1));
        const double centre[2] = {0.5, 0.5};
        const double reference[2] = {1.0, 0.0};
        liftPath(c, GeometricFactory::createGeoCircle(centre, reference, 0.3), 0.2, 4.0);
        cases.push_back(std::move(c));
    }
    return cases;
}

// Largest distance from the image of a uv curve (given in the twin's
// parameters) to the twin curve.
double deviation(const Case& c, const std::function<gp_Pnt2d(double)>& uvAt, double a, double b) {
    double worst = 0.0;
    for (int i = 0; i <= kSamples; ++i) {
        const double t = a + (b - a) * i / kSamples;
        const gp_Pnt2d uv = uvAt(t);
        const gp_Pnt p = c.twin->Value(uv.X(), uv.Y());
        GeomAPI_ProjectPointOnCurve projection(p, c.twinCurve, c.range.getLower(), c.range.getUpper());
        double d = std::min(p.Distance(c.twinCurve->Value(c.range.getLower())),
                            p.Distance(c.twinCurve->Value(c.range.getUpper())));
        if (projection.NbPoints() > 0) d = std::min(d, projection.LowerDistance());
        worst = std::max(worst, d);
    }
    return worst;
}

double wrapDifference(double d, double period) { return d - std::round(d / period) * period; }

TEST(UVCurveOcct, ImagesFollowTheCurveLikeOpenCascadeProjections) {
    for (Case& c : makeCases()) {
        SCOPED_TRACE(c.name);
        auto approximator = GeoUVCurveApproximatorI::create();
        ASSERT_TRUE(approximator);
        approximator->setTolerance(kTolerance);
        approximator->setMaxIteration(12);
        auto result = GeoResultCurveI::create();
        approximator->execute(*c.curve, c.range, *c.surface, c.uvBox, *result);
        ASSERT_EQ(result->getStatus(), 0);
        std::unique_ptr<GeoCurveI> ours = result->takeCurve(nullptr);
        ASSERT_TRUE(ours);
        EXPECT_EQ(ours->getDimension(), 2);

        const auto oursAt = [&](double t) {
            double uv[3] = {0.0, 0.0, 0.0};
            EXPECT_GE(ours->evalPoint(t, uv), 0);
            return gp_Pnt2d(uv[0], uv[1] * c.vScale);
        };
        const double ourDeviation = deviation(c, oursAt, c.range.getLower(), c.range.getUpper());

        double reached = kTolerance;
        Handle(Geom2d_Curve) theirs =
            GeomProjLib::Curve2d(c.twinCurve, c.range.getLower(), c.range.getUpper(), c.twin, reached);
        ASSERT_FALSE(theirs.IsNull());
        const auto theirsAt = [&](double t) { return theirs->Value(t); };
        const double theirDeviation = deviation(c, theirsAt, theirs->FirstParameter(), theirs->LastParameter());

        EXPECT_LE(ourDeviation, kTolerance * 1.05) << "Open CASCADE: " << theirDeviation;
        if (c.twinProjects) {
            EXPECT_LE(theirDeviation, kTolerance) << "the twin curve does not lie on the twin surface";
        }

        if (!c.compareEnds) continue;
        // Same ends modulo the periods (u period 2 pi on the closed surfaces).
        const bool periodic = c.uvBox.getMax()[0] - c.uvBox.getMin()[0] == 2 * M_PI;
        for (const auto& [mine, other] : {std::pair{oursAt(c.range.getLower()), theirs->Value(theirs->FirstParameter())},
                                          std::pair{oursAt(c.range.getUpper()), theirs->Value(theirs->LastParameter())}}) {
            const double du = periodic ? wrapDifference(mine.X() - other.X(), 2 * M_PI) : mine.X() - other.X();
            EXPECT_NEAR(du, 0.0, 1e-3);
            EXPECT_NEAR(mine.Y(), other.Y(), 1e-3);
        }
    }
}

} // namespace
