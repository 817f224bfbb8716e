// Shell deletion and orientation inversion without a window: the shell grid,
// the threshold choice and its messages, runs, stops and the choice being
// fixed while a worker runs.

#include "FakeWindow.h"
#include "RepairFixture.h"
#include "TestMeshes.h"
#include "TestSupport.h"

#include "commands/MessageText.h"
#include "commands/cmdoDeleteShell.h"
#include "commands/cmdoInvert.h"
#include "history/ModelHistory.h"

#include <basekit/ListRootNode.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyShellI.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <numerix/PointT.h>

#include <gtest/gtest.h>

#include <algorithm>

extern "C" Actionhub* createCommandObject(const char* name);

namespace {

int shellCountOfCurrent()
{
    std::vector<Facetta::PolyShellI*> shells;
    meshbench::currentModel()->GetPolyHedron()->getShells(shells);
    const int count = static_cast<int>(shells.size());
    for (Facetta::PolyShellI* shell : shells)
        delete shell;
    return count;
}

// Signed volume of the current mesh from its faces (divergence theorem).
double signedVolume()
{
    Facetta::PolyHedronI* mesh = meshbench::currentModel()->GetPolyHedron();
    std::vector<std::int32_t> faces;
    mesh->getAllIdOfFace(faces);
    double volume = 0.0;
    for (std::int32_t f : faces) {
        Facetta::PolygonFaceS face;
        mesh->getPolygonFace(f, face);
        Numerix::PointT<double, 3> p[3];
        for (int k = 0; k < 3; ++k)
            mesh->getCoordinatesOfPoint(face[k], p[k]);
        volume += (p[0][0] * (p[1][1] * p[2][2] - p[1][2] * p[2][1]) - p[0][1] * (p[1][0] * p[2][2] - p[1][2] * p[2][0]) +
                   p[0][2] * (p[1][0] * p[2][1] - p[1][1] * p[2][0])) /
                  6.0;
    }
    return volume;
}

class ShellCommandsTest : public ::testing::Test {
protected:
    template <typename Command>
    Command* start(const std::string& name, const std::string& stl)
    {
        fake::reset();
        EXPECT_TRUE(testsupport::openModel(testmesh::write("shells.stl", stl).string()));
        original_ = meshbench::currentModel();
        auto* command = static_cast<Command*>(createCommandObject(name.c_str()));
        EXPECT_NE(command, nullptr);
        command->Action("init", "", false);
        return command;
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

    void finish(StageBaseCommand1& command)
    {
        {
            std::lock_guard<std::mutex> lock(fake::world().mutex);
            fake::world().posted.clear();
        }
        fake::pump(command, [] { return fake::countPosted("#current.init") > 0; });
    }

    Ioxen::CDAOPolyHedronI* original_ = nullptr;
};

TEST(MessageTextTest, TheNumberIsPutInWithoutFormattingTheText)
{
    const struct {
        const char* text;
        long long value;
        const char* expected;
    } cases[] = {{"fewer than %d faces", 12, "fewer than 12 faces"},
                 {"%s and %n stay, %d goes", 3, "%s and %n stay, 3 goes"},
                 {"no place", 5, "no place 5"},
                 {"", 7, "7"}};
    for (const auto& c : cases)
        EXPECT_EQ(meshbench::withNumber(c.text, c.value), c.expected);
}

TEST_F(ShellCommandsTest, DeleteShellByThresholdRemovesTheSmallShellOnly)
{
    repairfixture::BrokenModelFacts facts;
    const std::string stl = repairfixture::asciiStl(repairfixture::brokenModel(&facts));
    auto* command = start<cmdoDeleteShell>("DeleteShell", stl);
    const int before = shellCountOfCurrent();
    ASSERT_EQ(command->shellCount(), static_cast<std::size_t>(before));
    // The grid lists the shells by face count, largest first.
    const auto& rows = command->grid().getChildren();
    ASSERT_EQ(rows.size(), command->shellCount());
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_GE(std::stoi(rows[i - 1]->getData(1)), std::stoi(rows[i]->getData(1)));
    EXPECT_EQ(control("faceNum"), std::to_string(std::stoi(rows.front()->getData(1))));

    page("faceNum", "5"); // only the tetrahedron has fewer
    command->Action("updateParam", "select", false);
    ASSERT_EQ(command->selectedShells().size(), 1u);
    EXPECT_EQ(fake::lastMessage(), "The shells with fewer than 5 faces are selected.");
    command->Action("exec", "", false);
    // The choice is fixed while the worker runs.
    page("faceNum", "100000");
    command->Action("updateParam", "select", false);
    EXPECT_EQ(command->selectedShells().size(), 1u);
    finish(*command);
    EXPECT_EQ(testsupport::historySize(), 2);
    EXPECT_EQ(shellCountOfCurrent(), before - 1);
    EXPECT_EQ(fake::lastMessage(), "The shells were deleted.");
    // Re-listed from the new model, nothing chosen.
    EXPECT_EQ(command->shellCount(), static_cast<std::size_t>(before - 1));
    EXPECT_TRUE(command->selectedShells().empty());
    command->release();
}

TEST_F(ShellCommandsTest, DeleteShellWarnsWhenNothingIsBelowAndRefusesAnEmptyChoice)
{
    auto* command = start<cmdoDeleteShell>("DeleteShell", testmesh::cubeStl(1, 1, 1));
    EXPECT_EQ(control("faceNum"), "12");
    command->Action("updateParam", "select", false);
    EXPECT_TRUE(command->selectedShells().empty());
    EXPECT_EQ(fake::lastMessage(), "?No shell has fewer than 12 faces.");
    command->Action("updateParam", "changeTab", false);
    command->Action("exec", "", false);
    EXPECT_FALSE(command->hasWorker());
    EXPECT_EQ(fake::lastMessage(), "!Choose the shells to delete.");
    // A threshold above every count chooses all, and the header box follows.
    page("faceNum", "13");
    command->Action("updateParam", "apply", false);
    EXPECT_EQ(command->selectedShells().size(), 1u);
    EXPECT_EQ(fake::world().scriptCalls.back(), "checkGridHeaderSelect()");
    command->release();
}

TEST_F(ShellCommandsTest, PicksToggleTheShellAndTheColourTabWithoutColoursTogglesAll)
{
    auto* command =
        start<cmdoDeleteShell>("DeleteShell", testmesh::cubeStl(1, 1, 1) + testmesh::cubeStl(1, 1, 1, 3.0));
    ASSERT_EQ(command->shellCount(), 2u);
    const std::string pick = "0,0,0:0,0,0:0";
    command->Action("locate", pick, false);
    ASSERT_EQ(command->selectedShells().size(), 1u);
    const int shell = *command->selectedShells().begin();
    EXPECT_NE(std::find(command->shellFaces(static_cast<std::size_t>(shell)).begin(),
                        command->shellFaces(static_cast<std::size_t>(shell)).end(), 0),
              command->shellFaces(static_cast<std::size_t>(shell)).end());
    EXPECT_FALSE(fake::world().shapeLists["DeleteShell"].empty());
    command->Action("locate", pick, false);
    EXPECT_TRUE(command->selectedShells().empty());
    command->Action("locate", "1,2:3", false); // not a pick: nothing changes
    EXPECT_TRUE(command->selectedShells().empty());

    // A model without face colours: a pick on the colour tab takes every
    // shell, the next one none.
    page("activeTab", "tab2");
    command->Action("locate", pick, false);
    EXPECT_EQ(command->selectedShells().size(), 2u);
    command->Action("locate", pick, false);
    EXPECT_TRUE(command->selectedShells().empty());
    command->release();
}

TEST_F(ShellCommandsTest, DeleteShellStoppedKeepsTheModelAndSaysSo)
{
    auto* command =
        start<cmdoDeleteShell>("DeleteShell", testmesh::cubeStl(1, 1, 1) + testmesh::cubeStl(1, 1, 1, 3.0));
    page("faceNum", "13");
    command->Action("updateParam", "select", false);
    command->Action("exec", "", false);
    fake::world().stopRequested = true;
    finish(*command);
    EXPECT_EQ(testsupport::historySize(), 1);
    EXPECT_EQ(meshbench::currentModel(), original_);
    EXPECT_EQ(fake::lastMessage(), "The deletion was stopped. The model is unchanged.");
    command->release();
}

TEST_F(ShellCommandsTest, InvertFlipsTheSignedVolumeOfTheChosenShellsAndUndoRestoresIt)
{
    auto* command =
        start<cmdoInvert>("Invert", testmesh::cubeStl(1, 1, 1) + testmesh::cubeStl(2, 2, 2, 3.0));
    const double before = signedVolume();
    ASSERT_NEAR(std::abs(before), 9.0, 1e-9);
    EXPECT_EQ(command->runStatus(), 1);
    // Only the unit cube: tick its row.
    int unit = -1;
    for (std::size_t s = 0; s < command->shellCount(); ++s)
        if (command->shellFaces(s).size() == 12 && unit < 0) {
            Numerix::PointT<double, 3> p;
            Facetta::PolygonFaceS face;
            meshbench::currentModel()->GetPolyHedron()->getPolygonFace(command->shellFaces(s)[0], face);
            meshbench::currentModel()->GetPolyHedron()->getCoordinatesOfPoint(face[0], p);
            if (p[0] < 2.0)
                unit = static_cast<int>(s);
        }
    ASSERT_GE(unit, 0);
    command->Action("checkNodeItem", "#grid1,false,0,0,0," + std::to_string(unit), false);
    ASSERT_EQ(command->selectedShells().size(), 1u);
    command->Action("exec", "", false);
    EXPECT_EQ(command->runStatus(), -1);
    finish(*command);
    EXPECT_EQ(command->runStatus(), 0);
    EXPECT_EQ(fake::lastMessage(), "The shells were inverted.");
    // The unit cube's volume changes sign: 8 - 1 instead of 8 + 1.
    EXPECT_NEAR(signedVolume(), before > 0 ? 7.0 : -7.0, 1e-9);
    PolygonTestUndo("", false);
    EXPECT_NEAR(signedVolume(), before, 1e-9);
    PolygonTestRedo("", false);
    EXPECT_NEAR(std::abs(signedVolume()), 7.0, 1e-9);

    // A second run starts without the first one's verdict; stopped, it says so.
    command->Action("checkNodeItem", "#grid1,false,0,0,0,0", false);
    command->Action("exec", "", false);
    EXPECT_EQ(command->runStatus(), -1);
    fake::world().stopRequested = true;
    finish(*command);
    EXPECT_EQ(command->runStatus(), 256);
    EXPECT_EQ(fake::lastMessage(), "The inversion was stopped. The model is unchanged.");
    EXPECT_EQ(testsupport::historySize(), 2);
    command->release();
}

} // namespace
