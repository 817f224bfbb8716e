#include "KernelFixtures.h"
#include "kernel/BoundSurface.h"
#include "kernel/Evaluate.h"
#include "kernel/SimpleShapes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const double kO[3] = {0, 0, 0};
const double kAxes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// n vertices on a wavy ellipse around (2, 1.5).
std::vector<double> loopVertices(int n) {
    std::vector<double> v;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * std::acos(-1.0) * i / n;
        v.insert(v.end(), {2 + 1.5 * std::cos(t), 1.5 + std::sin(t), 0.1 * std::sin(3 * t)});
    }
    return v;
}

TEST(KernelBoundSurface, PlaneVariants) {
    const std::vector<double> two = {0, 0, 0, 2, 1, 0};
    Bsf s;
    int made = 5;
    double mean = 9;
    EXPECT_EQ(cagd2CreBoundBsf0(2, two.data(), kO, kAxes, &made, &s, &mean), 0);
    EXPECT_EQ(made, 0);
    const std::vector<double> three = {0, 0, 0.5, 2, 1, -0.5, 1, 2, 0.5};
    ASSERT_EQ(cagd2CreBoundBsf0(3, three.data(), kO, kAxes, &made, &s, &mean), 0);
    EXPECT_EQ(made, 1);
    EXPECT_DOUBLE_EQ(s.brku[0], -1.0);
    EXPECT_DOUBLE_EQ(s.brku[1], 3.0);
    EXPECT_NEAR(mean, 0.5, 1e-9);
    cagdFreBsf(&s);

    // Seven vertices: the plane over their extent, no margin.
    Bsf init;
    ASSERT_EQ(cagd2CreBoundBsf0(3, three.data(), kO, kAxes, &made, &init, &mean), 0);
    const std::vector<double> seven = loopVertices(7);
    double worst = 0;
    ASSERT_EQ(cagd2CreBoundBsf4(7, seven.data(), kO, kAxes, init, 3, 3, 2, 2, 0.01, 0.01, 0.01, 0.1, &made, &s, &mean,
                                &worst),
              0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(s.mu, 1);
    double xmin = 1e9;
    for (int i = 0; i < 7; ++i) {
        xmin = std::min(xmin, seven[3 * i]);
    }
    EXPECT_NEAR(s.brku[0], xmin, 1e-12);
    EXPECT_GE(worst, mean);
    cagdFreBsf(&s);
    cagdFreBsf(&init);
}

TEST(KernelBoundSurface, BoundaryFitAndExpansion) {
    Bsf init;
    int made = 0;
    double mean = 0, worst = 0;
    const std::vector<double> corners = {-1, -1, 0, 5, -1, 0, 5, 4, 0, -1, 4, 0};
    ASSERT_EQ(cagd2CreBoundBsf0(4, corners.data(), kO, kAxes, &made, &init, &mean), 0);
    const std::vector<double> loop = loopVertices(24);
    Bsf s;
    ASSERT_EQ(cagd2CreBoundBsf4(24, loop.data(), kO, kAxes, init, 3, 3, 3, 3, 0.001, 0.001, 0.01, 0.0, &made, &s, &mean,
                                &worst),
              0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(s.mu, 3);
    // Margin 0: the breakpoints span the box of the projected vertices.
    EXPECT_NEAR(s.brku[0], 0.5, 1e-9);
    EXPECT_NEAR(s.brku[s.nsgmu], 3.5, 1e-9);
    EXPECT_NEAR(s.brkv[s.nsgmv], 2.5, 1e-9);
    EXPECT_GE(worst, mean);
    EXPECT_LT(worst, 0.1);

    // Points inside and margin 0: ranges kept; a point beyond: range grows.
    const double inside[3] = {2, 1.5, 0};
    ASSERT_EQ(cagd2ExpandBoundBsf(1, inside, 0.0, &made, &s), 0);
    EXPECT_EQ(made, 1);
    EXPECT_NEAR(s.brku[0], 0.5, 1e-9);
    EXPECT_NEAR(s.brku[s.nsgmu], 3.5, 1e-9);
    const double beyond[3] = {3.5, 1.5, 0};
    ASSERT_EQ(cagd2ExpandBoundBsf(1, beyond, 0.1, &made, &s), 0);
    EXPECT_EQ(made, 1);
    EXPECT_NEAR(s.brku[s.nsgmu] - s.brku[0], 3.3, 0.05);
    cagdFreBsf(&s);
    cagdFreBsf(&init);
}

// Height-polynomial initial surface and the boundary fit standing on it.
TEST(KernelBoundSurface, PolynomialSeededFits) {
    // Points on the tilted plane z = 0.5 x - 0.25 y + 1 of a shifted frame.
    const double o[3] = {1, 1, 0};
    std::vector<double> pts;
    for (int j = 0; j <= 6; ++j) {
        for (int i = 0; i <= 8; ++i) {
            const double x = 0.5 * i, y = 0.5 * j;
            pts.insert(pts.end(), {o[0] + x, o[1] + y, 0.5 * x - 0.25 * y + 1});
        }
    }
    Bsf s;
    int made = 0;
    double ur[2], vr[2];
    ASSERT_EQ(cagd2CrePolyBsf2(63, pts.data(), o, kAxes, 3, 3, 2, 2, 1e-6, 1e-6, 1.0, 0.1, &made, &s, ur, vr), 0);
    EXPECT_EQ(made, 1);
    EXPECT_DOUBLE_EQ(s.brku[0], ur[0]);
    EXPECT_DOUBLE_EQ(s.brku[s.nsgmu], ur[1]);
    EXPECT_GT(ur[1] - ur[0], 4.0); // chord length of the widened, tilted grid
    // Every surface point lies on the plane, in global coordinates.
    for (int j = 0; j <= 4; ++j) {
        for (int i = 0; i <= 4; ++i) {
            const double uv[2] = {ur[0] + (ur[1] - ur[0]) * i / 4, vr[0] + (vr[1] - vr[0]) * j / 4};
            double p[3];
            ASSERT_EQ(cagdEvalBsf(s, uv, p), 0);
            EXPECT_NEAR(p[2], 0.5 * (p[0] - o[0]) - 0.25 * (p[1] - o[1]) + 1, 1e-6);
        }
    }
    cagdFreBsf(&s);

    // Loop vertices: eight or more give the fit, seven the plane over the
    // polynomial surface's ranges.
    const std::vector<double> loop = loopVertices(24);
    double mean = -1;
    ASSERT_EQ(cagd2CreBoundBsf2(24, loop.data(), kO, kAxes, 3, 3, 3, 3, 1e-3, 1e-3, 0.01, 0.1, &made, &s, &mean), 0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(s.mu, 3);
    EXPECT_LT(mean, 0.05);
    cagdFreBsf(&s);
    const std::vector<double> seven = loopVertices(7);
    ASSERT_EQ(cagd2CreBoundBsf2(7, seven.data(), kO, kAxes, 3, 3, 2, 2, 1e-3, 1e-3, 0.01, 0.1, &made, &s, &mean), 0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(s.mu, 1);
    cagdFreBsf(&s);
    ASSERT_EQ(cagd2CrePolyBsf2(7, seven.data(), kO, kAxes, 3, 3, 2, 2, 1e-3, 1e-3, 0.01, 0.1, &made, &s, ur, vr), 0);
    cagdFreBsf(&s);
    Bsf plane;
    ASSERT_EQ(cagd2CreBoundBsf2(7, seven.data(), kO, kAxes, 3, 3, 2, 2, 1e-3, 1e-3, 0.01, 0.1, &made, &plane, &mean),
              0);
    EXPECT_DOUBLE_EQ(plane.brku[0], ur[0]);
    EXPECT_DOUBLE_EQ(plane.brkv[1], vr[1]);
    cagdFreBsf(&plane);

    // Refused input: no points, no segments. Nothing made, nothing kept.
    for (const auto& [n, nsgm] : {std::pair{0, 2}, std::pair{24, 0}}) {
        made = 5;
        EXPECT_NE(cagd2CreBoundBsf2(n, loop.data(), kO, kAxes, 3, 3, nsgm, 2, 1e-3, 1e-3, 0.01, 0.1, &made, &s, &mean),
                  0);
        EXPECT_EQ(made, 0);
        EXPECT_EQ(s.cp, nullptr);
    }
}

} // namespace
