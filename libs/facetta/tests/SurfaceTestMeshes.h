#pragma once
// Triangle meshes of simple surfaces for the section, undercut and curvature
// tests: subdivided icosahedron spheres (outward faces) and height-field
// grids, with a rigid motion to keep cuts away from special positions.

#include "BVHTestMeshes.h"

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

namespace surftest {

using bvhtest::MeshData;
using bvhtest::Point3;

// Sphere of the given radius and centre: an icosahedron whose triangles are
// split in four `level` times, new points pushed onto the sphere.
inline MeshData icoSphere(double radius, int level, const Point3& centre = {0, 0, 0}) {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Point3> p{{-1, t, 0}, {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                          {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<int, 3>> f{{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                      {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                      {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                      {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    auto unit = [](const Point3& q) {
        const double l = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
        return Point3(q[0] / l, q[1] / l, q[2] / l);
    };
    for (auto& q : p) q = unit(q);
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<int, int>, int> mid;
        auto middle = [&](int a, int b) {
            const auto key = std::minmax(a, b);
            auto it = mid.find(key);
            if (it != mid.end()) return it->second;
            p.push_back(unit(Point3((p[a][0] + p[b][0]) / 2, (p[a][1] + p[b][1]) / 2, (p[a][2] + p[b][2]) / 2)));
            return mid[key] = static_cast<int>(p.size()) - 1;
        };
        std::vector<std::array<int, 3>> next;
        for (const auto& tri : f) {
            const int a = middle(tri[0], tri[1]), b = middle(tri[1], tri[2]), c = middle(tri[2], tri[0]);
            next.push_back({tri[0], a, c});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], c, b});
            next.push_back({a, b, c});
        }
        f = std::move(next);
    }
    MeshData m;
    for (const auto& q : p)
        m.points.emplace_back(centre[0] + radius * q[0], centre[1] + radius * q[1], centre[2] + radius * q[2]);
    for (const auto& tri : f) m.faces.emplace_back(tri[0], tri[1], tri[2]);
    return m;
}

// Height field z = h(x, y) over [x0, x0 + n dx] x [y0, y0 + n dy], each cell
// split into two triangles, faces turned up (+z).
inline MeshData grid(int n, double x0, double y0, double dx, double dy,
                     const std::function<double(double, double)>& h = nullptr) {
    MeshData m;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double x = x0 + i * dx, y = y0 + j * dy;
            m.points.emplace_back(x, y, h ? h(x, y) : 0.0);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            m.faces.emplace_back(a, b, c);
            m.faces.emplace_back(a, c, d);
        }
    return m;
}

// Rotation about the axis by angle, then a shift.
inline MeshData moved(MeshData m, const Point3& axis, double angle, const Point3& shift) {
    const double l = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const double c = std::cos(angle), s = std::sin(angle), x = axis[0] / l, y = axis[1] / l, z = axis[2] / l;
    const double r[3][3] = {{c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s},
                            {y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s},
                            {z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c)}};
    for (auto& q : m.points) {
        const Point3 o = q;
        for (int i = 0; i < 3; ++i) q[i] = r[i][0] * o[0] + r[i][1] * o[1] + r[i][2] * o[2] + shift[i];
    }
    return m;
}

} // namespace surftest
