#pragma once
// Solids for the ear-clipping boolean tests: boxes, a capped cylinder and
// spheres with outward faces, and the checks of a boolean's result.

#include "HoleFillTestMeshes.h"
#include "SurfaceTestMeshes.h"
#include "ThicknessSolids.h"

#include <facetta/PolyBooleanI.h>
#include <facetta/PolyHedronI.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace booltest {

using bvhtest::MeshData;
using bvhtest::Point3;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

// The box from lo to hi, each side divided into about `cells` squares of the
// shorter length, faces outward.
inline MeshData box(const Point3& lo, const Point3& hi, int cells = 1) {
    thicknesstest::SolidBuilder s;
    const Point3 size = hi - lo;
    const int n = std::max(1, cells);
    const Point3 x(size[0], 0, 0), y(0, size[1], 0), z(0, 0, size[2]);
    s.grid(lo, y, x, n, n);     // bottom, -z
    s.grid(lo + z, x, y, n, n); // top, +z
    s.grid(lo, x, z, n, n);     // -y
    s.grid(lo + y, z, x, n, n); // +y
    s.grid(lo, z, y, n, n);     // -x
    s.grid(lo + x, y, z, n, n); // +x
    return s.mesh();
}

// Several solids as one mesh (their vertices kept apart).
inline MeshData join(const std::vector<MeshData>& parts) {
    MeshData all;
    for (const MeshData& m : parts) {
        const auto offset = static_cast<std::int32_t>(all.points.size());
        all.points.insert(all.points.end(), m.points.begin(), m.points.end());
        for (Facetta::PolygonFaceS f : m.faces) {
            for (int k = 0; k < 4; ++k) f[k] += offset;
            all.faces.push_back(f);
        }
    }
    return all;
}

// Prism about the axis through (cx, cy) from z0 to z1 with a regular
// `segments`-gon of circumradius r, capped by fans, faces outward.
inline MeshData cylinder(double cx, double cy, double r, double z0, double z1, int segments) {
    MeshData m;
    const double step = 2.0 * std::numbers::pi / segments;
    for (int i = 0; i < segments; ++i) {
        const double t = step * i + 0.1;
        m.points.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t), z0);
        m.points.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t), z1);
    }
    const auto bottom = static_cast<std::int32_t>(m.points.size());
    m.points.emplace_back(cx, cy, z0);
    m.points.emplace_back(cx, cy, z1);
    const std::int32_t top = bottom + 1;
    for (int i = 0; i < segments; ++i) {
        const std::int32_t a = 2 * i, b = 2 * ((i + 1) % segments);
        m.faces.emplace_back(a, b, b + 1);
        m.faces.emplace_back(a, b + 1, a + 1);
        m.faces.emplace_back(bottom, b, a);
        m.faces.emplace_back(top, a + 1, b + 1);
    }
    return m;
}

// Area of the prism's cross section.
inline double polygonArea(double r, int segments) {
    return 0.5 * segments * r * r * std::sin(2.0 * std::numbers::pi / segments);
}

// Torus about z: tube radius r around the circle of radius big, faces outward.
inline MeshData torus(double big, double r, int nu, int nv) {
    MeshData m;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
            m.points.emplace_back((big + r * std::cos(v)) * std::cos(u), (big + r * std::cos(v)) * std::sin(u),
                                  r * std::sin(v));
        }
    auto at = [&](int i, int j) { return static_cast<std::int32_t>((i % nu) * nv + (j % nv)); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            m.faces.emplace_back(at(i, j), at(i + 1, j), at(i + 1, j + 1));
            m.faces.emplace_back(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
    return m;
}

using HoleFillMeshes::closedAndOriented;
using HoleFillMeshes::signedVolume;

// Runs a boolean of the two meshes; the result or null.
struct BoolRun {
    int status = 0;
    MeshPtr result;
};

inline BoolRun runBoolean(const MeshData& a, const MeshData& b, int operation, double tolerance = 0.01) {
    MeshPtr meshA = a.build(), meshB = b.build();
    std::unique_ptr<Facetta::PolyBooleanI> boolean(Facetta::createPolyBoolean());
    boolean->setBasePolyHedron(meshA.get());
    boolean->setOperandPolyHedron(meshB.get());
    boolean->setOperation(operation);
    boolean->setTolerance(tolerance);
    Facetta::PolyHedronI* out = nullptr;
    BoolRun run;
    run.status = boolean->Execute(&out, nullptr);
    run.result.reset(out);
    return run;
}

} // namespace booltest
