#pragma once

// Shared pieces of the quality repair tests: closed meshes with injected
// defects, brute-force counts, the mesh read back by admesh from an STL file
// and the mesh handed to CGAL.

#include "PropertyTestShapes.h"

#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyProgressManagerI.h>

#include <admesh/stl.h>

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <unistd.h>
#include <unordered_set>
#include <vector>

namespace repairtest {

using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;
using proptest::CgalMesh;
using proptest::Kernel;
using Ids = std::vector<std::int32_t>;

// What admesh finds in the STL dump of the mesh: facets kept, facets it
// dropped as degenerate (two coinciding corners) and facets with a neighbour
// across each of their three edges.
struct AdmeshReport {
    int facets = 0;
    int degenerate = 0;
    int fullyConnected = 0;
};

inline AdmeshReport admeshReport(const Facetta::PolyHedronI& mesh) {
    AdmeshReport report;
    if (mesh.getNumberOfFaces() == 0) return report;
    static std::atomic<int> serial{0};
    const std::string path = (std::filesystem::path(::testing::TempDir()) /
                              ("repair-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".stl"))
                                 .string();
    Facetta::PolyHedronOperator::ExportToSTL(mesh, path, 1);
    stl_file stl{};
    std::string name = path;
    stl_open(&stl, name.data());
    EXPECT_EQ(stl_get_error(&stl), 0) << "admesh cannot read " << path;
    if (stl_get_error(&stl) == 0) {
        stl_check_facets_exact(&stl);
        report.facets = stl.stats.number_of_facets;
        report.degenerate = stl.stats.degenerate_facets;
        for (int i = 0; i < stl.stats.number_of_facets; ++i) {
            const stl_neighbors& n = stl.neighbors_start[i];
            if (n.neighbor[0] != -1 && n.neighbor[1] != -1 && n.neighbor[2] != -1) ++report.fullyConnected;
        }
    }
    stl_close(&stl);
    std::filesystem::remove(path);
    return report;
}

// The effective faces as a CGAL surface mesh; false when CGAL refuses a face
// (a repeated corner or an edge used three times in one direction).
inline bool toCgal(const Facetta::PolyHedronI& mesh, CgalMesh& sm) {
    sm.clear();
    std::map<std::int32_t, CgalMesh::Vertex_index> vertices;
    auto vertex = [&](std::int32_t v) {
        auto it = vertices.find(v);
        if (it != vertices.end()) return it->second;
        Point3 p;
        mesh.getCoordinatesOfPoint(v, p);
        return vertices[v] = sm.add_vertex(Kernel::Point_3(p[0], p[1], p[2]));
    };
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        std::vector<CgalMesh::Vertex_index> corners;
        for (std::int32_t v : ids) corners.push_back(vertex(v));
        if (sm.add_face(corners) == CgalMesh::null_face()) return false;
    }
    return true;
}

inline bool isClosedForCgal(const Facetta::PolyHedronI& mesh) {
    CgalMesh sm;
    return toCgal(mesh, sm) && CGAL::is_closed(sm);
}

// --- brute-force counts, straight from the face records and coordinates.

inline std::vector<Ids> facesOf(const Facetta::PolyHedronI& mesh) {
    std::vector<Ids> faces;
    Ids ids;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        mesh.getVerticesOfFace(f, ids, true);
        faces.push_back(ids);
    }
    return faces;
}

inline int repeatedTriangles(const Facetta::PolyHedronI& mesh) {
    int n = 0;
    for (const Ids& f : facesOf(mesh))
        if (f.size() == 3 && (f[0] == f[1] || f[1] == f[2] || f[0] == f[2])) ++n;
    return n;
}

// Triangles whose sorted corners equal those of an earlier triangle, by
// comparing every pair.
inline int duplicatedTriangles(const Facetta::PolyHedronI& mesh) {
    std::vector<std::array<std::int32_t, 3>> keys;
    for (const Ids& f : facesOf(mesh)) {
        if (f.size() != 3) continue;
        std::array<std::int32_t, 3> k{f[0], f[1], f[2]};
        std::sort(k.begin(), k.end());
        keys.push_back(k);
    }
    int n = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (keys[i] == keys[j]) {
                ++n;
                break;
            }
    return n;
}

inline double distance(const Facetta::PolyHedronI& mesh, std::int32_t a, std::int32_t b) {
    Point3 p, q;
    mesh.getCoordinatesOfPoint(a, p);
    mesh.getCoordinatesOfPoint(b, q);
    return (p - q).length();
}

inline int shortEdges(const Facetta::PolyHedronI& mesh, double threshold) {
    std::set<std::pair<std::int32_t, std::int32_t>> edges;
    for (const Ids& f : facesOf(mesh))
        for (std::size_t i = 0; i < f.size(); ++i) {
            const std::int32_t a = f[i], b = f[(i + 1) % f.size()];
            if (a != b) edges.emplace(std::max(a, b), std::min(a, b));
        }
    int n = 0;
    for (const auto& e : edges)
        if (distance(mesh, e.first, e.second) <= threshold) ++n;
    return n;
}

// Twice the area over the longest edge, from Heron's formula on the three lengths.
inline double heightOf(const Facetta::PolyHedronI& mesh, const Ids& f) {
    const double a = distance(mesh, f[1], f[2]), b = distance(mesh, f[2], f[0]), c = distance(mesh, f[0], f[1]);
    const double s = (a + b + c) / 2;
    const double area = std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
    return 2 * area / std::max({a, b, c});
}

// --- defects injected into a closed triangle mesh. Each picks faces whose
// corners no earlier pick touched, so that the repairs do not meet.
class DefectInjector {
public:
    DefectInjector(Facetta::PolyHedronI& mesh, unsigned seed) : m_mesh(mesh), m_random(seed) {}

    // A fresh face (a, b, c) none of whose corners was used before; -1 when none is left.
    std::int32_t pickFace(Ids& corners) {
        Ids all;
        m_mesh.getAllIdOfFace(all);
        std::shuffle(all.begin(), all.end(), m_random);
        for (std::int32_t f : all) {
            m_mesh.getVerticesOfFace(f, corners, true);
            if (corners.size() != 3) continue;
            bool fresh = true;
            for (std::int32_t v : corners) fresh = fresh && !m_used.count(v);
            if (!fresh) continue;
            // The ring around the corners stays apart too.
            for (std::int32_t v : corners) {
                Ids ring;
                m_mesh.getAdjacentVerticesOfVertex(v, ring);
                m_used.insert(ring.begin(), ring.end());
                m_used.insert(v);
            }
            return f;
        }
        return -1;
    }

    // A repeated triangle (a, a, b) laid on an edge of a picked face.
    void repeatedTriangle() {
        Ids c;
        ASSERT_GE(pickFace(c), 0);
        std::int32_t f = -1;
        ASSERT_EQ(m_mesh.createFace(Ids{c[0], c[0], c[1]}, f, -1), 0);
    }

    // A face (a, b, c) replaced by the pinched quadrangle (a, a, b, c).
    void pinchedQuadrangle() {
        Ids c;
        const std::int32_t face = pickFace(c);
        ASSERT_GE(face, 0);
        ASSERT_EQ(m_mesh.deleteFace(face, false, nullptr, true), 0);
        std::int32_t f = -1;
        ASSERT_EQ(m_mesh.createFace(Ids{c[0], c[0], c[1], c[2]}, f, -1), 0);
    }

    // A face (a, b, c) split at a point p next to a: the edge (a, p) is
    // short and (a, b, p), (c, a, p) are small faces.
    void shortEdge(double offset) {
        splitPickedFace([offset](const Point3& a, const Point3& b, const Point3& c) {
            return a + (b - a) * offset + (c - a) * offset;
        });
    }

    // A face (a, b, c) split at a point just inside the edge (a, b): the
    // triangle (a, b, p) is skewed.
    void skewedFace(double lift) {
        splitPickedFace([lift](const Point3& a, const Point3& b, const Point3& c) {
            const Point3 mid = (a + b) * 0.5;
            return mid + (c - mid) * lift;
        });
    }

    // copies reversed copies of a picked face, glued back to back.
    void duplicatedFace(int copies) {
        Ids c;
        ASSERT_GE(pickFace(c), 0);
        for (int k = 0; k < copies; ++k) {
            std::int32_t f = -1;
            ASSERT_EQ(m_mesh.createFace(Ids{c[0], c[2], c[1]}, f, -1), 0);
        }
    }

private:
    // A picked face (a, b, c) replaced by (a, b, p), (b, c, p) and (c, a, p)
    // around a new vertex p = place(a, b, c).
    template <class Place>
    void splitPickedFace(Place place) {
        Ids c;
        const std::int32_t face = pickFace(c);
        ASSERT_GE(face, 0);
        Point3 a, b, d;
        m_mesh.getCoordinatesOfPoint(c[0], a);
        m_mesh.getCoordinatesOfPoint(c[1], b);
        m_mesh.getCoordinatesOfPoint(c[2], d);
        std::int32_t v = -1, f = -1;
        ASSERT_EQ(m_mesh.createVertex(place(a, b, d), v, -1), 0);
        ASSERT_EQ(m_mesh.deleteFace(face, false, nullptr, true), 0);
        ASSERT_EQ(m_mesh.createFace(Ids{c[0], c[1], v}, f, -1), 0);
        ASSERT_EQ(m_mesh.createFace(Ids{c[1], c[2], v}, f, -1), 0);
        ASSERT_EQ(m_mesh.createFace(Ids{c[2], c[0], v}, f, -1), 0);
    }

    Facetta::PolyHedronI& m_mesh;
    std::mt19937 m_random;
    std::unordered_set<std::int32_t> m_used;
};

// A closed sphere of 1280 triangles with edges of about 0.1.
inline MeshPtr closedSphere() { return proptest::sphere(1.0, 3, Point3(0.1, -0.2, 0.3)).mesh(); }

// Installs a progress sink for the life of the object.
class SinkScope {
public:
    explicit SinkScope(Facetta::PolyProgressManagerI* sink) { Facetta::setPolyProgressManager(sink); }
    ~SinkScope() { Facetta::setPolyProgressManager(nullptr); }
    SinkScope(const SinkScope&) = delete;
    SinkScope& operator=(const SinkScope&) = delete;
};

} // namespace repairtest
