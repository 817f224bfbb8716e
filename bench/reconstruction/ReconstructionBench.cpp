// Wrapping unit icospheres into iso-surfaces at shrinking intervals, plain and
// with sharp features, on one thread and on every hardware thread, beside
// VTK's signed distance sampled on the same lattice and contoured by flying
// edges (one thread, intervals 0.04 and 0.02). Counters: the triangles of the result and, for ours,
// the largest distance of a result vertex from the sphere ("max_dev").

#include "ReconstructionBenchPeers.h"

#include "BenchMain.h"
#include "SyntheticMesh.h"

#include <facetta/IsoExtractorI.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolygonFaceS.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using reconbench::Shape;
using reconbench::Triangle;
using reconbench::Vec3;
using Point3 = Numerix::PointT<double, 3>;

// Unit icosahedron split `level` times, new points pushed onto the sphere.
Shape sphere(int level) {
    const bench::SyntheticMesh mesh = bench::makeIcosphere(level);
    Shape s;
    s.points = mesh.points;
    s.faces = mesh.triangles;
    return s;
}

std::unique_ptr<Facetta::PolyHedronI> toMesh(const Shape& s) {
    std::vector<Point3> points;
    for (const Vec3& p : s.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    for (const Triangle& f : s.faces) faces.emplace_back(f[0], f[1], f[2]);
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

void ours(benchmark::State& state, const Shape& shape, double interval, bool sharpen, int threads) {
    const std::unique_ptr<Facetta::PolyHedronI> input = toMesh(shape);
    std::unique_ptr<Facetta::PolyHedronI> result;
    omp_set_num_threads(threads);
    for (auto _ : state) {
        std::unique_ptr<Facetta::IsoExtractorI> tool(Facetta::createIsoExtractor());
        tool->setPolyHedron(input.get(), false);
        tool->setInterval(interval);
        tool->setSharpen(sharpen);
        Facetta::PolyHedronI* out = nullptr;
        const double t0 = bench::rowSeconds(threads);
        const int status = tool->wrapping(out);
        state.SetIterationTime(bench::rowSeconds(threads) - t0);
        result.reset(out);
        if (status != 0) state.SkipWithError("wrapping failed");
    }
    omp_set_num_threads(bench::hardwareThreads());
    if (!result) return;
    double worst = 0.0;
    std::vector<std::int32_t> ids;
    result->getPointCloudI()->getAllIdOfPoint(ids);
    for (std::int32_t id : ids) {
        Point3 p;
        result->getCoordinatesOfPoint(id, p);
        worst = std::max(worst, std::abs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0));
    }
    state.counters["triangles"] = result->getNumberOfFaces();
    state.counters["max_dev"] = worst;
}

void vtk(benchmark::State& state, const Shape& shape, double interval) {
    // The extractor's lattice: the box widened by 0.433 cells, whole cells
    // around its centre, so both sides sample the same points.
    Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const Vec3& p : shape.points)
        for (std::size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    Vec3 origin{};
    std::array<int, 3> cells{};
    for (std::size_t a = 0; a < 3; ++a) {
        cells[a] = static_cast<int>(std::ceil((hi[a] - lo[a] + 2 * 0.433 * interval) / interval));
        origin[a] = (lo[a] + hi[a]) / 2 - cells[a] * interval / 2;
    }
    long long triangles = 0;
    for (auto _ : state)
        state.SetIterationTime(reconbench::vtkWrap(shape, origin, interval, cells, triangles));
    state.counters["triangles"] = static_cast<double>(triangles);
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(argc, argv, [](bool) {
        static const Shape input = sphere(5);
        for (double interval : {0.04, 0.02, 0.01}) {
            const std::string tag = "/d" + std::to_string(static_cast<int>(std::lround(1.0 / interval)));
            std::vector<bench::Side> sides{
                {"ours", [interval](benchmark::State& st, int threads) { ours(st, input, interval, false, threads); }},
                {"ours_sharpen",
                 [interval](benchmark::State& st, int threads) { ours(st, input, interval, true, threads); }}};
            bench::addThreadRows("wrap_sphere", tag, sides);
            // The distance sampling runs on one thread and takes minutes below 0.02.
            if (reconbench::haveVtk() && interval >= 0.02)
                bench::addRow("wrap_sphere/vtk_flying_edges" + tag,
                              [interval](benchmark::State& st) { vtk(st, input, interval); });
        }
    });
}
