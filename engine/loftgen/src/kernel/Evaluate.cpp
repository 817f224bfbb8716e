#include "kernel/Evaluate.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kRow = kEvalMaxDegree + 1;
constexpr int kMaxOrder = 3;

// Knot read that stays inside the vector: records whose multiplicities do not
// leave m knots on either side of a segment get the end knot repeated instead
// of a read past the array.
inline double knotAt(const double* knot, int nknot, int i) {
    return knot[std::clamp(i, 0, nknot - 1)];
}

// All non-zero basis functions and derivatives (span index e - 1) by the
// triangular Cox-de Boor scheme.
void basisRows(int m, const double* knot, int nknot, int e, double t, int nd, double* table) {
    const int span = e - 1;
    double ndu[kRow][kRow];
    double left[kRow];
    double right[kRow];
    ndu[0][0] = 1.0;
    for (int j = 1; j <= m; ++j) {
        left[j] = t - knotAt(knot, nknot, span + 1 - j);
        right[j] = knotAt(knot, nknot, span + j) - t;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            ndu[j][r] = right[r + 1] + left[j - r];
            const double temp = ndu[j][r] != 0.0 ? ndu[r][j - 1] / ndu[j][r] : 0.0;
            ndu[r][j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j][j] = saved;
    }
    const int w = m + 1;
    for (int k = 0; k <= nd; ++k) {
        for (int j = 0; j <= m; ++j) {
            table[k * w + j] = 0.0;
        }
    }
    for (int j = 0; j <= m; ++j) {
        table[j] = ndu[j][m];
    }
    const int top = std::min(nd, m);
    double a[2][kRow];
    for (int r = 0; r <= m; ++r) {
        int s1 = 0;
        int s2 = 1;
        a[0][0] = 1.0;
        for (int k = 1; k <= top; ++k) {
            double d = 0.0;
            const int rk = r - k;
            const int pk = m - k;
            if (r >= k) {
                a[s2][0] = ndu[pk + 1][rk] != 0.0 ? a[s1][0] / ndu[pk + 1][rk] : 0.0;
                d = a[s2][0] * ndu[rk][pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? k - 1 : m - r;
            for (int j = j1; j <= j2; ++j) {
                const double den = ndu[pk + 1][rk + j];
                a[s2][j] = den != 0.0 ? (a[s1][j] - a[s1][j - 1]) / den : 0.0;
                d += a[s2][j] * ndu[rk + j][pk];
            }
            if (r <= pk) {
                a[s2][k] = ndu[pk + 1][r] != 0.0 ? -a[s1][k - 1] / ndu[pk + 1][r] : 0.0;
                d += a[s2][k] * ndu[r][pk];
            }
            table[k * w + r] = d;
            std::swap(s1, s2);
        }
    }
    // Scale by m (m - 1) ... (m - k + 1); rows past the degree stay zero.
    double f = m;
    for (int k = 1; k <= top; ++k) {
        for (int j = 0; j <= m; ++j) {
            table[k * w + j] *= f;
        }
        f *= (m - k);
    }
}

int evalBasisIn(int m, int nsgm, const double* knot, int room, const double* brk, const int* mlt, double t, int nd,
                double* table, int* se);

// Curve evaluation with basis row nd.
int evalCurve(const Bcv& c, double t, int nd, double* out) {
    out[0] = out[1] = out[2] = 0.0;
    if (c.m < 0 || c.m > kEvalMaxDegree || c.nsgm < 0 || c.brk == nullptr || c.mlt == nullptr ||
        c.knot == nullptr || c.cp == nullptr) {
        return 3;
    }
    if (std::fabs(c.brk[0] - c.brk[c.nsgm]) < 1e-100) {
        if (nd == 0 && c.ncp > 0) {
            out[0] = c.cp[0];
            out[1] = c.cp[1];
            out[2] = c.cp[2];
        }
        return 0;
    }
    if (c.nsgm < 1) {
        return 3;
    }
    double table[(kMaxOrder + 1) * kRow];
    int se[2];
    evalBasisIn(c.m, c.nsgm, c.knot, c.nknot, c.brk, c.mlt, t, nd, table, se);
    const int first = se[1] - c.m - 1;
    if (first < 0 || se[1] > c.ncp) {
        return 3;
    }
    const double* row = table + nd * (c.m + 1);
    const bool rational = c.nwgt > 0 && c.wgt != nullptr;
    double a[3] = {0.0, 0.0, 0.0};
    double wsum = 0.0;
    for (int k = 0; k <= c.m; ++k) {
        const double* p = c.cp + 3 * (first + k);
        const double b = rational ? row[k] * c.wgt[first + k] : row[k];
        a[0] += b * p[0];
        a[1] += b * p[1];
        a[2] += b * p[2];
        wsum += b;
    }
    const bool divide = rational && std::fabs(wsum) > 1e-10;
    for (int i = 0; i < 3; ++i) {
        out[i] = divide ? a[i] / wsum : a[i];
    }
    return 0;
}

// Surface evaluation with u row du and v row dv.
int evalSurface(const Bsf& s, const double* uv, int du, int dv, double* out) {
    out[0] = out[1] = out[2] = 0.0;
    if (s.mu > kEvalMaxDegree || s.mv > kEvalMaxDegree || s.mu < 0 || s.mv < 0 || s.nsgmu < 1 ||
        s.nsgmv < 1 || s.brku == nullptr || s.brkv == nullptr || s.mltu == nullptr || s.mltv == nullptr ||
        s.knotu == nullptr || s.knotv == nullptr || s.cp == nullptr) {
        return 3;
    }
    double tu[(kMaxOrder + 1) * kRow];
    double tv[(kMaxOrder + 1) * kRow];
    int seu[2];
    int sev[2];
    evalBasisIn(s.mu, s.nsgmu, s.knotu, s.nknotu, s.brku, s.mltu, uv[0], du, tu, seu);
    evalBasisIn(s.mv, s.nsgmv, s.knotv, s.nknotv, s.brkv, s.mltv, uv[1], dv, tv, sev);
    const int iu = seu[1] - s.mu - 1;
    const int iv = sev[1] - s.mv - 1;
    if (iu < 0 || iv < 0 || seu[1] > s.ncpu || sev[1] > s.ncpv) {
        return 3;
    }
    const double* nu = tu + du * (s.mu + 1);
    const double* nv = tv + dv * (s.mv + 1);
    const bool rational = s.nwgtu > 0 && s.nwgtv > 0 && s.wgt != nullptr;
    double a[3] = {0.0, 0.0, 0.0};
    double wsum = 0.0;
    for (int j = 0; j <= s.mv; ++j) {
        double row[3] = {0.0, 0.0, 0.0};
        double rw = 0.0;
        const int base = s.ncpu * (iv + j) + iu;
        for (int i = 0; i <= s.mu; ++i) {
            const double* p = s.cp + 3 * (base + i);
            const double b = rational ? nu[i] * s.wgt[base + i] : nu[i];
            row[0] += b * p[0];
            row[1] += b * p[1];
            row[2] += b * p[2];
            rw += b;
        }
        a[0] += nv[j] * row[0];
        a[1] += nv[j] * row[1];
        a[2] += nv[j] * row[2];
        wsum += nv[j] * rw;
    }
    const bool divide = rational && std::fabs(wsum) > 1e-10;
    for (int i = 0; i < 3; ++i) {
        out[i] = divide ? a[i] / wsum : a[i];
    }
    return 0;
}

} // namespace

void cagdFindSegment(int nsgm, const double* brk, const int* mlt, double t, int* se) {
    int s = 1;
    if (!(t < brk[0]) && nsgm > 1) {
        // First s of 1..n-1 with brk[s-1] <= t < brk[s], else n.
        s = static_cast<int>(std::upper_bound(brk, brk + nsgm, t) - brk);
        s = std::clamp(s, 1, nsgm);
    }
    int e = 0;
    for (int i = 0; i < s; ++i) {
        e += mlt[i];
    }
    se[0] = s;
    se[1] = e;
}

namespace {

// Basis rows reading at most `room` knots (the record's own count when known).
int evalBasisIn(int m, int nsgm, const double* knot, int room, const double* brk, const int* mlt, double t, int nd,
                double* table, int* se) {
    if (m < 0 || m > kEvalMaxDegree || nd < 0 || nd > kMaxOrder || nsgm < 1) {
        return 1;
    }
    cagdFindSegment(nsgm, brk, mlt, t, se);
    int nknot = 0;
    for (int i = 0; i <= nsgm; ++i) {
        nknot += mlt[i];
    }
    basisRows(m, knot, std::max(std::min(nknot, room), 1), se[1], t, nd, table);
    return 0;
}

} // namespace

int cagdEvalBasis(int m, int nsgm, const double* knot, const double* brk, const int* mlt, double t, int nd,
                  double* table, int* se) {
    return evalBasisIn(m, nsgm, knot, 1 << 30, brk, mlt, t, nd, table, se);
}

int cagdEvalBcv(const Bcv& c, double t, double* out) {
    return evalCurve(c, t, 0, out);
}

int cagdEvalBcvDt(const Bcv& c, double t, double* out) {
    return evalCurve(c, t, 1, out);
}

int cagdEvalBcvDt2(const Bcv& c, double t, double* out) {
    return evalCurve(c, t, 2, out);
}

int cagdEvalBcvDt3(const Bcv& c, double t, double* out) {
    return evalCurve(c, t, 3, out);
}

int cagdEvalBsf(const Bsf& s, const double* uv, double* out) {
    if (s.mu <= 0 || s.mv <= 0) {
        out[0] = out[1] = out[2] = 0.0;
        return 1;
    }
    if (s.nwgtu > 0 && s.nwgtv > 0 && s.wgt == nullptr) {
        out[0] = out[1] = out[2] = 0.0;
        return 2;
    }
    return evalSurface(s, uv, 0, 0, out);
}

int cagdEvalBsfDu(const Bsf& s, const double* uv, double* out) {
    return evalSurface(s, uv, 1, 0, out);
}

int cagdEvalBsfDv(const Bsf& s, const double* uv, double* out) {
    return evalSurface(s, uv, 0, 1, out);
}

int cagdEvalBsfDuu(const Bsf& s, const double* uv, double* out) {
    return evalSurface(s, uv, 2, 0, out);
}

int cagdEvalBsfDuv(const Bsf& s, const double* uv, double* out) {
    return evalSurface(s, uv, 1, 1, out);
}

int cagdEvalBsfDvv(const Bsf& s, const double* uv, double* out) {
    return evalSurface(s, uv, 0, 2, out);
}
