#include "kernel/BoundSurface.h"

#include "driver/TraceLog.h"
#include "kernel/Evaluate.h"
#include "kernel/BaseSurface.h"
#include "kernel/GridPara.h"
#include "kernel/PolyHeight.h"
#include "kernel/Projection.h"
#include "kernel/SimpleShapes.h"
#include "kernel/SurfaceEdit.h"
#include "kernel/SurfaceFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double dist3(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    const double s = dx * dx + dy * dy + dz * dz;
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

// Grid search then Newton: the foot and its (u, v).
int project(const Bsf& s, const double* p, double* uv, double* foot) {
    const int st = cagdGridProjPntBsf(s, p, uv, foot);
    return st != 0 ? st : cagdProjPntBsf(s, p, uv, foot);
}

void localExtent(int n, const double* pts, const double* origin, const double* axes, double* xr, double* yr) {
    xr[0] = yr[0] = 1e100;
    xr[1] = yr[1] = -1e100;
    for (int i = 0; i < n; ++i) {
        const double d[3] = {pts[3 * i] - origin[0], pts[3 * i + 1] - origin[1], pts[3 * i + 2] - origin[2]};
        const double x = d[0] * axes[0] + d[1] * axes[1] + d[2] * axes[2];
        const double y = d[0] * axes[3] + d[1] * axes[4] + d[2] * axes[5];
        xr[0] = std::min(xr[0], x);
        xr[1] = std::max(xr[1], x);
        yr[0] = std::min(yr[0], y);
        yr[1] = std::max(yr[1], y);
    }
}

// Plane over the ranges, vertices projected onto it for the distances.
int planeBranch(int nvx, const double* vertices, const double* origin, const double* axes, const double* xr,
                const double* yr, int* made, Bsf* out, double* meanDist, double* maxDist) {
    int done = 0;
    int st = cagdCreGeneralPlane(origin, axes, xr, yr, &done, out);
    if (st != 0) {
        return st;
    }
    double sum = 0.0, worst = 0.0;
    for (int i = 0; i < nvx; ++i) {
        double uv[2], foot[3];
        st = project(*out, vertices + 3 * i, uv, foot);
        if (st != 0) {
            return st;
        }
        const double d = dist3(vertices + 3 * i, foot);
        sum += d;
        worst = std::max(worst, d);
    }
    *meanDist = nvx > 0 ? sum / nvx : 0.0;
    if (maxDist != nullptr) {
        *maxDist = worst;
    }
    dbgSnapDbl("meanlen=", *meanDist);
    *made = 1;
    return 0;
}

int boundFit(int nvx, const double* vertices, const double* origin, const double* axes, const Bsf& initial, int mu,
             int mv, int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin, int* made,
             Bsf* out, double* meanDist, double* maxDist) {
    *made = 0;
    *meanDist = 0.0;
    if (maxDist != nullptr) {
        *maxDist = 0.0;
    }
    if (nvx <= 7) {
        dbgSnapInt("numvx=", nvx);
        double xr[2], yr[2];
        localExtent(nvx, vertices, origin, axes, xr, yr);
        return planeBranch(nvx, vertices, origin, axes, xr, yr, made, out, meanDist, maxDist);
    }
    if (nsgmu < 1 || nsgmv < 1 || mu < 1 || mv < 1) {
        return 10;
    }
    const int nu = std::clamp(4 * mu * nsgmu, 16, 64);
    const int nv = std::clamp(4 * mv * nsgmv, 16, 64);
    std::vector<double> w, pts, uv;
    double ub[2] = {1e100, -1e100}, vb[2] = {1e100, -1e100};
    for (int i = 0; i < nvx; ++i) {
        double q[2], foot[3];
        // A vertex that cannot be projected is left out of the fit.
        if (project(initial, vertices + 3 * i, q, foot) != 0) {
            continue;
        }
        w.push_back(1.0);
        pts.insert(pts.end(), vertices + 3 * i, vertices + 3 * i + 3);
        uv.insert(uv.end(), q, q + 2);
        ub[0] = std::min(ub[0], q[0]);
        ub[1] = std::max(ub[1], q[0]);
        vb[0] = std::min(vb[0], q[1]);
        vb[1] = std::max(vb[1], q[1]);
    }
    const int entered = static_cast<int>(w.size());
    // Without a projected vertex there is no box to fit over.
    if (entered == 0 || !(ub[1] > ub[0]) || !(vb[1] > vb[0])) {
        return 11;
    }
    const double mu0 = margin * (ub[1] - ub[0]), mv0 = margin * (vb[1] - vb[0]);
    const double ulow = ub[0] - mu0, uhigh = ub[1] + mu0, vlow = vb[0] - mv0, vhigh = vb[1] + mv0;
    for (int j = 0; j <= nv; ++j) {
        for (int k = 0; k <= nu; ++k) {
            const double q[2] = {ulow + k * (uhigh - ulow) / nu, vlow + j * (vhigh - vlow) / nv};
            double p[3];
            if (cagdEvalBsf(initial, q, p) != 0) {
                continue;
            }
            w.push_back(gridWeight);
            pts.insert(pts.end(), p, p + 3);
            uv.insert(uv.end(), q, q + 2);
        }
    }
    std::vector<double> bu(nsgmu + 1), bv(nsgmv + 1);
    for (int l = 0; l <= nsgmu; ++l) {
        bu[l] = ulow + l * (uhigh - ulow) / nsgmu;
    }
    for (int l = 0; l <= nsgmv; ++l) {
        bv[l] = vlow + l * (vhigh - vlow) / nsgmv;
    }
    const int n = static_cast<int>(w.size());
    std::vector<double> err(n), used(2 * static_cast<std::size_t>(n));
    const int st = cagdLsqBsfWdir(n, w.data(), pts.data(), uv.data(), mu, mu - 1, nsgmu + 1, bu.data(), wu, mv, mv - 1,
                                  nsgmv + 1, bv.data(), wv, out, err.data(), used.data());
    if (st != 0) {
        return st;
    }
    double sum = 0.0, worst = 0.0;
    for (int i = 0; i < entered; ++i) {
        sum += std::fabs(err[i]);
        worst = std::max(worst, std::fabs(err[i]));
    }
    *meanDist = sum / entered;
    if (maxDist != nullptr) {
        *maxDist = worst;
    }
    dbgSnapDbl("meanlen=", *meanDist);
    *made = 1;
    return 0;
}

} // namespace

int cagd2CreBoundBsf0(int nvx, const double* vertices, const double* origin, const double* axes, int* made, Bsf* out,
                      double* meanDist) {
    dbgSnapStart(27111, "cagd2CreBoundBsf0");
    *made = 0;
    *meanDist = 0.0;
    int st = 0;
    if (nvx >= 3) {
        dbgSnapInt("pntnum=", nvx);
        double xr[2], yr[2];
        localExtent(nvx, vertices, origin, axes, xr, yr);
        const double wx = (xr[1] - xr[0]) / 2, wy = (yr[1] - yr[0]) / 2;
        const double xw[2] = {xr[0] - wx, xr[1] + wx}, yw[2] = {yr[0] - wy, yr[1] + wy};
        st = planeBranch(nvx, vertices, origin, axes, xw, yw, made, out, meanDist, nullptr);
    }
    dbgSnapEnd();
    return st;
}

namespace {

int polyBsf2(int n, const double* points, const double* origin, const double* axes, int mu, int mv, int nsgmu,
             int nsgmv, double wu, double wv, double gridWeight, double margin, int* made, Bsf* out, double* urange,
             double* vrange) {
    *made = 0;
    urange[0] = urange[1] = vrange[0] = vrange[1] = 0.0;
    cagdInitBsf(out);
    if (n < 1 || mu < 1 || mv < 1 || nsgmu < 1 || nsgmv < 1) {
        return 10;
    }
    std::vector<double> local(3 * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double* p = points + 3 * i;
        const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        for (int k = 0; k < 3; ++k) {
            local[3 * i + k] = axes[3 * k] * d[0] + axes[3 * k + 1] * d[1] + axes[3 * k + 2] * d[2];
        }
    }
    int kind = 0;
    double coef[15], perr = 0.0;
    int st = pntsGenPolySrfSimple(n, local.data(), &kind, coef, &perr);
    if (st != 0) {
        return st;
    }
    double xr[2] = {1e100, -1e100}, yr[2] = {1e100, -1e100};
    for (int i = 0; i < n; ++i) {
        xr[0] = std::min(xr[0], local[3 * i]);
        xr[1] = std::max(xr[1], local[3 * i]);
        yr[0] = std::min(yr[0], local[3 * i + 1]);
        yr[1] = std::max(yr[1], local[3 * i + 1]);
    }
    dbgSnapDblArray("uminmax=", xr, 2);
    dbgSnapDblArray("vminmax=", yr, 2);
    const int nu = std::clamp(4 * mu * nsgmu, 16, 64);
    const int nv = std::clamp(4 * mv * nsgmv, 16, 64);
    const double mx = margin * (xr[1] - xr[0]), my = margin * (yr[1] - yr[0]);
    const double x0 = xr[0] - mx, x1 = xr[1] + mx, y0 = yr[0] - my, y1 = yr[1] + my;
    const int count = (nu + 1) * (nv + 1);
    std::vector<double> pts(3 * static_cast<std::size_t>(count)), init(2 * static_cast<std::size_t>(count)),
        para(2 * static_cast<std::size_t>(count)), w(count, gridWeight);
    for (int j = 0; j <= nv; ++j) {
        for (int k = 0; k <= nu; ++k) {
            const int idx = j * (nu + 1) + k;
            const double x = x0 + k * (x1 - x0) / nu, y = y0 + j * (y1 - y0) / nv;
            pts[3 * idx] = x;
            pts[3 * idx + 1] = y;
            pts[3 * idx + 2] = cagdPolyHeight(kind, coef, x, y);
            init[2 * idx] = x;
            init[2 * idx + 1] = y;
        }
    }
    st = cagdCalcGridPara2(nu + 1, nv + 1, pts.data(), init.data(), para.data(), urange, vrange);
    if (st != 0) {
        return st;
    }
    std::vector<double> bu(nsgmu + 1), bv(nsgmv + 1);
    for (int l = 0; l <= nsgmu; ++l) {
        bu[l] = urange[0] + l * (urange[1] - urange[0]) / nsgmu;
    }
    for (int l = 0; l <= nsgmv; ++l) {
        bv[l] = vrange[0] + l * (vrange[1] - vrange[0]) / nsgmv;
    }
    bu[nsgmu] = urange[1];
    bv[nsgmv] = vrange[1];
    std::vector<double> err(count), used(2 * static_cast<std::size_t>(count));
    st = cagdLsqBsfWdir(count, w.data(), pts.data(), para.data(), mu, mu - 1, nsgmu + 1, bu.data(), wu, mv, mv - 1,
                        nsgmv + 1, bv.data(), wv, out, err.data(), used.data());
    if (st != 0) {
        return st;
    }
    double sum = 0.0;
    for (int i = 0; i < count; ++i) {
        sum += std::fabs(err[i]);
    }
    dbgSnapDbl("meanlen=", sum / count);
    *made = 1;
    return cagdTranGlBsf(origin, axes, out);
}

} // namespace

int cagd2CrePolyBsf2(int n, const double* points, const double* origin, const double* axes, int mu, int mv,
                     int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin, int* made,
                     Bsf* out, double* urange, double* vrange) {
    dbgSnapStart(27111, "cagd2CrePolyBsf2");
    const int st = polyBsf2(n, points, origin, axes, mu, mv, nsgmu, nsgmv, wu, wv, gridWeight, margin, made, out,
                            urange, vrange);
    dbgSnapEnd();
    return st;
}

int cagd2CreBoundBsf2(int nvx, const double* vertices, const double* origin, const double* axes, int mu, int mv,
                      int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin, int* made,
                      Bsf* out, double* meanDist) {
    dbgSnapStart(27111, "cagd2CreBoundBsf2");
    *made = 0;
    *meanDist = 0.0;
    Bsf initial;
    int polyMade = 0;
    double ur[2], vr[2];
    int st = cagd2CrePolyBsf2(nvx, vertices, origin, axes, mu, mv, nsgmu, nsgmv, wu, wv, gridWeight, margin,
                              &polyMade, &initial, ur, vr);
    if (st == 0 && polyMade == 1) {
        if (nvx <= 7) {
            dbgSnapInt("numvx=", nvx);
            st = planeBranch(nvx, vertices, origin, axes, ur, vr, made, out, meanDist, nullptr);
        } else {
            st = boundFit(nvx, vertices, origin, axes, initial, mu, mv, nsgmu, nsgmv, wu, wv, gridWeight, margin,
                          made, out, meanDist, nullptr);
        }
    }
    cagdFreBsf(&initial);
    dbgSnapEnd();
    return st;
}

int cagd2CreBoundBsf3(int nvx, const double* vertices, const double* origin, const double* axes, const Bsf& initial,
                      int mu, int mv, int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin,
                      int* made, Bsf* out, double* meanDist) {
    dbgSnapStart(27111, "cagd2CreBoundBsf3");
    const int st = boundFit(nvx, vertices, origin, axes, initial, mu, mv, nsgmu, nsgmv, wu, wv, gridWeight, margin,
                            made, out, meanDist, nullptr);
    dbgSnapEnd();
    return st;
}

int cagd2CreBoundBsf4(int nvx, const double* vertices, const double* origin, const double* axes, const Bsf& initial,
                      int mu, int mv, int nsgmu, int nsgmv, double wu, double wv, double gridWeight, double margin,
                      int* made, Bsf* out, double* meanDist, double* maxDist) {
    dbgSnapStart(27111, "cagd2CreBoundBsf4");
    const int st = boundFit(nvx, vertices, origin, axes, initial, mu, mv, nsgmu, nsgmv, wu, wv, gridWeight, margin,
                            made, out, meanDist, maxDist);
    dbgSnapEnd();
    return st;
}

int cagd2ExpandBoundBsf(int n, const double* points, double margin, int* made, Bsf* s) {
    dbgSnapStart(27111, "cagd2ExpandBoundBsf");
    *made = 0;
    if (s->brku == nullptr || s->brkv == nullptr || n < 1) {
        dbgSnapEnd();
        return n < 1 ? 0 : 10;
    }
    double ub[2] = {1e100, -1e100}, vb[2] = {1e100, -1e100};
    for (int i = 0; i < n; ++i) {
        double q[2], foot[3];
        const int st = project(*s, points + 3 * i, q, foot);
        if (st != 0) {
            dbgSnapEnd();
            return st;
        }
        ub[0] = std::min(ub[0], q[0]);
        ub[1] = std::max(ub[1], q[0]);
        vb[0] = std::min(vb[0], q[1]);
        vb[1] = std::max(vb[1], q[1]);
    }
    const double U0 = s->brku[0], U1 = s->brku[s->nsgmu], V0 = s->brkv[0], V1 = s->brkv[s->nsgmv];
    const double ur[2] = {std::min(U0, ub[0] - margin * (U1 - U0)), std::max(U1, ub[1] + margin * (U1 - U0))};
    const double vr[2] = {std::min(V0, vb[0] - margin * (V1 - V0)), std::max(V1, vb[1] + margin * (V1 - V0))};
    if (cagdExpandBsf(ur, vr, s) == 0) {
        *made = 1;
    }
    dbgSnapEnd();
    return 0;
}
