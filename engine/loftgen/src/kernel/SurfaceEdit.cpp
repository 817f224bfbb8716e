#include "kernel/SurfaceEdit.h"

#include "kernel/Evaluate.h"
#include "kernel/Knots.h"
#include "kernel/SimpleShapes.h"
#include "kernel/SurfaceFit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

int countSegments(const std::vector<double>& knot) {
    int n = 0;
    double last = knot.empty() ? 0.0 : knot[0];
    for (std::size_t i = 1; i < knot.size(); ++i) {
        if (std::fabs(knot[i] - last) >= 1e-30) {
            ++n;
            last = knot[i];
        }
    }
    return n;
}

// Remakes s (already released) from knots and points without weights.
int remake(int mu, int mv, std::vector<double>& ku, std::vector<double>& kv, int ncpu, int ncpv,
           const std::vector<double>& cp, int nsgmu, int nsgmv, Bsf* s) {
    int st = cagdAlcBsf(ncpu, ncpv, 0, 0, nsgmu, nsgmv, static_cast<int>(ku.size()), static_cast<int>(kv.size()), s);
    if (st != 0) {
        return st;
    }
    st = cagdSetBsfKnot(mu, mv, static_cast<int>(ku.size()), ku.data(), static_cast<int>(kv.size()), kv.data(), ncpu,
                        ncpv, cp.data(), 0, 0, nullptr, s);
    if (st != 0) {
        cagdFreBsf(s);
    }
    return st;
}

bool usable(const Bsf& s) {
    return s.mu >= 1 && s.mv >= 1 && s.ncpu >= 1 && s.ncpv >= 1 && s.knotu != nullptr && s.knotv != nullptr &&
           s.cp != nullptr && s.brku != nullptr && s.brkv != nullptr && s.nknotu == s.ncpu + s.mu + 1 &&
           s.nknotv == s.ncpv + s.mv + 1;
}

} // namespace

int cagdInsertKnotBsf(int nu, const double* uknots, int nv, const double* vknots, Bsf* s) {
    if (!usable(*s) || nu < 0 || nv < 0) {
        return 10;
    }
    const int ncpu = s->ncpu, ncpv = s->ncpv;
    const int nncpu = ncpu + nu, nncpv = ncpv + nv;
    std::vector<double> mid(3 * static_cast<std::size_t>(nncpu) * ncpv);
    std::vector<double> ku;
    for (int j = 0; j < ncpv; ++j) {
        std::vector<double> row(3 * static_cast<std::size_t>(nncpu));
        std::memcpy(row.data(), s->cp + 3 * static_cast<std::size_t>(j) * ncpu, sizeof(double) * 3 * ncpu);
        ku.assign(s->knotu, s->knotu + s->nknotu);
        ku.resize(s->nknotu + nu);
        int n = ncpu, nk = s->nknotu;
        for (int q = 0; q < nu; ++q) {
            if (uknots[q] < ku[0]) {
                return 1;
            }
            const int st = cagdInsertKnot(uknots[q], s->mu + 1, &n, row.data(), &nk, ku.data(), n, nk, nncpu,
                                          s->nknotu + nu);
            if (st != 0) {
                return st;
            }
        }
        if (n != nncpu) {
            return 1;
        }
        std::memcpy(mid.data() + 3 * static_cast<std::size_t>(j) * nncpu, row.data(), sizeof(double) * 3 * nncpu);
    }
    std::vector<double> out(3 * static_cast<std::size_t>(nncpu) * nncpv);
    std::vector<double> kv;
    for (int i = 0; i < nncpu; ++i) {
        std::vector<double> col(3 * static_cast<std::size_t>(nncpv));
        for (int j = 0; j < ncpv; ++j) {
            std::memcpy(col.data() + 3 * j, mid.data() + 3 * (static_cast<std::size_t>(j) * nncpu + i),
                        3 * sizeof(double));
        }
        kv.assign(s->knotv, s->knotv + s->nknotv);
        kv.resize(s->nknotv + nv);
        int n = ncpv, nk = s->nknotv;
        for (int q = 0; q < nv; ++q) {
            if (vknots[q] < kv[0]) {
                return 1;
            }
            const int st = cagdInsertKnot(vknots[q], s->mv + 1, &n, col.data(), &nk, kv.data(), n, nk, nncpv,
                                          s->nknotv + nv);
            if (st != 0) {
                return st;
            }
        }
        if (n != nncpv) {
            return 2;
        }
        for (int j = 0; j < nncpv; ++j) {
            std::memcpy(out.data() + 3 * (static_cast<std::size_t>(j) * nncpu + i), col.data() + 3 * j,
                        3 * sizeof(double));
        }
    }
    if (nncpu == 0 || ku.empty()) {
        ku.assign(s->knotu, s->knotu + s->nknotu);
    }
    if (kv.empty()) {
        kv.assign(s->knotv, s->knotv + s->nknotv);
    }
    const int mu = s->mu, mv = s->mv;
    const int st = cagdFreBsf(s);
    if (st != 0) {
        return st;
    }
    return remake(mu, mv, ku, kv, nncpu, nncpv, out, countSegments(ku), countSegments(kv), s);
}

int cagdReverseKnotPnt(int n, double* pnts, int nknot, double* knot) {
    for (int i = 0; i < n / 2; ++i) {
        for (int c = 0; c < 3; ++c) {
            std::swap(pnts[3 * i + c], pnts[3 * (n - 1 - i) + c]);
        }
    }
    std::reverse(knot, knot + nknot);
    for (int i = 0; i < nknot; ++i) {
        knot[i] = -knot[i];
    }
    return 0;
}

int cagdExtendKnotPnt(double x, int k, double* knot, double* pnts) {
    if (k < 1 || k > 64) {
        return 1;
    }
    const double a = knot[k - 1] - x;
    double alpha[64];
    for (int t = 0; t <= k - 2; ++t) {
        const double den = knot[k + t] - a;
        if (den == 0.0 || x / den == 1.0) {
            return 1;
        }
        alpha[t] = x / den;
    }
    for (int j = 0; j <= k - 2; ++j) {
        for (int t = 0; t <= k - 2 - j; ++t) {
            for (int c = 0; c < 3; ++c) {
                pnts[3 * t + c] = (pnts[3 * t + c] - alpha[t] * pnts[3 * (t + 1) + c]) / (1.0 - alpha[t]);
            }
        }
    }
    for (int i = 0; i < k; ++i) {
        knot[i] = a;
    }
    return 0;
}

int cagdExpandBsf(const double* urange, const double* vrange, Bsf* s) {
    if (!usable(*s) || s->nsgmu < 1 || s->nsgmv < 1) {
        return 10;
    }
    const int mu = s->mu, mv = s->mv, ncpu = s->ncpu, ncpv = s->ncpv;
    const int nsgmu = s->nsgmu, nsgmv = s->nsgmv;
    std::vector<double> ku(s->knotu, s->knotu + s->nknotu);
    std::vector<double> kv(s->knotv, s->knotv + s->nknotv);
    std::vector<double> cp(s->cp, s->cp + 3 * static_cast<std::size_t>(ncpu) * ncpv);
    const double u0 = s->brku[0], u1 = s->brku[nsgmu];
    const double v0 = s->brkv[0], v1 = s->brkv[nsgmv];
    // One direction: rows of n points with stride `step` between points and
    // `next` between rows.
    auto expand = [&](std::vector<double>& knot, int order, int n, int rows, std::size_t step, std::size_t next,
                      double oldStart, double newStart, double oldEnd, double newEnd) {
        std::vector<double> row(3 * static_cast<std::size_t>(n));
        auto load = [&](int r) {
            for (int i = 0; i < n; ++i) {
                std::memcpy(row.data() + 3 * i, cp.data() + 3 * (r * next + i * step), 3 * sizeof(double));
            }
        };
        auto store = [&](int r) {
            for (int i = 0; i < n; ++i) {
                std::memcpy(cp.data() + 3 * (r * next + i * step), row.data() + 3 * i, 3 * sizeof(double));
            }
        };
        if (std::fabs(newStart - oldStart) > 1e-15) {
            std::vector<double> k;
            for (int r = 0; r < rows; ++r) {
                k = knot;
                load(r);
                if (cagdExtendKnotPnt(oldStart - newStart, order, k.data(), row.data()) != 0) {
                    return 1;
                }
                store(r);
            }
            knot = k;
        }
        if (std::fabs(newEnd - oldEnd) > 1e-15) {
            std::vector<double> k;
            for (int r = 0; r < rows; ++r) {
                k = knot;
                load(r);
                cagdReverseKnotPnt(n, row.data(), static_cast<int>(k.size()), k.data());
                if (cagdExtendKnotPnt(newEnd - oldEnd, order, k.data(), row.data()) != 0) {
                    return 1;
                }
                cagdReverseKnotPnt(n, row.data(), static_cast<int>(k.size()), k.data());
                store(r);
            }
            knot = k;
        }
        return 0;
    };
    // The work runs on copies; the surface is released only once the new
    // data exists, so a refused expansion leaves it as it was.
    int st = expand(ku, mu + 1, ncpu, ncpv, 1, ncpu, u0, urange[0], u1, urange[1]);
    if (st == 0) {
        st = expand(kv, mv + 1, ncpv, ncpu, ncpu, 1, v0, vrange[0], v1, vrange[1]);
    }
    if (st != 0) {
        return st;
    }
    st = cagdFreBsf(s);
    if (st != 0) {
        return st;
    }
    return remake(mu, mv, ku, kv, ncpu, ncpv, cp, nsgmu, nsgmv, s);
}

int cagdRefitBsf(const Bsf& s, int nsgmu, int nsgmv, Bsf* out) {
    if (out != nullptr) {
        cagdInitBsf(out);
    }
    if (out == nullptr || nsgmu < 1 || nsgmv < 1 || s.brku == nullptr || s.brkv == nullptr) {
        return 10;
    }
    const double us = s.brku[0], ue = s.brku[s.nsgmu], vs = s.brkv[0], ve = s.brkv[s.nsgmv];
    const int nu = 8 * nsgmu + 1, nv = 8 * nsgmv + 1;
    const std::size_t n = static_cast<std::size_t>(nu) * nv;
    std::vector<double> w(n, 1.0), pts(3 * n), uv(2 * n), err(n), used(2 * n);
    std::size_t q = 0;
    for (int i = 0; i < nv; ++i) {
        for (int l = 0; l < nu; ++l, ++q) {
            uv[2 * q] = us + l * (ue - us) / (8 * nsgmu);
            uv[2 * q + 1] = vs + i * (ve - vs) / (8 * nsgmv);
            const int st = cagdEvalBsf(s, uv.data() + 2 * q, pts.data() + 3 * q);
            if (st != 0) {
                return st;
            }
        }
    }
    std::vector<double> bu(nsgmu + 1), bv(nsgmv + 1);
    for (int l = 0; l <= nsgmu; ++l) {
        bu[l] = us + l * (ue - us) / nsgmu;
    }
    for (int l = 0; l <= nsgmv; ++l) {
        bv[l] = vs + l * (ve - vs) / nsgmv;
    }
    return cagdLsqBsfWdir(static_cast<int>(n), w.data(), pts.data(), uv.data(), s.mu, s.mu - 1, nsgmu + 1, bu.data(),
                          0.1, s.mv, s.mv - 1, nsgmv + 1, bv.data(), 0.1, out, err.data(), used.data());
}

int cagdCreLocalLsqBsf(const Bsf& s, const double* origin, const double* axes, int mu, int mv, int nsgmu,
                       int nsgmv, double wu, double wv, Bsf* out, double* stats) {
    cagdInitBsf(out);
    stats[0] = stats[1] = stats[2] = 0.0;
    if (nsgmu < 1 || nsgmv < 1 || nsgmu > 65 || nsgmv > 65 || s.brku == nullptr || s.brkv == nullptr) {
        return 10;
    }
    const double us = s.brku[0], ue = s.brku[s.nsgmu], vs = s.brkv[0], ve = s.brkv[s.nsgmv];
    const std::size_t n = 33 * 33;
    std::vector<double> w(n, 1.0), pts(3 * n), uv(2 * n), err(n), used(2 * n);
    std::size_t q = 0;
    for (int j = 0; j <= 32; ++j) {
        for (int k = 0; k <= 32; ++k, ++q) {
            uv[2 * q] = us + k * (ue - us) / 32;
            uv[2 * q + 1] = vs + j * (ve - vs) / 32;
            double p[3];
            const int st = cagdEvalBsf(s, uv.data() + 2 * q, p);
            if (st != 0) {
                return st;
            }
            const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
            for (int a = 0; a < 3; ++a) {
                pts[3 * q + a] = axes[3 * a] * d[0] + axes[3 * a + 1] * d[1] + axes[3 * a + 2] * d[2];
            }
        }
    }
    std::vector<double> bu(nsgmu + 1), bv(nsgmv + 1);
    for (int l = 0; l <= nsgmu; ++l) {
        bu[l] = us + l * (ue - us) / nsgmu;
    }
    for (int l = 0; l <= nsgmv; ++l) {
        bv[l] = vs + l * (ve - vs) / nsgmv;
    }
    int st = cagdLsqBsfWdir(static_cast<int>(n), w.data(), pts.data(), uv.data(), mu, mu - 1, nsgmu + 1, bu.data(), wu,
                            mv, mv - 1, nsgmv + 1, bv.data(), wv, out, err.data(), used.data());
    if (st != 0) {
        return st;
    }
    double lo = 1e100, hi = 0.0, sum = 0.0;
    for (const double e : err) {
        lo = std::min(lo, std::fabs(e));
        hi = std::max(hi, std::fabs(e));
        sum += std::fabs(e);
    }
    stats[0] = lo;
    stats[1] = hi;
    stats[2] = sum / static_cast<double>(n);
    return cagdTranGlBsf(origin, axes, out);
}
