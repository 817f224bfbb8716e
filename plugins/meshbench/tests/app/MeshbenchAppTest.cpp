// The whole application from the test stage under a virtual screen: a model
// named on the command line is opened, then a replay file exports it through
// the export command and closes the window. The written file is read back
// with an independent reader. Then the window as a user meets it: the ribbon
// at 1280 x 800 on every tab, a command not built yet, keys, lists and pages
// in both languages.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AppReplay.h"

namespace {

namespace fs = std::filesystem;

std::string cubeStl()
{
    const double v[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 4}, {2, 0, 4}, {2, 1, 4}, {0, 1, 4}};
    const int f[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}};
    std::ostringstream out;
    out << "solid cube\n";
    for (const auto& face : f) {
        out << "facet normal 0 0 0\nouter loop\n";
        for (const int i : face)
            out << "vertex " << v[i][0] << " " << v[i][1] << " " << v[i][2] << "\n";
        out << "endloop\nendfacet\n";
    }
    out << "endsolid cube\n";
    return out.str();
}

// The same box as a VRML 2.0 shape with one diffuse colour.
std::string cubeVrml()
{
    return "#VRML V2.0 utf8\n"
           "Shape {\n"
           "\tappearance Appearance {\n\t\tmaterial Material {\n\t\t\tdiffuseColor 0.8 0.2 0.1\n\t\t}\n\t}\n"
           "\tgeometry IndexedFaceSet{\n"
           "\t\tcoord Coordinate {\n\t\t\tpoint [\n"
           "0 0 0,2 0 0,2 1 0,0 1 0,0 0 4,2 0 4,2 1 4,0 1 4\n"
           "\t\t\t]\n\t\t}\n"
           "\t\tcoordIndex[\n"
           "0,2,1,-1,0,3,2,-1,4,5,6,-1,4,6,7,-1,0,1,5,-1,0,5,4,-1,"
           "1,2,6,-1,1,6,5,-1,2,3,7,-1,2,7,6,-1,3,0,4,-1,3,4,7,-1\n"
           "\t\t]\n\t}\n"
           "}\n";
}

// Starts the application on a model file (written into the scratch folder)
// with a replay file that exports it to the named file there. A relative
// model is named by its file name alone, from the scratch folder as the
// current folder.
TrivantaTest::ChildRun runApplication(const TrivantaTest::ScratchFolder& scratch, const std::string& modelName,
                                      const std::string& modelText, const std::string& exportName,
                                      bool relative = false)
{
    const fs::path model = scratch / modelName;
    std::ofstream(model) << modelText;
    std::vector<MeshbenchApp::ReplayLine> lines{{"Autouser", "report", ""}};
    MeshbenchApp::append(lines, MeshbenchApp::exportTo(scratch / exportName));
    return MeshbenchApp::runWithReplay(scratch, relative ? modelName : model.string(),
                                       MeshbenchApp::writeReplay(scratch, lines), MeshbenchApp::stagedProgram(),
                                       relative ? scratch.path() : fs::path());
}

// Opens a model (STL, VRML; by full path or relative to the current folder)
// from the command line, exports it through the replay and reads the
// exported file back with assimp: the box's faces and far corner.
TEST(MeshbenchAppTest, OpensTheModelNamedOnTheCommandLineAndExportsIt)
{
    const struct {
        const char* model;
        std::string text;
        const char* exported;
        bool relative;
    } cases[] = {{"cube.stl", cubeStl(), "cube_out.obj", false},
                 {"cube.wrl", cubeVrml(), "cube_out.obj", false},
                 {"cube.stl", cubeStl(), "cube_out.obj", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.relative ? " relative" : ""));
        const TrivantaTest::ScratchFolder scratch("trivanta-meshbench-app-");
        const TrivantaTest::ChildRun run = runApplication(scratch, c.model, c.text, c.exported, c.relative);
        SCOPED_TRACE(run.output);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.output.find("AUTOUSER faces=12"), std::string::npos);
        EXPECT_NE(run.output.find("#undo buffer size = "), std::string::npos);

        const MeshbenchApp::WeldedMesh exported = MeshbenchApp::readWelded(scratch / c.exported);
        ASSERT_TRUE(exported.read);
        const auto faces = exported.faces.size();
        aiVector3D high(-1e30f, -1e30f, -1e30f);
        for (const aiVector3D& p : exported.corners)
            for (int k = 0; k < 3; ++k)
                high[k] = std::max(high[k], p[k]);
        EXPECT_EQ(faces, 12u);
        EXPECT_FLOAT_EQ(high.x, 2.0f);
        EXPECT_FLOAT_EQ(high.y, 1.0f);
        EXPECT_FLOAT_EQ(high.z, 4.0f);
    }
}


// A copy of the test stage in the scratch folder whose settings name the
// language (files hard-linked where the file system allows); the program's path.
fs::path stageWithLanguage(const TrivantaTest::ScratchFolder& scratch, const std::string& language)
{
    const fs::path copy = scratch / "stage";
    std::error_code error;
    fs::copy(MESHBENCH_APP_STAGE, copy, fs::copy_options::recursive | fs::copy_options::create_hard_links, error);
    if (error) {
        fs::remove_all(copy, error);
        fs::copy(MESHBENCH_APP_STAGE, copy, fs::copy_options::recursive, error);
    }
    const fs::path settings = copy / "config" / "appconfig.ini";
    fs::remove(settings, error); // a hard link: never written through
    std::ofstream(settings) << "[Panelhost]\ncompanyname=Keldane Corporation\nappname=Trivanta\nlang=" << language
                            << "\n";
    return copy / "bin" / "Trivanta";
}

// Runs the program on the box model with the replay lines (each
// "target\tcommand\targument").
TrivantaTest::ChildRun runReplay(const TrivantaTest::ScratchFolder& scratch, const fs::path& program,
                                 const std::vector<std::string>& lines)
{
    const fs::path model = scratch / "cube.stl";
    std::ofstream(model) << cubeStl();
    const fs::path replay = scratch / "replay.txt";
    {
        std::ofstream out(replay);
        for (const std::string& line : lines)
            out << "#L#\tPanelhost.test\t" << line << "\t\n";
    }
    return MeshbenchApp::runWithReplay(scratch, model.string(), replay, program);
}

// The answers of the "ask" lines, in order, per request.
std::multimap<std::string, std::string> answers(const std::string& output)
{
    std::multimap<std::string, std::string> found;
    const std::string start = "AUTOUSER ask ";
    for (std::size_t at = output.find(start); at != std::string::npos; at = output.find(start, at + 1)) {
        const std::size_t lineEnd = output.find('\n', at);
        const std::size_t end = output.find("\nAUTOUSER end", lineEnd);
        if (lineEnd == std::string::npos || end == std::string::npos)
            break;
        found.emplace(output.substr(at + start.size(), lineEnd - at - start.size()),
                      end > lineEnd ? output.substr(lineEnd + 1, end - lineEnd - 1) : std::string());
    }
    return found;
}

std::string lastAnswer(const std::multimap<std::string, std::string>& all, const std::string& request)
{
    const auto range = all.equal_range(request);
    return range.first == range.second ? std::string("(not asked)") : std::prev(range.second)->second;
}

struct Rect {
    int id, x, y, w, h, wanted;
    std::string label;
};

// Checks one tab's ribbon layout: every element shows its whole label, no
// two overlap, all lie inside the page, and panels fold only when the row
// of whole panels is wider than the page. Returns the number of folded panels.
int checkRibbonLayout(const std::string& tab, const std::string& report)
{
    SCOPED_TRACE("tab " + tab + "\n" + report);
    std::vector<Rect> rects;
    int folded = 0;
    int wholeRow = 0;
    int panels = 0;
    int pageWidth = 0;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string kind;
        fields >> kind;
        if (kind == "panel") {
            int isFolded = 0;
            int whole = 0;
            fields >> isFolded >> whole >> pageWidth;
            folded += isFolded;
            wholeRow += whole;
            ++panels;
        } else if (kind == "element") {
            Rect r{};
            fields >> r.id >> r.x >> r.y >> r.w >> r.h >> r.wanted;
            std::getline(fields, r.label);
            rects.push_back(r);
        }
    }
    EXPECT_GT(panels, 0);
    EXPECT_GT(pageWidth, 1000);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const Rect& a = rects[i];
        SCOPED_TRACE(a.label);
        EXPECT_GE(a.w, a.wanted) << "label cut";
        EXPECT_LE(a.x + a.w, pageWidth + 4) << "outside the page";
        for (std::size_t j = i + 1; j < rects.size(); ++j) {
            const Rect& b = rects[j];
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "overlaps " << b.label;
        }
    }
    if (folded > 0) {
        EXPECT_GT(wholeRow, pageWidth) << "folded although the whole row fits";
    }
    return folded;
}

// The window at 1280 x 800 in both languages: each ribbon tab keeps its
// labels whole and folds what does not fit (a picture of each tab is kept in
// the scratch folder while the test runs); a command whose class is not built
// says so and leaves the running command and pane alone; Ctrl+O opens a model
// that then heads the recent-file list; the background list names the grey
// gradient the view starts with; the command pages and the Results pane show
// the texts of the language.
TEST(MeshbenchAppTest, WindowAsAUserMeetsIt)
{
    const struct {
        const char* language;
        const char* unbuilt;    // message for the smoothing command
        const char* background; // first entry of the background list
        const char* exportTitle;
        const char* resultsColumn;
        const char* notBuilt;  // the tail of any unbuilt command's message
        const char* replaying; // the status bar while a replay file runs
    } languages[] = {{"en", "Smoothing is not available", "Grey gradient", "Format", "Kind",
                      "is not available in this version yet", "Replaying"},
                     {"ja", "はこのバージョンではまだ使えません", "グレー グラデーション", "形式", "種類",
                      "はこのバージョンではまだ使えません", "再生中"}};
    for (const auto& language : languages) {
        SCOPED_TRACE(language.language);
        const TrivantaTest::ScratchFolder scratch("trivanta-meshbench-window-");
        const fs::path second = scratch / "second.stl";
        std::ofstream(second) << cubeStl();
        std::vector<std::string> lines{"Autouser\task\tresize:1280:800"};
        for (int tab = 0; tab < 10; ++tab) {
            lines.push_back("Autouser\task\ttab:" + std::to_string(tab));
            lines.push_back("Autouser\twaitFor\t100");
            lines.push_back("Autouser\task\tribbonLayout");
            lines.push_back("Autouser\tgrabWindow\t" + (scratch / ("tab" + std::to_string(tab) + ".png")).string());
        }
        const std::vector<std::string> more{
            "Autouser\task\ttab:1",
            "Autouser\task\tcomboText:32882",
            // The smoothing command has no class yet; chosen from its folded
            // panel's menu, then from the ribbon.
            "Autouser\task\tfoldedCommand:32836",
            "Autouser\task\tstate",
            "Autouser\task\tribbon:32836",
            "Autouser\task\tstate",
            // The file comparison has no page yet: its toggle says so.
            "Autouser\task\tribbon:33025",
            "Autouser\task\tstate",
            "Autouser\tgrabWindow\t" + (scratch / "unbuilt.png").string(),
            // Ctrl+O as typed: the open dialog, answered with the second model.
            "Autouser\tanswerNextDialog\t" + second.string(),
            "Autouser\task\tfocus",
            "Autouser\tpressKeys\tctrl+o",
            "Autouser\treport\t",
            "Autouser\task\trecentFiles",
            // A built command's page and the Results pane, with their texts.
            "Autouser\task\tribbon:32834",
            "Autouser\task\tribbon:32966",
            "Autouser\twaitFor\t2500",
            "Autouser\task\tpageText:1",
            "Autouser\task\tpageText:3",
            "Autouser\twaitFor\t500",
            "Autouser\task\tpageText:1",
            "Autouser\task\tpageText:3",
            "Autouser\tgrabWindow\t" + (scratch / "pages.png").string(),
            // Deleted while its pane is shown: closing the window hides the
            // pane, and the list must not come back to life for that.
            "Meshbench\t!ErrorList.delete\t",
            "Autouser\tcloseWindow\t"};
        lines.insert(lines.end(), more.begin(), more.end());
        const TrivantaTest::ChildRun run = runReplay(scratch, stageWithLanguage(scratch, language.language), lines);
        EXPECT_EQ(run.status, 0);
        const auto asked = answers(run.output);
        EXPECT_EQ(lastAnswer(asked, "resize:1280:800"), "1280x800");

        int foldedTabs = 0;
        for (int tab = 0; tab < 10; ++tab) {
            const std::string name = lastAnswer(asked, "tab:" + std::to_string(tab));
            ASSERT_NE(name, "none");
            const auto range = asked.equal_range("ribbonLayout");
            ASSERT_EQ(std::distance(range.first, range.second), 10);
            const std::string report = std::next(range.first, tab)->second;
            foldedTabs += checkRibbonLayout(name, report) > 0 ? 1 : 0;
            EXPECT_TRUE(fs::is_regular_file(scratch / ("tab" + std::to_string(tab) + ".png")));
        }
        // The home tab's panels are wider together than the window.
        EXPECT_GE(foldedTabs, 1);
        EXPECT_EQ(run.output.find("AUTOUSER grab: size=1280x800") != std::string::npos, true);

        // The home tab's mesh panel is folded at this width: its menu runs
        // the same command.
        EXPECT_EQ(lastAnswer(asked, "foldedCommand:32836"), "ok");
        const auto states = asked.equal_range("state");
        ASSERT_EQ(std::distance(states.first, states.second), 3);
        EXPECT_NE(states.first->second.find(language.unbuilt), std::string::npos) << states.first->second;
        const std::string state = std::next(states.first)->second;
        EXPECT_NE(state.find(language.unbuilt), std::string::npos) << state;
        EXPECT_NE(state.find("pane1.page=\n"), std::string::npos) << state;
        EXPECT_NE(state.find(std::string("status=") + language.replaying + "\n"), std::string::npos) << state;
        const std::string compare = lastAnswer(asked, "state");
        EXPECT_NE(compare.find(language.notBuilt), std::string::npos) << compare;
        EXPECT_NE(compare.find("pane5.page=\n"), std::string::npos) << compare;
        EXPECT_NE(compare.find("pane5.visible=0"), std::string::npos) << compare;
        EXPECT_EQ(run.output.find("function not found.Meshbench:PolySmoother"), std::string::npos);
        EXPECT_EQ(run.output.find("PolySmoother"), std::string::npos);
        // Start-up: the built resident page loads cleanly, the unbuilt one is
        // not navigated to and is named once in the log; suspending with no
        // command running is quiet.
        EXPECT_EQ(run.output.find("OnNavigateError"), std::string::npos);
        EXPECT_EQ(run.output.find("FileComparator"), std::string::npos);
        EXPECT_EQ(run.output.find("function not found.#current"), std::string::npos);
        const std::string unbuiltLog = "File comparison is not built yet";
        const std::size_t logged = run.output.find(unbuiltLog);
        EXPECT_NE(logged, std::string::npos);
        EXPECT_EQ(run.output.find(unbuiltLog, logged + 1), std::string::npos);

        EXPECT_EQ(lastAnswer(asked, "comboText:32882"), language.background);
        EXPECT_NE(run.output.find("AUTOUSER answer " + second.string() + ": ok"), std::string::npos);
        EXPECT_EQ(lastAnswer(asked, "recentFiles").rfind("1 " + second.string(), 0), 0u)
            << lastAnswer(asked, "recentFiles");

        const std::string exportPage = lastAnswer(asked, "pageText:1");
        const std::string results = lastAnswer(asked, "pageText:3");
        EXPECT_NE(exportPage.find(language.exportTitle), std::string::npos) << exportPage;
        EXPECT_NE(results.find(language.resultsColumn), std::string::npos) << results;
        EXPECT_EQ(results.find("errorLabel"), std::string::npos) << results;
        if (::testing::Test::HasFailure())
            std::printf("%s\n", run.output.c_str());
    }
}

} // namespace
