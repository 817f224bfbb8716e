#pragma once
// Closed meshes with one hole for the refine-and-fair rows, as plain arrays
// shared by our filler and the peer: a sphere without its polar cap and a
// capped cylinder with a long narrow slot. Each knows its surface, so that a
// patch can be measured against the surface it should continue.

#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace holefillbench {

using Vec3 = std::array<double, 3>;
using Triangle = std::array<int, 3>;

struct HoleShape {
    std::string name;
    std::vector<Vec3> points;
    std::vector<Triangle> faces;          // outward
    std::vector<int> loop;                // along the boundary edges of the faces around the hole
    std::function<double(const Vec3&)> offSurface; // distance of a point from the surface
};

// The loop along the boundary edges of the faces (the mesh has one hole).
inline std::vector<int> holeLoop(const std::vector<Triangle>& faces) {
    std::set<std::pair<int, int>> directed;
    for (const Triangle& f : faces)
        for (int k = 0; k < 3; ++k) directed.insert({f[k], f[(k + 1) % 3]});
    std::map<int, int> next;
    for (const auto& [a, b] : directed)
        if (!directed.count({b, a})) next[a] = b;
    std::vector<int> loop;
    if (next.empty()) return loop;
    int v = next.begin()->first;
    while (next.count(v)) {
        loop.push_back(v);
        const int w = next[v];
        next.erase(v);
        v = w;
    }
    return loop;
}

// The unit sphere in `segments` longitudes over rings at the given polar
// angles and the south pole, without the cap above the first ring.
inline HoleShape sphereWithoutCap(const std::string& name, int segments, const std::vector<double>& rings) {
    HoleShape s;
    s.name = name;
    for (double theta : rings)
        for (int k = 0; k < segments; ++k) {
            const double phi = 2.0 * std::numbers::pi * k / segments;
            s.points.push_back({std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta)});
        }
    const int south = static_cast<int>(s.points.size());
    s.points.push_back({0.0, 0.0, -1.0});
    const int n = static_cast<int>(rings.size());
    auto at = [&](int r, int k) { return r * segments + k % segments; };
    for (int r = 0; r + 1 < n; ++r)
        for (int k = 0; k < segments; ++k) {
            s.faces.push_back({at(r, k), at(r + 1, k), at(r + 1, k + 1)});
            s.faces.push_back({at(r, k), at(r + 1, k + 1), at(r, k + 1)});
        }
    for (int k = 0; k < segments; ++k) s.faces.push_back({at(n - 1, k), south, at(n - 1, k + 1)});
    s.loop = holeLoop(s.faces);
    s.offSurface = [](const Vec3& p) { return std::fabs(std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) - 1.0); };
    return s;
}

// The cap of 0.6 rad opened on a sphere of 30 equal latitude bands: the loop's
// edges are short beside the bands' height once there are many of them.
inline HoleShape bandedCap(int segments) {
    std::vector<double> rings;
    for (int r = 6; r < 30; ++r) rings.push_back(std::numbers::pi * r / 30);
    return sphereWithoutCap("cap", segments, rings);
}

// The same cap with bands as high as the loop's edges are long next to the
// hole, growing away from it: the patch has about the density of the ring.
inline HoleShape evenCap(int segments) {
    const double cap = std::numbers::pi * 6 / 30;
    const double edge = 2.0 * std::numbers::pi * std::sin(cap) / segments;
    std::vector<double> rings{cap};
    double step = edge;
    while (rings.back() + step < std::numbers::pi - 0.5 * step) {
        rings.push_back(rings.back() + step);
        step = std::min(0.1, step * 1.3);
    }
    return sphereWithoutCap("evencap", segments, rings);
}

// A cylinder of radius 1 along z, 64 segments round and rows 0.1 apart, closed
// by fans at both ends, with a slot four segments wide cut along it: the
// slot's loop has about `corners` vertices.
inline HoleShape slottedCylinder(int corners) {
    HoleShape s;
    s.name = "slot";
    const int segments = 64, width = 4, margin = 10;
    const int length = std::max(1, (corners - 2 * width) / 2);
    const int rows = length + 2 * margin + 1;
    const double pitch = 0.1;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < segments; ++k) {
            const double phi = 2.0 * std::numbers::pi * k / segments;
            s.points.push_back({std::cos(phi), std::sin(phi), r * pitch});
        }
    const int bottom = static_cast<int>(s.points.size());
    s.points.push_back({0.0, 0.0, 0.0});
    const int top = bottom + 1;
    s.points.push_back({0.0, 0.0, (rows - 1) * pitch});
    auto at = [&](int r, int k) { return r * segments + k % segments; };
    for (int r = 0; r + 1 < rows; ++r)
        for (int k = 0; k < segments; ++k) {
            if (k < width && r >= margin && r < margin + length) continue;
            s.faces.push_back({at(r, k), at(r, k + 1), at(r + 1, k + 1)});
            s.faces.push_back({at(r, k), at(r + 1, k + 1), at(r + 1, k)});
        }
    for (int k = 0; k < segments; ++k) {
        s.faces.push_back({bottom, at(0, k + 1), at(0, k)});
        s.faces.push_back({top, at(rows - 1, k), at(rows - 1, k + 1)});
    }
    s.loop = holeLoop(s.faces);
    s.offSurface = [](const Vec3& p) { return std::fabs(std::hypot(p[0], p[1]) - 1.0); };
    return s;
}

// A filled mesh's patch as the peers report it, and how it came out.
struct PatchReport {
    double seconds = 0.0;
    int status = 0;       // ours: the filler's status; peer: 0 faired, 1 not
    bool closed = false;  // every edge has two faces, oriented alike
    std::vector<Vec3> inner;          // patch vertices off the loop
    std::vector<std::array<Vec3, 3>> triangles; // patch faces
};

// Closed and consistently oriented: every directed edge once, with its twin.
inline bool closedAndOriented(const std::vector<Triangle>& faces) {
    std::set<std::pair<int, int>> directed;
    for (const Triangle& f : faces)
        for (int k = 0; k < 3; ++k)
            if (!directed.insert({f[k], f[(k + 1) % 3]}).second) return false;
    for (const auto& [a, b] : directed)
        if (!directed.count({b, a})) return false;
    return true;
}

} // namespace holefillbench
