// The fold of ribbon panels: widths in, which panels fold out.
#include "RibbonFold.h"

#include <gtest/gtest.h>

#include <vector>

TEST(RibbonFold, PanelsFoldFromTheRightUntilTheRowFits)
{
    struct Case {
        const char* what;
        int available;
        std::vector<int> expanded;
        std::vector<int> folded;
        std::vector<bool> result;
    };
    // Three panels of 100, 200 and 300 with buttons of 50, spacing 4: the
    // whole row is 608, one folded 358, two folded 208, all folded 158.
    const std::vector<int> e{100, 200, 300};
    const std::vector<int> f{50, 50, 50};
    const Case cases[] = {
        {"wide enough", 1000, e, f, {false, false, false}},
        {"exactly whole", 608, e, f, {false, false, false}},
        {"one pixel short", 607, e, f, {false, false, true}},
        {"rightmost folded fits", 358, e, f, {false, false, true}},
        {"two fold", 357, e, f, {false, true, true}},
        {"all fold", 158, e, f, {true, true, true}},
        {"all fold and still too wide", 10, e, f, {true, true, true}},
        // A button no narrower than its panel never folds; the next one does.
        {"narrow panel stays", 250, {100, 40, 300}, f, {false, false, true}},
        {"narrow panel stays, others fold", 150, {100, 40, 300}, f, {true, false, true}},
        {"no panels", 0, {}, {}, {}},
        {"one panel", 80, {100}, {60}, {true}},
        // Folding the wide right panel leaves room for the small one left of
        // it to open again: 100 + 4 + 60 + 4 + 50 + 4 + 50 = 272.
        {"small panel reopens", 272, {100, 300, 60, 300}, {50, 50, 50, 50}, {false, true, false, true}},
        {"one short of reopening", 271, {100, 300, 60, 300}, {50, 50, 50, 50}, {false, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<bool> fold = RibbonFold::layout(c.available, c.expanded, c.folded, 4);
        EXPECT_EQ(fold, c.result);
        // Whenever the row could be made to fit, it does.
        const int all = RibbonFold::width(std::vector<bool>(c.expanded.size(), true), c.expanded, c.folded, 4);
        if (all <= c.available) {
            EXPECT_LE(RibbonFold::width(fold, c.expanded, c.folded, 4), c.available);
        }
    }
}

TEST(RibbonFold, RowWidthCountsSpacingBetweenNeighboursOnly)
{
    EXPECT_EQ(RibbonFold::width({}, {}, {}, 6), 0);
    EXPECT_EQ(RibbonFold::width({false}, {30}, {10}, 6), 30);
    EXPECT_EQ(RibbonFold::width({false, true}, {30, 40}, {10, 20}, 6), 56);
    // Lists of different lengths count only the panels all of them have.
    EXPECT_EQ(RibbonFold::width({true, true, true}, {30, 40}, {10, 20}, 6), 36);
}
