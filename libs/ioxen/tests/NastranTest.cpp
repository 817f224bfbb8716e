// NASTRAN bulk data: reading the cards, the side record, writing and the
// protection of the caller's model and of earlier files.
#include "MeshSnapshot.h"
#include "ModelTestMeshes.h"
#include "TestFolder.h"

#include <ioxen/CDAOBulkAdapter.h>
#include <ioxen/TextUtilities.h>

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using Ioxen::CDAOBulkAdapter;

namespace {

const std::filesystem::path kData = std::filesystem::path(TRIVANTA_TEST_DATA_DIR) / "nastran";

int importPath(const std::filesystem::path& path, Facetta::PolyHedronI*& mesh) {
    return CDAOBulkAdapter::ImportFile(mesh, path.wstring().c_str(), L"", nullptr);
}

std::unique_ptr<Facetta::PolyHedronI> readFile(const std::filesystem::path& path) {
    Facetta::PolyHedronI* mesh = nullptr;
    EXPECT_EQ(importPath(path, mesh), 0) << path;
    return std::unique_ptr<Facetta::PolyHedronI>(mesh);
}

std::vector<std::int32_t> corners(const Facetta::PolyHedronI& mesh, std::int32_t face) {
    std::vector<std::int32_t> ids;
    mesh.getVerticesOfFace(face, ids, true);
    return ids;
}

TEST(NastranRead, PlateWithEveryCard) {
    auto mesh = readFile(kData / "plate.nas");
    ASSERT_TRUE(mesh);
    const Ioxen::BulkInfoS& info = *CDAOBulkAdapter::ReferBulkInfo();
    EXPECT_EQ(info.state, 1); // one GRID* card

    // Grids 1..4, the large-field grid 5 and the repeated grid 2 (left unused).
    EXPECT_EQ(mesh->getPointCloudI()->getNumberOfEffectivePoints(), 6);
    Facetta::PolyHedronI::Point3 p;
    ASSERT_EQ(mesh->getCoordinatesOfPoint(4, p), 0);
    EXPECT_DOUBLE_EQ(p[0], 2.0);
    EXPECT_DOUBLE_EQ(p[2], 0.15); // 1.5-1
    EXPECT_TRUE(mesh->isIsolatedVertex(5));

    // CQUAD4 1 as two triangles, CTRIA3 2, and CQUAD4 4 (G3 = G4) as a triangle;
    // the CTRIA3 naming grid 2 twice and the CQUAD4 with G1 = G3 are skipped.
    EXPECT_EQ(mesh->getNumberOfFaces(), 4);
    ASSERT_EQ(info.gBulkShell.size(), 3u);
    EXPECT_EQ(info.gBulkShell.at(10).size(), 2u);
    EXPECT_EQ(corners(*mesh, info.gBulkShell.at(20).at(0)), (std::vector<std::int32_t>{1, 4, 2}));
    EXPECT_EQ(corners(*mesh, info.gBulkShell.at(30).at(0)), (std::vector<std::int32_t>{0, 1, 2}));
    for (std::int32_t f : info.gBulkShell.at(10)) EXPECT_EQ(corners(*mesh, f).size(), 3u);

    // The first PSHELL of an id wins.
    ASSERT_EQ(info.gBulkShellProperty.size(), 1u);
    const Ioxen::BulkShellPropertyS& shell = info.gBulkShellProperty.at(10);
    EXPECT_EQ(shell.MID1, 1);
    EXPECT_EQ(shell.MID2, 2);
    EXPECT_EQ(shell.MID3, 3);
    EXPECT_DOUBLE_EQ(shell.T, 0.125);
    EXPECT_DOUBLE_EQ(shell.Z1, -0.5);
    EXPECT_DOUBLE_EQ(shell.Z2, 0.5);

    // Colours: 1000 in capitals; 5 is no colour id; 1 lacks alpha.
    ASSERT_EQ(info.gBulkShellColor.size(), 2u);
    EXPECT_EQ(info.gBulkShellColor.at(1000), (std::array<float, 4>{1.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_EQ(info.gBulkShellColor.at(960), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 0.5f}));
}

TEST(NastranRead, LowerCaseBeginBulkAndCrLf) {
    auto mesh = readFile(kData / "lowercase.bdf");
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getNumberOfFaces(), 1);
    EXPECT_EQ(CDAOBulkAdapter::ReferBulkInfo()->state, 0);
}

TEST(NastranRead, OddFieldsReadAsZeroOrBlank) {
    TestFolder folder;
    // An id too large for int (read as 0), a real beyond double, a card cut
    // short and a GRID* without its continuation.
    TestFolder::write(folder / "odd.nas", "BEGIN BULK\n"
                                          "GRID*   9999999999999999                  1.+400             2.5\n"
                                          "*                -1.5-1\n"
                                          "GRID           2      1.\n"
                                          "GRID           3               0.      1.      0.\n"
                                          "CTRIA3         1       1       0       2       3\n"
                                          "GRID*                  4                             1.0             2.0\n");
    auto mesh = readFile(folder / "odd.nas");
    ASSERT_TRUE(mesh);
    Facetta::PolyHedronI::Point3 p;
    ASSERT_EQ(mesh->getCoordinatesOfPoint(0, p), 0);
    EXPECT_EQ(p[0], 0.0);
    EXPECT_EQ(p[1], 2.5);
    EXPECT_DOUBLE_EQ(p[2], -0.15);
    ASSERT_EQ(mesh->getCoordinatesOfPoint(1, p), 0);
    EXPECT_EQ(p[0], 0.0); // "1." stands in field 3 (CP), the coordinates are blank
    EXPECT_EQ(mesh->getNumberOfFaces(), 1);
    ASSERT_EQ(mesh->getCoordinatesOfPoint(3, p), 0);
    EXPECT_EQ(p[2], 0.0);
}

// Every broken file gives its status and leaves the caller's mesh in place.
TEST(NastranRead, BrokenFilesKeepTheCallersMesh) {
    const std::pair<const char*, int> cases[] = {
        {"empty.nas", -105},          {"no_begin_bulk.nas", -105}, {"commented_begin_bulk.nas", -105},
        {"unknown_grid.nas", -105},   {"unknown_grid_quad.nas", -105}, {"binary.nas", -105},
    };
    for (const auto& [name, status] : cases) {
        const auto original = ModelTest::makeBox(0, 0, 0, 1, 2, 3);
        const ModelTest::MeshSnapshot before(*original);
        Facetta::PolyHedronI* mesh = original.get();
        EXPECT_EQ(importPath(kData / "broken" / name, mesh), status) << name;
        EXPECT_EQ(mesh, original.get()) << name;
        EXPECT_TRUE(ModelTest::MeshSnapshot(*original) == before) << name;
    }
    Facetta::PolyHedronI* mesh = nullptr;
    EXPECT_EQ(importPath(kData / "missing.nas", mesh), -104);
    EXPECT_EQ(mesh, nullptr);
}

TEST(NastranWrite, SmallFieldReals) {
    const std::pair<double, const char*> cases[] = {
        {2.5e6, "2.5000+6"}, {1e-4, "1.0000-4"},   {-2.5e4, "-2.500+4"}, {42.0, "42.00000"},
        {-0.5, "-0.50000"},  {0.0, "0.00000"},     {5.0, "5.000000"},    {123.456, "123.4560"},
        {1.2346e10, "1.235+10"}, {1e-10, "1.000-10"}, {-1.5e-10, "-1.50-10"}, {-1.5e10, "-1.50+10"},
        {-5e-4, "-5.000-4"}, {0.5, "0.500000"},
    };
    for (const auto& [value, text] : cases) {
        char out[16] = {};
        CDAOBulkAdapter::formatSmallReal(value, out);
        EXPECT_STREQ(out, text) << value;
    }
}

// Two shells: a triangle and, apart from it, a quadrangle.
std::unique_ptr<Facetta::PolyHedronI> twoShells() {
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(3, 10));
    const double points[][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 0, 0}, {6, 0, 0}, {6, 1, 0}, {5, 1, 0}};
    for (const auto& p : points) {
        std::int32_t id = -1;
        mesh->createVertex(p, id, -1);
    }
    std::int32_t face = -1;
    mesh->createFace({0, 1, 2}, face, -1);
    mesh->createFace({3, 4, 5, 6}, face, -1);
    return mesh;
}

TEST(NastranWrite, TwoShellsWithAndWithoutProperties) {
    TestFolder folder;
    auto mesh = twoShells();
    const auto path = folder / "out.nas";
    ASSERT_EQ(CDAOBulkAdapter::ExportFile(mesh.get(), path.wstring().c_str(), nullptr), 0);
    const std::string text = TestFolder::read(path);
    EXPECT_EQ(text.rfind("SOL    101\nCEND\nBEGIN BULK\nGRID           1         0.00000 0.00000 0.00000\n", 0), 0u) << text;
    EXPECT_NE(text.find("PSHELL         1       11.000000       1               1                +\n"
                        "+       -0.500000.500000\n"),
              std::string::npos);
    EXPECT_NE(text.find("PSHELL         2       11.000000"), std::string::npos);
    EXPECT_NE(text.find("MAT1           1  21000.             0.3  7.85-6\nENDDATA\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.nas.back"));

    // Read back: the same faces, grouped by shell.
    Facetta::PolyHedronI* back = nullptr;
    ASSERT_EQ(importPath(path, back), 0);
    std::unique_ptr<Facetta::PolyHedronI> owned(back);
    EXPECT_EQ(back->getNumberOfFaces(), 3);
    const Ioxen::BulkInfoS& info = *CDAOBulkAdapter::ReferBulkInfo();
    EXPECT_EQ(info.gBulkShell.size(), 2u);
    EXPECT_EQ(info.gBulkShell.at(1).size() + info.gBulkShell.at(2).size(), 3u);
    EXPECT_EQ(info.gBulkShellProperty.size(), 2u);

    ASSERT_EQ(CDAOBulkAdapter::ExportFile(mesh.get(), path.wstring().c_str(), L"binary e2inf_off"), 0);
    const std::string bare = TestFolder::read(path);
    EXPECT_EQ(bare.find("PSHELL"), std::string::npos);
    EXPECT_EQ(bare.find("MAT1"), std::string::npos);
    EXPECT_NE(bare.find("CQUAD4         2       2"), std::string::npos);
}

TEST(NastranWrite, FailuresKeepTheEarlierFile) {
    TestFolder folder;
    const auto path = folder / "keep.nas";
    TestFolder::write(path, "earlier");
    std::unique_ptr<Facetta::PolyHedronI> empty(Facetta::PolyHedronFactory::createPolyHedron(3, 10));
    EXPECT_EQ(CDAOBulkAdapter::ExportFile(empty.get(), path.wstring().c_str(), nullptr), -50);
    EXPECT_EQ(TestFolder::read(path), "earlier");
    EXPECT_FALSE(std::filesystem::exists(folder / "keep.nas.back"));

    // A file already at the backup name: no backup, nothing written.
    TestFolder::write(folder / "keep.nas.back", "older");
    auto mesh = twoShells();
    EXPECT_EQ(CDAOBulkAdapter::ExportFile(mesh.get(), path.wstring().c_str(), nullptr), -104);
    EXPECT_EQ(TestFolder::read(path), "earlier");
    EXPECT_EQ(TestFolder::read(folder / "keep.nas.back"), "older");

    // An unwritable place.
    EXPECT_EQ(CDAOBulkAdapter::ExportFile(mesh.get(), (folder / "no" / "such.nas").wstring().c_str(), nullptr), -104);
}

} // namespace
