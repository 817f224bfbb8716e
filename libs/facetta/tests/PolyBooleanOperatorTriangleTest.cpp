// The crossing segment of two triangles that the graph boolean's records are
// made of, and the exact orientation sign behind it.

#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <utility>

namespace {

using Numerix::EPosInfo;
using Numerix::MathematicalOperator;
using P3 = Numerix::PointT<double, 3>;

P3 unitNormal(const P3& a, const P3& b, const P3& c) {
    const P3 n = (b - a).cross(c - a);
    return n / n.length();
}

struct Crossing {
    int status = 0;
    P3 start, end;
    EPosInfo posA[2], posB[2];
    int elemA[2], elemB[2];
};

Crossing cross(const P3* a, const P3* b, double tolerance) {
    Crossing c;
    c.status = MathematicalOperator::getIntersectionSegmentOnTriangles(
        a[0], a[1], a[2], b[0], b[1], b[2], c.start, c.end, unitNormal(a[0], a[1], a[2]), unitNormal(b[0], b[1], b[2]),
        c.posA, c.posB, c.elemA, c.elemB, tolerance, true);
    return c;
}

double distanceToSegment(const P3& p, const P3& u, const P3& v) {
    const P3 d = v - u;
    const double t = std::clamp((p - u).dot(d) / d.dot(d), 0.0, 1.0);
    return (u + d * t).distance(p);
}

// Independent construction: the part of t1 in the plane of t2 (edges of t1
// cut by the plane), clipped by the three edge half-planes of t2.
std::optional<std::pair<P3, P3>> clipped(const P3* t1, const P3* t2) {
    const P3 n2 = unitNormal(t2[0], t2[1], t2[2]);
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = n2.dot(t1[k] - t2[0]);
    P3 pts[2];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        const int m = (k + 1) % 3;
        if ((d[k] < 0) != (d[m] < 0)) pts[n++] = t1[k] + (t1[m] - t1[k]) * (d[k] / (d[k] - d[m]));
    }
    if (n != 2) return std::nullopt;
    double lo = 0.0, hi = 1.0;
    const P3 dir = pts[1] - pts[0];
    for (int k = 0; k < 3; ++k) {
        const P3 inward = n2.cross(t2[(k + 1) % 3] - t2[k]); // points into t2 for its winding
        const double f0 = inward.dot(pts[0] - t2[k]), df = inward.dot(dir);
        if (std::abs(df) < 1e-300) {
            if (f0 < 0) return std::nullopt;
            continue;
        }
        const double t = -f0 / df;
        if (df > 0) lo = std::max(lo, t);
        else hi = std::min(hi, t);
    }
    if (lo > hi) return std::nullopt;
    return std::make_pair(pts[0] + dir * lo, pts[0] + dir * hi);
}

TEST(PolyBooleanOperatorTriangle, RandomPairsMatchAClippingConstruction) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> at(0.0, 1.0);
    int crossings = 0;
    for (int trial = 0; trial < 4000; ++trial) {
        P3 a[3], b[3];
        for (auto& p : a) p = P3(at(rng), at(rng), at(rng));
        for (auto& p : b) p = P3(at(rng), at(rng), at(rng));
        const Crossing c = cross(a, b, 1e-12);
        const bool meets = MathematicalOperator::hasIntersection(a[0].data(), a[1].data(), a[2].data(), b[0].data(),
                                                                 b[1].data(), b[2].data());
        ASSERT_EQ(c.status >= 0, meets) << trial;
        if (c.status < 0) continue;
        ++crossings;
        // The part of A in B's plane clipped to B is the common segment, and
        // so is the part of B clipped to A.
        const auto ab = clipped(a, b), ba = clipped(b, a);
        ASSERT_TRUE(ab && ba) << trial;
        for (const auto* part : {&*ab, &*ba}) {
            const bool same = (c.start.distance(part->first) < 1e-9 && c.end.distance(part->second) < 1e-9) ||
                              (c.start.distance(part->second) < 1e-9 && c.end.distance(part->first) < 1e-9);
            EXPECT_TRUE(same) << trial;
        }
        // Runs along nA x nB.
        const P3 dir = unitNormal(a[0], a[1], a[2]).cross(unitNormal(b[0], b[1], b[2]));
        EXPECT_GE((c.end - c.start).dot(dir), -1e-12) << trial;
        // Every end lies on the boundary of at least one triangle, where its
        // position says.
        for (int e = 0; e < 2; ++e) {
            const P3& p = e == 0 ? c.start : c.end;
            EXPECT_TRUE(c.posA[e] != Numerix::ePosInside || c.posB[e] != Numerix::ePosInside) << trial;
            for (int side = 0; side < 2; ++side) {
                const P3* t = side == 0 ? a : b;
                const EPosInfo pos = side == 0 ? c.posA[e] : c.posB[e];
                const int k = side == 0 ? c.elemA[e] : c.elemB[e];
                if (pos == Numerix::ePosCorner) {
                    EXPECT_LT(p.distance(t[k]), 1e-9) << trial;
                } else if (pos == Numerix::ePosEdge) {
                    EXPECT_LT(distanceToSegment(p, t[k], t[(k + 1) % 3]), 1e-9) << trial;
                }
            }
        }
    }
    EXPECT_GT(crossings, 200);
}

TEST(PolyBooleanOperatorTriangle, PositionsOfSpecialPlacements) {
    const P3 flat[3] = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    struct Case {
        const char* name;
        P3 b[3];
        int status;
        EPosInfo posA[2], posB[2];
    };
    using Numerix::ePosCorner;
    using Numerix::ePosEdge;
    using Numerix::ePosInside;
    const Case cases[] = {
        // A vertical triangle piercing the interior: both ends inside A, on B's edges.
        {"pierces", {{1, 1, -1}, {2, 1, -1}, {1.5, 1, 1}}, 0, {ePosInside, ePosInside}, {ePosEdge, ePosEdge}},
        // B stands on A with one edge lying in A's plane.
        {"edge in plane", {{1, 1, 0}, {2, 1, 0}, {1.5, 1, 1}}, 0, {ePosInside, ePosInside}, {ePosCorner, ePosCorner}},
        // B crosses A's edge x = 0: one end on that edge of A.
        {"over an edge", {{-1, 1, -1}, {1, 1, -1}, {0, 1, 1}}, 0, {ePosEdge, ePosInside}, {ePosInside, ePosEdge}},
        {"coplanar", {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}}, Numerix::eMathParallel, {}, {}},
        {"apart", {{1, 1, 1}, {2, 1, 1}, {1.5, 1, 2}}, Numerix::eMathNoSolution, {}, {}},
    };
    for (const Case& k : cases) {
        const Crossing c = cross(flat, k.b, 1e-9);
        ASSERT_EQ(c.status, k.status) << k.name;
        if (c.status < 0) continue;
        // Ends may come in either order along the line: compare as sets.
        std::multiset<std::pair<int, int>> got{{c.posA[0], c.posB[0]}, {c.posA[1], c.posB[1]}};
        std::multiset<std::pair<int, int>> want{{k.posA[0], k.posB[0]}, {k.posA[1], k.posB[1]}};
        EXPECT_EQ(got, want) << k.name;
    }
}

TEST(PolyBooleanOperatorTriangle, EndMovedOntoACornerIsNamedWhereItLands) {
    // B's edge from b leaves A's plane at (5, 0.011, 0), 0.011 from A's edge
    // y = 0 and within the tolerance 0.01 of B's corner b, so the end moves
    // onto b = (5, 0.009, 0.001), which lies within the tolerance of that
    // edge. Named before the move, the end was "inside A" while a record
    // reaching b from A's edge named it on the edge, and the two became
    // different vertices.
    const P3 flat[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const P3 b[3] = {{5, 0.009, 0.001}, {5, 2.009, -0.999}, {7, 0.009, -0.001}};
    const Crossing c = cross(flat, b, 0.01);
    ASSERT_EQ(c.status, 0);
    int atCorner = -1;
    for (int e = 0; e < 2; ++e)
        if ((e == 0 ? c.start : c.end).distance(b[0]) == 0.0) atCorner = e;
    ASSERT_GE(atCorner, 0);
    EXPECT_EQ(c.posB[atCorner], Numerix::ePosCorner);
    EXPECT_EQ(c.elemB[atCorner], 0);
    EXPECT_EQ(c.posA[atCorner], Numerix::ePosEdge);
    EXPECT_EQ(c.elemA[atCorner], 0);
}

TEST(PolyBooleanOperatorTriangle, CornerOnTheOtherPlaneCountsExactlyWithoutTolerance) {
    // The plane x + y + z = 3 and a triangle with corner (1, 1, 1) on it: with
    // no tolerance only the exact sign can say that the corner is on it.
    const P3 b[3] = {{3, 0, 0}, {0, 3, 0}, {0, 0, 3}};
    const P3 a[3] = {{1, 1, 1}, {0, 0, 0}, {3, 2, 2}};
    const Crossing c = cross(a, b, 0.0);
    ASSERT_EQ(c.status, 0);
    int cornerEnds = 0;
    for (int e = 0; e < 2; ++e)
        if (c.posA[e] == Numerix::ePosCorner) {
            EXPECT_EQ(c.elemA[e], 0);
            EXPECT_EQ((e == 0 ? c.start : c.end), a[0]); // moved onto the corner
            ++cornerEnds;
        }
    EXPECT_EQ(cornerEnds, 1);
}

TEST(PolyBooleanOperatorTriangle, OrientationSignIsExact) {
    // Integer coordinates up to 2^40 make the determinant exact in 128-bit
    // integers, while the rounded one loses the sign of near-flat cases.
    std::mt19937_64 rng(3);
    std::uniform_int_distribution<std::int64_t> coord(-(std::int64_t(1) << 40), std::int64_t(1) << 40);
    std::uniform_int_distribution<std::int64_t> small(-3, 3);
    int flat = 0;
    for (int trial = 0; trial < 3000; ++trial) {
        std::int64_t p[4][3];
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) p[i][k] = coord(rng) / 1024;
        // d near the plane: a + s (b - a) + t (c - a) with small s, t, nudged by at most 1.
        const std::int64_t s = small(rng), t = small(rng);
        for (int k = 0; k < 3; ++k)
            p[3][k] = p[0][k] + s * (p[1][k] - p[0][k]) + t * (p[2][k] - p[0][k]) + (trial % 3 == 0 ? small(rng) % 2 : 0);
        __int128 v[3][3];
        for (int i = 0; i < 3; ++i)
            for (int k = 0; k < 3; ++k) v[i][k] = static_cast<__int128>(p[i + 1][k]) - p[0][k];
        const __int128 det = v[2][0] * (v[0][1] * v[1][2] - v[0][2] * v[1][1]) +
                             v[2][1] * (v[0][2] * v[1][0] - v[0][0] * v[1][2]) +
                             v[2][2] * (v[0][0] * v[1][1] - v[0][1] * v[1][0]);
        const int expected = det > 0 ? 1 : (det < 0 ? -1 : 0);
        flat += expected == 0;
        P3 q[4];
        for (int i = 0; i < 4; ++i)
            q[i] = P3(static_cast<double>(p[i][0]), static_cast<double>(p[i][1]), static_cast<double>(p[i][2]));
        ASSERT_EQ(MathematicalOperator::orientation3D(q[0], q[1], q[2], q[3]), expected) << trial;
    }
    EXPECT_GT(flat, 100);
}

} // namespace
