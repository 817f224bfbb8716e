#include "boolean/DirectedGraphS.h"

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

using namespace Facetta;
using Point2 = DirectedGraphS::Point2;
using Triangle = Numerix::PolygonT<int, 3>;

namespace {

constexpr int D = DirectedGraphS::kDirected;
constexpr int N = DirectedGraphS::kNonDirected;
constexpr int X = DirectedGraphS::kInvalid;

double area(const std::vector<Point2>& p, const Triangle& t) {
    const Point2 &a = p[static_cast<std::size_t>(t[0])], &b = p[static_cast<std::size_t>(t[1])],
                 &c = p[static_cast<std::size_t>(t[2])];
    return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

// Directed uses of each edge by the triangles.
std::map<std::pair<int, int>, int> directedUses(const std::vector<Triangle>& triangles) {
    std::map<std::pair<int, int>, int> uses;
    for (const Triangle& t : triangles)
        for (int k = 0; k < 3; ++k) ++uses[{t[k], t[(k + 1) % 3]}];
    return uses;
}

} // namespace

TEST(BooleanFaceDivisionGraph, SplitsInheritKindAndBundledId) {
    DirectedGraphS g;
    EXPECT_EQ(g.addEdge(0, 1, D), 0);
    g.bundledEdgeIds[0] = 7;
    g.splitEdge(0, 5);
    std::deque<int> chain = {8, 9};
    g.splitEdgeByChain(1, chain);
    using E = std::pair<int, int>;
    EXPECT_EQ(g.edges, (std::vector<E>{{0, 5}, {5, 8}, {8, 9}, {9, 1}}));
    EXPECT_EQ(g.kinds, (std::vector<int>{D, D, D, D}));
    EXPECT_EQ(g.bundledEdgeIds, (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(g.addEdge(3, 4, N), 4);
    EXPECT_EQ(g.bundledEdgeIds[4], -1);
    g.clear();
    EXPECT_EQ(g.getNumberOfEdges(), 0);
    EXPECT_TRUE(g.kinds.empty() && g.bundledEdgeIds.empty());
}

TEST(BooleanFaceDivisionGraph, DuplicatesAndSelfLoopsBecomeInvalid) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> edges;
        std::vector<int> kinds, expected;
    };
    const std::vector<Case> cases = {
        {"self loop", {{2, 2}, {1, 2}}, {N, D}, {X, D}},
        {"directed then non-directed", {{0, 1}, {1, 0}}, {D, N}, {N, X}},
        {"non-directed then directed", {{0, 1}, {0, 1}}, {N, D}, {N, X}},
        {"two directed", {{0, 1}, {1, 0}}, {D, D}, {D, X}},
        {"three copies", {{3, 4}, {4, 3}, {3, 4}}, {D, D, N}, {N, X, X}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectedGraphS g;
        for (std::size_t i = 0; i < c.edges.size(); ++i) g.addEdge(c.edges[i].first, c.edges[i].second, c.kinds[i]);
        g.removeDuplicateEdges();
        EXPECT_EQ(g.kinds, c.expected);
    }
}

TEST(BooleanFaceDivisionGraph, WalkTurnsFurthestCounterClockwise) {
    // Arriving at node 0 (origin) from node 1 at (-1, 0).
    const std::vector<Point2> pts = {{0, 0}, {-1, 0}, {1, 1}, {1, 0}, {1, -1}, {-1, 1}, {-1, -0.5}, {0, 1}};
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> outgoing; // (far node, kind); kind D edges point away from node 0
        int expectedFar;
    };
    const std::vector<Case> cases = {
        {"sharp left beats left, straight and right", {{2, N}, {3, N}, {4, N}, {5, N}}, 5},
        {"left beats straight", {{3, N}, {7, N}}, 7},
        {"straight beats right", {{4, N}, {3, N}}, 3},
        {"gentle right beats sharp right", {{6, N}, {4, N}}, 4},
        {"directed edge counts only leaving", {{2, -D}, {4, D}}, 4},
        {"invalid edges are skipped", {{2, X}, {4, N}}, 4},
        {"nothing usable", {{2, -D}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DirectedGraphS g;
        const int incoming = g.addEdge(1, 0, D);
        for (const auto& [far, kind] : c.outgoing) {
            if (kind == -D)
                g.addEdge(far, 0, D);
            else
                g.addEdge(0, far, kind);
        }
        NodeEdgeListS lists;
        lists.lists.resize(pts.size());
        for (int e = 0; e < g.getNumberOfEdges(); ++e) {
            lists.at(g.edges[static_cast<std::size_t>(e)].first).push_back(e);
            lists.at(g.edges[static_cast<std::size_t>(e)].second).push_back(e);
        }
        int chosen = 99;
        EXPECT_EQ(g.selectLeftmostEdge(pts, lists, 0, incoming, chosen), c.expectedFar >= 0);
        if (c.expectedFar < 0) {
            EXPECT_EQ(chosen, -1);
            continue;
        }
        ASSERT_GE(chosen, 0);
        const auto& e = g.edges[static_cast<std::size_t>(chosen)];
        EXPECT_EQ(e.first == 0 ? e.second : e.first, c.expectedFar);
    }
    {
        // Straight on within rounding (the cross product comes out a hair
        // below zero) still beats a right turn.
        const std::vector<Point2> line = {{0.75, 0.5}, {1.0, 0.33333333333333326}, {1.0, 0.5},
                                          {0.60000000000000009, 0.60000000000000009}};
        DirectedGraphS g;
        const int incoming = g.addEdge(1, 0, D);
        g.addEdge(0, 2, N);
        const int straight = g.addEdge(0, 3, N);
        NodeEdgeListS lists;
        lists.lists = {{0, 1, 2}, {0}, {1}, {2}};
        int chosen = -1;
        EXPECT_TRUE(g.selectLeftmostEdge(line, lists, 0, incoming, chosen));
        EXPECT_EQ(chosen, straight);
    }
    NodeEdgeListS lists;
    lists.lists.resize(2);
    EXPECT_THROW(lists.at(2), std::out_of_range);
    EXPECT_THROW(lists.at(-1), std::out_of_range);
}

TEST(BooleanFaceDivisionGraph, TriangulatesEveryFaceCounterClockwise) {
    // Triangle (0,0), (2,0), (0,2); node 3 on edge 0, node 4 on edge 2, node 5
    // inside, node 6 on edge 1.
    const std::vector<Point2> base = {{0, 0}, {2, 0}, {0, 2}, {1, 0}, {0, 1}, {0.4, 0.4}, {1, 1}};
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> directed, nonDirected;
        std::size_t triangleCount;
        std::vector<std::pair<int, int>> walkedBothWays;
    };
    const std::vector<Case> cases = {
        {"bare triangle", {{0, 1}, {1, 2}, {2, 0}}, {}, 1, {}},
        {"one chord", {{0, 3}, {3, 1}, {1, 2}, {2, 4}, {4, 0}}, {{3, 4}}, 3, {{3, 4}}},
        {"chord through an inner node",
         {{0, 3}, {3, 1}, {1, 6}, {6, 2}, {2, 4}, {4, 0}},
         {{3, 5}, {5, 6}},
         6,
         {{3, 5}, {5, 6}}},
        // A piece hanging into the face: the walk backs out and closes the face around it.
        {"dangling piece", {{0, 3}, {3, 1}, {1, 2}, {2, 0}}, {{3, 5}}, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point2> pts = base;
        DirectedGraphS g;
        for (const auto& [a, b] : c.directed) g.addEdge(a, b, D);
        for (const auto& [a, b] : c.nonDirected) g.addEdge(a, b, N);
        std::vector<Triangle> triangles;
        EXPECT_EQ(triangulateDivisionGraph(g, pts, triangles), 0);
        EXPECT_EQ(triangles.size(), c.triangleCount);
        double sum = 0.0;
        for (const Triangle& t : triangles) {
            EXPECT_GT(area(pts, t), 0.0);
            sum += area(pts, t);
        }
        EXPECT_NEAR(sum, 2.0, 1e-12);
        for (int k : g.kinds) EXPECT_NE(k, D); // spent
        const auto uses = directedUses(triangles);
        for (const auto& [a, b] : c.walkedBothWays) {
            EXPECT_EQ(uses.count({a, b}), 1u) << a << "->" << b;
            EXPECT_EQ(uses.count({b, a}), 1u) << b << "->" << a;
        }
    }
}

TEST(BooleanFaceDivisionGraph, RejectedLoopIsReportedAndSkipped) {
    // A bow tie of directed edges: the loop has no area.
    std::vector<Point2> pts = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    DirectedGraphS g;
    g.addEdge(0, 1, D);
    g.addEdge(1, 2, D);
    g.addEdge(2, 3, D);
    g.addEdge(3, 0, D);
    Numerix::LogCapture capture("Facetta::PolyBooleanOperator::triangulate", 0);
    std::vector<Triangle> triangles;
    EXPECT_EQ(triangulateDivisionGraph(g, pts, triangles), 0);
    EXPECT_TRUE(triangles.empty());
    int reported = 0;
    for (const auto& text : capture.texts()) reported += text == L"[line:200] triangulatePolygon() was failed.";
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(capture.contains(L"--- begin Facetta::PolyBooleanOperator::triangulate ---"));
    EXPECT_TRUE(capture.contains(L"return status:0"));
}
