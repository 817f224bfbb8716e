// Spatial search trees against peers: face-tree builds, closest points and
// rays (all hits, first hit) against CGAL's AABB tree (and Embree for first
// hits), vertex nearest neighbours and radius queries against nanoflann.
//
// Meshes: sphere, noisy height field and clustered tiny spheres with 1 M and
// 5 M triangles (10 M with --with_10m). One thread for everyone: run under
// `taskset -c N` so that the face tree's box pass also stays on one core.
// Every query batch is timed as one iteration (thread CPU time); counters
// give ns per query and a check sum (hits, ids) to show that both sides
// answered alike. Embree works in single precision.

#include "SyntheticMesh.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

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
#include <vector>

namespace {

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
    std::vector<Point3> points;
    points.reserve(s->mesh.points.size());
    for (const auto& p : s->mesh.points) points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(s->mesh.triangles.size());
    for (const auto& t : s->mesh.triangles) faces.emplace_back(t[0], t[1], t[2]);
    s->poly.reset(Facetta::PolyHedronFactory::createPolyHedron(points, faces));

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

// CPU time of the calling thread: steadier than wall time on a shared machine.
double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

template <class F>
double timed(F&& f) {
    const double t0 = threadSeconds();
    f();
    return threadSeconds() - t0;
}

// ---- builds ----------------------------------------------------------------

void buildOurs(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        s.faceTree.reset();
        const double before = heapMiB();
        s.faceTree.reset(Facetta::BVHFactory::createBVHFace(s.poly.get()));
        const double seconds = timed([&] { benchmark::DoNotOptimize(s.faceTree->create(10, 2147483647, 1)); });
        state.SetIterationTime(seconds);
        state.counters["MiB"] = heapMiB() - before;
    }
}

void buildOurPoints(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        s.pointTree.reset();
        const double before = heapMiB();
        s.pointTree.reset(Facetta::BVHFactory::createBVHPoint(s.poly->getPointCloudI()));
        const double seconds = timed([&] { benchmark::DoNotOptimize(s.pointTree->create(10, 2147483647, 1)); });
        state.SetIterationTime(seconds);
        state.counters["MiB"] = heapMiB() - before;
    }
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
void buildCgal(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        s.cgal.reset();
        s.triangles.clear();
        s.triangles.shrink_to_fit();
        const double before = heapMiB();
        const double seconds = timed([&] {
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
        state.SetIterationTime(seconds);
        state.counters["MiB"] = heapMiB() - before;
    }
}
#endif

#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
void buildNanoflann(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        s.kd.reset();
        const double before = heapMiB();
        const double seconds = timed([&] {
            s.adaptor = std::make_unique<CloudAdaptor>(CloudAdaptor{&s.mesh.points});
            s.kd = std::make_unique<KdTree>(3, *s.adaptor, nanoflann::KDTreeSingleIndexAdaptorParams(10));
            s.kd->buildIndex();
        });
        state.SetIterationTime(seconds);
        state.counters["MiB"] = heapMiB() - before;
    }
}
#endif

#ifdef TRIVANTA_BENCH_HAVE_EMBREE
void buildEmbree(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        if (s.embree) rtcReleaseScene(s.embree);
        s.embree = nullptr;
        if (!s.device) s.device = rtcNewDevice("threads=1");
        const double seconds = timed([&] {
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
        state.SetIterationTime(seconds);
    }
}
#endif

// ---- closest points ----------------------------------------------------------

void closestOurs(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    std::unique_ptr<Facetta::BVHNearestTracerI> tracer(Facetta::BVHFactory::createBVHNearestTracer());
    std::vector<Facetta::NearestResultS> found;
    found.reserve(1);
    tracer->setResultContainer(&found);
    tracer->setMaxDistanceEnabled(false);
    for (auto _ : state) {
        double sum = 0.0;
        const double seconds = timed([&] {
            for (const Point3& q : s.closestQueries) {
                tracer->setQueryPoint(q);
                s.faceTree->search(tracer.get(), nullptr);
                sum += found[0].distance;
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.closestQueries.size(), sum);
    }
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
void closestCgal(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        double sum = 0.0;
        const double seconds = timed([&] {
            for (const Point3& q : s.closestQueries) {
                const K::Point_3 kq(q[0], q[1], q[2]);
                sum += std::sqrt(CGAL::squared_distance(kq, s.cgal->closest_point(kq)));
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.closestQueries.size(), sum);
    }
}
#endif

// ---- rays ------------------------------------------------------------------------

// All hits along the ray (segment from the origin over twice the diagonal),
// or the nearest of them.
void raysOurs(benchmark::State& state, std::string shape, std::size_t n, bool firstOnly) {
    Scene& s = scene(shape, n);
    std::unique_ptr<Facetta::BVHIntersectTracerI> tracer(Facetta::BVHFactory::createBVHIntersectTracer());
    std::vector<Facetta::IntersectResultS> hits;
    hits.reserve(64);
    tracer->setResultContainer(&hits);
    tracer->setRange(0.0, 2.0 * s.diagonal);
    for (auto _ : state) {
        double check = 0.0;
        const double seconds = timed([&] {
            for (const Ray& r : s.rays) {
                hits.clear();
                tracer->setLine(r.origin, r.direction, true);
                s.faceTree->search(tracer.get(), nullptr);
                if (!firstOnly) {
                    check += static_cast<double>(hits.size());
                } else if (!hits.empty()) {
                    double t = hits[0].parameter;
                    for (const auto& h : hits) t = std::min(t, h.parameter);
                    check += t;
                }
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.rays.size(), check);
    }
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
void raysCgal(benchmark::State& state, std::string shape, std::size_t n, bool firstOnly) {
    Scene& s = scene(shape, n);
    using Hit = CgalTree::Intersection_and_primitive_id<K::Ray_3>::Type;
    std::vector<Hit> out;
    out.reserve(64);
    for (auto _ : state) {
        double check = 0.0;
        const double seconds = timed([&] {
            for (const Ray& r : s.rays) {
                const K::Ray_3 ray(K::Point_3(r.origin[0], r.origin[1], r.origin[2]),
                                   K::Vector_3(r.direction[0], r.direction[1], r.direction[2]));
                if (!firstOnly) {
                    out.clear();
                    s.cgal->all_intersections(ray, std::back_inserter(out));
                    check += static_cast<double>(out.size());
                } else if (auto hit = s.cgal->first_intersection(ray)) {
                    if (const K::Point_3* p = boost::get<K::Point_3>(&hit->first))
                        check += (*p - ray.source()) * ray.to_vector();
                }
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.rays.size(), check);
    }
}
#endif

#ifdef TRIVANTA_BENCH_HAVE_EMBREE
void raysEmbree(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        double check = 0.0;
        const double seconds = timed([&] {
            RTCIntersectContext context;
            for (const Ray& r : s.rays) {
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
                if (rh.hit.geomID != RTC_INVALID_GEOMETRY_ID) check += rh.ray.tfar;
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.rays.size(), check);
    }
}
#endif

// ---- vertices --------------------------------------------------------------------

void nearestVertexOurs(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    std::unique_ptr<Facetta::BVHNearestTracerI> tracer(Facetta::BVHFactory::createBVHNearestTracer());
    std::vector<Facetta::NearestResultS> found;
    found.reserve(1);
    tracer->setResultContainer(&found);
    tracer->setMaxDistanceEnabled(false);
    tracer->setPositionMode(1);
    for (auto _ : state) {
        double check = 0.0;
        const double seconds = timed([&] {
            for (const Point3& q : s.vertexQueries) {
                tracer->setQueryPoint(q);
                s.pointTree->search(tracer.get());
                check += found[0].id1;
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.vertexQueries.size(), check);
    }
}

void radiusOurs(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    std::unique_ptr<Facetta::BVHSphereTracerI> tracer(Facetta::BVHFactory::createBVHSphereTracer());
    std::vector<Facetta::VolumeResultS> inside;
    inside.reserve(256);
    tracer->setResultContainer(&inside);
    tracer->setRadius(s.radius);
    for (auto _ : state) {
        double check = 0.0;
        const double seconds = timed([&] {
            for (const Point3& q : s.vertexQueries) {
                inside.clear();
                tracer->setCenter(q);
                s.pointTree->search(tracer.get());
                check += static_cast<double>(inside.size());
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.vertexQueries.size(), check);
    }
}

#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
void nearestVertexNanoflann(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    for (auto _ : state) {
        double check = 0.0;
        const double seconds = timed([&] {
            for (const Point3& q : s.vertexQueries) {
                std::uint32_t index = 0;
                double d2 = 0.0;
                s.kd->knnSearch(q.data(), 1, &index, &d2);
                check += index;
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.vertexQueries.size(), check);
    }
}

void radiusNanoflann(benchmark::State& state, std::string shape, std::size_t n) {
    Scene& s = scene(shape, n);
    std::vector<std::pair<std::uint32_t, double>> matches;
    matches.reserve(256);
    const nanoflann::SearchParams params(32, 0.0f, false);
    for (auto _ : state) {
        double check = 0.0;
        const double seconds = timed([&] {
            for (const Point3& q : s.vertexQueries) {
                matches.clear();
                s.kd->radiusSearch(q.data(), s.radius * s.radius, matches, params);
                check += static_cast<double>(matches.size());
            }
        });
        state.SetIterationTime(seconds);
        report(state, seconds, s.vertexQueries.size(), check);
    }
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
    for (std::size_t n : sizes)
        for (const std::string shape : {"sphere", "heightfield", "clustered"}) {
            const std::string tag = "/" + shape + "/" + std::to_string(n / 1000000) + "M";
            using namespace std::placeholders;
            add("build/ours" + tag, [=](benchmark::State& st) { buildOurs(st, shape, n); });
#ifdef TRIVANTA_BENCH_HAVE_CGAL
            add("build/cgal" + tag, [=](benchmark::State& st) { buildCgal(st, shape, n); });
#endif
#ifdef TRIVANTA_BENCH_HAVE_EMBREE
            add("build/embree" + tag, [=](benchmark::State& st) { buildEmbree(st, shape, n); });
#endif
            add("closest/ours" + tag, [=](benchmark::State& st) { closestOurs(st, shape, n); });
#ifdef TRIVANTA_BENCH_HAVE_CGAL
            add("closest/cgal" + tag, [=](benchmark::State& st) { closestCgal(st, shape, n); });
#endif
            add("rays_all/ours" + tag, [=](benchmark::State& st) { raysOurs(st, shape, n, false); });
#ifdef TRIVANTA_BENCH_HAVE_CGAL
            add("rays_all/cgal" + tag, [=](benchmark::State& st) { raysCgal(st, shape, n, false); });
#endif
            add("rays_first/ours" + tag, [=](benchmark::State& st) { raysOurs(st, shape, n, true); });
#ifdef TRIVANTA_BENCH_HAVE_CGAL
            add("rays_first/cgal" + tag, [=](benchmark::State& st) { raysCgal(st, shape, n, true); });
#endif
#ifdef TRIVANTA_BENCH_HAVE_EMBREE
            add("rays_first/embree_float" + tag, [=](benchmark::State& st) { raysEmbree(st, shape, n); });
#endif
            add("build_points/ours" + tag, [=](benchmark::State& st) { buildOurPoints(st, shape, n); });
#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
            add("build_points/nanoflann" + tag, [=](benchmark::State& st) { buildNanoflann(st, shape, n); });
#endif
            add("vertex_nn/ours" + tag, [=](benchmark::State& st) { nearestVertexOurs(st, shape, n); });
#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
            add("vertex_nn/nanoflann" + tag, [=](benchmark::State& st) { nearestVertexNanoflann(st, shape, n); });
#endif
            add("vertex_radius/ours" + tag, [=](benchmark::State& st) { radiusOurs(st, shape, n); });
#ifdef TRIVANTA_BENCH_HAVE_NANOFLANN
            add("vertex_radius/nanoflann" + tag, [=](benchmark::State& st) { radiusNanoflann(st, shape, n); });
#endif
        }
}

} // namespace

int main(int argc, char** argv) {
    bool with10m = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--with_10m") == 0) with10m = true;
        else args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    registerAll(with10m);
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_scene.reset();
    return 0;
}
