#include <numerix/AreaS.h>

#include <gtest/gtest.h>

using Numerix::AreaS;
using P = Numerix::PointT<double, 2>;

namespace {
struct Case {
    P p;
    bool inside;
};

void expectCases(const AreaS& area, std::initializer_list<Case> cases) {
    for (const Case& c : cases) EXPECT_EQ(area.contains(c.p), c.inside) << c.p[0] << ", " << c.p[1];
}
} // namespace

TEST(AreaS, SquareWithEdgesAndCorners) {
    AreaS area;
    ASSERT_TRUE(area.setArea({{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
    EXPECT_EQ(area.getSegments().size(), 4u);
    EXPECT_EQ(area.getBox(), (Numerix::AABBT<double, 2>({0, 0}, {2, 2})));
    // Lower ends count and upper ends do not: the bottom and left sides belong
    // to the area, the top and right sides do not.
    expectCases(area, {
        {{1, 1}, true},   {{3, 1}, false},  {{-1, 1}, false}, {{1, 3}, false},
        {{0, 1}, true},   {{2, 1}, false},  {{1, 0}, true},   {{1, 2}, false},
        {{0, 0}, true},   {{2, 0}, false},  {{2, 2}, false},  {{0, 2}, false},
    });
}

TEST(AreaS, OrientationDoesNotMatter) {
    AreaS cw;
    ASSERT_TRUE(cw.setArea({{0, 2}, {2, 2}, {2, 0}, {0, 0}}));
    expectCases(cw, {{{1, 1}, true}, {{3, 1}, false}, {{1, 1.999}, true}});
}

TEST(AreaS, ConcavePolygon) {
    // A "U": the notch between x = 1 and x = 2 above y = 1 is outside.
    AreaS area;
    ASSERT_TRUE(area.setArea({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}));
    expectCases(area, {
        {{0.5, 2}, true}, {{2.5, 2}, true}, {{1.5, 2}, false}, {{1.5, 0.5}, true},
        {{1.5, 1}, false},  // on the notch bottom (upper side of the solid part)
        {{1.5, 3}, false},  // inside the box, outside the shape
    });
}

TEST(AreaS, PolygonWithHole) {
    AreaS area;
    ASSERT_TRUE(area.setArea({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    ASSERT_TRUE(area.addArea({{1, 1}, {1, 3}, {3, 3}, {3, 1}})); // reversed: a hole
    expectCases(area, {{{0.5, 2}, true}, {{2, 2}, false}, {{3.5, 2}, true}, {{2, 0.5}, true}, {{2, 3.5}, true}});
}

TEST(AreaS, RefusesTooFewPointsAndEmptyAreaContainsNothing) {
    AreaS area;
    EXPECT_FALSE(area.contains(P(0, 0)));
    EXPECT_FALSE(area.setArea({{0, 0}}));
    EXPECT_TRUE(area.isEmpty());
    ASSERT_TRUE(area.setArea({{0, 0}, {1, 1}})); // two points: no interior
    EXPECT_FALSE(area.contains(P(0.5, 0.5)));
    const double q[2] = {0.25, 0.75};
    EXPECT_FALSE(area.contains(q));
}
