#pragma once
// Independent judges for the swept-outline tracers (curtain, prism, pyramid,
// fan): plain orientation tests in a plane across the sweep, with a margin.
// A judgement whose deciding quantities lie within the margin of zero is
// "unsure" and left out of comparisons, so that rounding ties never decide.

#include "BVHTestMeshes.h"
#include "TracerHits.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/VolumeResultS.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace sweeptest {

using bvhtest::MeshData;
using bvhtest::Point3;
using bvhtest::Hits;
using bvhtest::hitIds;
using bvhtest::sortedHits;

enum class Verdict { No, Yes, Unsure };

struct P2 {
    double x, y;
};

inline double orient(const P2& a, const P2& b, const P2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Coordinates across a direction, from a basis of its own (not the tracers').
struct Across {
    Point3 e1, e2;
    explicit Across(Point3 d) {
        d.normalize();
        Point3 axis(1, 0, 0);
        if (std::abs(d[0]) > 0.6) axis = Point3(0, 1, 0);
        e1 = axis - d * axis.dot(d);
        e1.normalize();
        e2 = d.cross(e1);
    }
    P2 operator()(const Point3& p) const { return {p.dot(e1), p.dot(e2)}; }
};

// Sign with a margin: 0 when |v| <= eps.
inline int sign(double v, double eps) { return v > eps ? 1 : (v < -eps ? -1 : 0); }

// Closed point-in-triangle: Yes strictly inside, No strictly outside.
inline Verdict inTriangle(const P2* t, const P2& p, double eps) {
    const int s = sign(orient(t[0], t[1], t[2]), eps);
    if (s == 0) return Verdict::Unsure;
    bool unsure = false;
    for (int i = 0; i < 3; ++i) {
        const int o = sign(orient(t[i], t[(i + 1) % 3], p), eps);
        if (o == -s) return Verdict::No;
        if (o == 0) unsure = true;
    }
    return unsure ? Verdict::Unsure : Verdict::Yes;
}

// Whether two closed segments meet.
inline Verdict segmentsMeet(const P2& a, const P2& b, const P2& c, const P2& d, double eps) {
    const int s1 = sign(orient(a, b, c), eps), s2 = sign(orient(a, b, d), eps);
    const int s3 = sign(orient(c, d, a), eps), s4 = sign(orient(c, d, b), eps);
    if ((s1 != 0 && s1 == s2) || (s3 != 0 && s3 == s4)) return Verdict::No;
    if (s1 == 0 || s2 == 0 || s3 == 0 || s4 == 0) return Verdict::Unsure;
    return Verdict::Yes;
}

inline Verdict any(Verdict a, Verdict b) {
    if (a == Verdict::Yes || b == Verdict::Yes) return Verdict::Yes;
    if (a == Verdict::Unsure || b == Verdict::Unsure) return Verdict::Unsure;
    return Verdict::No;
}

// Whether an open polyline meets a closed triangle, all in the plane.
inline Verdict polylineMeetsTriangle(const std::vector<P2>& line, const P2* t, double eps) {
    double lo[2] = {t[0].x, t[0].y}, hi[2] = {t[0].x, t[0].y};
    for (int k = 1; k < 3; ++k) {
        lo[0] = std::min(lo[0], t[k].x), hi[0] = std::max(hi[0], t[k].x);
        lo[1] = std::min(lo[1], t[k].y), hi[1] = std::max(hi[1], t[k].y);
    }
    Verdict v = Verdict::No;
    for (std::size_t k = 0; k + 1 < line.size() && v != Verdict::Yes; ++k) {
        const P2& a = line[k];
        const P2& b = line[k + 1];
        if (std::max(a.x, b.x) < lo[0] - eps || std::min(a.x, b.x) > hi[0] + eps ||
            std::max(a.y, b.y) < lo[1] - eps || std::min(a.y, b.y) > hi[1] + eps)
            continue;
        v = any(v, inTriangle(t, a, eps));
        for (int i = 0; i < 3; ++i) v = any(v, segmentsMeet(a, b, t[i], t[(i + 1) % 3], eps));
    }
    return v;
}

inline std::array<Point3, 3> corners(const MeshData& m, std::size_t face) {
    const auto& f = m.faces[face];
    return {m.points[static_cast<std::size_t>(f.mVtxId[0])], m.points[static_cast<std::size_t>(f.mVtxId[1])],
            m.points[static_cast<std::size_t>(f.mVtxId[2])]};
}

// Faces whose verdict is Yes, and those left unsure.
struct Expected {
    std::vector<std::int32_t> yes, unsure;
};

template <class Judge>
Expected judgeAll(const MeshData& m, Judge judge) {
    Expected e;
    for (std::size_t f = 0; f < m.faces.size(); ++f) {
        const Verdict v = judge(corners(m, f));
        if (v == Verdict::Yes) e.yes.push_back(static_cast<std::int32_t>(f));
        if (v == Verdict::Unsure) e.unsure.push_back(static_cast<std::int32_t>(f));
    }
    return e;
}

// The found ids without the unsure ones, sorted.
inline std::vector<std::int32_t> sureIds(std::vector<std::int32_t> ids, const std::vector<std::int32_t>& unsure) {
    std::sort(ids.begin(), ids.end());
    std::vector<std::int32_t> out;
    std::set_difference(ids.begin(), ids.end(), unsure.begin(), unsure.end(), std::back_inserter(out));
    return out;
}

inline std::unique_ptr<Facetta::PolyLineI> makePolyLine(const std::vector<Point3>& points, bool closed) {
    const double tolerance[2] = {1e-9, 1e-9};
    std::unique_ptr<Facetta::PolyLineI> line(Facetta::PolyLineFactory::createPolyLine(tolerance, 3));
    for (const Point3& p : points) line->addPoint(p.data(), false);
    if (closed) line->close();
    return line;
}

// A mesh, its face tree and a tracer gathering into hits.
template <class Tracer>
struct FaceFixture {
    MeshData data;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    std::unique_ptr<Facetta::BVHFaceI> tree;
    std::unique_ptr<Tracer> tracer;
    std::vector<Facetta::VolumeResultS> hits;

    FaceFixture(MeshData m, Tracer* made, int leafSize) : data(std::move(m)), mesh(data.build()), tracer(made) {
        tree.reset(Facetta::BVHFactory::createBVHFace(mesh.get()));
        EXPECT_EQ(tree->create(leafSize, 2147483647, 1), 0);
        tracer->setResultContainer(&hits);
    }
    Hits run() {
        hits.clear();
        EXPECT_EQ(tree->search(tracer.get(), nullptr), 0);
        return sortedHits(hits);
    }
};

// Separate triangles, one per case; ids follow the order of addition.
struct Soup {
    MeshData data;
    std::int32_t add(const Point3& a, const Point3& b, const Point3& c) {
        const int base = static_cast<int>(data.points.size());
        data.points.insert(data.points.end(), {a, b, c});
        data.faces.emplace_back(base, base + 1, base + 2);
        return static_cast<std::int32_t>(data.faces.size()) - 1;
    }
};

// Closed point-in-polygon by winding number; unsure within eps of a side.
inline Verdict inPolygon(const std::vector<P2>& poly, const P2& q, double eps) {
    int winding = 0;
    for (std::size_t k = 0; k < poly.size(); ++k) {
        const P2& a = poly[k];
        const P2& b = poly[(k + 1) % poly.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
        const double t = len2 > 0.0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
        const double ex = a.x + t * dx - q.x, ey = a.y + t * dy - q.y;
        if (ex * ex + ey * ey <= eps * eps) return Verdict::Unsure;
        if (a.y <= q.y && q.y < b.y && orient(a, b, q) > 0) ++winding;
        if (b.y <= q.y && q.y < a.y && orient(a, b, q) < 0) --winding;
    }
    return winding != 0 ? Verdict::Yes : Verdict::No;
}

// A polygon swept along a unit direction: in parallel (prism) or from an
// apex (pyramid), optionally limited to a depth range measured from the
// polygon's plane. Items of two or three points are judged on the part of
// them within the depth range, mapped into the plane across the direction.
struct Sweep {
    Point3 direction, origin, apex;
    bool central = false, range = false;
    double nearDepth = 0.0, farDepth = 0.0;
    std::vector<Point3> polygon;
    double eps = 1e-10;

    Sweep(const std::vector<Point3>& poly, Point3 d) : direction(d), origin(poly.front()), polygon(poly), across(d) {
        direction.normalize();
    }
    // Call after changing the apex or the kind of sweep.
    void settle() {
        flat = flatPolygon();
        lo = {1e300, 1e300}, hi = {-1e300, -1e300};
        for (const P2& p : flat) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
    }
    double depth(const Point3& p) const { return (p - origin).dot(direction); }
    P2 map(const Point3& p) const {
        if (!central) return across(p);
        const Point3 r = p - apex;
        const double w = r.dot(direction);
        return {r.dot(across.e1) / w, r.dot(across.e2) / w};
    }
    // A point: Yes inside, No outside.
    Verdict holds(const Point3& p) const {
        if (central && std::abs((p - apex).dot(direction)) <= eps) return Verdict::Unsure;
        if (central && (p - apex).dot(direction) < 0.0) return Verdict::No;
        if (range) {
            const double z = depth(p);
            if (std::abs(z - nearDepth) <= eps || std::abs(z - farDepth) <= eps) return Verdict::Unsure;
            if (z < nearDepth || farDepth < z) return Verdict::No;
        }
        return inPolygon(flat, map(p), eps);
    }
    std::vector<P2> flatPolygon() const {
        std::vector<P2> out;
        for (const Point3& p : polygon) out.push_back(map(p));
        return out;
    }
    // -1 unsure, 0 apart, 1 meets the border, 2 wholly inside.
    int classify(const Point3* pts, int n) const {
        if (central)
            for (int k = 0; k < n; ++k) {
                const double w = (pts[k] - apex).dot(direction);
                if (std::abs(w) <= eps) return -1;
                if (w < 0.0) return 0;  // the tracer leaves such items out
            }
        {  // apart across the direction
            P2 a{1e300, 1e300}, b{-1e300, -1e300};
            for (int k = 0; k < n; ++k) {
                const P2 q = map(pts[k]);
                a = {std::min(a.x, q.x), std::min(a.y, q.y)};
                b = {std::max(b.x, q.x), std::max(b.y, q.y)};
            }
            const double m = 1e3 * eps;
            if (a.x > hi.x + m || b.x < lo.x - m || a.y > hi.y + m || b.y < lo.y - m) return 0;
        }
        bool whole = true;
        double dep[3];
        for (int k = 0; k < n; ++k) {
            dep[k] = depth(pts[k]);
            if (!range) continue;
            if (std::abs(dep[k] - nearDepth) <= eps || std::abs(dep[k] - farDepth) <= eps) return -1;
            whole = whole && nearDepth < dep[k] && dep[k] < farDepth;
        }
        // The border of the item's part within the range, as loose bits.
        std::vector<std::pair<Point3, Point3>> bits;
        const int sides = n == 2 ? 1 : n;
        for (int e = 0; e < sides; ++e) {
            const Point3 &a = pts[e], &b = pts[(e + 1) % n];
            double lo = 0.0, hi = 1.0;
            if (range) {
                const double da = dep[e], db = dep[(e + 1) % n];
                if (da == db) {
                    if (da < nearDepth || farDepth < da) continue;
                } else {
                    const double t1 = (nearDepth - da) / (db - da), t2 = (farDepth - da) / (db - da);
                    lo = std::max(0.0, std::min(t1, t2));
                    hi = std::min(1.0, std::max(t1, t2));
                    if (lo > hi) continue;
                }
            }
            bits.emplace_back(a + (b - a) * lo, a + (b - a) * hi);
        }
        if (range && n == 3)
            for (double c : {nearDepth, farDepth}) {
                std::vector<Point3> cut;
                for (int e = 0; e < 3; ++e) {
                    const double da = dep[e], db = dep[(e + 1) % 3];
                    if ((da - c) * (db - c) < 0.0) cut.push_back(pts[e] + (pts[(e + 1) % 3] - pts[e]) * ((c - da) / (db - da)));
                }
                if (cut.size() == 2) bits.emplace_back(cut[0], cut[1]);
            }
        if (bits.empty()) return 0;
        const std::vector<P2>& poly = flat;
        bool unsure = false;
        for (const auto& bit : bits) {
            const P2 a = map(bit.first), b = map(bit.second);
            for (std::size_t k = 0; k < poly.size(); ++k) {
                const Verdict v = segmentsMeet(a, b, poly[k], poly[(k + 1) % poly.size()], eps);
                if (v == Verdict::Yes) return 1;
                unsure = unsure || v == Verdict::Unsure;
            }
        }
        const Verdict in = inPolygon(poly, map(bits.front().first), eps);
        if (unsure || in == Verdict::Unsure) return -1;
        if (in == Verdict::Yes) return whole ? 2 : 1;
        if (n < 3) return 0;
        // The line of the polygon's first corner through the item.
        const Point3 from = central ? apex : polygon.front();
        const Point3 along = central ? polygon.front() - apex : direction;
        const Point3 e1 = pts[1] - pts[0], e2 = pts[2] - pts[0];
        const Point3 pv = along.cross(e2);
        const double det = e1.dot(pv);
        if (std::abs(det) <= eps * e1.length() * e2.length() * along.length()) return -1;
        const Point3 tv = from - pts[0];
        const double b1 = tv.dot(pv) / det;
        const Point3 qv = tv.cross(e1);
        const double b2 = along.dot(qv) / det;
        const double b0 = 1.0 - b1 - b2;
        if (std::abs(b0) <= eps || std::abs(b1) <= eps || std::abs(b2) <= eps) return -1;
        if (b0 < 0.0 || b1 < 0.0 || b2 < 0.0) return 0;
        if (!range) return 1;
        const double z = depth(pts[0] * b0 + pts[1] * b1 + pts[2] * b2);
        if (std::abs(z - nearDepth) <= eps || std::abs(z - farDepth) <= eps) return -1;
        return nearDepth < z && z < farDepth ? 1 : 0;
    }

private:
    Across across;
    std::vector<P2> flat;
    P2 lo{0, 0}, hi{0, 0};
};

// A fan from an apex through a polyline lying across the direction: faces
// with a corner at or behind the apex's plane are left out (No).
struct Fan {
    Point3 apex, direction;
    std::vector<P2> line;
    double eps = 1e-10;
    Across across;

    Fan(const std::vector<Point3>& points, const Point3& a, Point3 d) : apex(a), direction(d), across(d) {
        direction.normalize();
        for (const Point3& p : points) line.push_back(map(p));
    }
    P2 map(const Point3& p) const {
        const Point3 r = p - apex;
        const double w = r.dot(direction);
        return {r.dot(across.e1) / w, r.dot(across.e2) / w};
    }
    Verdict meets(const std::array<Point3, 3>& c) const {
        for (const Point3& p : c) {
            const double w = (p - apex).dot(direction);
            if (std::abs(w) <= eps) return Verdict::Unsure;
            if (w < 0.0) return Verdict::No;
        }
        const P2 t[3] = {map(c[0]), map(c[1]), map(c[2])};
        return polylineMeetsTriangle(line, t, eps);
    }
};

// A star-shaped, mostly non-convex polygon of k corners across the
// direction, around the centre.
inline std::vector<Point3> starPolygon(const Point3& centre, const Point3& direction, double radius, int k,
                                       unsigned seed) {
    const Across across(direction);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> r(0.3, 1.0), jitter(-0.3, 0.3);
    std::vector<Point3> out;
    for (int i = 0; i < k; ++i) {
        const double angle = 2.0 * 3.141592653589793 * (i + 0.5 + jitter(rng)) / k, s = radius * r(rng);
        out.push_back(centre + across.e1 * (s * std::cos(angle)) + across.e2 * (s * std::sin(angle)));
    }
    return out;
}

} // namespace sweeptest
