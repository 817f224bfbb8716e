// CGAL's constrained Delaunay triangulation for the polygon-with-holes rows.

#include "BenchClock.h"
#include "PolygonHolesBenchPeers.h"

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <list>
#endif

namespace polygonbench {

#ifdef TRIVANTA_BENCH_HAVE_CGAL

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
struct Nesting {
    int level = -1;
};
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<Nesting, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

// Odd nesting depth across constrained edges from the infinite face: inside.
void markInside(CDT& cdt) {
    std::list<CDT::Edge> border;
    const auto flood = [&](CDT::Face_handle start, int level) {
        std::list<CDT::Face_handle> queue{start};
        while (!queue.empty()) {
            CDT::Face_handle f = queue.front();
            queue.pop_front();
            if (f->info().level != -1) continue;
            f->info().level = level;
            for (int i = 0; i < 3; ++i) {
                CDT::Face_handle n = f->neighbor(i);
                if (n->info().level != -1) continue;
                if (cdt.is_constrained(CDT::Edge(f, i))) border.push_back(CDT::Edge(f, i));
                else queue.push_back(n);
            }
        }
    };
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        const CDT::Edge e = border.front();
        border.pop_front();
        CDT::Face_handle n = e.first->neighbor(e.second);
        if (n->info().level == -1) flood(n, e.first->info().level + 1);
    }
}

} // namespace

bool haveCgal() { return true; }

double cgalTriangulate(const Region& region, std::size_t& triangles, double& area) {
    std::vector<K::Point_2> points;
    points.reserve(region.points.size());
    for (const Vec2& p : region.points) points.emplace_back(p[0], p[1]);
    const double t0 = bench::processSeconds();
    CDT cdt;
    for (const auto& loop : region.loops) {
        std::vector<K::Point_2> ring;
        for (int i : loop) ring.push_back(points[static_cast<std::size_t>(i)]);
        cdt.insert_constraint(ring.begin(), ring.end(), true);
    }
    markInside(cdt);
    triangles = 0;
    area = 0.0;
    for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f)
        if (f->info().level % 2 == 1) {
            ++triangles;
            area += CGAL::area(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
        }
    return bench::processSeconds() - t0;
}

#else

bool haveCgal() { return false; }
double cgalTriangulate(const Region&, std::size_t& triangles, double& area) {
    triangles = 0;
    area = 0.0;
    return 0.0;
}

#endif

} // namespace polygonbench
