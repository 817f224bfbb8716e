// A command's run on its worker: finished, stopped, failing; the progress
// it reports; undo and redo over the states it adds.

#include "FakeWindow.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "frame/ProgressScope.h"
#include "frame/StageBaseCommand1.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

enum class Behaviour { Finish, PollUntilStop, Throw };

// A command whose worker deletes one face of its copy, then finishes, keeps
// polling the stop request, or throws.
class TestCommand : public StageBaseCommand1 {
public:
    explicit TestCommand(Behaviour behaviour) : StageBaseCommand1(L"TestRun", L""), behaviour_(behaviour)
    {
        setName("TestRun");
        progressManager = new StageProgressManagerI("TestRun", &previewQueue);
    }

    void inProgress(const std::string&) override
    {
        workingModel = Ioxen::CreateDAOPolyHedron(*meshbench::currentModel());
        progressManager->updateProgress(1);
        workerThread = std::thread([this] {
            stopped_ = meshbench::runWorkerBody(*this, getName(), [this] { work(); });
        });
    }

    bool stopped() const { return stopped_; }

protected:
    ~TestCommand() override
    {
        if (workerThread.joinable())
            workerThread.join();
        delete progressManager;
    }

private:
    void work()
    {
        Facetta::PolyProgressManagerI* sink = Facetta::getPolyProgressManager();
        workingModel->GetPolyHedron()->deleteFace(0, false, nullptr, true);
        sink->updateProgress(50);
        if (behaviour_ == Behaviour::Throw)
            throw std::runtime_error("broken operation");
        while (behaviour_ == Behaviour::PollUntilStop) {
            sink->checkCancel(true);
            std::this_thread::yield();
        }
        sink->updateProgress(100);
    }

    Behaviour behaviour_;
    bool stopped_ = false;
};

bool progressSeen(int value)
{
    std::lock_guard<std::mutex> lock(fake::world().mutex);
    const auto& p = fake::world().progress;
    return std::find(p.begin(), p.end(), value) != p.end();
}

class WorkerRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        ASSERT_TRUE(testsupport::openModel(testmesh::write("cube.stl", testmesh::cubeStl(1, 2, 3)).string()));
        original_ = meshbench::currentModel();
        ASSERT_EQ(testsupport::currentFaces(), 12);
    }

    // Runs "exec" and the events of the run until the command is set up again.
    void run(StageBaseCommand1& command, const std::function<void()>& whileRunning = {})
    {
        command.Action("exec", "", false);
        if (whileRunning)
            whileRunning();
        fake::pump(command, [] { return fake::countPosted("#current.init") > 0; });
    }

    Ioxen::CDAOPolyHedronI* original_ = nullptr;
};

TEST_F(WorkerRunTest, FinishedRunBecomesANewStateThatUndoAndRedoStepOver)
{
    auto* command = new TestCommand(Behaviour::Finish);
    run(*command);
    EXPECT_EQ(testsupport::historySize(), 2);
    EXPECT_EQ(testsupport::currentFaces(), 11);
    EXPECT_NE(meshbench::currentModel(), original_);
    EXPECT_EQ(fake::world().undoLetter, "");
    CheckUndoRedoMode("", false);
    EXPECT_EQ(fake::world().undoLetter, "U");
    EXPECT_TRUE(meshbench::isCurrentModelModified());
    EXPECT_TRUE(progressSeen(1));
    EXPECT_TRUE(progressSeen(50));

    PolygonTestUndo("", false);
    EXPECT_EQ(meshbench::currentModel(), original_);
    EXPECT_EQ(testsupport::currentFaces(), 12);
    EXPECT_EQ(fake::world().undoLetter, "R");
    PolygonTestRedo("", false);
    EXPECT_EQ(testsupport::currentFaces(), 11);
    EXPECT_EQ(fake::world().undoLetter, "U");
    command->release();
}

TEST_F(WorkerRunTest, StoppedRunEndsCleanlyAndLeavesModelAndHistoryAsTheyWere)
{
    auto* command = new TestCommand(Behaviour::PollUntilStop);
    run(*command, [&] {
        fake::pump(*command, [] { return progressSeen(50); });
        fake::world().stopRequested = true;
    });
    EXPECT_TRUE(command->stopped());
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(meshbench::currentModel(), original_);
    EXPECT_EQ(testsupport::currentFaces(), 12);
    EXPECT_FALSE(command->hasWorker());
    EXPECT_EQ(command->getWorkingModel(), nullptr);
    EXPECT_TRUE(fake::world().boxes.empty());
    EXPECT_FALSE(fake::world().stopRequested);
    command->release();
}

TEST_F(WorkerRunTest, ThrowingWorkerReportsFailureAndKeepsTheModel)
{
    auto* command = new TestCommand(Behaviour::Throw);
    run(*command);
    ASSERT_EQ(fake::world().boxes.size(), 1u);
    EXPECT_EQ(fake::world().boxes[0], "The command failed unexpectedly.");
    EXPECT_EQ(fake::countPosted("#current.workerException", "3"), 1);
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(meshbench::currentModel(), original_);
    EXPECT_EQ(testsupport::currentFaces(), 12);
    EXPECT_EQ(command->getWorkingModel(), nullptr);
    command->release();
}

TEST_F(WorkerRunTest, SecondExecWhileRunningIsIgnored)
{
    auto* command = new TestCommand(Behaviour::PollUntilStop);
    run(*command, [&] {
        fake::pump(*command, [] { return progressSeen(50); });
        command->Action("exec", "", false); // ignored: one worker per command
        fake::world().stopRequested = true;
    });
    EXPECT_EQ(fake::countPosted("TestRun.startProgress"), 1);
    EXPECT_EQ(testsupport::historySize(), 1);
    command->release();
}

TEST_F(WorkerRunTest, ExceptionTestCommandReportsEachKind)
{
    const struct {
        const char* argument;
        const char* kind;
    } cases[] = {{"memory", "0"}, {"structure", "1"}, {"nothing", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        fake::reset();
        ASSERT_TRUE(testsupport::openModel(testmesh::write("cube.stl", testmesh::cubeStl(1, 1, 1)).string()));
        Actionhub* command = createCommandObject("ExceptionTest");
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->getName(), "ExceptionTest");
        command->Action("exec", c.argument, false);
        fake::pump(*command, [] { return fake::countPosted("#current.init") > 0; });
        EXPECT_EQ(fake::countPosted("#current.workerException", c.kind ? c.kind : "*"), c.kind ? 1 : 0);
        EXPECT_EQ(fake::world().boxes.size(), c.kind ? 1u : 0u);
        EXPECT_EQ(testsupport::historySize(), 1);
        command->release();
    }
}

} // namespace
