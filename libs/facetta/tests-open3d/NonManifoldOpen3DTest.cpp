// The non-manifold cleaner against Open3D: the singular edges it finds are
// Open3D's non-manifold edges (three or more triangles), and after the
// correction Open3D finds neither non-manifold edges nor non-manifold vertices.
#include "NonManifoldFixtures.h"

#include <facetta/PolyNonManifoldCleanerI.h>

#include <open3d/geometry/TriangleMesh.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

using nmtest::Ids;
using nmtest::MeshPtr;
using nmtest::Point3;
using nmtest::Soup;
using Edge = std::pair<std::int32_t, std::int32_t>;

// The effective faces over their vertices; Open3D index i stands for ids[i].
open3d::geometry::TriangleMesh toOpen3D(const Facetta::PolyHedronI& mesh, Ids& ids) {
    open3d::geometry::TriangleMesh out;
    std::map<std::int32_t, int> index;
    ids.clear();
    for (const Ids& f : nmtest::effectiveFaces(mesh)) {
        int corner[3];
        for (int k = 0; k < 3; ++k) {
            auto [it, added] = index.emplace(f[static_cast<std::size_t>(k)], static_cast<int>(ids.size()));
            if (added) {
                ids.push_back(f[static_cast<std::size_t>(k)]);
                Numerix::PointT<double, 3> p;
                mesh.getCoordinatesOfPoint(ids.back(), p);
                out.vertices_.emplace_back(p[0], p[1], p[2]);
            }
            corner[k] = it->second;
        }
        out.triangles_.emplace_back(corner[0], corner[1], corner[2]);
    }
    return out;
}

std::set<Edge> open3dNonManifoldEdges(const Facetta::PolyHedronI& mesh) {
    Ids ids;
    const open3d::geometry::TriangleMesh o3d = toOpen3D(mesh, ids);
    std::set<Edge> edges;
    for (const Eigen::Vector2i& e : o3d.GetNonManifoldEdges(true)) {
        const std::int32_t a = ids[static_cast<std::size_t>(e[0])], b = ids[static_cast<std::size_t>(e[1])];
        edges.emplace(std::max(a, b), std::min(a, b));
    }
    return edges;
}

TEST(NonManifoldOpen3DPeer, SingularEdgesAndCorrectedMesh) {
    struct Case {
        const char* name;
        std::function<Soup()> shape;
        bool adjustGeometry;
    };
    const Case cases[] = {
        {"three triangles on an edge", nmtest::threeTrianglesOnEdge, false},
        {"cube with a fin", nmtest::cubeWithFin, false},
        {"two cubes sharing an edge", nmtest::twoCubesSharingEdge, false},
        {"two cubes sharing an edge, adjusted", nmtest::twoCubesSharingEdge, true},
        {"two tetrahedra sharing a long edge", [] { return nmtest::tetrahedraSharingEdge(2.0); }, true},
        {"two tetrahedra sharing a short edge, repaired", [] { return nmtest::tetrahedraSharingEdge(1.0); }, true},
        {"fin and a cube on another edge",
         [] { return nmtest::merged({nmtest::cubeWithFin(), nmtest::cube(Point3(1, 1, 0))}); }, false},
        {"two cubes sharing a corner", nmtest::twoCubesSharingCorner, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = c.shape().mesh();
        std::unique_ptr<Facetta::PolyNonManifoldCleanerI> cleaner(Facetta::createNonManifoldCleaner());
        cleaner->setPolyHedron(mesh.get());
        cleaner->detect(true);
        ASSERT_EQ(cleaner->getStatus(), 0);
        std::vector<Facetta::PolyEdgeS> found;
        cleaner->getSingularEdges(found);
        std::set<Edge> ours;
        for (const Facetta::PolyEdgeS& e : found) ours.emplace(e[0], e[1]);
        EXPECT_EQ(ours, open3dNonManifoldEdges(*mesh));

        cleaner->correct(c.adjustGeometry);
        ASSERT_EQ(cleaner->getStatus(), 0);
        EXPECT_TRUE(open3dNonManifoldEdges(*mesh).empty());
        Ids ids;
        const open3d::geometry::TriangleMesh corrected = toOpen3D(*mesh, ids);
        EXPECT_TRUE(corrected.GetNonManifoldVertices().empty());
        EXPECT_TRUE(corrected.IsEdgeManifold(true));
    }
}

} // namespace
