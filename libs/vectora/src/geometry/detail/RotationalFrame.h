#pragma once

#include <numerix/Matrix4.h>
#include <numerix/PointT.h>

class LoggerI;

namespace Vectora::detail {

// The frame shared by cylinders, cones, spheres and tori: origin, unit axis,
// reference direction x (angle 0) and the derived second direction y, and the
// rotation sense (1 anti-clockwise about the axis, 0 clockwise).
class RotationalFrame {
public:
    using Point3 = Numerix::PointT<double, 3>;

    Point3 origin{0, 0, 0};
    Point3 axis{0, 0, 1};
    Point3 x{0, 0, 0};
    Point3 y{0, 0, 0};
    int sense = 1;
    bool xSet = false;
    bool axisSet = true;

    bool isSet() const { return xSet && axisSet; }

    // Derives y from the axis, x and the sense while the frame is set; false
    // when y cannot be normalised (x parallel to the axis).
    bool deriveY();

    // Full frame from arrays: axis and x normalised (2^-52); false when either
    // is too short or x is parallel to the axis.
    bool setFromArrays(const double* originValues, const double* axisValues, const double* xValues);

    // Unit radial direction at angle u, and its derivative.
    void direction(double u, Point3& e, Point3& de) const;

    // Angle in [0, 2 pi) of a unit radial direction.
    double angleOf(const Point3& radial) const;

    // The axis normalised (1e-14); false and unchanged when too short.
    bool setAxis(const double* values);
    // x normalised (1e-14), checked against the axis when asked; false and
    // unchanged when refused. Otherwise marks x set and answers the result of
    // deriving y.
    bool setReferenceDirection(const double* values, bool check);

    static int toggledSense(int sense) { return sense == 1 ? 0 : 1; }

    void transform(const Numerix::Matrix4& matrix, bool rotateY);

    // Reverses the rotation sense (and the axis when asked) and derives y again.
    void reverse(bool flipAxis);

    // Point and derivatives up to the order (at most 3) of the circle of radius
    // r at the latitude w in the meridian plane at angle u, its centre at the
    // distance `offset` from the axis (a sphere with 0, a torus with its major
    // radius); rows as the surfaces' evaluate writes them.
    void evaluateSweptCircle(double u, double w, double offset, double r, int order, Point3* rows) const;

    void logDirections(LoggerI& logger, int level) const;
    void logSense(LoggerI& logger, int level) const;
    // "--- begin snapout <name> ---", the centre, the axis once set and the
    // directions once x is set; the sense and the end line.
    void logOpening(LoggerI& logger, int level, const wchar_t* name) const;
    void logClosing(LoggerI& logger, int level, const wchar_t* name) const;
};

} // namespace Vectora::detail
