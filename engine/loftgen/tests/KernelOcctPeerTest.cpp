// The kernel's curves and surfaces against Open CASCADE twins built from the
// same records (distinct knots with multiplicities, weights, 1-based arrays).
#include "KernelFixtures.h"
#include "kernel/CurveOnSurface.h"
#include "kernel/Evaluate.h"
#include "kernel/Projection.h"
#include "kernel/SimpleShapes.h"
#include "kernel/SurfaceEdit.h"
#include "kernel/SurfaceFit.h"
#include "kernel/SurfaceCurvature.h"

#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomConvert_BSplineCurveToBezierCurve.hxx>
#include <Geom_BezierCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColStd_Array2OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using kernelfix::makeBcv;
using kernelfix::makeBsf;

Handle(Geom_BSplineCurve) twinOf(const Bcv& c) {
    TColgp_Array1OfPnt poles(1, c.ncp);
    for (int i = 0; i < c.ncp; ++i) {
        poles.SetValue(i + 1, gp_Pnt(c.cp[3 * i], c.cp[3 * i + 1], c.cp[3 * i + 2]));
    }
    TColStd_Array1OfReal knots(1, c.nsgm + 1);
    TColStd_Array1OfInteger mults(1, c.nsgm + 1);
    for (int i = 0; i <= c.nsgm; ++i) {
        knots.SetValue(i + 1, c.brk[i]);
        mults.SetValue(i + 1, c.mlt[i]);
    }
    if (c.nwgt > 0) {
        TColStd_Array1OfReal w(1, c.ncp);
        for (int i = 0; i < c.ncp; ++i) {
            w.SetValue(i + 1, c.wgt[i]);
        }
        return new Geom_BSplineCurve(poles, w, knots, mults, c.m);
    }
    return new Geom_BSplineCurve(poles, knots, mults, c.m);
}

Handle(Geom_BSplineSurface) twinOf(const Bsf& s) {
    TColgp_Array2OfPnt poles(1, s.ncpu, 1, s.ncpv);
    TColStd_Array2OfReal w(1, s.ncpu, 1, s.ncpv);
    for (int j = 0; j < s.ncpv; ++j) {
        for (int i = 0; i < s.ncpu; ++i) {
            const double* p = s.cp + 3 * (i + s.ncpu * j);
            poles.SetValue(i + 1, j + 1, gp_Pnt(p[0], p[1], p[2]));
            w.SetValue(i + 1, j + 1, s.nwgtu > 0 ? s.wgt[i + s.ncpu * j] : 1.0);
        }
    }
    TColStd_Array1OfReal ku(1, s.nsgmu + 1), kv(1, s.nsgmv + 1);
    TColStd_Array1OfInteger mu(1, s.nsgmu + 1), mv(1, s.nsgmv + 1);
    for (int i = 0; i <= s.nsgmu; ++i) {
        ku.SetValue(i + 1, s.brku[i]);
        mu.SetValue(i + 1, s.mltu[i]);
    }
    for (int i = 0; i <= s.nsgmv; ++i) {
        kv.SetValue(i + 1, s.brkv[i]);
        mv.SetValue(i + 1, s.mltv[i]);
    }
    if (s.nwgtu > 0) {
        return new Geom_BSplineSurface(poles, w, ku, kv, mu, mv, s.mu, s.mv);
    }
    return new Geom_BSplineSurface(poles, ku, kv, mu, mv, s.mu, s.mv);
}

double gap(const double* a, const gp_XYZ& b) {
    return std::sqrt((a[0] - b.X()) * (a[0] - b.X()) + (a[1] - b.Y()) * (a[1] - b.Y()) +
                     (a[2] - b.Z()) * (a[2] - b.Z()));
}

// A space curve of degree 3 with a double interior knot (C1 there) and a
// rational quadratic with unequal weights.
void makeSpaceCubic(Bcv* c) {
    makeBcv(3, {0, 0, 0, 0, 1, 2.5, 2.5, 4, 4, 4, 4},
            {0, 0, 0, 1, 2, 0.5, 2, 3, -1, 3, 1, 0, 4, -1, 2, 5, 0, 1, 6, 2, 0}, c);
}

// Parameters on a dense grid of the domain, kept off the given breakpoints
// where derivatives of the two sides differ.
std::vector<double> samples(double a, double b, int n, const std::vector<double>& avoid) {
    std::vector<double> t;
    for (int i = 0; i <= n; ++i) {
        const double x = a + (b - a) * i / n;
        bool near = false;
        for (const double q : avoid) {
            near = near || std::fabs(x - q) < 1e-9;
        }
        if (!near) {
            t.push_back(x);
        }
    }
    return t;
}

TEST(KernelOcctPeer, CurvePointsAndDerivatives) {
    Bcv poly, rat;
    makeSpaceCubic(&poly);
    makeBcv(2, {0, 0, 0, 1, 2, 2, 2}, {0, 0, 0, 1, 2, 0, 3, 0, 1, 4, 1, 1}, &rat, {1, 0.4, 2.5, 0.8});
    const double ext = 8.0;
    for (const Bcv* c : {&poly, &rat}) {
        Handle(Geom_BSplineCurve) twin = twinOf(*c);
        const bool rational = c->nwgt > 0;
        for (const double t : samples(c->brk[0], c->brk[c->nsgm], 400, {2.5})) {
            gp_Pnt p;
            gp_Vec d1, d2;
            twin->D2(t, p, d1, d2);
            double q[3], e1[3], e2[3];
            ASSERT_EQ(cagdEvalBcv(*c, t, q), 0);
            EXPECT_LT(gap(q, p.XYZ()), 1e-12 * ext) << t;
            if (!rational) {
                cagdEvalBcvDt(*c, t, e1);
                cagdEvalBcvDt2(*c, t, e2);
                EXPECT_LT(gap(e1, d1.XYZ()), 1e-12 * ext * 4) << t;
                EXPECT_LT(gap(e2, d2.XYZ()), 1e-12 * ext * 16) << t;
            }
        }
    }
    cagdFreBcv(&poly);
    cagdFreBcv(&rat);
}

TEST(KernelOcctPeer, SurfacePointsAndDerivatives) {
    Bsf poly, rat;
    kernelfix::makeWavyBsf(&poly);
    std::vector<double> cp(poly.cp, poly.cp + 3 * poly.ncpu * poly.ncpv);
    std::vector<double> w(poly.ncpu * poly.ncpv);
    for (std::size_t i = 0; i < w.size(); ++i) {
        w[i] = 0.5 + 0.25 * static_cast<double>((i * 5) % 7);
    }
    makeBsf(3, 3, {0, 0, 0, 0, 0.5, 1, 1, 2, 2, 2, 2}, {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}, cp, &rat, w);
    const double ext = 4.0;
    for (const Bsf* s : {&poly, &rat}) {
        Handle(Geom_BSplineSurface) twin = twinOf(*s);
        const bool rational = s->nwgtu > 0;
        for (const double u : samples(0.0, 2.0, 40, {1.0})) {
            for (const double v : samples(0.0, 3.0, 45, {})) {
                gp_Pnt p;
                gp_Vec du, dv, duu, dvv, duv;
                twin->D2(u, v, p, du, dv, duu, dvv, duv);
                const double uv[2] = {u, v};
                double q[3];
                ASSERT_EQ(cagdEvalBsf(*s, uv, q), 0);
                EXPECT_LT(gap(q, p.XYZ()), 1e-12 * ext);
                if (rational) {
                    continue;
                }
                double e[3];
                cagdEvalBsfDu(*s, uv, e);
                EXPECT_LT(gap(e, du.XYZ()), 1e-12 * ext * 4);
                cagdEvalBsfDv(*s, uv, e);
                EXPECT_LT(gap(e, dv.XYZ()), 1e-12 * ext * 4);
                cagdEvalBsfDuu(*s, uv, e);
                EXPECT_LT(gap(e, duu.XYZ()), 1e-12 * ext * 64);
                cagdEvalBsfDuv(*s, uv, e);
                EXPECT_LT(gap(e, duv.XYZ()), 1e-12 * ext * 16);
                cagdEvalBsfDvv(*s, uv, e);
                EXPECT_LT(gap(e, dvv.XYZ()), 1e-12 * ext * 16);
            }
        }
    }
    cagdFreBsf(&poly);
    cagdFreBsf(&rat);
}

TEST(KernelOcctPeer, ReversalMatchesReversedCurve) {
    Bcv c, r;
    makeSpaceCubic(&c);
    ASSERT_EQ(cagdReverseBcv(c, &r), 0);
    Handle(Geom_BSplineCurve) twin = twinOf(c);
    twin->Reverse();
    ASSERT_EQ(twin->NbPoles(), r.ncp);
    for (int i = 0; i < r.ncp; ++i) {
        EXPECT_LT(gap(r.cp + 3 * i, twin->Pole(i + 1).XYZ()), 1e-15);
    }
    // The peer maps t to first + last - t, the kernel to -t.
    const double shift = c.brk[0] + c.brk[c.nsgm];
    ASSERT_EQ(twin->NbKnots(), r.nsgm + 1);
    for (int i = 0; i <= r.nsgm; ++i) {
        EXPECT_NEAR(r.brk[i] + shift, twin->Knot(i + 1), 1e-14);
        EXPECT_EQ(r.mlt[i], twin->Multiplicity(i + 1));
    }
    cagdFreBcv(&c);
    cagdFreBcv(&r);
}

TEST(KernelOcctPeer, KnotInsertionAndBezierForm) {
    Bcv c;
    makeSpaceCubic(&c);
    for (const double x : {0.3, 1.0, 2.5, 3.9}) {
        std::vector<double> knot(c.knot, c.knot + c.nknot);
        std::vector<double> cp(c.cp, c.cp + 3 * c.ncp);
        knot.push_back(0.0);
        cp.insert(cp.end(), {0.0, 0.0, 0.0});
        int ncp = 0, nk = 0;
        ASSERT_EQ(cagdInsertKnot(x, 4, &ncp, cp.data(), &nk, knot.data(), c.ncp, c.nknot, c.ncp + 1, c.nknot + 1),
                  0);
        Handle(Geom_BSplineCurve) twin = twinOf(c);
        twin->InsertKnot(x, 1, 0.0, Standard_True);
        ASSERT_EQ(twin->NbPoles(), ncp) << x;
        for (int i = 0; i < ncp; ++i) {
            EXPECT_LT(gap(cp.data() + 3 * i, twin->Pole(i + 1).XYZ()), 1e-13) << x << " " << i;
        }
    }
    const int room = 3 * c.nsgm + 1;
    std::vector<double> bez(3 * room);
    int m = 0, ns = 0, n = 0;
    ASSERT_EQ(cagdCvtBezierCp(c, &m, &ns, &n, bez.data(), room), 0);
    ASSERT_EQ(n, room);
    GeomConvert_BSplineCurveToBezierCurve conv(twinOf(c));
    ASSERT_EQ(conv.NbArcs(), c.nsgm);
    for (int k = 0; k < c.nsgm; ++k) {
        Handle(Geom_BezierCurve) arc = conv.Arc(k + 1);
        ASSERT_EQ(arc->NbPoles(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_LT(gap(bez.data() + 3 * (3 * k + i), arc->Pole(i + 1).XYZ()), 1e-13) << k << " " << i;
        }
    }
    cagdFreBcv(&c);
}

TEST(KernelOcctPeer, SurfaceKnotInsertion) {
    Bsf s;
    kernelfix::makeWavyBsf(&s);
    Handle(Geom_BSplineSurface) twin = twinOf(s);
    const double uk[2] = {0.25, 1.0};
    const double vk[1] = {1.5};
    ASSERT_EQ(cagdInsertKnotBsf(2, uk, 1, vk, &s), 0);
    twin->InsertUKnot(0.25, 1, 0.0, Standard_True);
    twin->InsertUKnot(1.0, 3, 0.0, Standard_False);  // the double knot becomes triple
    twin->InsertVKnot(1.5, 1, 0.0, Standard_True);
    ASSERT_EQ(twin->NbUPoles(), s.ncpu);
    ASSERT_EQ(twin->NbVPoles(), s.ncpv);
    for (int j = 0; j < s.ncpv; ++j) {
        for (int i = 0; i < s.ncpu; ++i) {
            EXPECT_LT(gap(s.cp + 3 * (i + s.ncpu * j), twin->Pole(i + 1, j + 1).XYZ()), 1e-13) << i << " " << j;
        }
    }
    cagdFreBsf(&s);
}

TEST(KernelOcctPeer, ProjectionFeet) {
    Bsf s;
    kernelfix::makeWavyBsf(&s);
    Handle(Geom_BSplineSurface) twin = twinOf(s);
    for (int k = 0; k < 30; ++k) {
        const double uv0[2] = {0.1 + 1.8 * ((k * 7) % 30) / 30.0, 0.1 + 2.8 * ((k * 11) % 30) / 30.0};
        double base[3], n[3];
        cagdEvalBsf(s, uv0, base);
        ASSERT_EQ(cagdEvalBsfNorm(s, uv0, n), 0);
        const double off = 0.05 * ((k % 5) - 2);
        const double p[3] = {base[0] + off * n[0], base[1] + off * n[1], base[2] + off * n[2]};
        double uv[2];
        ASSERT_EQ(cagdOnSrfProjPnt(s, p, uv), 0);
        double foot[3];
        cagdEvalBsf(s, uv, foot);
        GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p[0], p[1], p[2]), twin);
        ASSERT_GT(proj.NbPoints(), 0);
        // The Newton walk stops once its step lands on the tangent-plane
        // target, which leaves the foot of an off-surface point within about
        // offset x curvature x last step of the true one (1e-6 here); the
        // distance is stationary there, so it agrees to 1e-9 all the same.
        EXPECT_NEAR(gap(p, gp_Pnt(foot[0], foot[1], foot[2]).XYZ()), proj.LowerDistance(), 1e-9) << k;
        EXPECT_LT(gap(foot, proj.NearestPoint().XYZ()), off == 0.0 ? 1e-9 : 1e-5) << k;
    }
    cagdFreBsf(&s);

    Bcv c;
    makeSpaceCubic(&c);
    Handle(Geom_BSplineCurve) cv = twinOf(c);
    for (int k = 0; k < 20; ++k) {
        const double t0 = 0.1 + 3.8 * k / 19.0;
        double base[3];
        cagdEvalBcv(c, t0, base);
        const double p[3] = {base[0] + 0.03 * (k % 3), base[1] - 0.02, base[2] + 0.01 * (k % 4)};
        double t = 0.0, foot[3];
        ASSERT_EQ(cagdGridProjPntBcv(c, p, &t, foot), 0);
        ASSERT_EQ(cagdProjPntBcv(c, p, &t, foot), 0);
        double on[3];
        cagdEvalBcv(c, t, on);
        GeomAPI_ProjectPointOnCurve proj(gp_Pnt(p[0], p[1], p[2]), cv);
        ASSERT_GT(proj.NbPoints(), 0);
        EXPECT_LT(gap(on, proj.NearestPoint().XYZ()), 1e-9) << k;
    }
    cagdFreBcv(&c);
}

TEST(KernelOcctPeer, FitDeviationsRemeasuredByProjection) {
    // A noisy height field fitted with fairing; distances of the data points
    // to the fitted surface, by the kernel's projection and by the peer's.
    std::vector<double> w, pts, uv;
    for (int j = 0; j <= 20; ++j) {
        for (int i = 0; i <= 20; ++i) {
            const double x = i / 10.0, y = j / 10.0;
            w.push_back(1.0);
            pts.insert(pts.end(), {x, y, 0.3 * std::sin(2 * x) * std::cos(1.5 * y) + 0.01 * std::sin(17.0 * i + 5.0 * j)});
            uv.insert(uv.end(), {x, y});
        }
    }
    const int n = static_cast<int>(w.size());
    const std::vector<double> brk = {0, 0.5, 1, 1.5, 2};
    std::vector<double> err(n), used(2 * n);
    Bsf fit;
    ASSERT_EQ(cagdLsqBsfWdir(n, w.data(), pts.data(), uv.data(), 3, 2, 5, brk.data(), 0.01, 3, 2, 5, brk.data(),
                             0.01, &fit, err.data(), used.data()),
              0);
    Handle(Geom_BSplineSurface) twin = twinOf(fit);
    double worst = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* p = pts.data() + 3 * i;
        double q[2], foot[3];
        ASSERT_EQ(cagdOnSrfProjPnt(fit, p, q), 0);
        cagdEvalBsf(fit, q, foot);
        const double own = gap(p, gp_Pnt(foot[0], foot[1], foot[2]).XYZ());
        GeomAPI_ProjectPointOnSurf proj(gp_Pnt(p[0], p[1], p[2]), twin);
        ASSERT_GT(proj.NbPoints(), 0);
        // The kernel's Newton walk is not clamped to the domain: at the border
        // it may find a closer point on the extended surface, the peer not.
        const bool inside = q[0] >= 0.0 && q[0] <= 2.0 && q[1] >= 0.0 && q[1] <= 2.0;
        if (inside) {
            EXPECT_NEAR(own, proj.LowerDistance(), 1e-9) << i;
        } else {
            EXPECT_LE(own, proj.LowerDistance() + 1e-9) << i;
        }
        EXPECT_LE(own, err[i] + 1e-12);
        worst = std::max(worst, own);
    }
    EXPECT_GT(worst, 1e-3);
    cagdFreBsf(&fit);
}

TEST(KernelOcctPeer, NormalAndPrincipalCurvatures) {
    Bsf s;
    kernelfix::makeWavyBsf(&s);
    Handle(Geom_BSplineSurface) twin = twinOf(s);
    for (const double u : samples(0.05, 1.95, 12, {1.0})) {
        for (const double v : samples(0.05, 2.95, 12, {})) {
            const double uv[2] = {u, v};
            double n[3], frame[9], curv[2], disc = 0.0;
            ASSERT_EQ(cagdEvalBsfNorm(s, uv, n), 0);
            ASSERT_EQ(cagdCalcBsfCurvature(s, uv, frame, curv, &disc), 0);
            GeomLProp_SLProps props(twin, u, v, 2, 1e-12);
            ASSERT_TRUE(props.IsNormalDefined());
            ASSERT_TRUE(props.IsCurvatureDefined());
            EXPECT_LT(gap(n, props.Normal().XYZ()), 1e-9);
            EXPECT_LT(gap(frame + 3, props.Normal().XYZ()), 1e-9);
            double peer[2] = {props.MaxCurvature(), props.MinCurvature()};
            if (std::fabs(peer[1]) > std::fabs(peer[0])) {
                std::swap(peer[0], peer[1]);
            }
            EXPECT_NEAR(curv[0], peer[0], 1e-9) << u << " " << v;
            EXPECT_NEAR(curv[1], peer[1], 1e-9) << u << " " << v;
            if (!props.IsUmbilic()) {
                // The kernel combines the unit tangents with the parameter
                // ratio of the direction, so compare in those terms: write
                // the peer's direction as a Su + b Sv and rebuild it the same way.
                gp_Dir dmax, dmin;
                props.CurvatureDirections(dmax, dmin);
                const gp_Dir& lead =
                    std::fabs(props.MaxCurvature()) >= std::fabs(props.MinCurvature()) ? dmax : dmin;
                const gp_Vec su = props.D1U();
                const gp_Vec sv = props.D1V();
                const double e = su.Dot(su), f = su.Dot(sv), g = sv.Dot(sv);
                const double ru = gp_Vec(lead).Dot(su), rv = gp_Vec(lead).Dot(sv);
                const double det = e * g - f * f;
                const double a = (ru * g - rv * f) / det;
                const double b = (rv * e - ru * f) / det;
                gp_Vec rebuilt = su.Normalized() * a + sv.Normalized() * b;
                rebuilt.Normalize();
                const double c = frame[0] * rebuilt.X() + frame[1] * rebuilt.Y() + frame[2] * rebuilt.Z();
                EXPECT_NEAR(std::fabs(c), 1.0, 1e-9) << u << " " << v;
            }
        }
    }
    cagdFreBsf(&s);
}

// A parameter-plane line carried onto a wavy surface: the distance the kernel
// reports for the new space curve, re-measured by the peer's projection.
TEST(KernelOcctPeer, CurveOnSurfaceDistanceRemeasured) {
    Bsf wavy;
    kernelfix::makeWavyBsf(&wavy);
    const double p0[3] = {0.3, 0.4, 0}, p1[3] = {1.7, 2.5, 0};
    Bcv uvLine;
    ASSERT_EQ(cagdCreLineBcv(p0, p1, 2, &uvLine), 0);
    Bcv space;
    int found = 0;
    double maxdist = -1;
    ASSERT_EQ(cagd2OnSrfProjBcv(wavy, uvLine, 1e-3, &space, &found, &maxdist), 0);
    ASSERT_EQ(found, 1);
    Handle(Geom_BSplineSurface) twin = twinOf(wavy);
    const int stations = 4 * (uvLine.nsgm + 2) + 1;
    double worst = 0.0;
    for (int i = 0; i < stations; ++i) {
        double a[3];
        ASSERT_EQ(cagdEvalBcv(space, space.brk[0] + (space.brk[space.nsgm] - space.brk[0]) * i / (stations - 1), a),
                  0);
        GeomAPI_ProjectPointOnSurf proj(gp_Pnt(a[0], a[1], a[2]), twin);
        ASSERT_GT(proj.NbPoints(), 0);
        worst = std::max(worst, proj.LowerDistance());
    }
    // found only says a curve was made; the caller judges maxdist.
    EXPECT_NEAR(worst, maxdist, 1e-9);
    cagdFreBcv(&space);
    cagdFreBcv(&uvLine);
    cagdFreBsf(&wavy);
}

} // namespace
