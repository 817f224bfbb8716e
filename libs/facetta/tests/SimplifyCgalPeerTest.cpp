// The simplifier's results against CGAL: the distance to the input of a
// tolerance-mode run by CGAL's approximate Hausdorff distance, both ways, and
// the validity of a count-mode result as a CGAL surface mesh.

#include "SimplifyTestMeshes.h"

#include <facetta/PolySimplifierI.h>
#include <facetta/ResultSimplificationI.h>

#include <CGAL/Polygon_mesh_processing/distance.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/shape_predicates.h>
#include <CGAL/Polygon_mesh_processing/repair_degeneracies.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <memory>
#include <unordered_map>

namespace {

using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The effective faces of the mesh; false when CGAL cannot hold one of them.
bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& out) {
    std::unordered_map<std::int32_t, SurfaceMesh::Vertex_index> map;
    int count = 0;
    std::int32_t ids[4];
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        if (mesh.getVerticesOfFace(f, count, ids, false) != 0 || count != 3) return false;
        SurfaceMesh::Vertex_index v[3];
        for (int k = 0; k < 3; ++k) {
            auto it = map.find(ids[k]);
            if (it == map.end()) {
                Numerix::PointT<double, 3> p;
                mesh.getCoordinatesOfPoint(ids[k], p);
                it = map.emplace(ids[k], out.add_vertex(Kernel::Point_3(p[0], p[1], p[2]))).first;
            }
            v[k] = it->second;
        }
        if (out.add_face(v[0], v[1], v[2]) == SurfaceMesh::null_face()) return false;
    }
    return true;
}

TEST(SimplifyCgalPeer, ToleranceModeStaysWithinTheToleranceOfTheInput) {
    struct Case {
        double tolerance;
    };
    for (const Case c : {Case{0.01}, Case{0.005}}) {
        SCOPED_TRACE(c.tolerance);
        auto input = simplifytest::build(simplifytest::noisySphere(30, 60, 0.002));
        auto mesh = simplifytest::build(simplifytest::noisySphere(30, 60, 0.002));
        const int before = mesh->getNumberOfFaces();
        std::unique_ptr<Facetta::PolySimplifierI> tool(Facetta::createSimplifier());
        tool->setPolyHedron(mesh.get());
        tool->setTolerance(c.tolerance);
        std::unique_ptr<Facetta::ResultSimplificationI> result(tool->execute());
        ASSERT_EQ(result->getStatus(), 0);
        EXPECT_LT(mesh->getNumberOfFaces(), before / 2);
        EXPECT_TRUE(simplifytest::closedManifold(*mesh));

        SurfaceMesh a, b;
        ASSERT_TRUE(toSurfaceMesh(*input, a));
        ASSERT_TRUE(toSurfaceMesh(*mesh, b));
        const auto np = CGAL::parameters::number_of_points_per_area_unit(20000).random_seed(3);
        const double there = PMP::approximate_Hausdorff_distance<CGAL::Sequential_tag>(a, b, np);
        const double back = PMP::approximate_Hausdorff_distance<CGAL::Sequential_tag>(b, a, np);
        // Sampling slack: the input vertices and the new edges' midpoints are
        // held to the tolerance; points between them may stray a little.
        EXPECT_LE(there, 1.25 * c.tolerance);
        EXPECT_LE(back, 1.25 * c.tolerance);
        // At the vertices of either side the bound holds without slack.
        EXPECT_LT(tool->getMaxDistance(*input, *mesh, 1.0), c.tolerance);
        EXPECT_LT(tool->getMaxDistance(*mesh, *input, 1.0), c.tolerance);
    }
}

TEST(SimplifyCgalPeer, CountModeOnAHundredThousandTrianglesStaysClosedAndManifold) {
    auto mesh = simplifytest::build(simplifytest::noisySphere(224, 224, 0.002));
    ASSERT_GT(mesh->getNumberOfFaces(), 99000);
    std::unique_ptr<Facetta::PolySimplifierI> tool(Facetta::createSimplifier());
    tool->setPolyHedron(mesh.get());
    tool->setTargetFaceNumber(10000);
    std::unique_ptr<Facetta::ResultSimplificationI> result(tool->execute());
    ASSERT_EQ(result->getStatus(), 0);
    EXPECT_LE(mesh->getNumberOfFaces(), 10000);
    EXPECT_GE(mesh->getNumberOfFaces(), 9998);

    SurfaceMesh sm;
    ASSERT_TRUE(toSurfaceMesh(*mesh, sm));
    EXPECT_TRUE(CGAL::is_valid_polygon_mesh(sm));
    EXPECT_TRUE(CGAL::is_closed(sm));
    EXPECT_TRUE(CGAL::is_triangle_mesh(sm));
    std::vector<SurfaceMesh::Halfedge_index> pinched;
    PMP::non_manifold_vertices(sm, std::back_inserter(pinched));
    EXPECT_TRUE(pinched.empty());
    EXPECT_EQ(static_cast<int>(sm.number_of_vertices()) - static_cast<int>(sm.number_of_edges()) +
                  static_cast<int>(sm.number_of_faces()),
              2);  // still a sphere
    std::vector<SurfaceMesh::Face_index> degenerate;
    PMP::degenerate_faces(sm, std::back_inserter(degenerate));
    EXPECT_TRUE(degenerate.empty());
}

} // namespace
