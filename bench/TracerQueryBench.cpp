// Query tracers on a face tree against peers, 1 k queries of each kind:
//   plane     plane sections (section pieces) against CGAL's AABB tree
//             all_intersections with a Plane_3 (the segments included);
//   fan       faces met by a fan (apex and polyline) and
//   curtain   faces met by a curtain (polyline swept along a direction)
//             against CGAL's AABB tree all_intersected_primitives with the
//             fan or curtain split into large Triangle_3 queries, ids
//             deduplicated (the fan runs only when the tree has its tracer);
//   route     shortest vertex routes along mesh edges (our A*) against boost's
//             Dijkstra over the same edge graph, stopped at the goal, with
//             reused maps reset at the touched vertices;
//   thickness the wall thickness of every face of a closed shell (two
//             concentric spheres, wall 0.1) by the measuring cone (30
//             degrees, range on) against CGAL's first_intersection of the ray
//             from the face centre along the inward normal. The cone is not a
//             ray: "agree" gives the share of faces where both lie within
//             1e-6 of the diagonal.
//
// Meshes: sphere and noisy height field (noise 0.005 on a unit square; shell
// for thickness) with 1 M
// triangles (10 M with --with_10m). Rows without /mt run on the calling
// thread and are timed on its CPU clock: run them under `taskset -c N`. Rows
// named .../mt split the batch over every hardware thread, each with its own
// tracer and containers, timed on the wall clock: run them without taskset.
// Counters: ns per query, two check sums (faces and length, faces and sum of
// ids, thickness, route length) and "agree", the share of queries whose
// answer matches the first row of the same kind (ours on one thread).
// The machine may be busy: use --benchmark_repetitions=N and read the min.
// Every face of a shell takes long for the cone at 10 M; filter it out there.
//
//   taskset -c 3 build/bench/tracer_query_bench --benchmark_filter=-/mt/
//   build/bench/tracer_query_bench --benchmark_filter=/mt/

#include "BenchClock.h"
#include "BenchMain.h"
#include "BenchMeshes.h"
#include "SyntheticMesh.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHFanTracerI.h>
#include <facetta/BVHMeasureThicknessConeTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPlaneTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHTabCylTracerI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>


#include <benchmark/benchmark.h>

#ifdef TRIVANTA_BENCH_HAVE_CGAL
#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>
#endif

#include <boost/graph/compressed_sparse_row_graph.hpp>
#include <boost/graph/dijkstra_shortest_paths_no_color_map.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using bench::threadSeconds;
using bench::wallSeconds;

using Point3 = Numerix::PointT<double, 3>;
constexpr std::size_t kQueries = 1000;
constexpr double kConeDegrees = 30.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

#ifdef TRIVANTA_BENCH_HAVE_CGAL
using K = CGAL::Simple_cartesian<double>;
using Triangles = std::vector<K::Triangle_3>;
using Primitive = CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>;
using CgalTree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;
#endif

struct EdgeWeight {
    double length = 0.0;
};
using EdgeGraph = boost::compressed_sparse_row_graph<boost::directedS, boost::no_property, EdgeWeight>;

// Two numbers per query; each side sums them in query order.
struct Answer {
    double a = 0.0, b = 0.0;
};

// How two answers of one kind may differ: absolute, plus relative to a.
struct Tolerance {
    double absolute = 0.0, relative = 0.0;
};

struct PlaneQuery {
    Point3 normal, point;
};

// Polyline in the plane across direction; for a fan also the apex.
struct SweepQuery {
    std::vector<Point3> points;
    Point3 direction, apex;
};

struct RouteQuery {
    std::int32_t start = 0, goal = 0;
};

struct Scene {
    std::string key;
    bench::SyntheticMesh mesh;
    std::unique_ptr<Facetta::PolyHedronI> poly;
    std::unique_ptr<Facetta::BVHFaceI> faceTree;
    double diagonal = 0.0;
    Point3 centre;
    std::vector<PlaneQuery> planes;
    std::vector<SweepQuery> fans, curtains;
    std::vector<RouteQuery> routes;
    std::vector<std::int32_t> allFaces;
    std::vector<Point3> normals, centroids;  // thickness only
    std::unique_ptr<EdgeGraph> graph;        // routes only
    // First answers per kind, which later rows are compared with.
    std::map<std::string, std::vector<Answer>> reference;
#ifdef TRIVANTA_BENCH_HAVE_CGAL
    Triangles triangles;
    std::unique_ptr<CgalTree> cgal;
#endif
};

std::unique_ptr<Scene> g_scene;

Point3 unit(const Point3& p) { return p * (1.0 / p.length()); }

// Two unit vectors across d.
void across(const Point3& d, Point3& u, Point3& v) {
    const Point3 helper = std::abs(d[0]) < 0.9 ? Point3(1, 0, 0) : Point3(0, 1, 0);
    u = unit(d.cross(helper));
    v = d.cross(u);
}

Point3 point(const Scene& s, std::int32_t id) { return Point3(s.mesh.points[static_cast<std::size_t>(id)].data()); }

void makeQueries(Scene& s, bool terrain) {
    std::mt19937_64 rng(7);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::uniform_real_distribution<double> spread(-1.0, 1.0);
    // Views: any direction around a sphere, from above (within ~10 degrees)
    // onto a height field; its sections are near-vertical cuts.
    auto viewDirection = [&] {
        if (terrain) return unit(Point3(0.15 * gauss(rng), 0.15 * gauss(rng), -1.0));
        return unit(Point3(gauss(rng), gauss(rng), gauss(rng)));
    };
    auto polyline = [&](const Point3& d, const Point3& through, double half) {
        Point3 u, v;
        across(d, u, v);
        std::vector<Point3> points;
        for (int k = 0; k < 5; ++k) points.push_back(through + u * (half * spread(rng)) + v * (half * spread(rng)));
        return points;
    };
    for (std::size_t q = 0; q < kQueries; ++q) {
        PlaneQuery plane;
        plane.normal = terrain ? unit(Point3(gauss(rng), gauss(rng), 0.1 * gauss(rng)))
                               : unit(Point3(gauss(rng), gauss(rng), gauss(rng)));
        plane.point = s.centre + Point3(spread(rng), spread(rng), spread(rng)) * (0.25 * s.diagonal);
        s.planes.push_back(plane);

        SweepQuery curtain;
        curtain.direction = viewDirection();
        curtain.points = polyline(curtain.direction, s.centre, 0.45 * s.diagonal);
        s.curtains.push_back(curtain);

        // Eye one diagonal away from the centre: every vertex lies ahead of it.
        SweepQuery fan;
        fan.direction = viewDirection();
        fan.apex = s.centre - fan.direction * s.diagonal;
        fan.points = polyline(fan.direction, s.centre, 0.3 * s.diagonal);
        s.fans.push_back(fan);
    }
    // Routes over about a tenth of the diagonal: the goal is the vertex
    // nearest to a point that far from the start.
    std::unique_ptr<Facetta::BVHPointI> vertices(Facetta::BVHFactory::createBVHPoint(s.poly->getPointCloudI()));
    vertices->create(10, 2147483647, 1);
    std::unique_ptr<Facetta::BVHNearestTracerI> nearest(Facetta::BVHFactory::createBVHNearestTracer());
    std::vector<Facetta::NearestResultS> found;
    nearest->setResultContainer(&found);
    nearest->setMaxDistanceEnabled(false);
    nearest->setPositionMode(1);
    std::uniform_int_distribution<std::int32_t> vertex(0, static_cast<std::int32_t>(s.mesh.points.size()) - 1);
    while (s.routes.size() < kQueries) {
        const std::int32_t start = vertex(rng);
        Point3 offset = terrain ? Point3(gauss(rng), gauss(rng), 0.0) : Point3(gauss(rng), gauss(rng), gauss(rng));
        offset = unit(offset) * (0.1 * s.diagonal);
        found.clear();
        nearest->setQueryPoint(point(s, start) + offset);
        vertices->search(nearest.get());
        if (found.empty() || found[0].id1 == start) continue;
        s.routes.push_back({start, found[0].id1});
    }
}

Scene& scene(const std::string& shape, std::size_t triangles) {
    const std::string key = shape + std::to_string(triangles);
    if (g_scene && g_scene->key == key) return *g_scene;
    g_scene.reset();
    auto s = std::make_unique<Scene>();
    s->key = key;
    s->mesh = bench::makeNamedMesh(shape, triangles);
    s->poly = bench::makePolyHedron(s->mesh);
    s->faceTree.reset(Facetta::BVHFactory::createBVHFace(s->poly.get()));
    s->faceTree->create(10, 2147483647, 1);

    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (const auto& p : s->mesh.points) box.add(p.data());
    s->diagonal = box.getDiagonalLength();
    s->centre = (box.getMin() + box.getMax()) * 0.5;
    if (shape == "shell") {
        s->poly->getNormalOfFaces(s->normals);
        s->centroids.resize(s->mesh.triangles.size());
        s->allFaces.resize(s->mesh.triangles.size());
        for (std::size_t f = 0; f < s->mesh.triangles.size(); ++f) {
            s->allFaces[f] = static_cast<std::int32_t>(f);
            s->poly->getGravityPointOfFace(static_cast<std::int32_t>(f), s->centroids[f]);
        }
    } else {
        makeQueries(*s, shape == "heightfield");
    }
#ifdef TRIVANTA_BENCH_HAVE_CGAL
    s->triangles.reserve(s->mesh.triangles.size());
    for (const auto& t : s->mesh.triangles) {
        auto p = [&](std::int32_t id) {
            const auto& q = s->mesh.points[static_cast<std::size_t>(id)];
            return K::Point_3(q[0], q[1], q[2]);
        };
        s->triangles.emplace_back(p(t[0]), p(t[1]), p(t[2]));
    }
    s->cgal = std::make_unique<CgalTree>(s->triangles.cbegin(), s->triangles.cend());
    s->cgal->build();
#endif
    g_scene = std::move(s);
    return *g_scene;
}

// Mesh edges once each way, weighted by their length.
const EdgeGraph& edgeGraph(Scene& s) {
    if (s.graph) return *s.graph;
    std::vector<std::pair<std::int32_t, std::int32_t>> undirected;
    undirected.reserve(3 * s.mesh.triangles.size());
    for (const auto& t : s.mesh.triangles)
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = t[static_cast<std::size_t>(k)], b = t[static_cast<std::size_t>((k + 1) % 3)];
            undirected.emplace_back(std::min(a, b), std::max(a, b));
        }
    std::sort(undirected.begin(), undirected.end());
    undirected.erase(std::unique(undirected.begin(), undirected.end()), undirected.end());
    std::vector<std::pair<std::int32_t, std::int32_t>> edges;
    std::vector<EdgeWeight> weights;
    edges.reserve(2 * undirected.size());
    weights.reserve(2 * undirected.size());
    for (const auto& [a, b] : undirected) {
        const double length = point(s, a).distance(point(s, b));
        edges.emplace_back(a, b);
        edges.emplace_back(b, a);
        weights.push_back({length});
        weights.push_back({length});
    }
    s.graph = std::make_unique<EdgeGraph>(boost::edges_are_unsorted_multi_pass, edges.begin(), edges.end(),
                                          weights.begin(), s.mesh.points.size());
    return *s.graph;
}

bool close(double x, double y, const Tolerance& tol) {
    return std::abs(x - y) <= tol.absolute + tol.relative * std::max(std::abs(x), std::abs(y));
}

// One batch of queries. makeWorker() gives a callable answering one query,
// holding its own tracer and containers; one is made per thread before the
// clock starts. threads 1: the calling thread, its CPU time; more:
// consecutive slices of the batch, wall time. The check sums are in query
// order, so they do not depend on the threads. The first row of a kind keeps
// its answers; later rows count the queries answered alike.
template <class Query, class MakeWorker>
void runBatch(benchmark::State& state, Scene& s, const std::string& kind, Tolerance tol,
              const std::vector<Query>& queries, int threads, MakeWorker makeWorker) {
    using Worker = decltype(makeWorker());
    std::vector<Answer> answers(queries.size());
    double seconds = 0.0;
    for (auto _ : state) {
        std::vector<Worker> workers;
        for (int k = 0; k < threads; ++k) workers.push_back(makeWorker());
        auto slice = [&](int k) {
            const std::size_t n = queries.size();
            const std::size_t begin = n * static_cast<std::size_t>(k) / static_cast<std::size_t>(threads);
            const std::size_t end = n * static_cast<std::size_t>(k + 1) / static_cast<std::size_t>(threads);
            Worker& w = workers[static_cast<std::size_t>(k)];
            for (std::size_t q = begin; q < end; ++q) answers[q] = w(queries[q]);
        };
        if (threads == 1) {
            const double t0 = threadSeconds();
            slice(0);
            seconds = threadSeconds() - t0;
        } else {
            const double t0 = wallSeconds();
            std::vector<std::thread> pool;
            for (int k = 0; k < threads; ++k) pool.emplace_back(slice, k);
            for (auto& t : pool) t.join();
            seconds = wallSeconds() - t0;
        }
        state.SetIterationTime(seconds);
    }
    Answer sum;
    for (const Answer& a : answers) {
        sum.a += a.a;
        sum.b += a.b;
    }
    state.counters["ns_per_query"] = seconds * 1e9 / static_cast<double>(queries.size());
    auto [it, first] = s.reference.try_emplace(kind, answers);
    std::size_t alike = 0;
    for (std::size_t q = 0; q < answers.size(); ++q)
        if (close(answers[q].a, it->second[q].a, tol) && close(answers[q].b, it->second[q].b, tol)) ++alike;
    state.counters["check_a"] = sum.a;
    state.counters["check_b"] = sum.b;
    state.counters["agree"] = static_cast<double>(alike) / static_cast<double>(answers.size());
    state.counters["threads"] = threads;
    state.counters["queries"] = static_cast<double>(queries.size());
}

// ---- plane sections --------------------------------------------------------

// Faces met and the length of the section.
void planeOurs(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    struct Worker {
        std::unique_ptr<Facetta::BVHPlaneTracerI> tracer{Facetta::BVHFactory::createBVHPlaneTracer()};
        std::vector<Facetta::PlaneSectionS> sections;
    };
    runBatch(state, s, "plane", {0.0, 1e-9}, s.planes, threads, [&] {
        auto w = std::make_shared<Worker>();
        w->sections.reserve(1 << 14);
        w->tracer->setSectionContainer(&w->sections);
        return [&s, w](const PlaneQuery& q) {
            w->sections.clear();
            w->tracer->setPlane(q.normal.data(), q.point.data());
            s.faceTree->search(w->tracer.get(), nullptr);
            Answer answer;
            std::int32_t last = -1;
            for (const auto& piece : w->sections) {
                if (piece.faceId != last) answer.a += 1.0;
                last = piece.faceId;
                if (piece.kind == 1 || piece.kind == 2) answer.b += Point3(piece.start).distance(Point3(piece.end));
            }
            return answer;
        };
    });
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
void planeCgal(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    using Hit = CgalTree::Intersection_and_primitive_id<K::Plane_3>::Type;
    runBatch(state, s, "plane", {0.0, 1e-9}, s.planes, threads, [&] {
        auto hits = std::make_shared<std::vector<Hit>>();
        hits->reserve(1 << 14);
        return [&s, hits](const PlaneQuery& q) {
            hits->clear();
            const K::Plane_3 plane(K::Point_3(q.point[0], q.point[1], q.point[2]),
                                   K::Vector_3(q.normal[0], q.normal[1], q.normal[2]));
            s.cgal->all_intersections(plane, std::back_inserter(*hits));
            Answer answer;
            answer.a = static_cast<double>(hits->size());
            for (const Hit& h : *hits)
                if (const K::Segment_3* seg = boost::get<K::Segment_3>(&h.first))
                    answer.b += std::sqrt(seg->squared_length());
            return answer;
        };
    });
}
#endif

// ---- fan and curtain selections ---------------------------------------------

Answer faceSet(const std::vector<Facetta::VolumeResultS>& found) {
    Answer answer;
    answer.a = static_cast<double>(found.size());
    for (const auto& r : found) answer.b += r.id;
    return answer;
}

void fanOurs(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    struct Worker {
        std::unique_ptr<Facetta::BVHFanTracerI> tracer{Facetta::BVHFactory::createBVHFanTracer()};
        std::vector<Facetta::VolumeResultS> found;
    };
    runBatch(state, s, "fan", {}, s.fans, threads, [&] {
        auto w = std::make_shared<Worker>();
        w->found.reserve(1 << 14);
        w->tracer->setResultContainer(&w->found);
        return [&s, w](const SweepQuery& q) {
            w->found.clear();
            w->tracer->setFan(q.points, q.apex, q.direction);
            s.faceTree->search(w->tracer.get(), nullptr);
            return faceSet(w->found);
        };
    });
}

void curtainOurs(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    struct Worker {
        std::unique_ptr<Facetta::BVHTabCylTracerI> tracer{Facetta::BVHFactory::createBVHTabCylTracer()};
        std::vector<Facetta::VolumeResultS> found;
    };
    runBatch(state, s, "curtain", {}, s.curtains, threads, [&] {
        auto w = std::make_shared<Worker>();
        w->found.reserve(1 << 14);
        w->tracer->setResultContainer(&w->found);
        return [&s, w](const SweepQuery& q) {
            w->found.clear();
            w->tracer->setPolyLine(q.points, q.direction);
            s.faceTree->search(w->tracer.get(), nullptr);
            return faceSet(w->found);
        };
    });
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
K::Point_3 kpoint(const Point3& p) { return K::Point_3(p[0], p[1], p[2]); }

// The fan or curtain as triangles reaching past the mesh: a fan wedge per
// polyline side out to three times the eye distance, a curtain side as two
// triangles one diagonal either way.
void splitSweep(const Scene& s, const SweepQuery& q, bool fan, std::vector<K::Triangle_3>& out) {
    out.clear();
    for (std::size_t k = 0; k + 1 < q.points.size(); ++k) {
        const Point3& p = q.points[k];
        const Point3& r = q.points[k + 1];
        if (fan) {
            out.emplace_back(kpoint(q.apex), kpoint(q.apex + (p - q.apex) * 3.0), kpoint(q.apex + (r - q.apex) * 3.0));
        } else {
            const Point3 reach = q.direction * s.diagonal;
            out.emplace_back(kpoint(p - reach), kpoint(r - reach), kpoint(r + reach));
            out.emplace_back(kpoint(p - reach), kpoint(r + reach), kpoint(p + reach));
        }
    }
}

void sweepCgal(benchmark::State& state, std::string shape, std::size_t n, bool fan, int threads) {
    Scene& s = scene(shape, n);
    struct Worker {
        std::vector<K::Triangle_3> pieces;
        std::vector<CgalTree::Primitive_id> hits;
        std::vector<std::int32_t> ids;
    };
    runBatch(state, s, fan ? "fan" : "curtain", {}, fan ? s.fans : s.curtains, threads, [&] {
        auto w = std::make_shared<Worker>();
        w->hits.reserve(1 << 14);
        w->ids.reserve(1 << 14);
        return [&s, w, fan](const SweepQuery& q) {
            splitSweep(s, q, fan, w->pieces);
            w->hits.clear();
            for (const auto& t : w->pieces) s.cgal->all_intersected_primitives(t, std::back_inserter(w->hits));
            w->ids.clear();
            for (const auto& h : w->hits) w->ids.push_back(static_cast<std::int32_t>(h - s.triangles.cbegin()));
            std::sort(w->ids.begin(), w->ids.end());
            w->ids.erase(std::unique(w->ids.begin(), w->ids.end()), w->ids.end());
            Answer answer;
            answer.a = static_cast<double>(w->ids.size());
            for (std::int32_t id : w->ids) answer.b += id;
            return answer;
        };
    });
}
#endif

// ---- thickness --------------------------------------------------------------

// Range of a thickness command: from 0 to a tenth of the diagonal.
double thicknessReach(const Scene& s) { return 0.1 * s.diagonal; }

void thicknessOurs(benchmark::State& state, std::size_t n, int threads) {
    Scene& s = scene("shell", n);
    const Tolerance tol{1e-6 * s.diagonal, 0.0};
    runBatch(state, s, "thickness", tol, s.allFaces, threads, [&] {
        std::shared_ptr<Facetta::BVHMeasureThicknessConeTracerI> tracer(
            Facetta::BVHFactory::createBVHMeasureThicknessConeTracer());
        tracer->setRangeEnabled(true);
        tracer->setRange(0.0, thicknessReach(s));
        return [&s, tracer](std::int32_t f) {
            const Point3& normal = s.normals[static_cast<std::size_t>(f)];
            tracer->setCone(s.centroids[static_cast<std::size_t>(f)] + normal * 1e-6, -normal, kConeDegrees, false);
            tracer->setSourceFace(f);
            s.faceTree->search(tracer.get(), &s.normals);
            Answer answer;
            tracer->getResult(answer.a, nullptr, nullptr);
            return answer;
        };
    });
}

#ifdef TRIVANTA_BENCH_HAVE_CGAL
void thicknessCgal(benchmark::State& state, std::size_t n, int threads) {
    Scene& s = scene("shell", n);
    const Tolerance tol{1e-6 * s.diagonal, 0.0};
    runBatch(state, s, "thickness", tol, s.allFaces, threads, [&] {
        return [&s](std::int32_t f) {
            const Point3& c = s.centroids[static_cast<std::size_t>(f)];
            const Point3& normal = s.normals[static_cast<std::size_t>(f)];
            const K::Ray_3 ray(kpoint(c), K::Vector_3(-normal[0], -normal[1], -normal[2]));
            const auto own = s.triangles.cbegin() + f;
            Answer answer;
            if (auto hit = s.cgal->first_intersection(ray, [own](CgalTree::Primitive_id id) { return id == own; }))
                if (const K::Point_3* p = boost::get<K::Point_3>(&hit->first)) {
                    const double d = std::sqrt(CGAL::squared_distance(*p, ray.source()));
                    if (d <= thicknessReach(s)) answer.a = d;
                }
            return answer;
        };
    });
}
#endif

// ---- vertex routes ----------------------------------------------------------

void routeOurs(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    runBatch(state, s, "route", {0.0, 1e-9}, s.routes, threads, [&] {
        return [&s, route = std::make_shared<std::vector<std::int32_t>>()](const RouteQuery& q) {
            Answer answer;
            if (Facetta::PolyHedronOperator::findRoute(*route, *s.poly, q.start, q.goal) != 0) return answer;
            for (std::size_t k = 1; k < route->size(); ++k)
                answer.a += point(s, (*route)[k - 1]).distance(point(s, (*route)[k]));
            return answer;
        };
    });
}

// Stops the search when the goal is settled; notes every vertex reached so
// that the maps can be reset there only.
struct GoalVisitor : boost::default_dijkstra_visitor {
    struct Reached {};
    std::int32_t goal = 0;
    std::vector<std::int32_t>* touched = nullptr;
    void discover_vertex(std::int32_t v, const EdgeGraph&) { touched->push_back(v); }
    void examine_vertex(std::int32_t v, const EdgeGraph&) {
        if (v == goal) throw Reached{};
    }
};

void routeBoost(benchmark::State& state, std::string shape, std::size_t n, int threads) {
    Scene& s = scene(shape, n);
    const EdgeGraph& g = edgeGraph(s);
    struct Worker {
        std::vector<double> distance;
        std::vector<std::int32_t> predecessor, touched;
    };
    runBatch(state, s, "route", {0.0, 1e-9}, s.routes, threads, [&] {
        auto w = std::make_shared<Worker>();
        w->distance.assign(boost::num_vertices(g), kInf);
        w->predecessor.resize(boost::num_vertices(g));
        w->touched.reserve(1 << 16);
        return [&g, w](const RouteQuery& q) {
            GoalVisitor visitor;
            visitor.goal = q.goal;
            visitor.touched = &w->touched;
            w->touched.clear();
            w->distance[static_cast<std::size_t>(q.start)] = 0.0;
            Answer answer;
            try {
                boost::dijkstra_shortest_paths_no_color_map_no_init(
                    g, q.start, w->predecessor.data(), w->distance.data(), boost::get(&EdgeWeight::length, g),
                    boost::get(boost::vertex_index, g), std::less<double>(), std::plus<double>(), kInf, 0.0,
                    visitor);
            } catch (const GoalVisitor::Reached&) {
                answer.a = w->distance[static_cast<std::size_t>(q.goal)];
            }
            for (std::int32_t v : w->touched) w->distance[static_cast<std::size_t>(v)] = kInf;
            return answer;
        };
    });
}

// ---- registration -----------------------------------------------------------

void registerAll(bool with10m) {
    std::vector<std::size_t> sizes{1000000};
    if (with10m) sizes.push_back(10000000);
    for (std::size_t n : sizes) {
        const std::string size = "/" + std::to_string(n / 1000000) + "M";
        for (const std::string shape : {"sphere", "heightfield"}) {
            const std::string tag = "/" + shape + size;
            bench::addThreadRows("plane", tag, {
                {"ours", [=](benchmark::State& st, int t) { planeOurs(st, shape, n, t); }},
#ifdef TRIVANTA_BENCH_HAVE_CGAL
                {"cgal", [=](benchmark::State& st, int t) { planeCgal(st, shape, n, t); }},
#endif
            });
            bench::addThreadRows("fan", tag, {
                {"ours", [=](benchmark::State& st, int t) { fanOurs(st, shape, n, t); }},
#ifdef TRIVANTA_BENCH_HAVE_CGAL
                {"cgal", [=](benchmark::State& st, int t) { sweepCgal(st, shape, n, true, t); }},
#endif
            });
            bench::addThreadRows("curtain", tag, {
                {"ours", [=](benchmark::State& st, int t) { curtainOurs(st, shape, n, t); }},
#ifdef TRIVANTA_BENCH_HAVE_CGAL
                {"cgal", [=](benchmark::State& st, int t) { sweepCgal(st, shape, n, false, t); }},
#endif
            });
            bench::addThreadRows("route", tag, {
                {"ours", [=](benchmark::State& st, int t) { routeOurs(st, shape, n, t); }},
                {"boost", [=](benchmark::State& st, int t) { routeBoost(st, shape, n, t); }},
            });
        }
        bench::addThreadRows("thickness", "/shell" + size, {
            {"ours", [=](benchmark::State& st, int t) { thicknessOurs(st, n, t); }},
#ifdef TRIVANTA_BENCH_HAVE_CGAL
            {"cgal", [=](benchmark::State& st, int t) { thicknessCgal(st, n, t); }},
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
