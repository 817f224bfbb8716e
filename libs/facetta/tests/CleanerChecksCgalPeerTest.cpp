// The orientation order checked by CGAL: after a correcting run a sphere with
// faces turned over (and a face doubled back to back) is a valid, closed
// surface facing outward.
#include "CleanerTestMeshes.h"

#include <facetta/PolyCleanerI.h>
#include <facetta/PolyInspectOrders.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/ResultPolyCleanerI.h>

#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <random>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using namespace cleanertest;

// The effective faces over the vertices they use; false when CGAL cannot
// make a surface of them (faces turned against their neighbours, edges of
// three faces).
bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& out) {
    std::vector<Kernel::Point_3> points;
    std::vector<std::vector<std::size_t>> polygons;
    std::map<std::int32_t, std::size_t> index;
    std::vector<std::int32_t> ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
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
    out.clear();
    if (!PMP::is_polygon_soup_a_polygon_mesh(polygons)) return false;
    PMP::polygon_soup_to_polygon_mesh(points, polygons, out);
    return true;
}

} // namespace

TEST(CleanerChecksCgalPeer, TurnedFacesOfASphereFaceOutwardAgain) {
    struct Case {
        const char* name;
        int turned;
        bool backToBack;
    };
    const Case cases[] = {{"one face turned", 1, false},
                          {"twenty faces turned", 20, false},
                          {"twenty faces turned and a face doubled back to back", 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Soup soup = Sphere(12, 16).build();
        const auto faces = static_cast<std::int32_t>(soup.faces.size());
        std::vector<std::int32_t> ids(static_cast<std::size_t>(faces));
        for (std::int32_t f = 0; f < faces; ++f) ids[static_cast<std::size_t>(f)] = f;
        std::shuffle(ids.begin() + 1, ids.end(), std::mt19937(7));
        for (int k = 1; k <= c.turned; ++k) {
            auto& face = soup.faces[static_cast<std::size_t>(ids[static_cast<std::size_t>(k)])];
            std::reverse(face.begin(), face.end());
        }
        if (c.backToBack) {
            auto copy = soup.faces[static_cast<std::size_t>(ids.back())];
            std::reverse(copy.begin(), copy.end());
            soup.faces.push_back(copy);
        }
        auto mesh = soup.mesh();
        SurfaceMesh before;
        EXPECT_FALSE(toSurfaceMesh(*mesh, before)) << "CGAL sees the turned faces";

        std::unique_ptr<Facetta::PolyCleanerI> cleaner(Facetta::createCleaner());
        cleaner->setPolyHedron(mesh.get());
        cleaner->addOrder(new Facetta::PolyNrmOrientationOrder(Facetta::PolyInspectMode::Correct));
        std::unique_ptr<Facetta::ResultPolyCleanerI> holder(cleaner->execute());
        ASSERT_TRUE(holder);
        ASSERT_EQ(holder->getStatus(), 0);
        EXPECT_EQ(holder->getResult(0)->getNumber(nullptr), c.turned);
        EXPECT_EQ(mesh->getNumberOfFaces(), faces);

        SurfaceMesh after;
        ASSERT_TRUE(toSurfaceMesh(*mesh, after));
        EXPECT_TRUE(CGAL::is_valid_polygon_mesh(after));
        EXPECT_TRUE(CGAL::is_closed(after));
        EXPECT_TRUE(PMP::is_outward_oriented(after));
    }
}
