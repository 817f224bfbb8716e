// CGAL for the smoothing benchmark: smooth_shape and angle_and_area_smoothing
// on a Surface_mesh.
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include "SmoothBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Polygon_mesh_processing/angle_and_area_smoothing.h>
#include <CGAL/Polygon_mesh_processing/smooth_shape.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace smoothbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

namespace {

using K = CGAL::Simple_cartesian<double>;
using Mesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

Mesh toMesh(const Shape& shape) {
    Mesh mesh;
    std::vector<Mesh::Vertex_index> vertex;
    for (const Vec3& p : shape.points) vertex.push_back(mesh.add_vertex(K::Point_3(p[0], p[1], p[2])));
    for (const Triangle& f : shape.faces) mesh.add_face(vertex[f[0]], vertex[f[1]], vertex[f[2]]);
    return mesh;
}

void back(const Mesh& mesh, Shape& shape) {
    for (auto v : mesh.vertices()) {
        const K::Point_3& p = mesh.point(v);
        shape.points[v.idx()] = Vec3{p.x(), p.y(), p.z()};
    }
}

} // namespace

bool haveCgal() { return true; }

double cgalSmoothShape(Shape& shape) {
    Mesh mesh = toMesh(shape);
    const double t0 = bench::processSeconds();
    PMP::smooth_shape(mesh, 1e-4, PMP::parameters::number_of_iterations(10));
    const double seconds = bench::processSeconds() - t0;
    back(mesh, shape);
    return seconds;
}

double cgalAngleAndArea(Shape& shape) {
    Mesh mesh = toMesh(shape);
    const double t0 = bench::processSeconds();
    PMP::angle_and_area_smoothing(mesh, PMP::parameters::number_of_iterations(10).do_project(false));
    const double seconds = bench::processSeconds() - t0;
    back(mesh, shape);
    return seconds;
}

#else

bool haveCgal() { return false; }
double cgalSmoothShape(Shape&) { return 0.0; }
double cgalAngleAndArea(Shape&) { return 0.0; }

#endif

} // namespace smoothbench
