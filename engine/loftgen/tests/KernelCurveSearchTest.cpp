// Segment-count searches and the point-row front ends: found flags, the
// fallbacks, orientation and the statuses for rows that are too short.
#include "KernelFixtures.h"
#include "kernel/CurveSearch.h"
#include "kernel/Evaluate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> lineRow(int n) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        p.insert(p.end(), {0.5 * i, 0.25 * i, -0.1 * i});
    }
    return p;
}

std::vector<double> waveRow(int n, double amp = 1.0) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        const double x = 6.0 * i / (n - 1);
        p.insert(p.end(), {x, amp * std::sin(x), 0.2 * x});
    }
    return p;
}

struct Out {
    Bcv c;
    int found = -1;
    double maxd = -1.0;
    ~Out() { cagdFreBcv(&c); }
};

double distTo(const Bcv& c, double t, const double* p) {
    double q[3];
    EXPECT_EQ(cagdEvalBcv(c, t, q), 0);
    return std::sqrt((q[0] - p[0]) * (q[0] - p[0]) + (q[1] - p[1]) * (q[1] - p[1]) + (q[2] - p[2]) * (q[2] - p[2]));
}

} // namespace

TEST(KernelCurveSearch, FairOptFindsFirstCountOrRefinesTheBest) {
    const std::vector<double> line = lineRow(12);
    Out a;
    ASSERT_EQ(cagd2FairOptBcv(12, line.data(), 3, 2, 1, 8, 1e-6, &a.c, &a.found, &a.maxd), 0);
    EXPECT_EQ(a.found, 1);
    EXPECT_LT(a.maxd, 1e-6);
    EXPECT_EQ(a.c.nsgm, 1);

    Out none;
    ASSERT_EQ(cagd2FairOptBcv(12, line.data(), 3, 2, 1, 1, 1e-6, &none.c, &none.found, &none.maxd), 0);
    EXPECT_EQ(none.found, 0);
    EXPECT_EQ(none.c.cp, nullptr);

    // A wave with two outliers and an unreachable tolerance: the best count,
    // refined; the result is a curve whose reported distance is its own.
    std::vector<double> wave = waveRow(30);
    wave[3 * 9 + 1] += 1.5;
    wave[3 * 20 + 2] -= 1.0;
    Out r;
    ASSERT_EQ(cagd2FairOptBcv(30, wave.data(), 3, 2, 1, 8, 1e-9, &r.c, &r.found, &r.maxd), 0);
    EXPECT_EQ(r.found, 1);
    EXPECT_GT(r.maxd, 0.0);
    EXPECT_TRUE(std::isfinite(r.maxd));
    EXPECT_GE(r.c.nsgm, 1);
    EXPECT_EQ(r.c.cp[0], wave[0]);  // pinned ends
}

TEST(KernelCurveSearch, FairSimpleFallsBackToThePolyline) {
    // Ends closer than the tolerance: the row becomes its two ends and only
    // the straight fallback is possible.
    std::vector<double> loop = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0.001, 0, 0};
    const double tol = 0.01;
    Out a;
    ASSERT_EQ(cagdFairSimpleBcv(5, loop.data(), &tol, &a.c, &a.found, &a.maxd), 0);
    EXPECT_EQ(a.found, 2);
    EXPECT_EQ(a.c.ncp, 4);

    const std::vector<double> wave = waveRow(40, 0.3);
    const double loose = 0.05;
    Out b;
    ASSERT_EQ(cagdFairSimpleBcv(40, wave.data(), &loose, &b.c, &b.found, &b.maxd), 0);
    EXPECT_EQ(b.found, 1);
    EXPECT_LT(b.maxd, loose);
    EXPECT_EQ(b.c.m, 3);
}

TEST(KernelCurveSearch, FairCoupleMeasuresSurfaceDistance) {
    Bsf plane;
    kernelfix::makeBsf(1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 2, 0, 0, 0, 2, 0, 2, 2, 0}, &plane);
    std::vector<double> p;
    std::vector<double> uv;
    for (int i = 0; i < 20; ++i) {
        const double x = 0.1 * i;
        p.insert(p.end(), {x, 1.0 + 0.5 * std::sin(x), 0.0});
        uv.insert(uv.end(), {x / 2.0, 0.5});
    }
    // No surface: every curve measures 0; the first coarse fit (2 segments)
    // is taken and the fine steps add two more.
    Out none;
    ASSERT_EQ(cagdFairCoupleBcv(20, p.data(), 0, uv.data(), plane, 0, uv.data(), plane, 6, 1e-3, &none.c,
                                &none.found, &none.maxd),
              0);
    EXPECT_EQ(none.found, 1);
    EXPECT_EQ(none.maxd, 0.0);
    EXPECT_EQ(none.c.nsgm, 4);

    // Points in the plane: the curve lies in it.
    Out on;
    ASSERT_EQ(cagdFairCoupleBcv(20, p.data(), 1, uv.data(), plane, 1, uv.data(), plane, 6, 1e-6, &on.c, &on.found,
                                &on.maxd),
              0);
    EXPECT_EQ(on.found, 1);
    EXPECT_LT(on.maxd, 1e-9);

    // A budget below 2 makes no attempt.
    Out skip;
    ASSERT_EQ(cagdFairCoupleBcv(20, p.data(), 0, uv.data(), plane, 0, uv.data(), plane, 1, 1e-3, &skip.c,
                                &skip.found, &skip.maxd),
              0);
    EXPECT_EQ(skip.found, 0);
    cagdFreBsf(&plane);
}

TEST(KernelCurveFront, LengthsAndLeastSquaresFrontEnds) {
    double len = -1;
    const std::vector<double> l3 = {0, 0, 0, 3, 4, 0, 3, 4, 0, 3, 4, 2};
    ASSERT_EQ(pntsCalcLineLength(4, l3.data(), &len), 0);
    EXPECT_DOUBLE_EQ(len, 7.0);
    ASSERT_EQ(pntsCalcLineLength(1, l3.data(), &len), 0);
    EXPECT_EQ(len, 0.0);

    const std::vector<double> wave = waveRow(25, 0.5);
    const std::vector<double> w(25, 1.0);
    Bcv c;
    double summary[2] = {-1, -1};
    ASSERT_EQ(cagdLsqFairBcv(25, w.data(), wave.data(), 3, 2, 3, 1e-4, 1e-6, &c, summary), 0);
    EXPECT_LE(summary[0], summary[1]);
    EXPECT_LT(summary[1], 0.05);
    cagdFreBcv(&c);
    // A tolerance beyond the end distance leaves two points: too few.
    EXPECT_EQ(cagdLsqFairBcv(25, w.data(), wave.data(), 3, 2, 1, 1e-4, 100.0, &c, summary), 1);
    cagdFreBcv(&c);

    // The axis follows the row's direction: the curve starts near p_0 for
    // the row and for its reverse.
    std::vector<double> rev;
    for (int i = 24; i >= 0; --i) {
        rev.insert(rev.end(), wave.begin() + 3 * i, wave.begin() + 3 * i + 3);
    }
    std::vector<double> d(25);
    for (const std::vector<double>* row : {&wave, static_cast<const std::vector<double>*>(&rev)}) {
        Bcv f;
        ASSERT_EQ(cagd2LsqFairBcv(25, w.data(), row->data(), 3, 2, 3, 1e-4, &f, d.data()), 0);
        EXPECT_LT(distTo(f, f.brk[0], row->data()), 0.1);
        cagdFreBcv(&f);
    }
    EXPECT_EQ(cagd2LsqFairBcv(1, w.data(), wave.data(), 3, 2, 3, 1e-4, &c, d.data()), 2);
    EXPECT_EQ(cagd2LsqFairBcv(5, w.data(), wave.data(), 3, 2, 3, 1e-4, &c, d.data()), 1);

    std::vector<double> para(25);
    EXPECT_EQ(cagd2LsqFairBcv2(3, w.data(), wave.data(), 1, 1e-4, &c, d.data(), para.data()), 1);
    ASSERT_EQ(cagd2LsqFairBcv2(4, w.data(), wave.data(), 1, 1e-4, &c, d.data(), para.data()), 0);
    EXPECT_EQ(c.ncp, 4);
    cagdFreBcv(&c);
}

TEST(KernelCurveFront, FairPolyStraightFallbacksAndFit) {
    const double tol = 0.01;
    // Closed loop: the straight curve between its ends.
    std::vector<double> loop = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0.005, 0};
    Bcv c;
    ASSERT_EQ(cagdFairPolyBcv(5, loop.data(), 2.0, 3, 2, &tol, &c), 0);
    EXPECT_EQ(c.nsgm, 1);
    EXPECT_LT(distTo(c, c.brk[1], &loop[12]), 1e-12);
    cagdFreBcv(&c);

    // A row with a spike still gives the fitted curve, and the spike does not
    // pull it off the line.
    std::vector<double> row = lineRow(20);
    row[3 * 10 + 1] += 3.0;
    ASSERT_EQ(cagdFairPolyBcv(20, row.data(), 2.0, 3, 2, &tol, &c), 0);
    EXPECT_EQ(c.m, 3);
    EXPECT_EQ(c.nsgm, 2);
    const double mid[3] = {0.5 * 10, 0.25 * 10, -0.1 * 10};
    double foot = 1e100;
    for (int k = 0; k <= 200; ++k) {
        foot = std::min(foot, distTo(c, c.brk[0] + (c.brk[2] - c.brk[0]) * k / 200.0, mid));
    }
    EXPECT_LT(foot, 0.3);
    cagdFreBcv(&c);

    // Three points: the straight curve between the smoothed ends.
    ASSERT_EQ(cagdFairPolyBcv(3, row.data(), 2.0, 3, 2, &tol, &c), 0);
    EXPECT_EQ(c.nsgm, 1);
    cagdFreBcv(&c);
    EXPECT_EQ(cagdFairPolyBcv(1, row.data(), 2.0, 3, 2, &tol, &c), 1);
}
