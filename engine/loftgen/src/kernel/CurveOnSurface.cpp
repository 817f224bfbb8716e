#include "kernel/CurveOnSurface.h"

#include "kernel/CurveFit.h"
#include "kernel/CurveSearch.h"
#include "kernel/Evaluate.h"
#include "kernel/Projection.h"
#include "kernel/TraceFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

double uniformParam(const Bcv& c, int e, int k) {
    const double b0 = c.brk[0], b1 = c.brk[c.nsgm];
    return k > 1 ? b0 + e * (b1 - b0) / (k - 1) : b0;
}

bool hasRange(const Bcv& c) {
    return c.brk != nullptr && c.nsgm >= 1 && c.m >= 1;
}

double dist3(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    const double q = dx * dx + dy * dy + dz * dz;
    return q > 1e-100 ? std::sqrt(q) : 0.0;
}

// 8 or 10 samples per segment of the UV curve mapped through the surface,
// fitted in space, then measured against the surface.
void uvToSpace(const Bsf& s, const Bcv& uvc, double tol, int perSeg, int cont, Bcv* out, int* found,
               double* maxdist) {
    cagdInitBcv(out);
    *found = 0;
    *maxdist = 0.0;
    if (!hasRange(uvc)) {
        return;
    }
    const int sc = uvc.nsgm + 2;
    const int k = perSeg * sc + 1;
    std::vector<double> pts;
    pts.reserve(3 * static_cast<std::size_t>(k));
    int failed = 0;
    for (int e = 0; e < k; ++e) {
        double uv[3], p[3];
        if (cagdEvalBcv(uvc, uniformParam(uvc, e, k), uv) != 0 || cagdEvalBsf(s, uv, p) != 0) {
            ++failed;
            continue;
        }
        pts.insert(pts.end(), p, p + 3);
    }
    dbgSnapInt("sampfail=", failed);
    Bcv work;
    int made = 0;
    double fitDist = 0.0;
    const int st = cagd2FairOptBcv(static_cast<int>(pts.size() / 3), pts.data(), uvc.m, cont, sc, 2 * sc, tol / 2,
                                   &work, &made, &fitDist);
    if (st != 0 || made == 0 || !hasRange(work)) {
        cagdFreBcv(&work);
        return;
    }
    const int stations = 4 * sc + 1;
    double worst = 0.0;
    for (int i = 0; i < stations; ++i) {
        double a[3], uv[3], foot[3];
        if (cagdEvalBcv(work, uniformParam(work, i, stations), a) != 0 ||
            cagdEvalBcv(uvc, uniformParam(uvc, i, stations), uv) != 0 || cagdProjPntBsf(s, a, uv, foot) != 0) {
            continue;
        }
        worst = std::max(worst, dist3(a, foot));
    }
    if (cagdCopyBcv(work, out) == 0) {
        *found = 1;
        *maxdist = worst;
    } else {
        cagdFreBcv(out);
    }
    cagdFreBcv(&work);
}

} // namespace

int cagd2OnSrfProjUVbcv(const Bsf& s, const Bcv& curve, double tol, Bcv* out, int* found, double* maxdist) {
    TraceFrame frame(25289, "cagd2OnSrfProjUVbcv");
    cagdInitBcv(out);
    *found = 0;
    *maxdist = 0.0;
    if (!hasRange(curve)) {
        return 0;
    }
    const int k = 8 * curve.nsgm + 1;
    std::vector<double> pts;
    pts.reserve(3 * static_cast<std::size_t>(k));
    int failed = 0;
    for (int e = 0; e < k; ++e) {
        double p[3], uv[2], foot[3];
        if (cagdEvalBcv(curve, uniformParam(curve, e, k), p) != 0 || cagdGridProjPntBsf(s, p, uv, foot) != 0 ||
            cagdProjPntBsf(s, p, uv, foot) != 0) {
            ++failed;
            continue;
        }
        pts.insert(pts.end(), {uv[0], uv[1], 0.0});
    }
    // Samples without a point are not handed to the fitter.
    dbgSnapInt("sampfail=", failed);
    const int st = cagd2FairOptBcv(static_cast<int>(pts.size() / 3), pts.data(), 3, 2, curve.nsgm, 2 * curve.nsgm,
                                   tol, out, found, maxdist);
    if (st != 0) {
        cagdFreBcv(out);
        *found = 0;
        *maxdist = 0.0;
    }
    return 0;
}

int cagd2OnSrfProjBcv(const Bsf& s, const Bcv& uvCurve, double tol, Bcv* out, int* found, double* maxdist) {
    TraceFrame frame(25289, "cagd2OnSrfProjBcv");
    uvToSpace(s, uvCurve, tol, 8, uvCurve.m - 1, out, found, maxdist);
    return 0;
}

int cagd2OnSrfProjBcv2(const Bsf& s, const Bcv& uvCurve, double tol, Bcv* out, int* found, double* maxdist) {
    TraceFrame frame(25289, "cagd2OnSrfProjBcv2");
    uvToSpace(s, uvCurve, tol, 10, std::max(1, uvCurve.m - 2), out, found, maxdist);
    return 0;
}

int cagdProjFairBcvOnBsf(const Bsf& s, int a, Bcv* curve) {
    // Refused before the curve is touched: nothing to sample.
    if (a < 1 || !hasRange(*curve)) {
        return 10;
    }
    Bcv copy;
    int st = cagdCopyBcv(*curve, &copy);
    if (st != 0) {
        cagdFreBcv(&copy);
        return st;
    }
    const int k = a * copy.nsgm + 1;
    std::vector<double> feet;
    feet.reserve(3 * static_cast<std::size_t>(k));
    for (int e = 0; e < k; ++e) {
        double p[3], uv[2], coarse[3];
        if (cagdEvalBcv(copy, uniformParam(copy, e, k), p) != 0 || cagdGridProjPntBsf(s, p, uv, coarse) != 0) {
            continue;
        }
        double foot[3];
        const double* use = cagdProjPntBsf(s, p, uv, foot) == 0 ? foot : coarse;
        feet.insert(feet.end(), use, use + 3);
    }
    st = cagdFreBcv(curve);
    if (st == 0) {
        cagdInitBcv(curve);
        st = cagdFairBcv(static_cast<int>(feet.size() / 3), feet.data(), copy.m, copy.nsgm, curve);
    }
    cagdFreBcv(&copy);
    return st;
}
