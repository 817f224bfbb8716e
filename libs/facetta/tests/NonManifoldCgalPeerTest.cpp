// The non-manifold cleaner against CGAL: the singular vertices it finds are
// the vertices CGAL calls non-manifold on a halfedge mesh of the same soup,
// the copies it makes are as many as CGAL's own repair makes, and CGAL takes
// the corrected mesh as a valid manifold (closed and outward where the input
// was). Edges of three or more faces cannot be held by a halfedge mesh; they
// are checked against Open3D in the Open3D test program.
#include "NonManifoldFixtures.h"

#include <facetta/PolyNonManifoldCleanerI.h>

#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orient_polygon_soup.h>
#include <CGAL/Polygon_mesh_processing/polygon_soup_to_polygon_mesh.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/boost/graph/helpers.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace {

namespace PMP = CGAL::Polygon_mesh_processing;
using Kernel = CGAL::Simple_cartesian<double>;
using SurfaceMesh = CGAL::Surface_mesh<Kernel::Point_3>;
using nmtest::Ids;
using nmtest::MeshPtr;
using nmtest::Point3;
using nmtest::Soup;

// The faces added in the given order; vertex i of the soup is vertex i of
// the halfedge mesh. False when CGAL refuses a face.
bool toSurfaceMesh(const std::vector<Point3>& points, const std::vector<Ids>& faces, SurfaceMesh& sm) {
    sm.clear();
    for (const Point3& p : points) sm.add_vertex(Kernel::Point_3(p[0], p[1], p[2]));
    for (const Ids& f : faces) {
        std::vector<SurfaceMesh::Vertex_index> corners;
        for (std::int32_t v : f) corners.emplace_back(static_cast<SurfaceMesh::size_type>(v));
        if (sm.add_face(corners) == SurfaceMesh::null_face()) return false;
    }
    return true;
}

// Records the copies CGAL's soup orientation makes of singular vertices.
struct CopyLog : PMP::Default_orientation_visitor {
    std::vector<std::pair<std::size_t, std::size_t>>* copies = nullptr;
    void duplicated_vertex(std::size_t original, std::size_t copy) { copies->emplace_back(original, copy); }
};

// A halfedge mesh that keeps the soup's singular vertices: CGAL's soup
// orientation gives every extra fan of a vertex a copy so that the soup
// becomes a mesh, and the halfedges of each copy are then pointed back at
// the original vertex, which so holds several fans as in the soup.
bool toSingularSurfaceMesh(const Soup& soup, SurfaceMesh& sm) {
    std::vector<Kernel::Point_3> points;
    for (const Point3& p : soup.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<std::vector<std::size_t>> polygons;
    for (const Ids& f : soup.faces) polygons.emplace_back(f.begin(), f.end());
    std::vector<std::pair<std::size_t, std::size_t>> copies;
    CopyLog log;
    log.copies = &copies;
    PMP::orient_polygon_soup(points, polygons, CGAL::parameters::visitor(log));
    if (!PMP::is_polygon_soup_a_polygon_mesh(polygons)) return false;
    sm.clear();
    PMP::polygon_soup_to_polygon_mesh(points, polygons, sm);
    for (const auto& [original, copy] : copies) {
        const SurfaceMesh::Vertex_index v(static_cast<SurfaceMesh::size_type>(original));
        const SurfaceMesh::Vertex_index c(static_cast<SurfaceMesh::size_type>(copy));
        for (SurfaceMesh::Halfedge_index h : sm.halfedges())
            if (sm.target(h) == c) sm.set_target(h, v);
        sm.remove_vertex(c);
    }
    return true;
}

// The vertices of the effective faces of the corrected mesh (vertices left
// without faces are not part of the surface) and those faces.
bool toSurfaceMesh(const Facetta::PolyHedronI& mesh, SurfaceMesh& sm) {
    std::map<std::int32_t, std::int32_t> index;
    std::vector<Point3> points;
    std::vector<Ids> faces = nmtest::effectiveFaces(mesh);
    for (Ids& f : faces)
        for (std::int32_t& v : f) {
            auto [it, added] = index.emplace(v, static_cast<std::int32_t>(points.size()));
            if (added) {
                Point3 p(0, 0, 0);
                mesh.getCoordinatesOfPoint(v, p);
                points.push_back(p);
            }
            v = it->second;
        }
    return toSurfaceMesh(points, faces, sm);
}

std::set<std::int32_t> cgalNonManifoldVertices(const SurfaceMesh& sm) {
    std::set<std::int32_t> out;
    for (SurfaceMesh::Vertex_index v : sm.vertices())
        if (!sm.is_isolated(v) && PMP::is_non_manifold_vertex(v, sm)) out.insert(static_cast<std::int32_t>(v.idx()));
    return out;
}

struct PeerCase {
    const char* name;
    std::function<Soup()> shape;
    bool edgesOfThreeFaces;  // the input cannot be a halfedge mesh
    bool closed;
    double volume;           // of the corrected mesh, when closed
};

TEST(NonManifoldCgalPeer, SingularVerticesCopiesAndCorrectedMesh) {
    const double tet = 1.0 / 6 * 0.8 * 1.0 * 1.0;  // |u x v . w| / 6 of the shared-vertex tetrahedra
    const PeerCase cases[] = {
        {"two cubes sharing a corner", nmtest::twoCubesSharingCorner, false, true, 2.0},
        {"three cubes on two corners",
         [] { return nmtest::merged({nmtest::cube(), nmtest::cube(Point3(1, 1, 1)), nmtest::cube(Point3(-1, -1, -1))}); },
         false, true, 3.0},
        {"two tetrahedra sharing a vertex", [] { return nmtest::tetrahedraSharingVertex(2); }, false, true, 2 * tet},
        {"three tetrahedra sharing a vertex", [] { return nmtest::tetrahedraSharingVertex(3); }, false, true, 3 * tet},
        {"bowtie", nmtest::bowtie, false, false, 0.0},
        {"two cubes sharing an edge", nmtest::twoCubesSharingEdge, true, true, 2.0},
        {"two tetrahedra sharing a long edge", [] { return nmtest::tetrahedraSharingEdge(2.0); }, true, true,
         2.0 * (2.0 * 1.0 * 1.0 / 6)},
        {"cube with a fin", nmtest::cubeWithFin, true, false, 0.0},
        {"three triangles on an edge", nmtest::threeTrianglesOnEdge, true, false, 0.0},
    };
    for (const PeerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Soup soup = c.shape();
        MeshPtr mesh = soup.mesh();
        std::unique_ptr<Facetta::PolyNonManifoldCleanerI> cleaner(Facetta::createNonManifoldCleaner());
        cleaner->setPolyHedron(mesh.get());
        cleaner->detect(true);
        ASSERT_EQ(cleaner->getStatus(), 0);
        Ids found;
        cleaner->getSingularVertices(found);

        std::size_t cgalCopies = 0;
        SurfaceMesh input;
        if (!c.edgesOfThreeFaces) {
            ASSERT_TRUE(toSingularSurfaceMesh(soup, input));
            EXPECT_EQ(std::set<std::int32_t>(found.begin(), found.end()), cgalNonManifoldVertices(input));
            cgalCopies = PMP::duplicate_non_manifold_vertices(input);
            EXPECT_TRUE(cgalNonManifoldVertices(input).empty());
        }

        cleaner->correct(false);
        ASSERT_EQ(cleaner->getStatus(), 0);
        std::size_t copies = 0;
        for (const auto& [v, source] : cleaner->getVertexOrigins()) copies += v != source ? 1 : 0;
        if (!c.edgesOfThreeFaces) {
            EXPECT_EQ(copies, cgalCopies);
        }

        SurfaceMesh corrected;
        ASSERT_TRUE(toSurfaceMesh(*mesh, corrected)) << "CGAL refuses a face of the corrected mesh";
        EXPECT_TRUE(CGAL::is_valid_polygon_mesh(corrected));
        EXPECT_TRUE(cgalNonManifoldVertices(corrected).empty());
        EXPECT_EQ(CGAL::is_closed(corrected), c.closed);
        if (c.closed) {
            EXPECT_NEAR(PMP::volume(corrected), c.volume, 1e-12) << "every part outward";
        }
    }
}

} // namespace
