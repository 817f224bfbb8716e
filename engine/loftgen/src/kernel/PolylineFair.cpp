#include "kernel/PolylineFair.h"

#include "kernel/MathLib.h"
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

int windowFor(int n) {
    if (n / 3 <= 2) {
        return 3;
    }
    return n / 3 < 7 ? 5 : 7;
}

// out_i = (sum of in_j for j in [lo, hi] + extra * in_i) / div.
void average(const double* in, int i, int lo, int hi, int extra, double div, double* out) {
    for (int a = 0; a < 3; ++a) {
        double s = extra * in[3 * i + a];
        for (int j = lo; j <= hi; ++j) {
            s += in[3 * j + a];
        }
        out[3 * i + a] = s / div;
    }
}

void copyRow(int n, const double* in, double* out) {
    std::copy(in, in + 3 * sz(n), out);
}

double quad(const double* c, double x) {
    return c[0] + c[1] * x + c[2] * x * x;
}

int fairRow(int n, const double* in, double tol, int* count, double* out, int* index) {
    copyRow(n, in, out);
    *count = n;
    if (index != nullptr) {
        for (int i = 0; i < n; ++i) {
            index[i] = i;
        }
    }
    if (n < 3) {
        return 0;
    }
    const double* last = in + 3 * (n - 1);
    if (dist3(in, last) < tol) {
        for (int a = 0; a < 3; ++a) {
            out[3 + a] = last[a];
        }
        *count = 2;
        if (index != nullptr) {
            index[1] = n - 1;
        }
        return 0;
    }
    double c[3];
    double f[9];
    const int st = mathPrincipalAxis(n, in, c, f);
    if (st != 0) {
        return st;
    }
    std::vector<double> loc(3 * sz(n));
    for (int i = 0; i < n; ++i) {
        const double d[3] = {in[3 * i] - c[0], in[3 * i + 1] - c[1], in[3 * i + 2] - c[2]};
        for (int k = 0; k < 3; ++k) {
            loc[3 * sz(i) + sz(k)] = f[3 * k] * d[0] + f[3 * k + 1] * d[1] + f[3 * k + 2] * d[2];
        }
    }
    const double span = std::fabs(loc[3 * sz(n - 1)] - loc[0]);
    const double t = 7.0 * span / (n - 1) + tol;
    const double radius = span < t ? span + tol : t;
    for (int k = 1; k + 1 < n; ++k) {
        double mls[3];
        double res = 0.0;
        if (pntsMlsCrvOnVrtx(n, loc.data(), radius, k, mls, &res) != 0) {
            continue;
        }
        double* p = &loc[3 * sz(k)];
        if (dist3(p, mls) > std::max(3.0 * res, tol)) {
            p[0] = mls[0];
            p[1] = mls[1];
            p[2] = mls[2];
        }
    }
    const double h = (loc[3 * sz(n - 1)] - loc[0]) / (n - 1) * 0.5;
    std::vector<double> kept(loc.begin(), loc.begin() + 3);
    std::vector<int> src = {0};
    for (int i = 1; i < n; ++i) {
        const double x = loc[3 * sz(i)];
        const double lastX = kept[kept.size() - 3];
        if ((h > 0.0 && x > lastX + h) || (h <= 0.0 && x < lastX + h)) {
            kept.insert(kept.end(), loc.begin() + 3 * i, loc.begin() + 3 * i + 3);
            src.push_back(i);
        }
    }
    if (src.size() == 1) {
        kept.insert(kept.end(), loc.end() - 3, loc.end());
        src.push_back(n - 1);
    } else {
        std::copy(loc.end() - 3, loc.end(), kept.end() - 3);
        src.back() = n - 1;
    }
    const int m = static_cast<int>(src.size());
    for (int i = 0; i < m; ++i) {
        const double* q = &kept[3 * sz(i)];
        for (int a = 0; a < 3; ++a) {
            out[3 * i + a] = c[a] + q[0] * f[a] + q[1] * f[3 + a] + q[2] * f[6 + a];
        }
        if (index != nullptr) {
            index[i] = src[sz(i)];
        }
    }
    *count = m;
    return 0;
}

} // namespace

int pntsSmoothPolyline(int window, int n, const double* in, double* out) {
    if (window != 3 && window != 5 && window != 7) {
        return 1;
    }
    if (n < 2) {
        return 2;
    }
    copyRow(n, in, out);
    if (n <= 3) {
        return 0;
    }
    if (window == 3) {
        for (int i = 1; i + 1 < n; ++i) {
            average(in, i, i - 1, i + 1, 0, 3.0, out);
        }
        return 0;
    }
    if (window == 5) {
        average(in, 1, 0, 2, 2, 5.0, out);
        average(in, n - 2, n - 3, n - 1, 2, 5.0, out);
        for (int i = 2; i + 2 < n; ++i) {
            average(in, i, i - 2, i + 2, 0, 5.0, out);
        }
        return 0;
    }
    if (n <= 6) {
        for (int i = 1; i + 1 < n; ++i) {
            average(in, i, 0, n - 1, 7 - n, 7.0, out);
        }
        return 0;
    }
    average(in, 1, 0, 5, 1, 7.0, out);
    average(in, 2, 0, 5, 1, 7.0, out);
    for (int i = 3; i + 3 < n; ++i) {
        average(in, i, i - 3, i + 3, 0, 7.0, out);
    }
    average(in, n - 3, n - 6, n - 1, 1, 7.0, out);
    average(in, n - 2, n - 6, n - 1, 1, 7.0, out);
    return 0;
}

int pntsFairPolyline2(int n, const double* in, double tol, double* out) {
    TraceFrame trace(31332, "pntsFairPolyline2");
    copyRow(n, in, out);
    if (n < 3) {
        return 0;
    }
    const int window = windowFor(n);
    std::vector<double> work(3 * sz(n));
    int st = pntsSmoothPolyline(window, n, out, work.data());
    if (st != 0) {
        return st;
    }
    for (int round = 0; round < 10 * n; ++round) {
        double d = 0.0;
        for (int i = 0; i < n; ++i) {
            d = std::max(d, dist3(out + 3 * i, &work[3 * sz(i)]));
        }
        if (tol > d) {
            break;
        }
        copyRow(n, work.data(), out);
        st = pntsSmoothPolyline(window, n, out, work.data());
        if (st != 0) {
            return st;
        }
    }
    return 0;
}

int pntsFairPolyline3(int n, const double* in, double* out) {
    TraceFrame trace(31332, "pntsFairPolyline3");
    copyRow(n, in, out);
    if (n <= 2) {
        return 0;
    }
    const int window = windowFor(n);
    std::vector<double> work(3 * sz(n));
    for (int round = 0; round < 20; ++round) {
        copyRow(n, out, work.data());
        pntsSmoothPolyline(window, n, work.data(), out);
    }
    return 0;
}

int pntsFairPolyline(int n, const double* in, double tol, int* count, double* out) {
    TraceFrame trace(0, "pntsFairPolyline");
    return fairRow(n, in, tol, count, out, nullptr);
}

int pntsFairLine(int n, const double* in, double tol, int* count, double* out, int* index) {
    TraceFrame trace(0, "pntsFairLine");
    return fairRow(n, in, tol, count, out, index);
}

int pntsMlsCrvOnVrtx(int n, const double* local, double radius, int k, double* pnt, double* residual) {
    TraceFrame trace(190027, "pntsMlsCrvOnVrtx");
    if (n < 1 || k < 0 || k >= n || !(radius > 0.0)) {
        return 1;
    }
    std::vector<double> w(sz(n), 0.0);
    const double xk = local[3 * k];
    double sum = 0.0;
    for (int j = 0; j < n; ++j) {
        if (j != k) {
            const double r = (local[3 * j] - xk) / (radius / 2.0);
            w[sz(j)] = std::exp(-r * r);
            sum += w[sz(j)];
        }
    }
    // All weights underflowed: no fit can be made.
    if (!(sum > 0.0)) {
        return 1;
    }
    for (double& v : w) {
        v /= sum;
    }
    std::vector<double> xy(2 * sz(n));
    std::vector<double> xz(2 * sz(n));
    for (int j = 0; j < n; ++j) {
        xy[2 * sz(j)] = xz[2 * sz(j)] = local[3 * j];
        xy[2 * sz(j) + 1] = local[3 * j + 1];
        xz[2 * sz(j) + 1] = local[3 * j + 2];
    }
    double cy[3];
    double cz[3];
    if (pntsWeightPolyCrv(n, w.data(), xy.data(), cy) != 0 || pntsWeightPolyCrv(n, w.data(), xz.data(), cz) != 0) {
        return 1;
    }
    const int win = std::min(n, 7);
    const int lo = std::max(0, k - win / 2);
    const int hi = std::min(n - 1, lo + win - 1);
    double ey = 0.0;
    double ez = 0.0;
    int used = 0;
    for (int j = lo; j < hi; ++j) {
        if (j == k) {
            continue;
        }
        const double x = local[3 * j];
        ey += std::fabs(quad(cy, x) - local[3 * j + 1]);
        ez += std::fabs(quad(cz, x) - local[3 * j + 2]);
        ++used;
    }
    if (used > 0) {
        ey /= used;
        ez /= used;
    }
    pnt[0] = xk;
    pnt[1] = quad(cy, xk);
    pnt[2] = quad(cz, xk);
    *residual = std::sqrt(ez * ez + ey * ey);
    return 0;
}

int pntsWeightPolyCrv(int n, const double* wgt, const double* xy, double* coef) {
    TraceFrame trace(0, "pntsWeightPolyCrv");
    double s[5] = {0, 0, 0, 0, 0};
    double r[3] = {0, 0, 0};
    for (int i = 0; i < n; ++i) {
        const double x = xy[2 * i];
        const double y = xy[2 * i + 1];
        double p = wgt[i];
        for (int e = 0; e < 5; ++e) {
            s[e] += p;
            if (e < 3) {
                r[e] += p * y;
            }
            p *= x;
        }
    }
    const double m[9] = {s[0], s[1], s[2], s[1], s[2], s[3], s[2], s[3], s[4]};
    return mathSolveLinEq(m, r, coef);
}
