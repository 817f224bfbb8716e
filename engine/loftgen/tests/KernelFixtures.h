// Curves and surfaces built in code for the kernel tests.
#pragma once

#include "kernel/Knots.h"
#include "kernel/Records.h"

#include <gtest/gtest.h>

#include <vector>

namespace kernelfix {

// Curve of degree m from a knot vector and control points (x, y, z each).
inline void makeBcv(int m, std::vector<double> knots, const std::vector<double>& cp, Bcv* c,
                    const std::vector<double>& wgt = {}) {
    const int nknot = static_cast<int>(knots.size());
    const int ncp = static_cast<int>(cp.size() / 3);
    std::vector<double> sorted = knots;
    const int nsgm = cagdCountBrkpt(nknot, sorted.data()) - 1;
    ASSERT_EQ(cagdAlcBcv(ncp, static_cast<int>(wgt.size()), nsgm > 0 ? nsgm : 1, nknot, c), 0);
    ASSERT_EQ(cagdSetBcvData(m, nknot, knots.data(), ncp, cp.data(), c), 0);
    if (!wgt.empty()) {
        c->nwgt = ncp;
        for (int i = 0; i < ncp; ++i) {
            c->wgt[i] = wgt[i];
        }
    }
}

// Surface of degrees mu, mv; cp holds ncpu * ncpv points, u fastest.
inline void makeBsf(int mu, int mv, std::vector<double> ku, std::vector<double> kv, const std::vector<double>& cp,
                    Bsf* s, const std::vector<double>& wgt = {}) {
    const int nku = static_cast<int>(ku.size());
    const int nkv = static_cast<int>(kv.size());
    const int ncpu = nku - mu - 1;
    const int ncpv = nkv - mv - 1;
    ASSERT_EQ(static_cast<int>(cp.size()), 3 * ncpu * ncpv);
    const int nwu = wgt.empty() ? 0 : ncpu;
    const int nwv = wgt.empty() ? 0 : ncpv;
    ASSERT_EQ(cagdAlcBsf(ncpu, ncpv, nwu, nwv, cagdCountBrkpt(nku, ku.data()) - 1,
                         cagdCountBrkpt(nkv, kv.data()) - 1, nku, nkv, s),
              0);
    ASSERT_EQ(cagdSetBsfKnot(mu, mv, nku, ku.data(), nkv, kv.data(), ncpu, ncpv, cp.data(), nwu, nwv,
                             wgt.empty() ? nullptr : wgt.data(), s),
              0);
}

// A wavy bicubic over [0, 2] x [0, 3] with an interior double knot in u.
inline void makeWavyBsf(Bsf* s) {
    const std::vector<double> ku = {0, 0, 0, 0, 0.5, 1, 1, 2, 2, 2, 2};
    const std::vector<double> kv = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};
    const int ncpu = static_cast<int>(ku.size()) - 4;
    const int ncpv = static_cast<int>(kv.size()) - 4;
    std::vector<double> cp;
    for (int j = 0; j < ncpv; ++j) {
        for (int i = 0; i < ncpu; ++i) {
            cp.push_back(2.0 * i / (ncpu - 1));
            cp.push_back(3.0 * j / (ncpv - 1) + 0.1 * i);
            cp.push_back(0.3 * ((i * 7 + j * 3) % 5) - 0.5);
        }
    }
    makeBsf(3, 3, ku, kv, cp, s);
}

} // namespace kernelfix
