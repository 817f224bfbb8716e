#pragma once
// Small meshes for the tree tests: a bumpy sphere of triangles, a noisy
// height field of (slightly non-planar) quadrangles, and tight clusters of
// tiny triangles with a few long slivers reaching across the whole box.

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace bvhtest {

using Point3 = Numerix::PointT<double, 3>;

struct MeshData {
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;

    std::unique_ptr<Facetta::PolyHedronI> build() const {
        std::vector<Point3> p = points;
        std::vector<Facetta::PolygonFaceS> f = faces;
        return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(p, f));
    }
};

inline MeshData bumpySphere(int rings, int segments, unsigned seed) {
    MeshData m;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> bump(0.9, 1.1);
    const double pi = 3.141592653589793;
    m.points.emplace_back(0.0, 0.0, 1.0);
    for (int r = 1; r < rings; ++r) {
        const double theta = pi * r / rings;
        for (int s = 0; s < segments; ++s) {
            const double phi = 2.0 * pi * s / segments, k = bump(rng);
            m.points.emplace_back(k * std::sin(theta) * std::cos(phi), k * std::sin(theta) * std::sin(phi),
                                  k * std::cos(theta));
        }
    }
    m.points.emplace_back(0.0, 0.0, -1.0);
    const int south = static_cast<int>(m.points.size()) - 1;
    auto at = [&](int r, int s) { return 1 + (r - 1) * segments + (s % segments); };
    for (int s = 0; s < segments; ++s) m.faces.emplace_back(0, at(1, s), at(1, s + 1));
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            m.faces.emplace_back(at(r, s), at(r + 1, s), at(r + 1, s + 1));
            m.faces.emplace_back(at(r, s), at(r + 1, s + 1), at(r, s + 1));
        }
    for (int s = 0; s < segments; ++s) m.faces.emplace_back(south, at(rings - 1, s + 1), at(rings - 1, s));
    return m;
}

// 101,760 triangles: the large mesh the tracers are checked on by plain
// passes over every face, made once.
inline const MeshData& largeSphere() {
    static const MeshData data = bumpySphere(160, 320, 11u);
    return data;
}

inline MeshData noisyQuadField(int n, unsigned seed) {
    MeshData m;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> noise(-0.3, 0.3);
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) m.points.emplace_back(i * 0.5, j * 0.5, std::sin(0.3 * i) + noise(rng));
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            Facetta::PolygonFaceS f;
            const int a = j * (n + 1) + i;
            f.mVtxId[0] = a;
            f.mVtxId[1] = a + 1;
            f.mVtxId[2] = a + n + 2;
            f.mVtxId[3] = a + n + 1;
            m.faces.push_back(f);
        }
    return m;
}

inline MeshData clusters(int count, int perCluster, unsigned seed) {
    MeshData m;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int c = 0; c < count; ++c) {
        const Point3 centre(100.0 * u(rng), 100.0 * u(rng), 100.0 * u(rng));
        for (int t = 0; t < perCluster; ++t) {
            const int base = static_cast<int>(m.points.size());
            const Point3 p(centre[0] + 0.5 * u(rng), centre[1] + 0.5 * u(rng), centre[2] + 0.5 * u(rng));
            for (int k = 0; k < 3; ++k) m.points.emplace_back(p[0] + 0.05 * u(rng), p[1] + 0.05 * u(rng), p[2] + 0.05 * u(rng));
            m.faces.emplace_back(base, base + 1, base + 2);
        }
    }
    for (int t = 0; t < 3; ++t) {  // slivers across the whole box
        const int base = static_cast<int>(m.points.size());
        m.points.emplace_back(-150.0, 10.0 * t, 0.0);
        m.points.emplace_back(150.0, 10.0 * t + 1.0, 0.0);
        m.points.emplace_back(150.0, 10.0 * t, 1.0);
        m.faces.emplace_back(base, base + 1, base + 2);
    }
    return m;
}

} // namespace bvhtest
