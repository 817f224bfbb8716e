#include <vectora/GeoBrendedCurveEvaluator.h>

#include <cmath>
#include <exception>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "evaluators/EvaluatorSupport.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Box3 = Numerix::AABBT<double, 3>;

} // namespace

GeoBrendedCurveEvaluator::GeoBrendedCurveEvaluator() = default;

GeoBrendedCurveEvaluator::GeoBrendedCurveEvaluator(const std::vector<const GeoCurveFunctionI*>& curves,
                                                   const std::vector<Numerix::RangeT<double>>& ranges,
                                                   const std::vector<Numerix::EDirection>& directions) {
    if (!set(curves, ranges, directions)) throw std::bad_exception();
}

GeoBrendedCurveEvaluator::GeoBrendedCurveEvaluator(const GeoBrendedCurveEvaluator& other) = default;
GeoBrendedCurveEvaluator& GeoBrendedCurveEvaluator::operator=(const GeoBrendedCurveEvaluator& other) = default;
GeoBrendedCurveEvaluator::~GeoBrendedCurveEvaluator() = default;

bool GeoBrendedCurveEvaluator::set(const std::vector<const GeoCurveFunctionI*>& curves,
                                   const std::vector<Numerix::RangeT<double>>& ranges,
                                   const std::vector<Numerix::EDirection>& directions) {
    if (curves.size() != ranges.size() || curves.size() != directions.size()) return false;
    m_curves = curves;
    m_ranges = ranges;
    m_directions = directions;
    return true;
}

bool GeoBrendedCurveEvaluator::setDistanceTolerance(double tolerance) {
    if (tolerance <= 0.0) return false;
    m_tolerance = tolerance;
    m_squaredTolerance = tolerance * tolerance;
    return true;
}

bool GeoBrendedCurveEvaluator::enableDistanceThreshold(bool on, double threshold) {
    m_thresholdEnabled = on;
    if (!on) return true;
    if (threshold <= 0.0) return false;
    m_threshold = threshold;
    m_squaredThreshold = threshold * threshold;
    return true;
}

void GeoBrendedCurveEvaluator::enableBurstCheck(bool on) { m_burstCheck = on; }

double GeoBrendedCurveEvaluator::convertParameter(double t) const {
    if (m_directions[0] == Numerix::eForward) return t;
    return m_ranges[0].getUpper() - (t - m_ranges[0].getLower());
}

int GeoBrendedCurveEvaluator::blendedPoint(double t, double* out, Box3* box) const {
    const double c = convertParameter(t);
    std::vector<Point3> points(m_curves.size(), Point3(0.0, 0.0, 0.0));
    int status = m_curves[0]->evalPoint(c, points[0].data());
    if (status < 0) return status;
    if (box) box->add(points[0]);
    const Numerix::RangeT<double>& first = m_ranges[0];
    const double fraction = (c - first.getLower()) / std::fabs(first.getUpper() - first.getLower());
    for (std::size_t j = 1; j < m_curves.size(); ++j) {
        const Numerix::RangeT<double>& range = m_ranges[j];
        const double length = std::fabs(range.getUpper() - range.getLower());
        const double start = m_directions[j] == m_directions[0] ? range.getLower() + fraction * length
                                                                : range.getLower() + (1.0 - fraction) * length;
        status = GeometricOperator::getNearestPnt(points[0].data(), *m_curves[j], start, m_tolerance * 0.25,
                                                  eSpacePoint, points[j].data(), 16, &range);
        if (status < 0) return status;
        if (box) box->add(points[j]);
    }
    Point3 mean(0.0, 0.0, 0.0);
    for (const Point3& p : points) mean = mean + p;
    mean = mean * (1.0 / static_cast<double>(points.size()));
    mean.copyTo(out);
    if (m_thresholdEnabled)
        for (const Point3& p : points)
            if ((p - mean).squaredLength() > m_squaredThreshold) return eGeoOutsideDomain;
    return eGeoSuccess;
}

int GeoBrendedCurveEvaluator::getPoints(const std::vector<double>& parameters, std::vector<Point3>& points) const {
    if (m_curves.empty()) return eGeoOutOfRange;
    points.resize(parameters.size());
    if (m_burstCheck) m_burstBox.reset();
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        points[i].setZero();
        const int status = blendedPoint(parameters[i], points[i].data(), m_burstCheck ? &m_burstBox : nullptr);
        if (status < 0) return status;
    }
    return eGeoSuccess;
}

int GeoBrendedCurveEvaluator::getPoint(double t, double* point) const {
    if (m_curves.empty()) return eGeoOutOfRange;
    return blendedPoint(t, point, nullptr);
}

int GeoBrendedCurveEvaluator::evalPrecision(const GeoBSplineCurveI& approximation,
                                            const std::vector<double>& parameters,
                                            const std::vector<bool>& spanFlags,
                                            CurveEvaluationResultS& result) const {
    std::vector<double> knots;
    if (!approximation.getDistinctKnots(knots) || knots.size() != spanFlags.size() + 1) return eGeoOutOfRange;
    result.spansToRefine.resize(spanFlags.size(), false);
    for (const double t : parameters) {
        const int s = detail::findEvaluationSpan(t, knots);
        if (s < 0 || static_cast<std::size_t>(s) >= result.spansToRefine.size()) continue;
        const std::size_t span = static_cast<std::size_t>(s);
        if (result.spansToRefine[span] || !spanFlags[span]) continue;
        Point3 p(0.0, 0.0, 0.0);
        // Through the interface, so that a derived evaluator's point is used.
        const int status = getPoint(t, p.data());
        if (status == eGeoOutsideDomain) return status;
        if (status < 0) continue;
        if (m_burstCheck) m_burstBox.add(p);
        Point3 nearest(0.0, 0.0, 0.0);
        if (GeometricOperator::getNearestPnt(p.data(), approximation, t, m_tolerance * 0.5, eSpacePoint,
                                             nearest.data(), 16) != 0)
            continue;
        const double d2 = (p - nearest).squaredLength();
        if (d2 > m_squaredTolerance) detail::recordFailingSample(result, span, d2, nearest);
    }
    if (m_burstCheck && !m_burstBox.isEmpty()) {
        const Box3 limit = detail::burstLimit(m_burstBox, m_tolerance);
        for (const double t : parameters) {
            Point3 q(0.0, 0.0, 0.0);
            const int status = approximation.evalPoint(t, q.data());
            if (status < 0) return status;
            if (!limit.contains(q)) return eGeoOutsideDomain;
        }
    }
    return eGeoSuccess;
}

} // namespace Vectora
