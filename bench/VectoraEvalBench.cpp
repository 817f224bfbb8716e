// Evaluation speed of B-spline geometry side by side with Open CASCADE: points
// and second derivatives of a 20 x 20 bicubic surface and of a degree-5 curve
// with 200 poles, one million evaluations per benchmark iteration. Both
// libraries get the same knots and poles; an agreement check runs first,
// outside every timing loop.
//
//   vectora_eval_bench [benchmark flags]
//
// Names read <geometry>_<evaluation>/<library>/<order>, order 0 sweeping the
// parameters in rows (as a tessellation would), 1 jumping between spans.
#include <benchmark/benchmark.h>

#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeometricFactory.h>

#if defined(TRIVANTA_BENCH_HAVE_OCCT)
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr int kEvaluations = 1000000;
constexpr int kSurfacePoles = 20;
constexpr int kSurfaceDegree = 3;
constexpr int kCurvePoles = 200;
constexpr int kCurveDegree = 5;

std::vector<double> clampedUniform(int degree, int poles) {
    std::vector<double> k(static_cast<std::size_t>(degree + 1), 0.0);
    const int spans = poles - degree;
    for (int i = 1; i < spans; ++i) k.push_back(static_cast<double>(i) / spans);
    k.insert(k.end(), static_cast<std::size_t>(degree + 1), 1.0);
    return k;
}

struct Geometry {
    std::vector<double> surfaceKnots = clampedUniform(kSurfaceDegree, kSurfacePoles);
    std::vector<Point3> surfacePoles;
    std::vector<double> curveKnots = clampedUniform(kCurveDegree, kCurvePoles);
    std::vector<Point3> curvePoles;
    std::unique_ptr<Vectora::GeoBSplineSurfaceI> surface;
    std::unique_ptr<Vectora::GeoBSplineCurveI> curve;
#if defined(TRIVANTA_BENCH_HAVE_OCCT)
    Handle(Geom_BSplineSurface) occtSurface;
    Handle(Geom_BSplineCurve) occtCurve;
#endif

    Geometry() {
        for (int j = 0; j < kSurfacePoles; ++j)
            for (int i = 0; i < kSurfacePoles; ++i)
                surfacePoles.emplace_back(i, j, std::sin(0.7 * i) * std::cos(0.5 * j));
        for (int i = 0; i < kCurvePoles; ++i)
            curvePoles.emplace_back(std::cos(0.1 * i) * (1 + 0.01 * i), std::sin(0.1 * i), 0.05 * i);
        surface = Vectora::GeometricFactory::createGeoBSplineSurface(kSurfaceDegree, kSurfaceDegree, false, false,
                                                                    surfaceKnots, surfaceKnots, surfacePoles, false);
        curve = Vectora::GeometricFactory::createGeoBSplineCurve(3, kCurveDegree, false, curveKnots, curvePoles, false);
        if (!surface || !curve) {
            std::fprintf(stderr, "vectora_eval_bench: the B-spline geometry could not be made\n");
            std::exit(1);
        }
#if defined(TRIVANTA_BENCH_HAVE_OCCT)
        occtSurface = makeOcctSurface();
        occtCurve = makeOcctCurve();
#endif
    }

#if defined(TRIVANTA_BENCH_HAVE_OCCT)
    // Distinct knots and multiplicities of a clamped vector.
    static void split(const std::vector<double>& flat, TColStd_Array1OfReal*& values, TColStd_Array1OfInteger*& mults) {
        std::vector<std::pair<double, int>> runs;
        for (double k : flat) {
            if (!runs.empty() && runs.back().first == k) ++runs.back().second;
            else runs.emplace_back(k, 1);
        }
        const int n = static_cast<int>(runs.size());
        values = new TColStd_Array1OfReal(1, n);
        mults = new TColStd_Array1OfInteger(1, n);
        for (int i = 0; i < n; ++i) {
            (*values)(i + 1) = runs[static_cast<std::size_t>(i)].first;
            (*mults)(i + 1) = runs[static_cast<std::size_t>(i)].second;
        }
    }

    Handle(Geom_BSplineSurface) makeOcctSurface() const {
        TColgp_Array2OfPnt poles(1, kSurfacePoles, 1, kSurfacePoles);
        for (int j = 0; j < kSurfacePoles; ++j)
            for (int i = 0; i < kSurfacePoles; ++i) {
                const Point3& p = surfacePoles[static_cast<std::size_t>(j * kSurfacePoles + i)];
                poles(i + 1, j + 1) = gp_Pnt(p[0], p[1], p[2]);
            }
        TColStd_Array1OfReal* k = nullptr;
        TColStd_Array1OfInteger* m = nullptr;
        split(surfaceKnots, k, m);
        Handle(Geom_BSplineSurface) s =
            new Geom_BSplineSurface(poles, *k, *k, *m, *m, kSurfaceDegree, kSurfaceDegree);
        delete k;
        delete m;
        return s;
    }

    Handle(Geom_BSplineCurve) makeOcctCurve() const {
        TColgp_Array1OfPnt poles(1, kCurvePoles);
        for (int i = 0; i < kCurvePoles; ++i) {
            const Point3& p = curvePoles[static_cast<std::size_t>(i)];
            poles(i + 1) = gp_Pnt(p[0], p[1], p[2]);
        }
        TColStd_Array1OfReal* k = nullptr;
        TColStd_Array1OfInteger* m = nullptr;
        split(curveKnots, k, m);
        Handle(Geom_BSplineCurve) c = new Geom_BSplineCurve(poles, *k, *m, kCurveDegree);
        delete k;
        delete m;
        return c;
    }
#endif
};

Geometry& geometry() {
    static Geometry g;
    return g;
}

// Parameters in [0, 1]: rows of a 1000 x 1000 grid, or the same values with
// each step jumping by a golden-ratio fraction of the range.
std::vector<std::pair<double, double>> surfaceParameters(bool scattered) {
    std::vector<std::pair<double, double>> uv;
    uv.reserve(kEvaluations);
    const double golden = 0.6180339887498949;
    double a = 0.0, b = 0.0;
    for (int j = 0; j < 1000; ++j)
        for (int i = 0; i < 1000; ++i) {
            if (scattered) {
                a = std::fmod(a + golden, 1.0);
                b = std::fmod(b + golden * golden, 1.0);
                uv.emplace_back(a, b);
            } else {
                uv.emplace_back(i / 999.0, j / 999.0);
            }
        }
    return uv;
}

std::vector<double> curveParameters(bool scattered) {
    std::vector<double> t;
    t.reserve(kEvaluations);
    double a = 0.0;
    for (int i = 0; i < kEvaluations; ++i) {
        if (scattered) {
            a = std::fmod(a + 0.6180339887498949, 1.0);
            t.push_back(a);
        } else {
            t.push_back(i / double(kEvaluations - 1));
        }
    }
    return t;
}

void setItems(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEvaluations);
}

// ---- Vectora -------------------------------------------------------------

void SurfacePoint_Vectora(benchmark::State& state) {
    const auto& s = *geometry().surface;
    const auto uv = surfaceParameters(state.range(0) != 0);
    double p[3];
    for (auto _ : state) {
        for (const auto& [u, v] : uv) {
            s.evalPoint(u, v, p);
            benchmark::DoNotOptimize(p);
        }
    }
    setItems(state);
}

void SurfaceD2_Vectora(benchmark::State& state) {
    const auto& s = *geometry().surface;
    const auto uv = surfaceParameters(state.range(0) != 0);
    double p[3], su[3], sv[3], suu[3], suv[3], svv[3];
    for (auto _ : state) {
        for (const auto& [u, v] : uv) {
            s.evalDeriv2(u, v, p, su, sv, suu, suv, svv, -1, -1);
            benchmark::DoNotOptimize(svv);
        }
    }
    setItems(state);
}

void CurvePoint_Vectora(benchmark::State& state) {
    const auto& c = *geometry().curve;
    const auto ts = curveParameters(state.range(0) != 0);
    double p[3];
    for (auto _ : state) {
        for (double t : ts) {
            c.evalPoint(t, p);
            benchmark::DoNotOptimize(p);
        }
    }
    setItems(state);
}

// Point, first and second derivative, as Open CASCADE's D2 gives them.
void CurveD2_Vectora(benchmark::State& state) {
    const auto& c = *geometry().curve;
    const auto ts = curveParameters(state.range(0) != 0);
    Point3 rows[3];
    for (auto _ : state) {
        for (double t : ts) {
            c.evalDerivatives(rows, t, 2, -1);
            benchmark::DoNotOptimize(rows);
        }
    }
    setItems(state);
}

BENCHMARK(SurfacePoint_Vectora)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceD2_Vectora)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CurvePoint_Vectora)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CurveD2_Vectora)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// ---- Open CASCADE ----------------------------------------------------------

#if defined(TRIVANTA_BENCH_HAVE_OCCT)

void SurfacePoint_OCCT(benchmark::State& state) {
    const auto& s = geometry().occtSurface;
    const auto uv = surfaceParameters(state.range(0) != 0);
    gp_Pnt p;
    for (auto _ : state) {
        for (const auto& [u, v] : uv) {
            s->D0(u, v, p);
            benchmark::DoNotOptimize(p);
        }
    }
    setItems(state);
}

void SurfaceD2_OCCT(benchmark::State& state) {
    const auto& s = geometry().occtSurface;
    const auto uv = surfaceParameters(state.range(0) != 0);
    gp_Pnt p;
    gp_Vec su, sv, suu, svv, suv;
    for (auto _ : state) {
        for (const auto& [u, v] : uv) {
            s->D2(u, v, p, su, sv, suu, svv, suv);
            benchmark::DoNotOptimize(svv);
        }
    }
    setItems(state);
}

void CurvePoint_OCCT(benchmark::State& state) {
    const auto& c = geometry().occtCurve;
    const auto ts = curveParameters(state.range(0) != 0);
    gp_Pnt p;
    for (auto _ : state) {
        for (double t : ts) {
            c->D0(t, p);
            benchmark::DoNotOptimize(p);
        }
    }
    setItems(state);
}

void CurveD2_OCCT(benchmark::State& state) {
    const auto& c = geometry().occtCurve;
    const auto ts = curveParameters(state.range(0) != 0);
    gp_Pnt p;
    gp_Vec d1, d2;
    for (auto _ : state) {
        for (double t : ts) {
            c->D2(t, p, d1, d2);
            benchmark::DoNotOptimize(d2);
        }
    }
    setItems(state);
}

BENCHMARK(SurfacePoint_OCCT)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceD2_OCCT)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CurvePoint_OCCT)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CurveD2_OCCT)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Both libraries must describe the same geometry before their times compare.
bool agree() {
    Geometry& g = geometry();
    double worst = 0.0;
    for (double a : {0.0, 0.13, 0.5, 0.77, 1.0}) {
        for (double b : {0.0, 0.31, 0.9}) {
            double p[3], su[3], sv[3], suu[3], suv[3], svv[3];
            g.surface->evalDeriv2(a, b, p, su, sv, suu, suv, svv, -1, -1);
            gp_Pnt q;
            gp_Vec qu, qv, quu, qvv, quv;
            g.occtSurface->D2(a, b, q, qu, qv, quu, qvv, quv);
            const double* ours[] = {p, su, sv, suu, suv, svv};
            const gp_XYZ theirs[] = {q.XYZ(), qu.XYZ(), qv.XYZ(), quu.XYZ(), quv.XYZ(), qvv.XYZ()};
            for (int k = 0; k < 6; ++k)
                for (int i = 0; i < 3; ++i)
                    worst = std::max(worst, std::fabs(ours[k][i] - theirs[k].Coord(i + 1)) / (1 + std::fabs(ours[k][i])));
        }
        Point3 rows[3];
        g.curve->evalDerivatives(rows, a, 2, -1);
        gp_Pnt q;
        gp_Vec d1, d2;
        g.occtCurve->D2(a, q, d1, d2);
        const gp_XYZ theirs[] = {q.XYZ(), d1.XYZ(), d2.XYZ()};
        for (int k = 0; k < 3; ++k)
            for (int i = 0; i < 3; ++i)
                worst = std::max(worst, std::fabs(rows[k][i] - theirs[k].Coord(i + 1)) / (1 + std::fabs(rows[k][i])));
    }
    if (worst > 1e-9) {
        std::fprintf(stderr, "vectora_eval_bench: the libraries disagree (relative difference %g)\n", worst);
        return false;
    }
    return true;
}

#endif

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#if defined(TRIVANTA_BENCH_HAVE_OCCT)
    if (!agree()) return 1;
#endif
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
