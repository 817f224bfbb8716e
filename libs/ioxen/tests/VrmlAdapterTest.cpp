// The VRML 2.0 reader and writer: shapes, colours, materials, textures,
// round trips, broken files, and files of other programs.
#include <gtest/gtest.h>

#include <admesh/stl.h>
#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include <chromat/MaterialFactory.h>
#include <chromat/MaterialI.h>
#include <facetta/FaceAttributeU.h>
#include <facetta/ParameterizedPolyHedronI.h>
#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOImageManagerI.h>
#include <ioxen/CDAOMaterialManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <pixelry/ImageI.h>

#include "BrokenFileCheck.h"
#include "ModelTestMeshes.h"
#include "TestFolder.h"
#include "vrml/CDAOVrmlAdapter.h"

using namespace ModelTest;
using Ioxen::CDAOVrmlAdapter;

namespace {

Chromat::MaterialManagerI& materials() { return Ioxen::CDAOMaterialManagerI::getDAOMaterialManager(); }

struct Read {
    int status = 0;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    std::unordered_set<int> ids;
    std::string printed;
};

Read readFile(const std::filesystem::path& file, bool withMaterials = true) {
    Read result;
    Facetta::PolyHedronI* mesh = nullptr;
    testing::internal::CaptureStdout();
    result.status = CDAOVrmlAdapter::ImportFile(mesh, wide(file).c_str(), nullptr,
                                                withMaterials ? &materials() : nullptr, &result.ids, nullptr);
    result.printed = testing::internal::GetCapturedStdout();
    result.mesh.reset(mesh);
    return result;
}

Read readText(const TestFolder& folder, const std::string& text, const std::string& name = "m.wrl") {
    TestFolder::write(folder / name, text);
    return readFile(folder / name);
}

int materialOf(const Facetta::PolyHedronI& mesh, std::int32_t face) {
    Facetta::FaceAttributeU value{};
    if (mesh.getAttribute(face, Facetta::eFaceAttrMaterial, value, true) != 0) return -2;
    return value.iValue;
}

std::vector<float> diffuseOf(int material) {
    float colour[3] = {-1, -1, -1};
    const Chromat::MaterialI* m = materials().getObject(material);
    if (m) m->getDiffuseColor(colour);
    return {colour[0], colour[1], colour[2]};
}

// Corner positions of every face, as a sorted list: equal meshes up to face
// and vertex numbering give equal lists.
std::multiset<std::vector<double>> cornersOf(const Facetta::PolyHedronI& mesh) {
    std::multiset<std::vector<double>> faces;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        const Facetta::PolygonFaceS& face = *mesh.getPointerOfFace(f);
        std::vector<std::vector<double>> corners;
        for (int c = 0; c < face.getNumberOfVertex(); ++c) {
            const double* p = mesh.getPointerOfPoint(face[c]);
            corners.push_back({p[0], p[1], p[2]});
        }
        std::rotate(corners.begin(), std::min_element(corners.begin(), corners.end()), corners.end());
        std::vector<double> flat;
        for (const auto& c : corners) flat.insert(flat.end(), c.begin(), c.end());
        faces.insert(flat);
    }
    return faces;
}

const std::string kHeader = "#VRML V2.0 utf8\n";

std::string faceSet(const std::string& points, const std::string& index, const std::string& extra = "") {
    return "\tgeometry IndexedFaceSet{\n" + extra + "\t\tcoord Coordinate {\n\t\t\tpoint [\n" + points +
           "\n\t\t\t]\n\t\t}\n\t\tcoordIndex[\n" + index + "\n\t\t]\n\t}\n";
}

std::string shape(const std::string& points, const std::string& index, const std::string& appearance = "",
                  const std::string& extra = "") {
    return "Shape {\n" + appearance + faceSet(points, index, extra) + "}\n";
}

std::string diffuse(const char* rgb) {
    return std::string("\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\tdiffuseColor ") + rgb +
           "\n\t\t}\n\t}\n";
}

const std::string kSquare = "0 0 0,1 0 0,1 1 0,0 1 0";

// Answers "stop" from its n-th question on; the reader asks once per line.
class StopAt : public ProgressManagerI {
public:
    explicit StopAt(int n) : m_n(n) {}
    void updateProgress(int) override {}
    bool checkStopRequest() override { return ++m_questions >= m_n; }

private:
    int m_n;
    int m_questions = 0;
};

} // namespace

TEST(VrmlReader, BuildsShapesFacesAndColours) {
    TestFolder folder;
    // Two shapes: one mesh whose vertex count is the sum (no welding), the
    // quadrangle cut into two triangles, a five-corner polygon filled.
    Read r = readText(folder, kHeader + shape(kSquare, "0, 1, 2, 3, -1") +
                                  shape(kSquare + ",0.5 1.5 0", "0 1 2 4 3 -1"));
    ASSERT_EQ(r.status, 0) << r.printed;
    EXPECT_EQ(effectiveVertices(*r.mesh), 9);
    EXPECT_EQ(r.mesh->getNumberOfFaces(), 5);
    EXPECT_FALSE(r.mesh->isEnabledAttribute(Facetta::eFaceAttrMaterial));

    // A last face without -1 before the bracket keeps its three corners.
    r = readText(folder, kHeader + shape("0 0 0,1 0 0,0 1 0", "0 1 2 ]"));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.mesh->getNumberOfFaces(), 1);
    EXPECT_TRUE(r.mesh->getPointerOfFace(0)->isTriangle());

    // Two shapes of one diffuse colour share a material; a third differs.
    r = readText(folder, kHeader + shape(kSquare, "0 1 2 -1", diffuse("1 0 0")) +
                             shape(kSquare, "0 2 3 -1", diffuse("1 0 0")) + shape(kSquare, "0 1 3 -1", diffuse("0 0 1")));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(materialOf(*r.mesh, 0), materialOf(*r.mesh, 1));
    EXPECT_NE(materialOf(*r.mesh, 0), materialOf(*r.mesh, 2));
    EXPECT_EQ(diffuseOf(materialOf(*r.mesh, 0)), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(r.ids, (std::unordered_set<int>{materialOf(*r.mesh, 0), materialOf(*r.mesh, 2)}));
    // A second import makes its own region materials: nothing is kept between imports.
    const int first = materialOf(*r.mesh, 0);
    r = readText(folder, kHeader + shape(kSquare, "0 1 2 -1", diffuse("1 0 0")));
    EXPECT_NE(materialOf(*r.mesh, 0), first);

    // Colours per face: equal colours share a "Col" material; a face without
    // a colour gets none; extra colours are dropped.
    r = readText(folder, kHeader + shape(kSquare, "0 1 2 -1, 0 2 3 -1, 1 2 3 -1", "",
                                         "\t\tcolorPerVertex FALSE\n\t\tcolor Color {\n\t\t\tcolor [\n"
                                         "0 1 0, 0 1 0\n\t\t\t]\n\t\t}\n"));
    ASSERT_EQ(r.status, 0);
    const int green = materialOf(*r.mesh, 0);
    EXPECT_EQ(materialOf(*r.mesh, 1), green);
    EXPECT_EQ(materialOf(*r.mesh, 2), -1);
    EXPECT_EQ(materials().getObject(green)->getName(), L"Col" + std::to_wstring(green));

    // Colours per vertex: more colours than points are dropped, points
    // without one keep white; faces are marked as vertex coloured.
    r = readText(folder, kHeader + shape("0 0 0,1 0 0,0 1 0,5 5 5", "0 1 2 -1", "",
                                         "\t\tcolorPerVertex TRUE\n\t\tcolor Color {\n\t\t\tcolor [\n"
                                         "1 0 0, 0 1 0, 0 0 1\n\t\t\t]\n\t\t}\n"));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(materialOf(*r.mesh, 0), -10000);
    const auto colourAt = [&](std::int32_t v) {
        Facetta::PointAttributeU value{};
        r.mesh->getPointCloudI()->getAttribute(v, 10001, value, true);
        return std::vector<float>{value.fValue[0], value.fValue[1], value.fValue[2], value.fValue[3]};
    };
    EXPECT_EQ(colourAt(2), (std::vector<float>{0, 0, 1, 1}));
    EXPECT_EQ(colourAt(3), (std::vector<float>{1, 1, 1, 1}));
}

TEST(VrmlReader, FollowsTheLineLayout) {
    TestFolder folder;
    const struct {
        const char* name;
        std::string text;
        int status;
        int faces;
    } cases[] = {
        // Transform is a container; its translation is not applied.
        {"transform", kHeader + "Transform {\n translation 5 0 0\n children [\n" + shape(kSquare, "0 1 2 -1") + "]\n}\n", 0, 1},
        // A named Shape is not recognised: no mesh at all.
        {"DEF", kHeader + "DEF Body Shape {\n" + faceSet(kSquare, "0 1 2 -1") + "}\n", Ioxen::eIoxenNotRecognised, 0},
        // A file cut off inside a shape still gives the shape.
        {"cut off", kHeader + "Shape {\n" + faceSet(kSquare, "0 1 2 -1, 0 2 3 -1"), 0, 2},
        // Brackets on their own lines, comments and CR LF line ends.
        {"own lines", kHeader + "Shape # a comment {\n{\n geometry IndexedFaceSet\n {\r\n coord Coordinate\n {\n"
                                "  point\n  [\r\n 0 0 0, 1 0 0, 0 1 0\n ]\n }\n coordIndex\n [\n 0, 1, 2, -1\n ]\n }\n}\n",
         0, 1},
        // An ideographic space between keyword and bracket.
        {"ideographic space", kHeader + "Shape\xE3\x80\x80{\n" + faceSet("0 0 0,1 0 0,0 1 0", "0 1 2 -1") + "}\n", 0, 1},
        // Ill-formed UTF-8 in a comment does not end the file.
        {"bad utf-8", kHeader + "# \xFF\xFE\n" + shape(kSquare, "0 1 2 -1") + "# \xC3\n" + shape(kSquare, "0 1 2 -1"), 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readText(folder, c.text);
        ASSERT_EQ(r.status, c.status) << r.printed;
        if (c.status == 0) {
            EXPECT_EQ(r.mesh->getNumberOfFaces(), c.faces);
        }
    }
    const Read cut = readText(folder, cases[2].text);
    EXPECT_NE(cut.printed.find("[DAOVrmlAdapter::ImportFile] enter recovery path"), std::string::npos);
}

TEST(VrmlReader, ReadsTexturesFromFilesAndPixels) {
    TestFolder folder;
    std::filesystem::create_directories(folder / "tex");
    std::filesystem::create_directories(folder / "s1");
    ASSERT_TRUE(cv::imwrite((folder / "tex" / "a.png").string(), cv::Mat(3, 5, CV_8UC3, cv::Scalar(1, 2, 3))));
    const std::string coords = "\t\ttexCoord TextureCoordinate {\n\t\t\tpoint [\n0 0,1 0,1 1,0 1\n\t\t\t]\n\t\t}\n";
    const std::string url = "\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\tdiffuseColor 1 1 1\n\t\t}\n"
                            "\t\ttexture ImageTexture { url \"../tex/a.png\" }\n\t}\n";
    // Without texCoordIndex the texture coordinates follow the points.
    Read r = readText(folder, kHeader + shape(kSquare, "0 1 2 3 -1", url, coords), "s1/m.wrl");
    ASSERT_EQ(r.status, 0) << r.printed;
    ASSERT_TRUE(r.mesh->isParameterized());
    EXPECT_EQ(r.mesh->getNumberOfFaces(), 2);
    const int material = materialOf(*r.mesh, 0);
    EXPECT_EQ(materialOf(*r.mesh, 1), material);
    EXPECT_TRUE(r.ids.count(material));
    const Chromat::MaterialI* textured = materials().getObject(material);
    ASSERT_NE(textured, nullptr);
    EXPECT_EQ(textured->getName(), L"a.png");
    const Pixelry::ImageI* image =
        Ioxen::CDAOImageManagerI::getDAOImageManager().getObject(textured->getTextureId());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getMatrix().cols, 5);
    const auto& uvMesh = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*r.mesh);
    for (std::int32_t f = 0; f < 2; ++f)
        for (int c = 0; c < 3; ++c) {
            Facetta::ParameterizedPolyHedronI::Point2 uv;
            ASSERT_GE(uvMesh.getUVCoordinateOfCorner(f, c, uv), 0);
            const double* p = r.mesh->getPointerOfPoint((*r.mesh->getPointerOfFace(f))[c]);
            EXPECT_EQ(uv[0], p[0]);
            EXPECT_EQ(uv[1], p[1]);
        }

    // A file name in any script survives the UTF-8 file text, also when written back.
    ASSERT_TRUE(cv::imwrite((folder / "s1" / "\xE8\x82\x8C.png").string(), cv::Mat(2, 7, CV_8UC3, cv::Scalar(0, 0, 0))));
    const std::string named = "\tappearance Appearance {\n\t\ttexture ImageTexture {\n\t\t\turl \"\xE8\x82\x8C.png\"\n"
                              "\t\t}\n\t}\n";
    r = readText(folder, kHeader + shape(kSquare, "0 1 2 -1", named, coords), "s1/m.wrl");
    ASSERT_EQ(r.status, 0) << r.printed;
    EXPECT_EQ(materials().getObject(materialOf(*r.mesh, 0))->getName(), L"\u808C.png");
    testing::internal::CaptureStdout();
    ASSERT_EQ(CDAOVrmlAdapter::ExportFile(*r.mesh, wide(folder / "copy.wrl").c_str(), nullptr, &materials()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(TestFolder::read(folder / "copy.wrl").find("url \"\xE8\x82\x8C.png\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "\xE8\x82\x8C.png"));

    // A textured pentagon is filled with triangles that keep each corner's UV.
    const std::string pentagonUV = "\t\ttexCoord TextureCoordinate {\n\t\t\tpoint [\n"
                                   "0.5 0.5,0 0,0.25 0,0.25 0.25,0 0.25,0.125 0.375\n\t\t\t]\n\t\t}\n"
                                   "\t\ttexCoordIndex [\n1 2 3 5 4 -1\n\t\t]\n";
    r = readText(folder, kHeader + shape("0 0 0,1 0 0,1 1 0,0 1 0,0.5 1.5 0", "0 1 2 4 3 -1", named, pentagonUV),
                 "s1/m.wrl");
    ASSERT_EQ(r.status, 0) << r.printed;
    ASSERT_EQ(r.mesh->getNumberOfFaces(), 3);
    const auto& pentagon = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*r.mesh);
    for (std::int32_t f = -1; r.mesh->getNextFace(f) == 0;)
        for (int c = 0; c < 3; ++c) {
            Facetta::ParameterizedPolyHedronI::Point2 uv;
            ASSERT_GE(pentagon.getUVCoordinateOfCorner(f, c, uv), 0);
            const double* p = r.mesh->getPointerOfPoint((*r.mesh->getPointerOfFace(f))[c]);
            EXPECT_EQ(uv[0], p[0] / 4);
            EXPECT_EQ(uv[1], p[1] / 4);
        }

    // A texture that cannot be read leaves a mesh with UVs and answers 10.
    r = readText(folder, kHeader + shape(kSquare, "0 1 2 -1", url, coords), "m.wrl");
    EXPECT_EQ(r.status, Ioxen::eIoxenPartlyRead);
    EXPECT_NE(r.printed.find("テクスチャ画像ファイルが読み込めなかった"), std::string::npos);
    ASSERT_TRUE(r.mesh);
    EXPECT_TRUE(r.mesh->isParameterized());
    // A url without texture coordinates: a plain mesh, 10, no material.
    r = readText(folder, kHeader + shape(kSquare, "0 1 2 -1", url), "s1/m.wrl");
    EXPECT_EQ(r.status, Ioxen::eIoxenPartlyRead);
    EXPECT_FALSE(r.mesh->isParameterized());
    EXPECT_TRUE(r.ids.empty());

    // A 2 x 2 PixelTexture: pixels in file order, the first row at the bottom.
    const std::string pixels = "\tappearance Appearance {\n\t\ttexture PixelTexture {\n\t\t\timage 2 2 3\n"
                               "0xFF0000 0x00FF00 0x0000FF 0xFFFFFF\n\t\t}\n\t}\n";
    r = readText(folder, kHeader + shape(kSquare, "0 1 2 -1", pixels, coords));
    ASSERT_EQ(r.status, 0) << r.printed;
    const cv::Mat m = Ioxen::CDAOImageManagerI::getDAOImageManager()
                          .getObject(materials().getObject(materialOf(*r.mesh, 0))->getTextureId())
                          ->getMatrix();
    ASSERT_EQ(m.rows, 2);
    EXPECT_EQ(m.at<cv::Vec3b>(0, 0), cv::Vec3b(255, 0, 0));
    EXPECT_EQ(m.at<cv::Vec3b>(0, 1), cv::Vec3b(0, 255, 0));
    EXPECT_EQ(m.at<cv::Vec3b>(1, 0), cv::Vec3b(0, 0, 255));
}

// What the writer writes the reader reads back: faces, exact positions,
// colours, materials, texture coordinates and the texture file.
TEST(VrmlWriter, RoundTrip) {
    TestFolder folder;
    ASSERT_TRUE(cv::imwrite((folder / "skin.png").string(), cv::Mat(4, 6, CV_8UC3, cv::Scalar(10, 20, 30))));
    const std::string points = "0.1 0.2 0.30000000000000004,1e-7 0.7 0.123456789012,1.7976931348623157e308 1 0,"
                               "0.3333333333333333 1 1";
    const std::string textured =
        "Shape {\n\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\tdiffuseColor 0.35 0.55 0.65\n\t\t}\n"
        "\t\ttexture ImageTexture {\n\t\t\turl \"skin.png\"\n\t\t}\n\t}\n" +
        faceSet(points, "0 1 2 -1, 0 2 3 -1",
                "\t\ttexCoord TextureCoordinate {\n\t\t\tpoint [\n0.1 0.2,0.123456789 0.9,0.5 0.5\n\t\t\t]\n\t\t}\n"
                "\t\ttexCoordIndex [\n0 1 2 -1, 0 2 1 -1\n\t\t]\n") +
        "}\n";
    const std::string coloured = shape("5 5 5,6 5 5,6 6 5,5 6 5", "0 1 2 3 -1", diffuse("0.2 0.4 0.6"));
    const std::string perVertex =
        shape("7 7 7,8 7 7,8 8 7", "0 1 2 -1", "",
              "\t\tcolorPerVertex TRUE\n\t\tcolor Color {\n\t\t\tcolor [\n0.1 0.2 0.3, 0.4 0.5 0.6, 0.7 0.8 0.9\n\t\t\t]\n\t\t}\n");
    const Read original = readText(folder, kHeader + textured + coloured + perVertex);
    ASSERT_EQ(original.status, 0) << original.printed;

    const auto file = folder / "out" / "copy.wrl";
    std::filesystem::create_directories(file.parent_path());
    testing::internal::CaptureStdout();
    ASSERT_EQ(CDAOVrmlAdapter::ExportFile(*original.mesh, wide(file).c_str(), nullptr, &materials()), 0);
    const std::string timing = testing::internal::GetCapturedStdout();
    EXPECT_NE(timing.find("[WriteCoordinate] MaterialId:"), std::string::npos);
    EXPECT_NE(timing.find("処理時間: "), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "out" / "skin.png"));
    const std::string text = TestFolder::read(file);
    EXPECT_EQ(text.rfind("#VRML V2.0 utf8\n", 0), 0u);

    const Read back = readFile(file);
    ASSERT_EQ(back.status, 0) << back.printed;
    EXPECT_EQ(cornersOf(*back.mesh), cornersOf(*original.mesh));
    ASSERT_EQ(back.mesh->getNumberOfFaces(), original.mesh->getNumberOfFaces());
    ASSERT_TRUE(back.mesh->isParameterized());

    // Per face: the same material colours, texture and corner UVs, matched by position.
    const auto describe = [](const Read& r) {
        std::multiset<std::vector<double>> faces;
        const auto& uvMesh = dynamic_cast<const Facetta::ParameterizedPolyHedronI&>(*r.mesh);
        for (std::int32_t f = -1; r.mesh->getNextFace(f) == 0;) {
            const int m = materialOf(*r.mesh, f);
            std::vector<double> d;
            const Facetta::PolygonFaceS& face = *r.mesh->getPointerOfFace(f);
            for (int c = 0; c < 3; ++c) {
                const double* p = r.mesh->getPointerOfPoint(face[c]);
                d.insert(d.end(), p, p + 3);
            }
            d.push_back(m == -10000 ? -10000 : 0);
            if (m >= 0) {
                for (const float v : diffuseOf(m)) d.push_back(v);
                const Chromat::MaterialI* material = materials().getObject(m);
                d.push_back(material->getColorMode());
                if (material->getColorMode() == 1) {
                    const cv::Mat image = Ioxen::CDAOImageManagerI::getDAOImageManager()
                                              .getObject(material->getTextureId())
                                              ->getMatrix();
                    d.push_back(image.cols);
                    d.push_back(image.rows);
                    for (int c = 0; c < 3; ++c) {
                        Facetta::ParameterizedPolyHedronI::Point2 uv;
                        EXPECT_GE(uvMesh.getUVCoordinateOfCorner(f, c, uv), 0);
                        d.push_back(uv[0]);
                        d.push_back(uv[1]);
                    }
                }
            } else if (m == -10000) {
                for (int c = 0; c < 3; ++c) {
                    Facetta::PointAttributeU value{};
                    r.mesh->getPointCloudI()->getAttribute(face[c], 10001, value, true);
                    d.insert(d.end(), value.fValue, value.fValue + 4);
                }
            }
            faces.insert(d);
        }
        return faces;
    };
    EXPECT_EQ(describe(back), describe(original));
    EXPECT_EQ(back.ids.size(), original.ids.size());
}

TEST(VrmlWriter, LayoutGroupsAndFailures) {
    TestFolder folder;
    const auto file = folder / "m.wrl";
    // Without material attribute: one shape per shell, each numbered from 0.
    auto two = makeBox(0, 0, 0, 1, 1, 1);
    auto other = makeBox(3, 0, 0, 4, 1, 1);
    ASSERT_EQ(two->mergePolyHedron(other.get(), false, nullptr, 0.0), 0);
    testing::internal::CaptureStdout();
    ASSERT_EQ(CDAOVrmlAdapter::ExportFile(*two, wide(file).c_str(), nullptr, &materials()), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("[WriteCoordIndex] PolyShellI:1 "), std::string::npos);
    std::string text = TestFolder::read(file);
    EXPECT_NE(text.find("} # Shape : 2\n"), std::string::npos);
    EXPECT_EQ(text.find("colorPerVertex"), std::string::npos);
    EXPECT_EQ(text.find("appearance"), std::string::npos);
    const Read boxes = readFile(file);
    ASSERT_EQ(boxes.status, 0);
    EXPECT_EQ(boxes.mesh->getNumberOfFaces(), 24);
    EXPECT_EQ(cornersOf(*boxes.mesh), cornersOf(*two));

    // Materials 3, 3, -1, 3 in face order: the material's shape first, then the one without.
    auto strip = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}},
                          {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(0, 2, 3),
                           Facetta::PolygonFaceS(1, 4, 5), Facetta::PolygonFaceS(1, 5, 2)});
    Chromat::MaterialI* red = Chromat::MaterialFactory::createGeneralMaterial(materials());
    const float rgb[3] = {1, 0, 0};
    red->setDiffuseColor(rgb);
    Facetta::FaceAttributeU value{};
    value.iValue = -1;
    ASSERT_GE(strip->enableAttribute(Facetta::eFaceAttrMaterial, &value), 0);
    for (const std::int32_t f : {0, 1, 3}) {
        value.iValue = red->getId();
        strip->setAttribute(f, Facetta::eFaceAttrMaterial, value, true);
    }
    testing::internal::CaptureStdout();
    ASSERT_EQ(CDAOVrmlAdapter::ExportFile(*strip, wide(file).c_str(), nullptr, &materials()), 0);
    testing::internal::GetCapturedStdout();
    text = TestFolder::read(file);
    const std::size_t firstShape = text.find("diffuseColor 1 0 0");
    const std::size_t secondShape = text.find("} # Shape : 2");
    ASSERT_NE(firstShape, std::string::npos);
    ASSERT_NE(secondShape, std::string::npos);
    EXPECT_LT(firstShape, text.find("} # Shape : 1"));
    EXPECT_EQ(text.find("appearance", text.find("} # Shape : 1")), std::string::npos);

    // Quadrangles are written whole and come back as two triangles.
    const auto square = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {quad(0, 1, 2, 3)});
    testing::internal::CaptureStdout();
    ASSERT_EQ(CDAOVrmlAdapter::ExportFile(*square, wide(file).c_str(), nullptr, &materials()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_NE(TestFolder::read(file).find("\n0 1 2 3 -1\n"), std::string::npos);
    EXPECT_EQ(readFile(file).mesh->getNumberOfFaces(), 2);

    // Failures keep the old file and leave no backup behind.
    TestFolder::write(file, "old");
    const auto empty = makeMesh({{0, 0, 0}}, {});
    const auto notFinite = makeMesh({{0, 0, 0}, {std::nan(""), 0, 0}, {0, 1, 0}}, {Facetta::PolygonFaceS(0, 1, 2)});
    for (const Facetta::PolyHedronI* mesh : {empty.get(), notFinite.get()}) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(CDAOVrmlAdapter::ExportFile(*mesh, wide(file).c_str(), nullptr, &materials()),
                  Ioxen::eIoxenStepFailed);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(TestFolder::read(file), "old");
        EXPECT_FALSE(std::filesystem::exists(folder / "m.wrl.back"));
    }
    EXPECT_EQ(CDAOVrmlAdapter::ExportFile(*strip, L"/nonexistent/folder/m.wrl", nullptr, &materials()),
              Ioxen::eIoxenFileAccess);
}

// Texture files never replace what is in the folder: the next free name is taken.
TEST(VrmlWriter, TextureNamesDoNotOverwrite) {
    TestFolder folder;
    ASSERT_TRUE(cv::imwrite((folder / "skin.png").string(), cv::Mat(2, 2, CV_8UC3, cv::Scalar(1, 1, 1))));
    const std::string coords = "\t\ttexCoord TextureCoordinate {\n\t\t\tpoint [\n0 0,1 0,1 1,0 1\n\t\t\t]\n\t\t}\n";
    const Read r = readText(folder,
                            kHeader + shape(kSquare, "0 1 2 -1",
                                            "\tappearance Appearance {\n\t\ttexture ImageTexture {\n\t\t\turl "
                                            "\"skin.png\"\n\t\t}\n\t}\n",
                                            coords));
    ASSERT_EQ(r.status, 0);
    TestFolder::write(folder / "skin-0.png", "taken");
    testing::internal::CaptureStdout();
    ASSERT_EQ(CDAOVrmlAdapter::ExportFile(*r.mesh, wide(folder / "copy.wrl").c_str(), nullptr, &materials()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(TestFolder::read(folder / "skin-0.png"), "taken");
    EXPECT_TRUE(std::filesystem::exists(folder / "skin-1.png"));
    EXPECT_NE(TestFolder::read(folder / "copy.wrl").find("url \"skin-1.png\""), std::string::npos);
}

TEST(VrmlReader, BrokenFilesAreRejected) {
    const struct {
        const char* file;
        int status;
    } cases[] = {
        {"empty.wrl", Ioxen::eIoxenNotRecognised},
        {"vrml1_header.wrl", Ioxen::eIoxenNotRecognised},
        {"blank_after_hash.wrl", Ioxen::eIoxenNotRecognised},
        {"no_shape.wrl", Ioxen::eIoxenNotRecognised},
        {"shape_without_faces_data.wrl", Ioxen::eIoxenNotRecognised},
        {"index_past_end.wrl", Ioxen::eIoxenNotRecognised},
        {"negative_index.wrl", Ioxen::eIoxenNotRecognised},
        {"index_beyond_32_bits.wrl", Ioxen::eIoxenNotRecognised},
        {"nan_point.wrl", Ioxen::eIoxenNotRecognised},
        {"infinite_point.wrl", Ioxen::eIoxenNotRecognised},
        {"texcoord_index_past_end.wrl", Ioxen::eIoxenNotRecognised},
        {"texcoord_without_index_short.wrl", Ioxen::eIoxenNotRecognised},
        {"pixel_header_larger_than_data.wrl", Ioxen::eIoxenNotRecognised},
        {"pixel_header_huge.wrl", Ioxen::eIoxenNotRecognised},
        {"pixel_header_without_size.wrl", Ioxen::eIoxenNotRecognised},
        {"polygon_too_many_corners.wrl", Ioxen::eIoxenStepFailed},
    };
    const auto read = [](Facetta::PolyHedronI*& mesh, const wchar_t* path) {
        return CDAOVrmlAdapter::ImportFile(mesh, path, nullptr, &materials(), nullptr, nullptr);
    };
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        expectBrokenFileRejected(std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "vrml" / c.file, read, c.status,
                                 c.status);
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("CDAOVrmlAdapter::ImportFile : VRMLではない\n"), std::string::npos);
    EXPECT_NE(printed.find("CDAOVrmlAdapter::ImportFile : VRML2.0ではない\n"), std::string::npos);

    Facetta::PolyHedronI* mesh = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(read(mesh, L"/nonexistent/m.wrl"), Ioxen::eIoxenFileAccess);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "CDAOVrmlAdapter::ImportFile : filestreamの異常\n");
}

TEST(VrmlReader, CancelLeavesTheSlot) {
    TestFolder folder;
    TestFolder::write(folder / "m.wrl", kHeader + shape(kSquare, "0 1 2 -1") + shape(kSquare, "0 1 2 -1"));
    StopAt stop(12);  // inside the second shape
    auto box = makeBox(0, 0, 0, 1, 1, 1);
    Facetta::PolyHedronI* mesh = box.get();
    EXPECT_EQ(CDAOVrmlAdapter::ImportFile(mesh, wide(folder / "m.wrl").c_str(), nullptr, nullptr, nullptr, &stop),
              Ioxen::eIoxenCancelled);
    EXPECT_EQ(mesh, box.get());
    EXPECT_EQ(mesh->getNumberOfFaces(), 12);
}

// admesh writes VRML 1.0, which is not this format.
TEST(VrmlReader, AdmeshVrml1IsRefused) {
    TestFolder folder;
    const auto stlFile = folder / "t.stl";
    // A binary tetrahedron (admesh wants more than a hundred bytes after the header).
    std::string bytes(80, ' ');
    const std::uint32_t count = 4;
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    const float p[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const int t[4][3] = {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {0, 3, 2}};
    for (const auto& tri : t) {
        const float normal[3] = {0, 0, 0};
        bytes.append(reinterpret_cast<const char*>(normal), sizeof normal);
        for (const int corner : tri) bytes.append(reinterpret_cast<const char*>(p[corner]), sizeof p[corner]);
        bytes.append(2, '\0');
    }
    TestFolder::write(stlFile, bytes);
    stl_file stl{};
    std::string stlName = stlFile.string(), wrlName = (folder / "t.wrl").string();
    stl_open(&stl, stlName.data());
    ASSERT_EQ(stl_get_error(&stl), 0);
    stl_check_facets_exact(&stl);
    stl_generate_shared_vertices(&stl);
    stl_write_vrml(&stl, wrlName.data());
    stl_close(&stl);
    ASSERT_NE(TestFolder::read(folder / "t.wrl").find("#VRML V1.0"), std::string::npos);
    const Read r = readFile(folder / "t.wrl");
    EXPECT_EQ(r.status, Ioxen::eIoxenNotRecognised);
    EXPECT_EQ(r.printed, "CDAOVrmlAdapter::ImportFile : VRML2.0ではない\n");
    EXPECT_FALSE(r.mesh);
}

// The model object opens and saves ".wrl" through the adapter.
TEST(VrmlReader, ModelImportAndExport) {
    TestFolder folder;
    TestFolder::write(folder / "m.WRL", kHeader + shape(kSquare, "0 1 2 3 -1"));
    Ioxen::CDAOPolyHedronI* model = nullptr;
    ASSERT_EQ(Ioxen::ImportFileDAOPolyHedron(model, wide(folder / "m.WRL").c_str(), nullptr, nullptr, nullptr, nullptr), 0);
        ASSERT_NE(model->GetPolyHedron(), nullptr);
    EXPECT_EQ(model->GetPolyHedron()->getNumberOfFaces(), 2);
    testing::internal::CaptureStdout();
    EXPECT_EQ(model->ExportFile(wide(folder / "n.wrl").c_str(), nullptr), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(readFile(folder / "n.wrl").mesh->getNumberOfFaces(), 2);
    Ioxen::DeleteDAOPolyHedron(model);
}

// assimp 5.2 as packaged reads no VRML 2.0 (".wrl" is not among its
// formats); the check runs once a build of it does.
TEST(VrmlWriter, AssimpReadsWhatWeWrite) {
    Assimp::Importer importer;
    if (!importer.IsExtensionSupported(".wrl")) GTEST_SKIP() << "this assimp reads no .wrl files";
    TestFolder folder;
    const auto box = makeBox(0, 0, 0, 2, 3, 4);
    testing::internal::CaptureStdout();
    ASSERT_EQ(CDAOVrmlAdapter::ExportFile(*box, wide(folder / "box.wrl").c_str(), nullptr, &materials()), 0);
    testing::internal::GetCapturedStdout();
    const aiScene* scene = importer.ReadFile((folder / "box.wrl").string(), 0);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    unsigned faces = 0;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) faces += scene->mMeshes[m]->mNumFaces;
    EXPECT_EQ(faces, 12u);
}
