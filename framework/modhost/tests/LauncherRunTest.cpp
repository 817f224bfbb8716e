// The launcher, the loop and the stub plug-ins of the test stage, run as a
// process and driven by replay files.
#include "LauncherRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

// For each output line that begins with one of the prefixes, that prefix.
Lines matchedPrefixes(const LauncherResult& run, const Lines& prefixes)
{
    Lines out;
    for (const std::string& line : run.lines)
        for (const std::string& prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) {
                out.push_back(prefix);
                break;
            }
    return out;
}

class LauncherRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_ = scratchFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    // Kept after a failure for a look at the run's files.
    void TearDown() override
    {
        if (!HasFailure())
            std::filesystem::remove_all(scratch_.parent_path());
    }

    // Runs the staged launcher replaying the given lines.
    LauncherResult play(const std::string& lines, const std::map<std::string, std::string>& env = {})
    {
        const auto file = scratch_ / "replay.log";
        writeText(file, lines);
        return runProgram(testStage() / "bin" / "Trivanta", {"/playlog:" + file.string()}, env, scratch_);
    }

    static std::string quit() { return replayLine("EventHandler", "EventHandler", "quit"); }

    std::filesystem::path scratch_;
};

// Copies the launcher and the framework libraries into a folder of their own.
std::filesystem::path isolatedBin(const std::filesystem::path& scratch, const std::filesystem::path& core)
{
    const auto bin = scratch / "stage" / "bin";
    std::filesystem::create_directories(bin);
    for (const char* file : {"Trivanta", "libModport.so", "libBasekit.so", "libPlatform.so", "libActionhub.so"})
        std::filesystem::copy_file(testStage() / "bin" / file, bin / file);
    if (!core.empty())
        std::filesystem::copy_file(core, bin / "Modhost.so");
    return bin;
}

TEST_F(LauncherRunTest, StartsPluginsInListingOrderAndDeliversTheStartEventFirst)
{
    const LauncherResult run = play(quit());
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Lines expected{"configured company name = Keldane", "configured app name = Trivanta", "current ",
                         "module ", "search ", "loading plugin :Broken", "### plugin load error. ###",
                         "loading plugin :Helper", "loading plugin :Meshbench",
                         "stub:Meshbench started", "loading plugin :Panelhost", "stub:Panelhost started",
                         "stub:Panelhost.doAction(L)", "stub:Panelhost.OutputMessageCmd(@Replaying)"};
    EXPECT_EQ(matchedPrefixes(run, expected), expected) << run.output;
}

TEST_F(LauncherRunTest, RecorderFirstThenCommandObjectThenExportWithOneSuspension)
{
    const auto record = scratch_ / "order.rec";
    const LauncherResult run = play(replayLine("EventHandler", "Recorder", record.string()) +
                                        replayLine("Meshbench", "A.init", "") +
                                        replayLine("Meshbench", "%PolygonTest01", "") +
                                        replayLine("Meshbench", "PolygonTest01", "plain") +
                                        replayLine("Panelhost", "%doAction", "window") + quit(),
                                    {{"STAGE.KELDANE", "1"}});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Lines expected{"stub:recordLog(A.init)",
                         "stub:A.create",
                         "stub:A.Action(init,,0)",
                         "stub:recordLog(%PolygonTest01)",
                         "stub:A.interrupt",
                         "stub:PolygonTest01(,0)",
                         "stub:A.resume",
                         "stub:recordLog(PolygonTest01)",
                         "stub:PolygonTest01(plain,0)",
                         "stub:recordLog(%doAction)",
                         "stub:Panelhost.doAction(window)",
                         "stub:recordLog(EventHandler)",
                         "stub:A.term",
                         "stub:A.release"};
    EXPECT_EQ(linesWith(run, {"stub:recordLog", "stub:A.", "stub:PolygonTest01", "stub:Panelhost.doAction(w"}),
              expected)
        << run.output;
}

TEST_F(LauncherRunTest, CommandObjectsLiveAsAddressed)
{
    // Suspending when no command runs does nothing.
    const std::string events = replayLine("#current", "#current.suspend", "") +
                               replayLine("Meshbench", "A.init", "") + replayLine("Meshbench", "A.exec", "1") +
                               replayLine("Meshbench", "A.init", "") + replayLine("Meshbench", "B.init", "") +
                               replayLine("#current", "#current.term", "") +
                               replayLine("Meshbench", "!N.updateParam", "x") +
                               replayLine("Meshbench", "!N.updateParam", "y") +
                               replayLine("Meshbench", "!N.delete", "") +
                               replayLine("Meshbench", "!N.updateParam", "z") +
                               replayLine("Meshbench", "!M.delete", "") + replayLine("Meshbench", "!M.show", "") +
                               replayLine("Meshbench", "Unknown.init", "") + replayLine("Meshbench", "C.init", "") +
                               replayLine("Meshbench", "nodot", "") + quit();
    const LauncherResult run = play(events);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Lines expected{
        "stub:A.create", "stub:A.Action(init,,0)", "stub:A.Action(exec,1,0)",
        // The same object again: ended first, not made anew.
        "stub:A.term", "stub:A.Action(init,,0)",
        // Another object replaces it.
        "stub:A.term", "stub:A.release", "stub:B.create", "stub:B.Action(init,,0)",
        // "#current" reaches whichever object is current.
        "stub:B.Action(term,,0)",
        // Named objects live beside the current one until "delete".
        "stub:N.create", "stub:N.Action(updateParam,x,0)", "stub:N.Action(updateParam,y,0)",
        "stub:N.Action(delete,,0)", "stub:N.release", "stub:N.create", "stub:N.Action(updateParam,z,0)",
        // A first "delete" leaves nothing behind.
        "stub:M.create", "stub:M.Action(delete,,0)", "stub:M.release", "stub:M.create", "stub:M.Action(show,,0)",
        // A name the plug-in does not know ends the current command and falls
        // through to the function lookup.
        "stub:B.term", "stub:B.release",
        "EventHandler::startProcLoop() function not found.Meshbench:Unknown.init:", "stub:C.create",
        "stub:C.Action(init,,0)", "EventHandler::startProcLoop() function not found.Meshbench:nodot:",
        // At the end: the current command, then the named ones.
        "stub:C.term", "stub:C.release", "stub:N.release", "stub:M.release"};
    EXPECT_EQ(linesWith(run, {"stub:A.", "stub:B.", "stub:C.", "stub:N.", "stub:M.", "EventHandler::"}), expected)
        << run.output;
}

TEST_F(LauncherRunTest, PendingFlagsAndPostingThroughTheInterfaceLibrary)
{
    const std::string burst = "Meshbench|checkNext|Meshbench,PolygonTest01;"
                              "Meshbench|PolygonTest01|a;Meshbench|PolygonTest01|b;Meshbench|%PolygonTest01|c;"
                              "Meshbench|!N.update|x;Meshbench|!N.update|y;Meshbench|!N.other|z;"
                              "Meshbench|checkNext|Meshbench,PolygonTest01";
    const LauncherResult run = play(replayLine("Meshbench", "postEvents", burst) + quit());
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Lines expected{"stub:post=0",  "stub:post=0",  "stub:post=0", "stub:post=0", "stub:post=0",
                         "stub:post=0",  "stub:post=0",  "stub:post=0", "stub:checkNext=1",
                         "stub:PolygonTest01(a,1)",      "stub:PolygonTest01(b,0)", "stub:PolygonTest01(c,0)",
                         "stub:N.create",                "stub:N.Action(update,x,0)",
                         // Named objects are asked with the name rebuilt without "!".
                         "stub:N.Action(update,y,0)",    "stub:N.Action(other,z,0)", "stub:checkNext=0",
                         "stub:N.release"};
    EXPECT_EQ(linesWith(run, {"stub:post", "stub:checkNext", "stub:PolygonTest01", "stub:N."}), expected)
        << run.output;
}

struct FaultCase {
    const char* kind;
    const char* firstLine;
    const char* message;
};

TEST_F(LauncherRunTest, FaultGuardReportsEndsTheCommandAndGoesOn)
{
    const FaultCase cases[] = {
        {"runtime", "*****  runtime fault occured.*****", "An error occurred while running the command.:Trivanta"},
        {"logic", "*****  logic fault occured.*****", "An error occurred while running the command.:Trivanta"},
        {"badalloc", "*****  std::bad_alloc occured.*****", "Out of memory.:Trivanta"},
        {"badcast", "*****  std::bad_cast occured.*****", "An error occurred while running the command.:Trivanta"},
        {"text", "***** Structure Exception Occured. *****", "An error occurred while running the command.:Trivanta"},
        // The last clause asks the other spelling of the caption key.
        {"other", "***** Unknown Error occured.*****", "An error occurred while running the command.:"},
    };
    std::string events;
    for (const FaultCase& c : cases)
        events += replayLine("Meshbench", "F.init", "") + replayLine("Meshbench", "throwFault", c.kind);
    events += replayLine("Meshbench", "G.fail", "now") + replayLine("Debug", "Console.1", "still running") + quit();
    const LauncherResult run = play(events);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;

    Lines expected;
    for (const FaultCase& c : cases) {
        expected.insert(expected.end(), {"stub:F.create", "stub:F.Action(init,,0)", std::string("stub:throwFault(") + c.kind + ")", c.firstLine,
                                         std::string("address:Meshbench target:throwFault content:") + c.kind,
                                         "stub:F.term", "stub:F.release",
                                         std::string("stub:Panelhost.showMessage(") + c.message + ")"});
    }
    expected.insert(expected.end(),
                    {"stub:G.create", "stub:G.Action(fail,now,0)", "*****  command failed occured.*****",
                     "address:Meshbench target:G.fail content:now", "stub:G.term", "stub:G.release",
                     "stub:Panelhost.showMessage(An error occurred while running the command.:Trivanta)",
                     "CON: still running"});
    EXPECT_EQ(linesWith(run, {"stub:F.", "stub:G.", "stub:throwFault", "*****", "address:",
                              "stub:Panelhost.showMessage", "CON:"}),
              expected)
        << run.output;
}

TEST_F(LauncherRunTest, DebuggingModeLeavesFailuresUncaught)
{
    const LauncherResult run = play(replayLine("Meshbench", "throwFault", "runtime") + quit(),
                                    {{"VisualStudioVersion", "17.0"}});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(linesWith(run, {"*****"}).empty()) << run.output;
}

TEST_F(LauncherRunTest, BuiltInTargets)
{
    const LauncherResult run =
        play(replayLine("Debug", "Console.1", "hello") + replayLine("Debug", "Console.2", "silent") +
             replayLine("EventHandler", "EventHandler", "nothing") + replayLine("EventHandler", "Other", "x") +
             replayLine("Meshbench", "missingFunction", "arg") + quit() +
             replayLine("Debug", "Console.1", "after quit"));
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Lines expected{"CON: hello", "EventHandler::startProcLoop() function not found.Meshbench:missingFunction:arg"};
    EXPECT_EQ(linesWith(run, {"CON:", "EventHandler::"}), expected) << run.output;
}

TEST_F(LauncherRunTest, RecordFileReplaysTheSameRunAndEndsOnQuit)
{
    const auto record = scratch_ / "session.rec";
    const std::string events = replayLine("EventHandler", "Recorder", record.string()) +
                               replayLine("Meshbench", "A.init", "") +
                               // An argument with a TAB and a line break, escaped in the replay file.
                               replayLine("Meshbench", "PolygonTest01", "x\\ty\\nz") +
                               replayLine("Debug", "Console.1", "not recorded") +
                               replayLine("Meshbench", "PolygonTest01", "C:\\data\\file.stl") + quit();
    const LauncherResult first = play(events, {{"STAGE.KELDANE", "1"}});
    ASSERT_EQ(first.exitCode, 0) << first.output << first.errors;
    EXPECT_EQ(readText(record), "#L#\tPanelhost.test\tMeshbench\tA.init\t\t\n"
                                "#L#\tPanelhost.test\tMeshbench\tPolygonTest01\tx\\ty\\nz\t\n"
                                "#L#\tPanelhost.test\tMeshbench\tPolygonTest01\tC:\\\\data\\\\file.stl\t\n"
                                "#L#\tPanelhost.test\tEventHandler\tEventHandler\tquit\t\n");

    const LauncherResult second = runProgram(testStage() / "bin" / "Trivanta", {"/playlog:" + record.string()}, {},
                                             scratch_);
    EXPECT_EQ(second.exitCode, 0) << second.output << second.errors;
    const Lines stubLines{"stub:A.", "stub:PolygonTest01"};
    EXPECT_EQ(linesWith(second, stubLines), linesWith(first, stubLines));
    EXPECT_EQ(linesWith(second, stubLines).size(), 6u) << second.output;
}

TEST_F(LauncherRunTest, RecorderOpensOnlyRegularFilesInDeveloperSessions)
{
    const auto refused = scratch_ / "refused.rec";
    const LauncherResult plain = play(replayLine("EventHandler", "Recorder", refused.string()) + quit());
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_FALSE(std::filesystem::exists(refused));

    const LauncherResult developer = play(replayLine("EventHandler", "Recorder", scratch_.string()) +
                                              replayLine("EventHandler", "Recorder", "/dev/null") +
                                              replayLine("EventHandler", "Recorder", "") + quit(),
                                          {{"STAGE.KELDANE", "1"}});
    EXPECT_EQ(developer.exitCode, 0);
    // The test stage's language file has no recorder texts (it has the
    // player's): the built-in ones stand in.
    const std::string failed = "stub:Panelhost.OutputMessageCmd(記録ファイルのオープンに失敗しました。)";
    EXPECT_EQ(linesWith(plain, {"stub:Panelhost.OutputMessageCmd(記"}), Lines{failed});
    EXPECT_EQ(linesWith(developer, {"stub:Panelhost.OutputMessageCmd(記", "stub:Panelhost.OutputMessageCmd(@)"}),
              (Lines{failed, failed, "stub:Panelhost.OutputMessageCmd(記録終了。)",
                     "stub:Panelhost.OutputMessageCmd(@)"}));
}

TEST_F(LauncherRunTest, ReplayPassesOverBadLinesAndEndsWithItsMessages)
{
    const std::string lines = "#L#\tPanelhost.test\tDebug\n" + std::string("\n") +
                              replayLine("Debug", "Console.1", "unknown sender", "Nobody.test") +
                              replayLine("Debug", "Console.1", "whole sender", "Panelhost") +
                              "#L#\tPanelhost.test\tDebug\tConsole.1\tno trailing tab\r\n" +
                              replayLine("Debug", "Console.1", std::string(5000, 'x')) +
                              replayLine("Debug", "Console.1", std::string((1 << 20) + 1, 'y')) +
                              replayLine("Meshbench", "getupLater", "") +
                              replayLine("EventHandler", "EventHandler", "play_sleep") +
                              replayLine("Debug", "Console.1", "after getup");
    const LauncherResult run = play(lines, {{"STUB_QUIT_AFTER_REPLAY", "1"}});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    // While paused no line is read, so the event posted from another thread
    // comes first.
    // Long lines are read whole, overlong ones passed over.
    const Lines expected{"CON: whole sender", "CON: no trailing tab", "CON: " + std::string(5000, 'x'),
                         "CON: woke", "CON: after getup",
                         "stub:Panelhost.OutputMessageCmd(Replay ended.)", "stub:Panelhost.OutputMessageCmd(@)"};
    EXPECT_EQ(linesWith(run, {"CON:", "stub:Panelhost.OutputMessageCmd(Replay", "stub:Panelhost.OutputMessageCmd(@)"}),
              expected)
        << run.output;
}

TEST_F(LauncherRunTest, MainThreadBelongsToTheRegisteredRunner)
{
    // The window is told to stop once the command objects are gone (their
    // destructors may still call it) and before the handler it posts to is
    // freed (the late post would touch freed memory, caught by the asan preset).
    const LauncherResult run =
        play(replayLine("Meshbench", "A.init", "") + replayLine("Meshbench", "!N.show", "") + quit(),
             {{"STUB_MAIN_RUNNER", "1"}});
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Lines expected{"stub:runner registered 0", "stub:runner started on the main thread",
                         "stub:A.release",           "stub:N.release",
                         "stub:runner stop asked, post 0", "stub:runner stopped"};
    EXPECT_EQ(linesWith(run, {"stub:runner", "stub:A.release", "stub:N.release"}), expected) << run.output;
}

TEST_F(LauncherRunTest, ExitCodesOfABrokenCore)
{
    struct Case {
        std::filesystem::path core;
        int exitCode;
    };
    const Case cases[] = {
        {"", 255},                                               // no core: -1
        {testStage() / "fakecore" / "noloop" / "Modhost.so", 254}, // no loop functions: -2
        {testStage() / "fakecore" / "noinit" / "Modhost.so", 253}, // no initialisation: -3
    };
    int index = 0;
    for (const Case& c : cases) {
        const auto folder = scratch_ / std::to_string(index++);
        const auto bin = isolatedBin(folder, c.core);
        EXPECT_EQ(runProgram(bin / "Trivanta", {}, {}, folder).exitCode, c.exitCode) << c.core;
    }
}

TEST_F(LauncherRunTest, RunWithoutPluginsEndsWithAMessage)
{
    const auto bin = isolatedBin(scratch_, testStage() / "bin" / "Modhost.so");
    const LauncherResult run = runProgram(bin / "Trivanta", {}, {}, scratch_);
    EXPECT_EQ(run.exitCode, 0) << run.output << run.errors;
    const Lines expected{"プラグイン検索失敗:", "no plug-in started; the run ends.",
                         "EventHandler::startProcLoop() function not found.Panelhost:doAction:L"};
    EXPECT_EQ(matchedPrefixes(run, expected), expected) << run.output;
}

} // namespace
