// Curve and surface evaluators: sampling order, parallel sampling, precision
// measurement by flagged spans and the split-direction rule.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCurveEvaluator.h>
#include <vectora/GeoSurfaceEvaluator.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

namespace {

const double kOrigin[3] = {0, 0, 0};
const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

std::vector<double> linspace(double a, double b, int n) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) t.push_back(n == 1 ? a : a + (b - a) * i / (n - 1));
    return t;
}

// Degree-1 patch over [0, 1]^2 with the given corner heights, spans split at
// the given interior knots.
std::unique_ptr<Vectora::GeoBSplineSurfaceI> heightPatch(double width, double depth, const std::vector<double>& z,
                                                         int uSpans = 1, int vSpans = 1) {
    std::vector<double> uKnots = {0};
    for (int i = 0; i <= uSpans; ++i) uKnots.push_back(double(i) / uSpans);
    uKnots.push_back(1);
    std::vector<double> vKnots = {0};
    for (int i = 0; i <= vSpans; ++i) vKnots.push_back(double(i) / vSpans);
    vKnots.push_back(1);
    std::vector<Point3> poles;
    for (int j = 0; j <= vSpans; ++j)
        for (int i = 0; i <= uSpans; ++i) {
            const double u = double(i) / uSpans;
            const double v = double(j) / vSpans;
            const double h = (1 - u) * (1 - v) * z[0] + u * (1 - v) * z[1] + (1 - u) * v * z[2] + u * v * z[3];
            poles.emplace_back(u * width, v * depth, h);
        }
    return GeometricFactory::createGeoBSplineSurface(1, 1, false, false, uKnots, vKnots, poles, false);
}

} // namespace

TEST(CurveEvaluator, ParallelSamplingMatchesTheCurveInOrder) {
    auto circle = GeometricFactory::createGeoCircle(kOrigin, kZ, kX, 2.0);
    Vectora::GeoCurveEvaluator evaluator(*circle);
    std::vector<Point3> points;
    EXPECT_EQ(evaluator.getPoints({}, points), 0);
    EXPECT_TRUE(points.empty());
    for (int n : {100, 101, 1000}) {
        const std::vector<double> t = linspace(0.0, 6.0, n);
        ASSERT_EQ(evaluator.getPoints(t, points), 0);
        ASSERT_EQ(points.size(), t.size());
        for (int i = 0; i < n; ++i) {
            Point3 expected;
            ASSERT_EQ(circle->evalPoint(t[i], expected), 0);
            EXPECT_EQ(points[i], expected) << n << " " << i;
        }
    }
    EXPECT_FALSE(evaluator.setDistanceTolerance(0.0));
    EXPECT_TRUE(evaluator.setDistanceTolerance(0.5));
    EXPECT_EQ(evaluator.getDistanceTolerance(), 0.5);
}

TEST(CurveEvaluator, PrecisionIsMeasuredOnlyInFlaggedSpans) {
    // A chord polyline of a unit quarter circle, two spans: the middle of each
    // chord is 1 - cos(pi / 8) = 0.076 away from the arc.
    auto circle = GeometricFactory::createGeoCircle(kOrigin, kZ, kX, 1.0);
    const double h = std::numbers::pi / 4;
    const std::vector<double> knots = {0, 0, h, 2 * h, 2 * h};
    const std::vector<Point3> poles = {Point3(1, 0, 0), Point3(std::cos(h), std::sin(h), 0), Point3(0, 1, 0)};
    auto chords = GeometricFactory::createGeoBSplineCurve(3, 1, false, knots, poles, false);
    ASSERT_TRUE(chords);
    Vectora::GeoCurveEvaluator evaluator(*circle);
    ASSERT_TRUE(evaluator.setDistanceTolerance(0.01));
    const std::vector<double> samples = {-0.1, h / 2, 3 * h / 2, 2 * h, 3.0};

    struct Case {
        std::vector<bool> flags;
        std::vector<bool> refine;
        bool within;
    };
    const Case cases[] = {
        {{true, true}, {true, true}, false},
        {{false, true}, {false, true}, false},
        {{false, false}, {false, false}, true},
    };
    for (const Case& c : cases) {
        Vectora::CurveEvaluationResultS result;
        ASSERT_GE(evaluator.evalPrecision(*chords, samples, c.flags, result), 0);
        EXPECT_EQ(result.spansToRefine, c.refine);
        EXPECT_EQ(result.isWithinTolerance, c.within);
        if (!c.within) {
            EXPECT_GT(result.maxSquaredDistance, 0.07 * 0.07);
        }
    }

    // Only the last knot's sample in the last span: at the arc's end there is
    // no deviation, so nothing is refined.
    Vectora::CurveEvaluationResultS result;
    ASSERT_GE(evaluator.evalPrecision(*chords, {2 * h}, {true, true}, result), 0);
    EXPECT_TRUE(result.isWithinTolerance);
    EXPECT_EQ(result.spansToRefine.size(), 2u);
}

TEST(SurfaceEvaluator, GridPointsKeepUFastestHoweverTheWorkIsShared) {
    auto patch = heightPatch(2.0, 3.0, {0, 1, 2, 5});
    Vectora::GeoSurfaceEvaluator evaluator(*patch);
    for (const auto& [nu, nv] : {std::pair{11, 3}, std::pair{3, 11}, std::pair{10, 10}, std::pair{0, 4}}) {
        const std::vector<double> u = linspace(0, 1, nu);
        const std::vector<double> v = linspace(0, 1, nv);
        std::vector<Point3> points;
        ASSERT_EQ(evaluator.getPoints(u, v, points), 0);
        ASSERT_EQ(points.size(), u.size() * v.size());
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                Point3 expected;
                ASSERT_EQ(patch->evalPoint(u[i], v[j], expected), 0);
                EXPECT_EQ(points[i + j * nu], expected);
            }
    }
}

TEST(SurfaceEvaluator, SplitDirectionFollowsCellShapeThenDeviation) {
    auto flat = heightPatch(1.0, 1.0, {0, 0, 0, 0});
    Vectora::GeoSurfaceEvaluator evaluator(*flat);
    ASSERT_TRUE(evaluator.setDistanceTolerance(0.01));
    const std::vector<double> unit = {0, 1};
    int direction = -1;
    struct Case {
        double width;
        double depth;
        int status;
        int direction;
    };
    const Case cases[] = {
        {0.05, 0.05, Vectora::eGeoDegenerate, -1},  // below 6 tolerances both ways
        {0.05, 1.0, 0, 1},                           // only u short: split v
        {1.0, 0.05, 0, 0},                           // only v short: split u
        {4.01, 1.0, 0, 0},                           // ratio above 4
        {1.0, 4.01, 0, 1},                           // ratio below 1/4
    };
    for (const Case& c : cases) {
        auto cell = heightPatch(c.width, c.depth, {0, 0, 0, 0});
        direction = -1;
        EXPECT_EQ(evaluator.decideSplitDirection(*flat, *cell, unit, unit, 0, 0, direction), c.status) << c.width;
        EXPECT_EQ(direction, c.direction) << c.width << " x " << c.depth;
    }
    // Ratio exactly 4 falls through to the sampled deviation: a reference
    // that bulges between v = 0 and v = 1 deviates on the v edges only.
    auto square = heightPatch(4.0, 1.0, {0, 0, 0, 0});
    const std::vector<double> linear = {0, 0, 1, 1};
    const std::vector<double> quadratic = {0, 0, 0, 1, 1, 1};
    const std::vector<Point3> rows = {Point3(0, 0, 0),   Point3(4, 0, 0),   Point3(0, 0.5, 1),
                                      Point3(4, 0.5, 1), Point3(0, 1, 0),   Point3(4, 1, 0)};
    auto bent = GeometricFactory::createGeoBSplineSurface(1, 2, false, false, linear, quadratic, rows, false);
    ASSERT_TRUE(bent);
    Vectora::GeoSurfaceEvaluator onBent(*bent);
    ASSERT_EQ(onBent.decideSplitDirection(*bent, *square, unit, unit, 0, 0, direction), 0);
    EXPECT_EQ(direction, 1);
}

TEST(SurfaceEvaluator, FailingCellsAreMarkedOnceAndNormalsFollowTheMode) {
    // Reference tilted along u (slope 0.1, about 5.7 degrees), approximation
    // flat; at u = 0.5 they meet.
    auto tilted = heightPatch(1.0, 1.0, {-0.05, 0.05, -0.05, 0.05});
    auto flat = heightPatch(1.0, 1.0, {0, 0, 0, 0}, 2, 2);
    Vectora::GeoSurfaceEvaluator evaluator(*tilted);
    ASSERT_TRUE(evaluator.setDistanceTolerance(0.001));
    evaluator.setNormalCheckMode(2);
    const std::vector<bool> flags = {true, true};

    Vectora::SurfaceEvaluationResultS grid;
    ASSERT_EQ(evaluator.evalPrecision(*flat, std::vector<double>{0.5}, std::vector<double>{0.25}, flags, flags, grid), 0);
    EXPECT_TRUE(grid.isWithinTolerance);

    Vectora::SurfaceEvaluationResultS list;
    ASSERT_EQ(evaluator.evalPrecision(*flat, std::vector<Point2>{Point2(0.5, 0.25)}, flags, flags, list), 0);
    EXPECT_FALSE(list.isWithinTolerance);

    // Distance failures: each failing cell is marked in both span lists.
    evaluator.setNormalCheckMode(0);
    Vectora::SurfaceEvaluationResultS result;
    ASSERT_EQ(evaluator.evalPrecision(*flat, linspace(0, 1, 9), linspace(0, 1, 9), flags, flags, result), 0);
    EXPECT_FALSE(result.isWithinTolerance);
    EXPECT_NEAR(result.maxSquaredDistance, 0.05 * 0.05, 1e-15);
    EXPECT_EQ(result.checkedUSpans, (std::vector<bool>{true, true}));
    EXPECT_EQ(result.checkedVSpans, (std::vector<bool>{true, true}));
}
