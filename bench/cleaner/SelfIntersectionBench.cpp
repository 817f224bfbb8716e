// Self-intersection detection against CGAL's self_intersections:
//   detect   our cleaner's detect (face tree, pair search, merging of the
//            segment ends, chaining of the lines) against
//            PMP::self_intersections on a Surface_mesh
//            (Exact_predicates_inexact_constructions_kernel), which only
//            lists the pairs.
// Meshes, each built once outside the clock:
//   spheres  two latitude/longitude spheres (radius 1 and 0.8, the second
//            turned and moved) as one mesh, crossing along one circle;
//   folds    a scan-like strip whose cross-section is a prolate trochoid: it
//            loops over itself every period, so that distant parts of the
//            strip cross along lines, with scan noise on every vertex.
// Sizes: 1 M triangles; 5 M with --with_5m.
// Our detection builds its face tree on the threads of its search.
// Rows without /mt run on one thread (our OpenMP team of one, CGAL's
// Sequential_tag) and are timed on the process CPU clock: run them under
// `taskset -c N` so that no helper thread runs beside. Rows .../mt use every
// thread on the wall clock: our OpenMP team, CGAL's Parallel_tag (TBB, its
// parallelism limited to the same count).
// Counters: pairs (the pairs found), same_pairs (1 when the set of unordered
// face pairs equals the other side's of the same thread count, once both
// ran; -1 before), then ours_only and cgal_only (pairs of one side only) and
// ours_only_touch (those of ours only whose triangles come within our epsilon
// of each other: contacts within the tolerance, which CGAL's exact predicates
// do not count), threads.
// The machine may be busy: use --benchmark_repetitions=N and read the min.
//
//   taskset -c 3 build/bench/self_intersection_bench --benchmark_filter=-/mt --benchmark_repetitions=3
//   build/bench/self_intersection_bench --benchmark_filter=/mt --benchmark_repetitions=3

#include "BenchClock.h"
#include "BenchMain.h"
#include "BenchMeshes.h"
#include "SelfIntersectionBenchPeers.h"
#include "SyntheticMesh.h"

#include "cleaner/PolySelfIntersectionCleaner.h"

#include <facetta/PolyHedronI.h>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using selfisectbench::FacePairs;
using Side = bench::Side;

// Rotation about x, then y, then z.
std::array<double, 3> rotated(const std::array<double, 3>& p, double ax, double ay, double az) {
    const double y1 = p[1] * std::cos(ax) - p[2] * std::sin(ax), z1 = p[1] * std::sin(ax) + p[2] * std::cos(ax);
    const double x2 = p[0] * std::cos(ay) + z1 * std::sin(ay), z2 = -p[0] * std::sin(ay) + z1 * std::cos(ay);
    const double x3 = x2 * std::cos(az) - y1 * std::sin(az), y3 = x2 * std::sin(az) + y1 * std::cos(az);
    return {x3, y3, z2};
}

bench::SyntheticMesh makeCrossingSpheres(std::size_t triangles) {
    bench::SyntheticMesh mesh = bench::makeSphere(triangles / 2, 1.0);
    const bench::SyntheticMesh second = bench::makeSphere(triangles - triangles / 2, 0.8);
    const auto base = static_cast<std::int32_t>(mesh.points.size());
    for (const auto& p : second.points) {
        const auto q = rotated(p, 0.7, 0.4, 0.9);
        mesh.points.push_back({q[0] + 0.83, q[1] + 0.31, q[2] + 0.17});
    }
    for (const auto& t : second.triangles) mesh.triangles.push_back({base + t[0], base + t[1], base + t[2]});
    return mesh;
}

// About the requested number of triangles over 250 rows along the strip.
bench::SyntheticMesh makeLoopingStrip(std::size_t triangles) {
    const int rows = 250;
    const int columns = static_cast<int>(triangles / (2 * rows));
    const int periods = 12;
    std::mt19937 random(5);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double span = 2.0 * std::numbers::pi * periods;
    const double du = span / columns, dv = 4.0 / rows;
    bench::SyntheticMesh mesh;
    mesh.points.reserve(static_cast<std::size_t>(rows + 1) * static_cast<std::size_t>(columns + 1));
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= columns; ++i) {
            const double u = -0.4 + i * du;
            const double v = j * dv + 0.05 * std::sin(1.3 * u);
            const double x = u - 1.7 * std::sin(u) + 0.02 * du * noise(random);
            const double z = 1.0 - 1.7 * std::cos(u) + 0.02 * du * noise(random) + 0.1 * std::sin(0.7 * v);
            mesh.points.push_back({x, v + 0.02 * dv * noise(random), z});
        }
    const int row = columns + 1;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < columns; ++i) {
            const std::int32_t a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
            if ((i + j) % 2 == 0) {
                mesh.triangles.push_back({a, b, c});
                mesh.triangles.push_back({a, c, d});
            } else {
                mesh.triangles.push_back({a, b, d});
                mesh.triangles.push_back({b, c, d});
            }
        }
    return mesh;
}

using PairSet = std::set<std::pair<std::int32_t, std::int32_t>>;

PairSet unordered(const FacePairs& pairs) {
    PairSet set;
    for (const auto& [a, b] : pairs) set.emplace(std::min(a, b), std::max(a, b));
    return set;
}

using Vec = std::array<double, 3>;
Vec sub(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
Vec along(const Vec& a, const Vec& d, double t) { return {a[0] + d[0] * t, a[1] + d[1] * t, a[2] + d[2] * t}; }
double clamp01(double t) { return t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t); }

// Squared distance of p from the triangle a, b, c (closest point by regions).
double pointTriangle(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
    const Vec ab = sub(b, a), ac = sub(c, a), ap = sub(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return dot(ap, ap);
    const Vec bp = sub(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return dot(bp, bp);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) {
        const Vec q = sub(p, along(a, ab, d1 / (d1 - d3)));
        return dot(q, q);
    }
    const Vec cp = sub(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return dot(cp, cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) {
        const Vec q = sub(p, along(a, ac, d2 / (d2 - d6)));
        return dot(q, q);
    }
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        const Vec q = sub(p, along(b, sub(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6))));
        return dot(q, q);
    }
    const double sum = va + vb + vc;
    const Vec q = sub(p, along(along(a, ab, vb / sum), ac, vc / sum));
    return dot(q, q);
}

// Squared distance between the segments p0-p1 and q0-q1.
double segmentSegment(const Vec& p0, const Vec& p1, const Vec& q0, const Vec& q1) {
    const Vec d1 = sub(p1, p0), d2 = sub(q1, q0), r = sub(p0, q0);
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    double s = 0.0, t = 0.0;
    if (a <= 0.0 && e <= 0.0) return dot(r, r);
    if (a <= 0.0) {
        t = clamp01(f / e);
    } else {
        const double c = dot(d1, r);
        if (e <= 0.0) {
            s = clamp01(-c / a);
        } else {
            const double b = dot(d1, d2), denom = a * e - b * b;
            s = denom > 0.0 ? clamp01((b * f - c * e) / denom) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = clamp01(-c / a);
            } else if (t > 1.0) {
                t = 1.0;
                s = clamp01((b - c) / a);
            }
        }
    }
    const Vec w = sub(along(p0, d1, s), along(q0, d2, t));
    return dot(w, w);
}

// Whether two triangles that do not meet come within the tolerance of each
// other: the nearest points of two disjoint triangles lie on a corner and the
// other triangle or on two edges.
bool withinTolerance(const bench::SyntheticMesh& mesh, std::int32_t f, std::int32_t g, double tolerance) {
    Vec a[3], b[3];
    for (int k = 0; k < 3; ++k) {
        a[k] = mesh.points[static_cast<std::size_t>(mesh.triangles[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)])];
        b[k] = mesh.points[static_cast<std::size_t>(mesh.triangles[static_cast<std::size_t>(g)][static_cast<std::size_t>(k)])];
    }
    double best = std::numeric_limits<double>::infinity();
    for (int k = 0; k < 3; ++k) {
        best = std::min(best, pointTriangle(a[k], b[0], b[1], b[2]));
        best = std::min(best, pointTriangle(b[k], a[0], a[1], a[2]));
        for (int m = 0; m < 3; ++m)
            best = std::min(best, segmentSegment(a[k], a[(k + 1) % 3], b[m], b[(m + 1) % 3]));
    }
    return best <= tolerance * tolerance;
}

// One mesh in both forms; only one is kept at a time (5 M meshes are large).
struct Scene {
    std::string key;
    bench::SyntheticMesh mesh;
    std::unique_ptr<Facetta::PolyHedronI> ours;
    std::unique_ptr<selfisectbench::CgalMesh, selfisectbench::CgalMeshDeleter> cgal;
    // Pair sets per side and thread count, for the comparison, and our
    // epsilon.
    std::map<std::pair<std::string, int>, PairSet> found;
    double epsilon = 0.0;
};
std::unique_ptr<Scene> g_scene;

Scene& scene(const std::string& shape, std::size_t n) {
    const std::string key = shape + "/" + std::to_string(n);
    if (g_scene && g_scene->key == key) return *g_scene;
    g_scene.reset();
    g_scene = std::make_unique<Scene>();
    g_scene->key = key;
    g_scene->mesh = shape == "spheres" ? makeCrossingSpheres(n) : makeLoopingStrip(n);
    g_scene->ours = bench::makePolyHedron(g_scene->mesh);
    if (selfisectbench::haveCgal()) g_scene->cgal = selfisectbench::makeCgalMesh(g_scene->mesh);
    return *g_scene;
}

void detectRow(benchmark::State& state, const std::string& shape, std::size_t n, const std::string& side,
               int threads) {
    Scene& s = scene(shape, n);
    FacePairs pairs;
    for (auto _ : state) {
        double seconds = 0.0;
        if (side == "ours") {
            const int previous = omp_get_max_threads();
            omp_set_num_threads(threads);
            Facetta::PolySelfIntersectionCleaner cleaner;
            cleaner.setPolyHedron(s.ours.get());
            const double t0 = bench::rowSeconds(threads);
            cleaner.detect(nullptr);
            seconds = bench::rowSeconds(threads) - t0;
            omp_set_num_threads(previous);
            if (cleaner.getStatus() != 0) state.SkipWithError("detect failed");
            pairs.clear();
            s.epsilon = cleaner.getEpsilon();
            for (const Facetta::IsectInfo& r : cleaner.getIntersections()) pairs.emplace_back(r.faceA, r.faceB);
        } else {
            if (!s.cgal) {
                state.SkipWithError("CGAL not compiled in");
                return;
            }
            seconds = selfisectbench::cgalSelfIntersections(*s.cgal, threads > 1, threads, pairs);
        }
        state.SetIterationTime(seconds);
    }
    PairSet set = unordered(pairs);
    const std::string other = side == "ours" ? "cgal" : "ours";
    const auto it = s.found.find({other, threads});
    state.counters["pairs"] = static_cast<double>(set.size());
    state.counters["same_pairs"] = it == s.found.end() ? -1.0 : (it->second == set ? 1.0 : 0.0);
    if (it != s.found.end()) {
        // Pairs of one side only; of ours, those whose triangles come within
        // our epsilon of each other: contacts within the tolerance, which the
        // exact predicates of the peer do not count.
        const PairSet& ours = side == "ours" ? set : it->second;
        const PairSet& cgal = side == "ours" ? it->second : set;
        double oursOnly = 0.0, touches = 0.0, cgalOnly = 0.0;
        for (const auto& p : ours)
            if (cgal.count(p) == 0) {
                ++oursOnly;
                if (withinTolerance(s.mesh, p.first, p.second, s.epsilon)) ++touches;
            }
        for (const auto& p : cgal) cgalOnly += ours.count(p) == 0 ? 1.0 : 0.0;
        state.counters["ours_only"] = oursOnly;
        state.counters["ours_only_touch"] = touches;
        state.counters["cgal_only"] = cgalOnly;
    }
    state.counters["threads"] = threads;
    state.counters["triangles"] = static_cast<double>(s.mesh.triangles.size());
    s.found[{side, threads}] = std::move(set);
}

void registerAll(bool with5m) {
    std::vector<std::size_t> sizes = {1000000};
    if (with5m) sizes.push_back(5000000);
    for (std::size_t n : sizes) {
        const std::string size = n >= 5000000 ? "/5M" : "/1M";
        for (const std::string shape : {"spheres", "folds"}) {
            std::vector<Side> sides{{"ours", [=](benchmark::State& st, int t) { detectRow(st, shape, n, "ours", t); }}};
            if (selfisectbench::haveCgal())
                sides.push_back({"cgal", [=](benchmark::State& st, int t) { detectRow(st, shape, n, "cgal", t); }});
            bench::addThreadRows("detect", "/" + shape + size, sides);
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    bool with5m = false;
    const int status = bench::runBenchmarkMain(
        argc, argv,
        [&](bool) {
            registerAll(with5m);
            benchmark::AddCustomContext("peer_cgal",
                                        std::string("PMP::self_intersections, Epick, Sequential_tag / ") +
                                            (selfisectbench::haveCgalParallel() ? "Parallel_tag (TBB)"
                                                                                : "no Parallel_tag (no TBB)"));
        },
        [&](const char* arg) {
            if (std::strcmp(arg, "--with_5m") != 0) return false;
            with5m = true;
            return true;
        });
    g_scene.reset();
    return status;
}
