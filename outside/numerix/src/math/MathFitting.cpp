// Barycentric coordinates and least-squares fits of MathematicalOperator.

#include <numerix/MathematicalOperator.h>

#include "MathVec.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>

namespace Numerix {

using namespace detail;

EMathReturn MathematicalOperator::getBaryCentricCoordinate(int dimension, const double* v0, const double* v1,
                                                           const double* v2, const double* point,
                                                           double* weights) {
    if (!v0 || !v1 || !v2 || !point || !weights || (dimension != 2 && dimension != 3)) return eMathInvalidArgument;
    auto load = [dimension](const double* p) { return dimension == 3 ? load3(p) : V3{p[0], p[1], 0.0}; };
    const V3 a = load(v0), e0 = load(v1) - a, e1 = load(v2) - a, w = load(point) - a;
    const double d00 = dot(e0, e0), d01 = dot(e0, e1), d11 = dot(e1, e1);
    const double den = d00 * d11 - d01 * d01;
    if (!(den > kParallel * kParallel * d00 * d11) || !(den > 0.0) || !std::isfinite(den)) return eMathDegenerate;
    const double d20 = dot(w, e0), d21 = dot(w, e1);
    const double b1 = (d11 * d20 - d01 * d21) / den;
    const double b2 = (d00 * d21 - d01 * d20) / den;
    if (!std::isfinite(b1) || !std::isfinite(b2)) return eMathDegenerate;
    weights[0] = 1.0 - b1 - b2;
    weights[1] = b1;
    weights[2] = b2;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getBaryCentricCoordinate(const Point3& v0, const Point3& v1, const Point3& v2,
                                                           const Point3& point, double* weights) {
    return getBaryCentricCoordinate(3, v0.data(), v1.data(), v2.data(), point.data(), weights);
}

namespace {

struct PlaneFit {
    V3 centre{};
    Eigen::Matrix3d axes;   // columns: eigenvectors by ascending eigenvalue
    Eigen::Vector3d values; // ascending
    int count = 0;
};

template <typename Get>
PlaneFit fitPlane(int count, Get get) {
    PlaneFit f;
    f.count = count;
    V3 c{0, 0, 0};
    for (int i = 0; i < count; ++i) c = c + get(i);
    c = c * (1.0 / count);
    f.centre = c;
    Eigen::Matrix3d m = Eigen::Matrix3d::Zero();
    for (int i = 0; i < count; ++i) {
        const V3 d = get(i) - c;
        const Eigen::Vector3d v(d.x, d.y, d.z);
        m += v * v.transpose();
    }
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> solver(m);
    f.axes = solver.eigenvectors();
    f.values = solver.eigenvalues();
    return f;
}

// Orients the normal: anti-clockwise for the points taken as a closed loop
// (Newell's normal), else with its largest component positive.
template <typename Get>
V3 orientNormal(V3 n, int count, Get get, double scale) {
    V3 newell{0, 0, 0};
    for (int i = 0; i < count; ++i) newell = newell + cross(get(i), get((i + 1) % count));
    const double proj = dot(newell, n);
    if (std::abs(proj) > 1e-12 * scale * scale) {
        if (proj < 0) n = n * -1.0;
        return n;
    }
    const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
    const double big = ax >= ay && ax >= az ? n.x : (ay >= az ? n.y : n.z);
    if (big < 0) n = n * -1.0;
    return n;
}

template <typename Get>
EMathReturn fitting(int count, Get get, MathematicalOperator::Point3& origin, MathematicalOperator::Point3& normal,
                    MathematicalOperator::Point3* xAxis, MathematicalOperator::Point3* yAxis, double* residual) {
    if (count <= 0) return eMathInvalidArgument;
    const PlaneFit f = fitPlane(count, get);
    const V3 c = f.centre;
    if (!finite(c) || !f.values.allFinite()) return eMathInvalidArgument;
    auto centred = [&](int i) { return get(i) - c; };
    double scale = 0.0;
    for (int i = 0; i < count; ++i) scale = std::max(scale, maxAbs(centred(i)));
    V3 n{f.axes(0, 0), f.axes(1, 0), f.axes(2, 0)};
    n = orientNormal(n, count, centred, scale);
    n = n * (1.0 / norm(n));
    origin = MathematicalOperator::Point3(c.x, c.y, c.z);
    normal = MathematicalOperator::Point3(n.x, n.y, n.z);
    if (xAxis || yAxis) {
        MathematicalOperator::Point3 x, y;
        MathematicalOperator::getXYVectorFromZVector(normal, x, y);
        if (xAxis) *xAxis = x;
        if (yAxis) *yAxis = y;
    }
    if (residual) *residual = std::sqrt(std::max(f.values(0), 0.0) / count);
    // The plane is undetermined when the points do not span two directions.
    const double spread = f.values(2);
    if (count < 3 || !(spread > 0.0) || !(f.values(1) > 1e-24 * spread)) return eMathDegenerate;
    return eMathSuccess;
}

V3 toV3(const MathematicalOperator::Point3& p) { return {p[0], p[1], p[2]}; }

} // namespace

EMathReturn MathematicalOperator::fittingPlaneByLSM(const std::vector<Point3>& points, Point3& origin,
                                                    Point3& normal, Point3* xAxis, Point3* yAxis,
                                                    double* residual) {
    return fitting(static_cast<int>(points.size()), [&](int i) { return toV3(points[i]); }, origin, normal, xAxis,
                   yAxis, residual);
}

EMathReturn MathematicalOperator::fittingPlaneByLSM(const std::vector<Point3>& points,
                                                    const std::vector<int>& indices, Point3& origin, Point3& normal,
                                                    Point3* xAxis, Point3* yAxis, double* residual) {
    for (int id : indices)
        if (id < 0 || static_cast<std::size_t>(id) >= points.size()) return eMathInvalidArgument;
    return fitting(static_cast<int>(indices.size()), [&](int i) { return toV3(points[indices[i]]); }, origin,
                   normal, xAxis, yAxis, residual);
}

EMathReturn MathematicalOperator::fittingPlaneByLSM(const double* points, int count, double* origin,
                                                    double* normal) {
    if (!points || !origin || !normal) return eMathInvalidArgument;
    Point3 o, n;
    const EMathReturn st =
        fitting(count, [&](int i) { return load3(points + 3 * i); }, o, n, nullptr, nullptr, nullptr);
    if (st == eMathInvalidArgument) return st;
    o.copyTo(origin);
    n.copyTo(normal);
    return st;
}

EMathReturn MathematicalOperator::getDistributionPatternByLSM(const std::vector<Point3>& points, double tolerance,
                                                              EDistributionPattern& pattern, Point3& point1,
                                                              Point3& point2) {
    if (points.empty() || !(tolerance >= 0.0)) return eMathInvalidArgument;
    const int count = static_cast<int>(points.size());
    auto get = [&](int i) { return toV3(points[i]); };
    const PlaneFit f = fitPlane(count, get);
    const V3 c = f.centre;
    if (!finite(c) || !f.values.allFinite()) return eMathInvalidArgument;
    const V3 lineDir{f.axes(0, 2), f.axes(1, 2), f.axes(2, 2)};
    const V3 n{f.axes(0, 0), f.axes(1, 0), f.axes(2, 0)};

    double toCentre = 0.0, toLine = 0.0, toPlane = 0.0;
    for (int i = 0; i < count; ++i) {
        const V3 d = get(i) - c;
        toCentre = std::max(toCentre, norm(d));
        toLine = std::max(toLine, norm(d - lineDir * dot(d, lineDir)));
        toPlane = std::max(toPlane, std::abs(dot(d, n)));
    }
    point1 = Point3(c.x, c.y, c.z);
    point2 = Point3();
    if (toCentre <= tolerance) {
        pattern = ePatternPoint;
        return eMathSuccess;
    }
    if (toLine <= tolerance) {
        pattern = ePatternLine;
        point2 = Point3(lineDir.x, lineDir.y, lineDir.z);
        return eMathSuccess;
    }
    if (toPlane > tolerance) {
        pattern = ePatternSpatial;
        return eMathSuccess;
    }
    point2 = Point3(n.x, n.y, n.z);
    pattern = ePatternPlane;
    // Circle test in the plane: algebraic fit u^2 + v^2 + D u + E v + F = 0.
    const V3 ex{f.axes(0, 2), f.axes(1, 2), f.axes(2, 2)};
    const V3 ey{f.axes(0, 1), f.axes(1, 1), f.axes(2, 1)};
    Eigen::MatrixXd a(count, 3);
    Eigen::VectorXd b(count);
    for (int i = 0; i < count; ++i) {
        const V3 d = get(i) - c;
        const double u = dot(d, ex), v = dot(d, ey);
        a(i, 0) = u;
        a(i, 1) = v;
        a(i, 2) = 1.0;
        b(i) = -(u * u + v * v);
    }
    const Eigen::Vector3d s = a.colPivHouseholderQr().solve(b);
    if (count >= 3 && s.allFinite()) {
        const double cu = -0.5 * s(0), cv = -0.5 * s(1);
        const double r2 = cu * cu + cv * cv - s(2);
        if (r2 > 0.0) {
            const double r = std::sqrt(r2);
            double off = 0.0;
            for (int i = 0; i < count; ++i) off = std::max(off, std::abs(std::hypot(a(i, 0) - cu, a(i, 1) - cv) - r));
            if (off <= tolerance) {
                pattern = ePatternCircle;
                const V3 centre = c + ex * cu + ey * cv;
                point1 = Point3(centre.x, centre.y, centre.z);
            }
        }
    }
    return eMathSuccess;
}

} // namespace Numerix
