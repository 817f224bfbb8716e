// Midpoint refinement of curves traced on surfaces: uv curves, iso-parameter
// curves and the grid of a surface over a uv box.
#include <vectora/GeometricOperator.h>

#include <cmath>
#include <functional>

#include <numerix/LoggerI.h>
#include <numerix/MathematicalOperator.h>
#include <numerix/SandBox.h>
#include <numerix/SandBoxLease.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include "detail/OperationTrace.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;

constexpr const wchar_t* kMidpointTrace = L"Vectora::GeometricOperator::getPointsByMidpointSubdivision";

// "--- begin %s ---" on entry and "--- end %s ---" on every exit.
struct TraceFrame : detail::ScopedTrace {
    TraceFrame() : ScopedTrace(kMidpointTrace) {}
};

// Evaluates the sample at a parameter: its space point and its (u, v, 0).
using SampleEvaluator = std::function<int(double t, Point3& point, Point3& uv)>;

struct Scratch {
    explicit Scratch(SandBox* sandbox)
        : scope(sandbox), points(scope.get()), uvs(scope.get()), parameters(scope.get()), current(scope.get()),
          next(scope.get())
    {
    }
    bool ok() const { return points && uvs && parameters && current && next; }
    int release()
    {
        bool fine = points.release();
        fine = uvs.release() && fine;
        fine = parameters.release() && fine;
        fine = current.release() && fine;
        fine = next.release() && fine;
        return fine ? eGeoSuccess : eGeoNoScratch;
    }

    Numerix::SandBoxScope scope;
    Numerix::SandBoxLease<SandBox::Point3Container> points;
    Numerix::SandBoxLease<SandBox::Point3Container> uvs;
    Numerix::SandBoxLease<SandBox::DoubleContainer> parameters;
    Numerix::SandBoxLease<SandBox::IntContainer> current;
    Numerix::SandBoxLease<SandBox::IntContainer> next;
};

bool coincident(const Point3& a, const Point3& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-14) return false;
    return true;
}

// Midpoint refinement on the space points without quarter-point tests.
// collapseCheck: -101 when a closed run's middle sample coincides with both
// ends. skipCoincident: pairs of equal samples are neither tested nor kept.
int refine(const SampleEvaluator& evaluate, const Numerix::RangeT<double>& range, double tolerance,
           bool collapseCheck, bool skipCoincident, Scratch& s, std::uint64_t maxPasses, std::uint64_t maxCount)
{
    std::vector<Point3>& points = *s.points;
    std::vector<Point3>& uvs = *s.uvs;
    std::vector<double>& parameters = *s.parameters;
    std::vector<int>& current = *s.current;
    std::vector<int>& next = *s.next;
    points.clear();
    uvs.clear();
    parameters.clear();
    current.clear();
    next.clear();

    Point3 p, uv;
    auto store = [&](double t) {
        points.push_back(p);
        uvs.push_back(uv);
        parameters.push_back(t);
        return static_cast<int>(points.size()) - 1;
    };
    int status = evaluate(range.getLower(), p, uv);
    if (status < 0) return status;
    store(range.getLower());
    status = evaluate(range.getUpper(), p, uv);
    if (status < 0) return status;
    store(range.getUpper());
    current = {0, 1};

    if (points[0].squaredDistance(points[1]) < tolerance * tolerance) {
        const double t = (range.getLower() + range.getUpper()) * 0.5;
        status = evaluate(t, p, uv);
        if (status < 0) return status;
        store(t);
        current = {0, 2, 1};
        if (collapseCheck && points[2].squaredDistance(points[0]) < 1e-14 &&
            points[2].squaredDistance(points[1]) < 1e-14)
            return eGeoDegenerate;
    }

    std::uint64_t passes = 0;
    while (true) {
        if (current.size() > maxCount) return eGeoNotConverged;
        next.clear();
        bool inserted = false;
        for (std::size_t k = 0; k + 1 < current.size(); ++k) {
            const int a = current[k];
            const int b = current[k + 1];
            if (skipCoincident && coincident(points[a], points[b])) continue;
            next.push_back(a);
            const double t = (parameters[a] + parameters[b]) * 0.5;
            status = evaluate(t, p, uv);
            if (status < 0) return status;
            Point3 nearest;
            double d = 0.0;
            if (Numerix::MathematicalOperator::getNearestPntOfLineSegment(points[a], points[b], p, nearest, d) < 0)
                return eGeoCalledStepFailed;
            if (d > tolerance) {
                next.push_back(store(t));
                inserted = true;
            }
        }
        if (!inserted) return status;
        next.push_back(current.back());
        current.swap(next);
        next.clear();
        if (++passes >= maxPasses) return eGeoNotConverged;
    }
}

// Writes the final samples per point type, reversed for a backward direction.
int writeSamples(const Scratch& s, Numerix::EDirection direction, EPointType pointType, std::vector<Point3>& out)
{
    if (pointType != eSpacePoint && pointType != ePlanePoint && pointType != eParameter) return eGeoNotSupported;
    const std::vector<int>& order = *s.current;
    const std::size_t base = out.size();
    out.resize(base + order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = direction == Numerix::eForward ? order[k] : order[order.size() - 1 - k];
        out[base + k] = pointType == eSpacePoint ? (*s.points)[i]
                        : pointType == ePlanePoint ? (*s.uvs)[i]
                                                   : Point3((*s.parameters)[i], 0.0, 0.0);
    }
    return eGeoSuccess;
}

int sampleRun(const SampleEvaluator& evaluate, const Numerix::RangeT<double>& range, Numerix::EDirection direction,
              double tolerance, EPointType pointType, std::vector<Point3>& points, bool append, SandBox* sandbox,
              std::uint64_t maxPasses, std::uint64_t maxCount, bool collapseCheck, bool skipCoincident)
{
    Scratch scratch(sandbox);
    if (!scratch.ok()) return eGeoOutOfRange;
    if (!append) points.clear();
    int status = refine(evaluate, range, tolerance, collapseCheck, skipCoincident, scratch, maxPasses, maxCount);
    if (status >= 0) {
        const int written = writeSamples(scratch, direction, pointType, points);
        if (written < 0) status = written;
    }
    const int released = scratch.release();
    return released < 0 ? released : status;
}

} // namespace

int GeometricOperator::getPointsByMidpointSubdivision(const GeoCurveFunctionI& uvCurve,
                                                      const Numerix::RangeT<double>& range,
                                                      Numerix::EDirection direction,
                                                      const GeoSurfaceFunctionI& surface, double tolerance,
                                                      EPointType pointType, std::vector<Point3>& points, bool append,
                                                      SandBox* sandbox, std::uint64_t maxPasses,
                                                      std::uint64_t maxCount)
{
    TraceFrame trace;
    if (maxPasses == 0) return eGeoOutOfRange;
    if (uvCurve.getDimension() != 2) return eGeoOutOfRange;
    const SampleEvaluator evaluate = [&](double t, Point3& p, Point3& uv) {
        uv = Point3();
        int status = uvCurve.evalPoint(t, uv.data());
        if (status < 0) return status;
        p = Point3();
        status = surface.evalPoint(uv[0], uv[1], p.data());
        return status;
    };
    return sampleRun(evaluate, range, direction, tolerance, pointType, points, append, sandbox, maxPasses, maxCount,
                     true, false);
}

int GeometricOperator::getPointsByMidpointSubdivision(ESurfaceParameter selector, double isoValue,
                                                      const Numerix::RangeT<double>& range,
                                                      Numerix::EDirection direction,
                                                      const GeoSurfaceFunctionI& surface, double tolerance,
                                                      EPointType pointType, std::vector<Point3>& points, bool append,
                                                      SandBox* sandbox, std::uint64_t maxPasses,
                                                      std::uint64_t maxCount)
{
    if (maxPasses == 0) return eGeoOutOfRange;
    const bool uRuns = selector == eParameterU;
    const SampleEvaluator evaluate = [&](double t, Point3& p, Point3& uv) {
        uv = uRuns ? Point3(t, isoValue, 0.0) : Point3(isoValue, t, 0.0);
        p = Point3();
        return surface.evalPoint(uv[0], uv[1], p.data());
    };
    return sampleRun(evaluate, range, direction, tolerance, pointType, points, append, sandbox, maxPasses, maxCount,
                     false, true);
}

namespace {

// The grid of the two middle iso-curves; nu and nv its row length and count.
int sampleGrid(const GeoSurfaceFunctionI& surface, const Numerix::AABBT<double, 2>& uvBox, double tolerance,
               std::vector<Point3>& points, std::vector<Point2>& uvPoints, bool append, SandBox* sandbox,
               std::uint64_t maxPasses, std::uint64_t maxCount, std::size_t& nu, std::size_t& nv)
{
    nu = nv = 0;
    if (maxPasses == 0) return eGeoOutOfRange;
    Numerix::SandBoxScope scope(sandbox);
    Numerix::SandBoxLease<SandBox::Point3Container> iso(scope.get());
    Numerix::SandBoxLease<SandBox::DoubleContainer> us(scope.get());
    Numerix::SandBoxLease<SandBox::DoubleContainer> vs(scope.get());
    if (!iso || !us || !vs) return eGeoOutOfRange;
    if (!append) {
        points.clear();
        uvPoints.clear();
    }
    const double umin = uvBox.getMin()[0], vmin = uvBox.getMin()[1];
    const double umax = uvBox.getMax()[0], vmax = uvBox.getMax()[1];
    auto run = [&](ESurfaceParameter selector, double isoValue, double a, double b, std::vector<double>& out) {
        Numerix::RangeT<double> r;
        r.set(a, b);
        const int status = GeometricOperator::getPointsByMidpointSubdivision(
            selector, isoValue, r, Numerix::eForward, surface, tolerance, eParameter, *iso, false, &scope.get(),
            maxPasses, maxCount);
        out.clear();
        if (status >= 0)
            for (const Point3& q : *iso) out.push_back(q[0]);
        return status;
    };
    int status = run(eParameterU, (vmin + vmax) * 0.5, umin, umax, *us);
    if (status >= 0) status = run(eParameterV, (umin + umax) * 0.5, vmin, vmax, *vs);
    if (status >= 0) {
        nu = us->size();
        nv = vs->size();
        const std::size_t base = points.size(), uvBase = uvPoints.size();
        points.resize(base + nu * nv);
        uvPoints.resize(uvBase + nu * nv);
        for (std::size_t i = 0; i < nv && status >= 0; ++i)
            for (std::size_t j = 0; j < nu; ++j) {
                const double u = (*us)[j], v = (*vs)[i];
                uvPoints[uvBase + i * nu + j] = Point2(u, v);
                status = surface.evalPoint(u, v, points[base + i * nu + j].data());
                if (status < 0) break;
            }
    }
    bool fine = iso.release();
    fine = us.release() && fine;
    fine = vs.release() && fine;
    return fine ? status : static_cast<int>(eGeoNoScratch);
}

} // namespace

int GeometricOperator::getPointsByMidpointSubdivision(const GeoSurfaceFunctionI& surface,
                                                      const Numerix::AABBT<double, 2>& uvBox, double tolerance,
                                                      std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                                                      bool append, SandBox* sandbox, std::uint64_t maxPasses,
                                                      std::uint64_t maxCount)
{
    std::size_t nu = 0, nv = 0;
    return sampleGrid(surface, uvBox, tolerance, points, uvPoints, append, sandbox, maxPasses, maxCount, nu, nv);
}

namespace {

bool samePoint(const Point3& a, const Point3& b)
{
    for (int i = 0; i < 3; ++i)
        if (std::fabs(a[i] - b[i]) > 1e-12) return false;
    return true;
}

} // namespace

int GeometricOperator::getTrianglesByMidpointSubdivision(const GeoSurfaceFunctionI& surface,
                                                         const Numerix::AABBT<double, 2>& uvBox, double tolerance,
                                                         std::vector<Numerix::PolygonT<int, 3>>& triangles,
                                                         std::vector<Point3>& points, std::vector<Point2>& uvPoints,
                                                         bool append, SandBox* sandbox, std::uint64_t maxPasses)
{
    if (!append) triangles.clear();
    const std::size_t base = append ? points.size() : 0;
    std::size_t nu = 0, nv = 0;
    const int status = sampleGrid(surface, uvBox, tolerance, points, uvPoints, append, sandbox, maxPasses, 1000000,
                                  nu, nv);
    if (status < 0) return status;
    auto emit = [&](std::size_t a, std::size_t b, std::size_t c) {
        if (samePoint(points[a], points[b]) || samePoint(points[b], points[c]) || samePoint(points[a], points[c]))
            return;
        triangles.emplace_back(static_cast<int>(a), static_cast<int>(b), static_cast<int>(c));
    };
    for (std::size_t r = 0; r + 1 < nv; ++r)
        for (std::size_t k = 0; k + 1 < nu; ++k) {
            const std::size_t a = base + r * nu + k, c = a + nu;
            emit(a, a + 1, c);
            emit(a + 1, c + 1, c);
        }
    return triangles.empty() ? static_cast<int>(eGeoFailed) : status;
}

} // namespace Vectora
