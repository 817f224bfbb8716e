#include "kernel/Evaluate.h"
#include "kernel/PartialRevolve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Axis along (0, 0, 1) through (1, 2, 3); angle 0 along x, 90 along y.
const double kOrigin[3] = {1, 2, 3};
const double kAxes[9] = {0, 0, 1, 1, 0, 0, 0, 1, 0};

double axisDistance(const double* p) {
    return std::hypot(p[0] - kOrigin[0], p[1] - kOrigin[1]);
}

TEST(KernelPartialRevolve, CylinderArcsKnotsAndRadius) {
    struct Case {
        double a0, a1;
        int ncpv;
        std::vector<int> mltv;
    };
    const double R = 2.5;
    const double h[2] = {-1, 4};
    for (const Case& c : {Case{0, 60, 3, {3, 3}}, Case{0, 61, 5, {3, 2, 3}}, Case{0, 360, 13, {3, 2, 2, 2, 2, 2, 3}}}) {
        Bsf s;
        int done = 0;
        const double a[2] = {c.a0, c.a1};
        ASSERT_EQ(cagdCrePartialCylinderFrame(kOrigin, kAxes, R, a, h, &done, &s), 0);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(s.ncpu, 2);
        EXPECT_EQ(s.ncpv, c.ncpv);
        EXPECT_EQ(s.mu, 1);
        EXPECT_EQ(s.mv, 2);
        ASSERT_EQ(s.nsgmv + 1, static_cast<int>(c.mltv.size()));
        for (int i = 0; i <= s.nsgmv; ++i) {
            EXPECT_EQ(s.mltv[i], c.mltv[i]);
        }
        const double arc = R * (c.a1 - c.a0) * std::acos(-1.0) / 180.0;
        EXPECT_NEAR(s.brkv[0], -arc / 2, 1e-12);
        EXPECT_NEAR(s.brku[1], 2.5, 1e-15);
        if (s.nsgmv == 2) {
            EXPECT_NEAR(s.brkv[1], 0.0, 1e-12);
        }
        const double half = (c.a1 - c.a0) / (s.nsgmv * 2) * std::acos(-1.0) / 180.0;
        EXPECT_NEAR(s.wgt[2], std::cos(half), 1e-15);
        for (int j = 0; j <= 24; ++j) {
            for (int i = 0; i <= 4; ++i) {
                const double uv[2] = {-2.5 + 5.0 * i / 4, -arc / 2 + arc * j / 24};
                double p[3];
                ASSERT_EQ(cagdEvalBsf(s, uv, p), 0);
                EXPECT_NEAR(axisDistance(p), R, 1e-12);
            }
        }
        if (c.a1 == 360) {
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(s.cp[k], s.cp[3 * 2 * (s.ncpv - 1) + k], 1e-12);
            }
        }
        cagdFreBsf(&s);
    }
}

TEST(KernelPartialRevolve, ConeAndRefusedInput) {
    Bsf s;
    int done = 0;
    const double a[2] = {10, 100}, h[2] = {1, 3};
    ASSERT_EQ(cagdCrePartialConeFrame(kOrigin, kAxes, 45.0, a, h, &done, &s), 0);
    EXPECT_EQ(done, 1);
    for (const double u : {-1.0, 1.0}) {
        for (int j = 0; j <= 10; ++j) {
            const double v = s.brkv[0] + (s.brkv[s.nsgmv] - s.brkv[0]) * j / 10;
            const double uv[2] = {u, v};
            double p[3];
            cagdEvalBsf(s, uv, p);
            EXPECT_NEAR(axisDistance(p), u < 0 ? 1.0 : 3.0, 1e-12);
            EXPECT_NEAR(p[2] - kOrigin[2], u < 0 ? 1.0 : 3.0, 1e-12);
        }
    }
    cagdFreBsf(&s);
    const double none[2] = {30, 30}, flat[2] = {2, 2};
    EXPECT_EQ(cagdCrePartialCylinderFrame(kOrigin, kAxes, 1.0, none, h, &done, &s), 10);
    EXPECT_EQ(cagdCrePartialCylinderFrame(kOrigin, kAxes, 1.0, a, flat, &done, &s), 10);
    EXPECT_EQ(cagdCrePartialConeFrame(kOrigin, kAxes, 90.0, a, h, &done, &s), 10);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(s.cp, nullptr);
}

// The shape-record entry points read the frame rows, radius and half-angle.
TEST(KernelPartialRevolve, ShapeRecordEntryPoints) {
    PrimShape shape;
    for (int k = 0; k < 3; ++k) {
        shape.axis0[k] = kAxes[k];
        shape.axis1[k] = kAxes[3 + k];
        shape.axis2[k] = kAxes[6 + k];
        shape.origin[k] = kOrigin[k];
    }
    shape.radius = 2.5;
    shape.halfangle = 30.0;
    const double a[2] = {-20, 130}, h[2] = {0.5, 2};
    for (const bool cone : {false, true}) {
        Bsf fromShape, fromFrame;
        int d1 = 0, d2 = 0;
        if (cone) {
            ASSERT_EQ(cagdCrePartialCone(shape, a, h, &d1, &fromShape), 0);
            ASSERT_EQ(cagdCrePartialConeFrame(kOrigin, kAxes, 30.0, a, h, &d2, &fromFrame), 0);
        } else {
            ASSERT_EQ(cagdCrePartialCylinder(shape, a, h, &d1, &fromShape), 0);
            ASSERT_EQ(cagdCrePartialCylinderFrame(kOrigin, kAxes, 2.5, a, h, &d2, &fromFrame), 0);
        }
        EXPECT_EQ(d1, 1);
        ASSERT_EQ(fromShape.ncpu * fromShape.ncpv, fromFrame.ncpu * fromFrame.ncpv);
        for (int i = 0; i < 3 * fromShape.ncpu * fromShape.ncpv; ++i) {
            EXPECT_DOUBLE_EQ(fromShape.cp[i], fromFrame.cp[i]);
        }
        const double uv[2] = {fromShape.brku[0], 0.0};
        double p[3];
        ASSERT_EQ(cagdEvalBsf(fromShape, uv, p), 0);
        EXPECT_NEAR(axisDistance(p), cone ? 0.5 * std::tan(std::acos(-1.0) / 6) : 2.5, 1e-12);
        cagdFreBsf(&fromShape);
        cagdFreBsf(&fromFrame);
    }
    shape.halfangle = 0.0;
    Bsf s;
    int done = 7;
    EXPECT_EQ(cagdCrePartialCone(shape, a, h, &done, &s), 10);
    EXPECT_EQ(done, 0);
}

} // namespace
