// Crossing segment of two triangles and an exact orientation sign, for
// MathematicalOperator.

#include "MathVec.h"

#include <numerix/MathematicalOperator.h>

#include <cmath>
#include <vector>

namespace Numerix {

namespace {

using detail::V3;

// ---- Exact arithmetic on expansions (sums of non-overlapping doubles, least
// significant first); only reached when the rounded determinant is too close
// to zero to trust its sign.

void twoSum(double a, double b, double& x, double& y) {
    x = a + b;
    const double bv = x - a;
    const double av = x - bv;
    y = (a - av) + (b - bv);
}

void twoProduct(double a, double b, double& x, double& y) {
    x = a * b;
    y = std::fma(a, b, -x);
}

using Expansion = std::vector<double>;

// e + b, exact; zero components dropped.
void grow(Expansion& e, double b) {
    Expansion out;
    out.reserve(e.size() + 1);
    double q = b;
    for (double c : e) {
        double sum, err;
        twoSum(q, c, sum, err);
        if (err != 0.0) out.push_back(err);
        q = sum;
    }
    if (q != 0.0) out.push_back(q);
    e.swap(out);
}

Expansion difference(double a, double b) {
    double x, y;
    twoSum(a, -b, x, y);
    Expansion e;
    if (y != 0.0) e.push_back(y);
    if (x != 0.0) e.push_back(x);
    return e;
}

Expansion product(const Expansion& e, const Expansion& f) {
    Expansion out;
    for (double a : e)
        for (double b : f) {
            double x, y;
            twoProduct(a, b, x, y);
            grow(out, y);
            grow(out, x);
        }
    return out;
}

void add(Expansion& e, const Expansion& f, double sign) {
    for (double c : f) grow(e, sign * c);
}

int signOf(const Expansion& e) {
    // The largest component is last and decides the sign of the whole sum.
    for (auto it = e.rbegin(); it != e.rend(); ++it)
        if (*it != 0.0) return *it > 0.0 ? 1 : -1;
    return 0;
}

int exactOrientation(const double* a, const double* b, const double* c, const double* d) {
    // ((b - a) x (c - a)) . (d - a)
    const Expansion bx = difference(b[0], a[0]), by = difference(b[1], a[1]), bz = difference(b[2], a[2]);
    const Expansion cx = difference(c[0], a[0]), cy = difference(c[1], a[1]), cz = difference(c[2], a[2]);
    const Expansion dx = difference(d[0], a[0]), dy = difference(d[1], a[1]), dz = difference(d[2], a[2]);
    Expansion nx = product(by, cz), ny = product(bz, cx), nz = product(bx, cy);
    add(nx, product(bz, cy), -1.0);
    add(ny, product(bx, cz), -1.0);
    add(nz, product(by, cx), -1.0);
    Expansion det = product(nx, dx);
    add(det, product(ny, dy), 1.0);
    add(det, product(nz, dz), 1.0);
    return signOf(det);
}

int orientationSign(const double* a, const double* b, const double* c, const double* d) {
    const double bx = b[0] - a[0], by = b[1] - a[1], bz = b[2] - a[2];
    const double cx = c[0] - a[0], cy = c[1] - a[1], cz = c[2] - a[2];
    const double dx = d[0] - a[0], dy = d[1] - a[1], dz = d[2] - a[2];
    const double nx = by * cz - bz * cy, ny = bz * cx - bx * cz, nz = bx * cy - by * cx;
    const double det = nx * dx + ny * dy + nz * dz;
    const double permanent = (std::abs(by * cz) + std::abs(bz * cy)) * std::abs(dx) +
                             (std::abs(bz * cx) + std::abs(bx * cz)) * std::abs(dy) +
                             (std::abs(bx * cy) + std::abs(by * cx)) * std::abs(dz);
    // Bound of the rounding error of det (differences included), with room.
    const double bound = 8.0 * 2.220446049250313e-16 * permanent;
    if (det > bound) return 1;
    if (det < -bound) return -1;
    return exactOrientation(a, b, c, d);
}

// One end of the part of a triangle that lies in the other triangle's plane.
struct Cut {
    V3 point;
    double t = 0.0; // along the crossing line
    EPosInfo position = ePosInside;
    int element = -1;
};

struct Triangle {
    V3 c[3];
    V3 n; // unit normal
};

// The unit normal given, or the corners' one when the given one is unusable.
bool unitNormal(const MathematicalOperator::Point3& given, const V3* c, V3& n) {
    n = detail::load3(given.data());
    const double l2 = detail::norm2(n);
    if (std::abs(l2 - 1.0) < 1e-6) return true; // the usual case: unit already
    double l = std::sqrt(l2);
    if (!(l > 0.5 && l < 2.0) || !detail::finite(n)) {
        n = detail::cross(c[1] - c[0], c[2] - c[0]);
        l = detail::norm(n);
        if (!(l > 0.0) || !std::isfinite(l)) return false;
    }
    n = n * (1.0 / l);
    return true;
}

// Sides of the corners of t against the plane of o, by an exact test where
// rounding could flip them. Sides are never widened by the tolerance: a
// corner near the plane but off it still has its side, so the neighbours of
// a face always agree on where the crossing line enters and leaves it.
void sides(const Triangle& t, const Triangle& o, const double* rawO[3], int* side) {
    int windSign = 0;
    for (int k = 0; k < 3; ++k) {
        const V3 r = t.c[k] - o.c[0];
        const double d = detail::dot(r, o.n);
        // Far above the rounding of d, whatever the normal's own rounding.
        if (std::abs(d) > 1e-12 * detail::maxAbs(r)) {
            side[k] = d > 0.0 ? 1 : -1;
            continue;
        }
        if (windSign == 0) {
            const V3 wind = detail::cross(o.c[1] - o.c[0], o.c[2] - o.c[0]);
            windSign = detail::dot(wind, o.n) >= 0.0 ? 1 : -1;
        }
        double p[3];
        detail::store3(t.c[k], p);
        side[k] = windSign * orientationSign(rawO[0], rawO[1], rawO[2], p);
    }
}

// Point where the edge p q crosses the plane (distances dp, dq of opposite
// signs), the same whichever way round the edge is given.
V3 crossing(const V3& p, double dp, const V3& q, double dq) {
    const bool swap = p.x > q.x || (p.x == q.x && (p.y > q.y || (p.y == q.y && p.z > q.z)));
    const V3& a = swap ? q : p;
    const V3& b = swap ? p : q;
    const double da = swap ? dq : dp, db = swap ? dp : dq;
    return a + (b - a) * (da / (da - db));
}

// Ends of the cut of t by the plane of o: corners on the plane and edge
// crossings, an edge crossing within the tolerance of a corner counting as
// that corner.
int cuts(const Triangle& t, const int* side, const Triangle& o, double tol, Cut* out) {
    double d[3];
    for (int k = 0; k < 3; ++k) d[k] = detail::dot(t.c[k] - o.c[0], o.n);
    int n = 0;
    for (int k = 0; k < 3 && n < 2; ++k) {
        if (side[k] == 0) out[n++] = Cut{t.c[k], 0.0, ePosCorner, k};
    }
    for (int k = 0; k < 3 && n < 2; ++k) {
        const int m = (k + 1) % 3;
        if (side[k] * side[m] >= 0) continue;
        // The rounded distances may disagree with the exact sides; keep the
        // fraction inside the edge.
        double dk = d[k], dm = d[m];
        if (dk * side[k] <= 0.0) dk = side[k] * 1e-300;
        if (dm * side[m] <= 0.0) dm = side[m] * 1e-300;
        Cut cut{crossing(t.c[k], dk, t.c[m], dm), 0.0, ePosEdge, k};
        const double nearK = detail::norm2(cut.point - t.c[k]), nearM = detail::norm2(cut.point - t.c[m]);
        if (std::min(nearK, nearM) < tol * tol) {
            cut.position = ePosCorner;
            cut.element = nearK <= nearM ? k : m;
        }
        out[n++] = cut;
    }
    return n;
}

double squaredDistanceToEdge(const V3& p, const V3& u, const V3& v) {
    const bool swap = u.x > v.x || (u.x == v.x && (u.y > v.y || (u.y == v.y && u.z > v.z)));
    const V3& a = swap ? v : u;
    const V3& b = swap ? u : v;
    const V3 ab = b - a;
    const double l2 = detail::norm2(ab);
    const double s = l2 > 0.0 ? detail::clamp01(detail::dot(p - a, ab) / l2) : 0.0;
    return detail::norm2(p - (a + ab * s));
}

// Where a point of the crossing line lies on t: the nearest corner within the
// tolerance, else the nearest edge within it, else inside.
void locate(const V3& p, const Triangle& t, double tol, EPosInfo& position, int& element) {
    const double limit = tol * tol;
    double best = limit;
    element = -1;
    for (int k = 0; k < 3; ++k) {
        const double d = detail::norm2(p - t.c[k]);
        if (d < best) best = d, element = k;
    }
    if (element >= 0) {
        position = ePosCorner;
        return;
    }
    best = limit;
    for (int k = 0; k < 3; ++k) {
        const double d = squaredDistanceToEdge(p, t.c[k], t.c[(k + 1) % 3]);
        if (d < best) best = d, element = k;
    }
    position = element >= 0 ? ePosEdge : ePosInside;
}

} // namespace

int MathematicalOperator::orientation3D(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
    return orientationSign(a.data(), b.data(), c.data(), d.data());
}

EMathReturn MathematicalOperator::getIntersectionSegmentOnTriangles(
    const Point3& a0, const Point3& a1, const Point3& a2, const Point3& b0, const Point3& b1, const Point3& b2,
    Point3& start, Point3& end, const Point3& normalA, const Point3& normalB, EPosInfo* positionsA,
    EPosInfo* positionsB, int* elementsA, int* elementsB, double tolerance, bool snapToCorners) {
    if (!positionsA || !positionsB || !elementsA || !elementsB || !std::isfinite(tolerance))
        return eMathInvalidArgument;
    const double tol = std::max(tolerance, 0.0);
    const double* rawA[3] = {a0.data(), a1.data(), a2.data()};
    const double* rawB[3] = {b0.data(), b1.data(), b2.data()};
    Triangle A, B;
    double sum = 0.0; // not finite when any coordinate is not
    for (int k = 0; k < 3; ++k) {
        A.c[k] = detail::load3(rawA[k]);
        B.c[k] = detail::load3(rawB[k]);
        sum += A.c[k].x + A.c[k].y + A.c[k].z + B.c[k].x + B.c[k].y + B.c[k].z;
    }
    if (!std::isfinite(sum)) {
        for (int k = 0; k < 3; ++k)
            if (!detail::finite(A.c[k]) || !detail::finite(B.c[k])) return eMathInvalidArgument;
    }
    if (!unitNormal(normalA, A.c, A.n) || !unitNormal(normalB, B.c, B.n)) return eMathDegenerate;

    int sideA[3], sideB[3];
    sides(A, B, rawB, sideA);
    auto oneSide = [](const int* s) { return s[0] * s[1] > 0 && s[1] * s[2] > 0; };
    if (oneSide(sideA)) return eMathNoSolution;
    sides(B, A, rawA, sideB);
    if (oneSide(sideB)) return eMathNoSolution;
    auto flat = [](const int* s) { return s[0] == 0 && s[1] == 0 && s[2] == 0; };
    if (flat(sideA) || flat(sideB)) return eMathParallel;

    Cut cutA[2], cutB[2];
    const int nA = cuts(A, sideA, B, tol, cutA);
    const int nB = cuts(B, sideB, A, tol, cutB);
    if (nA == 0 || nB == 0) return eMathNoSolution;

    // Both cuts lie on the crossing line. Its direction comes from the
    // normals unless they are nearly parallel; then from the longer cut,
    // turned the same way.
    V3 L = detail::cross(A.n, B.n);
    const double lengthL = detail::norm(L);
    if (lengthL > 1e-8) {
        L = L * (1.0 / lengthL);
    } else {
        const V3 alongA = nA == 2 ? cutA[1].point - cutA[0].point : V3{0, 0, 0};
        const V3 alongB = nB == 2 ? cutB[1].point - cutB[0].point : V3{0, 0, 0};
        V3 along = detail::norm2(alongA) >= detail::norm2(alongB) ? alongA : alongB;
        const double l = detail::norm(along);
        if (!(l > 0.0)) return eMathNoSolution; // both cuts are single points
        along = along * (1.0 / l);
        L = detail::dot(along, L) < 0.0 ? along * -1.0 : along;
    }
    for (int k = 0; k < nA; ++k) cutA[k].t = detail::dot(cutA[k].point, L);
    for (int k = 0; k < nB; ++k) cutB[k].t = detail::dot(cutB[k].point, L);
    const bool swapA = nA == 2 && cutA[1].t < cutA[0].t, swapB = nB == 2 && cutB[1].t < cutB[0].t;
    const Cut& loA = cutA[swapA ? 1 : 0];
    const Cut& hiA = cutA[nA == 2 && !swapA ? 1 : 0];
    const Cut& loB = cutB[swapB ? 1 : 0];
    const Cut& hiB = cutB[nB == 2 && !swapB ? 1 : 0];
    const double lo = std::max(loA.t, loB.t), hi = std::min(hiA.t, hiB.t);
    if (lo > hi) return eMathNoSolution;

    // One end: where it lies on both triangles and its point. The point is
    // always the inner of the two cut ends, the one the neighbouring face
    // pair computes the same way, so that consecutive records meet exactly;
    // the tolerance only widens where the end is said to lie.
    auto settle = [&](const Cut& onA, const Cut& onB, bool low, Point3& out, int slot) {
        const bool both = std::abs(onA.t - onB.t) <= tol;
        const bool fromA = low ? onA.t >= onB.t : onA.t <= onB.t;
        // The triangle whose cut gave the point names its element; the other
        // is searched around the point, falling back on its own cut end when
        // that lies within the tolerance along the line. Both are named for
        // the point as it is finally stored: a label taken before the point
        // moves onto a corner could name an edge or the inside for a point
        // that another record names by a corner, and the two would become
        // different vertices.
        const Cut& own = fromA ? onA : onB;
        const Cut& other = fromA ? onB : onA;
        const Triangle& ownTriangle = fromA ? A : B;
        const Triangle& otherTriangle = fromA ? B : A;
        V3 p = own.point;
        EPosInfo ownPosition = own.position;
        int ownElement = own.element;
        if (snapToCorners && ownPosition == ePosCorner) p = ownTriangle.c[ownElement];
        EPosInfo otherPosition;
        int otherElement;
        locate(p, otherTriangle, tol, otherPosition, otherElement);
        if (both && otherPosition == ePosInside) otherPosition = other.position, otherElement = other.element;
        if (snapToCorners && ownPosition != ePosCorner && otherPosition == ePosCorner) {
            p = otherTriangle.c[otherElement];
            EPosInfo moved;
            int movedElement;
            locate(p, ownTriangle, tol, moved, movedElement);
            if (moved != ePosInside) ownPosition = moved, ownElement = movedElement;
        }
        (fromA ? positionsA : positionsB)[slot] = ownPosition;
        (fromA ? elementsA : elementsB)[slot] = ownElement;
        (fromA ? positionsB : positionsA)[slot] = otherPosition;
        (fromA ? elementsB : elementsA)[slot] = otherElement;
        detail::store3(p, out.data());
    };
    settle(loA, loB, true, start, 0);
    settle(hiA, hiB, false, end, 1);
    return eMathSuccess;
}

} // namespace Numerix
