// CGAL for the hole filler's run: a surface mesh copy and
// triangulate_refine_and_fair_hole on every border cycle (fairing by Eigen).
#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include "HoleFillRunPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/border.h>
#include <CGAL/Polygon_mesh_processing/triangulate_hole.h>
#include <CGAL/Surface_mesh.h>

#include "RepairRunsCgal.h"
#include <CGAL/boost/graph/helpers.h>
#endif

#include <iterator>
#include <vector>

namespace repairruns {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

bool haveCgal() { return true; }

PeerFill cgalFillAll(const repairfixture::Mesh& mesh)
{
    using K = CGAL::Exact_predicates_inexact_constructions_kernel;
    using SurfaceMesh = CGAL::Surface_mesh<K::Point_3>;
    namespace PMP = CGAL::Polygon_mesh_processing;
    SurfaceMesh source = surfaceOf<SurfaceMesh>(mesh);
    std::vector<SurfaceMesh::Halfedge_index> borders;
    PMP::extract_boundary_cycles(source, std::back_inserter(borders));

    PeerFill report;
    report.holes = static_cast<int>(borders.size());
    const double t0 = bench::wallSeconds();
    SurfaceMesh copy = source; // indices stay, so the cycles hold for the copy
    for (const auto h : borders) {
        std::vector<SurfaceMesh::Face_index> faces;
        std::vector<SurfaceMesh::Vertex_index> made;
        const auto result =
            PMP::triangulate_refine_and_fair_hole(copy, h, std::back_inserter(faces), std::back_inserter(made));
        report.filled += std::get<0>(result) ? 1 : 0;
    }
    report.seconds = bench::wallSeconds() - t0;
    report.closed = CGAL::is_closed(copy);
    return report;
}

#else

bool haveCgal() { return false; }

PeerFill cgalFillAll(const repairfixture::Mesh&) { return {}; }

#endif

} // namespace repairruns
