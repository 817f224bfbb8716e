#include "KernelFixtures.h"
#include "kernel/Evaluate.h"
#include "kernel/SurfaceFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Height samples z = f(x, y) on a grid over [0, 3] x [0, 3], parameters = (x, y).
struct Heights {
    std::vector<double> w, pts, uv;
    int n = 0;
};

Heights heights(int steps) {
    Heights h;
    for (int j = 0; j <= steps; ++j) {
        for (int i = 0; i <= steps; ++i) {
            const double x = 3.0 * i / steps, y = 3.0 * j / steps;
            h.w.push_back(1.0);
            h.pts.insert(h.pts.end(), {x, y, 0.4 * std::sin(x) * std::cos(0.8 * y)});
            h.uv.insert(h.uv.end(), {x, y});
        }
    }
    h.n = static_cast<int>(h.w.size());
    return h;
}

std::vector<double> uniform(int nseg) {
    std::vector<double> b;
    for (int i = 0; i <= nseg; ++i) {
        b.push_back(3.0 * i / nseg);
    }
    return b;
}

TEST(KernelSurfaceRefit, DenseRouteMatchesDirectFit) {
    const Heights h = heights(12);
    const std::vector<double> b = uniform(1);
    std::vector<double> err(h.n), used(2 * h.n), err2(h.n);
    Bsf direct, mixed;
    ASSERT_EQ(cagdLsqBsfWdir(h.n, h.w.data(), h.pts.data(), h.uv.data(), 3, 2, 2, b.data(), 0.1, 3, 2, 2, b.data(), 0.1,
                             &direct, err.data(), used.data()),
              0);
    ASSERT_EQ(cagdCopyBsf(direct, &mixed), 0);
    for (int i = 0; i < 3 * mixed.ncpu * mixed.ncpv; ++i) {
        mixed.cp[i] = 0.0;
    }
    int refit = -1;
    ASSERT_EQ(cagdLsqMixBsfWdir(h.n, h.w.data(), h.pts.data(), h.uv.data(), 3, 2, 2, b.data(), 3, 0.1, 3, 2, 2, b.data(),
                                3, 0.1, &refit, &mixed, err2.data(), used.data()),
              0);
    EXPECT_EQ(refit, 1);
    for (int i = 0; i < 3 * mixed.ncpu * mixed.ncpv; ++i) {
        EXPECT_NEAR(mixed.cp[i], direct.cp[i], 1e-12);
    }
    for (int i = 0; i < h.n; ++i) {
        EXPECT_NEAR(err2[i], err[i], 1e-12);
    }
    // Breakpoints for another control-point count.
    const std::vector<double> b2 = uniform(2);
    EXPECT_EQ(cagdLsqMixBsfWdir(h.n, h.w.data(), h.pts.data(), h.uv.data(), 3, 2, 3, b2.data(), 3, 0.1, 3, 2, 2,
                                b.data(), 3, 0.1, &refit, &mixed, err2.data(), used.data()),
              1);
    EXPECT_EQ(refit, 0);
    cagdFreBsf(&direct);
    cagdFreBsf(&mixed);
}

TEST(KernelSurfaceRefit, SparseRouteMovesHeightsOnly) {
    const Heights h = heights(30);
    const std::vector<double> b = uniform(20);  // 23 x 23 control points: density well below 0.2
    std::vector<double> err(h.n), used(2 * h.n), err2(h.n);
    Bsf direct, start;
    ASSERT_EQ(cagdLsqBsfWdir(h.n, h.w.data(), h.pts.data(), h.uv.data(), 3, 2, 21, b.data(), 0.01, 3, 2, 21, b.data(),
                             0.01, &direct, err.data(), used.data()),
              0);
    ASSERT_EQ(cagdCopyBsf(direct, &start), 0);
    for (int i = 0; i < start.ncpu * start.ncpv; ++i) {
        start.cp[3 * i + 2] = 0.0;
    }
    for (const bool mixed : {false, true}) {
        Bsf s;
        ASSERT_EQ(cagdCopyBsf(start, &s), 0);
        int refit = -1;
        const int st = mixed ? cagdLsqMixBsfWdir(h.n, h.w.data(), h.pts.data(), h.uv.data(), 3, 2, 21, b.data(), 3, 0.01,
                                                 3, 2, 21, b.data(), 3, 0.01, &refit, &s, err2.data(), used.data())
                             : cagdLsqIterBsfWdirInit(h.n, h.w.data(), h.pts.data(), h.uv.data(), 3, 0.01, 3, 0.01,
                                                      &refit, &s, err2.data(), used.data());
        ASSERT_EQ(st, 0);
        ASSERT_GE(refit, 1) << mixed;
        for (int i = 0; i < s.ncpu * s.ncpv; ++i) {
            EXPECT_EQ(s.cp[3 * i], start.cp[3 * i]);
            EXPECT_EQ(s.cp[3 * i + 1], start.cp[3 * i + 1]);
            EXPECT_NEAR(s.cp[3 * i + 2], direct.cp[3 * i + 2], 1e-3) << mixed;
        }
        cagdFreBsf(&s);
    }
    // Already solved: the solver stops at once and the points stay.
    Bsf solved;
    ASSERT_EQ(cagdCopyBsf(direct, &solved), 0);
    int refit = -1;
    ASSERT_EQ(cagdLsqIterBsfWdirInit(h.n, h.w.data(), h.pts.data(), h.uv.data(), 3, 0.01, 3, 0.01, &refit, &solved,
                                     err2.data(), used.data()),
              0);
    EXPECT_GE(refit, 1);
    for (int i = 0; i < 3 * solved.ncpu * solved.ncpv; ++i) {
        EXPECT_NEAR(solved.cp[i], direct.cp[i], 1e-9);
    }
    EXPECT_NEAR(err2[5], err[5], 1e-9);
    cagdFreBsf(&solved);
    cagdFreBsf(&direct);
    cagdFreBsf(&start);

    Bsf empty;
    EXPECT_EQ(cagdLsqIterBsfWdirInit(h.n, h.w.data(), h.pts.data(), h.uv.data(), 3, 0.01, 3, 0.01, &refit, &empty,
                                     err2.data(), used.data()),
              10);
    EXPECT_EQ(refit, 0);
}

} // namespace
