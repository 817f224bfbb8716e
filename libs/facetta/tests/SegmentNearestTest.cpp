#include "query/SegmentNearest.h"

#include <facetta/PolyHedronOperator.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

namespace {

using Facetta::getAngleOfVectors;
using Facetta::getNearestPntOnSegment;
using Facetta::PolyHedronOperator;
using P = std::array<double, 3>;

struct SegmentCase {
    const char* name;
    P q, s0, s1;
    double tolerance, angleTolerance;
    int status;
    P p;
    double t;
    int endFlag;
    double distance;
};

TEST(SegmentNearest, FeetEndsAndFallbacks) {
    const P o{0, 0, 0}, x{1, 0, 0};
    const std::vector<SegmentCase> cases = {
        {"degenerate segment", {0, 1, 0}, o, {1e-19, 0, 0}, 0.1, 0.1, 2, o, 0.0, 0, 1.0},
        {"foot inside", {0.25, 3, 4}, o, x, 0.0, 0.0, 0, {0.25, 0, 0}, 0.25, 0, 5.0},
        {"foot on the start", {0, 2, 0}, o, x, 0.0, 0.0, 0, o, 0.0, 0, 2.0},
        {"foot on the end", {1, 2, 0}, o, x, 0.0, 0.0, 0, x, 1.0, 0, 2.0},
        {"just beyond the end, far off the line: snapped", {1.01, 10, 0}, o, x, 0.05, 0.01, 0, x, 1.0, 0,
         std::hypot(0.01, 10.0)},
        {"just beyond the end, near the line: nearer end", {1.01, 0.001, 0}, o, x, 0.05, 0.01, 0, x, 1.0, 1,
         std::hypot(0.01, 0.001)},
        {"beyond the end by more than the tolerance", {1.5, 1, 0}, o, x, 0.05, 1.0, 0, x, 1.0, 1,
         std::hypot(0.5, 1.0)},
        {"before the start by more than the tolerance", {-0.5, 1, 0}, o, x, 0.05, 1.0, 0, o, 0.0, 1,
         std::hypot(0.5, 1.0)},
        // Both end distances round to 1e10: the tie goes to the end although
        // the start is nearer.
        {"tie after a rejection", {-1e-10, 1e10, 0}, o, x, 0.0, 0.0, 0, x, 1.0, 1, 1e10},
    };
    for (const SegmentCase& c : cases) {
        SCOPED_TRACE(c.name);
        P p{-7, -7, -7};
        double t = -7, d = -7;
        int flag = -7;
        EXPECT_EQ(getNearestPntOnSegment(c.q.data(), c.s0.data(), c.s1.data(), c.tolerance, c.angleTolerance,
                                         p.data(), t, flag, d),
                  c.status);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(p[a], c.p[a], 1e-15);
        EXPECT_EQ(t, c.t);
        EXPECT_EQ(flag, c.endFlag);
        EXPECT_NEAR(d, c.distance, 1e-12 * std::max(1.0, c.distance));
    }
}

TEST(SegmentNearest, ProjectionAndAngleSteps) {
    const P q{3, 4, 0}, o{1, 1, 1}, zero{0, 0, 0}, u{0, 2, 0};
    P f{};
    double lambda = -1, d = -1;
    EXPECT_EQ(PolyHedronOperator::getNearestPointOnSegmentEx(q.data(), o.data(), zero.data(), 1.0, f.data(), lambda, d),
              1);
    EXPECT_EQ(f, o);
    EXPECT_EQ(lambda, 0.0);
    EXPECT_DOUBLE_EQ(d, std::sqrt(4.0 + 9.0 + 1.0));
    EXPECT_EQ(PolyHedronOperator::getNearestPointOnSegmentEx(q.data(), o.data(), u.data(), 1.0, f.data(), lambda, d), 0);
    EXPECT_EQ(f, (P{1, 4, 1}));
    EXPECT_DOUBLE_EQ(lambda, 1.5);
    EXPECT_DOUBLE_EQ(d, std::sqrt(5.0));
    EXPECT_EQ(PolyHedronOperator::getNearestPointOnSegmentEx(nullptr, o.data(), u.data(), 1.0, f.data(), lambda, d), -1);

    const P a{1, 0, 0}, b{-2, 0, 0}, c{0, 3, 0}, tiny{1e-19, 0, 0};
    double angle = -1;
    EXPECT_EQ(getAngleOfVectors(a.data(), a.data(), angle), 0);
    EXPECT_EQ(angle, 0.0);
    EXPECT_EQ(getAngleOfVectors(a.data(), b.data(), angle), 0);
    EXPECT_EQ(angle, 3.141592653589793);
    EXPECT_EQ(getAngleOfVectors(a.data(), c.data(), angle), 0);
    EXPECT_DOUBLE_EQ(angle, 3.141592653589793 / 2);
    EXPECT_EQ(getAngleOfVectors(a.data(), tiny.data(), angle), -2);
    EXPECT_EQ(angle, 0.0);
}

// Without tolerances the result is the true nearest point: compared with
// CGAL's point-segment distance on random segments.
TEST(SegmentNearest, DistanceMatchesCgalWithoutTolerances) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    for (int n = 0; n < 300; ++n) {
        const P q{u(rng), u(rng), u(rng)}, s0{u(rng), u(rng), u(rng)}, s1{u(rng), u(rng), u(rng)};
        P p{};
        double t = 0, d = 0;
        int flag = 0;
        ASSERT_EQ(getNearestPntOnSegment(q.data(), s0.data(), s1.data(), 0.0, 0.0, p.data(), t, flag, d), 0);
        const K::Segment_3 segment(K::Point_3(s0[0], s0[1], s0[2]), K::Point_3(s1[0], s1[1], s1[2]));
        const double expected = std::sqrt(CGAL::to_double(CGAL::squared_distance(K::Point_3(q[0], q[1], q[2]), segment)));
        EXPECT_NEAR(d, expected, 1e-12);
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(p[a], s0[a] + t * (s1[a] - s0[a]), 1e-12);
        if (t > 0.0 && t < 1.0) {
            EXPECT_EQ(flag, 0);
        }
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
    }
}

} // namespace
