// The plug-in entry, the dispatcher with its page inputs, the progress
// bridge and the grid lists of the command base.

#include "FakeWindow.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "frame/CommandLine.h"
#include "frame/PluginContext.h"
#include "frame/StageBaseCommand1.h"
#include "history/ModelHistory.h"
#include "io/ModelImporter.h"

#include <basekit/Leaf.h>
#include <basekit/ListRootNode.h>
#include <basekit/LockerBox.h>
#include <basekit/StringLeaf.h>
#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyHedronI.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <gtest/gtest.h>

#include <cmath>

extern "C" {
Ioxen::CDAOPolyHedronI* getPolygonObject();
Ioxen::CDAOPolyHedronI* setPolygonObject(Ioxen::CDAOPolyHedronI* model);
int DisplayCircle(const char* argument, bool pending);
}

namespace meshbench {
void postStartupModel(const std::vector<std::string>& arguments);
}

namespace {

TEST(CommandLineTest, FirstArgumentNamesTheModel)
{
    using meshbench::startupModelArgument;
    EXPECT_EQ(startupModelArgument({"Trivanta"}), "");
    EXPECT_EQ(startupModelArgument({"Trivanta", "/m/a b.stl", "second.stl"}), "/m/a b.stl");
    EXPECT_EQ(startupModelArgument({"Trivanta", "/playlog:/r.txt", "m.stl"}), "");
    EXPECT_EQ(startupModelArgument({"Trivanta", std::string(5000, 'x')}).size(), 4095u);
    // Relative paths are the caller's: taken from the current folder, never
    // from the program's.
    const struct {
        const char* argument;
        const char* folder;
        const char* expected;
    } relative[] = {{"part.stl", "/home/u/repo", "/home/u/repo/part.stl"},
                    {"./part.stl", "/home/u/repo", "/home/u/repo/part.stl"},
                    {"../m/part.stl", "/home/u/repo", "/home/u/m/part.stl"},
                    {"/abs/part.stl", "/home/u/repo", "/abs/part.stl"},
                    {"part.stl", "", "part.stl"},
                    {"", "/home/u/repo", ""},
                    {"/navi:n.txt", "/home/u/repo", ""}};
    for (const auto& c : relative)
        EXPECT_EQ(startupModelArgument({"Trivanta", c.argument}, c.folder), c.expected) << c.argument;
}

TEST(PluginEntryTest, StartupModelTravelsInABoxToTheImport)
{
    fake::reset();
    meshbench::postStartupModel({"Trivanta"});
    EXPECT_EQ(fake::countPosted("%PolygonTest01"), 0);
    meshbench::postStartupModel({"Trivanta", "/models/jaw.stl"});
    ASSERT_EQ(fake::world().posted.size(), 1u);
    const fake::Event& event = fake::world().posted[0];
    EXPECT_EQ(event.target, "Meshbench");
    EXPECT_EQ(event.command, "%PolygonTest01");
    ASSERT_EQ(event.argument.front(), '+');
    const auto path = meshbench::takeTextFromLockerBox(std::stoull(event.argument.substr(1)));
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, L"/models/jaw.stl");
    EXPECT_FALSE(meshbench::takeTextFromLockerBox(std::stoull(event.argument.substr(1)))); // taken once
}

TEST(PluginEntryTest, CurrentModelAccessors)
{
    fake::reset();
    EXPECT_EQ(getPolygonObject(), nullptr);
    ASSERT_TRUE(testsupport::openModel(testmesh::write("cube.stl", testmesh::cubeStl(1, 1, 1)).string()));
    Ioxen::CDAOPolyHedronI* current = getPolygonObject();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(setPolygonObject(current), current);
    auto* other = reinterpret_cast<Ioxen::CDAOPolyHedronI*>(0x40);
    EXPECT_EQ(setPolygonObject(other), current); // the argument is not stored
}

TEST(PluginEntryTest, DisplayCirclePlacesOneMarker)
{
    fake::reset();
    DisplayCircle("1,2", false);
    DisplayCircle("1,2", false);
    const auto& list = fake::world().shapeLists["DisplayTest"];
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].getShapeType(), stagefw::display::MarkerShape);
    EXPECT_EQ(fake::countPosted("draw"), 2);
}

TEST(HistoryCapacitySharingTest, AllHistoriesTakeTheDisplaysFigure)
{
    fake::reset();
    fake::world().displayCapacity = 5;
    ASSERT_TRUE(testsupport::openModel(testmesh::write("cube.stl", testmesh::cubeStl(1, 1, 1)).string()));
    EXPECT_EQ(meshbench::modelHistory().capacity, 5);
    EXPECT_EQ(meshbench::displayDataHistory().capacity, 5);
    EXPECT_EQ(meshbench::materialStateHistory().capacity, 5);
    EXPECT_EQ(meshbench::imageStateHistory().capacity, 5);
}

// A command with a page and texts, whose operations note their calls.
class PageCommand : public StageBaseCommand1 {
public:
    PageCommand() : StageBaseCommand1(L"Probe", L"probe.html") { setName("Probe"); }
    void Init() override { calls += "Init;"; }
    void initWithArgument(const std::string& argument) override { calls += "initWith(" + argument + ");"; }
    std::string calls;

protected:
    ~PageCommand() override = default;
};

TEST(DispatcherTest, InitArgumentIsReplayedAfterTerm)
{
    fake::reset();
    auto* command = new PageCommand();
    command->Action("init", "7", false);
    command->Action("term", "", false);
    EXPECT_EQ(fake::countPosted("#current.init", "7"), 1);
    command->Action("resume", "", false);
    command->Action("init", "", false);
    command->Action("resume", "", false);
    EXPECT_EQ(command->calls, "initWith(7);initWith(7);Init;Init;");
    command->Action("previewTest", "", false);
    EXPECT_EQ(fake::countPosted("CheckUndoRedoMode"), 1);
    command->release();
}

TEST(DispatcherTest, PageInputsAreSavedAndRestored)
{
    fake::reset();
    auto* command = new PageCommand();
    fake::world().controls["updateInputValue"] = "P^radius^2.5;^mode^1;^two^fields^extra;bad^record;";
    command->saveInputValues();
    command->Action("init", "", false);
    ASSERT_FALSE(fake::world().scriptCalls.empty());
    EXPECT_EQ(fake::world().scriptCalls.back(), "restoreInputValue(mode^1;radius^2.5;)");
    command->release();
}

TEST(ProgressBridgeTest, StopRequestPreviewCopiesAndEvents)
{
    fake::reset();
    PreviewQueue queue;
    StageProgressManagerI bridge("Probe", &queue);
    fake::world().stopRequested = true;
    EXPECT_TRUE(bridge.checkStopRequest());
    EXPECT_TRUE(bridge.checkStopRequest()); // read, not cleared
    EXPECT_TRUE(bridge.checkCancel(false));
    EXPECT_THROW(bridge.checkCancel(true), Facetta::PolyDemandedCancel);

    bridge.startOfTheProgress(0);
    EXPECT_EQ(fake::countPosted("Probe", "startProgress"), 1);
    EXPECT_FALSE(bridge.isUpdateTime()); // just started

    ASSERT_TRUE(testsupport::openModel(testmesh::write("cube.stl", testmesh::cubeStl(1, 1, 1)).string()));
    const Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    fake::world().viewMode = 0x1;
    EXPECT_EQ(bridge.updateModelAndTell(mesh, true), 0x1); // no preview: nothing queued
    EXPECT_TRUE(queue.meshes.empty());
    fake::world().viewMode = 0x801;
    bridge.updateModelAndTell(mesh, false);
    ASSERT_EQ(queue.meshes.size(), 1u);
    EXPECT_EQ(queue.meshes.front()->getNumberOfFaces(), 12);
    EXPECT_EQ(fake::countPosted("Probe.updateModel"), 0);
    EXPECT_FALSE(bridge.isUpdateTime()); // one copy still waits
    for (Facetta::PolyHedronI* copy : queue.meshes)
        delete copy;
}

TEST(ShellPlaneTest, NormalFollowsTheFirstFaceWhateverTheVertexOrder)
{
    const struct {
        const char* file;
        const char* faces;
        double z;
    } cases[] = {{"up.off", "3 0 1 2\n3 0 2 3\n", 1.0}, {"down.off", "3 0 2 1\n3 0 3 2\n", -1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        fake::reset();
        const std::string off = std::string("OFF\n4 2 0\n0 0 0\n2 0 0\n2 2 0\n0 2 0\n") + c.faces;
        ASSERT_TRUE(testsupport::openModel(testmesh::write(c.file, off).string()));
        auto* command = new PageCommand();
        std::vector<ShellPlaneRecord> records;
        const std::int64_t value = 17;
        ASSERT_TRUE(command->shellPlaneFromFaces({0, 1}, &value, records));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].value, 17);
        EXPECT_NEAR(records[0].normal[2], c.z, 1e-12);
        EXPECT_NEAR(records[0].origin[0], 1.0, 1e-12);
        EXPECT_NEAR(records[0].origin[2], 0.0, 1e-12);
        EXPECT_NEAR(std::hypot(records[0].farthest[0] - 1.0, records[0].farthest[1] - 1.0), std::sqrt(2.0), 1e-12);
        EXPECT_FALSE(command->shellPlaneFromFaces({}, &value, records));
        command->release();
    }
}

// A grid of string rows for the base's grid operations.
class GridCommand : public StageBaseCommand1 {
public:
    GridCommand()
    {
        setName("Grid");
        root->setTitle(L"name", 0);
        const wchar_t* names[] = {L"10", L"9", L"x", L"a"};
        for (std::uint64_t i = 0; i < 4; ++i) {
            auto* leaf = new StringLeaf(i + 1, names[i]);
            leaf->setData(0, names[i]);
            root->add(leaf);
        }
        registerGrid(L"g", root);
    }
    void gridItemsChecked(const std::wstring&, std::vector<std::uint64_t> ids) override { checked = ids; }
    ListRootNode* root = new ListRootNode(0, L"");
    std::vector<std::uint64_t> checked;

protected:
    ~GridCommand() override { root->deleteInstanse(); }
};

std::vector<std::uint64_t> order(ListRootNode& root)
{
    std::vector<std::uint64_t> ids;
    for (fwBaseNode* row : root.getChildren())
        ids.push_back(row->getID());
    return ids;
}

TEST(GridListTest, RangeChecksSortingAndSuspend)
{
    fake::reset();
    auto* grid = new GridCommand();
    grid->Action("checkNodeItem", "#g,false,0,0,0,3", false); // row 3 alone, the anchor
    EXPECT_EQ(grid->checked, (std::vector<std::uint64_t>{3}));
    grid->Action("checkNodeItem", "#g,true,0,0,0,1", false); // the range from row 1 to the anchor
    EXPECT_EQ(grid->checked, (std::vector<std::uint64_t>{1, 2}));
    EXPECT_EQ(fake::world().commandParams.back().second, L"g-grid_selectstate;TRUE,1,2,3");

    grid->checked.clear();
    grid->Action("checkAllItem", "#g,0,0,0,0,true", false); // only row 4 changes
    EXPECT_EQ(grid->checked, (std::vector<std::uint64_t>{4}));

    grid->Action("sortNodeItem", "#g,1,asc", false);
    EXPECT_EQ(order(*grid->root), (std::vector<std::uint64_t>{1, 2, 4, 3})); // "10" before "9"
    EXPECT_TRUE(grid->reapplyGridSort("g"));
    grid->Action("uiloaded", "", false);
    EXPECT_FALSE(grid->reapplyGridSort("g"));

    grid->Action("suspend", "", false);
    EXPECT_EQ(grid->sendGridData(L"g", L"p.html", 0, 10), -1);
    grid->release();
}

} // namespace
