// Pick and region listeners: registration with the display, hit order and
// the region type rule.

#include "FakeWindow.h"

#include "events/StageEventPick.h"
#include "events/StageEventRegion.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using stagefw::display::StageEventLine;
using stagefw::display::StageEventPick;
using stagefw::display::StageEventRegion;

class DisplayEventTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
};

TEST_F(DisplayEventTest, PickEventRegistersForItsLifetimeAndOrdersHitsByDepth)
{
    const void* address = nullptr;
    {
        StageEventPick pick(L"marks", L"Meshbench", L"!ErrorList");
        address = static_cast<stagefw::display::StageEventPickIF*>(&pick);
        EXPECT_TRUE(pick.isNamedTarget());
        EXPECT_TRUE(pick.hasNoHits());
        // A list nothing was drawn into gives no shapes.
        EXPECT_TRUE(pick.getShapeList().empty());
        const float a[3] = {1, 2, 3};
        const float b[3] = {4, 5, 6};
        const float c[3] = {7, 8, 9};
        pick.addHit(0, 5, 0.75f, a);
        pick.addHit(3, 1, 0.25f, b);
        pick.addHit(2, 2, 0.5f, c);
        pick.sortHits();
        ASSERT_EQ(pick.getHits().size(), 3u);
        EXPECT_EQ(pick.getHits()[0].shapeIndex, 3);
        EXPECT_EQ(pick.getHits()[0].elementIndex, 1);
        EXPECT_EQ(pick.getHits()[0].point[2], 6.0f);
        EXPECT_EQ(pick.getHits()[1].depth, 0.5f);
        EXPECT_EQ(pick.getHits()[2].shapeIndex, 0);
        pick.reset();
        EXPECT_TRUE(pick.hasNoHits());
        StageEventPick own(L"marks", L"Meshbench", L"Cut");
        EXPECT_FALSE(own.isNamedTarget());
    }
    const auto& calls = fake::world().listenerCalls;
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0], std::make_pair(std::string("pick+"), address));
    EXPECT_EQ(calls[1].first, "pick+");
    EXPECT_EQ(calls[2].first, "pick-");
    EXPECT_EQ(calls[3], std::make_pair(std::string("pick-"), address));
}

TEST_F(DisplayEventTest, PickEventReadsTheNamedShapeList)
{
    fake::world().shapeLists["marks"].resize(2);
    StageEventPick pick(L"marks", L"Meshbench", L"Cut");
    EXPECT_EQ(pick.getShapeList().size(), 2u);
}

TEST_F(DisplayEventTest, RegionTypeStartsAtTheLowestAllowedBitAndFollowsSelectType)
{
    // Allowed bits, then a sequence of selectType calls with the type after each.
    const struct {
        int allowed;
        int initial;
        std::vector<std::pair<int, int>> steps;
    } cases[] = {
        {0x88, 8, {{0x80, 0x80}, {0x88, 0x80}, {0x08, 0x08}, {0, 0}}},
        {0x07, 1, {{0x06, 2}, {0x03, 2}, {0x04, 4}}},
        {0, 0, {{0x10, 0x10}}},
        {static_cast<int>(0x80000000u), static_cast<int>(0x80000000u), {{1, 1}}},
    };
    for (const auto& c : cases) {
        fake::reset();
        StageEventRegion region("Cut", c.allowed);
        EXPECT_EQ(region.getCurrentType(), c.initial) << c.allowed;
        EXPECT_EQ(region.getActiveType(), c.initial);
        EXPECT_EQ(region.getAllowedTypes(), c.allowed);
        for (const auto& [types, expected] : c.steps) {
            region.selectType(types);
            EXPECT_EQ(region.getCurrentType(), expected) << c.allowed << " " << types;
        }
        // Every call enables the buttons of the allowed types, never the given ones.
        const auto& masks = fake::world().editButtonMasks;
        ASSERT_EQ(masks.size(), c.steps.size() + 1);
        for (int mask : masks)
            EXPECT_EQ(mask, c.allowed);
    }
}

TEST_F(DisplayEventTest, RegionEventTakesTheSingleRegionInputAndLeavesItOnDestruction)
{
    auto first = std::make_unique<StageEventRegion>("Cut", 3);
    EXPECT_EQ(fake::world().regionListener, first.get());
    EXPECT_EQ(first->getTargetPlugin(), "Meshbench");
    EXPECT_EQ(first->getTargetObject(), "Cut");
    auto line = std::make_unique<StageEventLine>("Section");
    EXPECT_EQ(fake::world().regionListener, static_cast<stagefw::display::StageEventRegionIF*>(line.get()));
    EXPECT_EQ(line->getAllowedTypes(), 4);
    EXPECT_EQ(line->getCurrentType(), 4);
    // Destroying the replaced event does not take the input from the new one.
    first.reset();
    EXPECT_EQ(fake::world().regionListener, static_cast<stagefw::display::StageEventRegionIF*>(line.get()));
    line.reset();
    EXPECT_EQ(fake::world().regionListener, nullptr);
}

TEST_F(DisplayEventTest, ClearEmptiesTheOutlineButKeepsTypesStateAndFurtherList)
{
    StageEventRegion region("Cut", 0x88);
    region.getNearPoints() = {1, 2, 3};
    region.getSurfacePoints() = {1, 2, 3};
    region.getFarPoints() = {1, 2, 3};
    region.getWindowPoints() = {10, 20};
    region.getResultList() = {4, 5};
    region.getIdLists() = {{1, 2, 3}, {4, 5, 6}};
    region.getAuxList() = {7};
    region.getFixedPointA()[0] = 9.0f;
    region.getInputState() = 2;
    region.setKeepOpen(1);
    region.setOption(3);
    region.setProjectionKind(1);
    region.getAddFlag() = 0;
    EXPECT_EQ(region.setCurrentType(0x80), 8);

    region.clear();
    EXPECT_TRUE(region.getNearPoints().empty());
    EXPECT_TRUE(region.getSurfacePoints().empty());
    EXPECT_TRUE(region.getFarPoints().empty());
    EXPECT_TRUE(region.getWindowPoints().empty());
    EXPECT_TRUE(region.getResultList().empty());
    EXPECT_TRUE(region.getIdLists().empty());
    EXPECT_EQ(region.getAddFlag(), 1);
    EXPECT_EQ(region.getAuxList(), std::vector<std::uint32_t>{7});
    EXPECT_EQ(region.getFixedPointA()[0], 9.0f);
    EXPECT_EQ(region.getInputState(), 2);
    EXPECT_EQ(region.getKeepOpen(), 1);
    EXPECT_EQ(region.getOption(), 3);
    EXPECT_EQ(region.getProjectionKind(), 1);
    EXPECT_EQ(region.getCurrentType(), 0x80);
}

} // namespace
