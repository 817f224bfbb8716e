#include "kernel/CurveSearch.h"

#include "driver/EngineMath.h"
#include "kernel/CurveFit.h"
#include "kernel/Evaluate.h"
#include "kernel/MathLib.h"
#include "kernel/PolylineFair.h"
#include "kernel/Projection.h"
#include "kernel/SimpleShapes.h"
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

// The output becomes a copy of the candidate.
void keep(const Bcv& work, Bcv* out) {
    cagdFreBcv(out);
    cagdInitBcv(out);
    if (cagdCopyBcv(work, out) != 0) {
        cagdFreBcv(out);
        cagdInitBcv(out);
    }
}

// Largest distance of the points to the curve, projections started from t
// (left unchanged); d keeps the old entry of a point whose projection fails.
double rowDistance(int n, const double* pnts, const double* t, const Bcv& c, double* d) {
    double e = 0.0;
    for (int i = 0; i < n; ++i) {
        double u = t[i];
        double foot[3];
        if (cagdProjPntBcv(c, pnts + 3 * i, &u, foot) != 0) {
            continue;
        }
        d[i] = dist3(pnts + 3 * i, foot);
        e = std::max(e, d[i]);
    }
    return e;
}

// Parameter of point j of k spread uniformly over the curve's breakpoints.
double uniformAt(const Bcv& c, int j, int k) {
    const double b0 = c.brk[0];
    const double b1 = c.brk[c.nsgm];
    return k > 1 ? b0 + j * (b1 - b0) / (k - 1) : b0;
}

class WorkCurve {
public:
    WorkCurve() = default;
    ~WorkCurve() { cagdFreBcv(&c); }
    WorkCurve(const WorkCurve&) = delete;
    WorkCurve& operator=(const WorkCurve&) = delete;
    void reset() {
        cagdFreBcv(&c);
        cagdInitBcv(&c);
    }
    Bcv c;
};

double surfaceDistance(int n, const Bcv& c, int use1, const double* uv1, const Bsf& s1, int use2,
                       const double* uv2, const Bsf& s2) {
    double d = 0.0;
    for (int j = 0; j < n; ++j) {
        double p[3];
        if (cagdEvalBcv(c, uniformAt(c, j, n), p) != 0) {
            continue;
        }
        if (use1 != 0) {
            double uv[3] = {uv1[2 * j], uv1[2 * j + 1], 0.0};
            double foot[3];
            if (cagdProjPntBsf(s1, p, uv, foot) != 0) {
                continue;
            }
            d = std::max(d, dist3(p, foot));
        }
        if (use2 != 0) {
            double uv[3] = {uv2[2 * j], uv2[2 * j + 1], 0.0};
            double foot[3];
            if (cagdProjPntBsf(s2, p, uv, foot) == 0) {
                d = std::max(d, dist3(p, foot));
            }
        }
    }
    return d;
}

int lsqWithSegments(int n, const double* pnts, const double* t, int s, WorkCurve& work) {
    std::vector<double> w(sz(n), 1.0);
    std::vector<double> brk(sz(s) + 1);
    for (int i = 0; i <= s; ++i) {
        brk[sz(i)] = t[0] + i * (t[n - 1] - t[0]) / s;
    }
    std::vector<double> d(sz(n));
    std::vector<double> para(sz(n));
    work.reset();
    return cagdLsqBcv(n, w.data(), pnts, t, 3, 2, s + 1, brk.data(), 0.001, &work.c, d.data(), para.data());
}

void uniformBreaks(double a, double b, int nsgm, std::vector<double>& brk) {
    brk.assign(sz(nsgm + 1), 0.0);
    for (int i = 0; i <= nsgm; ++i) {
        brk[sz(i)] = a + i * (b - a) / nsgm;
    }
}

} // namespace

int cagd2FairOptBcv(int n, const double* pnts, int m, int c, int s0, int w, double tol, Bcv* out, int* found,
                    double* maxdist) {
    TraceFrame trace(12068, "cagd2FairOptBcv");
    cagdInitBcv(out);
    *found = 0;
    *maxdist = 0.0;
    if (n < 1) {
        return 0;
    }
    std::vector<double> t(sz(n));
    int st = cagdCalcChordPara(n, pnts, t.data());
    if (st != 0) {
        return st;
    }
    double best = 1e100;
    int b = 0;
    std::vector<double> d(sz(n), 0.0);
    WorkCurve work;
    for (int s = s0, tried = 0; tried < w / 2 && n >= m + 1 + (m - c) * (s - 1); ++s, ++tried) {
        work.reset();
        if (cagdFairConBcv(n, pnts, m, c, s, &work.c) != 0 || work.c.m == 0) {
            break;
        }
        const double e = rowDistance(n, pnts, t.data(), work.c, d.data());
        if (tol > e) {
            *found = 1;
            *maxdist = e;
            keep(work.c, out);
            return 0;
        }
        if (e < best) {
            dbgSnapDbl("update_maxdist=", e);
            *found = 1;
            b = s;
            *maxdist = e;
            keep(work.c, out);
            best = e;
        }
    }
    if (*found != 1) {
        return 0;
    }
    std::vector<double> moved(pnts, pnts + 3 * sz(n));
    std::vector<double> sorted(sz(n));
    for (int round = 0; round < 16 && !(tol > best); ++round) {
        sorted = d;
        mathHeapSort(n, sorted.data());
        const double med = sorted[sz(n / 2)];
        for (int i = 0; i < n; ++i) {
            double u = t[sz(i)];
            double foot[3];
            if (cagdProjPntBcv(*out, pnts + 3 * i, &u, foot) != 0) {
                continue;
            }
            t[sz(i)] = u;
            const bool near = dist3(pnts + 3 * i, foot) < med;
            for (int a = 0; a < 3; ++a) {
                moved[3 * sz(i) + sz(a)] = near ? pnts[3 * i + a] : foot[a];
            }
        }
        work.reset();
        if (cagdFairConBcv(n, moved.data(), m, c, b, &work.c) != 0) {
            break;
        }
        const double cdist = rowDistance(n, moved.data(), t.data(), work.c, d.data());
        if (tol > cdist) {
            *maxdist = cdist;
            keep(work.c, out);
            break;
        }
        if (cdist < best) {
            dbgSnapDbl("update_maxdist=", cdist);
            *maxdist = cdist;
            keep(work.c, out);
            best = cdist;
        } else {
            if (b <= 2) {
                break;
            }
            --b;
        }
    }
    return 0;
}

int cagdFairSimpleBcv(int n, const double* pnts, const double* tol, Bcv* out, int* found, double* maxdist) {
    TraceFrame trace(12068, "cagdFairSimpleBcv");
    cagdInitBcv(out);
    *found = 0;
    *maxdist = 0.0;
    std::vector<double> r(3 * sz(n));
    std::vector<int> idx(sz(n));
    int k = 0;
    int st = pntsFairLine(n, pnts, *tol, &k, r.data(), idx.data());
    if (st != 0) {
        return st;
    }
    const int q = std::min(k, 5);
    std::vector<double> samples;
    for (int i = 0; i < q; ++i) {
        int j = i == 0 ? 0 : (i == q - 1 ? k - 1 : std::max(i, static_cast<int>(std::trunc(i * (k - 1.0) / (q - 1)))));
        samples.insert(samples.end(), r.begin() + 3 * j, r.begin() + 3 * j + 3);
    }
    st = cagdCreInterpBcv(q, samples.data(), out);
    if (st != 0) {
        return st;
    }
    *found = 2;
    double best = 1e100;
    int s = 1;
    WorkCurve work;
    for (int attempt = 0; attempt < 4 && s + 3 <= k; ++attempt) {
        work.reset();
        if (cagdFairConBcv(k, r.data(), 3, 2, s, &work.c) != 0) {
            continue;
        }
        if (work.c.m == 0) {
            break;
        }
        double dmax = 0.0;
        for (int j = 0; j < k; ++j) {
            double u = uniformAt(work.c, j, k);
            double foot[3];
            if (cagdProjPntBcv(work.c, &r[3 * sz(j)], &u, foot) != 0) {
                return 0;
            }
            dmax = std::max(dmax, dist3(&r[3 * sz(j)], foot));
        }
        if (dmax < *tol) {
            *found = 1;
            *maxdist = dmax;
            keep(work.c, out);
            return 0;
        }
        if (dmax < best) {
            dbgSnapDbl("update_maxdist=", dmax);
            best = dmax;
            *found = 1;
            *maxdist = dmax;
            keep(work.c, out);
        }
        ++s;
    }
    return 0;
}

int cagdFairCoupleBcv(int n, const double* pnts, int use1, const double* uv1, const Bsf& s1, int use2,
                      const double* uv2, const Bsf& s2, int budget, double tol, Bcv* out, int* found,
                      double* maxdist) {
    TraceFrame trace(12058, "cagdFairCoupleBcv");
    cagdInitBcv(out);
    *found = 0;
    *maxdist = 0.0;
    if (n < 1) {
        return 0;
    }
    std::vector<double> t(sz(n));
    const int st = cagdCalcChordPara(n, pnts, t.data());
    if (st != 0) {
        return st;
    }
    WorkCurve work;
    double best = 1e100;
    double last = 0.0;
    int s = 2;
    for (int attempt = 0; attempt < budget / 2 && n >= s + 3; ++attempt) {
        if (lsqWithSegments(n, pnts, t.data(), s, work) != 0 || work.c.m == 0) {
            continue;
        }
        last = surfaceDistance(n, work.c, use1, uv1, s1, use2, uv2, s2);
        if (tol > last) {
            *found = 1;
            *maxdist = last;
            keep(work.c, out);
            // The accepted distance is the one the finer steps must not exceed.
            best = last;
            break;
        }
        if (last < best) {
            dbgSnapDbl("update_maxdist=", last);
            best = last;
            *found = 1;
            *maxdist = last;
            keep(work.c, out);
        }
        s += 2;
    }
    if (*found == 0) {
        return 0;
    }
    dbgSnapDbl("before_maxdist=", last);
    dbgSnapInt("before_nseg=", s);
    s += 1;
    for (int attempt = 0; attempt < 2 && n >= s + 3; ++attempt) {
        if (lsqWithSegments(n, pnts, t.data(), s, work) != 0 || work.c.m == 0) {
            continue;
        }
        const double dd = surfaceDistance(n, work.c, use1, uv1, s1, use2, uv2, s2);
        if (dd > best) {
            break;
        }
        dbgSnapDbl("optimize_maxdist=", dd);
        best = dd;
        *maxdist = dd;
        keep(work.c, out);
        s += 1;
        dbgSnapInt("optimize_nseg=", s);
    }
    return 0;
}

int pntsCalcLineLength(int n, const double* pnts, double* len) {
    double s = 0.0;
    for (int i = 1; i < n; ++i) {
        s += dist3(pnts + 3 * (i - 1), pnts + 3 * i);
    }
    *len = s;
    return 0;
}

int cagdLsqFairBcv(int n, const double* wgt, const double* pnts, int m, int c, int nsgm, double lambda,
                   double tol, Bcv* out, double* summary) {
    TraceFrame trace(12578, "cagdLsqFairBcv");
    cagdInitBcv(out);
    std::vector<double> r(3 * sz(n));
    std::vector<int> idx(sz(n));
    int k = 0;
    int st = pntsFairLine(n, pnts, tol, &k, r.data(), idx.data());
    if (st != 0) {
        return st;
    }
    std::vector<double> t(sz(k));
    st = cagdCalcChordPara(k, r.data(), t.data());
    if (st != 0) {
        return st;
    }
    const int ncp = m + 1 + (m - c) * (nsgm - 1);
    if (k < ncp || k < 1 || nsgm < 1) {
        return 1;
    }
    std::vector<double> brk;
    uniformBreaks(t[0], t[sz(k - 1)], nsgm, brk);
    std::vector<double> d(sz(k));
    std::vector<double> para(sz(k));
    st = cagdLsqBcv(k, wgt, r.data(), t.data(), m, c, nsgm + 1, brk.data(), lambda, out, d.data(), para.data());
    if (st != 0) {
        return st;
    }
    double sum = 0.0;
    double big = 0.0;
    for (const double v : d) {
        sum += std::fabs(v);
        big = std::max(big, std::fabs(v));
    }
    summary[0] = sum / k;
    summary[1] = big;
    return 0;
}

namespace {

// Axis coordinates of the points, the axis turned from the first towards the
// last point.
int axisParameters(int n, const double* pnts, std::vector<double>& t, double* tmin, double* tmax) {
    double c[3] = {0.0, 0.0, 0.0};
    double f[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int st = mathPrincipalAxis(n, pnts, c, f);
    if (st != 0) {
        return st;
    }
    double e[3] = {pnts[3 * (n - 1)] - pnts[0], pnts[3 * (n - 1) + 1] - pnts[1], pnts[3 * (n - 1) + 2] - pnts[2]};
    const double e2 = e[0] * e[0] + e[1] * e[1] + e[2] * e[2];
    if (e2 < 1e-100) {
        e[0] = e[1] = e[2] = 0.0;
    }
    if (f[0] * e[0] + f[1] * e[1] + f[2] * e[2] < 0.0) {
        f[0] = -f[0];
        f[1] = -f[1];
        f[2] = -f[2];
    }
    t.assign(sz(n), 0.0);
    *tmin = 1e100;
    *tmax = -1e100;
    for (int i = 0; i < n; ++i) {
        const double* p = pnts + 3 * i;
        const double v = f[0] * (p[0] - c[0]) + f[1] * (p[1] - c[1]) + f[2] * (p[2] - c[2]);
        t[sz(i)] = v;
        *tmin = std::min(*tmin, v);
        *tmax = std::max(*tmax, v);
    }
    return 0;
}

} // namespace

int cagd2LsqFairBcv(int n, const double* wgt, const double* pnts, int m, int c, int nsgm, double lambda, Bcv* out,
                    double* dist) {
    TraceFrame trace(12578, "cagd2LsqFairBcv");
    cagdInitBcv(out);
    if (n <= 1) {
        return 2;
    }
    std::vector<double> t;
    double tmin = 0.0;
    double tmax = 0.0;
    int st = axisParameters(n, pnts, t, &tmin, &tmax);
    if (st != 0) {
        return st;
    }
    if (n < m + 1 + (m - c) * (nsgm - 1) || nsgm < 1) {
        return 1;
    }
    std::vector<double> brk;
    uniformBreaks(tmin, tmax, nsgm, brk);
    std::vector<double> para(sz(n));
    return cagdLsqBcv(n, wgt, pnts, t.data(), m, c, nsgm + 1, brk.data(), lambda, out, dist, para.data());
}

int cagd2LsqFairBcv2(int n, const double* wgt, const double* pnts, int nsgm, double lambda, Bcv* out,
                     double* dist, double* para) {
    TraceFrame trace(12578, "cagd2LsqFairBcv2");
    cagdInitBcv(out);
    if (n < nsgm + 3 || n < 1 || nsgm < 1) {
        return 1;
    }
    std::vector<double> t;
    double tmin = 0.0;
    double tmax = 0.0;
    const int st = axisParameters(n, pnts, t, &tmin, &tmax);
    if (st != 0) {
        return st;
    }
    std::vector<double> brk;
    uniformBreaks(tmin, tmax, nsgm, brk);
    return cagdLsqBcv(n, wgt, pnts, t.data(), 3, 2, nsgm + 1, brk.data(), lambda, out, dist, para);
}

int cagdFairPolyBcv(int n, const double* pnts, double f, int m, int nsgm, const double* tol, Bcv* out) {
    TraceFrame trace(12055, "cagdFairPolyBcv");
    if (n <= 1) {
        return 1;
    }
    const double* last = pnts + 3 * (n - 1);
    const double ends = dist3(pnts, last);
    if (ends < *tol) {
        dbgSnapDbl("dist=", ends);
        return cagdCre2PntBcv(pnts, last, out);
    }
    std::vector<double> w(pnts, pnts + 3 * sz(n));
    std::vector<double> s(3 * sz(n));
    const int window = n / 3 <= 2 ? 3 : (n / 3 < 7 ? 5 : 7);
    double len = 0.0;
    pntsCalcLineLength(n, pnts, &len);
    const double spike = len * f / (n - 1);
    int st = pntsSmoothPolyline(window, n, w.data(), s.data());
    if (st != 0) {
        return st;
    }
    for (int round = 0; round < 10 * n; ++round) {
        int g = 0;
        double dg = -1.0;
        for (int i = 0; i < n; ++i) {
            const double di = dist3(&w[3 * sz(i)], &s[3 * sz(i)]);
            if (di > dg) {
                dg = di;
                g = i;
            }
        }
        if (dg < spike) {
            break;
        }
        std::copy(s.begin() + 3 * g, s.begin() + 3 * g + 3, w.begin() + 3 * g);
        st = pntsSmoothPolyline(window, n, w.data(), s.data());
        if (st != 0) {
            return st;
        }
    }
    if (n <= 3) {
        dbgSnapInt("*ncp=", n);
        return cagdCre2PntBcv(s.data(), &s[3 * sz(n - 1)], out);
    }
    dbgSnapInt("ncp=", n);
    std::vector<double> r(3 * sz(n));
    int k = 0;
    st = pntsFairPolyline(n, s.data(), *tol, &k, r.data());
    if (st != 0) {
        return st;
    }
    if (k > 3) {
        dbgSnapInt("numpnt=", k);
        st = cagdFairBcv(k, r.data(), m, nsgm, out);
        dbgSnapInt("retn=", st);
        if (st == 0) {
            return 0;
        }
    } else {
        dbgSnapInt("*numpnt=", k);
    }
    return cagdCre2PntBcv(r.data(), &r[3 * sz(k - 1)], out);
}
