// Pure rules of the window: selection modes, texture-pane placement and
// pixels, and the developer commands' texts and command line.
#include "DeveloperCommands.h"
#include "FrameGeometry.h"
#include "PaneVisibility.h"
#include "SelectionModes.h"
#include "TextureGeometry.h"
#include "UserProfile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

TEST(SelectionModes, NextAndPreviousWrapAroundAllNineModes)
{
    struct Case {
        int current;
        int next;
        int previous;
    };
    const Case cases[] = {{32951, 32952, 32959}, {32955, 32956, 32954}, {32958, 32959, 32957},
                          {32959, 32951, 32958}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(SelectionModes::next(c.current), c.next);
        EXPECT_EQ(SelectionModes::previous(c.current), c.previous);
    }
    EXPECT_EQ(SelectionModes::regionType(32951), 1);
    EXPECT_EQ(SelectionModes::regionType(32959), 256);
}

TEST(SelectionModes, EnableMaskSelectsTheLowestModeUnlessKept)
{
    struct Case {
        int mask;
        int keep;
        int selected;
        int result;
        int flagsSet;
    };
    const Case cases[] = {
        {12, 0, 32953, 4, 2},   // modes 3 and 4 on, the first of them chosen
        {0, 0, 32951, 0, 0},    // nothing on: the first mode, result 0
        {12, 1, 0, 0, 2},       // kept: flags only
        {0x3FF, 0, 32951, 1, 9} // bits above the ninth are ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const SelectionModes::Enable e = SelectionModes::enable(c.mask, c.keep);
        EXPECT_EQ(e.selectMode, c.selected);
        EXPECT_EQ(e.result, c.result);
        int set = 0;
        for (auto flag : e.flags)
            set += flag;
        EXPECT_EQ(set, c.flagsSet);
    }
}

TEST(SelectionModes, EnabledStateFollowsFlagsAndBusy)
{
    const SelectionModes::Flags two = SelectionModes::enable(12, 1).flags;
    const SelectionModes::Flags one = SelectionModes::enable(4, 1).flags;
    const SelectionModes::Flags none{};
    struct Case {
        int id;
        bool busy;
        int current;
        const SelectionModes::Flags* flags;
        int enabled;
    };
    const Case cases[] = {
        {32948, false, 32951, &two, 1},  {32949, false, 32951, &two, 1},  {32948, false, 32951, &one, 0},
        {32948, true, 32951, &two, 0},   {32953, false, 32951, &two, 1},  {32955, false, 32951, &two, 0},
        {32950, false, 32951, &none, 0}, {32950, false, 32952, &none, 1}, {32950, false, 32951, &one, 1},
        {32947, false, 32951, &two, -1}, {32960, false, 32951, &two, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(SelectionModes::enabled(c.id, c.busy, c.current, *c.flags), c.enabled);
    }
}

namespace {

bool sameRect(const FrameRect& r, int l, int t, int rr, int b)
{
    return r.left == l && r.top == t && r.right == rr && r.bottom == b;
}

} // namespace

TEST(TextureGeometry, SmallImageIsCentredAndPicksAreTextureCoordinates)
{
    const FrameRect client{0, 0, 200, 200};
    const TextureGeometry::Placement p = TextureGeometry::place(client, 100, 100, {0, 0}, 1.0f);
    EXPECT_TRUE(sameRect(p.destination, 50, 50, 150, 150));
    EXPECT_TRUE(sameRect(p.source, 0, 0, 100, 100));
    struct Case {
        int x, y;
        float u, v;
    };
    for (const Case& c : {Case{100, 100, 0.5f, 0.5f}, Case{60, 140, 0.1f, 0.1f}, Case{50, 150, 0.0f, 0.0f}}) {
        float u = -1, v = -1;
        ASSERT_TRUE(TextureGeometry::pick(client, 100, 100, {0, 0}, 1.0f, c.x, c.y, u, v));
        EXPECT_NEAR(u, c.u, 1e-6);
        EXPECT_NEAR(v, c.v, 1e-6);
    }
    // A figure point goes back to the same place.
    const TexturePoint at = TextureGeometry::textureToClient(client, 100, 100, {0, 0}, 1.0f, 0.1f, 1.0f - 0.1f);
    EXPECT_EQ(at.x, 60);
    EXPECT_EQ(at.y, 140);
    float u = 0, v = 0;
    EXPECT_FALSE(TextureGeometry::pick(client, 0, 0, {0, 0}, 1.0f, 100, 100, u, v));
}

TEST(TextureGeometry, ZoomAndPanStayWithinTheirLimits)
{
    const FrameRect client{0, 0, 200, 200};
    // Smaller than the client: never below 1; wider: down to the fitting width.
    EXPECT_FLOAT_EQ(TextureGeometry::clampZoom(client, {0, 0, 100, 100}, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(TextureGeometry::clampZoom(client, {0, 0, 400, 100}, 0.1f), 0.5f);
    EXPECT_FLOAT_EQ(TextureGeometry::clampZoom(client, {0, 0, 400, 100}, 25.0f), 10.0f);
    EXPECT_FLOAT_EQ(TextureGeometry::clampZoom(client, {0, 0, 0, 0}, 0.2f), 1.0f);
    const TexturePoint pan = TextureGeometry::clampPan(client, {0, 0, 100, 100}, {500, -500});
    EXPECT_EQ(pan.x, 52);
    EXPECT_EQ(pan.y, -52);
    const TexturePoint wide = TextureGeometry::clampPan(client, {0, 0, 401, 100}, {-500, 0});
    EXPECT_EQ(wide.x, -102);
    // A new image fits the client area by its tighter side.
    EXPECT_FLOAT_EQ(TextureGeometry::fitZoom(client, 400, 100), 0.5f);
    EXPECT_FLOAT_EQ(TextureGeometry::fitZoom({0, 0, 300, 100}, 50, 50), 2.0f);
}

TEST(TextureGeometry, ZoomedInImageShowsThePannedPartOfItself)
{
    // 100 x 100 at zoom 4 in 200 x 200: half of the image width is visible.
    const FrameRect client{0, 0, 200, 200};
    const TextureGeometry::Placement centred = TextureGeometry::place(client, 100, 100, {0, 0}, 4.0f);
    EXPECT_TRUE(sameRect(centred.destination, 0, 0, 200, 200));
    EXPECT_TRUE(sameRect(centred.source, 25, 25, 75, 75));
    const TextureGeometry::Placement moved = TextureGeometry::place(client, 100, 100, {40, 0}, 4.0f);
    EXPECT_TRUE(sameRect(moved.source, 35, 25, 85, 75));
}

TEST(TextureGeometry, PixelsAreFlippedAndReordered)
{
    // 2 x 2, 24 bits: the bottom source row ends at the top.
    const unsigned char rgb[] = {10, 20, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::vector<unsigned char> out;
    ASSERT_TRUE(TextureGeometry::convertPixels(2, 2, 24, rgb, out));
    const std::vector<unsigned char> expected24 = {6, 5, 4, 255, 9, 8, 7, 255, 30, 20, 10, 255, 3, 2, 1, 255};
    EXPECT_EQ(out, expected24);
    const unsigned char rgba[] = {10, 20, 30, 40};
    ASSERT_TRUE(TextureGeometry::convertPixels(1, 1, 32, rgba, out));
    EXPECT_EQ(out, (std::vector<unsigned char>{30, 20, 10, 40}));
    // Nothing is made, and nothing read, for empty or absurd sizes.
    out = {1};
    EXPECT_FALSE(TextureGeometry::convertPixels(0, 5, 24, rgb, out));
    EXPECT_FALSE(TextureGeometry::convertPixels(100000, 100000, 24, rgb, out));
    EXPECT_FALSE(TextureGeometry::convertPixels(-1, 2, 24, rgb, out));
    EXPECT_EQ(out, std::vector<unsigned char>{1});
}

TEST(DeveloperCommands, OptionsAreFoundAnywhereInEachPiece)
{
    const auto found = DeveloperCommands::options(
        {"/reclog:program", "/reclog:rec.txt", "x/navi:n.txt", "/playlog:a.txt/navi:b.txt", "plain"});
    using Kind = DeveloperCommands::Option::Kind;
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found[0].kind, Kind::Recorder);
    EXPECT_EQ(found[0].value, "rec.txt");
    EXPECT_EQ(found[1].kind, Kind::Navigation);
    EXPECT_EQ(found[1].value, "n.txt");
    // Several options in one piece: each value is the rest of the piece.
    EXPECT_EQ(found[2].kind, Kind::Player);
    EXPECT_EQ(found[2].value, "a.txt/navi:b.txt");
    EXPECT_EQ(found[3].value, "b.txt");
}

TEST(DeveloperCommands, NavigationCommentsKeepLineEndsAndSplitLongLines)
{
    const std::string longLine(5000, 'x');
    const auto comments = DeveloperCommands::readNavigationComments("first\r\nsecond\n" + longLine + "\nlast");
    ASSERT_EQ(comments.size(), 5u);
    EXPECT_EQ(comments[0], L"first\n");
    EXPECT_EQ(comments[1], L"second\n");
    EXPECT_EQ(comments[2].size(), 4095u);
    EXPECT_EQ(comments[3].size(), 906u);
    EXPECT_EQ(comments[4], L"last");

    const std::vector<std::wstring> five = {L"a\n", L"b\n", L"c\n", L"d\n", L"e\n"};
    EXPECT_EQ(DeveloperCommands::commentText(1, five), L"1:b\n");
    EXPECT_EQ(DeveloperCommands::commentText(7, five), L"7:");
    EXPECT_EQ(DeveloperCommands::captureName3d(7), "c:tv_screen00007_3d.png");
    EXPECT_EQ(DeveloperCommands::captureNamePage(12), L"tv_screen00012_cd");
}

TEST(DeveloperCommands, FaultTestsAndTestPages)
{
    EXPECT_EQ(DeveloperCommands::faultTest(32904).size(), 1u);
    const auto exception = DeveloperCommands::faultTest(32909);
    ASSERT_EQ(exception.size(), 2u);
    EXPECT_STREQ(exception[0].command, "ExceptionTest.uiloaded");
    EXPECT_STREQ(exception[1].argument, "structure");
    for (int id : {32910, 32921, 32931}) {
        EXPECT_TRUE(DeveloperCommands::faultTest(id).empty());
        EXPECT_EQ(DeveloperCommands::testPage(id), nullptr);
    }
    const auto* shapes = DeveloperCommands::testPage(32920);
    ASSERT_NE(shapes, nullptr);
    EXPECT_EQ(shapes->pane, 2);
    EXPECT_STREQ(shapes->command, "!UserTemporaryShape.uiloaded");
}

TEST(PaneVisibility, TabsStaySeenWhileTheirGroupIs)
{
    using State = PaneVisibility::State;
    struct Case {
        const char* what;
        bool shown;
        State state;
        bool seen;
    };
    const Case cases[] = {
        {"single pane shown", true, State{}, true},
        {"single pane hidden", false, State{false, false, false, false, true}, false},
        {"docked tab behind another", false, State{false, true, false, false, true}, true},
        {"docked tab closed", false, State{false, true, false, false, false}, false},
        {"floating group still open", false, State{true, true, true, true, true}, true},
        {"floating group closed", false, State{true, true, true, false, true}, false},
        {"floating alone", false, State{true, false, false, false, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PaneVisibility::seen(c.shown, c.state), c.seen);
    }
    char letters[8];
    EXPECT_STREQ(PaneVisibility::letters(State{true, true, true, true, true}, false, letters), "FMtV");
    EXPECT_STREQ(PaneVisibility::letters(State{}, true, letters), "Dv");
}

TEST(FrameGeometry, InputNearTheStatusBarsLeftEndGoesToItsTooltip)
{
    EXPECT_TRUE(FrameGeometry::relayedToStatusTip(100 + 149, 100));
    EXPECT_FALSE(FrameGeometry::relayedToStatusTip(100 + 150, 100));
    EXPECT_TRUE(FrameGeometry::relayedToStatusTip(20, 100));
}

TEST(UserProfile, LookAndRecentFilesLiveInTheUsersSettingsFolder)
{
    const std::filesystem::path home =
        std::filesystem::temp_directory_path() / ("panelhost-profile-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    ::setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const UserProfile profile(L"Keldane Corporation", L"Trivanta");
    EXPECT_EQ(profile.readLook(215), 215);
    EXPECT_TRUE(profile.writeLook(217));
    EXPECT_EQ(profile.readLook(215), 217);
    EXPECT_EQ(UserProfile(L"Keldane Corporation", L"Other").readLook(215), 215);

    QStringList paths;
    for (int i = 0; i < 10; ++i)
        paths << QStringLiteral("/models/模型 %1.stl").arg(i);
    EXPECT_TRUE(profile.writeRecentFiles(paths));
    const QStringList back = profile.readRecentFiles();
    ASSERT_EQ(back.size(), UserProfile::kRecentFiles);
    EXPECT_EQ(back.front(), paths.front());
    EXPECT_EQ(back.back(), paths[UserProfile::kRecentFiles - 1]);
    // A shorter list leaves no stale entries behind.
    EXPECT_TRUE(profile.writeRecentFiles(paths.mid(0, 2)));
    EXPECT_EQ(profile.readRecentFiles(), paths.mid(0, 2));

    // Somewhere under the company and application folder, as readable text.
    std::string all;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home / "Keldane Corporation" / "Trivanta"))
        if (entry.is_regular_file()) {
            std::ifstream in(entry.path());
            all += std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        }
    EXPECT_NE(all.find("217"), std::string::npos);
    ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(home);
}
