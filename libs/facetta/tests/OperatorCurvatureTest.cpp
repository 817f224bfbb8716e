// Curvature from quadric fits: spheres against 1/R, an open tube against
// (0, 1/R) with its principal directions, a flat patch against zero, and the
// rows that get no fit.

#include "SurfaceTestMeshes.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronOperator.h>

#include <Eigen/Dense>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Facetta;
using surftest::MeshData;
using surftest::Point3;

struct Curvature {
    Eigen::VectorXd k1, k2;
    Eigen::MatrixXd d1, d2;
};

Curvature principal(const PolyHedronI& mesh, double radius, Eigen::MatrixXd* v = nullptr,
                    Eigen::MatrixXd* n = nullptr) {
    Curvature c;
    EXPECT_EQ(PolyHedronOperator::getPrincipalCurvature(c.k1, c.d1, c.k2, c.d2, mesh, radius, v, n), 0);
    return c;
}

// Open tube of radius r along z, `rings` x `segments` quads split in two.
MeshData tube(double r, int rings, int segments, double height) {
    MeshData m;
    const double pi = 3.141592653589793;
    for (int j = 0; j <= rings; ++j)
        for (int s = 0; s < segments; ++s) {
            const double phi = 2 * pi * (s + 0.5 * (j % 2)) / segments;
            m.points.emplace_back(r * std::cos(phi), r * std::sin(phi), height * j / rings);
        }
    auto at = [&](int j, int s) { return j * segments + (s % segments); };
    for (int j = 0; j < rings; ++j)
        for (int s = 0; s < segments; ++s) {
            m.faces.emplace_back(at(j, s), at(j, s + 1), at(j + 1, s + 1));
            m.faces.emplace_back(at(j, s), at(j + 1, s + 1), at(j + 1, s));
        }
    return m;
}

TEST(PrincipalCurvature, SpheresAgainstOneOverR) {
    struct Case {
        std::string name;
        double radius;
        int level;
        double neighbourhood;  // in mean edge lengths
        double relative;       // allowed relative error of every k1, k2
    };
    const std::vector<Case> cases{
        {"unit", 1.0, 4, 2.0, 0.01},
        {"large", 40.0, 3, 2.5, 0.05},
        {"small", 0.01, 3, 2.0, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshData sphere = surftest::moved(surftest::icoSphere(c.radius, c.level), {1, 2, 2}, 0.7, {3, -1, 2});
        auto mesh = sphere.build();
        const Curvature k = principal(*mesh, c.neighbourhood);
        const double expected = 1.0 / c.radius;
        ASSERT_EQ(k.k1.size(), static_cast<Eigen::Index>(sphere.points.size()));
        EXPECT_LE((k.k1.array() - expected).abs().maxCoeff(), c.relative * expected);
        EXPECT_LE((k.k2.array() - expected).abs().maxCoeff(), c.relative * expected);
        EXPECT_TRUE((k.k1.array() <= k.k2.array()).all());
        for (Eigen::Index i = 0; i < k.d1.rows(); ++i) {
            EXPECT_NEAR(k.d1.row(i).norm(), 1.0, 1e-12);
            EXPECT_NEAR(k.d2.row(i).norm(), 1.0, 1e-12);
            EXPECT_NEAR(k.d1.row(i).dot(k.d2.row(i)), 0.0, 1e-9);
        }
        const Eigen::MatrixXd mean = PolyHedronOperator::getMeanCurvature(*mesh, c.neighbourhood);
        const Eigen::MatrixXd gauss = PolyHedronOperator::getGaussianCurvature(*mesh, c.neighbourhood);
        ASSERT_EQ(mean.cols(), 1);
        EXPECT_LE((mean.array() - expected).abs().maxCoeff(), c.relative * expected);
        EXPECT_LE((gauss.array() - expected * expected).abs().maxCoeff(), 2.5 * c.relative * expected * expected);
        EXPECT_TRUE(mean.col(0).isApprox((k.k1 + k.k2) / 2.0));
    }
}

TEST(PrincipalCurvature, TubeDirectionsFollowTheAxisAndTheCircle) {
    const double r = 1.5;
    const MeshData m = tube(r, 40, 48, 8.0);
    auto mesh = m.build();
    const Curvature k = principal(*mesh, 2.0);
    int checked = 0;
    for (Eigen::Index i = 0; i < k.k1.size(); ++i) {
        const double z = m.points[static_cast<std::size_t>(i)][2];
        if (z < 1.0 || z > 7.0) continue;  // keep clear of the open ends
        ++checked;
        EXPECT_NEAR(k.k1(i), 0.0, 0.02 / r);
        EXPECT_NEAR(k.k2(i), 1.0 / r, 0.02 / r);
        EXPECT_NEAR(std::abs(k.d1(i, 2)), 1.0, 1e-3);
        EXPECT_NEAR(k.d2(i, 2), 0.0, 1e-3);
    }
    EXPECT_GT(checked, 1000);
}

TEST(PrincipalCurvature, FlatPatchAndRowsWithoutFit) {
    // A flat patch, an isolated vertex and a deleted vertex slot.
    MeshData flat = surftest::moved(surftest::grid(10, 0, 0, 0.3, 0.3), {1, 1, 0}, 0.4, {1, 2, 3});
    auto mesh = flat.build();
    std::int32_t isolated = -1, doomed = -1;
    ASSERT_EQ(mesh->createVertex(Point3(9, 9, 9), isolated, -1), 0);
    ASSERT_EQ(mesh->createVertex(Point3(8, 8, 8), doomed, -1), 0);
    ASSERT_EQ(mesh->getPointCloudI()->deletePoint(doomed, true), 0);
    const std::int32_t slots = mesh->getPointCloudI()->getNumberOfPointSlots();
    ASSERT_EQ(slots, static_cast<std::int32_t>(flat.points.size()) + 2);

    Eigen::MatrixXd v, n;
    const Curvature k = principal(*mesh, 2.0, &v, &n);
    ASSERT_EQ(k.k1.size(), slots);
    ASSERT_EQ(v.rows(), slots);
    ASSERT_EQ(n.rows(), slots);
    const std::size_t patch = flat.points.size();
    EXPECT_LT(k.k1.head(static_cast<Eigen::Index>(patch)).cwiseAbs().maxCoeff(), 1e-9);
    EXPECT_LT(k.k2.head(static_cast<Eigen::Index>(patch)).cwiseAbs().maxCoeff(), 1e-9);
    EXPECT_GT(k.d1.topRows(static_cast<Eigen::Index>(patch)).rowwise().norm().minCoeff(), 0.5);  // every vertex fitted
    for (const std::int32_t row : {isolated, doomed}) {
        EXPECT_EQ(k.k1(row), 0.0);
        EXPECT_EQ(k.k2(row), 0.0);
        EXPECT_TRUE(k.d1.row(row).isZero(0.0));
        EXPECT_TRUE(k.d2.row(row).isZero(0.0));
        EXPECT_TRUE(n.row(row).isZero(0.0));
    }
    EXPECT_EQ(v.row(isolated), Eigen::RowVector3d(9, 9, 9));
    EXPECT_TRUE(v.row(doomed).isZero(0.0));
    EXPECT_NEAR(v(5, 0), flat.points[5][0], 0.0);
    EXPECT_NEAR(std::abs(n.row(5).dot(n.row(37))), 1.0, 1e-12);

    // Neighbourhoods that hold only their own vertex, or a radius that is no
    // number: nothing is fitted.
    for (const double radius : {0.1, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(radius);
        const Curvature none = principal(*mesh, radius);
        EXPECT_TRUE(none.k1.isZero(0.0) && none.k2.isZero(0.0) && none.d1.isZero(0.0) && none.d2.isZero(0.0));
        EXPECT_TRUE(PolyHedronOperator::getMeanCurvature(*mesh, radius).isZero(0.0));
    }
}

} // namespace
