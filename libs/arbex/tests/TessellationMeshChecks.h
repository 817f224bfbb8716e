#pragma once

// Checks of triangle meshes made by the tessellator: closedness, area and
// enclosed volume.

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <numerix/PointT.h>
#include <numerix/PolygonT.h>

namespace ArbexTest {

using MeshPoint = Numerix::PointT<double, 3>;
using MeshTriangle = Numerix::PolygonT<int, 3>;

// Every directed edge once and its opposite once: a closed, consistently
// oriented surface. Also false for an index outside the points.
inline bool isClosedMesh(const std::vector<MeshPoint>& points, const std::vector<MeshTriangle>& triangles) {
    std::map<std::pair<int, int>, int> directed;
    for (const MeshTriangle& t : triangles)
        for (int c = 0; c < 3; ++c) {
            const int a = t[c], b = t[(c + 1) % 3];
            if (a < 0 || b < 0 || a >= static_cast<int>(points.size()) || b >= static_cast<int>(points.size()))
                return false;
            if (a == b) return false;
            ++directed[{a, b}];
        }
    for (const auto& [edge, count] : directed) {
        if (count != 1) return false;
        const auto back = directed.find({edge.second, edge.first});
        if (back == directed.end() || back->second != 1) return false;
    }
    return !triangles.empty();
}

inline double meshArea(const std::vector<MeshPoint>& points, const std::vector<MeshTriangle>& triangles) {
    double area = 0.0;
    for (const MeshTriangle& t : triangles) {
        const MeshPoint &a = points[static_cast<std::size_t>(t[0])], &b = points[static_cast<std::size_t>(t[1])],
                        &c = points[static_cast<std::size_t>(t[2])];
        area += 0.5 * (b - a).cross(c - a).length();
    }
    return area;
}

// Positive for a closed mesh whose triangles face outwards.
inline double meshVolume(const std::vector<MeshPoint>& points, const std::vector<MeshTriangle>& triangles) {
    double volume = 0.0;
    for (const MeshTriangle& t : triangles) {
        const MeshPoint &a = points[static_cast<std::size_t>(t[0])], &b = points[static_cast<std::size_t>(t[1])],
                        &c = points[static_cast<std::size_t>(t[2])];
        volume += a.dot(b.cross(c)) / 6.0;
    }
    return volume;
}

// Every triangle has three different corners and an area above
// 1e-12 of its longest squared side.
inline bool allTrianglesProper(const std::vector<MeshPoint>& points, const std::vector<MeshTriangle>& triangles) {
    for (const MeshTriangle& t : triangles) {
        if (t[0] == t[1] || t[1] == t[2] || t[0] == t[2]) return false;
        const MeshPoint &a = points[static_cast<std::size_t>(t[0])], &b = points[static_cast<std::size_t>(t[1])],
                        &c = points[static_cast<std::size_t>(t[2])];
        const double side = std::max({(b - a).dot(b - a), (c - a).dot(c - a), (c - b).dot(c - b)});
        if (!((b - a).cross(c - a).length() > 1e-12 * side)) return false;
    }
    return true;
}

// Signed area of the uv triangles (positive counter-clockwise).
inline double uvArea(const std::vector<Numerix::PointT<double, 2>>& uv, const std::vector<MeshTriangle>& triangles) {
    double area = 0.0;
    for (const MeshTriangle& t : triangles) {
        const auto &a = uv[static_cast<std::size_t>(t[0])], &b = uv[static_cast<std::size_t>(t[1])],
                   &c = uv[static_cast<std::size_t>(t[2])];
        area += 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
    }
    return area;
}

} // namespace ArbexTest
