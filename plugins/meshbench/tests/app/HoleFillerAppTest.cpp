// The hole filler in the whole application: its page opened from the ribbon,
// whole holes filled from replayed page events, the result exported, undone
// and redone; a long fill stopped with the stop button changes nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "AppReplay.h"
#include "RepairFixture.h"

namespace {

namespace fs = std::filesystem;

using MeshbenchApp::append;
using MeshbenchApp::exportTo;
using Line = MeshbenchApp::ReplayLine;
using MeshbenchApp::runReplay;

// The face counts the replay's "report" lines printed, in order.
std::vector<int> reportedFaces(const std::string& output)
{
    std::vector<int> faces;
    const std::regex pattern("AUTOUSER faces=(-?[0-9]+)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), pattern); it != std::sregex_iterator(); ++it)
        faces.push_back(std::stoi((*it)[1].str()));
    return faces;
}

struct Exported {
    unsigned faces = 0;
    unsigned openEdges = 0;
};

Exported readBack(const fs::path& path)
{
    const MeshbenchApp::WeldedMesh mesh = MeshbenchApp::readWelded(path);
    return {static_cast<unsigned>(mesh.faces.size()), MeshbenchApp::openEdgeCount(mesh)};
}

const Line kReport{"Autouser", "report", ""};

// The faces reported, the page opened with its hole listing shown, the
// fairing mode chosen and every hole selected.
std::vector<Line> openAndSelectAll()
{
    return {kReport,
            {"Autouser", "openPage", "32839,HoleFiller.uiloaded"},
            {"Autouser", "showControl", "holefiller.html,select_info"},
            {"Autouser", "setControl", "holefiller.html,radio2,2"},
            {"Meshbench", "HoleFiller.updateParam", "selectAll"}};
}

TEST(HoleFillerAppTest, FillsAllHolesFromThePageThenUndoAndRedoStepOverTheFill)
{
    const TrivantaTest::ScratchFolder scratch("trivanta-holefiller-app-");
    const repairfixture::Mesh sphere = repairfixture::sphereWithHoles({0, 0, 0}, 2.0, 16, 24, 3, 2);
    const fs::path model = scratch / "sphere.stl";
    ASSERT_TRUE(repairfixture::writeStl(model, sphere));
    std::vector<Line> lines = openAndSelectAll();
    append(lines, {{"Meshbench", "HoleFiller.exec", ""},
                   // The result, or the warning that follows it once the list is
                   // shown again without holes.
                   {"Autouser", "waitMessage", "The holes were filled.|The model has no hole."},
                   kReport});
    append(lines, exportTo(scratch / "filled.stl"));
    append(lines, {{"Meshbench", "%PolygonTestUndo", ""}, kReport});
    append(lines, exportTo(scratch / "undone.stl"));
    append(lines, {{"Meshbench", "%PolygonTestRedo", ""}, kReport});
    append(lines, exportTo(scratch / "redone.stl"));

    const TrivantaTest::ChildRun run = runReplay(scratch, model, lines);
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("AUTOUSER control select_info=0 / 3"), std::string::npos);
    EXPECT_NE(run.output.find("AUTOUSER message seen"), std::string::npos);
    const std::vector<int> faces = reportedFaces(run.output);
    ASSERT_EQ(faces.size(), 4u);
    const int input = static_cast<int>(sphere.triangles.size());
    EXPECT_EQ(faces[0], input);
    EXPECT_GT(faces[1], input);
    EXPECT_EQ(faces[2], input);
    EXPECT_EQ(faces[3], faces[1]);

    const Exported filled = readBack(scratch / "filled.stl");
    EXPECT_EQ(static_cast<int>(filled.faces), faces[1]);
    EXPECT_EQ(filled.openEdges, 0u);
    const Exported undone = readBack(scratch / "undone.stl");
    EXPECT_EQ(static_cast<int>(undone.faces), input);
    EXPECT_EQ(undone.openEdges, 3u * 8u);
    const Exported redone = readBack(scratch / "redone.stl");
    EXPECT_EQ(redone.faces, filled.faces);
    EXPECT_EQ(redone.openEdges, 0u);
}

TEST(HoleFillerAppTest, StoppedFillOfManyHolesChangesNothing)
{
    const TrivantaTest::ScratchFolder scratch("trivanta-holefiller-stop-");
    int cut = 0;
    // Enough holes that the fill is still running when the stop arrives,
    // also on a loaded machine.
    const repairfixture::Mesh sphere = repairfixture::sphereWithHoles({0, 0, 0}, 20.0, 300, 300, 6000, 2, &cut);
    ASSERT_EQ(cut, 6000);
    const fs::path model = scratch / "holes.stl";
    ASSERT_TRUE(repairfixture::writeStl(model, sphere));
    std::vector<Line> lines = openAndSelectAll();
    append(lines, {{"Autouser", "armStop", "Filling the holes"},
                   {"Meshbench", "HoleFiller.exec", ""},
                   {"Autouser", "waitMessage", "The filling was stopped."},
                   kReport});
    append(lines, exportTo(scratch / "stopped.stl"));

    const TrivantaTest::ChildRun run = runReplay(scratch, model, lines);
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("AUTOUSER control select_info=0 / 6000"), std::string::npos);
    EXPECT_NE(run.output.find("AUTOUSER stop pressed"), std::string::npos);
    EXPECT_NE(run.output.find("AUTOUSER message seen: The filling was stopped."), std::string::npos);
    const std::vector<int> faces = reportedFaces(run.output);
    ASSERT_EQ(faces.size(), 2u);
    const int input = static_cast<int>(sphere.triangles.size());
    EXPECT_EQ(faces[0], input);
    EXPECT_EQ(faces[1], input);
    const Exported stopped = readBack(scratch / "stopped.stl");
    EXPECT_EQ(static_cast<int>(stopped.faces), input);
    EXPECT_EQ(stopped.openEdges, 6000u * 8u);
}

} // namespace
