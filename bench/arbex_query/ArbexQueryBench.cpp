// Nearest-point queries on a shell of 32 x 32 = 1024 plane faces: the object
// tree's point tracer (mode 7: faces, edges and vertices) beside Open
// CASCADE's BRepExtrema_DistShapeShape on the twin compound, one thread.
// The tile rows mesh the faces on uv grids the way the tests do it and trace
// with the tracer directly; the build row times that meshing and the
// triangle tree.
// The peer takes much longer per query, so its row runs the first
// --peer_queries points (default 2 000) of the same sequence; compare the
// rows by their us_per_query counters. Before timing, the distances are
// compared on those points (mismatches: differences above the tolerance).
//
//   arbex_query_bench [--queries=N] [--peer_queries=N] [benchmark flags]
//
// The torus rows do the same on the tessellation benchmark's closed torus of
// 1,000 bicubic patches, indexed by the object tree itself: torus/update/ours
// times adding the shell and update (meshing every face and building the
// trees), torus/query/ours the traces, torus/query/occt the peer on the
// sewn twin shell.
//
// Rows: build/ours, query/ours, query/occt, torus/update/ours,
// torus/query/ours, torus/query/occt. Counters: queries, us_per_query,
// compared, mismatches, max_difference.
#include "ArbexQueryBenchPeers.h"
#include "ArbexTorusOurs.h"

#include "BVHFixtures.h"
#include "BenchMain.h"

#include <arbex/TopologicalFactory.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplBVHNearestTracerI.h>
#include <arbex/TplBVHObjectI.h>
#include <arbex/TplFaceI.h>
#include <ioxen/CDAOTemporaryManagerFactory.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using P3 = Numerix::PointT<double, 3>;
constexpr int kTiles = 32;
constexpr double kTolerance = 1e-6;
int g_queries = 1000000;
int g_peerQueries = 2000;

struct Ours {
    std::unique_ptr<Arbex::TopologicalManagerI> manager;
    ArbexTest::GridFaces grid;
};

std::unique_ptr<Ours> buildOurs() {
    auto ours = std::make_unique<Ours>();
    ours->manager.reset(Ioxen::CDAOTemporaryManagerFactory::CreateTemporaryTopologicalManager(1e-3));
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    for (int j = 0; j < kTiles; ++j)
        for (int i = 0; i < kTiles; ++i) {
            Arbex::TplFaceI* face = Arbex::TopologicalFactory::createTplFace(
                *ours->manager, Vectora::GeometricFactory::createGeoPlane(origin, normal, u),
                Numerix::AABBT<double, 2>(Numerix::PointT<double, 2>(i, j), Numerix::PointT<double, 2>(i + 1, j + 1)),
                Arbex::eFaceSideTop);
            if (!face || !ours->grid.add(*face, 2)) return nullptr;
        }
    if (!ours->grid.build()) return nullptr;
    return ours;
}

std::vector<P3> queryPoints(int n) {
    std::mt19937 random(17);
    std::uniform_real_distribution<double> xy(-2.0, kTiles + 2.0), z(-3.0, 3.0);
    std::vector<P3> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points.push_back(P3(xy(random), xy(random), z(random)));
    return points;
}

double ourDistance(Ours& ours, Arbex::TplBVHNearestTracerI& tracer, std::vector<Arbex::TplBVHNearestResultS>& out,
                   const P3& p) {
    out.clear();
    tracer.setQueryPoint(p);
    if (ours.grid.trace(tracer, *ours.manager) != 0 || out.empty()) return -1.0;
    return std::sqrt(out.front().squaredDistance);
}

std::vector<P3> torusPoints(int n) {
    std::mt19937 random(23);
    std::uniform_real_distribution<double> xy(-4.5, 4.5), z(-1.5, 1.5);
    std::vector<P3> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) points.push_back(P3(xy(random), xy(random), z(random)));
    return points;
}

// Our torus indexed by an object tree, updated.
struct IndexedTorus {
    arbexbench::OurTorus torus;
    std::unique_ptr<Arbex::TplBVHObjectI> object;
};

std::unique_ptr<IndexedTorus> indexTorus() {
    auto ours = std::make_unique<IndexedTorus>();
    ours->torus = arbexbench::buildOurs(arbexbench::TorusSpec{});
    if (!ours->torus.shell) return nullptr;
    ours->object.reset(Arbex::TplBVHFactory::createBVHObject(*ours->torus.manager));
    if (!ours->object || !ours->object->add(*ours->torus.shell) || ours->object->update() != Arbex::eTplSuccess)
        return nullptr;
    return ours;
}

double torusDistance(IndexedTorus& ours, Arbex::TplBVHNearestTracerI& tracer,
                     std::vector<Arbex::TplBVHNearestResultS>& out, const P3& p) {
    out.clear();
    tracer.setQueryPoint(p);
    if (ours.object->trace(tracer) != Arbex::eTplSuccess || out.empty()) return -1.0;
    return std::sqrt(out.front().squaredDistance);
}

// Times count queries per iteration (query(i) gives a distance), with the
// time per query as a counter.
template <class Query>
void timeQueries(benchmark::State& st, std::size_t count, Query query) {
    for (auto _ : st) {
        double sum = 0.0;
        const double t0 = bench::processSeconds();
        for (std::size_t i = 0; i < count; ++i) sum += query(i);
        const double seconds = bench::processSeconds() - t0;
        st.SetIterationTime(seconds);
        st.counters["us_per_query"] = 1e6 * seconds / static_cast<double>(count);
        benchmark::DoNotOptimize(sum);
    }
    st.counters["queries"] = static_cast<double>(count);
}

void registerTorusRows() {
    auto points = std::make_shared<std::vector<P3>>(torusPoints(g_queries));

    bench::addRow("torus/update/ours", [](benchmark::State& st) {
        arbexbench::OurTorus torus = arbexbench::buildOurs(arbexbench::TorusSpec{});
        if (!torus.shell) {
            st.SkipWithError("the torus could not be built");
            return;
        }
        for (auto _ : st) {
            const double t0 = bench::processSeconds();
            std::unique_ptr<Arbex::TplBVHObjectI> object(Arbex::TplBVHFactory::createBVHObject(*torus.manager));
            const bool ok = object->add(*torus.shell) && object->update() == Arbex::eTplSuccess;
            st.SetIterationTime(bench::processSeconds() - t0);
            if (!ok) st.SkipWithError("the object tree could not be updated");
        }
    });

    bench::addRow("torus/query/ours", [points](benchmark::State& st) {
        auto ours = indexTorus();
        if (!ours) {
            st.SkipWithError("the torus could not be indexed");
            return;
        }
        std::unique_ptr<Arbex::TplBVHNearestTracerI> tracer(Arbex::TplBVHFactory::createBVHNearestTracer());
        std::vector<Arbex::TplBVHNearestResultS> out;
        tracer->setResultContainer(&out);
        tracer->setMode(7);
        tracer->setTolerance(kTolerance);
#if defined(TRIVANTA_BENCH_HAVE_OCCT)
        arbexbench::OcctTorus theirs{arbexbench::TorusSpec{}};
        int compared = 0, mismatches = 0;
        double largest = 0.0;
        for (std::size_t i = 0; i < points->size() && i < static_cast<std::size_t>(g_peerQueries); ++i) {
            const P3& p = (*points)[i];
            const double d = theirs.distance({p[0], p[1], p[2]});
            if (d < 0) continue;
            ++compared;
            const double difference = std::abs(torusDistance(*ours, *tracer, out, p) - d);
            largest = std::max(largest, difference);
            if (difference > kTolerance) ++mismatches;
        }
        st.counters["compared"] = compared;
        st.counters["mismatches"] = mismatches;
        st.counters["max_difference"] = largest;
#endif
        timeQueries(st, points->size(),
                    [&](std::size_t i) { return torusDistance(*ours, *tracer, out, (*points)[i]); });
    });

#if defined(TRIVANTA_BENCH_HAVE_OCCT)
    bench::addRow("torus/query/occt", [points](benchmark::State& st) {
        arbexbench::OcctTorus theirs{arbexbench::TorusSpec{}};
        const std::size_t n = std::min(points->size(), static_cast<std::size_t>(g_peerQueries));
        timeQueries(st, n, [&](std::size_t i) {
            const P3& p = (*points)[i];
            return theirs.distance({p[0], p[1], p[2]});
        });
    });
#endif
}

void registerRows() {
    auto points = std::make_shared<std::vector<P3>>(queryPoints(g_queries));

    bench::addRow("build/ours", [](benchmark::State& st) {
        for (auto _ : st) {
            const double t0 = bench::processSeconds();
            auto ours = buildOurs();
            st.SetIterationTime(bench::processSeconds() - t0);
            if (!ours) st.SkipWithError("the tiles could not be built");
        }
    });

    bench::addRow("query/ours", [points](benchmark::State& st) {
        auto ours = buildOurs();
        if (!ours) {
            st.SkipWithError("the tiles could not be built");
            return;
        }
        std::unique_ptr<Arbex::TplBVHNearestTracerI> tracer(Arbex::TplBVHFactory::createBVHNearestTracer());
        std::vector<Arbex::TplBVHNearestResultS> out;
        tracer->setResultContainer(&out);
        tracer->setTolerance(kTolerance);
#if defined(TRIVANTA_BENCH_HAVE_OCCT)
        arbexquerybench::OcctTiles theirs(kTiles);
        int compared = 0, mismatches = 0;
        for (std::size_t i = 0; i < points->size() && i < static_cast<std::size_t>(g_peerQueries); ++i) {
            const P3& p = (*points)[i];
            const double d = theirs.distance({p[0], p[1], p[2]});
            if (d < 0) continue;
            ++compared;
            if (std::abs(ourDistance(*ours, *tracer, out, p) - d) > kTolerance) ++mismatches;
        }
        st.counters["compared"] = compared;
        st.counters["mismatches"] = mismatches;
#endif
        timeQueries(st, points->size(),
                    [&](std::size_t i) { return ourDistance(*ours, *tracer, out, (*points)[i]); });
    });

#if defined(TRIVANTA_BENCH_HAVE_OCCT)
    bench::addRow("query/occt", [points](benchmark::State& st) {
        arbexquerybench::OcctTiles theirs(kTiles);
        const std::size_t n = std::min(points->size(), static_cast<std::size_t>(g_peerQueries));
        timeQueries(st, n, [&](std::size_t i) {
            const P3& p = (*points)[i];
            return theirs.distance({p[0], p[1], p[2]});
        });
    });
#endif
}

} // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(
        argc, argv, [](bool) {
            registerRows();
            registerTorusRows();
        },
        [](const char* arg) {
            if (std::strncmp(arg, "--queries=", 10) == 0) {
                g_queries = std::max(1, std::atoi(arg + 10));
                return true;
            }
            if (std::strncmp(arg, "--peer_queries=", 15) == 0) {
                g_peerQueries = std::max(1, std::atoi(arg + 15));
                return true;
            }
            return false;
        });
}
