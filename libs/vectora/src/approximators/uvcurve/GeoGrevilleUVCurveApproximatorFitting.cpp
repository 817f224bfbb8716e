#include "approximators/uvcurve/GeoGrevilleUVCurveApproximator.h"

#include <algorithm>
#include <cmath>
#include <new>

#include <vectora/BSplineCurveTemplateS.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineTemplateGeneratorI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricOperator.h>

#include "detail/OperationTrace.h"
#include "evaluators/EvaluatorSupport.h"
#include "geometry/GeoBSplineCurve.h"

namespace Vectora {

namespace {

using Point2 = GeoGrevilleUVCurveApproximator::Point2;
using Point3 = GeoGrevilleUVCurveApproximator::Point3;
using Range = GeoGrevilleUVCurveApproximator::Range;
using Trace = detail::OperationTrace;

constexpr const wchar_t* kExecuteTrace = L"Vectora::GeoGrevilleUVCurveApproximator::execute";
constexpr const wchar_t* kUpdateTrace = L"Vectora::GeoGrevilleUVCurveApproximator::updateMockupUVCurve";
constexpr const wchar_t* kCheckTrace = L"Vectora::GeoGrevilleUVCurveApproximator::checkPrecision";
constexpr int kMaxSpans = 10000;
constexpr std::uint64_t kProjectionIterations = 16;

// Failures of called steps are written only while the operation is traced.
template <typename... Args>
void fail(Trace& trace, const wchar_t* format, Args... args) {
    if (trace.on()) trace.failure(format, args...);
}

bool inDegenerateRange(double t, const std::vector<Range>& ranges) {
    for (const Range& r : ranges)
        if (r.getLower() <= t && t <= r.getUpper()) return true;
    return false;
}

} // namespace

void GeoGrevilleUVCurveApproximator::splitSpans(const KnotVectorS& knotVector, const std::vector<bool>& flags,
                                                std::vector<double>& knots) {
    std::vector<double> distinct;
    knotVector.getDistinctKnots(distinct);
    knots.clear();
    if (distinct.empty()) return;
    const std::size_t copies = static_cast<std::size_t>(std::max(knotVector.degree, 0)) + 1;
    const std::size_t m = distinct.size() - 1;
    knots.insert(knots.end(), copies, distinct.front());
    for (std::size_t i = 0; i < m; ++i) {
        if (i < flags.size() && flags[i]) knots.insert(knots.end(), 3, (distinct[i] + distinct[i + 1]) * 0.5);
        if (i + 1 < m) knots.insert(knots.end(), 3, distinct[i + 1]);
    }
    knots.insert(knots.end(), copies, distinct.back());
}

int GeoGrevilleUVCurveApproximator::updateMockupUVCurve(const GeoCurveFunctionI& curve, const UVSurfaceInfoS& info,
                                                        const Functors& functors, GeoBSplineCurve& mockup,
                                                        std::vector<Range>& degenerate) const {
    Trace trace(kUpdateTrace);
    std::vector<double> parameters;
    if (!mockup.getGrevilleParameters(parameters)) {
        fail(trace, L"[line:%d] getGrevilleParameters() was failed.", __LINE__);
        return trace.finish(eGeoCalledStepFailed);
    }
    std::vector<Point2> uvPoints;
    std::vector<int> flags, elements;
    int status = evaluateUVPoints(curve, parameters, info, functors, uvPoints, flags, elements, degenerate);
    if (status < 0) return trace.finish(status);

    std::vector<Point3> values(uvPoints.size());
    for (std::size_t i = 0; i < uvPoints.size(); ++i) values[i] = Point3(uvPoints[i][0], uvPoints[i][1], 0.0);
    KnotVectorS kv;
    mockup.getKnotVector(kv);
    std::vector<Point3> controlPoints;
    status = BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(3, kv, parameters, values,
                                                                            controlPoints);
    if (status < 0) return trace.finish(status);
    if (!mockup.setKnotVectorAndControlPoints(kv, controlPoints)) return trace.finish(eGeoCalledStepFailed);
    return trace.finish(eGeoSuccess);
}

int GeoGrevilleUVCurveApproximator::checkPrecision(const GeoCurveFunctionI& curve, const GeoSurfaceFunctionI& surface,
                                                   NearestPointFunctorI& functor, const GeoBSplineCurve& mockup,
                                                   const std::vector<bool>& spansToCheck,
                                                   const std::vector<double>& testParameters,
                                                   const std::vector<Range>& degenerate, double tolerance,
                                                   std::vector<bool>& failedSpans) {
    Trace trace(kCheckTrace);
    failedSpans.assign(spansToCheck.size(), false);
    if (testParameters.empty()) return trace.finish(eGeoSuccess);

    std::vector<double> distinct;
    mockup.getDistinctKnots(distinct);
    std::size_t toCheck = 0;
    for (bool b : spansToCheck) toCheck += b ? 1 : 0;
    std::size_t failed = 0;

    for (double t : testParameters) {
        const int span = detail::findEvaluationSpan(t, distinct);
        if (span < 0) continue;
        const std::size_t s = static_cast<std::size_t>(span);
        if (s >= spansToCheck.size() || !spansToCheck[s] || failedSpans[s]) continue;
        if (inDegenerateRange(t, degenerate)) continue;

        double p[3] = {0.0, 0.0, 0.0};
        double uv[3] = {0.0, 0.0, 0.0};
        Point3 onSurface;
        int status = curve.evalPoint(t, p);
        if (status < 0) {
            fail(trace, L"[line:%d] i_iCrvFunc.evalPoint() was failed.", __LINE__);
            return trace.finish(status);
        }
        status = mockup.evalPoint(t, uv);
        if (status < 0) {
            fail(trace, L"[line:%d] i_cMockUVCrv.evalPoint() was failed.", __LINE__);
            return trace.finish(status);
        }
        status = surface.evalPoint(uv[0], uv[1], onSurface);
        if (status < 0) {
            fail(trace, L"[line:%d] i_iSrf.evalPoint() was failed.", __LINE__);
            return trace.finish(status);
        }
        const Point3 target(p);
        if ((onSurface - target).length() <= tolerance) continue;

        // The uv curve may only run ahead or behind the 3D curve: the foot
        // of the point on the surface must lie on the curve's image.
        double nearestUV[2] = {0.0, 0.0};
        status = functor.getNearestPointParameter(p, uv, nearestUV);
        if (status < 0) {
            fail(trace, L"[line:%d] x_iNrPntFnctr.getNearestPointParameter() was failed.", __LINE__);
            return trace.finish(status);
        }
        Point3 foot;
        status = surface.evalPoint(nearestUV[0], nearestUV[1], foot);
        if (status < 0) {
            fail(trace, L"[line:%d] i_iSrf.evalPoint() was failed.", __LINE__);
            return trace.finish(status);
        }
        bool passes = false;
        if ((onSurface - foot).length() <= 8.0 * tolerance) {
            double q[3] = {0.0, 0.0, 0.0};
            status = GeometricOperator::getNearestPnt(foot.data(), mockup, t, surface, tolerance * 0.5, eSpacePoint,
                                                      q, kProjectionIterations);
            if (status < 0) {
                fail(trace, L"[line:%d] getNearestPnt() was failed.", __LINE__);
                return trace.finish(status);
            }
            passes = (Point3(q) - foot).length() <= tolerance;
        }
        if (passes) continue;
        failedSpans[s] = true;
        if (++failed == toCheck) return trace.finish(eGeoNotConverged);
    }
    return trace.finish(failed > 0 ? eGeoNotConverged : eGeoSuccess);
}

int GeoGrevilleUVCurveApproximator::execute(const GeoCurveFunctionI& curve, const Range& range,
                                            const UVSurfaceInfoS& info, const Functors& functors,
                                            std::unique_ptr<GeoBSplineCurve>& uvCurve) const {
    Trace trace(kExecuteTrace);
    if (functors.empty() || !functors.front()) return trace.finish(eGeoOutOfRange);

    BSplineCurveTemplateS curveTemplate;
    if (m_templateGenerator) {
        if (!m_templateGenerator->generate(curve, range, curveTemplate)) {
            fail(trace, L"[line:%d] generateBSplineCurveTemplate() was failed. eStat = %d.", __LINE__,
                 static_cast<int>(eGeoCalledStepFailed));
            return trace.finish(eGeoCalledStepFailed);
        }
    } else {
        const int status = BSplineOperator::setupBSplineCurveTemplate(curve, range, 3, curveTemplate);
        if (status != 0) {
            fail(trace, L"[line:%d] setupBSplineCurveTemplate() was failed. eStat = %d.", __LINE__, status);
            return trace.finish(status);
        }
    }

    std::unique_ptr<GeoBSplineCurve> mockup;
    try {
        mockup = std::make_unique<GeoBSplineCurve>(2, curveTemplate.degree, curveTemplate.knots);
    } catch (const std::bad_alloc&) {
        fail(trace, L"[line:%d] memory allocation for cChkCrvP was failed.", __LINE__);
        return trace.finish(eGeoNoScratch);
    } catch (...) {
        // A template whose knots cannot carry a curve.
        return trace.finish(eGeoCalledStepFailed);
    }

    std::vector<bool> spansToCheck(static_cast<std::size_t>(std::max(mockup->getSpanCount(), 0)), true);
    std::vector<bool> failedSpans;
    std::vector<Range> degenerate;
    std::vector<double> testKnots, testParameters;
    std::unique_ptr<GeoBSplineCurve> saved;
    const int passes = std::max(m_maxIterations, 1);

    int result = eGeoSuccess;
    for (int pass = 0; pass < passes; ++pass) {
        int status = updateMockupUVCurve(curve, info, functors, *mockup, degenerate);
        if (status != 0) {
            if (!saved) return trace.finish(status);
            mockup = std::move(saved);
            result = eGeoNotConverged;
            break;
        }
        KnotVectorS kv;
        mockup->getKnotVector(kv);
        splitSpans(kv, spansToCheck, testKnots);
        BSplineOperator::computeGrevilleParameters(kv.degree, testKnots, testParameters);

        status = checkPrecision(curve, *info.surface, *functors.front(), *mockup, spansToCheck, testParameters,
                                degenerate, m_tolerance, failedSpans);
        if (status < 0) {
            fail(trace, L"[line:%d] checkPrecision() was failed. eStat = %d.", __LINE__, status);
            return trace.finish(status);
        }
        result = status;
        if (status == 0 || mockup->getSpanCount() > kMaxSpans || pass + 1 >= passes) break;

        try {
            saved = std::make_unique<GeoBSplineCurve>(*mockup);
        } catch (const std::bad_alloc&) {
            fail(trace, L"[line:%d] memory allocation for cChkCrvP was failed.", __LINE__);
            return trace.finish(eGeoNoScratch);
        }
        std::vector<double> refined;
        splitSpans(kv, failedSpans, refined);
        KnotVectorS next = kv;
        next.knots = refined;
        next.update();
        if (!mockup->setKnotVectorAndControlPoints(
                next, std::vector<Point3>(static_cast<std::size_t>(std::max(next.getControlPointCount(), 0))))) {
            mockup = std::move(saved);
            result = eGeoNotConverged;
            break;
        }
        // Only the halves of failed spans and their neighbours are tested again.
        const std::size_t n = failedSpans.size();
        std::vector<bool> nextSpans;
        nextSpans.reserve(2 * n);
        for (std::size_t s = 0; s < n; ++s) {
            if (failedSpans[s]) {
                nextSpans.push_back(true);
                nextSpans.push_back(true);
            } else {
                nextSpans.push_back((s + 1 < n && failedSpans[s + 1]) || (s > 0 && failedSpans[s - 1]));
            }
        }
        spansToCheck.swap(nextSpans);
    }
    uvCurve = std::move(mockup);
    return trace.finish(result);
}

} // namespace Vectora
