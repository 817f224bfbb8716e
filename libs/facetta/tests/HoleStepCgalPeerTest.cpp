// The hole step checked by CGAL: after a correcting run the sphere with holes
// is a valid, closed, outward oriented surface without self-intersections,
// enclosing about the volume of the sphere it was cut from.
#include "CleanerTestMeshes.h"

#include <facetta/PolyCleanerI.h>
#include <facetta/PolyHoleOrder.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/ResultPolyCleanerI.h>

#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using namespace cleanertest;

// The effective faces over the vertices they use.
SurfaceMesh toSurfaceMesh(const Facetta::PolyHedronI& mesh) {
    std::vector<Kernel::Point_3> points;
    std::vector<std::vector<std::size_t>> polygons;
    std::map<std::int32_t, std::size_t> index;
    std::vector<std::int32_t> ids;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        std::vector<std::size_t> polygon;
        for (std::int32_t v : ids) {
            auto [it, added] = index.emplace(v, points.size());
            if (added) {
                const double* p = mesh.getPointerOfPoint(v);
                points.emplace_back(p[0], p[1], p[2]);
            }
            polygon.push_back(it->second);
        }
        polygons.push_back(polygon);
    }
    SurfaceMesh out;
    PMP::polygon_soup_to_polygon_mesh(points, polygons, out);
    return out;
}

} // namespace

TEST(HoleStepCgalPeer, FilledSphereIsClosedAndValid) {
    // Holes of 8, 10 (two bands high) and 40 vertices.
    Sphere sphere(20, 40);
    const Soup whole = sphere.build();
    const Soup holed = sphere.cut(4, 0, 1, 3).cut(8, 20, 2, 3).cut(13, 5, 1, 19).build();
    auto mesh = holed.mesh();
    ASSERT_EQ(boundaryLoopSizes(*mesh), (std::vector<int>{8, 10, 40}));

    std::unique_ptr<Facetta::PolyCleanerI> cleaner(Facetta::createCleaner());
    cleaner->setPolyHedron(mesh.get());
    cleaner->addOrder(new Facetta::PolyHoleOrder(Facetta::PolyInspectMode::Correct, false, -1, 0.05, false, false));
    std::unique_ptr<Facetta::ResultPolyCleanerI> holder(cleaner->execute());
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->getStatus(), 0);
    EXPECT_EQ(holder->getResult(0)->getNumber(nullptr), 3);

    const SurfaceMesh filled = toSurfaceMesh(*mesh);
    EXPECT_TRUE(CGAL::is_valid_polygon_mesh(filled));
    EXPECT_TRUE(CGAL::is_closed(filled));
    EXPECT_FALSE(PMP::does_self_intersect(filled));
    EXPECT_TRUE(PMP::is_outward_oriented(filled));
    const double reference = PMP::volume(toSurfaceMesh(*whole.mesh()));
    EXPECT_NEAR(PMP::volume(filled), reference, 0.01 * reference);
}
