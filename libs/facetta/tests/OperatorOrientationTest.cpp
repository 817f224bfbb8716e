#include "QueryShapes.h"

#include <facetta/PolyHedronOperator.h>

#include <algorithm>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyHedronOperator;
using Ids = std::vector<std::int32_t>;

TEST(OperatorNormalOrientation, ReportsTheMinorityOfEachShell) {
    struct Case {
        const char* name;
        int sphereLevels;          // 0: a strip of two squares instead
        Ids reversed;
        Ids flipped;
    };
    const std::vector<Case> cases{
        {"consistent sphere", 2, {}, {}},
        {"one face reversed", 2, {37}, {37}},
        {"seed reversed", 1, {0}, {0}},
        {"strip tie", 0, {2, 3}, {2, 3}},
        {"strip seed side", 0, {0}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.sphereLevels > 0 ? makeSphere(c.sphereLevels) : FacettaMeshTest::makeStrip(2);
        for (std::int32_t f : c.reversed) mesh->reverseFace(f);
        Ids flipped{99}, consistent{99};
        ASSERT_EQ(PolyHedronOperator::checkNormalOrientation(*mesh, flipped, &consistent), 0);
        EXPECT_EQ(sorted(flipped), c.flipped);
        EXPECT_EQ(static_cast<int>(flipped.size() + consistent.size()), mesh->getNumberOfFaces());
        if (!consistent.empty() && c.flipped != Ids{0}) {
            EXPECT_EQ(consistent.front(), 0);  // seed first
        }
    }
}

TEST(OperatorNormalOrientation, ShellsInOrderAndSharpEdges) {
    // A triangulated cube: every edge at 90 degrees, reached through the deferred pass.
    auto cube = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                         {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                          {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}});
    Ids flipped, consistent;
    ASSERT_EQ(PolyHedronOperator::checkNormalOrientation(*cube, flipped, &consistent), 0);
    EXPECT_TRUE(flipped.empty());
    EXPECT_EQ(consistent.size(), 12u);
    cube->reverseFace(7);
    ASSERT_EQ(PolyHedronOperator::checkNormalOrientation(*cube, flipped, nullptr), 0);
    EXPECT_EQ(flipped, Ids{7});

    // Two shells: the first shell's faces come before the second's.
    auto two = makeSphere(1);
    auto other = makeSphere(1, 0.3);
    other->reverseFace(3);
    ASSERT_EQ(two->mergePolyHedron(other.get(), false, nullptr, 0.0), 0);
    ASSERT_EQ(PolyHedronOperator::checkNormalOrientation(*two, flipped, &consistent), 0);
    EXPECT_EQ(flipped, Ids{32 + 3});
    ASSERT_EQ(consistent.size(), 63u);
    EXPECT_LT(consistent.front(), 32);
    EXPECT_GE(consistent.back(), 32);

    auto empty = makeMesh({}, {});
    EXPECT_EQ(PolyHedronOperator::checkNormalOrientation(*empty, flipped, &consistent), 0);
    EXPECT_TRUE(flipped.empty());
}

} // namespace
