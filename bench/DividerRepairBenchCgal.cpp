// CGAL's constrained Delaunay triangulation for the face-division rows.

#include "BenchClock.h"
#include "DividerRepairBenchPeers.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#endif

namespace dividerbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Vb = CGAL::Triangulation_vertex_base_with_info_2<int, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds>;

} // namespace

bool haveCgal() { return true; }

double cgalDivide(const std::vector<FaceJob>& jobs, std::vector<FaceTriangles>& out) {
    out.assign(jobs.size(), {});
    // The inputs in CGAL's form are made outside the clock, as ours get
    // their vertices beforehand.
    std::vector<std::vector<std::pair<K::Point_2, int>>> inputs(jobs.size());
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        auto& in = inputs[j];
        in.reserve(3 + jobs[j].points.size());
        for (int k = 0; k < 3; ++k) in.emplace_back(K::Point_2(jobs[j].corners[k][0], jobs[j].corners[k][1]), k);
        for (std::size_t k = 0; k < jobs[j].points.size(); ++k)
            in.emplace_back(K::Point_2(jobs[j].points[k][0], jobs[j].points[k][1]), static_cast<int>(3 + k));
    }
    std::vector<CDT::Vertex_handle> handles;
    const double t0 = bench::processSeconds();
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        const auto& in = inputs[j];
        CDT cdt;
        cdt.insert(in.begin(), in.end());
        handles.assign(in.size(), CDT::Vertex_handle());
        for (auto v = cdt.finite_vertices_begin(); v != cdt.finite_vertices_end(); ++v)
            handles[static_cast<std::size_t>(v->info())] = v;
        for (const auto& [a, b] : jobs[j].constraints)
            cdt.insert_constraint(handles[static_cast<std::size_t>(a)], handles[static_cast<std::size_t>(b)]);
        FaceTriangles& tris = out[j];
        tris.reserve(cdt.number_of_faces());
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
            tris.push_back({f->vertex(0)->info(), f->vertex(1)->info(), f->vertex(2)->info()});
    }
    return bench::processSeconds() - t0;
}

#else

bool haveCgal() { return false; }

double cgalDivide(const std::vector<FaceJob>& jobs, std::vector<FaceTriangles>& out) {
    out.assign(jobs.size(), {});
    return 0.0;
}

#endif

} // namespace dividerbench
