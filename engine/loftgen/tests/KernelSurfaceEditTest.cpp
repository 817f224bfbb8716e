#include "KernelFixtures.h"
#include "kernel/Evaluate.h"
#include "kernel/SurfaceEdit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kernelfix::makeBsf;
using kernelfix::makeWavyBsf;

double maxGap(const Bsf& a, const Bsf& b, double u0, double u1, double v0, double v1) {
    double worst = 0.0;
    for (int j = 0; j <= 20; ++j) {
        for (int i = 0; i <= 20; ++i) {
            const double uv[2] = {u0 + (u1 - u0) * i / 20, v0 + (v1 - v0) * j / 20};
            double p[3], q[3];
            cagdEvalBsf(a, uv, p);
            cagdEvalBsf(b, uv, q);
            worst = std::max(worst, std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]));
        }
    }
    return worst;
}

TEST(KernelSurfaceEdit, KnotInsertionKeepsShape) {
    Bsf src, s;
    makeWavyBsf(&src);
    ASSERT_EQ(cagdCopyBsf(src, &s), 0);
    const double uk[3] = {0.25, 1.0, 1.5};
    const double vk[2] = {1.5, 1.0};
    ASSERT_EQ(cagdInsertKnotBsf(3, uk, 2, vk, &s), 0);
    EXPECT_EQ(s.ncpu, src.ncpu + 3);
    EXPECT_EQ(s.ncpv, src.ncpv + 2);
    EXPECT_EQ(s.nsgmu, src.nsgmu + 2);  // 1.0 was already a breakpoint
    EXPECT_EQ(s.nsgmv, src.nsgmv + 1);
    EXPECT_LT(maxGap(src, s, 0, 2, 0, 3), 1e-13);
    // Below the first knot: refused, surface untouched.
    const double* cpBefore = s.cp;
    const double low[1] = {-1.0};
    EXPECT_EQ(cagdInsertKnotBsf(1, low, 0, nullptr, &s), 1);
    EXPECT_EQ(cagdInsertKnotBsf(0, nullptr, 1, low, &s), 1);
    EXPECT_EQ(s.cp, cpBefore);
    cagdFreBsf(&s);
    cagdFreBsf(&src);
}

TEST(KernelSurfaceEdit, ExpansionContinuesEndPieces) {
    Bsf src, s;
    makeWavyBsf(&src);
    ASSERT_EQ(cagdCopyBsf(src, &s), 0);
    const double same[2][2] = {{0, 2}, {0, 3}};
    ASSERT_EQ(cagdExpandBsf(same[0], same[1], &s), 0);
    for (int i = 0; i < 3 * s.ncpu * s.ncpv; ++i) {
        EXPECT_EQ(s.cp[i], src.cp[i]);
    }
    const double ur[2] = {-0.3, 2.4}, vr[2] = {-0.5, 3.2};
    ASSERT_EQ(cagdExpandBsf(ur, vr, &s), 0);
    EXPECT_DOUBLE_EQ(s.brku[0], -0.3);
    EXPECT_DOUBLE_EQ(s.brkv[s.nsgmv], 3.2);
    // The end pieces are the same polynomials: inside the old range nothing moved,
    // and outside it the source extrapolates its own end pieces.
    EXPECT_LT(maxGap(src, s, -0.3, 2.4, -0.5, 3.2), 1e-11);
    ASSERT_EQ(cagdExpandBsf(same[0], same[1], &s), 0);
    for (int i = 0; i < 3 * s.ncpu * s.ncpv; ++i) {
        EXPECT_NEAR(s.cp[i], src.cp[i], 1e-12);
    }
    cagdFreBsf(&s);
    cagdFreBsf(&src);

    // Degree 1: the first point of each row moves away from the second by half their distance.
    makeBsf(1, 1, {0, 0, 1, 2, 2}, {0, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 3, 0, 0, 0, 1, 1, 2, 1, 1, 3, 1, 1}, &s);
    const double half[2] = {-0.5, 2}, keep[2] = {0, 1};
    ASSERT_EQ(cagdExpandBsf(half, keep, &s), 0);
    EXPECT_DOUBLE_EQ(s.cp[0], -0.5);
    EXPECT_DOUBLE_EQ(s.cp[9], -1.0);
    EXPECT_DOUBLE_EQ(s.cp[3], 1.0);
    // Shrinking a piece to nothing has no continuation: refused, surface kept.
    const double* cp = s.cp;
    const double gone[2] = {1.0, 2}; 
    EXPECT_EQ(cagdExpandBsf(gone, keep, &s), 1);
    EXPECT_EQ(s.cp, cp);
    cagdFreBsf(&s);
}

TEST(KernelSurfaceEdit, RefitsOfASurface) {
    // Heights that separate in u and v leave the fairing energy (twist and
    // mixed fourth derivative) at zero, so the refit only has to approximate.
    Bsf src, fit;
    std::vector<double> cp;
    for (int j = 0; j < 6; ++j) {
        for (int i = 0; i < 6; ++i) {
            cp.insert(cp.end(), {0.4 * i, 0.6 * j, 0.3 * std::sin(1.3 * i) + 0.2 * std::cos(0.9 * j)});
        }
    }
    makeBsf(3, 3, {0, 0, 0, 0, 0.7, 1.3, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, cp, &src);
    double before = 1.0;
    for (const int n : {3, 6, 12}) {
        ASSERT_EQ(cagdRefitBsf(src, n, n, &fit), 0);
        EXPECT_EQ(fit.nsgmu, n);
        EXPECT_EQ(fit.mu, 3);
        const double gap = maxGap(src, fit, 0, 2, 0, 3);
        EXPECT_LT(gap, before) << n;
        before = gap;
        cagdFreBsf(&fit);
    }
    EXPECT_LT(before, 1e-3);
    cagdFreBsf(&fit);
    EXPECT_EQ(cagdRefitBsf(src, 0, 6, &fit), 10);
    cagdFreBsf(&src);

    // A tilted plane is reproduced in a rotated local frame; statistics near 0.
    Bsf plane, local;
    makeBsf(1, 1, {0, 0, 2, 2}, {0, 0, 1, 1}, {0, 0, 0, 2, 0, 1, 0, 1, 0, 2, 1, 1}, &plane);
    const double o[3] = {1, 0.5, 0.5};
    const double c = std::cos(0.4), s = std::sin(0.4);
    const double axes[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    double stats[3];
    ASSERT_EQ(cagdCreLocalLsqBsf(plane, o, axes, 3, 3, 2, 2, 0.1, 0.1, &local, stats), 0);
    EXPECT_LT(stats[1], 1e-10);
    EXPECT_LE(stats[0], stats[2]);
    EXPECT_LT(maxGap(plane, local, 0, 2, 0, 1), 1e-10);
    cagdFreBsf(&local);
    EXPECT_EQ(cagdCreLocalLsqBsf(plane, o, axes, 3, 3, 66, 2, 0.1, 0.1, &local, stats), 10);
    cagdFreBsf(&plane);
}

} // namespace
