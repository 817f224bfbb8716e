// Quick chord-sum lengths of curves, of uv curves on surfaces and of
// iso-parameter curves.
#include <vectora/GeometricOperator.h>

#include <cmath>

#include <numerix/SandBox.h>
#include <numerix/SandBoxLease.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceEvaluatorI.h>
#include <vectora/GeoSurfaceFunctionI.h>

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

// Sample count by curve kind; -102 for a B-spline without spans.
int sampleCount(const GeoCurveFunctionI& curve, int& n) {
    switch (curve.getGeometricType()) {
    case eGeoBSplineCurve: {
        const auto* bspline = dynamic_cast<const GeoBSplineCurveI*>(&curve);
        if (!bspline || bspline->getSpanCount() < 1) return eGeoNoSpan;
        n = 3 * bspline->getSpanCount();
        return eGeoSuccess;
    }
    case eGeoCircle:
    case eGeoLine:
    case eGeoEllipse:
        n = 6;
        return eGeoSuccess;
    default:
        n = 12;
        return eGeoSuccess;
    }
}

// Chord sum over samples start, start + step, ..., end of sample(t, p).
template <typename Sample>
int chordSum(const GeoCurveFunctionI& curve, const Range& range, double& length, SandBox* sandbox, Sample sample) {
    length = 0.0;
    Numerix::SandBoxScope scope(sandbox);
    Numerix::SandBoxLease<SandBox::Point3Container> polyline(scope.get());
    if (!polyline) return eGeoNoScratch;
    int n = 0;
    int status = sampleCount(curve, n);
    if (status == eGeoSuccess) {
        const double step = std::fabs(range.getUpper() - range.getLower()) / n;
        polyline->assign(2, Point3(0.0, 0.0, 0.0));
        Point3& previous = (*polyline)[0];
        Point3& current = (*polyline)[1];
        status = sample(range.getLower(), previous);
        for (int i = 0; i <= n && status >= 0; ++i) {
            status = sample(i == n ? range.getUpper() : range.getLower() + i * step, current);
            if (status < 0) break;
            length += (current - previous).length();
            previous = current;
        }
    }
    if (!polyline.release() && scope.isCallers()) return eGeoCalledStepFailed;
    return status < 0 ? status : eGeoSuccess;
}

} // namespace

int GeometricOperator::estimateRoughCurveLength(const GeoCurveFunctionI& curve, const Range& range, double& length,
                                                SandBox* sandbox) {
    const bool planar = curve.getDimension() == 2;
    return chordSum(curve, range, length, sandbox, [&](double t, Point3& p) {
        p.setZero();
        const int status = curve.evalPoint(t, p);
        if (planar) p[2] = 0.0;
        return status;
    });
}

int GeometricOperator::estimateRoughCurveLength(const GeoCurveFunctionI& uvCurve, const Range& range,
                                                const GeoSurfaceFunctionI& surface, double& length,
                                                SandBox* sandbox) {
    return chordSum(uvCurve, range, length, sandbox, [&](double t, Point3& p) {
        p.setZero();
        const int status = uvCurve.evalPoint(t, p);
        if (status < 0) return status;
        const double u = p[0];
        const double v = p[1];
        return surface.evalPoint(u, v, p);
    });
}

int GeometricOperator::estimateRoughCurveLength(const GeoCurveFunctionI& uvCurve, const Range& range,
                                                const GeoSurfaceEvaluatorI& evaluator, double& length,
                                                SandBox* sandbox) {
    return chordSum(uvCurve, range, length, sandbox, [&](double t, Point3& p) {
        p.setZero();
        const int status = uvCurve.evalPoint(t, p);
        if (status < 0) return status;
        const double u = p[0];
        const double v = p[1];
        return evaluator.getPoint(u, v, p.data());
    });
}

int GeometricOperator::estimateRoughCurveLength(ESurfaceParameter direction, double fixed, const Range& range,
                                                const GeoSurfaceFunctionI& surface, double& length,
                                                SandBox* sandbox) {
    length = 0.0;
    Numerix::SandBoxScope scope(sandbox);
    Numerix::SandBoxLease<SandBox::Point3Container> polyline(scope.get());
    if (!polyline) return eGeoNoScratch;
    polyline->assign(16, Point3(0.0, 0.0, 0.0));
    const double step = std::fabs(range.getUpper() - range.getLower()) / 15.0;
    double c = range.getLower();
    int status = eGeoSuccess;
    for (int k = 0; k < 16; ++k, c += step) {
        status = direction == eParameterU ? surface.evalPoint(c, fixed, (*polyline)[k])
                                          : surface.evalPoint(fixed, c, (*polyline)[k]);
        if (status < 0) break;
    }
    if (status >= 0)
        for (int k = 1; k < 16; ++k) length += ((*polyline)[k] - (*polyline)[k - 1]).length();
    if (!polyline.release() && scope.isCallers()) return eGeoCheckOutFailed;
    return status < 0 ? status : eGeoSuccess;
}

} // namespace Vectora
