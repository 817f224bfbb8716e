// Shell deletion, orientation inversion and face deletion in the whole
// application, each run from its page by a replay file; every state is
// exported and read back with assimp: the shells left, the signed volume,
// the faces inside a box.

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "RepairFixture.h"
#include "StagedAppRun.h"

namespace {

namespace fs = std::filesystem;

struct Shape {
    bool read = false;
    unsigned faces = 0;
    int components = 0;
    double signedVolume = 0.0;
    // Faces with a corner in the unit box at the origin (grown by 0.5).
    unsigned inFirstBox = 0;
};

Shape readBack(const fs::path& path)
{
    Shape s;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), aiProcess_Triangulate);
    if (scene == nullptr)
        return s;
    s.read = true;
    std::map<std::array<float, 3>, int> corner;
    std::vector<std::array<int, 3>> triangles;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            if (mesh->mFaces[f].mNumIndices != 3)
                continue;
            std::array<int, 3> t{};
            aiVector3D p[3];
            bool inside = false;
            for (int k = 0; k < 3; ++k) {
                p[k] = mesh->mVertices[mesh->mFaces[f].mIndices[k]];
                t[static_cast<std::size_t>(k)] =
                    corner.emplace(std::array<float, 3>{p[k].x, p[k].y, p[k].z}, static_cast<int>(corner.size()))
                        .first->second;
                inside = inside || (p[k].x >= -0.5f && p[k].x <= 1.5f && p[k].y >= -0.5f && p[k].y <= 1.5f &&
                                    p[k].z >= -0.5f && p[k].z <= 1.5f);
            }
            s.inFirstBox += inside ? 1 : 0;
            s.signedVolume += (p[0] * (p[1] ^ p[2])) / 6.0;
            triangles.push_back(t);
        }
    }
    s.faces = static_cast<unsigned>(triangles.size());
    std::vector<int> parent(corner.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int v) {
        while (parent[static_cast<std::size_t>(v)] != v)
            v = parent[static_cast<std::size_t>(v)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
        return v;
    };
    for (const auto& t : triangles) {
        parent[static_cast<std::size_t>(root(t[1]))] = root(t[0]);
        parent[static_cast<std::size_t>(root(t[2]))] = root(t[0]);
    }
    std::map<int, int> roots;
    for (const auto& t : triangles)
        roots[root(t[0])] = 1;
    s.components = static_cast<int>(roots.size());
    return s;
}

TEST(EditCommandsAppTest, DeleteShellInvertAndDeleteFaceFromTheirPages)
{
    const TrivantaTest::ScratchFolder scratch("trivanta-edit-commands-");
    // Two closed unit boxes and an open one (10 faces).
    repairfixture::Mesh mesh = repairfixture::box({0, 0, 0}, {1, 1, 1});
    repairfixture::append(mesh, repairfixture::box({3, 0, 0}, {4, 1, 1}));
    repairfixture::Mesh open = repairfixture::box({6, 0, 0}, {8, 2, 2});
    open.triangles.resize(10);
    repairfixture::append(mesh, open);
    const fs::path model = scratch / "boxes.stl";
    ASSERT_TRUE(repairfixture::writeStl(model, mesh, true));

    const fs::path replay = scratch / "replay.txt";
    {
        std::ofstream out(replay);
        auto line = [&out](const std::string& target, const std::string& command, const std::string& argument) {
            out << "#L#\tPanelhost.test\t" << target << "\t" << command << "\t" << argument << "\t\n";
        };
        auto exportTo = [&](const std::string& file) {
            line("Autouser", "answerNextDialog", (scratch / file).string());
            line("Meshbench", "Export.exec", "");
        };
        // Shells below 11 faces: the open box.
        line("Autouser", "openPage", "32843,DeleteShell.uiloaded");
        line("Autouser", "setControl", "deleteshell.html,faceNum,11");
        line("Meshbench", "DeleteShell.updateParam", "select");
        line("Meshbench", "DeleteShell.exec", "");
        line("Autouser", "holdLoop", "2000");
        line("Autouser", "printState", "shell");
        exportTo("after_shell.stl");
        // Every shell inverted.
        line("Autouser", "openPage", "32849,Invert.uiloaded");
        line("Autouser", "setControl", "invert.html,faceNum,100");
        line("Meshbench", "Invert.updateParam", "select");
        line("Meshbench", "Invert.exec", "");
        line("Autouser", "holdLoop", "2000");
        line("Autouser", "printState", "invert");
        exportTo("after_invert.stl");
        // The faces touching a box around the first unit box.
        line("Autouser", "openPage", "32841,DeleteFace.uiloaded");
        line("Meshbench", "DeleteFace.updateParam", "changeTab,tab2");
        line("Meshbench", "DeleteFace.updateParam", "changeValue,x,-0.5,1.5");
        line("Meshbench", "DeleteFace.updateParam", "changeValue,y,-0.5,1.5");
        line("Meshbench", "DeleteFace.updateParam", "changeValue,z,-0.5,1.5");
        line("Meshbench", "DeleteFace.exec", "");
        line("Autouser", "holdLoop", "2000");
        line("Autouser", "printState", "face");
        exportTo("after_face.stl");
        line("Meshbench", "!ErrorList.delete", "");
        line("Autouser", "closeWindow", "");
    }
    const std::vector<std::string> environment =
        TrivantaTest::environmentWith({{"XDG_CONFIG_HOME", (scratch / "config").string()},
                                       {"XDG_DATA_HOME", (scratch / "data").string()},
                                       {"XDG_CACHE_HOME", (scratch / "cache").string()},
                                       {"TRIVANTA_TEST_HOOK", "1"}},
                                      {"STAGE.KELDANE"});
    const TrivantaTest::ChildRun run =
        TrivantaTest::runChild(std::string(MESHBENCH_APP_STAGE) + "/bin/Trivanta",
                               {model.string(), "/playlog:" + replay.string()}, environment, scratch / "stdout.txt");
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("AUTOUSER state shell message=The shells were deleted."), std::string::npos);
    EXPECT_NE(run.output.find("AUTOUSER state invert message=The shells were inverted."), std::string::npos);
    EXPECT_NE(run.output.find("AUTOUSER state face message=The faces were deleted."), std::string::npos);

    const Shape input = readBack(model);
    const Shape shell = readBack(scratch / "after_shell.stl");
    const Shape inverted = readBack(scratch / "after_invert.stl");
    const Shape face = readBack(scratch / "after_face.stl");
    ASSERT_TRUE(input.read && shell.read && inverted.read && face.read);
    EXPECT_EQ(input.components, 3);
    EXPECT_EQ(shell.components, 2);
    EXPECT_EQ(shell.faces, 24u);
    EXPECT_NEAR(shell.signedVolume, 2.0, 1e-5);
    EXPECT_NEAR(inverted.signedVolume, -2.0, 1e-5);
    EXPECT_EQ(inverted.faces, 24u);
    EXPECT_EQ(input.inFirstBox, 12u);
    EXPECT_EQ(face.inFirstBox, 0u);
    EXPECT_EQ(face.faces, 12u);
}

} // namespace
