#include "KernelFixtures.h"
#include "kernel/Evaluate.h"
#include "kernel/FormProp.h"
#include "kernel/SimpleShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using kernelfix::makeBcv;
using kernelfix::makeBsf;

std::vector<double> xs(const Bcv& c) {
    std::vector<double> x;
    for (int i = 0; i < c.ncp; ++i) {
        x.push_back(c.cp[3 * i]);
    }
    return x;
}

TEST(KernelSimpleShapes, StraightCurves) {
    const double p0[3] = {0, 0, 0};
    const double p3[3] = {3, 0, 0};
    const double p6[3] = {6, 0, 0};
    Bcv a, b;
    ASSERT_EQ(cagdCre2PntBcv(p0, p3, &a), 0);
    EXPECT_EQ(xs(a), (std::vector<double>{0, 1, 2, 3}));
    EXPECT_EQ((std::vector<double>(a.knot, a.knot + a.nknot)), (std::vector<double>{0, 0, 0, 0, 3, 3, 3, 3}));
    ASSERT_EQ(cagdCreLineBcv(p0, p3, 1, &b), 0);
    EXPECT_EQ(xs(b), xs(a));
    cagdFreBcv(&a);
    cagdFreBcv(&b);

    ASSERT_EQ(cagdCreLineBcv(p0, p6, 4, &a), 0);
    EXPECT_EQ((std::vector<double>(a.knot, a.knot + a.nknot)),
              (std::vector<double>{0, 0, 0, 0, 1.5, 3, 4.5, 6, 6, 6, 6}));
    EXPECT_EQ(xs(a), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
    cagdFreBcv(&a);
    EXPECT_EQ(cagdCreLineBcv(p0, p6, 0, &a), 2);

    const double row[9] = {0, 0, 0, 1, 1, 0, 2, 0, 0};
    ASSERT_EQ(cagdCreFitLineBcv(3, row, &a), 0);
    EXPECT_NEAR(a.cp[3], 1 - 1.0 / 3, 1e-15);
    EXPECT_NEAR(a.cp[4], 1.0 / 3, 1e-15);
    EXPECT_NEAR(a.cp[6], 1 + 1.0 / 3, 1e-15);
    cagdFreBcv(&a);
    EXPECT_EQ(cagdCreFitLineBcv(0, row, &a), 2);

    // Zero length: one breakpoint, evaluates to the point.
    ASSERT_EQ(cagdCre2PntBcv(p3, p3, &a), 0);
    EXPECT_EQ(a.nsgm, 0);
    double q[3];
    EXPECT_EQ(cagdEvalBcv(a, 0.0, q), 0);
    EXPECT_EQ(q[0], 3.0);
    cagdFreBcv(&a);
}

TEST(KernelSimpleShapes, PlanesAndFrames) {
    const double o[3] = {1, 2, 3};
    const double c = std::cos(0.3), s = std::sin(0.3);
    const double axes[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
    const double ur[2] = {0, 2}, vr[2] = {0, 1};
    int done = 0;
    Bsf pl;
    ASSERT_EQ(cagdCreGeneralPlane(o, axes, ur, vr, &done, &pl), 0);
    EXPECT_EQ(done, 1);
    const double uv[2] = {1.5, 0.25};
    double p[3];
    ASSERT_EQ(cagdEvalBsf(pl, uv, p), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], o[k] + 1.5 * axes[k] + 0.25 * axes[3 + k], 1e-14);
    }
    const std::vector<double> before(pl.cp, pl.cp + 12);
    cagdTranLcBsf(o, axes, &pl);
    EXPECT_NEAR(pl.cp[9], 2.0, 1e-14);
    EXPECT_NEAR(pl.cp[10], 1.0, 1e-14);
    cagdTranGlBsf(o, axes, &pl);
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(pl.cp[i], before[i], 1e-14);
    }
    double ul = 0, vl = 0;
    cagd2CalcFormPropBsf(pl, &ul, &vl);
    EXPECT_NEAR(ul, 2.0, 1e-14);
    EXPECT_NEAR(vl, 1.0, 1e-14);
    cagdFreBsf(&pl);
}

TEST(KernelSimpleShapes, PartialPlaneUsesTheFittedFrame) {
    PrimShape plane;
    const double c = std::cos(0.7), s = std::sin(0.7);
    const double x[3] = {c, 0, s}, y[3] = {0, 1, 0}, z[3] = {-s, 0, c};
    for (int k = 0; k < 3; ++k) {
        plane.axis0[k] = x[k];
        plane.axis1[k] = y[k];
        plane.axis2[k] = z[k];
    }
    plane.origin[0] = -1;
    plane.origin[1] = 4;
    plane.origin[2] = 2;
    const double ur[2] = {-1, 3}, vr[2] = {0.5, 2};
    int done = 0;
    Bsf pl;
    ASSERT_EQ(cagdCrePartialPlane(plane, ur, vr, &done, &pl), 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(pl.mu, 1);
    EXPECT_DOUBLE_EQ(pl.brku[0], -1.0);
    EXPECT_DOUBLE_EQ(pl.brkv[1], 2.0);
    for (const double u : {-1.0, 0.25, 3.0}) {
        for (const double v : {0.5, 1.7}) {
            const double uv[2] = {u, v};
            double p[3];
            ASSERT_EQ(cagdEvalBsf(pl, uv, p), 0);
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(p[k], plane.origin[k] + u * x[k] + v * y[k], 1e-14);
            }
        }
    }
    cagdFreBsf(&pl);
}

TEST(KernelSimpleShapes, FormProperties) {
    Bcv c;
    makeBcv(3, {0, 0, 0, 0, 3, 3, 3, 3}, {0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, &c);
    double len = -1;
    cagd2CalcFormPropBcv(c, &len);
    EXPECT_DOUBLE_EQ(len, 3.0);
    cagdFreBcv(&c);
    makeBcv(0, {0, 1}, {4, 4, 4}, &c);
    cagd2CalcFormPropBcv(c, &len);
    EXPECT_EQ(len, 0.0);
    c.m = 1;
    cagdFreBcv(&c);
    // Rows of length 2 and 4: the mean, not the longest.
    Bsf s;
    makeBsf(1, 1, {0, 0, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 2, 0, 0, 0, 1, 0, 4, 1, 0}, &s);
    double ul = 0, vl = 0;
    cagd2CalcFormPropBsf(s, &ul, &vl);
    EXPECT_DOUBLE_EQ(ul, 3.0);
    EXPECT_DOUBLE_EQ(vl, (1.0 + std::sqrt(5.0)) / 2);
    cagdFreBsf(&s);
}

TEST(KernelSimpleShapes, KnotInsertionStatusesAndRoom) {
    std::vector<double> knot = {0, 0, 0, 0, 1, 2, 2, 2, 2, 0};
    std::vector<double> cp(3 * 6, 0.0);
    for (int i = 0; i < 5; ++i) {
        cp[3 * i] = i;
    }
    int ncp = 0, nk = 0;
    struct Case {
        double x;
        int cpRoom, knotRoom, status;
    };
    for (const Case c : {Case{2.5, 6, 10, 1}, Case{2.0, 6, 10, 2}, Case{0.5, 5, 10, 3}, Case{0.5, 6, 9, 3}}) {
        std::vector<double> k = knot, p = cp;
        EXPECT_EQ(cagdInsertKnot(c.x, 4, &ncp, p.data(), &nk, k.data(), 5, 9, c.cpRoom, c.knotRoom), c.status)
            << c.x;
        EXPECT_EQ(ncp, 5);
    }
    // An existing interior knot gains multiplicity.
    ASSERT_EQ(cagdInsertKnot(1.0, 4, &ncp, cp.data(), &nk, knot.data(), 5, 9, 6, 10), 0);
    EXPECT_EQ(ncp, 6);
    EXPECT_EQ(nk, 10);
    EXPECT_EQ(knot[4], 1.0);
    EXPECT_EQ(knot[5], 1.0);
}

TEST(KernelSimpleShapes, PolynomialFormOfCubics) {
    Bcv c;
    makeBcv(2, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 0, 2, 0, 0}, &c);
    BcvPolyForm pf;
    EXPECT_EQ(cagdCvtBezierBcv(c, &pf), 1);
    cagdFreBcv(&c);

    makeBcv(3, {0, 0, 0, 0, 1, 2.5, 2.5, 4, 4, 4, 4},
            {0, 0, 0, 1, 2, 0.5, 2, 3, -1, 3, 1, 0, 4, -1, 2, 5, 0, 1, 6, 2, 0}, &c);
    std::vector<double> brk(c.nsgm + 1), coef(12 * c.nsgm);
    pf.brk = brk.data();
    pf.coef = coef.data();
    ASSERT_EQ(cagdCvtBezierBcv(c, &pf), 0);
    ASSERT_EQ(pf.nseg, 3);
    for (int k = 0; k < pf.nseg; ++k) {
        for (const double f : {0.0, 0.3, 1.0}) {
            const double t = brk[k] + f * (brk[k + 1] - brk[k]);
            const double sgm = t - brk[k];
            double p[3];
            cagdEvalBcv(c, t, p);
            for (int a = 0; a < 3; ++a) {
                const double* q = coef.data() + 12 * k;
                const double v = q[a] + sgm * (q[3 + a] + sgm * (q[6 + a] + sgm * q[9 + a]));
                EXPECT_NEAR(v, p[a], 1e-12) << k << " " << f;
            }
        }
    }
    // A curve whose knots claim more control points than the Bezier room.
    c.mlt[1] = 0;
    int m = 0, ns = 0, n = 0;
    std::vector<double> room(3 * 10);
    EXPECT_EQ(cagdCvtBezierCp(c, &m, &ns, &n, room.data(), 4), 3);
    c.mlt[1] = 1;
    cagdFreBcv(&c);
}

} // namespace
