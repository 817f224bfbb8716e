// Projections and intersections of MathematicalOperator.

#include <numerix/MathematicalOperator.h>

#include "MathVec.h"

#include <algorithm>
#include <cmath>

namespace Numerix {

using namespace detail;

EMathReturn MathematicalOperator::getProjectPoint(const double* planePoint, const double* planeNormal,
                                                  const double* point, const double* direction, double* out,
                                                  double* parameter) {
    if (!planePoint || !planeNormal || !point || !direction || !out) return eMathInvalidArgument;
    const V3 o = load3(planePoint), n = load3(planeNormal), p = load3(point), d = load3(direction);
    const double nl = norm(n), dl = norm(d);
    if (!(nl >= kZeroLength) || !(dl >= kZeroLength) || !std::isfinite(nl * dl)) return eMathDegenerate;
    const double nd = dot(n, d);
    if (!(std::abs(nd) > kParallel * nl * dl)) return eMathParallel;
    const double t = dot(n, o - p) / nd;
    if (!std::isfinite(t)) return eMathParallel;
    store3(p + d * t, out);
    if (parameter) *parameter = t;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getProjectPoint(const Point3& planePoint, const Point3& planeNormal,
                                                  const Point3& point, const Point3& direction, Point3& out,
                                                  double* parameter) {
    return getProjectPoint(planePoint.data(), planeNormal.data(), point.data(), direction.data(), out.data(),
                           parameter);
}

EMathReturn MathematicalOperator::getIntersectionPointOfTwo2DLines(const double* pointA, const double* dirA,
                                                                   const double* pointB, const double* dirB,
                                                                   double* out, double* parameterA,
                                                                   double* parameterB) {
    if (!pointA || !dirA || !pointB || !dirB || !out) return eMathInvalidArgument;
    const double ax = dirA[0], ay = dirA[1], bx = dirB[0], by = dirB[1];
    const double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    if (!(la >= kZeroLength) || !(lb >= kZeroLength)) return eMathDegenerate;
    const double cr = ax * by - ay * bx;
    if (!(std::abs(cr) > kParallel * la * lb)) return eMathParallel;
    const double wx = pointB[0] - pointA[0], wy = pointB[1] - pointA[1];
    const double s = (wx * by - wy * bx) / cr;
    const double r = (wx * ay - wy * ax) / cr;
    if (!std::isfinite(s) || !std::isfinite(r)) return eMathParallel;
    const double x = pointA[0] + s * ax, y = pointA[1] + s * ay;
    out[0] = x;
    out[1] = y;
    if (parameterA) *parameterA = s;
    if (parameterB) *parameterB = r;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getIntersectionPointOfTwo2DLines(const Point2& pointA, const Point2& dirA,
                                                                   const Point2& pointB, const Point2& dirB,
                                                                   Point2& out, double* parameterA,
                                                                   double* parameterB) {
    return getIntersectionPointOfTwo2DLines(pointA.data(), dirA.data(), pointB.data(), dirB.data(), out.data(),
                                            parameterA, parameterB);
}

EMathReturn MathematicalOperator::getIntersectionPointOfTwo2DLineSegments(const double* start1, const double* end1,
                                                                          const double* start2, const double* end2,
                                                                          double tolerance, double* out,
                                                                          double* parameter1, double* parameter2) {
    if (!start1 || !end1 || !start2 || !end2 || !out || !(tolerance >= 0.0)) return eMathInvalidArgument;
    const double a0[3] = {start1[0], start1[1], 0}, a1[3] = {end1[0], end1[1], 0};
    const double b0[3] = {start2[0], start2[1], 0}, b1[3] = {end2[0], end2[1], 0};
    double p[3], q[3], dist = 0.0, s = 0.0, t = 0.0;
    getNearestPntOfTwoLineSegments(a0, a1, b0, b1, p, q, dist, &s, &t);
    if (!(dist <= tolerance)) return eMathNoSolution;
    out[0] = 0.5 * (p[0] + q[0]);
    out[1] = 0.5 * (p[1] + q[1]);
    if (parameter1) *parameter1 = s;
    if (parameter2) *parameter2 = t;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getIntersectionPointOfTwo2DLineSegments(const Point2& start1, const Point2& end1,
                                                                          const Point2& start2, const Point2& end2,
                                                                          double tolerance, Point2& out,
                                                                          double* parameter1, double* parameter2) {
    return getIntersectionPointOfTwo2DLineSegments(start1.data(), end1.data(), start2.data(), end2.data(),
                                                   tolerance, out.data(), parameter1, parameter2);
}

EMathReturn MathematicalOperator::checkCrossTwoLineOnPlane(const double* normal, const double* a1, const double* a2,
                                                           const double* b1, const double* b2, bool strict,
                                                           bool& crossing) {
    if (!normal || !a1 || !a2 || !b1 || !b2) return eMathInvalidArgument;
    double x[3], y[3];
    const EMathReturn st = getXYVectorFromZVector(normal, x, y, true);
    if (st != eMathSuccess) return st;
    const V3 X = load3(x), Y = load3(y), o = load3(a1);
    auto flat = [&](const double* p, double& u, double& v) {
        const V3 d = load3(p) - o;
        u = dot(d, X);
        v = dot(d, Y);
    };
    double pu[4], pv[4];
    flat(a1, pu[0], pv[0]);
    flat(a2, pu[1], pv[1]);
    flat(b1, pu[2], pv[2]);
    flat(b2, pu[3], pv[3]);
    auto orient = [&](int i, int j, int k) {
        return (pu[j] - pu[i]) * (pv[k] - pv[i]) - (pv[j] - pv[i]) * (pu[k] - pu[i]);
    };
    const double o1 = orient(0, 1, 2), o2 = orient(0, 1, 3), o3 = orient(2, 3, 0), o4 = orient(2, 3, 1);
    if (strict) {
        crossing = ((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0));
        return eMathSuccess;
    }
    if (o1 == 0.0 && o2 == 0.0) {
        // Collinear: the intervals along the common line must overlap.
        double du = pu[1] - pu[0], dv = pv[1] - pv[0];
        if (du == 0.0 && dv == 0.0) {
            du = pu[3] - pu[2];
            dv = pv[3] - pv[2];
        }
        auto proj = [&](int i) { return pu[i] * du + pv[i] * dv; };
        const double lo1 = std::min(proj(0), proj(1)), hi1 = std::max(proj(0), proj(1));
        const double lo2 = std::min(proj(2), proj(3)), hi2 = std::max(proj(2), proj(3));
        crossing = lo1 <= hi2 && lo2 <= hi1;
        return eMathSuccess;
    }
    crossing = o1 * o2 <= 0.0 && o3 * o4 <= 0.0;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::getIntersectionPointOnTriangle(const double* origin, const double* direction,
                                                                 const double* v0, const double* v1,
                                                                 const double* v2, double* out, double* parameter,
                                                                 double tolerance) {
    if (!origin || !direction || !v0 || !v1 || !v2 || !out) return eMathInvalidArgument;
    const V3 o = load3(origin), d = load3(direction), a = load3(v0), b = load3(v1), c = load3(v2);
    const V3 e1 = b - a, e2 = c - a;
    const double dl = norm(d), nl = norm(cross(e1, e2));
    if (!(dl >= kZeroLength)) return eMathDegenerate;
    if (!(nl > kParallel * norm(e1) * norm(e2)) || !(nl > 0.0)) return eMathDegenerate;
    const V3 pv = cross(d, e2);
    const double det = dot(e1, pv);
    if (!(std::abs(det) > kParallel * dl * nl)) return eMathParallel;
    const double inv = 1.0 / det;
    const V3 tv = o - a;
    const double u = dot(tv, pv) * inv;
    const V3 qv = cross(tv, e1);
    const double v = dot(d, qv) * inv;
    const double tol = tolerance > 0.0 ? tolerance : 0.0;
    if (u < -tol || v < -tol || u + v > 1.0 + tol) return eMathNoSolution;
    const double t = dot(e2, qv) * inv;
    if (!std::isfinite(t)) return eMathParallel;
    store3(o + d * t, out);
    if (parameter) *parameter = t;
    return eMathSuccess;
}

EMathReturn MathematicalOperator::checkInterferenceOfBoxAndTriangle(const AABBT<double, 3>& box, const double* v0,
                                                                    const double* v1, const double* v2,
                                                                    bool& interfere) {
    if (!v0 || !v1 || !v2) return eMathInvalidArgument;
    if (box.isEmpty()) {
        interfere = false;
        return eMathSuccess;
    }
    const auto& mn = box.getMin();
    const auto& mx = box.getMax();
    const V3 centre{(mn[0] + mx[0]) * 0.5, (mn[1] + mx[1]) * 0.5, (mn[2] + mx[2]) * 0.5};
    const V3 h{(mx[0] - mn[0]) * 0.5, (mx[1] - mn[1]) * 0.5, (mx[2] - mn[2]) * 0.5};
    const V3 p[3] = {load3(v0) - centre, load3(v1) - centre, load3(v2) - centre};
    // Closed sets: only a strict gap separates.
    auto separated = [&](const V3& axis) {
        const double r = h.x * std::abs(axis.x) + h.y * std::abs(axis.y) + h.z * std::abs(axis.z);
        const double a = dot(p[0], axis), b = dot(p[1], axis), c = dot(p[2], axis);
        return std::min({a, b, c}) > r || std::max({a, b, c}) < -r;
    };
    const V3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const V3& ax : axes)
        if (separated(ax)) {
            interfere = false;
            return eMathSuccess;
        }
    const V3 edges[3] = {p[1] - p[0], p[2] - p[1], p[0] - p[2]};
    const V3 n = cross(edges[0], edges[1]);
    if (norm2(n) > 0.0 && separated(n)) {
        interfere = false;
        return eMathSuccess;
    }
    for (const V3& e : edges)
        for (const V3& ax : axes) {
            const V3 l = cross(e, ax);
            if (norm2(l) > 0.0 && separated(l)) {
                interfere = false;
                return eMathSuccess;
            }
        }
    interfere = true;
    return eMathSuccess;
}

namespace {

// Orientation of c against the line a-b in 2D.
double orient2(const double* a, const double* b, const double* c) {
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

bool segmentsMeet2(const double* a, const double* b, const double* c, const double* d) {
    const double o1 = orient2(a, b, c), o2 = orient2(a, b, d), o3 = orient2(c, d, a), o4 = orient2(c, d, b);
    if (o1 == 0.0 && o2 == 0.0) {
        for (int k = 0; k < 2; ++k) {
            const double lo1 = std::min(a[k], b[k]), hi1 = std::max(a[k], b[k]);
            const double lo2 = std::min(c[k], d[k]), hi2 = std::max(c[k], d[k]);
            if (hi1 < lo2 || hi2 < lo1) return false;
        }
        return true;
    }
    return o1 * o2 <= 0.0 && o3 * o4 <= 0.0;
}

bool pointInTriangle2(const double* p, const double (*t)[2]) {
    const double a = orient2(t[0], t[1], p), b = orient2(t[1], t[2], p), c = orient2(t[2], t[0], p);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

bool coplanarTrianglesMeet(const V3* A, const V3* B, const V3& n) {
    // Drop the axis of the largest normal component.
    const double ax = std::abs(n.x), ay = std::abs(n.y), az = std::abs(n.z);
    int i = 1, j = 2;
    if (ay >= ax && ay >= az) i = 0, j = 2;
    else if (az >= ax && az >= ay) i = 0, j = 1;
    double a[3][2], b[3][2];
    for (int k = 0; k < 3; ++k) {
        const double av[3] = {A[k].x, A[k].y, A[k].z}, bv[3] = {B[k].x, B[k].y, B[k].z};
        a[k][0] = av[i];
        a[k][1] = av[j];
        b[k][0] = bv[i];
        b[k][1] = bv[j];
    }
    for (int k = 0; k < 3; ++k)
        for (int m = 0; m < 3; ++m)
            if (segmentsMeet2(a[k], a[(k + 1) % 3], b[m], b[(m + 1) % 3])) return true;
    return pointInTriangle2(a[0], b) || pointInTriangle2(b[0], a);
}

// The part of triangle T in the plane where the signed distances d vanish,
// as an interval of the parameter along the line direction L, with its ends.
bool cutInterval(const V3* T, const double* d, const V3& L, double& lo, double& hi, V3& pLo, V3& pHi) {
    V3 pts[4];
    int n = 0;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0.0) pts[n++] = T[k];
        const int m = (k + 1) % 3;
        if ((d[k] < 0.0 && d[m] > 0.0) || (d[k] > 0.0 && d[m] < 0.0)) {
            const double s = d[k] / (d[k] - d[m]);
            pts[n++] = T[k] + (T[m] - T[k]) * s;
        }
    }
    if (n == 0) return false;
    lo = hi = dot(pts[0], L);
    pLo = pHi = pts[0];
    for (int k = 1; k < n; ++k) {
        const double t = dot(pts[k], L);
        if (t < lo) lo = t, pLo = pts[k];
        if (t > hi) hi = t, pHi = pts[k];
    }
    return true;
}

// Squared distance from p to the closed triangle a, b, c (closest point by
// the Voronoi regions of its corners and edges).
double squaredDistanceToTriangle(const V3& p, const V3& a, const V3& b, const V3& c) {
    const V3 ab = b - a, ac = c - a, ap = p - a;
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    if (d1 <= 0.0 && d2 <= 0.0) return norm2(ap);
    const V3 bp = p - b;
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0.0 && d4 <= d3) return norm2(bp);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0 && d1 >= 0.0 && d3 <= 0.0) return norm2(p - (a + ab * (d1 / (d1 - d3))));
    const V3 cp = p - c;
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0.0 && d5 <= d6) return norm2(cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0 && d2 >= 0.0 && d6 <= 0.0) return norm2(p - (a + ac * (d2 / (d2 - d6))));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0.0 && d4 - d3 >= 0.0 && d5 - d6 >= 0.0)
        return norm2(p - (b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)))));
    const double sum = va + vb + vc;
    if (!(std::abs(sum) > 0.0)) return std::min({norm2(ap), norm2(bp), norm2(cp)});
    return norm2(p - (a + ab * (vb / sum) + ac * (vc / sum)));
}

bool triangleTriangle(const double* a0, const double* a1, const double* a2, const double* b0, const double* b1,
                      const double* b2, const double* tolerance, bool& coplanar, double* s0, double* s1) {
    coplanar = false;
    const V3 A[3] = {load3(a0), load3(a1), load3(a2)};
    const V3 B[3] = {load3(b0), load3(b1), load3(b2)};
    const V3 nA = cross(A[1] - A[0], A[2] - A[0]);
    const V3 nB = cross(B[1] - B[0], B[2] - B[0]);
    const double lA = norm(nA), lB = norm(nB);
    if (!(lA > 0.0) || !(lB > 0.0)) return false; // a degenerate triangle meets nothing here
    double scale = 0.0;
    for (int k = 0; k < 3; ++k) scale = std::max({scale, maxAbs(A[k] - A[0]), maxAbs(B[k] - A[0])});
    const double tol = tolerance ? std::abs(*tolerance) : 1e-12 * scale;

    double dA[3], dB[3], rawA[3], rawB[3];
    for (int k = 0; k < 3; ++k) {
        dA[k] = rawA[k] = dot(A[k] - B[0], nB) / lB;
        dB[k] = rawB[k] = dot(B[k] - A[0], nA) / lA;
        if (std::abs(dA[k]) <= tol) dA[k] = 0.0;
        if (std::abs(dB[k]) <= tol) dB[k] = 0.0;
    }
    auto oneSide = [](const double* d) {
        return (d[0] > 0 && d[1] > 0 && d[2] > 0) || (d[0] < 0 && d[1] < 0 && d[2] < 0);
    };
    if (oneSide(dA) || oneSide(dB)) return false;
    if ((dA[0] == 0.0 && dA[1] == 0.0 && dA[2] == 0.0) || (dB[0] == 0.0 && dB[1] == 0.0 && dB[2] == 0.0)) {
        coplanar = true;
        return coplanarTrianglesMeet(A, B, nA);
    }
    const V3 L = cross(nA, nB);
    if (!(norm(L) > 0.0)) return false;
    // A triangle that truly crosses the other plane is cut where it crosses;
    // one that only touches it within the tolerance meets it at the corners
    // snapped onto it.
    auto crosses = [](const double* d) {
        return std::min({d[0], d[1], d[2]}) < 0.0 && std::max({d[0], d[1], d[2]}) > 0.0;
    };
    double loA, hiA, loB, hiB;
    V3 pLoA, pHiA, pLoB, pHiB;
    if (!cutInterval(A, crosses(rawA) ? rawA : dA, L, loA, hiA, pLoA, pHiA) ||
        !cutInterval(B, crosses(rawB) ? rawB : dB, L, loB, hiB, pLoB, pHiB))
        return false;
    const double lLen = norm(L);
    if ((std::max(loA, loB) - std::min(hiA, hiB)) / lLen > tol) return false;
    const V3 e0 = loA >= loB ? pLoA : pLoB;
    const V3 e1 = hiA <= hiB ? pHiA : pHiB;
    // With nearly parallel planes a snapped corner lies on the other plane
    // but may lie far beside the other triangle: the two meet only when both
    // ends of the common segment lie within the tolerance of both.
    const double reach = 4.0 * tol + 1e-12 * scale;
    for (const V3& e : {e0, e1})
        if (!(squaredDistanceToTriangle(e, A[0], A[1], A[2]) <= reach * reach) ||
            !(squaredDistanceToTriangle(e, B[0], B[1], B[2]) <= reach * reach))
            return false;
    if (s0) store3(e0, s0);
    if (s1) store3(e1, s1);
    return true;
}

} // namespace

bool MathematicalOperator::hasIntersection(const double* a0, const double* a1, const double* a2, const double* b0,
                                           const double* b1, const double* b2, const double* tolerance) {
    if (!a0 || !a1 || !a2 || !b0 || !b1 || !b2) return false;
    bool coplanar = false;
    return triangleTriangle(a0, a1, a2, b0, b1, b2, tolerance, coplanar, nullptr, nullptr);
}

bool MathematicalOperator::hasIntersection(const double* a0, const double* a1, const double* a2, const double* b0,
                                           const double* b1, const double* b2, bool& coplanar, double* segmentStart,
                                           double* segmentEnd, const double* tolerance) {
    coplanar = false;
    if (!a0 || !a1 || !a2 || !b0 || !b1 || !b2) return false;
    return triangleTriangle(a0, a1, a2, b0, b1, b2, tolerance, coplanar, segmentStart, segmentEnd);
}

} // namespace Numerix
