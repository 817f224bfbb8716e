#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include <facetta/FaceAttributeU.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/DAOMeshTAdapter.h>
#include <ioxen/EIoxenReturn.h>

#include "ModelTestMeshes.h"

using Ioxen::DAOMeshTAdapter;
using namespace ModelTest;

namespace {

OrbaneRemeshing::vertex_t vertex(float x, float y, float z, std::int64_t key, float grey = -1) {
    return {{x, y, z}, {grey, grey, grey}, key};
}

std::array<float, 4> colourOf(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Facetta::PointAttributeU value;
    value.fValue[0] = value.fValue[1] = value.fValue[2] = value.fValue[3] = -9;
    mesh.getPointCloudI()->getAttribute(v, 10001, value, true);
    return {value.fValue[0], value.fValue[1], value.fValue[2], value.fValue[3]};
}

std::int32_t materialOf(const Facetta::PolyHedronI& mesh, std::int32_t face) {
    Facetta::FaceAttributeU value;
    value.iValue = -99;
    mesh.getAttribute(face, 10002, value, true);
    return value.iValue;
}

void colour(Facetta::PolyHedronI& mesh, std::int32_t v, float r, float g, float b) {
    Facetta::PointAttributeU value;
    value.fValue[0] = r, value.fValue[1] = g, value.fValue[2] = b, value.fValue[3] = 1;
    ASSERT_GE(mesh.getPointCloudI()->setAttribute(v, 10001, value, true), 0);
}

void enableColours(Facetta::PolyHedronI& mesh) {
    Facetta::PointAttributeU white;
    white.fValue[0] = white.fValue[1] = white.fValue[2] = white.fValue[3] = 1;
    ASSERT_GE(mesh.getPointCloudI()->enableAttribute(10001, &white), 0);
}

} // namespace

// Keys name vertices whatever their order; colours where all three parts
// are 0 or more; faces coloured by their vertices marked -10000.
TEST(MeshTAdapter, ImportMeshT) {
    OrbaneRemeshing::mesh_t source;
    source.vertices = {vertex(0, 0, 0, 10, 0.5f), vertex(1, 0, 0, 20, 0.5f), vertex(0, 1, 0, 30)};
    source.faces = {{{30, 10, 20}}};
    Facetta::PolyHedronI* mesh = nullptr;
    ASSERT_EQ(DAOMeshTAdapter::ImportMeshT(source, mesh, true), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
    Facetta::PolygonFaceS face;
    ASSERT_EQ(mesh->getPolygonFace(0, face), 0);
    EXPECT_EQ((std::array<int, 4>{face[0], face[1], face[2], face[3]}), (std::array<int, 4>{2, 0, 1, 1}));
    EXPECT_EQ(colourOf(*mesh, 0), (std::array<float, 4>{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(colourOf(*mesh, 2), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(materialOf(*mesh, 0), -1);

    source.vertices[2].color[0] = source.vertices[2].color[1] = source.vertices[2].color[2] = 0;
    Facetta::PolyHedronI* coloured = nullptr;
    ASSERT_EQ(DAOMeshTAdapter::ImportMeshT(source, coloured, true), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned2(coloured);
    EXPECT_EQ(materialOf(*coloured, 0), -10000);
    Facetta::PolyHedronI* plain = nullptr;
    ASSERT_EQ(DAOMeshTAdapter::ImportMeshT(source, plain, false), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned3(plain);
    EXPECT_FALSE(plain->getPointCloudI()->isEnabledAttribute(10001));

    // Failures leave the caller's pointer alone.
    const struct {
        std::vector<OrbaneRemeshing::vertex_t> vertices;
        std::vector<OrbaneRemeshing::face_t> faces;
        int status;
    } broken[] = {
        {source.vertices, {{{30, 10, 40}}}, Ioxen::eIoxenKeyRepeated},
        {{vertex(0, 0, 0, 1), vertex(1, 0, 0, 1), vertex(0, 1, 0, 3)}, {{{1, 1, 3}}}, Ioxen::eIoxenKeyRepeated},
        {{}, {{{1, 2, 3}}}, Ioxen::eIoxenMissingInput},
        {source.vertices, {}, Ioxen::eIoxenMissingInput},
    };
    for (const auto& c : broken) {
        OrbaneRemeshing::mesh_t bad{c.faces, c.vertices};
        Facetta::PolyHedronI* untouched = owned.get();
        EXPECT_EQ(DAOMeshTAdapter::ImportMeshT(bad, untouched, true), c.status);
        EXPECT_EQ(untouched, owned.get());
    }
}

// Used vertices only, keyed id + 1, with their colours (-1 without);
// quadrangles as two triangles.
TEST(MeshTAdapter, ExportMeshT) {
    auto mesh = makeMesh({{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {Facetta::PolygonFaceS(1, 2, 3)});
    OrbaneRemeshing::mesh_t target;
    target.vertices = {vertex(5, 5, 5, 99)};
    ASSERT_EQ(DAOMeshTAdapter::ExportMeshT(*mesh, target), 0);
    ASSERT_EQ(target.vertices.size(), 3u);
    EXPECT_EQ(target.vertices[0].index, 2);
    EXPECT_EQ(target.vertices[2].index, 4);
    EXPECT_EQ(target.vertices[0].color[0], -1.0f);
    ASSERT_EQ(target.faces.size(), 1u);
    EXPECT_EQ((std::array<std::int64_t, 3>{target.faces[0].index[0], target.faces[0].index[1], target.faces[0].index[2]}),
              (std::array<std::int64_t, 3>{2, 3, 4}));

    auto square = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {quad(0, 1, 2, 3)});
    enableColours(*square);
    colour(*square, 2, 0.25f, 0.5f, 0.75f);
    ASSERT_EQ(DAOMeshTAdapter::ExportMeshT(*square, target), 0);
    ASSERT_EQ(target.faces.size(), 2u);
    EXPECT_EQ(target.faces[1].index[0], 1);
    EXPECT_EQ(target.faces[1].index[2], 4);
    EXPECT_EQ(target.vertices[2].color[1], 0.5f);
    EXPECT_EQ(target.vertices[0].color[0], 1.0f);

    // Back through the import: the same triangles and colours.
    Facetta::PolyHedronI* back = nullptr;
    ASSERT_EQ(DAOMeshTAdapter::ImportMeshT(target, back, true), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(back);
    EXPECT_EQ(back->getNumberOfFaces(), 2);
    EXPECT_EQ(colourOf(*back, 2), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}));

    auto empty = makeMesh({{0, 0, 0}}, {});
    EXPECT_EQ(DAOMeshTAdapter::ExportMeshT(*empty, target), Ioxen::eIoxenMissingInput);
}

// Colours come from the nearest source vertex within 0.2; farther vertices
// keep theirs; a source without colours changes nothing.
TEST(MeshTAdapter, ReColorVertices) {
    auto source = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {Facetta::PolygonFaceS(0, 1, 2)});
    auto destination = makeMesh({{0.05, 0, 0}, {1.3, 0, 0}, {0, 1.1, 0}, {0.5, 0.5, 0.3}},
                                {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(0, 3, 2)});
    EXPECT_EQ(DAOMeshTAdapter::reColorVertices(*source, *destination), Ioxen::eIoxenMissingInput);
    EXPECT_FALSE(destination->getPointCloudI()->isEnabledAttribute(10001));
    EXPECT_FALSE(destination->isEnabledAttribute(10002));

    enableColours(*source);
    colour(*source, 0, 1, 0, 0);
    colour(*source, 1, 0, 1, 0);
    colour(*source, 2, 0, 0, 1);
    ASSERT_EQ(DAOMeshTAdapter::reColorVertices(*source, *destination), 0);
    EXPECT_EQ(colourOf(*destination, 0), (std::array<float, 4>{1, 0, 0, 1}));
    EXPECT_EQ(colourOf(*destination, 1), (std::array<float, 4>{1, 1, 1, 1}));  // 0.3 away
    EXPECT_EQ(colourOf(*destination, 2), (std::array<float, 4>{0, 0, 1, 1}));
    EXPECT_EQ(colourOf(*destination, 3), (std::array<float, 4>{1, 1, 1, 1}));
    EXPECT_EQ(materialOf(*destination, 0), -10000);
    EXPECT_EQ(materialOf(*destination, 1), -10000);
}
