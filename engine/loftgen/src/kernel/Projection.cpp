#include "kernel/Projection.h"

#include "kernel/Evaluate.h"
#include "kernel/MathLib.h"
#include "kernel/SurfaceCurvature.h"

#include <algorithm>
#include <cmath>

namespace {

double dist3(const double* a, const double* b) {
    const double dx = a[0] - b[0];
    const double dy = a[1] - b[1];
    const double dz = a[2] - b[2];
    const double s = dx * dx + dy * dy + dz * dz;
    return s > 1e-100 ? std::sqrt(s) : 0.0;
}

void copy3(const double* a, double* b) {
    b[0] = a[0];
    b[1] = a[1];
    b[2] = a[2];
}

// The search routines read the breakpoints; a record without them (or with a
// negative segment count) cannot be searched.
bool surfaceSearchable(const Bsf& s) {
    return s.brku != nullptr && s.brkv != nullptr && s.nsgmu >= 0 && s.nsgmv >= 0;
}

} // namespace

int cagdGridProjPntBsf(const Bsf& s, const double* p, double* uv, double* foot) {
    if (!surfaceSearchable(s)) {
        return 3;
    }
    const double ua = s.brku[0], ub = s.brku[s.nsgmu];
    const double va = s.brkv[0], vb = s.brkv[s.nsgmv];
    double u = 0.5 * (ua + ub);
    double v = 0.5 * (va + vb);
    double hu = 0.5 * (ub - ua);
    double hv = 0.5 * (vb - va);
    for (int pass = 0; pass < 6; ++pass) {
        double best = 1e100;
        double bu = u, bv = v;
        for (int i = -1; i <= 1; ++i) {
            for (int k = -1; k <= 1; ++k) {
                const double cu = u + i * hu;
                const double cv = v + k * hv;
                if (cu < ua - 1e-5 || cu > ub + 1e-5 || cv < va - 1e-5 || cv > vb + 1e-5) {
                    continue;
                }
                const double c[2] = {cu, cv};
                double q[3];
                const int st = cagdEvalBsf(s, c, q);
                if (st != 0) {
                    return st;
                }
                const double d = dist3(q, p);
                if (d < best) {
                    best = d;
                    bu = cu;
                    bv = cv;
                }
            }
        }
        u = bu;
        v = bv;
        hu *= 0.5;
        hv *= 0.5;
    }
    uv[0] = u;
    uv[1] = v;
    return cagdEvalBsf(s, uv, foot);
}

int cagdProjPntBsf(const Bsf& s, const double* p, double* uv, double* foot) {
    if (!surfaceSearchable(s)) {
        return 3;
    }
    const double wu = std::fabs(s.brku[s.nsgmu] - s.brku[0]);
    const double wv = std::fabs(s.brkv[s.nsgmv] - s.brkv[0]);
    int st = cagdEvalBsf(s, uv, foot);
    if (st != 0) {
        return st;
    }
    for (int it = 0; it < 16; ++it) {
        double su[3], sv[3], n[3];
        cagdEvalBsfDu(s, uv, su);
        cagdEvalBsfDv(s, uv, sv);
        st = cagdEvalBsfNorm(s, uv, n);
        if (st != 0) {
            return st;
        }
        const double mat[9] = {-su[0], -sv[0], n[0], -su[1], -sv[1], n[1], -su[2], -sv[2], n[2]};
        const double rhs[3] = {p[0] - foot[0], p[1] - foot[1], p[2] - foot[2]};
        double x[3];
        if (mathSolveLinEq(mat, rhs, x) != 0 || !(std::fabs(x[0]) <= wu) || !(std::fabs(x[1]) <= wv)) {
            break;
        }
        uv[0] -= x[0];
        uv[1] -= x[1];
        const double q[3] = {p[0] - n[0] * x[2], p[1] - n[1] * x[2], p[2] - n[2] * x[2]};
        st = cagdEvalBsf(s, uv, foot);
        if (st != 0) {
            return st;
        }
        if (dist3(foot, q) < 1e-10) {
            return 0;
        }
    }
    double stu = wu;
    double stv = wv;
    for (int pass = 0; pass < 32; ++pass) {
        double best = 1e100;
        double bu = uv[0], bv = uv[1];
        double bp[3] = {foot[0], foot[1], foot[2]};
        for (int i = -1; i <= 1; ++i) {
            for (int k = -1; k <= 1; ++k) {
                const double c[2] = {uv[0] + i * stu, uv[1] + k * stv};
                double q[3];
                st = cagdEvalBsf(s, c, q);
                if (st != 0) {
                    return st;
                }
                const double d = dist3(q, p);
                if (d < best) {
                    best = d;
                    bu = c[0];
                    bv = c[1];
                    copy3(q, bp);
                }
            }
        }
        uv[0] = bu;
        uv[1] = bv;
        copy3(bp, foot);
        if (dist3(foot, p) < 1e-10) {
            return 0;
        }
        stu *= 0.5;
        stv *= 0.5;
    }
    return 0;
}

int cagdOnSrfProjPnt(const Bsf& s, const double* p, double* uv) {
    double foot[3];
    int st = cagdGridProjPntBsf(s, p, uv, foot);
    if (st != 0) {
        return st;
    }
    if (dist3(foot, p) < 1e-10) {
        return 0;
    }
    return cagdProjPntBsf(s, p, uv, foot);
}

int cagdGridProjPntBcv(const Bcv& c, const double* p, double* t, double* foot) {
    *t = 0.0;
    if (c.brk == nullptr || c.nsgm < 0) {
        return 3;
    }
    const double ta = c.brk[0];
    const double len = c.brk[c.nsgm] - ta;
    int count = 1 + static_cast<int>(len / 5.0);
    count = std::clamp(count, 32, 256);
    double best = 1e100;
    int st = 0;
    for (int i = 0; i < count; ++i) {
        const double ti = ta + i * len / (count - 1);
        double q[3];
        st = cagdEvalBcv(c, ti, q);
        if (st != 0) {
            return st;
        }
        const double d = dist3(q, p);
        if (d < best) {
            best = d;
            *t = ti;
            copy3(q, foot);
        }
    }
    return st;
}

int cagdProjPntBcv(const Bcv& c, const double* p, double* t, double* foot) {
    bool degenerate = false;
    double tt = *t;
    for (int it = 0; it < 16; ++it) {
        double q[3], d[3];
        int st = cagdEvalBcv(c, tt, q);
        if (st == 0) {
            st = cagdEvalBcvDt(c, tt, d);
        }
        if (st != 0) {
            *t = tt;
            return st;
        }
        const double l2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        double tan[3] = {0.0, 0.0, 0.0};
        degenerate = l2 < 1e-100;
        const double len = std::sqrt(l2);
        if (!degenerate) {
            tan[0] = d[0] / len;
            tan[1] = d[1] / len;
            tan[2] = d[2] / len;
        }
        const double sdist = (p[0] - q[0]) * tan[0] + (p[1] - q[1]) * tan[1] + (p[2] - q[2]) * tan[2];
        for (int k = 0; k < 3; ++k) {
            foot[k] = q[k] + sdist * tan[k];
        }
        if (len > 1e-100) {
            tt += sdist / len;
        }
        if (dist3(p, foot) < 1e-10) {
            break;
        }
    }
    *t = tt;
    return degenerate ? 1 : 0;
}
