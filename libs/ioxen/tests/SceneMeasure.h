#pragma once

#include <gtest/gtest.h>

#include <assimp/scene.h>

#include <facetta/PolyHedronI.h>

#include "ModelTestMeshes.h"

// Faces, box and volume of a mesh of ours or of a scene assimp read: what a
// written file and its reading back must agree on.
namespace ModelTest {

struct Measure {
    int faces = 0;
    Box box;
    double volume = 0;
};

inline Measure measure(const Facetta::PolyHedronI& mesh) {
    return {mesh.getNumberOfFaces(), boxOf(mesh), volumeOf(mesh)};
}

// The triangles of every mesh of the scene.
inline Measure measure(const aiScene& scene) {
    Measure m;
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        const aiMesh& mesh = *scene.mMeshes[i];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& face = mesh.mFaces[f];
            if (face.mNumIndices != 3) continue;
            ++m.faces;
            double p[3][3];
            for (int c = 0; c < 3; ++c) {
                const aiVector3D& v = mesh.mVertices[face.mIndices[c]];
                p[c][0] = v.x, p[c][1] = v.y, p[c][2] = v.z;
                m.box.add(p[c]);
            }
            m.volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) -
                         p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                         p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) / 6.0;
        }
    }
    return m;
}

inline void expectSame(const Measure& a, const Measure& b, double tolerance) {
    EXPECT_EQ(a.faces, b.faces);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(a.box.lo[i], b.box.lo[i], tolerance);
        EXPECT_NEAR(a.box.hi[i], b.box.hi[i], tolerance);
    }
    EXPECT_NEAR(a.volume, b.volume, tolerance * 10);
}

} // namespace ModelTest
