// Broad phase of the mutual cross section of two meshes: our leaf pairs of
// two trimming face trees against CGAL's box intersection over the face
// boxes. The outputs differ in grain (leaf pairs against face pairs); both
// answer which faces of one mesh may meet which faces of the other.

#include "SyntheticMesh.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolygonFaceS.h>

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/box_intersection_d.h>
#endif

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Two spheres of about n triangles each, the second shifted so that they
// cut each other.
struct Pair {
    bench::SyntheticMesh a, b;
    explicit Pair(std::size_t n) : a(bench::makeSphere(n)), b(bench::makeSphere(n)) {
        for (auto& p : b.points) {
            p[0] += 0.8;
            p[1] += 0.1;
        }
    }
};

std::unique_ptr<Facetta::PolyHedronI> toMesh(const bench::SyntheticMesh& m) {
    std::vector<Numerix::PointT<double, 3>> points;
    points.reserve(m.points.size());
    for (const auto& p : m.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(m.triangles.size());
    for (const auto& t : m.triangles) faces.emplace_back(t[0], t[1], t[2]);
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

void BM_TrimPairs_Trivanta(benchmark::State& state) {
    const Pair pair(static_cast<std::size_t>(state.range(0)));
    auto a = toMesh(pair.a), b = toMesh(pair.b);
    std::vector<std::pair<std::vector<std::int32_t>, std::vector<std::int32_t>>> candidates;
    for (auto _ : state) {
        Facetta::PolyHedronOperator::checkFaceFaceIntersectionForTrim(*a, *b, candidates);
        benchmark::DoNotOptimize(candidates.data());
    }
    state.counters["pairs"] = static_cast<double>(candidates.size());
}
BENCHMARK(BM_TrimPairs_Trivanta)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

#ifdef TRIVANTA_BENCH_HAVE_CGAL
using CgalBox = CGAL::Box_intersection_d::Box_with_info_d<double, 3, std::int32_t>;

std::vector<CgalBox> faceBoxes(const bench::SyntheticMesh& m) {
    std::vector<CgalBox> out;
    out.reserve(m.triangles.size());
    for (std::size_t f = 0; f < m.triangles.size(); ++f) {
        double lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            lo[k] = hi[k] = m.points[static_cast<std::size_t>(m.triangles[f][0])][static_cast<std::size_t>(k)];
            for (int c = 1; c < 3; ++c) {
                const double v = m.points[static_cast<std::size_t>(m.triangles[f][static_cast<std::size_t>(c)])]
                                         [static_cast<std::size_t>(k)];
                lo[k] = v < lo[k] ? v : lo[k];
                hi[k] = v > hi[k] ? v : hi[k];
            }
        }
        out.emplace_back(lo, hi, static_cast<std::int32_t>(f));
    }
    return out;
}

void BM_TrimPairs_CgalBoxIntersection(benchmark::State& state) {
    const Pair pair(static_cast<std::size_t>(state.range(0)));
    std::size_t found = 0;
    for (auto _ : state) {
        // Face boxes are taken inside the loop, as our side takes them in its trees.
        std::vector<CgalBox> boxesA = faceBoxes(pair.a), boxesB = faceBoxes(pair.b);
        found = 0;
        CGAL::box_intersection_d(boxesA.begin(), boxesA.end(), boxesB.begin(), boxesB.end(),
                                 [&](const CgalBox&, const CgalBox&) { ++found; });
        benchmark::DoNotOptimize(found);
    }
    state.counters["pairs"] = static_cast<double>(found);
}
BENCHMARK(BM_TrimPairs_CgalBoxIntersection)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
