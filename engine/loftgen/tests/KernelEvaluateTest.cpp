#include "KernelFixtures.h"
#include "kernel/Evaluate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kernelfix::makeBcv;
using kernelfix::makeBsf;

double len3(const double* v) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

TEST(KernelEvaluate, SegmentSearchTakesRightSegmentAndNeverClamps) {
    const double brk[3] = {0, 1, 2};
    const int mlt[3] = {4, 1, 4};
    struct Case {
        double t;
        int s, e;
    };
    for (const Case c : {Case{-1.0, 1, 4}, Case{0.0, 1, 4}, Case{0.999, 1, 4}, Case{1.0, 2, 5}, Case{2.0, 2, 5},
                         Case{7.0, 2, 5}}) {
        int se[2];
        cagdFindSegment(2, brk, mlt, c.t, se);
        EXPECT_EQ(se[0], c.s) << c.t;
        EXPECT_EQ(se[1], c.e) << c.t;
    }
}

TEST(KernelEvaluate, BezierCubicEndsAndExtrapolation) {
    Bcv c;
    const std::vector<double> cp = {0, 0, 0, 1, 2, 0, 3, 2, 1, 4, 0, 1};
    makeBcv(3, {0, 0, 0, 0, 1, 1, 1, 1}, cp, &c);
    double p[3];
    ASSERT_EQ(cagdEvalBcv(c, 1.0, p), 0);
    EXPECT_DOUBLE_EQ(p[0], 4.0);
    EXPECT_DOUBLE_EQ(p[2], 1.0);
    // The Bernstein form continues past the domain.
    for (const double t : {1.5, -0.5, 0.3}) {
        const double s = 1.0 - t;
        const double b[4] = {s * s * s, 3 * t * s * s, 3 * t * t * s, t * t * t};
        double d1[3], d3[3];
        ASSERT_EQ(cagdEvalBcv(c, t, p), 0);
        ASSERT_EQ(cagdEvalBcvDt3(c, t, d3), 0);
        ASSERT_EQ(cagdEvalBcvDt(c, t, d1), 0);
        for (int k = 0; k < 3; ++k) {
            const double expect = b[0] * cp[k] + b[1] * cp[3 + k] + b[2] * cp[6 + k] + b[3] * cp[9 + k];
            EXPECT_NEAR(p[k], expect, 1e-12) << t;
            const double third = 6 * (cp[9 + k] - 3 * cp[6 + k] + 3 * cp[3 + k] - cp[k]);
            EXPECT_NEAR(d3[k], third, 1e-12);
            const double first = 3 * (s * s * (cp[3 + k] - cp[k]) + 2 * t * s * (cp[6 + k] - cp[3 + k]) +
                                      t * t * (cp[9 + k] - cp[6 + k]));
            EXPECT_NEAR(d1[k], first, 1e-12);
        }
    }
    c.m = 3;
    cagdFreBcv(&c);
}

TEST(KernelEvaluate, StraightCubicAndEmptyDomain) {
    const double L = 6.0;
    Bcv c;
    makeBcv(3, {0, 0, 0, 0, L, L, L, L}, {0, 0, 0, L / 3, 0, 0, 2 * L / 3, 0, 0, L, 0, 0}, &c);
    for (double t = 0.0; t <= L; t += 0.75) {
        double d1[3], d2[3], d3[3];
        cagdEvalBcvDt(c, t, d1);
        cagdEvalBcvDt2(c, t, d2);
        cagdEvalBcvDt3(c, t, d3);
        EXPECT_NEAR(len3(d1), 1.0, 1e-13);
        EXPECT_NEAR(len3(d2), 0.0, 1e-13);
        EXPECT_NEAR(len3(d3), 0.0, 1e-13);
    }
    cagdFreBcv(&c);

    makeBcv(1, {2, 2, 2, 2}, {5, 6, 7, 8, 9, 10}, &c);
    double p[3], d[3];
    EXPECT_EQ(cagdEvalBcv(c, 2.0, p), 0);
    EXPECT_EQ(p[1], 6.0);
    EXPECT_EQ(cagdEvalBcvDt(c, 2.0, d), 0);
    EXPECT_EQ(len3(d), 0.0);
    cagdFreBcv(&c);
}

TEST(KernelEvaluate, RationalWeightsAndUnitWeights) {
    // Quarter circle as a rational quadratic: every point lies at radius 1.
    const double w = std::sqrt(0.5);
    Bcv c;
    makeBcv(2, {0, 0, 0, 1, 1, 1}, {1, 0, 0, 1, 1, 0, 0, 1, 0}, &c, {1, w, 1});
    for (double t = 0; t <= 1.0; t += 0.125) {
        double p[3];
        cagdEvalBcv(c, t, p);
        EXPECT_NEAR(len3(p), 1.0, 1e-14);
    }
    cagdFreBcv(&c);

    Bsf plain, unit;
    kernelfix::makeWavyBsf(&plain);
    ASSERT_EQ(cagdCopyBsf(plain, &unit), 0);
    std::free(unit.wgt);
    unit.wgt = static_cast<double*>(std::malloc(sizeof(double) * unit.ncpu * unit.ncpv));
    unit.nwgtu = unit.ncpu;
    unit.nwgtv = unit.ncpv;
    for (int i = 0; i < unit.ncpu * unit.ncpv; ++i) {
        unit.wgt[i] = 1.0;
    }
    using Eval = int (*)(const Bsf&, const double*, double*);
    for (const Eval f : {Eval{cagdEvalBsf}, Eval{cagdEvalBsfDu}, Eval{cagdEvalBsfDv}, Eval{cagdEvalBsfDuu},
                         Eval{cagdEvalBsfDuv}, Eval{cagdEvalBsfDvv}}) {
        for (const double uv0 : {0.0, 0.3, 1.0, 1.7, 2.0}) {
            const double uv[2] = {uv0, 1.5 * uv0};
            double a[3], b[3];
            ASSERT_EQ(f(plain, uv, a), 0);
            ASSERT_EQ(f(unit, uv, b), 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(a[k], b[k], 1e-12);
            }
        }
    }
    cagdFreBsf(&plain);
    cagdFreBsf(&unit);
}

TEST(KernelEvaluate, BilinearPatchAndStatuses) {
    Bsf s;
    makeBsf(1, 1, {0, 0, 1, 1}, {0, 0, 2, 2}, {0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 2, 3}, &s);
    for (const double u : {0.0, 0.4, 1.0}) {
        const double uv[2] = {u, 1.1};
        double duu[3], dvv[3], duv[3];
        EXPECT_EQ(cagdEvalBsfDuu(s, uv, duu), 0);
        EXPECT_EQ(cagdEvalBsfDvv(s, uv, dvv), 0);
        EXPECT_EQ(cagdEvalBsfDuv(s, uv, duv), 0);
        EXPECT_EQ(len3(duu), 0.0);
        EXPECT_EQ(len3(dvv), 0.0);
        EXPECT_NEAR(duv[2], 1.5, 1e-15);
    }
    const double uv[2] = {0.5, 0.5};
    double p[3];
    s.nwgtu = 2;
    s.nwgtv = 2;
    EXPECT_EQ(cagdEvalBsf(s, uv, p), 2);
    s.nwgtu = s.nwgtv = 0;
    s.mv = 0;
    EXPECT_EQ(cagdEvalBsf(s, uv, p), 1);
    // A record whose knots name more control points than it holds.
    s.mv = 1;
    s.ncpv = 1;
    EXPECT_EQ(cagdEvalBsf(s, uv, p), 3);
    EXPECT_EQ(cagdEvalBsfDu(s, uv, p), 3);
    s.ncpv = 2;
    // Multiplicities claiming far more knots and control points than it holds.
    s.mltu[0] = 50;
    EXPECT_EQ(cagdEvalBsfDuv(s, uv, p), 3);
    s.mltu[0] = 2;
    s.mu = 64;
    EXPECT_EQ(cagdEvalBsfDv(s, uv, p), 3);
    s.mu = 1;
    cagdFreBsf(&s);

    Bcv c;
    makeBcv(1, {0, 0, 1, 1}, {0, 0, 0, 1, 1, 1}, &c);
    c.m = 70;
    EXPECT_EQ(cagdEvalBcv(c, 0.5, p), 3);
    c.m = 1;
    cagdFreBcv(&c);
    double table[8];
    int se[2];
    const double brk[2] = {0, 1};
    const int mlt[2] = {2, 2};
    const double knot[4] = {0, 0, 1, 1};
    EXPECT_EQ(cagdEvalBasis(1, 1, knot, brk, mlt, 0.5, 4, table, se), 1);
}

} // namespace
