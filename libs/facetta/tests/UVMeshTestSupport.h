#pragma once

// Helpers shared by the tests of the UV-parameterised mesh.

#include "PolyHedronTestSupport.h"

#include <facetta/ParameterizedPolyHedron.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyShellI.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <unordered_set>
#include <vector>

namespace FacettaUVTest {

using Facetta::ParameterizedPolyHedronI;
using Facetta::PolyEdgeS;
using Facetta::PolygonFaceS;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using UVMeshPtr = std::unique_ptr<ParameterizedPolyHedronI>;

// UV = (kScale x + island offset, kScale y): island i is shifted by kIslandGap i.
constexpr double kScale = 0.5;
constexpr double kIslandGap = 10.0;

// A grid of cols x rows unit squares in the plane z = 0, two triangles per
// square, starting at (x0, 0). Columns left of seamColumn form UV island
// `island`, the others island `island + 1` (a seam along x = x0 + seamColumn);
// seamColumn <= 0 or >= cols gives one island.
inline UVMeshPtr makeUVGrid(int cols, int rows, int seamColumn, double x0 = 0.0, int island = 0) {
    std::vector<Point3> points;
    auto id3 = [&](int i, int j) { return static_cast<std::int32_t>(j * (cols + 1) + i); };
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= cols; ++i) points.emplace_back(x0 + i, static_cast<double>(j), 0.0);
    const bool cut = seamColumn > 0 && seamColumn < cols;
    // UV vertices: island A columns 0..seam, island B columns seam..cols.
    std::vector<Point2> uvPoints;
    std::map<std::pair<int, int>, std::int32_t> uvIdA, uvIdB;
    const int lastA = cut ? seamColumn : cols;
    for (int j = 0; j <= rows; ++j)
        for (int i = 0; i <= lastA; ++i) {
            uvIdA[{i, j}] = static_cast<std::int32_t>(uvPoints.size());
            uvPoints.emplace_back(kScale * (x0 + i) + kIslandGap * island, kScale * j);
        }
    if (cut)
        for (int j = 0; j <= rows; ++j)
            for (int i = seamColumn; i <= cols; ++i) {
                uvIdB[{i, j}] = static_cast<std::int32_t>(uvPoints.size());
                uvPoints.emplace_back(kScale * (x0 + i) + kIslandGap * (island + 1), kScale * j);
            }
    std::vector<PolygonFaceS> faces, uvFaces;
    std::vector<std::int32_t> relation;
    for (int j = 0; j < rows; ++j)
        for (int i = 0; i < cols; ++i) {
            auto& uv = cut && i >= seamColumn ? uvIdB : uvIdA;
            const int corner[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            const int tris[2][3] = {{0, 1, 2}, {0, 2, 3}};
            for (const auto& t : tris) {
                faces.emplace_back(id3(corner[t[0]][0], corner[t[0]][1]), id3(corner[t[1]][0], corner[t[1]][1]),
                                   id3(corner[t[2]][0], corner[t[2]][1]));
                uvFaces.emplace_back(uv[{corner[t[0]][0], corner[t[0]][1]}], uv[{corner[t[1]][0], corner[t[1]][1]}],
                                     uv[{corner[t[2]][0], corner[t[2]][1]}]);
                relation.push_back(static_cast<std::int32_t>(relation.size()));
            }
        }
    UVMeshPtr mesh(Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvPoints, faces, uvFaces, relation));
    EXPECT_TRUE(mesh);
    return mesh;
}

inline Point2 uvOf(const ParameterizedPolyHedronI& mesh, std::int32_t uvVertex) {
    Point3 p;
    EXPECT_EQ(mesh.getUVPolyHedron()->getCoordinatesOfPoint(uvVertex, p), 0);
    return Point2(p[0], p[1]);
}

// The pairing rules between the 3D and the UV mesh, and the storage of both.
inline ::testing::AssertionResult uvSideIsConsistent(const ParameterizedPolyHedronI& mesh) {
    const Facetta::PolyHedronI& uv = *mesh.getUVPolyHedron();
    if (auto r = FacettaMeshTest::storageIsConsistent(*mesh.get3DPolyHedron()); !r) return r << " (3D mesh)";
    if (auto r = FacettaMeshTest::storageIsConsistent(uv); !r) return r << " (UV mesh)";
    std::map<std::int32_t, int> uses;
    std::map<std::int32_t, std::int32_t> standsAt;
    for (std::int32_t f = 0; f < mesh.getNumberOfFaceSlots(); ++f) {
        const std::int32_t u = mesh.getUVFaceId(f);
        if (!mesh.isEffectiveFace(f)) {
            if (u != -1) return ::testing::AssertionFailure() << "deleted face " << f << " keeps UV face " << u;
            continue;
        }
        if (u < 0) continue;
        if (!uv.isEffectiveFace(u))
            return ::testing::AssertionFailure() << "face " << f << " pairs with dead UV face " << u;
        ++uses[u];
        const PolygonFaceS& rec = *mesh.getPointerOfFace(f);
        const PolygonFaceS& uvRec = *uv.getPointerOfFace(u);
        if (rec.getNumberOfVertex() != uvRec.getNumberOfVertex())
            return ::testing::AssertionFailure() << "face " << f << " and UV face " << u << " differ in corners";
        for (int j = 0; j < rec.getNumberOfVertex(); ++j) {
            std::unordered_set<std::int32_t> set;
            mesh.getUVVertexIds(rec[j], set);
            if (!set.count(uvRec[j]))
                return ::testing::AssertionFailure()
                       << "UV vertex " << uvRec[j] << " of face " << f << " is missing at vertex " << rec[j];
            auto [it, fresh] = standsAt.emplace(uvRec[j], rec[j]);
            if (!fresh && it->second != rec[j])
                return ::testing::AssertionFailure()
                       << "UV vertex " << uvRec[j] << " stands at vertices " << it->second << " and " << rec[j];
        }
    }
    for (std::int32_t u = 0; u < uv.getNumberOfFaceSlots(); ++u)
        if (uv.isEffectiveFace(u) && uses[u] != 1)
            return ::testing::AssertionFailure() << "UV face " << u << " paired " << uses[u] << " times";
    const Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
    for (std::int32_t v = 0; v < cloud.getNumberOfPointSlots(); ++v) {
        std::unordered_set<std::int32_t> set;
        mesh.getUVVertexIds(v, set);
        for (std::int32_t u : set)
            if (!uv.getPointCloudI()->isEffectivePoint(u))
                return ::testing::AssertionFailure() << "vertex " << v << " keeps deleted UV vertex " << u;
    }
    return ::testing::AssertionSuccess();
}

// Seam edges found independently: 3D edges of paired faces whose UV edge is
// used by one UV face only.
inline std::set<PolyEdgeS> expectedSeams(const ParameterizedPolyHedronI& mesh) {
    const Facetta::PolyHedronI& uv = *mesh.getUVPolyHedron();
    std::map<PolyEdgeS, int> uvEdgeUse;
    std::map<PolyEdgeS, PolyEdgeS> uvTo3D;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        const std::int32_t u = mesh.getUVFaceId(f);
        if (u < 0) continue;
        const PolygonFaceS& rec = *mesh.getPointerOfFace(f);
        const PolygonFaceS& uvRec = *uv.getPointerOfFace(u);
        const int n = rec.getNumberOfVertex();
        for (int j = 0; j < n; ++j) {
            const PolyEdgeS e(uvRec[j], uvRec[(j + 1) % n]);
            ++uvEdgeUse[e];
            uvTo3D[e] = PolyEdgeS(rec[j], rec[(j + 1) % n]);
        }
    }
    std::set<PolyEdgeS> seams;
    for (const auto& [e, count] : uvEdgeUse)
        if (count == 1) seams.insert(uvTo3D[e]);
    return seams;
}

inline std::set<PolyEdgeS> seamsOf(const ParameterizedPolyHedronI& mesh) {
    std::unordered_set<PolyEdgeS> found;
    EXPECT_GE(mesh.getUVSeamEdges(found), 0);
    return std::set<PolyEdgeS>(found.begin(), found.end());
}

// UV islands found independently: paired faces joined through shared UV edges.
inline std::set<std::set<std::int32_t>> expectedIslands(const ParameterizedPolyHedronI& mesh) {
    const Facetta::PolyHedronI& uv = *mesh.getUVPolyHedron();
    std::vector<std::int32_t> parent(static_cast<std::size_t>(mesh.getNumberOfFaceSlots()));
    std::iota(parent.begin(), parent.end(), 0);
    auto find = [&](std::int32_t x) {
        while (parent[static_cast<std::size_t>(x)] != x) x = parent[static_cast<std::size_t>(x)];
        return x;
    };
    std::map<PolyEdgeS, std::int32_t> firstFace;
    std::vector<std::int32_t> paired;
    std::int32_t f = -1;
    while (mesh.getNextFace(f) == 0) {
        const std::int32_t u = mesh.getUVFaceId(f);
        if (u < 0) continue;
        paired.push_back(f);
        const PolygonFaceS& uvRec = *uv.getPointerOfFace(u);
        const int n = uvRec.getNumberOfVertex();
        for (int j = 0; j < n; ++j) {
            auto [it, fresh] = firstFace.emplace(PolyEdgeS(uvRec[j], uvRec[(j + 1) % n]), f);
            if (!fresh) parent[static_cast<std::size_t>(find(f))] = find(it->second);
        }
    }
    std::map<std::int32_t, std::set<std::int32_t>> groups;
    for (std::int32_t g : paired) groups[find(g)].insert(g);
    std::set<std::set<std::int32_t>> islands;
    for (auto& [root, faces] : groups) islands.insert(faces);
    return islands;
}

inline std::set<std::set<std::int32_t>> islandsOf(const ParameterizedPolyHedronI& mesh) {
    std::vector<Facetta::PolyShellI*> shells;
    EXPECT_GE(mesh.getUVShells(shells), 0);
    std::set<std::set<std::int32_t>> islands;
    for (Facetta::PolyShellI* s : shells) {
        std::vector<std::int32_t> faces;
        s->getAllFace(faces);
        if (!faces.empty()) islands.insert(std::set<std::int32_t>(faces.begin(), faces.end()));
        EXPECT_EQ(s->referPolyHedron(), &mesh);
        delete s;
    }
    return islands;
}

} // namespace FacettaUVTest
