#include "kernel/GridPara.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace {

double chord(const double* a, const double* b) {
    const double dx = b[0] - a[0];
    const double dy = b[1] - a[1];
    const double dz = b[2] - a[2];
    const double d2 = dx * dx + dy * dy + dz * dz;
    return d2 <= 1e-100 ? 0.0 : std::sqrt(d2);
}

// Uncentred sums U(i), V(j) of the mean interval chords.
void chordSums(int nu, int nv, const double* p, std::vector<double>& u, std::vector<double>& v) {
    u.assign(static_cast<std::size_t>(nu), 0.0);
    v.assign(static_cast<std::size_t>(nv), 0.0);
    for (int i = 0; i + 1 < nu; ++i) {
        double s = 0.0;
        for (int j = 0; j < nv; ++j) {
            s += chord(p + 3 * (j * nu + i), p + 3 * (j * nu + i + 1));
        }
        u[static_cast<std::size_t>(i) + 1] = u[static_cast<std::size_t>(i)] + s / nv;
    }
    for (int j = 0; j + 1 < nv; ++j) {
        double s = 0.0;
        for (int i = 0; i < nu; ++i) {
            s += chord(p + 3 * (j * nu + i), p + 3 * ((j + 1) * nu + i));
        }
        v[static_cast<std::size_t>(j) + 1] = v[static_cast<std::size_t>(j)] + s / nu;
    }
}

// Parameter = (U - ref) + base: the reference column / row lands exactly on
// its base value.
void writeOut(int nu, int nv, const std::vector<double>& u, const std::vector<double>& v, double uref,
              double ubase, double vref, double vbase, double* para, double* urange, double* vrange) {
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            para[2 * (j * nu + i)] = (u[static_cast<std::size_t>(i)] - uref) + ubase;
            para[2 * (j * nu + i) + 1] = (v[static_cast<std::size_t>(j)] - vref) + vbase;
        }
    }
    urange[0] = (u.front() - uref) + ubase;
    urange[1] = (u.back() - uref) + ubase;
    vrange[0] = (v.front() - vref) + vbase;
    vrange[1] = (v.back() - vref) + vbase;
}

} // namespace

int cagdCalcGridPara(int nu, int nv, const double* pnts, double* para, double* urange, double* vrange) {
    if (nu < 2 || nv < 2) {
        return 1;
    }
    std::vector<double> u;
    std::vector<double> v;
    chordSums(nu, nv, pnts, u, v);
    writeOut(nu, nv, u, v, 0.5 * u.back(), 0.0, 0.5 * v.back(), 0.0, para, urange, vrange);
    return 0;
}

int cagdCalcGridPara2(int nu, int nv, const double* pnts, const double* init, double* para,
                      double* urange, double* vrange) {
    if (nu < 2 || nv < 2) {
        return 1;
    }
    std::vector<double> u;
    std::vector<double> v;
    chordSums(nu, nv, pnts, u, v);
    const int ic = nu / 2;
    const int jc = nv / 2;
    const double* c = init + 2 * (jc * nu + ic);
    writeOut(nu, nv, u, v, u[static_cast<std::size_t>(ic)], c[0], v[static_cast<std::size_t>(jc)], c[1], para,
             urange, vrange);
    return 0;
}
