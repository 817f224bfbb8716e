// Single-valued function generator: Bezier chains through samples, checked
// by their values and one-sided slopes at the samples.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoSingleValuedFunctionGeneratorI.h>

using Vectora::GeoSingleValuedFunctionGeneratorI;
using Point2 = Numerix::PointT<double, 2>;
using Function = std::unique_ptr<Numerix::RealValuedFunctionI>;

namespace {

constexpr double kStep = 1e-6;

std::unique_ptr<GeoSingleValuedFunctionGeneratorI> generator() {
    return std::unique_ptr<GeoSingleValuedFunctionGeneratorI>(
        GeoSingleValuedFunctionGeneratorI::createSingleValuedFunctionGenerator());
}

double at(const Numerix::RealValuedFunctionI& f, double x) {
    double y = 0.0;
    EXPECT_EQ(f.evaluate(&x, &y), 0);
    return y;
}
double slopeBefore(const Numerix::RealValuedFunctionI& f, double x) {
    return (at(f, x) - at(f, x - kStep)) / kStep;
}
double slopeAfter(const Numerix::RealValuedFunctionI& f, double x) {
    return (at(f, x + kStep) - at(f, x)) / kStep;
}

Function make(GeoSingleValuedFunctionGeneratorI& g) {
    Function f;
    EXPECT_EQ(g.generate(f), Vectora::eGeoSuccess);
    return f;
}

TEST(SingleValuedFunctionGenerator, TwoSamplesGiveTheStraightChord) {
    auto g = generator();
    ASSERT_TRUE(g);
    g->addPoint(1.0, 2.0);
    g->addPoint(4.0, -1.0);
    const Function f = make(*g);
    ASSERT_TRUE(f);
    // Control points at thirds of the chord: x runs linearly, so y is linear.
    for (double x = 1.0; x <= 4.0; x += 0.25) EXPECT_NEAR(at(*f, x), 3.0 - x, 1e-12);
}

TEST(SingleValuedFunctionGenerator, PassesThroughSamplesWithContinuousSlopes) {
    const std::vector<double> xs = {0.0, 0.7, 1.5, 2.0, 3.2, 4.0};
    const std::vector<double> ys = {0.0, 1.0, 0.4, 0.9, 2.5, 2.0};
    auto g = generator();
    ASSERT_TRUE(g->addPoints(xs, ys));
    const Function f = make(*g);
    ASSERT_TRUE(f);
    for (std::size_t k = 0; k < xs.size(); ++k) {
        EXPECT_NEAR(at(*f, xs[k]), ys[k], 1e-12);
        if (k > 0 && k + 1 < xs.size()) {
            EXPECT_NEAR(slopeBefore(*f, xs[k]), slopeAfter(*f, xs[k]), 1e-4);
        }
    }
    // The tangent at an inner sample runs along the difference of the two
    // chord midpoints.
    auto h = generator();
    h->addPoints({0.0, 1.0, 2.0}, {0.0, 1.0, 1.0});
    const Function f3 = make(*h);
    // M0 = (0.5, 0.5), M1 = (1.5, 1): slope 0.5.
    EXPECT_NEAR(slopeAfter(*f3, 1.0), 0.5, 1e-4);
}

TEST(SingleValuedFunctionGenerator, DirectionsAndConditions) {
    struct Case {
        const char* name;
        int start, end;
        bool flatten;
        std::vector<double> ys;
        Point2 firstDirection;  // (0, 0): none given
        std::vector<double> checkX;
        std::vector<double> slopes;  // expected one-sided slope at checkX
    };
    const Case cases[] = {
        {"direction pointing back", 0, 0, false, {0, 1, 3}, Point2(-1, -2), {0.0}, {2.0}},
        {"start condition", 1, 0, false, {0, 1, 3}, Point2(0, 0), {0.0}, {0.0}},
        {"start condition overrides direction", 1, 0, false, {0, 1, 3}, Point2(1, 1), {0.0}, {0.0}},
        {"end condition", 0, 1, false, {0, 1, 3}, Point2(0, 0), {2.0}, {0.0}},
        {"peak flattened", 0, 0, true, {0, 1, 0}, Point2(0, 0), {1.0}, {0.0}},
        {"plateau flattened", 0, 0, true, {0, 1, 1, 2}, Point2(0, 0), {1.0, 2.0}, {0.0, 0.0}},
        {"peak kept without flattening", 0, 0, false, {0, 1, 3, 0}, Point2(0, 0), {2.0}, {-0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = generator();
        g->setStartCondition(c.start);
        g->setEndCondition(c.end);
        g->setExtremumFlattening(c.flatten);
        for (std::size_t k = 0; k < c.ys.size(); ++k) {
            if (k == 0 && (c.firstDirection[0] != 0 || c.firstDirection[1] != 0))
                g->addPoint(0.0, c.ys[0], c.firstDirection);
            else
                g->addPoint(static_cast<double>(k), c.ys[k]);
        }
        const Function f = make(*g);
        ASSERT_TRUE(f);
        for (std::size_t i = 0; i < c.checkX.size(); ++i) {
            const double x = c.checkX[i];
            const bool last = x == static_cast<double>(c.ys.size() - 1);
            EXPECT_NEAR(last ? slopeBefore(*f, x) : slopeAfter(*f, x), c.slopes[i], 1e-4) << "x = " << x;
            if (x > 0 && !last) {
                EXPECT_NEAR(slopeBefore(*f, x), c.slopes[i], 1e-4) << "x = " << x;
            }
        }
    }
}

TEST(SingleValuedFunctionGenerator, OtherConditionsAndOrderDoNotMatter) {
    const std::vector<double> xs = {0.0, 0.5, 1.7, 2.1, 3.0};
    const std::vector<double> ys = {1.0, -0.5, 0.2, 0.9, 0.3};
    auto plain = generator();
    plain->addPoints(xs, ys);
    auto other = generator();
    other->setStartCondition(2);
    other->setEndCondition(-1);
    for (std::size_t k = xs.size(); k-- > 0;) other->addPoint(xs[k], ys[k]);
    const Function a = make(*plain);
    const Function b = make(*other);
    ASSERT_TRUE(a && b);
    for (double x = 0.0; x <= 3.0; x += 0.05) EXPECT_DOUBLE_EQ(at(*a, x), at(*b, x));
}

TEST(SingleValuedFunctionGenerator, ZeroDirectionMakesACorner) {
    auto g = generator();
    g->addPoint(0.0, 0.0);
    g->addPoint(1.0, 1.0, Point2(0.0, 0.0));
    g->addPoint(2.0, 0.0);
    const Function f = make(*g);
    ASSERT_TRUE(f);
    // x stands still in the Bezier parameter at the corner, so solving for x
    // there converges slowly.
    EXPECT_NEAR(at(*f, 1.0), 1.0, 1e-5);
    EXPECT_GT(slopeBefore(*f, 1.0), 0.5);
    EXPECT_LT(slopeAfter(*f, 1.0), -0.5);
}

TEST(SingleValuedFunctionGenerator, RefusesTooFewOrMismatchedSamples) {
    auto g = generator();
    Function f;
    EXPECT_EQ(g->generate(f), Vectora::eGeoNotSetUp);
    EXPECT_FALSE(g->addPoints({0.0, 1.0}, {0.0, 1.0, 2.0}));
    EXPECT_FALSE(g->addPoints({0.0, 1.0}, {0.0, 1.0}, {Point2(1, 0)}));
    g->addPoint(0.0, 1.0);
    EXPECT_EQ(g->generate(f), Vectora::eGeoNotSetUp);
    EXPECT_FALSE(f);
    g->addPoint(1.0, 1.0);
    ASSERT_EQ(g->generate(f), Vectora::eGeoSuccess);
    ASSERT_TRUE(f);
    // Cleared samples keep the settings; a failed call leaves the old function.
    const Numerix::RealValuedFunctionI* kept = f.get();
    g->clearPoints();
    EXPECT_EQ(g->generate(f), Vectora::eGeoNotSetUp);
    EXPECT_EQ(f.get(), kept);
}

} // namespace
