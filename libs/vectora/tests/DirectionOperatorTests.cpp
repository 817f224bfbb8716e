// Direction conversions, parameter areas and tangent estimates.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include <vectora/EGeoReturn.h>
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
const double kAxisZ[3] = {0, 0, 1};
const double kAxisX[3] = {1, 0, 0};

std::unique_ptr<Vectora::GeoCylinderI> zCylinder(double radius) {
    return GeometricFactory::createGeoCylinder(kOrigin, kAxisZ, kAxisX, radius);
}

std::unique_ptr<Vectora::GeoSphereI> unitSphere() {
    return GeometricFactory::createGeoSphere(kOrigin, kAxisZ, kAxisX, 1.0);
}

} // namespace

TEST(TangentEstimate, CollinearEvenPointsGiveTheChordAtEveryPosition) {
    const double p0[3] = {1, 2, 3};
    const double p1[3] = {2, 4, 5};
    const double p2[3] = {3, 6, 7};
    const double chord = std::sqrt(4.0 + 16.0 + 16.0);
    for (int dimension : {2, 3}) {
        const double chordLength = dimension == 2 ? std::sqrt(4.0 + 16.0) : chord;
        for (std::size_t position = 0; position < 3; ++position) {
            double d[3] = {0, 0, 0};
            ASSERT_EQ(GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(dimension, p0, p1, p2,
                                                                                          position, d),
                      0);
            for (int i = 0; i < dimension; ++i) EXPECT_NEAR(d[i], (p2[i] - p0[i]) / chordLength, 1e-15);
        }
    }
}

TEST(TangentEstimate, EndTangentsBendTowardsTheMiddlePoint) {
    // A right angle: the end tangents lean into the corner as a smoothing
    // Bezier's would, and the middle tangent is parallel to P0 -> P2.
    const double p0[2] = {0, 0};
    const double p1[2] = {1, 0};
    const double p2[2] = {1, 1};
    double start[2];
    double middle[2];
    double end[2];
    ASSERT_EQ(GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(2, p0, p1, p2, 0, start), 0);
    ASSERT_EQ(GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(2, p0, p1, p2, 1, middle), 0);
    ASSERT_EQ(GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(2, p0, p1, p2, 2, end), 0);
    const double r = std::sqrt(0.5);
    EXPECT_NEAR(middle[0], r, 1e-15);
    EXPECT_NEAR(middle[1], r, 1e-15);
    // C1 = A1 + (P1 - B) = (0.5, 0) + (0.25, -0.25), C2 = (1.25, 0.25).
    const double n = std::sqrt(0.75 * 0.75 + 0.25 * 0.25);
    EXPECT_NEAR(start[0], 0.75 / n, 1e-15);
    EXPECT_NEAR(start[1], -0.25 / n, 1e-15);
    EXPECT_NEAR(end[0], -0.25 / n, 1e-15);
    EXPECT_NEAR(end[1], 0.75 / n, 1e-15);
}

TEST(TangentEstimate, RefusesBadArgumentsAndDegenerateInput) {
    const double a[3] = {0, 0, 0};
    const double b[3] = {1, 0, 0};
    double d[3];
    EXPECT_EQ(GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(4, a, b, a, 1, d),
              Vectora::eGeoOutOfRange);
    EXPECT_EQ(GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(3, a, b, a, 3, d),
              Vectora::eGeoOutOfRange);
    EXPECT_EQ(GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(3, a, b, a, 1, d),
              Vectora::eGeoDegenerate);
    EXPECT_EQ(GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(3, a, a, a, 0, d),
              Vectora::eGeoDegenerate);
}

TEST(DirectionConversion, UVAnd3DDirectionsRoundTripOnACylinder) {
    auto cylinder = zCylinder(2.0);
    ASSERT_TRUE(cylinder);
    const Point2 uv(0.7, 1.5);
    const Point2 uvDirection(0.3, -1.2);
    Point3 direction;
    ASSERT_EQ(GeometricOperator::convertUVDirectionTo3DDirection(*cylinder, uv, uvDirection, direction), 0);
    Point2 back;
    ASSERT_EQ(GeometricOperator::convert3DDirectionToUVDirection(*cylinder, uv, direction, back), 0);
    EXPECT_NEAR(back[0], uvDirection[0], 1e-12);
    EXPECT_NEAR(back[1], uvDirection[1], 1e-12);
    // Su of a radius-2 cylinder has length 2, Sv length 1.
    EXPECT_NEAR(direction.length(), std::hypot(0.3 * 2.0, 1.2), 1e-12);
}

TEST(ParameterArea, BoundingRectOfUVCurvesIsWidenedByTheTolerance) {
    std::vector<std::unique_ptr<Vectora::GeoCurveI>> curves;
    const double o1[2] = {0.5, 0.25};
    const double d1[2] = {1, 0};
    const double o2[2] = {0.5, 0.25};
    const double d2[2] = {0, 1};
    curves.push_back(GeometricFactory::createGeoLine(2, o1, d1));
    curves.push_back(GeometricFactory::createGeoLine(2, o2, d2));
    const std::vector<Range> ranges = {Range(0, 2), Range(-1, 1)};
    Box2 rect;
    ASSERT_EQ(GeometricOperator::estimateBoundingRect(curves, ranges, 0.01, rect), 0);
    EXPECT_NEAR(rect.getMin()[0], 0.49, 1e-12);
    EXPECT_NEAR(rect.getMax()[0], 2.51, 1e-12);
    EXPECT_NEAR(rect.getMin()[1], -0.76, 1e-12);
    EXPECT_NEAR(rect.getMax()[1], 1.26, 1e-12);

    std::vector<Vectora::GeoCurveI*> none;
    ASSERT_EQ(GeometricOperator::estimateBoundingRect(none, {}, 0.01, rect), 0);
    EXPECT_TRUE(rect.isEmpty());
}

TEST(ParameterArea, CylinderBetweenTwoCirclesSpansTheirHeights) {
    const double h = 3.0;
    const double t = 0.01;
    auto cylinder = zCylinder(1.0);
    const double c0[3] = {0, 0, 0};
    const double c1[3] = {0, 0, h};
    const double normal[3] = {0, 0, 1};
    const double reference[3] = {1, 0, 0};
    std::vector<std::unique_ptr<Vectora::GeoCurveI>> curves;
    curves.push_back(GeometricFactory::createGeoCircle(c0, normal, reference, 1.0));
    curves.push_back(GeometricFactory::createGeoCircle(c1, normal, reference, 1.0));
    const std::vector<Range> ranges(2, Range(0, 2 * std::numbers::pi));
    Box2 area;
    ASSERT_EQ(GeometricOperator::estimateEffectiveParameterArea(*cylinder, curves, ranges, t, area), 0);
    EXPECT_NEAR(area.getMin()[0], 0.0, 1e-12);
    EXPECT_NEAR(area.getMax()[0], 2 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(area.getMin()[1], -t, 1e-12);
    EXPECT_NEAR(area.getMax()[1], h + t, 1e-12);
}

TEST(ParameterArea, PlaneWithoutCurvesStaysEmptyAndSphereGivesItsBox) {
    auto plane = GeometricFactory::createGeoPlane(3);
    ASSERT_TRUE(plane);
    std::vector<Vectora::GeoCurveI*> none;
    Box2 area;
    ASSERT_EQ(GeometricOperator::estimateEffectiveParameterArea(*plane, none, {}, 0.01, area), 0);
    EXPECT_TRUE(area.isEmpty());

    auto sphere = unitSphere();
    ASSERT_EQ(GeometricOperator::estimateEffectiveParameterArea(*sphere, none, {}, 0.01, area), 0);
    EXPECT_NEAR(area.getMin()[0], 0.0, 1e-12);
    EXPECT_NEAR(area.getMax()[0], 2 * std::numbers::pi, 1e-12);
    EXPECT_NEAR(area.getMin()[1], -std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(area.getMax()[1], std::numbers::pi / 2, 1e-12);
}

TEST(DegenerateNormal, SpherePoleTakesTheNormalOneStepInside) {
    auto sphere = unitSphere();
    const double pole = std::numbers::pi / 2;
    const Box2 box(Point2(0, -pole), Point2(2 * std::numbers::pi, pole));
    double normal[3];
    ASSERT_EQ(GeometricOperator::estimateNormalVectorOnDegenerateLocation(*sphere, 0.3, pole, box, 0.1, 0.1, normal,
                                                                          Numerix::eRightHanded),
              0);
    Point3 inside;
    ASSERT_EQ(sphere->evalPoint(0.3, pole - 0.1, inside), 0);
    const double cosine = normal[0] * inside[0] + normal[1] * inside[1] + normal[2] * inside[2];
    EXPECT_NEAR(std::fabs(cosine), 1.0, 1e-12);
    double flipped[3];
    ASSERT_EQ(GeometricOperator::estimateNormalVectorOnDegenerateLocation(*sphere, 0.3, pole, box, 0.1, 0.1, flipped,
                                                                          Numerix::eLeftHanded),
              0);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(flipped[i], -normal[i], 1e-15);
}
