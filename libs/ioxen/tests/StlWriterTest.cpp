#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/Exporter.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include <facetta/PolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <platform/TextConversion.h>

#include "ModelTestMeshes.h"
#include "SceneMeasure.h"
#include "TestFolder.h"
#include "formats/off/CDAOOffAdapter.h"
#include "formats/stl/CDAOStlAdapter.h"

using namespace ModelTest;
using Ioxen::CDAOStlAdapter;

// Files we write are read by an independent reader with the same faces, box
// and volume; binary output is exactly 84 + 50 F bytes.
TEST(StlWriter, AssimpReadsWhatWeWrite) {
    for (const wchar_t* options : {L"", L"binary", L"merge_multi_solid,binary"}) {
        SCOPED_TRACE(Platform::toUtf8(options));
        TestFolder folder;
        const auto file = folder / "diamond.stl";
        const auto mesh = makeDiamond();
        ASSERT_EQ(CDAOStlAdapter::ExportFile(*mesh, wide(file).c_str(), options), 0);
        const bool binary = std::wstring(options).find(L"binary") != std::wstring::npos;
        const std::string bytes = TestFolder::read(file);
        if (binary) {
            EXPECT_EQ(bytes.size(), 84u + 50u * 8u);
            EXPECT_EQ(bytes.compare(0, 12, "solid binary"), 0);
        } else {
            EXPECT_EQ(bytes.compare(0, 12, "solid ascii\n"), 0);
            EXPECT_EQ(bytes.substr(bytes.size() - 9), "\nendsolid");
        }
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(file.string(), 0);
        ASSERT_NE(scene, nullptr) << importer.GetErrorString();
        expectSame(measure(*scene), measure(*mesh), 1e-6);
        // And ours reads it back with the vertices welded.
        Facetta::PolyHedronI* back = nullptr;
        bool isBinary = !binary;
        ASSERT_EQ(CDAOStlAdapter::ImportFile(back, wide(file).c_str(), nullptr, nullptr, &isBinary), 0);
        std::unique_ptr<Facetta::PolyHedronI> owned(back);
        EXPECT_EQ(isBinary, binary);
        EXPECT_EQ(effectiveVertices(*back), 6);
        expectSame(measure(*back), measure(*mesh), 1e-6);
    }
}

// Files assimp writes (from a scene it read) are read by ours.
TEST(StlWriter, WeReadWhatAssimpWrites) {
    TestFolder folder;
    const auto source = folder / "box.off";
    const auto mesh = makeBox(-1.5, 0.25, 2, 3, 1.75, 4.5);
    ASSERT_EQ(Ioxen::CDAOOffAdapter::ExportFile(*mesh, wide(source).c_str()), 0);
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(source.string(), aiProcess_Triangulate);
    ASSERT_NE(scene, nullptr) << importer.GetErrorString();
    for (const char* format : {"stl", "stlb"}) {
        SCOPED_TRACE(format);
        const auto file = folder / (std::string(format) + ".stl");
        Assimp::Exporter exporter;
        ASSERT_EQ(exporter.Export(scene, format, file.string()), AI_SUCCESS) << exporter.GetErrorString();
        Facetta::PolyHedronI* read = nullptr;
        ASSERT_EQ(CDAOStlAdapter::ImportFile(read, wide(file).c_str(), nullptr, nullptr, nullptr), 0);
        std::unique_ptr<Facetta::PolyHedronI> owned(read);
        EXPECT_EQ(effectiveVertices(*read), 8);
        expectSame(measure(*read), measure(*mesh), 1e-5);
        EXPECT_NEAR(volumeOf(*read), 4.5 * 1.5 * 2.5, 1e-5);
    }
}

TEST(StlWriter, FailuresKeepTheOldFile) {
    std::vector<Point3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const auto withQuad = makeMesh(points, {quad(0, 1, 2, 3)});
    const auto empty = makeMesh({}, {});
    std::vector<Point3> bad = {{0, 0, 0}, {std::nan(""), 0, 0}, {0, 1, 0}};
    const auto notFinite = makeMesh(bad, {Facetta::PolygonFaceS(0, 1, 2)});
    const struct {
        const char* name;
        const Facetta::PolyHedronI* mesh;
    } cases[] = {{"quadrangle", withQuad.get()}, {"no face", empty.get()}, {"NaN corner", notFinite.get()}};
    for (const auto& c : cases) {
        for (const wchar_t* options : {L"", L"binary"}) {
            SCOPED_TRACE(c.name);
            TestFolder folder;
            const auto file = folder / "m.stl";
            EXPECT_EQ(CDAOStlAdapter::ExportFile(*c.mesh, wide(file).c_str(), options), Ioxen::eIoxenStepFailed);
            EXPECT_FALSE(std::filesystem::exists(file));
            TestFolder::write(file, "old content");
            EXPECT_EQ(CDAOStlAdapter::ExportFile(*c.mesh, wide(file).c_str(), options), Ioxen::eIoxenStepFailed);
            EXPECT_EQ(TestFolder::read(file), "old content");
            EXPECT_FALSE(std::filesystem::exists(folder / "m.stl.back"));
        }
    }
}

TEST(StlWriter, ReplacesAnOldFileButNeverABackup) {
    TestFolder folder;
    const auto file = folder / "m.stl";
    const auto mesh = makeBox(0, 0, 0, 1, 1, 1);
    TestFolder::write(file, "old content");
    ASSERT_EQ(CDAOStlAdapter::ExportFile(*mesh, wide(file).c_str(), L"binary"), 0);
    EXPECT_EQ(TestFolder::read(file).size(), 84u + 50u * 12u);
    EXPECT_FALSE(std::filesystem::exists(folder / "m.stl.back"));

    // A file of the backup name already there: nothing is touched.
    TestFolder::write(folder / "m.stl.back", "backup");
    const std::string before = TestFolder::read(file);
    EXPECT_EQ(CDAOStlAdapter::ExportFile(*mesh, wide(file).c_str(), nullptr), Ioxen::eIoxenFileAccess);
    EXPECT_EQ(TestFolder::read(file), before);
    EXPECT_EQ(TestFolder::read(folder / "m.stl.back"), "backup");

    // A folder that cannot be written.
    EXPECT_EQ(CDAOStlAdapter::ExportFile(*mesh, wide(folder / "missing" / "m.stl").c_str(), nullptr),
              Ioxen::eIoxenFileAccess);
}

// The text form keeps nine significant digits, enough for every float.
TEST(StlWriter, TextNumbersRoundTripFloats) {
    std::vector<Point3> points = {{0.1f, 1e-7f, 123456.789f}, {-3.3f, 2.0f / 3.0f, 0}, {7, 8, 9.87654321f}};
    const auto mesh = makeMesh(points, {Facetta::PolygonFaceS(0, 1, 2)});
    TestFolder folder;
    const auto file = folder / "m.stl";
    ASSERT_EQ(CDAOStlAdapter::ExportFile(*mesh, wide(file).c_str(), nullptr), 0);
    EXPECT_NE(TestFolder::read(file).find("      vertex 1.00000001e-01 "), std::string::npos);
    Facetta::PolyHedronI* read = nullptr;
    ASSERT_EQ(CDAOStlAdapter::ImportFile(read, wide(file).c_str(), nullptr, nullptr, nullptr), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(read);
    for (int v = 0; v < 3; ++v)
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(static_cast<float>(read->getPointerOfPoint(v)[i]), static_cast<float>(points[v][i]));
}
