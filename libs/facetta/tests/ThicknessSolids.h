#pragma once
// Closed solids for the thickness tests: a box-shaped plate and a tube with
// end caps, both with outward faces, built of triangles on welded vertices.

#include "BVHTestMeshes.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>

namespace thicknesstest {

using bvhtest::MeshData;
using bvhtest::Point3;

class SolidBuilder {
public:
    std::int32_t vertex(const Point3& p) {
        const auto key = std::make_tuple(std::llround(p[0] * 1e9), std::llround(p[1] * 1e9), std::llround(p[2] * 1e9));
        auto it = m_ids.find(key);
        if (it != m_ids.end()) return it->second;
        const auto id = static_cast<std::int32_t>(m_mesh.points.size());
        m_mesh.points.push_back(p);
        m_ids.emplace(key, id);
        return id;
    }
    // Counter-clockwise about the outward normal.
    void triangle(const Point3& a, const Point3& b, const Point3& c) {
        m_mesh.faces.emplace_back(vertex(a), vertex(b), vertex(c));
    }
    void quad(const Point3& a, const Point3& b, const Point3& c, const Point3& d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // nu x nv quads over the parallelogram at origin spanned by u and v; the
    // outward normal is u x v.
    void grid(const Point3& origin, const Point3& u, const Point3& v, int nu, int nv) {
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                auto at = [&](int a, int b) { return origin + u * (double(a) / nu) + v * (double(b) / nv); };
                quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
            }
    }
    MeshData mesh() const { return m_mesh; }

private:
    MeshData m_mesh;
    std::map<std::tuple<long long, long long, long long>, std::int32_t> m_ids;
};

// [0, a] x [0, b] x [0, h], divided into cells of about `cell` on each side.
inline MeshData plate(double a, double b, double h, double cell) {
    SolidBuilder s;
    const int na = std::max(1, int(std::lround(a / cell))), nb = std::max(1, int(std::lround(b / cell)));
    const int nh = std::max(1, int(std::lround(h / cell)));
    const Point3 x(a, 0, 0), y(0, b, 0), z(0, 0, h), o(0, 0, 0);
    s.grid(o, y, x, nb, na);      // bottom, -z
    s.grid(z, x, y, na, nb);      // top, +z
    s.grid(o, x, z, na, nh);      // y = 0, -y
    s.grid(y, z, x, nh, na);      // y = b, +y
    s.grid(o, z, y, nh, nb);      // x = 0, -x
    s.grid(x, y, z, nb, nh);      // x = a, +x
    return s.mesh();
}

// A tube about the z axis from z = 0 to length, outer radius R and inner
// radius r, with `segments` facets around and `rings` along; noise > 0 moves
// every wall vertex radially by up to that much (fixed seed).
inline MeshData tube(double R, double r, double length, int segments, int rings, double noise = 0.0) {
    SolidBuilder s;
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> jitter(-noise, noise);
    const double pi = 3.141592653589793;
    std::vector<Point3> outer, inner;  // (ring, segment) row-major
    for (int k = 0; k <= rings; ++k)
        for (int i = 0; i < segments; ++i) {
            const double t = 2.0 * pi * i / segments, z = length * k / rings;
            const double ro = R + (noise > 0 ? jitter(rng) : 0.0), ri = r + (noise > 0 ? jitter(rng) : 0.0);
            outer.emplace_back(ro * std::cos(t), ro * std::sin(t), z);
            inner.emplace_back(ri * std::cos(t), ri * std::sin(t), z);
        }
    auto O = [&](int k, int i) { return outer[static_cast<std::size_t>(k * segments + (i % segments))]; };
    auto I = [&](int k, int i) { return inner[static_cast<std::size_t>(k * segments + (i % segments))]; };
    for (int k = 0; k < rings; ++k)
        for (int i = 0; i < segments; ++i) {
            s.quad(O(k, i), O(k, i + 1), O(k + 1, i + 1), O(k + 1, i));
            s.quad(I(k, i), I(k + 1, i), I(k + 1, i + 1), I(k, i + 1));
        }
    for (int i = 0; i < segments; ++i) {
        s.quad(O(rings, i), O(rings, i + 1), I(rings, i + 1), I(rings, i));  // top, +z
        s.quad(O(0, i), I(0, i), I(0, i + 1), O(0, i + 1));                  // bottom, -z
    }
    return s.mesh();
}

} // namespace thicknesstest
