#pragma once

// Open CASCADE twins of the analytic geometry and comparison helpers.

#include <algorithm>
#include <cmath>
#include <random>

#include <gp_Ax3.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include <numerix/PointT.h>

namespace occt_analytic {

using Point3 = Numerix::PointT<double, 3>;

inline gp_Pnt toPnt(const Point3& p) { return gp_Pnt(p[0], p[1], p[2]); }
inline gp_Dir toDir(const Point3& p) { return gp_Dir(p[0], p[1], p[2]); }
inline Point3 fromXYZ(const gp_XYZ& p) { return Point3(p.X(), p.Y(), p.Z()); }
inline Point3 fromPnt(const gp_Pnt& p) { return fromXYZ(p.XYZ()); }
inline Point3 fromVec(const gp_Vec& v) { return fromXYZ(v.XYZ()); }

// A frame (origin, axis, x) with x perpendicular to the axis.
struct Frame {
    Point3 origin;
    Point3 axis;
    Point3 x;
};

inline Frame randomFrame(std::mt19937& rng, double extent) {
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    Frame f;
    f.origin = Point3(d(rng), d(rng), d(rng)) * extent;
    do {
        f.axis = Point3(d(rng), d(rng), d(rng));
    } while (f.axis.length() < 0.2);
    f.axis.normalize();
    Point3 t;
    do {
        t = Point3(d(rng), d(rng), d(rng));
        t -= f.axis * t.dot(f.axis);
    } while (t.length() < 0.2);
    t.normalize();
    f.x = t;
    return f;
}

// Right-handed for sense 1, left-handed (y = x cross axis) otherwise.
inline gp_Ax3 toAx3(const Frame& f, int sense = 1) {
    gp_Ax3 ax(toPnt(f.origin), toDir(f.axis), toDir(f.x));
    if (sense != 1) ax.YReverse();
    return ax;
}

// |a - b| within the relative tolerance of the larger of |b| and the scale.
inline bool near(const Point3& a, const Point3& b, double scale, double relative = 1e-12) {
    return (a - b).length() <= relative * std::max(b.length(), scale);
}

} // namespace occt_analytic
