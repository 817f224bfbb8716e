#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>

#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <platform/TextConversion.h>

#include "BrokenFileCheck.h"
#include "ModelTestMeshes.h"
#include "TestFolder.h"
#include "formats/obj/CDAOObjAdapter.h"

using namespace ModelTest;
using Ioxen::CDAOObjAdapter;

namespace {

struct ReadResult {
    int status;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
};

ReadResult readText(const std::string& text, const wchar_t* options = nullptr) {
    std::istringstream in(text);
    Facetta::PolyHedronI* mesh = nullptr;
    ReadResult r;
    r.status = CDAOObjAdapter::ReadObjStream(mesh, in, L"", options, nullptr, nullptr, nullptr);
    r.mesh.reset(mesh);
    return r;
}

// The material attribute of every face, in face order.
std::vector<int> faceMaterials(const Facetta::PolyHedronI& mesh) {
    std::vector<int> out;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        Facetta::FaceAttributeU value{};
        EXPECT_EQ(mesh.getAttribute(f, Facetta::eFaceAttrMaterial, value, true), 0);
        out.push_back(value.iValue);
    }
    return out;
}

const std::string kSquare = "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n";

} // namespace

TEST(ObjReader, BrokenFilesAreRejectedAndLeaveTheMeshAlone) {
    const struct {
        const char* file;
        int status;
    } cases[] = {
        {"empty.obj", Ioxen::eIoxenNotRecognised},
        {"comment_only.obj", Ioxen::eIoxenNotRecognised},
        {"faces_without_vertices.obj", Ioxen::eIoxenNotRecognised},
        {"index_past_end.obj", Ioxen::eIoxenNotRecognised},
        {"negative_before_start.obj", Ioxen::eIoxenNotRecognised},
        {"zero_index.obj", Ioxen::eIoxenNotRecognised},
        {"uv_past_end.obj", Ioxen::eIoxenNotRecognised},
        {"uv_before_start.obj", Ioxen::eIoxenNotRecognised},
        {"not_a_number.obj", Ioxen::eIoxenNotRecognised},
        {"index_beyond_32_bits.obj", Ioxen::eIoxenNotRecognised},
        {"negative_beyond_32_bits.obj", Ioxen::eIoxenNotRecognised},
        {"missing_vertex_index.obj", Ioxen::eIoxenNotRecognised},
        {"nan_vertex.obj", Ioxen::eIoxenNotRecognised},
        {"infinite_vertex.obj", Ioxen::eIoxenNotRecognised},
        {"garbage.obj", Ioxen::eIoxenNotRecognised},
    };
    const auto read = [](Facetta::PolyHedronI*& mesh, const wchar_t* path) {
        return CDAOObjAdapter::ImportFile(mesh, path, nullptr, nullptr, nullptr, nullptr);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        expectBrokenFileRejected(std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "obj" / c.file, read, c.status,
                                 c.status);
    }
    Facetta::PolyHedronI* mesh = nullptr;
    EXPECT_EQ(CDAOObjAdapter::ImportFile(mesh, L"/nonexistent/m.obj", nullptr, nullptr, nullptr, nullptr),
              Ioxen::eIoxenFileAccess);
}

TEST(ObjReader, ReadsTheLayoutsOfTheFormat) {
    const struct {
        const char* name;
        std::string text;
        int faces;
        int vertices;
    } cases[] = {
        {"triangle with texture and normal indices", kSquare + "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\nf 1/1/1 2/2/1 3/3/1\n", 1, 4},
        {"normals without texture", kSquare + "vn 0 0 1\nf 1//1 2//1 3//1\n", 1, 4},
        {"quadrangle as two triangles", kSquare + "f 1 2 3 4\n", 2, 4},
        {"relative indices", kSquare + "f -4 -3 -2 -1\n", 2, 4},
        {"points without faces", kSquare, 0, 4},
        {"CR LF line ends", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", 1, 3},
        {"no line end after the last face", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3", 1, 3},
        {"continued lines", "v 0 0 \\\n0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 \\\n4 3\r\nf 1 \\\r\n 2 3\n", 3, 4},
        {"colours after the coordinates and a w", "v 0 0 0 1 0 0\nv 1 0 0 0 1 0\nv 0 1 0 1\nf 1 2 3\n", 1, 3},
        {"groups, objects, smoothing and lines",
         "o thing f\ng a v\ns off\n" + kSquare + "vp 0.5 0.5\nl 1 2\nf 1 2 3\ns 1\nf 1 3 4\n", 2, 4},
        // Keywords inside comments do nothing.
        {"comments", "# v 1 2 3\n" + kSquare + "# f 1 2 3\nf 1 2 3 # f 2 3 4\n", 1, 4},
        // Tabs do not separate face corners: the line holds one corner, no face.
        {"tab-separated corners", kSquare + "f\t1\t2\t3\nf 1 2 3\n", 1, 4},
        {"degenerate corner lists", kSquare + "f\nf 1\nf 1 2\nf 1 2 3\n", 1, 4},
        // Larger polygons are filled with triangles over their outline.
        {"pentagon", "v 0 0 0\nv 2 0 0\nv 3 1 0\nv 1 2 0\nv -1 1 0\nf 1 2 3 4 5\n", 3, 5},
        {"hexagon beside a triangle",
         "v 2 0 0\nv 1 1.7 0\nv -1 1.7 0\nv -2 0 0\nv -1 -1.7 0\nv 1 -1.7 0\nv 0 -3 0\n"
         "f 1 2 3 4 5 6\nf 6 5 7\n",
         5, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ReadResult r = readText(c.text);
        ASSERT_EQ(r.status, 0);
        ASSERT_TRUE(r.mesh);
        EXPECT_EQ(r.mesh->getNumberOfFaces(), c.faces);
        EXPECT_EQ(effectiveVertices(*r.mesh), c.vertices);
        for (std::int32_t f = -1; r.mesh->getNextFace(f) == 0;) EXPECT_TRUE(r.mesh->getPointerOfFace(f)->isTriangle());
    }
}

TEST(ObjReader, CornersKeepTheirOrderAndPositions) {
    const ReadResult r = readText("v 0 0 0\nv 1.5 0 0\nv 0 -2.25e-3 7\nf -1 -2 -3\nf 1 2 3\n");
    ASSERT_EQ(r.status, 0);
    const Facetta::PolygonFaceS& relative = *r.mesh->getPointerOfFace(0);
    EXPECT_EQ(relative[0], 2);
    EXPECT_EQ(relative[1], 1);
    EXPECT_EQ(relative[2], 0);
    EXPECT_EQ(r.mesh->getPointerOfPoint(2)[1], -2.25e-3);
    EXPECT_EQ(r.mesh->getPointerOfPoint(2)[2], 7.0);
}

// A vertex with different texture coordinates on its faces gets one UV
// vertex per coordinate; merging joins equal coordinates of one segment.
TEST(ObjReader, TextureCoordinatesPerVertex) {
    const std::string seam = kSquare +
                             "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nvt 0.5 0.5\nvt 1 1\n"
                             "f 1/1 2/2 3/3\nf 1/5 3/6 4/4\n";
    for (const bool merge : {false, true}) {
        SCOPED_TRACE(merge ? "merged" : "as read");
        const ReadResult r = readText(seam, merge ? L"x,merge_same_uv" : nullptr);
        ASSERT_EQ(r.status, 0);
        ASSERT_TRUE(r.mesh->isParameterized());
        const auto& uv = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*r.mesh);
        // Vertex 0 has (0, 0) and (0.5, 0.5); vertex 2 has (1, 1) twice.
        EXPECT_EQ(uv.getNumberOfUVVertices(0), 2);
        EXPECT_EQ(uv.getNumberOfUVVertices(2), merge ? 1 : 2);
        EXPECT_EQ(uv.getNumberOfUVVertices(3), 1);
        Facetta::ParameterizedPolyHedronI::Point2 p;
        ASSERT_GE(uv.getUVCoordinateOfCorner(1, 0, p), 0);
        EXPECT_EQ(p[0], 0.5);
        EXPECT_EQ(p[1], 0.5);
        ASSERT_GE(uv.getUVCoordinateOfCorner(1, 2, p), 0);
        EXPECT_EQ(p[0], 0.0);
        EXPECT_EQ(p[1], 1.0);
    }
    // Faces without texture coordinates on every corner have no UV face.
    const ReadResult mixed = readText(kSquare + "vt 0 0\nvt 1 0\nvt 1 1\nf 1/1 2/2 3/3\nf 1 3 4/1\n");
    ASSERT_EQ(mixed.status, 0);
    const auto& uv = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*mixed.mesh);
    EXPECT_GE(uv.getUVFaceId(0), 0);
    EXPECT_EQ(uv.getUVFaceId(1), -1);
    // A quadrangle keeps its texture coordinates on both halves.
    const ReadResult quad = readText(kSquare + "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nf 1/1 2/2 3/3 4/4\n");
    ASSERT_EQ(quad.status, 0);
    const auto& q = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*quad.mesh);
    for (std::int32_t f = -1; q.getNextFace(f) == 0;) {
        const Facetta::PolygonFaceS& face = *q.getPointerOfFace(f);
        for (int c = 0; c < 3; ++c) {
            Facetta::ParameterizedPolyHedronI::Point2 p;
            ASSERT_GE(q.getUVCoordinateOfCorner(f, c, p), 0);
            EXPECT_EQ(p[0], q.getPointerOfPoint(face[c])[0]);
            EXPECT_EQ(p[1], q.getPointerOfPoint(face[c])[1]);
        }
    }
}

TEST(ObjReader, MaterialsOfTheMaterialFile) {
    TestFolder folder;
    TestFolder::write(folder / "a b.mtl", "newmtl red\nKd 1 0 0\n\nnewmtl green\r\nKd 0 1 0\r\n");
    TestFolder::write(folder / "m.obj", kSquare +
                                            "v 2 0 0\nf 1 2 3\nmtllib a b.mtl \nf 1 3 4\nusemtl green\nf 2 5 3\n"
                                            "usemtl unknown\nf 1 2 4\nusemtl red\nf 1 2 3 4\n");
    auto& manager = Ioxen::CDAOMaterialManagerI::getDAOMaterialManager();
    std::unordered_set<int> ids = {-5};
    Facetta::PolyHedronI* mesh = nullptr;
    ASSERT_EQ(CDAOObjAdapter::ImportFile(mesh, wide(folder / "m.obj").c_str(), nullptr, &manager, &ids, nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(mesh);
    ASSERT_EQ(ids.size(), 2u);
    int red = -1, green = -1;
    for (const int id : ids) {
        const Chromat::MaterialI* material = manager.getObject(id);
        ASSERT_NE(material, nullptr);
        float colour[3];
        ASSERT_TRUE(material->getDiffuseColor(colour));
        (material->getName() == L"red" ? red : green) = id;
        EXPECT_EQ(colour[0], material->getName() == L"red" ? 1.f : 0.f);
    }
    // Faces before any "usemtl" have none; an unknown name keeps the current
    // one; the quadrangle's halves both carry its material.
    const std::vector<int> expected = {-1, -1, green, green, red, red};
    EXPECT_EQ(faceMaterials(*mesh), expected);

    // A material file that is missing: the mesh without materials, and 10.
    TestFolder::write(folder / "n.obj", "mtllib missing.mtl\n" + kSquare + "usemtl red\nf 1 2 3\n");
    Facetta::PolyHedronI* partial = nullptr;
    ASSERT_EQ(CDAOObjAdapter::ImportFile(partial, wide(folder / "n.obj").c_str(), nullptr, &manager, nullptr, nullptr),
              Ioxen::eIoxenPartlyRead);
    std::unique_ptr<Facetta::PolyHedronI> ownedPartial(partial);
    EXPECT_EQ(partial->getNumberOfFaces(), 1);
    EXPECT_FALSE(partial->isEnabledAttribute(Facetta::eFaceAttrMaterial));
    // The model import keeps such a mesh.
    std::unique_ptr<Ioxen::CDAOPolyHedronI> model;
    EXPECT_EQ(Ioxen::ImportFileDAOPolyHedron(model, wide(folder / "n.obj").c_str(), nullptr, nullptr, nullptr, nullptr),
              Ioxen::eIoxenPartlyRead);
    EXPECT_TRUE(model);
    // Without a manager, material files are not followed.
    Facetta::PolyHedronI* plain = nullptr;
    ASSERT_EQ(CDAOObjAdapter::ImportFile(plain, wide(folder / "m.obj").c_str(), nullptr, nullptr, nullptr, nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> ownedPlain(plain);
    EXPECT_FALSE(plain->isEnabledAttribute(Facetta::eFaceAttrMaterial));
}

TEST(ObjReader, HugeInputsEndCleanly) {
    // Polygons too costly to fill: one with too many corners, or many large ones.
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "v " + std::to_string(std::cos(i * 0.02)) + " " + std::to_string(std::sin(i * 0.02)) + " 0\n";
    const auto polygon = [](int corners) {
        std::string face = "f";
        for (int i = 1; i <= corners; ++i) face += " " + std::to_string(i);
        return face + "\n";
    };
    EXPECT_EQ(readText(text + polygon(257)).status, Ioxen::eIoxenStepFailed);
    std::string many = text;
    for (int i = 0; i < 40; ++i) many += polygon(200);
    EXPECT_EQ(readText(many).status, Ioxen::eIoxenStepFailed);
    // Words longer than the word buffer are read over without harm.
    const ReadResult r = readText("v 0 0 0\nv " + std::string(5000, '1') + " 0 0\nv 0 1 0\n" + std::string(3000, 'x') +
                                  "\nf 1 2 3\n");
    EXPECT_EQ(r.status, Ioxen::eIoxenNotRecognised);  // 1023 ones do not fit a double
    const ReadResult ok = readText("v 0 0 0\nv 1 0 0\nv 0 1 0\n" + std::string(3000, 'x') + " f 1 2 3\n");
    ASSERT_EQ(ok.status, 0);
    EXPECT_EQ(ok.mesh->getNumberOfFaces(), 1);
}

TEST(ObjReader, StopsWhenAsked) {
    std::string text;
    for (int i = 0; i < 300; ++i) text += "v " + std::to_string(i) + " 0 0\n";
    text += "f 1 2 3\n";
    std::istringstream in(text);
    StopAtOnce stop;
    auto box = makeBox(0, 0, 0, 1, 1, 1);
    Facetta::PolyHedronI* mesh = box.get();
    EXPECT_EQ(CDAOObjAdapter::ReadObjStream(mesh, in, L"", nullptr, nullptr, nullptr, &stop), Ioxen::eIoxenCancelled);
    EXPECT_EQ(mesh, box.get());
    EXPECT_EQ(stop.questions, 1);
}
