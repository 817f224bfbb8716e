// Offset surface evaluator: readiness, degenerate points, folds, and an
// approximated offset sphere checked against the exact one.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoGrevilleSurfaceApproximatorI.h>
#include <vectora/GeoOffsetSurfaceEvaluator.h>
#include <vectora/GeoResultSurfaceI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;

namespace {

const double kOrigin[3] = {0, 0, 0};
const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

std::vector<double> linspace(double a, double b, int n) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) t.push_back(a + (b - a) * i / (n - 1));
    return t;
}

} // namespace

TEST(OffsetSurfaceEvaluator, NotReadyUntilTheToleranceIsSet) {
    auto sphere = GeometricFactory::createGeoSphere(kOrigin, kZ, kX, 2.0);
    const Box2 box(Point2(0, -std::numbers::pi / 2), Point2(2 * std::numbers::pi, std::numbers::pi / 2));
    Vectora::GeoOffsetSurfaceEvaluator evaluator(*sphere, &box);
    double p[3];
    std::vector<Point3> points;
    EXPECT_EQ(evaluator.getPoint(0.1, 0.1, p), Vectora::eGeoNotSetUp);
    EXPECT_EQ(evaluator.getPoints({0.1}, {0.1}, points), Vectora::eGeoNotSetUp);
    EXPECT_FALSE(evaluator.setDistanceTolerance(0.0));
    EXPECT_EQ(evaluator.getPoint(0.1, 0.1, p), Vectora::eGeoNotSetUp);
    EXPECT_FALSE(evaluator.setCrunchThreshold(0.0));
    ASSERT_TRUE(evaluator.setDistanceTolerance(1e-3));
    evaluator.setOffsetDistance(0.5);
    ASSERT_EQ(evaluator.getPoint(0.1, 0.1, p), 0);
    EXPECT_NEAR(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]), 2.5, 1e-12);

    // At the pole the normal comes from one margin inside: the point is the
    // pole moved along the axis, and it is not flagged.
    std::vector<int> flags;
    std::vector<Point3> offsets;
    std::vector<Point3> bases;
    ASSERT_EQ(evaluator.getPoints({0.3}, {std::numbers::pi / 2}, flags, offsets, bases), 0);
    EXPECT_EQ(flags[0], 0);
    EXPECT_NEAR(offsets[0][2], 2.5, 1e-3);
}

TEST(OffsetSurfaceEvaluator, OffsetBeyondTheRadiusFoldsEverywhere) {
    auto cylinder = GeometricFactory::createGeoCylinder(kOrigin, kZ, kX, 1.0);
    const Box2 box(Point2(0, 0), Point2(2, 3));
    int folded = 0;
    for (double distance : {1.5, -1.5}) {
        Vectora::GeoOffsetSurfaceEvaluator evaluator(*cylinder, &box);
        ASSERT_TRUE(evaluator.setDistanceTolerance(1e-3));
        evaluator.setOffsetDistance(distance);
        std::vector<Point3> points;
        const int status = evaluator.getPoints(linspace(0, 2, 6), linspace(0, 3, 4), points);
        if (status == Vectora::eGeoDegenerate) ++folded;
        else
            EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(folded, 1);
}

TEST(OffsetSurfaceEvaluator, ApproximatedOffsetSphereMatchesTheExactOne) {
    auto sphere = GeometricFactory::createGeoSphere(kOrigin, kZ, kX, 2.0);
    const Box2 box(Point2(0.2, -0.8), Point2(1.8, 0.8));
    Vectora::GeoOffsetSurfaceEvaluator evaluator(*sphere, &box);
    ASSERT_TRUE(evaluator.setDistanceTolerance(1e-4));
    evaluator.setOffsetDistance(0.5);
    Vectora::BSplineSurfaceTemplateS single{{5, 5}, {{}, {}}};
    single.knots[0] = {0.2, 0.2, 0.2, 0.2, 0.2, 0.2, 1.8, 1.8, 1.8, 1.8, 1.8, 1.8};
    single.knots[1] = {-0.8, -0.8, -0.8, -0.8, -0.8, -0.8, 0.8, 0.8, 0.8, 0.8, 0.8, 0.8};
    auto approximator = Vectora::GeoGrevilleSurfaceApproximatorI::create();
    auto result = Vectora::GeoResultSurfaceI::create();
    approximator->execute(evaluator, single, *result, nullptr, nullptr, nullptr);
    ASSERT_EQ(result->getStatus(), 0);
    auto surface = result->takeSurface();
    ASSERT_TRUE(surface);
    double worst = 0.0;
    for (double u : linspace(0.2, 1.8, 15))
        for (double v : linspace(-0.8, 0.8, 15)) {
            Point3 p;
            surface->evalPoint(u, v, p);
            worst = std::max(worst, std::fabs(p.length() - 2.5));
        }
    EXPECT_LT(worst, 1.01e-4);
}
