// Sampling of curves and surfaces: uniform samples and midpoint refinement.
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cmath>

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

// "--- begin %s ---" on entry and "--- end %s ---" on every exit when tracing
// is on for the operation.
struct TraceFrame : detail::ScopedTrace {
    TraceFrame() : ScopedTrace(kMidpointTrace) {}
};

int evalCurvePoint(const GeoCurveFunctionI& curve, double t, Point3& point)
{
    point.setZero();
    return curve.evalPoint(t, point.data());
}

// Midpoint refinement of a space curve with the quarter-point test. The
// stores and lists are scratch containers of the pool.
int refineCurve(const GeoCurveFunctionI& curve, const Numerix::RangeT<double>& range, double tolerance,
                std::vector<Point3>& points, std::vector<double>& parameters, std::vector<int>& current,
                std::vector<int>& next, std::uint64_t maxPasses, std::uint64_t maxCount)
{
    points.clear();
    parameters.clear();
    current.clear();
    next.clear();
    Point3 p;
    int status = evalCurvePoint(curve, range.getLower(), p);
    if (status < 0) return status;
    points.push_back(p);
    parameters.push_back(range.getLower());
    status = evalCurvePoint(curve, range.getUpper(), p);
    if (status < 0) return status;
    points.push_back(p);
    parameters.push_back(range.getUpper());
    current = {0, 1};

    if (points[0].squaredDistance(points[1]) < tolerance * tolerance) {
        const double t = (range.getLower() + range.getUpper()) * 0.5;
        status = evalCurvePoint(curve, t, p);
        if (status < 0) return status;
        points.push_back(p);
        parameters.push_back(t);
        current = {0, 2, 1};
    }

    // Distance of a sample from the chord (a, b); -50 when it cannot be measured.
    auto chordDistance = [&](int a, int b, const Point3& sample, double& distance) {
        Point3 nearest;
        const int r = Numerix::MathematicalOperator::getNearestPntOfLineSegment(points[a], points[b], sample, nearest,
                                                                               distance);
        return r < 0 ? static_cast<int>(eGeoCalledStepFailed) : static_cast<int>(eGeoSuccess);
    };
    auto append = [&](const Point3& sample, double t) {
        points.push_back(sample);
        parameters.push_back(t);
        next.push_back(static_cast<int>(points.size()) - 1);
    };

    std::uint64_t passes = 0;
    while (true) {
        if (current.size() > maxCount) return eGeoNotConverged;
        next.clear();
        bool inserted = false;
        for (std::size_t k = 0; k + 1 < current.size(); ++k) {
            const int a = current[k];
            const int b = current[k + 1];
            next.push_back(a);
            const double ta = parameters[a], tb = parameters[b];
            const double t = (ta + tb) * 0.5;
            Point3 sample;
            status = evalCurvePoint(curve, t, sample);
            if (status < 0) return status;
            double d = 0.0;
            if (chordDistance(a, b, sample, d) < 0) return eGeoCalledStepFailed;
            if (d > tolerance) {
                append(sample, t);
                inserted = true;
                continue;
            }
            const double q = (tb - ta) * 0.25;
            for (double tq : {t - q, t + q}) {
                status = evalCurvePoint(curve, tq, sample);
                if (status < 0) return status;
                if (chordDistance(a, b, sample, d) < 0) return eGeoCalledStepFailed;
                if (d > tolerance) {
                    append(sample, tq);
                    inserted = true;
                }
            }
        }
        if (!inserted) return status;
        next.push_back(current.back());
        current.swap(next);
        next.clear();
        if (++passes >= maxPasses) return eGeoNotConverged;
    }
}

// Scratch containers of one run, given back when the run ends.
struct CurveScratch {
    explicit CurveScratch(SandBox* sandbox)
        : scope(sandbox), points(scope.get()), parameters(scope.get()), current(scope.get()), next(scope.get())
    {
    }
    bool ok() const { return points && parameters && current && next; }
    // -99 when the pool refuses a give-back.
    int release()
    {
        bool fine = points.release();
        fine = parameters.release() && fine;
        fine = current.release() && fine;
        fine = next.release() && fine;
        return fine ? eGeoSuccess : eGeoNoScratch;
    }

    Numerix::SandBoxScope scope;
    Numerix::SandBoxLease<SandBox::Point3Container> points;
    Numerix::SandBoxLease<SandBox::DoubleContainer> parameters;
    Numerix::SandBoxLease<SandBox::IntContainer> current;
    Numerix::SandBoxLease<SandBox::IntContainer> next;
};

} // namespace

int GeometricOperator::getPointsByUniformSubdivision(const GeoCurveFunctionI& curve,
                                                     const Numerix::RangeT<double>& range, int n,
                                                     std::vector<Point3>& points, bool append)
{
    if (n < 0) return eGeoOutOfRange;
    if (!append) points.clear();
    const std::size_t base = points.size();
    points.resize(base + static_cast<std::size_t>(n) + 2);
    const double start = range.getLower();
    const double step = std::fabs(range.getUpper() - range.getLower()) / (n + 1);
    for (int i = 0; i <= n + 1; ++i) {
        const double t = i == n + 1 ? range.getUpper() : start + i * step;
        if (evalCurvePoint(curve, t, points[base + i]) < 0) return eGeoCalledStepFailed;
    }
    return eGeoSuccess;
}

int GeometricOperator::getPointsByUniformSubdivision(const GeoSurfaceFunctionI& surface,
                                                     const Numerix::AABBT<double, 2>& uvBox, const int counts[2],
                                                     std::vector<Point2>& uvPoints, std::vector<Point3>& points)
{
    const int nu = counts[0];
    const int nv = counts[1];
    if (nu < 0 || nv < 0) return eGeoOutOfRange;
    const double umin = uvBox.getMin()[0], vmin = uvBox.getMin()[1];
    const double umax = uvBox.getMax()[0], vmax = uvBox.getMax()[1];
    const double du = nu > 0 ? (umax - umin) / (nu + 1) : 0.0;
    const double dv = nv > 0 ? (vmax - vmin) / (nv + 1) : 0.0;
    const std::size_t count = static_cast<std::size_t>(nu + 2) * static_cast<std::size_t>(nv + 2);
    uvPoints.assign(count, Point2());
    points.assign(count, Point3());
    for (int i = 0; i <= nv + 1; ++i) {
        const double v = i == nv + 1 ? vmax : vmin + i * dv;
        for (int j = 0; j <= nu + 1; ++j) {
            const double u = j == nu + 1 ? umax : umin + j * du;
            const std::size_t k = static_cast<std::size_t>(i) * (nu + 2) + j;
            uvPoints[k] = Point2(u, v);
            if (surface.evalPoint(u, v, points[k].data()) < 0) return eGeoCalledStepFailed;
        }
    }
    return eGeoSuccess;
}

int GeometricOperator::getPointsByMidpointSubdivision(const GeoCurveFunctionI& curve,
                                                      const Numerix::RangeT<double>& range,
                                                      Numerix::EDirection direction, double tolerance,
                                                      EPointType pointType, std::vector<Point3>& points, bool append,
                                                      SandBox* sandbox, std::uint64_t maxPasses,
                                                      std::uint64_t maxCount)
{
    TraceFrame trace;
    if (maxPasses == 0) return eGeoOutOfRange;
    const int dimension = curve.getDimension();
    if ((dimension == 2 && pointType == eSpacePoint) || (dimension == 3 && pointType == ePlanePoint))
        return eGeoOutOfRange;
    CurveScratch scratch(sandbox);
    if (!scratch.ok()) return eGeoOutOfRange;
    if (!append) points.clear();
    int status = refineCurve(curve, range, tolerance, *scratch.points, *scratch.parameters, *scratch.current,
                             *scratch.next, maxPasses, maxCount);
    if (status >= 0) {
        if (pointType != eSpacePoint && pointType != ePlanePoint && pointType != eParameter) {
            status = eGeoNotSupported;
        } else {
            const std::vector<int>& order = *scratch.current;
            const std::size_t base = points.size();
            points.resize(base + order.size());
            for (std::size_t k = 0; k < order.size(); ++k) {
                const int index = direction == Numerix::eForward ? order[k] : order[order.size() - 1 - k];
                points[base + k] = pointType == eParameter ? Point3((*scratch.parameters)[index], 0.0, 0.0)
                                                           : (*scratch.points)[index];
            }
        }
    }
    const int released = scratch.release();
    return released < 0 ? released : status;
}

int GeometricOperator::getPointsByMidpointSubdivision(const GeoCurveFunctionI& curve,
                                                      const Numerix::RangeT<double>& range, Numerix::EDirection,
                                                      double tolerance, std::vector<Point3>& points,
                                                      std::vector<double>& parameters, bool append, SandBox* sandbox,
                                                      std::uint64_t maxPasses, std::uint64_t maxCount)
{
    TraceFrame trace;
    if (!append) {
        points.clear();
        parameters.clear();
    }
    if (maxPasses == 0) return eGeoOutOfRange;
    CurveScratch scratch(sandbox);
    if (!scratch.ok()) return eGeoOutOfRange;
    const int status = refineCurve(curve, range, tolerance, *scratch.points, *scratch.parameters, *scratch.current,
                                   *scratch.next, maxPasses, maxCount);
    if (status >= 0) {
        for (int index : *scratch.current) {
            points.push_back((*scratch.points)[index]);
            parameters.push_back((*scratch.parameters)[index]);
        }
    }
    const int released = scratch.release();
    return released < 0 ? released : status;
}

} // namespace Vectora
