#include "RemeshBenchPeers.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Polygon_mesh_processing/remesh.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#endif

#include <chrono>

namespace remeshbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

bool haveCgal() { return true; }

double cgalRemesh(Shape& shape, double target) {
    using Kernel = CGAL::Simple_cartesian<double>;
    using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
    Mesh mesh;
    std::vector<Mesh::Vertex_index> index;
    for (const Vec3& p : shape.points) index.push_back(mesh.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
    for (const Triangle& f : shape.faces)
        mesh.add_face(index[static_cast<std::size_t>(f[0])], index[static_cast<std::size_t>(f[1])],
                      index[static_cast<std::size_t>(f[2])]);
    const auto t0 = std::chrono::steady_clock::now();
    CGAL::Polygon_mesh_processing::isotropic_remeshing(
        faces(mesh), target, mesh, CGAL::Polygon_mesh_processing::parameters::number_of_iterations(10));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    mesh.collect_garbage();
    shape.points.clear();
    shape.faces.clear();
    for (auto v : mesh.vertices()) {
        const auto& p = mesh.point(v);
        shape.points.push_back(Vec3{p.x(), p.y(), p.z()});
    }
    for (auto f : mesh.faces()) {
        Triangle t{};
        int k = 0;
        for (auto v : vertices_around_face(mesh.halfedge(f), mesh)) t[static_cast<std::size_t>(k++)] = static_cast<int>(v);
        shape.faces.push_back(t);
    }
    return seconds;
}

#else

bool haveCgal() { return false; }
double cgalRemesh(Shape&, double) { return 0.0; }

#endif

} // namespace remeshbench
