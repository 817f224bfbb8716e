// Display history: pushing, trimming, undo/redo stepping, the temporary entry
// of live previews, the shared capacity rule and the view mode of parts.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "material/StanderdMaterialSelector.h"
#include "model/BaseDraw.h"
#include "model/ElementContainerIF.h"
#include "model/DisplayPartStack.h"
#include "model/HistoryCapacity.h"
#include "model/ModelDisplayData.h"
#include "model/PartDraw.h"
#include "model/ScopedStopwatch.h"

// Defined with the display's exports.
extern "C" void initDisplayHistory(int mode);

namespace {

// A part that notes its own destruction.
class Probe : public BaseDraw {
public:
    Probe(int id, std::vector<int>& gone) : id(id), gone(gone) {}
    ~Probe() override { gone.push_back(id); }
    bool prepareDrawing() override { return false; }
    void setViewportSize(int, int) override {}
    int id;
    std::vector<int>& gone;
};

int idOf(BaseDraw* part)
{
    return part ? static_cast<Probe*>(part)->id : 0;
}

std::vector<int> ids(const DisplayPartStack& stack)
{
    std::vector<int> out;
    for (BaseDraw* p : stack.parts)
        out.push_back(idOf(p));
    return out;
}

} // namespace

TEST(DisplayPartStackTest, PushTrimsTheOldestAtTheLimitAndTheRedoTail)
{
    std::vector<int> gone;
    DisplayPartStack stack;
    for (int i = 1; i <= 3; ++i)
        stack.push(new Probe(i, gone));
    EXPECT_EQ(ids(stack), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stack.index, 2);
    EXPECT_TRUE(gone.empty());
    stack.push(new Probe(4, gone));
    EXPECT_EQ(ids(stack), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(gone, std::vector<int>{1});

    stack.undo();
    stack.undo();
    EXPECT_EQ(idOf(stack.current()), 2);
    stack.push(new Probe(5, gone));
    EXPECT_EQ(ids(stack), (std::vector<int>{2, 5}));
    EXPECT_EQ(gone, (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(idOf(stack.previous()), 2);
    EXPECT_EQ(stack.byHistoryType(0), stack.current());
    EXPECT_EQ(stack.byHistoryType(1), stack.previous());
}

TEST(DisplayPartStackTest, UndoAndRedoStepWithinTheEntries)
{
    std::vector<int> gone;
    DisplayPartStack stack;
    EXPECT_FALSE(stack.canUndo());
    EXPECT_FALSE(stack.canRedo());
    EXPECT_EQ(stack.current(), nullptr);
    stack.undo();
    EXPECT_EQ(stack.index, -1);
    for (int i = 1; i <= 3; ++i)
        stack.push(new Probe(i, gone));
    // (step, current after it, can undo, can redo)
    struct Step {
        char op;
        int current;
        bool canUndo, canRedo;
    } steps[] = {{'u', 2, true, true},  {'u', 1, false, true}, {'u', 1, false, true},
                 {'r', 2, true, true},  {'r', 3, true, false}, {'r', 3, true, false}};
    for (const Step& s : steps) {
        if (s.op == 'u')
            stack.undo();
        else
            stack.redo();
        EXPECT_EQ(idOf(stack.current()), s.current);
        EXPECT_EQ(stack.canUndo(), s.canUndo);
        EXPECT_EQ(stack.canRedo(), s.canRedo);
    }
    EXPECT_TRUE(gone.empty());
}

TEST(DisplayPartStackTest, TemporaryEntryHoldsOneMoreAndIsDroppedWithoutRelease)
{
    std::vector<int> gone;
    DisplayPartStack stack;
    for (int i = 1; i <= 3; ++i)
        stack.push(new Probe(i, gone));
    EXPECT_EQ(stack.dropTemporary(), -1);
    EXPECT_EQ(stack.openTemporary(), 0);
    EXPECT_EQ(stack.openTemporary(), -1);
    EXPECT_EQ(stack.limit, 4);
    EXPECT_EQ(ids(stack), (std::vector<int>{1, 2, 3, 0}));
    Probe* live = new Probe(9, gone);
    EXPECT_EQ(stack.replaceCurrent(live), nullptr);
    EXPECT_EQ(stack.dropTemporary(), 0);
    EXPECT_EQ(ids(stack), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stack.index, 2);
    EXPECT_EQ(stack.limit, 3);
    EXPECT_TRUE(gone.empty()); // the caller disposes of the dropped part
    delete live;
}

TEST(DisplayPartStackTest, ResetReleasesThroughTheReleaserAndTakesTheSharedCapacity)
{
    std::vector<int> gone, released;
    DisplayPartStack stack;
    stack.releaser = [&](BaseDraw* p) {
        released.push_back(idOf(p));
        delete p;
    };
    stack.push(new Probe(1, gone));
    stack.push(nullptr);
    stack.push(new Probe(2, gone));
    stack.setExtraPart(new Probe(7, gone));
    std::vector<int> visited;
    stack.forEachPart([&](BaseDraw* p) { visited.push_back(idOf(p)); });
    EXPECT_EQ(visited, (std::vector<int>{1, 2, 7}));

    stack.reset(5, 9);
    EXPECT_EQ(stack.parts.size(), 3u);
    EXPECT_EQ(stack.limit, 3);
    stack.reset(2, 11);
    EXPECT_EQ(stack.capacity, 11);
    EXPECT_EQ(stack.limit, 11);
    stack.reset(1, 0);
    EXPECT_TRUE(stack.parts.empty());
    EXPECT_EQ(stack.index, -1);
    EXPECT_EQ(released, (std::vector<int>{1, 2}));
    stack.setExtraPart(nullptr);
    EXPECT_EQ(released, (std::vector<int>{1, 2, 7}));
}

TEST(HistoryCapacityTest, SevenTenthsOfMemoryOverUsageBetweenTwoAndTwenty)
{
    const std::uint64_t GiB = 1ull << 30;
    struct Case {
        std::uint64_t total, used;
        int capacity;
        std::string line;
    } cases[] = {
        {16 * GiB, 1 * GiB, 11, "#undo buffer size = [16384][1024](11)(11)\n"},
        {16 * GiB, 8 * GiB, 2, "#undo buffer size = [16384][8192](1)(2)\n"},
        {64 * GiB, 1 * GiB, 20, "#undo buffer size = [65536][1024](44)(20)\n"},
        {16 * GiB, 0, 2, "#undo buffer size = [16384][0](-2147483648)(2)\n"},
        {1ull << 62, 1, 2, "#undo buffer size = [0][0](-2147483648)(2)\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        const int capacity = historyCapacityFromMemory(c.total, c.used);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(capacity, c.capacity);
        if (c.total < (1ull << 40)) {
            EXPECT_EQ(out, c.line);
        }
    }
}

TEST(HistoryCapacityTest, TheDisplayHistoryTakesTheValueOthersRead)
{
    testing::internal::CaptureStdout();
    initDisplayHistory(2);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out.rfind("#undo buffer size = [", 0), 0u);
    EXPECT_EQ(displayPartStack().capacity, getUndoCapacity(0));
    EXPECT_EQ(displayPartStack().limit, sharedHistoryCapacity());
    EXPECT_GE(sharedHistoryCapacity(), 2);
    EXPECT_LE(sharedHistoryCapacity(), 20);
    // Reading it again measures nothing.
    testing::internal::CaptureStdout();
    getUndoCapacity(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    initDisplayHistory(1);
}

TEST(PartDrawTest, TemporaryViewModesAreSavedOnceAndRestored)
{
    struct Case {
        std::vector<int> modes;
        int viewMode, saved;
    } cases[] = {
        {{-1}, 0x4123, 0x4121},
        {{-1, -1, -2}, 0x4121, -1},
        {{-3}, 0x4121, 0x4121},
        {{-2}, 0x4121, -1},
        {{-1, 0x8}, 0x8, 0x8},
        {{-1, 0x8, -2}, 0x8, -1},
        {{0x4001}, 0x4001, -1},
    };
    for (const Case& c : cases) {
        PartDraw part;
        for (int m : c.modes)
            part.update(m);
        EXPECT_EQ(part.viewMode, c.viewMode);
        EXPECT_EQ(part.savedViewMode, c.saved);
    }
}

// Live previews replace the temporary entry; the commit drops it and pushes,
// leaving the history as if only the commit had been pushed.
TEST(DisplayDataHistoryTest, PreviewsThenCommitEndLikeTheCommitAlone)
{
    DisplayPartStack stack;
    auto install = [&](int flags, int mode) {
        if (!prepareHistoryForDisplayData(stack, flags))
            return static_cast<PartDraw*>(nullptr);
        auto* part = new PartDraw();
        installDisplayPart(stack, part, flags, mode, true);
        return part;
    };
    PartDraw* first = install(0x14, 0x4121);
    first->update(0x4003);
    install(0x2, 0);
    PartDraw* second = install(0x2, 0);
    EXPECT_EQ(stack.parts.size(), 2u);
    EXPECT_EQ(stack.current(), second);
    EXPECT_EQ(stack.limit, 4);
    EXPECT_EQ(second->viewMode, 0x4003); // follows the part below
    PartDraw* committed = install(0x5, 0);
    EXPECT_EQ(stack.parts, (std::vector<BaseDraw*>{first, committed}));
    EXPECT_EQ(stack.limit, 3);
    EXPECT_EQ(stack.index, 1);

    // Drop only: no open entry, nothing changes.
    EXPECT_EQ(install(0x8, 0), nullptr);
    EXPECT_EQ(stack.parts.size(), 2u);
    // The extra part leaves the entries alone.
    PartDraw* extra = install(0x21, 0x7);
    EXPECT_EQ(stack.extraPart, extra);
    EXPECT_EQ(stack.parts.size(), 2u);
    EXPECT_EQ(extra->viewMode, 0x4003);
}

namespace {

// A container that only reports what it is.
class FakeContainer : public DrawTools::ElementContainerIF {
public:
    FakeContainer(bool lead, DrawTools::MaterialSelectorIF* own) : lead(lead) { selector = own; }
    bool createBuffers() override { return false; }
    bool deleteBuffers() override { return false; }
    DrawTools::BoundingBox getBounds() const override { return {}; }
    void setBounds(const DrawTools::BoundingBox&) override {}
    bool init(const unsigned*, int) override { return true; }
    bool draw(int, int, const unsigned*) override { return true; }
    bool finish(const unsigned*) override { return true; }
    std::uint64_t getCount() const override { return 1; }
    bool isLead() const override { return lead; }
    bool lead;
};

} // namespace

// The lead container is drawn alone in the first step and the background is
// painted over it before the rest; without the colour bit every container
// is drawn with a standard selector instead of its own.
TEST(PartDrawTest, DrawStepsDrawTheLeadAloneAndChooseSelectorsByTheColourBit)
{
    DrawTools::StanderdMaterialSelector own;
    struct Call {
        DrawTools::ElementContainerIF* container;
        bool ownSelector;
    };
    std::vector<Call> calls;
    int backgrounds = 0;
    const ContainerDrawFunction savedDraw = containerDrawFunction();
    const std::function<void()> savedBackground = backgroundPainter();
    containerDrawFunction() = [&](int, DrawTools::ElementContainerIF* c, DrawTools::MaterialSelectorIF* s,
                                  const unsigned*) { calls.push_back({c, s == &own}); };
    backgroundPainter() = [&] {
        ++backgrounds;
        calls.push_back({nullptr, false});
    };
    for (int viewMode : {0x4121, 0x0121}) {
        calls.clear();
        backgrounds = 0;
        PartDraw part;
        part.viewMode = viewMode;
        part.stepBudget = 1000;
        auto* lead = new FakeContainer(true, nullptr);
        auto* a = new FakeContainer(false, &own);
        auto* b = new FakeContainer(false, &own);
        for (auto* c : {b, lead, a})
            part.addContainer(c);
        part.drawOrder = {{lead, -3.4028235e38f, nullptr}, {a, 1, &own}, {b, 2, &own}};
        PartDraw::sortDrawOrder(part.drawOrder);
        EXPECT_TRUE(part.drawStep());
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].container, lead);
        EXPECT_FALSE(part.drawStep());
        ASSERT_EQ(calls.size(), 4u);
        EXPECT_EQ(calls[1].container, nullptr); // the background, once
        EXPECT_EQ(backgrounds, 1);
        EXPECT_EQ(calls[2].container, a);
        EXPECT_EQ(calls[3].container, b);
        EXPECT_EQ(calls[2].ownSelector, (viewMode & 0x4000) != 0);
        EXPECT_EQ(calls[3].ownSelector, (viewMode & 0x4000) != 0);
    }
    containerDrawFunction() = savedDraw;
    backgroundPainter() = savedBackground;
}

TEST(ScopedStopwatchTest, PrintsNameSecondsAndUnitOnce)
{
    testing::internal::CaptureStdout();
    {
        ScopedStopwatch watch("build DrawContainer");
        watch.report();
    }
    const std::string out = testing::internal::GetCapturedStdout();
    const char* pattern = "build DrawContainer:[0-9]+\\.[0-9][0-9][0-9][0-9][0-9][0-9]\\( - \\) sec\n";
    EXPECT_TRUE(testing::internal::RE::FullMatch(out, pattern)) << out;
}
