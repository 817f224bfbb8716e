#include "QueryShapes.h"

#include <facetta/PolyEdgeAligner.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>
#include <facetta/SubPolyS.h>

#include <algorithm>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyEdgeS;
using Facetta::PolyHedronOperator;
using Facetta::PolyLineI;
using Facetta::PolyLoopI;
using Facetta::SubPolyS;
using Ids = std::vector<std::int32_t>;

SubPolyS subOf(Facetta::PolyHedronI* mesh, Ids faces) {
    SubPolyS sub;
    sub.mMasterSP = mesh;
    sub.mFaceIds = std::move(faces);
    return sub;
}

Ids rotatedToSmallest(Ids ring) {
    std::rotate(ring.begin(), std::min_element(ring.begin(), ring.end()), ring.end());
    return ring;
}

Ids idsOf(const PolyLineI& line) {
    Ids ids;
    line.getIdsOfPoints(ids);
    return ids;
}

struct Lines {
    std::vector<PolyLineI*> outer, inner;
    ~Lines() {
        for (auto* l : outer) delete l;
        for (auto* l : inner) delete l;
    }
};

// Grid 3 x 3 of unit squares; vertex (i, j) has id 4j + i; face pairs per square.
TEST(OperatorOutLoops, RegionsOfAGrid) {
    auto grid = makeGrid(3, 3);
    // The middle square (faces 8, 9) alone: one counter-clockwise loop 5 6 10 9.
    std::vector<std::unique_ptr<PolyLoopI>> loops;
    std::vector<std::unique_ptr<PolyLineI>> open;
    int count = -1;
    ASSERT_EQ(PolyHedronOperator::getOutLoops(loops, subOf(grid.get(), {8, 9}), &count, &open, false), 0);
    ASSERT_EQ(loops.size(), 1u);
    Ids ring;
    loops[0]->getVertexIds(ring);
    EXPECT_EQ(rotatedToSmallest(ring), (Ids{5, 6, 10, 9}));
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(open.empty());

    // Everything but the middle square: the outer border counter-clockwise and
    // the hole clockwise.
    Ids ringFaces;
    for (std::int32_t f = 0; f < 18; ++f)
        if (f != 8 && f != 9) ringFaces.push_back(f);
    std::vector<PolyLoopI*> raw;
    ASSERT_EQ(PolyHedronOperator::getOutLoops(raw, subOf(grid.get(), ringFaces), nullptr, nullptr, true), 0);
    ASSERT_EQ(raw.size(), 2u);
    std::vector<Ids> rings;
    for (PolyLoopI* l : raw) {
        Ids ids;
        l->getVertexIds(ids);
        rings.push_back(rotatedToSmallest(ids));
        delete l;
    }
    std::sort(rings.begin(), rings.end(), [](const Ids& a, const Ids& b) { return a.size() < b.size(); });
    EXPECT_EQ(rings[0], (Ids{5, 9, 10, 6}));
    EXPECT_EQ(rings[1], (Ids{0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4}));

    // A face that is not effective is refused.
    std::vector<PolyLoopI*> none;
    EXPECT_EQ(PolyHedronOperator::getOutLoops(none, subOf(grid.get(), {0, 400}), nullptr, nullptr, false), -1);
    EXPECT_EQ(PolyHedronOperator::getOutLoops(none, subOf(nullptr, {0}), nullptr, nullptr, false), -1);
}

TEST(OperatorBoundaryPolyLines, OuterAndInnerParts) {
    auto grid = makeGrid(3, 3);
    {
        // An inner region: one closed inner line (first id repeated), no outer line.
        Lines lines;
        ASSERT_EQ(PolyHedronOperator::getOuterAndInnerBoundaryPolyLines(lines.outer, lines.inner,
                                                                         subOf(grid.get(), {8, 9})), 0);
        EXPECT_TRUE(lines.outer.empty());
        ASSERT_EQ(lines.inner.size(), 1u);
        EXPECT_EQ(idsOf(*lines.inner[0]), (Ids{5, 6, 10, 9, 5}));
    }
    {
        // The whole open grid: one closed outer line along its border.
        Ids all(18);
        for (std::int32_t f = 0; f < 18; ++f) all[static_cast<std::size_t>(f)] = f;
        Lines lines;
        ASSERT_EQ(PolyHedronOperator::getOuterAndInnerBoundaryPolyLines(lines.outer, lines.inner,
                                                                         subOf(grid.get(), all)), 0);
        EXPECT_TRUE(lines.inner.empty());
        ASSERT_EQ(lines.outer.size(), 1u);
        EXPECT_EQ(idsOf(*lines.outer[0]), (Ids{0, 1, 2, 3, 7, 11, 15, 14, 13, 12, 8, 4, 0}));
    }
    {
        // The corner square: open outer run 4 0 1 and open inner run 1 5 4.
        Lines lines;
        ASSERT_EQ(PolyHedronOperator::getOuterAndInnerBoundaryPolyLines(lines.outer, lines.inner,
                                                                         subOf(grid.get(), {0, 1})), 0);
        ASSERT_EQ(lines.outer.size(), 2u);  // traced from the smallest start: 0->1, then 4->0
        EXPECT_EQ(idsOf(*lines.outer[0]), (Ids{0, 1}));
        EXPECT_EQ(idsOf(*lines.outer[1]), (Ids{4, 0}));
        ASSERT_EQ(lines.inner.size(), 1u);
        EXPECT_EQ(idsOf(*lines.inner[0]), (Ids{1, 5, 4}));
    }
    Lines bad;
    EXPECT_EQ(PolyHedronOperator::getOuterAndInnerBoundaryPolyLines(bad.outer, bad.inner, subOf(grid.get(), {1, 99})),
              -9);
    EXPECT_TRUE(bad.outer.empty());
    EXPECT_TRUE(bad.inner.empty());
}

struct ChainCase {
    const char* name;
    std::vector<PolyEdgeS> edges;
    std::vector<Ids> chains;  // each as a cycle/path canonicalised below
};

// Paths are compared up to direction, closed chains up to rotation and direction.
Ids canonicalChain(Ids chain) {
    if (chain.size() > 2 && chain.front() == chain.back()) {
        chain.pop_back();
        chain = rotatedToSmallest(chain);
        Ids reversed(chain.rbegin(), chain.rend());
        reversed = rotatedToSmallest(reversed);
        chain = std::min(chain, reversed);
        chain.push_back(chain.front());
        return chain;
    }
    Ids reversed(chain.rbegin(), chain.rend());
    return std::min(chain, reversed);
}

TEST(OperatorEdgeChains, ConnectEdges) {
    const std::vector<ChainCase> cases{
        {"triangle", {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 0)}, {{0, 1, 2, 0}}},
        {"bow tie",
         {PolyEdgeS(0, 1), PolyEdgeS(1, 2), PolyEdgeS(2, 0), PolyEdgeS(0, 3), PolyEdgeS(3, 4), PolyEdgeS(4, 0)},
         {{0, 1, 2, 0}, {0, 3, 4, 0}}},
        {"T", {PolyEdgeS(0, 1), PolyEdgeS(0, 2), PolyEdgeS(0, 3)}, {{0, 1}, {0, 2}, {0, 3}}},
        {"duplicate", {PolyEdgeS(5, 6), PolyEdgeS(6, 7), PolyEdgeS(6, 5)}, {{5, 6, 7}}},
        {"path started inside", {PolyEdgeS(2, 3), PolyEdgeS(1, 2), PolyEdgeS(3, 4), PolyEdgeS(0, 1)},
         {{0, 1, 2, 3, 4}}},
        {"empty", {}, {}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Ids> chains{{42}};
        Facetta::PolyEdgeAligner::connectEdges(c.edges, chains);
        std::vector<Ids> got;
        for (const Ids& chain : chains) got.push_back(canonicalChain(chain));
        std::vector<Ids> expected;
        for (const Ids& chain : c.chains) expected.push_back(canonicalChain(chain));
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected);
    }
}

} // namespace
