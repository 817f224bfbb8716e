// The hole filler in the whole application: its page opened from the ribbon,
// whole holes filled from replayed page events, the result exported, undone
// and redone; a long fill stopped with the stop button changes nothing.

#include <gtest/gtest.h>

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "RepairFixture.h"
#include "StagedAppRun.h"

namespace {

namespace fs = std::filesystem;

struct Line {
    std::string target;
    std::string command;
    std::string argument;
};

TrivantaTest::ChildRun runReplay(const TrivantaTest::ScratchFolder& scratch, const fs::path& model,
                                 const std::vector<Line>& lines)
{
    const fs::path replay = scratch / "replay.txt";
    {
        std::ofstream out(replay);
        for (const Line& line : lines)
            out << "#L#\tPanelhost.test\t" << line.target << "\t" << line.command << "\t" << line.argument << "\t\n";
        // The resident error list goes before the window closes.
        out << "#L#\tPanelhost.test\tMeshbench\t!ErrorList.delete\t\t\n";
        out << "#L#\tPanelhost.test\tAutouser\tcloseWindow\t\t\n";
    }
    const std::vector<std::string> environment =
        TrivantaTest::environmentWith({{"XDG_CONFIG_HOME", (scratch / "config").string()},
                                       {"XDG_DATA_HOME", (scratch / "data").string()},
                                       {"XDG_CACHE_HOME", (scratch / "cache").string()},
                                       {"TRIVANTA_TEST_HOOK", "1"}},
                                      {"STAGE.KELDANE"});
    return TrivantaTest::runChild(std::string(MESHBENCH_APP_STAGE) + "/bin/Trivanta",
                                  {model.string(), "/playlog:" + replay.string()}, environment,
                                  scratch / "stdout.txt");
}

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

// The file as assimp reads it, with vertices at equal positions joined
// (STL repeats the corners of every facet).
Exported readBack(const fs::path& path)
{
    Exported result;
    Assimp::Importer importer;
    const aiScene* scene = importer.ReadFile(path.string(), aiProcess_Triangulate);
    if (scene == nullptr)
        return result;
    for (unsigned m = 0; m < scene->mNumMeshes; ++m) {
        const aiMesh* mesh = scene->mMeshes[m];
        std::map<std::tuple<float, float, float>, unsigned> welded;
        const auto weld = [&](unsigned i) {
            const aiVector3D& p = mesh->mVertices[i];
            return welded.emplace(std::make_tuple(p.x, p.y, p.z), static_cast<unsigned>(welded.size())).first->second;
        };
        std::map<std::pair<unsigned, unsigned>, int> uses;
        for (unsigned f = 0; f < mesh->mNumFaces; ++f) {
            const aiFace& face = mesh->mFaces[f];
            for (unsigned i = 0; i < face.mNumIndices; ++i) {
                const unsigned a = weld(face.mIndices[i]);
                const unsigned b = weld(face.mIndices[(i + 1) % face.mNumIndices]);
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        }
        result.faces += mesh->mNumFaces;
        for (const auto& [edge, count] : uses)
            result.openEdges += count == 1 ? 1 : 0;
    }
    return result;
}

const Line kOpenPage{"Autouser", "openPage", "32839,HoleFiller.uiloaded"};
const Line kShowListing{"Autouser", "showControl", "holefiller.html,select_info"};
const Line kFairMode{"Autouser", "setControl", "holefiller.html,radio2,2"};
const Line kReport{"Autouser", "report", ""};

std::vector<Line> exportTo(const fs::path& path)
{
    return {{"Autouser", "answerNextDialog", path.string()}, {"Meshbench", "Export.exec", ""}};
}

TEST(HoleFillerAppTest, FillsAllHolesFromThePageThenUndoAndRedoStepOverTheFill)
{
    const TrivantaTest::ScratchFolder scratch("trivanta-holefiller-app-");
    const repairfixture::Mesh sphere = repairfixture::sphereWithHoles({0, 0, 0}, 2.0, 16, 24, 3, 2);
    const fs::path model = scratch / "sphere.stl";
    ASSERT_TRUE(repairfixture::writeStl(model, sphere));
    std::vector<Line> lines{kReport,
                            kOpenPage,
                            kShowListing,
                            kFairMode,
                            {"Meshbench", "HoleFiller.updateParam", "selectAll"},
                            {"Meshbench", "HoleFiller.exec", ""},
                            // The result, or the warning that follows it once the list is
                            // shown again without holes.
                            {"Autouser", "waitMessage", "The holes were filled.|The model has no hole."},
                            kReport};
    for (const auto& l : exportTo(scratch / "filled.stl"))
        lines.push_back(l);
    lines.push_back({"Meshbench", "%PolygonTestUndo", ""});
    lines.push_back(kReport);
    for (const auto& l : exportTo(scratch / "undone.stl"))
        lines.push_back(l);
    lines.push_back({"Meshbench", "%PolygonTestRedo", ""});
    lines.push_back(kReport);
    for (const auto& l : exportTo(scratch / "redone.stl"))
        lines.push_back(l);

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
    const repairfixture::Mesh sphere = repairfixture::sphereWithHoles({0, 0, 0}, 20.0, 150, 150, 2000, 2, &cut);
    ASSERT_EQ(cut, 2000);
    const fs::path model = scratch / "holes.stl";
    ASSERT_TRUE(repairfixture::writeStl(model, sphere));
    std::vector<Line> lines{kReport,
                            kOpenPage,
                            kShowListing,
                            kFairMode,
                            {"Meshbench", "HoleFiller.updateParam", "selectAll"},
                            {"Autouser", "armStop", "Filling the holes"},
                            {"Meshbench", "HoleFiller.exec", ""},
                            {"Autouser", "waitMessage", "The filling was stopped."},
                            kReport};
    for (const auto& l : exportTo(scratch / "stopped.stl"))
        lines.push_back(l);

    const TrivantaTest::ChildRun run = runReplay(scratch, model, lines);
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("AUTOUSER control select_info=0 / 2000"), std::string::npos);
    EXPECT_NE(run.output.find("AUTOUSER stop pressed"), std::string::npos);
    EXPECT_NE(run.output.find("AUTOUSER message seen: The filling was stopped."), std::string::npos);
    const std::vector<int> faces = reportedFaces(run.output);
    ASSERT_EQ(faces.size(), 2u);
    const int input = static_cast<int>(sphere.triangles.size());
    EXPECT_EQ(faces[0], input);
    EXPECT_EQ(faces[1], input);
    const Exported stopped = readBack(scratch / "stopped.stl");
    EXPECT_EQ(static_cast<int>(stopped.faces), input);
    EXPECT_EQ(stopped.openEdges, 2000u * 8u);
}

} // namespace
