// The axis handle (arrow, rings, disk) and the box handle (six face arrows):
// which part a press takes and what a drag does to the transform or box.

#include "FakeWindow.h"

#include "frame/StageBaseCommand1.h"
#include "handles/StageAxisHandle.h"
#include "handles/StageBoxHandle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

class HandleOwner : public StageBaseCommand1 {
public:
    HandleOwner() : StageBaseCommand1(L"Handles", L"handles.html") { setName("Handles"); }
};

struct OwnerDeleter {
    void operator()(HandleOwner* command) const { command->release(); }
};

void press(stagefw::display::StageEventMove& event, const float point[3], float depth)
{
    event.reset();
    event.addHit(0, 0, depth, point);
    event.grab(point);
}

std::vector<stagefw::display::Shape>& list(const std::string& name)
{
    return fake::world().shapeLists[name];
}

float highestZ(const std::vector<stagefw::display::Shape>& shapes)
{
    float top = -1e30f;
    for (const auto& shape : shapes)
        for (const auto& r : shape.getTriangleArray())
            top = std::max(top, r.z);
    return top;
}

class HandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fake::reset();
        owner.reset(new HandleOwner());
    }
    void TearDown() override
    {
        axis.reset();
        box.reset();
        owner.reset();
    }
    std::unique_ptr<HandleOwner, OwnerDeleter> owner;
    std::unique_ptr<StageAxisHandle> axis;
    std::unique_ptr<StageBoxHandle> box;
};

TEST_F(HandleTest, AxisPressPrefersDiskThenTheLaterPart)
{
    axis = std::make_unique<StageAxisHandle>(owner.get());
    const float point[3] = {0, 0, 0};
    const struct {
        std::vector<std::pair<int, float>> hits;
        int expected;
    } cases[] = {{{}, 4}, {{{0, 0.5f}, {3, 0.9f}}, 3}, {{{0, 0.1f}, {1, 0.9f}}, 1}, {{{2, 0.5f}, {1, 0.2f}}, 2}};
    for (const auto& c : cases) {
        for (auto& event : axis->events)
            event->reset();
        for (const auto& [part, depth] : c.hits)
            press(*axis->events[static_cast<std::size_t>(part)], point, depth);
        axis->moveStart();
        EXPECT_EQ(axis->activePart, c.expected);
    }
}

TEST_F(HandleTest, AxisDragsMoveAlongZTurnAboutXAndMoveInThePlane)
{
    axis = std::make_unique<StageAxisHandle>(owner.get());
    const double origin[3] = {1, 2, 3};
    const double up[3] = {0, 0, 1};
    ASSERT_TRUE(axis->setAxis(origin, up));
    EXPECT_FALSE(axis->setAxis(origin, std::array<double, 3>{0, 0, 0}.data()));
    const float centre[3] = {50, 2, 3};
    // Arrow: along Z by (p - g) . Z.
    {
        const float grab[3] = {1, 2, 3.2f};
        const float motion[3] = {1, 2.3f, 3.7f};
        press(*axis->events[0], grab, 0.5f);
        axis->moveStart();
        Numerix::Matrix4 target = axis->transform;
        axis->moveMotion(motion, target);
        EXPECT_NEAR(target(2, 3), 3.5, 1e-6);
        EXPECT_EQ(target(1, 3), 2.0);
        axis->events[0]->setEndPoint(motion);
        axis->moveEnd();
        EXPECT_NEAR(axis->transform(2, 3), 3.5, 1e-6);
        EXPECT_EQ(axis->activePart, 4);
    }
    // U ring: a quarter turn about X takes Y onto Z.
    {
        const float grab[3] = {1, 2.2f, 3.5f};
        const float motion[3] = {1, 2, 3.7f};
        press(*axis->events[1], grab, 0.5f);
        axis->events[1]->setMotionPoints(motion, centre);
        axis->moveStart();
        axis->events[1]->setEndPoint(motion);
        axis->moveEnd();
        EXPECT_NEAR(axis->transform(2, 1), 1.0, 1e-6);
        EXPECT_NEAR(axis->transform(1, 2), -1.0, 1e-6);
        EXPECT_NEAR(axis->transform(2, 3), 3.5, 1e-6);
    }
    // Disk: in the handle's XY plane; the component along Z is dropped.
    {
        const Numerix::Matrix4 before = axis->transform;
        const float grab[3] = {1, 2, 3.5f};
        const float end[3] = {1.5f, 2.25f, 4.0f};
        press(*axis->events[3], grab, 0.5f);
        axis->moveStart();
        // A release without motion changes nothing.
        axis->events[3]->setEndPoint(grab);
        axis->moveEnd();
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(axis->transform(r, 3), before(r, 3));
        press(*axis->events[3], grab, 0.5f);
        axis->moveStart();
        axis->events[3]->setEndPoint(end);
        axis->moveEnd();
        // X is still (1, 0, 0); Y is now (0, 0, 1).
        EXPECT_NEAR(axis->transform(0, 3), 1.5, 1e-6);
        EXPECT_NEAR(axis->transform(2, 3), 4.0, 1e-6);
        EXPECT_NEAR(axis->transform(1, 3), 2.0, 1e-6);
    }
    // An end without a press changes nothing.
    for (auto& event : axis->events)
        event->reset();
    axis->moveStart();
    const Numerix::Matrix4 before = axis->transform;
    axis->moveEnd();
    EXPECT_EQ(axis->transform(0, 3), before(0, 3));
}

TEST_F(HandleTest, AxisArrowIsShorterWithoutRingsAndSetShownRedrawsOnChange)
{
    axis = std::make_unique<StageAxisHandle>(owner.get());
    axis->arrowShape.headLength = 0.08;
    axis->draw();
    EXPECT_NEAR(highestZ(list("AxisHandle_Arrow")), 0.48f, 1e-5f);
    EXPECT_FALSE(list("AxisHandle_U_Turus").empty());
    EXPECT_TRUE(list("AxisHandle_Arrow").front().getOption() & 16);
    axis->drawRings = false;
    axis->draw();
    EXPECT_NEAR(highestZ(list("AxisHandle_Arrow")), 0.4f, 1e-5f);
    EXPECT_TRUE(list("AxisHandle_U_Turus").empty());
    list("AxisHandle_Arrow").clear();
    axis->setShown(true);
    EXPECT_TRUE(list("AxisHandle_Arrow").empty());
    axis->setShown(false);
    axis->setShown(true);
    EXPECT_FALSE(list("AxisHandle_Arrow").empty());
}

TEST_F(HandleTest, BoxFacesStayWithinLimitsAndNeverPassTheOppositeFace)
{
    box = std::make_unique<StageBoxHandle>(owner.get());
    const struct {
        int face;
        float grab, end; // along the face's axis
        bool limited;
        double expected;
    } cases[] = {
        {0, 0, 15, false, 10},   // minimum X past the maximum: flat
        {0, 0, -20, false, -20}, // no limits: anywhere below
        {0, 0, -20, true, -5},   // limits stop it
        {4, 10, -3, false, 0},   // maximum Y below the minimum: flat
        {5, 10, 30, true, 15},   // maximum Z stops at the limit
        {5, 10, 12, true, 12},
        {1, 0, 0, false, 0},     // release without motion
    };
    for (const auto& c : cases) {
        std::fill(box->boxMinimum, box->boxMinimum + 3, 0.0);
        std::fill(box->boxMaximum, box->boxMaximum + 3, 10.0);
        if (c.limited) {
            box->limits = std::make_unique<BoxLimits>();
            std::fill(box->limits->minimum, box->limits->minimum + 3, -5.0);
            std::fill(box->limits->maximum, box->limits->maximum + 3, 15.0);
        } else {
            box->limits.reset();
        }
        for (auto& event : box->events)
            event->reset();
        const int a = c.face % 3;
        float grab[3] = {5, 5, 5};
        float end[3] = {5, 5, 5};
        grab[a] = c.grab;
        end[a] = c.end;
        press(*box->events[static_cast<std::size_t>(c.face)], grab, 0.5f);
        box->startDrag();
        ASSERT_EQ(box->activeFace, c.face);
        box->events[static_cast<std::size_t>(c.face)]->setEndPoint(end);
        box->endDrag();
        const double* moved = c.face < 3 ? box->boxMinimum : box->boxMaximum;
        EXPECT_DOUBLE_EQ(moved[a], c.expected) << c.face << " " << c.end;
        EXPECT_EQ(box->activeFace, -1);
        // The other faces keep their place.
        for (int k = 0; k < 3; ++k) {
            if (k == a)
                continue;
            EXPECT_EQ(box->boxMinimum[k], 0.0);
            EXPECT_EQ(box->boxMaximum[k], 10.0);
        }
    }
}

TEST_F(HandleTest, BoxGlyphsStandOnTheirCornersAndFollowTheDrag)
{
    box = std::make_unique<StageBoxHandle>(owner.get());
    box->shown = false;
    box->draw();
    EXPECT_TRUE(list("BoxHandle_Min_X").empty());
    box->shown = true;
    std::fill(box->boxMinimum, box->boxMinimum + 3, -1.0);
    std::fill(box->boxMaximum, box->boxMaximum + 3, 2.0);
    box->draw();
    for (int f = 0; f < 6; ++f) {
        const auto& shapes = list(StageBoxHandle::listNames[f]);
        ASSERT_FALSE(shapes.empty()) << f;
        EXPECT_EQ(shapes.front().handleOrigin[0], f < 3 ? -1.0f : 2.0f);
    }
    const float grab[3] = {0, -1, 0};
    const float motion[3] = {0, 0.5f, 0};
    press(*box->events[1], grab, 0.5f);
    box->startDrag();
    box->moveMotion(motion);
    EXPECT_DOUBLE_EQ(box->workingMinimum[1], 0.5);
    EXPECT_EQ(list("BoxHandle_Min_Z").front().handleOrigin[1], 0.5f);
    EXPECT_EQ(list("BoxHandle_Max_Z").front().handleOrigin[1], 2.0f);
    EXPECT_EQ(box->boxMinimum[1], -1.0);
}

} // namespace
