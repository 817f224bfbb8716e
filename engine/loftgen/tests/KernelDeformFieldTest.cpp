#include "kernel/DeformField.h"
#include "kernel/Evaluate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

const double kUnit[2] = {0, 4};  // 5 x 5 nodes at integer positions

TEST(KernelDeformField, NearFixedPointBoxIsHalfOpen) {
    const double pt[2] = {2, 2};
    std::vector<std::uint8_t> f(25);
    cagd2ExtraBoundGridPoint(5, 5, kUnit, kUnit, 1.0, 1.0, 1, pt, f.data());
    // Columns and rows 2..3: the node one step left of the point is free, the one right of it marked.
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(f[i * 5 + j], (i >= 2 && i <= 3 && j >= 2 && j <= 3) ? 1 : 0) << i << " " << j;
        }
    }
}

TEST(KernelDeformField, ScanLineClassesAndVertexMerging) {
    // Diamond through grid nodes: rows 0 and 4 touch a single vertex (one
    // merged crossing, odd, skipped); row 2 passes straight through two. A
    // node counts crossings strictly below it, so nodes on the far side of
    // the boundary count as inside.
    const std::vector<double> diamond = {2, 0, 4, 2, 2, 4, 0, 2, 2, 0};
    const std::vector<std::uint8_t> ends = {0, 0, 0, 0, 1};
    std::vector<std::uint8_t> cls(25);
    cagd2ExtraInnerGridPoint(5, 5, kUnit, kUnit, 5, ends.data(), diamond.data(), cls.data());
    const int expect[5][5] = {
        {0, 0, 0, 0, 0}, {0, 0, 2, 1, 0}, {0, 2, 2, 2, 1}, {0, 1, 2, 2, 0}, {0, 0, 1, 0, 0},
    };
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            EXPECT_EQ(cls[i * 5 + j], expect[i][j]) << i << " " << j;
        }
    }
    // Square loop off the nodes; fixed flags only deep inside, away from its points.
    const double sq[2] = {0, 8};
    std::vector<double> loop;
    for (int k = 0; k <= 8; ++k) loop.insert(loop.end(), {0.5 + 0.875 * k, 0.5});
    for (int k = 1; k <= 8; ++k) loop.insert(loop.end(), {7.5, 0.5 + 0.875 * k});
    for (int k = 1; k <= 8; ++k) loop.insert(loop.end(), {7.5 - 0.875 * k, 7.5});
    for (int k = 1; k <= 8; ++k) loop.insert(loop.end(), {0.5, 7.5 - 0.875 * k});
    const int npt = static_cast<int>(loop.size() / 2);
    std::vector<std::uint8_t> le(npt, 0);
    le.back() = 1;
    std::vector<std::uint8_t> flags(81);
    cagd2ExtraFixedGridPoint(9, 9, sq, sq, npt, le.data(), loop.data(), flags.data());
    for (int i = 0; i < 9; ++i) {
        for (int j = 0; j < 9; ++j) {
            const bool deep = i >= 2 && i <= 6 && j >= 2 && j <= 6;
            EXPECT_EQ(flags[i * 9 + j], deep ? 1 : 0) << i << " " << j;
        }
    }
}

TEST(KernelDeformField, HeightsReachLoopAndVanishInside) {
    const double r[2] = {0, 8};
    std::vector<double> pts;
    auto add = [&](double x, double y) { pts.insert(pts.end(), {x, y, 1.0}); };
    for (int k = 0; k <= 8; ++k) add(0.5 + 0.875 * k, 0.5);
    for (int k = 1; k <= 8; ++k) add(7.5, 0.5 + 0.875 * k);
    for (int k = 1; k <= 8; ++k) add(7.5 - 0.875 * k, 7.5);
    for (int k = 1; k <= 8; ++k) add(0.5, 7.5 - 0.875 * k);
    const int npt = static_cast<int>(pts.size() / 3);
    std::vector<std::uint8_t> le(npt, 0);
    le.back() = 1;
    std::vector<double> h(81, -5.0);
    ASSERT_EQ(cagdDeformLsqBsf(9, 9, r, r, npt, le.data(), pts.data(), 3, 3, 4, 4, 0.01, 0.01, 0.001, h.data()), 0);
    EXPECT_LT(std::fabs(h[4 * 9 + 4]), 0.2);
    // Next to the loop (half a step from its side) the field is near the
    // loop's height; deep inside it is pulled to 0.
    for (const int k : {4 * 9 + 1, 4 * 9 + 7, 1 * 9 + 4, 7 * 9 + 4}) {
        EXPECT_GT(h[k], 0.4) << k;
        EXPECT_NEAR(h[k], h[4 * 9 + 1], 0.01) << k;  // the square loop is symmetric
    }
    for (const double v : h) {
        EXPECT_TRUE(std::isfinite(v));
    }
    EXPECT_EQ(cagdDeformLsqBsf(1, 9, r, r, npt, le.data(), pts.data(), 3, 3, 4, 4, 0.01, 0.01, 0.001, h.data()), 10);

    Bsf flat;
    ASSERT_EQ(cagdCreGridBsf(3, 2, 2, r, 2, 0, 3, r, &flat), 0);
    EXPECT_EQ(flat.ncpu, 5);
    EXPECT_EQ(flat.ncpv, 7);
    EXPECT_DOUBLE_EQ(flat.cp[3], 2.0);
    EXPECT_EQ(flat.mltv[1], 2);
    cagdFreBsf(&flat);
    EXPECT_EQ(cagdCreGridBsf(3, 3, 2, r, 2, 0, 3, r, &flat), 10);
}

} // namespace
