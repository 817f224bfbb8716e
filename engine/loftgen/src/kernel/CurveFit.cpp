#include "kernel/CurveFit.h"

#include "kernel/Knots.h"
#include "kernel/LinearSolver.h"
#include "kernel/Projection.h"
#include "kernel/TraceFrame.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace {

std::size_t sz(int v) {
    return v > 0 ? static_cast<std::size_t>(v) : 0;
}

double dist3(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    return d2 <= 1e-100 ? 0.0 : std::sqrt(d2);
}

// Knot span holding t as the basis evaluation finds it (clamped, first
// non-empty span containing t from span k - 1), as the column window
// [first, last] of its non-zero basis functions.
void spanColumns(int k, int ncp, const double* knot, double t, int* first, int* last) {
    const int m = k - 1;
    t = std::clamp(t, knot[m], knot[ncp]);
    int d = ncp;
    for (int i = m; i <= ncp - 1; ++i) {
        if (knot[i] < knot[i + 1] && knot[i] <= t && t <= knot[i + 1]) {
            d = i;
            break;
        }
    }
    *first = std::max(0, d - m);
    *last = std::min(ncp - 1, d);
}

void addOuter(int k, int ncp, const double* knot, double t, const double* basis, double scale, double* mat) {
    int f = 0;
    int l = 0;
    spanColumns(k, ncp, knot, t, &f, &l);
    for (int j = f; j <= l; ++j) {
        for (int i = f; i <= l; ++i) {
            mat[i + sz(ncp) * j] += scale * basis[i] * basis[j];
        }
    }
}

// Unpacks the column-order solution (x block, y block, z block) into points.
void toPoints(int ncp, const double* sol, double* cp) {
    for (int i = 0; i < ncp; ++i) {
        for (int a = 0; a < 3; ++a) {
            cp[3 * i + a] = sol[sz(a) * sz(ncp) + sz(i)];
        }
    }
}

int buildCurve(int m, int ncp, int nsgm, int nknot, const double* knot, const double* cp, Bcv* out) {
    std::vector<double> k(knot, knot + nknot);
    cagdInitBcv(out);
    int st = cagdAlcBcv(ncp, 0, nsgm, nknot, out);
    if (st != 0) {
        return st;
    }
    return cagdSetBcvData(m, nknot, k.data(), ncp, cp, out);
}

} // namespace

int cagdCalcChordPara(int n, const double* pnts, double* para) {
    if (n < 1) {
        return 0;
    }
    double total = 0.0;
    for (int i = 1; i < n; ++i) {
        total += dist3(pnts + 3 * (i - 1), pnts + 3 * i);
    }
    if (total >= 1e-100) {
        para[0] = 0.0;
        for (int i = 1; i + 1 < n; ++i) {
            para[i] = para[i - 1] + dist3(pnts + 3 * (i - 1), pnts + 3 * i) / total;
        }
        para[n - 1] = 1.0;
        for (int i = 0; i < n; ++i) {
            para[i] *= total;
        }
    } else {
        for (int i = 0; i < n; ++i) {
            para[i] = 0.0;
        }
    }
    for (int i = 1; i < n; ++i) {
        if (para[i] < para[i - 1]) {
            para[i] = para[i - 1];
        }
    }
    return 0;
}

int cagdCalcLsqMatBcv(int n, const double* wgt, const double* para, int m, int ncp, int /*nknot*/,
                      const double* knot, double* mat) {
    std::vector<double> basis(sz(ncp));
    for (int i = 0; i < n; ++i) {
        if (cagdCalcBasisFunc(m + 1, ncp, 0, knot, para[i], basis.data()) != 0) {
            continue;
        }
        addOuter(m + 1, ncp, knot, para[i], basis.data(), wgt[i], mat);
    }
    return 0;
}

int cagdCalcLsqVecBcv(int n, const double* wgt, const double* pnts, const double* para, int m, int ncp,
                      const double* knot, double* rhs) {
    std::vector<double> basis(sz(ncp));
    for (int i = 0; i < n; ++i) {
        if (cagdCalcBasisFunc(m + 1, ncp, 0, knot, para[i], basis.data()) != 0) {
            continue;
        }
        int f = 0;
        int l = 0;
        spanColumns(m + 1, ncp, knot, para[i], &f, &l);
        for (int j = f; j <= l; ++j) {
            for (int a = 0; a < 3; ++a) {
                rhs[sz(a) * sz(ncp) + sz(j)] += wgt[i] * basis[sz(j)] * pnts[3 * i + a];
            }
        }
    }
    return 0;
}

int cagdCalcFairMatBcv(double lambda, int nsample, const double* range, int m, int ncp, int /*nknot*/,
                       const double* knot, double* mat) {
    if (nsample < 1) {
        return 0;
    }
    std::vector<double> d2(sz(ncp));
    const double h = (range[1] - range[0]) / nsample;
    for (int k = 0; k < nsample; ++k) {
        const double s = range[0] + (k + 0.5) * h;
        if (cagdCalcBasisFunc(m + 1, ncp, 2, knot, s, d2.data()) != 0) {
            continue;
        }
        addOuter(m + 1, ncp, knot, s, d2.data(), lambda * h, mat);
    }
    return 0;
}

int cagdLsqBcv(int n, const double* wgt, const double* pnts, const double* para0, int m, int c, int nbrk,
               const double* brk, double lambda, Bcv* out, double* dist, double* para) {
    TraceFrame trace(21070, "cagdLsqBcv");
    if (n < 0) {
        return 1;
    }
    const int room = nbrk >= 2 && m >= 0 && m > c ? 2 * (m + 1) + (nbrk - 2) * (m - c) : 0;
    std::vector<double> knot(sz(room));
    int nknot = 0;
    int st = cagdBrkptToKnot(m, c, nbrk, brk, &nknot, knot.data());
    if (st != 0) {
        return st;
    }
    const int ncp = m + 1 + (nbrk - 2) * (m - c);
    const int nsgm = nbrk - 1;
    for (int i = 0; i < n; ++i) {
        para[i] = para0[i];
    }
    std::vector<double> mat(sz(ncp) * sz(ncp));
    std::vector<double> rhs(3 * sz(ncp));
    std::vector<double> cp(3 * sz(ncp));
    const double range[2] = {brk[0], brk[nbrk - 1]};
    for (int pass = 0; pass < 2; ++pass) {
        std::fill(mat.begin(), mat.end(), 0.0);
        std::fill(rhs.begin(), rhs.end(), 0.0);
        cagdCalcLsqMatBcv(n, wgt, para, m, ncp, nknot, knot.data(), mat.data());
        cagdCalcFairMatBcv(lambda, 3 * nsgm, range, m, ncp, nknot, knot.data(), mat.data());
        cagdCalcLsqVecBcv(n, wgt, pnts, para, m, ncp, knot.data(), rhs.data());
        st = mathSolveDenseEq(ncp, mat.data(), 3, rhs.data());
        if (st != 0) {
            return st;
        }
        toPoints(ncp, rhs.data(), cp.data());
        st = buildCurve(m, ncp, nsgm, nknot, knot.data(), cp.data(), out);
        if (st != 0) {
            return st;
        }
        for (int i = 0; i < n; ++i) {
            double t = para[i];
            double foot[3];
            st = cagdProjPntBcv(*out, pnts + 3 * i, &t, foot);
            if (st != 0) {
                return st;
            }
            para[i] = t;
            dist[i] = dist3(pnts + 3 * i, foot);
        }
        if (pass == 0) {
            cagdFreBcv(out);
        }
    }
    return 0;
}

int cagdCreInterpBcv(int n, const double* pnts, Bcv* out) {
    if (n < 2) {
        return 1;
    }
    // Work arrays are owned here and go on every path.
    std::vector<double> t(sz(n));
    cagdCalcChordPara(n, pnts, t.data());
    std::vector<double> knot(8 + 3 * sz(n - 2));
    int nknot = 0;
    int st = cagdBrkptToKnot(3, 0, n, t.data(), &nknot, knot.data());
    if (st != 0) {
        return st;
    }
    const int ncp = 3 * n - 2;
    std::vector<double> cp(3 * sz(ncp));
    for (int i = 0; i + 1 < n; ++i) {
        const double* p = pnts + 3 * i;
        const double* q = p + 3;
        for (int a = 0; a < 3; ++a) {
            cp[3 * sz(3 * i) + sz(a)] = p[a];
            cp[3 * sz(3 * i + 1) + sz(a)] = (2.0 * p[a] + q[a]) / 3.0;
            cp[3 * sz(3 * i + 2) + sz(a)] = (p[a] + 2.0 * q[a]) / 3.0;
            cp[3 * sz(3 * i + 3) + sz(a)] = q[a];
        }
    }
    return buildCurve(3, ncp, n - 1, nknot, knot.data(), cp.data(), out);
}
