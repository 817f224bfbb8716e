// Vertex smoothing (20 iterations, feature angle 30 degrees) and denoising
// (two rings, 3 trials of 10 iterations) of noisy unit spheres of growing
// size, on one thread and on every hardware thread, beside CGAL's shape
// smoothing and angle-and-area smoothing. Counters: the RMS distance of the
// vertices to the sphere before ("rms_noisy") and after ("rms").

#include "SmoothBenchPeers.h"

#include "BenchMain.h"
#include "SyntheticMesh.h"

#include <facetta/FormsmithSmoothingI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolygonFaceS.h>

#include <omp.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>

namespace {

using smoothbench::Shape;
using smoothbench::Triangle;
using smoothbench::Vec3;
using Point3 = Numerix::PointT<double, 3>;

// Unit icosphere split `level` times, every vertex moved by a seeded random
// vector of length up to 0.2 x the mean edge length.
Shape noisySphere(int level) {
    const bench::SyntheticMesh sphere = bench::makeIcosphere(level);
    Shape s;
    s.points = sphere.points;
    s.faces = sphere.triangles;
    double edges = 0.0;
    for (const Triangle& f : s.faces) {
        const Vec3& p = s.points[static_cast<std::size_t>(f[0])];
        const Vec3& q = s.points[static_cast<std::size_t>(f[1])];
        edges += std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
    }
    const double amount = 0.2 * edges / static_cast<double>(s.faces.size());
    std::mt19937 random(17);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (Vec3& p : s.points) {
        Vec3 d{u(random), u(random), u(random)};
        while (d[0] * d[0] + d[1] * d[1] + d[2] * d[2] > 1.0) d = Vec3{u(random), u(random), u(random)};
        for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] += amount * d[static_cast<std::size_t>(k)];
    }
    return s;
}

double rms(const Shape& s) {
    double sum = 0.0;
    for (const Vec3& p : s.points) {
        const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0;
        sum += r * r;
    }
    return std::sqrt(sum / static_cast<double>(s.points.size()));
}

enum class Kind { Smoother, Denoiser, CgalShape, CgalAngleArea };

// Runs one side on a copy of the shape; the clock covers the operation only.
double run(Kind kind, Shape& shape, int threads) {
    if (kind == Kind::CgalShape) return smoothbench::cgalSmoothShape(shape);
    if (kind == Kind::CgalAngleArea) return smoothbench::cgalAngleAndArea(shape);
    std::vector<Point3> points;
    for (const Vec3& p : shape.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    for (const Triangle& f : shape.faces) faces.emplace_back(f[0], f[1], f[2]);
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    omp_set_num_threads(threads);
    double seconds = 0.0;
    if (kind == Kind::Smoother) {
        const double t0 = bench::rowSeconds(threads);
        Facetta::PolyHedronOperator::smooth(*mesh, 30.0, {}, 1e6, 1.0, 1e6, 20);
        seconds = bench::rowSeconds(threads) - t0;
    } else {
        auto denoiser = Valto::FormsmithSmoothingI::create(mesh.get(), 2, 3, 10, 30.0, false);
        const double t0 = bench::rowSeconds(threads);
        denoiser->execute();
        seconds = bench::rowSeconds(threads) - t0;
    }
    omp_set_num_threads(bench::hardwareThreads());
    for (std::size_t v = 0; v < shape.points.size(); ++v) {
        Point3 p;
        mesh->getCoordinatesOfPoint(static_cast<std::int32_t>(v), p);
        shape.points[v] = Vec3{p[0], p[1], p[2]};
    }
    return seconds;
}

void row(benchmark::State& state, Kind kind, int level, int threads) {
    const Shape noisy = noisySphere(level);
    Shape result;
    for (auto _ : state) {
        result = noisy;
        state.SetIterationTime(run(kind, result, threads));
    }
    state.counters["vertices"] = static_cast<double>(noisy.points.size());
    state.counters["rms_noisy"] = rms(noisy);
    state.counters["rms"] = rms(result);
}

void registerAll(bool) {
    for (int level : {4, 5, 6}) {
        const std::string tag = "/" + std::to_string(noisySphere(level).points.size());
        bench::addThreadRows("smooth", tag,
                             {{"ours", [level](benchmark::State& st, int threads) {
                                   row(st, Kind::Smoother, level, threads);
                               }}});
        bench::addThreadRows("denoise", tag,
                             {{"ours", [level](benchmark::State& st, int threads) {
                                   row(st, Kind::Denoiser, level, threads);
                               }}});
        if (!smoothbench::haveCgal()) continue;
        bench::addRow("smooth/cgal_smooth_shape" + tag,
                      [level](benchmark::State& st) { row(st, Kind::CgalShape, level, 1); });
        bench::addRow("smooth/cgal_angle_and_area" + tag,
                      [level](benchmark::State& st) { row(st, Kind::CgalAngleArea, level, 1); });
    }
}

} // namespace

int main(int argc, char** argv) { return bench::runBenchmarkMain(argc, argv, registerAll); }
