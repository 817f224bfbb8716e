#include "kernel/BaseSurface.h"

#include "driver/TraceLog.h"
#include "kernel/Evaluate.h"
#include "kernel/Knots.h"
#include "kernel/PolyHeight.h"
#include "kernel/SimpleShapes.h"
#include "kernel/SurfaceFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

void toLocal(const double* origin, const double* axes, const double* p, double* q) {
    const double d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    for (int k = 0; k < 3; ++k) {
        q[k] = axes[3 * k] * d[0] + axes[3 * k + 1] * d[1] + axes[3 * k + 2] * d[2];
    }
}

int gridCount(int degree, int nbrk, int lo) {
    return std::clamp(degree * (nbrk - 1), lo, 128);
}

// Fit list: the region's points (weight 1) then the samples.
struct FitList {
    std::vector<double> w, pts, uv;
    int nump = 0;
    void addPoint(const double* q, double weight) {
        w.push_back(weight);
        pts.insert(pts.end(), q, q + 3);
        uv.insert(uv.end(), {q[0], q[1]});
    }
};

FitList localPoints(int nump, const double* points, const double* origin, const double* axes) {
    FitList f;
    f.nump = nump;
    for (int i = 0; i < nump; ++i) {
        double q[3];
        toLocal(origin, axes, points + 3 * i, q);
        f.addPoint(q, 1.0);
    }
    return f;
}

// Samples of the previous surface, moved into the local frame.
int addSurfaceSamples(const Bsf& previous, const double* origin, const double* axes, const double* xrange,
                      const double* yrange, int gu, int gv, double weight, FitList* f) {
    Bsf copy;
    int st = cagdCopyBsf(previous, &copy);
    if (st == 0) {
        st = cagdTranLcBsf(origin, axes, &copy);
    }
    if (st == 0) {
        std::vector<double> samples(3 * static_cast<std::size_t>(gu + 1) * (gv + 1));
        int count = 0;
        st = cagdGenGridPoint(copy, xrange, yrange, gu + 1, gv + 1, &count, samples.data());
        for (int i = 0; st == 0 && i < count; ++i) {
            f->addPoint(samples.data() + 3 * i, weight);
        }
    }
    cagdFreBsf(&copy);
    return st;
}

// Fit, copy the point errors, move back to global and make the output.
int fitAndMake(const FitList& f, const double* origin, const double* axes, double wu, double wv, int mu, int cu,
               int mv, int cv, int nbrku, const double* brku, int nbrkv, const double* brkv, int* status,
               Bsf* surface, double* errors) {
    const int n = static_cast<int>(f.w.size());
    std::vector<double> err(n), used(2 * static_cast<std::size_t>(n));
    Bsf work;
    int st = cagdLsqBsfWdir(n, f.w.data(), f.pts.data(), f.uv.data(), mu, cu, nbrku, brku, wu, mv, cv, nbrkv, brkv,
                            wv, &work, err.data(), used.data());
    if (st != 0) {
        return st;
    }
    std::copy(err.begin(), err.begin() + f.nump, errors);
    cagdTranGlBsf(origin, axes, &work);
    st = cagdCopyBsf(work, surface);
    cagdFreBsf(&work);
    if (st == 0) {
        *status = 1;
    }
    return st;
}

} // namespace

double cagdPolyHeight(int type, const double* c, double x, double y) {
    switch (type) {
    case 1:
        return c[0] * x + c[1] * y + c[2];
    case 2:
        return c[0] * x * x + c[1] * x * y + c[2] * y * y + c[3] * x + c[4] * y + c[5];
    case 3:
        return c[0] * x * x * x + c[1] * x * x * y + c[2] * x * y * y + c[3] * y * y * y + c[4] * x * x +
               c[5] * x * y + c[6] * y * y + c[7] * x + c[8] * y + c[9];
    case 4:
        return c[0] * x * x * x * x + c[1] * x * x * x * y + c[2] * x * x * y * y + c[3] * x * y * y * y +
               c[4] * y * y * y * y + c[5] * x * x * x + c[6] * x * x * y + c[7] * x * y * y + c[8] * y * y * y +
               c[9] * x * x + c[10] * x * y + c[11] * y * y + c[12] * x + c[13] * y + c[14];
    default:
        return 0.0;
    }
}

int cagdGenGridPoint(const Bsf& s, const double* xrange, const double* yrange, int nu, int nv, int* count,
                     double* samples) {
    dbgSnapStart(16152, "cagdGenGridPoint");
    *count = 0;
    if (s.brku == nullptr || s.brkv == nullptr || nu < 2 || nv < 2) {
        dbgSnapEnd();
        return 10;
    }
    double us = s.brku[0], ue = s.brku[s.nsgmu], vs = s.brkv[0], ve = s.brkv[s.nsgmv];
    const double su = 0.02 * (ue - us), sv = 0.02 * (ve - vs);
    const double um = 0.5 * (us + ue), vm = 0.5 * (vs + ve);
    // Widen each end until the surface reaches past the rectangle's side.
    struct End {
        double* t;
        double step;
        bool isU;
        int axis;
        double limit;
        bool below;
    };
    const End ends[4] = {{&us, -su, true, 0, xrange[0], true},
                         {&ue, su, true, 0, xrange[1], false},
                         {&vs, -sv, false, 1, yrange[0], true},
                         {&ve, sv, false, 1, yrange[1], false}};
    for (const End& e : ends) {
        for (int k = 0; k < 25; ++k) {
            const double uv[2] = {e.isU ? *e.t : um, e.isU ? vm : *e.t};
            double p[3];
            const int st = cagdEvalBsf(s, uv, p);
            if (st != 0) {
                dbgSnapEnd();
                return st;
            }
            if (e.below ? p[e.axis] < e.limit : p[e.axis] > e.limit) {
                break;
            }
            *e.t += e.step;
        }
    }
    for (int i = 0; i < nv; ++i) {
        for (int j = 0; j < nu; ++j) {
            const double uv[2] = {us + j * (ue - us) / (nu - 1), vs + i * (ve - vs) / (nv - 1)};
            const int st = cagdEvalBsf(s, uv, samples + 3 * (static_cast<std::size_t>(i) * nu + j));
            if (st != 0) {
                dbgSnapEnd();
                return st;
            }
        }
    }
    *count = nu * nv;
    dbgSnapEnd();
    return 0;
}

int pntsLimitNum(int* n, double* points) {
    if (*n <= 4096) {
        return 0;
    }
    const double f = *n * (1.0 / 4096.0);
    for (int i = 0; i < 4096; ++i) {
        const int src = static_cast<int>(f * i);
        for (int c = 0; c < 3; ++c) {
            points[3 * i + c] = points[3 * static_cast<std::size_t>(src) + c];
        }
    }
    *n = 4096;
    return 0;
}

int cagdCreBaseBsf(int nump, const double* points, const double* origin, const double* axes, const double* xrange,
                   const double* yrange, double wu, double wv, int mu, int cu, int mv, int cv, int nbrku,
                   const double* brku, int nbrkv, const double* brkv, double sampleWeight, const Bsf& previous,
                   int* status, Bsf* surface, double* errors) {
    dbgSnapStart(16102, "cagdCreBaseBsf");
    *status = 0;
    cagdInitBsf(surface);
    const int lo = nump < 256 ? 16 : 24;
    const int gu = gridCount(mu, nbrku, lo), gv = gridCount(mv, nbrkv, lo);
    FitList f = localPoints(nump, points, origin, axes);
    int st = 0;
    // Without a previous surface the fit runs on the region's points alone.
    if (previous.mu != 0 && previous.mv != 0) {
        st = addSurfaceSamples(previous, origin, axes, xrange, yrange, gu, gv, sampleWeight, &f);
    }
    if (st == 0) {
        st = fitAndMake(f, origin, axes, wu, wv, mu, cu, mv, cv, nbrku, brku, nbrkv, brkv, status, surface, errors);
    }
    dbgSnapEnd();
    return st;
}

int cagdCreLocalBaseBsf(int nump, const double* points, const double* origin, const double* axes,
                        const double* xrange, const double* yrange, double wu, double wv, int mu, int cu, int mv,
                        int cv, int nbrku, const double* brku, int nbrkv, const double* brkv, double sampleWeight,
                        int polyType, const double* coef, int* status, Bsf* surface, double* errors) {
    dbgSnapStart(16302, "cagdCreBaseBsf");
    *status = 0;
    cagdInitBsf(surface);
    const int gu = gridCount(mu, nbrku, 16), gv = gridCount(mv, nbrkv, 16);
    FitList f = localPoints(nump, points, origin, axes);
    for (int i = 0; i <= gv; ++i) {
        for (int j = 0; j <= gu; ++j) {
            const double x = xrange[0] + j * (xrange[1] - xrange[0]) / gu;
            const double y = yrange[0] + i * (yrange[1] - yrange[0]) / gv;
            const double q[3] = {x, y, cagdPolyHeight(polyType, coef, x, y)};
            f.addPoint(q, sampleWeight);
        }
    }
    const int st =
        fitAndMake(f, origin, axes, wu, wv, mu, cu, mv, cv, nbrku, brku, nbrkv, brkv, status, surface, errors);
    dbgSnapEnd();
    return st;
}

int cagdCreFlexBsf(int nump, const double* points, const double* origin, const double* axes, const double* xrange,
                   const double* yrange, double wu, double wv, int mu, int cu, int mv, int cv, int nbrku,
                   const double* brku, int nbrkv, const double* brkv, double sampleWeight, const Bsf& previous,
                   int* status, Bsf* surface, double* errors) {
    dbgSnapStart(16102, "cagdCreFlexBsf");
    *status = 0;
    const int lo = nump < 256 ? 16 : 24;
    const int gu = gridCount(mu, nbrku, lo), gv = gridCount(mv, nbrkv, lo);
    FitList f = localPoints(nump, points, origin, axes);
    int st = cagdTranLcBsf(origin, axes, surface);
    if (st != 0) {
        dbgSnapEnd();
        return st;
    }
    st = addSurfaceSamples(previous, origin, axes, xrange, yrange, gu, gv, sampleWeight, &f);
    if (st != 0) {
        // Nothing was refitted: hand the surface back in its own frame.
        cagdTranGlBsf(origin, axes, surface);
        dbgSnapEnd();
        return st;
    }
    const int n = static_cast<int>(f.w.size());
    std::vector<double> err(n), used(2 * static_cast<std::size_t>(n));
    int refit = 0;
    st = cagdLsqMixBsfWdir(n, f.w.data(), f.pts.data(), f.uv.data(), mu, cu, nbrku, brku, 3, wu, mv, cv, nbrkv, brkv,
                           3, wv, &refit, surface, err.data(), used.data());
    *status = refit;
    if (refit == 1 || refit == 2) {
        std::copy(err.begin(), err.begin() + nump, errors);
    }
    if (refit != 0) {
        cagdTranGlBsf(origin, axes, surface);
    }
    dbgSnapEnd();
    return st;
}

int pntsMiniGridPnt(int nump, const double* points, const double* origin, const double* axes, const double* xrange,
                    const double* yrange, int target, int* count, double* grid, double* errval) {
    dbgSnapStart(20102, "pntsMiniGridPnt");
    *count = 0;
    *errval = 0.0;
    dbgSnapInt("nump=", nump);
    const int st = [&]() {
        std::vector<double> local(3 * static_cast<std::size_t>(std::max(nump, 0)));
        for (int i = 0; i < nump; ++i) {
            toLocal(origin, axes, points + 3 * i, local.data() + 3 * i);
        }
        double coef[6] = {0, 0, 0, 0, 0, 0};
        if (nump >= 16) {
            const int fs = pntsGenPolySrf2(nump, local.data(), coef);
            if (fs != 0) {
                return fs;
            }
        }
        double sum = 0.0;
        for (int i = 0; i < nump; ++i) {
            const double* q = local.data() + 3 * i;
            sum += std::fabs(cagdPolyHeight(2, coef, q[0], q[1]) - q[2]);
        }
        *errval = nump > 0 ? sum / nump : 0.0;
        dbgSnapDbl("errval=", *errval);
        const double wx = xrange[1] - xrange[0], wy = yrange[1] - yrange[0];
        // A rectangle without area has no pitch to divide by; the smallest grid
        // (5 x 5) must fit the caller's room.
        if (target < 25 || !(wx > 0.0) || !(wy > 0.0) || !std::isfinite(wx * wy)) {
            return 10;
        }
        const double pitch = std::sqrt(wx * wy / target);
        int unum = std::max(5, static_cast<int>(wx / pitch + 1.0));
        int vnum = std::max(5, static_cast<int>(wy / pitch + 1.0));
        const int rounds = unum + vnum;
        for (int r = 0; r < rounds && unum * vnum >= target; ++r) {
            if (unum > 5) {
                --unum;
            }
            if (vnum > 5) {
                --vnum;
            }
        }
        const double upitch = wx / (unum - 1), vpitch = wy / (vnum - 1);
        dbgSnapInt("unum=", unum);
        dbgSnapInt("vnum=", vnum);
        dbgSnapDbl("upitch=", upitch);
        dbgSnapDbl("vpitch=", vpitch);
        int k = 0;
        for (int i = 0; i < vnum; ++i) {
            for (int j = 0; j < unum; ++j, ++k) {
                const double x = xrange[0] + j * upitch, y = yrange[0] + i * vpitch;
                const double q[3] = {x, y, cagdPolyHeight(2, coef, x, y)};
                for (int m = 0; m < 3; ++m) {
                    grid[3 * k + m] = origin[m] + axes[m] * q[0] + axes[3 + m] * q[1] + axes[6 + m] * q[2];
                }
            }
        }
        *count = k;
        dbgSnapInt("pntnum=", *count);
        return 0;
    }();
    dbgSnapEnd();
    return st;
}
