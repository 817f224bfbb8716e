// Cubic B-spline interpolation through ordered points.
#include <vectora/GeometricInterpolationOperator.h>

#include <cmath>
#include <memory>

#include <numerix/LoggerI.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoSurfaceFunctionI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

#include "operators/TridiagonalSolve.h"

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

constexpr double kTiny = 1e-14;
constexpr const wchar_t* kIncrementalTrace = L"Vectora::GeometricInterpolationOperator::incrementalInterpolationByCubicBSpline";

// Point k of the interpolated sequence, widened to three coordinates with
// the ones beyond the dimension zero.
template <typename Point>
Point3 sequencePoint(const std::vector<Point>& points, const std::vector<int>* indices, std::size_t k, int dimension) {
    const Point& p = points[indices ? static_cast<std::size_t>((*indices)[k]) : k];
    Point3 q(0.0, 0.0, 0.0);
    for (int i = 0; i < dimension && i < Point::size(); ++i) q[i] = p[i];
    return q;
}

double sequenceParameter(const std::vector<double>& parameters, const std::vector<int>* indices, std::size_t k) {
    return parameters[indices ? static_cast<std::size_t>((*indices)[k]) : k];
}

template <typename Point>
bool normalisedTangent(const Point* given, const Point3& fallback, int dimension, Point3& out) {
    Point3 t(0.0, 0.0, 0.0);
    if (given) {
        for (int i = 0; i < dimension && i < Point::size(); ++i) t[i] = (*given)[i];
    } else {
        t = fallback;
    }
    const double length = t.length();
    if (length < kTiny) return false;
    out = t * (1.0 / length);
    return true;
}

void writeControlPoint(Point3& target, const Point3& value, int dimension) {
    for (int i = 0; i < dimension; ++i) target[i] = value[i];
}

template <typename Point>
int twoPoint(int dimension, int chordDimension, const std::vector<Point>& points, const std::vector<double>& parameters,
             KnotVectorS& knotVector, std::vector<Point3>& controlPoints, const Point* startTangent,
             const Point* endTangent, const std::vector<int>* indices) {
    const Point3 q0 = sequencePoint(points, indices, 0, chordDimension);
    const Point3 q1 = sequencePoint(points, indices, 1, chordDimension);
    Point3 t0;
    Point3 t1;
    if (!normalisedTangent(startTangent, q1 - q0, chordDimension, t0) ||
        !normalisedTangent(endTangent, q1 - q0, chordDimension, t1))
        return eGeoOutOfRange;
    const double d = (q1 - q0).length() / 3.0;
    controlPoints.resize(4);
    writeControlPoint(controlPoints[0], q0, dimension);
    writeControlPoint(controlPoints[1], q0 + t0 * d, dimension);
    writeControlPoint(controlPoints[2], q1 - t1 * d, dimension);
    writeControlPoint(controlPoints[3], q1, dimension);
    const double a = sequenceParameter(parameters, indices, 0);
    const double b = sequenceParameter(parameters, indices, 1);
    knotVector.degree = 3;
    knotVector.knots = {a, a, a, a, b, b, b, b};
    knotVector.update();
    return eGeoSuccess;
}

template <typename Point>
int general(int dimension, const std::vector<Point>& points, const std::vector<double>& parameters,
            KnotVectorS& knotVector, std::vector<Point3>& controlPoints, const Point* startTangent,
            const Point* endTangent, const std::vector<int>* indices) {
    if (points.size() < 3 || (indices && indices->size() < 3)) return eGeoOutOfRange;
    const std::size_t m = indices ? indices->size() : points.size();
    const Point3 q0 = sequencePoint(points, indices, 0, dimension);
    const Point3 q1 = sequencePoint(points, indices, 1, dimension);
    const Point3 q2 = sequencePoint(points, indices, 2, dimension);
    const Point3 r0 = sequencePoint(points, indices, m - 3, dimension);
    const Point3 r1 = sequencePoint(points, indices, m - 2, dimension);
    const Point3 r2 = sequencePoint(points, indices, m - 1, dimension);

    Point3 t0(0.0, 0.0, 0.0);
    Point3 t1(0.0, 0.0, 0.0);
    if (startTangent) {
        if (!normalisedTangent(startTangent, Point3(), dimension, t0)) return eGeoOutOfRange;
    } else {
        const int status = GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(
            dimension, q0.data(), q1.data(), q2.data(), 0, t0.data());
        if (status < 0) return status;
    }
    if (endTangent) {
        if (!normalisedTangent(endTangent, Point3(), dimension, t1)) return eGeoOutOfRange;
    } else {
        const int status = GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(
            dimension, r0.data(), r1.data(), r2.data(), 2, t1.data());
        if (status < 0) return status;
    }

    knotVector.degree = 3;
    knotVector.periodic = false;
    knotVector.knots.assign(4, sequenceParameter(parameters, indices, 0));
    for (std::size_t j = 1; j + 1 < m; ++j) knotVector.knots.push_back(sequenceParameter(parameters, indices, j));
    knotVector.knots.insert(knotVector.knots.end(), 4, sequenceParameter(parameters, indices, m - 1));
    controlPoints.resize(m + 2);
    knotVector.update();

    // The ends carry all three coordinates of the widened copies.
    controlPoints[0] = q0;
    controlPoints[m + 1] = r2;
    const Point3 p1 = q0 + t0 * ((q1 - q0).length() / 3.0);
    const Point3 pm = r2 - t1 * ((r2 - r1).length() / 3.0);
    writeControlPoint(controlPoints[1], p1, dimension);
    writeControlPoint(controlPoints[m], pm, dimension);

    if (m == 3) {
        double n[3];
        knotVector.evalBasisRange(sequenceParameter(parameters, indices, 1), 1, 4, n);
        if (n[1] < kTiny) return eGeoFailed;
        const Point3 p2 = (q1 - p1 * n[0] - pm * n[2]) * (1.0 / n[1]);
        writeControlPoint(controlPoints[2], p2, dimension);
        return eGeoSuccess;
    }

    // Collocation at the inner parameters for P(2) .. P(m-1).
    const std::size_t rows = m - 2;
    std::vector<double> a(rows);
    std::vector<double> b(rows);
    std::vector<double> c(rows);
    std::vector<Point3> d(rows);
    for (std::size_t r = 0; r < rows; ++r) {
        const std::size_t j = r + 1;
        double n[3];
        knotVector.evalBasisRange(sequenceParameter(parameters, indices, j), static_cast<int>(j),
                                  static_cast<int>(j) + 3, n);
        a[r] = n[0];
        b[r] = n[1];
        c[r] = n[2];
        d[r] = sequencePoint(points, indices, j, dimension);
    }
    d[0] = d[0] - p1 * a[0];
    d[rows - 1] = d[rows - 1] - pm * c[rows - 1];
    if (!detail::solveTridiagonal(a, b, c, d)) return eGeoFailed;
    for (std::size_t r = 0; r < rows; ++r) writeControlPoint(controlPoints[r + 2], d[r], dimension);
    return eGeoSuccess;
}

template <typename Point>
int interpolate(int dimension, int chordDimension, const std::vector<Point>& points,
                const std::vector<double>& parameters, KnotVectorS& knotVector, std::vector<Point3>& controlPoints,
                const Point* startTangent, const Point* endTangent, const std::vector<int>* indices) {
    const std::size_t count = indices ? indices->size() : points.size();
    if (count < 2) return eGeoOutOfRange;
    if (count == 2)
        return twoPoint(dimension, chordDimension, points, parameters, knotVector, controlPoints, startTangent,
                        endTangent, indices);
    return general(dimension, points, parameters, knotVector, controlPoints, startTangent, endTangent, indices);
}

class Tracer {
public:
    Tracer() : m_logger(GetLogger(nullptr)), m_on(m_logger.isEnabled(kIncrementalTrace)) {}
    template <typename... Args>
    void line(const wchar_t* format, Args... args) {
        if (m_on) m_logger.printLine(eLogLevelInfo, format, args...);
    }
    bool on() const { return m_on; }

private:
    LoggerI& m_logger;
    bool m_on;
};

// One walk over the spans: a sample at the middle of every span whose lifted
// curve strays from the 3D curve. False when some span was out of tolerance.
bool refinementPass(const GeoCurveFunctionI& curve, const GeoSurfaceFunctionI& surface, const GeoCurveFunctionI& uvCurve,
                    double tolerance, const Numerix::RangeT<double>& range, std::vector<int>& indices,
                    std::vector<double>& parameters, std::vector<Point2>& uvPoints, const Numerix::AABBT<double, 2>* uvBox) {
    bool within = true;
    std::vector<int> next;
    next.reserve(indices.size() * 2);
    for (std::size_t k = 0; k + 1 < indices.size(); ++k) {
        next.push_back(indices[k]);
        const double t = 0.5 * (parameters[static_cast<std::size_t>(indices[k])] +
                                parameters[static_cast<std::size_t>(indices[k + 1])]);
        Point3 c;
        Point3 w;
        if (curve.evalPoint(t, c) != 0 || uvCurve.evalPoint(t, w) != 0) continue;
        double s[3];
        if (GeometricOperator::getNearestPnt(c.data(), surface, w.data(), tolerance / 16.0, eSpacePoint, s, 16, uvBox) !=
            0)
            continue;
        double onCurve[3];
        double e = 0.0;
        if (GeometricOperator::getNearestPnt(s, uvCurve, t, surface, tolerance / 16.0, eSpacePoint, onCurve, 16, &range,
                                             &e) != 0)
            continue;
        if (e <= tolerance * tolerance) continue;
        within = false;
        if (uvCurve.evalPoint(t, w) != 0) continue;
        double uv[2];
        if (GeometricOperator::getNearestPnt(s, surface, w.data(), tolerance / 2.0, ePlanePoint, uv, 16, uvBox) < 0)
            continue;
        next.push_back(static_cast<int>(parameters.size()));
        parameters.push_back(t);
        uvPoints.emplace_back(uv[0], uv[1]);
    }
    next.push_back(indices.back());
    indices.swap(next);
    return within;
}

} // namespace

int GeometricInterpolationOperator::interpolateByCubicBSpline(int dimension, const std::vector<Point3>& points,
                                                              const std::vector<double>& parameters,
                                                              KnotVectorS& knotVector,
                                                              std::vector<Point3>& controlPoints,
                                                              const Point3* startTangent, const Point3* endTangent,
                                                              const std::vector<int>* indices) {
    if (dimension < 1 || dimension > 3) return eGeoOutOfRange;
    // The two-point chord is measured over all three coordinates.
    return interpolate(dimension, 3, points, parameters, knotVector, controlPoints, startTangent, endTangent, indices);
}

int GeometricInterpolationOperator::interpolateByCubicBSpline(const std::vector<Point2>& points,
                                                              const std::vector<double>& parameters,
                                                              KnotVectorS& knotVector,
                                                              std::vector<Point3>& controlPoints,
                                                              const Point2* startTangent, const Point2* endTangent,
                                                              const std::vector<int>* indices) {
    return interpolate(2, 2, points, parameters, knotVector, controlPoints, startTangent, endTangent, indices);
}

int GeometricInterpolationOperator::incrementalInterpolationByCubicBSpline(
    const GeoCurveFunctionI& curve, const GeoSurfaceFunctionI& surface, double tolerance, std::vector<int>& indices,
    std::vector<double>& parameters, std::vector<Point2>& uvPoints, KnotVectorS& knotVector,
    std::vector<Point3>& controlPoints, std::uint64_t maxPasses, const Numerix::AABBT<double, 2>* uvBox) {
    Tracer trace;
    trace.line(L"--- begin %s ---", kIncrementalTrace);
    if (trace.on()) {
        trace.line(L"--- begin snapout initial points ---");
        for (int index : indices) {
            const Point2& uv = uvPoints[static_cast<std::size_t>(index)];
            trace.line(L"%.6f, %.6f", uv[0], uv[1]);
        }
        trace.line(L"--- end snapout initial points ---");
    }
    const auto finish = [&trace](int status) {
        trace.line(L"return status:%d", status);
        trace.line(L"--- end %s ---", kIncrementalTrace);
        return status;
    };

    if (indices.size() < 2 ||
        parameters[static_cast<std::size_t>(indices.front())] > parameters[static_cast<std::size_t>(indices.back())])
        return finish(eGeoOutOfRange);
    const Numerix::RangeT<double> range(parameters[static_cast<std::size_t>(indices.front())],
                                        parameters[static_cast<std::size_t>(indices.back())]);

    std::unique_ptr<GeoBSplineCurveI> working = GeometricFactory::createGeoBSplineCurve(2);
    if (!working) return finish(eGeoNoScratch);
    const auto fit = [&]() {
        return interpolateByCubicBSpline(uvPoints, parameters, knotVector, controlPoints, nullptr, nullptr, &indices);
    };

    if (fit() < 0) {
        trace.line(L"[line:%d] interpolateByCubicBSpline() was failed.", __LINE__);
        return finish(eGeoCalledStepFailed);
    }
    if (!working->setKnotVectorAndControlPoints(knotVector, controlPoints)) {
        trace.line(L"[line:%d] setData() was failed.", __LINE__);
        return finish(eGeoNoScratch);
    }

    int status = eGeoNotConverged;
    if (refinementPass(curve, surface, *working, tolerance, range, indices, parameters, uvPoints, uvBox)) {
        status = eGeoSuccess;
    } else {
        for (std::uint64_t pass = 0; pass < maxPasses; ++pass) {
            if (fit() < 0) {
                trace.line(L"[line:%d] interpolateByCubicBSpline() was failed.", __LINE__);
                return finish(eGeoCalledStepFailed);
            }
            if (!working->setKnotVectorAndControlPoints(knotVector, controlPoints)) {
                trace.line(L"[line:%d] setData() was failed.", __LINE__);
                return finish(eGeoCalledStepFailed);
            }
            if (refinementPass(curve, surface, *working, tolerance, range, indices, parameters, uvPoints, nullptr)) {
                status = eGeoSuccess;
                break;
            }
        }
    }

    if (uvBox) {
        // Overshoot test against the box doubled about its centre.
        Numerix::AABBT<double, 2> doubled;
        for (int i = 0; i < 2; ++i) {
            const double centre = 0.5 * (uvBox->getMin()[i] + uvBox->getMax()[i]);
            const double extent = uvBox->getMax()[i] - uvBox->getMin()[i];
            doubled.getMin()[i] = centre - extent;
            doubled.getMax()[i] = centre + extent;
        }
        KnotVectorS workingKnots;
        working->getKnotVector(workingKnots);
        std::vector<double> greville;
        BSplineOperator::computeGrevilleParameters(3, workingKnots.knots, greville);
        for (double g : greville) {
            if (workingKnots.periodic) g = wrapPeriodicParameter(g, workingKnots.start, workingKnots.end);
            workingKnots.findSpan(g);
            Point3 p;
            if (working->evalPoint(g, p) < 0) {
                trace.line(L"[line:%d] evalPoint() was failed.", __LINE__);
                return finish(eGeoCalledStepFailed);
            }
            if (p[0] < doubled.getMin()[0] || p[0] > doubled.getMax()[0] || p[1] < doubled.getMin()[1] ||
                p[1] > doubled.getMax()[1]) {
                trace.line(L"overshoot detected. %.6f, %.6f", p[0], p[1]);
                return finish(eGeoOutsideDomain);
            }
        }
    }
    return finish(status);
}

} // namespace Vectora
