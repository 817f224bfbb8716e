// Cheap, fixed-cost estimates of lengths, curvature and boxes by sampling.
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <numerix/SandBox.h>
#include <numerix/SandBoxLease.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCurveFunctionI.h>
#include <vectora/GeoSurfaceI.h>

namespace Vectora {

namespace {

using Point3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;
using Range = Numerix::RangeT<double>;
using Numerix::SandBoxLease;
using Numerix::SandBoxScope;

constexpr int kLineSamples = 16;
constexpr int kIsoLines = 5;
constexpr double kTiny = 1e-14;
constexpr double kHuge = 1e14;

double polylineLength(const std::vector<Point3>& points) {
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i) length += (points[i] - points[i - 1]).length();
    return length;
}

// Gives a borrowed container back; -98 when the caller's pool refuses it.
template <typename Lease>
int giveBack(Lease& lease, const SandBoxScope& scope) {
    const bool fine = lease.release();
    return (!fine && scope.isCallers()) ? eGeoCheckOutFailed : eGeoSuccess;
}

// Samples (u, v) = at(t) for 16 parameters over the range: the polyline
// length and the upper median of the first principal curvature.
template <typename At>
int lengthAndCurvature(const Range& range, const GeoSurfaceFunctionI& surface, At at, double& length,
                       double& curvature, SandBox* sandbox) {
    length = 0.0;
    curvature = 0.0;
    SandBoxScope scope(sandbox);
    SandBoxLease<SandBox::Point3Container> points(scope.get());
    SandBoxLease<SandBox::DoubleContainer> curvatures(scope.get());
    if (!points || !curvatures) return eGeoNoScratch;
    points->clear();
    curvatures->clear();
    int status = eGeoSuccess;
    const double step = std::fabs(range.getUpper() - range.getLower()) / (kLineSamples - 1);
    for (int j = 0; j < kLineSamples; ++j) {
        double u = 0.0;
        double v = 0.0;
        status = at(range.getLower() + j * step, u, v);
        if (status < 0) break;
        Point3 p;
        status = surface.evalPoint(u, v, p);
        if (status < 0) break;
        double k1 = 0.0;
        double k2 = 0.0;
        status = surface.getCurvature(u, v, &k1, &k2, nullptr, nullptr);
        if (status < 0) break;
        points->push_back(p);
        curvatures->push_back(k1);
        status = eGeoSuccess;
    }
    if (status >= 0) {
        length = polylineLength(*points);
        std::sort(curvatures->begin(), curvatures->end());
        curvature = (*curvatures)[kLineSamples / 2];
    }
    const int first = giveBack(points, scope);
    const int second = giveBack(curvatures, scope);
    if (first < 0 || second < 0) return eGeoCheckOutFailed;
    return status;
}

int lengthRatio(const GeoSurfaceFunctionI& surface, const Box2& box, double& uRatio, double& vRatio) {
    const double du = box.getMax()[0] - box.getMin()[0];
    const double dv = box.getMax()[1] - box.getMin()[1];
    if ((du < kTiny && dv < kTiny) || du > kHuge || dv > kHuge) return eGeoOutOfRange;
    double su = 0.0;
    double sv = 0.0;
    int divisor = 0;
    const auto sampleLine = [&](bool alongU) {
        const double lower = alongU ? box.getMin()[0] : box.getMin()[1];
        const double upper = alongU ? box.getMax()[0] : box.getMax()[1];
        const double middle = alongU ? (box.getMin()[1] + box.getMax()[1]) * 0.5
                                     : (box.getMin()[0] + box.getMax()[0]) * 0.5;
        for (int i = 0; i < 10; ++i) {
            const double t = i == 9 ? upper : lower + i * (upper - lower) / 9.0;
            Point3 p;
            Point3 dU;
            Point3 dV;
            if (surface.evalDeriv1(alongU ? t : middle, alongU ? middle : t, p, dU, dV, -1, -1) < 0) return false;
            su += dU.length();
            sv += dV.length();
        }
        divisor += 10;
        return true;
    };
    if (du / 9.0 > kTiny && !sampleLine(true)) return eGeoFailed;
    if (dv / 9.0 > kTiny && !sampleLine(false)) return eGeoFailed;
    // Neither extent worth sampling: no ratio to report.
    if (divisor == 0) return eGeoOutOfRange;
    uRatio = su / divisor;
    vRatio = sv / divisor;
    return eGeoSuccess;
}

} // namespace

int GeometricOperator::estimateRoughBoundaryBox(const GeoCurveFunctionI& curve, const Range& range,
                                                Numerix::AABBT<double, 3>& box) {
    box.reset();
    const int dimension = curve.getDimension();
    if (dimension == 2) {
        box.getMin()[2] = 0.0;
        box.getMax()[2] = 0.0;
    } else if (dimension != 3) {
        return eGeoNotSupported;
    }
    int n = 12;
    switch (curve.getGeometricType()) {
    case eGeoBSplineCurve: {
        const auto* bspline = dynamic_cast<const GeoBSplineCurveI*>(&curve);
        if (!bspline || bspline->getSpanCount() <= 0) return eGeoNoSpan;
        n = 3 * bspline->getSpanCount();
        break;
    }
    case eGeoCircle:
    case eGeoLine:
    case eGeoEllipse:
        n = 6;
        break;
    default:
        break;
    }
    const double step = std::fabs(range.getUpper() - range.getLower()) / n;
    for (int i = 0; i <= n; ++i) {
        const double t = i == n ? range.getUpper() : range.getLower() + i * step;
        double p[3] = {0.0, 0.0, 0.0};
        const int status = curve.evalPoint(t, p);
        if (status != 0) return status;
        if (dimension == 2) p[2] = 0.0;
        box.add(Point3(p[0], p[1], p[2]));
    }
    return eGeoSuccess;
}

int GeometricOperator::estimateRoughLength(const Box2& box, const GeoSurfaceFunctionI& surface, double& uLength,
                                           double& vLength, SandBox* sandbox) {
    uLength = 0.0;
    vLength = 0.0;
    SandBoxScope scope(sandbox);
    for (int direction = 0; direction < 2; ++direction) {
        const int along = direction;       // the coordinate that runs along the line
        const int across = 1 - direction;  // the coordinate fixed per line
        double longest = 0.0;
        for (int k = 0; k < kIsoLines; ++k) {
            SandBoxLease<SandBox::Point3Container> points(scope.get());
            if (!points) return eGeoNoScratch;
            points->clear();
            const double fixed = box.getMin()[across] + k * (box.getMax()[across] - box.getMin()[across]) / kIsoLines;
            const double step = std::fabs(box.getMax()[along] - box.getMin()[along]) / (kLineSamples - 1);
            int status = eGeoSuccess;
            for (int j = 0; j < kLineSamples && status == eGeoSuccess; ++j) {
                const double t = box.getMin()[along] + j * step;
                Point3 p;
                status = direction == 0 ? surface.evalPoint(t, fixed, p) : surface.evalPoint(fixed, t, p);
                if (status == eGeoSuccess) points->push_back(p);
            }
            if (status == eGeoSuccess) longest = std::max(longest, polylineLength(*points));
            const int released = giveBack(points, scope);
            if (status != eGeoSuccess) return status;
            if (released < 0) return released;
        }
        (direction == 0 ? uLength : vLength) = longest;
    }
    return eGeoSuccess;
}

int GeometricOperator::estimateRoughLengthAndCurvature(ESurfaceParameter direction, double fixed, const Range& range,
                                                       const GeoSurfaceFunctionI& surface, double& length,
                                                       double& curvature, SandBox* sandbox) {
    return lengthAndCurvature(
        range, surface,
        [direction, fixed](double t, double& u, double& v) {
            u = direction == eParameterU ? t : fixed;
            v = direction == eParameterU ? fixed : t;
            return static_cast<int>(eGeoSuccess);
        },
        length, curvature, sandbox);
}

int GeometricOperator::estimateRoughLengthAndCurvature(const GeoCurveFunctionI& uvCurve, const Range& range,
                                                       const GeoSurfaceFunctionI& surface, double& length,
                                                       double& curvature, SandBox* sandbox) {
    length = 0.0;
    curvature = 0.0;
    if (uvCurve.getDimension() != 2) return eGeoSuccess;
    return lengthAndCurvature(
        range, surface,
        [&uvCurve](double t, double& u, double& v) {
            double p[3] = {0.0, 0.0, 0.0};
            const int status = uvCurve.evalPoint(t, p);
            u = p[0];
            v = p[1];
            return status;
        },
        length, curvature, sandbox);
}

int GeometricOperator::estimateRoughLengthAndCurvature(const Box2& box, const GeoSurfaceFunctionI& surface,
                                                       double& uLength, double& vLength, double& uCurvature,
                                                       double& vCurvature, SandBox* sandbox) {
    uLength = vLength = uCurvature = vCurvature = 0.0;
    SandBoxScope scope(sandbox);
    for (int direction = 0; direction < 2; ++direction) {
        const int along = direction;
        const int across = 1 - direction;
        const Range range(box.getMin()[along], box.getMax()[along]);
        double longest = 0.0;
        double sum = 0.0;
        for (int k = 0; k < kIsoLines; ++k) {
            const double fixed =
                box.getMin()[across] + (box.getMax()[across] - box.getMin()[across]) * (k / double(kIsoLines));
            double length = 0.0;
            double curvature = 0.0;
            const int status = estimateRoughLengthAndCurvature(direction == 0 ? eParameterU : eParameterV, fixed,
                                                               range, surface, length, curvature, &scope.get());
            if (status < 0) return status;
            longest = std::max(longest, length);
            sum += curvature;
        }
        (direction == 0 ? uLength : vLength) = longest;
        (direction == 0 ? uCurvature : vCurvature) = sum / kIsoLines;
    }
    return eGeoSuccess;
}

int GeometricOperator::estimateRoughLengthRatio(const GeoSurfaceFunctionI& surface, const Box2& box, double& uRatio,
                                                double& vRatio) {
    return lengthRatio(surface, box, uRatio, vRatio);
}

int GeometricOperator::estimateRoughLengthRatio(const GeoSurfaceI& surface, double& uRatio, double& vRatio) {
    switch (surface.getGeometricType()) {
    case eGeoPlane: {
        Point3 entries[3];
        if (surface.evalDerivatives(entries, 0.0, 0.0, 1, -1, -1) < 0) return eGeoFailed;
        uRatio = entries[1].length();
        vRatio = entries[2].length();
        return eGeoSuccess;
    }
    case eGeoSphere: {
        const double h = std::numbers::pi / 2;
        return lengthRatio(surface, Box2(Numerix::PointT<double, 2>(-h, -h), Numerix::PointT<double, 2>(h, h)), uRatio,
                           vRatio);
    }
    default: {
        int uKind = 0;
        int vKind = 0;
        Range uPeriod;
        Range vPeriod;
        Box2 box;
        if (!surface.getPeriodicity(eParameterU, &uKind, &uPeriod) ||
            !surface.getPeriodicity(eParameterV, &vKind, &vPeriod) || !surface.getParameterBox(box))
            return eGeoFailed;
        if (uKind == 1) {
            box.getMin()[0] = uPeriod.getLower();
            box.getMax()[0] = uPeriod.getUpper();
        }
        if (vKind == 1) {
            box.getMin()[1] = vPeriod.getLower();
            box.getMax()[1] = vPeriod.getUpper();
        }
        return lengthRatio(surface, box, uRatio, vRatio);
    }
    }
}

} // namespace Vectora
