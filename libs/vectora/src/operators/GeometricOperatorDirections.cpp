// Direction conversions, parameter areas and tangent estimates.
#include <vectora/GeometricOperator.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <numerix/MathematicalOperator.h>
#include <numerix/SandBox.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSurfaceI.h>
#include <vectora/GeoSurfaceOfRevolutionI.h>
#include <vectora/GeoTabulatedCylinderI.h>

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;
using Range = Numerix::RangeT<double>;
using Numerix::MathematicalOperator;

constexpr double kDegenerate = 1e-14;
constexpr double kAxisEpsilon = 2.220446049250313e-16;
constexpr double kProfileLimit = 10000.0;
constexpr std::uint64_t kSamplingPasses = 16;
constexpr std::uint64_t kSamplingCount = 1000000;

const GeoCurveI* curveAt(const std::vector<std::unique_ptr<GeoCurveI>>& curves, std::size_t i) {
    return curves[i].get();
}
const GeoCurveI* curveAt(const std::vector<GeoCurveI*>& curves, std::size_t i) { return curves[i]; }

template <typename Curves>
int boundingRect(const Curves& curves, const std::vector<Range>& ranges, double tolerance, Box2& rect) {
    rect.reset();
    SandBox pool;
    std::vector<Point3> samples;
    for (std::size_t i = 0; i < curves.size(); ++i) {
        const GeoCurveI* curve = curveAt(curves, i);
        if (!curve || i >= ranges.size()) return eGeoOutOfRange;
        samples.clear();
        const int status = GeometricOperator::getPointsByMidpointSubdivision(
            *curve, ranges[i], Numerix::eForward, tolerance, ePlanePoint, samples, false, &pool, kSamplingPasses,
            kSamplingCount);
        if (status < 0) return status;
        for (const Point3& p : samples) rect.add(Point2(p[0], p[1]));
    }
    rect.offset(tolerance);
    return eGeoSuccess;
}

// Extent of the curves' samples along an axis, in units of the direction.
template <typename Curves>
int axialInterval(const Point3& origin, const Point3& direction, const Curves& curves,
                  const std::vector<Range>& ranges, double tolerance, double& lower, double& upper) {
    lower = std::numeric_limits<double>::max();
    upper = -std::numeric_limits<double>::max();
    const double n = direction.length();
    if (n < kAxisEpsilon) return eGeoCalledStepFailed;
    const Point3 unit = direction * (1.0 / n);
    std::vector<Point3> samples;
    for (std::size_t i = 0; i < curves.size() && i < ranges.size(); ++i) {
        const GeoCurveI* curve = curveAt(curves, i);
        if (!curve) continue;
        samples.clear();
        if (GeometricOperator::getPointsByMidpointSubdivision(*curve, ranges[i], Numerix::eForward, tolerance,
                                                              eSpacePoint, samples, false, nullptr, kSamplingPasses,
                                                              kSamplingCount) < 0)
            continue;
        for (const Point3& p : samples) {
            const double s = unit.dot(p - origin);
            if (s < lower) lower = s;
            if (s > upper) upper = s;
        }
    }
    if (lower - tolerance <= upper + tolerance) {
        lower -= tolerance;
        upper += tolerance;
    }
    lower /= n;
    upper /= n;
    return eGeoSuccess;
}

// v range of a surface of revolution: the stretch of the profile between its
// crossings of the axis.
int profileRange(const GeoSurfaceOfRevolutionI& surface, double tolerance, double& lower, double& upper) {
    lower = -kProfileLimit;
    upper = kProfileLimit;
    const GeoCurveI* profile = surface.getGeneratrix();
    if (!profile) return eGeoCalledStepFailed;

    Range range(-kProfileLimit, kProfileLimit);
    int kind = 0;
    Range period;
    const bool periodic = profile->getPeriodicity(&kind, &period) && kind == 1;
    if (periodic) {
        range = period;
    } else {
        Range own;
        if (profile->getParameterRange(own)) range = own;
    }
    range.set(std::fmax(range.getLower(), -kProfileLimit), std::fmin(range.getUpper(), kProfileLimit));

    std::vector<Point3> samples;
    std::vector<double> parameters;
    if (GeometricOperator::getPointsByMidpointSubdivision(*profile, range, Numerix::eForward, tolerance, samples,
                                                          parameters, false, nullptr, kSamplingPasses,
                                                          kSamplingCount) < 0)
        return eGeoSuccess;

    double length = 0.0;
    for (std::size_t j = 0; j + 1 < samples.size(); ++j) length += (samples[j + 1] - samples[j]).length();
    const double perLength = length > 0.0 ? std::fabs(range.getUpper() - range.getLower()) / length : 0.0;

    const Point3 axisPoint = surface.getAxisPoint();
    const Point3 axis = surface.getAxisDirection();
    std::vector<double> crossings;
    for (std::size_t j = 0; j + 1 < samples.size() && j + 1 < parameters.size(); ++j) {
        Point3 onLine;
        Point3 onSegment;
        double distance = 0.0;
        double fraction = 0.0;
        if (MathematicalOperator::getNearestPntOfLineAndLineSegment(axisPoint, axis, samples[j], samples[j + 1],
                                                                    onLine, onSegment, distance, nullptr,
                                                                    &fraction) < 0)
            continue;
        if ((onLine - onSegment).squaredLength() >= 2.0 * tolerance * tolerance) continue;
        const double start = (1.0 - fraction) * parameters[j] + fraction * parameters[j + 1];
        double c = 0.0;
        if (GeometricOperator::getNearestPnt(axisPoint.data(), axis.data(), *profile, start, tolerance / 10.0,
                                             eParameter, &c, 16, &range) < 0)
            continue;
        Point3 p;
        if (profile->evalPoint(c, p) != 0) continue;
        Point3 foot;
        if (MathematicalOperator::getNearestPntOfLine(axisPoint, axis, p, foot) < 0) continue;
        if ((p - foot).squaredLength() < tolerance * tolerance) crossings.push_back(c);
    }
    if (periodic)
        for (double& c : crossings)
            if (std::fabs(c - range.getLower()) <= perLength || std::fabs(c - range.getUpper()) <= perLength)
                c = range.getLower();

    if (crossings.empty()) {
        lower = range.getLower();
        upper = range.getUpper();
    } else if (crossings.size() == 1) {
        const double c = crossings.front();
        if (std::fabs(range.getLower() - c) > std::fabs(range.getUpper() - c)) {
            lower = range.getLower();
            upper = c;
        } else {
            lower = c;
            upper = range.getUpper();
        }
    } else {
        lower = *std::min_element(crossings.begin(), crossings.end());
        upper = *std::max_element(crossings.begin(), crossings.end());
    }
    return eGeoSuccess;
}

bool periodRange(const GeoSurfaceFunctionI& surface, ESurfaceParameter direction, Range& range, bool onlyWhenPeriodic,
                 const Range& fallback) {
    int kind = 0;
    Range period;
    if (!surface.getPeriodicity(direction, &kind, &period)) return false;
    range = (!onlyWhenPeriodic || kind == 1) ? period : fallback;
    return true;
}

template <typename Curves>
int effectiveArea(const GeoSurfaceI& surface, const Curves& curves, const std::vector<Range>& ranges,
                  double tolerance, Box2& area) {
    const auto setArea = [&area](const Range& u, const Range& v) {
        area.set(Point2(u.getLower(), v.getLower()), Point2(u.getUpper(), v.getUpper()));
    };
    switch (surface.getGeometricType()) {
    case eGeoSplineSurface:
        return surface.getParameterBox(area) ? eGeoSuccess : eGeoCalledStepFailed;
    case eGeoBSplineSurface: {
        Range u;
        Range v;
        if (!surface.getParameterRanges(u, v)) return eGeoCalledStepFailed;
        if (!periodRange(surface, eParameterU, u, true, u) || !periodRange(surface, eParameterV, v, true, v))
            return eGeoCalledStepFailed;
        setArea(u, v);
        return eGeoSuccess;
    }
    case eGeoPlane: {
        const auto* plane = dynamic_cast<const GeoPlaneI*>(&surface);
        if (!plane) return eGeoCalledStepFailed;
        area.reset();
        std::vector<Point3> samples;
        for (std::size_t i = 0; i < ranges.size() && i < curves.size(); ++i) {
            const GeoCurveI* curve = curveAt(curves, i);
            if (!curve) continue;
            samples.clear();
            if (GeometricOperator::getPointsByMidpointSubdivision(*curve, ranges[i], Numerix::eForward, tolerance,
                                                                  eSpacePoint, samples, false, nullptr,
                                                                  kSamplingPasses, kSamplingCount) < 0)
                continue;
            for (const Point3& p : samples) {
                double uv[2];
                if (plane->getParameter(p, uv) == 0) area.add(Point2(uv[0], uv[1]));
            }
        }
        area.offset(tolerance);
        return eGeoSuccess;
    }
    case eGeoTabulatedCylinder: {
        const auto* cylinder = dynamic_cast<const GeoTabulatedCylinderI*>(&surface);
        Range u;
        Range v;
        if (!cylinder || !surface.getParameterRanges(u, v) || !periodRange(surface, eParameterU, u, true, u))
            return eGeoCalledStepFailed;
        setArea(u, v);
        Point3 origin;
        if (surface.evalPoint(u.getLower(), 0.0, origin) != 0) return eGeoCalledStepFailed;
        double lower = 0.0;
        double upper = 0.0;
        const int status = axialInterval(origin, cylinder->getGeneratrixDirection(), curves, ranges, tolerance,
                                         lower, upper);
        if (status < 0) return status;
        setArea(u, Range(lower, upper));
        return eGeoSuccess;
    }
    case eGeoCylinder:
    case eGeoCone: {
        Point3 origin;
        Point3 axis;
        if (const auto* cylinder = dynamic_cast<const GeoCylinderI*>(&surface)) {
            origin = cylinder->getOrigin();
            axis = cylinder->getAxis();
        } else if (const auto* cone = dynamic_cast<const GeoConeI*>(&surface)) {
            origin = cone->getOrigin();
            axis = cone->getAxis();
        } else {
            return eGeoCalledStepFailed;
        }
        double lower = 0.0;
        double upper = 0.0;
        const int status = axialInterval(origin, axis, curves, ranges, tolerance, lower, upper);
        if (status < 0) return status;
        Range u;
        if (!periodRange(surface, eParameterU, u, false, u)) return eGeoCalledStepFailed;
        setArea(u, Range(lower, upper));
        return eGeoSuccess;
    }
    case eGeoSphere: {
        Range u;
        Range v;
        if (!surface.getParameterRanges(u, v) || !periodRange(surface, eParameterU, u, false, u))
            return eGeoCalledStepFailed;
        setArea(u, v);
        return eGeoSuccess;
    }
    case eGeoSurfaceOfRevolution: {
        const auto* revolution = dynamic_cast<const GeoSurfaceOfRevolutionI*>(&surface);
        if (!revolution) return eGeoCalledStepFailed;
        double lower = 0.0;
        double upper = 0.0;
        const int status = profileRange(*revolution, tolerance, lower, upper);
        if (status < 0) return status;
        Range u;
        if (!periodRange(surface, eParameterU, u, false, u)) return eGeoCalledStepFailed;
        setArea(u, Range(lower, upper));
        return eGeoSuccess;
    }
    case eGeoTorus: {
        Range u;
        Range v;
        if (!periodRange(surface, eParameterU, u, false, u) || !periodRange(surface, eParameterV, v, false, v))
            return eGeoCalledStepFailed;
        setArea(u, v);
        return eGeoSuccess;
    }
    default:
        return eGeoNotSupported;
    }
}

bool degenerate(const Point3& d) { return d.squaredLength() <= kDegenerate; }

} // namespace

int GeometricOperator::convert3DDirectionToUVDirection(const GeoSurfaceFunctionI& surface, const double* uv,
                                                       const double* direction, double* uvDirection) {
    Point3 entries[3];
    if (surface.evalDerivatives(entries, uv[0], uv[1], 1, -1, -1) != 0) return eGeoFailed;
    if (MathematicalOperator::convertObliqueCoordinate(3, entries[1].data(), entries[2].data(), direction,
                                                       uvDirection) < 0)
        return eGeoFailed;
    return eGeoSuccess;
}

int GeometricOperator::convert3DDirectionToUVDirection(const GeoSurfaceFunctionI& surface, const Point2& uv,
                                                       const Point3& direction, Point2& uvDirection) {
    return convert3DDirectionToUVDirection(surface, uv.data(), direction.data(), uvDirection.data());
}

int GeometricOperator::convertUVDirectionTo3DDirection(const GeoSurfaceFunctionI& surface, const double* uv,
                                                       const double* uvDirection, double* direction) {
    Point3 entries[3];
    if (surface.evalDerivatives(entries, uv[0], uv[1], 1, -1, -1) != 0) return eGeoFailed;
    for (int i = 0; i < 3; ++i) direction[i] = uvDirection[0] * entries[1][i] + uvDirection[1] * entries[2][i];
    return eGeoSuccess;
}

int GeometricOperator::convertUVDirectionTo3DDirection(const GeoSurfaceFunctionI& surface, const Point2& uv,
                                                       const Point2& uvDirection, Point3& direction) {
    return convertUVDirectionTo3DDirection(surface, uv.data(), uvDirection.data(), direction.data());
}

int GeometricOperator::estimateBoundingRect(const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                                            const std::vector<Range>& ranges, double tolerance, Box2& rect) {
    return boundingRect(curves, ranges, tolerance, rect);
}

int GeometricOperator::estimateBoundingRect(const std::vector<GeoCurveI*>& curves, const std::vector<Range>& ranges,
                                            double tolerance, Box2& rect) {
    return boundingRect(curves, ranges, tolerance, rect);
}

int GeometricOperator::estimateEffectiveParameterArea(const GeoSurfaceI& surface,
                                                      const std::vector<std::unique_ptr<GeoCurveI>>& curves,
                                                      const std::vector<Range>& ranges, double tolerance,
                                                      Box2& area) {
    return effectiveArea(surface, curves, ranges, tolerance, area);
}

int GeometricOperator::estimateEffectiveParameterArea(const GeoSurfaceI& surface,
                                                      const std::vector<GeoCurveI*>& curves,
                                                      const std::vector<Range>& ranges, double tolerance,
                                                      Box2& area) {
    return effectiveArea(surface, curves, ranges, tolerance, area);
}

int GeometricOperator::estimateNormalVectorOnDegenerateLocation(const GeoSurfaceFunctionI& surface, double u, double v,
                                                                const Box2& box, double du, double dv,
                                                                double* normal,
                                                                Numerix::ECoordinateSystemType systemType) {
    Point3 entries[6];
    const int status = surface.evalDerivatives(entries, u, v, 2, -1, -1);
    if (status < 0) return status;
    const bool suDegenerate = degenerate(entries[1]);
    const bool svDegenerate = degenerate(entries[2]);
    if (suDegenerate && svDegenerate) return eGeoFailed;
    if (suDegenerate || svDegenerate) {
        // Step along the direction whose derivative survives into a location
        // where the vanished one has length again.
        const int axis = suDegenerate ? 1 : 0;
        const double base = suDegenerate ? v : u;
        const double step = suDegenerate ? dv : du;
        bool found = false;
        for (const double candidate : {base + step, base - step}) {
            if (candidate < box.getMin()[axis] || candidate > box.getMax()[axis]) continue;
            Point3 trial[6];
            const double cu = suDegenerate ? u : candidate;
            const double cv = suDegenerate ? candidate : v;
            if (surface.evalDerivatives(trial, cu, cv, 2, -1, -1) < 0) continue;
            if (degenerate(suDegenerate ? trial[2] : trial[1])) continue;
            for (int i = 0; i < 6; ++i) entries[i] = trial[i];
            found = true;
            break;
        }
        if (!found) return eGeoFailed;
    }
    Point3 n = systemType == Numerix::eRightHanded ? entries[1].cross(entries[2]) : entries[2].cross(entries[1]);
    const double length = n.length();
    for (int i = 0; i < 3; ++i) normal[i] = n[i] / length;
    return eGeoSuccess;
}

int GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(int dimension, const double* previous,
                                                                         const double* current, const double* next,
                                                                         std::size_t position, double* direction) {
    if ((dimension != 2 && dimension != 3) || position > 2) return eGeoOutOfRange;
    double a1[3];
    double a2[3];
    for (int i = 0; i < dimension; ++i) {
        a1[i] = (previous[i] + current[i]) * 0.5;
        a2[i] = (current[i] + next[i]) * 0.5;
    }
    if (position == 1) {
        for (int i = 0; i < dimension; ++i) direction[i] = a2[i] - a1[i];
    } else {
        double l1 = 0.0;
        double l2 = 0.0;
        for (int i = 0; i < dimension; ++i) {
            l1 += (previous[i] - current[i]) * (previous[i] - current[i]);
            l2 += (current[i] - next[i]) * (current[i] - next[i]);
        }
        l1 = std::sqrt(l1);
        l2 = std::sqrt(l2);
        // All three points together: no segment to divide, no direction.
        if (l1 + l2 <= 0.0) return eGeoDegenerate;
        for (int i = 0; i < dimension; ++i) {
            const double b = (l2 * a1[i] + l1 * a2[i]) / (l1 + l2);
            const double shift = current[i] - b;
            direction[i] = position == 0 ? a1[i] + shift - previous[i] : next[i] - (a2[i] + shift);
        }
    }
    double length = 0.0;
    for (int i = 0; i < dimension; ++i) length += direction[i] * direction[i];
    length = std::sqrt(length);
    if (length < kDegenerate) return eGeoDegenerate;
    for (int i = 0; i < dimension; ++i) direction[i] /= length;
    return eGeoSuccess;
}

} // namespace Vectora
