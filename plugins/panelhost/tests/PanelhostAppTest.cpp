// The window started once from the test stage, driven by a replay file and
// the stub command plug-in; the checks read what the stubs printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "StagedAppRun.h"

namespace {

namespace fs = std::filesystem;

struct Run {
    TrivantaTest::ScratchFolder scratch{"trivanta-panelhost-"};
    int status = -1000;
    std::vector<std::string> lines;
};

void startWindow(Run& run)
{
    const fs::path chosen = run.scratch / "chosen model.stl";
    std::ofstream(chosen) << "solid x\nendsolid x\n";
    std::ofstream(run.scratch / "navi.txt") << "first\nsecond\nthird\n";

    const std::vector<std::string> environment = TrivantaTest::environmentWith(
        {{"XDG_CONFIG_HOME", (run.scratch / "config").string()},
         {"XDG_DATA_HOME", (run.scratch / "data").string()},
         {"XDG_CACHE_HOME", (run.scratch / "cache").string()},
         {"TRIVANTA_TEST_HOOK", "1"},
         {"STUB_DIALOG_ANSWER", chosen.string()},
         {"STUB_SHOT", (run.scratch / "shot.png").string()}},
        {"STAGE.KELDANE"});
    const TrivantaTest::ChildRun child = TrivantaTest::runChild(
        std::string(PANELHOST_TEST_STAGE) + "/bin/Trivanta",
        {std::string("/playlog:") + PANELHOST_SCENARIO, "/navi:" + (run.scratch / "navi.txt").string()}, environment,
        run.scratch / "stdout.txt");
    run.status = child.status;
    std::istringstream in(child.output);
    for (std::string line; std::getline(in, line);)
        run.lines.push_back(line);
}

// The run is made once and its scratch folder goes when the process ends.
const Run& theRun()
{
    static Run run;
    static const bool started = (startWindow(run), true);
    (void)started;
    return run;
}

// The key=value lines of the state blocks with the label, in order.
std::vector<std::map<std::string, std::string>> states(const std::string& label)
{
    std::vector<std::map<std::string, std::string>> found;
    const auto& lines = theRun().lines;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "STATE " + label)
            continue;
        std::map<std::string, std::string> state;
        for (++i; i < lines.size() && lines[i] != "END STATE"; ++i) {
            const auto equals = lines[i].find('=');
            if (equals != std::string::npos)
                state[lines[i].substr(0, equals)] = lines[i].substr(equals + 1);
        }
        found.push_back(state);
    }
    return found;
}

// Index of the first line from `from` on that equals the text, or -1.
long lineOf(const std::string& text, long from = 0)
{
    const auto& lines = theRun().lines;
    for (std::size_t i = static_cast<std::size_t>(std::max(from, 0L)); i < lines.size(); ++i)
        if (lines[i] == text)
            return static_cast<long>(i);
    return -1;
}

// The key=value lines between a start line and "END <label>".
std::map<std::string, std::string> block(const std::string& label, long& from)
{
    std::map<std::string, std::string> values;
    const auto& lines = theRun().lines;
    from = lineOf(label, from);
    if (from < 0)
        return values;
    for (std::size_t i = static_cast<std::size_t>(from) + 1; i < lines.size() && lines[i] != "END " + label; ++i) {
        const auto equals = lines[i].find('=');
        if (equals != std::string::npos)
            values[lines[i].substr(0, equals)] = lines[i].substr(equals + 1);
    }
    ++from;
    return values;
}

std::string allOutput()
{
    std::string text;
    for (const std::string& line : theRun().lines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(PanelhostApp, ReplayedRunEndsWithStatusZeroWhenTheWindowCloses)
{
    EXPECT_EQ(theRun().status, 0) << allOutput();
    EXPECT_GE(lineOf("#playlog:" + std::string(PANELHOST_SCENARIO)), 0);
}

TEST(PanelhostApp, StartsWithTitleHomeCategoryHiddenResidentPagesAndStopDisabled)
{
    const auto start = states("start");
    ASSERT_EQ(start.size(), 1u) << allOutput();
    const auto& state = start.front();
    EXPECT_EQ(state.at("title"), "Untitled - Trivanta");
    EXPECT_EQ(state.at("category"), "Home");
    EXPECT_EQ(state.at("stopEnabled"), "0");
    EXPECT_EQ(state.at("progress"), "0");
    EXPECT_EQ(state.at("pane1.visible"), "1");
    EXPECT_EQ(state.at("pane3.visible"), "0");
    EXPECT_EQ(state.at("pane3.page"), "ErrorList.html");
    EXPECT_EQ(state.at("pane5.visible"), "0");
    EXPECT_EQ(state.at("pane5.page"), "FileComparator.html");
    // The start-up action has taken the spike-noise button off the ribbon.
    EXPECT_EQ(state.at("ribbon32833"), "0");
    // Without the developer variable the two developer categories are gone.
    EXPECT_EQ(state.at("categories"), "10");
    // The hidden panes' pages have loaded and told their commands.
    EXPECT_GE(lineOf("ACTION ErrorList.uiloaded()"), 0) << allOutput();
    EXPECT_GE(lineOf("ACTION FileComparator.uiloaded()"), 0);
}

TEST(PanelhostApp, RibbonButtonLoadsItsPageWhichPostsUiloaded)
{
    EXPECT_GE(lineOf("CLICK ok"), 0) << allOutput();
    EXPECT_GT(lineOf("ACTION PolyCleaner.uiloaded()"), lineOf("CLICK ok"));
    const auto later = states("running");
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later.front().at("pane1.page"), "PolyCleaner.html");
}

TEST(PanelhostApp, PageFunctionIsCalledAndItsLinkReachesTheCommandWithItsArguments)
{
    EXPECT_GE(lineOf("SCRIPT 0 sent 7;hello%20world"), 0) << allOutput();
    EXPECT_GE(lineOf("ACTION PolyCleaner.exec(7,hello world)"), 0);
    // A pane selector that matches no page gives the neutral value.
    EXPECT_GE(lineOf("MISSING -2147483648"), 0);
}

TEST(PanelhostApp, MessageLineFollowsTheLeadingCharacter)
{
    struct Expected {
        const char* status;
        const char* message;
        const char* colour;
        const char* timer;
    };
    // After "@status text", "!error text", "%notice text", "?warning text", "plain text".
    const Expected expected[] = {
        {"status text", " ", "000000", "0"},
        {"status text", "error text", "ff0000", "2000"},
        {"status text", "notice text", "00ff00", "2001"},
        {"status text", "warning text", "961919", "0"},
        {"status text", "plain text", "000000", "0"},
    };
    const auto seen = states("message");
    ASSERT_EQ(seen.size(), std::size(expected)) << allOutput();
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].at("status"), expected[i].status);
        // A status text leaves the message line as it was.
        if (i == 0)
            continue;
        EXPECT_EQ(seen[i].at("message"), expected[i].message);
        // A pulsing colour may have moved on; its channel stays.
        if (std::string(expected[i].timer) == "0")
            EXPECT_EQ(seen[i].at("messageColour"), expected[i].colour);
        else if (std::string(expected[i].timer) == "2000")
            EXPECT_EQ(seen[i].at("messageColour").substr(2), "0000");
        else
            EXPECT_EQ(seen[i].at("messageColour").substr(0, 2) + seen[i].at("messageColour").substr(4), "0000");
        EXPECT_EQ(seen[i].at("messageTimer"), expected[i].timer);
    }
}

TEST(PanelhostApp, StopButtonAndProgressFollowTheWorker)
{
    const auto running = states("running");
    const auto ended = states("ended");
    ASSERT_EQ(running.size(), 1u) << allOutput();
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(running.front().at("stopEnabled"), "1");
    EXPECT_EQ(running.front().at("progress"), "40");
    EXPECT_EQ(ended.front().at("stopEnabled"), "0");
    EXPECT_EQ(ended.front().at("progress"), "0");
}

TEST(PanelhostApp, FileDialogBlocksTheLoopUntilAnswered)
{
    const std::string chosen = (theRun().scratch / "chosen model.stl").string();
    const long dialog = lineOf("DIALOG 1 " + chosen);
    ASSERT_GE(dialog, 0) << allOutput();
    // The event posted while the dialog was open ran only after it closed.
    EXPECT_LT(lineOf("USER answering"), dialog);
    EXPECT_GT(lineOf("MARKER"), dialog);
}

TEST(PanelhostApp, ScreenshotOfTheWindowShowsTheDisplayDrawing)
{
    const auto& lines = theRun().lines;
    const long grab = lineOf("GRAB");
    ASSERT_GE(grab, 0) << allOutput();
    std::map<std::string, std::string> shot;
    for (std::size_t i = static_cast<std::size_t>(grab) + 1; i < lines.size() && lines[i] != "END GRAB"; ++i) {
        const auto equals = lines[i].find('=');
        if (equals != std::string::npos)
            shot[lines[i].substr(0, equals)] = lines[i].substr(equals + 1);
    }
    EXPECT_EQ(shot["viewCentre"], "336699");
    EXPECT_GT(std::stoi(shot["colours"]), 10);
    EXPECT_TRUE(std::filesystem::exists(theRun().scratch / "shot.png"));
}

TEST(PanelhostApp, ExitAndCloseAskBeforeDroppingAModifiedModel)
{
    const long cancelled = lineOf("QUESTION cancel");
    ASSERT_GE(cancelled, 0) << allOutput();
    EXPECT_GT(lineOf("EXIT ok"), cancelled);
    const auto kept = states("kept");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept.front().at("title"), "Untitled - Trivanta");
    EXPECT_GE(lineOf("QUESTION ok"), 0);
}

TEST(PanelhostApp, SelectionModesAndBackgroundColourReachTheDisplay)
{
    // The enable mask selects mode 3 at once, by a direct call.
    const long direct = lineOf("stub:Glyphview.changeRegionType 4");
    ASSERT_GE(direct, 0) << allOutput();
    EXPECT_EQ(lineOf("EDIT 4"), direct + 1);
    // Next goes from the first mode to the second, whatever is enabled.
    EXPECT_GT(lineOf("stub:Glyphview.changeRegionType 2"), direct);
    EXPECT_GE(lineOf("COMBO ok"), 0);
    EXPECT_GE(lineOf("stub:Glyphview.choreman b:2"), 0);
    const auto cursor = states("cursor");
    ASSERT_FALSE(cursor.empty());
    EXPECT_EQ(cursor.front().at("editMode"), "32952");
}

TEST(PanelhostApp, TexturePaneShowsTheImageFlippedAndPicksReachTheCommand)
{
    long from = 0;
    const auto shown = block("TEXTURE", from);
    ASSERT_EQ(shown.count("visible"), 1u) << allOutput();
    EXPECT_EQ(shown.at("visible"), "1");
    EXPECT_EQ(shown.at("image"), "2x2");
    // The last source row is the top row: blue, white over red, green.
    EXPECT_EQ(shown.at("quadrants"), "0000ff,ffffff,ff0000,00ff00");
    const auto hidden = block("TEXTURE", from);
    EXPECT_EQ(hidden.at("visible"), "0");
    // The figures went to the pane and came back unchanged.
    EXPECT_GE(lineOf("FIGURES BEFORE 0 0"), 0);
    EXPECT_GE(lineOf("FIGURES BACK 1 1"), 0);
    // A click in the middle of the picture: about (0.5, 0.5).
    const std::string prefix = "ACTION PolyCleaner.locateTexture(L:N:";
    std::string pick;
    for (const std::string& line : theRun().lines)
        if (line.rfind(prefix, 0) == 0)
            pick = line.substr(prefix.size());
    ASSERT_FALSE(pick.empty());
    const double u = std::stod(pick);
    const double v = std::stod(pick.substr(pick.find(':') + 1));
    EXPECT_NEAR(u, 0.5, 0.05);
    EXPECT_NEAR(v, 0.5, 0.05);
}

TEST(PanelhostApp, ViewCursorsAndBusyCursorModes)
{
    // The plug-in's own pan cursor is a picture; 2 is the hand; 0 the default.
    EXPECT_GE(lineOf("CURSOR 338 24"), 0) << allOutput();
    EXPECT_GE(lineOf("CURSOR 2 13"), 0);
    EXPECT_GE(lineOf("CURSOR 0 0"), 0);
    struct Expected {
        const char* busy;
        const char* mode;
        const char* everywhere;
        const char* ribbon;
    };
    // After V, A, P, P: the 3D view keeps its own cursor only under V.
    const Expected expected[] = {{"1", "V", "0", "1"}, {"1", "A", "1", "0"}, {"1", "V", "0", "1"},
                                 {"0", "E", "0", "0"}};
    const auto seen = states("cursor");
    ASSERT_EQ(seen.size(), std::size(expected));
    for (std::size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].at("busy"), expected[i].busy);
        EXPECT_EQ(seen[i].at("cursorMode"), expected[i].mode);
        EXPECT_EQ(seen[i].at("waitEverywhere"), expected[i].everywhere);
        EXPECT_EQ(seen[i].at("waitOnRibbon"), expected[i].ribbon);
    }
}

TEST(PanelhostApp, TabsBehindOthersStaySeenUntilClosed)
{
    const long start = lineOf("TABS start");
    const long switched = lineOf("TABS switched");
    const long closed = lineOf("TABS closed");
    ASSERT_GE(start, 0) << allOutput();
    ASSERT_GT(switched, start);
    ASSERT_GT(closed, switched);
    EXPECT_GT(lineOf("ACTION ErrorList.showWindow()", start), start);
    EXPECT_GT(lineOf("ACTION FileComparator.showWindow()", start), start);
    // Changing the front tab hides nothing.
    const long hidden = lineOf("ACTION ErrorList.hideWindow()", start);
    EXPECT_GT(hidden, switched);
    EXPECT_LT(hidden, closed);
    const long otherHidden = lineOf("ACTION FileComparator.hideWindow()", start);
    EXPECT_TRUE(otherHidden < 0 || otherHidden > closed);
}

TEST(PanelhostApp, CommentsAndTestPointsFollowTheNavigationList)
{
    EXPECT_GE(lineOf("#navi:" + (theRun().scratch / "navi.txt").string() + "//read"), 0) << allOutput();
    // The counter starts at 1: the dialog offers the second comment.
    EXPECT_GE(lineOf("COMMENT 1:second"), 0);
    const auto commented = states("commented");
    ASSERT_EQ(commented.size(), 1u);
    EXPECT_EQ(commented.front().at("status"), "1:second");
    // A test point captures the view as number 1, then shows comment 2.
    EXPECT_GE(lineOf("stub:Glyphview.choreman c:tv_screen00001_3d.png"), 0);
    const auto point = states("testpoint");
    ASSERT_EQ(point.size(), 1u);
    EXPECT_EQ(point.front().at("status"), "2:third");
}

TEST(PanelhostApp, LookAndRecentFilesAreKeptForTheUser)
{
    ASSERT_EQ(theRun().status, 0);
    std::string stored;
    const fs::path folder = theRun().scratch / "config" / "Keldane Corporation" / "Trivanta";
    ASSERT_TRUE(fs::is_directory(folder)) << allOutput();
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path());
            stored += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    EXPECT_NE(stored.find("216"), std::string::npos) << stored;
    EXPECT_NE(stored.find("chosen"), std::string::npos) << stored;
}

TEST(PanelhostApp, DeveloperTestPagesAndFaultTestsArePosted)
{
    const auto page = states("testpage");
    ASSERT_EQ(page.size(), 1u) << allOutput();
    EXPECT_EQ(page.front().at("pane1.page"), "testtemporaryshape1.html");
    const long loaded = lineOf("ACTION ExceptionTest.uiloaded()");
    ASSERT_GE(loaded, 0);
    EXPECT_GT(lineOf("ACTION ExceptionTest.exec(access)"), loaded);
}
