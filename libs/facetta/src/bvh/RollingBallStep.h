#pragma once

#include <facetta/FacettaExport.h>

#include <numerix/PointT.h>

namespace Facetta {

// The geometry of the rolling-ball thickness: balls that pass through a start
// point p and have their centres on the ray p + r n (n used as given, a unit
// vector), and the smallest such ball that touches a triangle.
class FACETTA_EXPORT RollingBallStep {
public:
    using Point3 = Numerix::PointT<double, 3>;

    struct Ball {
        double radius = 0.0;
        Point3 centre;
        Point3 touch;
    };

    RollingBallStep(const Point3& start, const Point3& direction) : m_p(start), m_n(direction) {}

    // Shrinks the ball to the first contact with the triangle when that is
    // smaller: 0 when it shrank, 4 when not, negative when the triangle's
    // plane gives no ball (the ball is then unchanged).
    int shrink(const Point3& a, const Point3& b, const Point3& c, Ball& ball) const;

    // The ball tangent to the plane through q with normal normal.
    int planeBall(const Point3& q, const Point3& normal, Ball& out) const;
    // The ball tangent to the line through e along u.
    int lineBall(const Point3& e, const Point3& u, Ball& out) const;
    // The ball through v.
    int vertexBall(const Point3& v, Ball& out) const;

    // The circle through the origin with centre (rho, 0), rho >= 0, tangent to
    // the 2D line through (px, py) along (dx, dy), and its tangent point.
    static int tangentCircle(double px, double py, double dx, double dy, double& rho, double& tx, double& ty);

private:
    Point3 m_p;
    Point3 m_n;
};

} // namespace Facetta
