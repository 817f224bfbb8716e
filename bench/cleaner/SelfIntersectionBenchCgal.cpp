// CGAL's self_intersections for the self-intersection rows.

#include "BenchClock.h"
#include "SelfIntersectionBenchPeers.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#endif
#ifdef TRIVANTA_BENCH_HAVE_TBB
#include <tbb/global_control.h>
#endif

#include <iterator>

namespace selfisectbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;

class CgalMesh {
public:
    SurfaceMesh mesh;
};

void CgalMeshDeleter::operator()(CgalMesh* mesh) const { delete mesh; }

bool haveCgal() { return true; }

bool haveCgalParallel() {
#ifdef TRIVANTA_BENCH_HAVE_TBB
    return true;
#else
    return false;
#endif
}

std::unique_ptr<CgalMesh, CgalMeshDeleter> makeCgalMesh(const bench::SyntheticMesh& mesh) {
    std::unique_ptr<CgalMesh, CgalMeshDeleter> out(new CgalMesh);
    SurfaceMesh& sm = out->mesh;
    sm.reserve(static_cast<SurfaceMesh::size_type>(mesh.points.size()),
               static_cast<SurfaceMesh::size_type>(3 * mesh.triangles.size() / 2),
               static_cast<SurfaceMesh::size_type>(mesh.triangles.size()));
    for (const auto& p : mesh.points) sm.add_vertex(K::Point_3(p[0], p[1], p[2]));
    for (const auto& t : mesh.triangles)
        sm.add_face(SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[0])),
                    SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[1])),
                    SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[2])));
    return out;
}

double cgalSelfIntersections(CgalMesh& mesh, bool parallel, int threads, FacePairs& pairs) {
    pairs.clear();
    std::vector<std::pair<SurfaceMesh::Face_index, SurfaceMesh::Face_index>> found;
    double seconds = 0.0;
    if (parallel) {
#ifdef TRIVANTA_BENCH_HAVE_TBB
        tbb::global_control limit(tbb::global_control::max_allowed_parallelism, static_cast<std::size_t>(threads));
        const double t0 = bench::rowSeconds(threads);
        CGAL::Polygon_mesh_processing::self_intersections<CGAL::Parallel_tag>(mesh.mesh, std::back_inserter(found));
        seconds = bench::rowSeconds(threads) - t0;
#else
        (void)threads;
        return 0.0;
#endif
    } else {
        const double t0 = bench::rowSeconds(threads);
        CGAL::Polygon_mesh_processing::self_intersections<CGAL::Sequential_tag>(mesh.mesh,
                                                                                std::back_inserter(found));
        seconds = bench::rowSeconds(threads) - t0;
    }
    pairs.reserve(found.size());
    for (const auto& [a, b] : found)
        pairs.emplace_back(static_cast<std::int32_t>(static_cast<std::size_t>(a)),
                           static_cast<std::int32_t>(static_cast<std::size_t>(b)));
    return seconds;
}

#else

class CgalMesh {};
void CgalMeshDeleter::operator()(CgalMesh* mesh) const { delete mesh; }
bool haveCgal() { return false; }
bool haveCgalParallel() { return false; }
std::unique_ptr<CgalMesh, CgalMeshDeleter> makeCgalMesh(const bench::SyntheticMesh&) { return nullptr; }
double cgalSelfIntersections(CgalMesh&, bool, int, FacePairs& pairs) {
    pairs.clear();
    return 0.0;
}

#endif

} // namespace selfisectbench
