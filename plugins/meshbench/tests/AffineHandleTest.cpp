// The affine handle: its glyph lists, which part a press takes, and the
// move, rotation and scale a drag gives.

#include "FakeWindow.h"

#include "frame/StageBaseCommand1.h"
#include "handles/StageAffineHandle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

class HandleCommand : public StageBaseCommand1 {
public:
    HandleCommand() : StageBaseCommand1(L"Handle", L"handle.html") { setName("Handle"); }
    const std::vector<std::string>& lists() const { return shapeListNames; }
};

struct CommandDeleter {
    void operator()(HandleCommand* command) const { command->release(); }
};

class AffineHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        command.reset(new HandleCommand());
        handle = std::make_unique<StageAffineHandle>(command.get());
    }
    void TearDown() override
    {
        handle.reset();
        command.reset();
    }
    std::vector<stagefw::display::Shape>& list(const std::string& name) { return fake::world().shapeLists[name]; }
    // A press that hits the part at the point with the depth.
    void press(AffinePart part, const float point[3], float depth)
    {
        auto& event = *handle->events[static_cast<std::size_t>(part)];
        event.reset();
        event.addHit(0, 0, depth, point);
        event.grab(point);
    }
    std::unique_ptr<HandleCommand, CommandDeleter> command;
    std::unique_ptr<StageAffineHandle> handle;
};

TEST_F(AffineHandleTest, ListensOnNinePartsAndRegistersItsElevenLists)
{
    int added = 0;
    for (const auto& call : fake::world().listenerCalls)
        added += call.first == "move+" ? 1 : 0;
    EXPECT_EQ(added, 9);
    EXPECT_EQ(command->lists().size(), 11u);
    EXPECT_EQ(command->lists().back(), "move_shape");
    handle->pickable[4] = false;
    ASSERT_TRUE(handle->activate());
    EXPECT_FALSE(handle->events[4].has_value());
    handle.reset();
    int removed = 0;
    for (const auto& call : fake::world().listenerCalls)
        removed += call.first == "move-" ? 1 : 0;
    EXPECT_EQ(removed, 9);
}

TEST_F(AffineHandleTest, DrawShowsArrowsAndRingsOrScaleGlyphsAnchoredAtTheOrigin)
{
    handle->draw();
    for (const char* name : StageAffineHandle::partListNames)
        EXPECT_TRUE(list(name).empty()) << name;
    handle->shown = true;
    handle->setOrigin(1, 2, 3);
    for (int p = 0; p < 9; ++p) {
        auto& shapes = list(StageAffineHandle::partListNames[p]);
        EXPECT_EQ(shapes.empty(), p >= 6) << p;
        for (const auto& shape : shapes) {
            EXPECT_TRUE(shape.getOption() & 16);
            EXPECT_EQ(shape.handleOrigin[2], 3.0f);
        }
    }
    // Three label lines and letters, not anchored.
    EXPECT_EQ(list("afnhdl_support_shape").size(), 6u);
    EXPECT_FALSE(list("afnhdl_support_shape")[0].getOption() & 16);

    handle->mode = 1;
    handle->draw();
    for (int p = 0; p < 9; ++p)
        EXPECT_EQ(list(StageAffineHandle::partListNames[p]).empty(), p < 6) << p;
    handle->arrowLength = handle->arrowShape.headLength;
    handle->draw();
    for (int p = 6; p < 9; ++p)
        EXPECT_TRUE(list(StageAffineHandle::partListNames[p]).empty()) << p;
}

TEST_F(AffineHandleTest, PressTakesTheNearestPartAndTheLowerOneOnEqualDepth)
{
    const float point[3] = {1, 0, 0};
    const struct {
        std::vector<std::pair<AffinePart, float>> hits;
        AffinePart expected;
    } cases[] = {{{}, kAffineNone}, {{{4, 0.5f}, {1, 0.5f}}, 1}, {{{2, 0.5f}, {7, 0.25f}}, 7}, {{{5, 0.3f}}, 5}};
    for (const auto& c : cases) {
        for (auto& event : handle->events)
            event->reset();
        for (const auto& [part, depth] : c.hits)
            press(part, point, depth);
        handle->moveStart();
        EXPECT_EQ(handle->activePart, c.expected);
    }
    // A press on nothing: motion gives part 9 and 0; the end changes nothing.
    for (auto& event : handle->events)
        event->reset();
    handle->moveStart();
    AffinePart part = 0;
    double value = 1.0;
    handle->moveMotion(false, part, value);
    EXPECT_EQ(part, kAffineNone);
    EXPECT_EQ(value, 0.0);
    handle->moveEnd(false, part, value);
    EXPECT_EQ(handle->transform(0, 3), 0.0);
}

TEST_F(AffineHandleTest, DragsMoveRotateAndScaleByTheDraggedAmount)
{
    handle->shown = true;
    const float centre[3] = {1, 1, 10};
    const struct {
        AffinePart part;
        float grab[3], motion[3], end[3];
        double motionValue, endValue;
    } cases[] = {
        // Move along X: (p - g) . X.
        {0, {5, 1, 0}, {7, 4, 0}, {8.5f, 1, 2}, 2.0, 3.5},
        // Rotate about Z through the origin (1, 1, 0): a quarter turn anticlockwise.
        {5, {6, 1, 0}, {1, 6, 0}, {1, 6, 0}, std::acos(-1.0) / 2, std::acos(-1.0) / 2},
        // Scale along Y: (p - g) . Y / 10 + 1, never below 1e-5.
        {7, {1, 5, 0}, {1, 10, 0}, {1, -25, 0}, 1.5, 1e-5},
        // A release without motion moves by nothing.
        {1, {1, 5, 0}, {1, 5, 0}, {1, 5, 0}, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        handle->transform = Numerix::Matrix4();
        handle->setOrigin(1, 1, 0);
        const Numerix::Matrix4 before = handle->transform;
        press(c.part, c.grab, 0.5f);
        handle->moveStart();
        ASSERT_EQ(handle->activePart, c.part);
        auto& event = *handle->events[static_cast<std::size_t>(c.part)];
        event.setMotionPoints(c.motion, centre);
        AffinePart part = kAffineNone;
        double value = -1.0;
        handle->moveMotion(true, part, value); // a later motion is queued
        EXPECT_EQ(value, -1.0);
        handle->moveMotion(false, part, value);
        EXPECT_EQ(part, c.part);
        EXPECT_NEAR(value, c.motionValue, 1e-9) << c.part;
        EXPECT_FALSE(list("move_shape").empty());
        event.setEndPoint(c.end);
        handle->moveEnd(false, part, value);
        EXPECT_NEAR(value, c.endValue, 1e-9) << c.part;
        EXPECT_TRUE(list("move_shape").empty());
        EXPECT_TRUE(event.getGrabbedHits().empty());
        if (c.part == 0) {
            EXPECT_NEAR(handle->transform(0, 3), before(0, 3) + 3.5, 1e-12);
        } else if (c.part == 5) {
            // X turned onto Y; the origin stays.
            EXPECT_NEAR(handle->transform(1, 0), 1.0, 1e-12);
            EXPECT_NEAR(handle->transform(0, 0), 0.0, 1e-12);
            EXPECT_EQ(handle->transform(0, 3), before(0, 3));
        } else {
            for (int r = 0; r < 4; ++r)
                for (int k = 0; k < 4; ++k)
                    EXPECT_EQ(handle->transform(r, k), before(r, k)) << c.part;
        }
    }
}

} // namespace
