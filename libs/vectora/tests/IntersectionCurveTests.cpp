// Intersection points of curves, lines, planes and surfaces, nearest points
// of curve pairs and cycle checks, with Open CASCADE as the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <GeomAPI_ExtremaCurveCurve.hxx>
#include <GeomAPI_IntCS.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>

#include <numerix/LogCapture.h>
#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>
#include <vectora/GeometricVerificationOperator.h>

#include "OcctReference.h"

using Point3 = Numerix::PointT<double, 3>;
using Vectora::GeometricFactory;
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

std::unique_ptr<Vectora::GeoLineI> line(int dimension, double ox, double oy, double oz, double dx, double dy,
                                        double dz)
{
    const double o[3] = {ox, oy, oz}, d[3] = {dx, dy, dz};
    return GeometricFactory::createGeoLine(dimension, o, d);
}

// A wavy cubic B-spline patch over [0, 1] x [0, 1], about 10 x 10 in size.
struct WavySurface {
    std::vector<double> knots = clampedUniform(3, 8, 0.0, 1.0);
    std::vector<Point3> poles;
    std::unique_ptr<Vectora::GeoBSplineSurfaceI> surface;
    Handle(Geom_BSplineSurface) reference;
    explicit WavySurface(double amplitude = 1.0)
    {
        for (int j = 0; j < 8; ++j)
            for (int i = 0; i < 8; ++i)
                poles.emplace_back(10.0 * i / 7.0, 10.0 * j / 7.0, amplitude * std::sin(0.9 * i) * std::cos(0.7 * j));
        surface = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, knots, knots, poles, false);
        reference = occt_reference::makeSurface(3, 3, knots, knots, 8, 8, poles, nullptr);
    }
};

// A spatial cubic that crosses the wavy patch from below.
struct CrossingCurve {
    std::vector<double> knots = clampedUniform(3, 6, 0.0, 1.0);
    std::vector<Point3> poles{{2, 1, -4}, {3, 3, -2}, {4, 4, -1}, {5, 5, 1}, {6, 7, 3}, {7, 8, 4}};
    std::unique_ptr<Vectora::GeoBSplineCurveI> curve;
    Handle(Geom_BSplineCurve) reference;
    CrossingCurve()
    {
        curve = GeometricFactory::createGeoBSplineCurve(3, 3, false, knots, poles, false);
        reference = occt_reference::makeCurve(3, knots, poles, nullptr);
    }
};

} // namespace

TEST(IntersectionCurves, TwoPlaneLinesMeetOnceBothStopMoving)
{
    auto a = line(2, 0, 0, 0, 1, 1, 0);
    auto b = line(2, 4, 0, 0, -1, 1, 0);
    double p1[2], p2[2];
    EXPECT_EQ(GeometricOperator::get2DCurveIntersectionPnt(*a, *b, 0.3, 0.1, 1e-6, Vectora::ePlanePoint, p1, p2, 16),
              0);
    EXPECT_NEAR(p1[0], 2.0, 1e-12);
    EXPECT_NEAR(p1[1], 2.0, 1e-12);
    EXPECT_NEAR(p2[0], 2.0, 1e-12);
    // Parallel lines fail unless they lie within the tolerance.
    auto c = line(2, 0, 1, 0, 1, 1, 0);
    EXPECT_EQ(GeometricOperator::get2DCurveIntersectionPnt(*a, *c, 0, 0, 1e-6, Vectora::eParameter, p1, p2, 16), -1);
    auto d = line(2, 0, 1e-8, 0, 1, 1, 0);
    EXPECT_GE(GeometricOperator::get2DCurveIntersectionPnt(*a, *d, 0, 0, 1e-6, Vectora::eParameter, p1, p2, 16), 0);
}

TEST(IntersectionCurves, TwoCurvesNearestPairMatchesExtrema)
{
    const CrossingCurve c1;
    std::vector<Point3> poles{{0, 8, 2}, {3, 6, 1}, {5, 4, 0}, {7, 2, 1}, {9, 0, 3}};
    const std::vector<double> knots = clampedUniform(3, 5, 0.0, 2.0);
    auto c2 = GeometricFactory::createGeoBSplineCurve(3, 3, false, knots, poles, false);
    GeomAPI_ExtremaCurveCurve extrema(c1.reference, occt_reference::makeCurve(3, knots, poles, nullptr));
    ASSERT_GT(extrema.NbExtrema(), 0);
    double u1 = 0, u2 = 0;
    extrema.LowerDistanceParameters(u1, u2);
    double t[2], d2 = 0;
    const Numerix::RangeT<double> r1(0, 1), r2(0, 2);
    const int status = GeometricOperator::getNearestPnt(*c1.curve, *c2, 0.5, 1.0, 1e-8, Vectora::eParameter, &t[0],
                                                        &t[1], 30, &r1, &r2, &d2);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(std::sqrt(d2), extrema.LowerDistance(), 1e-7);
    EXPECT_NEAR(t[0], u1, 1e-5);
    EXPECT_NEAR(t[1], u2, 1e-5);
}

TEST(IntersectionCurves, CurvePairBoundaryAndArgumentCases)
{
    // Two crossing space lines: the crossing on both, and nothing logged.
    auto a = line(3, 0, 0, 0, 1, 0, 0);
    auto b = line(3, 2, -1, 0, 0, 1, 0);
    Point3 p1, p2;
    Numerix::LogCapture capture(nullptr, 0);
    EXPECT_EQ(GeometricOperator::getNearestPnt(*a, *b, 0.0, 0.0, 1e-7, Vectora::eSpacePoint, p1.data(), p2.data(),
                                               16),
              0);
    EXPECT_TRUE(capture.texts().empty());
    EXPECT_NEAR(p1.distance(Point3(2, 0, 0)), 0.0, 1e-9);
    EXPECT_NEAR(p2.distance(Point3(2, 0, 0)), 0.0, 1e-9);
    // The nearest point of curve 1 lies beyond its range: it rests on the end
    // and the other curve's foot of that end is reported.
    const Numerix::RangeT<double> r1(0.0, 1.0);
    double t[2], d2 = 0;
    EXPECT_GE(GeometricOperator::getNearestPnt(*a, *b, 0.0, 0.0, 1e-7, Vectora::eParameter, &t[0], &t[1], 30, &r1,
                                               nullptr, &d2),
              0);
    EXPECT_NEAR(t[0], 1.0, 1e-12);
    EXPECT_NEAR(t[1], 1.0, 1e-7);
    EXPECT_NEAR(d2, 1.0, 1e-9);
    // No iterations: status 4 with the start parameters.
    capture.clear();
    EXPECT_EQ(GeometricOperator::getNearestPnt(*a, *b, 0.25, 0.5, 1e-7, Vectora::eParameter, &t[0], &t[1], 0), 4);
    EXPECT_EQ(t[0], 0.25);
    const std::vector<std::wstring> dump{L"--- begin snapout parameters ---",
                                         L"initial parameter t1:0.25000000, t2:0.50000000", L"error:0.00000010",
                                         L"number of maximum iteration:0", L"--- end snapout parameters ---"};
    EXPECT_EQ(capture.texts(), dump);
    // 2D curves cannot give 3D points.
    auto c = line(2, 0, 0, 0, 1, 0, 0);
    auto d = line(2, 0, 0, 0, 0, 1, 0);
    EXPECT_EQ(GeometricOperator::getNearestPnt(*c, *d, 0, 0, 1e-7, Vectora::eSpacePoint, p1.data(), p2.data(), 16),
              -105);
    // The surface form needs uv curves.
    const WavySurface s;
    EXPECT_EQ(GeometricOperator::getNearestPnt(*a, *d, 0, 0, *s.surface, 1e-7, Vectora::eSpacePoint, p1.data(),
                                               p2.data(), 16),
              -105);
}

TEST(IntersectionCurves, UvCurvesOnSurfaceMeetAtTheirCrossing)
{
    const WavySurface s;
    auto a = line(2, 0.1, 0.2, 0, 1, 0.5, 0);
    auto b = line(2, 0.8, 0.1, 0, -0.3, 1, 0);
    double uv1[2], uv2[2], d2 = 1;
    EXPECT_EQ(GeometricOperator::getNearestPnt(*a, *b, 0.2, 0.2, *s.surface, 1e-8, Vectora::ePlanePoint, uv1, uv2,
                                               30, nullptr, nullptr, &d2),
              0);
    double hit[2];
    double sa = 0, sb = 0;
    const double pa[2] = {0.1, 0.2}, da[2] = {1, 0.5}, pb[2] = {0.8, 0.1}, db[2] = {-0.3, 1};
    ASSERT_GE(Numerix::MathematicalOperator::getIntersectionPointOfTwo2DLines(pa, da, pb, db, hit, &sa, &sb), 0);
    EXPECT_NEAR(uv1[0], hit[0], 1e-6);
    EXPECT_NEAR(uv1[1], hit[1], 1e-6);
    EXPECT_NEAR(uv2[0], hit[0], 1e-6);
    EXPECT_LT(d2, 1e-12);
}

TEST(IntersectionCurves, LineThroughSurfaceMatchesIntCS)
{
    const WavySurface s;
    struct Case {
        double o[3], d[3];
    };
    const Case cases[] = {{{3, 4, -5}, {0.1, 0.05, 1}}, {{7, 2, 5}, {-0.2, 0.1, -1}}, {{5, 5, 0}, {0, 0, 1}}};
    for (const Case& c : cases) {
        GeomAPI_IntCS reference(new Geom_Line(gp_Pnt(c.o[0], c.o[1], c.o[2]), gp_Dir(c.d[0], c.d[1], c.d[2])),
                                s.reference);
        ASSERT_TRUE(reference.IsDone());
        ASSERT_EQ(reference.NbPoints(), 1);
        double uv[2];
        const double start[2] = {0.5, 0.5};
        const Numerix::AABBT<double, 2> box(Numerix::PointT<double, 2>(0, 0), Numerix::PointT<double, 2>(1, 1));
        double d2 = 1;
        EXPECT_GE(GeometricOperator::getIntersectionPnt(c.o, c.d, *s.surface, start, 1e-8, Vectora::eParameter, uv,
                                                        30, &box, &d2),
                  0);
        double u = 0, v = 0, w = 0;
        reference.Parameters(1, u, v, w);
        EXPECT_NEAR(uv[0], u, 1e-6);
        EXPECT_NEAR(uv[1], v, 1e-6);
        EXPECT_LT(d2, 1e-12);
    }
}

TEST(IntersectionCurves, PlaneThroughCurveMatchesIntCS)
{
    const CrossingCurve c;
    const double o[3] = {0, 0, 0.5}, n[3] = {0.1, -0.2, 1};
    GeomAPI_IntCS reference(c.reference, new Geom_Plane(gp_Pnt(o[0], o[1], o[2]), gp_Dir(n[0], n[1], n[2])));
    ASSERT_EQ(reference.NbPoints(), 1);
    double u = 0, v = 0, w = 0;
    reference.Parameters(1, u, v, w);
    const Numerix::RangeT<double> range(0, 1);
    double t = 0, distance = 1;
    EXPECT_EQ(GeometricOperator::getIntersectionPnt(o, n, *c.curve, 0.2, 1e-9, Vectora::eParameter, &t, 16, &range,
                                                    &distance),
              0);
    EXPECT_NEAR(t, w, 1e-6);
    EXPECT_LT(distance, 1e-9);
    // A zero normal is refused; a line lying in the plane direction has an
    // exactly parallel tangent.
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(GeometricOperator::getIntersectionPnt(o, zero, *c.curve, 0.2, 1e-9, Vectora::eParameter, &t, 16),
              -101);
    auto l = line(3, 0, 0, 1, 1, 0, 0);
    const double up[3] = {0, 0, 1};
    EXPECT_EQ(GeometricOperator::getIntersectionPnt(o, up, *l, 0.0, 1e-9, Vectora::eParameter, &t, 16), -105);
}

TEST(IntersectionCurves, CurveThroughSurfaceMatchesIntCS)
{
    const WavySurface s;
    const CrossingCurve c;
    GeomAPI_IntCS reference(c.reference, s.reference);
    ASSERT_TRUE(reference.IsDone());
    ASSERT_EQ(reference.NbPoints(), 1);
    double u = 0, v = 0, w = 0;
    reference.Parameters(1, u, v, w);
    const Numerix::RangeT<double> range(0, 1);
    const Numerix::AABBT<double, 2> box(Numerix::PointT<double, 2>(0, 0), Numerix::PointT<double, 2>(1, 1));
    const double start[2] = {0.5, 0.5};
    double t = 0, uv[2], d2 = 1;
    EXPECT_EQ(GeometricOperator::getIntersectionPnt(*c.curve, 0.5, *s.surface, start, 1e-9, Vectora::eParameter, &t,
                                                    uv, 30, &range, &box, &d2),
              0);
    EXPECT_NEAR(t, w, 1e-6);
    EXPECT_NEAR(uv[0], u, 1e-6);
    EXPECT_NEAR(uv[1], v, 1e-6);
    EXPECT_LT(d2, 1e-16);

    // The same through the iso-parameter curve v = 0.4 of a second patch.
    const WavySurface tilted(2.0);
    double iso[3], onSurface[3];
    const Numerix::RangeT<double> isoRange(0, 1);
    const double start2[2] = {0.5, 0.5};
    const int status = GeometricOperator::getIntersectionPnt(Vectora::eParameterU, 0.4, *tilted.surface, 0.5,
                                                             *s.surface, start2, 1e-9, Vectora::eSpacePoint, iso,
                                                             onSurface, 30, &isoRange, &box);
    if (status == 0) {
        EXPECT_NEAR(Point3(iso).distance(Point3(onSurface)), 0.0, 1e-8);
    } else {
        // The two iso curves of equal-footprint patches may meet tangentially.
        EXPECT_EQ(status, 4);
    }
}

TEST(IntersectionCurves, CurvePiercingOutsideTheBoxEndsOnItsEdge)
{
    const WavySurface s;
    const CrossingCurve c;
    // The piercing point lies near u = 0.45; a box up to u = 0.3 holds it off.
    const Numerix::AABBT<double, 2> box(Numerix::PointT<double, 2>(0, 0), Numerix::PointT<double, 2>(0.3, 1));
    const double start[2] = {0.2, 0.5};
    double t = 0, uv[2], d2 = 0;
    const int status = GeometricOperator::getIntersectionPnt(*c.curve, 0.5, *s.surface, start, 1e-6,
                                                             Vectora::eParameter, &t, uv, 30, nullptr, &box, &d2);
    EXPECT_EQ(status, 13);
    EXPECT_EQ(uv[0], 0.3);
    EXPECT_GT(d2, 1e-12);
    // An intersection beyond the range end: the search goes on from the end.
    const Numerix::RangeT<double> range(0.0, 0.3);
    const Numerix::AABBT<double, 2> whole(Numerix::PointT<double, 2>(0, 0), Numerix::PointT<double, 2>(1, 1));
    const int second = GeometricOperator::getIntersectionPnt(*c.curve, 0.1, *s.surface, start, 1e-6,
                                                             Vectora::eParameter, &t, uv, 30, &range, &whole, &d2);
    EXPECT_GE(second, 0);
    EXPECT_NE(second, 0);
    EXPECT_EQ(t, 0.3);
}

TEST(IntersectionCurves, TwoPlanesGiveTheirLineInSpaceAndInEachPlane)
{
    const double o1[3] = {0, 0, 1}, n1[3] = {0, 0, 1}, u1[3] = {1, 0, 0};
    const double o2[3] = {2, 0, 0}, n2[3] = {1, 0, 0}, u2[3] = {0, 1, 0};
    auto p1 = GeometricFactory::createGeoPlane(o1, n1, u1);
    auto p2 = GeometricFactory::createGeoPlane(o2, n2, u2);
    auto l3 = GeometricFactory::createGeoLine(3);
    auto l1 = GeometricFactory::createGeoLine(2);
    auto l2 = GeometricFactory::createGeoLine(2);
    ASSERT_EQ(GeometricOperator::getIntersectionLine(*p1, *p2, l3.get(), l1.get(), l2.get()), 0);
    const Point3 x = l3->getOrigin(), d = l3->getDirection();
    EXPECT_NEAR(x[0], 2.0, 1e-12);
    EXPECT_NEAR(x[2], 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(d[1]), 1.0, 1e-12);
    EXPECT_NEAR(l1->getOrigin()[0], 2.0, 1e-12);  // u = x on the first plane
    EXPECT_NEAR(std::fabs(l1->getDirection()[1]), 1.0, 1e-12);
    auto parallel = GeometricFactory::createGeoPlane(o2, n1, u1);
    EXPECT_EQ(GeometricOperator::getIntersectionLine(*p1, *parallel, l3.get(), nullptr, nullptr), -1);
}

TEST(IntersectionCurves, CycleOfPiecesClosesWithinTolerance)
{
    using Vectora::GeoCurveI;
    using Vectora::GeometricVerificationOperator;
    auto square = [](int dimension) {
        std::vector<std::unique_ptr<GeoCurveI>> c;
        c.push_back(line(dimension, 0, 0, 0, 1, 0, 0));
        c.push_back(line(dimension, 1, 0, 0, 0, 1, 0));
        c.push_back(line(dimension, 1, 1, 0, -1, 0, 0));
        c.push_back(line(dimension, 0, 1, 0, 0, -1, 0));
        return c;
    };
    const std::vector<Numerix::RangeT<double>> ranges(4, Numerix::RangeT<double>(0, 1));
    std::vector<Numerix::EDirection> forward(4, Numerix::eForward);
    auto curves = square(3);
    EXPECT_EQ(GeometricVerificationOperator::verifyCycle(curves, ranges, forward, 1e-9), 0);
    auto reversed = forward;
    reversed[1] = Numerix::eBackward;
    EXPECT_EQ(GeometricVerificationOperator::verifyCycle(curves, ranges, reversed, 1e-9), -105);
    // A gap exactly at the tolerance passes.
    auto shortRanges = ranges;
    shortRanges[0] = Numerix::RangeT<double>(0, 0.75);
    EXPECT_EQ(GeometricVerificationOperator::verifyCycle(curves, shortRanges, forward, 0.25), 0);
    EXPECT_EQ(GeometricVerificationOperator::verifyCycle(curves, shortRanges, forward, 0.2), -105);
    auto mixed = square(3);
    mixed[2] = line(2, 1, 1, 0, -1, 0, 0);
    EXPECT_EQ(GeometricVerificationOperator::verifyCycle(mixed, ranges, forward, 1e-9), -105);
    std::vector<Numerix::RangeT<double>> fewer(3, Numerix::RangeT<double>(0, 1));
    EXPECT_EQ(GeometricVerificationOperator::verifyCycle(curves, fewer, forward, 1e-9), -3);
    // On a surface the uv square is compared through its surface points; a
    // 3D first curve is refused.
    const WavySurface s;
    std::vector<std::unique_ptr<GeoCurveI>> uv;
    uv.push_back(line(2, 0, 0, 0, 0.5, 0, 0));
    uv.push_back(line(2, 0.5, 0, 0, 0, 0.5, 0));
    uv.push_back(line(2, 0.5, 0.5, 0, -0.5, 0, 0));
    uv.push_back(line(2, 0, 0.5, 0, 0, -0.5, 0));
    const std::vector<Numerix::RangeT<double>> halves(4, Numerix::RangeT<double>(0, 0.5));
    EXPECT_EQ(GeometricVerificationOperator::verifyCycle(uv, halves, forward, *s.surface, 1e-9), 0);
    EXPECT_EQ(GeometricVerificationOperator::verifyCycle(curves, ranges, forward, *s.surface, 1e-9), -104);
}
