// Isotropic remeshing (10 iterations, uniform target of twice the input's
// mean edge) of a latitude-longitude unit sphere of about 1 M triangles
// (--triangles=N for another size), on one thread and on every hardware
// thread, beside CGAL's isotropic remeshing. Counters: "triangles" of the
// result, "hausdorff" (the largest distance of a result vertex from the
// sphere, which the input follows within its own chord error), "min_angle"
// in degrees and "spread" (standard deviation over mean of the edge lengths).

#include "RemeshBenchPeers.h"

#include "BenchMain.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>
#include <facetta/RemesherI.h>
#include <facetta/ResultRemeshingI.h>

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

using remeshbench::Shape;
using remeshbench::Triangle;
using remeshbench::Vec3;
using Point3 = Numerix::PointT<double, 3>;

long gTriangles = 1000000;

Shape sphere(long triangles) {
    const int rings = std::max(3, static_cast<int>(std::sqrt(static_cast<double>(triangles) / 4.0)));
    const int segments = 2 * rings;
    const double pi = 3.14159265358979323846;
    Shape s;
    s.points.push_back({0.0, 0.0, 1.0});
    for (int r = 1; r < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            const double theta = pi * r / rings, phi = 2.0 * pi * k / segments;
            s.points.push_back({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
        }
    s.points.push_back({0.0, 0.0, -1.0});
    const int south = static_cast<int>(s.points.size()) - 1;
    auto at = [&](int r, int k) { return 1 + (r - 1) * segments + (k % segments); };
    for (int k = 0; k < segments; ++k) s.faces.push_back({0, at(1, k), at(1, k + 1)});
    for (int r = 1; r + 1 < rings; ++r)
        for (int k = 0; k < segments; ++k) {
            s.faces.push_back({at(r, k), at(r + 1, k), at(r + 1, k + 1)});
            s.faces.push_back({at(r, k), at(r + 1, k + 1), at(r, k + 1)});
        }
    for (int k = 0; k < segments; ++k) s.faces.push_back({south, at(rings - 1, k + 1), at(rings - 1, k)});
    return s;
}

double length(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double meanEdge(const Shape& s) {
    double sum = 0.0;
    for (const Triangle& f : s.faces)
        for (int k = 0; k < 3; ++k)
            sum += length(s.points[static_cast<std::size_t>(f[static_cast<std::size_t>(k)])],
                          s.points[static_cast<std::size_t>(f[static_cast<std::size_t>((k + 1) % 3)])]);
    return sum / (3.0 * static_cast<double>(s.faces.size()));
}

void measure(benchmark::State& state, const Shape& s) {
    double worst = 0.0, minAngle = 180.0, sum = 0.0, sum2 = 0.0;
    std::size_t used = 0;
    std::vector<char> isUsed(s.points.size(), 0);
    for (const Triangle& f : s.faces) {
        const Vec3* p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = &s.points[static_cast<std::size_t>(f[static_cast<std::size_t>(k)])];
            isUsed[static_cast<std::size_t>(f[static_cast<std::size_t>(k)])] = 1;
        }
        for (int k = 0; k < 3; ++k) {
            const Vec3 &a = *p[k], &b = *p[(k + 1) % 3], &c = *p[(k + 2) % 3];
            const double ab = length(a, b), ac = length(a, c), bc = length(b, c);
            sum += ab;
            sum2 += ab * ab;
            ++used;
            const double cosine = (ab * ab + ac * ac - bc * bc) / (2.0 * ab * ac);
            minAngle = std::min(minAngle, std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / 3.14159265358979323846);
        }
    }
    for (std::size_t v = 0; v < s.points.size(); ++v)
        if (isUsed[v]) worst = std::max(worst, std::abs(length(s.points[v], {0.0, 0.0, 0.0}) - 1.0));
    const double mean = sum / static_cast<double>(used);
    state.counters["triangles"] = static_cast<double>(s.faces.size());
    state.counters["hausdorff"] = worst;
    state.counters["min_angle"] = minAngle;
    state.counters["spread"] = std::sqrt(std::max(0.0, sum2 / static_cast<double>(used) - mean * mean)) / mean;
}

// The remesher spreads its work over the processors the process may run on;
// one thread means pinning the process to one of them for the run.
double runOurs(Shape& shape, double target, int threads) {
    std::vector<Point3> points;
    for (const Vec3& p : shape.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    for (const Triangle& f : shape.faces) faces.emplace_back(f[0], f[1], f[2]);
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    std::unique_ptr<Facetta::RemesherI> remesher(Facetta::createRemesher());
    remesher->setTargetPolygon(mesh.get());
    remesher->setTargetUpperEdgeLength(target);
    remesher->setTargetLowerEdgeLength(target);
    remesher->setDiffusionThreshold(0.8);
    remesher->setIterationCount(10);
    cpu_set_t saved;
    CPU_ZERO(&saved);
    sched_getaffinity(0, sizeof(saved), &saved);
    if (threads == 1) {
        cpu_set_t one;
        CPU_ZERO(&one);
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &saved)) {
                CPU_SET(c, &one);
                break;
            }
        sched_setaffinity(0, sizeof(one), &one);
    }
    const auto t0 = std::chrono::steady_clock::now();
    std::unique_ptr<Facetta::ResultRemeshingI> result(remesher->execute(nullptr));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    sched_setaffinity(0, sizeof(saved), &saved);
    Facetta::PolyHedronI* out = nullptr;
    if (!result || result->getStatus() != 0 || !result->getPolyHedron(out)) return seconds;
    std::unique_ptr<Facetta::PolyHedronI> owned(out);
    std::map<std::int32_t, int> index;
    shape.points.clear();
    shape.faces.clear();
    std::vector<std::int32_t> ids, corners;
    owned->getAllIdOfFace(ids);
    for (std::int32_t f : ids) {
        owned->getVerticesOfFace(f, corners, true);
        Triangle t{};
        for (int k = 0; k < 3; ++k) {
            const auto [it, fresh] = index.emplace(corners[static_cast<std::size_t>(k)], static_cast<int>(shape.points.size()));
            if (fresh) {
                Point3 p;
                owned->getCoordinatesOfPoint(corners[static_cast<std::size_t>(k)], p);
                shape.points.push_back({p[0], p[1], p[2]});
            }
            t[static_cast<std::size_t>(k)] = it->second;
        }
        shape.faces.push_back(t);
    }
    return seconds;
}

void row(benchmark::State& state, bool cgal, int threads) {
    const Shape input = sphere(gTriangles);
    const double target = 2.0 * meanEdge(input);
    Shape result;
    for (auto _ : state) {
        result = input;
        state.SetIterationTime(cgal ? remeshbench::cgalRemesh(result, target) : runOurs(result, target, threads));
    }
    state.counters["input_triangles"] = static_cast<double>(input.faces.size());
    measure(state, result);
}

void registerAll(bool) {
    const std::string tag = "/" + std::to_string(gTriangles);
    bench::addThreadRows("remesh", tag,
                         {{"ours", [](benchmark::State& st, int threads) { row(st, false, threads); }}});
    if (remeshbench::haveCgal())
        bench::addRow("remesh/cgal" + tag, [](benchmark::State& st) { row(st, true, 1); });
}

bool takeFlag(const char* arg) {
    if (std::strncmp(arg, "--triangles=", 12) != 0) return false;
    gTriangles = std::max(8L, std::atol(arg + 12));
    return true;
}

} // namespace

int main(int argc, char** argv) { return bench::runBenchmarkMain(argc, argv, registerAll, takeFlag); }
