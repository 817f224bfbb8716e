// CGAL for the hole-filling benchmark: triangulate_refine_and_fair_hole on a
// Surface_mesh with the exact-predicates kernel, fairing by Eigen's sparse LU.
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include "HoleFillBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Surface_mesh.h>
#endif

#include <iterator>

namespace holefillbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

bool haveCgal() { return true; }

PatchReport cgalFill(const HoleShape& shape, bool delaunay) {
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Mesh = CGAL::Surface_mesh<K::Point_3>;
    Mesh mesh;
    std::vector<Mesh::Vertex_index> vertex;
    vertex.reserve(shape.points.size());
    for (const Vec3& p : shape.points) vertex.push_back(mesh.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const Triangle& f : shape.faces) mesh.add_face(vertex[f[0]], vertex[f[1]], vertex[f[2]]);
    Mesh::Halfedge_index border;
    for (auto h : mesh.halfedges())
        if (mesh.is_border(h)) {
            border = h;
            break;
        }

    PatchReport report;
    std::vector<Mesh::Face_index> faces;
    std::vector<Mesh::Vertex_index> made;
    const double t0 = bench::processSeconds();
    const auto result = CGAL::Polygon_mesh_processing::triangulate_refine_and_fair_hole(
        mesh, border, std::back_inserter(faces), std::back_inserter(made),
        CGAL::parameters::use_delaunay_triangulation(delaunay));
    report.seconds = bench::processSeconds() - t0;
    report.status = std::get<0>(result) ? 0 : 1;

    auto point = [&](Mesh::Vertex_index v) {
        const K::Point_3& p = mesh.point(v);
        return Vec3{p.x(), p.y(), p.z()};
    };
    for (auto v : made) report.inner.push_back(point(v));
    for (auto f : faces) {
        std::array<Vec3, 3> t{};
        int k = 0;
        for (auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            if (k < 3) t[static_cast<std::size_t>(k++)] = point(v);
        report.triangles.push_back(t);
    }
    std::vector<Triangle> all;
    for (auto f : mesh.faces()) {
        Triangle t{};
        int k = 0;
        for (auto v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            if (k < 3) t[static_cast<std::size_t>(k++)] = static_cast<int>(v);
        all.push_back(t);
    }
    report.closed = closedAndOriented(all);
    return report;
}

#else

bool haveCgal() { return false; }

PatchReport cgalFill(const HoleShape&, bool) { return {}; }

#endif

} // namespace holefillbench
