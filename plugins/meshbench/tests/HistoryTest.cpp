// The history buffer, the capacity rule and the preview mode.

#include "FakeWindow.h"

#include "history/HistoryBuffer.h"
#include "history/HistoryCapacity.h"
#include "history/ModelHistory.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryCapacityTest, SevenTenthsOfMemoryOverProcessUseBetweenTwoAndTwenty)
{
    constexpr std::uint64_t GiB = 1ull << 30;
    const struct {
        std::uint64_t total, used;
        int expected;
    } cases[] = {{16 * GiB, 1 * GiB, 11}, {64 * GiB, 1 * GiB, 20}, {4 * GiB, 2 * GiB, 2}, {16 * GiB, 0, 2},
                 {10 * GiB, 1 * GiB, 7}};
    for (const auto& c : cases)
        EXPECT_EQ(meshbench::historyCapacity(c.total, c.used), c.expected) << c.total << " " << c.used;
}

struct Counted {
    explicit Counted(int v) : value(v) { ++alive; }
    ~Counted() { --alive; }
    int value;
    static int alive;
};
int Counted::alive = 0;

std::vector<int> values(const HistoryBuffer<Counted>& history)
{
    std::vector<int> out;
    for (const Counted* entry : history.entries)
        out.push_back(entry != nullptr ? entry->value : -1);
    return out;
}

TEST(HistoryBufferTest, FullBufferDropsOldestAndPushAfterUndoDropsRedoTail)
{
    {
        HistoryBuffer<Counted> history;
        for (int i = 1; i <= 4; ++i)
            history.push(new Counted(i));
        EXPECT_EQ(values(history), (std::vector<int>{2, 3, 4}));
        EXPECT_EQ(history.index, 2);
        EXPECT_EQ(Counted::alive, 3);

        history.index = 0; // two undos
        history.push(new Counted(5));
        EXPECT_EQ(values(history), (std::vector<int>{2, 5}));
        EXPECT_EQ(history.index, 1);
        EXPECT_EQ(Counted::alive, 2);

        history.reset(2, 5);
        EXPECT_EQ(history.capacity, 5);
        history.reset(1);
        EXPECT_EQ(history.index, -1);
        EXPECT_EQ(Counted::alive, 0);
    }
    EXPECT_EQ(Counted::alive, 0);
}

TEST(PreviewModeTest, EnteringAddsOneTemporaryEntryAndLeavingRestoresTheStates)
{
    fake::reset();
    meshbench::ModelHistory& models = meshbench::modelHistory();
    meshbench::DisplayDataHistory& display = meshbench::displayDataHistory();
    models.reset(2, 3);
    display.reset(2, 3);
    for (int i = 0; i < 3; ++i) {
        models.push(nullptr);
        display.push(new LoadSTLpm());
    }
    ASSERT_EQ(models.size(), 3);
    meshbench::setPreviewMode(1, false, true);
    meshbench::setPreviewMode(1, false, true); // a second time adds nothing
    EXPECT_EQ(models.capacity, 4);
    EXPECT_EQ(models.size(), 4);
    EXPECT_EQ(models.index, 3);
    EXPECT_EQ(display.size(), 4);
    EXPECT_TRUE(fake::world().viewMode & 0x800);
    EXPECT_TRUE(meshbench::inPreviewMode());

    meshbench::setPreviewMode(0, false, true);
    EXPECT_EQ(models.capacity, 3);
    EXPECT_EQ(models.size(), 3);
    EXPECT_EQ(models.index, 2);
    EXPECT_EQ(display.size(), 3);
    EXPECT_FALSE(fake::world().viewMode & 0x800);
    EXPECT_FALSE(meshbench::inPreviewMode());
    meshbench::resetHistories(1);
}

TEST(UndoRedoLetterTest, LetterFollowsIndexAndSize)
{
    fake::reset();
    meshbench::ModelHistory& models = meshbench::modelHistory();
    auto* a = reinterpret_cast<Ioxen::CDAOPolyHedronI*>(0x10);
    EXPECT_EQ(meshbench::undoRedoLetter(), 'N');
    models.entries = {a};
    models.index = 0;
    EXPECT_EQ(meshbench::undoRedoLetter(), 'N');
    models.entries = {a, a};
    models.index = 1;
    EXPECT_EQ(meshbench::undoRedoLetter(), 'U');
    models.index = 0;
    EXPECT_EQ(meshbench::undoRedoLetter(), 'R');
    models.entries = {a, a, a};
    models.index = 1;
    EXPECT_EQ(meshbench::undoRedoLetter(), 'W');
    models.entries.clear();
    models.index = -1;
}

} // namespace
