#include "kernel/DeformField.h"

#include "driver/EngineMath.h"
#include "driver/TraceLog.h"
#include "kernel/Evaluate.h"
#include "kernel/Knots.h"
#include "kernel/SurfaceFit.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Truncation toward zero of a node position, kept inside int range.
int cell(double f) {
    if (!(f > -1e9)) {
        return -1000000000;
    }
    return static_cast<int>(std::min(f, 1e9));
}

// Crossings of the loops' segments with the line coord[axis] = c, merged
// closer than 1e-5; false when their count is odd.
bool crossings(int npt, const std::uint8_t* loopEnd, const double* pts, int axis, double c, std::vector<double>* out) {
    out->clear();
    const int other = 1 - axis;
    int start = 0;
    for (int i = 0; i < npt; ++i) {
        if (loopEnd[i] == 0) {
            continue;
        }
        for (int k = start; k < i; ++k) {
            const double* p0 = pts + 2 * k;
            const double* p1 = pts + 2 * (k + 1);
            const double lo = std::min(p0[axis], p1[axis]);
            const double hi = std::max(p0[axis], p1[axis]);
            if (c < lo || c > hi || std::fabs(p1[axis] - p0[axis]) < 1e-5) {
                continue;
            }
            out->push_back(p0[other] + (p1[other] - p0[other]) * (c - p0[axis]) / (p1[axis] - p0[axis]));
        }
        start = i + 1;
    }
    std::vector<double> sorted = *out;
    if (!sorted.empty()) {
        mathHeapSort(static_cast<std::int32_t>(sorted.size()), sorted.data());
    }
    out->clear();
    for (const double x : sorted) {
        if (out->empty() || x - out->back() > 1e-5) {
            out->push_back(x);
        }
    }
    return out->size() % 2 == 0;
}

} // namespace

int cagd2ExtraBoundGridPoint(int nu, int nv, const double* xrange, const double* yrange, double hx, double hy,
                             int npt, const double* points, std::uint8_t* flags) {
    dbgSnapStart(26029, "cagd2ExtraBoundGridPoint");
    std::fill(flags, flags + static_cast<std::size_t>(nu) * nv, 0);
    const double dx = (xrange[1] - xrange[0]) / (nu - 1);
    const double dy = (yrange[1] - yrange[0]) / (nv - 1);
    for (int p = 0; p < npt; ++p) {
        const double x = points[2 * p], y = points[2 * p + 1];
        const int c0 = x - hx < xrange[0] ? 0 : cell((x - hx - xrange[0]) / dx) + 1;
        const int c1 = x + hx > xrange[1] ? nu - 1 : std::min(nu - 1, cell((x + hx - xrange[0]) / dx));
        const int r0 = y - hy < yrange[0] ? 0 : cell((y - hy - yrange[0]) / dy) + 1;
        const int r1 = y + hy > yrange[1] ? nv - 1 : std::min(nv - 1, cell((y + hy - yrange[0]) / dy));
        for (int r = std::max(r0, 0); r <= r1; ++r) {
            for (int c = std::max(c0, 0); c <= c1; ++c) {
                flags[static_cast<std::size_t>(r) * nu + c] = 1;
            }
        }
    }
    dbgSnapEnd();
    return 0;
}

int cagd2ExtraInnerGridPoint(int nu, int nv, const double* xrange, const double* yrange, int npt,
                             const std::uint8_t* loopEnd, const double* points, std::uint8_t* classes) {
    dbgSnapStart(26029, "cagd2ExtraInnerGridPoint");
    std::fill(classes, classes + static_cast<std::size_t>(nu) * nv, 0);
    const double dx = (xrange[1] - xrange[0]) / (nu - 1);
    const double dy = (yrange[1] - yrange[0]) / (nv - 1);
    std::vector<double> cr;
    for (int i = 0; i < nv; ++i) {
        if (!crossings(npt, loopEnd, points, 1, yrange[0] + i * dy, &cr)) {
            continue;
        }
        for (int j = 0; j < nu; ++j) {
            const double x = xrange[0] + j * dx;
            const auto below = std::count_if(cr.begin(), cr.end(), [x](double c) { return c < x; });
            classes[static_cast<std::size_t>(i) * nu + j] += below % 2;
        }
    }
    for (int j = 0; j < nu; ++j) {
        if (!crossings(npt, loopEnd, points, 0, xrange[0] + j * dx, &cr)) {
            continue;
        }
        for (int i = 0; i < nv; ++i) {
            const double y = yrange[0] + i * dy;
            const auto below = std::count_if(cr.begin(), cr.end(), [y](double c) { return c < y; });
            classes[static_cast<std::size_t>(i) * nu + j] += below % 2;
        }
    }
    dbgSnapEnd();
    return 0;
}

int cagd2ExtraFixedGridPoint(int nu, int nv, const double* xrange, const double* yrange, int npt,
                             const std::uint8_t* loopEnd, const double* points, std::uint8_t* flags) {
    dbgSnapStart(26029, "cagd2ExtraFixedGridPoint");
    const std::size_t n = static_cast<std::size_t>(nu) * nv;
    std::fill(flags, flags + n, 0);
    std::vector<std::uint8_t> near(n), cls(n);
    const double dx = (xrange[1] - xrange[0]) / (nu - 1);
    const double dy = (yrange[1] - yrange[0]) / (nv - 1);
    cagd2ExtraBoundGridPoint(nu, nv, xrange, yrange, dx, dy, npt, points, near.data());
    cagd2ExtraInnerGridPoint(nu, nv, xrange, yrange, npt, loopEnd, points, cls.data());
    for (std::size_t k = 0; k < n; ++k) {
        flags[k] = (cls[k] == 2 && near[k] == 0) ? 1 : 0;
    }
    dbgSnapEnd();
    return 0;
}

int cagdCreGridBsf(int mu, int cu, int nsgmu, const double* xrange, int mv, int cv, int nsgmv, const double* yrange,
                   Bsf* out) {
    cagdInitBsf(out);
    if (mu < 1 || mv < 1 || nsgmu < 1 || nsgmv < 1 || cu < -1 || cu >= mu || cv < -1 || cv >= mv) {
        return 10;
    }
    const int ncpu = mu + (mu - cu) * (nsgmu - 1) + 1;
    const int ncpv = mv + (mv - cv) * (nsgmv - 1) + 1;
    auto knots = [](int m, int c, int nsgm, const double* r) {
        std::vector<double> k;
        for (int l = 0; l <= nsgm; ++l) {
            const double b = r[0] + l * (r[1] - r[0]) / nsgm;
            const int times = (l == 0 || l == nsgm) ? m + 1 : m - c;
            k.insert(k.end(), times, b);
        }
        return k;
    };
    std::vector<double> ku = knots(mu, cu, nsgmu, xrange);
    std::vector<double> kv = knots(mv, cv, nsgmv, yrange);
    std::vector<double> cp;
    for (int i = 0; i < ncpv; ++i) {
        for (int j = 0; j < ncpu; ++j) {
            cp.insert(cp.end(), {xrange[0] + j * (xrange[1] - xrange[0]) / (ncpu - 1),
                                 yrange[0] + i * (yrange[1] - yrange[0]) / (ncpv - 1), 0.0});
        }
    }
    int st = cagdAlcBsf(ncpu, ncpv, 0, 0, nsgmu, nsgmv, static_cast<int>(ku.size()), static_cast<int>(kv.size()), out);
    if (st == 0) {
        st = cagdSetBsfKnot(mu, mv, static_cast<int>(ku.size()), ku.data(), static_cast<int>(kv.size()), kv.data(), ncpu,
                            ncpv, cp.data(), 0, 0, nullptr, out);
    }
    return st;
}

int cagdDeformLsqBsf(int nu, int nv, const double* xrange, const double* yrange, int npt, const std::uint8_t* loopEnd,
                     const double* points, int mu, int mv, int nsgmu, int nsgmv, double wu, double wv,
                     double freeWeight, double* heights) {
    if (nu < 2 || nv < 2 || npt < 0) {
        return 10;
    }
    const std::size_t nodes = static_cast<std::size_t>(nu) * nv;
    std::fill(heights, heights + nodes, 0.0);
    const std::size_t n = static_cast<std::size_t>(npt) + nodes;
    std::vector<double> w(n), pts(3 * n), uv(2 * n), xy(2 * static_cast<std::size_t>(npt));
    for (int p = 0; p < npt; ++p) {
        std::copy(points + 3 * p, points + 3 * p + 3, pts.begin() + 3 * p);
        uv[2 * p] = xy[2 * p] = points[3 * p];
        uv[2 * p + 1] = xy[2 * p + 1] = points[3 * p + 1];
        w[p] = 1.0;
    }
    const double dx = (xrange[1] - xrange[0]) / (nu - 1);
    const double dy = (yrange[1] - yrange[0]) / (nv - 1);
    std::vector<std::uint8_t> flags(nodes);
    cagd2ExtraFixedGridPoint(nu, nv, xrange, yrange, npt, loopEnd, xy.data(), flags.data());
    for (int i = 0; i < nv; ++i) {
        for (int j = 0; j < nu; ++j) {
            const std::size_t k = static_cast<std::size_t>(npt) + static_cast<std::size_t>(i) * nu + j;
            const double x = xrange[0] + j * dx, y = yrange[0] + i * dy;
            pts[3 * k] = uv[2 * k] = x;
            pts[3 * k + 1] = uv[2 * k + 1] = y;
            pts[3 * k + 2] = 0.0;
            w[k] = flags[static_cast<std::size_t>(i) * nu + j] ? 1.0 : freeWeight;
        }
    }
    Bsf work;
    int st = cagdCreGridBsf(mu, mu - 1, nsgmu, xrange, mv, mv - 1, nsgmv, yrange, &work);
    if (st != 0) {
        cagdFreBsf(&work);
        return st;
    }
    std::vector<double> err(n), used(2 * n);
    int refit = 0;
    st = cagdLsqIterBsfWdirInit(static_cast<int>(n), w.data(), pts.data(), uv.data(), 3, wu, 3, wv, &refit, &work,
                                err.data(), used.data());
    if (st == 0 && work.mu != 0 && work.mv != 0) {
        // A rejected refit keeps the flat start surface: all heights 0.
        for (int i = 0; i < nv; ++i) {
            for (int j = 0; j < nu; ++j) {
                const double q[2] = {xrange[0] + j * dx, yrange[0] + i * dy};
                double p[3];
                st = cagdEvalBsf(work, q, p);
                if (st != 0) {
                    break;
                }
                heights[static_cast<std::size_t>(i) * nu + j] = p[2];
            }
            if (st != 0) {
                break;
            }
        }
    }
    if (st != 0) {
        std::fill(heights, heights + nodes, 0.0);
    }
    cagdFreBsf(&work);
    return st;
}
