#include "KernelFixtures.h"
#include "kernel/Evaluate.h"
#include "kernel/LoopCorner.h"
#include "kernel/SimpleShapes.h"
#include "kernel/TrimLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Closed loop of straight cubics through the corners, in the given order.
void polygonLoop(const std::vector<double>& corners, Tloop* loop) {
    const int n = static_cast<int>(corners.size() / 3);
    std::vector<Bcv> curves(n);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(cagdCre2PntBcv(&corners[3 * i], &corners[3 * ((i + 1) % n)], &curves[i]), 0);
    }
    ASSERT_EQ(cagdJoinLoopBcv(n, curves.data(), loop), 0);
    for (Bcv& c : curves) {
        cagdFreBcv(&c);
    }
}

TEST(KernelLoopCorner, NormalAreaAndCentre) {
    const std::vector<double> ccw = {0, 0, 1, 4, 0, 1, 4, 3, 1, 0, 3, 1};
    const std::vector<double> cw = {0, 0, 1, 0, 3, 1, 4, 3, 1, 4, 0, 1};
    for (const auto& [corners, nz] : {std::pair{ccw, 1.0}, std::pair{cw, -1.0}}) {
        Tloop loop;
        polygonLoop(corners, &loop);
        double centre[3], area = 0, normal[3];
        ASSERT_EQ(cagdCalcTloopNorm(loop, centre, &area, normal), 0);
        EXPECT_NEAR(centre[0], 2.0, 1e-12);
        EXPECT_NEAR(centre[1], 1.5, 1e-12);
        EXPECT_NEAR(centre[2], 1.0, 1e-12);
        EXPECT_NEAR(area, 12.0, 1e-12);
        EXPECT_NEAR(normal[2], nz, 1e-12);
        EXPECT_NEAR(normal[0], 0.0, 1e-12);
        // A plain rectangle has no crossing at any corner.
        const double tol[2] = {1e-4, 1e-6};
        int found = 0, corner = -1;
        ASSERT_EQ(cagdCalcLoopCorner(loop, tol, &found, &corner, 4), 0);
        EXPECT_EQ(found, 0);
        EXPECT_EQ(corner, -1);
        EXPECT_EQ(cagdCalcLoopCorner(loop, tol, &found, &corner, 5), 10);
        cagdFreTloop(&loop);
    }
    Tloop empty;
    double centre[3], area = 1, normal[3];
    EXPECT_EQ(cagdCalcTloopNorm(empty, centre, &area, normal), 10);
    EXPECT_EQ(area, 0.0);
}

TEST(KernelLoopCorner, HookedCornerIsReported) {
    // Curve 0 runs past x = 4 and hooks back to (4, 0): it crosses the start
    // of curve 1 (x = 4, going up) near their common corner.
    std::vector<Bcv> curves(4);
    kernelfix::makeBcv(3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 3, 0, 0, 5, 0.6, 0, 4, 0, 0}, &curves[0]);
    const double c1[3] = {4, 0, 0}, c2[3] = {4, 3, 0}, c3[3] = {0, 3, 0}, c0[3] = {0, 0, 0};
    ASSERT_EQ(cagdCre2PntBcv(c1, c2, &curves[1]), 0);
    ASSERT_EQ(cagdCre2PntBcv(c2, c3, &curves[2]), 0);
    ASSERT_EQ(cagdCre2PntBcv(c3, c0, &curves[3]), 0);
    Tloop loop;
    ASSERT_EQ(cagdJoinLoopBcv(4, curves.data(), &loop), 0);
    const double tol[2] = {1e-4, 1e-6};
    int found = 0, corner = -1;
    ASSERT_EQ(cagdCalcLoopCorner(loop, tol, &found, &corner, 4), 0);
    EXPECT_EQ(found, 1);
    EXPECT_EQ(corner, 1);

    // The pair test on its own: the crossing lies at x = 4 on both curves.
    const double winQ[2] = {0.03, 1.47}, winP[2] = {0.51, 0.99};
    double dist = -1, tq = 0, tp = 0;
    ASSERT_EQ(cagdXrsNearPairBcv(curves[1], winQ, curves[0], winP, 0.05, tol, &found, &dist, &tq, &tp), 0);
    EXPECT_EQ(found, 1);
    EXPECT_LT(dist, 0.05);
    double q[3], p[3];
    ASSERT_EQ(cagdEvalBcv(curves[1], tq, q), 0);
    ASSERT_EQ(cagdEvalBcv(curves[0], tp, p), 0);
    EXPECT_NEAR(p[0], 4.0, 1e-4);
    EXPECT_NEAR(p[1], q[1], 1e-4);
    // A window that leaves the crossing out finds nothing.
    const double farP[2] = {0.1, 0.4};
    ASSERT_EQ(cagdXrsNearPairBcv(curves[1], winQ, curves[0], farP, 0.05, tol, &found, &dist, &tq, &tp), 0);
    EXPECT_EQ(found, 0);
    cagdFreTloop(&loop);
    for (Bcv& c : curves) {
        cagdFreBcv(&c);
    }
}

TEST(KernelLoopCorner, PairCrossingNewton) {
    // Diagonals of the square [0, 2]^2 cross at (1, 1), parameter sqrt 2 on both.
    const double a0[3] = {0, 0, 0}, a1[3] = {2, 2, 0}, b0[3] = {0, 2, 0}, b1[3] = {2, 0, 0};
    Bcv r, s;
    ASSERT_EQ(cagdCre2PntBcv(a0, a1, &r), 0);
    ASSERT_EQ(cagdCre2PntBcv(b0, b1, &s), 0);
    const double len = 2 * std::sqrt(2.0), mid = std::sqrt(2.0);
    const double range[2] = {0, len};
    const double tol[2] = {1e-4, 1e-6};
    double w1[3], w2[3];
    struct Case {
        int plane;
        double r0, s0;
        int status, flag;
        double tolParam;
    };
    const Case cases[] = {
        {1, mid, mid, 0, 1, 0.0},  // started at the crossing: stays there
        {1, 0.5, 2.4, 0, 1, 1e-4}, // Newton from afar
        {4, 0.5, 2.4, 0, 1, 1e-4}, // the same plane, axes swapped
        {2, 0.5, 2.4, 0, 0, -1},   // (y, z): the curves never meet there
        {7, mid, mid, -1, 0, -1},
    };
    for (const Case& c : cases) {
        int flag = -5;
        double pr = -1, ps = -1;
        EXPECT_EQ(cagzXrsPairBcv(c.plane, r, s, range, range, c.r0, c.s0, tol, &flag, &pr, &ps, w1, w2), c.status)
            << c.plane;
        EXPECT_EQ(flag, c.flag) << c.plane;
        if (c.tolParam >= 0) {
            EXPECT_NEAR(pr, mid, c.tolParam);
            EXPECT_NEAR(ps, mid, c.tolParam);
        }
    }
    // Parallel curves: only nudges, no crossing.
    Bcv par;
    const double p0[3] = {0, 1, 0}, p1[3] = {2, 1, 0}, q0[3] = {0, 0, 0};
    ASSERT_EQ(cagdCre2PntBcv(p0, p1, &par), 0);
    Bcv base;
    ASSERT_EQ(cagdCre2PntBcv(q0, b1, &base), 0);
    const double pr2[2] = {0, 2};
    int flag = -5;
    double pr = 0, ps = 0;
    ASSERT_EQ(cagzXrsPairBcv(1, base, par, pr2, pr2, 1.0, 1.0, tol, &flag, &pr, &ps, w1, w2), 0);
    EXPECT_EQ(flag, 0);
    EXPECT_NEAR(pr, 1.0 + 16 * 0.002, 1e-12);
    EXPECT_NEAR(ps, 1.0 - 16 * 0.002, 1e-12);
    cagdFreBcv(&r);
    cagdFreBcv(&s);
    cagdFreBcv(&par);
    cagdFreBcv(&base);

    double v[2] = {3, 4};
    EXPECT_EQ(mathNormVec2d(v), 0);
    EXPECT_DOUBLE_EQ(v[0], 0.6);
    double tiny[2] = {1e-60, 0};
    EXPECT_EQ(mathNormVec2d(tiny), 1);
    EXPECT_EQ(tiny[0], 0.0);
}

} // namespace
