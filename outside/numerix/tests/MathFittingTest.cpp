#include <numerix/MathematicalOperator.h>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

using MO = Numerix::MathematicalOperator;
using P3 = Numerix::PointT<double, 3>;

TEST(MathFitting, BarycentricCoordinates) {
    const double a[3] = {0, 0, 0}, b[3] = {2, 0, 0}, c[3] = {0, 2, 0};
    struct Case { P3 p; double w0, w1, w2; };
    const Case cases[] = {
        {{0, 0, 0}, 1, 0, 0}, {{2, 0, 0}, 0, 1, 0}, {{0.5, 0.5, 0}, 0.5, 0.25, 0.25},
        {{0.5, 0.5, 3}, 0.5, 0.25, 0.25},  // off the plane: its projection
        {{3, 3, 0}, -2, 1.5, 1.5},         // outside
    };
    for (const Case& k : cases) {
        double w[3];
        ASSERT_EQ(MO::getBaryCentricCoordinate(3, a, b, c, k.p.data(), w), 0);
        EXPECT_NEAR(w[0], k.w0, 1e-15);
        EXPECT_NEAR(w[1], k.w1, 1e-15);
        EXPECT_NEAR(w[2], k.w2, 1e-15);
        ASSERT_EQ(MO::getBaryCentricCoordinate(2, a, b, c, k.p.data(), w), 0);
        EXPECT_NEAR(w[1], k.w1, 1e-15);
    }
    const double collinear[3] = {4, 0, 0}, p[3] = {1, 0, 0};
    double w[3];
    EXPECT_EQ(MO::getBaryCentricCoordinate(3, a, b, collinear, p, w), Numerix::eMathDegenerate);
    EXPECT_EQ(MO::getBaryCentricCoordinate(3, a, a, a, p, w), Numerix::eMathDegenerate);
    EXPECT_LT(MO::getBaryCentricCoordinate(1, a, b, c, p, w), 0);
}

TEST(MathFitting, PlaneFitMatchesEigenSolver) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-5, 5), noise(-0.05, 0.05);
    for (int round = 0; round < 20; ++round) {
        const Eigen::Vector3d n0 = Eigen::Vector3d(u(rng), u(rng), u(rng)).normalized();
        const Eigen::Vector3d x0 = n0.unitOrthogonal(), y0 = n0.cross(x0);
        const Eigen::Vector3d c0(u(rng), u(rng), u(rng));
        std::vector<P3> pts;
        Eigen::Vector3d mean = Eigen::Vector3d::Zero();
        for (int i = 0; i < 50; ++i) {
            const Eigen::Vector3d p = c0 + u(rng) * x0 + 0.5 * u(rng) * y0 + noise(rng) * n0;
            pts.emplace_back(p.x(), p.y(), p.z());
            mean += p;
        }
        mean /= 50.0;
        Eigen::Matrix3d cov = Eigen::Matrix3d::Zero();
        for (const P3& p : pts) {
            const Eigen::Vector3d d = Eigen::Vector3d(p[0], p[1], p[2]) - mean;
            cov += d * d.transpose();
        }
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> es(cov);
        const Eigen::Vector3d expected = es.eigenvectors().col(0);

        P3 origin, normal, xa, ya;
        double rms = -1;
        ASSERT_EQ(MO::fittingPlaneByLSM(pts, origin, normal, &xa, &ya, &rms), 0);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(origin[i], mean[i], 1e-12);
        EXPECT_NEAR(normal.length(), 1.0, 1e-14);
        EXPECT_NEAR(std::abs(Eigen::Vector3d(normal[0], normal[1], normal[2]).dot(expected)), 1.0, 1e-12);
        EXPECT_NEAR(rms, std::sqrt(es.eigenvalues()(0) / 50.0), 1e-12);
        EXPECT_NEAR(xa.dot(normal), 0.0, 1e-14);
        EXPECT_NEAR(ya.dot(normal), 0.0, 1e-14);

        std::vector<int> firstTen{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        P3 o2, n2;
        ASSERT_EQ(MO::fittingPlaneByLSM(pts, firstTen, o2, n2), 0);
        EXPECT_NEAR(std::abs(n2.dot(normal)), 1.0, 1e-2); // same plane within the noise
    }
}

TEST(MathFitting, PlaneNormalFollowsLoopOrientation) {
    std::vector<P3> loop{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    P3 o, n;
    ASSERT_EQ(MO::fittingPlaneByLSM(loop, o, n), 0);
    EXPECT_EQ(o, P3(0.5, 0.5, 1));
    EXPECT_NEAR(n[2], 1.0, 1e-15);
    std::reverse(loop.begin(), loop.end());
    ASSERT_EQ(MO::fittingPlaneByLSM(loop, o, n), 0);
    EXPECT_NEAR(n[2], -1.0, 1e-15);
    double flat[12];
    for (int i = 0; i < 4; ++i) loop[i].copyTo(flat + 3 * i);
    double oa[3], na[3];
    ASSERT_EQ(MO::fittingPlaneByLSM(flat, 4, oa, na), 0);
    EXPECT_NEAR(na[2], -1.0, 1e-15);
}

TEST(MathFitting, PlaneFitDegenerateInput) {
    P3 o, n;
    EXPECT_EQ(MO::fittingPlaneByLSM(std::vector<P3>{}, o, n), Numerix::eMathInvalidArgument);
    const std::vector<P3> line{{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}};
    EXPECT_EQ(MO::fittingPlaneByLSM(line, o, n), Numerix::eMathDegenerate);
    EXPECT_EQ(o, P3(1.5, 1.5, 0));
    EXPECT_NEAR(n.length(), 1.0, 1e-14); // still a usable unit normal across the line
    EXPECT_NEAR(n.dot(P3(1, 1, 0)), 0.0, 1e-14);
    const std::vector<P3> two{{0, 0, 0}, {1, 0, 0}};
    EXPECT_EQ(MO::fittingPlaneByLSM(two, o, n), Numerix::eMathDegenerate);
    EXPECT_EQ(MO::fittingPlaneByLSM(line, std::vector<int>{0, 7}, o, n), Numerix::eMathInvalidArgument);
}

TEST(MathFitting, DistributionPattern) {
    std::vector<P3> circle, helix;
    for (int i = 0; i < 12; ++i) {
        const double t = 2 * std::numbers::pi * i / 12;
        circle.emplace_back(1 + 2 * std::cos(t), 2, 3 + 2 * std::sin(t));
        helix.emplace_back(std::cos(t), std::sin(t), 0.3 * t);
    }
    struct Case { std::vector<P3> pts; Numerix::EDistributionPattern pattern; P3 p1; P3 p2; };
    const Case cases[] = {
        {{{1, 1, 1}, {1, 1, 1.0001}, {1, 1, 1}}, Numerix::ePatternPoint, {1, 1, 1.0000333333333334}, {}},
        {{{0, 0, 0}, {1, 2, 2}, {2, 4, 4}, {3, 6, 6.00001}}, Numerix::ePatternLine, {1.5, 3, 3.0000025}, {1.0 / 3, 2.0 / 3, 2.0 / 3}},
        {circle, Numerix::ePatternCircle, {1, 2, 3}, {0, 1, 0}},
        {{{0, 0, 0}, {3, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 5, 0}}, Numerix::ePatternPlane, {}, {0, 0, 1}},
        {helix, Numerix::ePatternSpatial, {}, {}},
    };
    for (const Case& c : cases) {
        Numerix::EDistributionPattern pattern{};
        P3 p1, p2;
        ASSERT_EQ(MO::getDistributionPatternByLSM(c.pts, 1e-3, pattern, p1, p2), 0);
        EXPECT_EQ(pattern, c.pattern);
        if (pattern == Numerix::ePatternPoint || pattern == Numerix::ePatternLine || pattern == Numerix::ePatternCircle)
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(p1[i], c.p1[i], 1e-6);
            }
        if (pattern == Numerix::ePatternLine || pattern == Numerix::ePatternCircle || pattern == Numerix::ePatternPlane)
        {
            EXPECT_NEAR(std::abs(p2.dot(c.p2)), 1.0, 1e-6);
        }
    }
    Numerix::EDistributionPattern pattern{};
    P3 p1, p2;
    EXPECT_LT(MO::getDistributionPatternByLSM({}, 1e-3, pattern, p1, p2), 0);
}
