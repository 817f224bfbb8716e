#include "kernel/PolyHeight.h"

#include "kernel/MathLib.h"
#include "kernel/TraceFrame.h"

#include <cmath>

namespace {

constexpr int kTerms = 15;
constexpr double kTiny = 1e-100;
constexpr std::int32_t kFitId = 190027;

// Exponents (of x, of y) of the quartic basis, in coefficient order.
constexpr int kPx[kTerms] = {4, 3, 2, 1, 0, 3, 2, 1, 0, 2, 1, 0, 1, 0, 0};
constexpr int kPy[kTerms] = {0, 1, 2, 3, 4, 0, 1, 2, 3, 0, 1, 2, 0, 1, 0};

double ipow(double v, int e) {
    double r = 1.0;
    for (int i = 0; i < e; ++i) {
        r *= v;
    }
    return r;
}

void quarticBasis(double x, double y, double* w) {
    for (int t = 0; t < kTerms; ++t) {
        w[t] = ipow(x, kPx[t]) * ipow(y, kPy[t]);
    }
}

// Terms of a degree's basis (the tail of the quartic list).
int termsOfKind(int kind) {
    return (kind + 1) * (kind + 2) / 2;
}

// Spreads the m coefficients of a lower degree into the tail of a quartic array.
void toQuartic(int m, const double* coef, double* full) {
    for (int t = 0; t < kTerms; ++t) {
        full[t] = 0.0;
    }
    for (int t = 0; t < m; ++t) {
        full[kTerms - m + t] = coef[t];
    }
}

void quarticGradient(const double* xy, const double* full, double* fx, double* fy) {
    const double x = xy[0];
    const double y = xy[1];
    *fx = 0.0;
    *fy = 0.0;
    for (int t = 0; t < kTerms; ++t) {
        if (kPx[t] > 0) {
            *fx += full[t] * kPx[t] * ipow(x, kPx[t] - 1) * ipow(y, kPy[t]);
        }
        if (kPy[t] > 0) {
            *fy += full[t] * kPy[t] * ipow(x, kPx[t]) * ipow(y, kPy[t] - 1);
        }
    }
}

int normalOfQuartic(const double* xy, const double* full, double* nrm) {
    double fx = 0.0;
    double fy = 0.0;
    quarticGradient(xy, full, &fx, &fy);
    nrm[0] = -fx;
    nrm[1] = -fy;
    nrm[2] = 1.0;
    return mathNormVec(nrm);
}

double heightOf(int m, const double* coef, double x, double y) {
    double w[kTerms];
    quarticBasis(x, y, w);
    double z = 0.0;
    for (int t = 0; t < m; ++t) {
        z += coef[t] * w[kTerms - m + t];
    }
    return z;
}

// One elimination method at a fixed size; see the header for the statuses.
template <int N>
int solveFixed(double* a, double* b, double* x) {
    double d[N];
    for (int i = 0; i < N; ++i) {
        double big = 0.0;
        for (int j = 0; j < N; ++j) {
            big = std::fmax(big, std::fabs(a[N * i + j]));
        }
        if (big < kTiny) {
            return 1;
        }
        for (int j = 0; j < N; ++j) {
            a[N * i + j] /= big;
        }
        b[i] /= big;
    }
    for (int j = 0; j < N; ++j) {
        double big = 0.0;
        for (int i = 0; i < N; ++i) {
            big = std::fmax(big, std::fabs(a[N * i + j]));
        }
        if (big < kTiny) {
            return 2;
        }
        for (int i = 0; i < N; ++i) {
            a[N * i + j] /= big;
        }
        d[j] = big;
    }
    for (int c = 0; c < N - 1; ++c) {
        int p = c;
        for (int r = c + 1; r < N; ++r) {
            if (std::fabs(a[N * r + c]) > std::fabs(a[N * p + c])) {
                p = r;
            }
        }
        const double piv = a[N * p + c];
        if (std::fabs(piv) < kTiny) {
            return 3;
        }
        if (p != c) {
            for (int j = 0; j < N; ++j) {
                const double t = a[N * p + j];
                a[N * p + j] = a[N * c + j];
                a[N * c + j] = t;
            }
            const double t = b[p];
            b[p] = b[c];
            b[c] = t;
        }
        for (int j = c; j < N; ++j) {
            a[N * c + j] /= piv;
        }
        b[c] /= piv;
        for (int r = c + 1; r < N; ++r) {
            const double f = a[N * r + c];
            if (f == 0.0) {
                continue;
            }
            for (int j = c; j < N; ++j) {
                a[N * r + j] -= f * a[N * c + j];
            }
            b[r] -= f * b[c];
        }
    }
    // The last pivot is tested like the others: a singular system must not
    // turn into infinite coefficients.
    const double last = a[N * (N - 1) + N - 1];
    if (std::fabs(last) < kTiny) {
        return 3;
    }
    x[N - 1] = b[N - 1] / last;
    for (int i = N - 2; i >= 0; --i) {
        double s = b[i];
        for (int j = i + 1; j < N; ++j) {
            s -= a[N * i + j] * x[j];
        }
        x[i] = s;
    }
    for (int j = 0; j < N; ++j) {
        x[j] /= d[j];
    }
    return 0;
}

// Copies the trailing m x m block of G and the last m entries of h.
template <int M>
void trailingBlock(const double* g, const double* h, double* a, double* b) {
    const int off = kTerms - M;
    for (int i = 0; i < M; ++i) {
        for (int j = 0; j < M; ++j) {
            a[M * i + j] = g[kTerms * (off + i) + off + j];
        }
        b[i] = h[off + i];
    }
}

int planeFromSums(const double* g, const double* h, double* coef) {
    TraceFrame frame(kFitId, "pntsGenPolySrf1Quick");
    double a[9];
    double b[3];
    trailingBlock<3>(g, h, a, b);
    return mathSolveLinEq(a, b, coef);
}

double meanNormalDeviation(int n, const double* pnts, const double* nrms, int m, const double* coef) {
    double full[kTerms];
    toQuartic(m, coef, full);
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        double q[3];
        normalOfQuartic(pnts + 3 * i, full, q);
        const double* nv = nrms + 3 * i;
        if (nv[0] * q[0] + nv[1] * q[1] + nv[2] * q[2] < 0.0) {
            q[0] = -q[0];
            q[1] = -q[1];
            q[2] = -q[2];
        }
        const double dx = nv[0] - q[0];
        const double dy = nv[1] - q[1];
        const double dz = nv[2] - q[2];
        sum += std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    return sum / n;
}

double meanHeightResidual(int n, const double* pnts, int m, const double* coef) {
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        sum += std::fabs(p[2] - heightOf(m, coef, p[0], p[1]));
    }
    return sum / n;
}

} // namespace

int pntsPolySrfCalc(int n, const double* pnts, double* g, double* h) {
    TraceFrame frame(kFitId, "pntsPolySrfCalc");
    for (int i = 0; i < kTerms * kTerms; ++i) {
        g[i] = 0.0;
    }
    for (int i = 0; i < kTerms; ++i) {
        h[i] = 0.0;
    }
    for (int k = 0; k < n; ++k) {
        const double* p = pnts + 3 * k;
        double w[kTerms];
        quarticBasis(p[0], p[1], w);
        for (int i = 0; i < kTerms; ++i) {
            for (int j = 0; j < kTerms; ++j) {
                g[kTerms * i + j] += w[i] * w[j];
            }
            h[i] += p[2] * w[i];
        }
    }
    return 0;
}

int pntsGenPolySrf1(int n, const double* pnts, double* coef) {
    TraceFrame frame(kFitId, "pntsGenPolySrf1");
    double sxx = 0, sxy = 0, syy = 0, sx = 0, sy = 0, sxz = 0, syz = 0, sz = 0;
    for (int i = 0; i < n; ++i) {
        const double x = pnts[3 * i];
        const double y = pnts[3 * i + 1];
        const double z = pnts[3 * i + 2];
        sxx += x * x;
        sxy += x * y;
        syy += y * y;
        sx += x;
        sy += y;
        sxz += x * z;
        syz += y * z;
        sz += z;
    }
    const double a[9] = {sxx, sxy, sx, sxy, syy, sy, sx, sy, static_cast<double>(n)};
    const double b[3] = {sxz, syz, sz};
    return mathSolveLinEq(a, b, coef);
}

int pntsGenPolySrf2(int n, const double* pnts, double* coef) {
    TraceFrame frame(kFitId, "pntsGenPolySrf2");
    double a[36] = {};
    double b[6] = {};
    for (int k = 0; k < n; ++k) {
        const double* p = pnts + 3 * k;
        double w[kTerms];
        quarticBasis(p[0], p[1], w);
        const double* q = w + kTerms - 6;
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j) {
                a[6 * i + j] += q[i] * q[j];
            }
            b[i] += p[2] * q[i];
        }
    }
    return mathSolveLinEq6(a, b, coef);
}

int pntsGenPolySrf2Quick(const double* g, const double* h, double* coef) {
    TraceFrame frame(kFitId, "pntsGenPolySrf2Quick");
    double a[36];
    double b[6];
    trailingBlock<6>(g, h, a, b);
    return mathSolveLinEq6(a, b, coef);
}

int pntsGenPolySrf3Quick(const double* g, const double* h, double* coef) {
    TraceFrame frame(kFitId, "pntsGenPolySrf3Quick");
    double a[100];
    double b[10];
    trailingBlock<10>(g, h, a, b);
    return mathSolveLinEq10(a, b, coef);
}

int pntsGenPolySrfSimple(int n, const double* pnts, int* kind, double* coef, double* err) {
    TraceFrame frame(26021, "pntsGenPolySrfSimple");
    *kind = 0;
    *err = 0.0;
    for (int t = 0; t < kTerms; ++t) {
        coef[t] = 0.0;
    }
    double g[kTerms * kTerms];
    double h[kTerms];
    pntsPolySrfCalc(n, pnts, g, h);
    double plane[3];
    int st = planeFromSums(g, h, plane);
    if (st != 0) {
        return st;
    }
    const double e1 = meanHeightResidual(n, pnts, 3, plane);
    if (n >= 8) {
        double quad[6];
        st = pntsGenPolySrf2Quick(g, h, quad);
        if (st != 0) {
            return st;
        }
        const double e2 = meanHeightResidual(n, pnts, 6, quad);
        if (!(e1 < e2)) {
            *kind = 2;
            for (int t = 0; t < 6; ++t) {
                coef[t] = quad[t];
            }
            *err = e2;
            return 0;
        }
    }
    *kind = 1;
    for (int t = 0; t < 3; ++t) {
        coef[t] = plane[t];
    }
    *err = e1;
    return 0;
}

int pntsGenPolySrfNorm(int n, const double* pnts, const double* nrms, int* kind, double* coef,
                       double* err) {
    TraceFrame frame(26021, "pntsGenPolySrfNorm");
    *kind = 0;
    *err = 0.0;
    for (int t = 0; t < kTerms; ++t) {
        coef[t] = 0.0;
    }
    double g[kTerms * kTerms];
    double h[kTerms];
    const int st = pntsPolySrfCalc(n, pnts, g, h);
    if (st != 0) {
        return st;
    }
    double fits[4][kTerms] = {};
    double dev[4] = {1e100, 1e100, 1e100, 1e100};
    bool tried[4] = {false, false, false, false};
    if (n >= 3 && planeFromSums(g, h, fits[0]) == 0) {
        tried[0] = true;
        dev[0] = meanNormalDeviation(n, pnts, nrms, 3, fits[0]);
        if (n >= 9 && pntsGenPolySrf2Quick(g, h, fits[1]) == 0) {
            tried[1] = true;
            dev[1] = meanNormalDeviation(n, pnts, nrms, 6, fits[1]);
            if (n >= 27 && pntsGenPolySrf3Quick(g, h, fits[2]) == 0) {
                tried[2] = true;
                dev[2] = meanNormalDeviation(n, pnts, nrms, 10, fits[2]);
                if (n >= 81) {
                    TraceFrame quartic(kFitId, "pntsGenPolySrf4Quick");
                    if (mathSolveLinEq15(g, h, fits[3]) == 0) {
                        tried[3] = true;
                        dev[3] = meanNormalDeviation(n, pnts, nrms, 15, fits[3]);
                    }
                }
            }
        }
    }
    int best = -1;
    for (int d = 0; d < 4; ++d) {
        if (tried[d] && (best < 0 || dev[d] < dev[best])) {
            best = d;
        }
    }
    if (best < 0) {
        return 1;
    }
    *kind = best + 1;
    const int m = termsOfKind(best + 1);
    for (int t = 0; t < m; ++t) {
        coef[t] = fits[best][t];
    }
    *err = dev[best];
    return 0;
}

double pntsPolySrfValue(const double* xy, const double* coef) {
    return heightOf(kTerms, coef, xy[0], xy[1]);
}

int pntsPolySrfNorm3(const double* xy, const double* coef, double* nrm) {
    double full[kTerms];
    toQuartic(10, coef, full);
    return normalOfQuartic(xy, full, nrm);
}

int pntsPolySrfNorm(const double* xy, const double* coef, double* nrm) {
    return normalOfQuartic(xy, coef, nrm);
}

int mathSolveLinEq6(double* mat, double* rhs, double* x) {
    return solveFixed<6>(mat, rhs, x);
}

int mathSolveLinEq10(double* mat, double* rhs, double* x) {
    return solveFixed<10>(mat, rhs, x);
}

int mathSolveLinEq15(double* mat, double* rhs, double* x) {
    return solveFixed<15>(mat, rhs, x);
}
