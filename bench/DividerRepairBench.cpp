// Face division and mesh repair against peers and plain references:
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
#include <cstring>
#include <functional>
#include <map>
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

double minimum(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

void add(const std::string& name, std::function<void(benchmark::State&)> fn) {
    benchmark::RegisterBenchmark(name.c_str(), [fn](benchmark::State& st) { fn(st); })
        ->Iterations(1)
        ->UseManualTime()
        ->ComputeStatistics("min", minimum)
        ->Unit(benchmark::kMillisecond);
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
    for (int loops : {1000, 10000}) {
        const std::string tag = "/" + std::to_string(loops / 1000) + "k";
        add("tjunction/ours" + tag, [=](benchmark::State& st) { tjunctionRow(st, loops, true); });
        add("tjunction/brute" + tag, [=](benchmark::State& st) { tjunctionRow(st, loops, false); });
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
            add("repair/" + name + size, [n, pass = pass](benchmark::State& st) { repairRow(st, n, pass); });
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
    g_tj.reset();
    g_repair.reset();
    return 0;
}
