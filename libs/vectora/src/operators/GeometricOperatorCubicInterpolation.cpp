// Cubic B-splines through ordered selections of points, open and closed.
#include <vectora/GeometricOperator.h>

#include <cmath>

#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>

#include "operators/TridiagonalSolve.h"

namespace Vectora {

namespace {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;

constexpr double kTiny = 1e-14;

template <typename Point>
Point3 widened(const Point& p) {
    Point3 q(0.0, 0.0, 0.0);
    for (int i = 0; i < Point::size(); ++i) q[i] = p[i];
    return q;
}

// Writes the point's first `dimension` coordinates, keeping the others.
void put(Point3& target, const Point3& value, int dimension) {
    for (int i = 0; i < dimension; ++i) target[i] = value[i];
}

bool unitTangent(const double* given, int dimension, Point3& out) {
    Point3 t(0.0, 0.0, 0.0);
    for (int i = 0; i < dimension; ++i) t[i] = given[i];
    const double length = t.length();
    if (length < kTiny) return false;
    out = t * (1.0 / length);
    return true;
}

template <typename Point>
int openCurve(int dimension, const std::vector<int>& indices, const std::vector<double>& t,
              const std::vector<Point>& points, CubicInterpolationWorkS& work, double* range, KnotVectorS& kv,
              std::vector<Point3>& controlPoints, const double* startTangent, const double* endTangent) {
    const std::size_t n = indices.size();
    if (n < 2) return eGeoOutOfRange;
    range[0] = t[0];
    range[1] = t[n - 1];
    const auto q = [&](std::size_t i) { return widened(points[static_cast<std::size_t>(indices[i])]); };
    Point3 t0(0.0, 0.0, 0.0);
    Point3 t1(0.0, 0.0, 0.0);
    if (startTangent && !unitTangent(startTangent, dimension, t0)) return eGeoOutOfRange;
    if (endTangent && !unitTangent(endTangent, dimension, t1)) return eGeoOutOfRange;

    if (n == 2) {
        const Point3 q0 = q(0);
        const Point3 q1 = q(1);
        kv.periodic = false;
        controlPoints.resize(startTangent || endTangent ? 4 : 2);
        if (!startTangent && !endTangent) {
            kv.degree = 1;
            kv.knots = {t[0], t[0], t[1], t[1]};
            put(controlPoints[0], q0, dimension);
            put(controlPoints[1], q1, dimension);
        } else {
            const double third = (q1 - q0).length() / 3.0;
            const Point3 c1 = q0 + t0 * third;
            const Point3 c2 = q1 - t1 * third;
            kv.degree = 3;
            kv.knots = {t[0], t[0], t[0], t[0], t[1], t[1], t[1], t[1]};
            put(controlPoints[0], q0, dimension);
            put(controlPoints[1], startTangent ? c1 : (c2 + q0) * 0.5, dimension);
            put(controlPoints[2], endTangent ? c2 : (c1 + q1) * 0.5, dimension);
            put(controlPoints[3], q1, dimension);
        }
        kv.update();
        return eGeoSuccess;
    }

    if (!startTangent) {
        const Point3 a = q(0);
        const Point3 b = q(1);
        const Point3 c = q(2);
        const int status = GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(
            dimension, a.data(), b.data(), c.data(), 0, t0.data());
        if (status < 0) return status;
    }
    if (!endTangent) {
        const Point3 a = q(n - 3);
        const Point3 b = q(n - 2);
        const Point3 c = q(n - 1);
        const int status = GeometricOperator::estimateTangentalDirectionByMaximShemanarevMethod(
            dimension, a.data(), b.data(), c.data(), 2, t1.data());
        if (status < 0) return status;
    }
    kv.degree = 3;
    kv.periodic = false;
    kv.knots.assign(4, t[0]);
    for (std::size_t i = 1; i + 1 < n; ++i) kv.knots.push_back(t[i]);
    kv.knots.insert(kv.knots.end(), 4, t[n - 1]);
    kv.update();
    controlPoints.resize(n + 2);
    const Point3 p1 = q(0) + t0 * ((q(1) - q(0)).length() / 3.0);
    const Point3 pn = q(n - 1) - t1 * ((q(n - 1) - q(n - 2)).length() / 3.0);
    put(controlPoints[0], q(0), dimension);
    put(controlPoints[n + 1], q(n - 1), dimension);
    put(controlPoints[1], p1, dimension);
    put(controlPoints[n], pn, dimension);

    if (n == 3) {
        double basis[3];
        kv.evalBasisRange(t[1], 1, 4, basis);
        if (basis[1] < kTiny) return eGeoFailed;
        put(controlPoints[2], (q(1) - p1 * basis[0] - pn * basis[2]) * (1.0 / basis[1]), dimension);
        return eGeoSuccess;
    }
    const std::size_t m = n - 2;
    work.sub.resize(m);
    work.diagonal.resize(m);
    work.super.resize(m);
    work.rhs.resize(m);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        double basis[3];
        kv.evalBasisRange(t[i], static_cast<int>(i), static_cast<int>(i) + 3, basis);
        work.sub[i - 1] = basis[0];
        work.diagonal[i - 1] = basis[1];
        work.super[i - 1] = basis[2];
        work.rhs[i - 1] = q(i);
    }
    work.rhs[0] = work.rhs[0] - p1 * work.sub[0];
    work.rhs[m - 1] = work.rhs[m - 1] - pn * work.super[m - 1];
    if (!detail::solveTridiagonal(work.sub, work.diagonal, work.super, work.rhs)) return eGeoFailed;
    for (std::size_t i = 0; i < m; ++i) put(controlPoints[i + 2], work.rhs[i], dimension);
    return eGeoSuccess;
}

// Periodic cubic: the knots are the parameters followed by three more one
// period on; the last entry repeats the first point, so the control points
// are the n - 1 distinct ones, solved by collocation at their parameters.
template <typename Point>
int closedCurve(int dimension, const std::vector<int>& indices, const std::vector<double>& t,
                const std::vector<Point>& points, double* range, KnotVectorS& kv, std::vector<Point3>& controlPoints) {
    const std::size_t n = indices.size();
    if (n < 4) return eGeoFailed;
    range[0] = t[0];
    range[1] = t[n - 1];
    kv.degree = 3;
    kv.periodic = true;
    kv.knots.assign(t.begin(), t.begin() + static_cast<std::ptrdiff_t>(n));
    for (std::size_t k = 1; k <= 3; ++k) kv.knots.push_back(t[n - 1] + (t[k] - t[0]));
    kv.update();
    std::vector<Point3> values;
    std::vector<double> sites;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        values.push_back(widened(points[static_cast<std::size_t>(indices[i])]));
        sites.push_back(t[i]);
    }
    controlPoints = values;
    std::vector<Point3> solved;
    const int status = BSplineOperator::computeBSplineCoefficientsFromGrevilleAbscissa(dimension, kv, sites, values,
                                                                                       solved);
    if (status < 0) return status;
    for (std::size_t i = 0; i < controlPoints.size() && i < solved.size(); ++i)
        put(controlPoints[i], solved[i], dimension);
    return status;
}

} // namespace

int GeometricOperator::interpolateIntersectionCurve(const std::vector<int>& indices,
                                                    const std::vector<double>& parameters,
                                                    const std::vector<Point2>& points, CubicInterpolationWorkS& work,
                                                    double* range, KnotVectorS& knotVector,
                                                    std::vector<Point3>& controlPoints, const double* startTangent,
                                                    const double* endTangent) {
    return openCurve(2, indices, parameters, points, work, range, knotVector, controlPoints, startTangent, endTangent);
}

int GeometricOperator::interpolate3DCurve(const std::vector<int>& indices, const std::vector<double>& parameters,
                                          const std::vector<Point3>& points, CubicInterpolationWorkS& work,
                                          double* range, KnotVectorS& knotVector, std::vector<Point3>& controlPoints,
                                          const double* startTangent, const double* endTangent) {
    return openCurve(3, indices, parameters, points, work, range, knotVector, controlPoints, startTangent, endTangent);
}

int GeometricOperator::interpolateIntersectionUVCurve(const std::vector<int>& indices,
                                                      const std::vector<double>& parameters,
                                                      const std::vector<Point2>& points, double* range,
                                                      KnotVectorS& knotVector, std::vector<Point3>& controlPoints) {
    return closedCurve(2, indices, parameters, points, range, knotVector, controlPoints);
}

int GeometricOperator::interpolateClosed3DCurve(const std::vector<int>& indices, const std::vector<double>& parameters,
                                                const std::vector<Point3>& points, double* range,
                                                KnotVectorS& knotVector, std::vector<Point3>& controlPoints) {
    return closedCurve(3, indices, parameters, points, range, knotVector, controlPoints);
}

} // namespace Vectora
