// Shell deletion, orientation inversion and face deletion in the whole
// application, each run from its page by a replay file; every state is
// exported and read back with assimp: the shells left, the signed volume,
// the faces inside a box.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "AppReplay.h"
#include "RepairFixture.h"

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
    const MeshbenchApp::WeldedMesh mesh = MeshbenchApp::readWelded(path);
    s.read = mesh.read;
    std::vector<int> parent(mesh.corners.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int v) {
        while (parent[static_cast<std::size_t>(v)] != v)
            v = parent[static_cast<std::size_t>(v)] = parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
        return v;
    };
    std::map<int, int> roots;
    for (const auto& t : mesh.faces) {
        if (t.size() != 3)
            continue;
        const aiVector3D p[3] = {mesh.corners[t[0]], mesh.corners[t[1]], mesh.corners[t[2]]};
        bool inside = false;
        for (const aiVector3D& q : p)
            inside = inside ||
                     (q.x >= -0.5f && q.x <= 1.5f && q.y >= -0.5f && q.y <= 1.5f && q.z >= -0.5f && q.z <= 1.5f);
        s.inFirstBox += inside ? 1 : 0;
        s.signedVolume += (p[0] * (p[1] ^ p[2])) / 6.0;
        ++s.faces;
        parent[static_cast<std::size_t>(root(static_cast<int>(t[1])))] = root(static_cast<int>(t[0]));
        parent[static_cast<std::size_t>(root(static_cast<int>(t[2])))] = root(static_cast<int>(t[0]));
    }
    for (const auto& t : mesh.faces)
        if (t.size() == 3)
            roots[root(static_cast<int>(t[0]))] = 1;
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

    using MeshbenchApp::append;
    using MeshbenchApp::exportTo;
    // Shells below 11 faces: the open box.
    std::vector<MeshbenchApp::ReplayLine> lines{{"Autouser", "openPage", "32843,DeleteShell.uiloaded"},
                                                {"Autouser", "setControl", "deleteshell.html,faceNum,11"},
                                                {"Meshbench", "DeleteShell.updateParam", "select"},
                                                {"Meshbench", "DeleteShell.exec", ""},
                                                {"Autouser", "holdLoop", "2000"},
                                                {"Autouser", "printState", "shell"}};
    append(lines, exportTo(scratch / "after_shell.stl"));
    // Every shell inverted.
    append(lines, {{"Autouser", "openPage", "32849,Invert.uiloaded"},
                   {"Autouser", "setControl", "invert.html,faceNum,100"},
                   {"Meshbench", "Invert.updateParam", "select"},
                   {"Meshbench", "Invert.exec", ""},
                   {"Autouser", "holdLoop", "2000"},
                   {"Autouser", "printState", "invert"}});
    append(lines, exportTo(scratch / "after_invert.stl"));
    // The faces touching a box around the first unit box.
    append(lines, {{"Autouser", "openPage", "32841,DeleteFace.uiloaded"},
                   {"Meshbench", "DeleteFace.updateParam", "changeTab,tab2"},
                   {"Meshbench", "DeleteFace.updateParam", "changeValue,x,-0.5,1.5"},
                   {"Meshbench", "DeleteFace.updateParam", "changeValue,y,-0.5,1.5"},
                   {"Meshbench", "DeleteFace.updateParam", "changeValue,z,-0.5,1.5"},
                   {"Meshbench", "DeleteFace.exec", ""},
                   {"Autouser", "holdLoop", "2000"},
                   {"Autouser", "printState", "face"}});
    append(lines, exportTo(scratch / "after_face.stl"));
    const TrivantaTest::ChildRun run = MeshbenchApp::runReplay(scratch, model, lines);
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
