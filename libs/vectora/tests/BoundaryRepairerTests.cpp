// Closing boundary loops of uv curves on a surface.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <numerix/LogCapture.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBoundaryRepairerI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPartialUVCurveEvaluator.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point2 = Numerix::PointT<double, 2>;
using Range = Numerix::RangeT<double>;
using Owned = std::vector<std::unique_ptr<Vectora::GeoCurveI>>;

namespace {

std::unique_ptr<Vectora::GeoCurveI> uvLine(double u, double v, double du, double dv) {
    const double origin[2] = {u, v};
    const double direction[2] = {du, dv};
    return GeometricFactory::createGeoLine(2, origin, direction);
}

std::unique_ptr<Vectora::GeoPlaneI> plane() {
    const double origin[3] = {0, 0, 0};
    const double normal[3] = {0, 0, 1};
    const double x[3] = {1, 0, 0};
    return GeometricFactory::createGeoPlane(origin, normal, x);
}

Point2 at(const Vectora::GeoCurveI& curve, double t) {
    double p[3] = {0, 0, 0};
    curve.evalPoint(t, p);
    return Point2(p[0], p[1]);
}

// The largest gap between the loop end of one entry and the loop start of
// the next.
double largestGap(const std::vector<const Vectora::GeoCurveI*>& curves, const std::vector<Range>& ranges,
                  const std::vector<int>& reversed) {
    double worst = 0.0;
    const std::size_t n = curves.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = (i + 1) % n;
        const Point2 end = at(*curves[i], reversed[i] ? ranges[i].getLower() : ranges[i].getUpper());
        const Point2 start = at(*curves[j], reversed[j] ? ranges[j].getUpper() : ranges[j].getLower());
        worst = std::max(worst, std::hypot(end[0] - start[0], end[1] - start[1]));
    }
    return worst;
}

// A unit square; the first side overshoots the corner and the second starts
// below it, `gap` apart in each direction.
Owned square(double gap) {
    Owned loop;
    loop.push_back(uvLine(0, 0, 1, 0));
    loop.push_back(uvLine(1, -gap, 0, 1));
    loop.push_back(uvLine(1, 1, -1, 0));
    loop.push_back(uvLine(0, 1, 0, -1));
    return loop;
}

std::vector<Range> squareRanges(double gap) {
    return {Range(0, 1 + gap), Range(0, 1 + gap), Range(0, 1), Range(0, 1)};
}

} // namespace

TEST(BoundaryRepairer, ClosedLoopIsLeftAlone) {
    auto surface = plane();
    Owned loop = square(0.0);
    std::vector<Vectora::GeoCurveI*> raw;
    for (auto& c : loop) raw.push_back(c.get());
    std::vector<int> reversed(4, 0);
    std::vector<Range> ranges = squareRanges(0.0);
    const std::vector<Range> before = ranges;
    std::vector<std::unique_ptr<Vectora::GeoCurveI>> replacements;
    std::vector<bool> inserted;
    auto repairer = Vectora::GeoBoundaryRepairerI::create();
    ASSERT_EQ(repairer->execute(*surface, raw, reversed, ranges, replacements, &inserted), 0);
    EXPECT_EQ(ranges, before);
    ASSERT_EQ(replacements.size(), 4u);
    for (const auto& r : replacements) EXPECT_FALSE(r);
    EXPECT_EQ(inserted, std::vector<bool>(4, false));
    EXPECT_FALSE(repairer->setDistanceTolerance(0.0));
}

TEST(BoundaryRepairer, OvershootIsCutAndTheNextCurveMovedOntoTheCut) {
    auto surface = plane();
    Owned loop = square(0.004);
    std::vector<Vectora::GeoCurveI*> raw;
    for (auto& c : loop) raw.push_back(c.get());
    std::vector<int> reversed(4, 0);
    std::vector<Range> ranges = squareRanges(0.004);
    std::vector<std::unique_ptr<Vectora::GeoCurveI>> replacements;
    auto repairer = Vectora::GeoBoundaryRepairerI::create();
    ASSERT_TRUE(repairer->setDistanceTolerance(0.004));
    ASSERT_GE(repairer->execute(*surface, raw, reversed, ranges, replacements, nullptr), 0);
    EXPECT_NEAR(ranges[0].getUpper(), 1.0, 1e-12);  // cut at the tangents' crossing
    EXPECT_FALSE(replacements[0]);
    ASSERT_TRUE(replacements[1]);  // re-approximated to start at the corner
    const Point2 start = at(*replacements[1], ranges[1].getLower());
    EXPECT_NEAR(start[0], 1.0, 1e-12);
    EXPECT_NEAR(start[1], 0.0, 1e-12);
    std::vector<const Vectora::GeoCurveI*> repaired;
    for (std::size_t i = 0; i < 4; ++i) repaired.push_back(replacements[i] ? replacements[i].get() : raw[i]);
    EXPECT_LT(largestGap(repaired, ranges, reversed), 1e-9);
}

TEST(BoundaryRepairer, WideGapsGetBridgesOrMovedTips) {
    auto surface = plane();
    for (bool insertion : {true, false}) {
        Owned loop;
        loop.push_back(uvLine(0, 0, 1, 0));
        // 0.025 above the end of the first side: beyond twice the tolerance.
        loop.push_back(uvLine(1, 0.025, 0, 1));
        loop.push_back(uvLine(1, 1, -1, 0));
        loop.push_back(uvLine(0, 1, 0, -1));
        std::vector<Range> ranges = {Range(0, 1), Range(0, 0.975), Range(0, 1), Range(0, 1)};
        std::vector<int> reversed(4, 0);
        std::vector<bool> inserted;
        auto repairer = Vectora::GeoBoundaryRepairerI::create();
        repairer->enableCurveInsertion(insertion);
        ASSERT_GE(repairer->execute(*surface, loop, ranges, reversed, &inserted), 0) << insertion;
        std::vector<const Vectora::GeoCurveI*> repaired;
        for (auto& c : loop) repaired.push_back(c.get());
        EXPECT_LT(largestGap(repaired, ranges, reversed), 1e-9) << insertion;
        if (insertion) {
            ASSERT_EQ(loop.size(), 5u);
            EXPECT_EQ(inserted, (std::vector<bool>{false, true, false, false, false}));
            EXPECT_EQ(loop[1]->getGeometricType(), Vectora::eGeoLine);
            EXPECT_NEAR(ranges[1].getUpper(), 0.025, 1e-12);
        } else {
            EXPECT_EQ(loop.size(), 4u);
        }
    }
}

TEST(BoundaryRepairer, ReversedCurvesAndBadArguments) {
    auto surface = plane();
    // The second side given backwards: its loop end is its range's lower end.
    Owned loop;
    loop.push_back(uvLine(0, 0, 1, 0));
    loop.push_back(uvLine(1, 1, 0, -1));
    loop.push_back(uvLine(1, 1, -1, 0));
    loop.push_back(uvLine(0, 1, 0, -1));
    std::vector<Range> ranges = {Range(0, 1.004), Range(0, 1.004), Range(0, 1), Range(0, 1)};
    std::vector<int> reversed = {0, 1, 0, 0};
    auto repairer = Vectora::GeoBoundaryRepairerI::create();
    ASSERT_TRUE(repairer->setDistanceTolerance(0.004));
    ASSERT_GE(repairer->execute(*surface, loop, ranges, reversed, nullptr), 0);
    std::vector<const Vectora::GeoCurveI*> repaired;
    for (auto& c : loop) repaired.push_back(c.get());
    EXPECT_LT(largestGap(repaired, ranges, reversed), 1e-9);

    std::vector<Range> one = {Range(0, 1)};
    EXPECT_EQ(repairer->execute(*surface, loop, one, reversed, nullptr), Vectora::eGeoOutOfRange);
    EXPECT_EQ(loop.size(), 4u);
    EXPECT_TRUE(loop[0]);
}

TEST(BoundaryRepairer, FailureLeavesTheCallersLoopWhole) {
    auto surface = plane();
    // The second entry stands still at one point: re-approximating it fails
    // after the first side has already been given a new range.
    const std::vector<Numerix::PointT<double, 3>> still(4, Numerix::PointT<double, 3>(1.0, 0.003, 0.0));
    Owned loop;
    loop.push_back(uvLine(0, 0, 1, 0));
    loop.push_back(GeometricFactory::createGeoBSplineCurve(2, 3, false, {0, 0, 0, 0, 1, 1, 1, 1}, still, false));
    loop.push_back(uvLine(1, 0.003, -1, -0.003));
    ASSERT_TRUE(loop[1]);
    std::vector<Range> ranges = {Range(0, 1.003), Range(0, 1), Range(0, 1)};
    std::vector<int> reversed(3, 0);
    const std::vector<Range> rangesBefore = ranges;
    std::vector<const Vectora::GeoCurveI*> before;
    for (auto& c : loop) before.push_back(c.get());
    auto repairer = Vectora::GeoBoundaryRepairerI::create();
    repairer->enableCurveInsertion(false);
    ASSERT_TRUE(repairer->setDistanceTolerance(0.002));
    Numerix::LogCapture log;
    EXPECT_LT(repairer->execute(*surface, loop, ranges, reversed, nullptr), 0);
    EXPECT_EQ(ranges, rangesBefore);
    ASSERT_EQ(loop.size(), before.size());
    for (std::size_t i = 0; i < loop.size(); ++i) EXPECT_EQ(loop[i].get(), before[i]);
}

TEST(PartialUVCurveEvaluator, PrecisionIsMeasuredOnTheSurface) {
    // A uv line and its approximation 0.02 off in v: on a surface scaled by
    // 0.1 that is 0.002 in space, on one scaled by 10 it is 0.2.
    auto line = uvLine(0, 0.5, 1, 0);
    auto approximation = GeometricFactory::createGeoBSplineCurve(
        2, 1, false, {0, 0, 1, 1}, {Numerix::PointT<double, 3>(0, 0.52, 0), Numerix::PointT<double, 3>(1, 0.52, 0)},
        false);
    for (const auto& [scale, within] : {std::pair{0.1, true}, std::pair{10.0, false}}) {
        const std::vector<Numerix::PointT<double, 3>> corners = {
            {0, 0, 0}, {scale, 0, 0}, {0, scale, 0}, {scale, scale, 0}};
        auto surface = GeometricFactory::createGeoBSplineSurface(1, 1, false, false, {0, 0, 1, 1}, {0, 0, 1, 1},
                                                                 corners, false);
        Vectora::GeoPartialUVCurveEvaluator evaluator(*line, Range(0, 1), *surface);
        Vectora::CurveEvaluationResultS result;
        ASSERT_GE(evaluator.evalPrecision(*approximation, {0.25, 0.5, 0.75}, {true}, result), 0);
        EXPECT_EQ(result.isWithinTolerance, within) << scale;
    }
    auto still = uvLine(0.5, 0.5, 1, 0);
    Vectora::GeoPartialUVCurveEvaluator evaluator(*still, Range(0, 1), *plane());
    std::vector<Numerix::PointT<double, 3>> points;
    EXPECT_EQ(evaluator.getPoints({0.25, 0.25}, points), Vectora::eGeoDegenerate);
}
