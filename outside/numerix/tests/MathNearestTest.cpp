#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using MO = Numerix::MathematicalOperator;
using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

namespace {
void expectNear(const P3& a, const P3& b, double tol = 1e-14) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
}
} // namespace

TEST(MathNearest, FootOnLineAndPlane) {
    P3 foot;
    double dist = -1, t = -1;
    ASSERT_EQ(MO::getNearestPntOfLine(P3(1, 1, 0), P3(2, 0, 0), P3(5, 4, 0), foot, &dist, &t), 0);
    expectNear(foot, P3(5, 1, 0));
    EXPECT_DOUBLE_EQ(dist, 3.0);
    EXPECT_DOUBLE_EQ(t, 2.0); // 1 at line point + direction
    EXPECT_LT(MO::getNearestPntOfLine(P3(1, 1, 0), P3(), P3(5, 4, 0), foot), 0);

    P2 f2;
    ASSERT_EQ(MO::getNearestPntOf2DLine(P2(0, 0), P2(1, 1), P2(2, 0), f2, &dist, &t), 0);
    EXPECT_NEAR(f2[0], 1, 1e-15);
    EXPECT_NEAR(dist, std::sqrt(2.0), 1e-15);
    EXPECT_NEAR(t, 1, 1e-15);

    ASSERT_EQ(MO::getNearestPntOfPlane(P3(0, 0, 1), P3(0, 0, -4), P3(3, 4, -2), foot, &dist), 0);
    expectNear(foot, P3(3, 4, 1));
    EXPECT_DOUBLE_EQ(dist, 3.0);
    EXPECT_LT(MO::getNearestPntOfPlane(P3(), P3(), P3(1, 1, 1), foot), 0);
}

TEST(MathNearest, PointToSegment) {
    struct Case { P3 q; P3 nearest; double dist; double t; Numerix::ENearPntStat where; };
    const P3 a(0, 0, 0), b(4, 0, 0);
    const Case cases[] = {
        {{1, 2, 0}, {1, 0, 0}, 2, 0.25, Numerix::eNearInside},
        {{-3, 4, 0}, {0, 0, 0}, 5, 0, Numerix::eNearStart},
        {{7, 0, 4}, {4, 0, 0}, 5, 1, Numerix::eNearEnd},
    };
    for (const Case& c : cases) {
        P3 n;
        double d = -1, t = -1;
        Numerix::ENearPntStat w{};
        ASSERT_GE(MO::getNearestPntOfLineSegment(a, b, c.q, n, d, &t, &w), 0);
        expectNear(n, c.nearest);
        EXPECT_DOUBLE_EQ(d, c.dist);
        EXPECT_DOUBLE_EQ(t, c.t);
        EXPECT_EQ(w, c.where);
        P2 n2;
        ASSERT_GE(MO::getNearestPntOf2DLineSegment(P2(a), P2(b), P2(c.q), n2, d, &t), 0);
        EXPECT_DOUBLE_EQ(t, c.t);
    }
    // a zero-length segment answers its start
    P3 n;
    double d = 0;
    ASSERT_GE(MO::getNearestPntOfLineSegment(a, a, P3(0, 3, 4), n, d), 0);
    EXPECT_EQ(n, a);
    EXPECT_DOUBLE_EQ(d, 5.0);
}

TEST(MathNearest, LineAndSegment) {
    struct Case { P3 s0, s1; P3 onLine, onSeg; double dist, t, s; };
    // the line is the x axis
    const Case cases[] = {
        {{2, -1, 3}, {2, 1, 3}, {2, 0, 0}, {2, 0, 3}, 3, 2, 0.5},     // skew, crossing inside
        {{5, 1, 1}, {5, 4, 1}, {5, 0, 0}, {5, 1, 1}, std::sqrt(2.0), 5, 0},  // clamped at start
        {{1, 2, 0}, {3, 2, 0}, {1, 0, 0}, {1, 2, 0}, 2, 1, 0},        // parallel: s = 0
        {{-1, -1, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0.5},    // they meet
    };
    for (const Case& c : cases) {
        P3 pl, ps;
        double d = -1, t = -9, s = -9;
        ASSERT_EQ(MO::getNearestPntOfLineAndLineSegment(P3(0, 0, 0), P3(1, 0, 0), c.s0, c.s1, pl, ps, d, &t, &s), 0);
        expectNear(pl, c.onLine);
        expectNear(ps, c.onSeg);
        EXPECT_NEAR(d, c.dist, 1e-14);
        EXPECT_NEAR(t, c.t, 1e-14);
        EXPECT_NEAR(s, c.s, 1e-14);
    }
    P3 pl, ps;
    double d;
    EXPECT_LT(MO::getNearestPntOfLineAndLineSegment(P3(), P3(), P3(1, 0, 0), P3(2, 0, 0), pl, ps, d), 0);
}

TEST(MathNearest, TwoSegments) {
    struct Case { P3 a0, a1, b0, b1; double dist, s, t; };
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}, 1, 0.5, 0.5},
        {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}, {4, 0, 0}, 2, 1, 0},      // collinear, apart
        {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}, {2, 1, 0}, std::sqrt(2.0), 1, 0}, // second is a point
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        P3 p, q;
        double d = -1, s = -1, t = -1;
        ASSERT_EQ(MO::getNearestPntOfTwoLineSegments(c.a0, c.a1, c.b0, c.b1, p, q, d, &s, &t), 0);
        EXPECT_NEAR(d, c.dist, 1e-14);
        EXPECT_NEAR(s, c.s, 1e-14);
        EXPECT_NEAR(t, c.t, 1e-14);
        EXPECT_NEAR(p.distance(q), d, 1e-14);
    }
}

TEST(MathNearest, UpdateNearestPointOnTriangle) {
    const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0}, c[3] = {0, 4, 0};
    struct Case { P3 q; P3 nearest; Numerix::EPosInfo pos; int i0, i1; };
    const Case cases[] = {
        {{1, 1, 2}, {1, 1, 0}, Numerix::ePosInside, -1, -1},
        {{-1, -1, 0}, {0, 0, 0}, Numerix::ePosCorner, 0, -1},
        {{6, -1, 0}, {4, 0, 0}, Numerix::ePosCorner, 1, -1},
        {{2, -3, 1}, {2, 0, 0}, Numerix::ePosEdge, 0, 1},
        {{3, 3, 0}, {2, 2, 0}, Numerix::ePosEdge, 1, 2},
        {{-2, 1, 0}, {0, 1, 0}, Numerix::ePosEdge, 2, 0},
    };
    for (const Case& k : cases) {
        double n[3];
        double sq = std::numeric_limits<double>::max();
        Numerix::EPosInfo pos{};
        int ids[2] = {-1, -1};
        ASSERT_EQ(MO::updateNearestPointOnTriangle(k.q.data(), a, b, c, n, sq, &pos, ids), 0);
        expectNear(P3(n), k.nearest);
        EXPECT_NEAR(sq, k.q.squaredDistance(k.nearest), 1e-14);
        EXPECT_EQ(pos, k.pos);
        if (k.pos != Numerix::ePosInside) {
            EXPECT_EQ(ids[0], k.i0);
        }
        if (k.pos == Numerix::ePosEdge) {
            EXPECT_EQ(ids[1], k.i1);
        }
        // no improvement: 1 and nothing written
        double again[3] = {9, 9, 9};
        EXPECT_EQ(MO::updateNearestPointOnTriangle(k.q.data(), a, b, c, again, sq), 1);
        EXPECT_EQ(again[0], 9.0);
    }
    // collinear corners: the nearest point of the segment they span
    const double d0[3] = {0, 0, 0}, d1[3] = {1, 0, 0}, d2[3] = {2, 0, 0}, q[3] = {1.5, 1, 0};
    double n[3], sq = 1e300;
    ASSERT_EQ(MO::updateNearestPointOnTriangle(q, d0, d1, d2, n, sq), 0);
    EXPECT_NEAR(sq, 1.0, 1e-15);
}
