// Filling the wavy top ring of an open tube: the triangulation table grows
// with the cube of the corners, and the middle spans of large holes are shared
// among threads (set OMP_NUM_THREADS to compare).
#include <benchmark/benchmark.h>

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolygonFaceS.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <vector>

namespace {

using Point3 = Numerix::PointT<double, 3>;

struct Tube {
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    std::vector<std::int32_t> top;
};

// Bottom cap and side wall of n corners; the top ring, in the direction of the
// wall's boundary edges, is the hole.
Tube makeTube(int n)
{
    std::vector<Point3> points{Point3{0.0, 0.0, 0.0}};
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < n; ++i) {
            const double t = 2.0 * std::numbers::pi * i / n;
            const double z = ring == 0 ? 0.0 : 2.0 + 0.3 * std::sin(5.0 * t);
            points.emplace_back(std::cos(t), std::sin(t), z);
        }
    std::vector<Facetta::PolygonFaceS> faces;
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        const std::int32_t bi = 1 + i, bj = 1 + j, ti = 1 + n + i, tj = 1 + n + j;
        faces.emplace_back(0, bj, bi);
        faces.emplace_back(bi, bj, tj);
        faces.emplace_back(bi, tj, ti);
    }
    Tube tube{std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces)), {}};
    for (int i = n - 1; i >= 0; --i) tube.top.push_back(1 + n + i);
    return tube;
}

void BM_FillWavyHole(benchmark::State& state)
{
    const int corners = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Tube tube = makeTube(corners);
        std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(tube.mesh.get(), tube.top));
        state.ResumeTiming();
        const int status =
            Facetta::PolyHedronOperator::fillHole(tube.mesh.get(), loop.get(), false, false, false, nullptr, 0.0);
        if (status != 0) state.SkipWithError("fill failed");
    }
}
BENCHMARK(BM_FillWavyHole)->RangeMultiplier(2)->Range(16, 512)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
