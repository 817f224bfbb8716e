// The polygon cleaner without a window: its order list, the page values it
// writes, check and repair runs over small broken meshes, the hand-over to
// the error list, stops and failures, and the result-list visibility export.

#include "FakeWindow.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "commands/CleanOrderList.h"
#include "commands/cmdoPolyCleaner.h"
#include "errorlist/MyListRootNode.h"
#include "errorlist/cmdoErrorList.h"
#include "history/ModelHistory.h"

#include <basekit/RootNode.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyInspectOrderI.h>
#include <facetta/PolyShellI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <sstream>
#include <stdexcept>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

using Facetta::PolyInspectionItem;
using Facetta::PolyInspectMode;

// Triangles written as ASCII STL.
class Soup {
public:
    // An axis box from o to o + s; skip: faces left out (0 bottom, 1 top, 2 to 5 sides).
    Soup& box(std::array<double, 3> o, std::array<double, 3> s, std::set<int> skip = {})
    {
        const double v[8][3] = {{o[0], o[1], o[2]},
                                {o[0] + s[0], o[1], o[2]},
                                {o[0] + s[0], o[1] + s[1], o[2]},
                                {o[0], o[1] + s[1], o[2]},
                                {o[0], o[1], o[2] + s[2]},
                                {o[0] + s[0], o[1], o[2] + s[2]},
                                {o[0] + s[0], o[1] + s[1], o[2] + s[2]},
                                {o[0], o[1] + s[1], o[2] + s[2]}};
        const int f[6][2][3] = {{{0, 2, 1}, {0, 3, 2}}, {{4, 5, 6}, {4, 6, 7}}, {{0, 1, 5}, {0, 5, 4}},
                                {{1, 2, 6}, {1, 6, 5}}, {{2, 3, 7}, {2, 7, 6}}, {{3, 0, 4}, {3, 4, 7}}};
        for (int side = 0; side < 6; ++side) {
            if (skip.count(side))
                continue;
            for (const auto& t : f[side]) {
                out_ << " facet normal 0 0 0\n  outer loop\n";
                for (int i : t)
                    out_ << "   vertex " << v[i][0] << " " << v[i][1] << " " << v[i][2] << "\n";
                out_ << "  endloop\n endfacet\n";
            }
        }
        return *this;
    }
    std::string stl() const { return "solid s\n" + out_.str() + "endsolid s\n"; }

private:
    std::ostringstream out_;
};

std::string allOrders()
{
    return "PolyNonManifoldOrder,PolyHoleOrder:0:false:-1:false,PolySelfIntersectionOrder:false:0.001:false";
}

bool progressSeen(int value)
{
    std::lock_guard<std::mutex> lock(fake::world().mutex);
    for (int p : fake::world().progress)
        if (p == value)
            return true;
    return false;
}

std::size_t listSize(const std::string& name)
{
    return fake::world().shapeLists[name].size();
}

std::set<std::uint64_t> listIds(const std::string& name)
{
    std::set<std::uint64_t> ids;
    for (const auto& shape : fake::world().shapeLists[name])
        ids.insert(shape.getID());
    return ids;
}

// ---- order list and page texts ---------------------------------------------

TEST(CleanOrderListTest, EntriesBecomeOrdersWithTheirParameters)
{
    const meshbench::CleanOrderContext context{false, 0.002, 0.0};
    const auto list = meshbench::buildCleanOrders(
        "PolyNrmOrientationOrder,Unknown:1,PolyHoleOrder:1:true:40:false,PolyTJunctionOrder:0.3,"
        "PolyNonManifoldOrder,PolyNonManifoldOrder:false,PolyHoleOrder:0:false:-1:true,"
        "PolySmallFaceOrder:0.02:170:4,PolySelfIntersectionOrder:true:0.5:false,PolySmallShellOrder:1:7:2,"
        "PolySelfIntersectionOrder:false:0.5:true,PolySharpFoldOrder:2:35:true,PolyFoldedFaceOrder:160,"
        "PolyLappedShellOrder:0.004",
        PolyInspectMode::Correct, context);
    ASSERT_EQ(list.orders.size(), 13u);
    const auto& o = list.orders;
    for (const auto& order : o)
        EXPECT_EQ(order->getMode(), PolyInspectMode::Correct);
    EXPECT_EQ(o[0]->identity(), PolyInspectionItem::NrmOrientation);
    // A hole before any T-junction entry: 5 x the tolerance.
    EXPECT_EQ(o[1]->identity(), PolyInspectionItem::Hole);
    EXPECT_DOUBLE_EQ(o[1]->getThreshold(), 0.01);
    bool fair = false;
    bool easy = true;
    bool shell = false;
    o[1]->getFillingMode(fair, easy, &shell);
    EXPECT_TRUE(fair);
    EXPECT_FALSE(easy);
    EXPECT_TRUE(shell);
    EXPECT_EQ(o[1]->getNumber(), 40);
    EXPECT_DOUBLE_EQ(o[2]->getThreshold(), 0.3);
    // Non-manifold: half the T-junction value; no field means adjusting all copies.
    EXPECT_DOUBLE_EQ(o[3]->getThreshold(), 0.15);
    EXPECT_EQ(o[3]->getNmAdjustMode(), Facetta::PolyNonManifoldAdjustMode::NmAdjustAllCopies);
    EXPECT_EQ(o[4]->getNmAdjustMode(), Facetta::PolyNonManifoldAdjustMode::NmAdjustNone);
    // A hole after the T-junction entry takes its value.
    EXPECT_DOUBLE_EQ(o[5]->getThreshold(), 0.3);
    o[5]->getFillingMode(fair, easy, &shell);
    EXPECT_FALSE(fair);
    EXPECT_TRUE(easy);
    EXPECT_DOUBLE_EQ(o[6]->getThreshold(), 0.02);
    EXPECT_DOUBLE_EQ(o[6]->getDihedralAngle(), 170.0);
    // The self-intersection entry before the small-shell one: field 3 false,
    // the small-face value and the default shell number 5.
    EXPECT_EQ(o[7]->getIsectParam(), std::make_tuple(false, 0.02, 5, true));
    EXPECT_EQ(o[8]->getSmallShellMode(), Facetta::PolySmallShellMethod::ByFaceCount);
    EXPECT_EQ(o[8]->getNumber(), 7);
    // Field 3 true: the boundary form (100, true), the other fields ignored.
    EXPECT_EQ(std::get<2>(o[9]->getIsectParam()), 100);
    int detect = 0;
    bool iteration = false;
    o[10]->getSharpFoldMode(detect, iteration);
    EXPECT_EQ(detect, 2);
    EXPECT_TRUE(iteration);
    EXPECT_DOUBLE_EQ(o[10]->getThreshold(), 35.0);
    EXPECT_DOUBLE_EQ(o[11]->getThreshold(), 160.0);
    EXPECT_DOUBLE_EQ(o[12]->getThreshold(), 0.004);
    EXPECT_EQ(list.holeNumber, -1);
}

TEST(CleanOrderListTest, SmallShellMethodsAndSelectedShellSmallFaces)
{
    const struct {
        const char* text;
        bool selected;
        Facetta::PolySmallShellMethod method;
        int number;
    } cases[] = {
        {"PolySmallShellOrder:0:7:2", false, Facetta::PolySmallShellMethod::KeepLargest, 2},
        {"PolySmallShellOrder:1:7:2", true, Facetta::PolySmallShellMethod::ByFaceCount, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto list = meshbench::buildCleanOrders(c.text, PolyInspectMode::Detect, {c.selected, 0.01, 2.0});
        ASSERT_EQ(list.orders.size(), 1u);
        EXPECT_EQ(list.orders[0]->getSmallShellMode(), c.method);
        EXPECT_EQ(list.orders[0]->getNumber(), c.number);
    }
    // Selected shells: the mean edge length over field 3; a zero divisor keeps field 1.
    const auto divided = meshbench::buildCleanOrders("PolySmallFaceOrder:0.1:170:4,PolySmallFaceOrder:0.1:170:0",
                                                     PolyInspectMode::Detect, {true, 0.01, 2.0});
    ASSERT_EQ(divided.orders.size(), 2u);
    EXPECT_DOUBLE_EQ(divided.orders[0]->getThreshold(), 0.5);
    EXPECT_DOUBLE_EQ(divided.orders[1]->getThreshold(), 0.1);
    EXPECT_TRUE(meshbench::buildCleanOrders("Nothing:1,Else", PolyInspectMode::Detect, {}).orders.empty());
    EXPECT_EQ(meshbench::countCleanEntries(""), 0u);
}

TEST(CleanOrderListTest, SmallToleranceTextsAndTables)
{
    EXPECT_EQ(meshbench::smallToleranceText(5e-5, 1e-5), "0.00005");
    EXPECT_EQ(meshbench::smallToleranceText(1e-5, 1e-5), "0.00001");
    EXPECT_EQ(meshbench::smallToleranceText(5e-7, 1e-7), "0.0000005");
    EXPECT_STREQ(meshbench::cleanResultListName(7), "Hole");
    EXPECT_STREQ(meshbench::cleanResultListName(14), "LargeHole");
    EXPECT_STREQ(meshbench::cleanResultListName(15), "");
    EXPECT_STREQ(meshbench::cleanCounterName(6, true), "pb4");
    EXPECT_STREQ(meshbench::cleanCounterName(12, false), "pa10");
    EXPECT_STREQ(meshbench::cleanCounterName(3, true), "-");
    EXPECT_FLOAT_EQ(meshbench::cleanViewDistance(2), 0.15f);
    EXPECT_FLOAT_EQ(meshbench::cleanViewDistance(9), 0.075f);
}

// ---- the command -------------------------------------------------------------

class PolyCleanerTest : public ::testing::Test {
protected:
    void open(const std::string& stl)
    {
        fake::reset();
        ASSERT_TRUE(testsupport::openModel(testmesh::write("cleaner.stl", stl).string()));
        original_ = meshbench::currentModel();
        originalFaces_ = testsupport::currentFaces();
        command_ = static_cast<cmdoPolyCleaner*>(createCommandObject("PolyCleaner"));
        ASSERT_NE(command_, nullptr);
        page("fn:getCleanOrder", allOrders());
        page("maxNum_tempFig", "0");
        page("cln_tabnum", "1");
        command_->updateParam("changeTab,1", false);
    }

    void TearDown() override
    {
        if (command_ != nullptr)
            command_->release();
    }

    void page(const std::string& control, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(fake::world().mutex);
        fake::world().controls[control] = value;
    }

    std::string control(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(fake::world().mutex);
        return fake::world().controls[name];
    }

    void run(const std::string& kind)
    {
        {
            std::lock_guard<std::mutex> lock(fake::world().mutex);
            fake::world().posted.clear();
        }
        command_->Action("exec", kind, false);
        fake::pump(*command_, [] { return fake::countPosted("#current.init") > 0; });
        ASSERT_FALSE(command_->hasWorker());
    }

    cmdoPolyCleaner* command_ = nullptr;
    Ioxen::CDAOPolyHedronI* original_ = nullptr;
    int originalFaces_ = 0;
};

TEST_F(PolyCleanerTest, CheckCountsAndDrawsEachKindAndLeavesTheHistoryAlone)
{
    // An open box (one hole), two boxes on a shared edge (non-manifold), a
    // box pushed into another (self-intersections).
    Soup soup;
    soup.box({0, 0, 0}, {1, 1, 1}, {1})
        .box({3, 0, 0}, {1, 1, 1})
        .box({4, 1, 0}, {1, 1, 1})
        .box({7, 0, 0}, {1, 1, 1})
        .box({7.5, 0.25, 0.25}, {1, 0.5, 0.5});
    open(soup.stl());
    run("c");
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(meshbench::currentModel(), original_);
    EXPECT_EQ(testsupport::currentFaces(), originalFaces_);
    EXPECT_EQ(control("pb5"), "1");
    EXPECT_EQ(listIds("Hole").size(), 1u);
    EXPECT_GT(std::stoi(control("pb4")), 0);
    EXPECT_EQ(listIds("NonManifold").size(), static_cast<std::size_t>(std::stoi(control("pb4"))));
    EXPECT_GT(std::stoi(control("pb9")), 0);
    EXPECT_EQ(listIds("SelfIntersection").size(), static_cast<std::size_t>(std::stoi(control("pb9"))));
    EXPECT_TRUE(command_->resultsAvailable());
    EXPECT_TRUE(progressSeen(100));
    EXPECT_NE(fake::lastMessage().find("The check has ended."), std::string::npos);
}

TEST_F(PolyCleanerTest, DrawingLimitKeepsOnePlaceholderPerDefectWithConsecutiveIds)
{
    Soup soup;
    for (int i = 0; i < 10; ++i)
        soup.box({2.0 * i, 0, 0}, {1, 1, 1}, {1});
    open(soup.stl());
    page("fn:getCleanOrder", "PolyHoleOrder:0:false:-1:false");
    page("maxNum_tempFig", "3");
    run("c");
    EXPECT_EQ(control("pb5"), "10");
    const auto ids = listIds("Hole");
    ASSERT_EQ(ids.size(), 10u);
    EXPECT_EQ(*ids.rbegin() - *ids.begin(), 9u);
    // Three loops drawn, seven empty placeholders.
    std::set<std::uint64_t> drawn;
    std::size_t empty = 0;
    for (const auto& shape : fake::world().shapeLists["Hole"]) {
        if (shape.getNumVertex() > 0)
            drawn.insert(shape.getID());
        else
            ++empty;
    }
    EXPECT_EQ(drawn.size(), 3u);
    EXPECT_EQ(empty, 7u);
    EXPECT_EQ(command_->focusRecords().size(), 10u);
}

TEST_F(PolyCleanerTest, RepairAddsExactlyOneStateThatUndoAndRedoStepOver)
{
    open(Soup().box({0, 0, 0}, {1, 1, 1}, {1}).box({3, 0, 0}, {2, 2, 2}, {0}).stl());
    page("fn:getCleanOrder", "PolyHoleOrder:0:false:-1:false");
    run("");
    ASSERT_EQ(testsupport::historySize(), 2);
    Ioxen::CDAOPolyHedronI* repaired = meshbench::currentModel();
    EXPECT_NE(repaired, original_);
    std::vector<Facetta::PolyShellI*> shells;
    repaired->GetPolyHedron()->getShells(shells);
    for (Facetta::PolyShellI* shell : shells) {
        EXPECT_TRUE(shell->isClosed());
        delete shell;
    }
    // What is left is counted on the repair counters.
    EXPECT_EQ(control("pa5"), "0");
    EXPECT_GT(command_->modificationCount(), 0);
    PolygonTestUndo("", false);
    EXPECT_EQ(meshbench::currentModel(), original_);
    EXPECT_EQ(testsupport::currentFaces(), originalFaces_);
    PolygonTestRedo("", false);
    EXPECT_EQ(meshbench::currentModel(), repaired);
}

TEST_F(PolyCleanerTest, RepairOfAnIntactModelAddsNothingAndRepairOnlyWritesNoCounter)
{
    open(Soup().box({0, 0, 0}, {1, 1, 1}).stl());
    page("fn:getCleanOrder", "PolyHoleOrder:0:false:-1:false");
    run("");
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(control("pa5"), "0");
    page("pa5", "");
    run("r");
    EXPECT_EQ(control("pa5"), "");
    EXPECT_FALSE(command_->resultsAvailable());
}

TEST_F(PolyCleanerTest, SaveResultHandsOneGroupPerOrderAndOneRowPerDefect)
{
    Soup soup;
    for (int i = 0; i < 4; ++i)
        soup.box({2.0 * i, 0, 0}, {1, 1, 1}, {1});
    open(soup.stl());
    page("maxNum_tempFig", "2");
    auto* list = static_cast<cmdoErrorList*>(createCommandObject("ErrorList"));
    ASSERT_NE(list, nullptr);
    run("c");
    command_->updateParam("saveResult", false);
    EXPECT_FALSE(command_->resultsAvailable());
    EXPECT_EQ(fake::countPosted("!ErrorList.updateParam", "ASSIGN_LISTDATA"), 1);
    list->updateParam("ASSIGN_LISTDATA", false);
    // One group per order, the empty ones too.
    ASSERT_EQ(list->tree().getChildren().size(), 3u);
    std::map<std::wstring, std::size_t> rows;
    for (fwBaseNode* node : list->tree().getChildren()) {
        auto* group = dynamic_cast<MyListRootNode*>(node);
        ASSERT_NE(group, nullptr);
        rows[group->getData(1)] = group->getChildren().size();
    }
    EXPECT_EQ(rows[L"Hole"], 4u);
    EXPECT_EQ(rows[L"NonManifold"], 0u);
    EXPECT_EQ(rows[L"SelfIntersection"], 0u);
    // The error list now holds the shapes; stepping walks the four holes.
    list->updateParam("GET_FIRST_ID", false);
    std::set<std::int64_t> visited{list->currentItemId()};
    for (int i = 0; i < 3; ++i) {
        list->updateParam("GET_NEXT_ID", false);
        visited.insert(list->currentItemId());
    }
    EXPECT_EQ(visited.size(), 4u);
    // A second hand-over has nothing to give.
    command_->updateParam("saveResult", false);
    EXPECT_EQ(fake::countPosted("!ErrorList.updateParam", "ASSIGN_LISTDATA"), 1);
    list->release();
}

TEST_F(PolyCleanerTest, StoppedCheckChangesNothing)
{
    open(Soup().box({0, 0, 0}, {1, 1, 1}, {1}).stl());
    fake::world().onProgress = [](int percent) {
        if (percent > 1 && percent < 100)
            fake::world().stopRequested = true;
    };
    run("c");
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(meshbench::currentModel(), original_);
    EXPECT_NE(fake::lastMessage().find("The check was stopped."), std::string::npos);
    EXPECT_FALSE(fake::world().stopRequested);
}

TEST_F(PolyCleanerTest, RepairStoppedInItsRepairPhaseKeepsTheStateOfItsLastFixingOrder)
{
    // Two holes in two shells; the first order fills them, the stop comes
    // after it, before the second (the non-manifold repair) runs.
    open(Soup().box({0, 0, 0}, {1, 1, 1}, {1}).box({3, 0, 0}, {1, 1, 1}, {1}).stl());
    page("fn:getCleanOrder", "PolyHoleOrder:0:false:-1:false,PolyNonManifoldOrder");
    fake::world().onProgress = [](int percent) {
        if (percent == 25)
            fake::world().stopRequested = true;
    };
    run("");
    ASSERT_EQ(testsupport::historySize(), 2);
    EXPECT_GT(testsupport::currentFaces(), originalFaces_);
    EXPECT_NE(fake::lastMessage().find("keeps the state after the last repair step"), std::string::npos);
    PolygonTestUndo("", false);
    EXPECT_EQ(testsupport::currentFaces(), originalFaces_);
}

TEST_F(PolyCleanerTest, FailingRunShowsTheFailureNotSuccess)
{
    open(Soup().box({0, 0, 0}, {1, 1, 1}, {1}).stl());
    fake::world().onProgress = [](int percent) {
        if (percent == 50)
            throw std::runtime_error("broken step");
    };
    page("fn:getCleanOrder", "PolyHoleOrder:0:false:-1:false,PolyNonManifoldOrder");
    run("");
    EXPECT_EQ(fake::countPosted("#current.workerException", "3"), 1);
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(meshbench::currentModel(), original_);
    const std::string last = fake::lastMessage();
    EXPECT_EQ(last.find("The check has ended."), std::string::npos);
    EXPECT_EQ(last.front(), '!');
}

TEST_F(PolyCleanerTest, LargeHoleMessageShowsTheNumberWithoutFormattingTheText)
{
    open(Soup().box({0, 0, 0}, {1, 1, 1}, {1}).stl());
    page("fn:getCleanOrder", "PolyHoleOrder:0:false:3:false");
    page("cln_tabnum", "0");
    command_->updateParam("changeTab,0", false);
    run("");
    ASSERT_EQ(fake::world().boxes.size(), 1u);
    EXPECT_EQ(fake::world().boxes[0], "Holes with more than 3 vertices were left open.");
    EXPECT_EQ(listSize("LargeHole"), 0u);
}

TEST_F(PolyCleanerTest, PageEventsDuringARunDoNotReachTheWorker)
{
    open(Soup().box({0, 0, 0}, {1, 1, 1}, {1}).stl());
    cmdoPolyCleaner* command = command_;
    fake::world().onProgress = [command](int percent) {
        if (percent > 1 && percent < 100)
            command->updateParam("changeTab,0", false);
    };
    run("c");
    EXPECT_EQ(command_->tabNumber(), 1);
    EXPECT_EQ(control("pb5"), "1");
    EXPECT_EQ(control("pb5_easy"), "");
}

TEST_F(PolyCleanerTest, InitWritesTheToleranceTexts)
{
    const struct {
        double size;
        const char* p2;
        const char* p3;
    } cases[] = {{1.0, "0.00005", "0.00001"}, {100.0, "0.005", "0.001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        open(Soup().box({0, 0, 0}, {c.size, c.size, c.size}).stl());
        command_->Action("init", "", false);
        EXPECT_EQ(control("p2_op1"), c.p2);
        EXPECT_EQ(control("p3_op1"), c.p3);
        EXPECT_EQ(control("p8_op1"), c.p3);
        EXPECT_DOUBLE_EQ(std::stod(control("isect_eps")), c.size * 1e-5);
        command_->release();
        command_ = nullptr;
    }
}

TEST_F(PolyCleanerTest, ANewModelIsSeenAsNewEvenAtTheAddressOfTheOldOne)
{
    open(Soup().box({0, 0, 0}, {1, 1, 1}).stl());
    command_->Action("init", "", false);
    EXPECT_EQ(control("p2_op1"), "0.00005");
    // Opening another file deletes the first model; the new one may well
    // take its address.
    ASSERT_TRUE(
        testsupport::openModel(testmesh::write("other.stl", Soup().box({0, 0, 0}, {100, 100, 100}).stl()).string()));
    command_->Action("init", "", false);
    EXPECT_EQ(control("p2_op1"), "0.005");
    EXPECT_DOUBLE_EQ(command_->modelTolerance(), 0.001);
}

TEST_F(PolyCleanerTest, SelectedShellsLimitTheCheckAndTheHeaderFollowsTheSelection)
{
    open(Soup().box({0, 0, 0}, {2, 2, 2}, {1}).box({3, 0, 0}, {1, 1, 1}, {1, 2}).stl());
    page("cln_tabnum", "0");
    page("radio1", "1");
    command_->updateParam("changeTab,0", false);
    command_->updateParam("changeMode,1", false);
    ASSERT_EQ(command_->shellCount(), 2u);
    // No shell chosen yet: the run refuses.
    command_->Action("exec", "c", false);
    EXPECT_FALSE(command_->hasWorker());
    EXPECT_EQ(fake::lastMessage(), "!Choose at least one shell.");

    command_->Action("checkNodeItem", "#grid1,false,0,0,0,1", false);
    EXPECT_EQ(command_->selectedShellIds(), std::vector<int>{1});
    EXPECT_EQ(fake::world().scriptCalls.back(), "setGridHeader(false)");
    run("c");
    EXPECT_EQ(control("pb5_easy"), "1");
    EXPECT_EQ(testsupport::historySize(), 1);

    command_->Action("checkNodeItem", "#grid1,false,0,0,0,0", false);
    EXPECT_EQ(command_->selectedShellIds().size(), 2u);
    // A pick toggles the picked face's shell.
    command_->Action("locate", "0,0,0:0,0,0:0", false);
    EXPECT_EQ(command_->selectedShellIds().size(), 1u);
    command_->Action("locate", "0,0,0:0,0,0:0", false);
    EXPECT_EQ(command_->selectedShellIds().size(), 2u);
    bool headerTicked = false;
    for (const std::string& call : fake::world().scriptCalls)
        headerTicked = headerTicked || call == "setGridHeader(true)";
    EXPECT_TRUE(headerTicked);
}

TEST(PolygonTest111Test, ShowsAndHidesResultListsAndIgnoresBadIndexes)
{
    fake::reset();
    for (const char* name : {"Hole", "UnColoredHole", "NonManifold"})
        fake::world().shapeLists[name].resize(2);
    const struct {
        const char* text;
        int status;
        bool hole;
        bool uncolored;
        bool nonManifold;
    } cases[] = {
        {"0,-1", 0, false, false, false}, {"1,7", 0, true, false, false},  {"1,13", 0, true, true, false},
        {"1,15", -1, true, true, false},  {"1,-2", -1, true, true, false}, {"1", -1, true, true, false},
        {"1,x", -1, true, true, false},   {"1,6", 0, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int draws = fake::countPosted("draw");
        EXPECT_EQ(PolygonTest111(c.text, false), c.status);
        EXPECT_EQ(fake::countPosted("draw"), draws + (c.status == 0 ? 1 : 0));
        EXPECT_EQ(fake::world().shapeLists["Hole"][1].getVisible(), c.hole);
        EXPECT_EQ(fake::world().shapeLists["UnColoredHole"][0].getVisible(), c.uncolored);
        EXPECT_EQ(fake::world().shapeLists["NonManifold"][0].getVisible(), c.nonManifold);
    }
}

} // namespace
