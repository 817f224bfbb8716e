// Colour and UV transfer to the vertices and faces made by dividing faces.
#include "UVMeshTestSupport.h"
#include "boolean/PolyBoolean.h"

#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>
#include <unordered_set>
#include <vector>

namespace {

using Facetta::DividedFaceS;
using Facetta::PointAttributeU;
using Facetta::PolyBoolean;
using Facetta::PolyEdgeS;
using Facetta::PolyHedronI;
using FacettaMeshTest::MeshPtr;
using FacettaUVTest::Point2;
using FacettaUVTest::Point3;
using Colour = std::array<float, 4>;

constexpr std::int32_t kColour = 10001;
constexpr double kOnEdge = 1e-4;

std::int32_t addVertex(PolyHedronI& mesh, const Point3& p) {
    std::int32_t id = -1;
    EXPECT_EQ(mesh.createVertex(p, id, -1), 0);
    return id;
}

// Replaces nothing yet: adds the triangles and returns the record of the
// face they divide.
DividedFaceS divide(PolyHedronI& mesh, std::int32_t face, const std::vector<std::vector<std::int32_t>>& triangles) {
    DividedFaceS record;
    record.faceId = face;
    EXPECT_EQ(mesh.getVerticesOfFace(face, record.cornerIds, true), 0);
    for (const auto& t : triangles) {
        std::int32_t id = -1;
        EXPECT_EQ(mesh.createFace(t, id, face), 0);
        record.newFaces.push_back(id);
    }
    return record;
}

void colour(PolyHedronI& mesh, std::int32_t v, const Colour& c) {
    PointAttributeU a{};
    std::copy(c.begin(), c.end(), a.fValue);
    ASSERT_EQ(mesh.getPointCloudI()->setAttribute(v, kColour, a, true), 0);
}

void expectColour(const PolyHedronI& mesh, std::int32_t v, const Colour& expected) {
    PointAttributeU a{};
    ASSERT_EQ(mesh.getPointCloudI()->getAttribute(v, kColour, a, true), 0);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(a.fValue[c], expected[static_cast<std::size_t>(c)], 1e-6) << "channel " << c;
}

Colour mix(const std::vector<std::pair<float, Colour>>& parts) {
    Colour out{};
    for (const auto& [w, c] : parts)
        for (std::size_t k = 0; k < 4; ++k) out[k] += w * c[k];
    return out;
}

// Corners 0 (0,0), 1 (4,0), 2 (0,4), coloured; face 0.
MeshPtr colouredTriangle(const Colour& c0, const Colour& c1, const Colour& c2) {
    MeshPtr mesh = FacettaMeshTest::makeMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{0, 1, 2}});
    const PointAttributeU white{{1.0f, 1.0f, 1.0f, 1.0f}};
    EXPECT_EQ(mesh->getPointCloudI()->enableAttribute(kColour, &white), 0);
    colour(*mesh, 0, c0);
    colour(*mesh, 1, c1);
    colour(*mesh, 2, c2);
    return mesh;
}

TEST(PolyBooleanColorFaces, EdgeVerticesBlendAlongTheirEdge) {
    const Colour c0{0.0f, 0.2f, 1.0f, 1.0f}, c1{1.0f, 0.6f, 0.0f, 0.2f}, c2{0.4f, 1.0f, 0.4f, 0.6f};
    MeshPtr mesh = colouredTriangle(c0, c1, c2);
    // One segment from edge 1-0 (a quarter of the way from 1) to the middle
    // of edge 2-1.
    const std::int32_t a = addVertex(*mesh, {3, 0, 0});
    const std::int32_t b = addVertex(*mesh, {2, 2, 0});
    const DividedFaceS record = divide(*mesh, 0, {{a, 1, b}, {0, a, b}, {0, b, 2}});
    PolyBoolean::colorFaces({record}, {}, mesh.get(), kOnEdge);
    // From the larger id's colour towards the smaller's.
    expectColour(*mesh, a, mix({{0.75f, c1}, {0.25f, c0}}));
    expectColour(*mesh, b, mix({{0.5f, c2}, {0.5f, c1}}));
    expectColour(*mesh, 0, c0);
    expectColour(*mesh, 1, c1);
}

TEST(PolyBooleanColorFaces, InnerVertexBlendsTheCorners) {
    const Colour red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 0.25f};
    MeshPtr mesh = colouredTriangle(red, green, blue);
    const std::int32_t c = addVertex(*mesh, {4.0 / 3.0, 4.0 / 3.0, 0});
    const DividedFaceS record = divide(*mesh, 0, {{0, 1, c}, {1, 2, c}, {2, 0, c}});
    PolyBoolean::colorFaces({record}, {}, mesh.get(), kOnEdge);
    expectColour(*mesh, c, {1.0f / 3, 1.0f / 3, 1.0f / 3, 0.75f});
}

TEST(PolyBooleanColorFaces, PlainMeshIsLeftUnchanged) {
    auto build = [] {
        MeshPtr mesh = FacettaMeshTest::makeMesh({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}, {{0, 1, 2}});
        const std::int32_t a = addVertex(*mesh, {3, 0, 0});
        const std::int32_t c = addVertex(*mesh, {1, 1, 0});
        DividedFaceS record = divide(*mesh, 0, {{0, a, c}, {a, 1, c}, {1, 2, c}, {2, 0, c}});
        return std::make_pair(std::move(mesh), record);
    };
    auto [mesh, record] = build();
    auto [reference, unused] = build();
    PolyBoolean::colorFaces({record}, {}, mesh.get(), kOnEdge);
    EXPECT_TRUE(mesh->isEqual(reference.get()));
    EXPECT_FALSE(mesh->getPointCloudI()->isEnabledAttribute(kColour));
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfEffectivePoints(), 5);
    PolyBoolean::colorFaces({record}, {}, nullptr, kOnEdge);
}

// Two unit squares side by side, UV islands apart or one island. A vertex N is
// inserted in the middle of the edge between them (1-4), splitting face 0
// (0 1 4) and face 3 (1 5 4); face 1 (0 4 3) gets a vertex at its centroid.
TEST(PolyBooleanColorFaces, UVOfInsertedVertices) {
    using FacettaUVTest::kIslandGap;
    using FacettaUVTest::kScale;
    for (const bool seam : {true, false}) {
        SCOPED_TRACE(seam ? "edge on a UV seam" : "edge inside an island");
        FacettaUVTest::UVMeshPtr mesh = FacettaUVTest::makeUVGrid(2, 1, seam ? 1 : 0);
        ASSERT_TRUE(mesh);
        std::unordered_set<PolyEdgeS> seams;
        ASSERT_EQ(mesh->getUVSeamEdges(seams), 0);
        ASSERT_EQ(seams.count(PolyEdgeS(1, 4)) != 0, seam);

        const std::int32_t n = addVertex(*mesh, {1, 0.5, 0});
        const std::int32_t c = addVertex(*mesh, {1.0 / 3.0, 2.0 / 3.0, 0});
        const std::vector<DividedFaceS> records = {
            divide(*mesh, 0, {{0, 1, n}, {0, n, 4}}),
            divide(*mesh, 3, {{1, 5, n}, {n, 5, 4}}),
            divide(*mesh, 1, {{0, 4, c}, {4, 3, c}, {3, 0, c}}),
        };
        PolyBoolean::colorFaces(records, seams, mesh.get(), kOnEdge);

        // One UV vertex per side and no stray ones: face 3 sees n as an inner
        // vertex, since face 0 placed the shared edge first.
        EXPECT_EQ(mesh->getNumberOfUVVertices(n), seam ? 2 : 1);
        EXPECT_EQ(mesh->getNumberOfUVVertices(c), 1);
        const double right = seam ? kIslandGap : 0.0;
        auto uvAt = [&](std::int32_t face, std::int32_t vertex) {
            std::int32_t uvId = -1;
            Point2 uv(-1.0, -1.0);
            EXPECT_EQ(mesh->getUVVertexOfFace(face, vertex, uvId, uv), 0) << "face " << face << " vertex " << vertex;
            return uv;
        };
        for (const DividedFaceS& r : records)
            for (std::int32_t f : r.newFaces) EXPECT_GE(mesh->getUVFaceId(f), 0) << "face " << f;
        for (std::int32_t f : records[0].newFaces) {
            const Point2 uv = uvAt(f, n);
            EXPECT_NEAR(uv[0], kScale, 1e-12);
            EXPECT_NEAR(uv[1], kScale * 0.5, 1e-12);
        }
        for (std::int32_t f : records[1].newFaces) {
            const Point2 uv = uvAt(f, n);
            EXPECT_NEAR(uv[0], kScale + right, 1e-12);
            EXPECT_NEAR(uv[1], kScale * 0.5, 1e-12);
            // The corners keep their own island's UV.
            EXPECT_NEAR(uvAt(f, 5)[0], 2 * kScale + right, 1e-12);
        }
        for (std::int32_t f : records[2].newFaces) {
            const Point2 uv = uvAt(f, c);
            EXPECT_NEAR(uv[0], kScale / 3.0, 1e-12);
            EXPECT_NEAR(uv[1], kScale * 2.0 / 3.0, 1e-12);
        }

        for (const DividedFaceS& r : records) ASSERT_EQ(mesh->deleteFace(r.faceId, false, nullptr, true), 0);
        EXPECT_TRUE(FacettaUVTest::uvSideIsConsistent(*mesh));
        std::vector<std::int32_t> withoutUV;
        EXPECT_EQ(mesh->getFacesWithoutUV(withoutUV), 0);
        EXPECT_TRUE(withoutUV.empty());
    }
}

} // namespace
