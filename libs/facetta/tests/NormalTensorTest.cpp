// The normal voting tensor: classification of flat, crease and corner
// vertices, and its decomposition against an independent one by Eigen.

#include "SmoothTestMeshes.h"

#include <facetta/NormalTensor.h>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using Facetta::NormalTensor;
using smoothtest::Point3;

// Saliency coefficient of a feature angle in degrees.
double saliency(double degrees) {
    const double t = std::tan(degrees / 2.0 * std::numbers::pi / 180.0);
    return 1.0 / (t * t) - 1.0;
}

std::int32_t vertexAt(const Facetta::PolyHedronI& mesh, const Point3& p) {
    const auto points = smoothtest::positions(mesh);
    for (std::size_t i = 0; i < points.size(); ++i)
        if ((points[i] - p).length() < 1e-9) return static_cast<std::int32_t>(i);
    return -1;
}

struct ClassCase {
    std::string name;
    std::function<smoothtest::MeshPtr()> mesh;
    Point3 at;
    double coefficient;
    int type;
};

TEST(NormalTensor, ClassifiesFlatCreaseAndCornerVertices) {
    auto grid = [] { return surftest::grid(6, 0, 0, 0.5, 0.5).build(); };
    auto cube = [] { return smoothtest::cube(0.25); };
    const std::vector<ClassCase> cases{
        {"flat, 30 degrees", grid, {1.5, 1.5, 0}, saliency(30), NormalTensor::Surface},
        {"flat, below one degree", grid, {1.5, 1.5, 0}, 1e30, NormalTensor::Surface},
        {"flat, 90 degrees", grid, {1.5, 1.5, 0}, saliency(90), NormalTensor::Surface},
        {"cube side", cube, {0.5, 0.5, 0}, saliency(30), NormalTensor::Surface},
        {"cube edge", cube, {0.5, 0, 0}, saliency(30), NormalTensor::Crease},
        {"cube edge, coefficient 0", cube, {0.5, 0, 0}, 0.0, NormalTensor::Surface},
        {"cube corner", cube, {0, 0, 0}, saliency(30), NormalTensor::Corner},
        {"cube corner, 88 degrees", cube, {1, 1, 1}, saliency(88), NormalTensor::Corner},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto mesh = c.mesh();
        const std::int32_t v = vertexAt(*mesh, c.at);
        ASSERT_GE(v, 0);
        const NormalTensor t(mesh.get(), v, c.coefficient, true);
        EXPECT_EQ(t.type, c.type) << NormalTensor::typeName(t.type);
        EXPECT_NEAR(t.tensor[0][0] + t.tensor[1][1] + t.tensor[2][2], 1.0, 1e-12);
    }
}

TEST(NormalTensor, FlatVertexIsNormalOuterProduct) {
    const auto mesh = surftest::grid(4, 0, 0, 1, 1).build();
    const NormalTensor t(mesh.get(), vertexAt(*mesh, {2, 2, 0}), saliency(30), true);
    ASSERT_EQ(t.type, NormalTensor::Surface);
    EXPECT_NEAR(t.eigenValues[0], 1.0, 1e-12);
    EXPECT_NEAR(t.eigenValues[1], 0.0, 1e-12);
    EXPECT_NEAR(t.eigenValues[2], 0.0, 1e-12);
    // e1 along the vertex normal (+z), the frame right-handed.
    EXPECT_NEAR(t.eigenVectors[0][2], 1.0, 1e-12);
    EXPECT_GT(t.eigenVectors[0].cross(t.eigenVectors[1]).dot(t.eigenVectors[2]), 0.0);
}

TEST(NormalTensor, InvalidWithoutAreaAndUnboundByDefault) {
    // One face of zero area and an isolated vertex.
    const auto mesh = FacettaMeshTest::makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {5, 5, 5}}, {{0, 1, 2}});
    for (std::int32_t v : {0, 3, 99}) {
        NormalTensor t(mesh.get(), v, 1.0, true);
        EXPECT_EQ(t.type, NormalTensor::Invalid) << v;
        t.tensor[0][0] = 1.0;
        t.update();
        EXPECT_EQ(t.type, NormalTensor::Invalid);
        EXPECT_EQ(t.eigenValues, std::vector<double>(3, 0.0));
    }
    const NormalTensor unbound;
    EXPECT_EQ(unbound.mesh, nullptr);
    EXPECT_EQ(unbound.type, NormalTensor::Invalid);
    EXPECT_TRUE(unbound.eigenValues.empty());
}

// Tensor of a vertex on a noisy sphere built here from the face normals and
// decomposed by Eigen: the same matrix, eigenvalues and eigenvectors (up to
// sign), to 1e-10; copies are deep and equal.
TEST(NormalTensor, MatchesEigenDecomposition) {
    auto mesh = smoothtest::sphere(2);
    smoothtest::addNoise(*mesh, 0.3, 7);
    for (std::int32_t v = 0; v < 40; v += 3) {
        SCOPED_TRACE(v);
        Eigen::Matrix3d expected = Eigen::Matrix3d::Zero();
        double weight = 0;
        std::vector<std::int32_t> faces;
        ASSERT_EQ(mesh->getAdjacentFacesOfVertex(v, faces), 0);
        for (std::int32_t f : faces) {
            std::vector<std::int32_t> ids;
            mesh->getVerticesOfFace(f, ids, true);
            Point3 p[3];
            for (int k = 0; k < 3; ++k) mesh->getCoordinatesOfPoint(ids[static_cast<std::size_t>(k)], p[k]);
            const Point3 c = (p[1] - p[0]).cross(p[2] - p[0]);
            const Eigen::Vector3d n(c[0], c[1], c[2]);
            expected += n * n.transpose() / n.norm();
            weight += n.norm();
        }
        expected /= weight;
        const NormalTensor t(mesh.get(), v, saliency(30), true);
        ASSERT_NE(t.type, NormalTensor::Invalid);
        for (int r = 0; r < 3; ++r)
            for (int s = 0; s < 3; ++s) EXPECT_NEAR(t.tensor[r][s], expected(r, s), 1e-10);
        const Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(expected);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(t.eigenValues[static_cast<std::size_t>(k)], std::max(0.0, solver.eigenvalues()(2 - k)), 1e-10);
            const Eigen::Vector3d e = solver.eigenvectors().col(2 - k);
            const Point3& mine = t.eigenVectors[static_cast<std::size_t>(k)];
            EXPECT_NEAR(std::fabs(mine[0] * e(0) + mine[1] * e(1) + mine[2] * e(2)), 1.0, 1e-10);
        }
        Point3 normal;
        mesh->getNormalOfVertex(v, 1, normal);
        EXPECT_GT(t.eigenVectors[0].dot(normal), 0.0);
        EXPECT_GT(t.eigenVectors[0].cross(t.eigenVectors[1]).dot(t.eigenVectors[2]), 0.0);

        NormalTensor copy;
        copy = t;
        const NormalTensor constructed(t);
        for (const NormalTensor* c : {static_cast<const NormalTensor*>(&copy), &constructed}) {
            EXPECT_EQ(c->type, t.type);
            EXPECT_EQ(c->vertex, t.vertex);
            EXPECT_EQ(c->eigenValues, t.eigenValues);
            EXPECT_NE(c->eigenValues.data(), t.eigenValues.data());
        }
    }
}

} // namespace
