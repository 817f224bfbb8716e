// Evaluators of curves lying on surfaces: uv curves and iso-parameter curves.
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/Geo3DCurveEvaluator.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;

namespace {

std::unique_ptr<Vectora::GeoSphereI> sphere() {
    const double centre[3] = {0, 0, 0};
    const double axis[3] = {0, 0, 1};
    const double reference[3] = {1, 0, 0};
    return GeometricFactory::createGeoSphere(centre, axis, reference, 1.0);
}

std::unique_ptr<Vectora::GeoLineI> uvLine(double u0, double v0, double du, double dv) {
    const double origin[2] = {u0, v0};
    const double direction[2] = {du, dv};
    return GeometricFactory::createGeoLine(2, origin, direction);
}

std::unique_ptr<Vectora::GeoBSplineCurveI> segment(const Point3& a, const Point3& b, double t0, double t1) {
    return GeometricFactory::createGeoBSplineCurve(3, 1, false, {t0, t0, t1, t1}, {a, b}, false);
}

} // namespace

TEST(Geo3DCurveEvaluator, SamplesLiftedPointsAndRefusesStandingStill) {
    auto ball = sphere();
    auto equator = uvLine(0, 0, 1, 0);
    Vectora::Geo3DCurveEvaluator evaluator(*equator, *ball);
    std::vector<double> t;
    for (int i = 0; i < 150; ++i) t.push_back(i * 0.01);
    std::vector<Point3> points;
    ASSERT_EQ(evaluator.getPoints(t, points), 0);
    for (std::size_t i = 0; i < t.size(); ++i) {
        EXPECT_NEAR(points[i][0], std::cos(t[i]), 1e-14);
        EXPECT_NEAR(points[i][1], std::sin(t[i]), 1e-14);
    }
    auto pole = uvLine(0, std::numbers::pi / 2, 1, 0);
    Vectora::Geo3DCurveEvaluator atPole(*pole, *ball);
    EXPECT_EQ(atPole.getPoints({0.0, 0.5, 1.0}, points), Vectora::eGeoDegenerate);
    EXPECT_EQ(points.size(), 3u);
}

TEST(Geo3DCurveEvaluator, BurstCheckCatchesOvershootEvenInUnflaggedSpans) {
    auto ball = sphere();
    auto arc = uvLine(0, 0, 1, 0);
    Vectora::Geo3DCurveEvaluator evaluator(*arc, *ball);
    // The chord of the arc lies 1 - cos(0.05) = 0.00125 from its middle.
    ASSERT_TRUE(evaluator.setDistanceTolerance(0.002));
    const std::vector<double> t = {0.0, 0.05, 0.1};
    std::vector<Point3> points;
    ASSERT_EQ(evaluator.getPoints(t, points), 0);
    // Far away from the sampled arc.
    auto wild = segment(Point3(1, 0, 0), Point3(100, 50, 0), 0.0, 0.1);
    const std::vector<bool> unflagged = {false};
    Vectora::CurveEvaluationResultS result;
    EXPECT_GE(evaluator.evalPrecision(*wild, t, unflagged, result), 0);
    evaluator.enableBurstCheck(true);
    ASSERT_EQ(evaluator.getPoints(t, points), 0);
    EXPECT_EQ(evaluator.evalPrecision(*wild, t, unflagged, result), Vectora::eGeoOutsideDomain);
    // A faithful chord passes.
    auto chord = segment(points[0], points[2], 0.0, 0.1);
    Vectora::CurveEvaluationResultS chordResult;
    EXPECT_GE(evaluator.evalPrecision(*chord, t, {true}, chordResult), 0);
    EXPECT_TRUE(chordResult.isWithinTolerance);
}

TEST(Geo3DUVFixedCurveEvaluator, FixesTheChosenParameterAndComparesAtEqualParameters) {
    auto ball = sphere();
    Vectora::Geo3DUVFixedCurveEvaluator fixU(Vectora::eFixU, 0.3, *ball);
    Vectora::Geo3DUVFixedCurveEvaluator fixV(Vectora::eFixV, 0.3, *ball);
    double a[3];
    double b[3];
    Point3 expected;
    ASSERT_EQ(fixU.getPoint(0.7, a), 0);
    ASSERT_EQ(ball->evalPoint(0.3, 0.7, expected), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], expected[i], 1e-15);
    ASSERT_EQ(fixV.getPoint(0.7, b), 0);
    ASSERT_EQ(ball->evalPoint(0.7, 0.3, expected), 0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], expected[i], 1e-15);

    // The meridian u = 0 from v = 0 to 0.01 is nearly straight: a chord with
    // the same parametrisation passes, the reversed chord does not.
    Vectora::Geo3DUVFixedCurveEvaluator meridian(Vectora::eFixU, 0.0, *ball);
    ASSERT_TRUE(meridian.setDistanceTolerance(1e-4));
    Point3 p0;
    Point3 p1;
    ball->evalPoint(0.0, 0.0, p0);
    ball->evalPoint(0.0, 0.01, p1);
    const std::vector<double> t = {0.0, 0.0025, 0.005, 0.0075, 0.01};
    Vectora::CurveEvaluationResultS same;
    ASSERT_EQ(meridian.evalPrecision(*segment(p0, p1, 0.0, 0.01), t, {true}, same), 0);
    EXPECT_TRUE(same.isWithinTolerance);
    Vectora::CurveEvaluationResultS reversed;
    ASSERT_EQ(meridian.evalPrecision(*segment(p1, p0, 0.0, 0.01), t, {true}, reversed), 0);
    EXPECT_FALSE(reversed.isWithinTolerance);
}
