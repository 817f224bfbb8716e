#include "KernelFixtures.h"
#include "kernel/CurveOnSurface.h"
#include "kernel/Evaluate.h"
#include "kernel/Projection.h"
#include "kernel/SimpleShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// S(u, v) = (u, v, 0) over [0, 4] x [0, 3].
void makePlane(Bsf* s) {
    const double o[3] = {0, 0, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double ur[2] = {0, 4}, vr[2] = {0, 3};
    int done = 0;
    ASSERT_EQ(cagdCreGeneralPlane(o, axes, ur, vr, &done, s), 0);
}

// A two-segment cubic at height z over the plane.
void makeArcCurve(double z, Bcv* c) {
    kernelfix::makeBcv(3, {0, 0, 0, 0, 1, 2, 2, 2, 2},
                       {0.5, 0.5, z, 1.2, 2.0, z, 2.0, 2.4, z, 3.0, 1.8, z, 3.5, 0.6, z}, c);
}

double farthestFromSurface(const Bsf& s, const Bcv& c) {
    double worst = 0;
    for (int i = 0; i <= 40; ++i) {
        const double t = c.brk[0] + (c.brk[c.nsgm] - c.brk[0]) * i / 40;
        double p[3], uv[2], foot[3];
        EXPECT_EQ(cagdEvalBcv(c, t, p), 0);
        EXPECT_EQ(cagdGridProjPntBsf(s, p, uv, foot), 0);
        EXPECT_EQ(cagdProjPntBsf(s, p, uv, foot), 0);
        worst = std::max(worst, std::hypot(p[0] - foot[0], p[1] - foot[1], p[2] - foot[2]));
    }
    return worst;
}

TEST(KernelCurveOnSurface, SpaceCurveToParameterPlane) {
    Bsf plane;
    makePlane(&plane);
    Bcv line;
    const double a[3] = {0.5, 0.5, 0}, b[3] = {3.5, 2.5, 0};
    ASSERT_EQ(cagdCreLineBcv(a, b, 2, &line), 0);
    Bcv arc;
    makeArcCurve(0.0, &arc);
    struct Case {
        const Bcv* curve;
        double tol;
        int maxSegments;
    };
    // A uniformly parameterised line is met with the first count tried. (A
    // tolerance the plain count search cannot meet ends in refits against
    // pulled points, whose distance is not the one to the samples.)
    const Case cases[] = {{&line, 1e-9, 2}, {&arc, 1e-1, 3}};
    for (const Case& c : cases) {
        Bcv uvc;
        int found = -1;
        double maxdist = -1;
        ASSERT_EQ(cagd2OnSrfProjUVbcv(plane, *c.curve, c.tol, &uvc, &found, &maxdist), 0);
        EXPECT_EQ(found, 1);
        EXPECT_LT(maxdist, c.tol);
        EXPECT_EQ(uvc.m, 3);
        EXPECT_GE(uvc.nsgm, 2);
        EXPECT_LE(uvc.nsgm, c.maxSegments);
        // The UV curve traces the same points: the parameterisation is linear.
        for (int i = 0; i <= 10; ++i) {
            double uv[3], p[3], foot[3], t = 0;
            ASSERT_EQ(cagdEvalBcv(uvc, uvc.brk[0] + (uvc.brk[uvc.nsgm] - uvc.brk[0]) * i / 10, uv), 0);
            ASSERT_EQ(cagdGridProjPntBcv(*c.curve, uv, &t, foot), 0);
            ASSERT_EQ(cagdProjPntBcv(*c.curve, uv, &t, p), 0);
            EXPECT_LT(std::hypot(uv[0] - p[0], uv[1] - p[1]), c.tol + 1e-12);
            EXPECT_NEAR(uv[2], 0.0, 1e-15);
        }
        cagdFreBcv(&uvc);
    }
    cagdFreBcv(&arc);
    cagdFreBcv(&line);
    cagdFreBsf(&plane);
}

TEST(KernelCurveOnSurface, ParameterCurveToSpace) {
    Bsf wavy;
    kernelfix::makeWavyBsf(&wavy);
    const double p0[3] = {0.2, 0.3, 0}, p1[3] = {1.8, 2.6, 0};
    Bcv uvLine;
    ASSERT_EQ(cagdCreLineBcv(p0, p1, 2, &uvLine), 0);
    using Fn = int (*)(const Bsf&, const Bcv&, double, Bcv*, int*, double*);
    const Fn fns[] = {cagd2OnSrfProjBcv, cagd2OnSrfProjBcv2};
    for (const Fn fn : fns) {
        Bcv space;
        int found = -1;
        double maxdist = -1;
        ASSERT_EQ(fn(wavy, uvLine, 1e-2, &space, &found, &maxdist), 0);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(space.m, 3);
        EXPECT_GE(space.nsgm, 4); // nsgm + 2 segments and up
        EXPECT_LT(maxdist, 1e-2);
        // Re-measured independently, from a fresh coarse search.
        EXPECT_LT(farthestFromSurface(wavy, space), 1e-2);
        double start[3], onSurface[3];
        ASSERT_EQ(cagdEvalBcv(space, space.brk[0], start), 0);
        ASSERT_EQ(cagdEvalBsf(wavy, p0, onSurface), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(start[k], onSurface[k], 1e-9);
        }
        cagdFreBcv(&space);
    }
    // A surface that cannot be evaluated gives no samples and no curve.
    Bsf broken;
    kernelfix::makeWavyBsf(&broken);
    broken.nwgtu = broken.ncpu; // weights declared, none there
    broken.nwgtv = broken.ncpv;
    Bcv space;
    int found = -1;
    double maxdist = -1;
    EXPECT_EQ(cagd2OnSrfProjBcv(broken, uvLine, 1e-2, &space, &found, &maxdist), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(space.cp, nullptr);
    broken.nwgtu = broken.nwgtv = 0;
    cagdFreBsf(&broken);
    cagdFreBcv(&uvLine);
    cagdFreBsf(&wavy);
}

TEST(KernelCurveOnSurface, FairCurvePulledOntoSurface) {
    Bsf plane;
    makePlane(&plane);
    Bcv curve;
    makeArcCurve(0.5, &curve);
    ASSERT_EQ(cagdProjFairBcvOnBsf(plane, 16, &curve), 0);
    EXPECT_EQ(curve.m, 3);
    EXPECT_EQ(curve.nsgm, 2);
    for (int i = 0; i < curve.ncp; ++i) {
        EXPECT_NEAR(curve.cp[3 * i + 2], 0.0, 1e-12);
    }
    EXPECT_NEAR(curve.cp[0], 0.5, 1e-12); // ends pinned to the projected ends
    EXPECT_NEAR(curve.cp[3 * curve.ncp - 2], 0.6, 1e-12);

    // No samples asked for: refused, the curve kept.
    EXPECT_EQ(cagdProjFairBcvOnBsf(plane, 0, &curve), 10);
    EXPECT_EQ(curve.nsgm, 2);
    cagdFreBcv(&curve);

    // A closed curve: its ends project to one point, the fit refuses with 3
    // and the curve is left cleared.
    Bcv closed;
    kernelfix::makeBcv(3, {0, 0, 0, 0, 1, 1, 1, 1}, {1, 1, 0.2, 3, 1, 0.2, 3, 2, 0.2, 1, 1, 0.2}, &closed);
    EXPECT_EQ(cagdProjFairBcvOnBsf(plane, 8, &closed), 3);
    EXPECT_EQ(closed.cp, nullptr);
    EXPECT_EQ(closed.ncp, 0);
    cagdFreBsf(&plane);
}

} // namespace
