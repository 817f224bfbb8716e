#pragma once

// Shapes for the property tests, as plain point and triangle lists that
// become both a mesh of the library and a CGAL surface mesh; the property
// calculator of a mesh; a progress sink that records the checkpoints and can
// ask to stop.

#include "PolyHedronTestSupport.h"
#include "SurfaceTestMeshes.h"

#include <facetta/PolyLidS.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolyPropertyI.h>

#include <numerix/AABBT.h>

#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Surface_mesh.h>

#include <array>
#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <vector>

namespace proptest {

using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using Kernel = CGAL::Simple_cartesian<double>;
using CgalMesh = CGAL::Surface_mesh<Kernel::Point_3>;

using Calculator = std::unique_ptr<Facetta::PolyPropertyI>;
inline Calculator calculator(const Facetta::PolyHedronI& mesh) {
    return Calculator(Facetta::createPolyProperty(mesh));
}

inline const Numerix::AABBT<double, 3> kEmptyBox = Numerix::AABBT<double, 3>::emptyBox();

struct Shape {
    std::vector<Point3> points;
    std::vector<std::vector<std::int32_t>> faces;

    MeshPtr mesh() const { return FacettaMeshTest::makeMesh(points, faces); }

    CgalMesh cgal() const {
        CgalMesh sm;
        std::vector<CgalMesh::Vertex_index> v;
        for (const Point3& p : points) v.push_back(sm.add_vertex(Kernel::Point_3(p[0], p[1], p[2])));
        for (const auto& f : faces) sm.add_face(v[f[0]], v[f[1]], v[f[2]]);
        return sm;
    }

    // Appends another shape's points and faces.
    Shape& add(const Shape& other) {
        const auto base = static_cast<std::int32_t>(points.size());
        points.insert(points.end(), other.points.begin(), other.points.end());
        for (auto f : other.faces) {
            for (auto& id : f) id += base;
            faces.push_back(f);
        }
        return *this;
    }

    // Without the faces the predicate picks (by their corners), unused points dropped.
    Shape without(const std::function<bool(const Point3&, const Point3&, const Point3&)>& drop) const {
        Shape out;
        std::vector<std::int32_t> remap(points.size(), -1);
        for (const auto& f : faces) {
            if (drop(points[f[0]], points[f[1]], points[f[2]])) continue;
            std::vector<std::int32_t> g;
            for (std::int32_t id : f) {
                if (remap[id] < 0) {
                    remap[id] = static_cast<std::int32_t>(out.points.size());
                    out.points.push_back(points[id]);
                }
                g.push_back(remap[id]);
            }
            out.faces.push_back(g);
        }
        return out;
    }
};

// Axis-aligned cube of the given edge from the corner, faces outward; the
// first two triangles are the bottom (z = corner z), the next two the top.
inline Shape cube(double edge = 1.0, const Point3& corner = Point3(0, 0, 0)) {
    Shape s;
    for (int v = 0; v < 8; ++v) s.points.push_back(corner + Point3(v & 1, (v >> 1) & 1, (v >> 2) & 1) * edge);
    s.faces = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
               {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    return s;
}

// The cube without its top (faces 2 and 3).
inline Shape openCube() {
    Shape s = cube();
    s.faces.erase(s.faces.begin() + 2, s.faces.begin() + 4);
    return s;
}

inline Shape sphere(double radius, int level, const Point3& centre) {
    const bvhtest::MeshData m = surftest::icoSphere(radius, level, centre);
    Shape s;
    s.points = m.points;
    for (const auto& f : m.faces) s.faces.push_back({f[0], f[1], f[2]});
    return s;
}

// Torus about z with tube radius r around the circle of radius big, faces outward.
inline Shape torus(double big, double r, int nu, int nv, const Point3& centre) {
    Shape s;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            const double u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
            s.points.push_back(centre + Point3((big + r * std::cos(v)) * std::cos(u),
                                               (big + r * std::cos(v)) * std::sin(u), r * std::sin(v)));
        }
    auto at = [&](int i, int j) { return static_cast<std::int32_t>((i % nu) * nv + (j % nv)); };
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            s.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            s.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    return s;
}

// The CGAL mesh of the shape with each loop closed by the fan of its lid:
// triangles (centre, p[i+1], p[i]).
inline CgalMesh closedByLids(const Shape& shape, const std::vector<std::vector<std::int32_t>>& loops,
                             const std::vector<Facetta::PolyLidS>& lids) {
    CgalMesh sm = shape.cgal();
    for (std::size_t l = 0; l < loops.size(); ++l) {
        const Point3& c = lids[l].center;
        const auto centre = sm.add_vertex(Kernel::Point_3(c[0], c[1], c[2]));
        const auto& ids = loops[l];
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const CgalMesh::Vertex_index a(static_cast<CgalMesh::size_type>(ids[(i + 1) % ids.size()]));
            const CgalMesh::Vertex_index b(static_cast<CgalMesh::size_type>(ids[i]));
            sm.add_face(centre, a, b);
        }
    }
    return sm;
}

// Records the checkpoints; asks to stop from the given checkStopRequest call
// on (counting from 0; -1 never).
class RecordingSink final : public Facetta::PolyProgressManagerI {
public:
    explicit RecordingSink(int stopFrom = -1) : m_stopFrom(stopFrom) {}
    void updateProgress(int percent) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_percents.push_back(percent);
    }
    bool checkStopRequest() override {
        const int call = m_calls.fetch_add(1);
        return m_stopFrom >= 0 && call >= m_stopFrom;
    }
    bool checkCancel(bool) override { return false; }
    void updateModel(const Facetta::PolyHedronI*, bool) override {}
    bool isUpdateTime() override { return false; }

    int calls() const { return m_calls.load(); }
    std::vector<int> percents() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_percents;
    }

private:
    int m_stopFrom;
    std::atomic<int> m_calls{0};
    mutable std::mutex m_mutex;
    std::vector<int> m_percents;
};

inline Point3 toPoint(const Kernel::Point_3& p) { return Point3(p.x(), p.y(), p.z()); }

// |a - b| within rel times the scale (at least 1).
inline ::testing::AssertionResult near(double a, double b, double rel, double scale = 0.0) {
    const double tol = rel * std::max({1.0, std::abs(b), scale});
    if (std::abs(a - b) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << a << " vs " << b << " (tolerance " << tol << ")";
}
inline ::testing::AssertionResult near(const Point3& a, const Point3& b, double rel, double scale) {
    for (int k = 0; k < 3; ++k)
        if (!near(a[k], b[k], rel, scale)) return near(a[k], b[k], rel, scale) << " at axis " << k;
    return ::testing::AssertionSuccess();
}

} // namespace proptest
