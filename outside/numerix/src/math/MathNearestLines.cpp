// Nearest points of two infinite lines.

#include <numerix/MathematicalOperator.h>

#include "MathVec.h"

#include <cmath>

namespace Numerix {

using namespace detail;

EMathReturn MathematicalOperator::getNearestPntOfLineAndLine(const double* point1, const double* direction1,
                                                             const double* point2, const double* direction2,
                                                             double* on1, double* on2, double* distance,
                                                             double* parameter1, double* parameter2) {
    if (!point1 || !direction1 || !point2 || !direction2 || !on1 || !on2) return eMathInvalidArgument;
    const V3 p = load3(point1), d = load3(direction1), q = load3(point2), e = load3(direction2);
    const double dd = norm2(d), ee = norm2(e);
    if (!(std::sqrt(dd) >= kZeroLength) || !(std::sqrt(ee) >= kZeroLength) || !std::isfinite(dd * ee))
        return eMathDegenerate;
    // Normal equations of |p + s d - q - t e|^2; the determinant is |d x e|^2.
    const double de = dot(d, e);
    const V3 w = p - q;
    const double dw = dot(d, w), ew = dot(e, w);
    const double det = dd * ee - de * de;
    if (!(det > kParallel * kParallel * dd * ee)) return eMathParallel;
    const double s = (de * ew - ee * dw) / det;
    const double t = (dd * ew - de * dw) / det;
    if (!std::isfinite(s) || !std::isfinite(t)) return eMathParallel;
    const V3 a = p + d * s, b = q + e * t;
    store3(a, on1);
    store3(b, on2);
    if (distance) *distance = norm(a - b);
    if (parameter1) *parameter1 = s;
    if (parameter2) *parameter2 = t;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getNearestPntOfLineAndLine(const Point3& point1, const Point3& direction1,
                                                             const Point3& point2, const Point3& direction2,
                                                             Point3& on1, Point3& on2, double* distance,
                                                             double* parameter1, double* parameter2) {
    return getNearestPntOfLineAndLine(point1.data(), direction1.data(), point2.data(), direction2.data(), on1.data(),
                                      on2.data(), distance, parameter1, parameter2);
}

} // namespace Numerix
