// Curve and surface result holders: ownership hand-over, ranges and statuses.
#include <gtest/gtest.h>

#include <memory>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoResultCurveContainerI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeoResultSurfaceI.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoOffsetSurfaceI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoRuledSurfaceI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoSurfaceOfRevolutionI.h>
#include <vectora/GeoTabulatedCylinderI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeometricFactory.h>

using Vectora::GeometricFactory;
using Range = Numerix::RangeT<double>;

namespace {

std::unique_ptr<Vectora::GeoCurveI> someLine() { return GeometricFactory::createGeoLine(3); }

TEST(AnalyticResultCurve, TakeFillsTheRange) {
    auto holder = Vectora::GeoResultCurveI::create();
    ASSERT_TRUE(holder);
    EXPECT_EQ(0, holder->getStatus());
    Range range(7, 8);
    EXPECT_FALSE(holder->takeCurve(&range));
    EXPECT_EQ(Range(7, 8), range);

    holder->setCurve(someLine(), nullptr);
    auto curve = holder->takeCurve(&range);
    ASSERT_TRUE(curve);
    EXPECT_EQ(Range(-1e14, 1e14), range);
    EXPECT_FALSE(holder->takeCurve(nullptr));

    const Range stored(1, 2);
    holder->setCurve(someLine(), &stored);
    holder->takeCurve(&range);
    EXPECT_EQ(stored, range);
    std::unique_ptr<Vectora::GeoResultCurveI> raw(Vectora::GeoResultCurveI::createResultCurve());
    EXPECT_TRUE(raw);
}

TEST(AnalyticResultCurveContainer, GrowsAndKeepsEntries) {
    std::unique_ptr<Vectora::GeoResultCurveContainerI> box(
        Vectora::GeoResultCurveContainerI::createResultCurveContainer());
    ASSERT_TRUE(box);
    EXPECT_EQ(Vectora::eGeoWrongDimension, box->getStatus());
    EXPECT_EQ(0, box->getNumberOfCurves());
    EXPECT_FALSE(box->setCurve(-1, someLine(), nullptr));
    EXPECT_TRUE(box->setCurve(3, someLine(), nullptr));
    EXPECT_EQ(4, box->getNumberOfCurves());
    std::unique_ptr<Vectora::GeoCurveI> out = someLine();
    Range range(5, 6);
    EXPECT_TRUE(box->takeCurve(0, out, &range));
    EXPECT_FALSE(out);
    EXPECT_EQ(Range(5, 6), range);
    EXPECT_FALSE(box->takeCurve(5, out, &range));
    EXPECT_FALSE(box->takeCurve(-1, out, &range));

    box->setStatus(0);
    box->clearCurves();
    EXPECT_EQ(Vectora::eGeoWrongDimension, box->getStatus());
    const Range stored(2, 3);
    box->addCurve(someLine(), &stored);
    EXPECT_TRUE(box->takeCurve(0, out, &range));
    EXPECT_TRUE(out);
    EXPECT_EQ(stored, range);
    range = Range(0, 0);
    EXPECT_TRUE(box->takeCurve(0, out, &range));
    EXPECT_FALSE(out);
    EXPECT_EQ(stored, range);
    EXPECT_EQ(1, box->getNumberOfCurves());
}

TEST(AnalyticResultSurface, HandsTheSurfaceOver) {
    auto holder = Vectora::GeoResultSurfaceI::create();
    ASSERT_TRUE(holder);
    EXPECT_FALSE(holder->takeSurface());
    holder->setSurface(GeometricFactory::createGeoSphere());
    holder->setSurface(GeometricFactory::createGeoCylinder());
    auto surface = holder->takeSurface();
    ASSERT_TRUE(surface);
    EXPECT_EQ(13, surface->getGeometricType());
    EXPECT_FALSE(holder->takeSurface());
    holder->setStatus(-3);
    EXPECT_EQ(-3, holder->getStatus());
}

} // namespace
