#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <opencv2/imgcodecs.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <platform/TextConversion.h>

#include "BrokenFileCheck.h"
#include "ModelTestMeshes.h"
#include "PlyTestFiles.h"
#include "TestFolder.h"
#include "formats/off/CDAOOffAdapter.h"
#include "formats/ply/CDAOPlyAdapter.h"

using namespace ModelTest;
using Ioxen::CDAOPlyAdapter;
using Point2 = Numerix::PointT<double, 2>;

namespace {

struct ReadResult {
    int status = 0;
    bool binary = false;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
};

ReadResult readPath(const std::filesystem::path& file, ProgressManagerI* progress = nullptr) {
    ReadResult r;
    Facetta::PolyHedronI* mesh = nullptr;
    r.status = CDAOPlyAdapter::ImportFile(mesh, wide(file).c_str(), nullptr,
                                          &Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(), progress, &r.binary);
    r.mesh.reset(mesh);
    return r;
}

ReadResult readBytes(const std::string& bytes) {
    TestFolder folder;
    const auto file = folder / "m.ply";
    TestFolder::write(file, bytes);
    return readPath(file);
}

std::int32_t materialOf(const Facetta::PolyHedronI& mesh, std::int32_t face) {
    Facetta::FaceAttributeU value;
    value.iValue = -99;
    mesh.getAttribute(face, Facetta::eFaceAttrMaterial, value, true);
    return value.iValue;
}

const Chromat::MaterialI* material(std::int32_t id) {
    return Ioxen::CDAOMaterialManagerI::getDAOMaterialManager().getObject(id);
}

void expectAllTriangles(const Facetta::PolyHedronI& mesh) {
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) EXPECT_TRUE(mesh.getPointerOfFace(f)->isTriangle());
}

const std::string kTriangleVertices = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
const std::string kFaceList = "element face 1\nproperty list uchar int vertex_indices\n";

} // namespace

// The same coloured cube in all three encodings gives the same mesh.
TEST(PlyReader, ReadsEveryEncodingAlike) {
    const struct {
        const char* encoding;
        bool binary;
    } cases[] = {{"ascii", false}, {"binary_little_endian", true}, {"binary_big_endian", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        const ReadResult r = readBytes(PlyTest::colouredCube(c.encoding));
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.binary, c.binary);
        const Facetta::PolyHedronI& mesh = *r.mesh;
        EXPECT_EQ(mesh.getNumberOfFaces(), 12);
        expectAllTriangles(mesh);
        EXPECT_NEAR(volumeOf(mesh), 1.0, 1e-12);
        const Box box = boxOf(mesh);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(box.lo[i], 0.0);
            EXPECT_EQ(box.hi[i], 1.0);
        }
        // Vertex colours: red 10 i, green 0, blue 255, alpha 1.
        const Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
        ASSERT_TRUE(cloud.isEnabledAttribute(10001));
        for (std::int32_t v = 0; v < 8; ++v) {
            Facetta::PointAttributeU colour;
            ASSERT_EQ(cloud.getAttribute(v, 10001, colour, true), 0);
            EXPECT_FLOAT_EQ(colour.fValue[0], 10.0f * static_cast<float>(v) / 255.0f);
            EXPECT_FLOAT_EQ(colour.fValue[1], 0.0f);
            EXPECT_FLOAT_EQ(colour.fValue[2], 1.0f);
            EXPECT_FLOAT_EQ(colour.fValue[3], 1.0f);
        }
        // Face colours: both halves of quadrangle j carry a material of blue 40 j.
        for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
            const Chromat::MaterialI* m = material(materialOf(mesh, f));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->getColorMode(), 0);
            EXPECT_EQ(m->getName(), L"Col" + std::to_wstring(m->getId()));
        }
        std::set<int> blues;
        for (std::int32_t f = 0; f < 6; ++f) {
            float rgb[3];
            ASSERT_TRUE(material(materialOf(mesh, f))->getDiffuseColor(rgb));
            blues.insert(static_cast<int>(rgb[2] * 255.0f + 0.5f));
        }
        EXPECT_EQ(blues, (std::set<int>{0, 40, 80, 120, 160, 200}));
    }
}

TEST(PlyReader, ReadsTheShapesOfRealFiles) {
    const std::string square = "element vertex 4\nproperty float x\nproperty float y\nproperty float z\n";
    const std::string squareRows = "0 0 0\n1 0 0\n1 1 0\n0 1 0\n";
    const std::string heptagon = "element vertex 7\nproperty double x\nproperty double y\nproperty double z\n";
    const std::string heptagonRows = "2 0 0\n1.2 1.6 0\n-0.4 1.9 0\n-1.8 0.9 0\n-1.8 -0.9 0\n-0.4 -1.9 0\n1.2 -1.6 0\n";
    const struct {
        const char* name;
        std::string text;
        int faces;
        int vertices;
    } cases[] = {
        {"vertices only", "ply\nformat ascii 1.0\n" + kTriangleVertices + "end_header\n0 0 0\n1 0 0\n0 1 0\n", 0, 3},
        {"empty face element followed by another",
         "ply\nformat ascii 1.0\n" + kTriangleVertices +
             "element face 0\nproperty list uchar int vertex_indices\nelement extra 1\nproperty int a\n"
             "end_header\n0 0 0\n1 0 0\n0 1 0\n5\n",
         0, 3},
        {"quadrangle split in two", "ply\nformat ascii 1.0\n" + square + kFaceList + "end_header\n" + squareRows +
                                        "4 0 1 2 3\n", 2, 4},
        {"heptagon filled with five triangles",
         "ply\nformat ascii 1.0\n" + heptagon + kFaceList + "end_header\n" + heptagonRows + "7 0 1 2 3 4 5 6\n", 5, 7},
        {"unknown elements and properties read over",
         "ply\nformat ascii 1.0\nobj_info scanner 3\nelement camera 2\nproperty float view_px\nproperty list uchar int tags\n"
         "element vertex 3\nproperty float x\nproperty float nx\nproperty float y\nproperty list uchar float w\n"
         "property float z\nelement face 1\nproperty uchar flags\nproperty list uchar uint vertex_index\n"
         "property list uchar float weights\nend_header\n"
         "1.5 2 3 4\n0.25 0\n"
         "0 9 0 0 0\n1 9 0 1 7 0\n0 9 1 0 0\n"
         "3 3 0 1 2 2 0.5 0.5\n",
         1, 3},
        {"blank lines and carriage returns between rows",
         "ply\r\nformat ascii 1.0\r\n" + kTriangleVertices + kFaceList + "end_header\r\n0 0 0\r\n\r\n1 0 0\r\n0 1 0\r\n3 0 1 2",
         1, 3},
        {"extra values on a vertex row are ignored",
         "ply\nformat ascii 1.0\n" + kTriangleVertices + kFaceList + "end_header\n0 0 0 7 7\n1 0 0\n0 1 0\n3 0 1 2\n", 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readBytes(c.text);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.mesh->getNumberOfFaces(), c.faces);
        EXPECT_EQ(effectiveVertices(*r.mesh), c.vertices);
        expectAllTriangles(*r.mesh);
    }
}

TEST(PlyReader, ColoursBecomeAttributesAndSharedMaterials) {
    const std::string text = "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\n"
                             "property float z\nproperty float red\nproperty uchar green\nproperty uchar blue\n"
                             "element face 3\nproperty list uchar int vertex_indices\nproperty uchar red\n"
                             "property uchar green\nproperty uchar blue\nend_header\n"
                             "0 0 0 255 0 0\n1 0 0 0.5 0 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n"
                             "3 0 1 2 10 20 30\n3 0 1 3 10 20 30\n3 1 2 3 30 20 10\n";
    const ReadResult r = readBytes(text);
    ASSERT_EQ(r.status, 0);
    Facetta::PointAttributeU colour;
    ASSERT_EQ(r.mesh->getPointCloudI()->getAttribute(0, 10001, colour, true), 0);
    EXPECT_FLOAT_EQ(colour.fValue[0], 1.0f);
    EXPECT_FLOAT_EQ(colour.fValue[3], 1.0f);
    // A real-valued colour is divided by 255 like any other.
    ASSERT_EQ(r.mesh->getPointCloudI()->getAttribute(1, 10001, colour, true), 0);
    EXPECT_FLOAT_EQ(colour.fValue[0], 0.5f / 255.0f);
    const std::int32_t a = materialOf(*r.mesh, 0), b = materialOf(*r.mesh, 1), c = materialOf(*r.mesh, 2);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    float rgb[3];
    ASSERT_TRUE(material(a)->getDiffuseColor(rgb));
    EXPECT_FLOAT_EQ(rgb[0], 10.0f / 255.0f);
    EXPECT_FLOAT_EQ(rgb[2], 30.0f / 255.0f);
    ASSERT_TRUE(material(c)->getDiffuseColor(rgb));
    EXPECT_FLOAT_EQ(rgb[0], 30.0f / 255.0f);
}

// Broken files give their status, never a crash, and the caller's mesh and
// model stay as they were.
TEST(PlyReader, BrokenFilesAreRejectedAndLeaveTheMeshAlone) {
    const struct {
        const char* file;
        int status;
    } cases[] = {
        {"empty.ply", Ioxen::eIoxenNotRecognised},
        {"not_ply.ply", Ioxen::eIoxenNotRecognised},
        {"no_version.ply", Ioxen::eIoxenNotRecognised},
        {"unknown_encoding.ply", Ioxen::eIoxenNotRecognised},
        {"no_end_header.ply", Ioxen::eIoxenNotRecognised},
        {"bad_type.ply", Ioxen::eIoxenNotRecognised},
        {"short_list_line.ply", Ioxen::eIoxenNotRecognised},
        {"count_beyond_data.ply", Ioxen::eIoxenNotRecognised},
        {"huge_counts.ply", Ioxen::eIoxenNotRecognised},
        {"negative_count.ply", Ioxen::eIoxenNotRecognised},
        {"truncated_binary.ply", Ioxen::eIoxenNotRecognised},
        {"list_too_long.ply", Ioxen::eIoxenNotRecognised},
        {"list_count_beyond_row.ply", Ioxen::eIoxenNotRecognised},
        {"nan_vertex.ply", Ioxen::eIoxenNotRecognised},
        {"nan_texcoord.ply", Ioxen::eIoxenNotRecognised},
        {"line_too_long.ply", Ioxen::eIoxenNotRecognised},
        {"two_corners.ply", Ioxen::eIoxenStepFailed},
        {"index_past_end.ply", Ioxen::eIoxenStepFailed},
        {"polygon_index_past_end.ply", Ioxen::eIoxenStepFailed},
        {"polygons_beyond_budget.ply", Ioxen::eIoxenStepFailed},
        {"faces_before_vertices.ply", Ioxen::eIoxenStepFailed},
        {"no_vertex_element.ply", Ioxen::eIoxenMissingInput},
        {"no_z.ply", Ioxen::eIoxenMissingInput},
        {"zero_vertices.ply", Ioxen::eIoxenMissingInput},
    };
    const auto read = [](Facetta::PolyHedronI*& mesh, const wchar_t* path) {
        return CDAOPlyAdapter::ImportFile(mesh, path, nullptr, nullptr, nullptr, nullptr);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        expectBrokenFileRejected(std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "ply" / c.file, read, c.status,
                                 c.status);
    }
}

TEST(PlyReader, StopsWhenAskedAndKeepsTheMesh) {
    std::string text = "ply\nformat ascii 1.0\nelement vertex 300\nproperty float x\nproperty float y\n"
                       "property float z\nend_header\n";
    for (int i = 0; i < 300; ++i) text += std::to_string(i) + " 0 0\n";
    TestFolder folder;
    const auto file = folder / "long.ply";
    TestFolder::write(file, text);
    StopAtOnce stop;
    auto box = makeBox(0, 0, 0, 1, 1, 1);
    Facetta::PolyHedronI* mesh = box.get();
    EXPECT_EQ(CDAOPlyAdapter::ImportFile(mesh, wide(file).c_str(), nullptr, nullptr, &stop, nullptr),
              Ioxen::eIoxenCancelled);
    EXPECT_EQ(mesh, box.get());
    EXPECT_EQ(stop.questions, 1);
}

// Per-face texture coordinates under texture numbers: equal pairs of one
// texture share a UV vertex, another texture's equal pair gets its own.
TEST(PlyReader, TexturesBecomeMaterialsAndUvFaces) {
    TestFolder folder;
    cv::Mat picture(4, 4, CV_8UC3, cv::Scalar(10, 20, 30));
    ASSERT_TRUE(cv::imwrite((folder / "Wood.PNG").string(), picture));
    ASSERT_TRUE(cv::imwrite((folder / "stone.png").string(), picture));
    const std::string head = "ply\nformat ascii 1.0\ncomment TextureFile Wood.PNG\ncomment TextureFile stone.png\n"
                             "element vertex 5\nproperty float x\nproperty float y\nproperty float z\n"
                             "element face 4\nproperty list uchar int vertex_indices\n"
                             "property list uchar float texcoord\nproperty int texnumber\nend_header\n"
                             "0 0 0\n1 0 0\n1 1 0\n0 1 0\n2 0 0\n";
    const std::string faces = "3 0 1 2 6 0 0 1 0 1 1 0\n"
                              "3 0 2 3 6 0 0 1 1 0 1 0\n"
                              "3 1 4 2 6 1 0 0.5 0.5 1 1 1\n"
                              "4 0 1 2 3 8 0 0 1 0 1 1 0 1 1\n";
    const auto file = folder / "textured.ply";
    TestFolder::write(file, head + faces);
    const ReadResult r = readPath(file);
    ASSERT_EQ(r.status, 0);
    ASSERT_TRUE(r.mesh->isParameterized());
    const auto& uv = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*r.mesh);
    EXPECT_EQ(r.mesh->getNumberOfFaces(), 5);
    // Texture 0 holds (0,0) (1,0) (1,1) (0,1); texture 1 (1,0) (0.5,0.5) (1,1) and the quadrangle's four.
    EXPECT_EQ(uv.getUVPolyHedron()->getPointCloudI()->getNumberOfEffectivePoints(), 4 + 5);
    const Chromat::MaterialI* wood = material(materialOf(*r.mesh, 0));
    ASSERT_NE(wood, nullptr);
    EXPECT_EQ(wood->getColorMode(), 1);
    EXPECT_EQ(wood->getName(), L"wood.png");
    EXPECT_EQ(materialOf(*r.mesh, 1), materialOf(*r.mesh, 0));
    EXPECT_NE(materialOf(*r.mesh, 2), materialOf(*r.mesh, 0));
    Point2 corner;
    ASSERT_EQ(uv.getUVCoordinateOfCorner(2, 1, corner), 0);
    EXPECT_EQ(corner[0], 0.5);
    EXPECT_EQ(corner[1], 0.5);

    // The second picture missing: said once, every face without material, status 10.
    std::filesystem::remove(folder / "stone.png");
    testing::internal::CaptureStdout();
    const ReadResult partly = readPath(file);
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_EQ(partly.status, Ioxen::eIoxenPartlyRead);
    EXPECT_NE(said.find("stone.png"), std::string::npos);
    EXPECT_EQ(said.find("wood"), std::string::npos);
    for (std::int32_t f = -1; partly.mesh->getNextFace(f) == 0;) EXPECT_EQ(materialOf(*partly.mesh, f), -1);

    // Without a material manager nothing is made either.
    Facetta::PolyHedronI* mesh = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(CDAOPlyAdapter::ImportFile(mesh, wide(file).c_str(), nullptr, nullptr, nullptr, nullptr),
              Ioxen::eIoxenPartlyRead);
    testing::internal::GetCapturedStdout();
    delete mesh;
}

TEST(PlyReader, TextureNamesStayInsideTheFolder) {
    TestFolder folder;
    std::filesystem::create_directory(folder / "inner");
    cv::Mat picture(2, 2, CV_8UC3, cv::Scalar(1, 2, 3));
    ASSERT_TRUE(cv::imwrite((folder / "outside.png").string(), picture));
    const std::string body = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
                             "element face 1\nproperty list uchar int vertex_indices\n"
                             "property list uchar float texcoord\nend_header\n"
                             "0 0 0\n1 0 0\n0 1 0\n3 0 1 2 6 0 0 1 0 0 1\n";
    for (const std::string& name : std::vector<std::string>{"../outside.png", (folder / "outside.png").string()}) {
        SCOPED_TRACE(name);
        const auto file = folder / "inner" / "m.ply";
        TestFolder::write(file, "ply\nformat ascii 1.0\ncomment TextureFile " + name + "\n" + body);
        testing::internal::CaptureStdout();
        const ReadResult r = readPath(file);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(r.status, Ioxen::eIoxenPartlyRead);
    }
}

// Files assimp writes are read by ours with the same faces, box and volume.
TEST(PlyReader, ReadsWhatAssimpWrites) {
    TestFolder folder;
    const auto source = folder / "box.off";
    const auto mesh = makeBox(-1.5, 0.25, 2, 3, 1.75, 4.5);
    ASSERT_EQ(Ioxen::CDAOOffAdapter::ExportFile(*mesh, wide(source).c_str()), 0);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(source.string(), aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    for (const char* format : {"ply", "plyb"}) {
        SCOPED_TRACE(format);
        const auto file = folder / (std::string(format) + ".ply");
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene, format, file.string()), AI_SUCCESS) << exporter.GetErrorString();
        const ReadResult r = readPath(file);
        ASSERT_EQ(r.status, 0);
        EXPECT_EQ(r.binary, std::string(format) == "plyb");
        EXPECT_EQ(r.mesh->getNumberOfFaces(), 12);
        const Box box = boxOf(*r.mesh), expected = boxOf(*mesh);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(box.lo[i], expected.lo[i], 1e-6);
            EXPECT_NEAR(box.hi[i], expected.hi[i], 1e-6);
        }
        EXPECT_NEAR(volumeOf(*r.mesh), 4.5 * 1.5 * 2.5, 1e-5);
    }
}
