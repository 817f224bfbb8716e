// CGAL's corefinement union for the boolean rows.

#include "BenchClock.h"
#include "BooleanBenchPeers.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
#endif

#include <vector>

namespace booleanbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
namespace PMP = CGAL::Polygon_mesh_processing;

class CgalPair {
public:
    SurfaceMesh a, b;
};

void CgalPairDeleter::operator()(CgalPair* pair) const { delete pair; }

bool haveCgal() { return true; }

namespace {

void fill(const booltest::Solid& s, SurfaceMesh& sm) {
    sm.reserve(static_cast<SurfaceMesh::size_type>(s.points.size()),
               static_cast<SurfaceMesh::size_type>(3 * s.triangles.size() / 2),
               static_cast<SurfaceMesh::size_type>(s.triangles.size()));
    for (const auto& p : s.points) sm.add_vertex(K::Point_3(p[0], p[1], p[2]));
    for (const auto& t : s.triangles)
        sm.add_face(SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[0])),
                    SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[1])),
                    SurfaceMesh::Vertex_index(static_cast<SurfaceMesh::size_type>(t[2])));
}

} // namespace

std::unique_ptr<CgalPair, CgalPairDeleter> makeCgalPair(const booltest::SolidPair& pair) {
    std::unique_ptr<CgalPair, CgalPairDeleter> out(new CgalPair);
    fill(pair.a, out->a);
    fill(pair.b, out->b);
    return out;
}

CgalRun cgalUnion(const CgalPair& pair) {
    CgalRun run;
    SurfaceMesh a = pair.a, b = pair.b, out;
    const double t0 = bench::processSeconds();
    run.done = PMP::corefine_and_compute_union(a, b, out);
    run.seconds = bench::processSeconds() - t0;
    std::vector<std::int32_t> id(out.number_of_vertices() + out.number_of_removed_vertices(), -1);
    for (auto v : out.vertices()) {
        const K::Point_3& p = out.point(v);
        id[static_cast<std::size_t>(v)] = run.result.add({p.x(), p.y(), p.z()});
    }
    for (auto f : out.faces()) {
        std::vector<std::int32_t> corners;
        for (auto v : CGAL::vertices_around_face(out.halfedge(f), out)) corners.push_back(id[static_cast<std::size_t>(v)]);
        for (std::size_t k = 1; k + 1 < corners.size(); ++k)
            run.result.triangles.push_back({corners[0], corners[k], corners[k + 1]});
    }
    return run;
}

#else

class CgalPair {};
void CgalPairDeleter::operator()(CgalPair* pair) const { delete pair; }
bool haveCgal() { return false; }
std::unique_ptr<CgalPair, CgalPairDeleter> makeCgalPair(const booltest::SolidPair&) { return nullptr; }
CgalRun cgalUnion(const CgalPair&) { return {}; }

#endif

} // namespace booleanbench
