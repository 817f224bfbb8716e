#include "SimplifyBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_OPENMESH
#include <OpenMesh/Core/Mesh/TriMesh_ArrayKernelT.hh>
#include <OpenMesh/Tools/Decimater/DecimaterT.hh>
#include <OpenMesh/Tools/Decimater/ModQuadricT.hh>
#endif

#include <vector>

namespace simplifybench {

double runOpenMesh(const bench::SyntheticMesh& in, std::size_t targetTriangles, bench::SyntheticMesh& out) {
#ifdef TRIVANTA_BENCH_HAVE_OPENMESH
    using Mesh = OpenMesh::TriMesh_ArrayKernelT<>;
    Mesh mesh;
    std::vector<Mesh::VertexHandle> handles;
    handles.reserve(in.points.size());
    for (const auto& p : in.points) handles.push_back(mesh.add_vertex(Mesh::Point(p[0], p[1], p[2])));
    for (const auto& t : in.triangles)
        mesh.add_face(handles[static_cast<std::size_t>(t[0])], handles[static_cast<std::size_t>(t[1])],
                      handles[static_cast<std::size_t>(t[2])]);
    const double t0 = bench::processSeconds();
    OpenMesh::Decimater::DecimaterT<Mesh> decimater(mesh);
    OpenMesh::Decimater::ModQuadricT<Mesh>::Handle quadric;
    decimater.add(quadric);
    decimater.module(quadric).unset_max_err();
    decimater.initialize();
    decimater.decimate_to_faces(0, targetTriangles);
    mesh.garbage_collection();
    const double seconds = bench::processSeconds() - t0;
    out.points.clear();
    out.triangles.clear();
    for (const auto& v : mesh.vertices()) {
        const Mesh::Point& p = mesh.point(v);
        out.points.push_back({p[0], p[1], p[2]});
    }
    for (const auto& f : mesh.faces()) {
        std::array<std::int32_t, 3> t{};
        int k = 0;
        for (const auto& v : mesh.fv_range(f))
            if (k < 3) t[static_cast<std::size_t>(k++)] = v.idx();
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
