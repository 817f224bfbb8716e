#include "SimplifyBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/Count_stop_predicate.h>
#include <CGAL/Surface_mesh_simplification/Policies/Edge_collapse/GarlandHeckbert_plane_policies.h>
#include <CGAL/Surface_mesh_simplification/edge_collapse.h>
#endif

#include <vector>

namespace simplifybench {

double runCgal(const bench::SyntheticMesh& in, std::size_t targetTriangles, bench::SyntheticMesh& out) {
#ifdef TRIVANTA_BENCH_HAVE_CGAL
    using Kernel = CGAL::Simple_cartesian<double>;
    using Mesh = CGAL::Surface_mesh<Kernel::Point_3>;
    namespace SMS = CGAL::Surface_mesh_simplification;
    Mesh mesh;
    std::vector<Mesh::Vertex_index> handles;
    handles.reserve(in.points.size());
    for (const auto& p : in.points) handles.push_back(mesh.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
    for (const auto& t : in.triangles)
        mesh.add_face(handles[static_cast<std::size_t>(t[0])], handles[static_cast<std::size_t>(t[1])],
                      handles[static_cast<std::size_t>(t[2])]);
    const double t0 = bench::processSeconds();
    // Edge count of a closed mesh of the target face count (E = 3F/2).
    SMS::Count_stop_predicate<Mesh> stop(targetTriangles * 3 / 2 + 1);
    SMS::GarlandHeckbert_plane_policies<Mesh, Kernel> policies(mesh);
    SMS::edge_collapse(mesh, stop,
                       CGAL::parameters::get_cost(policies.get_cost()).get_placement(policies.get_placement()));
    mesh.collect_garbage();
    const double seconds = bench::processSeconds() - t0;
    out.points.clear();
    out.triangles.clear();
    for (Mesh::Vertex_index v : mesh.vertices()) {
        const Kernel::Point_3& p = mesh.point(v);
        out.points.push_back({p.x(), p.y(), p.z()});
    }
    for (Mesh::Face_index f : mesh.faces()) {
        std::array<std::int32_t, 3> t{};
        int k = 0;
        for (Mesh::Vertex_index v : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
            if (k < 3) t[static_cast<std::size_t>(k++)] = static_cast<std::int32_t>(v.idx());
        out.triangles.push_back(t);
    }
    return seconds;
#else
    (void)in;
    (void)targetTriangles;
    (void)out;
    return -1.0;
#endif
}

} // namespace simplifybench
