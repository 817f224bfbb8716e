#pragma once
// Independent judges for the swept-outline tracers (curtain, prism, pyramid,
// fan): plain orientation tests in a plane across the sweep, with a margin.
// A judgement whose deciding quantities lie within the margin of zero is
// "unsure" and left out of comparisons, so that rounding ties never decide.

#include "BVHTestMeshes.h"

#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/VolumeResultS.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace sweeptest {

using bvhtest::MeshData;
using bvhtest::Point3;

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

inline std::vector<std::pair<std::int32_t, std::int32_t>> pairs(const std::vector<Facetta::VolumeResultS>& hits) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const auto& h : hits) out.emplace_back(h.id, h.crossing);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace sweeptest
