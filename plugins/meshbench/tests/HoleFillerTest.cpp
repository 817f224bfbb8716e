// The hole filler command without a window: listing, page codes, picks from
// "locate" lines, runs with their results, stops and failures, and events
// that arrive while a run is under way.

#include "FakeWindow.h"
#include "RepairFixture.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "commands/cmdoHoleFiller.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyLoopI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/PointT.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <future>
#include <stdexcept>
#include <string>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

using Point3 = Numerix::PointT<double, 3>;

// Edges of the current mesh used by one face.
int openEdges()
{
    const Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    std::vector<std::int32_t> faces;
    mesh->getAllIdOfFace(faces);
    int open = 0;
    for (const std::int32_t face : faces) {
        std::vector<std::int32_t> corners;
        mesh->getVerticesOfFace(face, corners, true);
        for (std::size_t i = 0; i < corners.size(); ++i) {
            std::vector<std::int32_t> around;
            mesh->getAdjacentFacesOfEdge(corners[i], corners[(i + 1) % corners.size()], around);
            open += around.size() == 1 ? 1 : 0;
        }
    }
    return open;
}

class HoleFillerTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override
    {
        if (command != nullptr)
            command->release();
    }

    void open(const repairfixture::Mesh& mesh, const std::string& name)
    {
        const auto path = testmesh::scratch() / name;
        ASSERT_TRUE(repairfixture::writeStl(path, mesh));
        ASSERT_TRUE(testsupport::openModel(path.string()));
    }

    void start()
    {
        command = dynamic_cast<cmdoHoleFiller*>(createCommandObject("HoleFiller"));
        ASSERT_NE(command, nullptr);
        command->Action("init", "", false);
    }

    void control(const std::string& id, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(fake::world().mutex);
        fake::world().controls[id] = value;
    }

    std::string control(const std::string& id)
    {
        std::lock_guard<std::mutex> lock(fake::world().mutex);
        return fake::world().controls[id];
    }

    // "exec" and the events of the run until the command is set up again.
    void run()
    {
        const int before = fake::countPosted("#current.init");
        command->Action("exec", "", false);
        fake::pump(*command, [before] { return fake::countPosted("#current.init") > before; });
    }

    Point3 vertex(int hole, int position)
    {
        Point3 p;
        EXPECT_TRUE(command->getHoles()[static_cast<std::size_t>(hole)]->getCoordinatesOfVertex(position, p));
        return p;
    }

    // A pick beside the model: a line through the point along the direction.
    void pickLine(const Point3& p, const Point3& direction)
    {
        char text[256];
        std::snprintf(text, sizeof text, "%.17g,%.17g,%.17g:%.17g,%.17g,%.17g", p[0] - direction[0],
                      p[1] - direction[1], p[2] - direction[2], p[0] + direction[0], p[1] + direction[1],
                      p[2] + direction[2]);
        command->Action("locate", text, false);
    }

    // On the plate, a line straight through a loop vertex.
    void pickPlate(int hole, int position) { pickLine(vertex(hole, position), Point3(0, 0, 1)); }

    int nullHoles() const
    {
        int count = 0;
        for (const Facetta::PolyLoopI* loop : command->getHoles())
            count += loop == nullptr ? 1 : 0;
        return count;
    }

    cmdoHoleFiller* command = nullptr;
};

TEST_F(HoleFillerTest, ListsHolesKeepsThemOverTermAndListsAgainForAnotherModel)
{
    open(repairfixture::sphereWithHoles({0, 0, 0}, 2.0, 16, 24, 3, 2), "sphere.stl");
    start();
    ASSERT_EQ(command->getHoles().size(), 3u);
    EXPECT_EQ(command->getListedCount(), 3);
    EXPECT_EQ(command->getOutermostCount(), 1); // the largest loop of the shell
    EXPECT_EQ(control("select_info"), "0 / 3");
    const auto& lines = fake::world().shapeLists["HoleFiller"];
    ASSERT_EQ(lines.size(), 3u);
    for (std::uint64_t i = 0; i < 3; ++i)
        EXPECT_EQ(lines[i].getID(), i);

    command->Action("updateParam", "selectAll", false);
    EXPECT_EQ(command->getSelection().size(), 3u);
    EXPECT_EQ(control("select_info"), "3 / 3");

    // "term" then "init" keeps the list; a second "init" alone lists again.
    const Facetta::PolyLoopI* first = command->getHoles()[0];
    command->Action("term", "", false);
    command->Action("init", "", false);
    EXPECT_EQ(command->getHoles()[0], first);
    EXPECT_TRUE(command->getSelection().empty());

    // Another model after "term" (the remembered one is deleted; the new one
    // may take its address): the list is made anew.
    command->Action("term", "", false);
    const Ioxen::CDAOPolyHedronI* before = meshbench::currentModel();
    open(repairfixture::plateWithHoles(10, 6, {{2, 2}, {6, 2}}), "plate.stl");
    SCOPED_TRACE(meshbench::currentModel() == before ? "address reused" : "new address");
    command->Action("init", "", false);
    ASSERT_EQ(command->getHoles().size(), 3u);
    EXPECT_EQ(command->getOutermostCount(), 1);
    command->Action("updateParam", "exceptOutmost", false);
    EXPECT_EQ(command->getSelection(), (std::vector<cmdoHoleFiller::Pair>{{1, 0}, {2, 0}}));
    control("boundary_num", "3");
    command->Action("updateParam", "edgeNum", false);
    EXPECT_TRUE(command->getSelection().empty());
    control("boundary_num", "4");
    command->Action("updateParam", "edgeNum", false);
    EXPECT_EQ(command->getSelection().size(), 2u); // the two square holes have 4 vertices

    // A pick line that is no six or seven numbers does nothing.
    command->Action("locate", "1,2,3", false);
    EXPECT_EQ(command->getSelection().size(), 2u);
}

TEST_F(HoleFillerTest, WholeHoleRunClosesTheModelAndUndoRedoStepOverIt)
{
    open(repairfixture::sphereWithHoles({0, 0, 0}, 2.0, 16, 24, 3, 2), "sphere.stl");
    Ioxen::CDAOPolyHedronI* original = meshbench::currentModel();
    start();
    control("radio2", "2");
    command->Action("updateParam", "selectAll", false);
    run();
    EXPECT_EQ(testsupport::historySize(), 2);
    EXPECT_NE(meshbench::currentModel(), original);
    EXPECT_EQ(openEdges(), 0);
    EXPECT_EQ(command->getResultMessage(), "The holes were filled.");
    // The list was kept over the run: every hole is filled.
    EXPECT_EQ(nullHoles(), 3);
    EXPECT_EQ(command->getListedCount(), 0);
    EXPECT_EQ(fake::lastMessage(), "?The model has no hole.");

    // A pick that finds no listed hole chooses nothing.
    pickLine(Point3(2, 0, 0), Point3(0, 1, 0));
    EXPECT_TRUE(command->getSelection().empty());

    // Undo and redo run between "interrupt" and "resume" of the command.
    command->Action("interrupt", "", false);
    PolygonTestUndo("", false);
    command->Action("resume", "", false);
    EXPECT_EQ(meshbench::currentModel(), original);
    EXPECT_EQ(command->getListedCount(), 3);
    command->Action("interrupt", "", false);
    PolygonTestRedo("", false);
    command->Action("resume", "", false);
    EXPECT_EQ(command->getListedCount(), 0);
}

TEST_F(HoleFillerTest, ProgressIsThinnedFrom32Holes)
{
    const struct {
        int holes, mask;
    } masks[] = {{1, 0}, {31, 0}, {32, 1}, {100, 3}, {1000, 31}};
    for (const auto& m : masks)
        EXPECT_EQ(cmdoHoleFiller::progressMask(m.holes), m.mask) << m.holes;
    EXPECT_EQ(cmdoHoleFiller::progressPercent(0, 1), 100);

    const struct {
        int holes, reports;
    } cases[] = {{31, 30}, {32, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.holes);
        fake::reset();
        open(repairfixture::sphereWithHoles({0, 0, 0}, 2.0, 40, 40, c.holes, 1), "many.stl");
        start();
        control("radio2", "0");
        command->Action("updateParam", "selectAll", false);
        ASSERT_EQ(command->getSelection().size(), static_cast<std::size_t>(c.holes));
        run();
        int reports = 0;
        for (const int p : fake::world().progress)
            reports += p >= 2 && p <= 99 ? 1 : 0;
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(openEdges(), 0);
        command->release();
        command = nullptr;
    }
}

// A stop or a failure in the middle of a run: model, history and list stay.
TEST_F(HoleFillerTest, StoppedOrFailingRunLeavesModelHistoryAndListAsTheyWere)
{
    const struct {
        const char* name;
        bool stop;
        const char* message;
    } cases[] = {{"stop", true, "The filling was stopped. The model is unchanged."},
                 {"exception", false, "!A hole could not be filled. The model is unchanged."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        open(repairfixture::sphereWithHoles({0, 0, 0}, 2.0, 40, 40, 40, 1), "many.stl");
        Ioxen::CDAOPolyHedronI* original = meshbench::currentModel();
        start();
        control("radio2", "0");
        command->Action("updateParam", "selectAll", false);
        const bool stop = c.stop;
        fake::world().onProgress = [stop](int percent) {
            if (percent < 2 || percent > 99)
                return;
            if (stop)
                fake::world().stopRequested = true;
            else
                throw std::runtime_error("broken fill");
        };
        run();
        EXPECT_EQ(testsupport::historySize(), 1);
        EXPECT_EQ(meshbench::currentModel(), original);
        EXPECT_EQ(command->getResultMessage(), c.message);
        EXPECT_EQ(nullHoles(), 0);
        EXPECT_EQ(command->getListedCount(), 40);
        EXPECT_FALSE(command->hasWorker());
        command->release();
        command = nullptr;
    }
}

TEST_F(HoleFillerTest, EventsDuringARunDoNotTouchWhatTheWorkerReads)
{
    open(repairfixture::sphereWithHoles({0, 0, 0}, 2.0, 40, 40, 40, 1), "many.stl");
    start();
    control("radio2", "0");
    command->Action("updateParam", "selectAll", false);
    std::promise<void> reached;
    std::promise<void> release;
    std::shared_future<void> released(release.get_future());
    bool first = true;
    fake::world().onProgress = [&](int percent) {
        if (percent < 2 || percent > 99 || !first)
            return;
        first = false;
        reached.set_value();
        released.wait();
    };
    command->Action("exec", "", false);
    reached.get_future().wait();
    ASSERT_TRUE(command->hasWorker());
    const Facetta::PolyLoopI* hole0 = command->getHoles()[0];
    command->Action("updateParam", "method,1,0", false);
    pickLine(vertex(0, 0), Point3(0, 0, 1));
    command->Action("init", "", false);
    command->Action("term", "", false);
    EXPECT_EQ(command->getFillMethod(), 0);
    EXPECT_EQ(command->getSelection().size(), 40u);
    EXPECT_EQ(command->getHoles()[0], hole0);
    const int before = fake::countPosted("#current.init");
    release.set_value();
    fake::pump(*command, [before] { return fake::countPosted("#current.init") > before; });
    EXPECT_EQ(testsupport::historySize(), 2);
    EXPECT_EQ(nullHoles(), 40);
    EXPECT_EQ(openEdges(), 0);
}

TEST_F(HoleFillerTest, PartOfAHoleFromLocateLines)
{
    open(repairfixture::plateWithHoles(8, 6, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}), "plate.stl");
    control("radio1", "1");
    start();
    ASSERT_EQ(command->getHoles().size(), 2u);
    ASSERT_EQ(command->getFillMethod(), 1);
    const int h = 1;
    ASSERT_EQ(command->getHoles()[h]->getNumberOfVertices(), 8);

    pickPlate(h, 0);
    pickPlate(h, 7); // a neighbour across the wrap
    EXPECT_EQ(fake::lastMessage(), "!The two vertices must not be neighbours.");
    EXPECT_EQ(command->getSelection().size(), 1u);
    pickPlate(0, 0); // on the outer border: another hole
    EXPECT_EQ(fake::lastMessage(), "!The second vertex must lie on the same hole as the first.");
    pickPlate(h, 0); // the same vertex again: deselected
    EXPECT_TRUE(command->getSelection().empty());

    pickPlate(h, 0);
    pickPlate(h, 4);
    ASSERT_EQ(command->getCandidatesA().size(), 2u);
    // Sides of equal length: the first candidate runs from the first pick.
    std::vector<std::int32_t> ids;
    command->getCandidatesA()[0]->getVertexIds(ids);
    std::int32_t v0 = -1;
    command->getHoles()[h]->getVertexId(0, v0);
    EXPECT_EQ(ids.front(), v0);
    EXPECT_EQ(ids.size(), 5u);

    run();
    EXPECT_EQ(command->getResultMessage(), "The holes were filled.");
    EXPECT_EQ(testsupport::historySize(), 2);
    ASSERT_NE(command->getHoles()[h], nullptr);
    EXPECT_GT(openEdges(), 0);
}

TEST_F(HoleFillerTest, BridgesFromLocateLines)
{
    const auto plate =
        repairfixture::plateWithHoles(10, 6, {{2, 2}, {3, 2}, {2, 3}, {3, 3}, {6, 2}, {7, 2}, {6, 3}, {7, 3}});

    // Four vertices on two holes.
    open(plate, "plate.stl");
    control("radio1", "2");
    control("radio3", "1");
    start();
    ASSERT_EQ(command->getHoles().size(), 3u);
    pickPlate(1, 0);
    pickPlate(1, 2);
    pickPlate(2, 0);
    pickPlate(1, 4); // a third on the first hole while the second holds one
    EXPECT_EQ(fake::lastMessage(), "!Choose two vertices on each of the two holes.");
    pickPlate(2, 4);
    ASSERT_EQ(command->getSelection().size(), 4u);
    EXPECT_EQ(command->getSelection()[0].first, 1);
    EXPECT_EQ(command->getSelection()[3].first, 2);
    EXPECT_EQ(command->getCandidatesA().size(), 2u);
    run();
    EXPECT_EQ(command->getResultMessage(), "The holes were filled.");
    EXPECT_EQ(command->getHoles()[2], nullptr); // the two holes became one
    EXPECT_NE(command->getHoles()[1], nullptr);
    command->release();
    command = nullptr;

    // Two opposite edges of one hole: the strip between them splits it.
    fake::reset();
    open(plate, "plate.stl");
    control("radio1", "2");
    control("radio3", "0");
    start();
    pickPlate(1, 0);
    pickPlate(1, 1); // shares a vertex with the first edge
    EXPECT_EQ(fake::lastMessage(), "!The second edge must not touch the first.");
    pickPlate(1, 4);
    ASSERT_EQ(command->getSelection().size(), 4u);
    ASSERT_EQ(command->getCandidatesA().size(), 3u);
    run();
    EXPECT_EQ(command->getResultMessage(), "The holes were filled.");
    ASSERT_EQ(command->getHoles().size(), 4u); // the second side is a new hole
    EXPECT_NE(command->getHoles()[1], nullptr);
    EXPECT_NE(command->getHoles()[3], nullptr);
}

TEST_F(HoleFillerTest, FourVerticesOnOneHoleTurnTheStripThroughTheSingleEdge)
{
    // A hole of 3 x 2 cells: a loop of 10 vertices.
    open(repairfixture::plateWithHoles(9, 6, {{3, 2}, {4, 2}, {5, 2}, {3, 3}, {4, 3}, {5, 3}}), "plate.stl");
    control("radio1", "2");
    control("radio3", "1");
    start();
    const int h = 1;
    ASSERT_EQ(command->getHoles()[h]->getNumberOfVertices(), 10);
    for (const int position : {7, 0, 4, 3})
        pickPlate(h, position);
    // Arcs 0-3, 3-4, 4-7, 7-0: only the second is one edge, so the selection
    // turns to start there and the strip runs through it.
    std::vector<cmdoHoleFiller::Pair> turned{{h, 3}, {h, 4}, {h, 7}, {h, 0}};
    EXPECT_EQ(command->getSelection(), turned);
    ASSERT_EQ(command->getCandidatesA().size(), 3u);
    std::vector<std::int32_t> strip;
    command->getCandidatesA()[0]->getVertexIds(strip);
    std::vector<std::int32_t> expected;
    for (const int position : {3, 4, 7, 8, 9, 0}) {
        std::int32_t id = -1;
        command->getHoles()[h]->getVertexId(position, id);
        expected.push_back(id);
    }
    EXPECT_EQ(strip, expected);
    ASSERT_EQ(command->getCandidatesB().size(), 3u);

    // A fifth vertex is ignored; picking a chosen one again removes it.
    pickPlate(h, 5);
    EXPECT_EQ(command->getSelection().size(), 4u);
    pickPlate(h, 7);
    EXPECT_EQ(command->getSelection().size(), 3u);
}

TEST_F(HoleFillerTest, RefusedExecAndDirectionCodes)
{
    open(repairfixture::plateWithHoles(8, 6, {{2, 2}}), "plate.stl");
    start();
    command->Action("exec", "", false);
    EXPECT_EQ(fake::lastMessage(), "!Choose at least one hole.");
    EXPECT_FALSE(command->hasWorker());

    command->Action("updateParam", "method,2,5", false); // a bridge kind that does not exist
    command->Action("exec", "", false);
    EXPECT_EQ(fake::lastMessage(), "!Choose at least one hole."); // nothing new shown
    EXPECT_FALSE(command->hasWorker());

    command->Action("updateParam", "method,0,0", false);
    command->Action("updateParam", "useDir,true", false);
    command->Action("updateParam", "fillDir,0,3,4", false);
    EXPECT_DOUBLE_EQ(command->getFillDirection()[1], 0.6);
    EXPECT_DOUBLE_EQ(command->getFillDirection()[2], 0.8);
    command->Action("updateParam", "fillAxis,3", false); // no axis: the direction stays
    EXPECT_DOUBLE_EQ(command->getFillDirection()[2], 0.8);
    command->Action("updateParam", "fillAxis,0", false);
    EXPECT_EQ(control("fillDir"), "1.000,0.000,0.000");
    command->Action("updateParam", "fillDir,0,0,0", false);
    EXPECT_EQ(command->getFillDirection()[0], 0.0);
    command->Action("updateParam", "fillDir,a,b", false); // not three numbers
    EXPECT_EQ(command->getFillDirection()[0], 0.0);
}

} // namespace
