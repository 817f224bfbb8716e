// Nearest points of the distance measurement against Open3D's ray-casting
// scene (single precision). Kept apart from the main test program so that
// only this one loads Open3D. Ray hits and ray thickness are checked against
// CGAL only: the scene's ray queries report no hit at all with Debian's
// Embree, which is built with ray masks on (closest points are unaffected).

#include "MeasureTestSupport.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PolyMeasureDistanceI.h>
#include <facetta/PolyMeasurementFactory.h>

#include <open3d/core/Tensor.h>
#include <open3d/t/geometry/RaycastingScene.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using measuretest::diagonalOf;
using measuretest::randomPoints;
using measuretest::WorkerOverride;
namespace core = open3d::core;

// The mesh in an Open3D scene; a quadrangle as (0, 1, 2) and (0, 2, 3).
struct Scene {
    open3d::t::geometry::RaycastingScene scene;

    explicit Scene(const MeshData& m) {
        std::vector<float> vertices;
        for (const Point3& p : m.points)
            for (int a = 0; a < 3; ++a) vertices.push_back(static_cast<float>(p[a]));
        std::vector<std::uint32_t> triangles;
        for (const PolygonFaceS& f : m.faces) {
            for (int k : {0, 1, 2}) triangles.push_back(static_cast<std::uint32_t>(f[k]));
            if (f.isTetragon())
                for (int k : {0, 2, 3}) triangles.push_back(static_cast<std::uint32_t>(f[k]));
        }
        const auto nv = static_cast<std::int64_t>(m.points.size());
        const auto nt = static_cast<std::int64_t>(triangles.size() / 3);
        scene.AddTriangles(core::Tensor(vertices, {nv, 3}, core::Float32),
                           core::Tensor(triangles, {nt, 3}, core::UInt32));
    }

    std::vector<Point3> closestPoints(const std::vector<Point3>& queries) {
        std::vector<float> q;
        for (const Point3& p : queries)
            for (int a = 0; a < 3; ++a) q.push_back(static_cast<float>(p[a]));
        const auto n = static_cast<std::int64_t>(queries.size());
        const core::Tensor points = scene.ComputeClosestPoints(core::Tensor(q, {n, 3}, core::Float32))["points"].Contiguous();
        const float* v = points.GetDataPtr<float>();
        std::vector<Point3> out;
        for (std::int64_t i = 0; i < n; ++i) out.emplace_back(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        return out;
    }
};

struct PeerCase {
    const char* name;
    MeshData (*make)();
};

MeshData sphereMesh() { return bvhtest::bumpySphere(30, 40, 7u); }
MeshData quadMesh() { return bvhtest::noisyQuadField(30, 8u); }

class DistanceAgainstOpen3D : public ::testing::TestWithParam<PeerCase> {};

TEST_P(DistanceAgainstOpen3D, NearestPointsOfABatch) {
    const MeshData data = GetParam().make();
    auto mesh = data.build();
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    std::unique_ptr<PolyMeasureDistanceI> tool(PolyMeasurementFactory::createMeasureDistance());
    tool->setBVHFace(tree.get());
    Scene peer(data);
    const double diagonal = diagonalOf(data);
    const double tol = 1e-5 * diagonal;
    WorkerOverride force(3);

    const std::vector<Point3> queries = randomPoints(data, 500, 17u);
    std::vector<Point3> points;
    std::vector<bool> found;
    ASSERT_EQ(tool->execute(queries, points, found, nullptr, nullptr, nullptr), 0);
    const std::vector<Point3> closest = peer.closestPoints(queries);
    for (std::size_t i = 0; i < queries.size(); ++i) {
        ASSERT_TRUE(found[i]);
        EXPECT_NEAR((points[i] - queries[i]).length(), (closest[i] - queries[i]).length(), tol) << GetParam().name << i;
        EXPECT_LE((points[i] - closest[i]).length(), tol) << GetParam().name << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Meshes, DistanceAgainstOpen3D,
                         ::testing::Values(PeerCase{"sphere", sphereMesh}, PeerCase{"quads", quadMesh}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
