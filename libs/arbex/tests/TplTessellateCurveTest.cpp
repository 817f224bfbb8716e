// Curve parameters spaced evenly along the length.

#include <gtest/gtest.h>

#include <cmath>

#include <numerix/LogCapture.h>

#include "FunctionCurve.h"
#include "tessellation/TplTessellationOperator.h"

using Arbex::TplTessellationOperator;
using ArbexTest::FunctionCurve;
using P3 = Numerix::PointT<double, 3>;

namespace {

FunctionCurve line(double length) {
    return FunctionCurve([length](double t) { return P3(length * t, 0.5 * length * t, 0.0) * (1.0 / std::sqrt(1.25)); });
}

FunctionCurve circle(double radius) {
    return FunctionCurve([radius](double t) { return P3(radius * std::cos(t), radius * std::sin(t), 1.0); });
}

} // namespace

TEST(TplTessellateCurve, LinePointCountsFollowThePitch) {
    struct Row {
        double length, pitch;
        std::size_t count;
    };
    // N = floor(L / pitch + 0.5) + 1, at least 3.
    const Row rows[] = {{25, 10, 4}, {4, 10, 3}, {14.9, 10, 3}, {15, 10, 3}, {15.1, 10, 3}, {35, 10, 5}, {100, 1, 101}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "L " << r.length << " pitch " << r.pitch);
        const FunctionCurve c = line(r.length);
        const double range[2] = {0.0, 1.0};
        std::vector<double> t = {42.0};
        ASSERT_EQ(TplTessellationOperator::tessellateCurve(c, range, 0, 2, 0.01, r.pitch, t), Arbex::eTplSuccess);
        ASSERT_EQ(t.size(), r.count);
        EXPECT_EQ(t.front(), 0.0);
        EXPECT_NEAR(t.back(), 1.0, 1e-12);
        for (std::size_t i = 0; i < t.size(); ++i) EXPECT_NEAR(t[i], double(i) / double(r.count - 1), 1e-12);
    }
}

TEST(TplTessellateCurve, CirclesAreEvenAlongTheCircumference) {
    const FunctionCurve c = circle(5.0);
    struct Row {
        const char* name;
        double a, b, tolerance;
        Arbex::ETplReturn status;
    };
    const Row rows[] = {
        {"full circle", 0.0, 2.0 * M_PI, 1e-4, Arbex::eTplSuccess},
        {"arc backwards", 2.0, 0.5, 1e-4, Arbex::eTplSuccess},
        // Tolerance 0: every midpoint lies off its chord, the refinement
        // runs to its point limit, and the result is still even.
        {"tolerance 0", 0.0, 2.0 * M_PI, 0.0, static_cast<Arbex::ETplReturn>(4)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const double range[2] = {r.a, r.b};
        std::vector<double> forward, backward;
        ASSERT_EQ(TplTessellationOperator::tessellateCurve(c, range, 0, 2, r.tolerance, 0.5, forward), r.status);
        ASSERT_EQ(TplTessellationOperator::tessellateCurve(c, range, 1, 2, r.tolerance, 0.5, backward), r.status);
        const double length = 5.0 * std::fabs(r.b - r.a);
        ASSERT_EQ(forward.size(), static_cast<std::size_t>(std::floor(length / 0.5 + 0.5)) + 1);
        EXPECT_EQ(forward.front(), r.a);
        EXPECT_NEAR(forward.back(), r.b, 1e-9);
        // Parameter steps equal: arc length is linear in the angle.
        const double step = (r.b - r.a) / double(forward.size() - 1);
        for (std::size_t i = 0; i < forward.size(); ++i) EXPECT_NEAR(forward[i], r.a + step * double(i), 1e-3 * std::fabs(step));
        EXPECT_EQ(backward, std::vector<double>(forward.rbegin(), forward.rend()));
    }
}

TEST(TplTessellateCurve, ShortAndCollapsedCurves) {
    const double range[2] = {0.0, 1.0};
    std::vector<double> t;
    // Shorter than one and a half pitches: start, half length, end.
    const FunctionCurve parabola([](double s) { return P3(s, s * s, 0.0); });
    ASSERT_EQ(TplTessellationOperator::tessellateCurve(parabola, range, 0, 2, 1e-6, 10.0, t), Arbex::eTplSuccess);
    ASSERT_EQ(t.size(), 3u);
    // Arc length of y = x^2 from 0 to x, in closed form.
    const auto arc = [](double x) { return 0.5 * x * std::sqrt(1 + 4 * x * x) + 0.25 * std::asinh(2 * x); };
    EXPECT_NEAR(arc(t[1]), 0.5 * arc(1.0), 1e-6);
    // A curve that is one point: start, middle, end, status 0.
    const FunctionCurve point([](double) { return P3(1, 2, 3); });
    ASSERT_EQ(TplTessellationOperator::tessellateCurve(point, range, 0, 2, 1e-6, 1.0, t), Arbex::eTplSuccess);
    EXPECT_EQ(t, (std::vector<double>{0.0, 0.5, 1.0}));
}

TEST(TplTessellateCurve, RefusalsAndFailuresLeaveTheOutputEmpty) {
    const double range[2] = {0.0, 1.0};
    struct Row {
        const char* name;
        FunctionCurve curve;
        const double* range;
        double pitch;
        Arbex::ETplReturn status;
    };
    Row rows[] = {
        {"pitch 0", line(10), range, 0.0, Arbex::eTplOutOfRange},
        {"negative pitch", line(10), range, -1.0, Arbex::eTplOutOfRange},
        {"NaN pitch", line(10), range, std::nan(""), Arbex::eTplOutOfRange},
        {"pitch far too fine", line(1e6), range, 1e-9, Arbex::eTplOutOfRange},
        {"no range", line(10), nullptr, 1.0, Arbex::eTplOutOfRange},
        // Evaluation failures keep their converted status: -100 stays, -7 is
        // no topology status and becomes -50.
        {"fails at the middle", FunctionCurve([](double s) { return P3(s, 0, 0); }, 0.5, 0.5), range, 0.1,
         static_cast<Arbex::ETplReturn>(-100)},
        {"foreign failure", FunctionCurve([](double s) { return P3(s, s * s, 0); }, 0.3, 0.31, -7), range, 0.1,
         Arbex::eTplOtherFailure},
    };
    for (Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<double> t = {1.0, 2.0};
        EXPECT_EQ(TplTessellationOperator::tessellateCurve(r.curve, r.range, 0, 2, 1e-6, r.pitch, t), r.status);
        EXPECT_TRUE(t.empty());
    }
}

TEST(TplTessellateCurve, TracesBeginAndEndWithoutStatusLine) {
    Numerix::LogCapture capture("Arbex::TplTessellationOperator::tessellateCurve", 0);
    const FunctionCurve c = line(3);
    const double range[2] = {0.0, 1.0};
    std::vector<double> t;
    ASSERT_EQ(TplTessellationOperator::tessellateCurve(c, range, 0, 2, 1e-3, 1.0, t), Arbex::eTplSuccess);
    EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{L"--- begin Arbex::TplTessellationOperator::tessellateCurve ---",
                                                          L"--- end Arbex::TplTessellationOperator::tessellateCurve ---"}));
}
