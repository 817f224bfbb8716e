#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <memory>
#include <string>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <pixelry/ImageI.h>
#include <platform/TextConversion.h>

#include "ModelTestMeshes.h"
#include "SceneMeasure.h"
#include "TestFolder.h"
#include "formats/ply/CDAOPlyAdapter.h"

using namespace ModelTest;
using Ioxen::CDAOPlyAdapter;
using Point2 = Numerix::PointT<double, 2>;

namespace {

Chromat::MaterialManagerI& materials() { return Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(); }

std::unique_ptr<Facetta::PolyHedronI> readBack(const std::filesystem::path& file, int expected = 0) {
    Facetta::PolyHedronI* mesh = nullptr;
    EXPECT_EQ(CDAOPlyAdapter::ImportFile(mesh, wide(file).c_str(), nullptr, &materials(), nullptr, nullptr), expected);
    return std::unique_ptr<Facetta::PolyHedronI>(mesh);
}

void setMaterial(Facetta::PolyHedronI& mesh, std::int32_t face, std::int32_t id) {
    Facetta::FaceAttributeU value;
    value.iValue = id;
    ASSERT_EQ(mesh.setAttribute(face, Facetta::eFaceAttrMaterial, value, true), 0);
}

std::int32_t materialOf(const Facetta::PolyHedronI& mesh, std::int32_t face) {
    Facetta::FaceAttributeU value;
    value.iValue = -99;
    mesh.getAttribute(face, Facetta::eFaceAttrMaterial, value, true);
    return value.iValue;
}

std::int32_t constantMaterial(float r, float g, float b) {
    Chromat::MaterialI* m = Chromat::MaterialFactory::createGeneralMaterial(materials());
    const float rgb[3] = {r, g, b};
    m->setColorMode(0);
    m->setDiffuseColor(rgb);
    return m->getId();
}

// A texture-mapped material over a picture read from path (an unnamed one when path is empty).
std::int32_t textureMaterial(const std::filesystem::path& path) {
    Pixelry::ImageI* image = nullptr;
    Ioxen::CDAOImageManagerI& images = Ioxen::CDAOImageManagerI::getDAOImageManager();
    if (path.empty()) {
        EXPECT_EQ(images.createImage(image), 0);
        EXPECT_TRUE(image->setMatrix(cv::Mat(2, 2, CV_8UC3, cv::Scalar(5, 6, 7))));
    } else {
        EXPECT_EQ(images.importImageFile(image, wide(path).c_str()), 0);
    }
    Chromat::MaterialI* m = Chromat::MaterialFactory::createGeneralMaterial(materials());
    m->setColorMode(1);
    m->setTextureId(image->getID());
    return m->getId();
}

// Two triangles and a quadrangle over a unit square strip, with UVs equal to x, y.
std::unique_ptr<Facetta::PolyHedronI> texturedStrip() {
    std::vector<Point3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    std::vector<Point2> uvs;
    for (const Point3& p : points) uvs.emplace_back(p[0] / 2, p[1]);
    std::vector<Facetta::PolygonFaceS> faces = {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(0, 2, 3),
                                                quad(1, 4, 5, 2)};
    std::vector<Facetta::PolygonFaceS> uvFaces = faces;
    std::vector<std::int32_t> relation = {0, 1, 2};
    std::unique_ptr<Facetta::PolyHedronI> mesh(
        Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvs, faces, uvFaces, relation));
    Facetta::FaceAttributeU none;
    none.iValue = -1;
    mesh->enableAttribute(Facetta::eFaceAttrMaterial, &none);
    return mesh;
}

} // namespace

// Files we write are read by assimp and by ours with the same faces, box and volume.
TEST(PlyWriter, AssimpReadsWhatWeWrite) {
    const struct {
        const wchar_t* options;
        const char* format;
        double tolerance;
    } cases[] = {{L"", "format ascii 1.0\ncomment Trivanta generated\n", 1e-7},
                 {L"binary", "format binary_little_endian 1.0\ncomment Halcyra generated\n", 1e-6},
                 {L"double binary", "format binary_little_endian 1.0\ncomment Halcyra generated\n", 1e-15},
                 {L"double", "format ascii 1.0\ncomment Trivanta generated\n", 1e-15},
                 {L"Binary", "format ascii 1.0\ncomment Trivanta generated\n", 1e-7}};
    const auto mesh = makeDiamond();
    for (const auto& c : cases) {
        SCOPED_TRACE(Platform::toUtf8(c.options));
        TestFolder folder;
        const auto file = folder / "diamond.ply";
        ASSERT_EQ(CDAOPlyAdapter::ExportFile(mesh.get(), wide(file).c_str(), c.options, &materials()), 0);
        const std::string bytes = TestFolder::read(file);
        EXPECT_EQ(bytes.compare(0, 4, "ply\n"), 0);
        EXPECT_EQ(bytes.compare(4, std::strlen(c.format), c.format), 0);
        const bool doubles = std::wstring(c.options).find(L"double") != std::wstring::npos;
        EXPECT_NE(bytes.find(doubles ? "property double x\n" : "property float x\n"), std::string::npos);

        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(file.string(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        const Measure other = measure(*scene);
        EXPECT_EQ(other.faces, 8);
        const Box expected = boxOf(*mesh);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(other.box.lo[i], expected.lo[i], 1e-6);
            EXPECT_NEAR(other.box.hi[i], expected.hi[i], 1e-6);
        }
        EXPECT_NEAR(other.volume, volumeOf(*mesh), 1e-5);

        const auto back = readBack(file);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->getNumberOfFaces(), 8);
        EXPECT_NEAR(volumeOf(*back), volumeOf(*mesh), c.tolerance * 10);
        const Box box = boxOf(*back);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(box.lo[i], expected.lo[i], c.tolerance);
            EXPECT_NEAR(box.hi[i], expected.hi[i], c.tolerance);
        }
    }
}

TEST(PlyWriter, WritesUsedVerticesRenumberedWithTheirColours) {
    std::vector<Point3> points = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    auto mesh = makeMesh(points, {Facetta::PolygonFaceS(1, 2, 3), quad(1, 3, 4, 4), quad(1, 2, 3, 4)});
    Facetta::PointCloudI* cloud = mesh->getPointCloudI();
    Facetta::PointAttributeU white;
    white.fValue[0] = white.fValue[1] = white.fValue[2] = white.fValue[3] = 1;
    ASSERT_EQ(cloud->enableAttribute(10001, &white), 0);
    Facetta::PointAttributeU red = white;
    red.fValue[1] = red.fValue[2] = 0.5f;
    red.fValue[0] = 2.0f;  // out of range: written as a full byte
    ASSERT_EQ(cloud->setAttribute(2, 10001, red, true), 0);
    Facetta::FaceAttributeU none;
    none.iValue = -1;
    mesh->enableAttribute(Facetta::eFaceAttrMaterial, &none);
    setMaterial(*mesh, 0, constantMaterial(0.1f, 0.2f, 1.0f));

    TestFolder folder;
    const auto file = folder / "m.ply";
    ASSERT_EQ(CDAOPlyAdapter::ExportFile(mesh.get(), wide(file).c_str(), nullptr, &materials()), 0);
    EXPECT_EQ(TestFolder::read(file), "ply\nformat ascii 1.0\ncomment Trivanta generated\n"
                                      "element vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
                                      "property uchar red\nproperty uchar green\nproperty uchar blue\n"
                                      "element face 3\nproperty list uchar int vertex_indices\n"
                                      "property uchar red\nproperty uchar green\nproperty uchar blue\nend_header\n"
                                      "0 0 0 255 255 255\n1 0 0 255 127 127\n1 1 0 255 255 255\n0 1 0 255 255 255\n"
                                      "3 0 1 2  25 51 255\n3 0 2 3  255 255 255\n4 0 1 2 3  255 255 255\n");
    // Read back: the quadrangle is split, colours come back as attributes and materials.
    const auto back = readBack(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getNumberOfFaces(), 4);
    float rgb[3];
    ASSERT_TRUE(materials().getObject(materialOf(*back, 0))->getDiffuseColor(rgb));
    EXPECT_FLOAT_EQ(rgb[1], 51.0f / 255.0f);
    Facetta::PointAttributeU colour;
    ASSERT_EQ(back->getPointCloudI()->getAttribute(1, 10001, colour, true), 0);
    EXPECT_FLOAT_EQ(colour.fValue[1], 127.0f / 255.0f);
}

TEST(PlyWriter, FailuresKeepTheOldFile) {
    const auto noFaces = makeMesh({{0, 0, 0}, {1, 0, 0}}, {});
    std::vector<Point3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const auto withNan = makeMesh({{0, 0, 0}, {std::nan(""), 0, 0}, {0, 1, 0}}, {Facetta::PolygonFaceS(0, 1, 2)});
    for (const Facetta::PolyHedronI* mesh : {noFaces.get(), withNan.get()}) {
        TestFolder folder;
        const auto file = folder / "m.ply";
        TestFolder::write(file, "old content");
        EXPECT_EQ(CDAOPlyAdapter::ExportFile(mesh, wide(file).c_str(), L"binary", nullptr), Ioxen::eIoxenStepFailed);
        EXPECT_EQ(TestFolder::read(file), "old content");
        EXPECT_FALSE(std::filesystem::exists(folder / "m.ply.back"));
    }
    // A success replaces the file and leaves no backup.
    TestFolder folder;
    const auto file = folder / "m.ply";
    TestFolder::write(file, "old content");
    EXPECT_EQ(CDAOPlyAdapter::ExportFile(makeDiamond().get(), wide(file).c_str(), nullptr, nullptr), 0);
    EXPECT_NE(TestFolder::read(file), "old content");
    EXPECT_FALSE(std::filesystem::exists(folder / "m.ply.back"));
}

// A parameterised mesh under texture-mapped materials is written with its
// pictures beside it and read back with the same UVs.
TEST(PlyWriter, TexturedMeshesRoundTrip) {
    TestFolder folder;
    cv::Mat pixels(4, 4, CV_8UC3, cv::Scalar(10, 20, 30));
    const auto wood = folder / "src" / "Wood.JPG";
    std::filesystem::create_directory(folder / "src");
    ASSERT_TRUE(cv::imwrite(wood.string(), pixels));
    const std::int32_t woodId = textureMaterial(wood);
    const std::int32_t plainId = textureMaterial({});

    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary);
        const auto out = folder / (binary ? "b" : "a");
        std::filesystem::create_directory(out);
        auto mesh = texturedStrip();
        setMaterial(*mesh, 0, woodId);
        setMaterial(*mesh, 1, plainId);
        setMaterial(*mesh, 2, plainId);
        ASSERT_TRUE(CDAOPlyAdapter::hasTexturedMaterials(*mesh, &materials()));
        const auto file = out / "strip.ply";
        const wchar_t* options = binary ? L"binary" : L"";
        ASSERT_EQ(CDAOPlyAdapter::ExportFile(mesh.get(), wide(file).c_str(), options, &materials()), 0);
        EXPECT_TRUE(std::filesystem::exists(out / "Wood.JPG"));
        EXPECT_TRUE(std::filesystem::exists(out / "Tv_TEX.png"));
        const std::string bytes = TestFolder::read(file);
        EXPECT_NE(bytes.find("comment TextureFile Wood.JPG\ncomment TextureFile Tv_TEX.png\n"), std::string::npos);
        EXPECT_NE(bytes.find("property list uchar float texcoord\nproperty int texnumber\nend_header\n"),
                  std::string::npos);
        if (!binary) {
            EXPECT_NE(bytes.find("4 1 4 5 2  8 0.5 0 1 0 1 1 0.5 1 1\n"), std::string::npos);
        }

        // A second export into the same folder finds the pictures and numbers its own.
        const auto again = out / "again.ply";
        ASSERT_EQ(CDAOPlyAdapter::ExportFile(mesh.get(), wide(again).c_str(), options, &materials()), 0);
        EXPECT_TRUE(std::filesystem::exists(out / "Wood-0.JPG"));
        EXPECT_NE(TestFolder::read(again).find("comment TextureFile Tv_TEX-0.png\n"), std::string::npos);

        const auto back = readBack(file);
        ASSERT_TRUE(back);
        ASSERT_TRUE(back->isParameterized());
        EXPECT_EQ(back->getNumberOfFaces(), 4);
        const auto& uv = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*back);
        for (std::int32_t f = -1; back->getNextFace(f) == 0;) {
            const Facetta::PolygonFaceS& face = *back->getPointerOfFace(f);
            for (int c = 0; c < 3; ++c) {
                Point2 corner;
                ASSERT_EQ(uv.getUVCoordinateOfCorner(f, c, corner), 0);
                const double* p = back->getPointerOfPoint(face[c]);
                EXPECT_EQ(corner[0], p[0] / 2);
                EXPECT_EQ(corner[1], p[1]);
            }
            const Chromat::MaterialI* m = materials().getObject(materialOf(*back, f));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->getColorMode(), 1);
        }
    }

    // One constant-colour group among texture-mapped ones: no textures, and
    // the textured faces are written white.
    auto mixed = texturedStrip();
    setMaterial(*mixed, 0, woodId);
    setMaterial(*mixed, 1, constantMaterial(1, 0, 0));
    EXPECT_FALSE(CDAOPlyAdapter::hasTexturedMaterials(*mixed, &materials()));
    const auto file = folder / "mixed.ply";
    ASSERT_EQ(CDAOPlyAdapter::ExportFile(mixed.get(), wide(file).c_str(), nullptr, &materials()), 0);
    const std::string text = TestFolder::read(file);
    EXPECT_EQ(text.find("TextureFile"), std::string::npos);
    EXPECT_NE(text.find("3 0 1 2  255 255 255\n3 0 2 3  255 0 0\n"), std::string::npos);
}
