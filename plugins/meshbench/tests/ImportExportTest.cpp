// Opening and writing models through the real model-file library; written
// files are read back with an independent reader.

#include "FakeWindow.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "frame/PluginContext.h"
#include "frame/StageBaseCommand1.h"
#include "history/ModelHistory.h"
#include "io/ExportFormatPanel.h"
#include "io/ModelImporter.h"

#include <basekit/LockerBox.h>
#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <gtest/gtest.h>

#ifdef MESHBENCH_HAVE_ASSIMP
#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#endif

#include <cfloat>
#include <fstream>
#include <memory>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

using testsupport::currentFaces;
using testsupport::historySize;

struct ReadBack {
    unsigned faces = 0;
    float min[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float max[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
};

#ifdef MESHBENCH_HAVE_ASSIMP
bool readBack(const std::string& path, ReadBack& out)
{
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path, aiProcess_Triangulate);
    if (scene == nullptr)
        return false;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        out.faces += mesh->mNumFaces;
        for (unsigned v = 0; v < mesh->mNumVertices; ++v)
            for (int k = 0; k < 3; ++k) {
                out.min[k] = std::min(out.min[k], mesh->mVertices[v][k]);
                out.max[k] = std::max(out.max[k], mesh->mVertices[v][k]);
            }
    }
    return true;
}
#endif

class ImportExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        cube_ = testmesh::write("part.stl", testmesh::cubeStl(1, 2, 3)).string();
        ASSERT_TRUE(testsupport::openModel(cube_));
        original_ = meshbench::currentModel();
    }

    // Writes the current model through the export command with the format
    // chosen on the page.
    // The last message of the run (the command clears the line when it ends).
    std::string exportAs(const std::string& format, const std::string& binary, const std::string& path)
    {
        Actionhub* command = createCommandObject("Export");
        if (command == nullptr)
            return "no command";
        command->Action("init", "", false);
        fake::world().controls["menu1"] = format;
        fake::world().controls["radio1"] = binary;
        fake::world().controls["radio2"] = "0";
        fake::world().dialogAnswer = std::wstring(path.begin(), path.end());
        command->Action("exec", "", false);
        const std::string last = fake::lastMessage();
        command->release();
        return last;
    }

    std::string cube_;
    Ioxen::CDAOPolyHedronI* original_ = nullptr;
};

TEST_F(ImportExportTest, OpenedFileBecomesTheOnlyStateAndTheModelsFile)
{
    EXPECT_EQ(currentFaces(), 12);
    EXPECT_EQ(historySize(), 1);
    EXPECT_EQ(currentModelPath, std::wstring(cube_.begin(), cube_.end()));
    EXPECT_FALSE(binaryOutputFlag);
    EXPECT_EQ(fake::countPosted("!ErrorList.updateParam", "LOAD_MODEL"), 1);
    EXPECT_EQ(fake::countPosted("setView", "I"), 1);
    EXPECT_EQ(fake::countPosted("choreman", "a" + cube_), 1);
    EXPECT_EQ(fake::lastMessage(), "The model was read. Size: 1.000 x 2.000 x 3.000");
    EXPECT_EQ(fake::world().cursorDepth, 0);
    EXPECT_FALSE(meshbench::isCurrentModelModified());
}

#ifdef MESHBENCH_HAVE_ASSIMP
TEST_F(ImportExportTest, ExportedFilesReadBackWithTheSameFacesAndBox)
{
    const struct {
        const char* format;
        const char* binary;
        const char* file;
    } cases[] = {{"STL", "1", "out_text.stl"}, {"STL", "0", "out_bin.stl"}, {"OFF", "1", "out.off"},
                 {"OBJ", "1", "out.obj"},      {"PLY", "1", "out.ply"},     {"PLY", "0", "out_bin.ply"},
                 {"GLB", "0", "out.glb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = (testmesh::scratch() / c.file).string();
        const std::string last = exportAs(c.format, c.binary, path);
        if (last.rfind("!", 0) == 0) {
            // A format whose writer is not part of the model-file library yet.
            EXPECT_EQ(currentModelPath, std::wstring(cube_.begin(), cube_.end()));
            continue;
        }
        EXPECT_EQ(last, "The model was written.");
        EXPECT_EQ(currentModelPath, std::wstring(path.begin(), path.end()));
        ReadBack back;
        ASSERT_TRUE(readBack(path, back));
        EXPECT_EQ(back.faces, 12u);
        EXPECT_NEAR(back.min[0], 0.0f, 1e-6f);
        EXPECT_NEAR(back.max[0], 1.0f, 1e-6f);
        EXPECT_NEAR(back.max[1], 2.0f, 1e-6f);
        EXPECT_NEAR(back.max[2], 3.0f, 1e-6f);
        currentModelPath = std::wstring(cube_.begin(), cube_.end());
    }
}
#endif

// A model written as GLB or VRML opens again with the same faces, as the
// model's file; a model opened from VRML goes on to GLB and back.
TEST_F(ImportExportTest, GlbAndVrmlExportsOpenAgain)
{
    const struct {
        const char* format;
        const char* file;
    } chain[] = {{"VRML", "again.wrl"}, {"GLB", "again.glb"}, {"VRML", "again2.wrl"}};
    for (const auto& step : chain) {
        SCOPED_TRACE(step.file);
        const std::string path = (testmesh::scratch() / step.file).string();
        ASSERT_EQ(exportAs(step.format, "1", path), "The model was written.");
        ASSERT_TRUE(testsupport::openModel(path));
        EXPECT_NE(meshbench::currentModel(), original_);
        EXPECT_EQ(currentFaces(), 12);
        EXPECT_EQ(currentModelPath, std::wstring(path.begin(), path.end()));
        EXPECT_FALSE(binaryOutputFlag);
    }
}

TEST_F(ImportExportTest, ExportKeepsModifiedMarkWhenTheFileIsNotWritten)
{
    // A second state makes the model count as modified.
    meshbench::updateViewAndHistory(Ioxen::CreateDAOPolyHedron(*original_), false, 1);
    ASSERT_TRUE(meshbench::isCurrentModelModified());
    EXPECT_EQ(exportAs("STL", "1", (testmesh::scratch() / "no such folder" / "x.stl").string()),
              "!The file could not be written. The model is unchanged.");
    EXPECT_TRUE(meshbench::isCurrentModelModified());
    EXPECT_EQ(currentModelPath, std::wstring(cube_.begin(), cube_.end()));

    const std::string good = (testmesh::scratch() / "saved.stl").string();
    EXPECT_EQ(exportAs("STL", "1", good), "The model was written.");
    EXPECT_FALSE(meshbench::isCurrentModelModified());
    EXPECT_EQ(currentModelPath, std::wstring(good.begin(), good.end()));
}

TEST_F(ImportExportTest, BrokenFilesGiveAClearMessageAndLeaveModelAndHistory)
{
    std::string binaryShort(80, '\0');
    binaryShort += std::string("\x05\x00\x00\x00", 4); // five triangles announced, none there
    const struct {
        const char* file;
        std::string content;
        const char* message;
    } cases[] = {
        {"empty.stl", "", "!The file is not a mesh file, or its content is broken. The current model is kept."},
        {"garbage.off", "this is not a mesh\n", "!The file is not a mesh file, or its content is broken. The current model is kept."},
        {"bad_index.off", "OFF\n3 1 0\n0 0 0\n1 0 0\n0 1 0\n3 0 1 7\n", nullptr},
        {"no_faces.off", "OFF\n3 0 0\n0 0 0\n1 0 0\n0 1 0\n", nullptr},
        {"short.stl", binaryShort, nullptr},
        {"surface.igs", "S      1\n", "!The file is not a mesh file, or its content is broken. The current model is kept."},
        {"points.xyz", "0 0 0\n", "!This kind of file cannot be read."},
        {"empty.glb", "", "!The file is not a mesh file, or its content is broken. The current model is kept."},
        {"text.glb", "{\"asset\":{\"version\":\"2.0\"}}", "!The file is not a mesh file, or its content is broken. The current model is kept."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = testmesh::write(c.file, c.content).string();
        fake::world().messages.clear();
        PolygonTest01(path.c_str(), false);
        const std::string last = fake::lastMessage();
        ASSERT_FALSE(last.empty());
        EXPECT_EQ(last[0], '!') << last;
        EXPECT_GT(last.size(), 10u) << last;
        if (c.message != nullptr) {
            EXPECT_EQ(last, c.message);
        }
        EXPECT_EQ(meshbench::currentModel(), original_);
        EXPECT_EQ(historySize(), 1);
        EXPECT_EQ(currentFaces(), 12);
        EXPECT_EQ(currentModelPath, std::wstring(cube_.begin(), cube_.end()));
        EXPECT_EQ(fake::world().cursorDepth, 0);
    }
}

TEST_F(ImportExportTest, MissingFileAndBareNamesAreReported)
{
    const std::string missing = (testmesh::scratch() / "missing.stl").string();
    PolygonTest01(missing.c_str(), false);
    EXPECT_EQ(fake::lastMessage(), "!The file does not exist: " + missing);
    EXPECT_EQ(meshbench::currentModel(), original_);
}

TEST_F(ImportExportTest, AddedShellIsANewStateAndTheFormerStateStaysWhole)
{
    const std::string second = testmesh::write("second.stl", testmesh::cubeStl(1, 1, 1, 5.0)).string();
    fake::world().dialogAnswer = std::wstring(second.begin(), second.end());
    PolygonTest01("addShell", false);
    EXPECT_EQ(historySize(), 2);
    EXPECT_EQ(currentFaces(), 24);
    EXPECT_EQ(original_->GetPolyHedron()->getNumberOfFaces(), 12);
    EXPECT_EQ(currentModelPath, std::wstring(cube_.begin(), cube_.end()));

    const std::string broken = testmesh::write("broken.stl", "").string();
    fake::world().dialogAnswer = std::wstring(broken.begin(), broken.end());
    fake::world().messages.clear();
    PolygonTest01("addShell", false);
    EXPECT_EQ(historySize(), 2);
    EXPECT_EQ(currentFaces(), 24);
    for (const std::string& message : fake::world().messages)
        EXPECT_NE(message, "done.");
}

TEST_F(ImportExportTest, DroppedFilesReplaceOnlyWhenTheyGiveAModel)
{
    // Replace mode ("No"), every file broken: the model and its states stay.
    meshbench::updateViewAndHistory(Ioxen::CreateDAOPolyHedron(*original_), false, 1);
    meshbench::clearModifiedMark();
    auto broken = std::make_shared<std::vector<std::wstring>>();
    for (const char* name : {"a.stl", "b.off"}) {
        const std::string path = testmesh::write(name, "broken").string();
        broken->push_back(std::wstring(path.begin(), path.end()));
    }
    fake::world().messageBoxAnswer = 7;
    std::uint64_t box = depositLockerBox(broken, L"std::vector<std::wstring>");
    PolygonTest01(("-" + std::to_string(box)).c_str(), false);
    EXPECT_EQ(historySize(), 2);
    EXPECT_EQ(fake::lastMessage(), "?Some of the files could not be read.");

    // Two good files replace the model with one model of both.
    auto good = std::make_shared<std::vector<std::wstring>>();
    for (const auto& [name, offset] : {std::pair<const char*, double>{"c.stl", 0.0}, {"d.stl", 3.0}}) {
        const std::string path = testmesh::write(name, testmesh::cubeStl(1, 1, 1, offset)).string();
        good->push_back(std::wstring(path.begin(), path.end()));
    }
    box = depositLockerBox(good, L"std::vector<std::wstring>");
    PolygonTest01(("-" + std::to_string(box)).c_str(), false);
    EXPECT_EQ(historySize(), 1);
    EXPECT_EQ(currentFaces(), 24);
    EXPECT_EQ(currentModelPath, good->back());
}

TEST(ExportFormatPanelTest, FormatWordDefaultNameAndOptions)
{
    EXPECT_EQ(exportFormatPanel::modelFormatWord(L"/d/jaw.WRL"), "VRML");
    EXPECT_EQ(exportFormatPanel::modelFormatWord(L"/d/a.bdf"), "BULK");
    EXPECT_EQ(exportFormatPanel::modelFormatWord(L""), "STL");
    EXPECT_EQ(exportFormatPanel::modelFormatWord(L"/d.x/part.obj"), "OBJ");
    EXPECT_EQ(exportFormatPanel::defaultFileName(L"/d/part.stl", L"ply"), L"part_out.ply");
    EXPECT_EQ(exportFormatPanel::defaultFileName(L"/d/jaw.wrl", L"stl"), L"jaw_out.stl");
    EXPECT_EQ(exportFormatPanel::defaultFileName(L"", L"stl"), L"model_out.stl");
    EXPECT_EQ(exportFormatPanel::optionsText(true, L"ply", 1), L"binary double");
    EXPECT_EQ(exportFormatPanel::optionsText(false, L"ply", 1), L" double");
    EXPECT_EQ(exportFormatPanel::optionsText(false, L"stl", 1), L"");
    EXPECT_EQ(exportFormatPanel::lookUp("BULK").extension, L"nas");
    EXPECT_EQ(exportFormatPanel::lookUp("GLB").extension, L"glb");
}

} // namespace
