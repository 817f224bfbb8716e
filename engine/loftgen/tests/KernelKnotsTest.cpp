#include "KernelFixtures.h"
#include "kernel/Knots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(KernelKnots, KnotsToBreakpoints) {
    struct Case {
        std::vector<double> knots;
        std::vector<double> sorted;
        std::vector<double> brk;
        std::vector<int> mlt;
    };
    const std::vector<Case> cases = {
        {{3, 0, 0, 3, 0, 3, 0, 3}, {0, 0, 0, 0, 3, 3, 3, 3}, {0, 3}, {4, 4}},
        {{7}, {7}, {7}, {1}},
        {{0, 5e-101}, {0, 5e-101}, {0}, {2}},
        {{2, 1, 0, 1}, {0, 1, 1, 2}, {0, 1, 2}, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        std::vector<double> k = c.knots;
        std::vector<double> brk(k.size());
        std::vector<int> mlt(k.size());
        int nbrk = 0;
        ASSERT_EQ(cagdKnotToBrkpt(static_cast<int>(k.size()), k.data(), &nbrk, brk.data(), mlt.data()), 0);
        EXPECT_EQ(k, c.sorted);
        ASSERT_EQ(nbrk, static_cast<int>(c.brk.size()));
        EXPECT_EQ(cagdCountBrkpt(static_cast<int>(k.size()), k.data()), nbrk);
        for (int i = 0; i < nbrk; ++i) {
            EXPECT_EQ(brk[i], c.brk[i]);
            EXPECT_EQ(mlt[i], c.mlt[i]);
        }
    }
    int nbrk = 5;
    EXPECT_EQ(cagdKnotToBrkpt(0, nullptr, &nbrk, nullptr, nullptr), 1);
    EXPECT_EQ(cagdCountBrkpt(0, nullptr), 1);
}

TEST(KernelKnots, SetCurveDataAndRoomChecks) {
    Bcv c;
    std::vector<double> knots = {0, 0, 0, 0, 1, 2, 2, 2, 2};
    const std::vector<double> cp(15, 1.0);
    ASSERT_EQ(cagdAlcBcv(5, 0, 2, 9, &c), 0);
    ASSERT_EQ(cagdSetBcvData(3, 9, knots.data(), 5, cp.data(), &c), 0);
    EXPECT_EQ(c.nsgm, 2);
    EXPECT_EQ(c.m, 3);
    EXPECT_EQ(c.nwgt, 0);
    EXPECT_EQ((std::vector<double>(c.brk, c.brk + 3)), (std::vector<double>{0, 1, 2}));
    EXPECT_EQ((std::vector<int>(c.mlt, c.mlt + 3)), (std::vector<int>{4, 1, 4}));
    cagdFreBcv(&c);

    // Room sized for fewer breakpoints or knots than given: refused, nothing written past.
    ASSERT_EQ(cagdAlcBcv(5, 0, 1, 9, &c), 0);
    EXPECT_EQ(cagdSetBcvData(3, 9, knots.data(), 5, cp.data(), &c), 1);
    c.m = 3;
    cagdFreBcv(&c);
    ASSERT_EQ(cagdAlcBcv(5, 0, 2, 8, &c), 0);
    EXPECT_EQ(cagdSetBcvData(3, 9, knots.data(), 5, cp.data(), &c), 1);
    c.m = 3;
    cagdFreBcv(&c);
}

TEST(KernelKnots, SetSurfaceKnotsSortsBothDirections) {
    Bsf s;
    std::vector<double> ku = {1, 0, 1, 0};
    std::vector<double> kv = {0, 0, 0, 2, 1, 2, 2};
    const std::vector<double> cp(3 * 2 * 4, 0.5);
    const std::vector<double> w(8, 2.0);
    ASSERT_EQ(cagdAlcBsf(2, 4, 2, 4, 1, 2, 4, 7, &s), 0);
    EXPECT_EQ(cagdSetBsfKnot(1, 2, 4, ku.data(), 7, kv.data(), 2, 4, cp.data(), 2, 4, nullptr, &s), 2);
    ASSERT_EQ(cagdSetBsfKnot(1, 2, 4, ku.data(), 7, kv.data(), 2, 4, cp.data(), 2, 4, w.data(), &s), 0);
    EXPECT_EQ(ku, (std::vector<double>{0, 0, 1, 1}));
    EXPECT_EQ(s.nsgmu, 1);
    EXPECT_EQ(s.nsgmv, 2);
    EXPECT_EQ(s.mltv[1], 1);
    EXPECT_EQ(s.brkv[2], 2.0);
    EXPECT_EQ(s.wgt[7], 2.0);
    EXPECT_EQ(cagdFreBsf(&s), 0);
}

TEST(KernelKnots, UniformBreakpoints) {
    struct Case {
        double ku, kv, scale;
        double lu, lv;
        int minb, maxb;
        int nbu, nbv;
    };
    // Flat (radius 10000) gives the minimum; length 1 is capped at one
    // segment; sharp curvature (radius 0.1) is capped by the maximum; a long
    // thin range is balanced.
    const std::vector<Case> cases = {
        {0.0, 0.0, 1.0, 10, 10, 3, 17, 3, 3},
        {20.0, 20.0, 1.0, 1, 1, 2, 17, 2, 2},
        {20.0, 20.0, 1.0, 40, 40, 3, 17, 17, 17},
        {0.0, 20.0, 1.0, 20, 4, 3, 17, 5, 4},
    };
    for (const Case& c : cases) {
        const double curv[2] = {c.ku, c.kv};
        const double ur[2] = {1.0, 1.0 + c.lu};
        const double vr[2] = {-2.0, -2.0 + c.lv};
        std::vector<double> bu(c.maxb), bv(c.maxb);
        int nbu = 0, nbv = 0;
        ASSERT_EQ(cagdBrkptUniform(curv, c.scale, 2, 2, ur, vr, c.minb, c.maxb, &nbu, bu.data(), c.minb, c.maxb,
                                   &nbv, bv.data()),
                  0);
        EXPECT_EQ(nbu, c.nbu) << c.lu;
        EXPECT_EQ(nbv, c.nbv) << c.lv;
        EXPECT_DOUBLE_EQ(bu[0], ur[0]);
        EXPECT_DOUBLE_EQ(bu[nbu - 1], ur[1]);
        EXPECT_DOUBLE_EQ(bv[nbv - 1], vr[1]);
    }
    const double curv[2] = {1, 1};
    const double empty[2] = {1, 1};
    const double ok[2] = {0, 1};
    double b[4];
    int nu = 0, nv = 0;
    EXPECT_EQ(cagdBrkptUniform(curv, 1.0, 2, 2, empty, ok, 3, 4, &nu, b, 3, 4, &nv, b), 1);
}

} // namespace
