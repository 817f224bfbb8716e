// The cleaning driver's whole detect pass on a scan-like mesh, order by
// order, beside a chain of comparable CGAL checks:
//   order/<kind>   one driver run with one default order in detect mode;
//   pass/all13     one driver run with all thirteen default orders;
//   cgal/<check>   one check of the CGAL chain (CleanerPassBenchCgal.cpp),
//   cgal/chain     the whole chain.
// The mesh: a noisy sphere of radius 60 without its polar caps (a turntable
// scan in millimetres, so that the orders' default tolerances mean what they
// mean on such data; edges of about 0.32 at 1 M triangles) with four holes
// besides the two open ends, three folded flaps, a raised
// ridge, a sliver and a short edge, a copy of a patch lying on the surface,
// five small tetrahedra apart (one turned inside out), a stray triangle and a
// tetrahedron pinched onto a hole's border. Generated deterministically,
// outside the clock.
// Size: 1 M triangles; --triangles=N or TRIVANTA_BENCH_TRIANGLES=N for
// another (100000 for a quick run).
// Rows without /mt run on one thread (our OpenMP team of one) and are timed
// on the process CPU clock: run them under `taskset -c N`. Rows .../mt give
// our orders every thread, on the wall clock. The CGAL chain is sequential.
// Counters: found (the order's count, or the check's), triangles; on CGAL
// rows also rejected (faces the halfedge structure could not take).
// The machine may be busy: use --benchmark_repetitions=N and read the min.
//
//   taskset -c 3 build/bench/cleaner_pass_bench --benchmark_filter=-/mt --benchmark_repetitions=3
//   build/bench/cleaner_pass_bench --benchmark_filter=/mt --triangles=100000

#include "BenchClock.h"
#include "BenchMain.h"
#include "BenchMeshes.h"
#include "CleanerPassBenchPeers.h"
#include "SyntheticMesh.h"

#include <facetta/PolyCleanerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyInspectOrders.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/ResultPolyCleanerI.h>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Facetta::PolyInspectOrderI;

// Latitude/longitude sphere of `rings` bands and `segments` columns without
// its polar caps (a turntable scan, open at top and bottom, whose faces stay
// near equilateral): rings first .. last of `segments` vertices each; quad
// (k, j) spans rings k, k+1 and columns j, j+1.
class ScanSphere {
public:
    explicit ScanSphere(std::size_t triangles) {
        // The caps left out hold about 5/18 of the quads of a whole sphere.
        rings = std::max(40, static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / 4.0 / (13.0 / 18.0)))));
        segments = 2 * rings;
        first = rings * 5 / 36;
        last = rings - first;
    }

    int rings = 0;
    int segments = 0;
    int first = 0;
    int last = 0;
    static constexpr double kRadius = 60.0;

    std::int32_t at(int k, int j) const {
        j = ((j % segments) + segments) % segments;
        return (k - first) * segments + j;
    }

    std::array<double, 3> direction(double k, double j) const {
        const double theta = std::numbers::pi * k / rings, phi = 2.0 * std::numbers::pi * j / segments;
        return {std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
    }
};

std::array<double, 3> scaled(const std::array<double, 3>& d, double r) { return {d[0] * r, d[1] * r, d[2] * r}; }

void addTetrahedron(bench::SyntheticMesh& mesh, const std::array<double, 3>& at, double size, bool inward,
                    std::int32_t apex = -1) {
    std::array<std::int32_t, 4> v{};
    for (int i = 0; i < 4; ++i) {
        if (i == 0 && apex >= 0) {
            v[0] = apex;
            continue;
        }
        std::array<double, 3> p = at;
        if (i > 0) p[static_cast<std::size_t>(i - 1)] += size;
        v[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(mesh.points.size());
        mesh.points.push_back(p);
    }
    // Outward for the corner at `at` and the three points along the axes.
    const std::array<std::array<int, 3>, 4> faces{{{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
    for (const auto& f : faces) {
        if (inward) mesh.triangles.push_back({v[f[0]], v[f[2]], v[f[1]]});
        else mesh.triangles.push_back({v[f[0]], v[f[1]], v[f[2]]});
    }
}

bench::SyntheticMesh makeScanMesh(std::size_t triangles) {
    const ScanSphere s(triangles);
    const double r0 = ScanSphere::kRadius;
    bench::SyntheticMesh mesh;
    mesh.points.reserve(static_cast<std::size_t>(s.last - s.first + 1) * s.segments + 200);
    mesh.triangles.reserve(static_cast<std::size_t>(2) * s.segments * (s.last - s.first) + 200);
    // Scan noise of a few micrometres along the normal.
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> noise(-0.004, 0.004);
    for (int k = s.first; k <= s.last; ++k)
        for (int j = 0; j < s.segments; ++j) mesh.points.push_back(scaled(s.direction(k, j), r0 + noise(random)));

    // Holes: quads (k, j) of the patches are left out.
    const int R = s.rings, S = s.segments;
    struct Patch {
        int k, j, rows, columns;
    };
    const std::vector<Patch> holes = {
        {3 * R / 10, S / 10, 2, 2}, {9 * R / 20, S / 2, 5, 8}, {3 * R / 5, 3 * S / 4, 20, 30}, {7 * R / 10, 3 * S / 10, 1, 1}};
    auto inHole = [&](int k, int j) {
        for (const Patch& h : holes)
            if (k >= h.k && k < h.k + h.rows && j >= h.j && j < h.j + h.columns) return true;
        return false;
    };
    // The sliver and the short edge: one triangle of a quad each, split at a
    // point just off its long edge or just beside a corner.
    const int splitK = 11 * R / 20, sliverJ = 2 * S / 5, shortJ = 9 * S / 20;
    std::vector<std::array<std::int32_t, 3>> splits;
    for (int k = s.first; k < s.last; ++k)
        for (int j = 0; j < S; ++j) {
            if (inHole(k, j)) continue;
            const std::int32_t a = s.at(k, j), b = s.at(k + 1, j), c = s.at(k + 1, j + 1), d = s.at(k, j + 1);
            if (k == splitK && (j == sliverJ || j == shortJ)) splits.push_back({a, b, c});
            else mesh.triangles.push_back({a, b, c});
            mesh.triangles.push_back({a, c, d});
        }
    for (std::size_t n = 0; n < splits.size(); ++n) {
        const auto [a, b, c] = splits[n];
        const auto& pa = mesh.points[static_cast<std::size_t>(a)];
        const auto& pb = mesh.points[static_cast<std::size_t>(b)];
        const auto& pc = mesh.points[static_cast<std::size_t>(c)];
        // Sliver: 1 % of the way from the middle of a-c towards b; short
        // edge: 0.01 from a towards the centroid.
        std::array<double, 3> q{}, towards{};
        double length = 0.0;
        for (std::size_t i = 0; i < 3; ++i) {
            towards[i] = (pa[i] + pb[i] + pc[i]) / 3.0 - pa[i];
            length += towards[i] * towards[i];
        }
        length = std::sqrt(length);
        for (std::size_t i = 0; i < 3; ++i) {
            const double mid = 0.5 * (pa[i] + pc[i]);
            q[i] = n == 0 ? mid + 0.01 * (pb[i] - mid) : pa[i] + 0.01 * towards[i] / length;
        }
        const auto v = static_cast<std::int32_t>(mesh.points.size());
        mesh.points.push_back(q);
        mesh.triangles.push_back({a, b, v});
        mesh.triangles.push_back({b, c, v});
        mesh.triangles.push_back({c, a, v});
    }

    // Folded flaps: a vertex slid 1.6 columns along its ring over its neighbour.
    for (int m = 0; m < 3; ++m) {
        const int k = 2 * R / 5, j = S / 5 + 7 * m;
        auto& p = mesh.points[static_cast<std::size_t>(s.at(k, j))];
        const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        p = scaled(s.direction(k, j + 1.6), r);
    }
    // A ridge of 40 vertices along the equator raised by 1.
    for (int j = 3 * S / 5; j < 3 * S / 5 + 40; ++j) {
        auto& p = mesh.points[static_cast<std::size_t>(s.at(R / 2, j))];
        p = scaled(s.direction(R / 2, j), r0 + 1.0);
    }
    // A copy of a 6 x 6 quad patch turned by a third of a column about the
    // axis, on the ideal sphere: a shell lying on the surface.
    {
        const int k0 = R / 4, j0 = 17 * S / 20;
        const auto base = static_cast<std::int32_t>(mesh.points.size());
        for (int k = 0; k <= 6; ++k)
            for (int j = 0; j <= 6; ++j) mesh.points.push_back(scaled(s.direction(k0 + k, j0 + j + 1.0 / 3.0), r0));
        for (int k = 0; k < 6; ++k)
            for (int j = 0; j < 6; ++j) {
                const std::int32_t a = base + k * 7 + j, b = a + 7, c = b + 1, d = a + 1;
                mesh.triangles.push_back({a, b, c});
                mesh.triangles.push_back({a, c, d});
            }
    }
    // Five small tetrahedra apart (the last inside out) and a stray triangle.
    for (int m = 0; m < 5; ++m) {
        const auto d = s.direction(R * (0.2 + 0.15 * m), S * 0.13 * m);
        addTetrahedron(mesh, scaled(d, r0 + 10.0), 1.5, m == 4);
    }
    {
        const auto base = static_cast<std::int32_t>(mesh.points.size());
        mesh.points.push_back({0.0, 0.0, r0 + 20.0});
        mesh.points.push_back({1.0, 0.0, r0 + 20.0});
        mesh.points.push_back({0.0, 1.0, r0 + 20.0});
        mesh.triangles.push_back({base, base + 1, base + 2});
    }
    // A tetrahedron pinched onto the border of the second hole at one vertex.
    {
        const Patch& h = holes[1];
        const std::int32_t apex = s.at(h.k, h.j + 3);
        const auto& p = mesh.points[static_cast<std::size_t>(apex)];
        addTetrahedron(mesh, p, 0.8, false, apex);
    }
    return mesh;
}

// The thirteen default orders in detect mode, in the order of a pass.
struct OrderKind {
    const char* name;
    std::function<PolyInspectOrderI*()> make;
};
const std::vector<OrderKind>& orderKinds() {
    static const std::vector<OrderKind> kinds = {
        {"small_shell", [] { return new Facetta::PolySmallShellOrder(); }},
        {"lapped_shell", [] { return new Facetta::PolyLappedShellOrder(); }},
        {"non_manifold", [] { return new Facetta::PolyNonManifoldOrder(); }},
        {"t_junction", [] { return new Facetta::PolyTJunctionOrder(); }},
        {"hole", [] { return new Facetta::PolyHoleOrder(); }},
        {"folded_face", [] { return new Facetta::PolyFoldedFaceOrder(); }},
        {"short_edge", [] { return new Facetta::PolyShortEdgeOrder(); }},
        {"small_face", [] { return new Facetta::PolySmallFaceOrder(); }},
        {"skewed_face", [] { return new Facetta::PolySkewedFaceOrder(); }},
        {"self_intersection", [] { return new Facetta::PolySelfIntersectionOrder(); }},
        {"nrm_orientation", [] { return new Facetta::PolyNrmOrientationOrder(); }},
        {"sharp_fold", [] { return new Facetta::PolySharpFoldOrder(); }},
        {"outer_loop", [] { return new Facetta::PolyOuterLoopOrder(); }},
    };
    return kinds;
}

struct Scene {
    std::size_t triangles = 0;
    bench::SyntheticMesh mesh;
    std::unique_ptr<Facetta::PolyHedronI> ours;
    std::unique_ptr<cleanerpassbench::CgalMesh, cleanerpassbench::CgalMeshDeleter> cgal;
    int rejected = 0;
};
std::unique_ptr<Scene> g_scene;
std::size_t g_triangles = 1000000;

Scene& scene() {
    if (g_scene) return *g_scene;
    g_scene = std::make_unique<Scene>();
    g_scene->mesh = makeScanMesh(g_triangles);
    g_scene->triangles = g_scene->mesh.triangles.size();
    g_scene->ours = bench::makePolyHedron(g_scene->mesh);
    if (cleanerpassbench::haveCgal()) g_scene->cgal = cleanerpassbench::makeCgalMesh(g_scene->mesh, g_scene->rejected);
    return *g_scene;
}

// One driver run over the kinds listed (all when kind is negative).
void driverRow(benchmark::State& state, int kind, int threads) {
    Scene& s = scene();
    if (!s.ours) {
        state.SkipWithError("mesh not built");
        return;
    }
    double found = 0.0;
    for (auto _ : state) {
        std::unique_ptr<Facetta::PolyCleanerI> cleaner(Facetta::createCleaner());
        cleaner->setPolyHedron(s.ours.get());
        std::vector<PolyInspectOrderI*> orders;
        for (int i = 0; i < static_cast<int>(orderKinds().size()); ++i)
            if (kind < 0 || kind == i) orders.push_back(orderKinds()[static_cast<std::size_t>(i)].make());
        cleaner->addOrders(orders);
        const int previous = omp_get_max_threads();
        omp_set_num_threads(threads);
        const double t0 = bench::rowSeconds(threads);
        std::unique_ptr<Facetta::ResultPolyCleanerI> holder(cleaner->execute());
        const double seconds = bench::rowSeconds(threads) - t0;
        omp_set_num_threads(previous);
        if (!holder || holder->getStatus() < 0 || holder->getStatus() == 256 ||
            holder->getNumberOfResults() != static_cast<int>(orders.size())) {
            state.SkipWithError(("driver run failed, status " + std::to_string(holder ? holder->getStatus() : -1))
                                    .c_str());
            return;
        }
        found = 0.0;
        for (int i = 0; i < holder->getNumberOfResults(); ++i)
            found += holder->getResult(i)->getNumber(nullptr);
        state.SetIterationTime(seconds);
    }
    state.counters["found"] = found;
    state.counters["threads"] = threads;
    state.counters["triangles"] = static_cast<double>(s.triangles);
}

void cgalRow(benchmark::State& state, int check) {
    Scene& s = scene();
    if (!s.cgal) {
        state.SkipWithError("CGAL not compiled in");
        return;
    }
    long long found = 0;
    for (auto _ : state) state.SetIterationTime(cleanerpassbench::runCgalCheck(*s.cgal, check, found));
    state.counters["found"] = static_cast<double>(found);
    state.counters["rejected"] = s.rejected;
    state.counters["triangles"] = static_cast<double>(s.triangles);
}

void registerAll() {
    const int allThreads = bench::hardwareThreads();
    for (int threads : {1, allThreads}) {
        if (threads == allThreads && allThreads == 1) break;
        const std::string suffix = threads == 1 ? "" : "/mt";
        for (int i = 0; i < static_cast<int>(orderKinds().size()); ++i)
            bench::addRow(std::string("order/") + orderKinds()[static_cast<std::size_t>(i)].name + suffix,
                          [i, threads](benchmark::State& st) { driverRow(st, i, threads); });
        bench::addRow("pass/all13" + suffix, [threads](benchmark::State& st) { driverRow(st, -1, threads); });
    }
    const std::vector<std::string> checks = cleanerpassbench::cgalCheckNames();
    for (int i = 0; i < static_cast<int>(checks.size()); ++i)
        bench::addRow("cgal/" + checks[static_cast<std::size_t>(i)], [i](benchmark::State& st) { cgalRow(st, i); });
    if (!checks.empty()) bench::addRow("cgal/chain", [](benchmark::State& st) { cgalRow(st, -1); });
}

bool parseTriangles(const char* text) {
    char* end = nullptr;
    const long long n = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || n < 1000) return false;
    g_triangles = static_cast<std::size_t>(n);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (const char* env = std::getenv("TRIVANTA_BENCH_TRIANGLES"); env && !parseTriangles(env)) {
        std::fprintf(stderr, "TRIVANTA_BENCH_TRIANGLES must be a whole number of at least 1000\n");
        return 2;
    }
    bool badFlag = false;
    const int status = bench::runBenchmarkMain(
        argc, argv,
        [&](bool) {
            if (badFlag) {
                std::fprintf(stderr, "--triangles= takes a whole number of at least 1000\n");
                std::exit(2);
            }
            registerAll();
            benchmark::AddCustomContext("mesh", "noisy sphere r=60 with holes, folds, shells, ~" +
                                                    std::to_string(g_triangles) + " triangles");
            benchmark::AddCustomContext("peer_cgal", cleanerpassbench::haveCgal()
                                                         ? "CGAL PMP checks on Surface_mesh, Epick, sequential"
                                                         : "not compiled in");
        },
        [&](const char* arg) {
            if (std::strncmp(arg, "--triangles=", 12) != 0) return false;
            if (!parseTriangles(arg + 12)) badFlag = true;
            return true;
        });
    g_scene.reset();
    return status;
}
