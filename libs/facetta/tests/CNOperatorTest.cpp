#include <facetta/CNOperator.h>

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Facetta::CNOperator;
using V = std::array<double, 3>;

double dist(const double* a, const V& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]); }
V unit(V v) {
    const double l = std::hypot(v[0], v[1], v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

TEST(CNOperator, BezierCurvePoint) {
    const double cp[4][3] = {{0, 0, 0}, {1, 2, 0}, {3, 2, 1}, {4, 0, 2}};
    for (double t : {0.0, 0.25, 0.5, 1.0}) {
        const double s = 1 - t;
        double p[3];
        ASSERT_EQ(CNOperator::CNSeval(cp, t, p), 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(p[k], s * s * s * cp[0][k] + 3 * s * s * t * cp[1][k] + 3 * s * t * t * cp[2][k] +
                                  t * t * t * cp[3][k],
                        1e-14);
    }
}

TEST(CNOperator, FlatEdgeHasInnerPointsAtThirds) {
    const double p0[3] = {0, 0, 0}, p1[3] = {3, 0, 0}, n[3] = {0, 0, 1};
    double cp[4][3];
    ASSERT_EQ(CNOperator::CNPsegment(p0, p1, n, n, 0, 0, 0, nullptr, nullptr, cp), 0);
    EXPECT_NEAR(dist(cp[1], {1, 0, 0}), 0.0, 1e-14);
    EXPECT_NEAR(dist(cp[2], {2, 0, 0}), 0.0, 1e-14);
    // Mode 1 with edge-end normals equal to the normals changes nothing.
    double same[4][3];
    ASSERT_EQ(CNOperator::CNPsegment(p0, p1, n, n, 1, 1, 1, n, n, same), 0);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(dist(same[i], {cp[i][0], cp[i][1], cp[i][2]}), 0.0, 0.0);
}

TEST(CNOperator, CreaseEndFollowsTheCreaseLineOnlyWhenFlagged) {
    // At P0 a second normal leans 45 degrees away: the crease line runs across
    // the chord, so a flagged crease end gets an almost vanishing tangent.
    const double r = std::sqrt(0.5);
    const double p0[3] = {0, 0, 0}, p1[3] = {3, 0, 0}, n[3] = {0, 0, 1}, v0[3] = {r, 0, r};
    struct Case {
        int flag0;
        double c1x, c2x; // x of the inner control points
        double tolerance;
    };
    // A steep end leaves the length to the other end: 2L/3 there.
    for (const Case c : {Case{1, 0.0, 1.0, 1e-3}, Case{0, 1.0, 2.0, 1e-12}}) {
        double cp[4][3];
        ASSERT_EQ(CNOperator::CNPsegment(p0, p1, n, n, c.flag0, 0, 1, v0, n, cp), 0);
        EXPECT_NEAR(cp[1][0], c.c1x, c.tolerance) << c.flag0;
        EXPECT_NEAR(dist(cp[2], {c.c2x, 0, 0}), 0.0, c.tolerance) << c.flag0;
    }
}

TEST(CNOperator, CoincidentEndsGiveTheStraightCurve) {
    const double p[3] = {1, 2, 3}, n0[3] = {0, 0, 1}, n1[3] = {1, 0, 0};
    double cp[4][3];
    ASSERT_EQ(CNOperator::CNPsegment(p, p, n0, n1, 0, 0, 0, nullptr, nullptr, cp), 0);
    for (auto& c : cp) EXPECT_NEAR(dist(c, {1, 2, 3}), 0.0, 1e-15);
}

TEST(CNOperator, TangentLengthsFromEndAngles) {
    // Symmetric normals tilted by phi: both tangents make phi with the chord.
    struct Case {
        double degrees;
        double alpha; // tangent length over the chord length
    };
    const double pi = 3.141592653589793;
    const Case cases[] = {{30.0, 1.0 / (3.0 * std::cos(30.0 * pi / 180.0))}, {70.0, 2.0 / 3.0}};
    for (const Case& c : cases) {
        const double phi = c.degrees * pi / 180.0;
        const double p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0};
        const double n0[3] = {-std::sin(phi), 0, std::cos(phi)}, n1[3] = {std::sin(phi), 0, std::cos(phi)};
        double cp[4][3];
        ASSERT_EQ(CNOperator::CNPsegment(p0, p1, n0, n1, 0, 0, 0, nullptr, nullptr, cp), 0);
        const double a = 2.0 * c.alpha;
        EXPECT_NEAR(dist(cp[1], {a * std::cos(phi), 0, a * std::sin(phi)}), 0.0, 1e-12) << c.degrees;
        EXPECT_NEAR(dist(cp[2], {2 - a * std::cos(phi), 0, a * std::sin(phi)}), 0.0, 1e-12) << c.degrees;
    }
}

TEST(CNOperator, FlatTriangleGivesTheFlatPatch) {
    const double q[3][3] = {{0, 0, 1}, {3, 0, 1}, {0, 3, 1}};
    const double n[3][3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
    double cp[10][3];
    ASSERT_EQ(CNOperator::CNPpatch(q, n, nullptr, 0, nullptr, cp), 0);
    const int exponents[10][3] = {{3, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 3, 0}, {2, 0, 1},
                                  {1, 1, 1}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}, {0, 0, 3}};
    for (int i = 0; i < 10; ++i) {
        V expected{};
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) expected[k] += exponents[i][c] * q[c][k] / 3.0;
        EXPECT_NEAR(dist(cp[i], expected), 0.0, 1e-12) << i;
    }
    // Evaluated anywhere it is the plane point with the plane normal.
    const double uvw[3] = {0.2, 0.3, 0.5};
    double p[3], normal[3];
    ASSERT_EQ(CNOperator::CNPeval(cp, n, uvw, p, normal), 0);
    EXPECT_NEAR(dist(p, {0.9, 1.5, 1}), 0.0, 1e-12);
    EXPECT_NEAR(dist(normal, {0, 0, 1}), 0.0, 1e-12);
}

TEST(CNOperator, CurvedPatchInterpolatesCornersEdgesAndNormals) {
    // Three points of the unit sphere, some 15 degrees apart, with its normals.
    const V c0 = unit({1, 0.1, 0.2}), c1 = unit({1, 0.35, 0.25}), c2 = unit({1, 0.15, 0.45});
    const double q[3][3] = {{c0[0], c0[1], c0[2]}, {c1[0], c1[1], c1[2]}, {c2[0], c2[1], c2[2]}};
    double cp[10][3];
    ASSERT_EQ(CNOperator::CNPpatch(q, q, nullptr, 0, nullptr, cp), 0);
    const double corners[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        double p[3], normal[3];
        ASSERT_EQ(CNOperator::CNPeval(cp, q, corners[i], p, normal), 0);
        EXPECT_NEAR(dist(p, {q[i][0], q[i][1], q[i][2]}), 0.0, 1e-12) << i;
        EXPECT_NEAR(dist(normal, {q[i][0], q[i][1], q[i][2]}), 0.0, 1e-9) << i;
    }
    // Each boundary of the patch is the edge curve of its two corners.
    struct Edge {
        int a, b;
    };
    for (const Edge e : {Edge{0, 1}, Edge{0, 2}, Edge{1, 2}}) {
        double curve[4][3];
        ASSERT_EQ(CNOperator::CNPsegment(q[e.a], q[e.b], q[e.a], q[e.b], 0, 0, 0, nullptr, nullptr, curve), 0);
        for (double t : {0.25, 0.5, 0.8}) {
            double uvw[3] = {0, 0, 0};
            uvw[e.a] = 1 - t;
            uvw[e.b] = t;
            double onPatch[3], onCurve[3], normal[3];
            CNOperator::CNPeval(cp, q, uvw, onPatch, normal);
            CNOperator::CNSeval(curve, t, onCurve);
            EXPECT_NEAR(dist(onPatch, {onCurve[0], onCurve[1], onCurve[2]}), 0.0, 1e-12);
            // The curved edge stays close to the sphere.
            EXPECT_NEAR(std::hypot(onCurve[0], onCurve[1], onCurve[2]), 1.0, 1e-3);
        }
    }
}

TEST(CNOperator, CollapsedPatchFallsBackToTheCornerNormal) {
    const double q[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
    const double n[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double cp[10][3];
    ASSERT_EQ(CNOperator::CNPpatch(q, n, nullptr, 0, nullptr, cp), 0);
    const double uvw[3] = {0.2, 0.5, 0.3};
    double p[3], normal[3];
    ASSERT_EQ(CNOperator::CNPeval(cp, n, uvw, p, normal), 0);
    EXPECT_NEAR(dist(p, {1, 1, 1}), 0.0, 1e-14);
    EXPECT_NEAR(dist(normal, {0, 1, 0}), 0.0, 0.0);
}

TEST(CNOperator, LocatePointInTriangle) {
    const double q[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    struct Case {
        V p;
        int kind, index;
        V uvw;
    };
    const Case cases[] = {
        {{0, 0, 0.005}, 2, 0, {1, 0, 0}},
        {{0, 0, 0.5}, 0, 0, {1, 0, 0}},
        {{1, 0, 0}, 1, 0, {0.5, 0.5, 0}},
        {{0, 1, 0}, 1, 2, {0.5, 0, 0.5}},
        {{0, 3, 0}, 1, 2, {0, 0, 1}},
        {{-1, 1, 0}, 3, 0, {1, -0.5, 0.5}},
        {{0.5, 0.5, 0.3}, 0, 0, {0.5, 0.25, 0.25}},
        {{2, 2, 0}, 3, 0, {-1, 1, 1}},
    };
    for (const Case& c : cases) {
        double uvw[3];
        int kind = -1, index = -1;
        ASSERT_EQ(CNOperator::CNPuvw(q, c.p.data(), 0.01, uvw, kind, index), 0);
        EXPECT_EQ(kind, c.kind) << c.p[0] << "," << c.p[1] << "," << c.p[2];
        EXPECT_EQ(index, c.index);
        EXPECT_NEAR(dist(uvw, c.uvw), 0.0, 1e-12);
    }
    const double line[3][3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    double uvw[3];
    int kind = 0, index = 0;
    const double p[3] = {1, 1, 0};
    EXPECT_EQ(CNOperator::CNPuvw(line, p, 0.01, uvw, kind, index), 1);
}

TEST(CNOperator, VectorAngles) {
    struct Case {
        V a, b;
        double degrees;
    };
    const Case cases[] = {{{1, 0, 0}, {-2, 0, 0}, 180.0}, {{1, 0, 0}, {0, 0, 0}, 0.0}, {{1, 0, 0}, {0, 3, 0}, 90.0},
                          {{1, 0, 0}, {1, 1, 0}, 45.0},   {{0, 0, 2}, {0, 0, 5}, 0.0}};
    for (const Case& c : cases)
        EXPECT_NEAR(CNOperator::CNPvecang(c.a.data(), c.b.data()), c.degrees, 1e-12);
}

} // namespace
