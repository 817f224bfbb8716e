#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using MO = Numerix::MathematicalOperator;
using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;
using Numerix::Matrix3;
using Numerix::Matrix4;

namespace {
void expectNear(const P3& a, const P3& b, double tol = 1e-14) {
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], tol) << i;
}
} // namespace

TEST(MathTransform, AxisAngleRotationInBothUnits) {
    struct Case { P3 axis; double angle; Numerix::EAngleMeasure unit; P3 in; P3 out; };
    const double h = std::sqrt(0.5);
    const Case cases[] = {
        {{0, 0, 1}, std::numbers::pi / 2, Numerix::eRadian, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 1}, 90.0, Numerix::eDegree, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 5}, -90.0, Numerix::eDegree, {1, 0, 0}, {0, -1, 0}},  // axis need not be unit
        {{1, 0, 0}, 90.0, Numerix::eDegree, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, 90.0, Numerix::eDegree, {0, 0, 1}, {1, 0, 0}},
        {{1, 1, 1}, 120.0, Numerix::eDegree, {1, 0, 0}, {0, 1, 0}},   // cycles the axes
        {{0, 0, 1}, 45.0, Numerix::eDegree, {1, 0, 0}, {h, h, 0}},
    };
    for (const Case& c : cases) {
        Matrix4 m;
        ASSERT_EQ(MO::getTransformMatrixFromAxisAndAngle(c.axis, c.angle, c.unit, m), Numerix::eMathSuccess);
        P3 r;
        MO::rotationVector(r, m, c.in);
        expectNear(r, c.out);
        EXPECT_NEAR(m.determinant(), 1.0, 1e-14);
        EXPECT_EQ(m.getTranslation(), P3()); // about an axis through the origin
        // orthogonal: R R^T = I
        const Matrix4 id = m * ~m;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) EXPECT_NEAR(id(i, j), i == j ? 1.0 : 0.0, 1e-14);
    }
    Matrix4 untouched(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);
    const Matrix4 before = untouched;
    EXPECT_LT(MO::getTransformMatrixFromAxisAndAngle(P3(0, 0, 0), 1.0, Numerix::eRadian, untouched), 0);
    EXPECT_EQ(untouched, before);
}

TEST(MathTransform, MovePointAndRotationVectorKeepTranslationApart) {
    Matrix4 m;
    ASSERT_EQ(MO::getTransformMatrixFromAxisAndAngle(P3(0, 0, 1), 90.0, Numerix::eDegree, m), 0);
    m.setTranslation(P3(10, 20, 30));
    P3 p(1, 2, 3);
    ASSERT_EQ(MO::movePoint(p, m, p), 0); // in place
    expectNear(p, P3(8, 21, 33));
    double v[3] = {1, 2, 3};
    ASSERT_EQ(MO::rotationVector(v, m, v), 0);
    expectNear(P3(v), P3(-2, 1, 3));

    const double c = std::cos(0.5), s = std::sin(0.5);
    const Matrix3 m2(c, -s, 4, s, c, 5, 0, 0, 1);
    P2 q(1, 0), dir(1, 0);
    MO::movePoint(q, m2, q);
    MO::rotationVector(dir, m2, dir);
    EXPECT_NEAR(q[0], c + 4, 1e-15);
    EXPECT_NEAR(q[1], s + 5, 1e-15);
    EXPECT_NEAR(dir[0], c, 1e-15);
    EXPECT_NEAR(dir[1], s, 1e-15);
    // a 2D array point keeps its third coordinate
    double a[3] = {1, 0, 7};
    MO::movePoint(a, m2, a);
    EXPECT_EQ(a[2], 7.0);
}

TEST(MathTransform, XYFrameFromZ) {
    const P3 zs[] = {{0, 0, 1}, {0, 0, -3}, {1, 0, 0}, {1, 2, 3}, {-1e-3, 5, 1e-7}};
    for (const P3& z : zs) {
        P3 x, y;
        ASSERT_EQ(MO::getXYVectorFromZVector(z, x, y, true), 0);
        const P3 zu = z / z.length();
        EXPECT_NEAR(x.length(), 1.0, 1e-15);
        EXPECT_NEAR(y.length(), 1.0, 1e-15);
        EXPECT_NEAR(x.dot(zu), 0.0, 1e-15);
        EXPECT_NEAR(y.dot(zu), 0.0, 1e-15);
        expectNear(x.cross(y), zu, 1e-15); // right-handed
    }
    P3 x(9, 9, 9), y(9, 9, 9);
    EXPECT_LT(MO::getXYVectorFromZVector(P3(), x, y), 0);
    EXPECT_EQ(x, P3(9, 9, 9));
}

TEST(MathTransform, ObliqueCoordinates) {
    const double u[3] = {1, 0, 0}, v[3] = {1, 1, 0}, w[3] = {3, 2, 0};
    double ab[2];
    ASSERT_EQ(MO::convertObliqueCoordinate(3, u, v, w, ab), 0);
    EXPECT_NEAR(ab[0], 1.0, 1e-15);
    EXPECT_NEAR(ab[1], 2.0, 1e-15);
    // out of plane: the least-squares answer drops the normal part
    const double w2[3] = {3, 2, 7};
    ASSERT_EQ(MO::convertObliqueCoordinate(3, u, v, w2, ab), 0);
    EXPECT_NEAR(ab[0], 1.0, 1e-14);
    EXPECT_NEAR(ab[1], 2.0, 1e-14);
    ASSERT_EQ(MO::convertObliqueCoordinate(2, u, v, w, ab), 0);
    EXPECT_NEAR(ab[1], 2.0, 1e-15);
    const double par[3] = {2, 0, 0}, zero[3] = {0, 0, 0};
    EXPECT_LT(MO::convertObliqueCoordinate(3, u, par, w, ab), 0);
    EXPECT_LT(MO::convertObliqueCoordinate(3, zero, v, w, ab), 0);
    EXPECT_LT(MO::convertObliqueCoordinate(4, u, v, w, ab), 0);
}

TEST(MathTransform, AnglesOfVectors) {
    struct Case { P3 a, b; double degrees; };
    const Case cases[] = {
        {{1, 0, 0}, {0, 2, 0}, 90}, {{1, 0, 0}, {1, 0, 0}, 0}, {{1, 0, 0}, {-3, 0, 0}, 180},
        {{1, 1, 0}, {1, 0, 0}, 45}, {{1e-9, 0, 0}, {0, 0, 1e9}, 90},
    };
    for (const Case& c : cases) {
        double deg = -1, rad = -1;
        ASSERT_EQ(MO::getAngleOfTwoVectors(c.a, c.b, deg, Numerix::eDegree), 0);
        ASSERT_EQ(MO::getAngleOfTwoVectors(c.a, c.b, rad, Numerix::eRadian), 0);
        EXPECT_NEAR(deg, c.degrees, 1e-12);
        EXPECT_NEAR(rad, c.degrees * std::numbers::pi / 180, 1e-14);
    }
    double angle = 0;
    EXPECT_LT(MO::getAngleOfTwoVectors(P3(), P3(1, 0, 0), angle, Numerix::eRadian), 0);
    const double axis[3] = {0, 0, 1}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    ASSERT_EQ(MO::getAngleOfTwoVectors(axis, y, x, angle, Numerix::eDegree, true), 0);
    EXPECT_NEAR(angle, -90.0, 1e-12);
    ASSERT_EQ(MO::getAngleOfTwoVectors(axis, y, x, angle, Numerix::eDegree, false), 0);
    EXPECT_NEAR(angle, 90.0, 1e-12);
}
