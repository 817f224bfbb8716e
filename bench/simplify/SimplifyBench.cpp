// Quadric-error simplification to a tenth of the triangles:
//   <mesh>/tool      our simplifier tool in count mode;
//   <mesh>/direct    our direct simplification (rate 90);
//   <mesh>/meshopt   meshoptimizer's meshopt_simplify (no error bound);
//   <mesh>/openmesh  OpenMesh's DecimaterT with ModQuadricT;
//   <mesh>/cgal      CGAL's edge_collapse with the Garland-Heckbert plane policies.
// Meshes (built outside the clock, deterministic):
//   sphere  a unit sphere with radial noise of 0.2 % (a scan-like surface);
//   part    a closed box 2 x 1 x 0.5 gridded on each side (a CAD-like part
//           with 90-degree edges and corners).
// Size: 1 M triangles to 100 k; --with_10m adds 10 M to 1 M rows.
// Counters: triangles (of the result), hausdorff (symmetric distance between
// input and result, sampled at the vertices of each side against the other's
// surface), minangle (smallest triangle angle of the result, degrees).
// Times are process CPU seconds of the simplification alone (run under
// `taskset -c N`); the peers build their own mesh outside the clock.
//
//   taskset -c 3 build/bench/simplify_bench --benchmark_repetitions=1

#include "BenchClock.h"
#include "BenchMain.h"
#include "SimplifyBenchPeers.h"
#include "SyntheticMesh.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/NearestResultS.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolySimplifierI.h>
#include <facetta/ResultSimplificationI.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

using bench::SyntheticMesh;

SyntheticMesh noisySphere(std::size_t triangles) {
    SyntheticMesh m = bench::makeSphere(triangles, 1.0);
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> noise(-0.002, 0.002);
    for (auto& p : m.points) {
        const double s = 1.0 + noise(rng);
        for (double& c : p) c *= s;
    }
    return m;
}

SyntheticMesh boxPart(std::size_t triangles) {
    const int n = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / 12.0))));
    const double size[3] = {2.0, 1.0, 0.5};
    SyntheticMesh m;
    std::map<std::tuple<long, long, long>, std::int32_t> ids;
    auto vertex = [&](const std::array<double, 3>& p) {
        const auto key = std::make_tuple(std::lround(p[0] * 1e7), std::lround(p[1] * 1e7), std::lround(p[2] * 1e7));
        const auto it = ids.find(key);
        if (it != ids.end()) return it->second;
        m.points.push_back(p);
        const auto id = static_cast<std::int32_t>(m.points.size() - 1);
        ids.emplace(key, id);
        return id;
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    std::int32_t q[4];
                    const int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
                    for (int k = 0; k < 4; ++k) {
                        std::array<double, 3> p{};
                        p[static_cast<std::size_t>(axis)] = side * size[axis];
                        p[static_cast<std::size_t>(u)] = size[u] * (i + di[k]) / n;
                        p[static_cast<std::size_t>(v)] = size[v] * (j + dj[k]) / n;
                        q[k] = vertex(p);
                    }
                    if (side == 1) {
                        m.triangles.push_back({q[0], q[1], q[2]});
                        m.triangles.push_back({q[0], q[2], q[3]});
                    } else {
                        m.triangles.push_back({q[0], q[2], q[1]});
                        m.triangles.push_back({q[0], q[3], q[2]});
                    }
                }
        }
    return m;
}

std::unique_ptr<Facetta::PolyHedron> toPolyHedron(const SyntheticMesh& m) {
    std::vector<Numerix::PointT<double, 3>> points;
    points.reserve(m.points.size());
    for (const auto& p : m.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(m.triangles.size());
    for (const auto& t : m.triangles) {
        Facetta::PolygonFaceS f;
        f[0] = t[0];
        f[1] = t[1];
        f[2] = t[2];
        f[3] = t[2];
        faces.push_back(f);
    }
    return std::make_unique<Facetta::PolyHedron>(points, faces);
}

// The effective faces as arrays, vertices renumbered in order of use.
SyntheticMesh fromPolyHedron(const Facetta::PolyHedronI& mesh) {
    SyntheticMesh out;
    std::unordered_map<std::int32_t, std::int32_t> map;
    int count = 0;
    std::int32_t ids[4];
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        if (mesh.getVerticesOfFace(f, count, ids, false) != 0 || count < 3) continue;
        std::array<std::int32_t, 3> t{};
        for (int k = 0; k < 3; ++k) {
            auto [it, fresh] = map.emplace(ids[k], static_cast<std::int32_t>(out.points.size()));
            if (fresh) {
                Numerix::PointT<double, 3> p;
                mesh.getCoordinatesOfPoint(ids[k], p);
                out.points.push_back({p[0], p[1], p[2]});
            }
            t[static_cast<std::size_t>(k)] = it->second;
        }
        out.triangles.push_back(t);
    }
    return out;
}

// Largest distance from a used vertex of `from` to the surface of `to`.
double oneSided(const SyntheticMesh& from, Facetta::PolyHedron& to) {
    std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(&to));
    std::unique_ptr<Facetta::BVHNearestTracerI> tracer(Facetta::BVHFactory::createBVHNearestTracer());
    if (!tree || !tracer || tree->create(10, INT_MAX, 1) < 0) return -1.0;
    std::vector<Facetta::NearestResultS> hits;
    tracer->setResultContainer(&hits);
    // The meshes span a few units: any surface point is within reach.
    tracer->setMaxDistanceEnabled(true);
    tracer->setMaxDistance(100.0);
    std::vector<char> used(from.points.size(), 0);
    for (const auto& t : from.triangles)
        for (std::int32_t v : t) used[static_cast<std::size_t>(v)] = 1;
    double worst = 0.0;
    for (std::size_t i = 0; i < from.points.size(); ++i) {
        if (!used[i]) continue;
        hits.clear();
        tracer->setQueryPoint(from.points[i].data());
        tree->search(tracer.get(), nullptr);
        if (!hits.empty()) worst = std::max(worst, hits.front().distance);
    }
    return worst;
}

double minimumAngle(const SyntheticMesh& m) {
    double smallest = 180.0;
    for (const auto& t : m.triangles) {
        for (int k = 0; k < 3; ++k) {
            const auto& a = m.points[static_cast<std::size_t>(t[static_cast<std::size_t>(k)])];
            const auto& b = m.points[static_cast<std::size_t>(t[static_cast<std::size_t>((k + 1) % 3)])];
            const auto& c = m.points[static_cast<std::size_t>(t[static_cast<std::size_t>((k + 2) % 3)])];
            double u[3], v[3];
            for (int i = 0; i < 3; ++i) {
                u[i] = b[static_cast<std::size_t>(i)] - a[static_cast<std::size_t>(i)];
                v[i] = c[static_cast<std::size_t>(i)] - a[static_cast<std::size_t>(i)];
            }
            const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
            const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            if (lu == 0.0 || lv == 0.0) return 0.0;
            const double cosine = std::clamp((u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) / (lu * lv), -1.0, 1.0);
            smallest = std::min(smallest, std::acos(cosine) * 180.0 / std::numbers::pi);
        }
    }
    return smallest;
}

struct Input {
    SyntheticMesh mesh;
    std::unique_ptr<Facetta::PolyHedron> surface;  // for the distance counter
};

std::map<std::string, Input>& inputs() {
    static std::map<std::string, Input> cache;
    return cache;
}

const Input& input(const std::string& shape, std::size_t triangles) {
    const std::string key = shape + std::to_string(triangles);
    auto& cache = inputs();
    if (cache.size() > 1 && !cache.count(key)) cache.clear();  // keep memory for one size at a time
    auto it = cache.find(key);
    if (it == cache.end()) {
        Input in;
        in.mesh = shape == "sphere" ? noisySphere(triangles) : boxPart(triangles);
        in.surface = toPolyHedron(in.mesh);
        it = cache.emplace(key, std::move(in)).first;
    }
    return it->second;
}

void report(benchmark::State& state, const Input& in, const SyntheticMesh& out, double seconds) {
    state.SetIterationTime(seconds);
    auto result = toPolyHedron(out);
    const double there = oneSided(in.mesh, *result);
    const double back = oneSided(out, *in.surface);
    state.counters["triangles"] = static_cast<double>(out.triangles.size());
    state.counters["hausdorff"] = std::max(there, back);
    state.counters["minangle"] = minimumAngle(out);
}

void addRows(const std::string& shape, std::size_t triangles, const std::string& tag) {
    const std::size_t target = triangles / 10;
    const std::string kind = shape + tag;
    bench::addRow(kind + "/tool", [=](benchmark::State& state) {
        for (auto _ : state) {
            const Input& in = input(shape, triangles);
            auto mesh = toPolyHedron(in.mesh);
            std::unique_ptr<Facetta::PolySimplifierI> tool(Facetta::createSimplifier());
            tool->setPolyHedron(mesh.get());
            tool->setTargetFaceNumber(static_cast<int>(target));
            const double t0 = bench::processSeconds();
            std::unique_ptr<Facetta::ResultSimplificationI> result(tool->execute());
            const double seconds = bench::processSeconds() - t0;
            if (result->getStatus() != 0) state.SkipWithError("the tool failed");
            report(state, in, fromPolyHedron(*mesh), seconds);
        }
    });
    bench::addRow(kind + "/direct", [=](benchmark::State& state) {
        for (auto _ : state) {
            const Input& in = input(shape, triangles);
            auto mesh = toPolyHedron(in.mesh);
            const double t0 = bench::processSeconds();
            const int status = Facetta::PolyHedronOperator::simplifyByQEM(*mesh, 90.0);
            const double seconds = bench::processSeconds() - t0;
            if (status != 0) state.SkipWithError("the direct simplification failed");
            report(state, in, fromPolyHedron(*mesh), seconds);
        }
    });
    using Peer = double (*)(const SyntheticMesh&, std::size_t, SyntheticMesh&);
    const std::pair<const char*, Peer> peers[] = {{"meshopt", simplifybench::runMeshopt},
                                                  {"openmesh", simplifybench::runOpenMesh},
                                                  {"cgal", simplifybench::runCgal}};
    for (const auto& [name, run] : peers) {
        Peer peer = run;
        bench::addRow(kind + "/" + name, [=](benchmark::State& state) {
            for (auto _ : state) {
                const Input& in = input(shape, triangles);
                SyntheticMesh out;
                const double seconds = peer(in.mesh, target, out);
                if (seconds < 0.0) {
                    state.SkipWithError("peer not compiled in");
                    break;
                }
                report(state, in, out, seconds);
            }
        });
    }
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(argc, argv, [](bool with10m) {
        for (const char* shape : {"sphere", "part"}) addRows(shape, 1000000, "1m");
        if (with10m)
            for (const char* shape : {"sphere", "part"}) addRows(shape, 10000000, "10m");
    });
}
