#include "KernelFixtures.h"
#include "kernel/Evaluate.h"
#include "kernel/LinearSolver.h"
#include "kernel/SurfaceFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A C2 bicubic over the given breakpoints with a smooth control net.
void sourceSurface(const std::vector<double>& bu, const std::vector<double>& bv, Bsf* s) {
    std::vector<double> ku(64), kv(64);
    int nku = 0, nkv = 0;
    ASSERT_EQ(cagdBrkptToKnot(3, 2, static_cast<int>(bu.size()), bu.data(), &nku, ku.data()), 0);
    ASSERT_EQ(cagdBrkptToKnot(3, 2, static_cast<int>(bv.size()), bv.data(), &nkv, kv.data()), 0);
    ku.resize(nku);
    kv.resize(nkv);
    const int ncpu = nku - 4, ncpv = nkv - 4;
    std::vector<double> cp;
    for (int j = 0; j < ncpv; ++j) {
        for (int i = 0; i < ncpu; ++i) {
            cp.insert(cp.end(), {static_cast<double>(i), static_cast<double>(j), std::sin(0.7 * i) * std::cos(0.5 * j)});
        }
    }
    kernelfix::makeBsf(3, 3, ku, kv, cp, s);
}

struct Samples {
    std::vector<double> w, pts, uv;
};

Samples sampleGrid(const Bsf& s, int n, double noise) {
    Samples out;
    const double ua = s.brku[0], ub = s.brku[s.nsgmu], va = s.brkv[0], vb = s.brkv[s.nsgmv];
    for (int j = 0; j <= n; ++j) {
        for (int i = 0; i <= n; ++i) {
            const double uv[2] = {ua + (ub - ua) * i / n, va + (vb - va) * j / n};
            double p[3];
            cagdEvalBsf(s, uv, p);
            p[2] += noise * std::sin(13.0 * i + 7.0 * j);
            out.w.push_back(1.0);
            out.pts.insert(out.pts.end(), p, p + 3);
            out.uv.insert(out.uv.end(), uv, uv + 2);
        }
    }
    return out;
}

TEST(KernelSurfaceFit, ReproducesSurfaceWithSameKnotsWithoutFairing) {
    const std::vector<double> bu = {0, 1, 2.5, 4}, bv = {0, 2, 3};
    Bsf src;
    sourceSurface(bu, bv, &src);
    const Samples d = sampleGrid(src, 14, 0.0);
    const int n = static_cast<int>(d.w.size());
    std::vector<double> err(n), used(2 * n);
    Bsf fit;
    ASSERT_EQ(cagdLsqBsfWdir(n, d.w.data(), d.pts.data(), d.uv.data(), 3, 2, 4, bu.data(), 0.0, 3, 2, 3, bv.data(),
                             0.0, &fit, err.data(), used.data()),
              0);
    ASSERT_EQ(fit.ncpu, src.ncpu);
    ASSERT_EQ(fit.ncpv, src.ncpv);
    EXPECT_EQ(fit.nwgtu, 0);
    for (int i = 0; i < 3 * fit.ncpu * fit.ncpv; ++i) {
        EXPECT_NEAR(fit.cp[i], src.cp[i], 1e-10);
    }
    for (int i = 0; i < n; ++i) {
        EXPECT_LT(err[i], 1e-10);
        EXPECT_EQ(used[i], d.uv[i]);
    }
    cagdFreBsf(&fit);
    cagdFreBsf(&src);
}

TEST(KernelSurfaceFit, FairingWeightsOfOccupiedAndEmptyCells) {
    // Bicubic Bezier patch, 2 x 1 cells: one holds the point, one is empty.
    const std::vector<double> k = {0, 0, 0, 0, 1, 1, 1, 1};
    const int L = 16;
    const double uv[2] = {0.2, 0.5};
    const double ur[2] = {0, 1}, vr[2] = {0, 1};
    auto fair = [&](double wu, double wv, int nump) {
        std::vector<double> m(L * L, 0.0);
        EXPECT_EQ(cagdFairMatBsf(nump, uv, wu, wv, 10 * wu, 10 * wv, 2, 1, ur, vr, 3, 3, 4, 4, 8, 8, k.data(), k.data(),
                                 m.data()),
                  0);
        return m;
    };
    for (const auto& m : {fair(0.0, 2.0, 1), fair(3.0, 0.0, 0)}) {
        for (const double e : m) {
            EXPECT_EQ(e, 0.0);
        }
    }
    // Only the weight product counts; an empty grid weighs 100 times an occupied one.
    const auto a = fair(2.0, 0.5, 0);
    const auto b = fair(1.0, 1.0, 0);
    const auto one = fair(1.0, 1.0, 1);
    double sumA = 0, sumB = 0, sumOne = 0;
    for (int i = 0; i < L * L; ++i) {
        EXPECT_NEAR(a[i], b[i], 1e-12 * (1 + std::fabs(b[i])));
        sumA += std::fabs(a[i]);
        sumB += std::fabs(b[i]);
        sumOne += std::fabs(one[i]);
    }
    EXPECT_GT(sumB, 0.0);
    EXPECT_LT(sumOne, sumB);
    EXPECT_GT(sumOne, sumB / 100 * 0.999);
}

TEST(KernelSurfaceFit, StatusesForSingularAndBadInput) {
    const std::vector<double> bu = {0, 1, 2}, bv = {0, 1};
    const std::vector<double> w = {1, 1}, pts = {0, 0, 0, 1, 1, 1}, uv = {0.1, 0.1, 0.9, 0.9};
    std::vector<double> err(2), used(4);
    Bsf fit;
    fit.mu = 77;  // marks "untouched"
    const int st = cagdLsqBsfWdir(2, w.data(), pts.data(), uv.data(), 3, 2, 3, bu.data(), 0.0, 3, 2, 2, bv.data(),
                                  0.0, &fit, err.data(), used.data());
    EXPECT_GE(st, 1);
    EXPECT_LE(st, 3);
    EXPECT_EQ(fit.mu, 77);
    EXPECT_EQ(cagdLsqBsfWdir(2, w.data(), pts.data(), uv.data(), 3, 2, 1, bu.data(), 1.0, 3, 2, 2, bv.data(), 1.0,
                             &fit, err.data(), used.data()),
              10);
    EXPECT_EQ(cagdLsqBsfWdir(2, w.data(), pts.data(), uv.data(), 3, 5, 3, bu.data(), 1.0, 3, 2, 2, bv.data(), 1.0,
                             &fit, err.data(), used.data()),
              10);
    EXPECT_EQ(fit.mu, 77);
}

} // namespace
