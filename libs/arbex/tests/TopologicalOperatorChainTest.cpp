// Chains of loose edges by end points, by nearest ends and by shared
// vertices.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <arbex/TopologicalOperator.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;
using TO = TopologicalOperator;

namespace {

using Dir = Numerix::EDirection;

TplEdgeI* seg(TopologicalManagerI& m, UV a, UV b) { return uvSegment(m, a, b); }

struct Result {
    std::vector<std::vector<TplEdgeI*>> chains;
    std::vector<std::vector<Dir>> directions;
    std::vector<bool> closed;
    std::vector<std::vector<std::size_t>> indices;
};

// Every chain runs end to start through its directions.
void expectConnected(const std::vector<TplEdgeI*>& chain, const std::vector<Dir>& dirs, bool closed,
                     double tolerance) {
    auto endOf = [](const TplEdgeI& e, Dir d, bool atEnd) {
        P3 p;
        e.getCoordinatesOfPoint((d == Numerix::eForward) == atEnd ? 1 : 0, p);
        return p;
    };
    for (std::size_t i = 0; i + 1 < chain.size(); ++i)
        EXPECT_LT(endOf(*chain[i], dirs[i], true).distance(endOf(*chain[i + 1], dirs[i + 1], false)), tolerance);
    if (closed) {
        EXPECT_LT(endOf(*chain.back(), dirs.back(), true).distance(endOf(*chain.front(), dirs.front(), false)),
                  tolerance);
    }
}

} // namespace

TEST(TopologicalOperatorChain, ConnectPointCasesTrianglesTailsAndJunctions) {
    ManagerPtr m = makeManager();
    // A triangle listed out of order with one edge reversed.
    TplEdgeI* t0 = seg(*m, UV(0, 0), UV(1, 0));
    TplEdgeI* t1 = seg(*m, UV(0, 1), UV(1, 0)); // runs against the loop
    TplEdgeI* t2 = seg(*m, UV(0, 1), UV(0, 0));
    TplEdgeI* tail = seg(*m, UV(1, 0), UV(2, -1));
    TplEdgeI* y1 = seg(*m, UV(5, 5), UV(6, 5));
    TplEdgeI* y2 = seg(*m, UV(5, 5), UV(4, 6));
    TplEdgeI* y3 = seg(*m, UV(5, 5), UV(4, 4));
    TplEdgeI* tiny = seg(*m, UV(9, 9), UV(9.0005, 9));
    struct Case {
        const char* name;
        std::vector<TplEdgeI*> edges;
        std::vector<std::size_t> sizes; // chain sizes, sorted
        std::size_t closedChains;
    };
    const Case cases[] = {
        {"triangle", {t2, t0, t1}, {3}, 1},
        {"triangle with a tail seeded from the tail", {tail, t0, t1, t2}, {1, 3}, 1},
        {"tail listed last", {t0, t1, t2, tail}, {1, 3}, 1},
        {"Y junction", {y1, y2, y3}, {1, 2}, 0},
        {"short lone edge", {tiny, t0}, {1, 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r;
        ASSERT_EQ(TO::alignmentEdgesByConnectPoint(c.edges, 0.01, r.chains, r.directions, r.closed, &r.indices),
                  eTplSuccess);
        std::vector<std::size_t> sizes;
        std::multiset<std::size_t> seen;
        for (std::size_t k = 0; k < r.chains.size(); ++k) {
            sizes.push_back(r.chains[k].size());
            expectConnected(r.chains[k], r.directions[k], r.closed[k], 0.01);
            for (std::size_t i = 0; i < r.chains[k].size(); ++i) {
                EXPECT_EQ(r.chains[k][i], c.edges[r.indices[k][i]]);
                seen.insert(r.indices[k][i]);
            }
        }
        std::sort(sizes.begin(), sizes.end());
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_EQ(static_cast<std::size_t>(std::count(r.closed.begin(), r.closed.end(), true)), c.closedChains);
        EXPECT_EQ(seen.size(), c.edges.size()); // none lost
        EXPECT_EQ(std::set<std::size_t>(seen.begin(), seen.end()).size(), c.edges.size()); // none twice
    }
    // Shared vertices: a Y gives three chains.
    Result r;
    ASSERT_EQ(TO::alignmentEdgesBySharingVertices({y1, y2, y3}, r.chains, r.directions, r.closed, nullptr),
              eTplSuccess);
    EXPECT_EQ(r.chains.size(), 3u);
}

TEST(TopologicalOperatorChain, SingleEdgesToleranceAndOneChainForms) {
    ManagerPtr m = makeManager();
    TplEdgeI* open = seg(*m, UV(0, 0), UV(0.5, 0));
    for (const auto& [tolerance, closedExpected] : {std::pair{1.0, true}, std::pair{0.5, false}}) {
        Result r;
        ASSERT_EQ(TO::alignmentEdgesByConnectPoint({open}, tolerance, r.chains, r.directions, r.closed, &r.indices),
                  eTplSuccess);
        ASSERT_EQ(r.chains.size(), 1u);
        EXPECT_EQ(r.closed[0], closedExpected);
        std::vector<TplEdgeI*> chain;
        std::vector<Dir> dirs;
        bool closed = !closedExpected;
        ASSERT_EQ(TO::alignmentEdgesByConnectPoint({open}, tolerance, chain, dirs, closed, nullptr), eTplSuccess);
        EXPECT_EQ(closed, closedExpected);
    }
    // Empty input.
    Result r;
    EXPECT_EQ(TO::alignmentEdgesByConnectPoint({}, 0.1, r.chains, r.directions, r.closed, nullptr), eTplSuccess);
    EXPECT_TRUE(r.chains.empty());

    // The second edge runs backwards; far-apart pieces.
    TplEdgeI* a = seg(*m, UV(0, 0), UV(1, 0));
    TplEdgeI* b = seg(*m, UV(2, 1), UV(1, 0));
    TplEdgeI* far = seg(*m, UV(10, 10), UV(11, 10));
    std::vector<TplEdgeI*> chain;
    std::vector<Dir> dirs;
    std::vector<std::size_t> idx;
    bool closed = true;
    ASSERT_EQ(TO::alignmentEdgesByConnectPoint({a, b}, 0.01, chain, dirs, closed, &idx), eTplSuccess);
    EXPECT_EQ(dirs, (std::vector<Dir>{Numerix::eForward, Numerix::eBackward}));
    EXPECT_FALSE(closed);
    EXPECT_EQ(TO::alignmentEdgesByConnectPoint({a, far}, 0.01, chain, dirs, closed, &idx), eTplManagerFailed);
    EXPECT_TRUE(chain.empty());
    ASSERT_EQ(TO::alignmentEdgesByNearestPoint({a, far, b}, chain, dirs, &idx), eTplSuccess);
    // Front first: b's end is nearest to a's start, then far to a's end.
    EXPECT_EQ(chain, (std::vector<TplEdgeI*>{b, a, far}));
    EXPECT_EQ(dirs, (std::vector<Dir>{Numerix::eForward, Numerix::eForward, Numerix::eForward}));
    EXPECT_EQ(idx, (std::vector<std::size_t>{2, 0, 1}));

    // Orientation by both ends.
    Dir d = Numerix::eBackward;
    ASSERT_EQ(TO::getOrientationByBothEnds(*a, *a, d), eTplSuccess);
    EXPECT_EQ(d, Numerix::eForward);
    TplEdgeI* reversedA = seg(*m, UV(1, 0), UV(0, 0));
    ASSERT_EQ(TO::getOrientationByBothEnds(*a, *reversedA, d), eTplSuccess);
    EXPECT_EQ(d, Numerix::eBackward);
}

TEST(TopologicalOperatorChain, SharedVerticesFollowTheCubesLoops) {
    ManagerPtr m = makeManager();
    TplShellI* cube = boxShell(*m);
    ASSERT_NE(cube, nullptr);
    std::vector<TplFaceI*> faces;
    ASSERT_GE(cube->getFaces(faces, nullptr), 0);
    std::vector<TplEdgeI*> edges;
    ASSERT_GE(faces[0]->getEdges(edges, nullptr, nullptr), 0);
    std::reverse(edges.begin(), edges.end());
    std::swap(edges[0], edges[2]);
    Result r;
    ASSERT_EQ(TO::alignmentEdgesBySharingVertices(edges, r.chains, r.directions, r.closed, &r.indices), eTplSuccess);
    ASSERT_EQ(r.chains.size(), 1u);
    EXPECT_TRUE(r.closed[0]);
    EXPECT_EQ(r.chains[0].size(), 4u);
    // Two edges of the loop: one open chain through their shared vertex.
    ASSERT_EQ(TO::alignmentEdgesBySharingVertices({r.chains[0][0], r.chains[0][1]}, r.chains, r.directions, r.closed,
                                                  nullptr),
              eTplSuccess);
    ASSERT_EQ(r.chains.size(), 1u);
    EXPECT_FALSE(r.closed[0]);
}
