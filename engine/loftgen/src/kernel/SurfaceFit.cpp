#include "kernel/SurfaceFit.h"

#include "driver/TraceLog.h"
#include "kernel/Evaluate.h"
#include "kernel/Knots.h"
#include "kernel/LinearSolver.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// Span of t: the degree's first span below the knots, else the first
// non-empty span holding t (the left one at a knot), else ncp.
int spanOf(double t, int m, int ncp, const double* knot) {
    if (t < knot[m]) {
        return m;
    }
    for (int s = m; s <= ncp - 1; ++s) {
        if (knot[s] < knot[s + 1] && knot[s] <= t && t <= knot[s + 1]) {
            return s;
        }
    }
    return ncp;
}

struct Support {
    int lo, hi;  // inclusive
};

Support supportOf(int s, int m, int ncp) {
    return {std::max(s - m, 0), std::min(ncp, s + 1) - 1};
}

} // namespace

int cagdLsqMatBsf(int nump, const double* weights, const double* params, int mu, int mv, int ncpu, int ncpv,
                  int /*nknotu*/, int /*nknotv*/, const double* knotu, const double* knotv, double* mat) {
    const std::size_t L = static_cast<std::size_t>(ncpu) * ncpv;
    std::vector<double> a(ncpu), b(ncpv), prod;
    for (int p = 0; p < nump; ++p) {
        const double u = params[2 * p];
        const double v = params[2 * p + 1];
        if (cagdCalcBasisFunc(mu + 1, ncpu, 0, knotu, u, a.data()) != 0 ||
            cagdCalcBasisFunc(mv + 1, ncpv, 0, knotv, v, b.data()) != 0) {
            return 1;
        }
        const Support su = supportOf(spanOf(u, mu, ncpu, knotu), mu, ncpu);
        const Support sv = supportOf(spanOf(v, mv, ncpv, knotv), mv, ncpv);
        const double w = weights[p];
        // Tensor products of the support, formed once per point; rows
        // outside the support would only add zeros.
        const int nu = su.hi - su.lo + 1;
        const int nv = sv.hi - sv.lo + 1;
        if (nu <= 0 || nv <= 0) {
            continue;
        }
        prod.resize(static_cast<std::size_t>(nu) * nv);
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                prod[static_cast<std::size_t>(j) * nu + i] = a[su.lo + i] * b[sv.lo + j];
            }
        }
        for (int j1 = 0; j1 < nv; ++j1) {
            for (int i1 = 0; i1 < nu; ++i1) {
                const double f = w * prod[static_cast<std::size_t>(j1) * nu + i1];
                if (f == 0.0) {
                    continue;
                }
                // The data term is symmetric: walk row (j1, i1) as a column,
                // where its entries lie next to each other.
                const std::size_t row = static_cast<std::size_t>(sv.lo + j1) * ncpu + su.lo + i1;
                for (int j2 = 0; j2 < nv; ++j2) {
                    double* col = mat + L * row + static_cast<std::size_t>(sv.lo + j2) * ncpu + su.lo;
                    const double* q = prod.data() + static_cast<std::size_t>(j2) * nu;
                    for (int i2 = 0; i2 < nu; ++i2) {
                        col[i2] += f * q[i2];
                    }
                }
            }
        }
    }
    return 0;
}

int cagdFairMatBsf(int nump, const double* params, double wuOcc, double wvOcc, double wuEmpty, double wvEmpty,
                   int ncellu, int ncellv, const double* urange, const double* vrange, int mu, int mv, int ncpu,
                   int ncpv, int /*nknotu*/, int /*nknotv*/, const double* knotu, const double* knotv,
                   double* mat) {
    if (ncellu < 1 || ncellv < 1) {
        return 0;
    }
    const std::size_t L = static_cast<std::size_t>(ncpu) * ncpv;
    const double du = (urange[1] - urange[0]) / ncellu;
    const double dv = (vrange[1] - vrange[0]) / ncellv;
    std::vector<int> count(static_cast<std::size_t>(ncellu) * ncellv, 0);
    for (int p = 0; p < nump; ++p) {
        // Truncation toward zero, then into the grid; a NaN parameter lands
        // in cell 0 rather than outside the table.
        const double fu = (params[2 * p] - urange[0]) / du;
        const double fv = (params[2 * p + 1] - vrange[0]) / dv;
        int c = std::isfinite(fu) ? static_cast<int>(std::clamp(fu, -1.0, static_cast<double>(ncellu))) : 0;
        int r = std::isfinite(fv) ? static_cast<int>(std::clamp(fv, -1.0, static_cast<double>(ncellv))) : 0;
        c = std::clamp(c, 0, ncellu - 1);
        r = std::clamp(r, 0, ncellv - 1);
        ++count[static_cast<std::size_t>(c) + static_cast<std::size_t>(ncellu) * r];
    }
    std::vector<double> a1(ncpu), a2(ncpu), b1(ncpv), b2(ncpv);
    for (int r = 0; r < ncellv; ++r) {
        const double vc = vrange[0] + dv * (r + 0.5);
        if (cagdCalcBasisFunc(mv + 1, ncpv, 2, knotv, vc, b2.data()) != 0 ||
            cagdCalcBasisFunc(mv + 1, ncpv, 1, knotv, vc, b1.data()) != 0) {
            return 1;
        }
        const Support sv = supportOf(spanOf(vc, mv, ncpv, knotv), mv, ncpv);
        for (int c = 0; c < ncellu; ++c) {
            const double uc = urange[0] + du * (c + 0.5);
            if (cagdCalcBasisFunc(mu + 1, ncpu, 2, knotu, uc, a2.data()) != 0 ||
                cagdCalcBasisFunc(mu + 1, ncpu, 1, knotu, uc, a1.data()) != 0) {
                return 1;
            }
            const Support su = supportOf(spanOf(uc, mu, ncpu, knotu), mu, ncpu);
            const bool occupied = count[static_cast<std::size_t>(c) + static_cast<std::size_t>(ncellu) * r] > 0;
            const double s = du * dv * (occupied ? wuOcc * wvOcc : wuEmpty * wvEmpty);
            for (int j1 = sv.lo; j1 <= sv.hi; ++j1) {
                for (int i1 = su.lo; i1 <= su.hi; ++i1) {
                    const std::size_t row = static_cast<std::size_t>(j1) * ncpu + i1;
                    for (int j2 = sv.lo; j2 <= sv.hi; ++j2) {
                        for (int i2 = su.lo; i2 <= su.hi; ++i2) {
                            double& e = mat[row + L * (static_cast<std::size_t>(j2) * ncpu + i2)];
                            const double second = s * a2[i1] * a2[i2] * b2[j1] * b2[j2];
                            e += second;
                            e += s * a1[i1] * a1[i2] * b1[j1] * b1[j2];
                            e += second;
                        }
                    }
                }
            }
        }
    }
    return 0;
}

int cagdLsqRhsBsf(int nump, const double* weights, const double* points, const double* params, int mu, int mv,
                  int ncpu, int ncpv, const double* knotu, const double* knotv, double* rhs) {
    const std::size_t L = static_cast<std::size_t>(ncpu) * ncpv;
    std::fill(rhs, rhs + 3 * L, 0.0);
    std::vector<double> a(ncpu), b(ncpv);
    for (int p = 0; p < nump; ++p) {
        if (cagdCalcBasisFunc(mu + 1, ncpu, 0, knotu, params[2 * p], a.data()) != 0 ||
            cagdCalcBasisFunc(mv + 1, ncpv, 0, knotv, params[2 * p + 1], b.data()) != 0) {
            return 1;
        }
        const double w = weights[p];
        const double* P = points + 3 * p;
        for (int j1 = 0; j1 < ncpv; ++j1) {
            if (b[j1] == 0.0) {
                continue;
            }
            for (int i1 = 0; i1 < ncpu; ++i1) {
                if (a[i1] == 0.0) {
                    continue;
                }
                const double f = w * a[i1] * b[j1];
                const std::size_t row = static_cast<std::size_t>(j1) * ncpu + i1;
                rhs[row] += f * P[0];
                rhs[L + row] += f * P[1];
                rhs[2 * L + row] += f * P[2];
            }
        }
    }
    return 0;
}

int cagdLsqBsfWdir(int nump, const double* weights, const double* points, const double* params, int mu, int cu,
                   int nbrku, const double* brku, double wu, int mv, int cv, int nbrkv, const double* brkv,
                   double wv, Bsf* surface, double* errors, double* paramsUsed) {
    dbgSnapStart(21070, "cagdLsqBsfWdir");
    auto finish = [](int st) {
        dbgSnapEnd();
        return st;
    };
    if (nump < 0 || mu < 1 || mv < 1 || nbrku < 2 || nbrkv < 2 || brku == nullptr || brkv == nullptr) {
        return finish(10);
    }
    const int ncpu = mu + (mu - cu) * (nbrku - 2) + 1;
    const int ncpv = mv + (mv - cv) * (nbrkv - 2) + 1;
    std::vector<double> knotu(static_cast<std::size_t>(2 * (mu + 1) + (nbrku - 2) * std::max(mu - cu, 0)) + 1);
    std::vector<double> knotv(static_cast<std::size_t>(2 * (mv + 1) + (nbrkv - 2) * std::max(mv - cv, 0)) + 1);
    int nknotu = 0, nknotv = 0;
    if (cagdBrkptToKnot(mu, cu, nbrku, brku, &nknotu, knotu.data()) != 0 ||
        cagdBrkptToKnot(mv, cv, nbrkv, brkv, &nknotv, knotv.data()) != 0 || nknotu != ncpu + mu + 1 ||
        nknotv != ncpv + mv + 1 || ncpu + mu + 1 > kBasisScratch || ncpv + mv + 1 > kBasisScratch) {
        return finish(10);
    }
    const std::size_t L = static_cast<std::size_t>(ncpu) * ncpv;
    double* mat = static_cast<double*>(std::calloc(L * L, sizeof(double)));
    double* rhs = static_cast<double*>(std::calloc(3 * L, sizeof(double)));
    if (mat == nullptr || rhs == nullptr) {
        std::free(mat);
        std::free(rhs);
        return finish(11);
    }
    std::copy(params, params + 2 * static_cast<std::size_t>(nump), paramsUsed);
    const double urange[2] = {brku[0], brku[nbrku - 1]};
    const double vrange[2] = {brkv[0], brkv[nbrkv - 1]};
    int st = cagdLsqMatBsf(nump, weights, paramsUsed, mu, mv, ncpu, ncpv, nknotu, nknotv, knotu.data(),
                           knotv.data(), mat);
    if (st == 0) {
        st = cagdFairMatBsf(nump, paramsUsed, wu, wv, 10.0 * wu, 10.0 * wv, 3 * (nbrku - 1), 3 * (nbrkv - 1),
                            urange, vrange, mu, mv, ncpu, ncpv, nknotu, nknotv, knotu.data(), knotv.data(), mat);
    }
    if (st == 0) {
        st = cagdLsqRhsBsf(nump, weights, points, paramsUsed, mu, mv, ncpu, ncpv, knotu.data(), knotv.data(), rhs);
    }
    if (st != 0) {
        std::free(mat);
        std::free(rhs);
        return finish(10);
    }
    st = mathSolveDenseEq(static_cast<int>(L), mat, 3, rhs);
    std::free(mat);
    if (st != 0) {
        std::free(rhs);
        return finish(st);
    }
    std::vector<double> cp(3 * L);
    for (std::size_t r = 0; r < L; ++r) {
        cp[3 * r] = rhs[r];
        cp[3 * r + 1] = rhs[L + r];
        cp[3 * r + 2] = rhs[2 * L + r];
    }
    std::free(rhs);
    cagdInitBsf(surface);
    st = cagdAlcBsf(ncpu, ncpv, 0, 0, nbrku - 1, nbrkv - 1, nknotu, nknotv, surface);
    if (st == 0) {
        st = cagdSetBsfKnot(mu, mv, nknotu, knotu.data(), nknotv, knotv.data(), ncpu, ncpv, cp.data(), 0, 0,
                            nullptr, surface);
    }
    if (st != 0) {
        return finish(st);
    }
    for (int p = 0; p < nump; ++p) {
        double q[3];
        st = cagdEvalBsf(*surface, paramsUsed + 2 * p, q);
        if (st != 0) {
            return finish(st);
        }
        const double dx = q[0] - points[3 * p];
        const double dy = q[1] - points[3 * p + 1];
        const double dz = q[2] - points[3 * p + 2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        errors[p] = d2 > 1e-100 ? std::sqrt(d2) : 0.0;
    }
    return finish(0);
}

namespace {

// Dense normal matrix and right-hand side of a refit, and its triplets.
struct RefitSystem {
    std::size_t L = 0;
    double* mat = nullptr;
    std::vector<double> rhs;
    std::vector<int> row, col;
    std::vector<double> val;
    ~RefitSystem() { std::free(mat); }
};

int assembleRefit(int nump, const double* weights, const double* points, const double* params, int mu, int mv,
                  int ncpu, int ncpv, int nknotu, int nknotv, const double* knotu, const double* knotv,
                  int ncellu, int ncellv, const double* urange, const double* vrange, double wu, double wv,
                  RefitSystem* sys) {
    const std::size_t L = static_cast<std::size_t>(ncpu) * ncpv;
    sys->L = L;
    sys->mat = static_cast<double*>(std::calloc(L * L, sizeof(double)));
    if (sys->mat == nullptr) {
        return 11;
    }
    sys->rhs.assign(3 * L, 0.0);
    if (cagdLsqMatBsf(nump, weights, params, mu, mv, ncpu, ncpv, nknotu, nknotv, knotu, knotv, sys->mat) != 0 ||
        cagdFairMatBsf(nump, params, wu, wv, 10.0 * wu, 10.0 * wv, ncellu, ncellv, urange, vrange, mu, mv, ncpu,
                       ncpv, nknotu, nknotv, knotu, knotv, sys->mat) != 0) {
        return 10;
    }
    for (std::size_t r = 0; r < L; ++r) {
        for (std::size_t c = 0; c < L; ++c) {
            const double v = sys->mat[r + L * c];
            if (std::fabs(v) >= 1e-30) {
                sys->row.push_back(static_cast<int>(r));
                sys->col.push_back(static_cast<int>(c));
                sys->val.push_back(v);
            }
        }
    }
    dbgSnapDbl("srate=", static_cast<double>(sys->val.size()) / (static_cast<double>(L) * static_cast<double>(L)));
    if (cagdLsqRhsBsf(nump, weights, points, params, mu, mv, ncpu, ncpv, knotu, knotv, sys->rhs.data()) != 0) {
        return 10;
    }
    return 0;
}

// Sparse solve of the z column from the current heights; refit 1, 2 or 0.
int sparseZ(RefitSystem& sys, int maxiter, std::vector<double>& z, int* refit) {
    SparseMat a;
    const int n = static_cast<int>(sys.L);
    int st = mathGenSparseMat(static_cast<int>(sys.val.size()), sys.row.data(), sys.col.data(), sys.val.data(), n,
                              &a);
    if (st != 0) {
        mathFreSparseMat(&a);
        return st;
    }
    int converged = 0, iterations = 0;
    double residual = 0.0, ratio = 0.0;
    st = mathSolveSparseEq(n, a, sys.rhs.data() + 2 * sys.L, maxiter, 0.0001, z.data(), &converged, &iterations,
                           &residual, &ratio);
    mathFreSparseMat(&a);
    if (st != 0) {
        return st;
    }
    dbgSnapInt("nsiz=", n);
    dbgSnapDbl("fiterr=", residual);
    dbgSnapInt("itenum=", iterations);
    *refit = converged != 0 ? 1 : (ratio < 0.05 ? 2 : 0);
    return 0;
}

int writeErrors(const Bsf& s, int nump, const double* points, const double* params, double* errors) {
    for (int p = 0; p < nump; ++p) {
        double q[3];
        const int st = cagdEvalBsf(s, params + 2 * p, q);
        if (st != 0) {
            return st;
        }
        const double dx = q[0] - points[3 * p];
        const double dy = q[1] - points[3 * p + 1];
        const double dz = q[2] - points[3 * p + 2];
        const double d2 = dx * dx + dy * dy + dz * dz;
        errors[p] = d2 > 1e-100 ? std::sqrt(d2) : 0.0;
    }
    return 0;
}

bool surfaceUsable(const Bsf& s) {
    return s.mu >= 1 && s.mv >= 1 && s.ncpu >= 1 && s.ncpv >= 1 && s.nsgmu >= 1 && s.nsgmv >= 1 &&
           s.knotu != nullptr && s.knotv != nullptr && s.cp != nullptr && s.brku != nullptr && s.brkv != nullptr &&
           s.nknotu == s.ncpu + s.mu + 1 && s.nknotv == s.ncpv + s.mv + 1 && s.nknotu <= kBasisScratch &&
           s.nknotv <= kBasisScratch;
}

} // namespace

int cagdLsqIterBsfWdirInit(int nump, const double* weights, const double* points, const double* params, int nsmpu,
                           double wu, int nsmpv, double wv, int* refit, Bsf* surface, double* errors,
                           double* paramsUsed) {
    dbgSnapStart(21097, "cagdLsqIterBsfWdirInit");
    *refit = 0;
    auto finish = [](int st) {
        dbgSnapEnd();
        return st;
    };
    Bsf& s = *surface;
    if (!surfaceUsable(s) || nump < 0) {
        return finish(10);
    }
    const double urange[2] = {s.brku[0], s.brku[s.nsgmu]};
    const double vrange[2] = {s.brkv[0], s.brkv[s.nsgmv]};
    const std::vector<double> knotu(s.knotu, s.knotu + s.nknotu);
    const std::vector<double> knotv(s.knotv, s.knotv + s.nknotv);
    std::copy(params, params + 2 * static_cast<std::size_t>(nump), paramsUsed);
    RefitSystem sys;
    int st = assembleRefit(nump, weights, points, paramsUsed, s.mu, s.mv, s.ncpu, s.ncpv, s.nknotu, s.nknotv,
                           knotu.data(), knotv.data(), nsmpu * s.nsgmu, nsmpv * s.nsgmv, urange, vrange, wu, wv,
                           &sys);
    if (st != 0) {
        return finish(st);
    }
    std::vector<double> z(sys.L);
    for (std::size_t r = 0; r < sys.L; ++r) {
        z[r] = s.cp[3 * r + 2];
    }
    int result = 0;
    st = sparseZ(sys, static_cast<int>(sys.L / 2), z, &result);
    if (st != 0) {
        return finish(st);
    }
    *refit = result;
    if (result == 0) {
        return finish(0);
    }
    for (std::size_t r = 0; r < sys.L; ++r) {
        s.cp[3 * r + 2] = z[r];
    }
    return finish(writeErrors(s, nump, points, paramsUsed, errors));
}

int cagdLsqMixBsfWdir(int nump, const double* weights, const double* points, const double* params, int mu, int cu,
                      int nbrku, const double* brku, int nsmpu, double wu, int mv, int cv, int nbrkv,
                      const double* brkv, int nsmpv, double wv, int* refit, Bsf* surface, double* errors,
                      double* paramsUsed) {
    dbgSnapStart(21097, "cagdLsqMixBsfWdir");
    *refit = 0;
    auto finish = [](int st) {
        dbgSnapEnd();
        return st;
    };
    Bsf& s = *surface;
    if (nump < 0 || mu < 1 || mv < 1 || nbrku < 2 || nbrkv < 2 || brku == nullptr || brkv == nullptr ||
        s.cp == nullptr) {
        return finish(10);
    }
    const int ncpu = mu + (mu - cu) * (nbrku - 2) + 1;
    const int ncpv = mv + (mv - cv) * (nbrkv - 2) + 1;
    std::vector<double> knotu(static_cast<std::size_t>(2 * (mu + 1) + (nbrku - 2) * std::max(mu - cu, 0)) + 1);
    std::vector<double> knotv(static_cast<std::size_t>(2 * (mv + 1) + (nbrkv - 2) * std::max(mv - cv, 0)) + 1);
    int nknotu = 0, nknotv = 0;
    if (cagdBrkptToKnot(mu, cu, nbrku, brku, &nknotu, knotu.data()) != 0 ||
        cagdBrkptToKnot(mv, cv, nbrkv, brkv, &nknotv, knotv.data()) != 0 || nknotu > kBasisScratch ||
        nknotv > kBasisScratch) {
        return finish(10);
    }
    if (static_cast<long long>(ncpu) * ncpv != static_cast<long long>(s.ncpu) * s.ncpv) {
        return finish(1);
    }
    const double urange[2] = {brku[0], brku[nbrku - 1]};
    const double vrange[2] = {brkv[0], brkv[nbrkv - 1]};
    std::copy(params, params + 2 * static_cast<std::size_t>(nump), paramsUsed);
    RefitSystem sys;
    int st = assembleRefit(nump, weights, points, paramsUsed, mu, mv, ncpu, ncpv, nknotu, nknotv, knotu.data(),
                           knotv.data(), nsmpu * (nbrku - 1), nsmpv * (nbrkv - 1), urange, vrange, wu, wv, &sys);
    if (st != 0) {
        return finish(st);
    }
    const double density =
        static_cast<double>(sys.val.size()) / (static_cast<double>(sys.L) * static_cast<double>(sys.L));
    if (density < 0.2) {
        std::vector<double> z(sys.L);
        for (std::size_t r = 0; r < sys.L; ++r) {
            z[r] = s.cp[3 * r + 2];
        }
        int result = 0;
        st = sparseZ(sys, static_cast<int>(2 * sys.L), z, &result);
        if (st != 0) {
            return finish(st);
        }
        *refit = result;
        if (result == 0) {
            return finish(0);
        }
        for (std::size_t r = 0; r < sys.L; ++r) {
            s.cp[3 * r + 2] = z[r];
        }
    } else {
        st = mathSolveDenseEq(static_cast<int>(sys.L), sys.mat, 3, sys.rhs.data());
        if (st != 0) {
            return finish(st);
        }
        *refit = 1;
        for (std::size_t r = 0; r < sys.L; ++r) {
            s.cp[3 * r] = sys.rhs[r];
            s.cp[3 * r + 1] = sys.rhs[sys.L + r];
            s.cp[3 * r + 2] = sys.rhs[2 * sys.L + r];
        }
    }
    return finish(writeErrors(s, nump, points, paramsUsed, errors));
}
