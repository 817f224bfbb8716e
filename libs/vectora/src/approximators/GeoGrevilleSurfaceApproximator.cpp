#include "approximators/GeoGrevilleSurfaceApproximator.h"

#include <cmath>
#include <memory>
#include <new>
#include <numbers>
#include <sstream>

#include <numerix/LoggerI.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoResultSurfaceI.h>
#include <vectora/GeoSurfaceEvaluator.h>
#include <vectora/GeometricOperator.h>

#include "approximators/GeoGrevilleCurveApproximator.h"
#include "detail/OperationTrace.h"
#include "geometry/GeoBSplineSurface.h"
#include "PositiveSetting.h"

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

constexpr const wchar_t* kExecuteTrace = L"Vectora::GeoGrevilleSurfaceApproximator::execute";
constexpr const wchar_t* kUpdateTrace = L"Vectora::GeoGrevilleSurfaceApproximator::updateMockupSurface";
constexpr const wchar_t* kCheckTrace = L"Vectora::GeoGrevilleSurfaceApproximator::checkPrecision";
constexpr const wchar_t* kCurvesTrace = L"Vectora::GeoGrevilleSurfaceApproximator::getEvaluteCurveInfomations";
constexpr int kMaxCells = 10000;
constexpr int kCheckDegenerate = 12;

using Trace = detail::OperationTrace;

// New flags over the old spans: a checked span is measured again (twice
// when split), its neighbours once, every other span not.
std::vector<bool> nextFlags(const std::vector<bool>& checked, const std::vector<bool>& split, Trace& trace,
                            const wchar_t* stepLine) {
    const std::size_t n = checked.size();
    std::vector<bool> flags;
    flags.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        trace.line(stepLine, __LINE__);
        if (checked[i]) {
            flags.push_back(true);
            if (i < split.size() && split[i]) flags.push_back(true);
        } else {
            flags.push_back((i + 1 < n && checked[i + 1]) || (i > 0 && checked[i - 1]));
        }
    }
    return flags;
}

template <typename Length>
int sampleCurveRecords(const wchar_t* traceName, const GeoGrevilleSurfaceApproximatorI::Curves& curves,
                       std::vector<EvaluateCurveS>& sampled, Length length) {
    Trace trace(traceName);
    sampled.clear();
    for (std::size_t number = 0; number < curves.size(); ++number) {
        trace.line(L"[line:%d] uv curve number = %d", __LINE__, static_cast<int>(number));
        const EvaluateCurveRangeS& record = curves[number];
        if (!record.curve || record.curve->getDimension() != 2) continue;
        const Range range(record.start, record.end);
        double roughLength = 0.0;
        int status = length(*record.curve, range, roughLength);
        if (status != 0) return trace.finish(status, L"return status = %d");
        const int n = std::max(5, static_cast<int>(roughLength / 10.0));
        EvaluateCurveS entry;
        entry.curve = record.curve;
        entry.points.reserve(static_cast<std::size_t>(n));
        const double step = std::fabs(record.end - record.start) / (n - 1);
        for (int j = 0; j < n; ++j) {
            const double t = j == n - 1 ? record.end : record.start + j * step;
            double uv[3] = {0.0, 0.0, 0.0};
            status = record.curve->evalPoint(t, uv);
            if (status != 0) {
                trace.failure(L"[line:%d] evalPoint() was failed. eStat = %d", __LINE__, status);
                return trace.finish(status, L"return status = %d");
            }
            entry.points.emplace_back(uv[0], uv[1]);
        }
        sampled.push_back(std::move(entry));
    }
    return trace.finish(eGeoSuccess, L"return status = %d");
}

} // namespace

GeoGrevilleSurfaceApproximatorI::~GeoGrevilleSurfaceApproximatorI() = default;

GeoGrevilleSurfaceApproximatorI* GeoGrevilleSurfaceApproximatorI::createGrevilleSurfaceApproximator() {
    return new (std::nothrow) GeoGrevilleSurfaceApproximator();
}

std::unique_ptr<GeoGrevilleSurfaceApproximatorI> GeoGrevilleSurfaceApproximatorI::create() {
    return std::unique_ptr<GeoGrevilleSurfaceApproximatorI>(createGrevilleSurfaceApproximator());
}

bool GeoGrevilleSurfaceApproximator::setDistanceTolerance(double tolerance) {
    return detail::setPositive(tolerance, m_tolerance);
}

bool GeoGrevilleSurfaceApproximator::setAngleTolerance(double angle, int unit) {
    return detail::setPositiveAngle(angle, unit, m_angleTolerance);
}

bool GeoGrevilleSurfaceApproximator::setMaxIterationCount(int count) {
    return detail::setPositive(count, m_maxIterations);
}

int GeoGrevilleSurfaceApproximator::getEvaluteCurveInfomations(const GeoSurfaceFunctionI& surface, const Curves& curves,
                                                               std::vector<EvaluateCurveS>& sampled,
                                                               SandBox* sandbox) {
    return sampleCurves(kCurvesTrace, surface, curves, sampled, sandbox);
}

int GeoGrevilleSurfaceApproximator::sampleCurves(const wchar_t* traceName, const GeoSurfaceFunctionI& surface,
                                                 const Curves& curves, std::vector<EvaluateCurveS>& sampled,
                                                 SandBox* sandbox) {
    return sampleCurveRecords(traceName, curves, sampled,
                                 [&](const GeoCurveFunctionI& curve, const Range& range, double& length) {
                                     return GeometricOperator::estimateRoughCurveLength(curve, range, surface, length,
                                                                                        sandbox);
                                 });
}

int GeoGrevilleSurfaceApproximator::getEvaluteCurveInfomations(const GeoSurfaceEvaluatorI& evaluator,
                                                               const Curves& curves,
                                                               std::vector<EvaluateCurveS>& sampled,
                                                               SandBox* sandbox) {
    return sampleCurveRecords(kCurvesTrace, curves, sampled,
                                 [&](const GeoCurveFunctionI& curve, const Range& range, double& length) {
                                     return GeometricOperator::estimateRoughCurveLength(curve, range, evaluator,
                                                                                        length, sandbox);
                                 });
}

int GeoGrevilleSurfaceApproximator::updateMockupSurface(GeoSurfaceEvaluatorI& evaluator, GeoBSplineSurface& mockup) {
    Trace trace(kUpdateTrace);
    std::vector<double> u;
    std::vector<double> v;
    if (!mockup.getGrevilleParameters(0, u) || !mockup.getGrevilleParameters(1, v)) {
        trace.failure(L"[line:%d] getGrevilleParameters() was failed.", __LINE__);
        return trace.finish(eGeoCalledStepFailed);
    }
    std::vector<Point3> grid;
    int status = evaluator.getPoints(u, v, grid);
    if (status < 0) {
        trace.failure(L"[line:%d] getPoints() was failed.", __LINE__);
        return trace.finish(status);
    }
    KnotVectorS uKnots;
    KnotVectorS vKnots;
    mockup.getKnotVector(0, uKnots);
    mockup.getKnotVector(1, vKnots);
    std::vector<Point3> controlPoints;
    status = BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(uKnots, vKnots, u, v, grid, controlPoints);
    if (status < 0 || !mockup.setKnotVectorsAndControlPoints(uKnots, vKnots, controlPoints)) {
        trace.failure(L"[line:%d] computeBSplineCoefficientsFromGrevilleAbscissa() was failed.", __LINE__);
        return trace.finish(status < 0 ? status : eGeoCalledStepFailed);
    }
    return trace.finish(eGeoSuccess);
}

int GeoGrevilleSurfaceApproximator::checkPrecision(GeoSurfaceEvaluatorI& evaluator, GeoBSplineSurface& mockup,
                                                   const std::vector<double>& uCheckParameters,
                                                   const std::vector<double>& vCheckParameters,
                                                   const std::vector<bool>& uFlags, const std::vector<bool>& vFlags,
                                                   SurfaceEvaluationResultS& record, const Points* points,
                                                   const std::vector<EvaluateCurveS>& curves) {
    Trace trace(kCheckTrace);
    record.isWithinTolerance = true;
    record.maxSquaredDistance = 0.0;
    record.worstPoint = Point3(0.0, 0.0, 0.0);
    record.checkedUSpans.clear();
    record.checkedVSpans.clear();
    record.uSpansToSplit.clear();
    record.vSpansToSplit.clear();
    const auto failed = [&](int status) {
        trace.failure(L"[line:%d] evalPrecision() was failed.", __LINE__);
        return trace.finish(status, L"return status = %d");
    };
    for (const EvaluateCurveS& curve : curves) {
        const int status = evaluator.evalPrecision(mockup, curve.points, uFlags, vFlags, record);
        if (status < 0) return failed(status);
    }
    if (points) {
        const int status = evaluator.evalPrecision(mockup, *points, uFlags, vFlags, record);
        if (status < 0) return failed(status);
    }
    const int status = evaluator.evalPrecision(mockup, uCheckParameters, vCheckParameters, uFlags, vFlags, record);
    if (status < 0) return failed(status);
    return trace.finish(record.isWithinTolerance ? status : eGeoNotConverged, L"return status = %d");
}

int GeoGrevilleSurfaceApproximator::execute(int maxIterations, GeoSurfaceEvaluatorI& evaluator,
                                            GeoBSplineSurface& mockup, std::vector<bool>& uFlags,
                                            std::vector<bool>& vFlags, std::vector<double>& uCheckKnots,
                                            std::vector<double>& vCheckKnots, std::vector<double>& uCheckParameters,
                                            std::vector<double>& vCheckParameters, SurfaceEvaluationResultS& record,
                                            const Points* points, const std::vector<EvaluateCurveS>& curves) {
    Trace trace(kExecuteTrace);
    const int uDegree = mockup.getDegree(0);
    const int vDegree = mockup.getDegree(1);
    const int qu = std::max(uDegree - 2, 1);
    const int qv = std::max(vDegree - 2, 1);
    uFlags.assign(static_cast<std::size_t>(std::max(mockup.getSpanCount(0), 0)), true);
    vFlags.assign(static_cast<std::size_t>(std::max(mockup.getSpanCount(1), 0)), true);

    int status = eGeoSuccess;
    for (int i = 0; i < maxIterations; ++i) {
        trace.line(L"[line:%d] updateMockupSurface", __LINE__);
        status = updateMockupSurface(evaluator, mockup);
        if (status != eGeoSuccess) {
            trace.failure(L"[line:%d] updateMockupSurface() was failed. eStat = %d.", __LINE__, status);
            break;
        }
        KnotVectorS uKnots;
        KnotVectorS vKnots;
        mockup.getKnotVector(0, uKnots);
        mockup.getKnotVector(1, vKnots);
        GeoGrevilleCurveApproximator::refineKnots(uKnots, uFlags, qu, uCheckKnots);
        GeoGrevilleCurveApproximator::refineKnots(vKnots, vFlags, qv, vCheckKnots);
        BSplineOperator::computeGrevilleParameters(uDegree, uCheckKnots, uCheckParameters);
        BSplineOperator::computeGrevilleParameters(vDegree, vCheckKnots, vCheckParameters);

        trace.line(L"[line:%d] checkPrecision", __LINE__);
        status = checkPrecision(evaluator, mockup, uCheckParameters, vCheckParameters, uFlags, vFlags, record, points,
                                curves);
        if (status < 0) {
            trace.failure(L"[line:%d] checkPrecision() was failed. eStat = %d.", __LINE__, status);
            break;
        }
        if (status == kCheckDegenerate) {
            status = eGeoDegenerate;
            break;
        }
        if (status == eGeoSuccess) break;
        if (mockup.getSpanCount(0) * mockup.getSpanCount(1) > kMaxCells || i == maxIterations - 1) {
            if (!record.isWithinTolerance) status = eGeoNotConverged;
            break;
        }

        std::vector<double> refinedU;
        std::vector<double> refinedV;
        GeoGrevilleCurveApproximator::refineKnots(uKnots, record.uSpansToSplit, qu, refinedU);
        GeoGrevilleCurveApproximator::refineKnots(vKnots, record.vSpansToSplit, qv, refinedV);
        uKnots.knots = std::move(refinedU);
        vKnots.knots = std::move(refinedV);
        uKnots.update();
        vKnots.update();
        const std::size_t count = static_cast<std::size_t>(std::max(uKnots.getControlPointCount(), 0)) *
                                  static_cast<std::size_t>(std::max(vKnots.getControlPointCount(), 0));
        if (!mockup.setKnotVectorsAndControlPoints(uKnots, vKnots, std::vector<Point3>(count, Point3()))) {
            status = eGeoCalledStepFailed;
            break;
        }
        uFlags = nextFlags(record.checkedUSpans, record.uSpansToSplit, trace, L"[line:%d] loop1");
        vFlags = nextFlags(record.checkedVSpans, record.vSpansToSplit, trace, L"[line:%d] loop2");
    }
    return trace.finish(status);
}

void GeoGrevilleSurfaceApproximator::run(GeoSurfaceEvaluatorI& evaluator,
                                         const BSplineSurfaceTemplateS& surfaceTemplate, GeoResultSurfaceI& result,
                                         const Curves* curves, const Points* points, SandBox* sandbox,
                                         const GeoSurfaceFunctionI* function, bool fromRanges) {
    Trace trace(kExecuteTrace);
    trace.line(L"[line:%d] GeoBSplineSurface", __LINE__);
    std::unique_ptr<GeoBSplineSurface> mockup;
    try {
        mockup = std::make_unique<GeoBSplineSurface>(surfaceTemplate.degrees[0], surfaceTemplate.degrees[1],
                                                     surfaceTemplate.knots[0], surfaceTemplate.knots[1]);
    } catch (...) {
        trace.failure(L"[line:%d] memory allocation for cMockSrfP was failed. eStat = %d", __LINE__,
                      static_cast<int>(eGeoNoScratch));
        result.setStatus(trace.finish(eGeoNoScratch, nullptr));
        return;
    }

    std::vector<EvaluateCurveS> sampled;
    if (curves) {
        trace.line(L"[line:%d] getEvaluteCurveInfomations", __LINE__);
        const int status = function ? getEvaluteCurveInfomations(*function, *curves, sampled, sandbox)
                                    : getEvaluteCurveInfomations(evaluator, *curves, sampled, sandbox);
        if (status != 0) {
            trace.failure(L"[line:%d] getEvaluteCurveInfomations() was failed. eStat = %d", __LINE__, status);
            result.setStatus(trace.finish(status, nullptr));
            return;
        }
    }

    trace.line(L"[line:%d] execute", __LINE__);
    std::vector<bool> uFlags;
    std::vector<bool> vFlags;
    std::vector<double> uCheckKnots;
    std::vector<double> vCheckKnots;
    std::vector<double> uCheckParameters;
    std::vector<double> vCheckParameters;
    SurfaceEvaluationResultS record;
    int status = execute(m_maxIterations, evaluator, *mockup, uFlags, vFlags, uCheckKnots, vCheckKnots,
                         uCheckParameters, vCheckParameters, record, points, sampled);
    if (status >= 0) {
        result.setSurface(std::move(mockup));
        if (!record.isWithinTolerance) {
            if (fromRanges)
                trace.line(L"isCapturable");
            else
                trace.line(L"[line:%d] 精度不良がある場合", __LINE__);
            PAnnotation::ProcessAnnotationMapI* annotations = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
            if (annotations && annotations->isEnabled(PAnnotation::eAnnotationApproxSurface)) {
                std::wostringstream text;
                text << L"approx_surface_poor_accuracy" << L':' << std::sqrt(record.maxSquaredDistance);
                annotations->addTextAnnotation(PAnnotation::eAnnotationApproxSurface, text.str(), record.worstPoint);
            }
            status = eGeoNotConverged;
        }
    } else {
        trace.failure(L"[line:%d] execute() was failed. eStat = %d", __LINE__, status);
    }
    result.setStatus(trace.finish(status, nullptr));
}

void GeoGrevilleSurfaceApproximator::execute(GeoSurfaceEvaluatorI& evaluator,
                                             const BSplineSurfaceTemplateS& surfaceTemplate, GeoResultSurfaceI& result,
                                             const Curves* curves, const Points* points, SandBox* sandbox) {
    run(evaluator, surfaceTemplate, result, curves, points, sandbox, nullptr, false);
}

void GeoGrevilleSurfaceApproximator::execute(const GeoSurfaceFunctionI& function,
                                             const BSplineSurfaceTemplateS& surfaceTemplate, GeoResultSurfaceI& result,
                                             const Curves* curves, const Points* points, SandBox* sandbox) {
    GeoSurfaceEvaluator evaluator(function);
    evaluator.setDistanceTolerance(m_tolerance);
    if (m_angleCheckMode == 1 || m_angleCheckMode == 2) {
        evaluator.setNormalCheckMode(m_angleCheckMode);
        evaluator.setAngleTolerance(m_angleTolerance);
    }
    run(evaluator, surfaceTemplate, result, curves, points, sandbox, &function, false);
}

void GeoGrevilleSurfaceApproximator::execute(const GeoSurfaceFunctionI& function,
                                             const Numerix::AABBT<double, 2>& uvBox, GeoResultSurfaceI& result,
                                             const Curves* curves, const Points* points, SandBox* sandbox) {
    execute(function, Range(uvBox.getMin()[0], uvBox.getMax()[0]), Range(uvBox.getMin()[1], uvBox.getMax()[1]),
            result, curves, points, sandbox);
}

void GeoGrevilleSurfaceApproximator::execute(const GeoSurfaceFunctionI& function, const Range& uRange,
                                             const Range& vRange, GeoResultSurfaceI& result, const Curves* curves,
                                             const Points* points, SandBox* sandbox) {
    BSplineSurfaceTemplateS surfaceTemplate;
    int status = BSplineOperator::setupBSplineSurfaceTemplate(function, uRange, vRange, 5, 5, surfaceTemplate);
    if (status != 0) {
        GetLogger(nullptr).printLine(eLogLevelFailure, L"[line:%d] setupBSplineCurveTemplate() was failed. eStat = %d.",
                                     __LINE__, status);
        result.setStatus(status);
        return;
    }
    GeoSurfaceEvaluator evaluator(function);
    evaluator.setDistanceTolerance(m_tolerance);
    if (m_angleCheckMode == 1 || m_angleCheckMode == 2) {
        evaluator.setNormalCheckMode(m_angleCheckMode);
        evaluator.setAngleTolerance(m_angleTolerance);
    }
    run(evaluator, surfaceTemplate, result, curves, points, sandbox, &function, true);
}

} // namespace Vectora
