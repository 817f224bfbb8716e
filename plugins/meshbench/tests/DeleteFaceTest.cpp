// Face deletion without a window: the box choice and its reverse, the
// refusals, page codes, and how a run's end is judged (done, stopped,
// failed) for the editing commands.

#include "FakeWindow.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "commands/RunOutcome.h"
#include "commands/cmdoDeleteFace.h"
#include "frame/ProgressScope.h"
#include "history/ModelHistory.h"

#include <facetta/PolyHedronI.h>
#include <facetta/PolyProgressManagerI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/PointT.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

// Three unit boxes along x, at 0, 3 and 6.
std::string threeBoxes()
{
    return testmesh::cubeStl(1, 1, 1, 0.0) + testmesh::cubeStl(1, 1, 1, 3.0) + testmesh::cubeStl(1, 1, 1, 6.0);
}

// Effective faces with a corner inside the box (the boxes of the fixture
// are apart, so a face touching the query box has a corner in it).
int facesTouching(const double lo[3], const double hi[3])
{
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    std::vector<std::int32_t> faces;
    mesh->getAllIdOfFace(faces);
    int count = 0;
    for (std::int32_t f : faces) {
        Facetta::PolygonFaceS face;
        mesh->getPolygonFace(f, face);
        bool touching = false;
        for (int k = 0; k < 3; ++k) {
            Numerix::PointT<double, 3> p;
            mesh->getCoordinatesOfPoint(face[k], p);
            bool inside = true;
            for (int a = 0; a < 3; ++a)
                inside = inside && p[a] >= lo[a] && p[a] <= hi[a];
            touching = touching || inside;
        }
        count += touching ? 1 : 0;
    }
    return count;
}

class DeleteFaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        ASSERT_TRUE(testsupport::openModel(testmesh::write("boxes.stl", threeBoxes()).string()));
        original_ = meshbench::currentModel();
        command_ = static_cast<cmdoDeleteFace*>(createCommandObject("DeleteFace"));
        ASSERT_NE(command_, nullptr);
    }

    void TearDown() override { command_->release(); }

    void page(const std::string& control, const std::string& value)
    {
        std::lock_guard<std::mutex> lock(fake::world().mutex);
        fake::world().controls[control] = value;
    }

    void openTab(const std::string& tab)
    {
        page("activeTab", tab);
        page("fn:getTab", tab);
        page("fn:validateTextBox", "true");
        command_->Action("init", "", false);
        ASSERT_EQ(command_->currentTab(), tab);
    }

    void run()
    {
        command_->Action("exec", "", false);
        fake::pump(*command_, [] { return fake::countPosted("#current.init") > 0; });
    }

    cmdoDeleteFace* command_ = nullptr;
    Ioxen::CDAOPolyHedronI* original_ = nullptr;
};

TEST_F(DeleteFaceTest, BoxChoiceDeletesTheFacesTouchingItOrWithReverseThoseOutside)
{
    const double lo[3] = {-0.5, -0.5, -0.5};
    const double hi[3] = {1.5, 1.5, 1.5};
    const double all[3][2] = {{-100, 100}, {-100, 100}, {-100, 100}};
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        if (reverse) {
            TearDown();
            SetUp();
        }
        page("reverse-chk", reverse ? "true" : "false");
        openTab("tab2");
        // The initial box is the model's: every face.
        EXPECT_EQ(command_->boxFaces().size(), reverse ? 0u : 36u);
        command_->Action("updateParam", "changeValue,x,-0.5,1.5", false);
        command_->Action("updateParam", "changeValue,y,-0.5,1.5", false);
        command_->Action("updateParam", "changeValue,z,-0.5,1.5", false);
        EXPECT_EQ(command_->boxFaces().size(), reverse ? 24u : 12u);
        EXPECT_FALSE(fake::world().shapeLists["DeleteFace"].empty());
        run();
        ASSERT_EQ(testsupport::historySize(), 2);
        const double allLo[3] = {all[0][0], all[1][0], all[2][0]};
        const double allHi[3] = {all[0][1], all[1][1], all[2][1]};
        const int touching = facesTouching(lo, hi);
        const int total = facesTouching(allLo, allHi);
        if (reverse) {
            EXPECT_EQ(touching, 12);
            EXPECT_EQ(total, 12); // none left outside the box
        } else {
            EXPECT_EQ(touching, 0);
            EXPECT_EQ(total, 24);
        }
        // Slots stay; the deleted faces' vertices too.
        EXPECT_EQ(meshbench::currentModel()->GetPolyHedron()->getNumberOfFaceSlots(), 36);
        EXPECT_EQ(fake::lastMessage(), "The faces were deleted.");
    }
}

TEST_F(DeleteFaceTest, PickedFacesOnTheFirstTabAreDeleted)
{
    openTab("tab1");
    command_->Action("locate", "0,0,0:0,0,0:0", false);
    const std::size_t chosen = command_->getCurrentSelectionSize();
    ASSERT_GT(chosen, 0u);
    EXPECT_FALSE(fake::world().shapeLists["DeleteFace"].empty());
    run();
    ASSERT_EQ(testsupport::historySize(), 2);
    EXPECT_EQ(testsupport::currentFaces(), 36 - static_cast<int>(chosen));
    EXPECT_FALSE(meshbench::currentModel()->GetPolyHedron()->isEffectiveFace(0));
}

TEST_F(DeleteFaceTest, OverlapChoiceTakesOnlyThePlateLyingOnTheBox)
{
    // A thin plate lying just above the top of a box.
    fake::reset();
    std::string stl = testmesh::cubeStl(1, 1, 1);
    std::string plate = testmesh::cubeStl(1, 1, 0.01);
    // Lift the plate by 1.001 in z: rewrite its vertex lines.
    std::istringstream in(plate);
    std::ostringstream lifted;
    for (std::string line; std::getline(in, line);) {
        double x = 0, y = 0, z = 0;
        if (std::sscanf(line.c_str(), " vertex %lf %lf %lf", &x, &y, &z) == 3)
            lifted << "   vertex " << x << " " << y << " " << z + 1.001 << "\n";
        else
            lifted << line << "\n";
    }
    ASSERT_TRUE(testsupport::openModel(testmesh::write("plate.stl", stl + lifted.str()).string()));
    command_->release();
    command_ = static_cast<cmdoDeleteFace*>(createCommandObject("DeleteFace"));
    openTab("tab3");
    // Face 12 is the plate's first (its bottom).
    command_->Action("locate", "0,0,0:0,0,0:12", false);
    const std::size_t chosen = command_->getCurrentSelectionSize();
    ASSERT_GT(chosen, 0u);
    run();
    ASSERT_EQ(testsupport::historySize(), 2);
    // The box keeps all its faces.
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    for (std::int32_t f = 0; f < 12; ++f)
        EXPECT_TRUE(mesh->isEffectiveFace(f)) << f;
    EXPECT_EQ(testsupport::currentFaces(), 24 - static_cast<int>(chosen));
}

TEST_F(DeleteFaceTest, RefusalsAndWarningsStartNoRun)
{
    openTab("tab1");
    command_->Action("exec", "", false);
    EXPECT_FALSE(command_->hasWorker());
    EXPECT_EQ(fake::lastMessage(), "!Choose the faces to delete.");

    openTab("tab2");
    command_->Action("updateParam", "changeValue,x,20,30", false);
    EXPECT_TRUE(command_->boxFaces().empty());
    command_->Action("exec", "", false);
    EXPECT_FALSE(command_->hasWorker());
    EXPECT_EQ(fake::lastMessage(), "!No face touches the box.");

    // Minimum above maximum: a warning and no face, or every face reversed.
    command_->Action("updateParam", "changeValue,x,5,1", false);
    EXPECT_EQ(fake::lastMessage(), "?The box minimum is larger than its maximum.");
    EXPECT_TRUE(command_->boxFaces().empty());
    page("reverse-chk", "true");
    command_->Action("updateParam", "reverse,true", false);
    EXPECT_EQ(command_->boxFaces().size(), 36u);
    EXPECT_EQ(testsupport::historySize(), 1);
}

TEST_F(DeleteFaceTest, PageCodesChangeTheBoxAndTheFirstReverseAfterInitIsSilent)
{
    openTab("tab2");
    command_->Action("updateParam", "changeValue,y,-2,", false);
    EXPECT_DOUBLE_EQ(command_->box()[1], -2.0);
    EXPECT_DOUBLE_EQ(command_->box()[4], 0.0); // an empty maximum field reads 0
    command_->Action("updateParam", "caretC,zMax-val,0.5,0.25", false);
    EXPECT_DOUBLE_EQ(command_->box()[5], 0.75);
    command_->Action("updateParam", "caretG,0.5,0.25", false);
    EXPECT_DOUBLE_EQ(command_->overlapThreshold(), 0.75);
    command_->Action("updateParam", "changeTab,tab1", false);
    EXPECT_TRUE(fake::world().shapeLists["DeleteFace_BOX"].empty());

    const std::size_t before = fake::world().messages.size();
    command_->Action("updateParam", "reverse", false);
    EXPECT_EQ(fake::world().messages.size(), before);
    command_->Action("updateParam", "reverse", false);
    EXPECT_EQ(fake::lastMessage(), "There is no selection to invert.");
    command_->Action("updateParam", "undo", false);
    EXPECT_EQ(fake::lastMessage(), "There is no earlier selection.");
}

TEST_F(DeleteFaceTest, ANewModelResetsTheBoxEvenAtTheAddressOfTheOldOne)
{
    openTab("tab2");
    command_->Action("term", "", false);
    EXPECT_DOUBLE_EQ(command_->box()[3], 7.0);
    ASSERT_TRUE(testsupport::openModel(testmesh::write("big.stl", testmesh::cubeStl(20, 20, 20)).string()));
    command_->Action("init", "", false);
    EXPECT_DOUBLE_EQ(command_->box()[3], 20.0);
    EXPECT_EQ(command_->boxFaces().size(), 12u);
}

TEST_F(DeleteFaceTest, StoppedRunReportsTheStopNotSuccess)
{
    openTab("tab2");
    command_->Action("exec", "", false);
    fake::world().stopRequested = true;
    fake::pump(*command_, [] { return fake::countPosted("#current.init") > 0; });
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(meshbench::currentModel(), original_);
    EXPECT_EQ(fake::lastMessage(), "The deletion was stopped. The model is unchanged.");
}

// A run's end judged by the shared rule: done only when the copy entered the
// history.
class JudgedCommand : public StageBaseCommand1 {
public:
    enum class Mode { Finish, Stop, Throw };
    explicit JudgedCommand(Mode mode) : StageBaseCommand1(L"Judged", L""), mode_(mode)
    {
        setName("Judged");
        progressManager = new StageProgressManagerI("Judged", &previewQueue);
    }
    void inProgress(const std::string&) override
    {
        failed_ = false;
        workingModel = Ioxen::CreateDAOPolyHedron(*meshbench::currentModel());
        workerThread = std::thread([this] {
            meshbench::runWorkerBody(*this, getName(), [this] {
                workingModel->GetPolyHedron()->deleteFace(0, false, nullptr, true);
                if (mode_ == Mode::Throw)
                    throw std::runtime_error("broken step");
                if (mode_ == Mode::Stop)
                    fake::world().stopRequested = true;
            });
        });
    }
    void workerException(const std::string& argument) override
    {
        failed_ = true;
        StageBaseCommand1::workerException(argument);
    }
    void endProgress() override { outcome = meshbench::endRunAndJudge(*this, failed_); }
    meshbench::RunOutcome outcome = meshbench::RunOutcome::Failed;

protected:
    ~JudgedCommand() override
    {
        if (workerThread.joinable())
            workerThread.join();
        delete progressManager;
    }

private:
    Mode mode_;
    bool failed_ = false;
};

TEST(RunOutcomeTest, OnlyACopyInTheHistoryCountsAsDone)
{
    const struct {
        JudgedCommand::Mode mode;
        meshbench::RunOutcome outcome;
        int history;
    } cases[] = {{JudgedCommand::Mode::Finish, meshbench::RunOutcome::Entered, 2},
                 {JudgedCommand::Mode::Stop, meshbench::RunOutcome::Stopped, 1},
                 {JudgedCommand::Mode::Throw, meshbench::RunOutcome::Failed, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        fake::reset();
        ASSERT_TRUE(testsupport::openModel(testmesh::write("cube.stl", testmesh::cubeStl(1, 1, 1)).string()));
        auto* command = new JudgedCommand(c.mode);
        command->Action("exec", "", false);
        fake::pump(*command, [] { return fake::countPosted("#current.init") > 0; });
        EXPECT_EQ(command->outcome, c.outcome);
        EXPECT_EQ(testsupport::historySize(), c.history);
        command->release();
    }
}

} // namespace
