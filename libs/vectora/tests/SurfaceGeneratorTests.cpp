// Draft and extrude surface generators.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <numerix/LogCapture.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoDraftSurfaceFunctionI.h>
#include <vectora/GeoDraftSurfaceGeneratorI.h>
#include <vectora/GeoExtrudeSurfaceGeneratorI.h>
#include <vectora/GeoResultSurfaceI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Box2 = Numerix::AABBT<double, 2>;

namespace {

const double kOrigin[3] = {0, 0, 0};
const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

std::unique_ptr<Vectora::GeoBSplineSurfaceI> takeBSpline(Vectora::GeoResultSurfaceI& result) {
    std::unique_ptr<Vectora::GeoSurfaceI> surface = result.takeSurface();
    auto* bspline = dynamic_cast<Vectora::GeoBSplineSurfaceI*>(surface.get());
    if (!bspline) return nullptr;
    surface.release();
    return std::unique_ptr<Vectora::GeoBSplineSurfaceI>(bspline);
}

// Largest distance between two surfaces at equal parameters on a grid.
double gridDeviation(const Vectora::GeoSurfaceFunctionI& a, const Vectora::GeoSurfaceFunctionI& b, const Box2& box) {
    double worst = 0.0;
    for (int j = 0; j <= 12; ++j)
        for (int i = 0; i <= 12; ++i) {
            const double u = box.getMin()[0] + (box.getMax()[0] - box.getMin()[0]) * i / 12.0;
            const double v = box.getMin()[1] + (box.getMax()[1] - box.getMin()[1]) * j / 12.0;
            Point3 p;
            Point3 q;
            a.evalPoint(u, v, p);
            b.evalPoint(u, v, q);
            worst = std::max(worst, (p - q).length());
        }
    return worst;
}

} // namespace

TEST(DraftSurfaceGenerator, FollowsTheDraftFunctionAndRefusesAZeroDirection) {
    auto circle = GeometricFactory::createGeoCircle(kOrigin, kZ, kX, 5.0);
    const Range u(0, std::numbers::pi);
    const Range v(0, 2);
    std::unique_ptr<Vectora::GeoDraftSurfaceGeneratorI> generator(
        Vectora::GeoDraftSurfaceGeneratorI::createDraftSurfaceGenerator());
    auto result = Vectora::GeoResultSurfaceI::create();
    Numerix::LogCapture log;
    EXPECT_FALSE(generator->setDraftDirection(Point3(0, 0, 0)));
    generator->execute(*circle, u, v, *result, nullptr);
    EXPECT_EQ(result->getStatus(), Vectora::eGeoOutOfRange);
    EXPECT_FALSE(result->takeSurface());

    ASSERT_TRUE(generator->setDraftDirection(Point3(0, 0, 3)));
    ASSERT_TRUE(generator->setDistanceTolerance(1e-4));
    auto reference = GeometricFactory::createDraftSurfaceFunction(*circle);
    ASSERT_TRUE(reference);
    reference->setDraftDirection(Point3(0, 0, 1));
    reference->setDraftAngle(80, 0);
    reference->setTolerance(1e-4);
    std::unique_ptr<Vectora::GeoBSplineSurfaceI> surfaces[2];
    const std::pair<double, int> angles[2] = {{80.0, 0}, {80.0 / 180.0 * std::numbers::pi, 1}};
    for (int k = 0; k < 2; ++k) {
        generator->setDraftAngle(angles[k].first, angles[k].second);
        generator->execute(*circle, u, v, *result, nullptr);
        ASSERT_EQ(result->getStatus(), 0);
        surfaces[k] = takeBSpline(*result);
        ASSERT_TRUE(surfaces[k]);
        EXPECT_LT(gridDeviation(*surfaces[k], *reference, Box2(Point2(0, 0), Point2(std::numbers::pi, 2))), 2e-4);
    }
    EXPECT_LT(gridDeviation(*surfaces[0], *surfaces[1], Box2(Point2(0, 0), Point2(std::numbers::pi, 2))), 1e-12);
}

TEST(ExtrudeSurfaceGenerator, ExtendsACylinderPatchBeyondItsBox) {
    auto cylinder = GeometricFactory::createGeoCylinder(kOrigin, kZ, kX, 4.0);
    const Box2 box(Point2(0, 0), Point2(1, 2));
    std::unique_ptr<Vectora::GeoExtrudeSurfaceGeneratorI> generator(
        Vectora::GeoExtrudeSurfaceGeneratorI::createExtrudeSurfaceGenerator());
    ASSERT_TRUE(generator->setDistanceTolerance(1e-4));
    auto result = Vectora::GeoResultSurfaceI::create();

    generator->execute(*cylinder, box, box, *result, nullptr, nullptr);
    ASSERT_EQ(result->getStatus(), 0);
    auto same = takeBSpline(*result);
    ASSERT_TRUE(same);
    std::vector<int> multiplicities;
    same->getDistinctKnotMultiplicities(0, multiplicities);
    ASSERT_GE(multiplicities.size(), 2u);
    EXPECT_EQ(multiplicities.front(), 6);
    for (std::size_t i = 1; i + 1 < multiplicities.size(); ++i) EXPECT_EQ(multiplicities[i], 3);
    EXPECT_LT(gridDeviation(*same, *cylinder, box), 1.01e-4);

    const Box2 target(Point2(-0.5, -1), Point2(1.5, 3));
    generator->execute(*cylinder, box, target, *result, nullptr, nullptr);
    ASSERT_EQ(result->getStatus(), 0);
    auto extended = takeBSpline(*result);
    ASSERT_TRUE(extended);
    Box2 parameters;
    ASSERT_TRUE(extended->getParameterBox(parameters));
    EXPECT_EQ(parameters.getMin()[0], -0.5);
    EXPECT_EQ(parameters.getMax()[1], 3.0);
    EXPECT_LT(gridDeviation(*extended, *cylinder, box), 1.01e-4);
}

TEST(ExtrudeSurfaceGenerator, NarrowBoxesAndVanishingDerivatives) {
    auto cylinder = GeometricFactory::createGeoCylinder(kOrigin, kZ, kX, 4.0);
    std::unique_ptr<Vectora::GeoExtrudeSurfaceGeneratorI> generator(
        Vectora::GeoExtrudeSurfaceGeneratorI::createExtrudeSurfaceGenerator());
    auto result = Vectora::GeoResultSurfaceI::create();
    // 5 hu = 5 * 0.01 / 4: a box narrower than that in u.
    const Box2 narrow(Point2(0, 0), Point2(0.01, 2));
    generator->execute(*cylinder, narrow, narrow, *result, nullptr, nullptr);
    ASSERT_GE(result->getStatus(), 0);
    auto strip = takeBSpline(*result);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->getSpanCount(0), 1);

    // Every column of poles the same point: no length in u.
    std::vector<Point3> poles;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) poles.emplace_back(0, j, 0);
    auto flat = GeometricFactory::createGeoBSplineSurface(1, 1, false, false, {0, 0, 1, 1}, {0, 0, 1, 1}, poles, false);
    Numerix::LogCapture log;
    const Box2 unit(Point2(0, 0), Point2(1, 1));
    generator->execute(*flat, unit, unit, *result, nullptr, nullptr);
    EXPECT_EQ(result->getStatus(), Vectora::eGeoDegenerate);
    EXPECT_FALSE(result->takeSurface());
}
