#pragma once

#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <numerix/RangeT.h>

#include <cmath>
#include <numbers>

namespace Vectora::detail {

// Shared arithmetic of the analytic curves and of the rotational surfaces:
// thresholds, angle reduction, the angle of a radial direction and the
// derivation of the second frame direction.
class AnalyticFrame {
public:
    using Point3 = Numerix::PointT<double, 3>;

    static constexpr double kEpsilon = 2.220446049250313e-16; // 2^-52
    static constexpr double kTiny = 1e-14;
    static constexpr double kUnbounded = 1e14;
    static constexpr double kTwoPi = 2.0 * std::numbers::pi;

    // Whole turns are taken off an angle of 2 pi or more in magnitude, the same
    // way for both signs.
    // Parameter box and ranges of a surface unbounded in both directions.
    static bool unboundedBox(Numerix::AABBT<double, 2>& box) {
        box.set({-kUnbounded, -kUnbounded}, {kUnbounded, kUnbounded});
        return true;
    }
    static bool unboundedRanges(Numerix::RangeT<double>& u, Numerix::RangeT<double>& v) {
        u.set(-kUnbounded, kUnbounded);
        v.set(-kUnbounded, kUnbounded);
        return true;
    }

    static double reduceAngle(double angle) {
        if (std::abs(angle) >= kTwoPi) angle -= std::trunc(angle / kTwoPi) * kTwoPi;
        return angle;
    }

    // Angle in [0, 2 pi) of the unit direction r in the frame (x, y).
    static double angleOfDirection(const Point3& r, const Point3& x, const Point3& y) {
        const double k = r.dot(x);
        if (k >= 1.0) return 0.0;
        if (k <= -1.0) return std::numbers::pi;
        const double a = std::acos(k);
        return r.dot(y) <= 0.0 ? kTwoPi - a : a;
    }

    // y = axis x x for sense 1, x x axis otherwise; normalised when it can be.
    static bool deriveSecondDirection(const Point3& axis, const Point3& x, int sense, Point3& y) {
        y = sense == 1 ? axis.cross(x) : x.cross(axis);
        return y.normalize(kEpsilon);
    }

    // Unit direction of the angle: cos u x + sin u y.
    static Point3 direction(double c, double s, const Point3& x, const Point3& y) { return x * c + y * s; }

    static Point3 fromArray(const double* v) { return Point3(v[0], v[1], v[2]); }
    static void toArray(const Point3& p, double* out) {
        out[0] = p[0];
        out[1] = p[1];
        out[2] = p[2];
    }
};

} // namespace Vectora::detail
