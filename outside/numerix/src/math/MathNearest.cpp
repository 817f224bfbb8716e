// Nearest points of MathematicalOperator.

#include <numerix/MathematicalOperator.h>

#include "MathVec.h"

#include <cmath>

namespace Numerix {

using namespace detail;

namespace {

V3 load(const double* p, int dim) { return dim == 3 ? load3(p) : V3{p[0], p[1], 0.0}; }
void store(const V3& v, double* p, int dim) {
    p[0] = v.x;
    p[1] = v.y;
    if (dim == 3) p[2] = v.z;
}

EMathReturn nearestOfLine(int dim, const double* linePoint, const double* direction, const double* point,
                          double* foot, double* distance, double* parameter) {
    if (!linePoint || !direction || !point || !foot) return eMathInvalidArgument;
    const V3 p = load(linePoint, dim), d = load(direction, dim), q = load(point, dim);
    const double dd = norm2(d);
    if (!(std::sqrt(dd) >= kZeroLength) || !std::isfinite(dd)) return eMathDegenerate;
    const double t = dot(q - p, d) / dd;
    const V3 f = p + d * t;
    if (distance) *distance = norm(q - f);
    if (parameter) *parameter = t;
    store(f, foot, dim);
    return eMathSuccess;
}

EMathReturn nearestOfSegment(int dim, const double* start, const double* end, const double* point, double* nearest,
                             double& distance, double* parameter, ENearPntStat* where) {
    if (!start || !end || !point || !nearest) return eMathInvalidArgument;
    const V3 a = load(start, dim), b = load(end, dim), q = load(point, dim);
    const V3 d = b - a;
    const double dd = norm2(d);
    double t = 0.0;
    if (dd > 0.0) t = clamp01(dot(q - a, d) / dd);
    // Exact end points at the clamps, so that callers can compare them.
    const V3 n = t == 0.0 ? a : (t == 1.0 ? b : a + d * t);
    distance = norm(q - n);
    if (parameter) *parameter = t;
    if (where) *where = t == 0.0 ? eNearStart : (t == 1.0 ? eNearEnd : eNearInside);
    store(n, nearest, dim);
    return eMathSuccess;
}

} // namespace

EMathReturn MathematicalOperator::getNearestPntOfLine(const double* linePoint, const double* direction,
                                                      const double* point, double* foot, double* distance,
                                                      double* parameter) {
    return nearestOfLine(3, linePoint, direction, point, foot, distance, parameter);
}

EMathReturn MathematicalOperator::getNearestPntOfLine(const Point3& linePoint, const Point3& direction,
                                                      const Point3& point, Point3& foot, double* distance,
                                                      double* parameter) {
    return nearestOfLine(3, linePoint.data(), direction.data(), point.data(), foot.data(), distance, parameter);
}

EMathReturn MathematicalOperator::getNearestPntOf2DLine(const double* linePoint, const double* direction,
                                                        const double* point, double* foot, double* distance,
                                                        double* parameter) {
    return nearestOfLine(2, linePoint, direction, point, foot, distance, parameter);
}

EMathReturn MathematicalOperator::getNearestPntOf2DLine(const Point2& linePoint, const Point2& direction,
                                                        const Point2& point, Point2& foot, double* distance,
                                                        double* parameter) {
    return nearestOfLine(2, linePoint.data(), direction.data(), point.data(), foot.data(), distance, parameter);
}

EMathReturn MathematicalOperator::getNearestPntOfLineSegment(const double* start, const double* end,
                                                             const double* point, double* nearest, double& distance,
                                                             double* parameter, ENearPntStat* where) {
    return nearestOfSegment(3, start, end, point, nearest, distance, parameter, where);
}

EMathReturn MathematicalOperator::getNearestPntOfLineSegment(const Point3& start, const Point3& end,
                                                             const Point3& point, Point3& nearest, double& distance,
                                                             double* parameter, ENearPntStat* where) {
    return nearestOfSegment(3, start.data(), end.data(), point.data(), nearest.data(), distance, parameter, where);
}

EMathReturn MathematicalOperator::getNearestPntOf2DLineSegment(const double* start, const double* end,
                                                               const double* point, double* nearest,
                                                               double& distance, double* parameter,
                                                               ENearPntStat* where) {
    return nearestOfSegment(2, start, end, point, nearest, distance, parameter, where);
}

EMathReturn MathematicalOperator::getNearestPntOf2DLineSegment(const Point2& start, const Point2& end,
                                                               const Point2& point, Point2& nearest,
                                                               double& distance, double* parameter,
                                                               ENearPntStat* where) {
    return nearestOfSegment(2, start.data(), end.data(), point.data(), nearest.data(), distance, parameter, where);
}

EMathReturn MathematicalOperator::getNearestPntOfLineAndLineSegment(const double* linePoint, const double* direction,
                                                                    const double* segStart, const double* segEnd,
                                                                    double* onLine, double* onSegment,
                                                                    double& distance, double* lineParameter,
                                                                    double* segmentParameter) {
    if (!linePoint || !direction || !segStart || !segEnd || !onLine || !onSegment) return eMathInvalidArgument;
    const V3 p = load3(linePoint), d = load3(direction), a = load3(segStart), b = load3(segEnd);
    const double dd = norm2(d);
    if (!(std::sqrt(dd) >= kZeroLength) || !std::isfinite(dd)) return eMathDegenerate;
    const V3 e = b - a;
    const V3 r = a - p;
    const double ee = dot(e, e), de = dot(d, e), dr = dot(d, r), er = dot(e, r);
    // Minimise |p + t d - (a + s e)|^2 over t free and s in [0, 1].
    const double den = dd * ee - de * de;
    double s = 0.0;
    if (ee > 0.0 && den > kParallel * kParallel * dd * ee) s = clamp01((de * dr - dd * er) / den);
    // With s fixed the best t is the foot of the segment point on the line.
    const V3 q = s == 0.0 ? a : (s == 1.0 ? b : a + e * s);
    const double t = dot(q - p, d) / dd;
    const V3 f = p + d * t;
    distance = norm(q - f);
    if (lineParameter) *lineParameter = t;
    if (segmentParameter) *segmentParameter = s;
    store3(f, onLine);
    store3(q, onSegment);
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getNearestPntOfLineAndLineSegment(const Point3& linePoint, const Point3& direction,
                                                                    const Point3& segStart, const Point3& segEnd,
                                                                    Point3& onLine, Point3& onSegment,
                                                                    double& distance, double* lineParameter,
                                                                    double* segmentParameter) {
    return getNearestPntOfLineAndLineSegment(linePoint.data(), direction.data(), segStart.data(), segEnd.data(),
                                             onLine.data(), onSegment.data(), distance, lineParameter,
                                             segmentParameter);
}

EMathReturn MathematicalOperator::getNearestPntOfTwoLineSegments(const double* start1, const double* end1,
                                                                 const double* start2, const double* end2,
                                                                 double* on1, double* on2, double& distance,
                                                                 double* parameter1, double* parameter2) {
    if (!start1 || !end1 || !start2 || !end2 || !on1 || !on2) return eMathInvalidArgument;
    const V3 p1 = load3(start1), q1 = load3(end1), p2 = load3(start2), q2 = load3(end2);
    const V3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const double a = dot(d1, d1), e = dot(d2, d2), f = dot(d2, r);
    double s = 0.0, t = 0.0;
    // Closest points of two segments, with the degenerate (point) cases.
    if (a <= 0.0 && e <= 0.0) {
        s = t = 0.0;
    } else if (a <= 0.0) {
        t = clamp01(f / e);
    } else {
        const double c = dot(d1, r);
        if (e <= 0.0) {
            s = clamp01(-c / a);
        } else {
            const double b = dot(d1, d2);
            const double den = a * e - b * b;
            s = den > kParallel * kParallel * a * e ? clamp01((b * f - c * e) / den) : 0.0;
            t = (b * s + f) / e;
            if (t < 0.0) {
                t = 0.0;
                s = clamp01(-c / a);
            } else if (t > 1.0) {
                t = 1.0;
                s = clamp01((b - c) / a);
            }
        }
    }
    const V3 c1 = s == 0.0 ? p1 : (s == 1.0 ? q1 : p1 + d1 * s);
    const V3 c2 = t == 0.0 ? p2 : (t == 1.0 ? q2 : p2 + d2 * t);
    distance = norm(c1 - c2);
    if (parameter1) *parameter1 = s;
    if (parameter2) *parameter2 = t;
    store3(c1, on1);
    store3(c2, on2);
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getNearestPntOfTwoLineSegments(const Point3& start1, const Point3& end1,
                                                                 const Point3& start2, const Point3& end2,
                                                                 Point3& on1, Point3& on2, double& distance,
                                                                 double* parameter1, double* parameter2) {
    return getNearestPntOfTwoLineSegments(start1.data(), end1.data(), start2.data(), end2.data(), on1.data(),
                                          on2.data(), distance, parameter1, parameter2);
}

EMathReturn MathematicalOperator::getNearestPntOfPlane(const double* planePoint, const double* normal,
                                                       const double* point, double* foot, double* distance) {
    if (!planePoint || !normal || !point || !foot) return eMathInvalidArgument;
    const V3 o = load3(planePoint), n = load3(normal), p = load3(point);
    const double nn = norm2(n);
    if (!(std::sqrt(nn) >= kZeroLength) || !std::isfinite(nn)) return eMathDegenerate;
    const double h = dot(p - o, n) / nn;
    const V3 f = p - n * h;
    if (distance) *distance = std::abs(h) * std::sqrt(nn);
    store3(f, foot);
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getNearestPntOfPlane(const Point3& planePoint, const Point3& normal,
                                                       const Point3& point, Point3& foot, double* distance) {
    return getNearestPntOfPlane(planePoint.data(), normal.data(), point.data(), foot.data(), distance);
}

int MathematicalOperator::updateNearestPointOnTriangle(const double* point, const double* v0, const double* v1,
                                                       const double* v2, double* nearest, double& squaredDistance,
                                                       EPosInfo* position, int* cornerIndices,
                                                       const double* /*normalHint*/) {
    if (!point || !v0 || !v1 || !v2 || !nearest) return eMathInvalidArgument;
    const V3 p = load3(point), a = load3(v0), b = load3(v1), c = load3(v2);
    V3 best{};
    EPosInfo pos = ePosCorner;
    int i0 = 0, i1 = -1;

    // Voronoi regions of the triangle (corners, edges, face).
    const V3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    const V3 bp = p - b;
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    const V3 cp = p - c;
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    const double vc = d1 * d4 - d3 * d2;
    const double vb = d5 * d2 - d1 * d6;
    const double va = d3 * d6 - d5 * d4;
    const double areaScale = norm2(cross(ab, ac));
    const bool degenerate = !(areaScale > 1e-28 * norm2(ab) * norm2(ac)) || !(areaScale > 0.0);

    if (degenerate) {
        // Collinear or coincident corners: the nearest point of the three edges.
        const V3 corners[3] = {a, b, c};
        double bestSq = -1.0;
        for (int k = 0; k < 3; ++k) {
            const V3 s = corners[k], e = corners[(k + 1) % 3];
            const V3 d = e - s;
            const double dd = norm2(d);
            const double t = dd > 0.0 ? clamp01(dot(p - s, d) / dd) : 0.0;
            const V3 q = t == 0.0 ? s : (t == 1.0 ? e : s + d * t);
            const double sq = norm2(p - q);
            if (bestSq < 0.0 || sq < bestSq) {
                bestSq = sq;
                best = q;
                if (t == 0.0) { pos = ePosCorner; i0 = k; i1 = -1; }
                else if (t == 1.0) { pos = ePosCorner; i0 = (k + 1) % 3; i1 = -1; }
                else { pos = ePosEdge; i0 = k; i1 = (k + 1) % 3; }
            }
        }
    } else if (d1 <= 0.0 && d2 <= 0.0) {
        best = a; pos = ePosCorner; i0 = 0;
    } else if (d3 >= 0.0 && d4 <= d3) {
        best = b; pos = ePosCorner; i0 = 1;
    } else if (d6 >= 0.0 && d5 <= d6) {
        best = c; pos = ePosCorner; i0 = 2;
    } else if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) {
        best = a + ab * (d1 / (d1 - d3)); pos = ePosEdge; i0 = 0; i1 = 1;
    } else if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) {
        best = a + ac * (d2 / (d2 - d6)); pos = ePosEdge; i0 = 2; i1 = 0;
    } else if (va <= 0.0 && (d4 - d3) >= 0.0 && (d5 - d6) >= 0.0) {
        best = b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6))); pos = ePosEdge; i0 = 1; i1 = 2;
    } else {
        const double den = 1.0 / (va + vb + vc);
        best = a + ab * (vb * den) + ac * (vc * den);
        pos = ePosInside; i0 = -1;
    }

    const double sq = norm2(p - best);
    if (!std::isfinite(sq) || !(sq < squaredDistance)) return 1;
    squaredDistance = sq;
    store3(best, nearest);
    if (position) *position = pos;
    if (cornerIndices) {
        cornerIndices[0] = i0;
        if (pos == ePosEdge) cornerIndices[1] = i1;
    }
    return eMathSuccess;
}

} // namespace Numerix
