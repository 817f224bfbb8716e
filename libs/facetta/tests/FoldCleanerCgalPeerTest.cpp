// The fold cleaner against CGAL: a box with folded parts overlaps itself; once
// corrected, CGAL takes it as a valid, closed, outward-oriented mesh without
// self-intersections that encloses the volume of the box.
#include "FoldCleanerFixtures.h"

#include <facetta/PolyFoldCleanerI.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using foldcleantest::Ids;
using foldcleantest::Point3;
using foldcleantest::Soup;

// The effective faces as a halfedge mesh; false when CGAL refuses a face.
bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& sm) {
    sm.clear();
    std::map<std::int32_t, SurfaceMesh::Vertex_index> vertices;
    for (const Ids& f : foldcleantest::effectiveFaces(mesh)) {
        std::vector<SurfaceMesh::Vertex_index> corners;
        for (std::int32_t v : f) {
            auto it = vertices.find(v);
            if (it == vertices.end()) {
                Point3 p;
                mesh.getCoordinatesOfPoint(v, p);
                it = vertices.emplace(v, sm.add_vertex(Kernel::Point_3(p[0], p[1], p[2]))).first;
            }
            corners.push_back(it->second);
        }
        if (sm.add_face(corners) == SurfaceMesh::null_face()) return false;
    }
    return true;
}

TEST(FoldCleanerCgalPeer, CorrectedBoxesAreClosedValidAndFreeOfSelfIntersections) {
    struct Case {
        const char* name;
        std::function<Soup()> shape;
        double volume;
        double tolerance;
    };
    const Case cases[] = {
        {"lens on the top",
         [] {
             Soup s = foldcleantest::box(8, 6, 2);
             foldcleantest::lensOnTop(s, 3, 1, 6, 2);
             return s;
         },
         96.0, 1e-9},
        {"two lenses on the top",
         [] {
             Soup s = foldcleantest::box(10, 8, 2);
             foldcleantest::lensOnTop(s, 2, 1, 5, 2);
             foldcleantest::lensOnTop(s, 6, 4, 9, 2);
             return s;
         },
         160.0, 1e-9},
        // The split pulls the front wall out to the apex, 0.02 in front.
        {"sliver over the front edge",
         [] {
             Soup s = foldcleantest::box(4, 3, 2);
             foldcleantest::sliverOnFrontEdge(s, 1, 2, 0.5, 0.02);
             return s;
         },
         24.0, 0.02},
        {"needle over the front edge",
         [] {
             Soup s = foldcleantest::box(4, 3, 2);
             foldcleantest::sliverOnFrontEdge(s, 1, 2, 0.02, 0.0005);
             return s;
         },
         24.0, 1e-9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.shape().mesh();
        SurfaceMesh before;
        ASSERT_TRUE(toSurfaceMesh(*mesh, before));
        ASSERT_TRUE(CGAL::is_closed(before));
        // The folded part lies on the surface beside it.
        EXPECT_TRUE(PMP::does_self_intersect(before));

        std::unique_ptr<Facetta::PolyFoldCleanerI> cleaner(Facetta::createFoldCleaner());
        cleaner->setPolyHedron(mesh.get());
        cleaner->detect();
        ASSERT_EQ(cleaner->getStatus(), 0);
        ASSERT_GT(cleaner->getNumberOfFoldedFaces(), 0);
        cleaner->correct();
        ASSERT_EQ(cleaner->getStatus(), 0);

        SurfaceMesh after;
        ASSERT_TRUE(toSurfaceMesh(*mesh, after));
        EXPECT_TRUE(CGAL::is_valid_polygon_mesh(after));
        ASSERT_TRUE(CGAL::is_closed(after));
        EXPECT_TRUE(PMP::is_outward_oriented(after));
        EXPECT_FALSE(PMP::does_self_intersect(after));
        EXPECT_NEAR(PMP::volume(after), c.volume, c.tolerance);
    }
}

} // namespace
