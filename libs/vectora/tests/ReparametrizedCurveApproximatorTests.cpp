// Reparametrised curve approximator: chord-length cubic B-splines of curve
// stretches, checked against the exact curves through Open CASCADE.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include <GeomAPI_ProjectPointOnCurve.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoReparametrizedCurveApproximatorI.h>
#include <vectora/GeoResultCurveI.h>

#include "OcctReference.h"

using Vectora::GeoReparametrizedCurveApproximatorI;
using Point3 = Numerix::PointT<double, 3>;

namespace {

// A 3D curve given by a function of (t, derivative order); fails with -1 at
// the parameters inside the refused interval.
class FunctionCurve final : public Vectora::GeoCurveFunctionI {
public:
    using Fn = std::function<Point3(double, int)>;
    explicit FunctionCurve(Fn fn, double refuseFrom = 1.0, double refuseTo = -1.0)
        : m_fn(std::move(fn)), m_refuseFrom(refuseFrom), m_refuseTo(refuseTo) {}
    void log(LoggerI&, ELogLevel) const override {}
    int getGeometricType() const override { return 26; }
    int getDimension() const override { return 3; }
    int getMaxDerivativeOrder() const override { return 2; }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& r, double) const override {
        r.clear();
        return true;
    }
    bool getPeriodicity(int* kind, Numerix::RangeT<double>*) const override {
        *kind = 2;
        return true;
    }
    using GeoCurveFunctionI::evalDeriv1;
    using GeoCurveFunctionI::evalDeriv2;
    using GeoCurveFunctionI::evalDeriv3;
    using GeoCurveFunctionI::evalPoint;
    int evalPoint(double t, double* p) const override { return write(t, 0, p); }
    int evalDeriv1(double t, double* p, int) const override { return write(t, 1, p); }
    int evalDeriv2(double t, double* p, int) const override { return write(t, 2, p); }
    int evalDeriv3(double, double*, int) const override { return Vectora::eGeoNotSupported; }
    int evalDerivatives(Point3* rows, double t, int order, int) const override {
        for (int k = 0; k <= order; ++k)
            if (int s = write(t, k, rows[k].data()); s != 0) return s;
        return 0;
    }

private:
    int write(double t, int k, double* p) const {
        if (t >= m_refuseFrom && t <= m_refuseTo) return Vectora::eGeoFailed;
        const Point3 q = m_fn(t, k);
        for (int i = 0; i < 3; ++i) p[i] = q[i];
        return 0;
    }
    Fn m_fn;
    double m_refuseFrom;
    double m_refuseTo;
};

struct Outcome {
    int status = 0;
    std::unique_ptr<Vectora::GeoBSplineCurveI> curve;
};

Outcome approximate(const Vectora::GeoCurveFunctionI& curve, double a, double b, double tolerance = 0.01,
                    int passes = 0) {
    auto worker = GeoReparametrizedCurveApproximatorI::create();
    EXPECT_TRUE(worker->setDistanceTolerance(tolerance));
    if (passes > 0) {
        EXPECT_TRUE(worker->setMaxPassCount(passes));
    }
    auto holder = Vectora::GeoResultCurveI::create();
    const double range[2] = {a, b};
    worker->execute(curve, range, *holder);
    Outcome out;
    out.status = holder->getStatus();
    auto taken = holder->takeCurve(nullptr);
    out.curve.reset(dynamic_cast<Vectora::GeoBSplineCurveI*>(taken.release()));
    return out;
}

Handle(Geom_BSplineCurve) twin(const Vectora::GeoBSplineCurveI& curve) {
    std::vector<double> knots;
    std::vector<Point3> poles;
    curve.getKnots(knots);
    curve.getControlPoints(poles);
    return occt_reference::makeCurve(curve.getDegree(), knots, poles, nullptr);
}

// Largest distance from dense samples of the exact curve to the approximation.
double worstDeviation(const FunctionCurve& exact, double a, double b, const Vectora::GeoBSplineCurveI& curve) {
    Handle(Geom_BSplineCurve) reference = twin(curve);
    double worst = 0.0;
    for (int i = 0; i <= 400; ++i) {
        Point3 p;
        exact.evalPoint(a + (b - a) * i / 400.0, p);
        GeomAPI_ProjectPointOnCurve projection(gp_Pnt(p[0], p[1], p[2]), reference);
        if (projection.NbPoints() == 0) return 1e9;
        worst = std::max(worst, projection.LowerDistance());
    }
    return worst;
}

Point3 helix(double t, int k) {
    // Helix of radius 3 and pitch 2 pi, run with the uneven parameter t^2.
    const double s = t * t;
    const double ds = 2 * t;
    const Point3 d0(3 * std::cos(s), 3 * std::sin(s), s);
    const Point3 d1(-3 * std::sin(s), 3 * std::cos(s), 1.0);
    const Point3 d2(-3 * std::cos(s), -3 * std::sin(s), 0.0);
    if (k == 0) return d0;
    if (k == 1) return d1 * ds;
    return d2 * (ds * ds) + d1 * 2.0;
}

Point3 line(double t, int k) {
    if (k == 0) return Point3(1 + 2 * t, -t, 3 * t);
    if (k == 1) return Point3(2, -1, 3);
    return Point3(0, 0, 0);
}

// A straight line along x with a narrow bump at x = 0.25.
Point3 bumpedLine(double t, int k) {
    const double w = 0.02;
    const double g = std::exp(-std::pow((t - 0.25) / w, 2));
    if (k == 0) return Point3(t, g, 0);
    if (k == 1) return Point3(1, g * (-2 * (t - 0.25) / (w * w)), 0);
    return Point3(0, g * (std::pow(2 * (t - 0.25) / (w * w), 2) - 2 / (w * w)), 0);
}

TEST(ReparametrizedCurveApproximator, FitsWithinToleranceAndRunsAtUnitSpeed) {
    struct Case {
        const char* name;
        FunctionCurve::Fn fn;
        double a, b, tolerance;
    };
    const Case cases[] = {
        {"helix", helix, 0.5, 2.5, 0.01},
        {"helix fine", helix, 0.0, 2.0, 1e-4},
        {"line", line, -1.0, 2.0, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FunctionCurve exact(c.fn);
        const Outcome out = approximate(exact, c.a, c.b, c.tolerance);
        ASSERT_EQ(out.status, Vectora::eGeoSuccess);
        ASSERT_TRUE(out.curve);
        EXPECT_EQ(out.curve->getDegree(), 3);
        EXPECT_LE(worstDeviation(exact, c.a, c.b, *out.curve), 2 * c.tolerance);
        // Ends kept, and the parameter is close to arc length.
        Numerix::RangeT<double> range;
        ASSERT_TRUE(out.curve->getParameterRange(range));
        EXPECT_DOUBLE_EQ(range.getLower(), 0.0);
        Point3 start, end, expectedStart, expectedEnd;
        out.curve->evalPoint(range.getLower(), start);
        out.curve->evalPoint(range.getUpper(), end);
        exact.evalPoint(c.a, expectedStart);
        exact.evalPoint(c.b, expectedEnd);
        EXPECT_LT((start - expectedStart).length(), 1e-9);
        EXPECT_LT((end - expectedEnd).length(), 1e-9);
        for (int i = 1; i < 20; ++i) {
            Point3 d1;
            out.curve->evalDeriv1(range.getLower() + range.getLength() * i / 20.0, d1, -1);
            EXPECT_NEAR(d1.length(), 1.0, 0.05);
        }
    }
}

TEST(ReparametrizedCurveApproximator, StraightLineNeedsNoSplit) {
    const FunctionCurve exact(line);
    const Outcome out = approximate(exact, 0.0, 1.0);
    ASSERT_EQ(out.status, Vectora::eGeoSuccess);
    ASSERT_TRUE(out.curve);
    EXPECT_EQ(out.curve->getSpanCount(), 2);
}

TEST(ReparametrizedCurveApproximator, QuarterPointStrayingIsSampled) {
    // Samples at 0, 1, 2 and the midpoint 0.5 miss the bump; the first
    // quarter point 0.25 is on top of it.
    const FunctionCurve exact(bumpedLine);
    const Outcome once = approximate(exact, 0.0, 2.0, 0.01, 1);
    EXPECT_EQ(once.status, Vectora::eGeoNotConverged);
    ASSERT_TRUE(once.curve);
    EXPECT_EQ(once.curve->getSpanCount(), 2);

    const Outcome twice = approximate(exact, 0.0, 2.0, 0.01, 2);
    ASSERT_TRUE(twice.curve);
    EXPECT_EQ(twice.curve->getSpanCount(), 3);
    GeomAPI_ProjectPointOnCurve top(gp_Pnt(0.25, 1.0, 0.0), twin(*twice.curve));
    ASSERT_GT(top.NbPoints(), 0);
    EXPECT_LT(top.LowerDistance(), 1e-9);

    const Outcome full = approximate(exact, 0.0, 2.0, 0.01);
    EXPECT_GE(full.status, 0);
    ASSERT_TRUE(full.curve);
    EXPECT_LE(worstDeviation(exact, 0.0, 2.0, *full.curve), 0.02);
}

TEST(ReparametrizedCurveApproximator, EvaluationFailureGivesNoCurve) {
    const FunctionCurve exact(helix, 0.9, 1.1);
    const Outcome out = approximate(exact, 0.0, 2.0);
    EXPECT_EQ(out.status, Vectora::eGeoFailed);
    EXPECT_FALSE(out.curve);
}

TEST(ReparametrizedCurveApproximator, SettersRefuseNonPositiveValues) {
    auto worker = GeoReparametrizedCurveApproximatorI::create();
    ASSERT_TRUE(worker);
    EXPECT_FALSE(worker->setDistanceTolerance(-0.5));
    EXPECT_FALSE(worker->setDistanceTolerance(0.0));
    EXPECT_FALSE(worker->setMaxPassCount(0));
    // The defaults stay: a coarse fit of the helix is still accurate to 0.01.
    const FunctionCurve exact(helix);
    auto holder = Vectora::GeoResultCurveI::create();
    const double range[2] = {0.5, 2.5};
    worker->execute(exact, range, *holder);
    EXPECT_EQ(holder->getStatus(), Vectora::eGeoSuccess);
    auto curve = holder->takeCurve(nullptr);
    auto* spline = dynamic_cast<Vectora::GeoBSplineCurveI*>(curve.get());
    ASSERT_TRUE(spline);
    EXPECT_LE(worstDeviation(exact, 0.5, 2.5, *spline), 0.02);
}

} // namespace
