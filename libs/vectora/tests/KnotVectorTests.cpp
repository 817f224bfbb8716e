// Knot vector records, span search and basis functions against hand-computed values.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/KnotVectorS.h>

using Vectora::KnotVectorS;

namespace {

KnotVectorS makeKnots(int degree, std::vector<double> knots, bool periodic = false)
{
    KnotVectorS kv;
    kv.degree = degree;
    kv.periodic = periodic;
    kv.knots = std::move(knots);
    kv.update();
    return kv;
}

// Basis values of the whole vector at x (functions 0..n-1), order 0..3.
std::vector<std::vector<double>> allBasis(const KnotVectorS& kv, double x, int order)
{
    const int n = kv.getControlPointCount();
    std::vector<std::vector<double>> result(n, std::vector<double>(order + 1, 0.0));
    double clamped = x;
    auto range = kv.findSpan(clamped);
    const int first = std::max(range.first, 0);
    const int last = std::min(range.second, n);
    std::vector<double> out((last - first) * (order + 1));
    kv.evalBasis(clamped, first, last, order, out.data());
    for (int i = first; i < last; ++i)
        for (int k = 0; k <= order; ++k) result[i][k] = out[(i - first) * (order + 1) + k];
    return result;
}

} // namespace

TEST(KnotVector, DefaultRecord)
{
    KnotVectorS kv;
    EXPECT_EQ(kv.degree, 3);
    EXPECT_FALSE(kv.periodic);
    EXPECT_TRUE(kv.knots.empty());
    EXPECT_TRUE(kv.distinctKnotIndices.empty());
}

TEST(KnotVector, UpdateBuildsDistinctIndicesAndRange)
{
    struct Case {
        int degree;
        bool periodic;
        std::vector<double> knots;
        std::vector<int> indices;
        double start, end;
        std::vector<int> multiplicities;
        int spans;
        int continuity;
    };
    const Case cases[] = {
        {3, false, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 4, 5}, 0, 2, {4, 1, 4}, 2, 2},
        {3, false, {0, 0, 0, 0, 1, 1, 2, 2, 2, 2}, {0, 4, 6}, 0, 2, {4, 2, 4}, 2, 1},
        {2, false, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5}, 2, 3, {1, 1, 1, 1, 1, 1}, 5, 1},
        {3, true, {0, 1, 2, 3, 4, 5, 6, 7, 8}, {0, 1, 2, 3, 4, 5, 6, 7, 8}, 0, 5, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 8, 2},
        {3, false, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 4}, 0, 1, {4, 4}, 1, 0},
    };
    for (const Case& c : cases) {
        const KnotVectorS kv = makeKnots(c.degree, c.knots, c.periodic);
        EXPECT_EQ(kv.distinctKnotIndices, c.indices);
        EXPECT_EQ(kv.start, c.start);
        EXPECT_EQ(kv.end, c.end);
        std::vector<int> mult;
        kv.getDistinctKnotMultiplicities(mult);
        EXPECT_EQ(mult, c.multiplicities);
        EXPECT_EQ(kv.getSpanCount(), c.spans);
        EXPECT_EQ(kv.getContinuity(), c.continuity);
        std::vector<double> distinct;
        kv.getDistinctKnots(distinct);
        ASSERT_EQ(distinct.size(), c.indices.size());
        for (std::size_t j = 0; j < distinct.size(); ++j) EXPECT_EQ(distinct[j], c.knots[c.indices[j]]);
    }
}

TEST(KnotVector, FindSpanClampsAndGivesWideRange)
{
    const KnotVectorS kv = makeKnots(3, {0, 0, 0, 0, 1, 2, 2, 2, 2});
    struct Case {
        double x, clamped;
        int first, last;
    };
    const Case cases[] = {
        {-1.0, 0.0, 0, 8},  // below: first span, e = 4
        {0.0, 0.0, 0, 8},   {0.5, 0.5, 0, 8}, {1.5, 1.5, 1, 9},
        {2.0, 2.0, 1, 9},   // last value: last span
        {7.0, 2.0, 1, 9},
    };
    for (const Case& c : cases) {
        double x = c.x;
        const auto range = kv.findSpan(x);
        EXPECT_EQ(x, c.clamped) << c.x;
        EXPECT_EQ(range.first, c.first) << c.x;
        EXPECT_EQ(range.second, c.last) << c.x;
    }
    // An interior knot may stop on either span; both ranges hold every function non-zero there.
    double x = 1.0;
    const auto range = kv.findSpan(x);
    EXPECT_TRUE((range == std::pair<int, int>{0, 8}) || (range == std::pair<int, int>{1, 9}));

    const KnotVectorS single = makeKnots(2, {1, 1, 1});
    double y = 1.0;
    EXPECT_EQ(single.findSpan(y), (std::pair<int, int>{-3, 3}));
}

TEST(KnotVector, BasisValuesAgainstHandComputed)
{
    // Clamped quadratic on [0, 0, 0, 1, 2, 2, 2]: pieces written out by hand.
    const KnotVectorS kv = makeKnots(2, {0, 0, 0, 1, 2, 2, 2});
    auto expected = [](double x) {
        std::vector<double> n(4, 0.0);
        if (x < 1.0) {
            n[0] = (1 - x) * (1 - x);
            n[1] = 2 * x - 1.5 * x * x;
            n[2] = 0.5 * x * x;
        } else {
            const double y = 2 - x;
            n[1] = 0.5 * y * y;
            n[2] = 2 * y - 1.5 * y * y;
            n[3] = (1 - y) * (1 - y);
        }
        return n;
    };
    auto expectedD1 = [](double x) {
        std::vector<double> d(4, 0.0);
        if (x < 1.0) {
            d[0] = -2 * (1 - x);
            d[1] = 2 - 3 * x;
            d[2] = x;
        } else {
            const double y = 2 - x;
            d[1] = -y;
            d[2] = -(2 - 3 * y);
            d[3] = 2 * (1 - y);
        }
        return d;
    };
    for (double x : {0.0, 0.25, 0.5, 0.999, 1.0, 1.3, 1.75, 2.0}) {
        const auto values = allBasis(kv, x, 3);
        const auto n = expected(x);
        const auto d = expectedD1(x);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(values[i][0], n[i], 1e-14) << "x=" << x << " i=" << i;
            EXPECT_NEAR(values[i][1], d[i], 1e-13) << "x=" << x << " i=" << i;
            EXPECT_EQ(values[i][3], 0.0) << "third derivative of a quadratic";
        }
    }
    // At t = 2 the clamped cubic ends on its last function.
    const KnotVectorS cubic = makeKnots(3, {0, 0, 0, 0, 1, 2, 2, 2, 2});
    const auto end = allBasis(cubic, 2.0, 0);
    EXPECT_EQ(end[1][0], 0.0);
    EXPECT_EQ(end[2][0], 0.0);
    EXPECT_EQ(end[3][0], 0.0);
    EXPECT_EQ(end[4][0], 1.0);
}

TEST(KnotVector, PartitionOfUnityAndDerivativeSums)
{
    const std::vector<KnotVectorS> vectors = {
        makeKnots(1, {0, 0, 0.3, 1, 1}),
        makeKnots(3, {0, 0, 0, 0, 0.2, 0.5, 0.5, 0.9, 1, 1, 1, 1}),
        makeKnots(5, {0, 0, 0, 0, 0, 0, 0.1, 0.4, 0.45, 0.7, 1, 1, 1, 1, 1, 1}),
        makeKnots(7, std::vector<double>{0, 0, 0, 0, 0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1, 1, 1, 1, 1}),
        makeKnots(9, std::vector<double>(10, 0.0)),
    };
    for (std::size_t v = 0; v + 1 < vectors.size(); ++v) {
        const KnotVectorS& kv = vectors[v];
        for (int s = 0; s <= 50; ++s) {
            const double x = s / 50.0;
            const auto values = allBasis(kv, x, 3);
            double sums[4] = {0, 0, 0, 0};
            for (const auto& f : values)
                for (int k = 0; k <= 3; ++k) sums[k] += f[k];
            EXPECT_NEAR(sums[0], 1.0, 1e-13) << "degree " << kv.degree << " x=" << x;
            for (int k = 1; k <= 3; ++k) EXPECT_NEAR(sums[k], 0.0, 1e-8) << "degree " << kv.degree << " k=" << k;
        }
    }
}

TEST(KnotVector, HighDegreeUsesRecursiveBottomRow)
{
    // Degree 7 single Bezier span: Bernstein polynomials.
    std::vector<double> knots(8, 0.0);
    knots.insert(knots.end(), 8, 1.0);
    const KnotVectorS kv = makeKnots(7, knots);
    const double x = 0.37;
    const auto values = allBasis(kv, x, 2);
    for (int i = 0; i <= 7; ++i) {
        const double binom = std::tgamma(8) / (std::tgamma(i + 1) * std::tgamma(8 - i));
        const double bern = binom * std::pow(x, i) * std::pow(1 - x, 7 - i);
        EXPECT_NEAR(values[i][0], bern, 1e-14);
        // d/dx B(i,7) = 7 (B(i-1,6) - B(i,6))
        auto b6 = [&](int j) {
            if (j < 0 || j > 6) return 0.0;
            const double c = std::tgamma(7) / (std::tgamma(j + 1) * std::tgamma(7 - j));
            return c * std::pow(x, j) * std::pow(1 - x, 6 - j);
        };
        EXPECT_NEAR(values[i][1], 7 * (b6(i - 1) - b6(i)), 1e-12);
    }
}

TEST(KnotVector, PeriodicWrapRule)
{
    struct Case {
        double x, wrapped;
    };
    // Range [0, 4], period 4.
    const Case cases[] = {{-1.0, 3.0}, {4.0, 4.0}, {0.0, 0.0}, {5.0, 1.0}, {9.5, 1.5}, {-4.0, 4.0}, {-8.5, 3.5}};
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(Vectora::wrapPeriodicParameter(c.x, 0.0, 4.0), c.wrapped) << c.x;
}

TEST(KnotVector, DistinctSpanSearch)
{
    const std::vector<double> distinct = {0.0, 1.0, 2.5, 4.0};
    int span = 7;
    EXPECT_EQ(KnotVectorS::findDistinctSpan(-0.1, distinct, span), Vectora::eGeoOutOfRange);
    EXPECT_EQ(span, -1);
    EXPECT_EQ(KnotVectorS::findDistinctSpan(0.0, distinct, span), 0);
    EXPECT_EQ(span, 0);
    EXPECT_EQ(KnotVectorS::findDistinctSpan(2.0, distinct, span), 0);
    EXPECT_EQ(span, 1);
    EXPECT_EQ(KnotVectorS::findDistinctSpan(4.0, distinct, span), 0);
    EXPECT_EQ(span, 2);
}

TEST(Greville, Parameters)
{
    struct Case {
        int degree;
        std::vector<double> knots;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {3, {0, 0, 0, 0, 1, 2, 2, 2, 2}, {0, 1.0 / 3.0, 1, 5.0 / 3.0, 2}},
        {2, {0, 1, 2, 3, 4, 5}, {0, 2.5, 5}},
        {1, {0, 0, 1, 3, 3}, {0, 1, 3}},
    };
    for (const Case& c : cases) {
        std::vector<double> g;
        Vectora::BSplineOperator::computeGrevilleParameters(c.degree, c.knots, g);
        ASSERT_EQ(g.size(), c.expected.size());
        for (std::size_t i = 0; i < g.size(); ++i) EXPECT_NEAR(g[i], c.expected[i], 1e-15);
    }
}

TEST(KnotVector, CombinedAndSingleTablesAgree)
{
    // Degree 10: the wide range (22 functions) no longer fits one combined
    // table, so evalBasis takes the per-function path; both must agree.
    for (int degree : {3, 6, 10}) {
        std::vector<double> knots(degree + 1, 0.0);
        for (int i = 1; i <= 12; ++i) knots.push_back(i / 13.0 + (i % 3) * 0.01);
        knots.insert(knots.end(), degree + 1, 1.0);
        const KnotVectorS kv = makeKnots(degree, knots);
        const int n = kv.getControlPointCount();
        for (double x : {0.0, 0.21, 0.5, 0.77, 1.0}) {
            double clamped = x;
            const auto range = kv.findSpan(clamped);
            const int first = std::max(range.first, 0);
            const int last = std::min(range.second, n);
            std::vector<double> combined((last - first) * 4);
            kv.evalBasis(clamped, first, last, 3, combined.data());
            for (int i = first; i < last; ++i) {
                double single[4];
                kv.evalSingleBasis(clamped, i, 3, single);
                for (int k = 0; k < 4; ++k)
                    EXPECT_NEAR(single[k], combined[(i - first) * 4 + k], 1e-9 * (1 + std::fabs(single[k])))
                        << degree << " " << x << " " << i << " " << k;
            }
        }
    }
}
