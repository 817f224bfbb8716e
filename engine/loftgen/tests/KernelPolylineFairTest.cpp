// Polyline cleaning: the smoothing windows, repeated smoothing, the
// moving-least-squares spike replacement and the thinning along the main axis.
#include "kernel/PolylineFair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<double> straightRow(int n) {
    std::vector<double> p;
    for (int i = 0; i < n; ++i) {
        p.insert(p.end(), {1.0 + 0.5 * i, 2.0 - 0.25 * i, 0.1 * i});
    }
    return p;
}

double offLine(const double* q) {
    // Distance of q from the line of straightRow.
    const double d[3] = {q[0] - 1.0, q[1] - 2.0, q[2]};
    const double u[3] = {0.5, -0.25, 0.1};
    const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2];
    const double t = (d[0] * u[0] + d[1] * u[1] + d[2] * u[2]) / uu;
    const double e[3] = {d[0] - t * u[0], d[1] - t * u[1], d[2] - t * u[2]};
    return std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]);
}

} // namespace

TEST(KernelPolylineFair, SmoothingWindows) {
    // One coordinate carries the values; the expected rows follow the window
    // rules at the ends and in the middle.
    struct Case {
        int window;
        std::vector<double> x;
        std::vector<double> want;
    };
    const Case cases[] = {
        {3, {0, 3, 0, 3, 0}, {0, 1, 2, 1, 0}},
        {5, {0, 5, 0, 5}, {0, 3, 2, 5}},
        {5, {0, 5, 0, 5, 0, 5}, {0, 3, 2, 3, 2, 5}},
        {7, {0, 7, 0, 7}, {0, 5, 2, 7}},
        {7, {0, 7, 0, 7, 0, 7, 0, 7}, {0, 4, 3, 3, 4, 4, 3, 7}},
        {7, {1, 9, 4}, {1, 9, 4}},  // three points stay whatever the window
        {3, {2, 8, 5}, {2, 8, 5}},
    };
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.x.size());
        std::vector<double> in;
        for (const double v : c.x) {
            in.insert(in.end(), {v, 0.0, 1.0});
        }
        std::vector<double> out(in.size(), -1.0);
        ASSERT_EQ(pntsSmoothPolyline(c.window, n, in.data(), out.data()), 0);
        for (int i = 0; i < n; ++i) {
            EXPECT_NEAR(out[3 * i], c.want[i], 1e-14) << "window " << c.window << " n " << n << " i " << i;
            EXPECT_NEAR(out[3 * i + 2], 1.0, 1e-15);
        }
    }
    std::vector<double> p = straightRow(9);
    std::vector<double> out(p.size(), 7.0);
    EXPECT_EQ(pntsSmoothPolyline(4, 9, p.data(), out.data()), 1);
    EXPECT_EQ(pntsSmoothPolyline(5, 1, p.data(), out.data()), 2);
    EXPECT_EQ(out[0], 7.0);
    // A straight row stays on its line for every window.
    for (const int w : {3, 5, 7}) {
        ASSERT_EQ(pntsSmoothPolyline(w, 9, p.data(), out.data()), 0);
        for (int i = 0; i < 9; ++i) {
            EXPECT_LT(offLine(&out[3 * i]), 1e-14);
        }
        EXPECT_EQ(out[0], p[0]);
        EXPECT_EQ(out[24], p[24]);
    }
}

TEST(KernelPolylineFair, RepeatedSmoothingSettles) {
    std::vector<double> zig;
    for (int i = 0; i < 25; ++i) {
        zig.insert(zig.end(), {static_cast<double>(i), i % 2 ? 0.3 : -0.3, 0.0});
    }
    std::vector<double> out(zig.size());
    ASSERT_EQ(pntsFairPolyline2(25, zig.data(), 1e-3, out.data()), 0);
    // One more smoothing moves no point by the tolerance.
    std::vector<double> again(zig.size());
    ASSERT_EQ(pntsSmoothPolyline(7, 25, out.data(), again.data()), 0);
    for (int i = 0; i < 25; ++i) {
        EXPECT_LT(std::hypot(again[3 * i] - out[3 * i], again[3 * i + 1] - out[3 * i + 1]), 1e-3);
    }
    EXPECT_EQ(out[1], zig[1]);
    EXPECT_EQ(out[73], zig[73]);

    std::vector<double> out3(zig.size());
    ASSERT_EQ(pntsFairPolyline3(25, zig.data(), out3.data()), 0);
    // The zigzag between neighbours is gone (the row drifts towards its
    // fixed ends, so only steps are compared).
    double worst = 0.0;
    for (int i = 4; i < 20; ++i) {
        worst = std::max(worst, std::fabs(out3[3 * i + 4] - out3[3 * i + 1]));
    }
    EXPECT_LT(worst, 0.05);  // the input steps are 0.6
    EXPECT_EQ(out3[1], zig[1]);
}

TEST(KernelPolylineFair, SpikeIsReplacedAndRowThinned) {
    std::vector<double> p = straightRow(15);
    // A spike across the row at point 7.
    p[3 * 7 + 2] += 2.0;
    std::vector<double> out(p.size());
    std::vector<int> idx(15, -1);
    int count = 0;
    ASSERT_EQ(pntsFairLine(15, p.data(), 1e-3, &count, out.data(), idx.data()), 0);
    ASSERT_GE(count, 2);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(idx[count - 1], 14);
    for (int i = 1; i < count; ++i) {
        EXPECT_GT(idx[i], idx[i - 1]);
    }
    for (int i = 0; i < count; ++i) {
        EXPECT_LT(offLine(&out[3 * i]), 1e-6) << i;  // the spike is gone
        if (idx[i] != 7) {
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(out[3 * i + a], p[3 * idx[i] + a], 1e-12);  // neighbours stay
            }
        }
    }
    std::vector<double> plain(p.size());
    int plainCount = 0;
    ASSERT_EQ(pntsFairPolyline(15, p.data(), 1e-3, &plainCount, plain.data()), 0);
    EXPECT_EQ(plainCount, count);

    // A row doubling back keeps only the advancing points and ends with the
    // last input point.
    std::vector<double> back;
    for (const double x : {0.0, 1.0, 2.0, 1.5, 3.0, 2.5, 4.0, 5.0}) {
        back.insert(back.end(), {x, 0.0, 0.0});
    }
    ASSERT_EQ(pntsFairLine(8, back.data(), 1e-6, &count, out.data(), idx.data()), 0);
    const std::vector<int> want = {0, 1, 2, 4, 6, 7};
    ASSERT_EQ(count, static_cast<int>(want.size()));
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(idx[i], want[i]);
    }
    EXPECT_NEAR(out[3 * (count - 1)], 5.0, 1e-12);

    // Ends closer than the tolerance: just the two ends.
    const std::vector<double> loop = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0.001};
    ASSERT_EQ(pntsFairLine(5, loop.data(), 0.01, &count, out.data(), idx.data()), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(idx[1], 4);
    EXPECT_EQ(out[5], 0.001);
}

TEST(KernelPolylineFair, WeightedQuadraticAndMlsFailures) {
    const std::vector<double> xy = {-1, 3, 0, 1, 1, 3, 2, 9};  // y = 1 + 2 x^2
    const std::vector<double> w = {1, 2, 1, 0.5};
    double c[3];
    ASSERT_EQ(pntsWeightPolyCrv(4, w.data(), xy.data(), c), 0);
    EXPECT_NEAR(c[0], 1.0, 1e-12);
    EXPECT_NEAR(c[1], 0.0, 1e-12);
    EXPECT_NEAR(c[2], 2.0, 1e-12);
    const std::vector<double> twoX = {0, 1, 0, 2, 1, 3};
    EXPECT_EQ(pntsWeightPolyCrv(3, w.data(), twoX.data(), c), 1);

    const std::vector<double> local = {0, 0, 0, 1, 1, 0, 2, 4, 0, 3, 9, 0};
    double q[3] = {7, 7, 7};
    double res = -1;
    ASSERT_EQ(pntsMlsCrvOnVrtx(4, local.data(), 4.0, 1, q, &res), 0);
    EXPECT_NEAR(q[1], 1.0, 1e-9);  // the others lie on y = x^2
    EXPECT_NEAR(res, 0.0, 1e-9);
    q[0] = 7;
    EXPECT_EQ(pntsMlsCrvOnVrtx(4, local.data(), 0.0, 1, q, &res), 1);
    EXPECT_EQ(pntsMlsCrvOnVrtx(4, local.data(), 4.0, 9, q, &res), 1);
    EXPECT_EQ(q[0], 7.0);
}
