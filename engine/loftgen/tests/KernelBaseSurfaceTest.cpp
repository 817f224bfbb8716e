#include "KernelFixtures.h"
#include "kernel/BaseSurface.h"
#include "kernel/Evaluate.h"
#include "kernel/SimpleShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A tilted frame and points of a gentle height field z = 0.1 x^2 + 0.2 y in it.
struct Region {
    double origin[3] = {2, -1, 0.5};
    double axes[9];
    std::vector<double> pts;
    double xr[2] = {0, 4}, yr[2] = {0, 3};
    Region() {
        const double c = std::cos(0.5), s = std::sin(0.5);
        const double a[9] = {c, s, 0, -s, c, 0, 0, 0, 1};
        std::copy(a, a + 9, axes);
        for (int j = 0; j <= 15; ++j) {
            for (int i = 0; i <= 20; ++i) {
                const double q[3] = {4.0 * i / 20, 3.0 * j / 15, 0.1 * (4.0 * i / 20) * (4.0 * i / 20) + 0.2 * (3.0 * j / 15)};
                for (int k = 0; k < 3; ++k) {
                    pts.push_back(origin[k] + q[0] * axes[k] + q[1] * axes[3 + k] + q[2] * axes[6 + k]);
                }
            }
        }
    }
    int n() const { return static_cast<int>(pts.size() / 3); }
};

TEST(KernelBaseSurface, BaseLocalAndFlexFits) {
    const Region r;
    const std::vector<double> bu = {0, 2, 4}, bv = {0, 1.5, 3};
    // Previous surface: the frame's plane patch over the rectangle.
    Bsf prev;
    int done = 0;
    ASSERT_EQ(cagdCreGeneralPlane(r.origin, r.axes, r.xr, r.yr, &done, &prev), 0);
    std::vector<double> err(r.n());
    int status = 0;
    Bsf base;
    ASSERT_EQ(cagdCreBaseBsf(r.n(), r.pts.data(), r.origin, r.axes, r.xr, r.yr, 0.001, 0.001, 3, 2, 3, 2, 3, bu.data(), 3,
                             bv.data(), 0.0002, prev, &status, &base, err.data()),
              0);
    EXPECT_EQ(status, 1);
    for (const double e : err) {
        EXPECT_LT(e, 1e-3);
    }
    // The surface is in global coordinates: its point at local (1, 1) is the region's.
    const double uv[2] = {1.0, 1.0};
    double p[3];
    ASSERT_EQ(cagdEvalBsf(base, uv, p), 0);
    const double q[3] = {1.0, 1.0, 0.1 + 0.2};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], r.origin[k] + q[0] * r.axes[k] + q[1] * r.axes[3 + k] + q[2] * r.axes[6 + k], 1e-3);
    }

    const double coef[6] = {0.1, 0, 0, 0, 0.2, 0};
    Bsf local;
    ASSERT_EQ(cagdCreLocalBaseBsf(r.n(), r.pts.data(), r.origin, r.axes, r.xr, r.yr, 0.001, 0.001, 3, 2, 3, 2, 3,
                                  bu.data(), 3, bv.data(), 0.0002, 2, coef, &status, &local, err.data()),
              0);
    EXPECT_EQ(status, 1);
    EXPECT_LT(err[7], 1e-3);

    status = -1;
    ASSERT_EQ(cagdCreFlexBsf(r.n(), r.pts.data(), r.origin, r.axes, r.xr, r.yr, 0.001, 0.001, 3, 2, 3, 2, 3, bu.data(),
                             3, bv.data(), 0.0002, prev, &status, &local, err.data()),
              0);
    EXPECT_GE(status, 1);
    ASSERT_EQ(cagdEvalBsf(local, uv, p), 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(p[k], r.origin[k] + q[0] * r.axes[k] + q[1] * r.axes[3 + k] + q[2] * r.axes[6 + k], 1e-3);
    }
    cagdFreBsf(&prev);
    cagdFreBsf(&base);
    cagdFreBsf(&local);
}

TEST(KernelBaseSurface, GridSamplesAndThinning) {
    // A plane patch x = u, y = v over [0, 2] x [0, 1]; rectangle inside it:
    // the ends are tested once and the unextended range is sampled.
    Bsf s;
    kernelfix::makeBsf(1, 1, {0, 0, 2, 2}, {0, 0, 1, 1}, {0, 0, 0, 2, 0, 0, 0, 1, 0, 2, 1, 0}, &s);
    std::vector<double> out(3 * 9);
    int count = 0;
    const double xr[2] = {0.5, 1.5}, yr[2] = {0.2, 0.8};
    ASSERT_EQ(cagdGenGridPoint(s, xr, yr, 3, 3, &count, out.data()), 0);
    EXPECT_EQ(count, 9);
    EXPECT_DOUBLE_EQ(out[0], 0.0);
    EXPECT_DOUBLE_EQ(out[3 * 8], 2.0);
    // A rectangle wider than the surface: ends move out by 2 % steps, at most 25.
    const double wide[2] = {-0.1, 9.0};
    ASSERT_EQ(cagdGenGridPoint(s, wide, yr, 3, 3, &count, out.data()), 0);
    EXPECT_NEAR(out[0], -0.12, 1e-12);
    EXPECT_NEAR(out[3 * 2], 3.0, 1e-12);
    cagdFreBsf(&s);

    for (const int n : {8192, 4096}) {
        std::vector<double> pts(3 * n);
        for (int i = 0; i < n; ++i) {
            pts[3 * i] = i;
        }
        int m = n;
        EXPECT_EQ(pntsLimitNum(&m, pts.data()), 0);
        EXPECT_EQ(m, 4096);
        EXPECT_EQ(pts[3 * 4095], n == 8192 ? 8190.0 : 4095.0);
        EXPECT_EQ(pts[3 * 7], n == 8192 ? 14.0 : 7.0);
    }
}

TEST(KernelBaseSurface, MiniGrid) {
    const Region r;
    // Ten points in a 10 x 10 rectangle, target 256: 17 x 17 reduced twice to
    // 15 x 15 on the local plane z = 0; errval the mean |z|.
    std::vector<double> ten;
    double meanAbsZ = 0;
    for (int i = 0; i < 10; ++i) {
        const double q[3] = {1.0 * i, 0.5 * i, (i % 2 ? 0.2 : -0.4)};
        meanAbsZ += std::fabs(q[2]) / 10;
        for (int k = 0; k < 3; ++k) {
            ten.push_back(r.origin[k] + q[0] * r.axes[k] + q[1] * r.axes[3 + k] + q[2] * r.axes[6 + k]);
        }
    }
    const double xr[2] = {0, 10}, yr[2] = {0, 10};
    std::vector<double> grid(3 * 256);
    int count = 0;
    double err = 0;
    ASSERT_EQ(pntsMiniGridPnt(10, ten.data(), r.origin, r.axes, xr, yr, 256, &count, grid.data(), &err), 0);
    EXPECT_EQ(count, 225);
    EXPECT_NEAR(err, meanAbsZ, 1e-14);
    auto local = [&](int i, int k) {
        const double d[3] = {grid[3 * i] - r.origin[0], grid[3 * i + 1] - r.origin[1], grid[3 * i + 2] - r.origin[2]};
        return d[0] * r.axes[3 * k] + d[1] * r.axes[3 * k + 1] + d[2] * r.axes[3 * k + 2];
    };
    for (int i = 0; i < count; ++i) {
        EXPECT_NEAR(local(i, 2), 0.0, 1e-12);
    }
    EXPECT_NEAR(local(16, 0), 10.0 / 14, 1e-12); // row 1, column 1
    EXPECT_NEAR(local(16, 1), 10.0 / 14, 1e-12);
    EXPECT_NEAR(local(224, 0), 10.0, 1e-12);

    // With 16 points or more the grid lies on their quadratic height.
    ASSERT_EQ(pntsMiniGridPnt(r.n(), r.pts.data(), r.origin, r.axes, r.xr, r.yr, 256, &count, grid.data(), &err), 0);
    EXPECT_LT(count, 256);
    EXPECT_NEAR(err, 0.0, 1e-10);
    for (int i = 0; i < count; ++i) {
        const double x = local(i, 0), y = local(i, 1);
        EXPECT_NEAR(local(i, 2), 0.1 * x * x + 0.2 * y, 1e-9);
    }

    // A rectangle without area, or a target the smallest grid cannot fit.
    const double flat[2] = {3, 3};
    EXPECT_EQ(pntsMiniGridPnt(10, ten.data(), r.origin, r.axes, flat, yr, 256, &count, grid.data(), &err), 10);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(pntsMiniGridPnt(10, ten.data(), r.origin, r.axes, xr, yr, 24, &count, grid.data(), &err), 10);
    EXPECT_EQ(count, 0);
}

} // namespace
