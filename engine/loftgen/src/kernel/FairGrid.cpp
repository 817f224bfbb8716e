#include "kernel/FairGrid.h"

#include "kernel/BaseSurface.h"
#include "kernel/CurveFit.h"
#include "kernel/DeformField.h"
#include "kernel/Knots.h"
#include "kernel/TraceFrame.h"

#include <algorithm>
#include <vector>

int cagdFairGridBsf(int mu, int nsgmu, int mv, int nsgmv, int nu, const double* upara, int nv, const double* vpara,
                    const double* pnts, Bsf* out) {
    if (nu < mu + nsgmu) {
        return 1;
    }
    if (nv < mv + nsgmv) {
        return 2;
    }
    if (mu < 1 || mv < 1 || nsgmu < 1 || nsgmv < 1) {
        return 10;
    }
    const int ncpu = mu + nsgmu, ncpv = mv + nsgmv;
    std::vector<double> ku(2 * (mu + 1) + nsgmu), kv(2 * (mv + 1) + nsgmv);
    int nku = 0, nkv = 0;
    cagdKnotUniform(mu + 1, nsgmu, nu, upara, &nku, ku.data());
    // Rows first: row j of an ncpu x nv net.
    std::vector<double> mid(3 * static_cast<std::size_t>(ncpu) * nv);
    for (int j = 0; j < nv; ++j) {
        const int st = cagzFairPnt(mu + 1, ncpu, nu, pnts + 3 * static_cast<std::size_t>(j) * nu, upara, ku.data(),
                                   mid.data() + 3 * static_cast<std::size_t>(j) * ncpu);
        if (st != 0) {
            return st;
        }
    }
    cagdKnotUniform(mv + 1, nsgmv, nv, vpara, &nkv, kv.data());
    std::vector<double> column(3 * static_cast<std::size_t>(nv)), fitted(3 * static_cast<std::size_t>(ncpv));
    std::vector<double> net(3 * static_cast<std::size_t>(ncpu) * ncpv);
    for (int i = 0; i < ncpu; ++i) {
        for (int j = 0; j < nv; ++j) {
            std::copy_n(mid.data() + 3 * (static_cast<std::size_t>(j) * ncpu + i), 3, column.data() + 3 * j);
        }
        const int st = cagzFairPnt(mv + 1, ncpv, nv, column.data(), vpara, kv.data(), fitted.data());
        if (st != 0) {
            return st;
        }
        for (int j = 0; j < ncpv; ++j) {
            std::copy_n(fitted.data() + 3 * j, 3, net.data() + 3 * (static_cast<std::size_t>(j) * ncpu + i));
        }
    }
    int st = cagdAlcBsf(ncpu, ncpv, 0, 0, nsgmu, nsgmv, nku, nkv, out);
    if (st == 0) {
        st = cagdSetBsfKnot(mu, mv, nku, ku.data(), nkv, kv.data(), ncpu, ncpv, net.data(), 0, 0, nullptr, out);
    }
    return st;
}

int cagd2CrePolyFairBsf(int kind, const double* coef, int mu, int mv, int nsgmu, int nsgmv, const double* urange,
                        const double* vrange, Bsf* out) {
    TraceFrame frame(19051, "cagd2CrePolyFairBsf");
    cagdInitBsf(out);
    dbgSnapDblArray("uminmax=", urange, 2);
    dbgSnapDblArray("vminmax=", vrange, 2);
    if (nsgmu < 1 || nsgmv < 1) {
        return 10;
    }
    const int nu = 8 * nsgmu + 1, nv = 8 * nsgmv + 1;
    const double du = (urange[1] - urange[0]) / (8 * nsgmu), dv = (vrange[1] - vrange[0]) / (8 * nsgmv);
    std::vector<double> grid(3 * static_cast<std::size_t>(nu) * nv), up(nu), vp(nv);
    double wr[2] = {1e100, -1e100};
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            double* p = grid.data() + 3 * (static_cast<std::size_t>(j) * nu + i);
            p[0] = urange[0] + i * du;
            p[1] = vrange[0] + j * dv;
            p[2] = cagdPolyHeight(kind, coef, p[0], p[1]);
            wr[0] = std::min(wr[0], p[2]);
            wr[1] = std::max(wr[1], p[2]);
        }
    }
    dbgSnapDblArray("wminmax=", wr, 2);
    for (int i = 0; i < nu; ++i) {
        up[i] = urange[0] + i * du;
    }
    for (int j = 0; j < nv; ++j) {
        vp[j] = vrange[0] + j * dv;
    }
    up[nu - 1] = urange[1];
    vp[nv - 1] = vrange[1];
    int st = cagdFairGridBsf(mu, nsgmu, mv, nsgmv, nu, up.data(), nv, vp.data(), grid.data(), out);
    if (st == 0 && out->mu <= 0 && out->mv <= 0) {
        cagdFreBsf(out);
        st = cagdCreGridBsf(mu, mu - 1, nsgmu, urange, mv, mv - 1, nsgmv, vrange, out);
    }
    return st;
}
