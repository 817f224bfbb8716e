#pragma once

// Meshes with folded parts for the fold cleaner tests and their CGAL peer:
// boxes and sheets on a unit grid in which rows of vertices are pushed back
// past their neighbours (so that a strip of triangles lies upside down on the
// surface), sliver triangles hanging over a box edge, a tube with a sharp
// crease and a two-triangle book. Vertex i of a soup becomes vertex id i.

#include "StopAfterSink.h"
#include "PolyHedronTestSupport.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <tuple>
#include <vector>

namespace foldcleantest {

using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Ids = std::vector<std::int32_t>;

struct Soup {
    std::vector<Point3> points;
    std::vector<Ids> faces;
    std::map<std::tuple<int, int, int>, std::int32_t> lattice; // grid point -> vertex

    MeshPtr mesh() const { return FacettaMeshTest::makeMesh(points, faces); }
    std::int32_t at(int x, int y, int z) const { return lattice.at({x, y, z}); }

    std::int32_t vertex(int x, int y, int z) {
        auto [it, added] = lattice.emplace(std::make_tuple(x, y, z), static_cast<std::int32_t>(points.size()));
        if (added) points.emplace_back(x, y, z);
        return it->second;
    }
    // A grid of nu x nv unit squares from origin along u and v, two triangles
    // each, facing u x v.
    void grid(const int origin[3], const int u[3], const int v[3], int nu, int nv) {
        auto corner = [&](int i, int j) {
            return vertex(origin[0] + i * u[0] + j * v[0], origin[1] + i * u[1] + j * v[1],
                          origin[2] + i * u[2] + j * v[2]);
        };
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                const std::int32_t p00 = corner(i, j), p10 = corner(i + 1, j), p11 = corner(i + 1, j + 1),
                                   p01 = corner(i, j + 1);
                faces.push_back({p00, p10, p11});
                faces.push_back({p00, p11, p01});
            }
    }
};

// Closed box [0,w] x [0,h] x [0,d] with outward faces; the top (z = d) runs
// its grid along x then y, diagonals from (i, j) to (i + 1, j + 1).
inline Soup box(int w, int h, int d) {
    Soup s;
    const int o[3] = {0, 0, 0}, top[3] = {0, 0, d}, back[3] = {0, h, 0}, right[3] = {w, 0, 0};
    const int x[3] = {1, 0, 0}, y[3] = {0, 1, 0}, z[3] = {0, 0, 1};
    s.grid(o, y, x, h, w);     // bottom, -z
    s.grid(top, x, y, w, h);   // top, +z
    s.grid(o, x, z, w, d);     // front, -y
    s.grid(back, z, x, d, w);  // back, +y
    s.grid(o, z, y, d, h);     // left, -x
    s.grid(right, y, z, h, d); // right, +x
    return s;
}

// Flat sheet [0,w] x [0,h] in z = 0, facing +z.
inline Soup sheet(int w, int h) {
    Soup s;
    const int o[3] = {0, 0, 0}, x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    s.grid(o, x, y, w, h);
    return s;
}

// Pushes the vertices (i, row, z) for first <= i <= last back to y = row -
// drop, past row - 1: the triangles between the two rows turn upside down.
inline void pushRow(Soup& s, int row, int first, int last, int z, double drop = 1.3) {
    for (int i = first; i <= last; ++i) s.points[static_cast<std::size_t>(s.at(i, row, z))][1] = row - drop;
}

// A lens-shaped fold on the box top: the row is pushed between the columns a
// and b (exclusive). The fold boundary is one closed loop with pins at
// (a, row - 1) and (b, row).
inline void lensOnTop(Soup& s, int row, int a, int b, int d) { pushRow(s, row, a + 1, b - 1, d); }

// A sliver hanging over the front top edge of a box: the top triangle on the
// edge (x, 0, d)-(x + 1, 0, d) is cut at an apex just in front of the edge,
// at fraction t along it, and the thin triangle between the apex and the
// edge closes the surface again, lying upside down.
inline std::int32_t sliverOnFrontEdge(Soup& s, int x, int d, double t, double overhang) {
    const std::int32_t h = s.at(x, 0, d), f = s.at(x + 1, 0, d);
    const std::int32_t g = static_cast<std::int32_t>(s.points.size());
    s.points.emplace_back(x + t, -overhang, d);
    for (std::size_t k = 0; k < s.faces.size(); ++k) {
        Ids& face = s.faces[k];
        for (int i = 0; i < 3; ++i)
            if (face[static_cast<std::size_t>(i)] == h && face[static_cast<std::size_t>((i + 1) % 3)] == f) {
                const std::int32_t other = face[static_cast<std::size_t>((i + 2) % 3)];
                face = {h, g, other};
                s.faces.push_back({g, f, other});
                s.faces.push_back({g, h, f});
                return g;
            }
    }
    return -1;
}

// A fold across a sheet between a coarse part below (unit spacing along x,
// rows y = 0..2, the top row slightly wavy so that it is the longer side) and
// a fine part above (half-unit spacing, rows y = 3..4) whose first row is
// pushed back to y = 1.7. Zipping the coarse row onto the fine one leaves
// the fine row's middle vertices on the zipped edges: zero-area holes.
inline Soup coarseToFineFold(int w) {
    Soup s;
    auto add = [&](double x, double y) {
        s.points.emplace_back(x, y, 0.0);
        return static_cast<std::int32_t>(s.points.size() - 1);
    };
    std::vector<Ids> coarse(3), fine(2);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i <= w; ++i)
            coarse[static_cast<std::size_t>(j)].push_back(add(i, j == 2 ? 2.0 + (i % 2 ? 0.05 : -0.05) : j));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i <= 2 * w; ++i) fine[static_cast<std::size_t>(j)].push_back(add(0.5 * i, j == 0 ? 1.7 : 4.0));
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < w; ++i) {
            const auto& r0 = coarse[static_cast<std::size_t>(j)];
            const auto& r1 = coarse[static_cast<std::size_t>(j + 1)];
            const std::size_t k = static_cast<std::size_t>(i);
            s.faces.push_back({r0[k], r0[k + 1], r1[k + 1]});
            s.faces.push_back({r0[k], r1[k + 1], r1[k]});
        }
    // The strip, laid out as if the fine row were above the coarse one.
    for (int i = 0; i < w; ++i) {
        const std::size_t k = static_cast<std::size_t>(i), m = 2 * k;
        const std::int32_t a = coarse[2][k], b = coarse[2][k + 1];
        s.faces.push_back({a, b, fine[0][m + 1]});
        s.faces.push_back({a, fine[0][m + 1], fine[0][m]});
        s.faces.push_back({b, fine[0][m + 2], fine[0][m + 1]});
    }
    for (std::size_t k = 0; k < static_cast<std::size_t>(2 * w); ++k) {
        s.faces.push_back({fine[0][k], fine[0][k + 1], fine[1][k + 1]});
        s.faces.push_back({fine[0][k], fine[1][k + 1], fine[1][k]});
    }
    return s;
}

// An open tube along z whose cross-section has a sharp spike at angle 0: the
// edges along the spike's tip are folded but the tube stays connected around
// them.
inline Soup spikedTube(int around, int along) {
    Soup s;
    for (int j = 0; j <= along; ++j)
        for (int i = 0; i < around; ++i) {
            const double a = 2.0 * std::numbers::pi * i / around;
            const double r = i == 0 ? 3.0 : 1.0;
            s.points.emplace_back(r * std::cos(a), r * std::sin(a), j);
        }
    auto id = [&](int i, int j) { return static_cast<std::int32_t>(j * around + (i % around)); };
    for (int j = 0; j < along; ++j)
        for (int i = 0; i < around; ++i) {
            s.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            s.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return s;
}

// Two triangles on the edge (0,0,0)-(1,0,0) whose normals make the given
// angle in degrees.
inline Soup book(double degrees) {
    const double psi = degrees * std::numbers::pi / 180.0;
    Soup s;
    s.points = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(0.5, 1, 0), Point3(0.5, -std::cos(psi), std::sin(psi))};
    s.faces = {{0, 1, 2}, {1, 0, 3}};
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

inline Point3 normalOf(const Facetta::PolyHedronI& mesh, std::int32_t f) {
    Point3 n;
    mesh.getNormalOfFace(f, n);
    return n;
}

// Faces lying in the plane z = height whose normal points down.
inline Ids upsideDownAt(const Facetta::PolyHedronI& mesh, double height) {
    Ids out;
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        bool inPlane = true;
        for (std::int32_t v : ids) {
            Point3 p;
            mesh.getCoordinatesOfPoint(v, p);
            inPlane = inPlane && p[2] == height;
        }
        if (inPlane && normalOf(mesh, f)[2] < 0.0) out.push_back(f);
    }
    return out;
}

// Edges with exactly two faces whose normals make at least the angle, by
// brute force over all faces.
inline std::set<Facetta::PolyEdgeS> foldedEdges(const Facetta::PolyHedronI& mesh, double degrees = 150.0) {
    std::map<Facetta::PolyEdgeS, Ids> faces;
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        for (std::size_t k = 0; k < ids.size(); ++k)
            faces[Facetta::PolyEdgeS(ids[k], ids[(k + 1) % ids.size()])].push_back(f);
    }
    std::set<Facetta::PolyEdgeS> out;
    const double limit = std::cos(degrees * std::numbers::pi / 180.0);
    for (const auto& [e, fs] : faces)
        if (fs.size() == 2 && normalOf(mesh, fs[0]).dot(normalOf(mesh, fs[1])) <= limit) out.insert(e);
    return out;
}

// Every directed edge once and its reverse present: closed and consistently
// oriented.
inline ::testing::AssertionResult closedAndOriented(const Facetta::PolyHedronI& mesh) {
    std::map<std::pair<std::int32_t, std::int32_t>, int> directed;
    for (const Ids& f : effectiveFaces(mesh))
        for (std::size_t k = 0; k < f.size(); ++k) ++directed[{f[k], f[(k + 1) % f.size()]}];
    for (const auto& [edge, count] : directed) {
        if (count != 1)
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << "-" << edge.second << " used " << count << " times";
        if (!directed.count({edge.second, edge.first}))
            return ::testing::AssertionFailure() << "boundary edge " << edge.first << "-" << edge.second;
    }
    return ::testing::AssertionSuccess();
}

// Edges with one face.
inline int borderEdgeCount(const Facetta::PolyHedronI& mesh) {
    std::map<Facetta::PolyEdgeS, int> count;
    for (const Ids& f : effectiveFaces(mesh))
        for (std::size_t k = 0; k < f.size(); ++k) ++count[Facetta::PolyEdgeS(f[k], f[(k + 1) % f.size()])];
    int n = 0;
    for (const auto& [e, c] : count) n += c == 1;
    return n;
}

using FacettaTestSinks::StopAfter;

struct SinkScope {
    explicit SinkScope(Facetta::PolyProgressManagerI* sink) { Facetta::setPolyProgressManager(sink); }
    ~SinkScope() { Facetta::setPolyProgressManager(nullptr); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

} // namespace foldcleantest
