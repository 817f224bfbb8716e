#pragma once

// Closed test meshes for the simplifiers, built in code.

#include <facetta/PolyHedron.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace simplifytest {

using Point3 = Numerix::PointT<double, 3>;

struct Soup {
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;
};

inline Facetta::PolygonFaceS tri(std::int32_t a, std::int32_t b, std::int32_t c) {
    Facetta::PolygonFaceS f;
    f[0] = a;
    f[1] = b;
    f[2] = c;
    f[3] = c;
    return f;
}

// Torus of nu x nv quads, each split in two: 2 nu nv triangles, closed.
inline Soup torus(int nu, int nv, double R = 2.0, double r = 0.7) {
    Soup s;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
            s.points.emplace_back((R + r * std::cos(v)) * std::cos(u), (R + r * std::cos(v)) * std::sin(u),
                                  r * std::sin(v));
        }
    auto at = [&](int i, int j) { return static_cast<std::int32_t>((i % nu) * nv + (j % nv)); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            s.faces.push_back(tri(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            s.faces.push_back(tri(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
    return s;
}

// Latitude-longitude sphere with poles, radial noise of the given amplitude.
inline Soup noisySphere(int rings, int segments, double noise, unsigned seed = 7) {
    Soup s;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    s.points.emplace_back(0, 0, 1);
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double t = std::numbers::pi * i / rings, p = 2 * std::numbers::pi * j / segments;
            const double r = 1.0 + jitter(rng);
            s.points.emplace_back(r * std::sin(t) * std::cos(p), r * std::sin(t) * std::sin(p), r * std::cos(t));
        }
    s.points.emplace_back(0, 0, -1);
    const auto south = static_cast<std::int32_t>(s.points.size() - 1);
    auto at = [&](int i, int j) { return static_cast<std::int32_t>(1 + (i - 1) * segments + (j % segments)); };
    for (int j = 0; j < segments; ++j) s.faces.push_back(tri(0, at(1, j), at(1, j + 1)));
    for (int i = 1; i < rings - 1; ++i)
        for (int j = 0; j < segments; ++j) {
            s.faces.push_back(tri(at(i, j), at(i + 1, j), at(i + 1, j + 1)));
            s.faces.push_back(tri(at(i, j), at(i + 1, j + 1), at(i, j + 1)));
        }
    for (int j = 0; j < segments; ++j) s.faces.push_back(tri(at(rings - 1, j), south, at(rings - 1, j + 1)));
    return s;
}

// An n x n grid on each side of the box [0, a] x [0, b] x [0, c]: a closed
// part with 90-degree edges, 12 n^2 triangles.
inline Soup box(int n, double a = 2.0, double b = 1.0, double c = 0.5) {
    Soup s;
    std::map<std::tuple<long, long, long>, std::int32_t> ids;
    auto vertex = [&](const Point3& p) {
        const auto key = std::make_tuple(std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6));
        auto it = ids.find(key);
        if (it != ids.end()) return it->second;
        s.points.push_back(p);
        const auto id = static_cast<std::int32_t>(s.points.size() - 1);
        ids.emplace(key, id);
        return id;
    };
    const Point3 size(a, b, c);
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j) {
                    std::int32_t q[4];
                    const int di[4] = {0, 1, 1, 0}, dj[4] = {0, 0, 1, 1};
                    for (int k = 0; k < 4; ++k) {
                        Point3 p;
                        p[axis] = side * size[axis];
                        p[u] = size[u] * (i + di[k]) / n;
                        p[v] = size[v] * (j + dj[k]) / n;
                        q[k] = vertex(p);
                    }
                    if (side == 1) {
                        s.faces.push_back(tri(q[0], q[1], q[2]));
                        s.faces.push_back(tri(q[0], q[2], q[3]));
                    } else {
                        s.faces.push_back(tri(q[0], q[2], q[1]));
                        s.faces.push_back(tri(q[0], q[3], q[2]));
                    }
                }
        }
    return s;
}

inline std::unique_ptr<Facetta::PolyHedron> build(Soup s) {
    return std::make_unique<Facetta::PolyHedron>(s.points, s.faces);
}

// Every edge of the effective faces has exactly two faces, and no face is
// degenerate by ids.
inline bool closedManifold(const Facetta::PolyHedronI& mesh) {
    std::map<std::pair<std::int32_t, std::int32_t>, int> uses;
    int count = 0;
    std::int32_t ids[4];
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        if (mesh.getVerticesOfFace(f, count, ids, true) != 0 || count != 3) return false;
        if (ids[0] == ids[1] || ids[1] == ids[2] || ids[0] == ids[2]) return false;
        for (int k = 0; k < 3; ++k) ++uses[std::minmax(ids[k], ids[(k + 1) % 3])];
    }
    for (const auto& [edge, n] : uses)
        if (n != 2) return false;
    return !uses.empty();
}

} // namespace simplifytest
