// The hole filler command's patches against CGAL's
// triangulate_refine_and_fair_hole on the same holes: both results closed,
// patch areas within 2 %.
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include "FakeWindow.h"
#include "RepairFixture.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "commands/cmdoHoleFiller.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <iterator>
#include <map>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& out)
{
    std::map<std::int32_t, SurfaceMesh::Vertex_index> vertex;
    std::vector<std::int32_t> faces;
    mesh.getAllIdOfFace(faces);
    bool all = true;
    for (const std::int32_t f : faces) {
        std::vector<std::int32_t> ids;
        mesh.getVerticesOfFace(f, ids, true);
        std::vector<SurfaceMesh::Vertex_index> corners;
        for (const std::int32_t id : ids) {
            auto found = vertex.find(id);
            if (found == vertex.end()) {
                Numerix::PointT<double, 3> p;
                mesh.getCoordinatesOfPoint(id, p);
                found = vertex.emplace(id, out.add_vertex(K::Point_3(p[0], p[1], p[2]))).first;
            }
            corners.push_back(found->second);
        }
        all = out.add_face(corners) != SurfaceMesh::null_face() && all;
    }
    return all;
}

SurfaceMesh fromFixture(const repairfixture::Mesh& mesh)
{
    SurfaceMesh out;
    std::vector<SurfaceMesh::Vertex_index> vertex;
    for (const auto& p : mesh.points)
        vertex.push_back(out.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const auto& t : mesh.triangles)
        out.add_face(vertex[static_cast<std::size_t>(t[0])], vertex[static_cast<std::size_t>(t[1])],
                     vertex[static_cast<std::size_t>(t[2])]);
    return out;
}

TEST(HoleFillerCgalPeerTest, FairedPatchesMatchCgalsOnTheSameHoles)
{
    const struct {
        const char* name;
        repairfixture::Mesh mesh;
    } cases[] = {
        {"sphere, three 2x2 holes", repairfixture::sphereWithHoles({0, 0, 0}, 2.0, 16, 24, 3, 2)},
        {"sphere, twelve 1x1 holes", repairfixture::sphereWithHoles({1, 2, 3}, 5.0, 20, 30, 12, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        const auto path = testmesh::scratch() / "peer.stl";
        ASSERT_TRUE(repairfixture::writeStl(path, c.mesh));
        ASSERT_TRUE(testsupport::openModel(path.string()));
        auto* command = dynamic_cast<cmdoHoleFiller*>(createCommandObject("HoleFiller"));
        ASSERT_NE(command, nullptr);
        command->Action("init", "", false);
        {
            std::lock_guard<std::mutex> lock(fake::world().mutex);
            fake::world().controls["radio2"] = "2";
        }
        command->Action("updateParam", "selectAll", false);
        command->Action("exec", "", false);
        fake::pump(*command, [] { return fake::countPosted("#current.init") > 0; });
        EXPECT_EQ(command->getResultMessage(), "The holes were filled.");
        command->release();

        SurfaceMesh ours;
        ASSERT_TRUE(toSurfaceMesh(*meshbench::currentModel()->GetPolyHedron(), ours));
        EXPECT_TRUE(CGAL::is_closed(ours));
        const double ourPatch = PMP::area(ours) - repairfixture::area(c.mesh);

        SurfaceMesh theirs = fromFixture(c.mesh);
        std::vector<SurfaceMesh::Halfedge_index> borders;
        PMP::extract_boundary_cycles(theirs, std::back_inserter(borders));
        double theirPatch = 0.0;
        for (const auto h : borders) {
            std::vector<SurfaceMesh::Face_index> patch;
            std::vector<SurfaceMesh::Vertex_index> made;
            const auto result = PMP::triangulate_refine_and_fair_hole(theirs, h, std::back_inserter(patch),
                                                                      std::back_inserter(made));
            EXPECT_TRUE(std::get<0>(result));
            for (const auto f : patch)
                theirPatch += PMP::face_area(f, theirs);
        }
        EXPECT_TRUE(CGAL::is_closed(theirs));
        ASSERT_GT(theirPatch, 0.0);
        std::printf("patch area: ours %.6f, CGAL %.6f\n", ourPatch, theirPatch);
        EXPECT_NEAR(ourPatch / theirPatch, 1.0, 0.02);
    }
}

} // namespace
