// Editing and estimation results read into CGAL and checked there: filled
// meshes are closed and free of self-intersections.
#include "EditTestMeshes.h"

#include <trivanapi/TvOperator.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <map>

using namespace EditMeshes;

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

// The effective faces in a surface mesh; false when a face cannot be added
// (non-manifold or inconsistently oriented edge).
bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& out)
{
    out.clear();
    std::map<std::int32_t, SurfaceMesh::Vertex_index> vertex;
    auto vertexOf = [&](std::int32_t id) {
        const auto it = vertex.find(id);
        if (it != vertex.end())
            return it->second;
        Point3 p;
        mesh.getCoordinatesOfPoint(id, p);
        return vertex[id] = out.add_vertex(K::Point_3(p[0], p[1], p[2]));
    };
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    bool all = true;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        std::vector<SurfaceMesh::Vertex_index> corners;
        for (std::int32_t v : ids)
            corners.push_back(vertexOf(v));
        if (out.add_face(corners) == SurfaceMesh::null_face())
            all = false;
    }
    return all;
}

} // namespace

TEST(EditCgalPeer, DeleteFaceAndFillClosesTheBox)
{
    // Patches on the top, across an edge of the box and on a side; faired and
    // not faired.
    struct Case {
        const char* name;
        bool (*inside)(const Point3&);
    };
    const Case cases[] = {
        {"top centre", [](const Point3& c) { return c[2] > 1.99 && std::abs(c[0] - 1) < 0.5 && std::abs(c[1] - 1) < 0.5; }},
        {"across an edge", [](const Point3& c) { return c[0] > 1.5 && c[2] > 1.5 && std::abs(c[1] - 1) < 0.5; }},
        {"two holes", [](const Point3& c) { return (c[2] < 0.01 || c[2] > 1.99) && std::abs(c[0] - 1) < 0.3 && std::abs(c[1] - 1) < 0.3; }},
    };
    for (const Case& c : cases)
        for (bool fair : {false, true}) {
            MeshPtr mesh = box(2, 2, 2, 8);
            const std::vector<std::int32_t> doomed = facesWhere(*mesh, c.inside);
            ASSERT_FALSE(doomed.empty()) << c.name;
            std::vector<std::int32_t> made;
            ASSERT_EQ(0, TrivanApi::TvOperator::deleteFaceAndFill(&made, mesh.get(), doomed, fair, true, {}))
                << c.name;
            EXPECT_FALSE(made.empty()) << c.name;
            SurfaceMesh sm;
            ASSERT_TRUE(toSurfaceMesh(*mesh, sm)) << c.name << " fair " << fair;
            EXPECT_TRUE(CGAL::is_closed(sm)) << c.name << " fair " << fair;
            EXPECT_FALSE(PMP::does_self_intersect(sm)) << c.name << " fair " << fair;
        }
}
