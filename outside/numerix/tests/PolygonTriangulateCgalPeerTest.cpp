// Polygons with holes: our ear clipping against CGAL's constrained Delaunay
// triangulation of the same region, by covered area and triangle count.

#include <numerix/PolygonOperator.h>

#include <gtest/gtest.h>

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>

#include <cmath>
#include <list>
#include <random>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
struct FaceInfo {
    int nesting = -1;
};
using Vb = CGAL::Triangulation_vertex_base_2<K>;
using Fbi = CGAL::Triangulation_face_base_with_info_2<FaceInfo, K>;
using Fb = CGAL::Constrained_triangulation_face_base_2<K, Fbi>;
using Tds = CGAL::Triangulation_data_structure_2<Vb, Fb>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<K, Tds, CGAL::Exact_predicates_tag>;

using Point2 = Numerix::PolygonOperator::Point2;
using Loops = std::vector<std::vector<int>>;

// Region inside: odd nesting depth, counted across constrained edges from
// the infinite face.
void markDomains(CDT& cdt) {
    for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) f->info().nesting = -1;
    std::list<CDT::Edge> border;
    const auto flood = [&](CDT::Face_handle start, int level) {
        std::list<CDT::Face_handle> queue{start};
        while (!queue.empty()) {
            CDT::Face_handle fh = queue.front();
            queue.pop_front();
            if (fh->info().nesting != -1) continue;
            fh->info().nesting = level;
            for (int i = 0; i < 3; ++i) {
                CDT::Face_handle n = fh->neighbor(i);
                if (n->info().nesting != -1) continue;
                if (cdt.is_constrained(CDT::Edge(fh, i))) border.push_back(CDT::Edge(fh, i));
                else queue.push_back(n);
            }
        }
    };
    flood(cdt.infinite_face(), 0);
    while (!border.empty()) {
        const CDT::Edge e = border.front();
        border.pop_front();
        CDT::Face_handle n = e.first->neighbor(e.second);
        if (n->info().nesting == -1) flood(n, e.first->info().nesting + 1);
    }
}

// A wavy star around the centre with round holes on a ring inside it.
void makeRegion(std::mt19937& rng, int corners, int holes, std::vector<Point2>& points, Loops& loops) {
    std::uniform_real_distribution<double> wobble(0.75, 1.0);
    loops.assign(1, {});
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners, r = 10.0 * wobble(rng) * (i % 2 ? 0.85 : 1.0);
        loops[0].push_back(static_cast<int>(points.size()));
        points.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (int h = 0; h < holes; ++h) {
        const double a = 2 * M_PI * h / holes, cx = 4.0 * std::cos(a), cy = 4.0 * std::sin(a);
        std::vector<int> hole;
        const int n = 5 + h % 4;
        for (int i = 0; i < n; ++i) {
            const double b = -2 * M_PI * i / n; // clockwise
            hole.push_back(static_cast<int>(points.size()));
            points.push_back({cx + 1.2 * std::cos(b), cy + 1.2 * std::sin(b)});
        }
        loops.push_back(hole);
    }
}

} // namespace

TEST(PolygonTriangulateCgalPeer, AreaAndCountMatchConstrainedDelaunay) {
    std::mt19937 rng(17);
    for (int round = 0; round < 12; ++round) {
        const int corners = 12 + 4 * round, holes = round % 5;
        SCOPED_TRACE(testing::Message() << corners << " corners, " << holes << " holes");
        std::vector<Point2> points;
        Loops loops;
        makeRegion(rng, corners, holes, points, loops);

        std::vector<Numerix::PolygonT<int, 3>> ours;
        ASSERT_EQ(Numerix::PolygonOperator::triangulatePolygon(points, loops, ours, 1e-8, nullptr),
                  Numerix::eMathSuccess);
        double ourArea = 0.0;
        for (const auto& t : ours) {
            const Point2 &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
            const double area = 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
            EXPECT_GT(area, 0.0);
            ourArea += area;
        }

        CDT cdt;
        for (const auto& loop : loops) {
            std::vector<CDT::Vertex_handle> v;
            for (int i : loop) v.push_back(cdt.insert(K::Point_2(points[i][0], points[i][1])));
            for (std::size_t i = 0; i < v.size(); ++i) cdt.insert_constraint(v[i], v[(i + 1) % v.size()]);
        }
        markDomains(cdt);
        double theirArea = 0.0;
        std::size_t theirCount = 0;
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            if (f->info().nesting % 2 != 1) continue;
            ++theirCount;
            theirArea += CGAL::area(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
        }
        EXPECT_EQ(cdt.number_of_vertices(), points.size()) << "no points added on either side";
        EXPECT_EQ(ours.size(), theirCount);
        EXPECT_NEAR(ourArea, theirArea, 1e-9 * theirArea);
    }
}
