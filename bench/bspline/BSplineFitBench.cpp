// B-spline fitting and surface projection side by side with Open CASCADE:
//
//   CurveFit    10,000 points of a space curve -> B-spline curve within 1e-3
//   SurfaceFit  200 x 200 grid points          -> B-spline surface within 1e-3
//   Nearest     1,000 points projected onto a 20 x 20 bicubic surface
//
// Our fits interpolate the points by a cubic B-spline (chord-length
// parameters; rows then columns for the grid) and run the Greville
// approximator over that interpolant from a single span of the degree given
// as the first argument; the surface's second argument 1 measures the
// approximation by its distance from the target instead of at equal
// parameters. Open CASCADE's fits are its points-to-B-spline approximations
// with their defaults (degree 3..8, C2).
//
// Counters: "poles" (control points) and "max_dev", the largest distance
// from a dense sampling of the exact shape (ten samples per curve point, two
// per grid point and direction) to the fitted geometry. Both sides are
// measured the same way, outside the timing loop, on the geometry converted
// to Open CASCADE's types: a local projection started from the neighbouring
// sample's foot point, checked against Open CASCADE's global projection on
// a sparse subset. Times are process CPU times (our surface evaluator may
// share a grid over threads); run the program pinned to one core.
//
// Our nearest points come from the projected-curve function (surface samples
// in a point tree, then Newton steps), Open CASCADE's from Extrema_ExtPS
// asking for the minimum only; "worse" counts the queries where that side's
// distance exceeds the other's by more than 1e-6.
//
//   taskset -c 0 bspline_fit_bench [benchmark flags]
#include <benchmark/benchmark.h>

#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoGrevilleCurveApproximatorI.h>
#include <vectora/GeoGrevilleSurfaceApproximatorI.h>
#include <vectora/GeoInterpolatedCurveGeneratorI.h>
#include <vectora/GeoProjectedCurveFunctionI.h>
#include <vectora/GeoReparametrizedCurveApproximatorI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeoResultSurfaceI.h>
#include <vectora/GeoSurfaceEvaluator.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricInterpolationOperator.h>
#include <vectora/KnotVectorS.h>

#include <Extrema_ExtPS.hxx>
#include <Extrema_LocateExtPC.hxx>
#include <Extrema_POnCurv.hxx>
#include <Extrema_POnSurf.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

constexpr double kTolerance = 1e-3;
constexpr int kCurvePoints = 10000;
constexpr int kCurveDensity = 10;
constexpr int kGridPoints = 200;
constexpr int kGridDensity = 2;
constexpr int kQueries = 1000;
constexpr int kNearestPoles = 20;

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "bspline_fit_bench: %s\n", what);
    std::exit(1);
}

// ---- Shapes ----------------------------------------------------------------

// A closed-looking but open space curve of varying curvature, about 14 long.
gp_Pnt curveShape(double s) {
    const double t = 1.8 * std::numbers::pi * s;
    const double r = 2.0 + 0.4 * std::cos(5.0 * t);
    return gp_Pnt(r * std::cos(t), r * std::sin(t), 0.5 * std::sin(3.0 * t));
}

// A 10 x 10 height field with two waves across it.
gp_Pnt surfaceShape(double s, double t) {
    const double x = 10.0 * s, y = 10.0 * t;
    return gp_Pnt(x, y, 0.8 * std::sin(0.6 * x) * std::cos(0.4 * y) + 0.3 * std::sin(0.9 * x + 0.7 * y));
}

Point3 toPoint(const gp_Pnt& p) { return Point3(p.X(), p.Y(), p.Z()); }

struct Data {
    std::vector<Point3> curvePoints;
    TColgp_Array1OfPnt occtCurvePoints{1, kCurvePoints};
    std::vector<Point3> gridPoints;  // point (i, j) at j * n + i
    TColgp_Array2OfPnt occtGridPoints{1, kGridPoints, 1, kGridPoints};

    Data() {
        for (int i = 0; i < kCurvePoints; ++i) {
            const gp_Pnt p = curveShape(i / double(kCurvePoints - 1));
            curvePoints.push_back(toPoint(p));
            occtCurvePoints(i + 1) = p;
        }
        for (int j = 0; j < kGridPoints; ++j)
            for (int i = 0; i < kGridPoints; ++i) {
                const gp_Pnt p = surfaceShape(i / double(kGridPoints - 1), j / double(kGridPoints - 1));
                gridPoints.push_back(toPoint(p));
                occtGridPoints(i + 1, j + 1) = p;
            }
    }
};

const Data& data() {
    static const Data d;
    return d;
}

// ---- Our fits --------------------------------------------------------------

// A single clamped span of the degree over the range.
std::vector<double> singleSpan(int degree, const Range& range) {
    std::vector<double> knots(std::size_t(degree) + 1, range.getLower());
    knots.insert(knots.end(), std::size_t(degree) + 1, range.getUpper());
    return knots;
}

std::unique_ptr<Vectora::GeoBSplineCurveI> fitCurveOurs(const std::vector<Point3>& points, int degree) {
    std::unique_ptr<Vectora::GeoInterpolatedCurveGeneratorI> generator(
        Vectora::GeoInterpolatedCurveGeneratorI::createInterpolatedCurveGenerator());
    std::unique_ptr<Vectora::GeoBSplineCurveI> interpolant;
    double range[2] = {0.0, 0.0};
    if (!generator || generator->generate(points, range, interpolant) < 0 || !interpolant)
        fail("the points could not be interpolated");
    Range r;
    interpolant->getParameterRange(r);
    auto approximator = Vectora::GeoGrevilleCurveApproximatorI::create();
    approximator->setDistanceTolerance(kTolerance);
    auto result = Vectora::GeoResultCurveI::create();
    Vectora::BSplineCurveTemplateS start;
    start.degree = degree;
    start.knots = singleSpan(degree, r);
    approximator->execute(*interpolant, start, *result);
    if (result->getStatus() != 0) fail("our curve approximation missed the tolerance");
    std::unique_ptr<Vectora::GeoCurveI> curve = result->takeCurve(nullptr);
    auto* bspline = dynamic_cast<Vectora::GeoBSplineCurveI*>(curve.get());
    if (!bspline) fail("our curve approximation gave no B-spline");
    curve.release();
    return std::unique_ptr<Vectora::GeoBSplineCurveI>(bspline);
}

// The same interpolant replaced by a cubic B-spline through adaptively
// placed samples of it, parametrised by their chord lengths.
std::unique_ptr<Vectora::GeoBSplineCurveI> refitCurveOurs(const std::vector<Point3>& points) {
    std::unique_ptr<Vectora::GeoInterpolatedCurveGeneratorI> generator(
        Vectora::GeoInterpolatedCurveGeneratorI::createInterpolatedCurveGenerator());
    std::unique_ptr<Vectora::GeoBSplineCurveI> interpolant;
    double range[2] = {0.0, 0.0};
    if (!generator || generator->generate(points, range, interpolant) < 0 || !interpolant)
        fail("the points could not be interpolated");
    Range r;
    interpolant->getParameterRange(r);
    const double ends[2] = {r.getLower(), r.getUpper()};
    auto approximator = Vectora::GeoReparametrizedCurveApproximatorI::create();
    approximator->setDistanceTolerance(kTolerance);
    auto result = Vectora::GeoResultCurveI::create();
    approximator->execute(*interpolant, ends, *result);
    if (result->getStatus() != 0) fail("our reparametrised approximation missed the tolerance");
    std::unique_ptr<Vectora::GeoCurveI> curve = result->takeCurve(nullptr);
    auto* bspline = dynamic_cast<Vectora::GeoBSplineCurveI*>(curve.get());
    if (!bspline) fail("our reparametrised approximation gave no B-spline");
    curve.release();
    return std::unique_ptr<Vectora::GeoBSplineCurveI>(bspline);
}

// Chord lengths averaged over the rows (direction 0) or the columns.
std::vector<double> averagedChordParameters(const std::vector<Point3>& grid, int n, int direction) {
    std::vector<double> t(static_cast<std::size_t>(n), 0.0);
    for (int k = 1; k < n; ++k) {
        double sum = 0.0;
        for (int l = 0; l < n; ++l) {
            const int a = direction == 0 ? l * n + k : k * n + l;
            const int b = direction == 0 ? l * n + k - 1 : (k - 1) * n + l;
            sum += (grid[static_cast<std::size_t>(a)] - grid[static_cast<std::size_t>(b)]).length();
        }
        t[static_cast<std::size_t>(k)] = t[static_cast<std::size_t>(k - 1)] + sum / n;
    }
    return t;
}

// Bicubic interpolant of the grid: every row, then every column of the rows'
// control points.
std::unique_ptr<Vectora::GeoBSplineSurfaceI> interpolateGrid(const std::vector<Point3>& grid, int n) {
    using Vectora::GeometricInterpolationOperator;
    const std::vector<double> u = averagedChordParameters(grid, n, 0);
    const std::vector<double> v = averagedChordParameters(grid, n, 1);
    Vectora::KnotVectorS uKnots, vKnots;
    std::vector<std::vector<Point3>> rows(static_cast<std::size_t>(n));
    std::vector<Point3> line(static_cast<std::size_t>(n));
    for (int j = 0; j < n; ++j) {
        std::copy_n(grid.begin() + std::ptrdiff_t(j) * n, n, line.begin());
        if (GeometricInterpolationOperator::interpolateByCubicBSpline(3, line, u, uKnots, rows[std::size_t(j)], nullptr,
                                                                     nullptr, nullptr) < 0)
            fail("a grid row could not be interpolated");
    }
    const int nu = static_cast<int>(rows.front().size());
    std::vector<Point3> column, columnPoles, poles;
    for (int k = 0; k < nu; ++k) {
        column.clear();
        for (int j = 0; j < n; ++j) column.push_back(rows[std::size_t(j)][std::size_t(k)]);
        if (GeometricInterpolationOperator::interpolateByCubicBSpline(3, column, v, vKnots, columnPoles, nullptr,
                                                                     nullptr, nullptr) < 0)
            fail("a grid column could not be interpolated");
        if (poles.empty()) poles.resize(std::size_t(nu) * columnPoles.size());
        for (std::size_t l = 0; l < columnPoles.size(); ++l) poles[l * std::size_t(nu) + std::size_t(k)] = columnPoles[l];
    }
    auto surface = Vectora::GeometricFactory::createGeoBSplineSurface(uKnots, vKnots, poles);
    if (!surface) fail("the grid interpolant could not be made");
    return surface;
}

// With `nearest`, the approximation is measured by its distance from the
// target (the evaluator's nearest-point comparison); else at equal
// parameters, the approximator's default.
std::unique_ptr<Vectora::GeoBSplineSurfaceI> fitSurfaceOurs(const std::vector<Point3>& grid, int degree,
                                                            bool nearest) {
    const auto interpolant = interpolateGrid(grid, kGridPoints);
    Range u, v;
    interpolant->getParameterRanges(u, v);
    auto approximator = Vectora::GeoGrevilleSurfaceApproximatorI::create();
    approximator->setDistanceTolerance(kTolerance);
    Vectora::GeoSurfaceEvaluator evaluator(*interpolant);
    evaluator.setDistanceTolerance(kTolerance);
    evaluator.setParameterMatchingMode(nearest ? 0 : 1);
    auto result = Vectora::GeoResultSurfaceI::create();
    Vectora::BSplineSurfaceTemplateS start;
    start.degrees[0] = start.degrees[1] = degree;
    start.knots[0] = singleSpan(degree, u);
    start.knots[1] = singleSpan(degree, v);
    approximator->execute(evaluator, start, *result, nullptr, nullptr, nullptr);
    if (result->getStatus() != 0) fail("our surface approximation missed the tolerance");
    std::unique_ptr<Vectora::GeoSurfaceI> surface = result->takeSurface();
    auto* bspline = dynamic_cast<Vectora::GeoBSplineSurfaceI*>(surface.get());
    if (!bspline) fail("our surface approximation gave no B-spline");
    surface.release();
    return std::unique_ptr<Vectora::GeoBSplineSurfaceI>(bspline);
}

// ---- Open CASCADE's fits ------------------------------------------------------

Handle(Geom_BSplineCurve) fitCurveOcct(const TColgp_Array1OfPnt& points) {
    GeomAPI_PointsToBSpline fit(points, 3, 8, GeomAbs_C2, kTolerance);
    if (!fit.IsDone()) fail("Open CASCADE's curve approximation failed");
    return fit.Curve();
}

Handle(Geom_BSplineSurface) fitSurfaceOcct(const TColgp_Array2OfPnt& points) {
    GeomAPI_PointsToBSplineSurface fit(points, 3, 8, GeomAbs_C2, kTolerance);
    if (!fit.IsDone()) fail("Open CASCADE's surface approximation failed");
    return fit.Surface();
}

// ---- Conversion and the shared deviation measure ---------------------------------

void splitKnots(const std::vector<double>& flat, TColStd_Array1OfReal& values, TColStd_Array1OfInteger& mults) {
    std::vector<std::pair<double, int>> runs;
    for (double k : flat) {
        if (!runs.empty() && runs.back().first == k) ++runs.back().second;
        else runs.emplace_back(k, 1);
    }
    values.Resize(1, static_cast<int>(runs.size()), false);
    mults.Resize(1, static_cast<int>(runs.size()), false);
    for (std::size_t i = 0; i < runs.size(); ++i) {
        values(int(i) + 1) = runs[i].first;
        mults(int(i) + 1) = runs[i].second;
    }
}

Handle(Geom_BSplineCurve) toOcct(const Vectora::GeoBSplineCurveI& curve) {
    std::vector<double> knots;
    std::vector<Point3> poles;
    curve.getKnots(knots);
    curve.getControlPoints(poles);
    TColgp_Array1OfPnt p(1, static_cast<int>(poles.size()));
    for (std::size_t i = 0; i < poles.size(); ++i) p(int(i) + 1) = gp_Pnt(poles[i][0], poles[i][1], poles[i][2]);
    TColStd_Array1OfReal k(1, 1);
    TColStd_Array1OfInteger m(1, 1);
    splitKnots(knots, k, m);
    return new Geom_BSplineCurve(p, k, m, curve.getDegree());
}

Handle(Geom_BSplineSurface) toOcct(const Vectora::GeoBSplineSurfaceI& surface) {
    std::vector<double> uKnots, vKnots;
    std::vector<Point3> poles;
    surface.getKnots(0, uKnots);
    surface.getKnots(1, vKnots);
    surface.getControlPoints(poles);
    const int nu = surface.getControlPointCount(0), nv = surface.getControlPointCount(1);
    TColgp_Array2OfPnt p(1, nu, 1, nv);
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const Point3& q = poles[std::size_t(j) * std::size_t(nu) + std::size_t(i)];
            p(i + 1, j + 1) = gp_Pnt(q[0], q[1], q[2]);
        }
    TColStd_Array1OfReal uk(1, 1), vk(1, 1);
    TColStd_Array1OfInteger um(1, 1), vm(1, 1);
    splitKnots(uKnots, uk, um);
    splitKnots(vKnots, vk, vm);
    return new Geom_BSplineSurface(p, uk, vk, um, vm, surface.getDegree(0), surface.getDegree(1));
}

// Each sample is projected by a local search started from its neighbour's
// foot point; every so often, and wherever the local search fails, the
// global projection is asked too and the nearer answer kept.
constexpr int kGlobalEvery = 16;

double curveDeviation(const Handle(Geom_BSplineCurve)& curve) {
    GeomAdaptor_Curve adaptor(curve);
    Extrema_LocateExtPC local;
    local.Initialize(adaptor, curve->FirstParameter(), curve->LastParameter(), 1e-10);
    GeomAPI_ProjectPointOnCurve global;
    double worst = 0.0;
    double t = curve->FirstParameter();
    const int n = (kCurvePoints - 1) * kCurveDensity + 1;
    for (int i = 0; i < n; ++i) {
        const gp_Pnt p = curveShape(i / double(n - 1));
        double d = HUGE_VAL;
        local.Perform(p, t);
        if (local.IsDone()) {
            d = std::sqrt(local.SquareDistance());
            t = local.Point().Parameter();
        }
        if (!local.IsDone() || i % (kGlobalEvery * kGlobalEvery) == 0) {
            global.Init(p, curve);
            if (global.NbPoints() == 0) fail("a curve sample could not be projected");
            if (global.LowerDistance() < d) {
                d = global.LowerDistance();
                t = global.LowerDistanceParameter();
            }
        }
        worst = std::max(worst, d);
    }
    return worst;
}

// Newton steps on (S - P).Su = (S - P).Sv = 0 from (u, v), kept inside the
// bounds; the distance reached.
double localSurfaceDistance(const Geom_BSplineSurface& surface, const gp_Pnt& p, double bounds[4], double& u,
                            double& v) {
    gp_Pnt s;
    gp_Vec su, sv, suu, svv, suv;
    for (int k = 0; k < 30; ++k) {
        surface.D2(u, v, s, su, sv, suu, svv, suv);
        const gp_Vec r(p, s);
        const double g1 = r.Dot(su), g2 = r.Dot(sv);
        const double h11 = su.Dot(su) + r.Dot(suu), h12 = su.Dot(sv) + r.Dot(suv), h22 = sv.Dot(sv) + r.Dot(svv);
        const double det = h11 * h22 - h12 * h12;
        if (!(std::fabs(det) > 1e-300)) break;
        const double du = -(h22 * g1 - h12 * g2) / det, dv = -(h11 * g2 - h12 * g1) / det;
        const double nu = std::clamp(u + du, bounds[0], bounds[1]), nv = std::clamp(v + dv, bounds[2], bounds[3]);
        const bool settled = std::fabs(nu - u) < 1e-12 && std::fabs(nv - v) < 1e-12;
        u = nu;
        v = nv;
        if (settled) break;
    }
    return p.Distance(surface.Value(u, v));
}

double surfaceDeviation(const Handle(Geom_BSplineSurface)& surface) {
    double bounds[4];
    surface->Bounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    GeomAPI_ProjectPointOnSurf global;
    global.Init(surface, bounds[0], bounds[1], bounds[2], bounds[3]);
    const int n = (kGridPoints - 1) * kGridDensity + 1;
    std::vector<std::pair<double, double>> previousRow(std::size_t(n), {bounds[0], bounds[2]});
    std::vector<std::pair<double, double>> row(std::size_t(n), {bounds[0], bounds[2]});
    double worst = 0.0;
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const gp_Pnt p = surfaceShape(i / double(n - 1), j / double(n - 1));
            auto [u, v] = i > 0 ? row[std::size_t(i) - 1] : previousRow[0];
            double d = localSurfaceDistance(*surface, p, bounds, u, v);
            if (i % kGlobalEvery == 0 && j % kGlobalEvery == 0) {
                global.Perform(p);
                if (!global.IsDone() || global.NbPoints() == 0) fail("a surface sample could not be projected");
                if (global.LowerDistance() < d) {
                    d = global.LowerDistance();
                    global.LowerDistanceParameters(u, v);
                }
            }
            row[std::size_t(i)] = {u, v};
            worst = std::max(worst, d);
        }
        previousRow.swap(row);
    }
    return worst;
}

// ---- Fitting benchmarks --------------------------------------------------------

void CurveFit_Trivanta(benchmark::State& state) {
    const Data& d = data();
    int poles = 0;
    for (auto _ : state) {
        auto curve = fitCurveOurs(d.curvePoints, int(state.range(0)));
        poles = curve->getControlPointCount();
        benchmark::DoNotOptimize(curve);
    }
    const auto curve = fitCurveOurs(d.curvePoints, int(state.range(0)));
    state.counters["poles"] = poles;
    state.counters["degree"] = curve->getDegree();
    state.counters["max_dev"] = curveDeviation(toOcct(*curve));
}

void CurveRefit_Trivanta(benchmark::State& state) {
    const Data& d = data();
    int poles = 0;
    for (auto _ : state) {
        auto curve = refitCurveOurs(d.curvePoints);
        poles = curve->getControlPointCount();
        benchmark::DoNotOptimize(curve);
    }
    const auto curve = refitCurveOurs(d.curvePoints);
    state.counters["poles"] = poles;
    state.counters["degree"] = curve->getDegree();
    state.counters["max_dev"] = curveDeviation(toOcct(*curve));
}

void CurveFit_OCCT(benchmark::State& state) {
    const Data& d = data();
    int poles = 0;
    for (auto _ : state) {
        Handle(Geom_BSplineCurve) curve = fitCurveOcct(d.occtCurvePoints);
        poles = curve->NbPoles();
        benchmark::DoNotOptimize(curve);
    }
    const Handle(Geom_BSplineCurve) curve = fitCurveOcct(d.occtCurvePoints);
    state.counters["poles"] = poles;
    state.counters["degree"] = curve->Degree();
    state.counters["max_dev"] = curveDeviation(curve);
}

void SurfaceFit_Trivanta(benchmark::State& state) {
    const Data& d = data();
    int poles = 0;
    for (auto _ : state) {
        auto surface = fitSurfaceOurs(d.gridPoints, int(state.range(0)), state.range(1) != 0);
        poles = surface->getTotalControlPointCount();
        benchmark::DoNotOptimize(surface);
    }
    const auto surface = fitSurfaceOurs(d.gridPoints, int(state.range(0)), state.range(1) != 0);
    state.counters["poles"] = poles;
    state.counters["degree"] = surface->getDegree(0);
    state.counters["max_dev"] = surfaceDeviation(toOcct(*surface));
}

void SurfaceFit_OCCT(benchmark::State& state) {
    const Data& d = data();
    int poles = 0;
    for (auto _ : state) {
        Handle(Geom_BSplineSurface) surface = fitSurfaceOcct(d.occtGridPoints);
        poles = surface->NbUPoles() * surface->NbVPoles();
        benchmark::DoNotOptimize(surface);
    }
    const Handle(Geom_BSplineSurface) surface = fitSurfaceOcct(d.occtGridPoints);
    state.counters["poles"] = poles;
    state.counters["degree"] = surface->UDegree();
    state.counters["max_dev"] = surfaceDeviation(surface);
}

BENCHMARK(CurveFit_Trivanta)->DenseRange(3, 7)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CurveRefit_Trivanta)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(CurveFit_OCCT)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceFit_Trivanta)
    ->ArgsProduct({benchmark::CreateDenseRange(3, 7, 1), {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SurfaceFit_OCCT)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// ---- Nearest points on a bicubic surface -------------------------------------------

struct NearestSetup {
    std::unique_ptr<Vectora::GeoBSplineSurfaceI> surface;
    Handle(Geom_BSplineSurface) occtSurface;
    std::vector<Point3> queries;
    std::unique_ptr<Vectora::GeoBSplineCurveI> queryPolyline;  // query k at parameter k

    NearestSetup() {
        std::vector<double> knots(4, 0.0);
        for (int i = 1; i < kNearestPoles - 3; ++i) knots.push_back(i / double(kNearestPoles - 3));
        knots.insert(knots.end(), 4, 1.0);
        std::vector<Point3> poles;
        for (int j = 0; j < kNearestPoles; ++j)
            for (int i = 0; i < kNearestPoles; ++i)
                poles.emplace_back(i, j, 1.5 * std::sin(0.7 * i) * std::cos(0.5 * j));
        surface = Vectora::GeometricFactory::createGeoBSplineSurface(3, 3, false, false, knots, knots, poles, false);
        if (!surface) fail("the bicubic surface could not be made");
        occtSurface = toOcct(*surface);

        std::mt19937 random(12345);
        std::uniform_real_distribution<double> unit(0.0, 1.0), offset(-1.0, 1.0);
        std::vector<double> polylineKnots = {0.0};
        for (int k = 0; k < kQueries; ++k) {
            double p[3];
            surface->evalPoint(unit(random), unit(random), p);
            queries.emplace_back(p[0] + offset(random), p[1] + offset(random), p[2] + 2.0 * offset(random));
            polylineKnots.push_back(k);
        }
        polylineKnots.push_back(kQueries - 1);
        queryPolyline = Vectora::GeometricFactory::createGeoBSplineCurve(3, 1, false, polylineKnots, queries, false);
        if (!queryPolyline) fail("the query polyline could not be made");
    }
};

const NearestSetup& nearestSetup() {
    static const NearestSetup s;
    return s;
}

constexpr double kNearestTolerance = 1e-6;

std::unique_ptr<Vectora::GeoProjectedCurveFunctionI> ourProjector(const NearestSetup& s) {
    auto projector = Vectora::GeometricFactory::createProjectedCurveFunction();
    projector->setProjectionMode(1);
    projector->setTolerance(kNearestTolerance);
    projector->setSurface(s.surface.get(), Numerix::AABBT<double, 2>({0.0, 0.0}, {1.0, 1.0}));
    projector->setCurve(s.queryPolyline.get());
    projector->prepare();
    return projector;
}

std::vector<double> ourDistances(const NearestSetup& s, const Vectora::GeoProjectedCurveFunctionI& projector) {
    std::vector<double> distances;
    for (int k = 0; k < kQueries; ++k) {
        double p[3];
        if (projector.evalPoint(k, p) < 0) fail("our projection failed");
        distances.push_back((Point3(p[0], p[1], p[2]) - s.queries[std::size_t(k)]).length());
    }
    return distances;
}

std::vector<double> occtDistances(const NearestSetup& s, Extrema_ExtPS& extrema) {
    std::vector<double> distances;
    for (const Point3& q : s.queries) {
        extrema.Perform(gp_Pnt(q[0], q[1], q[2]));
        if (!extrema.IsDone() || extrema.NbExt() == 0) fail("Open CASCADE's projection failed");
        double best = extrema.SquareDistance(1);
        for (int i = 2; i <= extrema.NbExt(); ++i) best = std::min(best, extrema.SquareDistance(i));
        distances.push_back(std::sqrt(best));
    }
    return distances;
}

// Queries where `a` is farther than `b` by more than 1e-6.
int worseCount(const std::vector<double>& a, const std::vector<double>& b) {
    int n = 0;
    for (std::size_t i = 0; i < a.size(); ++i) n += a[i] > b[i] + 1e-6 ? 1 : 0;
    return n;
}

struct OcctExtrema {
    GeomAdaptor_Surface adaptor;
    Extrema_ExtPS extrema;
    explicit OcctExtrema(const Handle(Geom_BSplineSurface)& surface) : adaptor(surface) {
        extrema.Initialize(adaptor, 0.0, 1.0, 0.0, 1.0, kNearestTolerance, kNearestTolerance);
        extrema.SetFlag(Extrema_ExtFlag_MIN);
    }
};

void Nearest_Trivanta(benchmark::State& state) {
    const NearestSetup& s = nearestSetup();
    const auto projector = ourProjector(s);
    for (auto _ : state) {
        for (int k = 0; k < kQueries; ++k) {
            double p[3];
            projector->evalPoint(k, p);
            benchmark::DoNotOptimize(p);
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kQueries);
    OcctExtrema occt(s.occtSurface);
    state.counters["worse"] = worseCount(ourDistances(s, *projector), occtDistances(s, occt.extrema));
}

void Nearest_OCCT(benchmark::State& state) {
    const NearestSetup& s = nearestSetup();
    OcctExtrema occt(s.occtSurface);
    for (auto _ : state) {
        for (const Point3& q : s.queries) {
            occt.extrema.Perform(gp_Pnt(q[0], q[1], q[2]));
            benchmark::DoNotOptimize(occt.extrema.NbExt());
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations()) * kQueries);
    const auto projector = ourProjector(s);
    state.counters["worse"] = worseCount(occtDistances(s, occt.extrema), ourDistances(s, *projector));
}

BENCHMARK(Nearest_Trivanta)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(Nearest_OCCT)->MeasureProcessCPUTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
