#include "KernelFixtures.h"
#include "kernel/Evaluate.h"
#include "kernel/PrincipalCurvature.h"
#include "kernel/Projection.h"
#include "kernel/SurfaceCurvature.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kernelfix::makeBcv;
using kernelfix::makeBsf;

TEST(KernelSurfaceGeometry, PrincipalCurvatureSolver) {
    struct Case {
        double first[3], second[3];
        double k[2];
        int flag[2];
        double slope[2];
        double disc;
    };
    // Two positive curvatures, a flat form (no curvature, both directions
    // degenerate) and a saddle whose tie goes to H - s.
    const std::vector<Case> cases = {
        {{1, 0, 1}, {2, 0, 1}, {1, 2}, {1, 0}, {1e6, 0}, 1},
        {{1, 0, 4}, {0, 0, 0}, {0, 0}, {1, 1}, {1e6, 1e6}, 0},
        {{1, 0, 1}, {1, 0, -1}, {-1, 1}, {1, 0}, {1e6, 0}, 4},
    };
    for (const Case& c : cases) {
        double kn[2], hk[2], k[2], disc = 0.0;
        PrincipalDir dir[2];
        EXPECT_EQ(mathCalcPrincipalCurvature(c.first, c.second, kn, hk, k, dir, &disc), 0);
        for (int j = 0; j < 2; ++j) {
            EXPECT_DOUBLE_EQ(k[j], c.k[j]);
            EXPECT_EQ(dir[j].flag, c.flag[j]);
            EXPECT_DOUBLE_EQ(dir[j].slope, c.slope[j]);
        }
        EXPECT_DOUBLE_EQ(disc, c.disc);
        EXPECT_DOUBLE_EQ(kn[0], c.second[0] / c.first[0]);
    }
}

TEST(KernelSurfaceGeometry, PlanePatchAndCollapsedCorner) {
    Bsf s;
    makeBsf(1, 1, {0, 0, 2, 2}, {0, 0, 1, 1}, {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0}, &s);
    const double uv[2] = {0.7, 0.2};
    double n[3], first[3], second[3], frame[9], k[2], disc = 1.0;
    ASSERT_EQ(cagdEvalBsfNorm(s, uv, n), 0);
    EXPECT_DOUBLE_EQ(n[2], 1.0);
    ASSERT_EQ(cagdCalcBsfFundForm(s, uv, first, second), 0);
    EXPECT_DOUBLE_EQ(first[0], 1.0);
    EXPECT_DOUBLE_EQ(first[1], 0.0);
    EXPECT_DOUBLE_EQ(first[2], 1.0);
    EXPECT_EQ(second[0] * second[0] + second[1] * second[1] + second[2] * second[2], 0.0);
    ASSERT_EQ(cagdCalcBsfCurvature(s, uv, frame, k, &disc), 0);
    EXPECT_EQ(k[0], 0.0);
    EXPECT_EQ(k[1], 0.0);
    cagdFreBsf(&s);

    // Corners (0,1) and (1,1) coincide: Su vanishes along v = 1.
    makeBsf(1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 1, 0, 0, 0.5, 1, 0, 0.5, 1, 0}, &s);
    const double top[2] = {0.0, 1.0};
    ASSERT_EQ(cagdEvalBsfNorm(s, top, n), 0);
    EXPECT_NEAR(n[2], 1.0, 1e-12);
    EXPECT_EQ(cagdCalcBsfCurvature(s, top, frame, k, &disc), 1);
    cagdFreBsf(&s);
}

TEST(KernelSurfaceGeometry, BendInOneDirection) {
    // z = x^2 over x in [-1, 1], straight along y: curvature 2 at x = 0.
    Bsf s;
    makeBsf(2, 1, {-1, -1, -1, 1, 1, 1}, {0, 0, 1, 1},
            {-1, 0, 1, 0, 0, -1, 1, 0, 1, -1, 1, 1, 0, 1, -1, 1, 1, 1}, &s);
    const double uv[2] = {0.0, 0.5};
    double frame[9], k[2], disc = 0.0;
    ASSERT_EQ(cagdCalcBsfCurvature(s, uv, frame, k, &disc), 0);
    EXPECT_NEAR(k[0], 2.0, 1e-12);
    EXPECT_NEAR(k[1], 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(frame[0]), 1.0, 1e-12);
    EXPECT_NEAR(frame[5], 1.0, 1e-12);
    double r = 0.0, dir[3];
    ASSERT_EQ(cagdCalcBsfVRadius(s, uv, &r, dir), 0);
    EXPECT_EQ(r, 0.0);
    cagdFreBsf(&s);
}

TEST(KernelSurfaceGeometry, RadiusFromDerivatives) {
    struct Case {
        double d1[3], d2[3], ref[3];
        double radius;
        double dir[3];
    };
    const std::vector<Case> cases = {
        {{1, 0, 0}, {0, 2, 0}, {0, 0, 0}, 0.5, {0, 1, 0}},
        {{1, 0, 0}, {0, 2, 0}, {0, 1, 0}, -0.5, {0, 1, 0}},
        {{2, 0, 0}, {0, 2, 0}, {0, -1, 0}, 2.0, {0, 1, 0}},
        {{1, 0, 0}, {3, 0, 0}, {0, 0, 0}, 0.0, {0, 0, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0.0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        double r = 9.0, dir[3];
        EXPECT_EQ(cagdCalcRadius(c.d1, c.d2, c.ref, &r, dir), 0);
        EXPECT_DOUBLE_EQ(r, c.radius);
        for (int i = 0; i < 3; ++i) {
            EXPECT_DOUBLE_EQ(dir[i], c.dir[i]);
        }
    }
}

TEST(KernelSurfaceGeometry, ProjectionOntoPatchAndLine) {
    Bsf s;
    makeBsf(1, 1, {0, 0, 4, 4}, {0, 0, 2, 2}, {0, 0, 0, 4, 0, 1, 0, 2, 1, 4, 2, 0}, &s);
    const double uv0[2] = {1.3, 0.7};
    double p[3];
    cagdEvalBsf(s, uv0, p);
    double uv[2], foot[3];
    ASSERT_EQ(cagdGridProjPntBsf(s, p, uv, foot), 0);
    EXPECT_LE(std::fabs(uv[0] - uv0[0]), 4.0 / 64);
    EXPECT_LE(std::fabs(uv[1] - uv0[1]), 2.0 / 64);
    ASSERT_EQ(cagdOnSrfProjPnt(s, p, uv), 0);
    EXPECT_NEAR(uv[0], uv0[0], 1e-10);
    EXPECT_NEAR(uv[1], uv0[1], 1e-10);
    // Far outside: the Newton step exceeds the domain and the fallback grid
    // may leave the domain; the point found is still a closest point.
    const double far[3] = {40.0, 1.0, 0.5};
    ASSERT_EQ(cagdOnSrfProjPnt(s, far, uv), 0);
    EXPECT_GT(uv[0], 4.0);
    s.mv = 0;
    EXPECT_EQ(cagdOnSrfProjPnt(s, p, uv), 1);
    s.mv = 1;
    cagdFreBsf(&s);

    Bcv line;
    makeBcv(3, {0, 0, 0, 0, 9, 9, 9, 9}, {0, 0, 0, 3, 0, 0, 6, 0, 0, 9, 0, 0}, &line);
    const double q[3] = {4.5, 2.0, 0.0};
    double t = 0.0;
    ASSERT_EQ(cagdGridProjPntBcv(line, q, &t, foot), 0);
    EXPECT_NEAR(t, 4.5, 9.0 / 31);
    t = 1.0;
    ASSERT_EQ(cagdProjPntBcv(line, q, &t, foot), 0);
    EXPECT_NEAR(t, 4.5, 1e-12);
    EXPECT_NEAR(foot[0], 4.5, 1e-12);
    EXPECT_NEAR(foot[1], 0.0, 1e-12);
    cagdFreBcv(&line);

    // A zero-length curve: no tangent, status 1.
    makeBcv(3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, &line);
    t = 0.5;
    EXPECT_EQ(cagdProjPntBcv(line, q, &t, foot), 1);
    cagdFreBcv(&line);
}

} // namespace
