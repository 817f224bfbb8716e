// Similar, blended and mirrored curves: control-point rules, knots kept, and
// the statuses of failed copies and refused inputs.
#include "KernelFixtures.h"
#include "kernel/CurveShape.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const std::vector<double> kKnots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
const std::vector<double> kBent = {0, 0, 0, 1, 2, 0, 2, 3, 1, 4, 1, 0, 5, 0, 0};

struct Curve {
    Bcv c;
    Curve() = default;
    explicit Curve(const std::vector<double>& cp) { kernelfix::makeBcv(3, kKnots, cp, &c); }
    ~Curve() { cagdFreBcv(&c); }
};

void expectSameKnots(const Bcv& a, const Bcv& b) {
    ASSERT_EQ(a.nknot, b.nknot);
    EXPECT_EQ(a.m, b.m);
    EXPECT_EQ(a.nsgm, b.nsgm);
    for (int i = 0; i < a.nknot; ++i) {
        EXPECT_EQ(a.knot[i], b.knot[i]);
    }
}

} // namespace

TEST(KernelCurveShape, SimilarMovesEndsAndKeepsLegs) {
    Curve src(kBent);
    // Same ends: the same curve.
    Curve same;
    ASSERT_EQ(cagd2SimilarBcv(src.c, &kBent[0], &kBent[12], &same.c), 0);
    expectSameKnots(same.c, src.c);
    for (int k = 0; k < 15; ++k) {
        EXPECT_NEAR(same.c.cp[k], kBent[k], 1e-14);
    }
    // Moving only the end: each point moves by the share of the polygon
    // length before it.
    const double q[3] = {5, 0, 3};
    Curve moved;
    ASSERT_EQ(cagd2SimilarBcv(src.c, &kBent[0], q, &moved.c), 0);
    std::vector<double> run = {0};
    for (int i = 1; i < 5; ++i) {
        const double* a = &kBent[3 * (i - 1)];
        const double* b = &kBent[3 * i];
        run.push_back(run.back() + std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) +
                                             (b[2] - a[2]) * (b[2] - a[2])));
    }
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(moved.c.cp[3 * i + 2] - kBent[3 * i + 2], 3.0 * run[i] / run[4], 1e-12) << i;
        EXPECT_NEAR(moved.c.cp[3 * i], kBent[3 * i], 1e-12);
    }
    // A straight even polygon stays straight and even between the new ends.
    Curve line(std::vector<double>{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0, 4, 0, 0});
    const double p2[3] = {1, 1, 1};
    const double q2[3] = {1, 5, 9};
    ASSERT_EQ(cagd2SimilarBcv2(p2, q2, &line.c), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(line.c.cp[3 * i], 1.0, 1e-12);
        EXPECT_NEAR(line.c.cp[3 * i + 1], 1.0 + i, 1e-12);
        EXPECT_NEAR(line.c.cp[3 * i + 2], 1.0 + 2.0 * i, 1e-12);
    }
    // A polygon without length spreads the move evenly.
    Curve dot(std::vector<double>(15, 2.0));
    const double p3[3] = {0, 0, 0};
    const double q3[3] = {4, 0, 0};
    Curve spread;
    ASSERT_EQ(cagd2SimilarBcv(dot.c, p3, q3, &spread.c), 0);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(spread.c.cp[3 * i], i, 1e-12);
        EXPECT_FALSE(std::isnan(spread.c.cp[3 * i + 1]));
    }
}

TEST(KernelCurveShape, FailedCopiesAndRefusalsReportAStatus) {
    // An empty record cannot be copied: the similar curve says so.
    Curve empty;
    Curve out;
    const double p[3] = {0, 0, 0};
    const double q[3] = {1, 0, 0};
    EXPECT_NE(cagd2SimilarBcv(empty.c, p, q, &out.c), 0);
    EXPECT_NE(cagd2SimilarBcv2(p, q, &empty.c), 0);

    Curve a(kBent);
    Curve b(std::vector<double>{0, 1, 0, 1, 1, 0, 2, 1, 0, 3, 1, 0, 5, 1, 0});
    Curve blend;
    ASSERT_EQ(cagd2BlendPairBcv(a.c, b.c, 0.5, &blend.c), 0);
    expectSameKnots(blend.c, a.c);
    for (int k = 0; k < 15; ++k) {
        EXPECT_DOUBLE_EQ(blend.c.cp[k], 0.5 * (a.c.cp[k] + b.c.cp[k]));
    }
    Curve quad;
    kernelfix::makeBcv(2, {0, 0, 0, 1, 2, 3, 3, 3}, kBent, &quad.c);
    Curve shortOne;
    kernelfix::makeBcv(3, {0, 0, 0, 0, 1, 1, 1, 1}, std::vector<double>(kBent.begin(), kBent.begin() + 12),
                       &shortOne.c);
    Curve refused;
    EXPECT_EQ(cagd2BlendPairBcv(a.c, quad.c, 0.5, &refused.c), 1);
    EXPECT_EQ(cagd2BlendPairBcv(a.c, shortOne.c, 0.5, &refused.c), 2);
    EXPECT_EQ(refused.c.cp, nullptr);
}

TEST(KernelCurveShape, MirrorIsAHalfTurnAboutTheChord) {
    Curve src(kBent);
    Curve once;
    ASSERT_EQ(cagd2MirrorBcv(src.c, &once.c), 0);
    // The chord is the x axis: y and z change sign, x stays.
    for (int i = 1; i < 4; ++i) {
        EXPECT_NEAR(once.c.cp[3 * i], kBent[3 * i], 1e-14);
        EXPECT_NEAR(once.c.cp[3 * i + 1], -kBent[3 * i + 1], 1e-14);
        EXPECT_NEAR(once.c.cp[3 * i + 2], -kBent[3 * i + 2], 1e-14);
    }
    Curve twice;
    ASSERT_EQ(cagd2MirrorBcv(once.c, &twice.c), 0);
    for (int k = 0; k < 15; ++k) {
        EXPECT_NEAR(twice.c.cp[k], kBent[k], 1e-14);
    }
    Curve loop(std::vector<double>{0, 0, 0, 1, 1, 0, 2, 0, 1, 1, -1, 0, 0, 0, 0});
    Curve refused;
    EXPECT_EQ(cagd2MirrorBcv(loop.c, &refused.c), 1);
    EXPECT_EQ(refused.c.cp[4], 1.0);  // the plain copy stays
}
