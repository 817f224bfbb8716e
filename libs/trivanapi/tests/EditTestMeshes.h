#pragma once

// Small meshes built in code for the editing and query tests: flat sheets,
// subdivided closed boxes and the sheet/box helpers' face lookups.

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace EditMeshes {

using Point3 = Numerix::PointT<double, 3>;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

inline MeshPtr makeMesh(std::vector<Point3> points, std::vector<Facetta::PolygonFaceS> faces)
{
    return MeshPtr(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

// Points deduplicated on a fine lattice, so that faces built side by side
// share their vertices.
struct PointTable {
    std::vector<Point3> points;
    std::map<std::tuple<long long, long long, long long>, std::int32_t> index;
    std::int32_t id(const Point3& p)
    {
        const auto key = std::make_tuple(std::llround(p[0] * 1e6), std::llround(p[1] * 1e6), std::llround(p[2] * 1e6));
        const auto it = index.find(key);
        if (it != index.end())
            return it->second;
        points.push_back(p);
        return index[key] = static_cast<std::int32_t>(points.size() - 1);
    }
};

// The rectangle [0, nx*step] x [0, ny*step] at height z in 2 nx ny triangles,
// normals +z (or -z when flipped). Face 2 (j nx + i) and 2 (j nx + i) + 1 make
// cell (i, j).
inline MeshPtr sheet(int nx, int ny, double step = 1.0, double z = 0.0, bool flipped = false)
{
    std::vector<Point3> points;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i)
            points.emplace_back(i * step, j * step, z);
    std::vector<Facetta::PolygonFaceS> faces;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const int a = j * (nx + 1) + i;
            const int b = a + 1, c = a + nx + 2, d = a + nx + 1;
            if (flipped) {
                faces.emplace_back(a, c, b);
                faces.emplace_back(a, d, c);
            } else {
                faces.emplace_back(a, b, c);
                faces.emplace_back(a, c, d);
            }
        }
    return makeMesh(points, faces);
}

// Appends the triangles of a rectangle origin + s u + t v (s, t in [0, 1]),
// n x m cells, normal along u x v.
inline void addPatch(PointTable& table, std::vector<Facetta::PolygonFaceS>& faces, const Point3& origin,
                     const Point3& u, const Point3& v, int n, int m)
{
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i) {
            auto at = [&](int a, int b) {
                const double s = static_cast<double>(a) / n, t = static_cast<double>(b) / m;
                return table.id(Point3(origin[0] + s * u[0] + t * v[0], origin[1] + s * u[1] + t * v[1],
                                       origin[2] + s * u[2] + t * v[2]));
            };
            const std::int32_t p = at(i, j), q = at(i + 1, j), r = at(i + 1, j + 1), w = at(i, j + 1);
            faces.emplace_back(p, q, r);
            faces.emplace_back(p, r, w);
        }
}

// Closed box [0, sx] x [0, sy] x [0, sz], n cells along each edge of every
// side, normals outward.
inline MeshPtr box(double sx, double sy, double sz, int n)
{
    PointTable table;
    std::vector<Facetta::PolygonFaceS> faces;
    addPatch(table, faces, Point3(0, 0, 0), Point3(0, sy, 0), Point3(sx, 0, 0), n, n);   // bottom, -z
    addPatch(table, faces, Point3(0, 0, sz), Point3(sx, 0, 0), Point3(0, sy, 0), n, n);  // top, +z
    addPatch(table, faces, Point3(0, 0, 0), Point3(sx, 0, 0), Point3(0, 0, sz), n, n);   // front, -y
    addPatch(table, faces, Point3(0, sy, 0), Point3(0, 0, sz), Point3(sx, 0, 0), n, n);  // back, +y
    addPatch(table, faces, Point3(0, 0, 0), Point3(0, 0, sz), Point3(0, sy, 0), n, n);   // left, -x
    addPatch(table, faces, Point3(sx, 0, 0), Point3(0, sy, 0), Point3(0, 0, sz), n, n);  // right, +x
    return makeMesh(table.points, faces);
}

// Two square sheets of n x n cells over [0, size]^2, at z = 0 facing up and
// at z = gap facing down, in one mesh; the lower sheet's faces come first.
inline MeshPtr facingSheets(int n, double size, double gap)
{
    PointTable table;
    std::vector<Facetta::PolygonFaceS> faces;
    addPatch(table, faces, Point3(0, 0, 0), Point3(size, 0, 0), Point3(0, size, 0), n, n);
    addPatch(table, faces, Point3(0, 0, gap), Point3(0, size, 0), Point3(size, 0, 0), n, n);
    return makeMesh(table.points, faces);
}

// The wall of a vertical hole of the given radius from z0 to z1 around
// (cx, cy), normals towards the axis, with a bottom disc at z0 facing up when
// asked. Appended to the table and face list.
inline void addHole(PointTable& table, std::vector<Facetta::PolygonFaceS>& faces, double cx, double cy,
                    double radius, double z0, double z1, int segments, int rows, bool bottom)
{
    const double pi = 3.14159265358979323846;
    auto at = [&](int k, int row) {
        const double a = 2.0 * pi * (k % segments) / segments;
        return table.id(Point3(cx + radius * std::cos(a), cy + radius * std::sin(a), z0 + (z1 - z0) * row / rows));
    };
    for (int row = 0; row < rows; ++row)
        for (int k = 0; k < segments; ++k) {
            const std::int32_t p = at(k, row), q = at(k + 1, row), r = at(k + 1, row + 1), w = at(k, row + 1);
            faces.emplace_back(p, r, q);
            faces.emplace_back(p, w, r);
        }
    if (bottom) {
        const std::int32_t centre = table.id(Point3(cx, cy, z0));
        for (int k = 0; k < segments; ++k)
            faces.emplace_back(centre, at(k, 0), at(k + 1, 0));
    }
}

// Faces whose centre satisfies the predicate.
template <typename Predicate>
std::vector<std::int32_t> facesWhere(const Facetta::PolyHedronI& mesh, Predicate predicate)
{
    std::vector<std::int32_t> out;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        Point3 c;
        if (mesh.getGravityPointOfFace(f, c) == 0 && predicate(c))
            out.push_back(f);
    }
    return out;
}

} // namespace EditMeshes
