#include <vectora/Geo3DCurveEvaluator.h>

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
using Box3 = Numerix::AABBT<double, 3>;

constexpr std::size_t kParallelAbove = 100;

// Evaluates every parameter, in contiguous blocks over all hardware threads
// above 100 parameters; each block may also grow a box of its own.
template <typename PointAt>
int evaluateAll(const std::vector<double>& parameters, std::vector<Point3>& points, PointAt pointAt, Box3* box) {
    const std::size_t n = parameters.size();
    points.resize(n);
    const auto block = [&](std::size_t begin, std::size_t end, Box3* own) {
        for (std::size_t i = begin; i < end; ++i) {
            points[i].setZero();
            const int status = pointAt(parameters[i], points[i].data());
            if (status < 0) return status;
            if (own) own->add(points[i]);
        }
        return static_cast<int>(eGeoSuccess);
    };
    if (n <= kParallelAbove) return block(0, n, box);

    std::vector<Box3> boxes(detail::hardwareThreads(), Box3::emptyBox());
    const int status = detail::evaluateInBlocks(n, [&](std::size_t k, std::size_t begin, std::size_t end) {
        return block(begin, end, box ? &boxes[k] : nullptr);
    });
    if (box)
        for (const Box3& own : boxes) box->add(own);
    return status;
}


} // namespace

Geo3DCurveEvaluator::Geo3DCurveEvaluator(const GeoCurveFunctionI& uvCurve, const GeoSurfaceFunctionI& surface)
    : m_uvCurve(&uvCurve), m_surface(&surface) {}

bool Geo3DCurveEvaluator::setDistanceTolerance(double tolerance) {
    if (tolerance <= 0.0) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

int Geo3DCurveEvaluator::pointAt(double t, double* point) const {
    double uv[3] = {0.0, 0.0, 0.0};
    const int status = m_uvCurve->evalPoint(t, uv);
    if (status < 0) return status;
    return m_surface->evalPoint(uv[0], uv[1], point);
}

int Geo3DCurveEvaluator::getPoint(double t, double* point) const { return pointAt(t, point); }

int Geo3DCurveEvaluator::getPoints(const std::vector<double>& parameters, std::vector<Point3>& points) const {
    detail::EvaluatorTrace trace(L"Vectora::Geo3DCurveEvaluator::getPoints");
    if (m_burstCheck) m_burstBox.reset();
    const int status = evaluateAll(parameters, points, [this](double t, double* p) { return pointAt(t, p); },
                                   m_burstCheck ? &m_burstBox : nullptr);
    if (status < 0) return trace.finish(status);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Point3 d = points[i] - points[i + 1];
        if (std::fabs(d[0]) + std::fabs(d[1]) + std::fabs(d[2]) < 1e-14) return trace.finish(eGeoDegenerate);
    }
    return trace.finish(eGeoSuccess);
}

int Geo3DCurveEvaluator::evalPrecision(const GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                                       const std::vector<bool>& spanFlags, CurveEvaluationResultS& result) const {
    std::vector<double> knots;
    if (!approximation.getDistinctKnots(knots)) return eGeoOutOfRange;
    result.spansToRefine.resize(spanFlags.size(), false);
    int last = eGeoSuccess;
    for (const double t : parameters) {
        const int s = detail::findEvaluationSpan(t, knots);
        if (s < 0 || static_cast<std::size_t>(s) >= spanFlags.size()) continue;
        const std::size_t span = static_cast<std::size_t>(s);
        if (result.spansToRefine[span] || !spanFlags[span]) continue;
        Point3 p(0.0, 0.0, 0.0);
        int status = pointAt(t, p.data());
        if (status < 0) return status;
        if (m_burstCheck) m_burstBox.add(p);
        Point3 nearest(0.0, 0.0, 0.0);
        status = GeometricOperator::getNearestPnt(p.data(), approximation, t, m_tolerance * 0.5, eSpacePoint,
                                                  nearest.data(), 16);
        if (status < 0) return status;
        last = status;
        const double d2 = (p - nearest).squaredLength();
        if (d2 > m_squaredTolerance) detail::recordFailingSample(result, span, d2, nearest);
    }
    if (!m_burstCheck) return last;
    const Box3 limit = detail::burstLimit(m_burstBox, m_tolerance);
    for (const double t : parameters) {
        Point3 q(0.0, 0.0, 0.0);
        last = approximation.evalPoint(t, q.data());
        if (last < 0) return last;
        if (!limit.contains(q)) return eGeoOutsideDomain;
    }
    return last;
}

Geo3DUVFixedCurveEvaluator::Geo3DUVFixedCurveEvaluator(EFixParameterType type, double fixedValue,
                                                       const GeoSurfaceFunctionI& surface)
    : m_type(type), m_fixed(fixedValue), m_surface(&surface) {}

bool Geo3DUVFixedCurveEvaluator::setDistanceTolerance(double tolerance) {
    if (tolerance <= 0.0) return false;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

int Geo3DUVFixedCurveEvaluator::getPoint(double t, double* point) const {
    return m_type == eFixU ? m_surface->evalPoint(m_fixed, t, point) : m_surface->evalPoint(t, m_fixed, point);
}

int Geo3DUVFixedCurveEvaluator::getPoints(const std::vector<double>& parameters, std::vector<Point3>& points) const {
    detail::EvaluatorTrace trace(L"Vectora::Geo3DUVFixedCurveEvaluator::getPoints");
    return trace.finish(
        evaluateAll(parameters, points, [this](double t, double* p) { return getPoint(t, p); }, nullptr));
}

int Geo3DUVFixedCurveEvaluator::evalPrecision(const GeoBSplineCurveI& approximation,
                                              const std::vector<double>& parameters,
                                              const std::vector<bool>& spanFlags,
                                              CurveEvaluationResultS& result) const {
    std::vector<double> knots;
    if (!approximation.getDistinctKnots(knots)) return eGeoOutOfRange;
    result.spansToRefine.resize(spanFlags.size(), false);
    for (const double t : parameters) {
        const int s = detail::findEvaluationSpan(t, knots);
        if (s < 0 || static_cast<std::size_t>(s) >= spanFlags.size()) continue;
        const std::size_t span = static_cast<std::size_t>(s);
        if (result.spansToRefine[span] || !spanFlags[span]) continue;
        Point3 p(0.0, 0.0, 0.0);
        Point3 q(0.0, 0.0, 0.0);
        int status = getPoint(t, p.data());
        if (status < 0) return status;
        status = approximation.evalPoint(t, q.data());
        if (status < 0) return status;
        const double d2 = (p - q).squaredLength();
        if (d2 > m_squaredTolerance) detail::recordFailingSample(result, span, d2, q);
    }
    return eGeoSuccess;
}

} // namespace Vectora
