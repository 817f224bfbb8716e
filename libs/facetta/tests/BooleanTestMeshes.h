#pragma once
// Closed, outward triangle meshes for the boolean checks and the boolean
// benchmark, as plain arrays without library types, so that our booleans,
// CGAL and manifold-3d are fed the same data: subdivided boxes, latitude and
// longitude spheres, a torus, a capped cylinder, a plate with a round through
// hole and a scan-like noisy sphere of irregular triangles. The operand pairs
// are placed in general position: turned by odd angles and moved by odd
// offsets, so that no faces are coplanar and no vertices coincide. Also the
// plain measures (signed volume, area, closedness) and the binary form the
// manifold-3d script reads.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace booltest {

using Vec3 = std::array<double, 3>;
using Tri = std::array<std::int32_t, 3>;

struct Solid {
    std::vector<Vec3> points;
    std::vector<Tri> triangles; // counter-clockwise seen from outside

    std::int32_t add(const Vec3& p) {
        points.push_back(p);
        return static_cast<std::int32_t>(points.size()) - 1;
    }
    // The quadrangle a, b, c, d (counter-clockwise from outside) as two
    // triangles, split along a-c or along b-d.
    void quad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, bool alongAC = true) {
        if (alongAC) {
            triangles.push_back({a, b, c});
            triangles.push_back({a, c, d});
        } else {
            triangles.push_back({a, b, d});
            triangles.push_back({b, c, d});
        }
    }
    // Turned about x, then y, then z (radians), about the origin.
    Solid& turn(double ax, double ay, double az) {
        for (Vec3& p : points) {
            const double y1 = p[1] * std::cos(ax) - p[2] * std::sin(ax), z1 = p[1] * std::sin(ax) + p[2] * std::cos(ax);
            const double x2 = p[0] * std::cos(ay) + z1 * std::sin(ay), z2 = -p[0] * std::sin(ay) + z1 * std::cos(ay);
            p = {x2 * std::cos(az) - y1 * std::sin(az), x2 * std::sin(az) + y1 * std::cos(az), z2};
        }
        return *this;
    }
    Solid& move(const Vec3& d) {
        for (Vec3& p : points)
            for (int k = 0; k < 3; ++k) p[static_cast<std::size_t>(k)] += d[static_cast<std::size_t>(k)];
        return *this;
    }
};

// ---- shapes -----------------------------------------------------------------

// Axis box from lo to hi, every side a grid of squares of about `step`.
inline Solid box(const Vec3& lo, const Vec3& hi, double step) {
    std::array<int, 3> n{};
    for (std::size_t a = 0; a < 3; ++a) n[a] = std::max(1, static_cast<int>(std::lround((hi[a] - lo[a]) / step)));
    Solid s;
    std::map<std::array<int, 3>, std::int32_t> ids;
    auto at = [&](const std::array<int, 3>& key) {
        const auto it = ids.find(key);
        if (it != ids.end()) return it->second;
        Vec3 p{};
        for (std::size_t a = 0; a < 3; ++a) p[a] = lo[a] + (hi[a] - lo[a]) * key[a] / n[a];
        return ids[key] = s.add(p);
    };
    for (std::size_t a = 0; a < 3; ++a) {
        // u, v, a is a right-handed frame: the cell (u, v) counter-clockwise
        // faces +a.
        const std::size_t u = (a + 1) % 3, v = (a + 2) % 3;
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < n[u]; ++i)
                for (int j = 0; j < n[v]; ++j) {
                    std::array<int, 3> k00{}, k10{}, k11{}, k01{};
                    k00[a] = k10[a] = k11[a] = k01[a] = side * n[a];
                    k00[u] = k01[u] = i;
                    k10[u] = k11[u] = i + 1;
                    k00[v] = k10[v] = j;
                    k01[v] = k11[v] = j + 1;
                    const bool diagonal = (i + j) % 2 == 0;
                    if (side == 1) s.quad(at(k00), at(k10), at(k11), at(k01), diagonal);
                    else s.quad(at(k00), at(k01), at(k11), at(k10), !diagonal);
                }
    }
    return s;
}

// A closed surface over latitude rings: north pole, rings 1 .. rings-1 of
// `segments` points at the polar angle and longitude `where` gives, south
// pole; radius(direction) scales each unit direction. split(points, a, b, c, d)
// picks the diagonal of the cell a, b, c, d between two rings: true for a-c.
template <class Where, class Radius, class Split>
Solid ringSurface(int rings, int segments, Where where, Radius radius, Split split) {
    Solid s;
    auto place = [&](double theta, double phi) {
        const Vec3 u{std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)};
        const double r = radius(u);
        return Vec3{r * u[0], r * u[1], r * u[2]};
    };
    const std::int32_t north = s.add(place(0.0, 0.0));
    std::vector<std::int32_t> ring(static_cast<std::size_t>(rings + 1) * static_cast<std::size_t>(segments));
    auto id = [&](int i, int j) -> std::int32_t& {
        return ring[static_cast<std::size_t>(i) * static_cast<std::size_t>(segments) +
                    static_cast<std::size_t>((j % segments + segments) % segments)];
    };
    for (int i = 1; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const auto [theta, phi] = where(i, j);
            id(i, j) = s.add(place(theta, phi));
        }
    const std::int32_t south = s.add(place(std::numbers::pi, 0.0));
    // Polar angle then longitude is counter-clockwise from outside.
    for (int j = 0; j < segments; ++j) {
        s.triangles.push_back({north, id(1, j), id(1, j + 1)});
        for (int i = 1; i + 1 < rings; ++i) {
            const std::int32_t a = id(i, j), b = id(i + 1, j), c = id(i + 1, j + 1), d = id(i, j + 1);
            s.quad(a, b, c, d, split(s.points, a, b, c, d));
        }
        s.triangles.push_back({id(rings - 1, j), south, id(rings - 1, j + 1)});
    }
    return s;
}

// Ring count of a latitude/longitude sphere of about n triangles with twice
// as many segments as rings (2 * segments * (rings - 1) triangles).
inline int ringsFor(std::size_t triangles) {
    return std::max(3, static_cast<int>(std::lround(std::sqrt(static_cast<double>(triangles) / 4.0))));
}

// Latitude/longitude sphere about the origin.
inline Solid uvSphere(double radius, int rings, int segments) {
    return ringSurface(
        rings, segments,
        [&](int i, int j) {
            return std::pair{std::numbers::pi * i / rings, 2.0 * std::numbers::pi * j / segments};
        },
        [&](const Vec3&) { return radius; },
        [](const std::vector<Vec3>&, std::int32_t a, std::int32_t, std::int32_t, std::int32_t) { return a % 2 == 0; });
}

inline Solid uvSphereWithTriangles(double radius, std::size_t triangles) {
    const int rings = ringsFor(triangles);
    return uvSphere(radius, rings, 2 * rings);
}

// A closed scan of a lumpy ball about the origin: unevenly spaced rings,
// every point moved along and across its ring, diagonals chosen at random,
// a smooth bulging of a few percent and a per-point radial noise of a tenth
// of the point spacing. The surface is star-shaped about the origin over a
// triangulation of the sphere whose triangles all turn the right way, so it
// never crosses itself.
inline Solid scanLike(double radius, std::size_t triangles, unsigned seed) {
    const int rings = ringsFor(triangles), segments = 2 * rings;
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    const double dTheta = std::numbers::pi / rings, dPhi = 2.0 * std::numbers::pi / segments;
    std::vector<double> theta(static_cast<std::size_t>(rings) + 1), phase(static_cast<std::size_t>(rings) + 1);
    for (int i = 0; i <= rings; ++i) {
        theta[static_cast<std::size_t>(i)] = (i + ((i > 0 && i < rings) ? 0.15 * unit(random) : 0.0)) * dTheta;
        phase[static_cast<std::size_t>(i)] = 0.25 * unit(random) * dPhi;
    }
    struct Wave {
        Vec3 direction;
        double frequency, shift, weight;
    };
    std::vector<Wave> waves;
    for (int k = 0; k < 6; ++k) {
        Vec3 d{unit(random), unit(random), unit(random)};
        const double l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) + 1e-9;
        waves.push_back({{d[0] / l, d[1] / l, d[2] / l}, 2.0 + 4.0 * std::abs(unit(random)), 3.0 * unit(random),
                         0.01 * (1.0 + std::abs(unit(random)))});
    }
    const double pointNoise = 0.1 * dTheta;
    // Whether the triangle turns counter-clockwise seen from outside (radial
    // scaling keeps the sign of the determinant of the corners).
    auto turnsOut = [](const std::vector<Vec3>& p, std::int32_t a, std::int32_t b, std::int32_t c) {
        const Vec3 &u = p[static_cast<std::size_t>(a)], &v = p[static_cast<std::size_t>(b)],
                   &w = p[static_cast<std::size_t>(c)];
        return u[0] * (v[1] * w[2] - v[2] * w[1]) - u[1] * (v[0] * w[2] - v[2] * w[0]) +
                   u[2] * (v[0] * w[1] - v[1] * w[0]) > 0.0;
    };
    return ringSurface(
        rings, segments,
        [&](int i, int j) {
            const double t = theta[static_cast<std::size_t>(i)] + 0.1 * dTheta * unit(random);
            const double p = (j + 0.2 * unit(random)) * dPhi + phase[static_cast<std::size_t>(i)];
            return std::pair{t, p};
        },
        [&](const Vec3& u) {
            double bulge = 1.0;
            for (const Wave& w : waves)
                bulge += w.weight *
                         std::sin(w.frequency * (u[0] * w.direction[0] + u[1] * w.direction[1] + u[2] * w.direction[2]) +
                                  w.shift);
            return radius * (bulge + pointNoise * unit(random));
        },
        [&](const std::vector<Vec3>& p, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
            // A random diagonal, unless it would fold a triangle over.
            const bool ac = unit(random) > 0.0;
            const bool acGood = turnsOut(p, a, b, c) && turnsOut(p, a, c, d);
            const bool bdGood = turnsOut(p, a, b, d) && turnsOut(p, b, c, d);
            return ac ? (acGood || !bdGood) : !bdGood;
        });
}

// Torus about the z axis: tube of radius r around the circle of radius big.
inline Solid torus(double big, double r, int around, int tube) {
    Solid s;
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            const double u = 2.0 * std::numbers::pi * i / around, v = 2.0 * std::numbers::pi * j / tube;
            s.add({(big + r * std::cos(v)) * std::cos(u), (big + r * std::cos(v)) * std::sin(u), r * std::sin(v)});
        }
    auto at = [&](int i, int j) { return static_cast<std::int32_t>((i % around) * tube + (j % tube)); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) s.quad(at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1), (i + j) % 2 == 0);
    return s;
}

// A body between two closed loops in the xy plane, inner(t) and outer(t) for
// t = 2 pi j / segments (counter-clockwise), from z = 0 to z = height: top and
// bottom are bands of `across` cells between the loops, the outer wall and
// (without a centre) the inner wall `up` cells high. With a centre instead of
// an inner loop the top and bottom close in a fan about the axis.
template <class Inner, class Outer>
Solid loopBody(Inner inner, Outer outer, bool hollow, int segments, int across, int up, double height) {
    Solid s;
    // ids[level][m][j]: level 0 bottom, 1 top; m = 0 inner loop .. across outer.
    std::vector<std::vector<std::vector<std::int32_t>>> face(
        2, std::vector<std::vector<std::int32_t>>(static_cast<std::size_t>(across) + 1,
                                                  std::vector<std::int32_t>(static_cast<std::size_t>(segments), -1)));
    std::vector<std::int32_t> centre(2, -1);
    for (int level = 0; level < 2; ++level) {
        const double z = level * height;
        if (!hollow) centre[static_cast<std::size_t>(level)] = s.add({0.0, 0.0, z});
        for (int m = hollow ? 0 : 1; m <= across; ++m)
            for (int j = 0; j < segments; ++j) {
                const double t = 2.0 * std::numbers::pi * j / segments;
                const double w = static_cast<double>(m) / across;
                const auto a = inner(t), b = outer(t);
                face[static_cast<std::size_t>(level)][static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] =
                    s.add({a[0] + w * (b[0] - a[0]), a[1] + w * (b[1] - a[1]), z});
            }
    }
    auto f = [&](int level, int m, int j) {
        return face[static_cast<std::size_t>(level)][static_cast<std::size_t>(m)][static_cast<std::size_t>(j % segments)];
    };
    // Top: outward then counter-clockwise faces +z; bottom reversed.
    for (int j = 0; j < segments; ++j) {
        if (!hollow) {
            s.triangles.push_back({centre[1], f(1, 1, j), f(1, 1, j + 1)});
            s.triangles.push_back({centre[0], f(0, 1, j + 1), f(0, 1, j)});
        }
        for (int m = hollow ? 0 : 1; m < across; ++m) {
            const bool diagonal = (m + j) % 2 == 0;
            s.quad(f(1, m, j), f(1, m + 1, j), f(1, m + 1, j + 1), f(1, m, j + 1), diagonal);
            s.quad(f(0, m, j), f(0, m, j + 1), f(0, m + 1, j + 1), f(0, m + 1, j), !diagonal);
        }
    }
    // A wall up the loop m: counter-clockwise then up faces away from the axis.
    auto wall = [&](int m, bool outward) {
        std::vector<std::vector<std::int32_t>> ids(static_cast<std::size_t>(up) + 1);
        for (int k = 0; k <= up; ++k)
            for (int j = 0; j < segments; ++j) {
                std::int32_t id;
                if (k == 0) id = f(0, m, j);
                else if (k == up) id = f(1, m, j);
                else {
                    Vec3 p = s.points[static_cast<std::size_t>(f(0, m, j))];
                    p[2] = height * k / up;
                    id = s.add(p);
                }
                ids[static_cast<std::size_t>(k)].push_back(id);
            }
        auto at = [&](int k, int j) { return ids[static_cast<std::size_t>(k)][static_cast<std::size_t>(j % segments)]; };
        for (int k = 0; k < up; ++k)
            for (int j = 0; j < segments; ++j) {
                const bool diagonal = (k + j) % 2 == 0;
                if (outward) s.quad(at(k, j), at(k, j + 1), at(k + 1, j + 1), at(k + 1, j), diagonal);
                else s.quad(at(k, j), at(k + 1, j), at(k + 1, j + 1), at(k, j + 1), !diagonal);
            }
    };
    wall(across, true);
    if (hollow) wall(0, false);
    return s;
}

// Capped cylinder about the z axis from z = 0 to height.
inline Solid cylinder(double radius, double height, int segments, int capRings, int up) {
    const auto none = [](double) { return std::array<double, 2>{0.0, 0.0}; };
    const auto circle = [radius](double t) { return std::array<double, 2>{radius * std::cos(t), radius * std::sin(t)}; };
    return loopBody(none, circle, false, segments, capRings, up, height);
}

// Square plate of half width `half` from z = 0 to thickness with a round hole
// of radius hole through it about the z axis. segments is rounded up to a
// multiple of 8 so that the plate's corners are points of the outer loop.
inline Solid plateWithHole(double half, double hole, double thickness, int segments, int across, int up) {
    segments = (segments + 7) / 8 * 8;
    const auto circle = [hole](double t) { return std::array<double, 2>{hole * std::cos(t), hole * std::sin(t)}; };
    const auto square = [half](double t) {
        const double c = std::cos(t), s = std::sin(t), l = half / std::max(std::abs(c), std::abs(s));
        return std::array<double, 2>{l * c, l * s};
    };
    return loopBody(circle, square, true, segments, across, up, thickness);
}

// ---- operand pairs ----------------------------------------------------------

struct SolidPair {
    std::string name;
    Solid a, b;
    double size = 1.0; // the larger edge of the pair's bounding box
};

inline double boxSize(const Solid& a, const Solid& b) {
    Vec3 lo{1e300, 1e300, 1e300}, hi{-1e300, -1e300, -1e300};
    for (const Solid* s : {&a, &b})
        for (const Vec3& p : s->points)
            for (std::size_t k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
    return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
}

inline SolidPair makePair(std::string name, Solid a, Solid b) {
    SolidPair p{std::move(name), std::move(a), std::move(b)};
    p.size = boxSize(p.a, p.b);
    return p;
}

// The pairs of the peer tests, each operand of 10 k to 20 k triangles.
// "boxes": a box and a smaller one turned, poking out of three of its sides.
inline SolidPair boxesPair() {
    return makePair("boxes", box({-0.5, -0.4, -0.45}, {0.5, 0.4, 0.45}, 0.03),
                    box({-0.35, -0.45, -0.3}, {0.35, 0.45, 0.3}, 0.024).turn(0.31, 0.23, 0.17).move({0.37, 0.21, 0.28}));
}
// "spheres": two latitude/longitude spheres, the second turned so that the
// poles do not line up.
inline SolidPair spheresPair() {
    return makePair("spheres", uvSphere(1.0, 70, 140),
                    uvSphere(0.8, 60, 120).turn(0.7, 0.4, 0.9).move({0.53, 0.29, 0.17}));
}
// "torus_cylinder": a slightly tilted cylinder through the tube of a torus.
inline SolidPair torusCylinderPair() {
    return makePair("torus_cylinder", torus(1.0, 0.35, 160, 48),
                    cylinder(0.2, 1.4, 96, 8, 40).move({0.0, 0.0, -0.7}).turn(0.13, -0.09, 0.05).move({0.97, 0.06, 0.013}));
}
// "plate_hole": a plate with a round through hole and a turned box across
// the hole's rim and the plate's edge.
inline SolidPair plateHolePair() {
    return makePair("plate_hole", plateWithHole(1.0, 0.4, 0.3, 192, 12, 8),
                    box({-0.25, -0.3, -0.2}, {1.3, 0.35, 0.5}, 0.03).turn(0.05, 0.07, 0.11).move({0.013, 0.021, 0.0}));
}

inline std::vector<SolidPair (*)()> peerPairs() { return {boxesPair, spheresPair, torusCylinderPair, plateHolePair}; }

// The benchmark's pairs: two spheres of about n triangles each, the second
// moved by half a radius, and two closed scans of lumpy balls likewise.
inline SolidPair benchSpheres(std::size_t triangles) {
    return makePair("spheres", uvSphereWithTriangles(1.0, triangles),
                    uvSphereWithTriangles(1.0, triangles).turn(0.37, 0.21, 0.11).move({0.5, 0.013, 0.007}));
}
inline SolidPair benchScans(std::size_t triangles) {
    return makePair("scans", scanLike(1.0, triangles, 11),
                    scanLike(1.0, triangles, 23).turn(0.29, 0.41, 0.17).move({0.5, 0.017, 0.011}));
}

// ---- plain measures ---------------------------------------------------------

// Signed volume and area of the triangles (positive volume for an outward
// closed surface), summed about the first point to keep the terms small.
struct Measures {
    double volume = 0.0;
    double area = 0.0;
};
inline Measures measure(const Solid& s) {
    Measures m;
    if (s.points.empty()) return m;
    const Vec3 o = s.points.front();
    for (const Tri& t : s.triangles) {
        Vec3 p[3];
        for (std::size_t k = 0; k < 3; ++k)
            for (std::size_t c = 0; c < 3; ++c) p[k][c] = s.points[static_cast<std::size_t>(t[k])][c] - o[c];
        const Vec3 e1{p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const Vec3 e2{p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        const Vec3 n{e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        m.area += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        m.volume += (p[0][0] * n[0] + p[0][1] * n[1] + p[0][2] * n[2]) / 6.0;
    }
    return m;
}

// Whether every directed edge is matched by exactly one opposite edge: a
// closed surface, consistently oriented, no edge shared by more than two
// faces.
inline bool closedAndConsistent(const Solid& s) {
    std::vector<std::pair<std::int32_t, std::int32_t>> forward, backward;
    forward.reserve(3 * s.triangles.size());
    backward.reserve(3 * s.triangles.size());
    for (const Tri& t : s.triangles)
        for (std::size_t k = 0; k < 3; ++k) {
            forward.emplace_back(t[k], t[(k + 1) % 3]);
            backward.emplace_back(t[(k + 1) % 3], t[k]);
        }
    std::sort(forward.begin(), forward.end());
    std::sort(backward.begin(), backward.end());
    if (std::adjacent_find(forward.begin(), forward.end()) != forward.end()) return false;
    return !s.triangles.empty() && forward == backward;
}

// ---- the binary form read by the manifold-3d script -------------------------

// Little-endian: uint32 point count, uint32 triangle count, the points as
// three float64 each, the triangles as three uint32 each.
inline bool writeSolid(const Solid& s, const std::filesystem::path& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const std::uint32_t counts[2] = {static_cast<std::uint32_t>(s.points.size()),
                                     static_cast<std::uint32_t>(s.triangles.size())};
    bool ok = std::fwrite(counts, sizeof counts, 1, f) == 1;
    ok = ok && (s.points.empty() || std::fwrite(s.points.data(), sizeof(Vec3), s.points.size(), f) == s.points.size());
    ok = ok && (s.triangles.empty() ||
                std::fwrite(s.triangles.data(), sizeof(Tri), s.triangles.size(), f) == s.triangles.size());
    return std::fclose(f) == 0 && ok;
}

} // namespace booltest
