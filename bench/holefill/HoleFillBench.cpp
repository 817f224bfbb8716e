// Hole filling. fill_wavy: the minimum-weight triangulation alone on the
// wavy top ring of an open tube; its table grows with the cube of the
// corners, and large holes share it among threads (set OMP_NUM_THREADS to
// compare). refine_fair: triangulation, refinement and fairing of a cap opened
// on a sphere (bands of equal height, or as high as the loop's edges are long)
// and of a long narrow slot in a cylinder, beside CGAL's
// triangulate_refine_and_fair_hole with and without its Delaunay restriction.
// Counters: the patch's largest and mean distance from the surface it should
// continue, its smallest angle (degrees), its vertices off the loop, whether
// the filled mesh is closed and consistently oriented, and the fill's status
// (ours) or fairing failure (CGAL: 1).
//
// --with_10k adds holes of 10,000 loop vertices (ours on every hardware thread
// and CGAL's default; our triangulation searches every triangulation, which
// takes long there: run it under taskset on a shared machine);
// --with_10k_nodt also CGAL without the Delaunay restriction, which is slower
// still.
#include "HoleFillBenchPeers.h"
#include "HoleFillBenchShapes.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyHoleFillerI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolygonFaceS.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numbers>
#include <set>
#include <vector>

namespace {

using Point3 = Numerix::PointT<double, 3>;
using namespace holefillbench;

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

// ---- refine and fair ---------------------------------------------------------

PatchReport ourFill(const HoleShape& shape, int threads) {
    std::vector<Point3> points;
    points.reserve(shape.points.size());
    for (const Vec3& p : shape.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(shape.faces.size());
    for (const Triangle& f : shape.faces) faces.emplace_back(f[0], f[1], f[2]);
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    const std::vector<std::int32_t> ids(shape.loop.begin(), shape.loop.end());
    std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(mesh.get(), ids));
    std::unique_ptr<Facetta::PolyHoleFillerI> filler(Facetta::createHoleFiller());
    filler->setLoop(loop.get(), false);
    filler->setParameters(true, true, 1.0);
    omp_set_num_threads(threads);
    PatchReport report;
    const double t0 = bench::rowSeconds(threads);
    filler->execute();
    report.seconds = bench::rowSeconds(threads) - t0;
    report.status = filler->getStatus();

    auto point = [&](std::int32_t v) {
        Point3 p;
        mesh->getCoordinatesOfPoint(v, p);
        return Vec3{p[0], p[1], p[2]};
    };
    const std::set<std::int32_t> onLoop(ids.begin(), ids.end());
    std::set<std::int32_t> inner;
    std::vector<std::int32_t> corners;
    for (std::int32_t f : filler->getFaces()) {
        mesh->getVerticesOfFace(f, corners, false);
        std::array<Vec3, 3> t{};
        for (std::size_t k = 0; k < 3 && k < corners.size(); ++k) {
            t[k] = point(corners[k]);
            if (!onLoop.count(corners[k])) inner.insert(corners[k]);
        }
        report.triangles.push_back(t);
    }
    for (std::int32_t v : inner) report.inner.push_back(point(v));
    std::vector<Triangle> all;
    std::int32_t f = -1;
    while (mesh->getNextFace(f) == 0) {
        mesh->getVerticesOfFace(f, corners, false);
        all.push_back({corners[0], corners[1], corners[2]});
    }
    report.closed = closedAndOriented(all);
    omp_set_num_threads(bench::hardwareThreads());
    return report;
}

double smallestAngle(const std::array<Vec3, 3>& t) {
    double smallest = 180.0;
    for (int k = 0; k < 3; ++k) {
        const Vec3& p = t[static_cast<std::size_t>(k)];
        const Vec3& a = t[static_cast<std::size_t>((k + 1) % 3)];
        const Vec3& b = t[static_cast<std::size_t>((k + 2) % 3)];
        const Vec3 u{a[0] - p[0], a[1] - p[1], a[2] - p[2]}, v{b[0] - p[0], b[1] - p[1], b[2] - p[2]};
        const double uu = u[0] * u[0] + u[1] * u[1] + u[2] * u[2], vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
        const double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / std::sqrt(uu * vv);
        smallest = std::min(smallest, std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / std::numbers::pi);
    }
    return smallest;
}

void setCounters(benchmark::State& state, const HoleShape& shape, const PatchReport& report) {
    double largest = 0.0, sum = 0.0, angle = 180.0;
    for (const Vec3& p : report.inner) {
        const double d = shape.offSurface(p);
        largest = std::max(largest, d);
        sum += d;
    }
    for (const auto& t : report.triangles) angle = std::min(angle, smallestAngle(t));
    state.counters["loop"] = static_cast<double>(shape.loop.size());
    state.counters["radial_max"] = largest;
    state.counters["radial_mean"] = report.inner.empty() ? 0.0 : sum / static_cast<double>(report.inner.size());
    state.counters["min_angle"] = angle;
    state.counters["patch_vertices"] = static_cast<double>(report.inner.size());
    state.counters["closed"] = report.closed ? 1.0 : 0.0;
    state.counters["status"] = report.status;
}

HoleShape shapeOf(const std::string& kind, int corners) {
    if (kind == "evencap") return evenCap(corners);
    if (kind == "slot") return slottedCylinder(corners);
    return bandedCap(corners);
}

enum class Side { Ours, CgalDelaunay, CgalAll };

void refineFairRow(benchmark::State& state, const std::string& kind, int corners, Side side, int threads) {
    const HoleShape shape = shapeOf(kind, corners);
    PatchReport report;
    for (auto _ : state) {
        report = side == Side::Ours ? ourFill(shape, threads) : cgalFill(shape, side == Side::CgalDelaunay);
        state.SetIterationTime(report.seconds);
    }
    setCounters(state, shape, report);
}

bool g_with10k = false;
bool g_with10kAll = false;

void registerAll(bool) {
    struct Case {
        std::string kind;
        int corners;
    };
    std::vector<Case> cases{{"cap", 100}, {"cap", 1000}, {"evencap", 100}, {"evencap", 1000}, {"slot", 100}, {"slot", 1000}};
    if (g_with10k || g_with10kAll) {
        cases.push_back({"cap", 10000});
        cases.push_back({"slot", 10000});
    }
    for (const Case& c : cases) {
        const std::string tag = "/" + std::to_string(c.corners);
        const std::string kind = "refine_fair/" + c.kind;
        // 10,000 corners: our row on every hardware thread only.
        if (c.corners < 10000)
            bench::addThreadRows(kind, tag,
                                 {{"ours", [c](benchmark::State& st, int threads) {
                                       refineFairRow(st, c.kind, c.corners, Side::Ours, threads);
                                   }}});
        else
            bench::addRow(kind + "/ours" + tag + "/mt", [c](benchmark::State& st) {
                refineFairRow(st, c.kind, c.corners, Side::Ours, bench::hardwareThreads());
            });
        if (!haveCgal()) continue;
        bench::addRow(kind + "/cgal" + tag,
                      [c](benchmark::State& st) { refineFairRow(st, c.kind, c.corners, Side::CgalDelaunay, 1); });
        if (c.corners < 10000 || g_with10kAll)
            bench::addRow(kind + "/cgal_nodt" + tag,
                          [c](benchmark::State& st) { refineFairRow(st, c.kind, c.corners, Side::CgalAll, 1); });
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(argc, argv, registerAll, [](const char* arg) {
        if (std::strcmp(arg, "--with_10k") == 0) return g_with10k = true;
        if (std::strcmp(arg, "--with_10k_nodt") == 0) return g_with10kAll = true;
        return false;
    });
}
