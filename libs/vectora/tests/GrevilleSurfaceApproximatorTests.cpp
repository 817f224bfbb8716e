// Greville surface approximator: reproduction, tolerance re-measured with
// Open CASCADE, limits, annotations and failures.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include <GeomAPI_ProjectPointOnSurf.hxx>

#include <numerix/LogCapture.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoGrevilleSurfaceApproximatorI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoResultSurfaceI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoSurfaceEvaluator.h>
#include <vectora/GeometricFactory.h>

#include "OcctReference.h"

using Vectora::GeometricFactory;
using Vectora::GeoGrevilleSurfaceApproximatorI;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

namespace {

std::unique_ptr<Vectora::GeoSphereI> sphere(double radius) {
    const double centre[3] = {0, 0, 0};
    const double axis[3] = {0, 0, 1};
    const double reference[3] = {1, 0, 0};
    return GeometricFactory::createGeoSphere(centre, axis, reference, radius);
}

std::unique_ptr<Vectora::GeoBSplineSurfaceI> takeBSpline(Vectora::GeoResultSurfaceI& result) {
    std::unique_ptr<Vectora::GeoSurfaceI> surface = result.takeSurface();
    auto* bspline = dynamic_cast<Vectora::GeoBSplineSurfaceI*>(surface.get());
    if (!bspline) return nullptr;
    surface.release();
    return std::unique_ptr<Vectora::GeoBSplineSurfaceI>(bspline);
}

// Fails every getPoints call after the first `allowed` ones.
class FailingLater final : public Vectora::GeoSurfaceEvaluatorI {
public:
    FailingLater(const Vectora::GeoSurfaceFunctionI& surface, int allowed) : m_inner(surface), m_allowed(allowed) {
        m_inner.setDistanceTolerance(1e-9);
    }
    int getPoints(const std::vector<double>& u, const std::vector<double>& v,
                  std::vector<Point3>& points) const override {
        if (m_calls++ >= m_allowed) return Vectora::eGeoFailed;
        return m_inner.getPoints(u, v, points);
    }
    int getPoint(double u, double v, double* point) const override { return m_inner.getPoint(u, v, point); }
    int evalPrecision(const Vectora::GeoBSplineSurfaceI& s, const std::vector<Point2>& uv, const std::vector<bool>& uf,
                      const std::vector<bool>& vf, Vectora::SurfaceEvaluationResultS& r) const override {
        return m_inner.evalPrecision(s, uv, uf, vf, r);
    }
    int evalPrecision(const Vectora::GeoBSplineSurfaceI& s, const std::vector<double>& u, const std::vector<double>& v,
                      const std::vector<bool>& uf, const std::vector<bool>& vf,
                      Vectora::SurfaceEvaluationResultS& r) const override {
        return m_inner.evalPrecision(s, u, v, uf, vf, r);
    }

private:
    Vectora::GeoSurfaceEvaluator m_inner;
    int m_allowed;
    mutable int m_calls = 0;
};

} // namespace

TEST(GrevilleSurfaceApproximator, PolynomialSurfaceIsReproducedAtOnce) {
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<Point3> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) poles.emplace_back(i, j, std::sin(i + 2.0 * j));
    auto patch = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, knots, knots, poles, false);
    auto approximator = GeoGrevilleSurfaceApproximatorI::create();
    auto result = Vectora::GeoResultSurfaceI::create();
    approximator->execute(*patch, Range(0, 1), Range(0, 1), *result, nullptr, nullptr, nullptr);
    EXPECT_EQ(result->getStatus(), 0);
    auto surface = takeBSpline(*result);
    ASSERT_TRUE(surface);
    EXPECT_EQ(surface->getSpanCount(0), 1);
    EXPECT_EQ(surface->getSpanCount(1), 1);
}

TEST(GrevilleSurfaceApproximator, SpherePatchMeetsTheToleranceMeasuredByOpenCascade) {
    auto ball = sphere(10.0);
    const double tolerance = 1e-4;
    auto approximator = GeoGrevilleSurfaceApproximatorI::create();
    ASSERT_TRUE(approximator->setDistanceTolerance(tolerance));
    auto result = Vectora::GeoResultSurfaceI::create();
    // The box form: (u, v) lower corner then upper corner.
    approximator->execute(*ball, Numerix::AABBT<double, 2>(Point2(0.2, -0.6), Point2(2.0, 0.9)), *result, nullptr,
                          nullptr, nullptr);
    ASSERT_EQ(result->getStatus(), 0);
    auto surface = takeBSpline(*result);
    ASSERT_TRUE(surface);
    Numerix::AABBT<double, 2> box;
    ASSERT_TRUE(surface->getParameterBox(box));
    EXPECT_EQ(box.getMin()[0], 0.2);
    EXPECT_EQ(box.getMax()[1], 0.9);

    std::vector<double> uKnots;
    std::vector<double> vKnots;
    std::vector<Point3> poles;
    surface->getKnots(0, uKnots);
    surface->getKnots(1, vKnots);
    surface->getControlPoints(poles);
    Handle(Geom_BSplineSurface) twin = occt_reference::makeSurface(
        surface->getDegree(0), surface->getDegree(1), uKnots, vKnots, surface->getControlPointCount(0),
        surface->getControlPointCount(1), poles, nullptr);
    double worst = 0.0;
    for (int j = 0; j <= 17; ++j)
        for (int i = 0; i <= 19; ++i) {
            Point3 p;
            ball->evalPoint(0.2 + 1.8 * i / 19.0, -0.6 + 1.5 * j / 17.0, p);
            GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p[0], p[1], p[2]), twin);
            ASSERT_GT(projection.NbPoints(), 0);
            worst = std::max(worst, projection.LowerDistance());
        }
    EXPECT_LE(worst, tolerance * 1.01);
}

TEST(GrevilleSurfaceApproximator, MissedToleranceGivesStatusFourAndAnAnnotation) {
    auto ball = sphere(10.0);
    auto* annotations = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    ASSERT_TRUE(annotations);
    annotations->clear();
    annotations->setEnabled(PAnnotation::eAnnotationApproxSurface, true);
    auto approximator = GeoGrevilleSurfaceApproximatorI::create();
    approximator->setDistanceTolerance(1e-9);
    approximator->setMaxIterationCount(1);
    auto result = Vectora::GeoResultSurfaceI::create();
    approximator->execute(*ball, Range(0, 3), Range(-1, 1), *result, nullptr, nullptr, nullptr);
    EXPECT_EQ(result->getStatus(), Vectora::eGeoNotConverged);
    EXPECT_TRUE(result->takeSurface());
    EXPECT_EQ(annotations->getNumberOfAnnotations(PAnnotation::eAnnotationApproxSurface), 1u);
    annotations->setEnabled(PAnnotation::eAnnotationApproxSurface, false);
    annotations->clear();
}

TEST(GrevilleSurfaceApproximator, CurvesAreSampledOrSkippedAndLaterFailuresLeaveNoSurface) {
    auto ball = sphere(10.0);
    const double o[2] = {0.5, 0.0};
    const double d[2] = {0.0, 1.0};
    auto uvLine = GeometricFactory::createGeoLine(2, o, d);
    const double o3[3] = {0, 0, 0};
    const double d3[3] = {1, 0, 0};
    auto spaceLine = GeometricFactory::createGeoLine(3, o3, d3);
    const GeoGrevilleSurfaceApproximatorI::Curves curves = {
        {-0.5, 0.5, uvLine.get()}, {0, 1, spaceLine.get()}, {0, 1, nullptr}};
    const GeoGrevilleSurfaceApproximatorI::Points points = {Point2(0.25, 0.1), Point2(1.5, -0.3)};
    auto approximator = GeoGrevilleSurfaceApproximatorI::create();
    approximator->setDistanceTolerance(1e-4);
    approximator->setAngleCheckMode(1);
    auto result = Vectora::GeoResultSurfaceI::create();
    approximator->execute(*ball, Range(0, 2), Range(-0.8, 0.8), *result, &curves, &points, nullptr);
    EXPECT_EQ(result->getStatus(), 0);
    EXPECT_TRUE(result->takeSurface());

    Numerix::LogCapture log;
    const Vectora::BSplineSurfaceTemplateS single{{3, 3}, {{0, 0, 0, 0, 2, 2, 2, 2}, {-1, -1, -1, -1, 1, 1, 1, 1}}};
    FailingLater failsSecond(*ball, 1);
    approximator->execute(failsSecond, single, *result, nullptr, nullptr, nullptr);
    EXPECT_EQ(result->getStatus(), Vectora::eGeoFailed);
    EXPECT_FALSE(result->takeSurface());
}
