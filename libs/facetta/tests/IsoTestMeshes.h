#pragma once
// Inputs and result checks of the iso-surface wrapping tests.

#include "SurfaceTestMeshes.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace isotest {

using bvhtest::MeshData;
using bvhtest::Point3;

// Axis box from lo to hi, two triangles a side, faces turned out.
inline MeshData box(const Point3& lo, const Point3& hi) {
    MeshData m;
    for (int c = 0; c < 8; ++c)
        m.points.emplace_back((c & 1) ? hi[0] : lo[0], (c & 2) ? hi[1] : lo[1], (c & 4) ? hi[2] : lo[2]);
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.faces.emplace_back(q[0], q[1], q[2]);
        m.faces.emplace_back(q[0], q[2], q[3]);
    }
    return m;
}

inline MeshData reversed(MeshData m) {
    for (auto& f : m.faces) std::swap(f[1], f[2]);
    return m;
}

// Distance from p to the surface of the box.
inline double boxDistance(const Point3& p, const Point3& lo, const Point3& hi) {
    double outside = 0.0, inside = 1e300;
    for (int a = 0; a < 3; ++a) {
        const double d = std::max({lo[a] - p[a], 0.0, p[a] - hi[a]});
        outside += d * d;
        inside = std::min({inside, p[a] - lo[a], hi[a] - p[a]});
    }
    return outside > 0.0 ? std::sqrt(outside) : inside;
}

struct Shape {
    int faces = 0;
    int borderEdges = 0;     // edges with one face
    int badEdges = 0;        // edges with more than two faces, or two faces running the same way
    double volume = 0.0;     // signed, positive for outward faces
};

inline Shape shapeOf(const Facetta::PolyHedronI& mesh) {
    Shape s;
    std::map<std::pair<int, int>, int> directed;
    std::vector<std::int32_t> ids, v;
    mesh.getAllIdOfFace(ids);
    for (std::int32_t f : ids) {
        if (mesh.getVerticesOfFace(f, v, true) != 0 || v.size() != 3) {
            ++s.badEdges;
            continue;
        }
        ++s.faces;
        Point3 p[3];
        for (int a = 0; a < 3; ++a) {
            mesh.getCoordinatesOfPoint(v[a], p[a]);
            ++directed[{v[a], v[(a + 1) % 3]}];
        }
        s.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                     p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                    6.0;
    }
    for (const auto& [e, n] : directed) {
        if (n > 1) ++s.badEdges;
        const bool twin = directed.count({e.second, e.first}) != 0;
        if (!twin) ++s.borderEdges;
    }
    return s;
}

template <class Distance>
double largestVertexDistance(const Facetta::PolyHedronI& mesh, Distance distance) {
    std::vector<std::int32_t> ids;
    mesh.getPointCloudI()->getAllIdOfPoint(ids);
    double worst = 0.0;
    for (std::int32_t id : ids) {
        Point3 p;
        mesh.getCoordinatesOfPoint(id, p);
        worst = std::max(worst, distance(p));
    }
    return worst;
}

} // namespace isotest
