#include "kernel/SimpleShapes.h"

#include "driver/TraceLog.h"
#include "kernel/Knots.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

double dist3(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    const double s = dx * dx + dy * dy + dz * dz;
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

void unitDir(const double* p0, const double* p1, double* u) {
    const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    const double s = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double f = s < 1e-100 ? 0.0 : 1.0 / std::sqrt(s);
    u[0] = d[0] * f;
    u[1] = d[1] * f;
    u[2] = d[2] * f;
}

// Allocates and fills a clamped cubic; a zero-length domain gets room for one
// segment and ends with nsgm 0.
int fillCubic(std::vector<double>& knots, const std::vector<double>& cp, Bcv* out) {
    const int nknot = static_cast<int>(knots.size());
    const int ncp = static_cast<int>(cp.size() / 3);
    const int nbrk = cagdCountBrkpt(nknot, knots.data());
    const int st = cagdAlcBcv(ncp, 0, nbrk > 1 ? nbrk - 1 : 1, nknot, out);
    if (st != 0) {
        return st;
    }
    return cagdSetBcvData(3, nknot, knots.data(), ncp, cp.data(), out);
}

} // namespace

int cagdCre2PntBcv(const double* p0, const double* p1, Bcv* out) {
    const double L = dist3(p0, p1);
    std::vector<double> knots = {0, 0, 0, 0, L, L, L, L};
    std::vector<double> cp(12);
    for (int k = 0; k < 3; ++k) {
        cp[k] = p0[k];
        cp[3 + k] = (2.0 * p0[k] + p1[k]) / 3.0;
        cp[6 + k] = (p0[k] + 2.0 * p1[k]) / 3.0;
        cp[9 + k] = p1[k];
    }
    return fillCubic(knots, cp, out);
}

int cagdCreLineBcv(const double* p0, const double* p1, int n, Bcv* out) {
    if (n <= 0) {
        return 2;
    }
    const double L = dist3(p0, p1);
    double u[3];
    unitDir(p0, p1, u);
    std::vector<double> knots = {0, 0, 0, 0};
    for (int i = 1; i < n; ++i) {
        knots.push_back(L * i / n);
    }
    knots.insert(knots.end(), {L, L, L, L});
    std::vector<double> cp(3 * (n + 3));
    for (int k = 0; k < 3; ++k) {
        cp[k] = p0[k];
        for (int j = 1; j <= n + 1; ++j) {
            cp[3 * j + k] = p0[k] + u[k] * j * L / (n + 2);
        }
        cp[3 * (n + 2) + k] = p1[k];
    }
    return fillCubic(knots, cp, out);
}

int cagdCreFitLineBcv(int n, const double* pnts, Bcv* out) {
    if (n < 1 || pnts == nullptr) {
        *out = Bcv{};
        return 2;
    }
    const double* first = pnts;
    const double* last = pnts + 3 * (n - 1);
    const double L = dist3(first, last);
    double u[3];
    unitDir(first, last, u);
    double mean[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        for (int k = 0; k < 3; ++k) {
            mean[k] += pnts[3 * i + k];
        }
    }
    std::vector<double> knots = {0, 0, 0, 0, L, L, L, L};
    std::vector<double> cp(12);
    for (int k = 0; k < 3; ++k) {
        mean[k] /= n;
        cp[k] = first[k];
        cp[3 + k] = mean[k] - u[k] * L / 6.0;
        cp[6 + k] = mean[k] + u[k] * L / 6.0;
        cp[9 + k] = last[k];
    }
    return fillCubic(knots, cp, out);
}

int cagdTranLcBsf(const double* origin, const double* axes, Bsf* s) {
    if (s->cp == nullptr) {
        return 0;
    }
    const long long n = static_cast<long long>(s->ncpu) * s->ncpv;
    if (s->ncpu <= 0 || s->ncpv <= 0) {
        return 0;
    }
    for (long long i = 0; i < n; ++i) {
        double* p = s->cp + 3 * i;
        const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
        for (int a = 0; a < 3; ++a) {
            p[a] = axes[3 * a] * d[0] + axes[3 * a + 1] * d[1] + axes[3 * a + 2] * d[2];
        }
    }
    return 0;
}

int cagdTranGlBsf(const double* origin, const double* axes, Bsf* s) {
    if (s->cp == nullptr || s->ncpu <= 0 || s->ncpv <= 0) {
        return 0;
    }
    const long long n = static_cast<long long>(s->ncpu) * s->ncpv;
    for (long long i = 0; i < n; ++i) {
        double* p = s->cp + 3 * i;
        const double l[3] = {p[0], p[1], p[2]};
        for (int k = 0; k < 3; ++k) {
            p[k] = origin[k] + l[0] * axes[k] + l[1] * axes[3 + k] + l[2] * axes[6 + k];
        }
    }
    return 0;
}

int cagdCreGeneralPlane(const double* origin, const double* axes, const double* urange, const double* vrange,
                        int* done, Bsf* out) {
    dbgSnapStart(18101, "cagdCreGeneralPlane");
    *done = 0;
    int st = cagdAlcBsf(2, 2, 0, 0, 1, 1, 4, 4, out);
    if (st == 0) {
        const double ua = urange[0], ub = urange[1], va = vrange[0], vb = vrange[1];
        double ku[4] = {ua, ua, ub, ub};
        double kv[4] = {va, va, vb, vb};
        const double cp[12] = {ua, va, 0, ub, va, 0, ua, vb, 0, ub, vb, 0};
        st = cagdSetBsfKnot(1, 1, 4, ku, 4, kv, 2, 2, cp, 0, 0, nullptr, out);
    }
    if (st == 0) {
        st = cagdTranGlBsf(origin, axes, out);
    }
    if (st == 0) {
        *done = 1;
    }
    dbgSnapEnd();
    return st;
}

int cagdCrePartialPlane(const PrimShape& plane, const double* urange, const double* vrange, int* done, Bsf* out) {
    dbgSnapStart(18011, "cagdCrePartialPlane");
    double axes[9];
    for (int k = 0; k < 3; ++k) {
        axes[k] = plane.axis0[k];
        axes[3 + k] = plane.axis1[k];
        axes[6 + k] = plane.axis2[k];
    }
    const int st = cagdCreGeneralPlane(plane.origin, axes, urange, vrange, done, out);
    dbgSnapEnd();
    return st;
}

int cagdInsertKnot(double x, int k, int* ncpOut, double* cp, int* nknotOut, double* knot, int ncp, int nknot,
                   int cpRoom, int knotRoom) {
    *ncpOut = ncp;
    *nknotOut = nknot;
    if (k < 1 || k > 64 || ncp < 1 || nknot < 2 || ncp + 1 > cpRoom || nknot + 1 > knotRoom) {
        return 3;
    }
    if (x > knot[nknot - 1]) {
        return 1;
    }
    int i = -1;
    for (int q = 0; q < nknot - 1; ++q) {
        if (knot[q] <= x && x < knot[q + 1]) {
            i = q;
            break;
        }
    }
    if (i < 0 || i < k - 1 || i > nknot - k || i > ncp) {
        return 2;
    }
    // Shift P_i.. one place up, then blend downward so every blend still
    // reads the original neighbours.
    for (int j = ncp - 1; j >= i; --j) {
        std::memcpy(cp + 3 * (j + 1), cp + 3 * j, 3 * sizeof(double));
    }
    for (int j = i; j >= i - k + 2; --j) {
        const double a = (x - knot[j]) / (knot[j + k - 1] - knot[j]);
        for (int c = 0; c < 3; ++c) {
            cp[3 * j + c] = (1.0 - a) * cp[3 * (j - 1) + c] + a * cp[3 * j + c];
        }
    }
    for (int j = nknot - 1; j > i; --j) {
        knot[j + 1] = knot[j];
    }
    knot[i + 1] = x;
    *ncpOut = ncp + 1;
    *nknotOut = nknot + 1;
    return 0;
}

int cagdCvtBezierCp(const Bcv& c, int* m, int* nsgm, int* ncp, double* cp, int cpRoom) {
    *m = c.m;
    *nsgm = c.nsgm;
    *ncp = 0;
    if (c.m < 0 || c.nsgm < 1 || c.ncp < 1 || c.knot == nullptr || c.cp == nullptr || c.brk == nullptr ||
        c.mlt == nullptr || c.ncp > cpRoom) {
        return 3;
    }
    const int room = (c.m + 1) * (c.nsgm + 1);
    int extra = 0;
    for (int k = 0; k <= c.nsgm; ++k) {
        const int r = (k == 0 || k == c.nsgm) ? c.m + 1 - c.mlt[k] : c.m - c.mlt[k];
        extra += r > 0 ? r : 0;
    }
    // Every insertion adds one point and one knot: refuse up front what would
    // not fit the caller's points or the working knot array.
    if (c.ncp + extra > cpRoom || c.nknot + extra > room) {
        return 3;
    }
    std::vector<double> work(room);
    std::memcpy(work.data(), c.knot, sizeof(double) * c.nknot);
    std::memcpy(cp, c.cp, sizeof(double) * 3 * c.ncp);
    int n = c.ncp;
    int nk = c.nknot;
    for (int k = 0; k <= c.nsgm; ++k) {
        const int r = (k == 0 || k == c.nsgm) ? c.m + 1 - c.mlt[k] : c.m - c.mlt[k];
        for (int q = 0; q < r; ++q) {
            if (work[0] > c.brk[k]) {
                *ncp = n;
                return 1;
            }
            const int st = cagdInsertKnot(c.brk[k], c.m + 1, &n, cp, &nk, work.data(), n, nk, cpRoom, room);
            if (st != 0) {
                *ncp = n;
                return st;
            }
        }
    }
    *ncp = n;
    return 0;
}

int cagdCvtBezierBcv(const Bcv& c, BcvPolyForm* out) {
    if (c.m != 3) {
        dbgSnapError(12095, 1);
        return 1;
    }
    const int room = 3 * c.nsgm + 1;
    if (c.nsgm < 1) {
        return 3;
    }
    std::vector<double> bez(3 * static_cast<std::size_t>(room));
    int m = 0, nsgm = 0, ncp = 0;
    const int st = cagdCvtBezierCp(c, &m, &nsgm, &ncp, bez.data(), room);
    if (st != 0) {
        return st;
    }
    out->nseg = c.nsgm;
    for (int k = 0; k <= c.nsgm; ++k) {
        out->brk[k] = c.brk[k];
    }
    for (int k = 0; k < c.nsgm; ++k) {
        const double* b = bez.data() + 9 * k;
        const double d = c.brk[k + 1] - c.brk[k];
        double* o = out->coef + 12 * k;
        for (int a = 0; a < 3; ++a) {
            const double b0 = b[a], b1 = b[3 + a], b2 = b[6 + a], b3 = b[9 + a];
            o[a] = b0;
            o[3 + a] = 3.0 * (b1 - b0) / d;
            o[6 + a] = 3.0 * (b0 - 2.0 * b1 + b2) / (d * d);
            o[9 + a] = (3.0 * b1 - b0 - 3.0 * b2 + b3) / (d * d * d);
        }
    }
    return 0;
}
