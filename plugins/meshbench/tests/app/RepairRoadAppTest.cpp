// The repair road in the whole application under a virtual screen, driven
// by a replay file: the broken model opened from the command line is
// checked on the cleaner's page, its defects handed to the error list and
// stepped through, repaired, its holes filled on the hole filler's page, and
// exported as PLY and STL through the file dialog; undo and redo step over
// the two new states. The exports are read back with assimp.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "AppReplay.h"
#include "RepairFixture.h"

namespace {

namespace fs = std::filesystem;

struct ReadBack {
    bool read = false;
    unsigned faces = 0;
    // Edges used by one face only, after equal corners are joined.
    unsigned openEdges = 0;
    float lowX = 1e30f;
    float highX = -1e30f;
};

ReadBack readBack(const fs::path& path)
{
    ReadBack r;
    const MeshbenchApp::WeldedMesh mesh = MeshbenchApp::readWelded(path);
    r.read = mesh.read;
    r.faces = static_cast<unsigned>(mesh.faces.size());
    r.openEdges = MeshbenchApp::openEdgeCount(mesh);
    for (const aiVector3D& p : mesh.corners) {
        r.lowX = std::min(r.lowX, p.x);
        r.highX = std::max(r.highX, p.x);
    }
    return r;
}

// "AUTOUSER control <name>=<value>" lines of the run, in order.
std::vector<std::pair<std::string, std::string>> controls(const std::string& output)
{
    std::vector<std::pair<std::string, std::string>> found;
    const std::regex line("AUTOUSER control ([A-Za-z0-9_]+)=([^\\n]*)");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        found.emplace_back((*it)[1].str(), (*it)[2].str());
    return found;
}

std::string stateLine(const std::string& output, const std::string& tag, const std::string& key)
{
    const std::string prefix = "AUTOUSER state " + tag + " " + key + "=";
    const std::size_t at = output.find(prefix);
    if (at == std::string::npos)
        return "<none>";
    const std::size_t end = output.find('\n', at);
    return output.substr(at + prefix.size(), end - at - prefix.size());
}

TEST(RepairRoadAppTest, CheckHandOverRepairFillExportUndoRedoFromTheReplay)
{
    const TrivantaTest::ScratchFolder scratch("trivanta-repair-road-");
    repairfixture::BrokenModelFacts facts;
    const repairfixture::Mesh broken = repairfixture::brokenModel(&facts);
    const fs::path model = scratch / "broken.stl";
    ASSERT_TRUE(repairfixture::writeStl(model, broken, true));

    // The page opens on its first tab, whose counters carry "_easy".
    const std::string cleaner = "PolyCleaner.html";
    const std::vector<MeshbenchApp::ReplayLine> lines{
        {"Autouser", "openPage", "32837,PolyCleaner.uiloaded"},
        // The check: defects counted on the page, no new state.
        {"Meshbench", "PolyCleaner.exec", "c"},
        {"Autouser", "holdLoop", "2000"},
        {"Autouser", "printControls", cleaner + "|pb4_easy,pb5_easy,pb9_easy"},
        {"Autouser", "printState", "checked"},
        // The hand-over and two steps through the error list.
        {"Meshbench", "PolyCleaner.updateParam", "saveResult"},
        {"Autouser", "holdLoop", "3000"},
        {"Meshbench", "!ErrorList.updateParam", "GET_FIRST_ID"},
        {"Autouser", "printState", "first"},
        {"Autouser", "printControls", "ErrorList.html|targetId"},
        {"Meshbench", "!ErrorList.updateParam", "GET_NEXT_ID"},
        {"Autouser", "printControls", "ErrorList.html|targetId"},
        // The repair of the crossings and the non-manifold edge; the holes
        // are left to the hole filler.
        {"Autouser", "setControl", cleaner + ",use_hole,false"},
        {"Autouser", "setControl", cleaner + ",use_nrm,false"},
        {"Autouser", "setControl", cleaner + ",p9_op1,true"},
        {"Meshbench", "PolyCleaner.exec", ""},
        {"Autouser", "holdLoop", "3000"},
        {"Autouser", "printControls", cleaner + "|pa4_easy,pa9_easy"},
        {"Autouser", "printState", "repaired"},
        {"Autouser", "report", ""},
        {"Autouser", "openPage", "32839,HoleFiller.uiloaded"},
        {"Meshbench", "HoleFiller.updateParam", "selectAll"},
        {"Meshbench", "HoleFiller.exec", ""},
        {"Autouser", "holdLoop", "3000"},
        {"Autouser", "report", ""},
        {"Autouser", "answerNextDialog", (scratch / "filled.ply").string()},
        {"Meshbench", "Export.exec", ""},
        {"Autouser", "answerNextDialog", (scratch / "filled.stl").string()},
        {"Meshbench", "Export.exec", ""},
        {"Meshbench", "%PolygonTestUndo", ""},
        {"Meshbench", "%PolygonTestUndo", ""},
        {"Autouser", "answerNextDialog", (scratch / "undone.stl").string()},
        {"Meshbench", "Export.exec", ""},
        {"Meshbench", "%PolygonTestRedo", ""},
        {"Meshbench", "%PolygonTestRedo", ""},
        {"Autouser", "answerNextDialog", (scratch / "redone.stl").string()},
        {"Meshbench", "Export.exec", ""},
    };
    const TrivantaTest::ChildRun run = MeshbenchApp::runReplay(scratch, model, lines);
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.status, 0);

    const auto values = controls(run.output);
    std::map<std::string, std::vector<std::string>> byName;
    for (const auto& [name, value] : values)
        byName[name].push_back(value);
    ASSERT_EQ(byName["pb5_easy"].size(), 1u);
    EXPECT_EQ(byName["pb5_easy"][0], std::to_string(facts.holes));
    EXPECT_GE(std::atoi(byName["pb4_easy"][0].c_str()), facts.nonManifoldEdges);
    EXPECT_GT(std::atoi(byName["pb9_easy"][0].c_str()), 0);
    // The check leaves nothing to undo.
    EXPECT_NE(stateLine(run.output, "checked", "undoRedo"), "U");
    // Two different defects were visited.
    ASSERT_EQ(byName["targetId"].size(), 2u);
    EXPECT_FALSE(byName["targetId"][0].empty());
    EXPECT_NE(byName["targetId"][0], byName["targetId"][1]);
    // The repair left no crossing or non-manifold edge and became undoable.
    ASSERT_EQ(byName["pa9_easy"].size(), 1u);
    EXPECT_EQ(byName["pa9_easy"][0], "0");
    EXPECT_EQ(byName["pa4_easy"][0], "0");
    EXPECT_EQ(stateLine(run.output, "repaired", "undoRedo"), "U");

    const ReadBack input = readBack(model);
    const ReadBack ply = readBack(scratch / "filled.ply");
    const ReadBack stl = readBack(scratch / "filled.stl");
    const ReadBack undone = readBack(scratch / "undone.stl");
    const ReadBack redone = readBack(scratch / "redone.stl");
    ASSERT_TRUE(input.read && ply.read && stl.read && undone.read && redone.read);
    EXPECT_GT(input.openEdges, 0u);
    EXPECT_EQ(ply.openEdges, 0u);
    EXPECT_EQ(stl.openEdges, 0u);
    EXPECT_EQ(ply.faces, stl.faces);
    EXPECT_NEAR(stl.lowX, facts.sphereCentre[0] - facts.sphereRadius, 1e-3);
    EXPECT_NEAR(stl.highX, facts.tinyAt[0] + facts.tinySize, 0.05);
    // Undo gives back the input; redo the filled model.
    EXPECT_EQ(undone.faces, input.faces);
    EXPECT_EQ(undone.openEdges, input.openEdges);
    EXPECT_EQ(redone.faces, stl.faces);
    EXPECT_EQ(redone.openEdges, 0u);
}

// The stage's language switched to Japanese for one run, and back.
class JapaneseStage {
public:
    JapaneseStage() : path_(fs::path(MESHBENCH_APP_STAGE) / "config" / "appconfig.ini")
    {
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        original_ = text.str();
        const std::size_t at = original_.find("lang=en");
        std::string japanese = original_;
        if (at != std::string::npos)
            japanese.replace(at, 7, "lang=ja");
        std::ofstream(path_) << japanese;
    }
    ~JapaneseStage() { std::ofstream(path_) << original_; }

private:
    fs::path path_;
    std::string original_;
};

TEST(RepairRoadAppTest, TheCheckSpeaksJapaneseWhenConfigured)
{
    const TrivantaTest::ScratchFolder scratch("trivanta-repair-road-ja-");
    const fs::path model = scratch / "broken.stl";
    ASSERT_TRUE(repairfixture::writeStl(model, repairfixture::brokenModel(), true));
    const std::vector<MeshbenchApp::ReplayLine> lines{
        {"Autouser", "openPage", "32837,PolyCleaner.uiloaded"},
        {"Meshbench", "PolyCleaner.exec", "c"},
        {"Autouser", "holdLoop", "2000"},
        {"Autouser", "printControls", "PolyCleaner.html|pb5_easy"},
        {"Autouser", "printState", "checked"},
    };
    const JapaneseStage japanese;
    const TrivantaTest::ChildRun run = MeshbenchApp::runReplay(scratch, model, lines);
    SCOPED_TRACE(run.output);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("AUTOUSER control pb5_easy=3"), std::string::npos);
    EXPECT_EQ(stateLine(run.output, "checked", "message"), "検査が終わりました。");
}

} // namespace
