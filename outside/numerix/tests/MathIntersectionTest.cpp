#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

#include <cmath>

using MO = Numerix::MathematicalOperator;
using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

TEST(MathIntersection, ProjectAlongDirectionOntoPlane) {
    P3 out;
    double t = 0;
    // plane z = 2, point below, direction up (not unit): t in units of the direction
    ASSERT_EQ(MO::getProjectPoint(P3(0, 0, 2), P3(0, 0, 1), P3(1, 1, -2), P3(1, 0, 2), out, &t), 0);
    EXPECT_EQ(out, P3(3, 1, 2));
    EXPECT_DOUBLE_EQ(t, 2.0);
    ASSERT_EQ(MO::getProjectPoint(P3(0, 0, 2), P3(0, 0, 1), P3(0, 0, 5), P3(0, 0, 1), out, &t), 0);
    EXPECT_DOUBLE_EQ(t, -3.0); // signed
    P3 keep(7, 7, 7);
    EXPECT_EQ(MO::getProjectPoint(P3(0, 0, 2), P3(0, 0, 1), P3(), P3(1, 0, 0), keep), Numerix::eMathParallel);
    EXPECT_EQ(keep, P3(7, 7, 7));
    EXPECT_LT(MO::getProjectPoint(P3(), P3(), P3(), P3(1, 0, 0), keep), 0);
}

TEST(MathIntersection, TwoLinesInThePlane) {
    P2 x;
    double s = 0, r = 0;
    ASSERT_EQ(MO::getIntersectionPointOfTwo2DLines(P2(0, 0), P2(2, 0), P2(3, -1), P2(0, 0.5), x, &s, &r), 0);
    EXPECT_EQ(x, P2(3, 0));
    EXPECT_DOUBLE_EQ(s, 1.5);
    EXPECT_DOUBLE_EQ(r, 2.0);
    EXPECT_EQ(MO::getIntersectionPointOfTwo2DLines(P2(0, 0), P2(1, 1), P2(0, 1), P2(-2, -2), x),
              Numerix::eMathParallel);
    EXPECT_LT(MO::getIntersectionPointOfTwo2DLines(P2(0, 0), P2(0, 0), P2(0, 1), P2(1, 0), x), 0);
}

TEST(MathIntersection, TwoSegmentsInThePlaneWithTolerance) {
    struct Case { P2 a0, a1, b0, b1; double tol; int status; P2 point; double s, t; };
    const Case cases[] = {
        {{0, 0}, {2, 2}, {0, 2}, {2, 0}, 0.0, 0, {1, 1}, 0.5, 0.5},              // proper crossing
        {{0, 0}, {2, 0}, {2, 0}, {2, 3}, 0.0, 0, {2, 0}, 1, 0},                  // touching ends
        {{0, 0}, {2, 0}, {1, 0.1}, {1, 3}, 0.0, Numerix::eMathNoSolution, {}, 0, 0},  // near miss
        {{0, 0}, {2, 0}, {1, 0.1}, {1, 3}, 0.2, 0, {1, 0.05}, 0.5, 0},           // within tolerance
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}, 0.5, Numerix::eMathNoSolution, {}, 0, 0},    // parallel apart
    };
    for (const Case& c : cases) {
        P2 x;
        double s = -1, t = -1;
        EXPECT_EQ(MO::getIntersectionPointOfTwo2DLineSegments(c.a0, c.a1, c.b0, c.b1, c.tol, x, &s, &t), c.status);
        if (c.status != 0) continue;
        EXPECT_NEAR(x[0], c.point[0], 1e-15);
        EXPECT_NEAR(x[1], c.point[1], 1e-15);
        EXPECT_NEAR(s, c.s, 1e-15);
        EXPECT_NEAR(t, c.t, 1e-15);
    }
    P2 x;
    // null parameter outputs are allowed; a negative tolerance is refused
    EXPECT_EQ(MO::getIntersectionPointOfTwo2DLineSegments(P2(0, 0), P2(2, 2), P2(0, 2), P2(2, 0), 0.0, x), 0);
    EXPECT_LT(MO::getIntersectionPointOfTwo2DLineSegments(P2(0, 0), P2(2, 2), P2(0, 2), P2(2, 0), -1.0, x), 0);
}

TEST(MathIntersection, CrossOnPlane) {
    struct Case { P3 a1, a2, b1, b2; bool strict; bool crossing; };
    const Case cases[] = {
        {{0, 0, 0}, {2, 0, 0}, {1, -1, 5}, {1, 1, -5}, true, true},   // heights along the normal ignored
        {{0, 0, 0}, {2, 0, 0}, {3, -1, 0}, {3, 1, 0}, true, false},
        {{0, 0, 0}, {2, 0, 0}, {2, -1, 0}, {2, 1, 0}, true, false},   // touches an end
        {{0, 0, 0}, {2, 0, 0}, {2, -1, 0}, {2, 1, 0}, false, true},
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, false, true},    // collinear overlap
        {{0, 0, 0}, {2, 0, 0}, {1, 0, 0}, {3, 0, 0}, true, false},
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, false, false},
    };
    const double n[3] = {0, 0, 2};
    for (const Case& c : cases) {
        bool crossing = !c.crossing;
        ASSERT_EQ(MO::checkCrossTwoLineOnPlane(n, c.a1.data(), c.a2.data(), c.b1.data(), c.b2.data(), c.strict,
                                               crossing), 0);
        EXPECT_EQ(crossing, c.crossing);
    }
    const double zero[3] = {0, 0, 0};
    bool crossing = false;
    EXPECT_LT(MO::checkCrossTwoLineOnPlane(zero, zero, n, zero, n, true, crossing), 0);
}

TEST(MathIntersection, LineAndTriangle) {
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    struct Case { P3 o, d; double tol; int status; P3 hit; double t; };
    const Case cases[] = {
        {{0.25, 0.25, 1}, {0, 0, -2}, 0, 0, {0.25, 0.25, 0}, 0.5},
        {{0.25, 0.25, -1}, {0, 0, -1}, 0, 0, {0.25, 0.25, 0}, -1},  // a line, not a ray
        {{0.5, 0.5, 1}, {0, 0, -1}, 0, 0, {0.5, 0.5, 0}, 1},        // on the long edge
        {{0.6, 0.6, 1}, {0, 0, -1}, 0, Numerix::eMathNoSolution, {}, 0},
        {{0.6, 0.6, 1}, {0, 0, -1}, 0.3, 0, {0.6, 0.6, 0}, 1},
        {{0, 0, 1}, {1, 0, 0}, 0, Numerix::eMathParallel, {}, 0},
    };
    for (const Case& k : cases) {
        double hit[3], t = 0;
        EXPECT_EQ(MO::getIntersectionPointOnTriangle(k.o.data(), k.d.data(), a, b, c, hit, &t, k.tol), k.status);
        if (k.status != 0) continue;
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(hit[i], k.hit[i], 1e-15);
        EXPECT_NEAR(t, k.t, 1e-15);
    }
    const double o[3] = {0, 0, 1}, d[3] = {0, 0, -1}, flat[3] = {2, 0, 0};
    double hit[3];
    EXPECT_EQ(MO::getIntersectionPointOnTriangle(o, d, a, b, flat, hit, nullptr, 0), Numerix::eMathDegenerate);
}

TEST(MathIntersection, BoxAndTriangle) {
    const Numerix::AABBT<double, 3> box({0, 0, 0}, {1, 1, 1});
    struct Case { P3 a, b, c; bool meets; };
    const Case cases[] = {
        {{0.5, 0.5, 0.5}, {3, 0.5, 0.5}, {0.5, 3, 0.5}, true},   // corner inside
        {{-1, -1, 0.5}, {3, -1, 0.5}, {-1, 3, 0.5}, true},       // cuts through, no corner inside
        {{2, 2, 2}, {3, 2, 2}, {2, 3, 2}, false},
        {{1, 0, 3}, {1, 1, 3}, {1, 0.5, -3}, true},              // lies on a face of the box
        {{1.5, -1, 0}, {3, -1, 0}, {1.5, 3, 3}, false},          // separated by a box face
        {{2, 0.5, -1}, {0.5, 2, -1}, {1.25, 1.25, 3}, false},    // only an edge-cross axis separates
    };
    for (const Case& c : cases) {
        bool meets = !c.meets;
        ASSERT_EQ(MO::checkInterferenceOfBoxAndTriangle(box, c.a.data(), c.b.data(), c.c.data(), meets), 0);
        EXPECT_EQ(meets, c.meets) << c.a[0];
    }
}

TEST(MathIntersection, TriangleTriangle) {
    const P3 a0(0, 0, 0), a1(4, 0, 0), a2(0, 4, 0);
    struct Case { P3 b0, b1, b2; bool meets; bool coplanar; P3 s0, s1; };
    const Case cases[] = {
        // pierces: common segment x = 1, y from 0 to 3
        {{1, -1, -1}, {1, -1, 1}, {1, 5, 0}, true, false, {1, 0, 0}, {1, 3, 0}},
        {{1, 1, 1}, {2, 1, 1}, {1, 2, 1}, false, false, {}, {}},        // parallel above
        {{5, 5, -1}, {5, 5, 1}, {6, 5, 0}, false, false, {}, {}},      // crosses the plane outside
        {{1, 1, 0}, {2, 1, 0}, {1, 2, 0}, true, true, {}, {}},         // coplanar, inside
        {{5, 5, 0}, {6, 5, 0}, {5, 6, 0}, false, true, {}, {}},        // coplanar, apart
        {{4, 0, 0}, {5, 0, 1}, {5, 1, -1}, true, false, {4, 0, 0}, {4, 0, 0}},  // touching corner
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MO::hasIntersection(a0.data(), a1.data(), a2.data(), c.b0.data(), c.b1.data(), c.b2.data()),
                  c.meets);
        bool coplanar = !c.coplanar;
        double s0[3] = {9, 9, 9}, s1[3] = {9, 9, 9};
        EXPECT_EQ(MO::hasIntersection(a0.data(), a1.data(), a2.data(), c.b0.data(), c.b1.data(), c.b2.data(),
                                      coplanar, s0, s1),
                  c.meets);
        if (c.meets) {
            EXPECT_EQ(coplanar, c.coplanar);
        }
        if (c.meets && !c.coplanar) {
            // the ends in either order
            const P3 e0(s0), e1(s1);
            const bool same = e0.isEqual(c.s0, 1e-12) && e1.isEqual(c.s1, 1e-12);
            const bool swapped = e0.isEqual(c.s1, 1e-12) && e1.isEqual(c.s0, 1e-12);
            EXPECT_TRUE(same || swapped) << e0[0] << "," << e0[1] << " " << e1[0] << "," << e1[1];
        }
    }
}

// Planes a millionth of a radian apart: edges within the tolerance of the
// other plane do not make triangles half a unit apart meet, while triangles
// that truly cross still meet along their common line.
TEST(MathIntersection, NearlyParallelTriangles) {
    const double tolerance = 1e-6;
    const P3 a0(0, 0, 0), a1(1, 0, 0), a2(0, -5, 0);
    // Plane z = 1e-6 (y - 0.25): the edge of A at y = 0 and that of B at
    // y = 0.5 lie within the tolerance of the other plane.
    const P3 b0(0, 0.5, 0.25e-6), b1(1, 0.5, 0.25e-6), b2(0.5, 5.5, 5.25e-6);
    bool coplanar = true;
    double s0[3], s1[3];
    EXPECT_FALSE(MO::hasIntersection(a0.data(), a1.data(), a2.data(), b0.data(), b1.data(), b2.data(), coplanar, s0,
                                     s1, &tolerance));
    EXPECT_FALSE(MO::hasIntersection(b0.data(), b1.data(), b2.data(), a0.data(), a1.data(), a2.data(), &tolerance));

    // B in the plane z = 1e-6 (y - 0.5), crossing A = (0,0,0) (1,0,0) (0,1,0)
    // along y = 0.5.
    const P3 c0(0, 0, 0), c1(1, 0, 0), c2(0, 1, 0);
    const P3 d0(-0.5, 0.1, -0.4e-6), d1(0.8, 0.1, -0.4e-6), d2(0.2, 0.8, 0.3e-6);
    const double fine = 1e-9;
    ASSERT_TRUE(MO::hasIntersection(c0.data(), c1.data(), c2.data(), d0.data(), d1.data(), d2.data(), coplanar, s0,
                                    s1, &fine));
    EXPECT_FALSE(coplanar);
    EXPECT_NEAR(s0[1], 0.5, 1e-9);
    EXPECT_NEAR(s1[1], 0.5, 1e-9);
    EXPECT_GT(std::abs(s0[0] - s1[0]), 0.1);
}
