// Distance, thickness and property measurement against peers, 1 M queries:
//   build          the search structure alone: our face tree (SAH, leaves of
//                  10; always built on one thread), Open3D's RaycastingScene
//                  (Embree, committed by a first ray), an Embree 3 scene of
//                  the same kind for the rays, CGAL's AABB tree with its
//                  distance accelerator;
//   nearest_box    nearest mesh points of points spread over the bounding box
//                  grown by 5 % of the diagonal, and
//   nearest_near   of points near the surface (random point of a random face,
//                  moved along its normal by a gauss of 1e-3 diagonals): our
//                  batch against Open3D's compute_closest_points and CGAL's
//                  closest_point;
//   rays           first hits of rays in four directions (any for the sphere,
//                  within ~10 degrees of straight down onto the height field),
//                  a batch of ours per direction with the range [0, 2
//                  diagonals], against Open3D's cast_rays path run on Embree
//                  directly (Debian's Open3D masks every ray out; see
//                  MeasureBenchOpen3d.cpp) and CGAL's first_intersection;
//   thickness      every face of a closed wall (two concentric spheres, wall
//                  0.1) up to a tenth of the diagonal by our ray, cone (30
//                  degrees) and sphere methods, against Embree's rays and
//                  CGAL's first_intersection from the centroids along the
//                  inward normal (Embree starts 1e-5 diagonals behind the
//                  face, CGAL skips it);
//   properties     the whole-mesh record of ours (volume, area, centres, box,
//                  edges, shells, loops) against CGAL's PMP::volume, area and
//                  centroid on a Surface_mesh (1 M; 10 M with --with_10m).
//
// Meshes: sphere and noisy height field (noise 0.005 on a unit square).
// Rows without /mt run with one thread everywhere and are timed on the
// process CPU clock (a peer may start helpers): run them under `taskset -c N`.
// Rows named .../mt use all threads, timed on the wall clock: ours with
// bench::hardwareThreads() batch workers and as many OpenMP threads for the
// properties, Open3D with nthreads 0 (its own choice), Embree with its default
// device (build) and the rays split over bench::hardwareThreads() std::threads,
// CGAL likewise split (its builds and measures are sequential).
// Counters: ns per query, hits (finite answers), check (their sum) and
// "agree", the share of answers within the tolerance of ours on one thread:
// 1e-5 diagonals for Open3D (single precision), 1e-12 relative for CGAL;
// thickness rows are compared with our ray method; properties compare volume,
// area and centroid (the height field is open: area only).
// The machine may be busy: use --benchmark_repetitions=N and read the min.
// --queries=N changes the number of query points and rays (1 M): points
// inside the sphere are nearly equidistant from every face and take ~0.1 ms
// each, so nearest_box on the sphere takes minutes per row at 1 M.
//
//   taskset -c 3 build/bench/measure_bench --benchmark_filter=-/mt --benchmark_repetitions=3
//   build/bench/measure_bench --benchmark_filter=/mt --benchmark_repetitions=3

#include "BenchClock.h"
#include "BenchMain.h"
#include "BenchMeshes.h"
#include "MeasureBenchPeers.h"
#include "SyntheticMesh.h"

#include "measure/MeasureWorkers.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyMeasureDistanceI.h>
#include <facetta/PolyMeasureThicknessI.h>
#include <facetta/PolyMeasurementFactory.h>
#include <facetta/PolyPropertyI.h>

#include <benchmark/benchmark.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using measurebench::RayBatch;
using measurebench::Vec3;
using Point3 = Numerix::PointT<double, 3>;

std::size_t g_queries = 1000000;
constexpr int kRayDirections = 4;
constexpr double kInf = std::numeric_limits<double>::infinity();

// How an answer may differ from the reference: absolute, plus relative to it.
struct Tolerance {
    double absolute = 0.0, relative = 0.0;
};

bool close(double a, double b, Tolerance tol) {
    if (std::isinf(a) || std::isinf(b)) return a == b;
    return std::abs(a - b) <= tol.absolute + tol.relative * std::abs(b);
}

double distance(const Vec3& a, const Vec3& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

Point3 toPoint(const Vec3& p) { return Point3(p[0], p[1], p[2]); }

Vec3 unit(Vec3 v) {
    const double l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// Forces the batch worker count of our measurements for one row.
class Workers {
public:
    explicit Workers(int count)
        : m_previous(Facetta::measure::getBatchWorkerOverride()), m_previousOpenMp(omp_get_max_threads()) {
        Facetta::measure::setBatchWorkerOverride(count);
        omp_set_num_threads(count);
    }
    ~Workers() {
        Facetta::measure::setBatchWorkerOverride(m_previous);
        omp_set_num_threads(m_previousOpenMp);
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

private:
    int m_previous;
    int m_previousOpenMp;
};

struct Scene {
    std::string key, shape;
    bench::SyntheticMesh mesh;
    double diagonal = 0.0;
    Vec3 low{}, high{};
    std::unique_ptr<Facetta::PolyHedronI> poly;
    std::unique_ptr<Facetta::BVHFaceI> tree;
    std::unique_ptr<measurebench::PeerIndex> open3d, embree, cgal;
    int open3dThreads = -1, embreeThreads = -1;
    std::unique_ptr<measurebench::PeerSurface> cgalSurface;

    // Nearest-point queries, ours and the peers' form.
    bool haveQueries = false;
    std::map<std::string, std::vector<Vec3>> points;
    std::map<std::string, std::vector<Point3>> ourPoints;
    // Rays in kRayDirections consecutive groups of one direction each.
    RayBatch rays;
    std::vector<std::unique_ptr<Facetta::PointCloudI>> rayClouds;
    std::vector<std::vector<std::int32_t>> rayIds;
    std::vector<Vec3> groupDirections;
    // Thickness: every face from its centroid along the inward normal.
    RayBatch faceRays;
    std::vector<std::int32_t> allFaces;

    // Answers of ours on one thread per kind, which every row is compared with.
    std::map<std::string, std::vector<double>> reference;
};

std::unique_ptr<Scene> g_scene;

Scene& scene(const std::string& shape, std::size_t n) {
    const std::string key = shape + std::to_string(n);
    if (g_scene && g_scene->key == key) return *g_scene;
    g_scene.reset();
    auto s = std::make_unique<Scene>();
    s->key = key;
    s->shape = shape;
    s->mesh = bench::makeNamedMesh(shape, n);
    s->low = {kInf, kInf, kInf};
    s->high = {-kInf, -kInf, -kInf};
    for (const auto& p : s->mesh.points)
        for (int k = 0; k < 3; ++k) {
            s->low[k] = std::min(s->low[k], p[k]);
            s->high[k] = std::max(s->high[k], p[k]);
        }
    s->diagonal = distance(s->low, s->high);
    s->poly = bench::makePolyHedron(s->mesh);
    g_scene = std::move(s);
    return *g_scene;
}

double buildOurTree(Scene& s) {
    s.tree.reset();
    const double t0 = bench::rowSeconds(1);
    s.tree.reset(Facetta::BVHFactory::createBVHFace(s.poly.get()));
    s.tree->create(10, 2147483647, 1);
    return bench::rowSeconds(1) - t0;
}

Facetta::BVHFaceI& ourTree(Scene& s) {
    if (!s.tree) buildOurTree(s);
    return *s.tree;
}

// A peer's index as built for the thread count of the row (1, or 0 for all);
// rebuilt when a row wants the other count.
using BuildForThreads = std::unique_ptr<measurebench::PeerIndex> (*)(const bench::SyntheticMesh&, int, double&);

measurebench::PeerIndex* indexForThreads(const Scene& s, std::unique_ptr<measurebench::PeerIndex>& index,
                                         int& builtFor, BuildForThreads build, int threads) {
    const int wanted = threads == 1 ? 1 : 0;
    if (!index || builtFor != wanted) {
        index.reset();
        double seconds = 0.0;
        index = build(s.mesh, wanted, seconds);
        builtFor = wanted;
    }
    return index.get();
}

measurebench::PeerIndex* cgalIndex(Scene& s) {
    if (!s.cgal) {
        double seconds = 0.0;
        s.cgal = measurebench::buildCgal(s.mesh, seconds);
    }
    return s.cgal.get();
}

measurebench::PeerIndex* peerIndex(Scene& s, const std::string& side, int threads) {
    if (side == "open3d") return indexForThreads(s, s.open3d, s.open3dThreads, measurebench::buildOpen3d, threads);
    if (side == "embree") return indexForThreads(s, s.embree, s.embreeThreads, measurebench::buildEmbree, threads);
    return cgalIndex(s);
}

Vec3 corner(const bench::SyntheticMesh& m, std::int32_t f, int k) {
    return m.points[static_cast<std::size_t>(m.triangles[static_cast<std::size_t>(f)][static_cast<std::size_t>(k)])];
}

// Unit normal of a face from its first three vertices.
Vec3 faceNormal(const bench::SyntheticMesh& m, std::int32_t f) {
    const Vec3 a = corner(m, f, 0), b = corner(m, f, 1), c = corner(m, f, 2);
    const Vec3 u{b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    return unit({u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]});
}

void makeQueries(Scene& s) {
    if (s.haveQueries) return;
    s.haveQueries = true;
    std::mt19937_64 rng(11);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> unitSpread(0.0, 1.0);
    const double grow = 0.025 * s.diagonal;
    auto inBox = [&] {
        Vec3 p;
        for (int k = 0; k < 3; ++k)
            p[k] = s.low[k] - grow + (s.high[k] - s.low[k] + 2.0 * grow) * unitSpread(rng);
        return p;
    };
    auto& box = s.points["box"];
    auto& near = s.points["near"];
    box.reserve(g_queries);
    near.reserve(g_queries);
    std::uniform_int_distribution<std::int32_t> face(0, static_cast<std::int32_t>(s.mesh.triangles.size()) - 1);
    for (std::size_t q = 0; q < g_queries; ++q) {
        box.push_back(inBox());
        const std::int32_t f = face(rng);
        double a = unitSpread(rng), b = unitSpread(rng);
        if (a + b > 1.0) {
            a = 1.0 - a;
            b = 1.0 - b;
        }
        const Vec3 p0 = corner(s.mesh, f, 0), p1 = corner(s.mesh, f, 1), p2 = corner(s.mesh, f, 2);
        const Vec3 n = faceNormal(s.mesh, f);
        const double lift = 1e-3 * s.diagonal * gauss(rng);
        Vec3 p;
        for (int k = 0; k < 3; ++k) p[k] = (1.0 - a - b) * p0[k] + a * p1[k] + b * p2[k] + lift * n[k];
        near.push_back(p);
    }
    for (const auto& [name, list] : s.points) {
        auto& ours = s.ourPoints[name];
        ours.reserve(list.size());
        for (const Vec3& p : list) ours.push_back(toPoint(p));
    }

    const bool terrain = s.shape == "heightfield";
    for (int g = 0; g < kRayDirections; ++g)
        s.groupDirections.push_back(terrain ? unit({0.15 * gauss(rng), 0.15 * gauss(rng), -1.0})
                                            : unit({gauss(rng), gauss(rng), gauss(rng)}));
    for (int g = 0; g < kRayDirections; ++g) {
        const std::size_t begin = g_queries * static_cast<std::size_t>(g) / kRayDirections;
        const std::size_t end = g_queries * static_cast<std::size_t>(g + 1) / kRayDirections;
        std::vector<Point3> origins;
        std::vector<std::int32_t> ids;
        for (std::size_t i = begin; i < end; ++i) {
            Vec3 o = inBox();
            // Onto a height field from above it.
            if (terrain) o[2] = s.high[2] + grow;
            s.rays.origins.push_back(o);
            s.rays.directions.push_back(s.groupDirections[static_cast<std::size_t>(g)]);
            origins.push_back(toPoint(o));
            ids.push_back(static_cast<std::int32_t>(i - begin));
        }
        s.rayClouds.emplace_back(Facetta::PointCloudFactory::createPointCloud(origins, 3));
        s.rayIds.push_back(std::move(ids));
    }
}

void makeFaceRays(Scene& s) {
    if (!s.allFaces.empty()) return;
    const auto n = static_cast<std::int32_t>(s.mesh.triangles.size());
    for (std::int32_t f = 0; f < n; ++f) {
        s.allFaces.push_back(f);
        const Vec3 a = corner(s.mesh, f, 0), b = corner(s.mesh, f, 1), c = corner(s.mesh, f, 2);
        s.faceRays.origins.push_back({(a[0] + b[0] + c[0]) / 3.0, (a[1] + b[1] + c[1]) / 3.0, (a[2] + b[2] + c[2]) / 3.0});
        const Vec3 normal = faceNormal(s.mesh, f);
        s.faceRays.directions.push_back({-normal[0], -normal[1], -normal[2]});
    }
}

double thicknessReach(const Scene& s) { return 0.1 * s.diagonal; }

// ---- ours -------------------------------------------------------------------

// Distances to the nearest points of a query set; +inf where none was found.
std::vector<double> oursNearest(Scene& s, const std::string& set, int threads, double& seconds) {
    std::unique_ptr<Facetta::PolyMeasureDistanceI> tool(Facetta::PolyMeasurementFactory::createMeasureDistance());
    tool->setBVHFace(&ourTree(s));
    const std::vector<Point3>& queries = s.ourPoints.at(set);
    std::vector<Point3> points;
    std::vector<bool> found;
    Workers workers(threads);
    const double t0 = bench::rowSeconds(threads);
    const int status = tool->execute(queries, points, found, nullptr, nullptr, nullptr);
    seconds = bench::rowSeconds(threads) - t0;
    std::vector<double> d(queries.size(), kInf);
    if (status != 0) return d;
    for (std::size_t i = 0; i < queries.size(); ++i)
        if (found[i]) d[i] = queries[i].distance(points[i]);
    return d;
}

std::vector<double> oursRays(Scene& s, int threads, double& seconds) {
    std::unique_ptr<Facetta::PolyMeasureDistanceI> tool(Facetta::PolyMeasurementFactory::createMeasureDistance());
    tool->setBVHFace(&ourTree(s));
    tool->setRangeEnabled(1);
    tool->setRange(0.0, 2.0 * s.diagonal);
    std::vector<double> t(s.rays.origins.size(), kInf);
    std::vector<std::vector<Point3>> points(kRayDirections);
    std::vector<std::vector<bool>> found(kRayDirections);
    Workers workers(threads);
    seconds = 0.0;
    for (std::size_t g = 0; g < static_cast<std::size_t>(kRayDirections); ++g) {
        const double t0 = bench::rowSeconds(threads);
        tool->executeIntersection(s.rayIds[g], *s.rayClouds[g], s.groupDirections[g].data(), points[g], found[g],
                                  nullptr, nullptr, nullptr);
        seconds += bench::rowSeconds(threads) - t0;
    }
    std::size_t i = 0;
    for (std::size_t g = 0; g < static_cast<std::size_t>(kRayDirections); ++g)
        for (std::size_t k = 0; k < points[g].size(); ++k, ++i)
            if (found[g][k]) t[i] = distance(s.rays.origins[i], {points[g][k][0], points[g][k][1], points[g][k][2]});
    return t;
}

std::vector<double> oursThickness(Scene& s, int method, int threads, double& seconds) {
    makeFaceRays(s);
    std::unique_ptr<Facetta::PolyMeasureThicknessI> tool(Facetta::PolyMeasurementFactory::createMeasureThickness());
    tool->setTarget(s.poly.get(), &ourTree(s));
    tool->setMethod(method);
    tool->setConeAngle(30.0, 0);
    tool->setRangeEnabled(1);
    tool->setRange(0.0, thicknessReach(s));
    std::vector<double> thickness;
    std::vector<bool> found;
    Workers workers(threads);
    const double t0 = bench::rowSeconds(threads);
    const int status = tool->execute(s.allFaces, thickness, found, nullptr, nullptr, nullptr);
    seconds = bench::rowSeconds(threads) - t0;
    std::vector<double> d(s.allFaces.size(), kInf);
    if (status != 0) return d;
    for (std::size_t i = 0; i < d.size(); ++i)
        if (found[i]) d[i] = thickness[i];
    return d;
}

// ---- rows -------------------------------------------------------------------

using Run = std::function<std::vector<double>(double& seconds)>;

// Runs a row: every iteration timed by `run`, the answers of the last one
// compared with the reference of the kind (made by `reference` when no
// earlier row left one).
void row(benchmark::State& state, Scene& s, const std::string& kind, Tolerance tol, int threads, const Run& run,
         const Run& reference) {
    std::vector<double> answers;
    double seconds = 0.0;
    for (auto _ : state) {
        answers = run(seconds);
        state.SetIterationTime(seconds);
    }
    auto it = s.reference.find(kind);
    if (it == s.reference.end()) {
        double ignored = 0.0;
        it = s.reference.emplace(kind, reference ? reference(ignored) : answers).first;
    }
    std::size_t alike = 0, hits = 0;
    double check = 0.0;
    for (std::size_t q = 0; q < answers.size(); ++q) {
        if (close(answers[q], it->second[q], tol)) ++alike;
        if (std::isfinite(answers[q])) {
            ++hits;
            check += answers[q];
        }
    }
    const auto n = static_cast<double>(answers.size());
    state.counters["ns_per_query"] = seconds * 1e9 / n;
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["check"] = check;
    state.counters["agree"] = static_cast<double>(alike) / n;
    state.counters["threads"] = threads;
    state.counters["queries"] = n;
}

Tolerance open3dTolerance(const Scene& s) { return {1e-5 * s.diagonal, 0.0}; }
Tolerance cgalTolerance(const Scene& s) { return {1e-14 * s.diagonal, 1e-12}; }

void buildRow(benchmark::State& state, const std::string& shape, std::size_t n, const std::string& side, int threads) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        double seconds = 0.0;
        if (side == "ours") {
            seconds = buildOurTree(s);
        } else if (side == "open3d") {
            s.open3d.reset();
            s.open3d = measurebench::buildOpen3d(s.mesh, threads == 1 ? 1 : 0, seconds);
            s.open3dThreads = threads == 1 ? 1 : 0;
        } else if (side == "embree") {
            s.embree.reset();
            s.embree = measurebench::buildEmbree(s.mesh, threads == 1 ? 1 : 0, seconds);
            s.embreeThreads = threads == 1 ? 1 : 0;
        } else {
            s.cgal.reset();
            s.cgal = measurebench::buildCgal(s.mesh, seconds);
        }
        state.SetIterationTime(seconds);
    }
    state.counters["triangles"] = static_cast<double>(s.mesh.triangles.size());
    state.counters["threads"] = threads;
}

void nearestRow(benchmark::State& state, const std::string& shape, std::size_t n, const std::string& set,
                const std::string& side, int threads) {
    Scene& s = scene(shape, n);
    makeQueries(s);
    const std::string kind = "nearest_" + set;
    const Run ours = [&s, set, threads](double& seconds) { return oursNearest(s, set, threads, seconds); };
    const Run reference = [&s, set](double& seconds) { return oursNearest(s, set, 1, seconds); };
    if (side == "ours") {
        row(state, s, kind, cgalTolerance(s), threads, ours, reference);
        return;
    }
    measurebench::PeerIndex* peer = peerIndex(s, side, threads);
    const std::vector<Vec3>& queries = s.points.at(set);
    peer->loadPoints(queries);
    const Run run = [&](double& seconds) {
        std::vector<Vec3> points;
        seconds = peer->nearest(points, threads);
        std::vector<double> d(queries.size());
        for (std::size_t i = 0; i < d.size(); ++i) d[i] = distance(queries[i], points[i]);
        return d;
    };
    row(state, s, kind, side == "cgal" ? cgalTolerance(s) : open3dTolerance(s), threads, run, reference);
}

void rayRow(benchmark::State& state, const std::string& shape, std::size_t n, const std::string& side, int threads) {
    Scene& s = scene(shape, n);
    makeQueries(s);
    const Run reference = [&s](double& seconds) { return oursRays(s, 1, seconds); };
    if (side == "ours") {
        row(state, s, "rays", cgalTolerance(s), threads, [&](double& seconds) { return oursRays(s, threads, seconds); },
            reference);
        return;
    }
    measurebench::PeerIndex* peer = peerIndex(s, side, threads);
    peer->loadRays(s.rays);
    const Run run = [&](double& seconds) {
        std::vector<double> t;
        seconds = peer->hits(t, false, 0.0, threads);
        // Our batch ends at two diagonals.
        for (double& v : t)
            if (v > 2.0 * s.diagonal) v = kInf;
        return t;
    };
    row(state, s, "rays", side == "cgal" ? cgalTolerance(s) : open3dTolerance(s), threads, run, reference);
}

void thicknessRow(benchmark::State& state, std::size_t n, const std::string& side, int threads) {
    Scene& s = scene("shell", n);
    makeFaceRays(s);
    const Run reference = [&s](double& seconds) { return oursThickness(s, 0, 1, seconds); };
    const std::map<std::string, int> methods{{"ours_ray", 0}, {"ours_cone", 1}, {"ours_sphere", 2}};
    if (auto m = methods.find(side); m != methods.end()) {
        const int method = m->second;
        const Tolerance tol = method == 0 ? cgalTolerance(s) : open3dTolerance(s);
        row(state, s, "thickness", tol, threads,
            [&](double& seconds) { return oursThickness(s, method, threads, seconds); }, reference);
        return;
    }
    measurebench::PeerIndex* peer = peerIndex(s, side, threads);
    peer->loadRays(s.faceRays);
    const Run run = [&](double& seconds) {
        std::vector<double> t;
        seconds = peer->hits(t, true, 1e-5 * s.diagonal, threads);
        for (double& v : t)
            if (v > thicknessReach(s)) v = kInf;
        return t;
    };
    row(state, s, "thickness", side == "cgal" ? cgalTolerance(s) : open3dTolerance(s), threads, run, reference);
}

// Volume, area and centroid; the reference is ours on one thread.
void propertiesRow(benchmark::State& state, const std::string& shape, std::size_t n, const std::string& side,
                   int threads) {
    Scene& s = scene(shape, n);
    measurebench::MassProperties got;
    double seconds = 0.0;
    auto ours = [&s](int t, measurebench::MassProperties& out) {
        Workers workers(t);
        const double t0 = bench::rowSeconds(t);
        std::unique_ptr<Facetta::PolyPropertyI> calculator(Facetta::createPolyProperty(*s.poly));
        Facetta::PolyPropertyS record;
        calculator->calculate(record);
        const double spent = bench::rowSeconds(t) - t0;
        out.volume = record.volume;
        out.area = record.area;
        for (int k = 0; k < 3; ++k) out.centroid[static_cast<std::size_t>(k)] = record.gravityCenter[k];
        return spent;
    };
    if (side == "cgal" && !s.cgalSurface) s.cgalSurface = measurebench::makeCgalSurface(s.mesh);
    for (auto _ : state) {
        seconds = side == "ours" ? ours(threads, got) : s.cgalSurface->properties(got);
        state.SetIterationTime(seconds);
    }
    auto it = s.reference.find("properties");
    if (it == s.reference.end()) {
        measurebench::MassProperties first = got;
        if (side != "ours") ours(1, first);
        it = s.reference
                 .emplace("properties", std::vector<double>{first.volume, first.area, first.centroid[0],
                                                            first.centroid[1], first.centroid[2]})
                 .first;
    }
    const std::vector<double>& r = it->second;
    const bool closed = shape != "heightfield";
    const double rel = 1e-12;
    std::size_t alike = 0, compared = 0;
    auto compare = [&](double a, double b, Tolerance tol) {
        ++compared;
        if (close(a, b, tol)) ++alike;
    };
    compare(got.area, r[1], {0.0, rel});
    if (closed) {
        compare(got.volume, r[0], {0.0, rel});
        for (std::size_t k = 0; k < 3; ++k) compare(got.centroid[k], r[2 + k], {rel * s.diagonal, 0.0});
    }
    state.counters["agree"] = static_cast<double>(alike) / static_cast<double>(compared);
    // Deviations from the reference: relative for area and volume, in
    // diagonals for the centroid.
    state.counters["dev_area"] = std::abs(got.area - r[1]) / std::abs(r[1]);
    state.counters["dev_volume"] = std::abs(got.volume - r[0]) / std::max(std::abs(r[0]), 1e-300);
    double off = 0.0;
    for (std::size_t k = 0; k < 3; ++k) off = std::max(off, std::abs(got.centroid[k] - r[2 + k]) / s.diagonal);
    state.counters["dev_centroid"] = off;
    state.counters["volume"] = got.volume;
    state.counters["area"] = got.area;
    state.counters["threads"] = threads;
    state.counters["triangles"] = static_cast<double>(s.mesh.triangles.size());
}

// ---- registration -----------------------------------------------------------

using bench::Side;

// Peers compiled in for a kind of row: "build", "nearest" or "rays".
std::vector<std::string> peers(const std::string& kind) {
    std::vector<std::string> names;
#ifdef TRIVANTA_BENCH_HAVE_OPEN3D
    if (kind != "rays") names.push_back("open3d");
#endif
#ifdef TRIVANTA_BENCH_HAVE_EMBREE
    if (kind != "nearest") names.push_back("embree");
#endif
#ifdef TRIVANTA_BENCH_HAVE_CGAL
    names.push_back("cgal");
#endif
    return names;
}

void registerAll(bool with10m) {
    const std::size_t n = 1000000;
    const std::string size = "/1M";
    auto with = [](const std::string& kind) {
        std::vector<std::string> sides{"ours"};
        for (const auto& p : peers(kind)) sides.push_back(p);
        return sides;
    };
    for (const std::string shape : {"sphere", "heightfield"}) {
        const std::string tag = "/" + shape + size;
        std::vector<Side> build, box, near, rays;
        for (const std::string& side : with("build"))
            build.push_back({side, [=](benchmark::State& st, int t) { buildRow(st, shape, n, side, t); }});
        for (const std::string& side : with("nearest")) {
            box.push_back({side, [=](benchmark::State& st, int t) { nearestRow(st, shape, n, "box", side, t); }});
            near.push_back({side, [=](benchmark::State& st, int t) { nearestRow(st, shape, n, "near", side, t); }});
        }
        for (const std::string& side : with("rays"))
            rays.push_back({side, [=](benchmark::State& st, int t) { rayRow(st, shape, n, side, t); }});
        bench::addThreadRows("build", tag, build);
        bench::addThreadRows("nearest_box", tag, box);
        bench::addThreadRows("nearest_near", tag, near);
        bench::addThreadRows("rays", tag, rays);
        std::vector<Side> properties{{"ours", [=](benchmark::State& st, int t) { propertiesRow(st, shape, n, "ours", t); }}};
#ifdef TRIVANTA_BENCH_HAVE_CGAL
        properties.push_back({"cgal", [=](benchmark::State& st, int t) { propertiesRow(st, shape, n, "cgal", t); }});
#endif
        bench::addThreadRows("properties", tag, properties);
    }
    std::vector<Side> thickness;
    for (const std::string side : {"ours_ray", "ours_cone", "ours_sphere"})
        thickness.push_back({side, [=](benchmark::State& st, int t) { thicknessRow(st, n, side, t); }});
    for (const auto& side : peers("rays"))
        thickness.push_back({side, [=](benchmark::State& st, int t) { thicknessRow(st, n, side, t); }});
    bench::addThreadRows("thickness", "/shell" + size, thickness);

    if (!with10m) return;
    const std::size_t big = 10000000;
    for (const std::string shape : {"sphere", "heightfield"}) {
        std::vector<Side> properties{
            {"ours", [=](benchmark::State& st, int t) { propertiesRow(st, shape, big, "ours", t); }}};
#ifdef TRIVANTA_BENCH_HAVE_CGAL
        properties.push_back({"cgal", [=](benchmark::State& st, int t) { propertiesRow(st, shape, big, "cgal", t); }});
#endif
        bench::addThreadRows("properties", "/" + shape + "/10M", properties);
    }
}

} // namespace

int main(int argc, char** argv) {
    const int status = bench::runBenchmarkMain(
        argc, argv,
        [](bool with10m) {
            registerAll(with10m);
            benchmark::AddCustomContext("peer_open3d", "t::geometry::RaycastingScene (Embree, float32), nthreads 1 or 0");
            benchmark::AddCustomContext("peer_embree", "Embree 3 rtcIntersect1M, packets of 1024, float32");
            benchmark::AddCustomContext("queries", std::to_string(g_queries));
            benchmark::AddCustomContext("peer_cgal",
                                        "AABB_tree + distance accelerator, PMP measures, Simple_cartesian<double>");
        },
        [](const char* arg) {
            if (std::strncmp(arg, "--queries=", 10) != 0) return false;
            g_queries = std::max(1ul, std::stoul(arg + 10));
            return true;
        });
    g_scene.reset();
    return status;
}
