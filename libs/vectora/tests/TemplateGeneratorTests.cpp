// Template generator: source knots taken or selected by the chord test,
// spline breaks, single spans and automatic degrees.
#include <gtest/gtest.h>

#include <vector>

#include <vectora/BSplineOperator.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineTemplateGeneratorI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

using Vectora::BSplineOperator;
using Vectora::GeometricFactory;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Knots = std::vector<double>;

namespace {

Knots clamped(int degree, double a, const Knots& inner, double b) {
    Knots k(static_cast<std::size_t>(degree + 1), a);
    k.insert(k.end(), inner.begin(), inner.end());
    k.insert(k.end(), static_cast<std::size_t>(degree + 1), b);
    return k;
}

// A cubic through `poles` with clamped knots 0 .. spans and the interior
// knots as given.
std::unique_ptr<Vectora::GeoBSplineCurveI> cubic(const Knots& interior, double end, const std::vector<Point3>& poles) {
    return GeometricFactory::createGeoBSplineCurve(3, 3, false, clamped(3, 0, interior, end), poles, false);
}

} // namespace

TEST(TemplateGenerator, NonSplineSourcesGetOneSpan) {
    auto generator = BSplineOperator::createBSplineTemplateGenerator();
    ASSERT_TRUE(generator);
    const double centre[3] = {0, 0, 0};
    const double axis[3] = {0, 0, 1};
    const double reference[3] = {1, 0, 0};
    auto circle = GeometricFactory::createGeoCircle(centre, axis, reference, 1.0);
    Vectora::BSplineCurveTemplateS curve;
    ASSERT_TRUE(generator->generate(*circle, Range(0.5, 2), curve));
    EXPECT_EQ(curve.degree, 3);
    EXPECT_EQ(curve.knots, clamped(3, 0.5, {}, 2));
    generator->setDegree(2);
    ASSERT_TRUE(generator->generate(*circle, Range(0.5, 2), curve));
    EXPECT_EQ(curve.knots, clamped(2, 0.5, {}, 2));

    auto sphere = GeometricFactory::createGeoSphere(centre, axis, reference, 1.0);
    Vectora::BSplineSurfaceTemplateS surface;
    generator->setDegree(-1);
    ASSERT_TRUE(generator->generate(*sphere, Numerix::AABBT<double, 2>({0, -1}, {3, 1}), surface));
    EXPECT_EQ(surface.knots[0], clamped(3, 0, {}, 3));
    EXPECT_EQ(surface.knots[1], clamped(3, -1, {}, 1));
}

TEST(TemplateGenerator, TakeModeThinsTheSourceKnots) {
    Knots interior;
    for (int i = 1; i <= 30; ++i) interior.push_back(i);
    std::vector<Point3> poles;
    for (int i = 0; i < 34; ++i) poles.emplace_back(i, (i % 3) * 1.0, 0);
    auto source = cubic(interior, 31, poles);
    ASSERT_TRUE(source);
    auto generator = BSplineOperator::createBSplineTemplateGenerator();
    Vectora::BSplineCurveTemplateS result;
    ASSERT_TRUE(generator->generate(*source, Range(0, 31), result));
    EXPECT_EQ(result.degree, 3);
    EXPECT_EQ(result.knots, clamped(3, 0, {4, 7, 10, 13, 16, 19, 22, 25}, 31));

    // Inside one span: a single span in both modes.
    for (int mode : {0, 1}) {
        generator->setKnotSelectionMode(mode);
        ASSERT_TRUE(generator->generate(*source, Range(5.2, 5.8), result));
        EXPECT_EQ(result.knots, clamped(3, 5.2, {}, 5.8)) << mode;
    }
}

TEST(TemplateGenerator, SelectModeKeepsKinksAndWhatTheChordTestNeeds) {
    // Straight from x = 0 to 4 (simple knots 1, 2, 3), a double knot (C1) at
    // 4, then a bend over 5 .. 7.
    const Knots interior = {1, 2, 3, 4, 4, 5, 6, 7};
    std::vector<Point3> poles;
    for (int i = 0; i <= 6; ++i) poles.emplace_back(i, 0, 0);
    poles.emplace_back(7, 0, 0);
    poles.emplace_back(8, 3, 0);
    poles.emplace_back(8, 6, 0);
    poles.emplace_back(7, 9, 0);
    poles.emplace_back(6, 10, 0);
    auto source = cubic(interior, 8, poles);
    ASSERT_TRUE(source) << "pole count";
    auto generator = BSplineOperator::createBSplineTemplateGenerator();
    generator->setKnotSelectionMode(1);
    ASSERT_TRUE(generator->setDistanceTolerance(0.01));
    Vectora::BSplineCurveTemplateS result;
    ASSERT_TRUE(generator->generate(*source, Range(0, 8), result));
    // None of 1, 2, 3 (straight); 4 twice (C1 keeps multiplicity d - 1).
    EXPECT_EQ(std::count(result.knots.begin(), result.knots.end(), 1.0), 0);
    EXPECT_EQ(std::count(result.knots.begin(), result.knots.end(), 2.0), 0);
    EXPECT_EQ(std::count(result.knots.begin(), result.knots.end(), 4.0), 2);
    // A C2 knot kept by the chord test appears once (max(d - 2, 1)).
    const long bendKnots = std::count(result.knots.begin(), result.knots.end(), 5.0) +
                           std::count(result.knots.begin(), result.knots.end(), 6.0);
    EXPECT_GE(bendKnots, 1);
    for (double k : {5.0, 6.0}) EXPECT_LE(std::count(result.knots.begin(), result.knots.end(), k), 1);
}

TEST(TemplateGenerator, AutomaticDegreeFollowsTheSource) {
    auto generator = BSplineOperator::createBSplineTemplateGenerator();
    for (const auto& [degree, expected] : {std::pair{7, 5}, std::pair{2, 3}}) {
        Knots knots(static_cast<std::size_t>(degree + 1), 0.0);
        knots.push_back(0.5);
        knots.insert(knots.end(), static_cast<std::size_t>(degree + 1), 1.0);
        std::vector<Point3> poles;
        for (int i = 0; i < degree + 2; ++i) poles.emplace_back(i, i * i, 0);
        auto source = GeometricFactory::createGeoBSplineCurve(3, degree, false, knots, poles, false);
        Vectora::BSplineCurveTemplateS result;
        ASSERT_TRUE(generator->generate(*source, Range(0, 1), result));
        EXPECT_EQ(result.degree, expected) << degree;
    }
}
