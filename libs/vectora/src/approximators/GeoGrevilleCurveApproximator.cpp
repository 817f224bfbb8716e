#include "approximators/GeoGrevilleCurveApproximator.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <optional>

#include <numerix/LoggerI.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveEvaluator.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeometricOperator.h>

#include "detail/OperationTrace.h"
#include "geometry/GeoBSplineCurve.h"
#include "PositiveSetting.h"

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;

constexpr const wchar_t* kExecuteTrace = L"Vectora::GeoGrevilleCurveApproximator::execute";
constexpr const wchar_t* kUpdateTrace = L"Vectora::GeoGrevilleCurveApproximator::updateMockupCurve";
constexpr const wchar_t* kCheckTrace = L"Vectora::GeoGrevilleCurveApproximator::checkPrecision";
constexpr int kMaxSpans = 1000;

using Trace = detail::OperationTrace;

template <typename... Args>
void logFailure(const wchar_t* format, Args... args) {
    GetLogger(nullptr).printLine(eLogLevelFailure, format, args...);
}

// Replaces the knots, leaving zero control points for the next update.
bool setKnots(GeoBSplineCurve& curve, const std::vector<double>& knots) {
    KnotVectorS kv;
    if (!curve.getKnotVector(kv)) return false;
    kv.knots = knots;
    kv.update();
    const int count = kv.getControlPointCount();
    if (count <= 0) return false;
    return curve.setKnotVectorAndControlPoints(kv, std::vector<Point3>(static_cast<std::size_t>(count), Point3()));
}

// Copy of the mock-up before a refinement, to fall back on.
struct Backup {
    KnotVectorS knots;
    std::vector<Point3> controlPoints;
    int degree = -1;
};

} // namespace

GeoGrevilleCurveApproximatorI::~GeoGrevilleCurveApproximatorI() = default;

GeoGrevilleCurveApproximatorI* GeoGrevilleCurveApproximatorI::createGrevilleCurveApproximator() {
    return new (std::nothrow) GeoGrevilleCurveApproximator();
}

std::unique_ptr<GeoGrevilleCurveApproximatorI> GeoGrevilleCurveApproximatorI::create() {
    return std::unique_ptr<GeoGrevilleCurveApproximatorI>(createGrevilleCurveApproximator());
}

bool GeoGrevilleCurveApproximator::setDistanceTolerance(double tolerance) {
    return detail::setPositive(tolerance, m_tolerance);
}

bool GeoGrevilleCurveApproximator::setAngleTolerance(double angle, int unit) {
    return detail::setPositiveAngle(angle, unit, m_angleTolerance);
}

bool GeoGrevilleCurveApproximator::setMaxIterationCount(int count) {
    return detail::setPositive(count, m_maxIterations);
}

void GeoGrevilleCurveApproximator::refineKnots(const KnotVectorS& knotVector, const std::vector<bool>& flags,
                                               int multiplicity, std::vector<double>& knots) {
    std::vector<double> distinct;
    std::vector<int> counts;
    knotVector.getDistinctKnots(distinct);
    knotVector.getDistinctKnotMultiplicities(counts);
    knots.clear();
    if (distinct.empty()) return;
    const std::size_t m = distinct.size() - 1;
    knots.insert(knots.end(), static_cast<std::size_t>(counts[0]), distinct[0]);
    for (std::size_t i = 0; i < m; ++i) {
        if (i < flags.size() && flags[i])
            knots.insert(knots.end(), static_cast<std::size_t>(multiplicity), (distinct[i] + distinct[i + 1]) * 0.5);
        if (i + 1 < m) knots.insert(knots.end(), static_cast<std::size_t>(counts[i + 1]), distinct[i + 1]);
    }
    knots.insert(knots.end(), static_cast<std::size_t>(counts[m]), distinct[m]);
}

int GeoGrevilleCurveApproximator::updateMockupCurve(GeoCurveEvaluatorI& evaluator, GeoBSplineCurve& mockup) {
    Trace trace(kUpdateTrace);
    std::vector<double> parameters;
    if (!mockup.getGrevilleParameters(parameters)) {
        logFailure(L"[line:%d] getGrevilleParameters() was failed.", __LINE__);
        return trace.finish(eGeoCalledStepFailed);
    }
    std::vector<Point3> points;
    int status = evaluator.getPoints(parameters, points);
    if (status < 0) {
        logFailure(L"[line:%d] getPoints() was failed.", __LINE__);
        return trace.finish(status);
    }
    KnotVectorS kv;
    mockup.getKnotVector(kv);
    std::vector<Point3> controlPoints;
    // Dense solve up to 32 control points or when periodic, sparse above.
    status = BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(3, kv, parameters, points, controlPoints);
    if (status < 0 || !mockup.setKnotVectorAndControlPoints(kv, controlPoints)) {
        logFailure(L"[line:%d] computeBSplineCoefficientsFromGrevilleAbscissa() was failed.", __LINE__);
        return trace.finish(status < 0 ? status : eGeoCalledStepFailed);
    }
    return trace.finish(eGeoSuccess);
}

int GeoGrevilleCurveApproximator::checkPrecision(GeoCurveEvaluatorI& evaluator, GeoBSplineCurve& mockup,
                                                 const std::vector<double>& checkParameters,
                                                 const std::vector<bool>& spanFlags, CurveEvaluationResultS& record) {
    Trace trace(kCheckTrace);
    record.isWithinTolerance = true;
    record.maxSquaredDistance = 0.0;
    record.worstPoint = Point3(0.0, 0.0, 0.0);
    record.spansToRefine.clear();
    const int status = evaluator.evalPrecision(mockup, checkParameters, spanFlags, record);
    if (status < 0) {
        logFailure(L"[line:%d] evalPrecision() was failed.", __LINE__);
        return trace.finish(status);
    }
    return trace.finish(record.isWithinTolerance ? status : eGeoNotConverged);
}

int GeoGrevilleCurveApproximator::execute(int maxIterations, GeoCurveEvaluatorI& evaluator, GeoBSplineCurve& mockup,
                                          std::vector<bool>& spanFlags, std::vector<double>& checkKnots,
                                          std::vector<double>& checkParameters, CurveEvaluationResultS& record) {
    Trace trace(kExecuteTrace);
    const int degree = mockup.getDegree();
    const int multiplicity = std::max(degree - 2, 1);
    spanFlags.assign(static_cast<std::size_t>(std::max(mockup.getSpanCount(), 0)), true);
    std::optional<Backup> backup;

    int status = eGeoSuccess;
    for (int i = 0; i < maxIterations; ++i) {
        status = updateMockupCurve(evaluator, mockup);
        if (status != eGeoSuccess) {
            if (backup && backup->degree == mockup.getDegree() &&
                mockup.setKnotVectorAndControlPoints(backup->knots, backup->controlPoints))
                status = eGeoNotConverged;
            break;
        }
        KnotVectorS kv;
        mockup.getKnotVector(kv);
        refineKnots(kv, spanFlags, multiplicity, checkKnots);
        BSplineOperator::computeGrevilleParameters(degree, checkKnots, checkParameters);

        status = checkPrecision(evaluator, mockup, checkParameters, spanFlags, record);
        if (status < 0) {
            logFailure(L"[line:%d] checkPrecision() was failed. eStat = %d.", __LINE__, status);
            break;
        }
        if (status == eGeoSuccess) break;
        if (mockup.getSpanCount() > kMaxSpans || i == maxIterations - 1) break;

        backup.emplace();
        backup->knots = kv;
        backup->degree = degree;
        mockup.getControlPoints(backup->controlPoints);

        std::vector<double> refined;
        refineKnots(kv, record.spansToRefine, multiplicity, refined);
        if (!setKnots(mockup, refined)) {
            status = eGeoCalledStepFailed;
            break;
        }
        // Only refined spans and their neighbours are measured next time.
        const std::vector<bool>& refinedSpans = record.spansToRefine;
        const std::size_t n = refinedSpans.size();
        std::vector<bool> next;
        next.reserve(n * 2);
        for (std::size_t s = 0; s < n; ++s) {
            if (refinedSpans[s]) {
                next.push_back(true);
                next.push_back(true);
            } else {
                next.push_back((s + 1 < n && refinedSpans[s + 1]) || (s > 0 && refinedSpans[s - 1]));
            }
        }
        spanFlags.swap(next);
    }
    return trace.finish(status);
}

void GeoGrevilleCurveApproximator::run(int dimension, const BSplineCurveTemplateS& curveTemplate,
                                       GeoCurveEvaluatorI& evaluator, GeoResultCurveI& result, int degenerateStatus) {
    Trace trace(kExecuteTrace);
    if (degenerateStatus < 0) {
        result.setStatus(trace.finish(degenerateStatus));
        return;
    }
    std::unique_ptr<GeoBSplineCurve> mockup;
    try {
        mockup = std::make_unique<GeoBSplineCurve>(dimension, curveTemplate.degree, curveTemplate.knots);
    } catch (...) {
        logFailure(L"[line:%d] memory allocation for cChkCrvP was failed.", __LINE__);
        result.setStatus(trace.finish(eGeoNoScratch));
        return;
    }
    std::vector<bool> spanFlags;
    std::vector<double> checkKnots;
    std::vector<double> checkParameters;
    CurveEvaluationResultS record;
    int status = execute(m_maxIterations, evaluator, *mockup, spanFlags, checkKnots, checkParameters, record);
    if (status >= 0) {
        result.setCurve(std::move(mockup), nullptr);
        if (!record.isWithinTolerance) status = eGeoNotConverged;
    } else {
        logFailure(L"[line:%d] execute() was failed. eStat = %d.", __LINE__, status);
    }
    result.setStatus(trace.finish(status));
}

namespace {

Numerix::RangeT<double> templateRange(const BSplineCurveTemplateS& curveTemplate) {
    if (curveTemplate.knots.empty()) return {};
    const double a = curveTemplate.knots.front();
    const double b = curveTemplate.knots.back();
    return {std::min(a, b), std::max(a, b)};
}

} // namespace

void GeoGrevilleCurveApproximator::execute(int dimension, const BSplineCurveTemplateS& curveTemplate,
                                           GeoCurveEvaluatorI& evaluator, GeoResultCurveI& result) {
    const int degenerate = GeometricOperator::checkDegenerate(evaluator, templateRange(curveTemplate), m_tolerance);
    run(dimension, curveTemplate, evaluator, result, degenerate);
}

void GeoGrevilleCurveApproximator::execute(const GeoCurveFunctionI& function,
                                           const BSplineCurveTemplateS& curveTemplate, GeoResultCurveI& result) {
    const int degenerate = GeometricOperator::checkDegenerate(function, templateRange(curveTemplate), m_tolerance);
    GeoCurveEvaluator evaluator(function);
    evaluator.setDistanceTolerance(m_tolerance);
    run(function.getDimension(), curveTemplate, evaluator, result, degenerate);
}

void GeoGrevilleCurveApproximator::execute(const GeoCurveFunctionI& function, const Numerix::RangeT<double>& range,
                                           GeoResultCurveI& result, SandBox* /*pool*/) {
    const int degenerate = GeometricOperator::checkDegenerate(function, range, m_tolerance);
    if (degenerate < 0) {
        GeoCurveEvaluator evaluator(function);
        run(function.getDimension(), {}, evaluator, result, degenerate);
        return;
    }
    BSplineCurveTemplateS curveTemplate;
    const int status = BSplineOperator::setupBSplineCurveTemplate(function, range, 5, curveTemplate);
    if (status != 0) {
        logFailure(L"[line:%d] setupBSplineCurveTemplate() was failed. eStat = %d.", __LINE__, status);
        result.setStatus(status);
        return;
    }
    GeoCurveEvaluator evaluator(function);
    evaluator.setDistanceTolerance(m_tolerance);
    run(function.getDimension(), curveTemplate, evaluator, result, eGeoSuccess);
}

} // namespace Vectora
