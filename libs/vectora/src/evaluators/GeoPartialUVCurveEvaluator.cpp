#include <vectora/GeoPartialUVCurveEvaluator.h>

#include <cmath>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "evaluators/EvaluatorSupport.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr std::size_t kParallelAbove = 100;

} // namespace

GeoPartialUVCurveEvaluator::GeoPartialUVCurveEvaluator(const GeoCurveFunctionI& uvCurve,
                                                       const Numerix::RangeT<double>& range,
                                                       const GeoSurfaceFunctionI& surface)
    : m_uvCurve(&uvCurve), m_range(range), m_surface(&surface) {}

bool GeoPartialUVCurveEvaluator::setDistanceTolerance(double tolerance) {
    if (tolerance <= 0.0) return false;
    m_tolerance = tolerance;
    return true;
}

int GeoPartialUVCurveEvaluator::getPoint(double t, double* point) const { return m_uvCurve->evalPoint(t, point); }

int GeoPartialUVCurveEvaluator::getPoints(const std::vector<double>& parameters, std::vector<Point3>& points) const {
    detail::EvaluatorTrace trace(L"Vectora::GeoPartialUVCurveEvaluator::getPoints");
    const std::size_t n = parameters.size();
    points.assign(n, Point3(0.0, 0.0, 0.0));
    const auto block = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (m_uvCurve->evalPoint(parameters[i], points[i]) < 0) return static_cast<int>(eGeoCalledStepFailed);
        return static_cast<int>(eGeoSuccess);
    };
    int status = eGeoSuccess;
    if (n <= kParallelAbove) {
        status = block(0, n);
    } else {
        status = detail::evaluateInBlocks(n, [&](std::size_t, std::size_t begin, std::size_t end) {
            return block(begin, end);
        });
    }
    if (status < 0) return trace.finish(status);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Point3 d = points[i] - points[i + 1];
        if (std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) < 1e-14) return trace.finish(eGeoDegenerate);
    }
    return trace.finish(eGeoSuccess);
}

int GeoPartialUVCurveEvaluator::evalPrecision(const GeoBSplineCurveI& approximation,
                                              const std::vector<double>& parameters,
                                              const std::vector<bool>& spanFlags,
                                              CurveEvaluationResultS& result) const {
    std::vector<double> knots;
    if (!approximation.getDistinctKnots(knots)) return eGeoOutOfRange;
    result.spansToRefine.resize(spanFlags.size(), false);
    const double squaredTolerance = m_tolerance * m_tolerance;
    int last = eGeoSuccess;
    for (const double t : parameters) {
        const int s = detail::findEvaluationSpan(t, knots);
        if (s < 0 || static_cast<std::size_t>(s) >= spanFlags.size()) continue;
        const std::size_t span = static_cast<std::size_t>(s);
        if (result.spansToRefine[span] || !spanFlags[span]) continue;
        double uv[3] = {0.0, 0.0, 0.0};
        Point3 p(0.0, 0.0, 0.0);
        if (m_uvCurve->evalPoint(t, uv) < 0 || m_surface->evalPoint(uv[0], uv[1], p.data()) < 0)
            return eGeoCalledStepFailed;
        Point3 nearest(0.0, 0.0, 0.0);
        const int search = GeometricOperator::getNearestPnt(p.data(), approximation, t, *m_surface,
                                                            m_tolerance * 0.5, eSpacePoint, nearest.data(), 16);
        // A search that fails or does not converge leaves its sample unmeasured.
        if (search >= 0) last = search;
        if (search != 0) continue;
        const double d2 = (p - nearest).squaredLength();
        if (d2 > squaredTolerance) detail::recordFailingSample(result, span, d2, nearest);
    }
    return last;
}

} // namespace Vectora
