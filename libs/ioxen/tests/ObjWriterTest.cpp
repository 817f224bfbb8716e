#include <gtest/gtest.h>

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <platform/TextConversion.h>

#include "ModelTestMeshes.h"
#include "SceneMeasure.h"
#include "TestFolder.h"
#include "formats/obj/CDAOObjAdapter.h"
#include "formats/off/CDAOOffAdapter.h"

using namespace ModelTest;
using Ioxen::CDAOObjAdapter;

namespace {

// A material of the process-wide registry.
int makeMaterial(const std::wstring& name, float r, float g, float b) {
    auto& manager = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    Chromat::MaterialI* material = Chromat::MaterialFactory::createGeneralMaterial(manager);
    EXPECT_NE(material, nullptr);
    const float colour[3] = {r, g, b};
    material->setName(name);
    material->setColorMode(0);
    material->setDiffuseColor(colour);
    return material->getId();
}

void setMaterials(Facetta::PolyHedronI& mesh, const std::vector<int>& perFace) {
    Facetta::FaceAttributeU value{};
    value.iValue = -1;
    ASSERT_GE(mesh.enableAttribute(Facetta::eFaceAttrMaterial, &value), 0);
    for (std::size_t f = 0; f < perFace.size(); ++f) {
        value.iValue = perFace[f];
        ASSERT_EQ(mesh.setAttribute(static_cast<std::int32_t>(f), Facetta::eFaceAttrMaterial, value, true), 0);
    }
}

std::string writeText(const Facetta::PolyHedronI& mesh) {
    std::ostringstream out;
    EXPECT_EQ(CDAOObjAdapter::WriteObjStream(mesh, out, L"m.obj", nullptr), 0);
    return out.str();
}

} // namespace

TEST(ObjWriter, WritesUsedVerticesNumberedFromOne) {
    std::vector<Point3> points = {{9, 9, 9}, {0, 0, 0}, {1, 0, 0}, {0, 1.5, -2}};
    const auto mesh = makeMesh(points, {Facetta::PolygonFaceS(1, 2, 3)});
    EXPECT_EQ(writeText(*mesh), "v 0.00000000e+00 0.00000000e+00 0.00000000e+00\r\n"
                                "v 1.00000000e+00 0.00000000e+00 0.00000000e+00\r\n"
                                "v 0.00000000e+00 1.50000000e+00 -2.00000000e+00\r\n"
                                "f 1 2 3\r\n");
    // A quadrangle keeps its four corners.
    const auto square = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {quad(0, 1, 2, 3)});
    EXPECT_NE(writeText(*square).find("\r\nf 1 2 3 4\r\n"), std::string::npos);
}

TEST(ObjWriter, FailuresKeepTheOldFile) {
    const auto noFaces = makeMesh({{0, 0, 0}}, {});
    const auto notFinite = makeMesh({{0, 0, 0}, {std::nan(""), 0, 0}, {0, 1, 0}}, {Facetta::PolygonFaceS(0, 1, 2)});
    for (const Facetta::PolyHedronI* mesh : {noFaces.get(), notFinite.get()}) {
        TestFolder folder;
        const auto file = folder / "m.obj";
        EXPECT_EQ(CDAOObjAdapter::ExportFile(*mesh, wide(file).c_str(), nullptr, nullptr), Ioxen::eIoxenStepFailed);
        EXPECT_FALSE(std::filesystem::exists(file));
        TestFolder::write(file, "old content");
        EXPECT_EQ(CDAOObjAdapter::ExportFile(*mesh, wide(file).c_str(), nullptr, nullptr), Ioxen::eIoxenStepFailed);
        EXPECT_EQ(TestFolder::read(file), "old content");
        EXPECT_FALSE(std::filesystem::exists(folder / "m.obj.back"));
    }
    // An existing backup is never replaced; a folder that does not exist cannot be written.
    TestFolder folder;
    const auto mesh = makeDiamond();
    TestFolder::write(folder / "m.obj", "old content");
    TestFolder::write(folder / "m.obj.back", "backup");
    EXPECT_EQ(CDAOObjAdapter::ExportFile(*mesh, wide(folder / "m.obj").c_str(), nullptr, nullptr),
              Ioxen::eIoxenFileAccess);
    EXPECT_EQ(TestFolder::read(folder / "m.obj"), "old content");
    EXPECT_EQ(CDAOObjAdapter::ExportFile(*mesh, wide(folder / "no" / "m.obj").c_str(), nullptr, nullptr),
              Ioxen::eIoxenFileAccess);
}

// Written with ours and read by assimp and by ours: the same faces, box and
// volume; materials by name and colour.
TEST(ObjWriter, AssimpReadsWhatWeWrite) {
    TestFolder folder;
    const auto file = folder / "box.obj";
    auto mesh = makeBox(-1.25, 0.5, 2, 3.75, 1.5, 4.125);
    const int red = makeMaterial(L"red", 1, 0, 0);
    const int green = makeMaterial(L"green", 0, 0.5f, 0);
    setMaterials(*mesh, {-1, -1, red, red, red, red, green, green, green, green, -1, -1});
    auto model = std::unique_ptr<Ioxen::CDAOPolyHedronI>(Ioxen::CreateDAOPolyHedron(std::move(mesh)));
    ASSERT_EQ(model->ExportFile(wide(file).c_str(), nullptr), 0);
    const Facetta::PolyHedronI& written = *model->GetPolyHedron();
    const std::string text = TestFolder::read(file);
    EXPECT_EQ(text.rfind("mtllib box.mtl\r\n", 0), 0u);
    // The faces without material come first.
    EXPECT_LT(text.find("\r\nf "), text.find("usemtl red"));
    EXPECT_TRUE(std::filesystem::exists(folder / "box.mtl"));

    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file.string(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    expectSame(measure(*scene), measure(written), 1e-6);
    // Each "usemtl" group is a mesh of its own. (assimp hands the faces
    // before the first "usemtl" the last material it read, so those are not
    // looked at.)
    std::map<std::string, aiColor3D> colours;
    std::multimap<std::string, unsigned> groups;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMaterial& material = *scene->mMaterials[scene->mMeshes[m]->mMaterialIndex];
        aiString name;
        material.Get(AI_MATKEY_NAME, name);
        material.Get(AI_MATKEY_COLOR_DIFFUSE, colours[name.C_Str()]);
        groups.emplace(name.C_Str(), scene->mMeshes[m]->mNumFaces);
    }
    for (const char* name : {"red", "green"}) {
        SCOPED_TRACE(name);
        const auto [first, last] = groups.equal_range(name);
        EXPECT_TRUE(std::any_of(first, last, [](const auto& group) { return group.second == 4u; }));
    }
    EXPECT_EQ(colours["red"], aiColor3D(1, 0, 0));
    EXPECT_EQ(colours["green"], aiColor3D(0, 0.5f, 0));

    // Ours reads it back with the same materials on the same faces.
    auto& manager = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    Facetta::PolyHedronI* back = nullptr;
    ASSERT_EQ(CDAOObjAdapter::ImportFile(back, wide(file).c_str(), nullptr, &manager, nullptr, nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(back);
    expectSame(measure(*back), measure(written), 1e-6);
    EXPECT_EQ(effectiveVertices(*back), 8);
    std::map<std::wstring, int> perName;
    for (std::int32_t f = -1; back->getNextFace(f) == 0;) {
        Facetta::FaceAttributeU value{};
        ASSERT_EQ(back->getAttribute(f, Facetta::eFaceAttrMaterial, value, true), 0);
        ++perName[value.iValue < 0 ? L"" : manager.getObject(value.iValue)->getName()];
    }
    EXPECT_EQ(perName[L""], 4);
    EXPECT_EQ(perName[L"red"], 4);
    EXPECT_EQ(perName[L"green"], 4);
}

// Files assimp writes are read by ours with the same faces, box and volume.
TEST(ObjWriter, WeReadWhatAssimpWrites) {
    TestFolder folder;
    const auto source = folder / "box.off";
    const auto mesh = makeBox(-1.5, 0.25, 2, 3, 1.75, 4.5);
    ASSERT_EQ(Ioxen::CDAOOffAdapter::ExportFile(*mesh, wide(source).c_str()), 0);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(source.string(), aiProcess_Triangulate | aiProcess_GenNormals);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    for (const char* format : {"obj", "objnomtl"}) {
        SCOPED_TRACE(format);
        const auto file = folder / (std::string(format) + ".obj");
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene, format, file.string()), AI_SUCCESS) << exporter.GetErrorString();
        Facetta::PolyHedronI* read = nullptr;
        const int status = CDAOObjAdapter::ImportFile(read, wide(file).c_str(), nullptr,
                                                      &Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(), nullptr,
                                                      nullptr);
        ASSERT_EQ(status, 0);
        std::unique_ptr<Facetta::PolyHedronI> owned(read);
        expectSame(measure(*read), measure(*mesh), 1e-5);
        EXPECT_NEAR(volumeOf(*read), 4.5 * 1.5 * 2.5, 1e-5);
    }
}

// Texture coordinates go out as "vt" lines and come back on the same corners.
TEST(ObjWriter, TextureCoordinatesRoundTrip) {
    const std::string source =
        "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0.5 0.5 1\n"
        "vt 0.125 0.25\nvt 0.75 0.25\nvt 0.75 0.875\nvt 0.125 0.875\nvt 0.5 0.5\nvt 0.3 0.3\n"
        "f 1/1 4/4 3/3 2/2\nf 1/6 2/2 5/5\nf 2/2 3/3 5/5\nf 3/3 4/4 5/5\nf 4/4 1/1 5/5\n";
    std::istringstream in(source);
    Facetta::PolyHedronI* first = nullptr;
    ASSERT_EQ(CDAOObjAdapter::ReadObjStream(first, in, L"", nullptr, nullptr, nullptr, nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> original(first);
    ASSERT_TRUE(original->isParameterized());

    TestFolder folder;
    const auto file = folder / "pyramid.obj";
    ASSERT_EQ(CDAOObjAdapter::ExportFile(*original, wide(file).c_str(), nullptr, nullptr), 0);
    Facetta::PolyHedronI* second = nullptr;
    ASSERT_EQ(CDAOObjAdapter::ImportFile(second, wide(file).c_str(), nullptr, nullptr, nullptr, nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> back(second);
    ASSERT_TRUE(back->isParameterized());
    const auto& a = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*original);
    const auto& b = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*back);
    ASSERT_EQ(a.getNumberOfFaces(), b.getNumberOfFaces());
    for (std::int32_t f = -1; a.getNextFace(f) == 0;) {
        const Facetta::PolygonFaceS& face = *a.getPointerOfFace(f);
        for (int c = 0; c < face.getNumberOfVertex(); ++c) {
            Facetta::ParameterizedPolyHedronI::Point2 p, q;
            ASSERT_GE(a.getUVCoordinateOfCorner(f, c, p), 0);
            ASSERT_GE(b.getUVCoordinateOfCorner(f, c, q), 0);
            EXPECT_DOUBLE_EQ(p[0], q[0]);
            EXPECT_DOUBLE_EQ(p[1], q[1]);
            EXPECT_EQ(a.getPointerOfPoint(face[c])[2], b.getPointerOfPoint((*b.getPointerOfFace(f))[c])[2]);
        }
    }
    // assimp sees the texture coordinates too.
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(file.string(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    ASSERT_GE(scene->mNumMeshes, 1u);
    EXPECT_TRUE(scene->mMeshes[0]->HasTextureCoords(0));
    expectSame(measure(*scene), measure(*back), 1e-6);
}

// Material names that the file would confuse: "usemtl" names the entry
// written to the material file.
TEST(ObjWriter, MaterialsOfOneNameStayApart) {
    auto mesh = makeBox(0, 0, 0, 1, 1, 1);
    const int first = makeMaterial(L"paint", 0.25f, 0, 0);
    const int second = makeMaterial(L"paint", 0, 0.25f, 0);
    const int unnamed = makeMaterial(L"", 0, 0, 0.25f);
    setMaterials(*mesh, {first, first, first, first, second, second, second, second, unnamed, unnamed, unnamed, unnamed});
    TestFolder folder;
    const auto file = folder / "m.obj";
    auto& manager = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    ASSERT_EQ(CDAOObjAdapter::ExportFile(*mesh, wide(file).c_str(), nullptr, &manager), 0);
    const std::string mtl = TestFolder::read(folder / "m.mtl");
    EXPECT_NE(mtl.find("newmtl paint\r\n"), std::string::npos);
    EXPECT_NE(mtl.find("newmtl paint-" + std::to_string(second) + "\r\n"), std::string::npos);
    EXPECT_NE(mtl.find("newmtl material\r\n"), std::string::npos);
    Facetta::PolyHedronI* read = nullptr;
    ASSERT_EQ(CDAOObjAdapter::ImportFile(read, wide(file).c_str(), nullptr, &manager, nullptr, nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> back(read);
    ASSERT_EQ(back->getNumberOfFaces(), 12);
    for (std::int32_t f = 0; f < 12; ++f) {
        Facetta::FaceAttributeU value{};
        ASSERT_EQ(back->getAttribute(f, Facetta::eFaceAttrMaterial, value, true), 0);
        float colour[3];
        ASSERT_TRUE(manager.getObject(value.iValue)->getDiffuseColor(colour));
        EXPECT_EQ(colour[f / 4], 0.25f) << "face " << f;
    }
    // Without a manager no material lines are written.
    std::ostringstream out;
    ASSERT_EQ(CDAOObjAdapter::WriteObjStream(*mesh, out, wide(file).c_str(), nullptr), 0);
    EXPECT_EQ(out.str().find("mtl"), std::string::npos);
}
