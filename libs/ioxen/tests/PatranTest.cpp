// PATRAN neutral files: packets to vertices, faces and the property attribute.
#include <ioxen/CDAOPatranAdapter.h>

#include <facetta/FaceAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "MeshSnapshot.h"
#include "ModelTestMeshes.h"

using Ioxen::CDAOPatranAdapter;

namespace {

const std::filesystem::path kData = std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "patran";

std::unique_ptr<Facetta::PolyHedronI> readFile(const char* name) {
    Facetta::PolyHedronI* mesh = nullptr;
    EXPECT_EQ(CDAOPatranAdapter::ImportFile(mesh, (kData / name).wstring().c_str()), 0) << name;
    return std::unique_ptr<Facetta::PolyHedronI>(mesh);
}

TEST(PatranRead, IdsKeptWithGaps) {
    auto mesh = readFile("plate.pat");
    ASSERT_TRUE(mesh);
    const Facetta::PointCloudI& cloud = *mesh->getPointCloudI();
    // Node ids 1, 2, 3, 4, 7 and 10: eleven slots, the others deleted.
    EXPECT_EQ(cloud.getNumberOfPointSlots(), 11);
    for (int v = 0; v <= 10; ++v)
        EXPECT_EQ(cloud.isEffectivePoint(v), v == 1 || v == 2 || v == 3 || v == 4 || v == 7 || v == 10) << v;
    Facetta::PolyHedronI::Point3 p;
    ASSERT_EQ(mesh->getCoordinatesOfPoint(10, p), 0);
    EXPECT_EQ(p[0], 2.0);

    // Element 1 a triangle, element 3 a quadrangle split into two triangles.
    EXPECT_EQ(mesh->getNumberOfFaces(), 3);
    std::vector<std::int32_t> ids;
    ASSERT_EQ(mesh->getVerticesOfFace(1, ids, true), 0);
    EXPECT_EQ(ids, (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_TRUE(mesh->isEffectiveFace(3));
    EXPECT_TRUE(mesh->getPointerOfFace(3)->isTriangle());

    // Property 5 has the value 2.5; element 3's property 7 has no packet.
    ASSERT_TRUE(mesh->isEnabledAttribute(Facetta::eFaceAttrThickness));
    std::int32_t f = -1;
    while (mesh->getNextFace(f) == 0) {
        Facetta::FaceAttributeU value{};
        ASSERT_EQ(mesh->getAttribute(f, Facetta::eFaceAttrThickness, value, true), 0);
        EXPECT_EQ(value.dValue, f == 1 ? 2.5 : 0.0) << f;
    }
}

TEST(PatranRead, HexahedronGivesItsFirstFourNodesAndNoProperty) {
    auto mesh = readFile("hexahedron.pat");
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->isEnabledAttribute(Facetta::eFaceAttrThickness));
    EXPECT_EQ(mesh->getNumberOfFaces(), 2);
    std::vector<std::int32_t> all;
    std::int32_t f = -1;
    while (mesh->getNextFace(f) == 0) {
        std::vector<std::int32_t> ids;
        mesh->getVerticesOfFace(f, ids, true);
        all.insert(all.end(), ids.begin(), ids.end());
    }
    for (std::int32_t v : all) EXPECT_TRUE(v >= 1 && v <= 4) << v;
}

TEST(PatranRead, BrokenFilesKeepTheCallersMesh) {
    const std::pair<const char*, int> cases[] = {
        {"empty.pat", -105},
        {"no_summary.pat", -105},
        {"short_summary.pat", -105},
        {"negative_nodes.pat", -105},
        {"no_elements.pat", -102},
        {"no_nodes.pat", -102},
        {"node_without_data.pat", -105},
        {"node_short_data.pat", -105},
        {"element_two_nodes.pat", -105},
        {"element_on_undefined_node.pat", -105},
        {"negative_node_id.pat", -105},
        {"huge_element_id.pat", -105},
        {"huge_property_id.pat", -105},
        {"huge_counts.pat", -105},
    };
    for (const auto& [name, status] : cases) {
        const auto original = ModelTest::makeBox(0, 0, 0, 1, 2, 3);
        const ModelTest::MeshSnapshot before(*original);
        Facetta::PolyHedronI* mesh = original.get();
        EXPECT_EQ(CDAOPatranAdapter::ImportFile(mesh, (kData / "broken" / name).wstring().c_str()), status) << name;
        EXPECT_EQ(mesh, original.get()) << name;
        EXPECT_TRUE(ModelTest::MeshSnapshot(*original) == before) << name;
    }
    Facetta::PolyHedronI* mesh = nullptr;
    EXPECT_EQ(CDAOPatranAdapter::ImportFile(mesh, (kData / "missing.pat").wstring().c_str()), -104);
}

} // namespace
