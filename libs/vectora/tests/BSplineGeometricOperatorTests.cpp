// Curvature, sampling by subdivision and the cubic/line intersection.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/SandBox.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;
using Vectora::GeometricFactory;
using Vectora::GeometricOperator;

namespace {

std::unique_ptr<Vectora::GeoBSplineCurveI> segment()
{
    return GeometricFactory::createGeoBSplineCurve(3, 1, false, {0, 0, 1, 1}, {Point3(0, 0, 0), Point3(4, 2, 0)},
                                                   false);
}

// Full unit circle: four rational quadratic arcs, parameter 0..4.
std::unique_ptr<Vectora::GeoBSplineCurveI> circle(int dimension)
{
    const double w = std::sqrt(0.5);
    return GeometricFactory::createGeoBSplineCurve(
        dimension, 2, false, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 4},
        {Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0), Point3(-1, 1, 0), Point3(-1, 0, 0), Point3(-1, -1, 0),
         Point3(0, -1, 0), Point3(1, -1, 0), Point3(1, 0, 0)},
        {1, w, 1, w, 1, w, 1, w, 1}, false);
}

} // namespace

TEST(BSplineGeometricOperator, CurveCurvature)
{
    const double r = 2.5, t = 0.7;
    // Circle of radius r by angle: d1 = r(-sin, cos), d2 = -r(cos, sin).
    const double d1[3] = {-r * std::sin(t), r * std::cos(t), 0.0};
    const double d2[3] = {-r * std::cos(t), -r * std::sin(t), 0.0};
    double k = 0.0;
    double n[3];
    ASSERT_EQ(GeometricOperator::getCurvature(3, d1, d2, k, n), 0);
    EXPECT_NEAR(k, 1.0 / r, 1e-14);
    EXPECT_NEAR(n[0], -std::cos(t), 1e-14);
    EXPECT_NEAR(n[1], -std::sin(t), 1e-14);
    // Planar form: signed curvature, the normal towards the centre either way.
    ASSERT_EQ(GeometricOperator::getCurvature(2, d1, d2, k, n), 0);
    EXPECT_NEAR(k, 1.0 / r, 1e-14);
    EXPECT_NEAR(n[0], -std::cos(t), 1e-14);
    EXPECT_NEAR(n[1], -std::sin(t), 1e-14);
    const double clockwise[3] = {-d1[0], -d1[1], 0.0};
    ASSERT_EQ(GeometricOperator::getCurvature(2, clockwise, d2, k, n), 0);
    EXPECT_NEAR(k, -1.0 / r, 1e-14);
    EXPECT_NEAR(n[0], -std::cos(t), 1e-14);
    EXPECT_NEAR(n[1], -std::sin(t), 1e-14);
    // Straight line: zero curvature and zero normal.
    const double line[3] = {1, 2, 3}, zero[3] = {0, 0, 0};
    ASSERT_EQ(GeometricOperator::getCurvature(3, line, zero, k, n), 0);
    EXPECT_EQ(k, 0.0);
    EXPECT_EQ(n[0], 0.0);
    // Vanishing first derivative.
    ASSERT_EQ(GeometricOperator::getCurvature(3, zero, d2, k, nullptr), 0);
    EXPECT_EQ(k, std::numeric_limits<double>::max());
    EXPECT_EQ(GeometricOperator::getCurvature(4, d1, d2, k, nullptr), Vectora::eGeoNotSupported);
}

TEST(BSplineGeometricOperator, SurfaceCurvatureClosedForms)
{
    const double r = 3.0, u = 0.4, v = 0.3;
    // Sphere x = r cos v cos u, y = r cos v sin u, z = r sin v.
    const double cu = std::cos(u), su = std::sin(u), cv = std::cos(v), sv = std::sin(v);
    const double Su[3] = {-r * cv * su, r * cv * cu, 0};
    const double Sv[3] = {-r * sv * cu, -r * sv * su, r * cv};
    const double Suu[3] = {-r * cv * cu, -r * cv * su, 0};
    const double Suv[3] = {r * sv * su, -r * sv * cu, 0};
    const double Svv[3] = {-r * cv * cu, -r * cv * su, -r * sv};
    double k1 = 0, k2 = 0, d1[3] = {9, 9, 9}, d2[3] = {9, 9, 9};
    EXPECT_EQ(GeometricOperator::getCurvature(Su, Sv, Suu, Suv, Svv, k1, k2, d1, d2), Vectora::eGeoOnAxis);
    EXPECT_NEAR(std::fabs(k1), 1.0 / r, 1e-12);
    EXPECT_NEAR(k1, k2, 1e-12);
    EXPECT_EQ(d1[0], 9.0);  // directions undetermined at an umbilic

    // Cylinder x = r cos u, y = r sin u, z = v.
    const double Cu[3] = {-r * su, r * cu, 0}, Cv[3] = {0, 0, 1};
    const double Cuu[3] = {-r * cu, -r * su, 0}, Zero[3] = {0, 0, 0};
    ASSERT_EQ(GeometricOperator::getCurvature(Cu, Cv, Cuu, Zero, Zero, k1, k2, d1, d2), 0);
    // Su x Sv points outwards, so the circumferential curvature is -1/r and
    // the axial one, 0, is the larger.
    EXPECT_NEAR(k1, 0.0, 1e-14);
    EXPECT_NEAR(k2, -1.0 / r, 1e-14);
    EXPECT_NEAR(std::fabs(d1[2]), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(d2[0] * -su + d2[1] * cu), 1.0, 1e-12);
    // Degenerate normal.
    EXPECT_EQ(GeometricOperator::getCurvature(Cu, Cu, Cuu, Zero, Zero, k1, k2, nullptr, nullptr),
              Vectora::eGeoDegenerate);
}

TEST(BSplineGeometricOperator, UniformSamples)
{
    auto line = segment();
    std::vector<Point3> points(1, Point3(7, 7, 7));
    ASSERT_EQ(GeometricOperator::getPointsByUniformSubdivision(*line, Numerix::RangeT<double>(0, 1), 3, points, true),
              0);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0], Point3(7, 7, 7));
    EXPECT_EQ(points[3], Point3(2, 1, 0));
    EXPECT_EQ(points[5], Point3(4, 2, 0));
    EXPECT_EQ(GeometricOperator::getPointsByUniformSubdivision(*line, Numerix::RangeT<double>(0, 1), -1, points, false),
              Vectora::eGeoOutOfRange);

    auto square = GeometricFactory::createGeoBSplineSurface(
        1, 1, false, false, {0, 0, 1, 1}, {0, 0, 1, 1},
        {Point3(0, 0, 0), Point3(2, 0, 0), Point3(0, 3, 0), Point3(2, 3, 0)}, false);
    const Numerix::AABBT<double, 2> box(Point2(0, 0), Point2(1, 1));
    const int counts[2] = {2, 0};
    std::vector<Point2> uv(5);
    std::vector<Point3> grid;
    ASSERT_EQ(GeometricOperator::getPointsByUniformSubdivision(*square, box, counts, uv, grid), 0);
    ASSERT_EQ(uv.size(), 8u);  // (2 + 2) x (0 + 2)
    EXPECT_EQ(uv[1], Point2(1.0 / 3.0, 0));
    EXPECT_EQ(uv[4], Point2(0, 1));
    EXPECT_EQ(uv[7], Point2(1, 1));
    EXPECT_EQ(grid[7], Point3(2, 3, 0));
    const int negative[2] = {1, -2};
    EXPECT_EQ(GeometricOperator::getPointsByUniformSubdivision(*square, box, negative, uv, grid),
              Vectora::eGeoOutOfRange);
}

TEST(BSplineGeometricOperator, MidpointSubdivision)
{
    SandBox pool;
    auto line = segment();
    auto spatialCircle = circle(3);
    auto planarCircle = circle(2);
    const Numerix::RangeT<double> unit(0.0, 1.0);
    const Numerix::RangeT<double> whole(0.0, 4.0);
    std::vector<Point3> points;
    std::vector<double> params;

    // A straight segment keeps its two end points.
    ASSERT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*line, unit, Numerix::eForward, 1e-6, points, params,
                                                                false, &pool, 16, 1000000),
              0);
    EXPECT_EQ(params, (std::vector<double>{0.0, 1.0}));

    // A closed curve: the middle sample goes in first; every chord ends within tolerance.
    const double tol = 1e-3;
    ASSERT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*spatialCircle, whole, Numerix::eForward, tol, points,
                                                                params, false, &pool, 16, 1000000),
              0);
    ASSERT_GE(points.size(), 3u);
    for (std::size_t i = 0; i + 1 < params.size(); ++i) {
        ASSERT_LT(params[i], params[i + 1]);
        const Point3 mid = (points[i] + points[i + 1]) * 0.5;
        EXPECT_LT(1.0 - mid.length(), tol * 1.01);  // sagitta of the chord
    }
    EXPECT_EQ(pool.lentCount(), 0u);

    // Limits: one pass inserts and stops with 4; a count limit of 2 allows one pass.
    ASSERT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*spatialCircle, Numerix::RangeT<double>(0, 1),
                                                                Numerix::eForward, 1e-3, points, params, false,
                                                                nullptr, 1, 1000000),
              Vectora::eGeoNotConverged);
    EXPECT_EQ(points.size(), 3u);
    ASSERT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*spatialCircle, Numerix::RangeT<double>(0, 1),
                                                                Numerix::eForward, 1e-3, points, params, false,
                                                                nullptr, 16, 2),
              Vectora::eGeoNotConverged);
    EXPECT_EQ(points.size(), 3u);

    // Point types, direction and refusals.
    std::vector<Point3> forward, backward, parameters;
    ASSERT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*planarCircle, whole, Numerix::eForward, 1e-2,
                                                                Vectora::ePlanePoint, forward, false, &pool, 16,
                                                                1000000),
              0);
    ASSERT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*planarCircle, whole, Numerix::eBackward, 1e-2,
                                                                Vectora::ePlanePoint, backward, false, &pool, 16,
                                                                1000000),
              0);
    ASSERT_EQ(forward.size(), backward.size());
    for (std::size_t i = 0; i < forward.size(); ++i) EXPECT_EQ(forward[i], backward[backward.size() - 1 - i]);
    ASSERT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*planarCircle, whole, Numerix::eForward, 1e-2,
                                                                Vectora::eParameter, parameters, false, &pool, 16,
                                                                1000000),
              0);
    EXPECT_EQ(parameters.front(), Point3(0, 0, 0));
    EXPECT_EQ(parameters.back(), Point3(4, 0, 0));
    std::vector<Point3> untouched(2, Point3(1, 1, 1));
    EXPECT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*planarCircle, whole, Numerix::eForward, 1e-2,
                                                                static_cast<Vectora::EPointType>(3), untouched, true,
                                                                &pool, 16, 1000000),
              Vectora::eGeoNotSupported);
    EXPECT_EQ(untouched.size(), 2u);
    EXPECT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*planarCircle, whole, Numerix::eForward, 1e-2,
                                                                Vectora::eSpacePoint, untouched, true, &pool, 16,
                                                                1000000),
              Vectora::eGeoOutOfRange);
    EXPECT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*spatialCircle, whole, Numerix::eForward, 1e-2,
                                                                Vectora::ePlanePoint, untouched, true, &pool, 16,
                                                                1000000),
              Vectora::eGeoOutOfRange);
    EXPECT_EQ(GeometricOperator::getPointsByMidpointSubdivision(*spatialCircle, whole, Numerix::eForward, 1e-2,
                                                                Vectora::eSpacePoint, untouched, true, &pool, 0,
                                                                1000000),
              Vectora::eGeoOutOfRange);
    EXPECT_EQ(pool.lentCount(), 0u);
}

TEST(BSplineGeometricOperator, CubicAndLineIntersection)
{
    // x(t) = 3t, y(t) = t^3 - t: single-valued in x.
    const double coefficients[2][4] = {{0, 3, 0, 0}, {0, -1, 0, 1}};
    const double vertical[2] = {0, 1};
    struct Case {
        double a;  // the line x = a
        int status;
        double t;
    };
    const Case cases[] = {{1.5, 0, 0.5}, {2.4, 0, 0.8}, {0.3, 0, 0.1}};
    for (const Case& c : cases) {
        const double p[2] = {c.a, 0.0};
        double xy[2], t;
        ASSERT_EQ(GeometricOperator::get2DIntersectionPointOfCubicCurveAndLine(p, vertical, coefficients, 0.5, 0.001,
                                                                               Vectora::ePlanePoint, xy, 16),
                  c.status);
        EXPECT_NEAR(xy[0], c.a, 1e-9);
        EXPECT_NEAR(xy[1], c.t * c.t * c.t - c.t, 1e-9);
        ASSERT_EQ(GeometricOperator::get2DIntersectionPointOfCubicCurveAndLine(p, vertical, coefficients, 0.5, 0.001,
                                                                               Vectora::eParameter, &t, 16),
                  c.status);
        EXPECT_NEAR(t, c.t, 1e-9);
    }
    // A range bound stops the search: near the line point it is a result, far from it a failure.
    const Numerix::RangeT<double> range(0.0, 0.6);
    const double far[2] = {2.4, 0.0};
    double t = 0.0;
    EXPECT_EQ(GeometricOperator::get2DIntersectionPointOfCubicCurveAndLine(far, vertical, coefficients, 0.5, 0.001,
                                                                           Vectora::eParameter, &t, 16, &range),
              Vectora::eGeoFailed);
    const double nearBound[2] = {1.8, 0.6 * 0.6 * 0.6 - 0.6};
    EXPECT_EQ(GeometricOperator::get2DIntersectionPointOfCubicCurveAndLine(nearBound, vertical, coefficients, 0.3,
                                                                           0.001, Vectora::eParameter, &t, 16, &range),
              0);
    // Tangent parallel to the line.
    const double flat[2][4] = {{0, 1, 0, 0}, {2, 0, 0, 0}};
    const double horizontal[2] = {1, 0};
    const double onLine[2] = {0.5, 2.0};
    const double offLine[2] = {0.5, 3.0};
    EXPECT_EQ(GeometricOperator::get2DIntersectionPointOfCubicCurveAndLine(onLine, horizontal, flat, 0.5, 0.001,
                                                                           Vectora::eParameter, &t, 16),
              Vectora::eGeoNotConverged);
    EXPECT_EQ(GeometricOperator::get2DIntersectionPointOfCubicCurveAndLine(offLine, horizontal, flat, 0.5, 0.001,
                                                                           Vectora::eParameter, &t, 16),
              Vectora::eGeoFailed);
}

TEST(BSplineGeometricOperator, MidpointSubdivisionTraceFrame)
{
    auto line = segment();
    std::vector<Point3> points;
    std::vector<double> params;
    const std::wstring begin = L"--- begin Vectora::GeometricOperator::getPointsByMidpointSubdivision ---";
    const std::wstring end = L"--- end Vectora::GeometricOperator::getPointsByMidpointSubdivision ---";
    {
        Numerix::LogCapture capture("Vectora::GeometricOperator::*", 0);
        GeometricOperator::getPointsByMidpointSubdivision(*line, Numerix::RangeT<double>(0, 1), Numerix::eForward,
                                                          1e-3, points, params, false, nullptr, 0, 10);
        EXPECT_TRUE(capture.contains(begin));
        EXPECT_TRUE(capture.contains(end));
    }
    {
        Numerix::LogCapture capture("Facetta::*", 0);
        GeometricOperator::getPointsByMidpointSubdivision(*line, Numerix::RangeT<double>(0, 1), Numerix::eForward,
                                                          1e-3, points, params, false, nullptr, 16, 10);
        EXPECT_FALSE(capture.contains(begin));
    }
}

TEST(BSplineGeometricOperator, OrientationAndDistributionPattern)
{
    auto line = segment();
    auto reversed = GeometricFactory::createGeoBSplineCurve(3, 1, false, {0, 0, 1, 1},
                                                            {Point3(4, 2, 0), Point3(0, 0, 0)}, false);
    const Numerix::RangeT<double> unit(0.0, 1.0);
    Numerix::EDirection direction = Numerix::eBackward;
    ASSERT_EQ(GeometricOperator::getOrientation(*line, unit, *line, unit, direction), 0);
    EXPECT_EQ(direction, Numerix::eForward);
    ASSERT_EQ(GeometricOperator::getOrientation(*line, unit, *reversed, unit, direction), 0);
    EXPECT_EQ(direction, Numerix::eBackward);

    Numerix::EDistributionPattern pattern = Numerix::ePatternSpatial;
    Point3 p1, p2, d(9, 9, 9);
    ASSERT_EQ(GeometricOperator::getDistributionPatternOfCurve(*line, unit, 1e-6, pattern, p1, p2, &d, 8), 0);
    EXPECT_EQ(pattern, Numerix::ePatternLine);
    EXPECT_NEAR(d[0], 2.0 / std::sqrt(5.0), 1e-14);
    EXPECT_NEAR(d[1], 1.0 / std::sqrt(5.0), 1e-14);
    auto round = circle(3);
    ASSERT_EQ(GeometricOperator::getDistributionPatternOfCurve(*round, Numerix::RangeT<double>(0, 4), 1e-6, pattern,
                                                               p1, p2, nullptr, 12),
              0);
    EXPECT_EQ(pattern, Numerix::ePatternCircle);
    EXPECT_EQ(GeometricOperator::getDistributionPatternOfCurve(*line, unit, 1e-6, pattern, p1, p2, nullptr, 1),
              Vectora::eGeoOutOfRange);
}
