// Chord-length grid parameters: centring, the kept centre pair, averaging
// over rows of different spacing, coincident points and bad sizes.
#include "kernel/GridPara.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

std::vector<double> makeGrid(int nu, int nv, const std::function<void(int, int, double*)>& at) {
    std::vector<double> p(3 * static_cast<std::size_t>(nu) * nv);
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            at(i, j, &p[3 * (static_cast<std::size_t>(j) * nu + i)]);
        }
    }
    return p;
}

} // namespace

TEST(KernelGridPara, UniformGridIsCentredOnZero) {
    const double h = 0.25;
    for (const auto& [nu, nv] : {std::pair{5, 3}, std::pair{4, 6}}) {
        const auto p = makeGrid(nu, nv, [h](int i, int j, double* q) {
            q[0] = 1.0 + i * h;
            q[1] = -2.0 + j * h;
            q[2] = 0.5;
        });
        std::vector<double> para(2 * static_cast<std::size_t>(nu) * nv);
        double ur[2];
        double vr[2];
        ASSERT_EQ(cagdCalcGridPara(nu, nv, p.data(), para.data(), ur, vr), 0);
        for (int j = 0; j < nv; ++j) {
            for (int i = 0; i < nu; ++i) {
                EXPECT_NEAR(para[2 * (j * nu + i)], i * h - (nu - 1) * h / 2, 1e-15);
                EXPECT_NEAR(para[2 * (j * nu + i) + 1], j * h - (nv - 1) * h / 2, 1e-15);
            }
        }
        EXPECT_NEAR(ur[0], -(nu - 1) * h / 2, 1e-15);
        EXPECT_NEAR(ur[1], (nu - 1) * h / 2, 1e-15);
        EXPECT_NEAR(vr[0], -(nv - 1) * h / 2, 1e-15);
        EXPECT_NEAR(vr[1], (nv - 1) * h / 2, 1e-15);
    }
}

TEST(KernelGridPara, CentrePointKeepsItsPairAndRowsAreAveraged) {
    // Row j is stretched by (1 + j) along u, so each u interval is the mean
    // over the rows; v steps are 1.
    const int nu = 4;
    const int nv = 3;
    const auto p = makeGrid(nu, nv, [](int i, int j, double* q) {
        q[0] = 0.3 * i * (1 + j);
        q[1] = j;
        q[2] = 0.0;
    });
    std::vector<double> init(2 * nu * nv, 0.0);
    const int centre = 1 * nu + 2;  // (nu / 2, nv / 2): the right of the middle columns
    init[2 * centre] = 0.1;
    init[2 * centre + 1] = 0.7;
    std::vector<double> para(2 * nu * nv);
    double ur[2];
    double vr[2];
    ASSERT_EQ(cagdCalcGridPara2(nu, nv, p.data(), init.data(), para.data(), ur, vr), 0);
    EXPECT_EQ(para[2 * centre], 0.1);
    EXPECT_EQ(para[2 * centre + 1], 0.7);
    const double du = 0.3 * (1 + 2 + 3) / 3.0;  // mean u chord over the rows
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            EXPECT_NEAR(para[2 * (j * nu + i)], 0.1 + (i - 2) * du, 1e-15);
        }
    }
    // v chords differ by column (u offsets grow with j); check against the
    // column mean directly for the first interval.
    double dv = 0.0;
    for (int i = 0; i < nu; ++i) {
        const double dx = 0.3 * i;
        dv += std::sqrt(dx * dx + 1.0);
    }
    dv /= nu;
    EXPECT_NEAR(para[2 * (0 * nu + 2) + 1], 0.7 - dv, 1e-15);
    EXPECT_NEAR(ur[0], 0.1 - 2 * du, 1e-15);
    EXPECT_NEAR(ur[1], 0.1 + du, 1e-15);
    EXPECT_NEAR(vr[0], 0.7 - dv, 1e-15);
}

TEST(KernelGridPara, CoincidentPointsAndBadSizes) {
    const auto p = makeGrid(3, 3, [](int, int, double* q) {
        q[0] = 2.0;
        q[1] = 2.0;
        q[2] = 2.0;
    });
    std::vector<double> init(18, 0.0);
    init[2 * 4] = -1.5;
    init[2 * 4 + 1] = 4.0;
    std::vector<double> para(18, 9.0);
    double ur[2];
    double vr[2];
    ASSERT_EQ(cagdCalcGridPara(3, 3, p.data(), para.data(), ur, vr), 0);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(para[2 * k], 0.0);
        EXPECT_EQ(para[2 * k + 1], 0.0);
    }
    ASSERT_EQ(cagdCalcGridPara2(3, 3, p.data(), init.data(), para.data(), ur, vr), 0);
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(para[2 * k], -1.5);
        EXPECT_EQ(para[2 * k + 1], 4.0);
    }
    for (const auto& [nu, nv] : {std::pair{1, 3}, std::pair{3, 1}, std::pair{0, 0}, std::pair{-2, 4}}) {
        EXPECT_EQ(cagdCalcGridPara(nu, nv, p.data(), para.data(), ur, vr), 1);
        EXPECT_EQ(cagdCalcGridPara2(nu, nv, p.data(), init.data(), para.data(), ur, vr), 1);
    }
}
