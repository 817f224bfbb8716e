// Evaluator of one curve held by several side-by-side curve functions.
#include <gtest/gtest.h>

#include <exception>
#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBrendedCurveEvaluator.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

namespace {

std::unique_ptr<Vectora::GeoLineI> lineAlongX(double y) {
    const double origin[3] = {0, y, 0};
    const double direction[3] = {1, 0, 0};
    return GeometricFactory::createGeoLine(3, origin, direction);
}

} // namespace

TEST(BrendedCurveEvaluator, MeanOfTheLeadingPointAndTheNearestPointsOfTheOthers) {
    auto a = lineAlongX(0.0);
    auto b = lineAlongX(0.02);
    // b runs against a over [0, 1]; a is reversed over [2, 5].
    Vectora::GeoBrendedCurveEvaluator evaluator({a.get(), b.get()}, {Range(2, 5), Range(0, 10)},
                                                {Numerix::eBackward, Numerix::eForward});
    double p[3];
    ASSERT_EQ(evaluator.getPoint(2.5, p), 0);
    EXPECT_NEAR(p[0], 4.5, 1e-9);  // curve 0 at 5 - (2.5 - 2)
    EXPECT_NEAR(p[1], 0.01, 1e-12);

    Vectora::GeoBrendedCurveEvaluator single({a.get()}, {Range(0, 1)}, {Numerix::eForward});
    ASSERT_TRUE(single.enableDistanceThreshold(true, 1e-9));
    ASSERT_EQ(single.getPoint(0.25, p), 0);
    EXPECT_EQ(p[0], 0.25);

    EXPECT_THROW(Vectora::GeoBrendedCurveEvaluator({a.get()}, {}, {Numerix::eForward}), std::bad_exception);
    EXPECT_FALSE(evaluator.set({a.get()}, {Range(0, 1), Range(0, 1)}, {Numerix::eForward}));
    Vectora::GeoBrendedCurveEvaluator empty;
    EXPECT_EQ(empty.getPoint(0.0, p), Vectora::eGeoOutOfRange);
}

TEST(BrendedCurveEvaluator, ThresholdRefusesCurvesThatDriftApart) {
    auto a = lineAlongX(0.0);
    auto b = lineAlongX(0.02);
    Vectora::GeoBrendedCurveEvaluator evaluator({a.get(), b.get()}, {Range(0, 1), Range(0, 1)},
                                                {Numerix::eForward, Numerix::eForward});
    EXPECT_FALSE(evaluator.enableDistanceThreshold(true, 0.0));  // on, old threshold 0.01 kept
    std::vector<Point3> points;
    EXPECT_EQ(evaluator.getPoints({0.0, 0.5}, points), 0);  // 0.01 from the mean is not beyond 0.01
    ASSERT_TRUE(evaluator.enableDistanceThreshold(true, 0.005));
    EXPECT_EQ(evaluator.getPoints({0.0, 0.5}, points), Vectora::eGeoOutsideDomain);
    EXPECT_TRUE(evaluator.enableDistanceThreshold(false, -1.0));
    EXPECT_EQ(evaluator.getPoints({0.0, 0.5}, points), 0);
}

TEST(BrendedCurveEvaluator, PrecisionNeedsMatchingSpanFlags) {
    auto a = lineAlongX(0.0);
    Vectora::GeoBrendedCurveEvaluator evaluator({a.get()}, {Range(0, 1)}, {Numerix::eForward});
    auto approximation = GeometricFactory::createGeoBSplineCurve(3, 1, false, {0, 0, 0.5, 1, 1},
                                                                 {Point3(0, 0, 0), Point3(0.5, 0.1, 0), Point3(1, 0, 0)},
                                                                 false);
    Vectora::CurveEvaluationResultS result;
    EXPECT_EQ(evaluator.evalPrecision(*approximation, {0.25}, {true}, result), Vectora::eGeoOutOfRange);
    EXPECT_EQ(evaluator.evalPrecision(*approximation, {0.25}, {true, true, true}, result), Vectora::eGeoOutOfRange);
    ASSERT_EQ(evaluator.evalPrecision(*approximation, {0.25, 0.75}, {true, false}, result), 0);
    EXPECT_FALSE(result.isWithinTolerance);
    EXPECT_EQ(result.spansToRefine, (std::vector<bool>{true, false}));
}
