// Union of two closed meshes by our two booleans beside CGAL and manifold-3d:
//   union/<pair>/cgal         PMP::corefine_and_compute_union on Surface_mesh
//                             (Exact_predicates_inexact_constructions_kernel),
//                             BooleanBenchCgal.cpp;
//   union/<pair>/earclipping  the ear-clipping boolean (createPolyBoolean);
//   union/<pair>/operator     the boolean operator, output mode 0;
//   union/<pair>/manifold     manifold-3d, timed inside node by
//                             node/manifold_boolean.mjs (reading the files
//                             and building its two input manifolds are not
//                             timed; wall clock of its own).
// Pairs, each built once outside the clock:
//   spheres  two latitude/longitude spheres of radius 1, the second turned and
//            moved by half a radius;
//   scans    two closed scans of lumpy balls (uneven rings, jittered points,
//            random diagonals, radial noise), the second likewise moved.
// Size: 1 M triangles per operand; --triangles=N or TRIVANTA_BENCH_TRIANGLES=N
// for another (100000 for a quick run). The tolerance given to our booleans is
// 1e-4 of the pair's size (a few percent of an edge at 1 M triangles).
// Every row runs on one thread and is timed on the process CPU clock (run
// under `taskset -c N`); the manifold-3d rows on node's wall clock.
// Counters: volume (of the result), equal_volume (1 when within 1e-6 of
// CGAL's volume, 0 when not, -1 before the CGAL row ran), closed (1 when
// every directed edge of the result meets exactly one opposite edge),
// triangles (of the result). A boolean whose factory gives no object, a
// failed status, or a missing peer ends its row with an error.
// The machine may be busy: use --benchmark_repetitions=N and read the min.
//
//   taskset -c 3 build/bench/boolean_bench --benchmark_repetitions=3
//   build/bench/boolean_bench --triangles=100000

#include "BenchClock.h"
#include "BenchMain.h"
#include "BooleanBenchPeers.h"
#include "BooleanTestMeshes.h"

#include <facetta/PolyBooleanI.h>
#include <facetta/PolyBooleanOperatorI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/ResultBooleanI.h>

#include <platform/ChildProcess.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using booltest::Solid;
using booltest::SolidPair;

std::size_t g_triangles = 1000000;

struct Scene {
    std::string key;
    SolidPair pair;
    double cgalVolume = std::nan(""); // set by the CGAL row
    fs::path folder;                  // the operands for manifold-3d, once written
    ~Scene() {
        std::error_code ec;
        if (!folder.empty()) fs::remove_all(folder, ec);
    }
};
std::unique_ptr<Scene> g_scene;

Scene& scene(const std::string& shape) {
    const std::string key = shape + "/" + std::to_string(g_triangles);
    if (g_scene && g_scene->key == key) return *g_scene;
    g_scene.reset();
    g_scene = std::make_unique<Scene>();
    g_scene->key = key;
    g_scene->pair = shape == "spheres" ? booltest::benchSpheres(g_triangles) : booltest::benchScans(g_triangles);
    return *g_scene;
}

std::unique_ptr<Facetta::PolyHedronI> toPolyHedron(const Solid& s) {
    std::vector<Numerix::PointT<double, 3>> points;
    points.reserve(s.points.size());
    for (const auto& p : s.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(s.triangles.size());
    for (const auto& t : s.triangles) faces.emplace_back(t[0], t[1], t[2]);
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

// The effective faces of our result as plain triangles (larger faces fanned).
Solid fromPolyHedron(const Facetta::PolyHedronI& mesh) {
    Solid s;
    std::map<std::int32_t, std::int32_t> id;
    auto idOf = [&](std::int32_t v) {
        const auto it = id.find(v);
        if (it != id.end()) return it->second;
        Numerix::PointT<double, 3> p;
        mesh.getCoordinatesOfPoint(v, p);
        return id[v] = s.add({p[0], p[1], p[2]});
    };
    std::int32_t f = -1;
    std::vector<std::int32_t> corners;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, corners, true);
        for (std::size_t k = 1; k + 1 < corners.size(); ++k)
            s.triangles.push_back({idOf(corners[0]), idOf(corners[k]), idOf(corners[k + 1])});
    }
    return s;
}

void report(benchmark::State& state, const Scene& s, double volume, bool closed, double triangles) {
    state.counters["volume"] = volume;
    state.counters["equal_volume"] =
        std::isnan(s.cgalVolume) ? -1.0 : (std::abs(volume - s.cgalVolume) <= 1e-6 * std::abs(s.cgalVolume) ? 1.0 : 0.0);
    state.counters["closed"] = closed ? 1.0 : 0.0;
    state.counters["triangles"] = triangles;
}

void cgalRow(benchmark::State& state, const std::string& shape) {
    if (!booleanbench::haveCgal()) {
        state.SkipWithError("CGAL not compiled in");
        return;
    }
    Scene& s = scene(shape);
    const auto pair = booleanbench::makeCgalPair(s.pair);
    booleanbench::CgalRun run;
    for (auto _ : state) {
        run = booleanbench::cgalUnion(*pair);
        state.SetIterationTime(run.seconds);
    }
    if (!run.done) {
        state.SkipWithError("corefinement failed");
        return;
    }
    s.cgalVolume = booltest::measure(run.result).volume;
    report(state, s, s.cgalVolume, booltest::closedAndConsistent(run.result), static_cast<double>(run.result.triangles.size()));
}

enum class Kind { EarClipping, Operator };

void oursRow(benchmark::State& state, const std::string& shape, Kind kind) {
    Scene& s = scene(shape);
    const double tolerance = 1e-4 * s.pair.size;
    Solid result;
    for (auto _ : state) {
        auto a = toPolyHedron(s.pair.a), b = toPolyHedron(s.pair.b);
        std::unique_ptr<Facetta::PolyHedronI> made;
        int status = 0;
        double seconds = 0.0;
        if (kind == Kind::EarClipping) {
            std::unique_ptr<Facetta::PolyBooleanI> boolean(Facetta::createPolyBoolean());
            if (!boolean) {
                state.SkipWithError("ear-clipping boolean not available");
                return;
            }
            boolean->setBasePolyHedron(a.get());
            boolean->setOperandPolyHedron(b.get());
            boolean->setOperation(0);
            boolean->setTolerance(tolerance);
            Facetta::PolyHedronI* out = nullptr;
            const double t0 = bench::processSeconds();
            status = boolean->Execute(&out, nullptr);
            seconds = bench::processSeconds() - t0;
            made.reset(out);
        } else {
            std::unique_ptr<Facetta::PolyBooleanOperatorI> boolean = Facetta::PolyBooleanOperatorI::create();
            if (!boolean) {
                state.SkipWithError("boolean operator not available");
                return;
            }
            boolean->setFirstPolyHedron(a.get());
            boolean->setSecondPolyHedron(b.get());
            boolean->setOperation(0);
            boolean->setOutputMode(0);
            boolean->setTolerance(tolerance);
            const double t0 = bench::processSeconds();
            std::unique_ptr<Facetta::ResultBooleanI> holder = boolean->execute(nullptr);
            seconds = bench::processSeconds() - t0;
            status = holder ? holder->getStatus() : -1;
            if (holder) holder->takePolyHedron(made);
        }
        state.SetIterationTime(seconds);
        if (status != 0 || !made) {
            state.SkipWithError(("status " + std::to_string(status) + (made ? "" : ", no result")).c_str());
            return;
        }
        result = fromPolyHedron(*made);
    }
    report(state, s, booltest::measure(result).volume, booltest::closedAndConsistent(result),
           static_cast<double>(result.triangles.size()));
}

fs::path nodeProgram() {
    for (const char* candidate : {"/usr/bin/node", "/usr/local/bin/node"})
        if (fs::exists(candidate)) return candidate;
    return {};
}

void manifoldRow(benchmark::State& state, const std::string& shape) {
    const fs::path node = nodeProgram();
    if (node.empty()) {
        state.SkipWithError("node not installed");
        return;
    }
    Scene& s = scene(shape);
    if (s.folder.empty()) {
        s.folder = fs::temp_directory_path() / ("boolean-bench-" + std::to_string(::getpid()));
        fs::create_directories(s.folder);
        if (!booltest::writeSolid(s.pair.a, s.folder / "a.bin") || !booltest::writeSolid(s.pair.b, s.folder / "b.bin")) {
            state.SkipWithError("cannot write the operands");
            return;
        }
    }
    const fs::path out = s.folder / "out.txt";
    std::map<std::string, double> values;
    for (auto _ : state) {
        Platform::ChildProcess child;
        Platform::ChildProcess::Options options;
        options.hidden = true;
        int exitCode = -1;
        fs::remove(out);
        if (child.start(node,
                        {BOOLEAN_BENCH_NODE_DIR "/manifold_boolean.mjs", (s.folder / "a.bin").string(),
                         (s.folder / "b.bin").string(), out.string(), "--ops=union", "--check"},
                        options) != Platform::ChildProcess::Ok ||
            child.wait(exitCode) != Platform::ChildProcess::Ok) {
            state.SkipWithError("node did not run");
            return;
        }
        if (exitCode == 77) {
            state.SkipWithError("manifold-3d not installed (scripts/install-bench-deps)");
            return;
        }
        if (exitCode != 0) {
            state.SkipWithError(("manifold-3d script failed with " + std::to_string(exitCode)).c_str());
            return;
        }
        std::ifstream in(out);
        std::string key;
        double value = 0.0;
        values.clear();
        while (in >> key >> value) values[key] = value;
        if (!values.count("union_seconds") || !values.count("union_volume")) {
            state.SkipWithError("unreadable manifold-3d output");
            return;
        }
        state.SetIterationTime(values["union_seconds"]);
    }
    if (values["union_status"] != 0.0) state.SkipWithError("manifold-3d reported an error");
    report(state, s, values["union_volume"], values["union_closed"] == 1.0, values["union_triangles"]);
}

void registerAll() {
    for (const std::string shape : {"spheres", "scans"}) {
        const std::string kind = "union/" + shape + "/";
        bench::addRow(kind + "cgal", [=](benchmark::State& st) { cgalRow(st, shape); });
        bench::addRow(kind + "earclipping", [=](benchmark::State& st) { oursRow(st, shape, Kind::EarClipping); });
        bench::addRow(kind + "operator", [=](benchmark::State& st) { oursRow(st, shape, Kind::Operator); });
        bench::addRow(kind + "manifold", [=](benchmark::State& st) { manifoldRow(st, shape); });
    }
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
            benchmark::AddCustomContext("operands", "~" + std::to_string(g_triangles) + " triangles each");
            benchmark::AddCustomContext("peer_cgal", booleanbench::haveCgal()
                                                         ? "PMP::corefine_and_compute_union, Epick, Surface_mesh"
                                                         : "not compiled in");
            benchmark::AddCustomContext("peer_manifold", "manifold-3d (npm, bench/boolean/node) run by node");
        },
        [&](const char* arg) {
            if (std::strncmp(arg, "--triangles=", 12) != 0) return false;
            if (!parseTriangles(arg + 12)) badFlag = true;
            return true;
        });
    g_scene.reset();
    return status;
}
