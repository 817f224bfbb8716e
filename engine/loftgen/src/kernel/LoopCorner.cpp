#include "kernel/LoopCorner.h"

#include "kernel/Evaluate.h"
#include "kernel/MathLib.h"
#include "kernel/TraceFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double dist3(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    const double q = dx * dx + dy * dy + dz * dz;
    return q > 1e-100 ? std::sqrt(q) : 0.0;
}

// Unit chord direction from the first to the last control point.
void chordDir(const Bcv& c, double* d) {
    const double* p = c.cp;
    const double* q = c.cp + 3 * (c.ncp - 1);
    for (int k = 0; k < 3; ++k) {
        d[k] = q[k] - p[k];
    }
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int k = 0; k < 3; ++k) {
        d[k] = len < 1e-50 ? 0.0 : d[k] / len;
    }
}

} // namespace

int mathNormVec2d(double* v) {
    const double q = v[0] * v[0] + v[1] * v[1];
    if (q < 1e-100) {
        v[0] = v[1] = 0.0;
        return 1;
    }
    const double len = std::sqrt(q);
    v[0] /= len;
    v[1] /= len;
    return 0;
}

int cagdCalcTloopNorm(const Tloop& loop, double* centre, double* area, double* normal) {
    for (int k = 0; k < 3; ++k) {
        centre[k] = normal[k] = 0.0;
    }
    *area = 0.0;
    const int n = loop.n3d;
    if (n < 1 || loop.tbcv3d == nullptr) {
        return 10;
    }
    std::vector<double> chord(static_cast<std::size_t>(n));
    double sum = 0.0;
    for (int i = 0; i < n; ++i) {
        const Tbcv& c = loop.tbcv3d[i];
        double a[3], b[3];
        int st = cagdEvalBcv(c, c.para[0], a);
        if (st == 0) {
            st = cagdEvalBcv(c, c.para[1], b);
        }
        if (st != 0) {
            return st;
        }
        chord[i] = dist3(a, b);
        sum += chord[i];
    }
    const double step = sum / (5.0 * n);
    std::vector<std::vector<double>> pts(static_cast<std::size_t>(n));
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const Tbcv& c = loop.tbcv3d[i];
        const int k = step > 0.0 ? std::max(2, static_cast<int>(chord[i] / step) + 1) : 2;
        pts[i].resize(3 * static_cast<std::size_t>(k + 1));
        for (int l = 0; l <= k; ++l) {
            const int st = cagdEvalBcv(c, c.para[0] + l * (c.para[1] - c.para[0]) / k, &pts[i][3 * l]);
            if (st != 0) {
                return st;
            }
            if (l < k) { // the end is the next curve's start
                for (int m = 0; m < 3; ++m) {
                    centre[m] += pts[i][3 * l + m];
                }
                ++count;
            }
        }
    }
    for (int m = 0; m < 3; ++m) {
        centre[m] /= count;
    }
    double nv[3] = {0.0, 0.0, 0.0};
    for (const auto& row : pts) {
        const int k = static_cast<int>(row.size() / 3) - 1;
        for (int l = 1; l <= k; ++l) {
            const double a[3] = {row[3 * (l - 1)] - centre[0], row[3 * (l - 1) + 1] - centre[1],
                                 row[3 * (l - 1) + 2] - centre[2]};
            const double b[3] = {row[3 * l] - centre[0], row[3 * l + 1] - centre[1], row[3 * l + 2] - centre[2]};
            nv[0] += a[1] * b[2] - a[2] * b[1];
            nv[1] += a[2] * b[0] - a[0] * b[2];
            nv[2] += a[0] * b[1] - a[1] * b[0];
        }
    }
    const double q = nv[0] * nv[0] + nv[1] * nv[1] + nv[2] * nv[2];
    *area = q > 1e-100 ? std::sqrt(q) / 2 : 0.0;
    for (int m = 0; m < 3; ++m) {
        normal[m] = nv[m];
    }
    mathNormVec(normal);
    return 0;
}

int cagzXrsPairBcv(int plane, const Bcv& r, const Bcv& s, const double* rangeR, const double* rangeS, double initR,
                   double initS, const double* tol, int* flag, double* parR, double* parS, double* w1, double* w2) {
    TraceFrame frame(190502, "cagzXrsPairBcv");
    *flag = 0;
    *parR = *parS = 0.0;
    auto dumpEntry = [&]() {
        dbgSnapDblArray("minmaxR=", rangeR, 2);
        dbgSnapDblArray("minmaxS=", rangeS, 2);
        dbgSnapDbl("initR=", initR);
        dbgSnapDbl("initS=", initS);
    };
    auto dumpExit = [&]() {
        dbgSnapInt("nflag=", *flag);
        dbgSnapDbl("parfr=", *parR);
        dbgSnapDbl("parfs=", *parS);
    };
    dumpEntry();
    static const int kAxes[6][2] = {{0, 1}, {1, 2}, {2, 0}, {1, 0}, {2, 1}, {0, 2}};
    if (plane < 1 || plane > 6) {
        dbgSnapError(190502, -1);
        dumpEntry();
        dumpExit();
        return -1;
    }
    const int p = kAxes[plane - 1][0], q = kAxes[plane - 1][1];
    const double t = tol[0], e = tol[1];
    const double close = 0.1 * t, dR = 0.001 * (rangeR[1] - rangeR[0]), dS = 0.001 * (rangeS[1] - rangeS[0]);
    const double margin = 10.0 * t;
    double pr = initR, ps = initS;
    auto fail = [&](int st) {
        *flag = 0;
        *parR = pr;
        *parS = ps;
        dbgSnapError(190502, st);
        dumpEntry();
        dumpExit();
        return st;
    };
    bool found = false;
    double lastDist = 1e100;
    for (int i = 0; i < 16; ++i) {
        int st = cagdEvalBcv(r, pr, w1);
        if (st == 0) {
            st = cagdEvalBcv(s, ps, w2);
        }
        if (st != 0) {
            return fail(st);
        }
        const double d[2] = {w2[p] - w1[p], w2[q] - w1[q]};
        lastDist = std::hypot(d[0], d[1]);
        dbgSnapDbl("dis=", lastDist);
        if (lastDist < close) {
            found = true;
            break;
        }
        double tr3[3], ts3[3];
        st = cagdEvalBcvDt(r, pr, tr3);
        if (st == 0) {
            st = cagdEvalBcvDt(s, ps, ts3);
        }
        if (st != 0) {
            return fail(st);
        }
        const double tr[2] = {tr3[p], tr3[q]}, ts[2] = {ts3[p], ts3[q]};
        if (std::hypot(tr[0], tr[1]) < 1e-10) {
            pr += dR; // step off a singular point
        } else if (std::hypot(ts[0], ts[1]) < 1e-10) {
            ps -= dS;
        } else {
            double ur[2] = {tr[0], tr[1]}, us[2] = {ts[0], ts[1]};
            mathNormVec2d(ur);
            mathNormVec2d(us);
            const double c = std::fabs(1.0 - std::fabs(us[0] * ur[0] + us[1] * ur[1]));
            if (e > c) {
                dbgSnapDbl("pallel=", c);
                pr += dR;
                ps -= dS;
            } else {
                // dr tR - ds tS = D by Cramer's rule.
                const double det = -tr[0] * ts[1] + ts[0] * tr[1];
                if (std::fabs(det) < 1e-100) {
                    return fail(1);
                }
                const double dr = (-d[0] * ts[1] + ts[0] * d[1]) / det;
                const double ds = (tr[0] * d[1] - tr[1] * d[0]) / det;
                double f = 1.0;
                if (c < 0.3) {
                    f = i < 3 ? 0.3 : (i < 8 ? 0.6 : 1.0);
                } else {
                    f = i < 3 ? c : 1.0;
                }
                pr += f * dr;
                ps += f * ds;
            }
        }
        if (pr < rangeR[0] - margin) {
            pr = rangeR[0];
        }
        if (pr > rangeR[1] + margin) {
            pr = rangeR[1];
        }
        if (ps < rangeS[0] - margin) {
            ps = rangeS[0];
        }
        if (ps > rangeS[1] + margin) {
            ps = rangeS[1];
        }
    }
    if (!found) {
        found = lastDist < t; // measured at the start of the last iteration
    }
    if (pr < rangeR[0] - t || pr > rangeR[1] + t || ps < rangeS[0] - t || ps > rangeS[1] + t) {
        found = false;
    }
    *flag = found ? 1 : 0;
    *parR = pr;
    *parS = ps;
    dumpExit();
    return 0;
}

int cagdXrsNearPairBcv(const Bcv& a, const double* winA, const Bcv& b, const double* winB, double d0,
                       const double* tol, int* found, double* dist, double* ta, double* tb) {
    *found = 0;
    *dist = 0.0;
    double a0[3], a1[3], b0[3], b1[3];
    int st = cagdEvalBcv(a, winA[0], a0);
    if (st == 0) {
        st = cagdEvalBcv(a, winA[1], a1);
    }
    if (st == 0) {
        st = cagdEvalBcv(b, winB[0], b0);
    }
    if (st == 0) {
        st = cagdEvalBcv(b, winB[1], b1);
    }
    if (st != 0) {
        return st;
    }
    const double hA = dist3(a0, a1), hB = dist3(b0, b1);
    const double g = (hA + hB) / 128;
    if (!(g > 0.0)) {
        return 0; // both windows collapse to a point: nothing to sample
    }
    const int nA = static_cast<int>(hA / g) + 1, nB = static_cast<int>(hB / g) + 2;
    if (nA <= 1) {
        return 0;
    }
    double best = d0, sa = 0.0, sb = 0.0;
    bool any = false;
    std::vector<double> rowB(3 * static_cast<std::size_t>(nB));
    for (int j = 1; j <= nB - 2; ++j) {
        st = cagdEvalBcv(b, winB[0] + j * (winB[1] - winB[0]) / (nB - 1), &rowB[3 * j]);
        if (st != 0) {
            return st;
        }
    }
    for (int i = 1; i <= nA - 1; ++i) {
        const double u = winA[0] + i * (winA[1] - winA[0]) / nA;
        double pa[3];
        st = cagdEvalBcv(a, u, pa);
        if (st != 0) {
            return st;
        }
        for (int j = 1; j <= nB - 2; ++j) {
            const double d = dist3(pa, &rowB[3 * j]);
            if (d < best) {
                best = d;
                sa = u;
                sb = winB[0] + j * (winB[1] - winB[0]) / (nB - 1);
                any = true;
            }
        }
    }
    if (!any) {
        return 0;
    }
    double dA[3], dB[3];
    chordDir(a, dA);
    chordDir(b, dB);
    const double n[3] = {dA[1] * dB[2] - dA[2] * dB[1], dA[2] * dB[0] - dA[0] * dB[2], dA[0] * dB[1] - dA[1] * dB[0]};
    int plane = 1;
    if (std::fabs(n[2]) > std::fabs(n[0]) && std::fabs(n[2]) > std::fabs(n[1])) {
        plane = 1;
    } else if (std::fabs(n[1]) > std::fabs(n[0])) {
        plane = 3;
    } else if (std::fabs(n[0]) > 0.0) {
        plane = 2;
    }
    const double rangeA[2] = {a.brk[0], a.brk[a.nsgm]}, rangeB[2] = {b.brk[0], b.brk[b.nsgm]};
    int flag = 0;
    double w1[3], w2[3];
    st = cagzXrsPairBcv(plane, a, b, rangeA, rangeB, sa, sb, tol, &flag, ta, tb, w1, w2);
    if (st != 0 || flag == 0) {
        return st;
    }
    if (*ta < winA[0] || *ta > winA[1] || *tb < winB[0] || *tb > winB[1]) {
        return 0;
    }
    *found = 1;
    *dist = best;
    return 0;
}

int cagdCalcLoopCorner(const Tloop& loop, const double* tol, int* found, int* corner, int n) {
    if (n < 1 || n > loop.n3d || loop.tbcv3d == nullptr) {
        return 10;
    }
    for (int i = 0; i < n; ++i) {
        const Tbcv& prev = loop.tbcv3d[(i + n - 1) % n];
        const Tbcv& cur = loop.tbcv3d[i];
        const double q0 = cur.para[0], q1 = cur.para[1], p0 = prev.para[0], p1 = prev.para[1];
        const double winQ[2] = {q0 + 0.01 * (q1 - q0), q0 + 0.49 * (q1 - q0)};
        const double winP[2] = {p1 - 0.49 * (p1 - p0), p1 - 0.01 * (p1 - p0)};
        double qa[3], qb[3], pa[3], pb[3];
        int st = cagdEvalBcv(cur, q0, qa);
        if (st == 0) {
            st = cagdEvalBcv(cur, winQ[0], qb);
        }
        if (st == 0) {
            st = cagdEvalBcv(prev, p1, pa);
        }
        if (st == 0) {
            st = cagdEvalBcv(prev, winP[1], pb);
        }
        if (st != 0) {
            return st;
        }
        const double d0 = std::max(dist3(qa, qb), dist3(pa, pb));
        int hit = 0;
        double dist = 0.0, tq = 0.0, tp = 0.0;
        st = cagdXrsNearPairBcv(cur, winQ, prev, winP, d0, tol, &hit, &dist, &tq, &tp);
        if (st != 0) {
            return st;
        }
        if (hit != 0) {
            *found = 1;
            *corner = i;
            return 0;
        }
    }
    return 0;
}
