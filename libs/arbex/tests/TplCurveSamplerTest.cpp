// The tessellator's curve sampling: refinement by deviation, equal pitch and
// maximum pitch, along edges, uv curves and split lines.

#include <gtest/gtest.h>

#include <cmath>

#include <numerix/MathematicalOperator.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeometricFactory.h>

#include "FaceFixtures.h"
#include "FunctionCurve.h"
#include "tessellation/GeoLineFunction.h"
#include "tessellation/TplCurveSampler.h"

using Arbex::TplCurveSampler;
using Arbex::TplCurveSamplingSettingsS;
using ArbexTest::FunctionCurve;
using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

namespace {

TplCurveSampler sampler(int mode, double edgeTolerance = 1e-3, double faceTolerance = 1e-3) {
    TplCurveSamplingSettingsS s;
    s.splitMode = mode;
    s.edgeTolerance = edgeTolerance;
    s.faceTolerance = faceTolerance;
    return TplCurveSampler(s);
}

FunctionCurve straight(double length) {
    return FunctionCurve([length](double t) { return P3(0.6 * length * t, 0.8 * length * t, 0.0); });
}

const double kUnit[2] = {0.0, 1.0};

} // namespace

TEST(TplCurveSampler, SampleCountsBySplitMode) {
    struct Row {
        const char* name;
        int mode;
        double length, pitch;
        std::size_t count;
    };
    const Row rows[] = {
        {"deviation only: the three seeds", 1, 50, 10, 3},
        {"unknown mode acts as 1", 7, 50, 10, 3},
        {"equal pitch L 25 pitch 10", 2, 25, 10, 4},
        {"equal pitch L 4 pitch 10", 2, 4, 10, 3},
        {"maximum pitch: halves of 2.5 get one each", 3, 2.5, 1, 5},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const FunctionCurve c = straight(r.length);
        std::vector<P3> points = {P3(9, 9, 9)};
        std::vector<double> t = {9};
        ASSERT_EQ(sampler(r.mode).tessellateCurve(c, kUnit, false, r.pitch, points, t, false), Arbex::eTplSuccess);
        ASSERT_EQ(t.size(), r.count);
        ASSERT_EQ(points.size(), r.count);
        EXPECT_EQ(t.front(), 0.0);
        EXPECT_NEAR(t.back(), 1.0, 1e-12);
        for (std::size_t i = 1; i < t.size(); ++i)
            EXPECT_NEAR(points[i].distance(points[i - 1]), r.length / double(r.count - 1), 1e-9);
    }
}

TEST(TplCurveSampler, DeviationReverseAppendAndLimits) {
    // A parabola: split exactly where the midpoint leaves the chord by more
    // than the tolerance, never where it equals it.
    const FunctionCurve bow([](double t) { return P3(t, 4.0 * t * (1.0 - t), 0.0); });
    P3 a, b, q, nearest;
    bow.evalPoint(0.0, a);
    bow.evalPoint(0.5, b);
    bow.evalPoint(0.25, q);
    double d = 0.0;
    ASSERT_EQ(Numerix::MathematicalOperator::getNearestPntOfLineSegment(a, b, q, nearest, d), 0);
    std::vector<P3> points;
    std::vector<double> t;
    ASSERT_EQ(sampler(1, d).tessellateCurve(bow, kUnit, false, 1.0, points, t, false), Arbex::eTplSuccess);
    EXPECT_EQ(t.size(), 3u) << "deviation equal to the tolerance: no split";
    ASSERT_EQ(sampler(1, d * (1 - 1e-9)).tessellateCurve(bow, kUnit, false, 1.0, points, t, false), Arbex::eTplSuccess);
    EXPECT_EQ(t.size(), 5u);

    // A circle within 1e-4, forward, reversed and appended.
    const FunctionCurve circle([](double s) { return P3(2 * std::cos(s), 2 * std::sin(s), 0); });
    const double range[2] = {0.0, 3.0};
    std::vector<double> forward, backward = {42.0};
    ASSERT_EQ(sampler(1, 1e-4).tessellateCurve(circle, range, false, 1.0, points, forward, false), Arbex::eTplSuccess);
    for (std::size_t i = 1; i < points.size(); ++i) {
        const double chord = points[i].distance(points[i - 1]);
        EXPECT_LE(2.0 - std::sqrt(4.0 - 0.25 * chord * chord), 1e-4 + 1e-12);
    }
    std::vector<P3> more = {P3(1, 1, 1)};
    ASSERT_EQ(sampler(1, 1e-4).tessellateCurve(circle, range, true, 1.0, more, backward, true), Arbex::eTplSuccess);
    ASSERT_EQ(backward.size(), forward.size() + 1);
    EXPECT_EQ(backward[0], 42.0);
    EXPECT_EQ(std::vector<double>(backward.begin() + 1, backward.end()),
              std::vector<double>(forward.rbegin(), forward.rend()));
    // Tolerance 0: stopped at a limit, 4, output still made.
    ASSERT_EQ(sampler(1, 0.0).tessellateCurve(circle, range, false, 1.0, points, t, false), static_cast<Arbex::ETplReturn>(4));
    EXPECT_GT(t.size(), 10000u);
    // A curve of no length keeps its samples in equal-pitch mode.
    const FunctionCurve dot([](double) { return P3(1, 2, 3); });
    ASSERT_EQ(sampler(2).tessellateCurve(dot, kUnit, false, 1.0, points, t, false), Arbex::eTplSuccess);
    EXPECT_EQ(t, (std::vector<double>{0.0, 0.5, 1.0}));
}

TEST(TplCurveSampler, FailuresAppendNothing) {
    const FunctionCurve broken([](double s) { return P3(s, s * s, 0); }, 0.5, 0.5, -7);
    struct Row {
        const char* name;
        const FunctionCurve* curve;
        int mode;
        double pitch;
        Arbex::ETplReturn status;
    };
    const FunctionCurve fine = straight(10);
    const Row rows[] = {
        {"evaluation fails at the middle: its status, unconverted", &broken, 1, 1.0, static_cast<Arbex::ETplReturn>(-7)},
        {"equal pitch with pitch 0", &fine, 2, 0.0, Arbex::eTplOutOfRange},
        {"maximum pitch with a negative pitch", &fine, 3, -1.0, Arbex::eTplOutOfRange},
        {"equal pitch far too fine", &fine, 2, 1e-12, Arbex::eTplOutOfRange},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<P3> points = {P3(1, 1, 1)};
        std::vector<double> t = {5.0};
        EXPECT_EQ(sampler(r.mode).tessellateCurve(*r.curve, kUnit, false, r.pitch, points, t, true), r.status);
        EXPECT_EQ(t, std::vector<double>{5.0});
        EXPECT_EQ(points.size(), 1u);
    }
    // Not appending: the outputs are emptied even when the call fails.
    std::vector<P3> points = {P3(1, 1, 1)};
    std::vector<double> t = {5.0};
    EXPECT_EQ(sampler(1).tessellateCurve(broken, kUnit, false, 1.0, points, t, false), static_cast<Arbex::ETplReturn>(-7));
    EXPECT_TRUE(t.empty());
}

TEST(TplCurveSampler, UVCurvesAndSplitLines) {
    // A uv circle on the plane z = 0: 3D, uv and parameters in step.
    auto plane = ArbexTest::xyPlane();
    const double centre[2] = {1, 1}, reference[2] = {1, 0};
    auto uvCircle = Vectora::GeometricFactory::createGeoCircle(centre, reference, 0.5);
    ASSERT_TRUE(plane && uvCircle);
    const double range[2] = {0.0, 2 * M_PI};
    std::vector<P3> points = {P3(0, 0, 0)};
    std::vector<P2> uv = {P2(0, 0)};
    std::vector<double> t = {0.0};
    ASSERT_EQ(sampler(2).tessellateCurveOnSurface(*uvCircle, range, false, *plane, 0.25, points, uv, t),
              Arbex::eTplSuccess);
    // Length on the polyline refined to pitch / 10 (about 3.10 of 3.14):
    // 12.4 pitches -> 12 steps, 13 samples, appended after the first entry.
    ASSERT_EQ(t.size(), 1u + 13u);
    for (std::size_t i = 1; i < t.size(); ++i) {
        EXPECT_NEAR(points[i][0], uv[i][0], 1e-12);
        EXPECT_NEAR(points[i][1], uv[i][1], 1e-12);
        EXPECT_NEAR(std::hypot(uv[i][0] - 1, uv[i][1] - 1), 0.5, 1e-12);
    }

    // Split lines: maximum pitch on one listed chord of 2.5 adds two samples
    // equally spaced in parameter; a chord of exactly 1 adds none.
    Vectora::GeoLineFunction line;
    line.setOrigin(P3(0, 3, 0));
    line.setDirection(P3(1, 0, 0));
    for (const auto& [length, added] : {std::make_pair(2.5, 2u), std::make_pair(1.0, 0u)}) {
        std::vector<P3> p = {P3(), P3()};
        std::vector<P2> q = {P2(), P2()};
        std::vector<double> s = {0.0, length};
        std::vector<std::int32_t> order = {0, 1};
        ASSERT_EQ(sampler(1).getSplitParameters(line, nullptr, *plane, 3, 1.0, p, q, s, order), Arbex::eTplSuccess);
        ASSERT_EQ(order.size(), 2u + added) << length;
        if (added == 2u) {
            EXPECT_NEAR(s[static_cast<std::size_t>(order[1])], length / 3, 1e-12);
            EXPECT_NEAR(s[static_cast<std::size_t>(order[2])], 2 * length / 3, 1e-12);
            EXPECT_EQ(p[static_cast<std::size_t>(order[1])], P3(length / 3, 3, 0));
        }
    }

    // On a cylinder, the second line starts from the first line's samples and
    // measures them again: every sample moves to the second line's height.
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
    auto cylinder = Vectora::GeometricFactory::createGeoCylinder(origin, axis, ref, 4.0);
    ASSERT_TRUE(cylinder);
    std::vector<P3> p = {P3(), P3(), P3()};
    std::vector<P2> q = {P2(), P2(), P2()};
    std::vector<double> s = {0.0, 1.5, 3.0};
    std::vector<std::int32_t> order = {0, 1, 2};
    Vectora::GeoLineFunction low, high;
    low.setDirection(P3(1, 0, 0));
    high.setOrigin(P3(0, 2, 0));
    high.setDirection(P3(1, 0, 0));
    ASSERT_EQ(sampler(1, 1e-3, 1e-3).getSplitParameters(low, nullptr, *cylinder, 1, 1.0, p, q, s, order),
              Arbex::eTplSuccess);
    const std::size_t first = order.size();
    EXPECT_GT(first, 8u);
    ASSERT_EQ(sampler(1, 1e-3, 1e-3).getSplitParameters(high, nullptr, *cylinder, 1, 1.0, p, q, s, order),
              Arbex::eTplSuccess);
    EXPECT_EQ(order.size(), first) << "the same arc: nothing to add";
    for (std::int32_t k : order) EXPECT_NEAR(q[static_cast<std::size_t>(k)][1], 2.0, 1e-12);
    // Lists that do not fit each other are refused.
    std::vector<std::int32_t> badOrder = {0, static_cast<std::int32_t>(s.size())};
    EXPECT_EQ(sampler(1).getSplitParameters(high, nullptr, *cylinder, 1, 1.0, p, q, s, badOrder), Arbex::eTplOutOfRange);
}
