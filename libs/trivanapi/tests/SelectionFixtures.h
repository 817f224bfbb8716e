#pragma once
// Meshes and brute-force references for the selection tests.

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace seltest {

using Point3 = Numerix::PointT<double, 3>;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

struct MeshData {
    std::vector<Point3> points;
    std::vector<Facetta::PolygonFaceS> faces;

    MeshPtr build() const
    {
        std::vector<Point3> p = points;
        std::vector<Facetta::PolygonFaceS> f = faces;
        return MeshPtr(Facetta::PolyHedronFactory::createPolyHedron(p, f));
    }
    // Appends an n x n triangle grid of spacing h at origin o with a gentle
    // wave and a deterministic jitter, so that no vertex sits on a query edge.
    void addWavyGrid(int n, double h, const Point3& o)
    {
        const int base = static_cast<int>(points.size());
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                const double jx = 0.013 * std::sin(12.9898 * i + 78.233 * j);
                const double jy = 0.011 * std::cos(39.3468 * i + 11.135 * j);
                points.push_back(o + Point3(i * h + jx, j * h + jy, 0.3 * std::sin(0.7 * i) * std::cos(0.5 * j)));
            }
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                const int a = base + j * (n + 1) + i;
                faces.emplace_back(a, a + 1, a + n + 2);
                faces.emplace_back(a, a + n + 2, a + n + 1);
            }
    }
    // A flat nx x ny grid of squares split into triangles, spacing h, in the
    // plane spanned by u and v from o.
    void addFlatGrid(int nx, int ny, double h, const Point3& o, const Point3& u, const Point3& v)
    {
        const int base = static_cast<int>(points.size());
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i)
                points.push_back(o + u * (i * h) + v * (j * h));
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int a = base + j * (nx + 1) + i;
                faces.emplace_back(a, a + 1, a + nx + 2);
                faces.emplace_back(a, a + nx + 2, a + nx + 1);
            }
    }
    // A closed UV sphere of radius r at c, triangles only, outward.
    void addSphere(int rings, int segments, double r, const Point3& c)
    {
        const int base = static_cast<int>(points.size());
        const double pi = 3.14159265358979323846;
        points.push_back(c + Point3(0, 0, r));
        for (int i = 1; i < rings; ++i) {
            const double theta = pi * i / rings;
            for (int j = 0; j < segments; ++j) {
                const double phi = 2.0 * pi * (j + 0.37 * (i % 2)) / segments;
                points.push_back(c + Point3(r * std::sin(theta) * std::cos(phi), r * std::sin(theta) * std::sin(phi),
                                            r * std::cos(theta)));
            }
        }
        points.push_back(c + Point3(0, 0, -r));
        const int south = static_cast<int>(points.size()) - 1;
        auto at = [&](int i, int j) { return base + 1 + (i - 1) * segments + (j % segments); };
        for (int j = 0; j < segments; ++j)
            faces.emplace_back(base, at(1, j), at(1, j + 1));
        for (int i = 1; i + 1 < rings; ++i)
            for (int j = 0; j < segments; ++j) {
                faces.emplace_back(at(i, j), at(i + 1, j), at(i + 1, j + 1));
                faces.emplace_back(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            }
        for (int j = 0; j < segments; ++j)
            faces.emplace_back(south, at(rings - 1, j + 1), at(rings - 1, j));
    }
};

struct P2 {
    double x, y;
};

inline double orient(const P2& a, const P2& b, const P2& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline bool segmentsCross(const P2& a, const P2& b, const P2& c, const P2& d)
{
    const double d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

inline bool inPolygon(const P2& p, const std::vector<P2>& poly)
{
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > p.y) != (poly[j].y > p.y) &&
            p.x < (poly[j].x - poly[i].x) * (p.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

inline bool inTriangle(const P2& p, const P2* t)
{
    const double a = orient(t[0], t[1], p), b = orient(t[1], t[2], p), c = orient(t[2], t[0], p);
    return (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
}

// Classification of one projected triangle against a closed polygon or an
// open polyline: 0 outside, 1 wholly inside, 2 crossing the boundary.
inline int classify(const P2* tri, const std::vector<P2>& shape, bool closed)
{
    bool edgeCross = false;
    const std::size_t segments = closed ? shape.size() : shape.size() - 1;
    for (std::size_t s = 0; s < segments && !edgeCross; ++s)
        for (int k = 0; k < 3; ++k)
            if (segmentsCross(shape[s], shape[(s + 1) % shape.size()], tri[k], tri[(k + 1) % 3]))
                edgeCross = true;
    bool shapeVertexIn = false;
    for (const P2& p : shape)
        shapeVertexIn = shapeVertexIn || inTriangle(p, tri);
    if (!closed)
        return edgeCross || shapeVertexIn ? 2 : 0;
    int inside = 0;
    for (int k = 0; k < 3; ++k)
        inside += inPolygon(tri[k], shape) ? 1 : 0;
    if (inside == 3 && !edgeCross)
        return 1;
    return inside > 0 || edgeCross || shapeVertexIn ? 2 : 0;
}

// A view: 2D coordinates across the axis, parallel or from an eye.
struct View {
    Point3 axis, u, v;
    bool perspective = false;
    Point3 eye, planeOrigin;

    explicit View(Point3 a) : axis(a)
    {
        axis.normalize();
        u = std::fabs(axis[0]) < 0.9 ? Point3(1, 0, 0) : Point3(0, 1, 0);
        u = u - axis * u.dot(axis);
        u.normalize();
        v = axis.cross(u);
    }
    P2 map(const Point3& p) const
    {
        Point3 q = p;
        if (perspective) {
            const double t = (planeOrigin - eye).dot(axis) / (p - eye).dot(axis);
            q = eye + (p - eye) * t;
        }
        return {q.dot(u), q.dot(v)};
    }
};

struct Classes {
    std::vector<std::int32_t> inside, crossing; // ascending
};

inline Classes bruteForce(const Facetta::PolyHedronI& mesh, const View& view, const std::vector<P2>& shape,
                          bool closed)
{
    Classes c;
    for (std::int32_t f = 0; f < mesh.getNumberOfFaceSlots(); ++f) {
        if (!mesh.isEffectiveFace(f))
            continue;
        Facetta::PolygonFaceS rec;
        mesh.getPolygonFace(f, rec);
        P2 tri[3];
        for (int k = 0; k < 3; ++k) {
            Point3 p;
            mesh.getCoordinatesOfPoint(rec[k], p);
            tri[k] = view.map(p);
        }
        const int k = classify(tri, shape, closed);
        if (k == 1)
            c.inside.push_back(f);
        else if (k == 2)
            c.crossing.push_back(f);
    }
    return c;
}

inline std::vector<std::int32_t> unite(std::vector<std::int32_t> a, const std::vector<std::int32_t>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    std::sort(a.begin(), a.end());
    a.erase(std::unique(a.begin(), a.end()), a.end());
    return a;
}

inline std::vector<std::int32_t> sorted(std::vector<std::int32_t> a)
{
    std::sort(a.begin(), a.end());
    return a;
}

} // namespace seltest
