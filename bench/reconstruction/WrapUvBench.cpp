// Wrapping and UV layout beside peers.
//
// wrap/*: a closed latitude/longitude sphere of --triangles=N triangles
// (default 1 M) wrapped on a cube lattice of 1 % and 0.5 % of its box
// diagonal: ours on one thread and on every hardware thread, VTK's
// vtkSignedDistance from the vertices and their normals with flying edges
// ("vtk_points"), and VTK's exact distance to the triangles sampled on our
// lattice with flying edges ("vtk_exact", one thread, slow at 1 M).
// Counters: triangles of the result, closed (1 when every edge has exactly two
// faces), max_vtx_dist (one-sided: the largest distance of a result vertex
// from the sphere the input samples).
//
// uv/*: a bumpy disc-like cap of --uv_triangles=N triangles (default 100 k)
// laid out by our rotation mapper beside CGAL's ARAP and by our angle-based
// mapper beside CGAL's LSCM. Counters: angle_mean (mean |uv - 3D| corner
// angle, radians), log_area_mean (mean |log| of the globally scaled area
// ratio), flipped triangles.
//
// The peers' rows time process CPU seconds; ours likewise on one thread and
// wall seconds on every thread.

#include "WrapUvBenchPeers.h"

#include "BenchMain.h"
#include "SyntheticMesh.h"
#include "UVMapperTestMeshes.h"

#include <facetta/IsoExtractorI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyABFUVMapperI.h>
#include <facetta/PolyGDUVMapperI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolygonFaceS.h>

#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace {

using wrapuvbench::Lattice;
using wrapuvbench::Shape;
using wrapuvbench::Triangle;
using wrapuvbench::Vec2;
using wrapuvbench::Vec3;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
namespace uvt = FacettaUVMapperTest;

std::size_t gTriangles = 1000000;
std::size_t gUvTriangles = 100000;

std::unique_ptr<Facetta::PolyHedronI> toMesh(const Shape& s) {
    std::vector<Point3> points;
    for (const Vec3& p : s.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    for (const Triangle& f : s.faces) faces.emplace_back(f[0], f[1], f[2]);
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

Shape toShape(const Facetta::PolyHedronI& mesh) {
    Shape s;
    std::vector<std::int32_t> ids;
    mesh.getPointCloudI()->getAllIdOfPoint(ids);
    std::int32_t top = 0;
    for (std::int32_t id : ids) top = std::max(top, id + 1);
    s.points.resize(static_cast<std::size_t>(top));
    for (std::int32_t id : ids) {
        Point3 p;
        mesh.getCoordinatesOfPoint(id, p);
        s.points[static_cast<std::size_t>(id)] = {p[0], p[1], p[2]};
    }
    mesh.getAllIdOfFace(ids);
    std::vector<std::int32_t> corner;
    for (std::int32_t f : ids) {
        mesh.getVerticesOfFace(f, corner, false);
        for (std::size_t k = 2; k < corner.size(); ++k) s.faces.push_back({corner[0], corner[k - 1], corner[k]});
    }
    return s;
}

// Every edge shared by exactly two faces.
bool closed(const Shape& s) {
    if (s.faces.empty()) return false;
    std::vector<std::pair<int, int>> edges;
    edges.reserve(s.faces.size() * 3);
    for (const Triangle& f : s.faces)
        for (int k = 0; k < 3; ++k) edges.emplace_back(std::minmax(f[k], f[(k + 1) % 3]));
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i;
        while (j < edges.size() && edges[j] == edges[i]) ++j;
        if (j - i != 2) return false;
        i = j;
    }
    return true;
}

// The largest distance of a used vertex from the sphere of radius 1.
double maxVertexDistance(const Shape& s) {
    std::vector<char> used(s.points.size(), 0);
    for (const Triangle& f : s.faces)
        for (int v : f) used[static_cast<std::size_t>(v)] = 1;
    double worst = 0.0;
    for (std::size_t i = 0; i < s.points.size(); ++i)
        if (used[i]) {
            const Vec3& p = s.points[i];
            worst = std::max(worst, std::abs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0));
        }
    return worst;
}

void wrapCounters(benchmark::State& state, const Shape& result) {
    state.counters["triangles"] = static_cast<double>(result.faces.size());
    state.counters["closed"] = closed(result) ? 1.0 : 0.0;
    state.counters["max_vtx_dist"] = maxVertexDistance(result);
}

const Shape& wrapInput() {
    static const Shape shape = [] {
        const bench::SyntheticMesh mesh = bench::makeSphere(gTriangles);
        Shape s;
        s.points = mesh.points;
        s.faces.reserve(mesh.triangles.size());
        for (const auto& f : mesh.triangles) s.faces.push_back({f[0], f[1], f[2]});
        return s;
    }();
    return shape;
}

double boxDiagonal(const Shape& s) {
    Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const Vec3& p : s.points)
        for (std::size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    return std::sqrt((hi[0] - lo[0]) * (hi[0] - lo[0]) + (hi[1] - lo[1]) * (hi[1] - lo[1]) +
                     (hi[2] - lo[2]) * (hi[2] - lo[2]));
}

// The extractor's lattice: the box widened by 0.433 cells, whole cells
// around its centre, so that the peers sample the same points.
Lattice lattice(const Shape& s, double interval) {
    Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const Vec3& p : s.points)
        for (std::size_t a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    Lattice l;
    l.interval = interval;
    for (std::size_t a = 0; a < 3; ++a) {
        l.cells[a] = static_cast<int>(std::ceil((hi[a] - lo[a] + 2 * 0.433 * interval) / interval));
        l.origin[a] = (lo[a] + hi[a]) / 2 - l.cells[a] * interval / 2;
    }
    return l;
}

void oursWrap(benchmark::State& state, double interval, int threads) {
    const std::unique_ptr<Facetta::PolyHedronI> input = toMesh(wrapInput());
    std::unique_ptr<Facetta::PolyHedronI> result;
    omp_set_num_threads(threads);
    for (auto _ : state) {
        std::unique_ptr<Facetta::IsoExtractorI> tool(Facetta::createIsoExtractor());
        tool->setPolyHedron(input.get(), false);
        tool->setInterval(interval);
        Facetta::PolyHedronI* out = nullptr;
        const double t0 = bench::rowSeconds(threads);
        const int status = tool->wrapping(out);
        state.SetIterationTime(bench::rowSeconds(threads) - t0);
        result.reset(out);
        if (status != 0) state.SkipWithError("wrapping failed");
    }
    omp_set_num_threads(bench::hardwareThreads());
    if (result) wrapCounters(state, toShape(*result));
}

void vtkPointsWrap(benchmark::State& state, double interval) {
    const Lattice l = lattice(wrapInput(), interval);
    Shape result;
    // A band of two cells around the vertices: enough for the contour to
    // find both sides of every cell the surface crosses.
    for (auto _ : state) state.SetIterationTime(wrapuvbench::vtkPointWrap(wrapInput(), l, 2.0, result));
    wrapCounters(state, result);
}

void vtkExactWrap(benchmark::State& state, double interval) {
    const Lattice l = lattice(wrapInput(), interval);
    Shape result;
    for (auto _ : state) state.SetIterationTime(wrapuvbench::vtkExactWrap(wrapInput(), l, result));
    wrapCounters(state, result);
}

// The bumpy cap with about the requested triangles (twice as many sectors as rings).
const uvt::TriMesh& uvPatch() {
    static const uvt::TriMesh cap = [] {
        const int rings = std::max(2, static_cast<int>(std::lround(std::sqrt(static_cast<double>(gUvTriangles) / 4.0))));
        return uvt::bumpyCap(rings, 2 * rings, 0.08);
    }();
    return cap;
}

void uvCounters(benchmark::State& state, const std::vector<Point2>& uv) {
    const uvt::TriMesh& cap = uvPatch();
    state.counters["triangles"] = static_cast<double>(cap.faces.size());
    if (uv.size() != cap.points.size()) {
        state.SkipWithError("no layout");
        return;
    }
    const auto uvOf = [&](std::int32_t v) { return uv[static_cast<std::size_t>(v)]; };
    const uvt::Distortion d = uvt::distortion(cap, uvOf);
    state.counters["angle_mean"] = d.meanAngle;
    state.counters["log_area_mean"] = d.meanArea;
    state.counters["flipped"] = uvt::flippedFaces(cap.faces, uvOf);
}

template <typename Mapper>
void oursUv(benchmark::State& state, Mapper* (*create)()) {
    const uvt::TriMesh& cap = uvPatch();
    uvt::MeshPtr mesh = uvt::toMesh(cap);
    std::vector<Point2> layout;
    for (auto _ : state) {
        std::unique_ptr<Mapper> mapper(create());
        mapper->setPolyHedron(uvt::allFaces(*mesh));
        const double t0 = bench::processSeconds();
        std::unique_ptr<Facetta::ResultUVMappingI> result(mapper->execute());
        state.SetIterationTime(bench::processSeconds() - t0);
        if (!result || result->getStatus() != 0) {
            state.SkipWithError("layout failed");
            return;
        }
        std::vector<Point2> uv;
        std::vector<std::int32_t> ids;
        result->getUVPoints(uv);
        result->getVertexIds(ids);
        layout.assign(cap.points.size(), Point2(0.0, 0.0));
        for (std::size_t k = 0; k < ids.size() && k < uv.size(); ++k)
            layout[static_cast<std::size_t>(ids[k])] = uv[k];
    }
    uvCounters(state, layout);
}

void cgalUv(benchmark::State& state, wrapuvbench::CgalUv method) {
    const uvt::TriMesh& cap = uvPatch();
    Shape patch;
    for (const Point3& p : cap.points) patch.points.push_back({p[0], p[1], p[2]});
    for (const auto& f : cap.faces) patch.faces.push_back({f[0], f[1], f[2]});
    std::vector<Vec2> uv;
    for (auto _ : state) state.SetIterationTime(wrapuvbench::cgalUv(patch, method, uv));
    std::vector<Point2> layout;
    for (const Vec2& p : uv) layout.emplace_back(p[0], p[1]);
    uvCounters(state, layout);
}

bool countFlag(const char* arg, const char* name, std::size_t& value) {
    const std::size_t n = std::strlen(name);
    if (std::strncmp(arg, name, n) != 0) return false;
    char* end = nullptr;
    const long long v = std::strtoll(arg + n, &end, 10);
    if (end == arg + n || *end != '\0' || v < 8) {
        std::fprintf(stderr, "bad value in %s, kept %zu\n", arg, value);
        return true;
    }
    value = static_cast<std::size_t>(v);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const auto takeFlag = [](const char* arg) {
        return countFlag(arg, "--triangles=", gTriangles) || countFlag(arg, "--uv_triangles=", gUvTriangles);
    };
    return bench::runBenchmarkMain(
        argc, argv,
        [](bool) {
            const double diagonal = boxDiagonal(wrapInput());
            std::printf("wrap input: sphere of %zu triangles; uv patch: cap of %zu triangles; VTK %s, CGAL %s\n",
                        wrapInput().faces.size(), uvPatch().faces.size(), wrapuvbench::haveVtk() ? "on" : "off",
                        wrapuvbench::haveCgal() ? "on" : "off");
            for (const auto& [fraction, tag] : {std::pair{0.01, "/cell1pct"}, std::pair{0.005, "/cell0.5pct"}}) {
                const double interval = fraction * diagonal;
                bench::addThreadRows("wrap", tag,
                                     {{"ours", [interval](benchmark::State& st, int threads) {
                                           oursWrap(st, interval, threads);
                                       }}});
                if (wrapuvbench::haveVtk()) {
                    bench::addRow(std::string("wrap/vtk_points") + tag,
                                  [interval](benchmark::State& st) { vtkPointsWrap(st, interval); });
                    bench::addRow(std::string("wrap/vtk_exact") + tag,
                                  [interval](benchmark::State& st) { vtkExactWrap(st, interval); });
                }
            }
            bench::addRow("uv/ours_rotation", [](benchmark::State& st) {
                oursUv<Facetta::PolyGDUVMapperI>(st, &Facetta::PolyGDUVMapperI::createGDUVMapper);
            });
            if (wrapuvbench::haveCgal())
                bench::addRow("uv/cgal_arap", [](benchmark::State& st) { cgalUv(st, wrapuvbench::CgalUv::Arap); });
            bench::addRow("uv/ours_abf", [](benchmark::State& st) {
                oursUv<Facetta::PolyABFUVMapperI>(st, &Facetta::PolyABFUVMapperI::createABFUVMapper);
            });
            if (wrapuvbench::haveCgal())
                bench::addRow("uv/cgal_lscm", [](benchmark::State& st) { cgalUv(st, wrapuvbench::CgalUv::Lscm); });
        },
        takeFlag);
}
