// Nearest point on a segment, with end snapping by distance and angle.
#include "query/SegmentNearest.h"

#include <facetta/PolyHedronOperator.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace Facetta {

namespace {

constexpr double kPi = 3.141592653589793;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double length(const double* a) { return std::sqrt(dot(a, a)); }
double distanceOf(const double* a, const double* b) {
    const double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
    return length(d);
}
void copy(const double* from, double* to) { std::copy(from, from + 3, to); }

} // namespace

int getAngleOfVectors(const double* a, const double* b, double& angle) {
    angle = 0.0;
    const double la = length(a), lb = length(b);
    if (la <= 1e-18 || lb <= 1e-18 || la * lb <= 1e-18) return -2;
    const double c = dot(a, b) / (la * lb);
    angle = c >= 1.0 ? 0.0 : c <= -1.0 ? kPi : std::acos(c);
    return 0;
}

int PolyHedronOperator::getNearestPointOnSegmentEx(const double* point, const double* origin, const double* direction,
                                                   double tolerance, double* foot, double& parameter,
                                                   double& distance) {
    if (!point || !origin || !direction || !foot) return -1;
    if (length(direction) <= std::min(1e-5, tolerance / 100.0)) {
        copy(origin, foot);
        parameter = 0.0;
        distance = distanceOf(point, origin);
        return 1;
    }
    const double offset[3] = {point[0] - origin[0], point[1] - origin[1], point[2] - origin[2]};
    parameter = dot(offset, direction) / dot(direction, direction);
    for (int a = 0; a < 3; ++a) foot[a] = origin[a] + parameter * direction[a];
    distance = distanceOf(point, foot);
    return 0;
}

int snapToSegmentEnd(const double* q, const double* s0, const double* s1, double tolerance, double angleTolerance,
                     double* foot, double& parameter, double& distance) {
    const double v[3] = {s1[0] - s0[0], s1[1] - s0[1], s1[2] - s0[2]};
    const double chord = length(v);
    if (parameter >= 0.0 && parameter <= chord) {
        parameter = chord == 0.0 ? 0.0 : parameter / chord;
        return 0;
    }
    const double e0 = distanceOf(s0, foot), e1 = distanceOf(s1, foot);
    if (tolerance >= e0) {
        copy(s0, foot);
        parameter = 0.0;
    } else if (tolerance >= e1) {
        copy(s1, foot);
        parameter = 1.0;
    } else {
        return 1;
    }
    const double w[3] = {q[0] - foot[0], q[1] - foot[1], q[2] - foot[2]};
    const double lw = length(w);
    if (chord >= DBL_MIN && lw >= DBL_MIN) {
        double angle = 0.0;
        if (getAngleOfVectors(v, w, angle) == 0 && std::fabs(kPi / 2.0 - angle) > angleTolerance) return 1;
    }
    distance = lw;
    return 0;
}

int getNearestPntOnSegment(const double* q, const double* s0, const double* s1, double tolerance,
                           double angleTolerance, double* p, double& t, int& endFlag, double& distance) {
    if (!q || !s0 || !s1 || !p) return -1;
    t = 0.0;
    endFlag = 1;
    distance = 0.0;
    const double v[3] = {s1[0] - s0[0], s1[1] - s0[1], s1[2] - s0[2]};
    const double chord = length(v);
    if (chord < 1e-18) {
        copy(s0, p);
        distance = distanceOf(q, s0);
        endFlag = 0;
        return 2;
    }
    const double u[3] = {v[0] / chord, v[1] / chord, v[2] / chord};
    double lambda = 0.0;
    PolyHedronOperator::getNearestPointOnSegmentEx(q, s0, u, tolerance, p, lambda, distance);
    if (snapToSegmentEnd(q, s0, s1, tolerance, angleTolerance, p, lambda, distance) == 0) {
        t = lambda;
        endFlag = 0;
        return 0;
    }
    const double d0 = distanceOf(q, s0), d1 = distanceOf(q, s1);
    if (d0 < d1) {
        copy(s0, p);
        t = 0.0;
        distance = d0;
    } else {
        copy(s1, p);
        t = 1.0;
        distance = d1;
    }
    return 0;
}

} // namespace Facetta
