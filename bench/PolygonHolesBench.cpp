// Polygons with holes, ear clipping against CGAL's constrained Delaunay
// triangulation of the same region:
//   holes  a wavy star of n corners with n / 64 round holes of 16 corners
//          on a ring inside it (n = 256, 1024, 4096). Ours joins the holes
//          to the outer loop and clips ears (tolerance 1e-8); CGAL inserts
//          the loops as constraints and keeps the faces of odd nesting.
//          Counters: "triangles" and "area" (both sides must agree: no
//          points are added on either side).
//
// Every row runs on one thread and is timed on the process CPU clock.
// The machine may be busy: use --benchmark_repetitions=N and read the min.
//
//   taskset -c 0 build/bench/polygon_holes_bench --benchmark_repetitions=3

#include "BenchClock.h"
#include "BenchMain.h"
#include "PolygonHolesBenchPeers.h"

#include <numerix/PolygonOperator.h>

#include <cmath>
#include <random>
#include <string>

namespace {

using polygonbench::Region;

Region makeRegion(int corners) {
    Region r;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> wobble(0.9, 1.0);
    r.loops.emplace_back();
    for (int i = 0; i < corners; ++i) {
        const double a = 2 * M_PI * i / corners, radius = 100.0 * wobble(rng) * (i % 2 ? 0.97 : 1.0);
        r.loops[0].push_back(static_cast<int>(r.points.size()));
        r.points.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    const int holes = corners / 64;
    for (int h = 0; h < holes; ++h) {
        const double a = 2 * M_PI * h / holes, cx = 55 * std::cos(a), cy = 55 * std::sin(a);
        const double radius = std::min(10.0, 0.4 * 55 * M_PI / holes);
        std::vector<int> hole;
        for (int i = 0; i < 16; ++i) {
            const double b = -2 * M_PI * i / 16;
            hole.push_back(static_cast<int>(r.points.size()));
            r.points.push_back({cx + radius * std::cos(b), cy + radius * std::sin(b)});
        }
        r.loops.push_back(hole);
    }
    return r;
}

void addRows() {
    for (int corners : {256, 1024, 4096}) {
        const std::string tag = "/" + std::to_string(corners);
        bench::addRow("holes/ours" + tag, [corners](benchmark::State& st) {
            const Region r = makeRegion(corners);
            std::vector<Numerix::PolygonOperator::Point2> points;
            for (const auto& p : r.points) points.push_back({p[0], p[1]});
            for (auto _ : st) {
                std::vector<Numerix::PolygonT<int, 3>> triangles;
                const double t0 = bench::processSeconds();
                const auto status = Numerix::PolygonOperator::triangulatePolygon(points, r.loops, triangles, 1e-8, nullptr);
                st.SetIterationTime(bench::processSeconds() - t0);
                double area = 0.0;
                for (const auto& t : triangles) {
                    const auto &a = points[static_cast<std::size_t>(t[0])], &b = points[static_cast<std::size_t>(t[1])],
                               &c = points[static_cast<std::size_t>(t[2])];
                    area += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
                }
                st.counters["status"] = status;
                st.counters["triangles"] = static_cast<double>(triangles.size());
                st.counters["area"] = area;
            }
        });
        if (!polygonbench::haveCgal()) continue;
        bench::addRow("holes/cgal" + tag, [corners](benchmark::State& st) {
            const Region r = makeRegion(corners);
            for (auto _ : st) {
                std::size_t triangles = 0;
                double area = 0.0;
                st.SetIterationTime(polygonbench::cgalTriangulate(r, triangles, area));
                st.counters["triangles"] = static_cast<double>(triangles);
                st.counters["area"] = area;
            }
        });
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(argc, argv, [](bool) { addRows(); });
}
