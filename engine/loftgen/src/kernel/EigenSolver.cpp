#include "kernel/EigenSolver.h"

#include "driver/TraceLog.h"
#include "kernel/LinearSolver.h"
#include "kernel/MathLib.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

} // namespace

int mathEgnEq3(const double* mat, double* val, double* vec) {
    dbgSnapStart(190056, "mathEgnEq3");
    double a[3][3];
    double v[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            a[i][j] = mat[3 * i + j];
        }
    }
    static const int pairs[3][2] = {{1, 0}, {2, 0}, {2, 1}};
    for (int sweep = 1; sweep <= 144; ++sweep) {
        for (const auto& pr : pairs) {
            const int i = pr[0];
            const int j = pr[1];
            double theta = kPi / 4;
            const double diff = a[i][i] - a[j][j];
            if (std::fabs(diff) >= 1e-10) {
                theta = 0.5 * std::atan(2 * a[i][j] / diff);
                theta = std::max(-kPi / 4, std::min(kPi / 4, theta));
            }
            const double c = std::cos(theta);
            const double s = std::sin(theta);
            // A <- R A R^T with rows i = c e_i + s e_j, j = -s e_i + c e_j; V <- R V
            for (int k = 0; k < 3; ++k) {
                const double ai = a[i][k];
                const double aj = a[j][k];
                a[i][k] = c * ai + s * aj;
                a[j][k] = -s * ai + c * aj;
                const double vi = v[i][k];
                const double vj = v[j][k];
                v[i][k] = c * vi + s * vj;
                v[j][k] = -s * vi + c * vj;
            }
            for (int k = 0; k < 3; ++k) {
                const double ai = a[k][i];
                const double aj = a[k][j];
                a[k][i] = c * ai + s * aj;
                a[k][j] = -s * ai + c * aj;
            }
        }
        if (sweep >= 10) {
            const double off = std::max({std::fabs(a[1][0]), std::fabs(a[2][0]), std::fabs(a[2][1])});
            if (off < 1e-10) {
                break;
            }
        }
    }
    for (int k = 0; k < 3; ++k) {
        val[k] = a[k][k];
        for (int c = 0; c < 3; ++c) {
            vec[3 * k + c] = v[k][c];
        }
    }
    dbgSnapEnd();
    return 0;
}

int mathMatExHessen(int n, double* m) {
    dbgSnapStart(19018, "mathMatExHessen");
    if (n <= 2) {
        dbgSnapEnd();
        return 0;
    }
    std::vector<double> v;
    std::vector<double> w;
    try {
        v.resize(n);
        w.resize(n);
    } catch (const std::bad_alloc&) {
        dbgSnapEnd();
        return 2;
    }
    auto M = [&](int i, int j) -> double& { return m[i + static_cast<std::size_t>(n) * j]; };
    for (int j = 0; j <= n - 3; ++j) {
        const double d = M(j + 1, j);
        double h = 0.0;
        for (int k = j + 1; k < n; ++k) {
            h += M(k, j) * M(k, j);
        }
        h = std::sqrt(h);
        const double alpha = d > 0 ? -h : h;
        const double t = std::sqrt(2 * alpha * (alpha - d));
        if (std::fabs(t) < 1e-30) {
            continue;
        }
        for (int k = 0; k < n; ++k) {
            v[k] = k <= j ? 0.0 : (k == j + 1 ? (d - alpha) / t : M(k, j) / t);
        }
        // M <- P M with P = I - 2 v v^T
        for (int c = 0; c < n; ++c) {
            double s = 0.0;
            for (int k = j + 1; k < n; ++k) {
                s += v[k] * M(k, c);
            }
            for (int k = j + 1; k < n; ++k) {
                M(k, c) -= 2 * v[k] * s;
            }
        }
        // M <- M P
        for (int r = 0; r < n; ++r) {
            double s = 0.0;
            for (int k = j + 1; k < n; ++k) {
                s += M(r, k) * v[k];
            }
            for (int k = j + 1; k < n; ++k) {
                M(r, k) -= 2 * s * v[k];
            }
        }
        M(j + 1, j) = alpha;
        for (int k = j + 2; k < n; ++k) {
            M(k, j) = 0.0;
        }
    }
    dbgSnapEnd();
    return 0;
}

int mathEgnGenEq(int n, const double* mat, int* count, double* val, double* vec) {
    dbgSnapStart(190056, "mathEgnGenEq");
    *count = 0;
    if (n < 1) {
        dbgSnapEnd();
        return 0;
    }
    const std::size_t nn = static_cast<std::size_t>(n) * n;
    std::vector<double> H, R, P, T, B, x, x0, diag;
    std::vector<int> idx;
    try {
        H.assign(mat, mat + nn);
        R.resize(nn);
        P.resize(nn);
        T.resize(nn);
        B.resize(nn);
        x.resize(n);
        x0.resize(n);
        diag.resize(n);
        idx.resize(n);
    } catch (const std::bad_alloc&) {
        dbgSnapEnd();
        return 2;
    }
    int st = mathMatExHessen(n, H.data());
    if (st != 0) {
        dbgSnapEnd();
        return st;
    }
    dbgSnapDblArray("hmat=", H.data(), static_cast<std::int32_t>(nn));
    auto at = [n](std::vector<double>& a, int i, int j) -> double& { return a[i + static_cast<std::size_t>(n) * j]; };
    const int steps = 2 * n * n;
    for (int step = 0; step < steps; ++step) {
        R = H;
        std::fill(P.begin(), P.end(), 0.0);
        for (int i = 0; i < n; ++i) {
            at(P, i, i) = 1.0;
        }
        for (int i = 1; i < n; ++i) {
            const double p = at(R, i - 1, i - 1);
            const double q = at(R, i, i - 1);
            const double r = std::sqrt(p * p + q * q);
            dbgSnapDbl("alpha=", r);
            if (std::fabs(r) < 1e-100) {
                continue;
            }
            const double c = p / r;
            const double s = q / r;
            at(R, i - 1, i - 1) = r;
            at(R, i, i - 1) = 0.0;
            for (int k = i; k < n; ++k) {
                const double a = at(R, i - 1, k);
                const double b = at(R, i, k);
                at(R, i - 1, k) = c * a + s * b;
                at(R, i, k) = -s * a + c * b;
            }
            for (int k = 0; k < n; ++k) {
                const double a = at(P, i - 1, k);
                const double b = at(P, i, k);
                at(P, i - 1, k) = c * a + s * b;
                at(P, i, k) = -s * a + c * b;
            }
        }
        if (at(R, n - 1, n - 1) < 0.0) {
            for (int k = 0; k < n; ++k) {
                at(R, n - 1, k) = -at(R, n - 1, k);
                at(P, n - 1, k) = -at(P, n - 1, k);
            }
        }
        // H <- R P^T
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                double s = 0.0;
                for (int k = 0; k < n; ++k) {
                    s += at(R, i, k) * at(P, j, k);
                }
                at(T, i, j) = s;
            }
        }
        H.swap(T);
    }
    for (int i = 0; i < n; ++i) {
        diag[i] = std::fabs(at(H, i, i));
        idx[i] = i;
    }
    mathHeapSortIndex(n, diag.data(), idx.data());
    const double m = at(H, idx[0], idx[0]);

    std::fill(x.begin(), x.end(), 0.0);
    x[0] = 1.0;
    for (int pass = 0; pass < n * n; ++pass) {
        x0 = x;
        B.assign(mat, mat + nn);
        for (int i = 0; i < n; ++i) {
            at(B, i, i) -= m;
        }
        if (mathSolveDenseEq(n, B.data(), 1, x.data()) != 0) {
            continue;
        }
        dbgSnapDblArray("wvec=", x.data(), n);
        const int retn = mathNormVecN(n, x.data());
        dbgSnapInt("retn=", retn);
        const double o = std::fabs(mathDotVec(n, x0.data(), x.data()));
        dbgSnapDbl("val=", o);
        if (std::fabs(1.0 - o) < 1e-10) {
            break;
        }
    }
    *val = m;
    for (int i = 0; i < n; ++i) {
        vec[i] = x[i];
    }
    *count = 1;
    dbgSnapEnd();
    return 0;
}
