#include "kernel/CurveFit.h"

#include "kernel/Evaluate.h"
#include "kernel/Knots.h"
#include "kernel/LinearSolver.h"
#include "kernel/TraceFrame.h"

#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

namespace {

constexpr std::int32_t kFairId = 12055;

std::size_t sz(int v) {
    return v > 0 ? static_cast<std::size_t>(v) : 0;
}

bool endsApart(int n, const double* p) {
    const double* q = p + 3 * (n - 1);
    const double dx = q[0] - p[0];
    const double dy = q[1] - p[1];
    const double dz = q[2] - p[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz) >= 1e-10;
}

int storeCurve(int m, int ncp, int nsgm, std::vector<double>& knot, const std::vector<double>& cp, Bcv* out) {
    Bcv made;
    int st = cagdAlcBcv(ncp, 0, nsgm, static_cast<int>(knot.size()), &made);
    if (st == 0) {
        st = cagdSetBcvData(m, static_cast<int>(knot.size()), knot.data(), ncp, cp.data(), &made);
    }
    if (st != 0) {
        cagdFreBcv(&made);
        return st;
    }
    cagdInitBcv(out);
    *out = made;
    return 0;
}

// Shared tail of the uniform front ends once the knot vector is known.
int fairOnKnots(int n, const double* pnts, int m, int nsgm, std::vector<double>& knot, Bcv* out) {
    const int ncp = static_cast<int>(knot.size()) - m - 1;
    std::vector<double> t(sz(n));
    cagdCalcChordPara(n, pnts, t.data());
    std::vector<double> cp(3 * sz(ncp));
    const int st = cagzFairPnt(m + 1, ncp, n, pnts, t.data(), knot.data(), cp.data());
    if (st != 0) {
        return st;
    }
    return storeCurve(m, ncp, nsgm, knot, cp, out);
}

} // namespace

int mathSolveLinEqPnt(int n, double* a, double* b) {
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) {
            big = std::fmax(big, std::fabs(a[sz(n) * sz(i) + sz(j)]));
        }
        if (big < 1e-100) {
            return 1;
        }
        for (int j = 0; j < n; ++j) {
            a[sz(n) * sz(i) + sz(j)] /= big;
        }
        for (int c = 0; c < 3; ++c) {
            b[3 * i + c] /= big;
        }
    }
    auto at = [a, n](int r, int c) -> double& { return a[sz(n) * sz(r) + sz(c)]; };
    for (int j = 0; j < n; ++j) {
        int p = j;
        for (int r = j + 1; r < n; ++r) {
            if (std::fabs(at(r, j)) > std::fabs(at(p, j))) {
                p = r;
            }
        }
        if (std::fabs(at(p, j)) < 1e-100) {
            return 1;
        }
        if (p != j) {
            for (int c = j; c < n; ++c) {
                std::swap(at(p, c), at(j, c));
            }
            for (int c = 0; c < 3; ++c) {
                std::swap(b[3 * p + c], b[3 * j + c]);
            }
        }
        const double piv = at(j, j);
        for (int c = j; c < n; ++c) {
            at(j, c) /= piv;
        }
        for (int c = 0; c < 3; ++c) {
            b[3 * j + c] /= piv;
        }
        for (int r = j + 1; r < n; ++r) {
            const double f = at(r, j);
            if (f == 0.0) {
                continue;
            }
            for (int c = j + 1; c < n; ++c) {
                at(r, c) -= f * at(j, c);
            }
            for (int c = 0; c < 3; ++c) {
                b[3 * r + c] -= f * b[3 * j + c];
            }
        }
    }
    for (int k = n - 1; k >= 1; --k) {
        for (int l = 0; l < k; ++l) {
            for (int c = 0; c < 3; ++c) {
                b[3 * l + c] -= at(l, k) * b[3 * k + c];
            }
        }
    }
    return 0;
}

int cagzFairPnt(int k, int ncp, int n, const double* pnts, const double* para, const double* knot, double* cp) {
    TraceFrame trace(kFairId, "cagzFairPnt");
    if (n < ncp - 2 || n < 2 || ncp < 2) {
        return 1;
    }
    const int q = ncp - 2;
    const double* first = pnts;
    const double* last = pnts + 3 * (n - 1);
    std::vector<double> nn(sz(q) * sz(q), 0.0);
    std::vector<double> rhs(3 * sz(q), 0.0);
    std::vector<double> basis(sz(ncp));
    for (int i = 1; i + 1 < n; ++i) {
        if (cagdCalcBasisFunc(k, ncp, 0, knot, para[i], basis.data()) != 0) {
            return 1;
        }
        const double* p = pnts + 3 * i;
        double r[3];
        for (int a = 0; a < 3; ++a) {
            r[a] = p[a] - basis[0] * first[a] - basis[sz(ncp - 1)] * last[a];
        }
        for (int u = 0; u < q; ++u) {
            const double bu = basis[sz(u + 1)];
            if (bu == 0.0) {
                continue;
            }
            for (int v = 0; v < q; ++v) {
                nn[sz(q) * sz(u) + sz(v)] += bu * basis[sz(v + 1)];
            }
            for (int a = 0; a < 3; ++a) {
                rhs[3 * sz(u) + sz(a)] += bu * r[a];
            }
        }
    }
    if (mathSolveLinEqPnt(q, nn.data(), rhs.data()) != 0) {
        return 1;
    }
    for (int a = 0; a < 3; ++a) {
        cp[a] = first[a];
        cp[3 * (ncp - 1) + a] = last[a];
    }
    for (int u = 0; u < q; ++u) {
        for (int a = 0; a < 3; ++a) {
            cp[3 * (u + 1) + a] = rhs[3 * sz(u) + sz(a)];
        }
    }
    return 0;
}

int cagdKnotUniform(int k, int nsgm, int n, const double* para, int* nknot, double* knot) {
    const double t0 = para[0];
    const double t1 = para[n - 1];
    int q = 0;
    for (int i = 0; i < k; ++i) {
        knot[q++] = t0;
    }
    for (int i = 1; i < nsgm; ++i) {
        knot[q++] = t0 + i * (t1 - t0) / nsgm;
    }
    for (int i = 0; i < k; ++i) {
        knot[q++] = t1;
    }
    *nknot = q;
    return 0;
}

int cagdParaToKnot(int n, const double* para, int* nknot, double* knot) {
    int q = 0;
    for (int i = 0; i < 4; ++i) {
        knot[q++] = para[0];
    }
    for (int i = 1; i + 1 < n; ++i) {
        knot[q++] = para[i];
    }
    for (int i = 0; i < 4; ++i) {
        knot[q++] = para[n - 1];
    }
    *nknot = q;
    return 0;
}

int cagdFairBcv(int n, const double* pnts, int m, int nsgm, Bcv* out) {
    TraceFrame trace(kFairId, "cagdFairBcv");
    const int ncp = m + nsgm;
    if (n < ncp || n < 2) {
        return 1;
    }
    if (nsgm <= 0) {
        return 2;
    }
    if (!endsApart(n, pnts)) {
        return 3;
    }
    if (m < 1 || m > kEvalMaxDegree) {
        return 4;
    }
    std::vector<double> t(sz(n));
    cagdCalcChordPara(n, pnts, t.data());
    std::vector<double> knot(2 * sz(m + 1) + sz(nsgm) - 1);
    int nknot = 0;
    cagdKnotUniform(m + 1, nsgm, n, t.data(), &nknot, knot.data());
    return fairOnKnots(n, pnts, m, nsgm, knot, out);
}

int cagdFairConBcv(int n, const double* pnts, int m, int c, int nsgm, Bcv* out) {
    TraceFrame trace(kFairId, "cagdFairConBcv");
    const int ncp = m + 1 + (m - c) * (nsgm - 1);
    if (n < ncp || n < 2) {
        return 1;
    }
    if (nsgm <= 0) {
        return 2;
    }
    if (!endsApart(n, pnts)) {
        return 3;
    }
    if (m < 1 || m > kEvalMaxDegree || c < 0 || c >= m) {
        return 4;
    }
    std::vector<double> t(sz(n));
    cagdCalcChordPara(n, pnts, t.data());
    std::vector<double> brk(sz(nsgm) + 1);
    for (int i = 0; i <= nsgm; ++i) {
        brk[sz(i)] = t[0] + i * (t[sz(n - 1)] - t[0]) / nsgm;
    }
    brk[sz(nsgm)] = t[sz(n - 1)];
    std::vector<double> knot(2 * sz(m + 1) + sz(nsgm - 1) * sz(m - c));
    int nknot = 0;
    const int st = cagdBrkptToKnot(m, c, nsgm + 1, brk.data(), &nknot, knot.data());
    if (st != 0) {
        return st;
    }
    knot.resize(sz(nknot));
    return fairOnKnots(n, pnts, m, nsgm, knot, out);
}

int cagdFairRefBcv(int n, const double* pnts, int nref, const double* ref, Bcv* out) {
    if (n < nref + 2 || n < 2) {
        return 1;
    }
    if (nref < 2) {
        return 2;
    }
    std::vector<double> tr(sz(nref));
    cagdCalcChordPara(nref, ref, tr.data());
    std::vector<double> knot(sz(nref) + 6);
    int nknot = 0;
    cagdParaToKnot(nref, tr.data(), &nknot, knot.data());
    std::vector<double> t(sz(n));
    cagdCalcChordPara(n, pnts, t.data());
    const int ncp = nref + 2;
    std::vector<double> cp(3 * sz(ncp));
    const int st = cagzFairPnt(4, ncp, n, pnts, t.data(), knot.data(), cp.data());
    if (st != 0) {
        return st;
    }
    return storeCurve(3, ncp, nref - 1, knot, cp, out);
}
