// Rough lengths, curvature, length ratios and boxes by fixed sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <numerix/SandBox.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

using Vectora::GeometricFactory;
using Vectora::GeometricOperator;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;
using Range = Numerix::RangeT<double>;

namespace {

const double kOrigin[3] = {0, 0, 0};
const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

// Bilinear patch whose u-lines grow from length 1 at v = 0 to 3 at v = 1.
std::unique_ptr<Vectora::GeoBSplineSurfaceI> widening() {
    const std::vector<double> knots = {0, 0, 1, 1};
    const std::vector<Point3> corners = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0, 1, 0), Point3(3, 1, 0)};
    return GeometricFactory::createGeoBSplineSurface(1, 1, false, false, knots, knots, corners, false);
}

} // namespace

TEST(RoughEstimates, LengthRatioSamplesOnlyTheExtentsThatExist) {
    auto cylinder = GeometricFactory::createGeoCylinder(kOrigin, kZ, kX, 2.0);
    double u = 0.0;
    double v = 0.0;
    ASSERT_EQ(GeometricOperator::estimateRoughLengthRatio(*cylinder, Box2(Point2(0, 0), Point2(1, 3)), u, v), 0);
    EXPECT_NEAR(u, 2.0, 1e-12);
    EXPECT_NEAR(v, 1.0, 1e-12);
    ASSERT_EQ(GeometricOperator::estimateRoughLengthRatio(*cylinder, Box2(Point2(1, 0), Point2(1, 3)), u, v), 0);
    EXPECT_NEAR(u, 2.0, 1e-12);
    EXPECT_NEAR(v, 1.0, 1e-12);

    auto plane = GeometricFactory::createGeoPlane(kOrigin, kZ, kX);
    Box2 planeBox;
    ASSERT_TRUE(plane->getParameterBox(planeBox));
    EXPECT_EQ(GeometricOperator::estimateRoughLengthRatio(*plane, planeBox, u, v), Vectora::eGeoOutOfRange);
    ASSERT_EQ(GeometricOperator::estimateRoughLengthRatio(static_cast<const Vectora::GeoSurfaceI&>(*plane), u, v), 0);
    EXPECT_NEAR(u, 1.0, 1e-15);
    EXPECT_NEAR(v, 1.0, 1e-15);
    EXPECT_EQ(GeometricOperator::estimateRoughLengthRatio(*cylinder, Box2(Point2(1, 1), Point2(1, 1)), u, v),
              Vectora::eGeoOutOfRange);
}

TEST(RoughEstimates, BoundaryBoxOfPlanarAndSplineCurves) {
    const double centre[2] = {1, 2};
    const double reference[2] = {1, 0};
    auto circle = GeometricFactory::createGeoCircle(centre, reference, 3.0);
    ASSERT_TRUE(circle);
    Numerix::AABBT<double, 3> box;
    ASSERT_EQ(GeometricOperator::estimateRoughBoundaryBox(*circle, Range(0, 2 * std::numbers::pi), box), 0);
    EXPECT_EQ(box.getMin()[2], 0.0);
    EXPECT_EQ(box.getMax()[2], 0.0);
    EXPECT_NEAR(box.getMax()[0], 4.0, 1e-12);  // t = 0
    EXPECT_NEAR(box.getMin()[0], -2.0, 1e-12); // t = pi
    // Six samples miss the top and bottom of the circle: a rough box.
    EXPECT_LT(box.getMax()[1], 5.0);

    // Four spans, 13 samples, the last one exactly at the range's end.
    const std::vector<double> knots = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    std::vector<Point3> poles;
    for (int i = 0; i < 7; ++i) poles.emplace_back(i, (i % 2) * 2.0, -i);
    auto spline = GeometricFactory::createGeoBSplineCurve(3, 3, false, knots, poles, false);
    ASSERT_EQ(GeometricOperator::estimateRoughBoundaryBox(*spline, Range(0, 4), box), 0);
    EXPECT_NEAR(box.getMax()[0], 6.0, 1e-12);
    EXPECT_NEAR(box.getMin()[2], -6.0, 1e-12);
}

TEST(RoughEstimates, LengthIsTheLongestSampledIsoLine) {
    auto patch = widening();
    ASSERT_TRUE(patch);
    double uLength = 0.0;
    double vLength = 0.0;
    SandBox pool;
    ASSERT_EQ(GeometricOperator::estimateRoughLength(Box2(Point2(0, 0), Point2(1, 1)), *patch, uLength, vLength, &pool),
              0);
    // The u-line at v = 0.8 (length 2.6), not the one at v = 1.
    EXPECT_NEAR(uLength, 2.6, 1e-12);
    // S(u, v) = (u + 2uv, v): the v-line at u runs from (u, 0) to (3u, 1).
    const double dx = 2.0 * 0.8;
    EXPECT_NEAR(vLength, std::hypot(dx, 1.0), 1e-12);
    EXPECT_EQ(pool.lentCount(), 0u);
}

TEST(RoughEstimates, CurvatureOfSphereIsoLinesAndUVCurves) {
    auto sphere = GeometricFactory::createGeoSphere(kOrigin, kZ, kX, 2.0);
    double length = 0.0;
    double curvature = 0.0;
    // The equator: 16 samples of a full turn.
    ASSERT_EQ(GeometricOperator::estimateRoughLengthAndCurvature(Vectora::eParameterU, 0.0,
                                                                 Range(0, 2 * std::numbers::pi), *sphere, length,
                                                                 curvature),
              0);
    EXPECT_NEAR(length, 15 * 2 * 2.0 * std::sin(std::numbers::pi / 15), 1e-12);
    EXPECT_NEAR(std::fabs(curvature), 0.5, 1e-12);

    double uLength = 0.0;
    double vLength = 0.0;
    double uCurvature = 0.0;
    double vCurvature = 0.0;
    ASSERT_EQ(GeometricOperator::estimateRoughLengthAndCurvature(Box2(Point2(0, -1), Point2(3, 1)), *sphere, uLength,
                                                                 vLength, uCurvature, vCurvature),
              0);
    EXPECT_NEAR(std::fabs(uCurvature), 0.5, 1e-12);
    EXPECT_NEAR(std::fabs(vCurvature), 0.5, 1e-12);
    EXPECT_GT(uLength, 0.0);

    const double uvOrigin[2] = {0, 0};
    const double uvDirection[2] = {1, 0};
    auto uvLine = GeometricFactory::createGeoLine(2, uvOrigin, uvDirection);
    ASSERT_EQ(GeometricOperator::estimateRoughLengthAndCurvature(*uvLine, Range(0, std::numbers::pi), *sphere, length,
                                                                 curvature),
              0);
    EXPECT_NEAR(length, 15 * 2 * 2.0 * std::sin(std::numbers::pi / 30), 1e-12);
    auto spaceLine = GeometricFactory::createGeoLine(3, kOrigin, kX);
    ASSERT_EQ(GeometricOperator::estimateRoughLengthAndCurvature(*spaceLine, Range(0, 1), *sphere, length, curvature),
              0);
    EXPECT_EQ(length, 0.0);
    EXPECT_EQ(curvature, 0.0);
}

TEST(RoughEstimates, CurveLengthIsAChordSumOfFewSamples) {
    const double direction[3] = {1, 0, 0};
    auto line = GeometricFactory::createGeoLine(3, kOrigin, direction);
    auto circle = GeometricFactory::createGeoCircle(kOrigin, kZ, kX, 1.0);
    double length = -1.0;
    SandBox pool;
    ASSERT_EQ(GeometricOperator::estimateRoughCurveLength(*line, Range(0, 10), length, &pool), 0);
    EXPECT_NEAR(length, 10.0, 1e-12);
    ASSERT_EQ(GeometricOperator::estimateRoughCurveLength(*circle, Range(0, 2 * std::numbers::pi), length), 0);
    EXPECT_NEAR(length, 6.0, 1e-12);  // the inscribed hexagon
    ASSERT_EQ(GeometricOperator::estimateRoughCurveLength(*line, Range(3, 3), length), 0);
    EXPECT_EQ(length, 0.0);
    // A reversed range samples upwards from the start, then jumps to the end.
    ASSERT_EQ(GeometricOperator::estimateRoughCurveLength(*line, Range(10, 4), length), 0);
    EXPECT_NEAR(length, 5.0 + (15.0 - 4.0), 1e-12);  // 10 .. 15, then back to 4
    EXPECT_EQ(pool.lentCount(), 0u);

    // On a surface: the equator of a radius-2 sphere as a uv line.
    auto sphere = GeometricFactory::createGeoSphere(kOrigin, kZ, kX, 2.0);
    const double uvOrigin[2] = {0, 0};
    const double uvDirection[2] = {1, 0};
    auto uvLine = GeometricFactory::createGeoLine(2, uvOrigin, uvDirection);
    ASSERT_EQ(GeometricOperator::estimateRoughCurveLength(*uvLine, Range(0, 2 * std::numbers::pi), *sphere, length), 0);
    EXPECT_NEAR(length, 12.0, 1e-12);
    ASSERT_EQ(GeometricOperator::estimateRoughCurveLength(Vectora::eParameterU, 0.0, Range(0, 2 * std::numbers::pi),
                                                          *sphere, length),
              0);
    EXPECT_NEAR(length, 15 * 2 * 2.0 * std::sin(std::numbers::pi / 15), 1e-12);
}
