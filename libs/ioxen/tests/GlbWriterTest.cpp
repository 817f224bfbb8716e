#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/DAOGLBFileReaderI.h>
#include <ioxen/DAOGLBFileWriterI.h>
#include <ioxen/EIoxenReturn.h>
#include <pixelry/ImageI.h>

#include "GlbTestFiles.h"
#include "ModelTestMeshes.h"
#include "SceneMeasure.h"
#include "TestFolder.h"

using namespace GlbTest;
using namespace ModelTest;
using Point2 = Numerix::PointT<double, 2>;

namespace {

int write(Facetta::PolyHedronI& mesh, const std::filesystem::path& file, int which = 2) {
    std::unique_ptr<Ioxen::DAOGLBFileWriterI> writer(Ioxen::DAOGLBFileWriterI::CreateGLBFileWriter());
    writer->SetPolyHedron(&mesh);
    if (which == 0) return writer->Write0(wide(file), nullptr);
    if (which == 1) return writer->Write(wide(file), nullptr);
    return writer->Write2(wide(file), nullptr);
}

void setMaterial(Facetta::PolyHedronI& mesh, std::int32_t face, std::int32_t id) {
    Facetta::FaceAttributeU value;
    value.iValue = id;
    ASSERT_EQ(mesh.setAttribute(face, 10002, value, true), 0);
}

void enableMaterials(Facetta::PolyHedronI& mesh) {
    Facetta::FaceAttributeU none;
    none.iValue = -1;
    ASSERT_GE(mesh.enableAttribute(10002, &none), 0);
}

// A texture-mapped material over a registered picture of the given name and size.
std::int32_t textureMaterial(const std::wstring& name, int width, int height) {
    Pixelry::ImageI* image = nullptr;
    EXPECT_EQ(Ioxen::CDAOImageManagerI::getDAOImageManager().createImage(image), 0);
    cv::Mat pixels(height, width, CV_8UC3, cv::Scalar(10, 200, 30));
    pixels.row(0).setTo(cv::Scalar(250, 0, 0));
    EXPECT_TRUE(image->setMatrix(pixels));
    image->setName(name);
    Chromat::MaterialI* m = Chromat::MaterialFactory::createGeneralMaterial(materials());
    m->setColorMode(1);
    m->setTextureId(image->getID());
    return m->getId();
}

// A square of two triangles, a quadrangle beside it with UVs of its own (the
// two vertices it shares with the square lie on a seam) and a triangle
// without UVs.
std::unique_ptr<Facetta::PolyHedronI> seamStrip() {
    std::vector<Point3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0.5}, {2, 1, 0.5}, {3, 0, 1}};
    std::vector<Point2> uvs = {{0, 0}, {0.5, 0}, {0.5, 1}, {0, 1}, {0.6, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.6, 0.9}};
    std::vector<Facetta::PolygonFaceS> faces = {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(0, 2, 3),
                                                quad(1, 4, 5, 2), Facetta::PolygonFaceS(4, 6, 5)};
    std::vector<Facetta::PolygonFaceS> uvFaces = {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(0, 2, 3),
                                                  quad(4, 5, 6, 7)};
    std::vector<std::int32_t> relation = {0, 1, 2, -1};
    std::unique_ptr<Facetta::PolyHedronI> mesh(
        Facetta::PolyHedronFactory::createParameterizedPolyHedron(points, uvs, faces, uvFaces, relation));
    enableMaterials(*mesh);
    return mesh;
}

// Texture coordinates of every corner, keyed by the corner's position and
// the face's other corners: how two meshes of different numbering are compared.
using CornerKey = std::array<float, 9>;
using CornerUVs = std::map<CornerKey, std::array<double, 2>>;

CornerKey cornerKey(const std::array<std::array<float, 3>, 3>& corners, int c) {
    std::array<std::array<float, 3>, 2> others = {corners[(c + 1) % 3], corners[(c + 2) % 3]};
    std::sort(others.begin(), others.end());
    return {corners[c][0], corners[c][1], corners[c][2], others[0][0], others[0][1], others[0][2],
            others[1][0], others[1][1], others[1][2]};
}

CornerUVs cornerUVs(const Facetta::PolyHedronI& mesh) {
    CornerUVs out;
    const auto* uvMesh = dynamic_cast<const Facetta::ParameterizedPolyHedronI*>(&mesh);
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        Facetta::PolygonFaceS face;
        mesh.getPolygonFace(f, face);
        const int n = face.getNumberOfVertex();
        for (int t = 0; t < (n == 4 ? 2 : 1); ++t) {
            const int idx[3] = {0, t == 0 ? 1 : 2, t == 0 ? 2 : 3};
            std::array<std::array<float, 3>, 3> corners;
            for (int c = 0; c < 3; ++c) {
                const double* p = mesh.getPointerOfPoint(face[idx[c]]);
                corners[c] = {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
            }
            for (int c = 0; c < 3; ++c) {
                Point2 uv(-1, -1);
                if (uvMesh) uvMesh->getUVCoordinateOfCorner(f, idx[c], uv);
                out[cornerKey(corners, c)] = {uv[0], uv[1]};
            }
        }
    }
    return out;
}

CornerUVs cornerUVs(const aiScene& scene) {
    CornerUVs out;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            if (mesh.mFaces[f].mNumIndices != 3) continue;
            std::array<std::array<float, 3>, 3> corners;
            for (int c = 0; c < 3; ++c) {
                const aiVector3D& v = mesh.mVertices[mesh.mFaces[f].mIndices[c]];
                corners[c] = {v.x, v.y, v.z};
            }
            for (int c = 0; c < 3; ++c) {
                std::array<double, 2> uv{-1, -1};
                if (mesh.HasTextureCoords(0)) {
                    const aiVector3D& t = mesh.mTextureCoords[0][mesh.mFaces[f].mIndices[c]];
                    uv = {t.x, t.y};
                }
                out[cornerKey(corners, c)] = uv;
            }
        }
    }
    return out;
}

void expectSameUVs(const CornerUVs& a, const CornerUVs& b) {
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [key, uv] : a) {
        const auto found = b.find(key);
        ASSERT_NE(found, b.end());
        EXPECT_NEAR(uv[0], found->second[0], 1e-6);
        EXPECT_NEAR(uv[1], found->second[1], 1e-6);
    }
}

// Base colour of each face's material (textured ones give their picture size instead).
struct FaceLook {
    std::array<float, 3> colour{-1, -1, -1};
    int width = 0, height = 0;
    bool operator==(const FaceLook&) const = default;
};

std::vector<FaceLook> looks(const Facetta::PolyHedronI& mesh) {
    std::vector<FaceLook> out;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        FaceLook look;
        const Chromat::MaterialI* m = materials().getObject(materialOf(mesh, f));
        if (m && m->getColorMode() == 1) {
            const Pixelry::ImageI* image = Ioxen::CDAOImageManagerI::getDAOImageManager().getObject(m->getTextureId());
            if (image) look.width = image->getMatrix().cols, look.height = image->getMatrix().rows;
        } else if (m) {
            m->getDiffuseColor(look.colour.data());
        }
        const int n = mesh.getPointerOfFace(f)->getNumberOfVertex();
        for (int t = 0; t < (n == 4 ? 2 : 1); ++t) out.push_back(look);
    }
    std::sort(out.begin(), out.end(), [](const FaceLook& a, const FaceLook& b) {
        return std::tie(a.colour, a.width, a.height) < std::tie(b.colour, b.width, b.height);
    });
    return out;
}

std::vector<FaceLook> looks(const aiScene& scene) {
    std::vector<FaceLook> out;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        const aiMaterial& material = *scene.mMaterials[mesh.mMaterialIndex];
        FaceLook look;
        aiString path;
        if (material.GetTexture(aiTextureType_BASE_COLOR, 0, &path) == AI_SUCCESS ||
            material.GetTexture(aiTextureType_DIFFUSE, 0, &path) == AI_SUCCESS) {
            const aiTexture* texture = scene.GetEmbeddedTexture(path.C_Str());
            EXPECT_TRUE(texture) << path.C_Str();
            if (texture && texture->mHeight == 0) {
                const cv::Mat data(1, static_cast<int>(texture->mWidth), CV_8UC1,
                                   const_cast<aiTexel*>(texture->pcData));
                const cv::Mat picture = cv::imdecode(data, cv::IMREAD_UNCHANGED);
                look.width = picture.cols, look.height = picture.rows;
            }
        } else {
            aiColor4D colour(-1, -1, -1, 1);
            if (material.Get(AI_MATKEY_BASE_COLOR, colour) != AI_SUCCESS) material.Get(AI_MATKEY_COLOR_DIFFUSE, colour);
            look.colour = {colour.r, colour.g, colour.b};
        }
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) out.push_back(look);
    }
    std::sort(out.begin(), out.end(), [](const FaceLook& a, const FaceLook& b) {
        return std::tie(a.colour, a.width, a.height) < std::tie(b.colour, b.width, b.height);
    });
    return out;
}

} // namespace

// The document of Write2: one primitive per material group, each naming its
// own material; pictures encoded by the type their name says; the file is a
// GLB whatever its extension.
TEST(GlbWriter, DocumentOfWrite2) {
    TestFolder folder;
    {  // No face attribute: one primitive, the default colour, no UVs.
        auto box = makeBox(0, 0, 0, 1, 1, 1);
        ASSERT_EQ(write(*box, folder / "plain.gltf"), 0);
        const std::string bytes = TestFolder::read(folder / "plain.gltf");
        ASSERT_EQ(bytes.compare(0, 4, "glTF"), 0);
        const Json doc = jsonOf(bytes);
        ASSERT_EQ(doc["meshes"][0]["primitives"].size(), 1u);
        EXPECT_FALSE(doc["meshes"][0]["primitives"][0]["attributes"].contains("TEXCOORD_0"));
        ASSERT_EQ(doc["materials"].size(), 1u);
        EXPECT_EQ(doc["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"],
                  Json({0.3499999940395355, 0.550000011920929, 0.6499999761581421, 1.0}));
        EXPECT_EQ(doc["asset"]["generator"], "TrivantaV9.0");
    }
    {  // A red material and no material: two primitives with their own colours.
        auto box = makeBox(0, 0, 0, 1, 1, 1);
        enableMaterials(*box);
        const std::int32_t red = colourMaterial(1, 0, 0);
        for (std::int32_t f = 0; f < 6; ++f) setMaterial(*box, f, red);
        ASSERT_EQ(write(*box, folder / "two.glb"), 0);
        const Json doc = jsonOf(TestFolder::read(folder / "two.glb"));
        const Json& primitives = doc["meshes"][0]["primitives"];
        ASSERT_EQ(primitives.size(), 2u);
        EXPECT_EQ(primitives[0]["material"], 0);
        EXPECT_EQ(primitives[1]["material"], 1);
        EXPECT_EQ(doc["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"], Json({1.0, 0.0, 0.0, 1.0}));
        EXPECT_EQ(doc["materials"][1]["pbrMetallicRoughness"]["baseColorFactor"][0], 0.3499999940395355);
    }
    {  // Pictures: ".jpeg" is written as JPEG data, ".tif" (no glTF type) as PNG data.
        for (const auto& [name, mime, magic] :
             {std::tuple{L"pic.jpeg", "image/jpeg", std::string("\xff\xd8", 2)},
              std::tuple{L"pic.tif", "image/png", std::string("\x89PNG", 4)}}) {
            auto mesh = seamStrip();
            const std::int32_t id = textureMaterial(name, 4, 3);
            for (std::int32_t f = 0; f < 3; ++f) setMaterial(*mesh, f, id);
            ASSERT_EQ(write(*mesh, folder / "pic.glb"), 0);
            const std::string bytes = TestFolder::read(folder / "pic.glb");
            const Json doc = jsonOf(bytes);
            ASSERT_EQ(doc["images"].size(), 1u);
            EXPECT_EQ(doc["images"][0]["mimeType"], mime);
            const Json& view = doc["bufferViews"][doc["images"][0]["bufferView"].get<int>()];
            std::uint32_t jsonLength = 0;
            std::memcpy(&jsonLength, bytes.data() + 12, 4);
            const std::size_t bin = 20 + jsonLength + 8;
            EXPECT_EQ(bytes.substr(bin + view.value("byteOffset", std::size_t{0}), magic.size()), magic);
        }
    }
}

// Vertices are renumbered densely (isolated and deleted vertices left out)
// and indices widen to 32 bits past 65,535 vertices; assimp and ours read
// the same faces and box.
TEST(GlbWriter, VerticesAreRenumbered) {
    TestFolder folder;
    std::vector<Point3> points = {{5, 5, 5}, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    auto sparse = makeMesh(points, {Facetta::PolygonFaceS(1, 2, 3), Facetta::PolygonFaceS(2, 4, 3)});
    std::vector<Point3> grid;
    std::vector<Facetta::PolygonFaceS> cells;
    const int n = 260;  // 67,600 vertices
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) grid.emplace_back(i * 0.1, j * 0.1, ((i * 7 + j * 3) % 5) * 0.01);
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) cells.push_back(quad(j * n + i, j * n + i + 1, (j + 1) * n + i + 1, (j + 1) * n + i));
    auto large = makeMesh(grid, cells);
    for (auto* mesh : {sparse.get(), large.get()}) {
        const auto file = folder / "m.glb";
        ASSERT_EQ(write(*mesh, file), 0);
        const Json doc = jsonOf(TestFolder::read(file));
        const int indices = doc["meshes"][0]["primitives"][0]["indices"];
        EXPECT_EQ(doc["accessors"][indices]["componentType"], mesh == large.get() ? 5125 : 5123);
        Measure expected = measure(*mesh);
        if (mesh == large.get()) expected.faces *= 2;  // quadrangles as two triangles
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(file.string(), 0);
        ASSERT_TRUE(scene) << importer.GetErrorString();
        expectSame(measure(*scene), expected, 1e-6);
        Facetta::PolyHedronI* read = nullptr;
        ASSERT_EQ(readGlb(file, read), 0);
        std::unique_ptr<Facetta::PolyHedronI> owned(read);
        expectSame(measure(*read), expected, 1e-6);
    }
}

// Write and Write0: one glTF mesh per shell, all in the scene, one default
// material, text glTF at the path given.
TEST(GlbWriter, ShellsOfWriteAndWrite0) {
    TestFolder folder;
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
                         {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(3, 4, 5)});
    for (int which : {0, 1}) {
        const auto file = folder / ("shells" + std::to_string(which) + ".gltf");
        ASSERT_EQ(write(*mesh, file, which), 0);
        const Json doc = Json::parse(TestFolder::read(file), nullptr, false);
        ASSERT_TRUE(doc.is_object());
        ASSERT_EQ(doc["meshes"].size(), 2u);
        EXPECT_EQ(doc["meshes"][0]["name"], "Trivanta 0");
        EXPECT_EQ(doc["meshes"][1]["name"], "Trivanta 1");
        EXPECT_EQ(doc["materials"].size(), 1u);
        EXPECT_EQ(doc["scenes"][0]["nodes"].size(), 2u);
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(file.string(), 0);
        ASSERT_TRUE(scene) << importer.GetErrorString();
        expectSame(measure(*scene), measure(*mesh), 1e-6);
    }
}

// Failures: no mesh, a folder that does not exist; an old file survives a
// failed write and is replaced by a good one without a backup left.
TEST(GlbWriter, Failures) {
    TestFolder folder;
    std::unique_ptr<Ioxen::DAOGLBFileWriterI> writer(Ioxen::DAOGLBFileWriterI::CreateGLBFileWriter());
    EXPECT_EQ(writer->Write2(wide(folder / "none.glb"), nullptr), Ioxen::eIoxenMissingInput);
    auto box = makeBox(0, 0, 0, 1, 1, 1);
    for (int which : {0, 1, 2})
        EXPECT_EQ(write(*box, folder / "missing" / "m.glb", which), Ioxen::eIoxenStepFailed);
    const auto file = folder / "m.glb";
    TestFolder::write(file, "old content");
    ASSERT_EQ(write(*box, file), 0);
    EXPECT_NE(TestFolder::read(file), "old content");
    EXPECT_FALSE(std::filesystem::exists(folder / "m.glb.back"));
}

// Our Write2 output read by assimp, and by ours: the same triangles, box,
// colours and pictures per face, and per-corner UVs across the seam.
TEST(GlbAssimpPeer, AssimpReadsWhatWeWrite) {
    TestFolder folder;
    auto mesh = seamStrip();
    const std::int32_t textured = textureMaterial(L"pic.png", 4, 3);
    const std::int32_t red = colourMaterial(1, 0, 0);
    for (std::int32_t f = 0; f < 3; ++f) setMaterial(*mesh, f, textured);
    setMaterial(*mesh, 3, red);
    // The red triangle is not textured: only the other corners carry UVs.
    CornerUVs expected = cornerUVs(*mesh);
    std::erase_if(expected, [](const auto& entry) { return entry.second[0] < 0; });
    const auto file = folder / "m.glb";
    ASSERT_EQ(write(*mesh, file), 0);

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file.string(), 0);
    ASSERT_TRUE(scene) << importer.GetErrorString();
    Measure ours = measure(*mesh);
    ours.faces = 5;
    expectSame(measure(*scene), ours, 1e-6);
    const FaceLook picture{{-1, -1, -1}, 4, 3};
    const std::vector<FaceLook> wanted = {picture, picture, picture, picture, {{1, 0, 0}, 0, 0}};
    EXPECT_EQ(looks(*scene), wanted);
    CornerUVs fromAssimp = cornerUVs(*scene);
    std::erase_if(fromAssimp, [&](const auto& entry) { return !expected.contains(entry.first); });
    EXPECT_EQ(expected.size(), 12u);
    expectSameUVs(fromAssimp, expected);

    Facetta::PolyHedronI* read = nullptr;
    ASSERT_EQ(readGlb(file, read), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(read);
    EXPECT_EQ(looks(*read), wanted);
    CornerUVs back = cornerUVs(*read);
    std::erase_if(back, [&](const auto& entry) { return !expected.contains(entry.first); });
    expectSameUVs(back, expected);
}

// Assimp's GLB of a textured, two-material OBJ read by ours: the same
// triangles, box, colours and pictures per face, and per-corner UVs.
TEST(GlbAssimpPeer, WeReadWhatAssimpWrites) {
    TestFolder folder;
    cv::imwrite((folder / "wood.png").string(), cv::Mat(6, 10, CV_8UC3, cv::Scalar(20, 80, 140)));
    TestFolder::write(folder / "m.mtl",
                      "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\nnewmtl paint\nKd 0 0.5 1\n");
    TestFolder::write(folder / "m.obj",
                      "mtllib m.mtl\n"
                      "v 0 0 0\nv 2 0 0\nv 2 1 0\nv 0 1 0\nv 3 0 1\nv 3 1 1\n"
                      "vt 0 0\nvt 0.8 0\nvt 0.8 0.6\nvt 0 0.6\n"
                      "usemtl wood\nf 1/1 2/2 3/3 4/4\n"
                      "usemtl paint\nf 2 5 6\nf 2 6 3\n");
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile((folder / "m.obj").string(), aiProcess_Triangulate | aiProcess_EmbedTextures);
    ASSERT_TRUE(scene) << importer.GetErrorString();
    const auto file = folder / "assimp.glb";
    Assimp::Exporter exporter;
    ASSERT_EQ(exporter.Export(scene, "glb2", file.string()), AI_SUCCESS) << exporter.GetErrorString();

    Facetta::PolyHedronI* read = nullptr;
    ASSERT_EQ(readGlb(file, read), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(read);
    expectSame(measure(*read), measure(*scene), 1e-6);
    const std::vector<FaceLook> wanted = {{{-1, -1, -1}, 10, 6}, {{-1, -1, -1}, 10, 6}, {{0, 0.5f, 1}, 0, 0},
                                          {{0, 0.5f, 1}, 0, 0}};
    EXPECT_EQ(looks(*read), wanted);
    CornerUVs expected = cornerUVs(*scene);
    CornerUVs back = cornerUVs(*read);
    // Only the textured corners carry UVs in both.
    std::erase_if(expected, [](const auto& entry) { return entry.second[0] < 0 || entry.first[0] == 3.0f; });
    EXPECT_EQ(expected.size(), 6u);
    std::erase_if(back, [&](const auto& entry) { return !expected.contains(entry.first); });
    expectSameUVs(back, expected);
}
