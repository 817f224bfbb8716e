// Point location on B-spline faces: one million isInFace queries on a
// bicubic patch with 1, 10 and 100 holes bounded by B-spline pcurves, beside
// Open CASCADE's BRepClass_FaceClassifier on the twin face. The classifier
// takes milliseconds per point on the 100-hole face, so its rows run the
// first --peer_queries points (default 20 000) of the same sequence; compare
// the rows by their us_per_query counters. Before timing, the answers are
// compared on those points where the classifier, run with twice the
// tolerance, does not put them on the boundary.
//
//   arbex_model_bench [--queries=N] [--peer_queries=N] [benchmark flags]
//
// Rows: cache/ours/<holes> (building the boundary polylines and their
// trees), locate/ours/<holes>, locate/occt/<holes>. Counters: queries,
// us_per_query, compared, mismatches.
#include "ArbexModelBenchPeers.h"

#include "BenchMain.h"

#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalManagerI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <ioxen/CDAOTemporaryManagerFactory.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

using Arbex::TopologicalFactory;
using UV = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

constexpr double kTolerance = 1e-3;
int g_queries = 1000000;
int g_peerQueries = 20000;

}  // namespace

namespace arbexbench {

PatchSpec makePatch(int holes) {
    PatchSpec spec;
    const int n = spec.n;
    spec.knots.assign(4, 0.0);
    for (int i = 1; i < n - 3; ++i) spec.knots.push_back(static_cast<double>(i) / (n - 3));
    spec.knots.insert(spec.knots.end(), 4, 1.0);
    // Greville-like spacing keeps x near u and y near v; z is a gentle wave.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            spec.poles.push_back({static_cast<double>(i) / (n - 1), static_cast<double>(j) / (n - 1),
                                  0.15 * std::sin(2.1 * i) * std::cos(1.7 * j)});

    auto line = [](std::array<double, 2> a, std::array<double, 2> b) {
        return PCurve{1, {0, 0, 1, 1}, {a, b}};
    };
    spec.loops.push_back({line({0.02, 0.02}, {0.98, 0.02}), line({0.98, 0.02}, {0.98, 0.98}),
                          line({0.98, 0.98}, {0.02, 0.98}), line({0.02, 0.98}, {0.02, 0.02})});
    const int grid = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(holes))));
    const double cell = 0.9 / grid;
    for (int h = 0; h < holes; ++h) {
        const double cu = 0.05 + cell * (h % grid + 0.5);
        const double cv = 0.05 + cell * (h / grid + 0.5);
        const double r = 0.3 * cell;
        const std::array<double, 2> left{cu - r, cv}, right{cu + r, cv};
        // Over the top from left to right, back along the bottom: clockwise.
        spec.loops.push_back(
            {PCurve{3, {0, 0, 0, 0, 1, 1, 1, 1}, {left, {cu - r / 2, cv + r}, {cu + r / 2, cv + r}, right}},
             PCurve{3, {0, 0, 0, 0, 1, 1, 1, 1}, {right, {cu + r / 2, cv - r}, {cu - r / 2, cv - r}, left}}});
    }
    return spec;
}

}  // namespace arbexbench

namespace {

struct OurFace {
    std::unique_ptr<Arbex::TopologicalManagerI> manager;
    Arbex::TplFaceI* face = nullptr;
};

OurFace buildOurs(const arbexbench::PatchSpec& spec) {
    OurFace ours;
    ours.manager.reset(Ioxen::CDAOTemporaryManagerFactory::CreateTemporaryTopologicalManager(kTolerance / 10));
    std::vector<P3> poles;
    for (const auto& p : spec.poles) poles.push_back(P3(p[0], p[1], p[2]));
    auto surface = Vectora::GeometricFactory::createGeoBSplineSurface(3, 3, false, false, spec.knots, spec.knots,
                                                                       poles, false);
    std::vector<std::vector<Arbex::TplEdgeI*>> loops;
    std::vector<std::vector<Numerix::EDirection>> directions;
    for (const auto& loop : spec.loops) {
        loops.emplace_back();
        directions.emplace_back();
        for (const arbexbench::PCurve& c : loop) {
            std::vector<P3> cp;
            for (const auto& p : c.poles) cp.push_back(P3(p[0], p[1], 0));
            auto curve = Vectora::GeometricFactory::createGeoBSplineCurve(2, c.degree, false, c.knots, cp, false);
            loops.back().push_back(TopologicalFactory::createTplEdge(
                *ours.manager, std::unique_ptr<Vectora::GeoCurveI>(std::move(curve)),
                Numerix::RangeT<double>(c.knots.front(), c.knots.back()), Arbex::eCellEdge, true));
            directions.back().push_back(Numerix::eForward);
        }
    }
    ours.face = TopologicalFactory::createTplFace(*ours.manager, std::unique_ptr<Vectora::GeoSurfaceI>(std::move(surface)),
                                                  loops, directions, Arbex::eFaceSideTop);
    if (!ours.face) {
        std::fprintf(stderr, "arbex_model_bench: the face could not be built\n");
        std::exit(1);
    }
    return ours;
}

std::vector<UV> queryPoints(int count) {
    std::mt19937 random(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<UV> points(static_cast<std::size_t>(count));
    for (UV& p : points) p = UV(unit(random), unit(random));
    return points;
}

void registerRows(int holes) {
    auto spec = std::make_shared<arbexbench::PatchSpec>(arbexbench::makePatch(holes));
    auto points = std::make_shared<std::vector<UV>>(queryPoints(g_queries));
    const std::string tag = "/" + std::to_string(holes);

    bench::addRow("cache/ours" + tag, [spec](benchmark::State& st) {
        for (auto _ : st) {
            OurFace ours = buildOurs(*spec);
            const double t0 = bench::processSeconds();
            const bool built =
                !ours.face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).expired();
            st.SetIterationTime(bench::processSeconds() - t0);
            if (!built) st.SkipWithError("no boundary polylines");
        }
    });

    bench::addRow("locate/ours" + tag, [spec, points](benchmark::State& st) {
        OurFace ours = buildOurs(*spec);
        bool inside = false;
        ours.face->isInFace(UV(0.5, 0.5), kTolerance, inside, nullptr, nullptr);  // builds the cache
#if defined(TRIVANTA_BENCH_HAVE_OCCT)
        arbexbench::OcctFace theirs(*spec);
        int compared = 0, mismatches = 0;
        for (std::size_t i = 0; i < points->size() && i < static_cast<std::size_t>(g_peerQueries); ++i) {
            const UV& p = (*points)[i];
            const int state = theirs.classify(p[0], p[1], 2 * kTolerance);
            if (state == 2) continue;
            ++compared;
            ours.face->isInFace(p, kTolerance, inside, nullptr, nullptr);
            if (inside != (state == 1)) ++mismatches;
        }
        st.counters["compared"] = compared;
        st.counters["mismatches"] = mismatches;
#endif
        for (auto _ : st) {
            long count = 0;
            const double t0 = bench::processSeconds();
            for (const UV& p : *points) {
                ours.face->isInFace(p, kTolerance, inside, nullptr, nullptr);
                count += inside;
            }
            const double seconds = bench::processSeconds() - t0;
            st.SetIterationTime(seconds);
            st.counters["us_per_query"] = 1e6 * seconds / static_cast<double>(points->size());
            benchmark::DoNotOptimize(count);
        }
        st.counters["queries"] = static_cast<double>(points->size());
    });

#if defined(TRIVANTA_BENCH_HAVE_OCCT)
    bench::addRow("locate/occt" + tag, [spec, points](benchmark::State& st) {
        arbexbench::OcctFace theirs(*spec);
        const std::size_t n = std::min(points->size(), static_cast<std::size_t>(g_peerQueries));
        for (auto _ : st) {
            long count = 0;
            const double t0 = bench::processSeconds();
            for (std::size_t i = 0; i < n; ++i) count += theirs.classify((*points)[i][0], (*points)[i][1], kTolerance) == 1;
            const double seconds = bench::processSeconds() - t0;
            st.SetIterationTime(seconds);
            st.counters["us_per_query"] = 1e6 * seconds / static_cast<double>(n);
            benchmark::DoNotOptimize(count);
        }
        st.counters["queries"] = static_cast<double>(n);
    });
#endif
}

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarkMain(
        argc, argv,
        [](bool) {
            for (int holes : {1, 10, 100}) registerRows(holes);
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
