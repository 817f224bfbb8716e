// Greville curve approximator: reproduction, refinement, limits, fall-backs,
// and approximations re-measured with Open CASCADE.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include <GeomAPI_ProjectPointOnCurve.hxx>

#include <numerix/LogCapture.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCurveEvaluator.h>
#include <vectora/GeoEllipseI.h>
#include <vectora/GeoGrevilleCurveApproximatorI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeometricFactory.h>

#include "OcctReference.h"

using Vectora::GeometricFactory;
using Vectora::GeoGrevilleCurveApproximatorI;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

namespace {

const double kOrigin[3] = {0, 0, 0};
const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

std::unique_ptr<Vectora::GeoBSplineCurveI> takeBSpline(Vectora::GeoResultCurveI& result) {
    std::unique_ptr<Vectora::GeoCurveI> curve = result.takeCurve(nullptr);
    auto* bspline = dynamic_cast<Vectora::GeoBSplineCurveI*>(curve.get());
    if (!bspline) return nullptr;
    curve.release();
    return std::unique_ptr<Vectora::GeoBSplineCurveI>(bspline);
}

// Largest distance from dense samples of the target to the approximation,
// measured by Open CASCADE on a twin of the approximation.
double occtDeviation(const Vectora::GeoCurveFunctionI& target, const Range& range,
                     const Vectora::GeoBSplineCurveI& approximation) {
    std::vector<double> knots;
    std::vector<Point3> poles;
    approximation.getKnots(knots);
    approximation.getControlPoints(poles);
    Handle(Geom_BSplineCurve) twin = occt_reference::makeCurve(approximation.getDegree(), knots, poles, nullptr);
    double worst = 0.0;
    for (int i = 0; i <= 1000; ++i) {
        Point3 p;
        target.evalPoint(range.getLower() + (range.getUpper() - range.getLower()) * i / 1000.0, p);
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p[0], p[1], p[2]), twin);
        if (projection.NbPoints() == 0) return 1e300;
        worst = std::max(worst, projection.LowerDistance());
    }
    return worst;
}

// Fails every getPoints call after the first `allowed` ones.
class FailingLater final : public Vectora::GeoCurveEvaluatorI {
public:
    FailingLater(const Vectora::GeoCurveFunctionI& curve, int allowed) : m_inner(curve), m_allowed(allowed) {
        m_inner.setDistanceTolerance(1e-9);
    }
    int getPoints(const std::vector<double>& t, std::vector<Point3>& points) const override {
        if (m_calls++ >= m_allowed) return Vectora::eGeoFailed;
        return m_inner.getPoints(t, points);
    }
    int getPoint(double t, double* point) const override { return m_inner.getPoint(t, point); }
    int evalPrecision(const Vectora::GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                      const std::vector<bool>& flags, Vectora::CurveEvaluationResultS& result) const override {
        return m_inner.evalPrecision(approximation, parameters, flags, result);
    }

private:
    Vectora::GeoCurveEvaluator m_inner;
    int m_allowed;
    mutable int m_calls = 0;
};

} // namespace

TEST(GrevilleCurveApproximator, PolynomialTargetIsReproducedWithoutNewKnots) {
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    const std::vector<Point3> poles = {Point3(0, 0, 0), Point3(1, 3, 1), Point3(2, -1, 2), Point3(4, 0, 0)};
    auto cubic = GeometricFactory::createGeoBSplineCurve(3, 3, false, knots, poles, false);
    auto approximator = GeoGrevilleCurveApproximatorI::create();
    auto result = Vectora::GeoResultCurveI::create();
    Vectora::BSplineCurveTemplateS single{3, knots};
    approximator->execute(*cubic, single, *result);
    EXPECT_EQ(result->getStatus(), 0);
    auto curve = takeBSpline(*result);
    ASSERT_TRUE(curve);
    std::vector<double> out;
    curve->getKnots(out);
    EXPECT_EQ(out, knots);
    std::vector<Point3> outPoles;
    curve->getControlPoints(outPoles);
    for (std::size_t i = 0; i < poles.size(); ++i) EXPECT_LT((outPoles[i] - poles[i]).length(), 1e-12);
}

TEST(GrevilleCurveApproximator, ApproximationsMeetTheToleranceMeasuredIndependently) {
    auto circle = GeometricFactory::createGeoCircle(kOrigin, kZ, kX, 10.0);
    const double major[3] = {1, 1, 0};
    const double minor[3] = {-1, 1, 1};
    auto ellipse = GeometricFactory::createGeoEllipse(3, kOrigin, major, minor, 5.0, 1.5);
    ASSERT_TRUE(circle && ellipse);
    struct Case {
        const Vectora::GeoCurveFunctionI* target;
        Range range;
        double tolerance;
    };
    const Case cases[] = {
        {circle.get(), Range(0, std::numbers::pi / 2), 1e-3},
        {circle.get(), Range(0.3, 2 * std::numbers::pi - 0.3), 1e-6},
        {ellipse.get(), Range(0, 2 * std::numbers::pi), 1e-5},
    };
    for (const Case& c : cases) {
        auto approximator = GeoGrevilleCurveApproximatorI::create();
        ASSERT_TRUE(approximator->setDistanceTolerance(c.tolerance));
        auto result = Vectora::GeoResultCurveI::create();
        approximator->execute(*c.target, c.range, *result);
        ASSERT_EQ(result->getStatus(), 0) << c.tolerance;
        auto curve = takeBSpline(*result);
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->getDegree(), 5);
        EXPECT_LE(occtDeviation(*c.target, c.range, *curve), c.tolerance * 1.01) << c.tolerance;
    }
}

TEST(GrevilleCurveApproximator, InsertedKnotsKeepC2AndLimitsGiveStatusFour) {
    auto circle = GeometricFactory::createGeoCircle(kOrigin, kZ, kX, 10.0);
    const Range range(0, 3.0);
    for (int degree : {3, 5}) {
        auto approximator = GeoGrevilleCurveApproximatorI::create();
        approximator->setDistanceTolerance(1e-7);
        auto result = Vectora::GeoResultCurveI::create();
        Vectora::BSplineCurveTemplateS single{degree, {}};
        single.knots.assign(degree + 1, 0.0);
        single.knots.insert(single.knots.end(), degree + 1, 3.0);
        approximator->execute(*circle, single, *result);
        ASSERT_EQ(result->getStatus(), 0);
        auto curve = takeBSpline(*result);
        std::vector<int> multiplicities;
        curve->getDistinctKnotMultiplicities(multiplicities);
        ASSERT_GT(multiplicities.size(), 2u);
        for (std::size_t i = 1; i + 1 < multiplicities.size(); ++i)
            EXPECT_EQ(multiplicities[i], std::max(degree - 2, 1));

        // One iteration measures once and never refines.
        ASSERT_TRUE(approximator->setMaxIterationCount(1));
        approximator->execute(*circle, single, *result);
        EXPECT_EQ(result->getStatus(), Vectora::eGeoNotConverged);
        curve = takeBSpline(*result);
        ASSERT_TRUE(curve);
        EXPECT_EQ(curve->getSpanCount(), 1);
    }
}

TEST(GrevilleCurveApproximator, LaterEvaluationFailureKeepsThePreviousCurve) {
    auto circle = GeometricFactory::createGeoCircle(kOrigin, kZ, kX, 10.0);
    const Vectora::BSplineCurveTemplateS single{3, {0, 0, 0, 0, 3, 3, 3, 3}};
    auto approximator = GeoGrevilleCurveApproximatorI::create();
    auto result = Vectora::GeoResultCurveI::create();
    Numerix::LogCapture log;

    FailingLater failsSecond(*circle, 1);
    approximator->execute(3, single, failsSecond, *result);
    EXPECT_EQ(result->getStatus(), Vectora::eGeoNotConverged);
    auto curve = takeBSpline(*result);
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->getSpanCount(), 1);

    FailingLater failsFirst(*circle, 0);
    approximator->execute(3, single, failsFirst, *result);
    EXPECT_EQ(result->getStatus(), Vectora::eGeoFailed);
    EXPECT_FALSE(result->takeCurve(nullptr));
    EXPECT_TRUE(log.contains(L"getPoints() was failed."));
}

TEST(GrevilleCurveApproximator, DegenerateInputAndSettings) {
    const std::vector<double> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    const std::vector<Point3> same(4, Point3(1, 2, 3));
    auto point = GeometricFactory::createGeoBSplineCurve(3, 3, false, knots, same, false);
    auto approximator = GeoGrevilleCurveApproximatorI::create();
    auto result = Vectora::GeoResultCurveI::create();
    approximator->execute(*point, Range(0, 1), *result);
    EXPECT_EQ(result->getStatus(), Vectora::eGeoDegenerate);
    EXPECT_FALSE(result->takeCurve(nullptr));

    EXPECT_FALSE(approximator->setDistanceTolerance(0.0));
    EXPECT_FALSE(approximator->setMaxIterationCount(0));
    EXPECT_TRUE(approximator->setAngleTolerance(30, 0));
    EXPECT_TRUE(approximator->setAngleTolerance(0.5, 1));
    EXPECT_FALSE(approximator->setAngleTolerance(1, 2));
    EXPECT_FALSE(approximator->setAngleTolerance(-1, 0));
}
