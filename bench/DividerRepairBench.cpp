// Face division and mesh repair against peers and plain references:
//   divide     the boolean's load: 100 k triangles of a grid, each divided
//              by 8 points and 3
//              constraints: a chain entering through one face edge and
//              leaving through another over two inner points, and four
//              free points. Ours makes one face divider per face and calls
//              constrainedDelaunay (the points became mesh vertices before,
//              with addVertices: "add_ms"); CGAL's
//              Constrained_Delaunay_triangulation_2 (exact predicates)
//              triangulates the same face projected onto the divider's
//              plane;
//   face       one face with 1 k and 10 k points: a closed loop of
//              constraints near a circle and free points spread with a
//              minimum spacing, ours against CGAL.
//              The faces lie in z = 0 with dyadic corners and edge points:
//              points on an edge lie exactly on it in the projection plane,
//              and the projection keeps circles, so both sides must give
//              the same triangles (ours tests circles in the face's plane,
//              CGAL in the projection plane: on tilted faces they differ).
//              Division counters: "valid", the share of faces whose
//              triangles number 2 i + b - 2 (i inner, b border points), all
//              face the face's way, sum to its area and carry every
//              constraint; "agree", the share of faces whose triangles are
//              the same as those of the first row of the kind;
//   tjunction  T-junction detection (our cleaner over the whole mesh, open
//              seams only: same loop on, end points excluded, no singular
//              vertices) against a brute-force scan of every boundary vertex
//              against every boundary edge with the same tolerance, on grids
//              of 1 k and 10 k unit cells that are patches of their own,
//              split 1 to 3 times per side at random (one boundary loop per
//              cell, z jittered by 2e-5, tolerance 1e-4). Both sides take
//              the boundary loops from the mesh inside the clock. "agree":
//              the share of junction vertices both found (of those either
//              found);
//   repair     the count and remove passes of the quality repair on a grid
//              of 1 M triangles (10 M with --with_10m; z noise 0.05 on unit
//              cells) with defects injected into every 64th cell, round
//              robin: a face split next to a corner (a short edge and small
//              faces), a face split just inside an edge (a skewed face), a
//              reversed copy of a face and a lone triangle above the grid.
//              Thresholds 1e-2 (height, height / longest edge, edge length).
//              Count rows compare the count with a plain count over the
//              face arrays ("agree" 1 when equal); remove rows run on a
//              fresh copy of the mesh, "agree" 1 when they repaired as many
//              as the plain count found, and "left" is the same plain count
//              afterwards. The skewed pass is a single one that splits a
//              cap's longest edge at its midpoint: at this threshold the
//              halves are still skewed, so "left" is not 0 there.
//
// Every row runs on one thread and is timed on the process CPU clock (the
// cleaner may start OpenMP workers): run under `taskset -c N`.
// The machine may be busy: use --benchmark_repetitions=N and read the min.
//
//   taskset -c 0 build/bench/divider_repair_bench --benchmark_repetitions=3

#include "BenchClock.h"
#include "BenchMain.h"
#include "DividerRepairBenchPeers.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/PolyFaceDivider.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyTjunctionCleanerI.h>
#include <facetta/PolygonFaceS.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <unordered_map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using bench::processSeconds;
using Point3 = Numerix::PointT<double, 3>;
using Tri = std::array<std::int32_t, 3>;

// Plain face arrays, fed to our mesh and to the references alike.
struct Arrays {
    std::vector<Point3> points;
    std::vector<Tri> triangles;
};

std::unique_ptr<Facetta::PolyHedronI> makePoly(const Arrays& a) {
    std::vector<Point3> points = a.points;
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(a.triangles.size());
    for (const Tri& t : a.triangles) faces.emplace_back(t[0], t[1], t[2]);
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

// The effective triangles of a mesh as arrays (vertex ids kept).
Arrays readBack(const Facetta::PolyHedronI& mesh) {
    Arrays a;
    const int slots = mesh.getPointCloudI()->getNumberOfPointSlots();
    a.points.resize(static_cast<std::size_t>(std::max(slots, 0)));
    for (int v = 0; v < slots; ++v) mesh.getCoordinatesOfPoint(v, a.points[static_cast<std::size_t>(v)]);
    std::int32_t f = -1;
    std::int32_t ids[4];
    while (mesh.getNextFace(f) == 0) {
        int n = 0;
        if (mesh.getVerticesOfFace(f, n, ids, true) != 0 || n != 3) continue;
        a.triangles.push_back({ids[0], ids[1], ids[2]});
    }
    return a;
}

using bench::addRow;


// ---- face division ------------------------------------------------------------

using dividerbench::FaceJob;
using dividerbench::FaceTriangles;
using dividerbench::Vec2;
using IdPair = Facetta::PolyFaceDivider::IdPair;

// The projection axes of the divider: the dominant component of the normal
// is dropped.
std::array<int, 2> projectionAxes(const Point3& n) {
    const double a = std::abs(n[0]), b = std::abs(n[1]), c = std::abs(n[2]);
    if (a > b) return a > c ? std::array<int, 2>{1, 2} : std::array<int, 2>{0, 1};
    return c <= b ? std::array<int, 2>{0, 2} : std::array<int, 2>{0, 1};
}

struct DivideJob {
    std::int32_t face = -1;
    Point3 normal;
    std::vector<IdPair> pairs;           // ours: constraints, then free vertices (v, v)
    std::vector<std::int32_t> meshIds;   // local index -> mesh id
    int expectedTriangles = 0;
    FaceJob flat;                        // the peer's projected face
};

struct DivideScene {
    std::string key;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    double tolerance = 0.0, addSeconds = 0.0;
    std::vector<DivideJob> jobs;
    std::vector<FaceTriangles> reference;  // first row's triangles, sorted
    bool haveReference = false;
};

std::unique_ptr<DivideScene> g_divide;

double cross2(const Vec2& a, const Vec2& b, const Vec2& c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

double segmentDistance2(const Vec2& p, const Vec2& a, const Vec2& b) {
    const double ab[2] = {b[0] - a[0], b[1] - a[1]};
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1];
    double t = l2 > 0.0 ? ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / l2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    const double dx = p[0] - a[0] - t * ab[0], dy = p[1] - a[1] - t * ab[1];
    return dx * dx + dy * dy;
}

Vec2 flatten(const Point3& p, const std::array<int, 2>& axes) {
    return {p[axes[0]], p[axes[1]]};
}

// Fills the projected job from the local points (corners first).
void makeFlat(DivideJob& job, const std::vector<Point3>& local, const std::vector<std::pair<int, int>>& constraints) {
    const auto axes = projectionAxes(job.normal);
    for (int k = 0; k < 3; ++k) job.flat.corners[static_cast<std::size_t>(k)] = flatten(local[static_cast<std::size_t>(k)], axes);
    for (std::size_t k = 3; k < local.size(); ++k) job.flat.points.push_back(flatten(local[k], axes));
    job.flat.constraints = constraints;
}

// 100 k grid triangles in z = 0, each with an entering and leaving chain of three
// constraints and four free points.
std::unique_ptr<DivideScene> booleanScene(std::size_t faces) {
    auto s = std::make_unique<DivideScene>();
    const int side = static_cast<int>(std::lround(std::sqrt(static_cast<double>(faces) / 2.0)));
    Arrays grid;
    std::mt19937_64 rng(23);
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) grid.points.emplace_back(i, j, 0.0);
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            const std::int32_t a = j * (side + 1) + i, b = a + 1, c = a + side + 2, d = a + side + 1;
            grid.triangles.push_back({a, b, c});
            grid.triangles.push_back({a, c, d});
        }
    s->mesh = makePoly(grid);
    s->tolerance = Facetta::PolyHedronOperator::getModelTolerance(*s->mesh);

    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> quarter(1, 3), otherEdge(1, 2);
    auto inner = [&](const Point3* c, double margin) {
        double w0, w1, w2;
        do {
            w0 = unit(rng);
            w1 = unit(rng);
            w2 = 1.0 - w0 - w1;
        } while (w0 < margin || w1 < margin || w2 < margin);
        return c[0] * w0 + c[1] * w1 + c[2] * w2;
    };
    std::vector<Point3> allPoints;
    std::vector<std::vector<Point3>> locals;
    std::vector<std::pair<int, int>> chain{{3, 4}, {4, 5}, {5, 6}};
    for (std::size_t f = 0; f < grid.triangles.size(); ++f) {
        const Tri& t = grid.triangles[f];
        const Point3 c[3] = {grid.points[static_cast<std::size_t>(t[0])], grid.points[static_cast<std::size_t>(t[1])],
                             grid.points[static_cast<std::size_t>(t[2])]};
        DivideJob job;
        job.face = static_cast<std::int32_t>(f);
        job.normal = (c[1] - c[0]).cross(c[2] - c[0]);
        job.normal.normalize();
        const auto axes = projectionAxes(job.normal);
        std::vector<Point3> local(c, c + 3);
        // Entering on edge 0, leaving on edge 1 or 2, at a quarter, a half or
        // three quarters: exact in binary.
        const Point3 enter = c[0] + (c[1] - c[0]) * (quarter(rng) / 4.0);
        const int e = otherEdge(rng);
        const Point3 leave = c[e] + (c[(e + 1) % 3] - c[e]) * (quarter(rng) / 4.0);
        const Vec2 e2a = flatten(enter, axes), e2b = flatten(leave, axes);
        const Vec2 dir{e2b[0] - e2a[0], e2b[1] - e2a[1]};
        const double span = dir[0] * dir[0] + dir[1] * dir[1];
        auto along = [&](const Point3& p) {
            const Vec2 q = flatten(p, axes);
            return ((q[0] - e2a[0]) * dir[0] + (q[1] - e2a[1]) * dir[1]) / span;
        };
        Point3 i1, i2;
        for (;;) {
            i1 = inner(c, 0.08);
            i2 = inner(c, 0.08);
            double s1 = along(i1), s2 = along(i2);
            if (s1 > s2) {
                std::swap(i1, i2);
                std::swap(s1, s2);
            }
            if (s1 > 0.1 && s2 < 0.9 && s2 - s1 > 0.1) break;
        }
        local.insert(local.end(), {enter, i1, i2, leave});
        while (local.size() < 11) {
            const Point3 p = inner(c, 0.05);
            const Vec2 q = flatten(p, axes);
            bool ok = true;
            for (int k = 3; ok && k < 6; ++k)
                ok = segmentDistance2(q, flatten(local[static_cast<std::size_t>(k)], axes),
                                      flatten(local[static_cast<std::size_t>(k + 1)], axes)) > 4e-4;
            for (std::size_t k = 3; ok && k < local.size(); ++k) ok = p.distance(local[k]) > 0.02;
            if (ok) local.push_back(p);
        }
        job.expectedTriangles = 2 * 6 + 2 + 1;
        makeFlat(job, local, chain);
        allPoints.insert(allPoints.end(), local.begin() + 3, local.end());
        s->jobs.push_back(std::move(job));
    }

    // The points become mesh vertices as a caller of the divider makes them.
    std::unique_ptr<Facetta::BVHPointI> tree(Facetta::BVHFactory::createBVHPoint(s->mesh->getPointCloudI()));
    tree->create(10, 2147483647, 1);
    std::vector<std::int32_t> ids;
    const double t0 = processSeconds();
    Facetta::PolyFaceDivider::addVertices(s->mesh.get(), allPoints, s->tolerance / 32.0, tree.get(), ids);
    s->addSeconds = processSeconds() - t0;
    for (std::size_t f = 0; f < s->jobs.size(); ++f) {
        DivideJob& job = s->jobs[f];
        const Tri& t = grid.triangles[f];
        job.meshIds = {t[0], t[1], t[2]};
        for (int k = 0; k < 8; ++k) job.meshIds.push_back(ids[8 * f + static_cast<std::size_t>(k)]);
        for (const auto& [a, b] : chain)
            job.pairs.emplace_back(job.meshIds[static_cast<std::size_t>(a)], job.meshIds[static_cast<std::size_t>(b)]);
        for (int k = 7; k < 11; ++k)
            job.pairs.emplace_back(job.meshIds[static_cast<std::size_t>(k)], job.meshIds[static_cast<std::size_t>(k)]);
    }
    return s;
}

// One triangle in z = 0 with n points: a closed loop of constraints near a
// circle and free points at least a third of the mean spacing apart.
std::unique_ptr<DivideScene> singleFaceScene(int n) {
    auto s = std::make_unique<DivideScene>();
    auto lifted = [](double x, double y) { return Point3(x, y, 0.0); };
    std::vector<Point3> local{lifted(0, 0), lifted(128, 0), lifted(0, 128)};
    const double area = 0.5 * 128 * 128;
    const double spacing = std::sqrt(area / n);
    const double cx = 37.5, cy = 37.5, radius = 25.0;
    const int m = static_cast<int>(std::lround(2.0 * 3.141592653589793 * radius / spacing));
    std::vector<std::pair<int, int>> loop;
    std::mt19937_64 rng(31);
    // Off the circle by up to 5 % of the spacing: no four points on one circle.
    std::uniform_real_distribution<double> wobble(-0.05 * spacing, 0.05 * spacing);
    for (int k = 0; k < m; ++k) {
        const double phi = 2.0 * 3.141592653589793 * k / m, r = radius + wobble(rng);
        local.push_back(lifted(cx + r * std::cos(phi), cy + r * std::sin(phi)));
        loop.emplace_back(3 + k, 3 + (k + 1) % m);
    }
    const double gap = spacing / 3.0;
    std::uniform_real_distribution<double> coord(0.0, 128.0);
    std::unordered_map<std::int64_t, std::vector<std::size_t>> cells;
    auto cellOf = [&](double x, double y) {
        return (static_cast<std::int64_t>(x / gap) << 20) + static_cast<std::int64_t>(y / gap);
    };
    auto free = [&](double x, double y) {
        const auto ix = static_cast<std::int64_t>(x / gap), iy = static_cast<std::int64_t>(y / gap);
        for (std::int64_t dx = -1; dx <= 1; ++dx)
            for (std::int64_t dy = -1; dy <= 1; ++dy) {
                auto it = cells.find(((ix + dx) << 20) + iy + dy);
                if (it == cells.end()) continue;
                for (std::size_t k : it->second)
                    if (std::hypot(local[k][0] - x, local[k][1] - y) < gap) return false;
            }
        return true;
    };
    for (std::size_t k = 3; k < local.size(); ++k) cells[cellOf(local[k][0], local[k][1])].push_back(k);
    while (static_cast<int>(local.size()) < 3 + n) {
        const double x = coord(rng), y = coord(rng);
        if (x < gap || y < gap || x + y > 128.0 - 1.5 * gap) continue;
        if (std::abs(std::hypot(x - cx, y - cy) - radius) < gap + 0.1) continue;
        if (!free(x, y)) continue;
        cells[cellOf(x, y)].push_back(local.size());
        local.push_back(lifted(x, y));
    }
    s->mesh.reset(Facetta::PolyHedronFactory::createPolyHedron(3, static_cast<int>(local.size())));
    for (const Point3& p : local) {
        std::int32_t id = -1;
        s->mesh->createVertex(p, id, -1);
    }
    std::int32_t face = -1;
    s->mesh->createFace(std::vector<std::int32_t>{0, 1, 2}, face, -1);
    s->tolerance = Facetta::PolyHedronOperator::getModelTolerance(*s->mesh);
    DivideJob job;
    job.face = face;
    job.normal = (local[1] - local[0]).cross(local[2] - local[0]);
    job.normal.normalize();
    for (std::size_t k = 0; k < local.size(); ++k) job.meshIds.push_back(static_cast<std::int32_t>(k));
    for (const auto& [a, b] : loop) job.pairs.emplace_back(a, b);
    for (int k = 3 + m; k < 3 + n; ++k) job.pairs.emplace_back(k, k);
    job.expectedTriangles = 2 * n + 1;
    makeFlat(job, local, loop);
    s->jobs.push_back(std::move(job));
    return s;
}

DivideScene& divideScene(const std::string& kind, int size) {
    const std::string key = kind + std::to_string(size);
    if (g_divide && g_divide->key == key) return *g_divide;
    g_divide.reset();
    g_divide = kind == "divide" ? booleanScene(static_cast<std::size_t>(size)) : singleFaceScene(size);
    g_divide->key = key;
    return *g_divide;
}

// The triangles cover the face once, all turned its way, with every
// constraint among their edges.
bool validDivision(const DivideJob& job, const FaceTriangles& tris) {
    if (static_cast<int>(tris.size()) != job.expectedTriangles) return false;
    const FaceJob& f = job.flat;
    auto at = [&](int k) -> const Vec2& {
        return k < 3 ? f.corners[static_cast<std::size_t>(k)] : f.points[static_cast<std::size_t>(k - 3)];
    };
    const double faceArea = cross2(f.corners[0], f.corners[1], f.corners[2]);
    double sum = 0.0;
    std::set<std::pair<int, int>> edges;
    for (const auto& t : tris) {
        const double a = cross2(at(t[0]), at(t[1]), at(t[2]));
        if (!(a * faceArea > 0.0)) return false;
        sum += a;
        for (int k = 0; k < 3; ++k) {
            const int u = t[static_cast<std::size_t>(k)], v = t[static_cast<std::size_t>((k + 1) % 3)];
            edges.emplace(std::min(u, v), std::max(u, v));
        }
    }
    if (std::abs(sum - faceArea) > 1e-9 * std::abs(faceArea)) return false;
    for (const auto& [a, b] : f.constraints)
        if (!edges.count({std::min(a, b), std::max(a, b)})) return false;
    return true;
}

void sortTriangles(FaceTriangles& tris) {
    for (auto& t : tris) std::sort(t.begin(), t.end());
    std::sort(tris.begin(), tris.end());
}

void divideRow(benchmark::State& state, const std::string& kind, int size, bool ours) {
    DivideScene& s = divideScene(kind, size);
    std::vector<FaceTriangles> results(s.jobs.size());
    double seconds = 0.0;
    int failures = 0;
    for (auto _ : state) {
        failures = 0;
        if (ours) {
            std::vector<std::vector<Facetta::PolygonFaceS>> faces(s.jobs.size());
            std::vector<Facetta::EdgeDivisionS> divisions;
            const double t0 = processSeconds();
            for (std::size_t j = 0; j < s.jobs.size(); ++j) {
                const DivideJob& job = s.jobs[j];
                Facetta::PolyFaceDivider divider(s.mesh.get(), s.tolerance, job.normal);
                if (divider.constrainedDelaunay(job.face, job.pairs, faces[j], divisions) != 0) ++failures;
            }
            seconds = processSeconds() - t0;
            // Back to local indices, outside the clock.
            for (std::size_t j = 0; j < s.jobs.size(); ++j) {
                const auto& ids = s.jobs[j].meshIds;
                auto local = [&](std::int32_t id) {
                    if (static_cast<std::size_t>(id) < ids.size() && ids[static_cast<std::size_t>(id)] == id) return id;
                    return static_cast<std::int32_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
                };
                results[j].clear();
                for (const auto& f : faces[j]) results[j].push_back({local(f[0]), local(f[1]), local(f[2])});
            }
        } else {
            std::vector<FaceJob> flat;
            flat.reserve(s.jobs.size());
            for (const DivideJob& job : s.jobs) flat.push_back(job.flat);
            seconds = dividerbench::cgalDivide(flat, results);
        }
        state.SetIterationTime(seconds);
    }
    std::size_t valid = 0, triangles = 0;
    for (std::size_t j = 0; j < s.jobs.size(); ++j) {
        if (validDivision(s.jobs[j], results[j])) ++valid;
        triangles += results[j].size();
        sortTriangles(results[j]);
    }
    if (!s.haveReference) {
        s.reference = results;
        s.haveReference = true;
    }
    std::size_t alike = 0;
    for (std::size_t j = 0; j < s.jobs.size(); ++j)
        if (results[j] == s.reference[j]) ++alike;
    const auto n = static_cast<double>(s.jobs.size());
    state.counters["faces"] = n;
    state.counters["triangles"] = static_cast<double>(triangles);
    state.counters["us_per_face"] = seconds * 1e6 / n;
    state.counters["failed"] = failures;
    state.counters["valid"] = static_cast<double>(valid) / n;
    state.counters["agree"] = static_cast<double>(alike) / n;
    if (ours && kind == "divide") state.counters["add_ms"] = s.addSeconds * 1e3;
}

// ---- T-junctions ------------------------------------------------------------

constexpr double kTjTolerance = 1e-4;

// nx by ny unit cells, each a patch of its own split into k x k squares of
// two triangles (k from 1 to 3 at random), so that the seams between cells of
// different k carry T-junctions.
Arrays cellPatches(int nx, int ny, unsigned seed, double jitter) {
    Arrays m;
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> pick(1, 3);
    std::uniform_real_distribution<double> dz(-jitter, jitter);
    for (int cy = 0; cy < ny; ++cy)
        for (int cx = 0; cx < nx; ++cx) {
            const int k = pick(rng);
            const auto base = static_cast<std::int32_t>(m.points.size());
            for (int j = 0; j <= k; ++j)
                for (int i = 0; i <= k; ++i)
                    m.points.emplace_back(cx + static_cast<double>(i) / k, cy + static_cast<double>(j) / k, dz(rng));
            for (int j = 0; j < k; ++j)
                for (int i = 0; i < k; ++i) {
                    const std::int32_t a = base + j * (k + 1) + i;
                    m.triangles.push_back({a, a + 1, a + k + 2});
                    m.triangles.push_back({a, a + k + 2, a + k + 1});
                }
        }
    return m;
}

struct TjScene {
    int loops = 0;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    std::vector<std::int32_t> reference;  // first row's junction vertices
    bool haveReference = false;
};

std::unique_ptr<TjScene> g_tj;

TjScene& tjScene(int loops) {
    if (g_tj && g_tj->loops == loops) return *g_tj;
    g_tj.reset();
    auto s = std::make_unique<TjScene>();
    s->loops = loops;
    const int nx = loops >= 10000 ? 100 : 40;
    s->mesh = makePoly(cellPatches(nx, loops / nx, 11u, 2e-5));
    g_tj = std::move(s);
    return *g_tj;
}

// A vertex sits on an edge when it lies within tolerance of the segment but
// farther than tolerance from both of its ends.
bool onEdgeInside(const double* p, const double* a, const double* b, double tolerance) {
    const double t2 = tolerance * tolerance;
    const double ap[3] = {p[0] - a[0], p[1] - a[1], p[2] - a[2]};
    const double da2 = ap[0] * ap[0] + ap[1] * ap[1] + ap[2] * ap[2];
    if (da2 <= t2) return false;
    const double bp[3] = {p[0] - b[0], p[1] - b[1], p[2] - b[2]};
    if (bp[0] * bp[0] + bp[1] * bp[1] + bp[2] * bp[2] <= t2) return false;
    const double ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double l2 = ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2];
    const double dot = ap[0] * ab[0] + ap[1] * ab[1] + ap[2] * ab[2];
    if (!(l2 > 0.0) || dot <= 0.0 || dot >= l2) return false;
    const double s = dot / l2;
    const double f[3] = {ap[0] - s * ab[0], ap[1] - s * ab[1], ap[2] - s * ab[2]};
    return f[0] * f[0] + f[1] * f[1] + f[2] * f[2] <= t2;
}

// Every boundary vertex against every boundary edge of every loop.
std::vector<std::int32_t> bruteForceJunctions(const Facetta::PolyHedronI& mesh, double tolerance) {
    std::vector<Facetta::PolyLoopI*> loops;
    mesh.getOutLoops(loops);
    struct Edge {
        std::int32_t from, to;
    };
    std::vector<Edge> edges;
    std::vector<std::int32_t> vertices;
    std::vector<std::int32_t> ids;
    for (Facetta::PolyLoopI* l : loops) {
        ids.clear();
        l->getVertexIds(ids);
        for (std::size_t k = 0; k < ids.size(); ++k) {
            vertices.push_back(ids[k]);
            edges.push_back({ids[k], ids[(k + 1) % ids.size()]});
        }
        delete l;
    }
    std::sort(vertices.begin(), vertices.end());
    vertices.erase(std::unique(vertices.begin(), vertices.end()), vertices.end());
    std::vector<std::int32_t> found;
    for (std::int32_t v : vertices) {
        const double* p = mesh.getPointerOfPoint(v);
        for (const Edge& e : edges) {
            if (v == e.from || v == e.to) continue;
            if (onEdgeInside(p, mesh.getPointerOfPoint(e.from), mesh.getPointerOfPoint(e.to), tolerance)) {
                found.push_back(v);
                break;
            }
        }
    }
    return found;
}

void tjunctionRow(benchmark::State& state, int loops, bool ours) {
    TjScene& s = tjScene(loops);
    const double model = Facetta::PolyHedronOperator::getModelTolerance(*s.mesh);
    const double tolerance = std::max(kTjTolerance, model / 128.0);
    std::vector<std::int32_t> found;
    double seconds = 0.0;
    int status = 0;
    for (auto _ : state) {
        if (ours) {
            std::unique_ptr<Facetta::PolyTjunctionCleanerI> cleaner(Facetta::createTjunctionCleaner());
            const double t0 = processSeconds();
            cleaner->setPolyHedron(s.mesh.get());
            cleaner->setTolerance(kTjTolerance);
            cleaner->detect(true, true, false);
            seconds = processSeconds() - t0;
            status = cleaner->getStatus();
            found = *cleaner->getTJVertices();
            for (Facetta::PolyLoopI* l : *cleaner->getLoops()) delete l;
        } else {
            const double t0 = processSeconds();
            found = bruteForceJunctions(*s.mesh, tolerance);
            seconds = processSeconds() - t0;
        }
        state.SetIterationTime(seconds);
    }
    if (!s.haveReference) {
        s.reference = found;
        s.haveReference = true;
    }
    std::vector<std::int32_t> both, either;
    std::set_intersection(found.begin(), found.end(), s.reference.begin(), s.reference.end(),
                          std::back_inserter(both));
    std::set_union(found.begin(), found.end(), s.reference.begin(), s.reference.end(), std::back_inserter(either));
    state.counters["loops"] = loops;
    state.counters["junctions"] = static_cast<double>(found.size());
    state.counters["status"] = status;
    state.counters["agree"] = either.empty() ? 1.0 : static_cast<double>(both.size()) / static_cast<double>(either.size());
}

// ---- quality repair ---------------------------------------------------------

constexpr double kRepairThreshold = 1e-2;
constexpr int kDefectSpacing = 8;  // one defect cell in 8 x 8

// Plain counts over face arrays by the definitions of the repair.
struct PlainCounts {
    int smallFaces = 0, shortEdges = 0, skewedFaces = 0, duplicates = 0, loneFaces = 0;
};

PlainCounts plainCounts(const Arrays& m);

struct RepairScene {
    std::size_t size = 0;
    Arrays arrays;
    PlainCounts counts;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
};

std::unique_ptr<RepairScene> g_repair;

// Grid of unit cells with z noise and defects in every 64th cell (the cells
// around a defect stay whole, so the defects never touch).
Arrays defectGrid(std::size_t triangles) {
    const int side = std::max(8, static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / 2.0))));
    Arrays m;
    std::mt19937_64 rng(5);
    std::uniform_real_distribution<double> dz(-0.05, 0.05);
    m.points.reserve(static_cast<std::size_t>(side + 1) * static_cast<std::size_t>(side + 1));
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) m.points.emplace_back(i, j, dz(rng));
    auto vertex = [&](int i, int j) { return static_cast<std::int32_t>(j * (side + 1) + i); };
    auto newVertex = [&](const Point3& p) {
        m.points.push_back(p);
        return static_cast<std::int32_t>(m.points.size() - 1);
    };
    int kind = 0;
    for (int cy = 0; cy < side; ++cy)
        for (int cx = 0; cx < side; ++cx) {
            const std::int32_t a = vertex(cx, cy), b = vertex(cx + 1, cy), c = vertex(cx + 1, cy + 1),
                               d = vertex(cx, cy + 1);
            m.triangles.push_back({a, c, d});
            const bool defect = cx % kDefectSpacing == kDefectSpacing / 2 && cy % kDefectSpacing == kDefectSpacing / 2;
            if (!defect) {
                m.triangles.push_back({a, b, c});
                continue;
            }
            const Point3 pa = m.points[static_cast<std::size_t>(a)], pb = m.points[static_cast<std::size_t>(b)],
                         pc = m.points[static_cast<std::size_t>(c)];
            switch (kind++ % 4) {
            case 0: {  // split next to a: short edge a-p, small faces
                const std::int32_t p = newVertex(pa + (pb - pa) * 1e-3 + (pc - pa) * 1e-3);
                m.triangles.push_back({a, b, p});
                m.triangles.push_back({b, c, p});
                m.triangles.push_back({c, a, p});
                break;
            }
            case 1: {  // split just inside a-b: skewed face (a, b, p)
                const Point3 mid = (pa + pb) * 0.5;
                const std::int32_t p = newVertex(mid + (pc - mid) * 1e-3);
                m.triangles.push_back({a, b, p});
                m.triangles.push_back({b, c, p});
                m.triangles.push_back({c, a, p});
                break;
            }
            case 2:  // reversed copy glued back to back
                m.triangles.push_back({a, b, c});
                m.triangles.push_back({a, c, b});
                break;
            default: {  // a lone triangle above the cell
                m.triangles.push_back({a, b, c});
                const Point3 up(0.0, 0.0, 5.0);
                const std::int32_t x = newVertex(pa + up), y = newVertex(pb + up), z = newVertex(pc + up);
                m.triangles.push_back({x, y, z});
                break;
            }
            }
        }
    return m;
}

RepairScene& repairScene(std::size_t size) {
    if (g_repair && g_repair->size == size) return *g_repair;
    g_repair.reset();
    auto s = std::make_unique<RepairScene>();
    s->size = size;
    s->arrays = defectGrid(size);
    s->counts = plainCounts(s->arrays);
    s->mesh = makePoly(s->arrays);
    g_repair = std::move(s);
    return *g_repair;
}

double height(const Arrays& m, const Tri& t, double* longest) {
    const Point3& a = m.points[static_cast<std::size_t>(t[0])];
    const Point3& b = m.points[static_cast<std::size_t>(t[1])];
    const Point3& c = m.points[static_cast<std::size_t>(t[2])];
    const double l = std::max({a.distance(b), b.distance(c), c.distance(a)});
    *longest = l;
    return l > 0.0 ? (b - a).cross(c - a).length() / l : 0.0;
}

PlainCounts plainCounts(const Arrays& m) {
    PlainCounts c;
    std::vector<std::uint64_t> edges;
    std::vector<std::array<std::int32_t, 3>> sorted;
    std::vector<int> use(m.points.size(), 0);  // faces per vertex, for lone triangles
    for (const Tri& t : m.triangles) {
        double longest = 0.0;
        const double h = height(m, t, &longest);
        if (h <= kRepairThreshold) ++c.smallFaces;
        if (h <= kRepairThreshold * longest) ++c.skewedFaces;
        for (int k = 0; k < 3; ++k) {
            const std::int32_t u = t[static_cast<std::size_t>(k)], v = t[static_cast<std::size_t>((k + 1) % 3)];
            edges.push_back((static_cast<std::uint64_t>(std::max(u, v)) << 32) | static_cast<std::uint32_t>(std::min(u, v)));
            ++use[static_cast<std::size_t>(u)];
        }
        Tri s = t;
        std::sort(s.begin(), s.end());
        sorted.push_back(s);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    for (std::uint64_t e : edges) {
        const auto u = static_cast<std::int32_t>(e >> 32), v = static_cast<std::int32_t>(e & 0xffffffffu);
        if (m.points[static_cast<std::size_t>(u)].distance(m.points[static_cast<std::size_t>(v)]) <= kRepairThreshold)
            ++c.shortEdges;
    }
    std::sort(sorted.begin(), sorted.end());
    for (std::size_t k = 1; k < sorted.size(); ++k)
        if (sorted[k] == sorted[k - 1]) ++c.duplicates;
    for (const Tri& t : m.triangles)
        if (use[static_cast<std::size_t>(t[0])] == 1 && use[static_cast<std::size_t>(t[1])] == 1 &&
            use[static_cast<std::size_t>(t[2])] == 1)
            ++c.loneFaces;
    return c;
}

enum class Pass { CountSmallFace, CountSmallEdge, RemoveSmallEdge, CountSkewed, RemoveSkewed, CountUpsideDown,
                  RemoveUpsideDown, RemoveOrphaned };

// The plain count that a pass answers or clears.
int expectedOf(Pass pass, const PlainCounts& c) {
    switch (pass) {
    case Pass::CountSmallFace: return c.smallFaces;
    case Pass::CountSmallEdge:
    case Pass::RemoveSmallEdge: return c.shortEdges;
    case Pass::CountSkewed:
    case Pass::RemoveSkewed: return c.skewedFaces;
    case Pass::CountUpsideDown:
    case Pass::RemoveUpsideDown: return c.duplicates;
    case Pass::RemoveOrphaned: return c.loneFaces;
    }
    return 0;
}

bool removes(Pass pass) {
    return pass == Pass::RemoveSmallEdge || pass == Pass::RemoveSkewed || pass == Pass::RemoveUpsideDown ||
           pass == Pass::RemoveOrphaned;
}

void repairRow(benchmark::State& state, std::size_t size, Pass pass) {
    RepairScene& s = repairScene(size);
    using Op = Facetta::PolyHedronOperator;
    int status = 0, count = 0;
    double seconds = 0.0;
    std::unique_ptr<Facetta::PolyHedronI> work;
    for (auto _ : state) {
        work.reset();
        if (removes(pass)) work.reset(Facetta::PolyHedronFactory::createPolyHedron(*s.mesh, false));
        Facetta::PolyHedronI& mesh = removes(pass) ? *work : *s.mesh;
        std::vector<std::int32_t> faces, around;
        std::vector<Facetta::PolyEdgeS> edges;
        int extra = 0;
        const double t0 = processSeconds();
        switch (pass) {
        case Pass::CountSmallFace: status = Op::countSmallFace(mesh, kRepairThreshold, count, &faces, &around, nullptr); break;
        case Pass::CountSmallEdge: status = Op::countSmallEdge(mesh, kRepairThreshold, count, &edges, &faces, nullptr); break;
        case Pass::RemoveSmallEdge: status = Op::removeSmallEdge(mesh, kRepairThreshold, count, extra, &faces, nullptr); break;
        case Pass::CountSkewed: status = Op::countSkewedFace(mesh, kRepairThreshold, count, &faces, &around); break;
        case Pass::RemoveSkewed: status = Op::removeSkewedFace(mesh, kRepairThreshold, count, &faces); break;
        case Pass::CountUpsideDown: status = Op::countUpsideDown(mesh, count, &faces, &around); break;
        case Pass::RemoveUpsideDown: status = Op::removeUpsideDown(mesh, count, &around); break;
        case Pass::RemoveOrphaned: {
            const int before = mesh.getNumberOfFaces();
            status = Op::removeOrphanedShell(mesh);
            count = before - mesh.getNumberOfFaces();
            break;
        }
        }
        seconds = processSeconds() - t0;
        state.SetIterationTime(seconds);
    }
    const int expected = expectedOf(pass, s.counts);
    state.counters["faces"] = static_cast<double>(s.arrays.triangles.size());
    state.counters["ns_per_face"] = seconds * 1e9 / static_cast<double>(s.arrays.triangles.size());
    state.counters["status"] = status;
    state.counters["found"] = count;
    state.counters["expected"] = expected;
    if (removes(pass)) {
        const int left = expectedOf(pass, plainCounts(readBack(*work)));
        state.counters["left"] = left;
        state.counters["agree"] = status == 0 && count == expected ? 1.0 : 0.0;
    } else {
        state.counters["agree"] = status == 0 && count == expected ? 1.0 : 0.0;
    }
}

// ---- registration -----------------------------------------------------------

void registerAll(bool with10m) {
    const std::vector<std::pair<std::string, int>> divisions{{"divide", 100000}, {"face", 1000}, {"face", 10000}};
    for (const auto& [kind, size] : divisions) {
        const std::string tag = "/" + std::to_string(size / 1000) + "k";
        addRow(kind + "/ours" + tag, [kind = kind, size = size](benchmark::State& st) { divideRow(st, kind, size, true); });
        if (dividerbench::haveCgal())
            addRow(kind + "/cgal" + tag,
                [kind = kind, size = size](benchmark::State& st) { divideRow(st, kind, size, false); });
    }
    for (int loops : {1000, 10000}) {
        const std::string tag = "/" + std::to_string(loops / 1000) + "k";
        addRow("tjunction/ours" + tag, [=](benchmark::State& st) { tjunctionRow(st, loops, true); });
        addRow("tjunction/brute" + tag, [=](benchmark::State& st) { tjunctionRow(st, loops, false); });
    }
    std::vector<std::size_t> sizes{1000000};
    if (with10m) sizes.push_back(10000000);
    const std::vector<std::pair<std::string, Pass>> passes{
        {"count_small_face", Pass::CountSmallFace}, {"count_small_edge", Pass::CountSmallEdge},
        {"remove_small_edge", Pass::RemoveSmallEdge}, {"count_skewed", Pass::CountSkewed},
        {"remove_skewed", Pass::RemoveSkewed},       {"count_upside_down", Pass::CountUpsideDown},
        {"remove_upside_down", Pass::RemoveUpsideDown}, {"remove_orphaned_shell", Pass::RemoveOrphaned}};
    for (std::size_t n : sizes) {
        const std::string size = "/" + std::to_string(n / 1000000) + "M";
        for (const auto& [name, pass] : passes)
            addRow("repair/" + name + size, [n, pass = pass](benchmark::State& st) { repairRow(st, n, pass); });
    }
}

} // namespace

int main(int argc, char** argv) {
    const int status = bench::runBenchmarkMain(argc, argv, registerAll);
    g_divide.reset();
    g_tj.reset();
    g_repair.reset();
    return status;
}
