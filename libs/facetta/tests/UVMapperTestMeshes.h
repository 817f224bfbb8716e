#pragma once

// Fixtures and measures shared by the tests of the UV mappers: grids and a
// bumpy disc-like cap built in code, flip and distortion measures of a layout.

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/SubPolyS.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numeric>
#include <vector>

namespace FacettaUVMapperTest {

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;
using Triangles = std::vector<std::array<std::int32_t, 3>>;

struct TriMesh {
    std::vector<Point3> points;
    Triangles faces;
};

inline MeshPtr toMesh(TriMesh m) {
    std::vector<Facetta::PolygonFaceS> records;
    for (const auto& f : m.faces) records.emplace_back(f[0], f[1], f[2]);
    return MeshPtr(Facetta::PolyHedronFactory::createPolyHedron(m.points, records));
}

inline Facetta::SubPolyS allFaces(Facetta::PolyHedronI& mesh) {
    Facetta::SubPolyS region;
    region.mMasterSP = &mesh;
    mesh.getAllIdOfFace(region.mFaceIds);
    return region;
}

// cols x rows cells over [0, width] x [0, height], two triangles a cell,
// counter-clockwise seen from +z; z = height function of (x, y).
inline TriMesh grid(int cols, int rows, double width, double height,
                    const std::function<double(double, double)>& z = nullptr) {
    TriMesh m;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) {
            const double x = width * i / cols, y = height * j / rows;
            m.points.emplace_back(x, y, z ? z(x, y) : 0.0);
        }
    const auto id = [&](int i, int j) { return static_cast<std::int32_t>(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            m.faces.push_back({id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            m.faces.push_back({id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    return m;
}

// A dome over the unit disc with bumps, a centre and `rings` rings of
// `sectors` vertices with uneven radii and angles; counter-clockwise from +z.
inline TriMesh bumpyCap(int rings, int sectors, double bump = 0.06) {
    TriMesh d;
    const auto height = [&](double x, double y) {
        const double r2 = x * x + y * y;
        return 0.35 * (1.0 - r2) + bump * std::sin(4.0 * x) * std::cos(3.0 * y);
    };
    // The centre sits a little off the axis, less so on fine caps: a fixed
    // offset puts it outside the first ring, or lets the jagged first ring
    // of many sectors turn back as seen from it, and folds the centre fan.
    const double shift = std::min(1.0, 10.0 / rings) * std::min(1.0, 32.0 / sectors);
    d.points.emplace_back(0.02 * shift, -0.01 * shift, height(0.02 * shift, -0.01 * shift));
    for (int r = 1; r <= rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            const double t = 2.0 * M_PI * (s + 0.12 * std::sin(3.0 * s + r)) / sectors;
            const double radius = (r + 0.08 * std::cos(5.0 * s)) / rings;
            const double x = radius * std::cos(t), y = radius * std::sin(t);
            d.points.emplace_back(x, y, height(x, y));
        }
    const auto id = [&](int r, int s) { return static_cast<std::int32_t>(1 + (r - 1) * sectors + (s % sectors)); };
    for (int s = 0; s < sectors; ++s) d.faces.push_back({0, id(1, s), id(1, s + 1)});
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < sectors; ++s) {
            d.faces.push_back({id(r, s), id(r + 1, s), id(r + 1, s + 1)});
            d.faces.push_back({id(r, s), id(r + 1, s + 1), id(r, s + 1)});
        }
    return d;
}

inline double signedArea(const Point2& a, const Point2& b, const Point2& c) {
    return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

// Faces whose UV orientation differs from the majority (degenerate ones count).
// uvOf maps a mesh vertex id to its UV point.
inline int flippedFaces(const Triangles& faces, const std::function<Point2(std::int32_t)>& uvOf) {
    int positive = 0, negative = 0, degenerate = 0;
    for (const auto& f : faces) {
        const double a = signedArea(uvOf(f[0]), uvOf(f[1]), uvOf(f[2]));
        if (a > 1e-14) ++positive;
        else if (a < -1e-14) ++negative;
        else ++degenerate;
    }
    return std::min(positive, negative) + degenerate;
}

struct Distortion {
    double meanAngle = 0.0, maxAngle = 0.0; // |uv angle - 3D angle|, radians
    double meanArea = 0.0, maxArea = 0.0;   // |log(area ratio / global ratio)|
};

inline double cornerAngle(const Point3& a, const Point3& b, const Point3& c) {
    const Point3 u = b - a, v = c - a;
    return std::atan2(u.cross(v).length(), u.dot(v));
}
inline double cornerAngle(const Point2& a, const Point2& b, const Point2& c) {
    const double ux = b[0] - a[0], uy = b[1] - a[1], vx = c[0] - a[0], vy = c[1] - a[1];
    return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy);
}

inline Distortion distortion(const TriMesh& m, const std::function<Point2(std::int32_t)>& uvOf) {
    Distortion d;
    double area3 = 0.0, area2 = 0.0;
    std::vector<double> a3, a2;
    int corners = 0;
    for (const auto& f : m.faces) {
        const Point3 p[3] = {m.points[f[0]], m.points[f[1]], m.points[f[2]]};
        const Point2 q[3] = {uvOf(f[0]), uvOf(f[1]), uvOf(f[2])};
        for (int c = 0; c < 3; ++c) {
            const double e = std::fabs(cornerAngle(p[c], p[(c + 1) % 3], p[(c + 2) % 3]) -
                                       cornerAngle(q[c], q[(c + 1) % 3], q[(c + 2) % 3]));
            d.meanAngle += e, d.maxAngle = std::max(d.maxAngle, e), ++corners;
        }
        a3.push_back(0.5 * (p[1] - p[0]).cross(p[2] - p[0]).length());
        a2.push_back(std::fabs(signedArea(q[0], q[1], q[2])));
        area3 += a3.back(), area2 += a2.back();
    }
    d.meanAngle /= std::max(corners, 1);
    for (std::size_t k = 0; k < a3.size(); ++k) {
        const double e = std::fabs(std::log((a2[k] / area2) / (a3[k] / area3)));
        d.meanArea += e, d.maxArea = std::max(d.maxArea, e);
    }
    d.meanArea /= std::max<std::size_t>(a3.size(), 1);
    return d;
}

} // namespace FacettaUVMapperTest
