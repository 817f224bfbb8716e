// Collision levels against Open3D's ray-casting scene (single precision): the
// probe sphere against the scene's unsigned distance at the probe point. The
// scene's ray queries report no hit at all with Debian's Embree (built with
// ray masks on), so the probe segment is checked against a plain loop over
// all triangles in double precision. Faces whose distance or crossing lies
// at the sphere's radius or the segment's ends within the peers' precision
// are left out.

#include "EditTestMeshes.h"

#include <trivanapi/CollisionTool.h>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>

#include <open3d/core/Tensor.h>
#include <open3d/t/geometry/RaycastingScene.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>

using namespace EditMeshes;
namespace core = open3d::core;

namespace {

// Two wavy sheets facing each other: the gap runs from about 0.4 to 1.6.
MeshPtr wavySheets(int n)
{
    PointTable table;
    std::vector<Facetta::PolygonFaceS> faces;
    auto lift = [](double x, double y, bool upper) {
        const double w = 0.3 * std::sin(1.3 * x) * std::cos(0.9 * y);
        return upper ? 1.0 + w : -w;
    };
    for (bool upper : {false, true}) {
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                auto at = [&](int a, int b) {
                    const double x = 4.0 * a / n, y = 4.0 * b / n;
                    return table.id(Point3(x, y, lift(x, y, upper)));
                };
                const std::int32_t p = at(i, j), q = at(i + 1, j), r = at(i + 1, j + 1), w = at(i, j + 1);
                if (upper) {
                    faces.emplace_back(p, r, q);
                    faces.emplace_back(p, w, r);
                } else {
                    faces.emplace_back(p, q, r);
                    faces.emplace_back(p, r, w);
                }
            }
    }
    return makeMesh(table.points, faces);
}

struct Scene {
    open3d::t::geometry::RaycastingScene scene;

    explicit Scene(const Facetta::PolyHedronI& mesh)
    {
        std::vector<float> vertices;
        std::vector<std::uint32_t> triangles;
        std::int32_t f = -1;
        std::vector<std::int32_t> ids;
        while (mesh.getNextFace(f) == 0) {
            mesh.getVerticesOfFace(f, ids, true);
            for (std::int32_t v : ids) {
                Point3 p;
                mesh.getCoordinatesOfPoint(v, p);
                for (int a = 0; a < 3; ++a)
                    vertices.push_back(static_cast<float>(p[a]));
                triangles.push_back(static_cast<std::uint32_t>(triangles.size()));
            }
        }
        const auto n = static_cast<std::int64_t>(triangles.size());
        scene.AddTriangles(core::Tensor(vertices, {n, 3}, core::Float32),
                           core::Tensor(triangles, {n / 3, 3}, core::UInt32));
    }

    std::vector<float> distances(const std::vector<float>& points)
    {
        const auto n = static_cast<std::int64_t>(points.size() / 3);
        const core::Tensor d = scene.ComputeDistance(core::Tensor(points, {n, 3}, core::Float32)).Contiguous();
        return std::vector<float>(d.GetDataPtr<float>(), d.GetDataPtr<float>() + n);
    }

};

// Parameters in [lo, hi] at which the line o + t u crosses a triangle of the
// mesh (Moller-Trumbore); the nearest parameter to either end in closest.
bool segmentCrosses(const Facetta::PolyHedronI& mesh, const Point3& o, const Point3& u, double lo, double hi,
                    double& closest)
{
    bool crossed = false;
    closest = INFINITY;
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        Point3 a, b, c;
        mesh.getCoordinatesOfPoint(ids[0], a);
        mesh.getCoordinatesOfPoint(ids[1], b);
        mesh.getCoordinatesOfPoint(ids[2], c);
        const Point3 e1 = b - a, e2 = c - a;
        const Point3 p = u.cross(e2);
        const double det = e1.dot(p);
        if (std::fabs(det) < 1e-15)
            continue;
        const Point3 s = o - a;
        const double bu = s.dot(p) / det;
        const Point3 q = s.cross(e1);
        const double bv = u.dot(q) / det;
        if (bu < 0 || bv < 0 || bu + bv > 1)
            continue;
        const double t = e2.dot(q) / det;
        closest = std::min(closest, std::min(std::fabs(t - lo), std::fabs(t - hi)));
        if (t >= lo && t <= hi)
            crossed = true;
    }
    return crossed;
}

} // namespace

TEST(CollisionOpen3DPeer, LevelsMatchDistanceAndRayQueries)
{
    MeshPtr mesh = wavySheets(24);
    std::vector<std::int32_t> faces;
    mesh->getAllIdOfFace(faces);
    std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(mesh.get()));
    ASSERT_GE(tree->create(10, INT_MAX, 1), 0);
    Scene scene(*mesh);
    constexpr double kTie = 2e-5;
    const double margin = 1e-3;
    for (double d : {0.35, 0.6, 0.9, -0.6}) {
        std::vector<float> probes;
        std::vector<Point3> centres, normals;
        for (std::int32_t f : faces) {
            Point3 c, n;
            ASSERT_EQ(0, mesh->getGravityPointOfFace(f, c));
            ASSERT_EQ(0, mesh->getNormalOfFace(f, n));
            for (int a = 0; a < 3; ++a)
                probes.push_back(static_cast<float>(c[a] + d * n[a]));
            centres.push_back(c);
            normals.push_back(n);
        }
        const std::vector<float> distance = scene.distances(probes);
        int compared = 0, atTwo = 0, atOne = 0;
        const double lo = d >= 0 ? margin : 2.0 * d + margin, hi = d >= 0 ? 2.0 * d - margin : -margin;
        for (std::size_t i = 0; i < faces.size(); ++i) {
            const double radius = std::fabs(d) - margin;
            double closest = 0.0;
            const bool crossed = segmentCrosses(*mesh, centres[i], normals[i], lo, hi, closest);
            if (std::fabs(distance[i] - radius) < kTie || closest < 1e-9)
                continue;
            const int expected = distance[i] < radius ? (crossed ? 2 : 1) : 0;
            TrivanApi::CollisionResult r;
            ASSERT_EQ(0, TrivanApi::CollisionTool::judgeCollision(&r, mesh.get(), tree, faces[i], d, margin));
            EXPECT_EQ(expected, r.level) << "face " << faces[i] << " d " << d;
            ++compared;
            atTwo += expected == 2;
            atOne += expected == 1;
        }
        EXPECT_GT(compared, static_cast<int>(faces.size()) * 9 / 10) << d;
        std::printf("d %.2f: %d compared, %d at level 1, %d at level 2\n", d, compared, atOne, atTwo);
        if (d > 0.5) {
            EXPECT_GT(atTwo, 0) << d;
        }
    }
}
