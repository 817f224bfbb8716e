// CGAL for the cleaner's check: border cycles, non-manifold vertices and
// self-intersections of a surface mesh.

#include "CleanerCheckRunPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>

#include "RepairRunsCgal.h"
#endif

#include <iterator>
#include <utility>
#include <vector>

namespace repairruns {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

bool haveCgalCheck() { return true; }

PeerCheck cgalCheck(const repairfixture::Mesh& mesh)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
    namespace PMP = CGAL::Polygon_mesh_processing;
    SurfaceMesh surface = surfaceOf<SurfaceMesh>(mesh);

    PeerCheck report;
    const double t0 = bench::wallSeconds();
    std::vector<SurfaceMesh::Halfedge_index> borders;
    PMP::extract_boundary_cycles(surface, std::back_inserter(borders));
    std::vector<SurfaceMesh::Halfedge_index> pinched;
    PMP::non_manifold_vertices(surface, std::back_inserter(pinched));
    std::vector<std::pair<SurfaceMesh::Face_index, SurfaceMesh::Face_index>> pairs;
    PMP::self_intersections(surface, std::back_inserter(pairs));
    report.seconds = bench::wallSeconds() - t0;
    report.borderCycles = static_cast<int>(borders.size());
    report.nonManifoldVertices = static_cast<int>(pinched.size());
    report.intersectingPairs = static_cast<int>(pairs.size());
    return report;
}

#else

bool haveCgalCheck() { return false; }

PeerCheck cgalCheck(const repairfixture::Mesh&) { return {}; }

#endif

} // namespace repairruns
