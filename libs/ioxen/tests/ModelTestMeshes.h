#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <numerix/PointT.h>
#include <numerix/ProgressManagerI.h>

// Meshes, measures and file bytes shared by the model and format tests.
namespace ModelTest {

using Point3 = Numerix::PointT<double, 3>;

inline std::unique_ptr<Facetta::PolyHedronI> makeMesh(std::vector<Point3> points,
                                                      std::vector<Facetta::PolygonFaceS> faces) {
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

inline Facetta::PolygonFaceS quad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    Facetta::PolygonFaceS f(a, b, c);
    f[3] = d;
    return f;
}

// Closed box [x0, x1] x [y0, y1] x [z0, z1] of 12 triangles, outward.
inline std::unique_ptr<Facetta::PolyHedronI> makeBox(double x0, double y0, double z0, double x1, double y1,
                                                     double z1) {
    std::vector<Point3> p = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                             {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    const int t[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::vector<Facetta::PolygonFaceS> f;
    for (const auto& tri : t) f.emplace_back(tri[0], tri[1], tri[2]);
    return makeMesh(p, f);
}

// Closed, irregular octahedron-like solid with coordinates that are not
// exact in binary.
inline std::unique_ptr<Facetta::PolyHedronI> makeDiamond() {
    std::vector<Point3> p = {{0.1, 0.2, 2.3}, {1.7, 0.3, 0.4}, {0.2, 1.9, 0.1},
                             {-1.3, 0.1, 0.3}, {0.3, -1.1, 0.2}, {0.1, 0.1, -1.7}};
    const int t[8][3] = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}, {5, 2, 1}, {5, 3, 2}, {5, 4, 3}, {5, 1, 4}};
    std::vector<Facetta::PolygonFaceS> f;
    for (const auto& tri : t) f.emplace_back(tri[0], tri[1], tri[2]);
    return makeMesh(p, f);
}

struct Box {
    double lo[3] = {1e300, 1e300, 1e300};
    double hi[3] = {-1e300, -1e300, -1e300};
    void add(const double* p) {
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], p[i]);
            hi[i] = std::max(hi[i], p[i]);
        }
    }
};

// Box of the vertices the faces use.
inline Box boxOf(const Facetta::PolyHedronI& mesh) {
    Box box;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        const Facetta::PolygonFaceS* face = mesh.getPointerOfFace(f);
        for (int c = 0; c < face->getNumberOfVertex(); ++c) box.add(mesh.getPointerOfPoint((*face)[c]));
    }
    return box;
}

// Signed volume by the divergence theorem (quadrangles as two triangles).
inline double volumeOf(const Facetta::PolyHedronI& mesh) {
    double volume = 0;
    const auto tet = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        const double* p = mesh.getPointerOfPoint(a);
        const double* q = mesh.getPointerOfPoint(b);
        const double* r = mesh.getPointerOfPoint(c);
        volume += (p[0] * (q[1] * r[2] - q[2] * r[1]) - p[1] * (q[0] * r[2] - q[2] * r[0]) +
                   p[2] * (q[0] * r[1] - q[1] * r[0])) / 6.0;
    };
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        const Facetta::PolygonFaceS& face = *mesh.getPointerOfFace(f);
        tet(face[0], face[1], face[2]);
        if (face.isTetragon()) tet(face[0], face[2], face[3]);
    }
    return volume;
}

// Binary STL bytes: an 80-byte header, the count and one record per triangle.
inline std::string binaryStl(const std::string& header, std::uint32_t count,
                             const std::vector<std::array<float, 9>>& triangles) {
    std::string bytes = header;
    bytes.resize(80, '\0');
    char c[4];
    std::memcpy(c, &count, 4);
    bytes.append(c, 4);
    for (const auto& t : triangles) {
        char record[50] = {};
        std::memcpy(record + 12, t.data(), 36);
        bytes.append(record, 50);
    }
    return bytes;
}

// Text STL facet block.
inline std::string textFacet(const std::string& a, const std::string& b, const std::string& c) {
    return "facet normal 0 0 1\n outer loop\n  vertex " + a + "\n  vertex " + b + "\n  vertex " + c +
           "\n endloop\nendfacet\n";
}

// A progress object that asks to stop from its first question on.
class StopAtOnce : public ProgressManagerI {
public:
    void updateProgress(int) override {}
    bool checkStopRequest() override {
        ++questions;
        return true;
    }
    int questions = 0;
};

inline int effectiveVertices(const Facetta::PolyHedronI& mesh) {
    return mesh.getPointCloudI()->getNumberOfEffectivePoints();
}

} // namespace ModelTest
