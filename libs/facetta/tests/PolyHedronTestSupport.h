#pragma once

// Small helpers shared by the mesh data model tests.

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedron.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolygonFaceS.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace FacettaMeshTest {

using Point3 = Numerix::PointT<double, 3>;
using MeshPtr = std::unique_ptr<Facetta::PolyHedronI>;

inline std::array<std::int32_t, 4> ids(const Facetta::PolygonFaceS& f) {
    return {f.mVtxId[0], f.mVtxId[1], f.mVtxId[2], f.mVtxId[3]};
}

inline Facetta::PolygonFaceS quad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    Facetta::PolygonFaceS f;
    f[0] = a;
    f[1] = b;
    f[2] = c;
    f[3] = d;
    return f;
}

// A 3D mesh over the given points with the given triangles (or quadrangles
// when four ids are given).
inline MeshPtr makeMesh(const std::vector<Point3>& points, const std::vector<std::vector<std::int32_t>>& faces) {
    MeshPtr mesh(Facetta::PolyHedronFactory::createPolyHedron(3, static_cast<int>(points.size())));
    EXPECT_TRUE(mesh);
    if (!mesh) return mesh;
    for (const Point3& p : points) {
        std::int32_t id = -1;
        EXPECT_EQ(mesh->createVertex(p, id, -1), 0);
    }
    for (const auto& f : faces) {
        std::int32_t id = -1;
        EXPECT_EQ(mesh->createFace(f, id, -1), 0);
    }
    return mesh;
}

// A strip of n squares, each split into two triangles, along x.
inline MeshPtr makeStrip(int squares) {
    std::vector<Point3> points;
    for (int i = 0; i <= squares; ++i) {
        points.emplace_back(i, 0.0, 0.0);
        points.emplace_back(i, 1.0, 0.0);
    }
    std::vector<std::vector<std::int32_t>> faces;
    for (int i = 0; i < squares; ++i) {
        const std::int32_t a = 2 * i, b = 2 * i + 2, c = 2 * i + 3, d = 2 * i + 1;
        faces.push_back({a, b, c});
        faces.push_back({a, c, d});
    }
    return makeMesh(points, faces);
}

// The storage invariants: every effective face stands once in the list of each
// of its vertices, which are effective; no list names a deleted face or a face
// that does not use the vertex.
inline ::testing::AssertionResult storageIsConsistent(const Facetta::PolyHedronI& meshI) {
    const auto* meshP = dynamic_cast<const Facetta::PolyHedron*>(&meshI);
    if (!meshP) return ::testing::AssertionFailure() << "not a PolyHedron";
    const Facetta::PolyHedron& mesh = *meshP;
    const Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
    const std::int32_t slots = mesh.getNumberOfFaceSlots();
    for (std::int32_t f = 0; f < slots; ++f) {
        if (!mesh.isEffectiveFace(f)) continue;
        const Facetta::PolygonFaceS& rec = *mesh.getPointerOfFace(f);
        for (int i = 0; i < rec.getNumberOfVertex(); ++i) {
            const std::int32_t v = rec.mVtxId[i];
            if (!cloud.isEffectivePoint(v))
                return ::testing::AssertionFailure() << "face " << f << " uses vertex " << v << " that is not effective";
            const Facetta::FaceIdList& list = mesh.facesOfVertex(v);
            if (std::count(list.begin(), list.end(), f) != 1)
                return ::testing::AssertionFailure() << "face " << f << " not listed once at vertex " << v;
        }
    }
    const std::int32_t points = cloud.getNumberOfPoints();
    for (std::int32_t v = 0; v < points; ++v) {
        for (std::int32_t f : mesh.facesOfVertex(v)) {
            if (!mesh.isEffectiveFace(f))
                return ::testing::AssertionFailure() << "vertex " << v << " lists face " << f << " that is not effective";
            const Facetta::PolygonFaceS& rec = *mesh.getPointerOfFace(f);
            if (std::find(rec.mVtxId, rec.mVtxId + 4, v) == rec.mVtxId + 4)
                return ::testing::AssertionFailure() << "vertex " << v << " lists face " << f << " that does not use it";
        }
    }
    if (mesh.getNumberOfFaces() + static_cast<int>(mesh.deletedFaces().size()) != slots)
        return ::testing::AssertionFailure() << "face count does not match the free slots";
    return ::testing::AssertionSuccess();
}

} // namespace FacettaMeshTest
