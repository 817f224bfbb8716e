#include "KernelFixtures.h"
#include "kernel/Evaluate.h"
#include "kernel/SimpleShapes.h"
#include "kernel/TrimLoop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Straight cubics through the corners in order, each end nudged by `gap`
// so that the join has something to mend.
std::vector<Bcv> polygonCurves(const std::vector<double>& corners, double gap) {
    const int n = static_cast<int>(corners.size() / 3);
    std::vector<Bcv> curves(n);
    for (int i = 0; i < n; ++i) {
        const double* a = &corners[3 * i];
        const double* b = &corners[3 * ((i + 1) % n)];
        const double end[3] = {b[0] + gap, b[1] - gap, b[2]};
        EXPECT_EQ(cagdCreLineBcv(a, end, 2, &curves[i]), 0);
    }
    return curves;
}

void freeCurves(std::vector<Bcv>& curves) {
    for (Bcv& c : curves) {
        cagdFreBcv(&c);
    }
}

TEST(KernelTrimLoop, TrimCurveRecord) {
    const double knots[9] = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    const double cp[15] = {0, 0, 0, 1, 0, 0, 2, 1, 0, 3, 1, 0, 4, 0, 0};
    const double para[2] = {0.25, 1.75};
    Tbcv t;
    ASSERT_EQ(cagdSetTbcvData(3, 9, knots, 5, cp, para, &t), 0);
    EXPECT_EQ(t.nsgm, 2);
    const double brk[3] = {0, 1, 2};
    const int mlt[3] = {4, 1, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(t.brk[i], brk[i]);
        EXPECT_EQ(t.mlt[i], mlt[i]);
    }
    EXPECT_EQ(t.para[0], 0.25);
    EXPECT_EQ(t.para[1], 1.75);
    EXPECT_EQ(t.nwgt, 0);
    EXPECT_EQ(t.cp[12], 4.0);
    cagdFreTbcv(&t);
    // A knot count that does not match the degree and control points.
    EXPECT_EQ(cagdSetTbcvData(3, 8, knots, 5, cp, para, &t), 10);
    EXPECT_EQ(t.cp, nullptr);
}

TEST(KernelTrimLoop, JoinedLoops) {
    const std::vector<double> square = {0.5, 0.5, 0, 3.5, 0.5, 0, 3.5, 2.5, 0, 0.5, 2.5, 0};
    const int a1[4] = {1, 2, 3, 4}, a2[4] = {5, 6, 7, 8}, a3[4] = {9, 9, 9, 9}, a4[4] = {0, 1, 0, 1},
              a5[4] = {-1, -2, -3, -4};
    for (const bool withAttrs : {false, true}) {
        std::vector<Bcv> curves = polygonCurves(square, 1e-3);
        Tloop loop;
        const int st = withAttrs ? cagdJoinLoopBcv2(4, a1, a2, a3, a4, a5, curves.data(), &loop)
                                 : cagdJoinLoopBcv(4, curves.data(), &loop);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(loop.close, 1);
        EXPECT_EQ(loop.n3d, 4);
        EXPECT_EQ(loop.nuv, 0);
        EXPECT_EQ(loop.tbcvuv, nullptr);
        for (int i = 0; i < 4; ++i) {
            const Tbcv& c = loop.tbcv3d[i];
            const Tbcv& next = loop.tbcv3d[(i + 1) % 4];
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(c.cp[3 * (c.ncp - 1) + k], next.cp[k]); // exact
            }
            EXPECT_EQ(c.para[0], c.brk[0]);
            EXPECT_EQ(c.para[1], c.brk[c.nsgm]);
            EXPECT_EQ(loop.attr1[i], withAttrs ? a1[i] : 0);
            EXPECT_EQ(loop.attr5[i], withAttrs ? a5[i] : 0);
        }
        const double tol = 1e-9;
        EXPECT_EQ(cagdCheckTloop(loop, &tol), 0);
        cagdFreTloop(&loop);
        freeCurves(curves);
    }
    // One curve: its last control point becomes its first.
    Bcv single;
    kernelfix::makeBcv(3, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 2, 0, 0, 0.1, 0, 0}, &single);
    Tloop loop;
    ASSERT_EQ(cagdJoinLoopBcv(1, &single, &loop), 0);
    EXPECT_EQ(single.cp[9], 0.0);
    EXPECT_EQ(loop.tbcv3d[0].cp[9], 0.0);
    cagdFreTloop(&loop);
    // Refused before anything changes.
    Bcv empty;
    EXPECT_EQ(cagdJoinLoopBcv(0, &single, &loop), 10);
    EXPECT_EQ(cagdJoinLoopBcv(1, &empty, &loop), 10);
    EXPECT_EQ(loop.tbcv3d, nullptr);
    cagdFreBcv(&single);
}

// A trimmed plane S(u, v) = (u, v, 0) with an outer square and an inner triangle.
TEST(KernelTrimLoop, UvCurvesOfATrimmedPlane) {
    Tbsf ts;
    const double o[3] = {0, 0, 0}, axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double ur[2] = {0, 4}, vr[2] = {0, 3};
    int done = 0;
    ASSERT_EQ(cagdCreGeneralPlane(o, axes, ur, vr, &done, &ts), 0);
    std::vector<Bcv> outer = polygonCurves({0.5, 0.5, 0, 3.5, 0.5, 0, 3.5, 2.5, 0, 0.5, 2.5, 0}, 0.0);
    std::vector<Bcv> inner = polygonCurves({1.5, 1, 0, 2.5, 1, 0, 2, 2, 0}, 0.0);
    ASSERT_EQ(cagdJoinLoopBcv(4, outer.data(), &ts.outer), 0);
    ts.nouter = 1;
    ts.ninner = 1;
    ts.inner = static_cast<Tloop*>(std::calloc(1, sizeof(Tloop)));
    ASSERT_EQ(cagdJoinLoopBcv(3, inner.data(), &ts.inner[0]), 0);

    const double tol = 1e-6;
    ASSERT_EQ(cagdGenTbsfUVCurve(&ts, &tol), 0);
    for (Tloop* l : {&ts.outer, &ts.inner[0]}) {
        ASSERT_EQ(l->nuv, l->n3d);
        for (int j = 0; j < l->nuv; ++j) {
            const Tbcv& uv = l->tbcvuv[j];
            const Tbcv& next = l->tbcvuv[(j + 1) % l->nuv];
            EXPECT_EQ(uv.m, 3);
            EXPECT_EQ(uv.nsgm, 2); // the first reference count met the tolerance
            double end[3], start[3], p[3], q[3];
            ASSERT_EQ(cagdEvalBcv(uv, uv.para[1], end), 0);
            ASSERT_EQ(cagdEvalBcv(next, next.para[0], start), 0);
            EXPECT_NEAR(end[0], start[0], 1e-12); // pinned: the UV loop closes
            EXPECT_NEAR(end[1], start[1], 1e-12);
            // Linear parameterisation: the UV curve runs along the 3D curve.
            const Tbcv& c3 = l->tbcv3d[j];
            ASSERT_EQ(cagdEvalBcv(uv, 0.5 * (uv.para[0] + uv.para[1]), p), 0);
            ASSERT_EQ(cagdEvalBcv(c3, 0.5 * (c3.para[0] + c3.para[1]), q), 0);
            EXPECT_NEAR(p[0], q[0], 1e-6);
            EXPECT_NEAR(p[1], q[1], 1e-6);
        }
    }
    // One curve directly: its 3D deviation, and ranges the curve cannot serve.
    const int pin[2] = {0, 0};
    const double none[2] = {0, 0};
    Tbcv uv;
    double dev = -1;
    ASSERT_EQ(cagdGenTbcvUVCurve(ts, ts.outer.tbcv3d[1], pin, none, none, tol, &dev, &uv), 0);
    EXPECT_LT(dev, 1e-6);
    cagdFreTbcv(&uv);
    Tbcv part = ts.outer.tbcv3d[1];
    part.para[0] = part.brk[0] + 0.1;
    part.para[1] = part.brk[0] + 0.4; // inside the first span
    ASSERT_EQ(cagdGenTbcvUVCurve(ts, part, pin, none, none, tol, &dev, &uv), 0);
    EXPECT_LT(dev, 1e-6);
    cagdFreTbcv(&uv);
    part.para[0] = part.brk[part.nsgm] + 1;
    part.para[1] = part.para[0] + 1;
    EXPECT_EQ(cagdGenTbcvUVCurve(ts, part, pin, none, none, tol, &dev, &uv), 1);
    EXPECT_EQ(uv.cp, nullptr);

    // A failing curve of the inner loop: the outer loop keeps its new curves,
    // the inner one the curve made before the failure, counted for release.
    Tbcv& bad = ts.inner[0].tbcv3d[1];
    const double keep[2] = {bad.para[0], bad.para[1]};
    bad.para[0] = bad.brk[bad.nsgm] + 1;
    bad.para[1] = bad.para[0] + 1;
    EXPECT_EQ(cagdGenTbsfUVCurve(&ts, &tol), 1);
    EXPECT_EQ(ts.outer.nuv, 4);
    EXPECT_EQ(ts.inner[0].nuv, 1);
    EXPECT_NE(ts.inner[0].tbcvuv[0].cp, nullptr);
    bad.para[0] = keep[0];
    bad.para[1] = keep[1];

    EXPECT_EQ(cagdFreTbsf(&ts), 0);
    freeCurves(outer);
    freeCurves(inner);
}

} // namespace
