#include <vectora/GeoCurveEvaluator.h>


#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "evaluators/EvaluatorSupport.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr std::size_t kParallelAbove = 100;

int evaluateBlock(const GeoCurveFunctionI& curve, const std::vector<double>& parameters,
                  std::vector<Point3>& points, std::size_t begin, std::size_t end) {
    for (std::size_t i = begin; i < end; ++i) {
        const int status = curve.evalPoint(parameters[i], points[i]);
        if (status < 0) return status;
    }
    return eGeoSuccess;
}

} // namespace

GeoCurveEvaluatorI::~GeoCurveEvaluatorI() = default;

GeoCurveEvaluator::GeoCurveEvaluator(const GeoCurveFunctionI& curve)
    : m_curve(&curve), m_dimension(curve.getDimension()) {}

bool GeoCurveEvaluator::setDistanceTolerance(double tolerance) {
    if (tolerance <= 0.0) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

int GeoCurveEvaluator::getPoints(const std::vector<double>& parameters, std::vector<Point3>& points) const {
    detail::EvaluatorTrace trace(L"Vectora::GeoCurveEvaluator::getPoints");
    const std::size_t n = parameters.size();
    points.resize(n);
    if (n <= kParallelAbove) return trace.finish(evaluateBlock(*m_curve, parameters, points, 0, n));

    return trace.finish(detail::evaluateInBlocks(n, [&](std::size_t, std::size_t begin, std::size_t end) {
        return evaluateBlock(*m_curve, parameters, points, begin, end);
    }));
}

int GeoCurveEvaluator::getPoint(double t, double* point) const { return m_curve->evalPoint(t, point); }

int GeoCurveEvaluator::evalPrecision(const GeoBSplineCurveI& approximation, const std::vector<double>& parameters,
                                     const std::vector<bool>& spanFlags, CurveEvaluationResultS& result) const {
    std::vector<double> knots;
    if (!approximation.getDistinctKnots(knots)) return eGeoOutOfRange;
    result.spansToRefine.resize(spanFlags.size(), false);
    int lastSearch = eGeoSuccess;
    for (const double t : parameters) {
        const int s = detail::findEvaluationSpan(t, knots);
        if (s < 0 || static_cast<std::size_t>(s) >= spanFlags.size()) continue;
        if (result.spansToRefine[static_cast<std::size_t>(s)] || !spanFlags[static_cast<std::size_t>(s)]) continue;
        double p[3] = {0.0, 0.0, 0.0};
        int status = m_curve->evalPoint(t, p);
        if (status < 0) return status;
        double nearest[3] = {0.0, 0.0, 0.0};
        status = GeometricOperator::getNearestPnt(p, approximation, t, m_tolerance * 0.5,
                                                  m_dimension == 3 ? eSpacePoint : ePlanePoint, nearest, 16);
        if (status < 0) return status;
        lastSearch = status;
        double d2 = 0.0;
        for (int i = 0; i < (m_dimension == 3 ? 3 : 2); ++i) d2 += (p[i] - nearest[i]) * (p[i] - nearest[i]);
        if (d2 > m_squaredTolerance)
            detail::recordFailingSample(result, static_cast<std::size_t>(s), d2,
                                        Point3(nearest[0], nearest[1], m_dimension == 3 ? nearest[2] : 0.0));
    }
    return lastSearch;
}

} // namespace Vectora
