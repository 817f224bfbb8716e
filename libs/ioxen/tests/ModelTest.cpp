#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>
#include <ioxen/CDAOPolyHedron.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <ioxen/EIoxenReturn.h>
#include <platform/TextConversion.h>

#include "ModelTestMeshes.h"
#include "TestFolder.h"

using namespace ModelTest;
using namespace Ioxen;

namespace {

const std::string kTextTriangle = "solid t\n" + textFacet("0 0 0", "1 0 0", "0 1 0") + "endsolid t\n";

std::unique_ptr<CDAOPolyHedronI> modelOf(std::unique_ptr<Facetta::PolyHedronI> mesh) {
    return std::unique_ptr<CDAOPolyHedronI>(CreateDAOPolyHedron(std::move(mesh)));
}

} // namespace

TEST(ModelImport, ChoosesTheReaderByTheExtension) {
    TestFolder folder;
    for (const char* name : {"MESH.STL", "mesh.Stl", "plain.stl"}) TestFolder::write(folder / name, kTextTriangle);
    TestFolder::write(folder / "tri.OFF", "OFF 3 1 0 0 0 0 1 0 0 0 1 0 3 0 1 2\n");
    std::filesystem::create_directory(folder / "scan.old");
    const struct {
        std::wstring path;
        int status;
    } cases[] = {
        {L"", eIoxenEmptyPath},
        {wide(folder / "scan.old" / "mesh"), eIoxenNoExtension},
        {wide(folder / "mesh."), eIoxenNoExtension},
        {wide(folder / "mesh.xyz"), eIoxenUnsupportedExtension},
        {wide(folder / "MESH.STL"), eIoxenSuccess},
        {wide(folder / "mesh.Stl"), eIoxenSuccess},
        {wide(folder / "tri.OFF"), eIoxenSuccess},
        {wide(folder / "missing.stl"), eIoxenFileAccess},
        {wide(folder / "scan.old.stl"), eIoxenFileAccess},
    };
    std::filesystem::create_directory(folder / "scan.old.stl");
    for (const auto& c : cases) {
        SCOPED_TRACE(Platform::toUtf8(c.path));
        CDAOPolyHedronI* model = nullptr;
        EXPECT_EQ(ImportFileDAOPolyHedron(model, c.path.c_str(), L"merge_multi_solid", nullptr, nullptr, nullptr),
                  c.status);
        EXPECT_EQ(model != nullptr, c.status == eIoxenSuccess);
        if (model) {
            EXPECT_EQ(std::wstring(model->GetFilePath()), c.path);
            ASSERT_NE(model->GetPolyHedron(), nullptr);
            EXPECT_EQ(model->GetPolyHedron()->getNumberOfFaces(), 1);
        }
        DeleteDAOPolyHedron(model);
        EXPECT_EQ(model, nullptr);
    }
}

TEST(ModelImport, ReadsNastranAndPatranThroughTheDispatch) {
    const std::filesystem::path data(TRIVANTA_TEST_DATA_DIR);
    for (const std::filesystem::path& file : {data / "nastran" / "plate.nas", data / "patran" / "plate.pat"}) {
        SCOPED_TRACE(file.string());
        CDAOPolyHedronI* model = nullptr;
        EXPECT_EQ(ImportFileDAOPolyHedron(model, wide(file).c_str(), nullptr, nullptr, nullptr, nullptr), eIoxenSuccess);
        ASSERT_NE(model, nullptr);
        ASSERT_NE(model->GetPolyHedron(), nullptr);
        EXPECT_GT(model->GetPolyHedron()->getNumberOfFaces(), 0);
        DeleteDAOPolyHedron(model);
    }
}

TEST(ModelImport, ReportsTheBinaryForm) {
    TestFolder folder;
    TestFolder::write(folder / "b.stl", binaryStl("part", 1, {{0, 0, 0, 1, 0, 0, 0, 1, 0}}));
    TestFolder::write(folder / "t.stl", kTextTriangle);
    TestFolder::write(folder / "t.off", "OFF 3 1 0 0 0 0 1 0 0 0 1 0 3 0 1 2\n");
    const struct {
        const char* file;
        bool binary;
    } cases[] = {{"b.stl", true}, {"t.stl", false}, {"t.off", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<CDAOPolyHedronI> model;
        bool binary = !c.binary;
        ASSERT_EQ(ImportFileDAOPolyHedron(model, wide(folder / c.file).c_str(), nullptr, nullptr, nullptr, &binary),
                  0);
        EXPECT_EQ(binary, c.binary);
    }
}

// Vertices that no face uses are deleted; every other id stays.
TEST(ModelImport, DeletesVerticesWithoutFaces) {
    TestFolder folder;
    TestFolder::write(folder / "m.stl", binaryStl("part", 3,
                                                  {{0, 0, 0, 1, 0, 0, 0, 1, 0},
                                                   {5, 5, 5, 5, 5, 5, 0, 0, 0},  // dropped: two equal corners
                                                   {1, 0, 0, 1, 1, 0, 0, 1, 0}}));
    std::unique_ptr<CDAOPolyHedronI> model;
    ASSERT_EQ(ImportFileDAOPolyHedron(model, wide(folder / "m.stl").c_str(), nullptr, nullptr, nullptr, nullptr), 0);
    const Facetta::PolyHedronI& mesh = *model->GetPolyHedron();
    const Facetta::PointCloudI& cloud = *mesh.getPointCloudI();
    EXPECT_EQ(cloud.getNumberOfPointSlots(), 5);
    EXPECT_FALSE(cloud.isEffectivePoint(3));
    EXPECT_EQ(cloud.getNumberOfEffectivePoints(), 4);
    EXPECT_EQ(mesh.getPointerOfPoint(4)[1], 1.0);
    EXPECT_EQ(mesh.getNumberOfFaces(), 2);
}

TEST(ModelImport, CancelledImportHandsOutNothing) {
    TestFolder folder;
    std::vector<std::array<float, 9>> triangles;
    for (int i = 0; i < 200; ++i) triangles.push_back({float(i), 0, 0, float(i), 1, 0, float(i), 0, 1});
    TestFolder::write(folder / "m.stl", binaryStl("part", 200, triangles));
    StopAtOnce stop;
    std::unique_ptr<CDAOPolyHedronI> model = modelOf(makeBox(0, 0, 0, 1, 1, 1));
    EXPECT_EQ(ImportFileDAOPolyHedron(model, wide(folder / "m.stl").c_str(), nullptr, nullptr, &stop, nullptr),
              eIoxenCancelled);
    EXPECT_FALSE(model);
}

TEST(ModelExport, ChoosesTheWriterByTheExtension) {
    TestFolder folder;
    auto model = modelOf(makeBox(0, 0, 0, 1, 1, 1));
    const struct {
        std::wstring path;
        int status;
    } cases[] = {
        {L"", eIoxenEmptyPath},
        {wide(folder / "box"), eIoxenNoExtension},
        {wide(folder / "box.dat"), eIoxenUnsupportedExtension},
        {wide(folder / "box.pat"), eIoxenUnsupportedExtension},
        {wide(folder / "box.xyz"), eIoxenUnsupportedExtension},
        {wide(folder / "box.STL"), eIoxenSuccess},
        {wide(folder / "box.off"), eIoxenSuccess},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Platform::toUtf8(c.path));
        EXPECT_EQ(model->ExportFile(c.path.c_str(), L"binary"), c.status);
    }
    // A model that was never imported has no path of its own.
    EXPECT_EQ(model->ExportFile(L""), eIoxenEmptyPath);
    EXPECT_EQ(std::filesystem::file_size(folder / "box.STL"), 84u + 50u * 12u);

    // Import, then write back to the recorded path.
    std::unique_ptr<CDAOPolyHedronI> imported;
    ASSERT_EQ(ImportFileDAOPolyHedron(imported, wide(folder / "box.off").c_str(), nullptr, nullptr, nullptr, nullptr),
              0);
    EXPECT_EQ(imported->ExportFile(nullptr), 0);

    auto empty = modelOf(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->GetPolyHedron(), nullptr);
    EXPECT_EQ(empty->ExportFile(wide(folder / "e.stl").c_str(), nullptr), eIoxenMissingInput);
    EXPECT_EQ(empty->GetBVHFace(), nullptr);
    EXPECT_EQ(empty->GetBVHPoint(), nullptr);
    EXPECT_FALSE(empty->HasTexture());
}

TEST(Model, IdentityAndTrees) {
    auto model = modelOf(makeBox(0, 0, 0, 1, 1, 1));
    IDENT id;
    EXPECT_FALSE(model->GetIdent(id));
    EXPECT_EQ(model->CheckIdent(), eIoxenMissingInput);
    for (int i = 0; i < 16; ++i) id.bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    EXPECT_EQ(model->SetIdent(id), 0);
    EXPECT_EQ(model->CheckIdent(), 0);
    IDENT back;
    ASSERT_TRUE(model->GetIdent(back));
    EXPECT_EQ(std::memcmp(back.bytes, id.bytes, 16), 0);
    EXPECT_EQ(SelectDAOPolyHedron(id, nullptr), nullptr);

    Facetta::BVHPointI* tree = model->GetBVHPoint();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(model->GetBVHPoint(), tree);
    EXPECT_EQ(tree->overlapsBox(Numerix::AABBT<double, 3>(Point3(0.9, 0.9, 0.9), Point3(2, 2, 2))), 1);

    // The four accessors reach one mesh.
    Facetta::PolyHedronI* a = nullptr;
    const Facetta::PolyHedronI* b = nullptr;
    const CDAOPolyHedronI& constModel = *model;
    EXPECT_EQ(model->GetPolyHedron(a), model->GetPolyHedron());
    EXPECT_EQ(constModel.GetPolyHedron(b), constModel.GetPolyHedron());
    EXPECT_EQ(a, b);
}

// The trees are kept while the mesh stays as it was and made again after an
// edit of its points or faces.
TEST(Model, TreesFollowEditsOfTheMesh) {
    auto model = modelOf(makeBox(0, 0, 0, 1, 1, 1));
    Facetta::PolyHedronI* mesh = model->GetPolyHedron();
    using Box = Numerix::AABBT<double, 3>;
    const Box home(Point3(0.9, 0.9, 0.9), Point3(2, 2, 2)), away(Point3(10.5, 10.5, 10.5), Point3(12, 12, 12)),
        remote(Point3(49, 49, 49), Point3(51, 51, 51));

    Facetta::BVHFaceI* faces = model->GetBVHFace();
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(model->GetBVHFace(), faces);
    EXPECT_EQ(faces->referPolyHedron(), mesh);
    EXPECT_EQ(faces->overlapsBox(home), 1);
    EXPECT_EQ(faces->overlapsBox(away), 0);
    ASSERT_NE(model->GetBVHPoint(), nullptr);

    // Points moved: both trees follow.
    const double shift[3] = {10, 10, 10};
    for (std::int32_t v = 0; v < 8; ++v) ASSERT_EQ(mesh->getPointCloudI()->movePoint(shift, v), 0);
    faces = model->GetBVHFace();
    Facetta::BVHPointI* points = model->GetBVHPoint();
    ASSERT_NE(faces, nullptr);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(faces->overlapsBox(home), 0);
    EXPECT_EQ(faces->overlapsBox(away), 1);
    EXPECT_EQ(points->overlapsBox(home), 0);
    EXPECT_EQ(points->overlapsBox(away), 1);

    // A face over new points: both follow again.
    std::int32_t ids[3];
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(mesh->createVertex(Point3(50 + (i == 1), 50 + (i == 2), 50), ids[i], -1), 0);
    std::int32_t face = -1;
    ASSERT_EQ(mesh->createFace(3, ids, face, -1), 0);
    EXPECT_EQ(model->GetBVHFace()->overlapsBox(remote), 1);
    points = model->GetBVHPoint();
    EXPECT_EQ(points->overlapsBox(remote), 1);

    // The face deleted, its points kept: the face tree follows, the point tree
    // stays as it is.
    ASSERT_EQ(mesh->deleteFace(face, false, nullptr, true), 0);
    EXPECT_EQ(model->GetBVHFace()->overlapsBox(remote), 0);
    EXPECT_EQ(model->GetBVHPoint(), points);
}

TEST(Model, CopiesAndCreators) {
    auto source = modelOf(makeBox(0, 0, 0, 1, 2, 3));
    source->SetIdent(IDENT{});
    std::unique_ptr<CDAOPolyHedronI> copy(CreateDAOPolyHedron(*source));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->GetPolyHedron(), source->GetPolyHedron());
    EXPECT_EQ(copy->CheckIdent(), eIoxenMissingInput);
    EXPECT_EQ(std::wstring(copy->GetFilePath()), L"");
    EXPECT_NEAR(volumeOf(*copy->GetPolyHedron()), 6.0, 1e-12);
    // Editing the copy leaves the source alone.
    copy->GetPolyHedron()->reverseAllFaces();
    EXPECT_NEAR(volumeOf(*source->GetPolyHedron()), 6.0, 1e-12);

    Facetta::PolyHedronI* none = nullptr;
    EXPECT_EQ(CreateDAOPolyHedron(none), nullptr);
    Facetta::PolyHedronI* raw = makeBox(0, 0, 0, 1, 1, 1).release();
    std::unique_ptr<CDAOPolyHedronI> owner(CreateDAOPolyHedron(raw));
    EXPECT_EQ(raw, nullptr);
    ASSERT_TRUE(owner);

    Facetta::SubPolyS part;
    part.mMasterSP = source->GetPolyHedron();
    part.mFaceIds = {0, 1};
    std::unique_ptr<CDAOPolyHedronI> sub(CreateDAOPolyHedron(part));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->GetPolyHedron()->getNumberOfFaces(), 2);

    std::unique_ptr<CDAOPolyHedronI> dense(CreateNonHomeomorphicDAOPolyHedron(*source));
    ASSERT_TRUE(dense);
    EXPECT_EQ(dense->GetPolyHedron()->getNumberOfFaces(), 12);

    std::unique_ptr<CDAOPolyHedronI> withUv(CreateDAOParameterizedPolyHedron(*source));
    ASSERT_TRUE(withUv);
    EXPECT_TRUE(withUv->GetPolyHedron()->isParameterized());
    EXPECT_NEAR(volumeOf(*withUv->GetPolyHedron()), 6.0, 1e-12);
    // No material attribute: nothing is texture-mapped.
    EXPECT_FALSE(withUv->HasTexture());

    std::vector<Facetta::PolyShellI*> shells;
    ASSERT_EQ(source->GetPolyHedron()->getShells(shells), 0);
    ASSERT_EQ(shells.size(), 1u);
    std::unique_ptr<CDAOPolyHedronI> shellModel(CreateDAOPolyHedron(*shells[0]));
    for (Facetta::PolyShellI* shell : shells) delete shell;
    ASSERT_TRUE(shellModel);
    EXPECT_EQ(shellModel->GetPolyHedron()->getNumberOfFaces(), 12);
}
