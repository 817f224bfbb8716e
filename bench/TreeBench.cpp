// Spatial search trees against peers: face-tree builds, closest points and
// rays (all hits, first hit) against CGAL's AABB tree (and Embree for first
// hits), vertex nearest neighbours and radius queries against nanoflann.
//
// Meshes: sphere, noisy height field and clustered tiny spheres with 1 M and
// 5 M triangles (10 M with --with_10m). Builds and the plain query runs use
// one thread: run them under `taskset -c N` so that the face tree's box pass
// also stays on one core. The query runs named .../mt split the same batch
// over every hardware thread (each with its own tracer) and are timed on the
// wall clock; run them without taskset. Every batch is timed as one
// iteration; counters give ns per query and a check sum (hits, ids), summed
// in query order, to show that every side and thread count answered alike.
// Embree works in single precision.

#include "BenchClock.h"
#include "BenchMain.h"
#include "BenchMeshes.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PolyHedronI.h>

#include <benchmark/benchmark.h>

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#endif
#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
#include <nanoflann.hpp>
#endif
#ifdef TRIVANTA_BENCH_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif

#include <malloc.h>

#include <ctime>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::hardwareThreads;
using bench::threadSeconds;
using bench::timed;
using bench::wallSeconds;

using Point3 = Numerix::PointT<double, 3>;
constexpr std::size_t kQueries = 1000000;

// Heap bytes in use (allocator's view), for the memory of a build.
double heapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<K::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>;
using CgalTree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;
#endif

#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
struct CloudAdaptor {
    const std::vector<std::array<double, 3>>* points;
    std::size_t kdtree_get_point_count() const { return points->size(); }
    double kdtree_get_pt(std::size_t i, std::size_t d) const { return (*points)[i][d]; }
    template <class B>
    bool kdtree_get_bbox(B&) const {
        return false;
    }
};
using KdTree = nanoflann::KDTreeSingleIndexAdaptor<nanoflann::L2_Simple_Adaptor<double, CloudAdaptor>, CloudAdaptor, 3,
                                                   std::uint32_t>;
#endif

struct Ray {
    Point3 origin, direction;  // unit direction
};

// One mesh with everything built over it; only one lives at a time.
struct Scene {
    std::string key;
    bench::SyntheticMesh mesh;
    std::unique_ptr<Facetta::PolyHedronI> poly;
    std::unique_ptr<Facetta::BVHFaceI> faceTree;
    std::unique_ptr<Facetta::BVHPointI> pointTree;
    std::vector<Point3> closestQueries, vertexQueries;
    std::vector<Ray> rays;
    double diagonal = 0.0, radius = 0.0;
#ifdef TRIVANTA_BENCH_HAVE_CGAL
    Triangles triangles;
    std::unique_ptr<CgalTree> cgal;
#endif
#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
    std::unique_ptr<CloudAdaptor> adaptor;
    std::unique_ptr<KdTree> kd;
#endif
#ifdef TRIVANTA_BENCH_HAVE_EMBREE
    RTCDevice device = nullptr;
    RTCScene embree = nullptr;
    std::vector<float> vertices;
    std::vector<unsigned> indices;
    ~Scene() {
        if (embree) rtcReleaseScene(embree);
        if (device) rtcReleaseDevice(device);
    }
#endif
};

std::unique_ptr<Scene> g_scene;

bench::SyntheticMesh makeShape(const std::string& shape, std::size_t triangles) {
    if (shape == "sphere") return bench::makeSphere(triangles, 1.0);
    if (shape == "heightfield") return bench::makeNoisyHeightField(triangles, 0.5, 3);
    return bench::makeClustered(triangles, 8, 5);
}

Scene& scene(const std::string& shape, std::size_t triangles) {
    const std::string key = shape + std::to_string(triangles);
    if (g_scene && g_scene->key == key) return *g_scene;
    g_scene.reset();
    auto s = std::make_unique<Scene>();
    s->key = key;
    s->mesh = makeShape(shape, triangles);
    s->poly = bench::makePolyHedron(s->mesh);

    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (const auto& p : s->mesh.points) box.add(p.data());
    s->diagonal = box.getDiagonalLength();
    double edges = 0.0;
    for (std::size_t t = 0; t < s->mesh.triangles.size(); t += 97) {
        const auto& a = s->mesh.points[static_cast<std::size_t>(s->mesh.triangles[t][0])];
        const auto& b = s->mesh.points[static_cast<std::size_t>(s->mesh.triangles[t][1])];
        edges += Point3(a.data()).distance(Point3(b.data()));
    }
    const double meanEdge = edges / static_cast<double>((s->mesh.triangles.size() + 96) / 97);
    s->radius = 2.0 * meanEdge;  // about a dozen vertices

    std::mt19937_64 rng(42);
    const Point3 lo = box.getMin() - Point3(0.05, 0.05, 0.05) * s->diagonal;
    const Point3 hi = box.getMax() + Point3(0.05, 0.05, 0.05) * s->diagonal;
    std::uniform_real_distribution<double> ux(lo[0], hi[0]), uy(lo[1], hi[1]), uz(lo[2], hi[2]);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_int_distribution<std::size_t> vertex(0, s->mesh.points.size() - 1);
    s->closestQueries.resize(kQueries);
    s->vertexQueries.resize(kQueries);
    s->rays.resize(kQueries);
    for (std::size_t q = 0; q < kQueries; ++q) {
        // Closest points near the surface (projection, distance maps), within
        // about 1 % of the diagonal.
        const Point3 v(s->mesh.points[vertex(rng)].data());
        s->closestQueries[q] = v + Point3(gauss(rng), gauss(rng), gauss(rng)) * (0.005 * s->diagonal);
        s->vertexQueries[q] = Point3(s->mesh.points[vertex(rng)].data()) +
                              Point3(gauss(rng), gauss(rng), gauss(rng)) * meanEdge;
        // Rays from a point in the box towards a point near the surface.
        const Point3 origin(ux(rng), uy(rng), uz(rng));
        const Point3 target = Point3(s->mesh.points[vertex(rng)].data()) +
                              Point3(gauss(rng), gauss(rng), gauss(rng)) * meanEdge;
        Point3 d = target - origin;
        if (d.length() == 0.0) d = Point3(0, 0, 1);
        s->rays[q] = Ray{origin, d * (1.0 / d.length())};
    }
    g_scene = std::move(s);
    return *g_scene;
}

void report(benchmark::State& state, double seconds, std::size_t count, double check) {
    state.counters["ns_per_query"] = seconds * 1e9 / static_cast<double>(count);
    state.counters["check"] = check;
}

// One batch of queries. makeWorker() gives a callable answering one query
// with one value, holding its own tracer and containers; one is made per
// thread before the clock starts. threads 1: the calling thread, its CPU
// time; more: consecutive slices of the batch, wall time. The check is the
// sum of the values in query order, so it does not depend on the threads.
template <class Query, class MakeWorker>
void runBatch(benchmark::State& state, const std::vector<Query>& queries, int threads, MakeWorker makeWorker) {
    using Worker = decltype(makeWorker());
    std::vector<double> values(queries.size());
    for (auto _ : state) {
        std::vector<Worker> workers;
        for (int k = 0; k < threads; ++k) workers.push_back(makeWorker());
        auto slice = [&](int k) {
            const std::size_t n = queries.size();
            const std::size_t begin = n * static_cast<std::size_t>(k) / static_cast<std::size_t>(threads);
            const std::size_t end = n * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(threads);
            Worker& w = workers[static_cast<std::size_t>(k)];
            for (std::size_t q = begin; q < end; ++q) values[q] = w(queries[q]);
        };
        double seconds = 0.0;
        if (threads == 1) {
            seconds = timed([&] { slice(0); });
        } else {
            const double t0 = wallSeconds();
            std::vector<std::thread> pool;
            for (int k = 0; k < threads; ++k) pool.emplace_back(slice, k);
            for (auto& t : pool) t.join();
            seconds = wallSeconds() - t0;
        }
        double check = 0.0;
        for (double v : values) check += v;
        state.SetIterationTime(seconds);
        report(state, seconds, queries.size(), check);
        state.counters["threads"] = threads;
    }
}

// One build: reset() drops the previous one outside the clock; the heap
// growth of build() is reported.
template <class Reset, class Build>
void runBuild(benchmark::State& state, Reset reset, Build build) {
    for (auto _ : state) {
        reset();
        const double before = heapMiB();
        const double seconds = timed(build);
        state.SetIterationTime(seconds);
        state.counters["MiB"] = heapMiB() - before;
    }
}

// ---- builds ----------------------------------------------------------------

void buildOurs(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    runBuild(state, [&] { s.faceTree.reset(); },
             [&] {
                 s.faceTree.reset(Facetta::BVHFactory::createBVHFace(s.poly.get()));
                 benchmark::DoNotOptimize(s.faceTree->create(10, 2147483647, 1));
             });
}

void buildOurPoints(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    runBuild(state, [&] { s.pointTree.reset(); },
             [&] {
                 s.pointTree.reset(Facetta::BVHFactory::createBVHPoint(s.poly->getPointCloudI()));
                 benchmark::DoNotOptimize(s.pointTree->create(10, 2147483647, 1));
             });
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
void buildCgal(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    runBuild(
        state,
        [&] {
            s.cgal.reset();
            s.triangles.clear();
            s.triangles.shrink_to_fit();
        },
        [&] {
            s.triangles.reserve(s.mesh.triangles.size());
            auto p = [&](std::int32_t id) {
                const auto& q = s.mesh.points[static_cast<std::size_t>(id)];
                return K::Point_3(q[0], q[1], q[2]);
            };
            for (const auto& t : s.mesh.triangles) s.triangles.emplace_back(p(t[0]), p(t[1]), p(t[2]));
            s.cgal = std::make_unique<CgalTree>(s.triangles.cbegin(), s.triangles.cend());
            s.cgal->build();
            s.cgal->accelerate_distance_queries();
        });
}
#endif

#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
void buildNanoflann(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    runBuild(state, [&] { s.kd.reset(); },
             [&] {
                 s.adaptor = std::make_unique<CloudAdaptor>(CloudAdaptor{&s.mesh.points});
                 s.kd = std::make_unique<KdTree>(3, *s.adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(10));
                 s.kd->buildIndex();
             });
}
#endif

#ifdef TRIVANTA_BENCH_HAVE_EMBREE
void buildEmbree(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    runBuild(
        state,
        [&] {
            if (s.embree) rtcReleaseScene(s.embree);
            s.embree = nullptr;
            if (!s.device) s.device = rtcNewDevice("threads=1");
        },
        [&] {
            s.vertices.resize(3 * s.mesh.points.size());
            for (std::size_t i = 0; i < s.mesh.points.size(); ++i)
                for (int k = 0; k < 3; ++k) s.vertices[3 * i + static_cast<std::size_t>(k)] = static_cast<float>(s.mesh.points[i][static_cast<std::size_t>(k)]);
            s.indices.resize(3 * s.mesh.triangles.size());
            std::memcpy(s.indices.data(), s.mesh.triangles.data(), s.indices.size() * sizeof(unsigned));
            s.embree = rtcNewScene(s.device);
            RTCGeometry g = rtcNewGeometry(s.device, RTC_GEOMETRY_TYPE_TRIANGLE);
            rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3, s.vertices.data(), 0,
                                       3 * sizeof(float), s.mesh.points.size());
            rtcSetSharedGeometryBuffer(g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, s.indices.data(), 0,
                                       3 * sizeof(unsigned), s.mesh.triangles.size());
            rtcCommitGeometry(g);
            rtcAttachGeometry(s.embree, g);
            rtcReleaseGeometry(g);
            rtcCommitScene(s.embree);
        });
}
#endif

// ---- closest points ----------------------------------------------------------

// The nearest-point tracer and its one-record container.
struct NearestWorker {
    std::unique_ptr<Facetta::BVHNearestTracerI> tracer;
    std::unique_ptr<std::vector<Facetta::NearestResultS>> found;

    explicit NearestWorker(int positionMode) : tracer(Facetta::BVHFactory::createBVHNearestTracer()),
                                               found(std::make_unique<std::vector<Facetta::NearestResultS>>()) {
        found->reserve(1);
        tracer->setResultContainer(found.get());
        tracer->setMaxDistanceEnabled(false);
        if (positionMode != 0) tracer->setPositionMode(positionMode);
    }
};

void closestOurs(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    runBatch(state, s.closestQueries, threads, [&] {
        return [&s, w = std::make_shared<NearestWorker>(0)](const Point3& q) {
            w->tracer->setQueryPoint(q);
            s.faceTree->search(w->tracer.get(), nullptr);
            return (*w->found)[0].distance;
        };
    });
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
void closestCgal(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    runBatch(state, s.closestQueries, threads, [&] {
        return [&s](const Point3& q) {
            const K::Point_3 kq(q[0], q[1], q[2]);
            return std::sqrt(CGAL::squared_distance(kq, s.cgal->closest_point(kq)));
        };
    });
}
#endif

// ---- rays ------------------------------------------------------------------------

// All hits along the ray (segment from the origin over twice the diagonal),
// or the nearest of them. The value is the number of hits, or the parameter
// of the nearest hit (0 without hit).
void raysOurs(benchmark::State& state, std::string shape, std::size_t n, bool firstOnly, int threads) {
    Scene& s = scene(shape, n);
    struct Worker {
        std::unique_ptr<Facetta::BVHIntersectTracerI> tracer{Facetta::BVHFactory::createBVHIntersectTracer()};
        std::vector<Facetta::IntersectResultS> hits;
    };
    runBatch(state, s.rays, threads, [&] {
        auto w = std::make_shared<Worker>();
        w->hits.reserve(64);
        w->tracer->setResultContainer(&w->hits);
        w->tracer->setRange(0.0, 2.0 * s.diagonal);
        return [&s, w, firstOnly](const Ray& r) {
            w->hits.clear();
            w->tracer->setLine(r.origin, r.direction, true);
            s.faceTree->search(w->tracer.get(), nullptr);
            if (!firstOnly) return static_cast<double>(w->hits.size());
            if (w->hits.empty()) return 0.0;
            double t = w->hits[0].parameter;
            for (const auto& h : w->hits) t = std::min(t, h.parameter);
            return t;
        };
    });
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
void raysCgal(benchmark::State& state, std::string shape, std::size_t n, bool firstOnly, int threads) {
    Scene& s = scene(shape, n);
    using Hit = CgalTree::Intersection_and_primitive_id<K::Ray_3>::Type;
    runBatch(state, s.rays, threads, [&] {
        auto out = std::make_shared<std::vector<Hit>>();
        out->reserve(64);
        return [&s, out, firstOnly](const Ray& r) {
            const K::Ray_3 ray(K::Point_3(r.origin[0], r.origin[1], r.origin[2]),
                               K::Vector_3(r.direction[0], r.direction[1], r.direction[2]));
            if (!firstOnly) {
                out->clear();
                s.cgal->all_intersections(ray, std::back_inserter(*out));
                return static_cast<double>(out->size());
            }
            if (auto hit = s.cgal->first_intersection(ray))
                if (const K::Point_3* p = boost::get<K::Point_3>(&hit->first))
                    return (*p - ray.source()) * ray.to_vector();
            return 0.0;
        };
    });
}
#endif

#ifdef TRIVANTA_BENCH_HAVE_EMBREE
void raysEmbree(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    runBatch(state, s.rays, threads, [&] {
        return [&s](const Ray& r) {
            RTCIntersectContext context;
            rtcInitIntersectContext(&context);
            RTCRayHit rh{};
            rh.ray.org_x = static_cast<float>(r.origin[0]);
            rh.ray.org_y = static_cast<float>(r.origin[1]);
            rh.ray.org_z = static_cast<float>(r.origin[2]);
            rh.ray.dir_x = static_cast<float>(r.direction[0]);
            rh.ray.dir_y = static_cast<float>(r.direction[1]);
            rh.ray.dir_z = static_cast<float>(r.direction[2]);
            rh.ray.tnear = 0.0f;
            rh.ray.tfar = static_cast<float>(2.0 * s.diagonal);
            rh.ray.mask = 0xFFFFFFFFu;
            rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
            rtcIntersect1(s.embree, &context, &rh);
            return rh.hit.geomID != RTC_INVALID_GEOMETRY_ID ? static_cast<double>(rh.ray.tfar) : 0.0;
        };
    });
}
#endif

// ---- vertices --------------------------------------------------------------------

void nearestVertexOurs(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    runBatch(state, s.vertexQueries, threads, [&] {
        return [&s, w = std::make_shared<NearestWorker>(1)](const Point3& q) {
            w->tracer->setQueryPoint(q);
            s.pointTree->search(w->tracer.get());
            return static_cast<double>((*w->found)[0].id1);
        };
    });
}

void radiusOurs(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    struct Worker {
        std::unique_ptr<Facetta::BVHSphereTracerI> tracer{Facetta::BVHFactory::createBVHSphereTracer()};
        std::vector<Facetta::VolumeResultS> inside;
    };
    runBatch(state, s.vertexQueries, threads, [&] {
        auto w = std::make_shared<Worker>();
        w->inside.reserve(256);
        w->tracer->setResultContainer(&w->inside);
        w->tracer->setRadius(s.radius);
        return [&s, w](const Point3& q) {
            w->inside.clear();
            w->tracer->setCenter(q);
            s.pointTree->search(w->tracer.get());
            return static_cast<double>(w->inside.size());
        };
    });
}

#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
void nearestVertexNanoflann(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    runBatch(state, s.vertexQueries, threads, [&] {
        return [&s](const Point3& q) {
            std::uint32_t index = 0;
            double d2 = 0.0;
            s.kd->knnSearch(q.data(), 1, &index, &d2);
            return static_cast<double>(index);
        };
    });
}

void radiusNanoflann(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    runBatch(state, s.vertexQueries, threads, [&] {
        auto matches = std::make_shared<std::vector<std::pair<std::uint32_t, double>>>();
        matches->reserve(256);
        return [&s, matches](const Point3& q) {
            const nanoflann::SearchParams params(32, 0.0f, false);
            matches->clear();
            s.kd->radiusSearch(q.data(), s.radius * s.radius, *matches, params);
            return static_cast<double>(matches->size());
        };
    });
}
#endif

void add(const std::string& name, std::function<void(benchmark::State&)> fn) {
    benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& st) { fn(st); })
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

void registerAll(bool with10m) {
    std::vector<std::size_t> sizes{1000000, 5000000};
    if (with10m) sizes.push_back(10000000);
    const int all = hardwareThreads();
    for (std::size_t n : sizes)
        for (const std::string shape : {"sphere", "heightfield", "clustered"}) {
            const std::string tag = "/" + shape + "/" + std::to_string(n / 1000000) + "M";
            // A query kind: its ours and peer runs on one thread, then on all.
            auto queries = [&](const std::string& kind,
                               const std::vector<std::pair<std::string, std::function<void(benchmark::State&, int)>>>& sides) {
                for (int threads : {1, all}) {
                    if (threads == all && all == 1) break;
                    const std::string suffix = threads == 1 ? "" : "/mt";
                    for (const auto& [side, fn] : sides)
                        add(kind + "/" + side + tag + suffix, [fn, threads](benchmark::State& st) { fn(st, threads); });
                }
            };
            add("build/ours" + tag, [=](benchmark::State& st) { buildOurs(st, shape, n); });
#ifdef TRIVANTA_BENCH_HAVE_CGAL
            add("build/cgal" + tag, [=](benchmark::State& st) { buildCgal(st, shape, n); });
#endif
#ifdef TRIVANTA_BENCH_HAVE_EMBREE
            add("build/embree" + tag, [=](benchmark::State& st) { buildEmbree(st, shape, n); });
#endif
            queries("closest", {
                {"ours", [=](benchmark::State& st, int t) { closestOurs(st, shape, n, t); }},
#ifdef TRIVANTA_BENCH_HAVE_CGAL
                {"cgal", [=](benchmark::State& st, int t) { closestCgal(st, shape, n, t); }},
#endif
            });
            queries("rays_all", {
                {"ours", [=](benchmark::State& st, int t) { raysOurs(st, shape, n, false, t); }},
#ifdef TRIVANTA_BENCH_HAVE_CGAL
                {"cgal", [=](benchmark::State& st, int t) { raysCgal(st, shape, n, false, t); }},
#endif
            });
            queries("rays_first", {
                {"ours", [=](benchmark::State& st, int t) { raysOurs(st, shape, n, true, t); }},
#ifdef TRIVANTA_BENCH_HAVE_CGAL
                {"cgal", [=](benchmark::State& st, int t) { raysCgal(st, shape, n, true, t); }},
#endif
#ifdef TRIVANTA_BENCH_HAVE_EMBREE
                {"embree_float", [=](benchmark::State& st, int t) { raysEmbree(st, shape, n, t); }},
#endif
            });
            add("build_points/ours" + tag, [=](benchmark::State& st) { buildOurPoints(st, shape, n); });
#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
            add("build_points/nanoflann" + tag, [=](benchmark::State& st) { buildNanoflann(st, shape, n); });
#endif
            queries("vertex_nn", {
                {"ours", [=](benchmark::State& st, int t) { nearestVertexOurs(st, shape, n, t); }},
#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
                {"nanoflann", [=](benchmark::State& st, int t) { nearestVertexNanoflann(st, shape, n, t); }},
#endif
            });
            queries("vertex_radius", {
                {"ours", [=](benchmark::State& st, int t) { radiusOurs(st, shape, n, t); }},
#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
                {"nanoflann", [=](benchmark::State& st, int t) { radiusNanoflann(st, shape, n, t); }},
#endif
            });
        }
}

} // namespace

int main(int argc, char** argv) {
    const int status = bench::runBenchmarkMain(argc, argv, registerAll);
    g_scene.reset();
    return status;
}
