#include "kernel/TrimLoop.h"

#include "kernel/CurveFit.h"
#include "kernel/Evaluate.h"
#include "kernel/Knots.h"
#include "kernel/Projection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double dist3(const double* a, const double* b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    const double q = dx * dx + dy * dy + dz * dz;
    return q > 1e-100 ? std::sqrt(q) : 0.0;
}

// Coarse search; Newton only when the coarse foot is not already on p.
int projectOnSurface(const Bsf& s, const double* p, double* uv) {
    double foot[3];
    int st = cagdGridProjPntBsf(s, p, uv, foot);
    if (st == 0 && dist3(p, foot) >= 1e-10) {
        st = cagdProjPntBsf(s, p, uv, foot);
    }
    return st;
}

// (u, v, 0) of the curve point at t.
int uvSample(const Bsf& s, const Bcv& c, double t, double* out) {
    double p[3], uv[2];
    int st = cagdEvalBcv(c, t, p);
    if (st == 0) {
        st = projectOnSurface(s, p, uv);
    }
    if (st == 0) {
        out[0] = uv[0];
        out[1] = uv[1];
        out[2] = 0.0;
    }
    return st;
}

// Largest distance of the points from the curve, walking the foot parameter
// along the row.
int rowDeviation(const Bcv& c, int n, const double* pts, double* worst) {
    *worst = 0.0;
    double t = 0.0, foot[3];
    int st = cagdGridProjPntBcv(c, pts, &t, foot);
    for (int k = 0; st == 0 && k < n; ++k) {
        st = cagdProjPntBcv(c, pts + 3 * k, &t, foot);
        if (st == 0) {
            *worst = std::max(*worst, dist3(pts + 3 * k, foot));
        }
    }
    return st;
}

void freeUv(Tloop* l) {
    if (l->tbcvuv != nullptr) {
        for (int i = 0; i < l->nuv; ++i) {
            cagdFreTbcv(&l->tbcvuv[i]);
        }
    }
    std::free(l->tbcvuv);
    l->tbcvuv = nullptr;
    l->nuv = 0;
}

int loopUvCurves(const Bsf& base, Tloop* l, double tol) {
    freeUv(l);
    const int n = l->n3d;
    if (n < 1) {
        return 0;
    }
    if (l->tbcv3d == nullptr) {
        return 10;
    }
    l->tbcvuv = static_cast<Tbcv*>(std::calloc(static_cast<std::size_t>(n), sizeof(Tbcv)));
    if (l->tbcvuv == nullptr) {
        return 9;
    }
    std::vector<double> start(2 * static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        const Tbcv& c = l->tbcv3d[j];
        double uvw[3];
        const int st = uvSample(base, c, c.para[0], uvw);
        if (st != 0) {
            return st;
        }
        start[2 * j] = uvw[0];
        start[2 * j + 1] = uvw[1];
    }
    const int pin[2] = {1, 1};
    for (int j = 0; j < n; ++j) {
        double dev = 0.0;
        const int st = cagdGenTbcvUVCurve(base, l->tbcv3d[j], pin, &start[2 * j], &start[2 * ((j + 1) % n)], tol,
                                          &dev, &l->tbcvuv[j]);
        // Count what was made so that releasing the loop finds it.
        l->nuv = l->tbcvuv[j].cp != nullptr ? j + 1 : j;
        if (st != 0) {
            return st;
        }
    }
    l->nuv = n;
    return 0;
}

int joinLoop(int n, const int* const* attrs, Bcv* curves, Tloop* loop) {
    if (n < 1 || curves == nullptr) {
        return 10;
    }
    for (int i = 0; i < n; ++i) {
        if (curves[i].cp == nullptr || curves[i].ncp < 1 || curves[i].brk == nullptr || curves[i].knot == nullptr) {
            return 10;
        }
    }
    for (int i = 0; i < n; ++i) {
        Bcv& prev = curves[(i + n - 1) % n];
        std::memcpy(prev.cp + 3 * (prev.ncp - 1), curves[i].cp, 3 * sizeof(double));
    }
    std::int32_t** slots[5] = {&loop->attr1, &loop->attr2, &loop->attr3, &loop->attr4, &loop->attr5};
    for (int a = 0; a < 5; ++a) {
        *slots[a] = static_cast<std::int32_t*>(std::calloc(static_cast<std::size_t>(n), sizeof(std::int32_t)));
        if (*slots[a] == nullptr) {
            return 9;
        }
        for (int i = 0; attrs != nullptr && i < n; ++i) {
            (*slots[a])[i] = attrs[a][i];
        }
    }
    loop->tbcv3d = static_cast<Tbcv*>(std::calloc(static_cast<std::size_t>(n), sizeof(Tbcv)));
    if (loop->tbcv3d == nullptr) {
        return 9;
    }
    loop->n3d = 0;
    loop->nuv = 0;
    for (int i = 0; i < n; ++i) {
        const Bcv& c = curves[i];
        const double para[2] = {c.brk[0], c.brk[c.nsgm]};
        const int st = cagdSetTbcvData(c.m, c.nknot, c.knot, c.ncp, c.cp, para, &loop->tbcv3d[i]);
        if (st != 0) {
            return st;
        }
        loop->n3d = i + 1;
    }
    loop->close = 1;
    return 0;
}

} // namespace

int cagdSetTbcvData(int m, int nknot, const double* knot, int ncp, const double* cp, const double* para, Tbcv* out) {
    *out = Tbcv{};
    if (m < 1 || ncp < 1 || nknot != ncp + m + 1) {
        return 10;
    }
    std::vector<double> sorted(knot, knot + nknot);
    std::sort(sorted.begin(), sorted.end());
    const int b = cagdCountBrkpt(nknot, sorted.data());
    int st = cagdAlcBcv(ncp, 0, b - 1, nknot, out);
    if (st != 0) {
        return st;
    }
    std::copy(sorted.begin(), sorted.end(), out->knot);
    int nbrk = 0;
    st = cagdKnotToBrkpt(nknot, out->knot, &nbrk, out->brk, out->mlt);
    if (st != 0) {
        return st;
    }
    std::memcpy(out->cp, cp, 3 * sizeof(double) * static_cast<std::size_t>(ncp));
    out->m = m;
    out->ncp = ncp;
    out->nknot = nknot;
    out->nsgm = b - 1;
    out->nwgt = 0;
    out->para[0] = para[0];
    out->para[1] = para[1];
    return 0;
}

int cagdGenTbcvUVCurve(const Bsf& s, const Tbcv& curve, const int* pin, const double* startUV, const double* endUV,
                       double tol, double* deviation, Tbcv* out) {
    *deviation = 0.0;
    if (curve.brk == nullptr || curve.nsgm < 1) {
        return 2;
    }
    const double a = curve.para[0], b = curve.para[1];
    const double h = std::max((b - a) / 1024, tol);
    int i0 = -1;
    for (int i = 0; i <= curve.nsgm; ++i) {
        if (curve.brk[i] > a - h) {
            i0 = i;
            break;
        }
    }
    if (i0 < 0) {
        return 1;
    }
    if (i0 == curve.nsgm) {
        return 2;
    }
    int spans = 0;
    for (int i = i0 + 1; i <= curve.nsgm; ++i) {
        ++spans;
        if (curve.brk[i] > b - h) {
            break;
        }
    }
    if (spans <= 0) {
        return 2;
    }
    const int l = std::min(16 * spans, 512);
    std::vector<double> dense(3 * static_cast<std::size_t>(l));
    for (int k = 0; k < l; ++k) {
        const int st = uvSample(s, curve, a + k * (b - a) / (l - 1), &dense[3 * k]);
        if (st != 0) {
            return st;
        }
    }
    if (pin[0] != 0) {
        dense[0] = startUV[0];
        dense[1] = startUV[1];
    }
    if (pin[1] != 0) {
        dense[3 * (l - 1)] = endUV[0];
        dense[3 * (l - 1) + 1] = endUV[1];
    }
    Bcv work;
    int r = curve.nsgm + 1;
    for (int attempt = 0; attempt < 3; ++attempt, r *= 2) {
        std::vector<double> ref(3 * static_cast<std::size_t>(r));
        for (int k = 1; k + 1 < r; ++k) {
            const int st = uvSample(s, curve, a + k * (b - a) / (r - 1), &ref[3 * k]);
            if (st != 0) {
                return st;
            }
        }
        std::copy_n(dense.begin(), 3, ref.begin());
        std::copy_n(dense.end() - 3, 3, ref.end() - 3);
        int st = cagdFairRefBcv(l, dense.data(), r, ref.data(), &work);
        if (st != 0) {
            cagdFreBcv(&work);
            return st;
        }
        double q = 0.0;
        st = rowDeviation(work, l, dense.data(), &q);
        if (st != 0) {
            cagdFreBcv(&work);
            return st;
        }
        if (q < tol || attempt == 2) {
            break;
        }
        cagdFreBcv(&work);
    }
    const double para[2] = {work.brk[0], work.brk[work.nsgm]};
    int st = cagdSetTbcvData(3, work.nknot, work.knot, work.ncp, work.cp, para, out);
    cagdFreBcv(&work);
    if (st != 0) {
        return st;
    }
    // 3D deviation of the mapped UV curve from the 3D curve.
    double t = 0.0;
    for (int k = 0; k < l; ++k) {
        double uv[3], p[3], foot[3];
        st = cagdEvalBcv(*out, out->para[0] + k * (out->para[1] - out->para[0]) / l, uv);
        if (st == 0) {
            st = cagdEvalBsf(s, uv, p);
        }
        if (st == 0 && k == 0) {
            st = cagdGridProjPntBcv(curve, p, &t, foot);
        }
        if (st == 0) {
            st = cagdProjPntBcv(curve, p, &t, foot);
        }
        if (st != 0) {
            return st;
        }
        *deviation = std::max(*deviation, dist3(p, foot));
    }
    return 0;
}

int cagdGenTbsfUVCurve(Tbsf* s, const double* tol) {
    if (s->ninner > 0 && s->inner == nullptr) {
        return 10;
    }
    if (s->nouter > 0) {
        const int st = loopUvCurves(*s, &s->outer, *tol);
        if (st != 0) {
            return st;
        }
    }
    for (int i = 0; i < s->ninner; ++i) {
        const int st = loopUvCurves(*s, &s->inner[i], *tol);
        if (st != 0) {
            return st;
        }
    }
    return 0;
}

int cagdJoinLoopBcv(int n, Bcv* curves, Tloop* loop) {
    return joinLoop(n, nullptr, curves, loop);
}

int cagdJoinLoopBcv2(int n, const int* attr1, const int* attr2, const int* attr3, const int* attr4,
                     const int* attr5, Bcv* curves, Tloop* loop) {
    const int* const attrs[5] = {attr1, attr2, attr3, attr4, attr5};
    return joinLoop(n, attrs, curves, loop);
}
