#include <gtest/gtest.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <chromat/MaterialI.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/DAOGLBFileReaderI.h>
#include <ioxen/EIoxenReturn.h>
#include <pixelry/ImageI.h>

#include "GlbTestFiles.h"
#include "ModelTestMeshes.h"
#include "TestFolder.h"

using namespace GlbTest;
using namespace ModelTest;
using Point2 = Numerix::PointT<double, 2>;

namespace {

const std::filesystem::path kData = std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "glb";

// The next material id the registry gives; what a read registered shows as a gap.
std::int32_t nextMaterialId() { return colourMaterial(0, 0, 0) + 1; }

std::vector<unsigned char> png(const cv::Mat& picture) {
    std::vector<unsigned char> bytes;
    cv::imencode(".png", picture, bytes);
    return bytes;
}

const Chromat::MaterialI* material(std::int32_t id) { return materials().getObject(id); }

std::array<float, 3> diffuse(std::int32_t id) {
    std::array<float, 3> rgb{-1, -1, -1};
    if (const Chromat::MaterialI* m = material(id)) m->getDiffuseColor(rgb.data());
    return rgb;
}

} // namespace

// Broken files: the documented status, nothing registered, the caller's mesh kept.
TEST(GlbReader, BrokenFilesAreRejected) {
    const struct {
        const char* file;
        int status;
    } cases[] = {
        {"empty.glb", -105},
        {"not_glb.glb", -105},
        {"text_gltf.glb", -105},
        {"length_beyond_file.glb", -105},
        {"bad_json.glb", -105},
        {"accessor_past_end.glb", -105},
        {"view_past_buffer.glb", -105},
        {"accessor_past_view.glb", -105},
        {"accessor_offset_past_view.glb", -105},
        {"index_past_vertices.glb", -105},
        {"buffer_index_past_end.glb", -105},
        {"material_past_end.glb", -105},
        {"texture_past_end.glb", -105},
        {"image_past_end.glb", -105},
        {"nan_position.glb", -105},
        {"points_only.glb", -105},
        {"position_not_vec3.glb", -105},
        {"stride_below_element.glb", -105},
        {"float_indices.glb", -105},
        {"sparse_positions.glb", -105},
        {"external_buffer.glb", -105},
        {"no_mesh.glb", -105},
        {"truncated_bin.glb", -105},
        {"deep_nesting.glb", -105},
        {"accessor_reused.glb", -105},
        {"image_view_past_buffer.glb", -105},
        {"no_such_file.glb", Ioxen::eIoxenFileNotFound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        auto box = makeBox(0, 0, 0, 1, 1, 1);
        Facetta::PolyHedronI* mesh = box.get();
        const std::int32_t before = nextMaterialId();
        std::unique_ptr<Ioxen::DAOGLBFileReaderI> reader(Ioxen::DAOGLBFileReaderI::CreateGLBFileReader());
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->Read(wide(kData / c.file), nullptr), c.status);
        // A reader that read nothing hands nothing out.
        EXPECT_EQ(reader->Transfer(mesh, nullptr), Ioxen::eIoxenNotRecognised);
        EXPECT_EQ(mesh, box.get());
        EXPECT_EQ(mesh->getNumberOfFaces(), 12);
        EXPECT_EQ(nextMaterialId(), before + 1);
    }
    // The good file beside them reads, whatever the case of its extension.
    TestFolder folder;
    std::filesystem::copy_file(kData / "triangle_ok.glb", folder / "UPPER.GLB");
    for (const auto& file : {kData / "triangle_ok.glb", folder / "UPPER.GLB"}) {
        Facetta::PolyHedronI* mesh = nullptr;
        EXPECT_EQ(readGlb(file, mesh), 0);
        std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->getNumberOfFaces(), 1);
    }
}

// Each primitive keeps its own material, whatever the order of materials and
// meshes; primitives with their own positions get their own vertices, and
// glTF meshes are never joined.
TEST(GlbReader, MaterialsFollowEachPrimitive) {
    Json doc = document();
    Bin bin;
    // Two squares (two triangles each) with separate positions, and a third mesh.
    const auto square = [&](float x) {
        return bin.add<float>({x, 0, 0, x + 1, 0, 0, x + 1, 1, 0, x, 1, 0});
    };
    const std::size_t p0 = square(0), p1 = square(2), p2 = square(0);
    const std::size_t idx = bin.add<std::uint16_t>({0, 1, 2, 0, 2, 3});
    const int a0 = accessor(doc, p0, 48, 5126, "VEC3", 4), a1 = accessor(doc, p1, 48, 5126, "VEC3", 4),
              a2 = accessor(doc, p2, 48, 5126, "VEC3", 4), ai = accessor(doc, idx, 12, 5123, "SCALAR", 6);
    doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorFactor", {1, 0, 0, 1}}}}},
                        {{"pbrMetallicRoughness", {{"baseColorFactor", {0, 1, 0, 1}}}}}};
    doc["meshes"] = {{{"primitives",
                       {{{"attributes", {{"POSITION", a0}}}, {"indices", ai}, {"material", 1}},
                        {{"attributes", {{"POSITION", a1}}}, {"indices", ai}, {"material", 0}}}}},
                     {{"primitives", {{{"attributes", {{"POSITION", a2}}}, {"indices", ai}}}}}};
    TestFolder folder;
    TestFolder::write(folder / "m.glb", glb(doc, bin));
    Facetta::PolyHedronI* mesh = nullptr;
    ASSERT_EQ(readGlb(folder / "m.glb", mesh), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
    ASSERT_EQ(mesh->getNumberOfFaces(), 6);
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfEffectivePoints(), 12);
    const std::array<float, 3> green{0, 1, 0}, red{1, 0, 0};
    for (std::int32_t f = 0; f < 2; ++f) EXPECT_EQ(diffuse(materialOf(*mesh, f)), green);
    for (std::int32_t f = 2; f < 4; ++f) {
        EXPECT_EQ(diffuse(materialOf(*mesh, f)), red);
        Facetta::PolygonFaceS face;
        mesh->getPolygonFace(f, face);
        for (int c = 0; c < 3; ++c) EXPECT_TRUE(face[c] >= 4 && face[c] <= 7);
    }
    for (std::int32_t f = 4; f < 6; ++f) EXPECT_EQ(materialOf(*mesh, f), -1);
}

// Strips and fans are cut into triangles; primitives without indices use
// their vertices in order; primitives sharing positions share vertices.
TEST(GlbReader, PrimitiveModes) {
    Json doc = document();
    Bin bin;
    const std::size_t p = bin.add<float>({0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0, 2, 0.5f, 0});
    const std::size_t i = bin.add<std::uint8_t>({0, 1, 2, 3, 4});
    const int ap = accessor(doc, p, 60, 5126, "VEC3", 5), ai = accessor(doc, i, 5, 5121, "SCALAR", 5);
    const int ap3 = accessor(doc, p, 36, 5126, "VEC3", 3);
    doc["meshes"] = {{{"primitives",
                       {{{"attributes", {{"POSITION", ap}}}, {"indices", ai}, {"mode", 5}},
                        {{"attributes", {{"POSITION", ap}}}, {"indices", ai}, {"mode", 6}},
                        {{"attributes", {{"POSITION", ap3}}}}}}}};
    TestFolder folder;
    TestFolder::write(folder / "m.glb", glb(doc, bin));
    Facetta::PolyHedronI* mesh = nullptr;
    ASSERT_EQ(readGlb(folder / "m.glb", mesh), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
    // Strip: 3 triangles, fan: 3, plain: 1 (the fan's first triangle repeats the strip's).
    ASSERT_EQ(mesh->getNumberOfFaces(), 7);
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfEffectivePoints(), 5);
    const int expected[7][3] = {{0, 1, 2}, {2, 1, 3}, {2, 3, 4}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 1, 2}};
    for (std::int32_t f = 0; f < 7; ++f) {
        Facetta::PolygonFaceS face;
        ASSERT_EQ(mesh->getPolygonFace(f, face), 0);
        EXPECT_EQ((std::array<int, 3>{face[0], face[1], face[2]}),
                  (std::array<int, 3>{expected[f][0], expected[f][1], expected[f][2]}))
            << "face " << f;
    }
}

// Interleaved vertex data with a byte stride, texture coordinates of every
// component type, pictures of any depth and channel count, and an image
// shared by two materials.
TEST(GlbReader, TexturesStridesAndPictures) {
    Json doc = document();
    Bin bin;
    // Positions and float UVs interleaved, 20 bytes a vertex.
    const std::size_t inter = bin.add<float>({0, 0, 0, 0.25f, 0.5f, 1, 0, 0, 0.75f, 0.5f, 0, 1, 0, 0.25f, 1});
    const int pos = accessor(doc, inter, 60, 5126, "VEC3", 3, 20);
    doc["accessors"].push_back({{"bufferView", doc["accessors"][pos]["bufferView"]}, {"byteOffset", 12}, {"componentType", 5126},
                                {"count", 3}, {"type", "VEC2"}});
    const int uvFloat = static_cast<int>(doc["accessors"].size() - 1);
    const std::size_t p2 = bin.add<float>({0, 0, 1, 1, 0, 1, 0, 1, 1});
    const int pos2 = accessor(doc, p2, 36, 5126, "VEC3", 3);
    const std::size_t p3 = bin.add<float>({0, 0, 2, 1, 0, 2, 0, 1, 2});
    const int pos3 = accessor(doc, p3, 36, 5126, "VEC3", 3);
    const std::size_t b2 = bin.add<std::uint8_t>({255, 0, 0, 255, 128, 0});
    const int uvByte = accessor(doc, b2, 6, 5121, "VEC2", 3, 0, true);
    const std::size_t s2 = bin.add<std::uint16_t>({65535, 0, 0, 65535, 0, 0});
    const int uvShort = accessor(doc, s2, 12, 5123, "VEC2", 3, 0, true);
    // A 4 x 3 picture with alpha whose top row is red, and a 16-bit grey one.
    cv::Mat bgra(3, 4, CV_8UC4, cv::Scalar(255, 0, 0, 255));
    bgra.row(0).setTo(cv::Scalar(0, 0, 255, 128));
    const std::size_t i0 = bin.bytes.size() + (4 - bin.bytes.size() % 4) % 4;
    const auto png0 = png(bgra);
    bin.addRaw(png0);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", i0}, {"byteLength", png0.size()}});
    const std::size_t view0 = doc["bufferViews"].size() - 1;
    const auto png1 = png(cv::Mat(5, 2, CV_16UC1, cv::Scalar(65535)));
    const std::size_t i1 = bin.bytes.size() + (4 - bin.bytes.size() % 4) % 4;
    bin.addRaw(png1);
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", i1}, {"byteLength", png1.size()}});
    const std::size_t view1 = doc["bufferViews"].size() - 1;
    doc["images"] = {{{"bufferView", view0}, {"mimeType", "image/png"}},
                     {{"bufferView", view1}, {"mimeType", "image/png"}}};
    doc["textures"] = {{{"source", 0}}, {{"source", 1}}};
    doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}},
                        {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}},
                        {{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 1}, {"texCoord", 1}}}}}}};
    doc["meshes"] = {{{"primitives",
                       {{{"attributes", {{"POSITION", pos}, {"TEXCOORD_0", uvFloat}}}, {"material", 0}},
                        {{"attributes", {{"POSITION", pos2}, {"TEXCOORD_0", uvByte}}}, {"material", 1}},
                        {{"attributes", {{"POSITION", pos3}, {"TEXCOORD_0", uvByte}, {"TEXCOORD_1", uvShort}}},
                         {"material", 2}}}}}};
    TestFolder folder;
    TestFolder::write(folder / "m.glb", glb(doc, bin));
    Facetta::PolyHedronI* mesh = nullptr;
    ASSERT_EQ(readGlb(folder / "m.glb", mesh), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
    ASSERT_EQ(mesh->getNumberOfFaces(), 3);
    const auto* uvMesh = dynamic_cast<const Facetta::ParameterizedPolyHedronI*>(mesh);
    ASSERT_TRUE(uvMesh);

    // UVs are stored with v up: glTF's v counts from the picture's top.
    const double expected[3][3][2] = {{{0.25, 0.5}, {0.75, 0.5}, {0.25, 0}},
                                      {{1, 1}, {0, 0}, {0.50196081399917603, 1}},
                                      {{1, 1}, {0, 0}, {0, 1}}};
    for (std::int32_t f = 0; f < 3; ++f)
        for (int c = 0; c < 3; ++c) {
            Point2 uv;
            ASSERT_EQ(uvMesh->getUVCoordinateOfCorner(f, c, uv), 0);
            EXPECT_NEAR(uv[0], expected[f][c][0], 1e-6) << f << "," << c;
            EXPECT_NEAR(uv[1], expected[f][c][1], 1e-6) << f << "," << c;
        }

    // Materials 0 and 1 share one registered picture: RGB, bottom row first.
    const Chromat::MaterialI* m0 = material(materialOf(*mesh, 0));
    const Chromat::MaterialI* m1 = material(materialOf(*mesh, 1));
    const Chromat::MaterialI* m2 = material(materialOf(*mesh, 2));
    ASSERT_TRUE(m0 && m1 && m2);
    EXPECT_NE(m0, m1);
    EXPECT_EQ(m0->getColorMode(), 1);
    EXPECT_EQ(m0->getTextureId(), m1->getTextureId());
    EXPECT_NE(m0->getTextureId(), m2->getTextureId());
    Ioxen::CDAOImageManagerI& images = Ioxen::CDAOImageManagerI::getDAOImageManager();
    const Pixelry::ImageI* picture = images.getObject(m0->getTextureId());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->getName(), L"TvTex0.png");
    const cv::Mat pixels = picture->getMatrix();
    ASSERT_EQ(pixels.type(), CV_8UC3);
    EXPECT_EQ(pixels.size(), cv::Size(4, 3));
    EXPECT_EQ(pixels.at<cv::Vec3b>(2, 0), cv::Vec3b(255, 0, 0));  // the top row, red
    EXPECT_EQ(pixels.at<cv::Vec3b>(0, 0), cv::Vec3b(0, 0, 255));
    const Pixelry::ImageI* grey = images.getObject(m2->getTextureId());
    ASSERT_TRUE(grey);
    EXPECT_EQ(grey->getName(), L"TvTex1.png");
    ASSERT_EQ(grey->getMatrix().type(), CV_8UC3);
    EXPECT_EQ(grey->getMatrix().size(), cv::Size(2, 5));
    EXPECT_EQ(grey->getMatrix().at<cv::Vec3b>(4, 1), cv::Vec3b(255, 255, 255));
}

// A picture that cannot be decoded leaves its material coloured, and the read
// says that something was not read.
TEST(GlbReader, UndecodablePictureIsReported) {
    Json doc = document();
    Bin bin;
    const std::size_t p = bin.add<float>({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const int ap = accessor(doc, p, 36, 5126, "VEC3", 3);
    const std::size_t junk = bin.add<std::uint8_t>({0x89, 'P', 'N', 'G', 1, 2, 3, 4});
    doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", junk}, {"byteLength", 8}});
    doc["images"] = {{{"bufferView", doc["bufferViews"].size() - 1}, {"mimeType", "image/png"}}};
    doc["textures"] = {{{"source", 0}}};
    doc["materials"] = {{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}, {"baseColorFactor", {0, 0, 1, 1}}}}}};
    doc["meshes"] = {{{"primitives", {{{"attributes", {{"POSITION", ap}}}, {"material", 0}}}}}};
    TestFolder folder;
    TestFolder::write(folder / "m.glb", glb(doc, bin));
    Facetta::PolyHedronI* mesh = nullptr;
    ASSERT_EQ(readGlb(folder / "m.glb", mesh), Ioxen::eIoxenPartlyRead);
    std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
    ASSERT_TRUE(mesh);
    EXPECT_FALSE(mesh->isParameterized());
    EXPECT_EQ(material(materialOf(*mesh, 0))->getColorMode(), 0);
    EXPECT_EQ(diffuse(materialOf(*mesh, 0)), (std::array<float, 3>{0, 0, 1}));
}
