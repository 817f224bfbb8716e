#pragma once

// Polygon soups with non-manifold vertices and edges, shared by the
// non-manifold cleaner tests and their CGAL and Open3D peers. Vertex i of a
// soup becomes vertex id i of the mesh, face k face id k.

#include "PolyHedronTestSupport.h"

#include <facetta/PolyHedronI.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace nmtest {

using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Ids = std::vector<std::int32_t>;

struct Soup {
    std::vector<Point3> points;
    std::vector<Ids> faces;

    MeshPtr mesh() const { return FacettaMeshTest::makeMesh(points, faces); }

    // Moves every point.
    Soup moved(const Point3& offset) const {
        Soup s = *this;
        for (Point3& p : s.points) p += offset;
        return s;
    }
};

// The parts side by side; points at exactly the same place become one
// vertex. Faces are taken from the parts in turn (first face of each part,
// then the second, ...) so that no part closes around a shared vertex before
// the others have started there; a halfedge builder adding faces in this
// order can then keep every fan.
inline Soup merged(const std::vector<Soup>& parts) {
    Soup out;
    std::vector<Ids> remap(parts.size());
    for (std::size_t k = 0; k < parts.size(); ++k)
        for (const Point3& p : parts[k].points) {
            auto it = std::find_if(out.points.begin(), out.points.end(), [&](const Point3& q) {
                return q[0] == p[0] && q[1] == p[1] && q[2] == p[2];
            });
            if (it == out.points.end()) {
                remap[k].push_back(static_cast<std::int32_t>(out.points.size()));
                out.points.push_back(p);
            } else {
                remap[k].push_back(static_cast<std::int32_t>(it - out.points.begin()));
            }
        }
    std::size_t most = 0;
    for (const Soup& part : parts) most = std::max(most, part.faces.size());
    for (std::size_t i = 0; i < most; ++i)
        for (std::size_t k = 0; k < parts.size(); ++k) {
            if (i >= parts[k].faces.size()) continue;
            Ids f;
            for (std::int32_t v : parts[k].faces[i]) f.push_back(remap[k][static_cast<std::size_t>(v)]);
            out.faces.push_back(f);
        }
    return out;
}

// Unit cube at the corner, faces outward.
inline Soup cube(const Point3& corner = Point3(0, 0, 0)) {
    Soup s;
    for (int v = 0; v < 8; ++v) s.points.push_back(corner + Point3(v & 1, (v >> 1) & 1, (v >> 2) & 1));
    s.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
               {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return s;
}

// Tetrahedron with its first vertex at apex, faces outward.
inline Soup tetrahedron(const Point3& apex, const Point3& u, const Point3& v, const Point3& w) {
    Soup s;
    s.points = {apex, apex + u, apex + v, apex + w};
    s.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    // Outward for a right-handed (u, v, w); flip otherwise.
    if (u.cross(v).dot(w) < 0)
        for (Ids& f : s.faces) std::swap(f[1], f[2]);
    return s;
}

inline Soup twoCubesSharingCorner() { return merged({cube(), cube(Point3(1, 1, 1))}); }
inline Soup twoCubesSharingEdge() { return merged({cube(), cube(Point3(1, 1, 0))}); }

inline Soup tetrahedraSharingVertex(int count) {
    const Point3 o(0, 0, 0);
    std::vector<Soup> parts;
    const Point3 dirs[3] = {Point3(1, 0, 0), Point3(-1, 0, 0), Point3(0, 0, 1)};
    for (int k = 0; k < count; ++k) {
        const Point3 d = dirs[k];
        const Point3 side = std::abs(d[2]) > 0 ? Point3(1, 0, 0) : Point3(0, 1, 0);
        const Point3 up = d.cross(side);
        parts.push_back(tetrahedron(o, d + side * 0.5, d - side * 0.5, d * 0.5 + up * 0.8));
    }
    return merged(parts);
}

// Two tetrahedra sharing the edge from (0,0,0) to (length,0,0), one above
// and one below the plane z = 0.
inline Soup tetrahedraSharingEdge(double length) {
    const double h = length / 2;
    Soup s;
    s.points = {{0, 0, 0}, {length, 0, 0}, {h, 1, 0}, {h, 0.5, 1}, {h, -1, 0}, {h, -0.5, -1}};
    s.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {0, 4, 1}, {0, 1, 5}, {0, 5, 4}, {1, 4, 5}};
    return s;
}

// Three triangles on the edge (0, 1), fanning out around it.
inline Soup threeTrianglesOnEdge() {
    Soup s;
    s.points = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -0.5, 0.8}, {0.5, -0.5, -0.8}};
    s.faces = {{0, 1, 2}, {1, 0, 3}, {0, 1, 4}};
    return s;
}

// A closed cube with a triangle hanging on one of its edges.
inline Soup cubeWithFin() {
    Soup s = cube();
    s.points.push_back(Point3(0.5, -1, -1));
    s.faces.push_back({0, 1, 8});
    return s;
}

// Two triangles touching at one vertex.
inline Soup bowtie() {
    Soup s;
    s.points = {{0, 0, 0}, {1, 0.5, 0}, {1, -0.5, 0}, {-1, 0.5, 0}, {-1, -0.5, 0}};
    s.faces = {{0, 2, 1}, {0, 3, 4}};
    return s;
}

// --- reading a mesh.

inline std::vector<Ids> effectiveFaces(const Facetta::PolyHedronI& mesh) {
    std::vector<Ids> faces;
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        faces.push_back(ids);
    }
    return faces;
}

// Undirected edge -> number of faces using it.
inline std::map<std::pair<std::int32_t, std::int32_t>, int> edgeUse(const Facetta::PolyHedronI& mesh) {
    std::map<std::pair<std::int32_t, std::int32_t>, int> use;
    for (const Ids& f : effectiveFaces(mesh))
        for (std::size_t i = 0; i < f.size(); ++i) {
            const std::int32_t a = f[i], b = f[(i + 1) % f.size()];
            ++use[{std::max(a, b), std::min(a, b)}];
        }
    return use;
}

// Vertices used by effective faces.
inline std::set<std::int32_t> usedVertices(const Facetta::PolyHedronI& mesh) {
    std::set<std::int32_t> used;
    for (const Ids& f : effectiveFaces(mesh)) used.insert(f.begin(), f.end());
    return used;
}

} // namespace nmtest
