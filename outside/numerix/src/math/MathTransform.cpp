// Transforms, frames and angles of MathematicalOperator.

#include <numerix/MathematicalOperator.h>

#include "MathVec.h"

#include <cmath>
#include <numbers>

namespace Numerix {

using namespace detail;

namespace {
double toRadians(double angle, EAngleMeasure measure) {
    return measure == eDegree ? angle * std::numbers::pi / 180.0 : angle;
}
double fromRadians(double angle, EAngleMeasure measure) {
    return measure == eDegree ? angle * 180.0 / std::numbers::pi : angle;
}
} // namespace

EMathReturn MathematicalOperator::movePoint(double* out, const Matrix3& m, const double* in) {
    if (!out || !in) return eMathInvalidArgument;
    const double x = in[0], y = in[1];
    out[0] = m(0, 0) * x + m(0, 1) * y + m(0, 2);
    out[1] = m(1, 0) * x + m(1, 1) * y + m(1, 2);
    return eMathSuccess;
}

EMathReturn MathematicalOperator::movePoint(Point2& out, const Matrix3& m, const Point2& in) {
    return movePoint(out.data(), m, in.data());
}

EMathReturn MathematicalOperator::movePoint(double* out, const Matrix4& m, const double* in) {
    if (!out || !in) return eMathInvalidArgument;
    const double x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r) out[r] = m(r, 0) * x + m(r, 1) * y + m(r, 2) * z + m(r, 3);
    return eMathSuccess;
}

EMathReturn MathematicalOperator::movePoint(Point3& out, const Matrix4& m, const Point3& in) {
    return movePoint(out.data(), m, in.data());
}

EMathReturn MathematicalOperator::rotationVector(double* out, const Matrix3& m, const double* in) {
    if (!out || !in) return eMathInvalidArgument;
    const double x = in[0], y = in[1];
    out[0] = m(0, 0) * x + m(0, 1) * y;
    out[1] = m(1, 0) * x + m(1, 1) * y;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::rotationVector(Point2& out, const Matrix3& m, const Point2& in) {
    return rotationVector(out.data(), m, in.data());
}

EMathReturn MathematicalOperator::rotationVector(Point3& out, const Matrix3& m, const Point3& in) {
    out = m * in;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::rotationVector(double* out, const Matrix4& m, const double* in) {
    if (!out || !in) return eMathInvalidArgument;
    const double x = in[0], y = in[1], z = in[2];
    for (int r = 0; r < 3; ++r) out[r] = m(r, 0) * x + m(r, 1) * y + m(r, 2) * z;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::rotationVector(Point3& out, const Matrix4& m, const Point3& in) {
    return rotationVector(out.data(), m, in.data());
}

EMathReturn MathematicalOperator::getTransformMatrixFromAxisAndAngle(const double* axis, double angle,
                                                                     EAngleMeasure measure, Matrix4& out) {
    if (!axis) return eMathInvalidArgument;
    const V3 a = load3(axis);
    const double len = norm(a);
    if (!(len >= kZeroLength) || !std::isfinite(len) || !std::isfinite(angle)) return eMathDegenerate;
    const V3 u = a * (1.0 / len);
    const double t = toRadians(angle, measure);
    const double c = std::cos(t), s = std::sin(t), k = 1.0 - c;
    // Rodrigues' formula
    Matrix4 r;
    r(0, 0) = c + u.x * u.x * k;
    r(0, 1) = u.x * u.y * k - u.z * s;
    r(0, 2) = u.x * u.z * k + u.y * s;
    r(1, 0) = u.y * u.x * k + u.z * s;
    r(1, 1) = c + u.y * u.y * k;
    r(1, 2) = u.y * u.z * k - u.x * s;
    r(2, 0) = u.z * u.x * k - u.y * s;
    r(2, 1) = u.z * u.y * k + u.x * s;
    r(2, 2) = c + u.z * u.z * k;
    out = r;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getTransformMatrixFromAxisAndAngle(const Point3& axis, double angle,
                                                                     EAngleMeasure measure, Matrix4& out) {
    return getTransformMatrixFromAxisAndAngle(axis.data(), angle, measure, out);
}

EMathReturn MathematicalOperator::getXYVectorFromZVector(const double* z, double* x, double* y, bool /*normalize*/) {
    if (!z || !x || !y) return eMathInvalidArgument;
    const V3 v = load3(z);
    const double len = norm(v);
    if (!(len >= kZeroLength) || !std::isfinite(len)) return eMathDegenerate;
    const V3 n = v * (1.0 / len);
    // Start from the coordinate axis least aligned with z.
    V3 helper{0, 0, 0};
    const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
    if (ax <= ay && ax <= az) helper.x = 1;
    else if (ay <= az) helper.y = 1;
    else helper.z = 1;
    V3 xv = cross(helper, n);
    xv = xv * (1.0 / norm(xv));
    const V3 yv = cross(n, xv);
    store3(xv, x);
    store3(yv, y);
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getXYVectorFromZVector(const Point3& z, Point3& x, Point3& y, bool normalize) {
    Point3 xs, ys;
    const EMathReturn st = getXYVectorFromZVector(z.data(), xs.data(), ys.data(), normalize);
    if (st == eMathSuccess) {
        x = xs;
        y = ys;
    }
    return st;
}

EMathReturn MathematicalOperator::convertObliqueCoordinate(int dimension, const double* u, const double* v,
                                                           const double* w, double* out) {
    if (!u || !v || !w || !out || (dimension != 2 && dimension != 3)) return eMathInvalidArgument;
    V3 a{u[0], u[1], 0}, b{v[0], v[1], 0}, c{w[0], w[1], 0};
    if (dimension == 3) {
        a.z = u[2];
        b.z = v[2];
        c.z = w[2];
    }
    // Normal equations of the least-squares problem [u v] (x, y) = w.
    const double uu = dot(a, a), uv = dot(a, b), vv = dot(b, b);
    const double det = uu * vv - uv * uv;
    if (!(uu > 0.0) || !(vv > 0.0) || !(det > kParallel * kParallel * uu * vv) || !std::isfinite(det))
        return eMathDegenerate;
    const double uw = dot(a, c), vw = dot(b, c);
    const double x = (vv * uw - uv * vw) / det;
    const double y = (uu * vw - uv * uw) / det;
    if (!std::isfinite(x) || !std::isfinite(y)) return eMathDegenerate;
    out[0] = x;
    out[1] = y;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getAngleOfTwoVectors(const double* a, const double* b, double& angle,
                                                       EAngleMeasure measure, bool /*flag*/) {
    if (!a || !b) return eMathInvalidArgument;
    const V3 va = load3(a), vb = load3(b);
    if (!(norm(va) >= kZeroLength) || !(norm(vb) >= kZeroLength)) return eMathDegenerate;
    // atan2 of |a x b| and a . b keeps full accuracy near 0 and pi.
    angle = fromRadians(std::atan2(norm(cross(va, vb)), dot(va, vb)), measure);
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getAngleOfTwoVectors(const Point3& a, const Point3& b, double& angle,
                                                       EAngleMeasure measure, bool flag) {
    return getAngleOfTwoVectors(a.data(), b.data(), angle, measure, flag);
}

EMathReturn MathematicalOperator::getAngleOfTwoVectors(const double* axis, const double* a, const double* b,
                                                       double& angle, EAngleMeasure measure, bool isSigned) {
    if (!axis || !a || !b) return eMathInvalidArgument;
    const V3 va = load3(a), vb = load3(b), ax = load3(axis);
    if (!(norm(va) >= kZeroLength) || !(norm(vb) >= kZeroLength)) return eMathDegenerate;
    const V3 c = cross(va, vb);
    if (!isSigned) {
        angle = fromRadians(std::atan2(norm(c), dot(va, vb)), measure);
        return eMathSuccess;
    }
    const double axLen = norm(ax);
    if (!(axLen >= kZeroLength)) return eMathDegenerate;
    const double sinPart = dot(c, ax) / axLen;
    double t = std::atan2(sinPart, dot(va, vb));
    if (t <= -std::numbers::pi) t = std::numbers::pi;
    angle = fromRadians(t, measure);
    return eMathSuccess;
}

} // namespace Numerix
