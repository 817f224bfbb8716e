#include "kernel/SurfaceCurvature.h"

#include "kernel/Evaluate.h"
#include "kernel/MathLib.h"
#include "kernel/PrincipalCurvature.h"

#include <cmath>

namespace {

double dot3(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

void cross3(const double* a, const double* b, double* out) {
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

void scaleTo(double* v, double f) {
    v[0] *= f;
    v[1] *= f;
    v[2] *= f;
}

} // namespace

int cagdEvalBsfNorm(const Bsf& s, const double* uv, double* normal) {
    double su[3], sv[3];
    int st = cagdEvalBsfDu(s, uv, su);
    if (st == 0) {
        st = cagdEvalBsfDv(s, uv, sv);
    }
    if (st != 0) {
        normal[0] = normal[1] = normal[2] = 0.0;
        return st;
    }
    const double lu = dot3(su, su);
    const double lv = dot3(sv, sv);
    if (lu >= 1e-10) {
        scaleTo(su, 1.0 / std::sqrt(lu));
    }
    if (lv >= 1e-10) {
        scaleTo(sv, 1.0 / std::sqrt(lv));
    }
    cross3(su, sv, normal);
    if (mathNormVec(normal) == 0) {
        return 0;
    }
    const double ua = s.brku[0], ub = s.brku[s.nsgmu];
    const double va = s.brkv[0], vb = s.brkv[s.nsgmv];
    const double corners[4][2] = {{ua, va}, {ub, va}, {ua, vb}, {ub, vb}};
    double best = -1.0;
    double far[2] = {ua, va};
    for (const auto& c : corners) {
        const double d = (c[0] - uv[0]) * (c[0] - uv[0]) + (c[1] - uv[1]) * (c[1] - uv[1]);
        if (d > best) {
            best = d;
            far[0] = c[0];
            far[1] = c[1];
        }
    }
    const double step[2] = {(far[0] - uv[0]) * 0.0625, (far[1] - uv[1]) * 0.0625};
    for (int i = 1; i <= 16; ++i) {
        const double p[2] = {uv[0] + i * step[0], uv[1] + i * step[1]};
        cagdEvalBsfDu(s, p, su);
        cagdEvalBsfDv(s, p, sv);
        const double qu = dot3(su, su);
        const double qv = dot3(sv, sv);
        if (qu < 1e-10 || qv < 1e-10) {
            continue;
        }
        scaleTo(su, 1.0 / std::sqrt(qu));
        scaleTo(sv, 1.0 / std::sqrt(qv));
        const double c = dot3(su, sv);
        if (c < -0.97382006 || c > 0.97382006) {
            continue;
        }
        cross3(su, sv, normal);
        if (mathNormVec(normal) == 0) {
            return 0;
        }
    }
    return 1;
}

int cagdCalcBsfFundForm(const Bsf& s, const double* uv, double* first, double* second) {
    double su[3], sv[3], suu[3], suv[3], svv[3];
    using Eval = int (*)(const Bsf&, const double*, double*);
    const Eval evals[5] = {cagdEvalBsfDu, cagdEvalBsfDv, cagdEvalBsfDuu, cagdEvalBsfDuv, cagdEvalBsfDvv};
    double* outs[5] = {su, sv, suu, suv, svv};
    for (int i = 0; i < 5; ++i) {
        const int st = evals[i](s, uv, outs[i]);
        if (st != 0) {
            return st;
        }
    }
    first[0] = dot3(su, su);
    first[1] = dot3(su, sv);
    first[2] = dot3(sv, sv);
    double n[3];
    cross3(su, sv, n);
    mathNormVec(n);
    second[0] = dot3(suu, n);
    second[1] = dot3(suv, n);
    second[2] = dot3(svv, n);
    return 0;
}

int cagdCalcBsfCurvature(const Bsf& s, const double* uv, double* frame, double* curv, double* discriminant) {
    curv[0] = curv[1] = 0.0;
    double su[3], sv[3], n[3];
    int st = cagdEvalBsfDu(s, uv, su);
    if (st == 0) {
        st = cagdEvalBsfDv(s, uv, sv);
    }
    if (st != 0) {
        return st;
    }
    cross3(su, sv, n);
    const double ln = dot3(n, n);
    if (ln < 1e-100) {
        return 1;
    }
    scaleTo(n, 1.0 / std::sqrt(ln));
    frame[3] = n[0];
    frame[4] = n[1];
    frame[5] = n[2];
    double first[3], second[3];
    st = cagdCalcBsfFundForm(s, uv, first, second);
    if (st != 0) {
        return st;
    }
    double kn[2], hk[2], k[2];
    PrincipalDir dir[2];
    st = mathCalcPrincipalCurvature(first, second, kn, hk, k, dir, discriminant);
    if (st != 0) {
        return st;
    }
    // The solver puts the smaller magnitude first; the larger leads here,
    // and on a tie the solver's second value.
    curv[0] = k[1];
    curv[1] = k[0];
    const PrincipalDir& d = dir[1];
    const double lu = dot3(su, su);
    const double lv = dot3(sv, sv);
    if (lu < 1e-100 || lv < 1e-100) {
        return 1;
    }
    scaleTo(su, 1.0 / std::sqrt(lu));
    scaleTo(sv, 1.0 / std::sqrt(lv));
    double d1[3];
    for (int i = 0; i < 3; ++i) {
        d1[i] = d.flag == 0 ? d.slope * sv[i] + su[i] : d.slope * su[i] + sv[i];
    }
    const double l1 = dot3(d1, d1);
    if (l1 < 1e-100) {
        return 1;
    }
    scaleTo(d1, 1.0 / std::sqrt(l1));
    double d2[3];
    cross3(d1, n, d2);
    for (int i = 0; i < 3; ++i) {
        frame[i] = d1[i];
        frame[6 + i] = d2[i];
    }
    return 0;
}

int cagdCalcRadius(const double* d1, const double* d2, const double* ref, double* radius, double* dir) {
    double c[3], kv[3];
    cross3(d1, d2, c);
    cross3(c, d1, kv);
    const double l2 = dot3(d1, d1);
    const double l4 = l2 * l2;
    // A zero first derivative has no curvature vector; report a straight line.
    if (l4 > 0.0 && std::isfinite(1.0 / l4)) {
        scaleTo(kv, 1.0 / l4);
    } else {
        kv[0] = kv[1] = kv[2] = 0.0;
    }
    const double q = dot3(kv, kv);
    const double kappa = q > 1e-100 ? std::sqrt(q) : 0.0;
    *radius = kappa > 1e-100 ? 1.0 / kappa : 0.0;
    if (dot3(kv, ref) > 0.0) {
        *radius = -*radius;
    }
    dir[0] = kv[0];
    dir[1] = kv[1];
    dir[2] = kv[2];
    mathNormVec(dir);
    return 0;
}

int cagdCalcBsfVRadius(const Bsf& s, const double* uv, double* radius, double* dir) {
    double sv[3], svv[3];
    const double zero[3] = {0.0, 0.0, 0.0};
    cagdEvalBsfDv(s, uv, sv);
    cagdEvalBsfDvv(s, uv, svv);
    return cagdCalcRadius(sv, svv, zero, radius, dir);
}
