// The shared drag listener: hit bookkeeping, grab and the drag points.
#include <glyphport/StageEventMove.h>

#include <gtest/gtest.h>

#include <limits>

namespace {

using stagefw::display::StageEventMove;

TEST(StageEventMove, StartsEmptyWithCurrentOwner)
{
    StageEventMove move(L"handles");
    EXPECT_EQ(move.getOwnerList(), L"handles");
    EXPECT_EQ(move.getTargetPlugin(), L"#current");
    EXPECT_EQ(move.getTargetObject(), L"#current");
    EXPECT_FALSE(move.isNamedTarget());
    EXPECT_TRUE(move.hasNoHits());
    EXPECT_FALSE(move.hasHits());
    EXPECT_EQ(move.getGrabDepth(), std::numeric_limits<float>::max());
    for (const auto* point : {&move.getGrabPoint(), &move.getCurrentPoint(), &move.getViewCenterPoint(),
                              &move.getEndPoint()})
        EXPECT_EQ(*point, (std::array<float, 3>{0, 0, 0}));
}

TEST(StageEventMove, GrabTakesSortedHitsOverAndResetEmptiesBoth)
{
    StageEventMove move(L"handles");
    const float a[3] = {1, 2, 3}, b[3] = {4, 5, 6}, c[3] = {7, 8, 9};
    move.addHit(2, 5, 0.7f, a);
    move.addHit(0, 1, 0.2f, b);
    move.addHit(1, 3, 0.5f, c);
    move.sortHits();
    ASSERT_EQ(move.getHits().size(), 3u);
    EXPECT_EQ(move.getHits()[0].shapeIndex, 0);
    EXPECT_EQ(move.getHits()[0].elementIndex, 1);
    EXPECT_EQ(move.getHits()[1].depth, 0.5f);
    EXPECT_EQ(move.getHits()[2].point[2], 3.0f);

    const float start[3] = {-1, 0, 1};
    move.grab(start);
    EXPECT_EQ(move.getGrabDepth(), 0.2f);
    EXPECT_EQ(move.getGrabPoint(), (std::array<float, 3>{-1, 0, 1}));

    // A new hit test empties the hits but keeps the grab.
    move.clearHits();
    EXPECT_TRUE(move.hasNoHits());
    EXPECT_EQ(move.getGrabbedHits().size(), 3u);

    const float p[3] = {1, 1, 1}, v[3] = {2, 2, 2}, e[3] = {3, 3, 3};
    move.setMotionPoints(p, v);
    move.setEndPoint(e);
    EXPECT_EQ(move.getCurrentPoint(), (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(move.getViewCenterPoint(), (std::array<float, 3>{2, 2, 2}));
    EXPECT_EQ(move.getEndPoint(), (std::array<float, 3>{3, 3, 3}));

    move.addHit(0, 0, 0.1f, a);
    move.reset();
    EXPECT_TRUE(move.hasNoHits());
    EXPECT_TRUE(move.getGrabbedHits().empty());
    EXPECT_EQ(move.getGrabDepth(), std::numeric_limits<float>::max());
}

TEST(StageEventMove, WatchedListIsTheNamedSceneList)
{
    StageEventMove move(L"drag-shapes");
    auto& list = move.getShapeList();
    // Without the display the list is the caller's own and starts empty.
    EXPECT_TRUE(list.empty());
}

} // namespace
