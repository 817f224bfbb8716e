// Knot-vector templates: break selection, thinning, multiplicities and the
// single-span fallback.
#include <gtest/gtest.h>

#include <vector>

#include <numerix/RangeT.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoSplineCurveI.h>
#include <vectora/GeometricFactory.h>

using Vectora::BSplineOperator;
using Vectora::BSplineCurveTemplateS;
using Vectora::BSplineSurfaceTemplateS;
using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Knots = std::vector<double>;

namespace {

std::vector<Point3> poles(std::size_t count) {
    std::vector<Point3> result;
    for (std::size_t i = 0; i < count; ++i) result.emplace_back(double(i), double(i * i) * 0.1, 0.0);
    return result;
}

// Cubic with distinct knots 0..4 and a double knot at 2 (continuity 1).
std::unique_ptr<Vectora::GeoBSplineCurveI> cubicWithDoubleKnot() {
    const Knots knots = {0, 0, 0, 0, 1, 2, 2, 3, 4, 4, 4, 4};
    return GeometricFactory::createGeoBSplineCurve(3, 3, false, knots, poles(8), false);
}

std::unique_ptr<Vectora::GeoSplineCurveI> splineWithBreaks(int breakCount) {
    Knots breaks;
    for (int i = 0; i < breakCount; ++i) breaks.push_back(i);
    std::vector<double> coefficients(static_cast<std::size_t>(12 * (breakCount - 1)), 0.0);
    return GeometricFactory::createGeoSplineCurve(3, 3, breaks, coefficients);
}

Knots repeat(double value, int copies) { return Knots(static_cast<std::size_t>(copies), value); }

Knots concat(std::initializer_list<Knots> parts) {
    Knots result;
    for (const Knots& p : parts) result.insert(result.end(), p.begin(), p.end());
    return result;
}

} // namespace

TEST(BSplineTemplate, BSplineCurveBreaksKeepContinuity) {
    auto curve = cubicWithDoubleKnot();
    ASSERT_TRUE(curve);
    ASSERT_EQ(curve->getContinuity(), 1);
    struct Case {
        Range range;
        Knots expected;
    };
    const Case cases[] = {
        // Whole range: the first and last interior breaks are not carried.
        {Range(0, 4), concat({repeat(0, 4), {2, 2}, repeat(4, 4)})},
        {Range(0.5, 3.5), concat({repeat(0.5, 4), {1, 2, 2, 3}, repeat(3.5, 4)})},
        // An end on an interior knot: its span is the one below it, whose
        // last candidate lies one stride before that span.
        {Range(0.5, 3), concat({repeat(0.5, 4), {1}, repeat(3, 4)})},
    };
    for (const Case& c : cases) {
        BSplineCurveTemplateS result;
        EXPECT_EQ(BSplineOperator::setupBSplineCurveTemplate(*curve, c.range, 3, result), 0);
        EXPECT_EQ(result.degree, 3);
        EXPECT_EQ(result.knots, c.expected) << c.range.getLower() << ", " << c.range.getUpper();
        BSplineCurveTemplateS generic;
        EXPECT_EQ(BSplineOperator::setupBSplineCurveTemplate(static_cast<const Vectora::GeoCurveFunctionI&>(*curve),
                                                             c.range, 3, generic),
                  0);
        EXPECT_EQ(generic.knots, c.expected);
    }
}

TEST(BSplineTemplate, SmoothOrAnalyticSourcesGetOneSpan) {
    const Knots knots = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    auto smooth = GeometricFactory::createGeoBSplineCurve(3, 3, false, knots, poles(7), false);
    ASSERT_EQ(smooth->getContinuity(), 2);
    const double origin[3] = {0, 0, 0};
    const double direction[3] = {1, 0, 0};
    auto line = GeometricFactory::createGeoLine(3, origin, direction);
    for (const Vectora::GeoCurveFunctionI* source :
         {static_cast<const Vectora::GeoCurveFunctionI*>(smooth.get()),
          static_cast<const Vectora::GeoCurveFunctionI*>(line.get())}) {
        BSplineCurveTemplateS result;
        EXPECT_EQ(BSplineOperator::setupBSplineCurveTemplate(*source, Range(1, 3), 3, result), 0);
        EXPECT_EQ(result.knots, concat({repeat(1, 4), repeat(3, 4)}));
    }
}

TEST(BSplineTemplate, RangeOutsideTheKnotsFallsBackToOneSpan) {
    auto curve = cubicWithDoubleKnot();
    BSplineCurveTemplateS result;
    EXPECT_EQ(BSplineOperator::setupBSplineCurveTemplate(*curve, Range(-1, 3), 3, result), Vectora::eGeoOutOfRange);
    EXPECT_EQ(BSplineOperator::setupBSplineCurveTemplate(static_cast<const Vectora::GeoCurveFunctionI&>(*curve),
                                                         Range(-1, 3), 3, result),
              0);
    EXPECT_EQ(result.knots, concat({repeat(-1, 4), repeat(3, 4)}));
}

TEST(BSplineTemplate, SplineBreaksAreThinnedAndTakenAtFullMultiplicity) {
    auto spline = splineWithBreaks(32);
    ASSERT_TRUE(spline);
    BSplineCurveTemplateS result;
    ASSERT_EQ(BSplineOperator::setupBSplineCurveTemplate(*spline, Range(0, 31), 3, result), 0);
    // sIdx 1, eIdx 29, stride 3: breaks 4, 7, ..., 25, three copies each.
    Knots expected = repeat(0, 4);
    for (int i = 4; i <= 25; i += 3) {
        const Knots copies = repeat(i, 3);
        expected.insert(expected.end(), copies.begin(), copies.end());
    }
    const Knots end = repeat(31, 4);
    expected.insert(expected.end(), end.begin(), end.end());
    EXPECT_EQ(result.knots, expected);

    EXPECT_EQ(BSplineOperator::setupBSplineCurveTemplate(*spline, Range(0, 31), 0, result), Vectora::eGeoOutOfRange);
    EXPECT_EQ(BSplineOperator::setupBSplineCurveTemplate(static_cast<const Vectora::GeoCurveFunctionI&>(*spline),
                                                         Range(0, 31), 0, result),
              0);
    EXPECT_EQ(result.degree, 0);
    EXPECT_EQ(result.knots, (Knots{0, 31}));
}

TEST(BSplineTemplate, BreaksNearTakenKnotsAreSkipped) {
    // Breaks 0, 1, 1.005, 2, 3 over (0, 3): tol 0.03 drops 1.005 after 1 is taken.
    const Knots breaks = {0, 1, 1.005, 2, 3, 4};
    std::vector<double> coefficients(12 * 5, 0.0);
    auto spline = GeometricFactory::createGeoSplineCurve(3, 3, breaks, coefficients);
    BSplineCurveTemplateS result;
    ASSERT_EQ(BSplineOperator::setupBSplineCurveTemplate(*spline, Range(0.5, 3.5), 2, result), 0);
    EXPECT_EQ(result.knots, concat({repeat(0.5, 3), {1, 1, 2, 2, 3, 3}, repeat(3.5, 3)}));
}

TEST(BSplineTemplate, BSplineSurfaceAcceptsRangesBeyondItsKnots) {
    const Knots u = {0, 0, 0, 0, 1, 2, 2, 3, 4, 4, 4, 4};
    const Knots v = {0, 0, 1, 1};
    auto surface = GeometricFactory::createGeoBSplineSurface(3, 1, false, false, u, v, poles(8 * 2), false);
    ASSERT_TRUE(surface);
    BSplineSurfaceTemplateS result;
    ASSERT_EQ(BSplineOperator::setupBSplineSurfaceTemplate(*surface, Range(-0.5, 3.5), Range(0, 1), 3, 3, result), 0);
    EXPECT_EQ(result.knots[0], concat({repeat(-0.5, 4), {1, 2, 2, 3}, repeat(3.5, 4)}));
    EXPECT_EQ(result.knots[1], concat({repeat(0, 4), repeat(1, 4)}));
    EXPECT_EQ(BSplineOperator::setupBSplineSurfaceTemplate(*surface, Range(4.5, 5), Range(0, 1), 3, 3, result),
              Vectora::eGeoOutOfRange);
}
