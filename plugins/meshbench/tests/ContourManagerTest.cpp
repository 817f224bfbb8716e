// Level lists, colour stops and the bounds of the contour manager.

#include "base/StageContourManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::unique_ptr<ContourManagerI> makeManager()
{
    return std::unique_ptr<ContourManagerI>(createContourManager());
}

std::vector<double> levelsOf(ContourManagerI& manager)
{
    std::vector<double> out;
    return manager.getLevels(out);
}

TEST(ContourManagerTest, RebuiltLevelsStartAtMinimumEndAtMaximumAndMergeNearEnds)
{
    const struct {
        double min, max, base, pitch;
        std::vector<double> expected;
    } cases[] = {
        {0.0, 10.0, 0.0, 2.0, {0, 2, 4, 6, 8, 10}},
        {0.5, 3.5, 0.0, 1.0, {0.5, 1, 2, 3, 3.5}},
        {0.0, 10.005, 0.0, 2.0, {0, 2, 4, 6, 8, 10.005}},
        {0.0, 1.0, 0.0, 1.0, {0, 1}},
        {0.0, 10.0, 0.0, 10.0, {0, 10}},
        // Below the base the grid continues: -3 is a level, and no level
        // above a negative maximum is made.
        {-5.0, 5.0, 1.0, 4.0, {-5, -3, 1, 5}},
        {-5.0, -2.5, 0.0, 1.0, {-5, -4, -3, -2.5}},
        {2.0, 9.0, 0.5, 0.0, {2, 9}},
    };
    for (const auto& c : cases) {
        auto manager = makeManager();
        ASSERT_TRUE(manager->setLevels({c.min, c.max}));
        ASSERT_TRUE(manager->setBaseValue(c.base));
        ASSERT_TRUE(manager->setPitch(c.pitch)) << c.pitch;
        const auto levels = levelsOf(*manager);
        ASSERT_EQ(levels.size(), c.expected.size()) << c.min << " " << c.max << " " << c.pitch;
        for (std::size_t i = 0; i < levels.size(); ++i)
            EXPECT_DOUBLE_EQ(levels[i], c.expected[i]) << i;
        EXPECT_EQ(manager->getMinimum(), c.min);
        EXPECT_EQ(manager->getMaximum(), c.max);
        EXPECT_EQ(manager->getLevelCount(), static_cast<int>(c.expected.size()));
    }
}

TEST(ContourManagerTest, InvalidInputsAreRefusedAndChangeNothing)
{
    auto manager = makeManager();
    EXPECT_FALSE(manager->setPitch(1.0));
    EXPECT_FALSE(manager->setBaseValue(1.0));
    EXPECT_FALSE(manager->setLevels({}));
    EXPECT_FALSE(manager->setLevels({1, 3, 2}));
    EXPECT_EQ(manager->getLevelCount(), 0);
    EXPECT_TRUE(manager->setLevels({1, 1, 2}));

    ASSERT_TRUE(manager->setLevels({0, 10}));
    EXPECT_FALSE(manager->setPitch(-1.0));
    EXPECT_FALSE(manager->setPitch(10.5));
    EXPECT_EQ(levelsOf(*manager), (std::vector<double>{0, 10}));

    EXPECT_FALSE(manager->setFractionA(1.5));
    EXPECT_TRUE(manager->setFractionA(1.0));
    EXPECT_FALSE(manager->setFractionB(-0.1));
    EXPECT_DOUBLE_EQ(manager->getFractionB(), 0.7);
    EXPECT_FALSE(manager->setFractionPair(0.5, 2.0));
    double first = -1, second = -1;
    manager->getFractionPair(first, second);
    EXPECT_EQ(first, 0.0);
    EXPECT_EQ(second, 0.2);
    EXPECT_EQ(manager->getFormat(), "%.2E");
}

TEST(ContourManagerTest, LevelListAboveTheCapIsRefusedAndKeepsTheOldList)
{
    auto manager = makeManager();
    ASSERT_TRUE(manager->setLevels({0, 1e6}));
    // About 1e9 levels: within the int range, far above the cap.
    EXPECT_FALSE(manager->setPitch(1e-3));
    EXPECT_EQ(levelsOf(*manager), (std::vector<double>{0, 1e6}));
    ASSERT_TRUE(manager->setPitch(10.0));
    EXPECT_EQ(manager->getLevelCount(), 100001);
    // A pitch so tiny that the quotients leave the int range gives just the ends.
    ASSERT_TRUE(manager->setLevels({0, 1}));
    ASSERT_TRUE(manager->setPitch(1e-300));
    EXPECT_EQ(levelsOf(*manager), (std::vector<double>{0, 1}));
}

TEST(ContourManagerTest, EmptyManagerHasDefinedValues)
{
    auto manager = makeManager();
    EXPECT_EQ(manager->getMinimum(), 0.0);
    EXPECT_EQ(manager->getMaximum(), 0.0);
    float color[3] = {0.5f, 0.5f, 0.5f};
    EXPECT_EQ(manager->getColor(color, 3.0), 0);
    EXPECT_EQ(color[0], 0.0f);
    EXPECT_EQ(color[1], 0.0f);
    EXPECT_EQ(color[2], 0.0f);
}

TEST(ContourManagerTest, ColorsInterpolateBetweenStopsAndClampAtTheEnds)
{
    auto manager = makeManager();
    const float blue[3] = {0, 0, 1};
    const float red[3] = {1, 0, 0};
    const float green[3] = {0, 1, 0};
    manager->setColor(1.0, green);
    manager->setColor(0.0, blue);
    manager->setColor(1.0, red); // replaces the stop at 1
    const struct {
        double value;
        float r, g, b;
    } cases[] = {{0.25, 0.25f, 0, 0.75f}, {-3, 0, 0, 1}, {0, 0, 0, 1}, {1, 1, 0, 0}, {7, 1, 0, 0}, {0.5, 0.5f, 0, 0.5f}};
    for (const auto& c : cases) {
        float color[3];
        manager->getColor(color, c.value);
        EXPECT_FLOAT_EQ(color[0], c.r) << c.value;
        EXPECT_FLOAT_EQ(color[1], c.g) << c.value;
        EXPECT_FLOAT_EQ(color[2], c.b) << c.value;
    }
    // A middle stop is hit exactly and splits the interpolation.
    manager->setColor(0.5, green);
    float color[3];
    manager->getColor(color, 0.5);
    EXPECT_EQ(color[1], 1.0f);
    manager->getColor(color, 0.75);
    EXPECT_FLOAT_EQ(color[0], 0.5f);
    EXPECT_FLOAT_EQ(color[1], 0.5f);
    manager->clearColors();
    manager->getColor(color, 0.75);
    EXPECT_EQ(color[0] + color[1] + color[2], 0.0f);
}

} // namespace
