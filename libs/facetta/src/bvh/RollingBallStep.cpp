#include "bvh/RollingBallStep.h"

#include <numerix/MathematicalOperator.h>

#include <cmath>

namespace Facetta {

using Numerix::MathematicalOperator;

namespace {

using Point3 = RollingBallStep::Point3;

double sumAbs(const Point3& v) { return std::abs(v[0]) + std::abs(v[1]) + std::abs(v[2]); }

} // namespace

int RollingBallStep::tangentCircle(double px, double py, double dx, double dy, double& rho, double& tx, double& ty) {
    if (std::abs(dx) < 1e-14) {
        if (std::abs(dy) < 1e-14 || px < 0.0) return -1;
        rho = px / 2.0;
        tx = px;
        ty = 0.0;
        return 0;
    }
    if (std::abs(dy) < 1e-14) {
        rho = std::abs(py);
        tx = std::abs(py);
        ty = py;
        return 0;
    }
    const double length = std::hypot(dx, dy);
    dx /= length;
    dy /= length;
    if (dx < 0.0) {
        dx = -dx;
        dy = -dy;
    }
    const double x0 = px - py * dx / dy;  // where the line meets the first axis
    if (std::abs(x0) < 1e-14) {
        rho = 0.0;
        tx = ty = 0.0;
        return 0;
    }
    const double y0 = py - px * dy / dx;  // and the second
    const double l = std::hypot(x0, y0);
    const double ay = std::abs(y0);
    // (L - |y0|) |y0| / x0 written without the cancellation.
    rho = x0 > 0.0 ? x0 * ay / (l + ay) : (l + ay) * ay / std::abs(x0);
    tx = dx * ay;
    ty = dy * ay + y0;
    return 0;
}

int RollingBallStep::planeBall(const Point3& q, const Point3& normal, Ball& out) const {
    if (m_n.cross(normal).squaredLength() < 1e-14) {
        // The ray runs along the normal (or the triangle is tiny).
        Point3 foot;
        double distance = 0.0;
        const int status = MathematicalOperator::getNearestPntOfPlane(q, normal, m_p, foot, &distance);
        if (status != 0) return status;
        // A plane behind the start point has no ball ahead of it.
        if ((foot - m_p).dot(m_n) < -1e-14) return -1;
        out.radius = distance / 2.0;
        out.centre = (m_p + foot) * 0.5;
        out.touch = foot;
        return 0;
    }
    // In the plane through p spanned by n and the normal, the plane is a line.
    bool ok = false;
    const Point3 unit = normal.normalized(&ok);
    if (!ok) return -1;
    Point3 e2 = unit - m_n * unit.dot(m_n);
    if (!e2.normalize()) return -1;
    const Point3 w = q - m_p;
    double rho = 0.0, tx = 0.0, ty = 0.0;
    const int status = tangentCircle(w.dot(m_n), w.dot(e2), unit.dot(e2), -unit.dot(m_n), rho, tx, ty);
    if (status != 0) return status;
    out.radius = rho;
    out.centre = m_p + m_n * rho;
    out.touch = m_p + m_n * tx + e2 * ty;
    return 0;
}

int RollingBallStep::lineBall(const Point3& e, const Point3& u, Ball& out) const {
    const Point3 w = e - m_p;
    const Point3 m = w.cross(u);
    if (sumAbs(m) < 1e-14) {
        // p lies on the line.
        Point3 foot;
        double d = 0.0;
        const int status = MathematicalOperator::getNearestPntOfLine(e, u, m_p, foot, &d);
        if (status != 0) return status;
        out.radius = d;
        out.touch = foot + m_n * d;
        out.centre = m_p + m_n * d;
        return 0;
    }
    // In the plane through p and the line.
    const Point3 mh = m / m.length();
    Point3 k = mh.cross(m_n);
    if (sumAbs(k) < 1e-14) return -1;  // the ray is perpendicular to that plane
    k.normalize();
    Point3 e1 = k.cross(mh);
    if (e1.dot(m_n) < 0.0) e1 = -e1;
    double rho = 0.0, tx = 0.0, ty = 0.0;
    const int status = tangentCircle(w.dot(e1), w.dot(k), u.dot(e1), u.dot(k), rho, tx, ty);
    if (status != 0) return status;
    const double c1 = e1.dot(m_n);
    if (std::abs(rho * c1) < 1e-14) return -1;
    out.radius = rho / c1;  // the ball's section by the plane is that circle
    out.centre = m_p + m_n * out.radius;
    out.touch = m_p + e1 * tx + k * ty;
    return 0;
}

int RollingBallStep::vertexBall(const Point3& v, Ball& out) const {
    const Point3 s = v - m_p;
    const double h = s.dot(m_n);
    if (sumAbs(s.cross(m_n)) < 1e-14) {
        if (h < -1e-14) return -1;  // on the ray's line, but behind p
        out.radius = s.length() / 2.0;
    } else {
        if (h < 1e-14) return -1;  // not ahead of p
        out.radius = s.squaredLength() / (2.0 * h);
    }
    out.centre = m_p + m_n * out.radius;
    out.touch = v;
    return 0;
}

int RollingBallStep::shrink(const Point3& a, const Point3& b, const Point3& c, Ball& ball) const {
    const Point3 normal = (a - b).cross(c - b);
    Ball candidate;
    int status = planeBall(a, normal, candidate);
    if (status != 0) return status;
    if (candidate.radius < ball.radius) {
        double weights[3];
        status = MathematicalOperator::getBaryCentricCoordinate(3, a.data(), b.data(), c.data(),
                                                                candidate.touch.data(), weights);
        if (status != 0) return status;
        if (weights[1] >= 0.0 && weights[2] >= 0.0 && weights[1] + weights[2] <= 1.0) {
            ball = candidate;
            return 0;
        }
    }
    // The first contact lies on the boundary: the smallest ball over the
    // edges and the corners. An edge or corner without a ball ahead is
    // skipped alone; the others may still touch.
    bool shrunk = false;
    const Point3* corners[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
        const Point3& s = *corners[k];
        const Point3 u = *corners[(k + 1) % 3] - s;
        if (lineBall(s, u, candidate) != 0 || !(candidate.radius < ball.radius)) continue;
        const double along = (candidate.touch - s).dot(u) / u.squaredLength();
        if (along >= 0.0 && along <= 1.0) {
            ball = candidate;
            shrunk = true;
        }
    }
    for (const Point3* v : corners) {
        if (vertexBall(*v, candidate) != 0 || !(candidate.radius < ball.radius)) continue;
        ball = candidate;
        shrunk = true;
    }
    return shrunk ? 0 : 4;
}

} // namespace Facetta
