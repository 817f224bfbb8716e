#pragma once

// Meshes with holes for the refinement and fairing tests of the hole filler:
// a flat grid, a closed box with a hole in its top and a latitude-longitude
// sphere without its polar cap, each with the hole loop running along the
// boundary edges of the faces around it.

#include "PolyHedronTestSupport.h"

#include <facetta/PolyHedronI.h>

#include <cmath>
#include <map>
#include <numbers>
#include <set>
#include <vector>

namespace HoleFillMeshes {

using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;

struct Holed {
    MeshPtr mesh;
    std::vector<std::int32_t> loop; // along the boundary edges of the faces around the hole
};

using FaceList = std::vector<std::vector<std::int32_t>>;

// The boundary loops of the faces, each along the faces' boundary edges.
inline std::vector<std::vector<std::int32_t>> boundaryLoops(const FaceList& faces) {
    std::set<std::pair<std::int32_t, std::int32_t>> directed;
    for (const auto& f : faces)
        for (std::size_t k = 0; k < f.size(); ++k) directed.insert({f[k], f[(k + 1) % f.size()]});
    std::map<std::int32_t, std::int32_t> next;
    for (const auto& [a, b] : directed)
        if (!directed.count({b, a})) next[a] = b;
    std::vector<std::vector<std::int32_t>> loops;
    while (!next.empty()) {
        std::vector<std::int32_t> loop;
        std::int32_t v = next.begin()->first;
        while (next.count(v)) {
            loop.push_back(v);
            const std::int32_t w = next[v];
            next.erase(v);
            v = w;
        }
        loops.push_back(loop);
    }
    return loops;
}

// The square [-half, half]^2 at z = 0 in cells of the given step, without the
// cells whose centre lies within radius of the origin.
inline Holed gridWithHole(double half, double step, double radius) {
    const int n = static_cast<int>(std::lround(2.0 * half / step));
    std::vector<Point3> points;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) points.emplace_back(-half + i * step, -half + j * step, 0.0);
    FaceList faces;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = -half + (i + 0.5) * step, y = -half + (j + 0.5) * step;
            if (std::hypot(x, y) < radius) continue;
            const std::int32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    Holed holed{FacettaMeshTest::makeMesh(points, faces), {}};
    for (auto& loop : boundaryLoops(faces))
        if (points[static_cast<std::size_t>(loop.front())].length() < half) holed.loop = loop;
    return holed;
}

// A closed box [0, sx] x [0, sy] x [0, sz] tiled in cells of about the given
// step, with the top cells inside the rectangle [hx0, hx1] x [hy0, hy1] left
// out. Outward orientation.
inline Holed boxWithHole(double sx, double sy, double sz, double step, double hx0, double hx1, double hy0,
                         double hy1) {
    std::vector<Point3> points;
    std::map<std::array<long, 3>, std::int32_t> index;
    auto vertex = [&](const Point3& p) {
        const std::array<long, 3> key{std::lround(p[0] * 1e6), std::lround(p[1] * 1e6), std::lround(p[2] * 1e6)};
        const auto it = index.find(key);
        if (it != index.end()) return it->second;
        points.push_back(p);
        return index[key] = static_cast<std::int32_t>(points.size() - 1);
    };
    FaceList faces;
    // One side: origin o, edge vectors u and v with u x v pointing outwards.
    auto side = [&](const Point3& o, const Point3& u, const Point3& v, bool top) {
        const int nu = std::max(1, static_cast<int>(std::lround(u.length() / step)));
        const int nv = std::max(1, static_cast<int>(std::lround(v.length() / step)));
        for (int j = 0; j < nv; ++j)
            for (int i = 0; i < nu; ++i) {
                const Point3 centre = o + u * ((i + 0.5) / nu) + v * ((j + 0.5) / nv);
                if (top && centre[0] > hx0 && centre[0] < hx1 && centre[1] > hy0 && centre[1] < hy1) continue;
                const std::int32_t a = vertex(o + u * (double(i) / nu) + v * (double(j) / nv));
                const std::int32_t b = vertex(o + u * (double(i + 1) / nu) + v * (double(j) / nv));
                const std::int32_t c = vertex(o + u * (double(i + 1) / nu) + v * (double(j + 1) / nv));
                const std::int32_t d = vertex(o + u * (double(i) / nu) + v * (double(j + 1) / nv));
                faces.push_back({a, b, c});
                faces.push_back({a, c, d});
            }
    };
    const Point3 X{sx, 0, 0}, Y{0, sy, 0}, Z{0, 0, sz}, O{0, 0, 0};
    side(O, Y, X, false);     // bottom, -z
    side(Z, X, Y, true);      // top, +z
    side(O, X, Z, false);     // y = 0, -y
    side(Y, Z, X, false);     // y = sy, +y
    side(O, Z, Y, false);     // x = 0, -x
    side(X, Y, Z, false);     // x = sx, +x
    Holed holed{FacettaMeshTest::makeMesh(points, faces), {}};
    const auto loops = boundaryLoops(faces);
    if (!loops.empty()) holed.loop = loops.front();
    return holed;
}

// The unit sphere in `segments` longitudes over rings of vertices at the given
// polar angles (ascending, radians from +z) and the south pole: the part above
// the first ring is the hole, whose loop has `segments` vertices.
inline Holed sphereWithoutCap(int segments, const std::vector<double>& ringAngles, double wave = 0.0,
                              int waves = 0) {
    std::vector<Point3> points;
    for (std::size_t r = 0; r < ringAngles.size(); ++r)
        for (int s = 0; s < segments; ++s) {
            const double phi = 2.0 * std::numbers::pi * s / segments;
            // The wave of the hole's edge fades out over the next rings.
            const double fade = std::max(0.0, 1.0 - static_cast<double>(r) / 8.0);
            const double theta = ringAngles[r] + wave * fade * std::sin(waves * phi);
            points.emplace_back(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
        }
    const std::int32_t south = static_cast<std::int32_t>(points.size());
    points.emplace_back(0.0, 0.0, -1.0);
    FaceList faces;
    const int rings = static_cast<int>(ringAngles.size());
    auto at = [&](int r, int s) { return static_cast<std::int32_t>(r * segments + (s % segments)); };
    for (int r = 0; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            faces.push_back({at(r, s), at(r + 1, s), at(r + 1, s + 1)});
            faces.push_back({at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        }
    for (int s = 0; s < segments; ++s) faces.push_back({at(rings - 1, s), south, at(rings - 1, s + 1)});
    Holed holed{FacettaMeshTest::makeMesh(points, faces), {}};
    const auto loops = boundaryLoops(faces);
    if (!loops.empty()) holed.loop = loops.front();
    return holed;
}

// Latitude bands of equal height pi / rings below the band edge nearest to
// capAngle; the edge of the hole may wave by `wave` radians, `waves` times
// round, fading out over the next eight rings.
inline Holed sphereWithoutCap(int segments, int rings, double capAngle, double wave = 0.0, int waves = 0) {
    const int first = std::max(1, static_cast<int>(std::lround(capAngle / std::numbers::pi * rings)));
    std::vector<double> angles;
    for (int r = first; r < rings; ++r) angles.push_back(std::numbers::pi * r / rings);
    return sphereWithoutCap(segments, angles, wave, waves);
}

// Rings graded away from the hole: the first band is `first` high, each next
// one `growth` times higher up to `largest`.
inline Holed gradedSphereWithoutCap(int segments, double capAngle, double first, double growth, double largest) {
    std::vector<double> angles{capAngle};
    double step = first;
    while (angles.back() + step < std::numbers::pi - 0.5 * step) {
        angles.push_back(angles.back() + step);
        step = std::min(largest, step * growth);
    }
    return sphereWithoutCap(segments, angles);
}

// Every undirected edge has exactly two faces and every directed edge occurs
// once: the surface is closed and consistently oriented.
inline ::testing::AssertionResult closedAndOriented(const Facetta::PolyHedronI& mesh) {
    std::map<std::pair<std::int32_t, std::int32_t>, int> directed;
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        for (std::size_t k = 0; k < ids.size(); ++k) ++directed[{ids[k], ids[(k + 1) % ids.size()]}];
    }
    for (const auto& [edge, count] : directed) {
        if (count != 1)
            return ::testing::AssertionFailure() << "edge " << edge.first << "-" << edge.second << " used " << count
                                                 << " times";
        if (!directed.count({edge.second, edge.first}))
            return ::testing::AssertionFailure() << "boundary edge " << edge.first << "-" << edge.second;
    }
    return ::testing::AssertionSuccess();
}

inline double signedVolume(const Facetta::PolyHedronI& mesh) {
    double volume = 0.0;
    std::int32_t f = -1;
    std::vector<std::int32_t> ids;
    while (mesh.getNextFace(f) == 0) {
        mesh.getVerticesOfFace(f, ids, true);
        Point3 p[4];
        for (std::size_t k = 0; k < ids.size(); ++k) mesh.getCoordinatesOfPoint(ids[k], p[k]);
        for (std::size_t k = 1; k + 1 < ids.size(); ++k) volume += p[0].dot(p[k].cross(p[k + 1])) / 6.0;
    }
    return volume;
}

// The vertices of the faces that do not lie on the loop.
inline std::vector<std::int32_t> patchVertices(const Facetta::PolyHedronI& mesh, const std::vector<std::int32_t>& faces,
                                               const std::vector<std::int32_t>& loop) {
    const std::set<std::int32_t> onLoop(loop.begin(), loop.end());
    std::set<std::int32_t> inner;
    std::vector<std::int32_t> ids;
    for (std::int32_t f : faces) {
        mesh.getVerticesOfFace(f, ids, false);
        for (std::int32_t v : ids)
            if (!onLoop.count(v)) inner.insert(v);
    }
    return {inner.begin(), inner.end()};
}

} // namespace HoleFillMeshes
