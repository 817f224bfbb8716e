// The segment table of a triangle set, built and kept in step.

#include <gtest/gtest.h>

#include "operators/TplSegmentData.h"

using Arbex::SegmentDataS;
using Arbex::SegmentTriangleSetS;

namespace {

using Users = std::vector<std::size_t>;

std::int32_t segmentOf(const SegmentDataS& table, std::int32_t a, std::int32_t b) {
    const auto it = table.lookup.find({std::min(a, b), std::max(a, b)});
    return it == table.lookup.end() ? -1 : it->second;
}

} // namespace

TEST(TplSegmentData, TwoTrianglesSharingASide) {
    // (0 1 2) and (2 1 3) share the side 1-2.
    SegmentTriangleSetS set{{true, true}, {0, 1, 2, 2, 1, 3}, {}};
    SegmentDataS table;
    ASSERT_EQ(Arbex::updateSegmentData(set, table, false), 0);
    ASSERT_EQ(table.vertices.size(), 5u);
    const std::int32_t shared = segmentOf(table, 1, 2);
    ASSERT_GE(shared, 0);
    EXPECT_EQ(table.vertices[shared], std::make_pair(1, 2)); // as the first side ran
    EXPECT_EQ(table.triangles[shared], (Users{0, 1}));
    EXPECT_EQ(table.flags[shared], 0);
    for (std::size_t s = 0; s < 5; ++s) {
        EXPECT_TRUE(table.active[s]);
        EXPECT_EQ(table.spare[s], -1);
        if (static_cast<std::int32_t>(s) != shared) {
            EXPECT_EQ(table.triangles[s].size(), 1u);
            EXPECT_EQ(table.flags[s], 1);
        }
    }
    EXPECT_EQ(set.sideSegments, (std::vector<std::int32_t>{0, 1, 2, 1, 3, 4}));

    // Switch the second off: the shared side becomes a border, the two sides
    // only it used go inactive and keep their flag.
    set.active[1] = false;
    ASSERT_EQ(Arbex::updateSegmentData(set, table, true), 0);
    EXPECT_EQ(table.triangles[shared], (Users{0}));
    EXPECT_EQ(table.flags[shared], 1);
    for (auto [a, b] : {std::make_pair(1, 3), std::make_pair(3, 2)}) {
        const std::int32_t s = segmentOf(table, a, b);
        EXPECT_FALSE(table.active[s]);
        EXPECT_TRUE(table.triangles[s].empty());
        EXPECT_EQ(table.flags[s], 1);
    }
    EXPECT_EQ(set.sideSegments, (std::vector<std::int32_t>{0, 1, 2, 1, 3, 4})); // untouched

    // A rebuild with nothing active keeps every segment, inactive and empty.
    set.active = {false, false};
    ASSERT_EQ(Arbex::updateSegmentData(set, table, false), 0);
    EXPECT_EQ(table.vertices.size(), 5u);
    for (std::size_t s = 0; s < 5; ++s) {
        EXPECT_FALSE(table.active[s]);
        EXPECT_TRUE(table.triangles[s].empty());
    }
}

TEST(TplSegmentData, OppositeSidesAreOneSegmentAndBadSetsAreRefused) {
    // (7 3 5) runs 7-3, (3 7 9) runs 3-7: one segment, first orientation kept.
    SegmentTriangleSetS set{{true, true}, {7, 3, 5, 3, 7, 9}, {}};
    SegmentDataS table;
    ASSERT_EQ(Arbex::updateSegmentData(set, table, false), 0);
    const std::int32_t s = segmentOf(table, 3, 7);
    EXPECT_EQ(table.vertices[s], std::make_pair(7, 3));
    EXPECT_EQ(table.triangles[s], (Users{0, 1}));
    EXPECT_EQ(set.sideSegments[0], s);
    EXPECT_EQ(set.sideSegments[3], s);

    SegmentTriangleSetS shortSet{{true, true}, {0, 1, 2}, {}};
    SegmentDataS untouched;
    EXPECT_EQ(Arbex::updateSegmentData(shortSet, untouched, false), -3);
    EXPECT_TRUE(untouched.vertices.empty());
    SegmentDataS broken = table;
    broken.flags.pop_back();
    EXPECT_EQ(Arbex::updateSegmentData(set, broken, true), -3);
}
