#include "kernel/FairGrid.h"

#include "kernel/BaseSurface.h"
#include "kernel/CurveFit.h"
#include "kernel/DeformField.h"
#include "kernel/Evaluate.h"
#include "kernel/Knots.h"
#include "kernel/MathLib.h"
#include "kernel/Projection.h"
#include "kernel/TraceFrame.h"

#include <algorithm>
#include <cmath>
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

int pntsPlnGridSrf(int nu, int nv, const double* urange, const double* vrange, const double* values,
                   const double* xy, double* value, double* second) {
    TraceFrame frame(190027, "pntsPlnGridSrf");
    *value = 0.0;
    *second = 0.0;
    if (nu < 2 || nv < 2) {
        return 1;
    }
    const double du = (urange[1] - urange[0]) / (nu - 1), dv = (vrange[1] - vrange[0]) / (nv - 1);
    if (!(du > 0.0) || !(dv > 0.0)) {
        return 1;
    }
    // Truncation towards zero, then the nearest border cell.
    auto cell = [](double t, int n) {
        const double c = std::trunc(t);
        return c < 0.0 ? 0 : (c > n - 2 ? n - 2 : static_cast<int>(c));
    };
    const int i = cell((xy[0] - urange[0]) / du, nu), j = cell((xy[1] - vrange[0]) / dv, nv);
    double corners[12];
    for (int c = 0; c < 4; ++c) {
        const int ii = i + (c & 1), jj = j + (c >> 1);
        corners[3 * c] = urange[0] + ii * du;
        corners[3 * c + 1] = vrange[0] + jj * dv;
        corners[3 * c + 2] = values[jj * nu + ii];
    }
    double centroid[3], axes[9];
    mathPrincipalAxisAll(4, corners, centroid, axes);
    const double l0[3] = {xy[0], xy[1], 0.0}, dir[3] = {0.0, 0.0, 1.0};
    double hit[3];
    if (mathXp2PlnLn(centroid, axes + 6, l0, dir, hit) != 0) {
        return 1;
    }
    *value = hit[2];
    return 0;
}

int pntsSmoothWGridPointLap(int nu, int nv, const double* weights, double* values, int* sweeps) {
    TraceFrame frame(26022, "pntsSmoothWGridPointLap");
    *sweeps = 0;
    if (nu < 2 || nv < 2) {
        return 0;
    }
    std::vector<double> diff(static_cast<std::size_t>(nu) * nv);
    for (int s = 0; s < 10; ++s) {
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                double sum = 0.0;
                int n = 0;
                const int nb[4][2] = {{i - 1, j}, {i + 1, j}, {i, j - 1}, {i, j + 1}};
                for (const auto& q : nb) {
                    if (q[0] >= 0 && q[0] < nu && q[1] >= 0 && q[1] < nv) {
                        sum += values[q[1] * nu + q[0]];
                        ++n;
                    }
                }
                diff[j * nu + i] = sum / n - values[j * nu + i];
            }
        }
        for (int k = 0; k < nu * nv; ++k) {
            values[k] += (1.0 - weights[k]) * diff[k];
        }
    }
    *sweeps = 10;
    return 0;
}

namespace {

double meanAbs(const std::vector<double>& r) {
    double s = 0.0;
    for (const double v : r) {
        s += std::fabs(v);
    }
    return r.empty() ? 0.0 : s / static_cast<double>(r.size());
}

} // namespace

int cagd2CalcDiffGridPointBndZ(int nu, int nv, const double* urange, const double* vrange, int npnt,
                               const double* uv, const std::uint8_t* fixed, const double* residuals,
                               double* corrections) {
    TraceFrame frame(26029, "cagd2CalcDiffGridPointBndZ");
    const int nodes = std::max(nu, 0) * std::max(nv, 0);
    std::fill(corrections, corrections + nodes, 0.0);
    if (nu < 2 || nv < 2) {
        return 1;
    }
    const int n = std::max(npnt, 0);
    std::vector<double> given(residuals, residuals + n), current = given;
    double errmax = 0.0;
    for (const double r : given) {
        errmax = std::max(errmax, std::fabs(r));
    }
    double ref = meanAbs(given);
    dbgSnapDbl("errchk=", ref);
    dbgSnapDbl("errmax=", errmax);
    const double du = (urange[1] - urange[0]) / (nu - 1), dv = (vrange[1] - vrange[0]) / (nv - 1);
    const double radius2 = 4.0 * (du * du + dv * dv);
    std::vector<double> value(nodes), weight(nodes), trial(nodes), fresh(n);
    for (int pass = 0; pass < 5; ++pass) {
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                const int k = j * nu + i;
                const double x = urange[0] + i * du, y = vrange[0] + j * dv;
                int best = -1;
                double bestD = radius2;
                for (int p = 0; p < n; ++p) {
                    const double ex = uv[2 * p] - x, ey = uv[2 * p + 1] - y;
                    const double d = ex * ex + ey * ey;
                    if (d <= bestD) { // a later point wins a tie
                        bestD = d;
                        best = p;
                    }
                }
                value[k] = best >= 0 ? current[best] : 0.0;
                weight[k] = best >= 0 ? 1.0 : 0.0;
                if (fixed[k] != 0) {
                    value[k] = 0.0;
                    weight[k] = 1.0;
                }
            }
        }
        int sweeps = 0;
        pntsSmoothWGridPointLap(nu, nv, weight.data(), value.data(), &sweeps);
        for (int k = 0; k < nodes; ++k) {
            trial[k] = corrections[k] + value[k];
        }
        for (int p = 0; p < n; ++p) {
            double v = 0.0, second = 0.0;
            const int st = pntsPlnGridSrf(nu, nv, urange, vrange, trial.data(), uv + 2 * p, &v, &second);
            if (st != 0) {
                return st;
            }
            fresh[p] = given[p] - v;
        }
        const double mean = meanAbs(fresh);
        if (mean > ref) {
            break;
        }
        dbgSnapDbl("errsum=", mean);
        std::copy(trial.begin(), trial.end(), corrections);
        current = fresh;
        ref = mean;
    }
    return 0;
}

namespace {

struct Residuals {
    std::vector<double> r;
    std::vector<char> measured;
    double maxlen = 0.0, meanlen = 0.0;
    int over = 0, failed = 0;
};

// Residual = height minus the foot's height, projected from the point's (x, y).
// A failing projection, or one that gives no finite residual (a point with a
// non-finite coordinate), keeps the previous residual (or none).
void measure(const Bsf& s, int npnt, const double* points, double tol, Residuals* res) {
    res->failed = 0;
    for (int p = 0; p < npnt; ++p) {
        const double* q = points + 3 * p;
        double uv[2] = {q[0], q[1]}, foot[3];
        if (cagdProjPntBsf(s, q, uv, foot) != 0 || !std::isfinite(q[2] - foot[2])) {
            ++res->failed;
            continue;
        }
        res->r[p] = q[2] - foot[2];
        res->measured[p] = 1;
    }
    res->maxlen = res->meanlen = 0.0;
    res->over = 0;
    int count = 0;
    for (int p = 0; p < npnt; ++p) {
        if (res->measured[p] == 0) {
            continue;
        }
        const double a = std::fabs(res->r[p]);
        res->maxlen = std::max(res->maxlen, a);
        res->meanlen += a;
        res->over += a > tol ? 1 : 0;
        ++count;
    }
    res->meanlen = count > 0 ? res->meanlen / count : 0.0;
}

} // namespace

int cagd2CalcFairGridSurface(int npnt, const std::uint8_t* flags, const double* points, const Bsf& surface,
                             int npass, double tolerance, const double* target, int* made, Bsf* out) {
    TraceFrame frame(26218, "cagd2CalcFairGridSurface");
    *made = 0;
    cagdInitBsf(out);
    if (npnt < 1) {
        return 10;
    }
    int st = cagdCopyBsf(surface, out);
    if (st != 0) {
        return st;
    }
    Residuals res;
    res.r.assign(npnt, 0.0);
    res.measured.assign(npnt, 0);
    measure(*out, npnt, points, tolerance, &res);
    dbgSnapDbl("init_maxlen=", res.maxlen);
    dbgSnapDbl("init_meanlen=", res.meanlen);
    // Points without a foot have no residual: they stay out of the corrections.
    dbgSnapInt("projfail=", res.failed);
    if (res.failed == npnt) {
        return 11;
    }
    const double ur[2] = {out->brku[0], out->brku[out->nsgmu]}, vr[2] = {out->brkv[0], out->brkv[out->nsgmv]};
    const int nu = 6 * std::max(out->nsgmu, 4) + 1, nv = 6 * std::max(out->nsgmv, 4) + 1;
    const double du = (ur[1] - ur[0]) / (nu - 1), dv = (vr[1] - vr[0]) / (nv - 1);
    std::vector<double> xy(2 * static_cast<std::size_t>(npnt));
    for (int p = 0; p < npnt; ++p) {
        xy[2 * p] = points[3 * p];
        xy[2 * p + 1] = points[3 * p + 1];
    }
    std::vector<std::uint8_t> fixed(static_cast<std::size_t>(nu) * nv, 0);
    st = cagd2ExtraFixedGridPoint(nu, nv, ur, vr, npnt, flags, xy.data(), fixed.data());
    if (st != 0) {
        return st;
    }
    std::vector<double> up(nu), vp(nv), grid(3 * static_cast<std::size_t>(nu) * nv), corr(grid.size() / 3);
    for (int i = 0; i < nu; ++i) {
        up[i] = ur[0] + i * du;
    }
    for (int j = 0; j < nv; ++j) {
        vp[j] = vr[0] + j * dv;
    }
    up[nu - 1] = ur[1];
    vp[nv - 1] = vr[1];
    int nsgmu = out->nsgmu, nsgmv = out->nsgmv;
    std::vector<double> mxy, mres;
    for (int pass = 0; pass <= npass; ++pass) {
        const int reference = res.over;
        for (int cand = 0; cand < 2; ++cand) {
            mxy.clear();
            mres.clear();
            for (int p = 0; p < npnt; ++p) {
                if (res.measured[p] != 0) {
                    mxy.insert(mxy.end(), {xy[2 * p], xy[2 * p + 1]});
                    mres.push_back(res.r[p]);
                }
            }
            st = cagd2CalcDiffGridPointBndZ(nu, nv, ur, vr, static_cast<int>(mres.size()), mxy.data(), fixed.data(),
                                            mres.data(), corr.data());
            if (st != 0) {
                return st;
            }
            for (int j = 0; j < nv; ++j) {
                for (int i = 0; i < nu; ++i) {
                    const double uv[2] = {ur[0] + i * du, vr[0] + j * dv};
                    double* g = grid.data() + 3 * (static_cast<std::size_t>(j) * nu + i);
                    if (cagdEvalBsf(*out, uv, g) != 0) {
                        return 0;
                    }
                    g[2] += corr[j * nu + i];
                }
            }
            Bsf candidate;
            if (cagdFairGridBsf(3, nsgmu, 3, nsgmv, nu, up.data(), nv, vp.data(), grid.data(), &candidate) != 0) {
                cagdFreBsf(&candidate);
                continue;
            }
            measure(candidate, npnt, points, tolerance, &res);
            dbgSnapDbl("maxlen=", res.maxlen);
            dbgSnapDbl("meanlen=", res.meanlen);
            dbgSnapInt("projfail=", res.failed);
            if (res.over > reference) {
                cagdFreBsf(&candidate);
                break;
            }
            cagdFreBsf(out);
            *out = candidate; // the record's arrays move with it
            *made = 1;
            if (*target > res.maxlen) {
                return 0;
            }
        }
        nsgmu = static_cast<int>(out->nsgmu * 1.5);
        nsgmv = static_cast<int>(out->nsgmv * 1.5);
    }
    return 0;
}
