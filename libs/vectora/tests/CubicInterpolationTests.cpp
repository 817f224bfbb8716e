// Cubic B-spline interpolation through ordered points, and the incremental
// uv interpolation of a curve on a surface.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricInterpolationOperator.h>

using Vectora::GeometricFactory;
using Vectora::GeometricInterpolationOperator;
using Vectora::KnotVectorS;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

namespace {

Point3 evalCurve(const KnotVectorS& knots, const std::vector<Point3>& poles, double t) {
    double out[3] = {0, 0, 0};
    EXPECT_EQ(Vectora::BSplineOperator::evalPoint(3, t, knots, poles, out), 0);
    return Point3(out[0], out[1], out[2]);
}

std::vector<double> chordParameters(const std::vector<Point3>& points) {
    std::vector<double> t = {0.0};
    for (std::size_t i = 1; i < points.size(); ++i) t.push_back(t.back() + (points[i] - points[i - 1]).length());
    return t;
}

} // namespace

TEST(CubicInterpolation, TwoPointsGiveAUniformSegment) {
    const std::vector<Point3> points = {Point3(1, 2, 3), Point3(4, 8, 3)};
    const std::vector<double> parameters = {0.5, 2.0};
    KnotVectorS knots;
    std::vector<Point3> poles;
    ASSERT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(3, points, parameters, knots, poles, nullptr,
                                                                        nullptr, nullptr),
              0);
    EXPECT_EQ(knots.knots, (std::vector<double>{0.5, 0.5, 0.5, 0.5, 2, 2, 2, 2}));
    ASSERT_EQ(poles.size(), 4u);
    for (int k = 0; k < 4; ++k) {
        const Point3 expected = points[0] + (points[1] - points[0]) * (k / 3.0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(poles[k][i], expected[i], 1e-14);
    }

    const std::vector<Point3> same = {Point3(1, 1, 1), Point3(1, 1, 1)};
    EXPECT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(3, same, parameters, knots, poles, nullptr,
                                                                        nullptr, nullptr),
              Vectora::eGeoOutOfRange);
    EXPECT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(3, {Point3()}, {0.0}, knots, poles, nullptr,
                                                                        nullptr, nullptr),
              Vectora::eGeoOutOfRange);
}

TEST(CubicInterpolation, PassesThroughEveryPointWithUnitEndTangents) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-5.0, 5.0);
    for (std::size_t count : {3u, 4u, 9u, 40u}) {
        std::vector<Point3> points;
        for (std::size_t i = 0; i < count; ++i)
            points.emplace_back(coordinate(random) + 3.0 * i, coordinate(random), coordinate(random));
        const std::vector<double> parameters = chordParameters(points);
        KnotVectorS knots;
        std::vector<Point3> poles;
        ASSERT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(3, points, parameters, knots, poles,
                                                                            nullptr, nullptr, nullptr),
                  0)
            << count;
        ASSERT_EQ(poles.size(), count + 2);
        ASSERT_EQ(knots.knots.size(), count + 6);
        for (std::size_t i = 0; i < count; ++i) {
            const Point3 p = evalCurve(knots, poles, parameters[i]);
            EXPECT_LT((p - points[i]).length(), 1e-11) << count << " point " << i;
        }
        // First derivative at the start: 3 (P1 - P0) / (t1 - t0), a unit vector
        // with chord-length parameters.
        const Point3 d0 = (poles[1] - poles[0]) * (3.0 / (parameters[1] - parameters[0]));
        EXPECT_NEAR(d0.length(), 1.0, 1e-12);
        const Point3 d1 = (poles[count + 1] - poles[count]) * (3.0 / (parameters[count - 1] - parameters[count - 2]));
        EXPECT_NEAR(d1.length(), 1.0, 1e-12);
    }
}

TEST(CubicInterpolation, IndexListChoosesThePointsAndTheConstruction) {
    const std::vector<Point3> points = {Point3(0, 0, 0), Point3(1, 5, 0), Point3(2, 0, 0), Point3(3, 1, 0),
                                        Point3(4, 0, 0)};
    const std::vector<double> parameters = {0, 1, 2, 3, 4};
    KnotVectorS knots;
    std::vector<Point3> poles;
    const std::vector<int> two = {0, 4};
    ASSERT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(3, points, parameters, knots, poles, nullptr,
                                                                        nullptr, &two),
              0);
    EXPECT_EQ(poles.size(), 4u);
    EXPECT_EQ(knots.knots, (std::vector<double>{0, 0, 0, 0, 4, 4, 4, 4}));

    const std::vector<int> three = {4, 2, 0};
    const std::vector<double> reversed = {4, 3, 2, 1, 0};
    ASSERT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(3, points, reversed, knots, poles, nullptr,
                                                                        nullptr, &three),
              0);
    EXPECT_EQ(poles.size(), 5u);
    EXPECT_LT((evalCurve(knots, poles, 2.0) - points[2]).length(), 1e-12);
}

TEST(CubicInterpolation, TwoDimensionalFormAndGivenTangents) {
    const std::vector<Point2> points = {Point2(0, 0), Point2(1, 1), Point2(2, 0), Point2(3, 1)};
    const std::vector<double> parameters = {0, 1, 2, 3};
    const Point2 start(0, 1);
    const Point2 end(0, -3);  // normalised before use
    KnotVectorS knots;
    std::vector<Point3> poles;
    ASSERT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(points, parameters, knots, poles, &start, &end,
                                                                        nullptr),
              0);
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Point3 p = evalCurve(knots, poles, parameters[i]);
        EXPECT_NEAR(p[0], points[i][0], 1e-12);
        EXPECT_NEAR(p[1], points[i][1], 1e-12);
    }
    EXPECT_NEAR(poles[1][0], 0.0, 1e-15);
    EXPECT_NEAR(poles[1][1], std::sqrt(2.0) / 3.0, 1e-15);
    EXPECT_NEAR(poles[4][1], 1.0 + std::sqrt(2.0) / 3.0, 1e-15);

    const Point2 zero(0, 0);
    EXPECT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(points, parameters, knots, poles, &zero,
                                                                        nullptr, nullptr),
              Vectora::eGeoOutOfRange);
}

TEST(CubicInterpolation, RepeatedInnerParametersAreSingular) {
    const std::vector<Point3> points = {Point3(0, 0, 0), Point3(1, 1, 0), Point3(2, 0, 0), Point3(3, 1, 0),
                                        Point3(4, 0, 0)};
    const std::vector<double> parameters = {0, 1, 1, 1, 4};
    KnotVectorS knots;
    std::vector<Point3> poles;
    EXPECT_EQ(GeometricInterpolationOperator::interpolateByCubicBSpline(3, points, parameters, knots, poles, nullptr,
                                                                        nullptr, nullptr),
              Vectora::eGeoFailed);
}

namespace {

struct ArcOnPlane {
    std::unique_ptr<Vectora::GeoPlaneI> plane;
    std::unique_ptr<Vectora::GeoCircleI> circle;
    std::vector<int> indices = {0, 1, 2};
    std::vector<double> parameters = {0.0, std::numbers::pi / 2, std::numbers::pi};
    std::vector<Point2> uv;

    ArcOnPlane() {
        const double origin[3] = {0, 0, 0};
        const double normal[3] = {0, 0, 1};
        const double x[3] = {1, 0, 0};
        plane = GeometricFactory::createGeoPlane(origin, normal, x);
        circle = GeometricFactory::createGeoCircle(origin, normal, x, 1.0);
        for (double t : parameters) uv.emplace_back(std::cos(t), std::sin(t));
    }
};

} // namespace

TEST(IncrementalInterpolation, RefinesUntilTheLiftedCurveFollowsTheArc) {
    ArcOnPlane arc;
    KnotVectorS knots;
    std::vector<Point3> poles;
    const double tolerance = 1e-5;
    ASSERT_EQ(GeometricInterpolationOperator::incrementalInterpolationByCubicBSpline(
                  *arc.circle, *arc.plane, tolerance, arc.indices, arc.parameters, arc.uv, knots, poles, 16, nullptr),
              0);
    EXPECT_GT(arc.parameters.size(), 3u);
    EXPECT_EQ(arc.indices.size(), arc.parameters.size());
    for (std::size_t k = 0; k + 1 < arc.indices.size(); ++k)
        EXPECT_LT(arc.parameters[static_cast<std::size_t>(arc.indices[k])],
                  arc.parameters[static_cast<std::size_t>(arc.indices[k + 1])]);
    for (int i = 0; i <= 100; ++i) {
        const double t = std::numbers::pi * i / 100.0;
        const Point3 p = evalCurve(knots, poles, t);
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 10 * tolerance) << t;
    }
}

TEST(IncrementalInterpolation, NoFurtherPassesLeavesNewSamplesUninterpolated) {
    ArcOnPlane arc;
    KnotVectorS knots;
    std::vector<Point3> poles;
    ASSERT_EQ(GeometricInterpolationOperator::incrementalInterpolationByCubicBSpline(
                  *arc.circle, *arc.plane, 1e-6, arc.indices, arc.parameters, arc.uv, knots, poles, 0, nullptr),
              Vectora::eGeoNotConverged);
    EXPECT_EQ(arc.parameters.size(), 5u);
    EXPECT_EQ(arc.indices, (std::vector<int>{0, 3, 1, 4, 2}));
    EXPECT_EQ(poles.size(), 5u);  // still the three-sample interpolant
}

TEST(IncrementalInterpolation, StraightCurveNeedsNoSamplesAndBadListsAreRefused) {
    ArcOnPlane arc;
    const double origin[3] = {0, 0, 0};
    const double direction[3] = {1, 1, 0};
    auto line = GeometricFactory::createGeoLine(3, origin, direction);
    std::vector<int> indices = {0, 1, 2};
    std::vector<double> parameters = {0, 1, 2};
    std::vector<Point2> uv = {Point2(0, 0), Point2(1, 1), Point2(2, 2)};
    KnotVectorS knots;
    std::vector<Point3> poles;
    ASSERT_EQ(GeometricInterpolationOperator::incrementalInterpolationByCubicBSpline(
                  *line, *arc.plane, 1e-6, indices, parameters, uv, knots, poles, 16, nullptr),
              0);
    EXPECT_EQ(parameters.size(), 3u);
    EXPECT_EQ(indices, (std::vector<int>{0, 1, 2}));

    std::vector<int> backwards = {2, 0};
    EXPECT_EQ(GeometricInterpolationOperator::incrementalInterpolationByCubicBSpline(
                  *line, *arc.plane, 1e-6, backwards, parameters, uv, knots, poles, 16, nullptr),
              Vectora::eGeoOutOfRange);
}

TEST(IncrementalInterpolation, OvershootingTheDoubledBoxIsRefused) {
    ArcOnPlane arc;
    KnotVectorS knots;
    std::vector<Point3> poles;
    // The arc reaches v = 1; a box of height 0.2 doubles to 0.4.
    const Numerix::AABBT<double, 2> box(Point2(-1, 0), Point2(1, 0.2));
    EXPECT_EQ(GeometricInterpolationOperator::incrementalInterpolationByCubicBSpline(
                  *arc.circle, *arc.plane, 1e-3, arc.indices, arc.parameters, arc.uv, knots, poles, 16, &box),
              Vectora::eGeoOutsideDomain);
}
