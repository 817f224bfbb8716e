#pragma once

// Closed and open test shapes for the mesh query tests.

#include "PolyHedronTestSupport.h"

#include <cmath>
#include <map>
#include <utility>

namespace FacettaQueryTest {

using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;

// Regular tetrahedron-like solid with outward faces; volume 1/6.
inline MeshPtr makeTetrahedron(const Point3& offset = Point3(0, 0, 0)) {
    return makeMesh({offset + Point3(0, 0, 0), offset + Point3(1, 0, 0), offset + Point3(0, 1, 0),
                     offset + Point3(0, 0, 1)},
                    {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}});
}

// Unit-radius sphere: an octahedron subdivided `levels` times, outward faces.
inline MeshPtr makeSphere(int levels, double radius = 1.0) {
    std::vector<Point3> points{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<std::array<std::int32_t, 3>> faces{{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4},
                                                   {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    for (int l = 0; l < levels; ++l) {
        std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> middle;
        auto mid = [&](std::int32_t a, std::int32_t b) {
            const auto key = std::minmax(a, b);
            auto it = middle.find(key);
            if (it != middle.end()) return it->second;
            Point3 m = (points[static_cast<std::size_t>(a)] + points[static_cast<std::size_t>(b)]) * 0.5;
            m.normalize();
            points.push_back(m);
            const auto id = static_cast<std::int32_t>(points.size() - 1);
            middle.emplace(key, id);
            return id;
        };
        std::vector<std::array<std::int32_t, 3>> finer;
        for (const auto& f : faces) {
            const std::int32_t ab = mid(f[0], f[1]), bc = mid(f[1], f[2]), ca = mid(f[2], f[0]);
            finer.push_back({f[0], ab, ca});
            finer.push_back({ab, f[1], bc});
            finer.push_back({ca, bc, f[2]});
            finer.push_back({ab, bc, ca});
        }
        faces.swap(finer);
    }
    for (Point3& p : points) p *= radius;
    std::vector<std::vector<std::int32_t>> list;
    for (const auto& f : faces) list.push_back({f[0], f[1], f[2]});
    return makeMesh(points, list);
}

// A grid of n x m unit squares in the xy plane, each split into two
// counter-clockwise triangles.
inline MeshPtr makeGrid(int n, int m, const Point3& offset = Point3(0, 0, 0)) {
    std::vector<Point3> points;
    for (int j = 0; j <= m; ++j)
        for (int i = 0; i <= n; ++i) points.push_back(offset + Point3(i, j, 0));
    std::vector<std::vector<std::int32_t>> faces;
    auto at = [&](int i, int j) { return static_cast<std::int32_t>(j * (n + 1) + i); };
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return makeMesh(points, faces);
}

inline std::vector<std::int32_t> sorted(std::vector<std::int32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace FacettaQueryTest
