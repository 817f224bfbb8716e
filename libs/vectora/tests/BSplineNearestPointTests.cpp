// Nearest-point searches: statuses, ranges, boxes and point types.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

using Point3 = Numerix::PointT<double, 3>;
using Vectora::GeometricFactory;
using Vectora::GeometricOperator;

namespace {

// Straight segment from (0,0,0) to (10,0,0), parameter 0..10.
std::unique_ptr<Vectora::GeoBSplineCurveI> segment(int dimension)
{
    return GeometricFactory::createGeoBSplineCurve(dimension, 1, false, {0, 0, 10, 10},
                                                   {Point3(0, 0, 0), Point3(10, 0, 0)}, false);
}

// Quarter-circle-like planar arc (exact rational quadratic), radius 2 about the origin.
std::unique_ptr<Vectora::GeoBSplineCurveI> arc(int dimension)
{
    const double w = std::sqrt(0.5);
    return GeometricFactory::createGeoBSplineCurve(dimension, 2, false, {0, 0, 0, 1, 1, 1},
                                                   {Point3(2, 0, 0), Point3(2, 2, 0), Point3(0, 2, 0)}, {1, w, 1},
                                                   false);
}

// Flat bilinear square [0,4] x [0,4] in z = 1, parameters 0..1.
std::unique_ptr<Vectora::GeoBSplineSurfaceI> plane()
{
    return GeometricFactory::createGeoBSplineSurface(1, 1, false, false, {0, 0, 1, 1}, {0, 0, 1, 1},
                                                     {Point3(0, 0, 1), Point3(4, 0, 1), Point3(0, 4, 1),
                                                      Point3(4, 4, 1)},
                                                     false);
}

} // namespace

TEST(GeometricOperatorNearest, CurveCases)
{
    auto line = segment(3);
    struct Case {
        const char* name;
        Point3 query;
        double t0;
        bool ranged;
        double lo, hi;
        int status;
        double t;
    };
    const Case cases[] = {
        {"on the curve", Point3(3, 0, 0), 3.0, false, 0, 0, 0, 3.0},
        {"foot inside", Point3(6.5, 2, 1), 1.0, false, 0, 0, 0, 6.5},
        {"foot beyond range end", Point3(8, 1, 0), 1.0, true, 0, 5, 0, 5.0},
        {"foot before range start", Point3(-3, 1, 0), 4.0, true, 2, 5, 0, 2.0},
        {"start clamped into range", Point3(3, 1, 0), -7.0, true, 1, 5, 0, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Numerix::RangeT<double> range(c.lo, c.hi);
        double t = -1.0;
        double d2 = -1.0;
        const int status = GeometricOperator::getNearestPnt(c.query.data(), *line, c.t0, 1e-6, Vectora::eParameter,
                                                           &t, 16, c.ranged ? &range : nullptr, &d2);
        EXPECT_EQ(status, c.status);
        EXPECT_NEAR(t, c.t, 1e-9);
        EXPECT_NEAR(d2, c.query.squaredDistance(Point3(c.t, 0, 0)), 1e-9);
    }
}

TEST(GeometricOperatorNearest, CurvePointTypesAndRefusals)
{
    auto planar = arc(2);
    const double q[3] = {3.0, 3.0, 0.0};
    double out[3] = {7, 7, 7};
    EXPECT_EQ(GeometricOperator::getNearestPnt(q, *planar, 0.2, 1e-8, Vectora::eSpacePoint, out, 16),
              Vectora::eGeoWrongDimension);
    EXPECT_EQ(out[0], 7.0);
    ASSERT_EQ(GeometricOperator::getNearestPnt(q, *planar, 0.3, 1e-8, Vectora::ePlanePoint, out, 30), 0);
    EXPECT_NEAR(out[0], std::sqrt(2.0), 1e-8);
    EXPECT_NEAR(out[1], std::sqrt(2.0), 1e-8);
    EXPECT_EQ(out[2], 7.0);

    // No iterations: the clamped start and a zero point.
    Numerix::RangeT<double> range(0.25, 1.0);
    double t = -1.0;
    EXPECT_EQ(GeometricOperator::getNearestPnt(q, *planar, 0.0, 1e-8, Vectora::eParameter, &t, 0, &range),
              Vectora::eGeoNotConverged);
    EXPECT_EQ(t, 0.25);
    auto spatial = arc(3);
    double p[3] = {5, 5, 5};
    EXPECT_EQ(GeometricOperator::getNearestPnt(q, *spatial, 0.5, 1e-8, Vectora::eSpacePoint, p, 0),
              Vectora::eGeoNotConverged);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
    EXPECT_EQ(p[2], 0.0);
}

TEST(GeometricOperatorNearest, CurveNearestToLine)
{
    auto spatial = arc(3);
    // The line x = y, z = 5 direction z... a vertical line through (sqrt2, sqrt2).
    const double s = std::sqrt(2.0);
    const double linePoint[3] = {s, s, 5.0};
    const double direction[3] = {0.0, 0.0, 3.0};
    double t = 0.0;
    double d2 = 1.0;
    ASSERT_EQ(GeometricOperator::getNearestPnt(linePoint, direction, *spatial, 0.2, 1e-9, Vectora::eParameter, &t,
                                               30, nullptr, &d2),
              0);
    double p[3];
    spatial->evalPoint(t, p);
    EXPECT_NEAR(p[0], s, 1e-7);
    EXPECT_NEAR(p[1], s, 1e-7);
    EXPECT_NEAR(d2, 0.0, 1e-12);

    // A planar line parallel to the tangent: step and error vanish at once.
    auto planar = segment(2);
    const double lp[2] = {0.0, 3.0};
    const double ld[2] = {1.0, 0.0};
    double xy[2];
    ASSERT_EQ(GeometricOperator::getNearestPnt(lp, ld, *planar, 4.0, 1e-9, Vectora::ePlanePoint, xy, 30, nullptr, &d2),
              0);
    EXPECT_EQ(xy[0], 4.0);
    EXPECT_NEAR(d2, 9.0, 1e-12);
}

TEST(GeometricOperatorNearest, SurfaceCasesWithBox)
{
    auto square = plane();
    struct Case {
        const char* name;
        Point3 query;
        bool boxed;
        double expectU, expectV;
    };
    const Case cases[] = {
        {"free", Point3(1, 3, 5), false, 0.25, 0.75},
        {"box cuts off the foot", Point3(3.8, 1, -2), true, 0.6, 0.25},
        {"box corner", Point3(3.9, 3.9, 0), true, 0.6, 0.5},
    };
    const Numerix::AABBT<double, 2> box(Numerix::PointT<double, 2>(0.1, 0.1), Numerix::PointT<double, 2>(0.6, 0.5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double start[2] = {0.3, 0.3};
        double uv[2];
        double d2 = 0.0;
        const int status = GeometricOperator::getNearestPnt(c.query.data(), *square, start, 1e-7, Vectora::eParameter,
                                                           uv, 16, c.boxed ? &box : nullptr, &d2);
        EXPECT_EQ(status, 0);
        EXPECT_NEAR(uv[0], c.expectU, 1e-9);
        EXPECT_NEAR(uv[1], c.expectV, 1e-9);
        EXPECT_NEAR(d2, c.query.squaredDistance(Point3(4 * c.expectU, 4 * c.expectV, 1)), 1e-9);
    }
}

TEST(GeometricOperatorNearest, SurfaceDegenerateNormalGivesSix)
{
    // Bilinear patch whose v = 0 edge collapses to one point.
    auto fan = GeometricFactory::createGeoBSplineSurface(
        1, 1, false, false, {0, 0, 1, 1}, {0, 0, 1, 1},
        {Point3(0, 0, 0), Point3(0, 0, 0), Point3(-1, 2, 0), Point3(1, 2, 0)}, false);
    const double q[3] = {0.0, -1.0, 0.5};
    const double start[2] = {0.5, 0.0};
    double p[3];
    EXPECT_EQ(GeometricOperator::getNearestPnt(q, *fan, start, 1e-6, Vectora::eSpacePoint, p, 16),
              Vectora::eGeoDegenerateNormal);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 0.0);
}
