// Knot-vector templates of the B-spline approximators.
#include <vectora/BSplineOperator.h>

#include <cmath>
#include <vector>

#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSplineCurveI.h>
#include <vectora/GeoSplineSurfaceI.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Vectora {

namespace {

using Range = Numerix::RangeT<double>;

// Span of x among the break values: k(i) <= x <= k(i + 1), -1 when none.
int spanIndex(const std::vector<double>& k, double x) {
    const int count = static_cast<int>(k.size());
    if (x == k.front()) return 0;
    if (x == k.back()) return count - 2;
    int lo = 0;
    int hi = count - 1;
    while (lo <= hi) {
        const int mid = (lo + hi) / 2;
        if (mid + 1 < count && k[mid] <= x && x <= k[mid + 1]) return mid;
        if (k[mid] <= x)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return -1;
}

void appendCopies(std::vector<double>& knots, double value, int copies) {
    knots.insert(knots.end(), static_cast<std::size_t>(copies > 0 ? copies : 0), value);
}

void singleSpan(int degree, const Range& range, std::int32_t& outDegree, std::vector<double>& knots) {
    outDegree = degree;
    knots.clear();
    appendCopies(knots, range.getLower(), degree + 1);
    appendCopies(knots, range.getUpper(), degree + 1);
}

// Thins the interior breaks between the spans of s and t to about ten and
// appends each taken break `copies(i)` times between clamped ends.
template <typename Copies>
void selectKnots(const std::vector<double>& k, int e, int o, const Range& range, int degree, Copies copies,
                 std::int32_t& outDegree, std::vector<double>& knots) {
    const double s = range.getLower();
    const double t = range.getUpper();
    const double tol = std::fabs(t - s) / 100.0;
    const int sIdx = std::fabs(k[e] - s) < tol ? e + 1 : e;
    const int eIdx = std::fabs(k[o + 1] - t) < tol ? o - 1 : o;
    const int stride = eIdx - sIdx <= 10 ? 1 : (eIdx - sIdx) / 10 + 1;

    outDegree = degree;
    knots.clear();
    appendCopies(knots, s, degree + 1);
    for (int i = sIdx + stride; i <= eIdx - stride + 1; i += stride) {
        const double w = k[i];
        if (std::fabs(knots.back() - w) >= tol && std::fabs(w - t) >= tol) appendCopies(knots, w, copies(i));
    }
    appendCopies(knots, t, degree + 1);
}

// Copies of a B-spline break that keep the source's continuity (up to C2).
struct BSplineCopies {
    int sourceDegree;
    int degree;
    const std::vector<int>* multiplicities;
    int operator()(int i) const {
        int r = sourceDegree - (*multiplicities)[static_cast<std::size_t>(i)];
        r = r < 0 ? 0 : (r > 2 ? 2 : r);
        const int c = degree - r;
        return c < 1 ? 1 : c;
    }
};

int bsplineDirection(int sourceDegree, const std::vector<double>& k, const std::vector<int>& multiplicities,
                     const Range& range, int degree, bool acceptBeyond, std::int32_t& outDegree,
                     std::vector<double>& knots) {
    if (k.size() < 2 || multiplicities.size() != k.size()) return eGeoCalledStepFailed;
    const double s = range.getLower();
    const double t = range.getUpper();
    int e;
    int o;
    if (acceptBeyond) {
        if (s > k.back() || t < k.front()) return eGeoOutOfRange;
        e = s < k.front() ? 0 : spanIndex(k, s);
        o = t > k.back() ? static_cast<int>(k.size()) - 2 : spanIndex(k, t);
    } else {
        if (s < k.front() || s > k.back() || t < k.front() || t > k.back()) return eGeoOutOfRange;
        e = spanIndex(k, s);
        o = spanIndex(k, t);
    }
    if (e < 0 || o < 0) return eGeoOutOfRange;
    selectKnots(k, e, o, range, degree, BSplineCopies{sourceDegree, degree, &multiplicities}, outDegree, knots);
    return eGeoSuccess;
}

int splineDirection(const std::vector<double>& k, const Range& range, int degree, std::int32_t& outDegree,
                    std::vector<double>& knots) {
    const double s = range.getLower();
    const double t = range.getUpper();
    if (k.size() < 2 || s < k.front() || s > k.back() || t < k.front() || t > k.back()) return eGeoOutOfRange;
    const int e = spanIndex(k, s);
    const int o = spanIndex(k, t);
    if (e < 0 || o < 0) return eGeoOutOfRange;
    selectKnots(k, e, o, range, degree, [degree](int) { return degree; }, outDegree, knots);
    return eGeoSuccess;
}

} // namespace

int BSplineOperator::setupBSplineCurveTemplate(const GeoCurveFunctionI& curve, const Range& range, int degree,
                                               BSplineCurveTemplateS& result) {
    const int kind = curve.getGeometricType();
    if (kind == eGeoBSplineCurve) {
        const auto* bspline = dynamic_cast<const GeoBSplineCurveI*>(&curve);
        if (bspline && bspline->getContinuity() < 2 && setupBSplineCurveTemplate(*bspline, range, degree, result) >= 0)
            return eGeoSuccess;
    } else if (kind == eGeoSplineCurve) {
        const auto* spline = dynamic_cast<const GeoSplineCurveI*>(&curve);
        if (spline && setupBSplineCurveTemplate(*spline, range, degree, result) >= 0) return eGeoSuccess;
    }
    singleSpan(degree, range, result.degree, result.knots);
    return eGeoSuccess;
}

int BSplineOperator::setupBSplineCurveTemplate(const GeoBSplineCurveI& curve, const Range& range, int degree,
                                               BSplineCurveTemplateS& result) {
    std::vector<double> knots;
    std::vector<int> multiplicities;
    if (!curve.getDistinctKnots(knots) || !curve.getDistinctKnotMultiplicities(multiplicities))
        return eGeoCalledStepFailed;
    return bsplineDirection(curve.getDegree(), knots, multiplicities, range, degree, false, result.degree,
                            result.knots);
}

int BSplineOperator::setupBSplineCurveTemplate(const GeoSplineCurveI& curve, const Range& range, int degree,
                                               BSplineCurveTemplateS& result) {
    if (degree < 1) return eGeoOutOfRange;
    std::vector<double> breaks;
    if (!curve.getBreakPoints(breaks)) return eGeoCalledStepFailed;
    return splineDirection(breaks, range, degree, result.degree, result.knots);
}

int BSplineOperator::setupBSplineSurfaceTemplate(const GeoSurfaceFunctionI& surface, const Range& uRange,
                                                 const Range& vRange, int uDegree, int vDegree,
                                                 BSplineSurfaceTemplateS& result) {
    const int kind = surface.getGeometricType();
    if (kind == eGeoBSplineSurface) {
        const auto* bspline = dynamic_cast<const GeoBSplineSurfaceI*>(&surface);
        if (bspline && bspline->getContinuity() < 2 &&
            setupBSplineSurfaceTemplate(*bspline, uRange, vRange, uDegree, vDegree, result) >= 0)
            return eGeoSuccess;
    } else if (kind == eGeoSplineSurface) {
        const auto* spline = dynamic_cast<const GeoSplineSurfaceI*>(&surface);
        if (spline && setupBSplineSurfaceTemplate(*spline, uRange, vRange, uDegree, vDegree, result) >= 0)
            return eGeoSuccess;
    }
    singleSpan(uDegree, uRange, result.degrees[0], result.knots[0]);
    singleSpan(vDegree, vRange, result.degrees[1], result.knots[1]);
    return eGeoSuccess;
}

int BSplineOperator::setupBSplineSurfaceTemplate(const GeoBSplineSurfaceI& surface, const Range& uRange,
                                                 const Range& vRange, int uDegree, int vDegree,
                                                 BSplineSurfaceTemplateS& result) {
    const Range* ranges[2] = {&uRange, &vRange};
    const int degrees[2] = {uDegree, vDegree};
    for (int d = 0; d < 2; ++d) {
        std::vector<double> knots;
        std::vector<int> multiplicities;
        if (!surface.getDistinctKnots(d, knots) || !surface.getDistinctKnotMultiplicities(d, multiplicities))
            return eGeoCalledStepFailed;
        const int status = bsplineDirection(surface.getDegree(d), knots, multiplicities, *ranges[d], degrees[d], true,
                                            result.degrees[d], result.knots[d]);
        if (status != eGeoSuccess) return status;
    }
    return eGeoSuccess;
}

int BSplineOperator::setupBSplineSurfaceTemplate(const GeoSplineSurfaceI& surface, const Range& uRange,
                                                 const Range& vRange, int uDegree, int vDegree,
                                                 BSplineSurfaceTemplateS& result) {
    if (uDegree < 1 || vDegree < 1) return eGeoOutOfRange;
    const Range* ranges[2] = {&uRange, &vRange};
    const int degrees[2] = {uDegree, vDegree};
    for (int d = 0; d < 2; ++d) {
        std::vector<double> breaks;
        if (!surface.getBreakPoints(d, breaks)) return eGeoCalledStepFailed;
        const int status = splineDirection(breaks, *ranges[d], degrees[d], result.degrees[d], result.knots[d]);
        if (status != eGeoSuccess) return status;
    }
    return eGeoSuccess;
}

} // namespace Vectora
