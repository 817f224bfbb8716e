#pragma once

// Meshes that pass through themselves, shared by the self-intersection
// cleaner tests and their CGAL peer: spheres and boxes crossing each other
// and a noisy scan-like strip whose cross-section loops over itself.

#include "PolyHedronTestSupport.h"

#include <facetta/PolyHedronI.h>

#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace sitest {

using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Ids = std::vector<std::int32_t>;

struct Soup {
    std::vector<Point3> points;
    std::vector<Ids> faces;

    MeshPtr mesh() const { return FacettaMeshTest::makeMesh(points, faces); }

    // The other soup's points and faces after this one's.
    void append(const Soup& other) {
        const std::int32_t base = static_cast<std::int32_t>(points.size());
        points.insert(points.end(), other.points.begin(), other.points.end());
        for (Ids f : other.faces) {
            for (std::int32_t& v : f) v += base;
            faces.push_back(f);
        }
    }
};

// Rotation about x, then y, then z by the given angles.
inline Point3 rotated(const Point3& p, double ax, double ay, double az) {
    const double y1 = p[1] * std::cos(ax) - p[2] * std::sin(ax), z1 = p[1] * std::sin(ax) + p[2] * std::cos(ax);
    const double x2 = p[0] * std::cos(ay) + z1 * std::sin(ay), z2 = -p[0] * std::sin(ay) + z1 * std::cos(ay);
    const double x3 = x2 * std::cos(az) - y1 * std::sin(az), y3 = x2 * std::sin(az) + y1 * std::cos(az);
    return Point3(x3, y3, z2);
}

// Subdivided icosahedron on a sphere, faces outward; 20 * 4^level faces. The
// angles turn it about its centre so that two spheres meet in general
// position.
inline Soup icosphere(int level, const Point3& centre, double radius, double ax = 0.0, double ay = 0.0,
                      double az = 0.0) {
    const double t = (1.0 + std::sqrt(5.0)) / 2.0;
    std::vector<Point3> p = {{-1, t, 0}, {1, t, 0}, {-1, -t, 0}, {1, -t, 0}, {0, -1, t}, {0, 1, t},
                             {0, -1, -t}, {0, 1, -t}, {t, 0, -1}, {t, 0, 1}, {-t, 0, -1}, {-t, 0, 1}};
    std::vector<std::array<std::int32_t, 3>> f = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                                  {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                                  {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                                  {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    for (Point3& q : p) q /= q.length();
    for (int l = 0; l < level; ++l) {
        std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> middle;
        auto mid = [&](std::int32_t a, std::int32_t b) {
            const auto key = std::minmax(a, b);
            const auto it = middle.find(key);
            if (it != middle.end()) return it->second;
            Point3 m = (p[static_cast<std::size_t>(a)] + p[static_cast<std::size_t>(b)]) * 0.5;
            m /= m.length();
            p.push_back(m);
            const std::int32_t id = static_cast<std::int32_t>(p.size() - 1);
            middle.emplace(key, id);
            return id;
        };
        std::vector<std::array<std::int32_t, 3>> next;
        for (const auto& tri : f) {
            const std::int32_t a = mid(tri[0], tri[1]), b = mid(tri[1], tri[2]), c = mid(tri[2], tri[0]);
            next.push_back({tri[0], a, c});
            next.push_back({tri[1], b, a});
            next.push_back({tri[2], c, b});
            next.push_back({a, b, c});
        }
        f.swap(next);
    }
    Soup s;
    for (const Point3& q : p) s.points.push_back(centre + rotated(q, ax, ay, az) * radius);
    for (const auto& tri : f) s.faces.push_back({tri[0], tri[1], tri[2]});
    return s;
}

// Axis-aligned box from lo to hi, faces outward.
inline Soup box(const Point3& lo, const Point3& hi) {
    Soup s;
    for (int v = 0; v < 8; ++v)
        s.points.emplace_back((v & 1) ? hi[0] : lo[0], (v & 2) ? hi[1] : lo[1], (v & 4) ? hi[2] : lo[2]);
    s.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
               {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return s;
}

// Two spheres as one mesh, crossing along one circle.
inline Soup crossingSpheres(int level) {
    Soup s = icosphere(level, Point3(0.0, 0.0, 0.0), 1.0, 0.1, 0.2, 0.3);
    s.append(icosphere(level, Point3(0.83, 0.31, 0.17), 0.8, 0.7, 0.4, 0.9));
    return s;
}

// A strip over (u, v) whose cross-section is a prolate trochoid: it loops
// over itself once per period, so that far-apart parts of the strip cross
// along lines in v. Scan noise moves every vertex a little; it is far too
// small to fold neighbouring faces onto each other.
inline Soup loopingStrip(int samplesU, int samplesV, int periods, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double span = 2.0 * std::numbers::pi * periods;
    const double du = span / samplesU, dv = 4.0 / samplesV;
    Soup s;
    for (int j = 0; j <= samplesV; ++j)
        for (int i = 0; i <= samplesU; ++i) {
            const double u = -0.4 + i * du;
            const double v = j * dv + 0.05 * std::sin(1.3 * u);
            const double x = u - 1.7 * std::sin(u) + 0.02 * du * noise(random);
            const double z = 1.0 - 1.7 * std::cos(u) + 0.02 * du * noise(random) + 0.1 * std::sin(0.7 * v);
            s.points.emplace_back(x, v + 0.02 * dv * noise(random), z);
        }
    const int row = samplesU + 1;
    for (int j = 0; j < samplesV; ++j)
        for (int i = 0; i < samplesU; ++i) {
            const std::int32_t a = j * row + i, b = a + 1, c = a + row + 1, d = a + row;
            if ((i + j) % 2 == 0) {
                s.faces.push_back({a, b, c});
                s.faces.push_back({a, c, d});
            } else {
                s.faces.push_back({a, b, d});
                s.faces.push_back({b, c, d});
            }
        }
    return s;
}

// Unordered face pairs, smaller id first.
using PairSet = std::set<std::pair<std::int32_t, std::int32_t>>;

} // namespace sitest
