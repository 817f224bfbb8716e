// The Nagata subdivider beside CGAL's Loop subdivision on a coarse sphere:
// both give four times the faces; ours must give a closed, consistently
// oriented surface without self-intersections whose volume is nearer the
// sphere's than the input's and than Loop's (which shrinks the surface).
#include "SurfaceTestMeshes.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyNagataSubDividerI.h>

#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Subdivision_method_3/subdivision_methods_3.h>
#include <CGAL/Surface_mesh.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

SurfaceMesh toCgal(const Facetta::PolyHedronI& mesh) {
    SurfaceMesh out;
    std::vector<SurfaceMesh::Vertex_index> index(static_cast<std::size_t>(mesh.getPointCloudI()->getNumberOfPointSlots()));
    std::vector<std::int32_t> vertices, faces, ids;
    mesh.getNonIsolatedVertices(vertices);
    for (std::int32_t v : vertices) {
        Facetta::PolyHedronI::Point3 p;
        mesh.getCoordinatesOfPoint(v, p);
        index[static_cast<std::size_t>(v)] = out.add_vertex(Kernel::Point_3(p[0], p[1], p[2]));
    }
    mesh.getAllIdOfFace(faces);
    for (std::int32_t f : faces) {
        mesh.getVerticesOfFace(f, ids, true);
        out.add_face(index[static_cast<std::size_t>(ids[0])], index[static_cast<std::size_t>(ids[1])],
                     index[static_cast<std::size_t>(ids[2])]);
    }
    return out;
}

TEST(NagataSubdivisionCgalPeer, UniformSphereBesideLoopSubdivision) {
    MeshPtr sphere = surftest::icoSphere(1.0, 1).build();
    std::unique_ptr<Facetta::PolyNagataSubDividerI> tool(Facetta::createNagataSubDivider());
    tool->setPolyHedron(sphere.get());
    tool->setMaxDivisionNumber(2);
    tool->setUniformFlag(1, false);
    tool->setStepAngle(7.5);
    tool->setSEAngle(60.0);
    tool->setPlaneAngle(0.05);
    tool->setTolerances(1e-6, 1e-8);
    Facetta::PolyHedronI* raw = nullptr;
    ASSERT_EQ(tool->execute(&raw), 0);
    MeshPtr out(raw);

    const SurfaceMesh input = toCgal(*sphere);
    const SurfaceMesh ours = toCgal(*out);
    SurfaceMesh loop = input;
    CGAL::Subdivision_method_3::Loop_subdivision(loop, CGAL::parameters::number_of_iterations(1));

    ASSERT_EQ(ours.number_of_faces(), loop.number_of_faces());
    EXPECT_TRUE(CGAL::is_closed(ours));
    EXPECT_TRUE(PMP::is_outward_oriented(ours));
    EXPECT_FALSE(PMP::does_self_intersect(ours));
    const double exact = 4.0 / 3.0 * std::numbers::pi;
    const double inputError = std::fabs(PMP::volume(input) - exact);
    const double ourError = std::fabs(PMP::volume(ours) - exact);
    const double loopError = std::fabs(PMP::volume(loop) - exact);
    EXPECT_LT(ourError, inputError);
    EXPECT_LT(ourError, loopError);
}

} // namespace
