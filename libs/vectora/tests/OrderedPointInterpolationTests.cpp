// Cubic B-splines through ordered selections of points: open with optional
// end tangents, and closed.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

using Vectora::GeometricFactory;
using Vectora::GeometricOperator;
using Vectora::KnotVectorS;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

namespace {

std::vector<double> chords(const std::vector<Point3>& points, const std::vector<int>& indices) {
    std::vector<double> t = {0.0};
    for (std::size_t i = 1; i < indices.size(); ++i)
        t.push_back(t.back() + (points[indices[i]] - points[indices[i - 1]]).length());
    return t;
}

} // namespace

TEST(OrderedPointInterpolation, TwoPointsWithAndWithoutTangents) {
    const std::vector<Point3> points = {Point3(0, 0, 0), Point3(3, 0, 0)};
    const std::vector<int> indices = {0, 1};
    const std::vector<double> t = {0, 3};
    Vectora::CubicInterpolationWorkS work;
    double range[2];
    KnotVectorS kv;
    std::vector<Point3> poles;
    ASSERT_EQ(GeometricOperator::interpolate3DCurve(indices, t, points, work, range, kv, poles), 0);
    EXPECT_EQ(kv.degree, 1);
    EXPECT_EQ(kv.knots, (std::vector<double>{0, 0, 3, 3}));
    EXPECT_EQ(poles.size(), 2u);

    const double up[3] = {0, 1, 0};
    ASSERT_EQ(GeometricOperator::interpolate3DCurve(indices, t, points, work, range, kv, poles, up, nullptr), 0);
    ASSERT_EQ(poles.size(), 4u);
    EXPECT_EQ(poles[1], Point3(0, 1, 0));  // Q0 + T0 * L / 3
    EXPECT_EQ(poles[2], (Point3(0, 1, 0) + Point3(3, 0, 0)) * 0.5);
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(GeometricOperator::interpolate3DCurve(indices, t, points, work, range, kv, poles, up, zero),
              Vectora::eGeoOutOfRange);
    EXPECT_EQ(GeometricOperator::interpolate3DCurve({0}, {0.0}, points, work, range, kv, poles),
              Vectora::eGeoOutOfRange);
}

TEST(OrderedPointInterpolation, OpenCurvesPassThroughEverySelectedPoint) {
    std::vector<Point3> points;
    for (int i = 0; i < 12; ++i) points.emplace_back(i, std::sin(i * 0.7), 0.1 * i * i);
    Vectora::CubicInterpolationWorkS work;
    for (const std::vector<int>& indices :
         {std::vector<int>{0, 5, 9}, std::vector<int>{11, 7, 3, 1}, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}) {
        const std::vector<double> t = chords(points, indices);
        double range[2];
        KnotVectorS kv;
        std::vector<Point3> poles;
        ASSERT_EQ(GeometricOperator::interpolate3DCurve(indices, t, points, work, range, kv, poles), 0);
        EXPECT_EQ(range[1], t.back());
        auto curve = GeometricFactory::createGeoBSplineCurve(3, kv, poles);
        ASSERT_TRUE(curve);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            Point3 p;
            curve->evalPoint(t[i], p);
            EXPECT_LT((p - points[indices[i]]).length(), 1e-11);
        }
    }
}

TEST(OrderedPointInterpolation, ClosedSelectionsGivePeriodicCurves) {
    std::vector<Point2> circle;
    for (int i = 0; i < 8; ++i)
        circle.emplace_back(std::cos(i * std::numbers::pi / 4), std::sin(i * std::numbers::pi / 4));
    double range[2];
    KnotVectorS kv;
    std::vector<Point3> poles;
    EXPECT_EQ(GeometricOperator::interpolateIntersectionUVCurve({0, 2, 0}, {0, 1, 2}, circle, range, kv, poles),
              Vectora::eGeoFailed);
    ASSERT_EQ(GeometricOperator::interpolateIntersectionUVCurve({0, 3, 5, 0}, {0, 1, 2, 3}, circle, range, kv, poles),
              0);
    EXPECT_TRUE(kv.periodic);
    EXPECT_EQ(kv.knots.size(), 7u);

    std::vector<int> indices = {0, 1, 2, 3, 4, 5, 6, 7, 0};
    std::vector<double> t;
    for (int i = 0; i <= 8; ++i) t.push_back(i * std::numbers::pi / 4);
    ASSERT_EQ(GeometricOperator::interpolateIntersectionUVCurve(indices, t, circle, range, kv, poles), 0);
    auto curve = GeometricFactory::createGeoBSplineCurve(2, kv, poles);
    ASSERT_TRUE(curve);
    for (std::size_t i = 0; i + 1 < indices.size(); ++i) {
        Point3 p;
        curve->evalPoint(t[i], p);
        EXPECT_NEAR(p[0], circle[indices[i]][0], 1e-12);
        EXPECT_NEAR(p[1], circle[indices[i]][1], 1e-12);
    }
    // Closed: the end meets the start with the same tangent.
    Point3 d0;
    Point3 d1;
    curve->evalDeriv1(t.front(), d0, 1);
    curve->evalDeriv1(t.back(), d1, -1);
    EXPECT_LT((d0 - d1).length(), 1e-9);
}
