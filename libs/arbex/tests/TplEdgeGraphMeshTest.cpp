// Planar edge graphs: cells cut into triangles, and scan-line grids laid
// into a boundary before that.

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <numerix/LogCapture.h>
#include <numerix/ProcessAnnotationMapI.h>

#include "tessellation/TplTessellationOperator.h"

using Arbex::TplEdgeGraphS;
using Arbex::TplTessellationOperator;
using P2 = Numerix::PointT<double, 2>;
using Triangle = Numerix::PolygonT<int, 3>;
using Loop = std::vector<P2>;

namespace {

// One-way boundary edges of the loops (outer counter-clockwise, holes
// clockwise), loop k in group k.
struct Region {
    std::vector<P2> points;
    TplEdgeGraphS graph;
    std::vector<bool> flags;
    double area = 0.0;

    explicit Region(const std::vector<Loop>& loops) {
        for (std::size_t k = 0; k < loops.size(); ++k) {
            const auto base = static_cast<std::int32_t>(points.size());
            const auto n = static_cast<std::int32_t>(loops[k].size());
            for (std::int32_t i = 0; i < n; ++i) {
                points.push_back(loops[k][static_cast<std::size_t>(i)]);
                graph.addEdge(base + i, base + (i + 1) % n, 1, static_cast<std::int32_t>(k));
                const P2 &a = loops[k][static_cast<std::size_t>(i)], &b = loops[k][static_cast<std::size_t>((i + 1) % n)];
                area += 0.5 * (a[0] * b[1] - a[1] * b[0]);
            }
            flags.push_back(true);
        }
    }
};

double signedArea(const std::vector<P2>& p, const Triangle& t) {
    const P2 &a = p[static_cast<std::size_t>(t[0])], &b = p[static_cast<std::size_t>(t[1])],
             &c = p[static_cast<std::size_t>(t[2])];
    return 0.5 * ((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]));
}

// Total area; every triangle must turn counter-clockwise.
double meshArea(const std::vector<P2>& p, const std::vector<Triangle>& triangles) {
    double sum = 0.0;
    for (const Triangle& t : triangles) {
        const double a = signedArea(p, t);
        EXPECT_GT(a, 0.0) << t[0] << " " << t[1] << " " << t[2];
        sum += a;
    }
    return sum;
}

std::vector<double> steps(double from, double to, double step) {
    std::vector<double> v;
    for (double x = from; x <= to + 1e-12; x += step) v.push_back(x);
    return v;
}

Loop square(double x0, double y0, double x1, double y1, bool clockwise = false) {
    Loop l = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    if (clockwise) std::reverse(l.begin(), l.end());
    return l;
}

} // namespace

TEST(TplEdgeGraphTriangulate, CellsOfSmallGraphs) {
    struct Row {
        const char* name;
        std::vector<P2> points;
        std::vector<std::array<int, 3>> edges; // first, second, mode
        double area;
        std::size_t triangles;
    };
    const std::vector<P2> sq = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<Row> rows = {
        {"one loop", sq, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}}, 1.0, 2},
        {"two-way chord: two cells", sq, {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}, {0, 2, 2}}, 1.0, 2},
        {"duplicate one-way edge dropped", sq, {{0, 1, 1}, {0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}}, 1.0, 2},
        {"opposite one-way edges act as a chord", sq,
         {{0, 1, 1}, {1, 2, 1}, {2, 3, 1}, {3, 0, 1}, {1, 3, 1}, {3, 1, 1}}, 1.0, 2},
        {"no edge", sq, {}, 0.0, 0},
    };
    for (bool tolerant : {false, true}) {
        for (const Row& r : rows) {
            SCOPED_TRACE(testing::Message() << r.name << (tolerant ? " (tolerant)" : ""));
            if (tolerant && std::string(r.name).find("duplicate") != std::string::npos) continue;
            TplEdgeGraphS g;
            for (const auto& e : r.edges) g.addEdge(e[0], e[1], e[2], 0);
            std::vector<P2> points = r.points;
            std::vector<Triangle> triangles = {Triangle(0, 1, 2)}; // appended to
            const auto status = tolerant ? TplTessellationOperator::triangulate(g, points, triangles)
                                         : TplTessellationOperator::triangulate(g, {}, {}, points, triangles);
            ASSERT_EQ(status, Arbex::eTplSuccess);
            ASSERT_EQ(triangles.size(), r.triangles + 1);
            triangles.erase(triangles.begin());
            EXPECT_NEAR(meshArea(points, triangles), r.area, 1e-12);
            for (std::int32_t m : g.modes) EXPECT_EQ(m, 0) << "every edge is used up";
        }
    }
}

TEST(TplEdgeGraphTriangulate, DeadEndsSelfTouchingWalksAndBadIndices) {
    // A two-way spur from corner 2 into the square, its tip touching nothing;
    // the walk from corner 0 turns into it at corner 2.
    const std::vector<P2> sq = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}};
    const auto spur = [] {
        TplEdgeGraphS g;
        g.addEdge(0, 1, 1, 0);
        g.addEdge(1, 2, 1, 0);
        g.addEdge(2, 3, 1, 0);
        g.addEdge(3, 0, 1, 0);
        g.addEdge(2, 4, 2, -1);
        return g;
    };
    {
        Numerix::LogCapture capture("Arbex::TplTessellationOperator::triangulate", 0);
        TplEdgeGraphS g = spur();
        std::vector<P2> points = sq;
        std::vector<Triangle> triangles;
        EXPECT_EQ(TplTessellationOperator::triangulate(g, {}, {}, points, triangles), Arbex::eTplOtherFailure);
        EXPECT_TRUE(capture.contains(L"selectLeftmostEdge() was failed."));
        EXPECT_TRUE(capture.contains(L"return status:-50"));
    }
    {
        // The tolerant form backs up to the spur's base and closes the square.
        TplEdgeGraphS g = spur();
        std::vector<P2> points = sq;
        std::vector<Triangle> triangles;
        EXPECT_EQ(TplTessellationOperator::triangulate(g, points, triangles), Arbex::eTplSuccess);
        EXPECT_NEAR(meshArea(points, triangles), 16.0, 1e-12);
    }
    {
        // A figure eight walked as one boundary: both lobes are meshed.
        TplEdgeGraphS g;
        std::vector<P2> points = {{0, 0}, {2, 1}, {4, 0}, {4, 2}, {0, 2}};
        const int order[] = {0, 1, 2, 3, 1, 4};
        for (int i = 0; i < 6; ++i) g.addEdge(order[i], order[(i + 1) % 6], 1, 0);
        std::vector<Triangle> triangles;
        EXPECT_EQ(TplTessellationOperator::triangulate(g, points, triangles), Arbex::eTplSuccess);
        EXPECT_EQ(triangles.size(), 2u);
        EXPECT_NEAR(meshArea(points, triangles), 4.0, 1e-12);
    }
    // A walk reaching a point outside the list: -50 from both forms, no read
    // past the adjacency table.
    for (bool tolerant : {false, true}) {
        TplEdgeGraphS g;
        g.addEdge(0, 1, 1, 0);
        g.addEdge(1, 7, 1, 0);
        g.addEdge(7, 0, 1, 0);
        std::vector<P2> points = {{0, 0}, {1, 0}};
        std::vector<Triangle> triangles;
        const auto status = tolerant ? TplTessellationOperator::triangulate(g, points, triangles)
                                     : TplTessellationOperator::triangulate(g, {}, {}, points, triangles);
        EXPECT_EQ(status, Arbex::eTplOtherFailure) << (tolerant ? "tolerant" : "filtering");
        EXPECT_TRUE(triangles.empty());
    }
}

TEST(TplEdgeGraphTriangulate, NearlyLevelCellIsSnappedAndRetried) {
    // A sliver whose top points lie 1e-9 apart in y, one of them a hair
    // below the line through its neighbours: snapping makes them level.
    std::vector<P2> points = {{0, 0}, {2, 0}, {2, 1}, {1, 1 + 5e-9}, {0, 1}};
    TplEdgeGraphS g;
    for (int i = 0; i < 5; ++i) g.addEdge(i, (i + 1) % 5, 1, 0);
    std::vector<Triangle> triangles;
    ASSERT_EQ(TplTessellationOperator::triangulate(g, {}, {}, points, triangles), Arbex::eTplSuccess);
    EXPECT_NEAR(meshArea(points, triangles), 2.0, 1e-8);
}

TEST(TplInsertGraphEdges, ConvexSquareGetsOneChainPerLine) {
    Region r({square(0, 0, 10, 10)});
    const std::vector<double> xs = {2.5, 5, 7.5}, ys = {-1, 2.5, 5, 7.5, 11};
    ASSERT_EQ(TplTessellationOperator::insertGraphEdges(xs, ys, r.graph, r.points, r.flags), Arbex::eTplSuccess);
    EXPECT_EQ(r.points.size(), 4u + 9u);
    // Per line two chain edges and two connections; no boundary edge split.
    ASSERT_EQ(r.graph.edges.size(), 4u + 12u);
    for (std::size_t e = 0; e < 4; ++e) EXPECT_EQ(r.graph.edges[e].second, static_cast<std::int32_t>((e + 1) % 4));
    for (std::size_t e = 4; e < r.graph.edges.size(); ++e) {
        EXPECT_EQ(r.graph.modes[e], 2);
        EXPECT_EQ(r.graph.groups[e], -1);
    }
    std::vector<Triangle> triangles;
    ASSERT_EQ(TplTessellationOperator::triangulate(r.graph, {}, r.flags, r.points, triangles), Arbex::eTplSuccess);
    EXPECT_NEAR(meshArea(r.points, triangles), 100.0, 1e-9);
}

TEST(TplInsertGraphEdges, MeshedRegionsKeepTheirArea) {
    struct Row {
        const char* name;
        std::vector<Loop> loops;
        double step;
    };
    const std::vector<Row> rows = {
        {"square", {square(0, 0, 10, 10)}, 1.0},
        {"notch: two intervals per line", {{{0, 0}, {9, 0}, {9, 9}, {6, 9}, {6, 3}, {3, 3}, {3, 9}, {0, 9}}}, 0.7},
        {"square with square hole", {square(0, 0, 10, 10), square(3, 3, 6, 7, true)}, 0.9},
        {"two holes", {square(0, 0, 12, 8), square(2, 2, 4, 6, true), square(7, 1, 10, 3, true)}, 0.8},
        {"star", {{{5, 0}, {6.5, 3.5}, {10, 4}, {7, 6.5}, {8, 10}, {5, 8}, {2, 10}, {3, 6.5}, {0, 4}, {3.5, 3.5}}}, 0.45},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Region region(r.loops);
        // Lines off the corners; y values beyond the region on both sides.
        const std::vector<double> xs = steps(0.5 * r.step + 0.013, 12, r.step), ys = steps(-1.0 + 0.017, 11.5, r.step);
        ASSERT_EQ(TplTessellationOperator::insertGraphEdges(xs, ys, region.graph, region.points, region.flags),
                  Arbex::eTplSuccess);
        EXPECT_GT(region.points.size(), 20u);
        std::vector<Triangle> triangles;
        ASSERT_EQ(TplTessellationOperator::triangulate(region.graph, {}, region.flags, region.points, triangles),
                  Arbex::eTplSuccess);
        EXPECT_NEAR(meshArea(region.points, triangles), region.area, 1e-9 * region.area);
    }
}

TEST(TplInsertGraphEdges, HiddenEndsAndSplitBoundaryEdges) {
    // The bottom edge is long and slanted: each line meets it at a point
    // that is no end point, and the connection to the near end would cut the
    // little tooth on the bottom.
    Region r({{{0, 0}, {4, -0.5}, {5, 1}, {6, -0.6}, {12, -1}, {12, 8}, {0, 8}}});
    const std::vector<double> xs = {1.5, 4.5, 5.5, 8, 9.5, 11}, ys = steps(-2, 10, 1.0);
    const std::size_t boundary = r.graph.edges.size();
    ASSERT_EQ(TplTessellationOperator::insertGraphEdges(xs, ys, r.graph, r.points, r.flags), Arbex::eTplSuccess);
    // Boundary pieces run the way their edge ran and cover it exactly.
    double pieces = 0.0, original = 0.0;
    for (std::size_t e = 0; e < r.graph.edges.size(); ++e) {
        if (r.graph.groups[e] != 0) continue;
        EXPECT_EQ(r.graph.modes[e], 1);
        const P2 &a = r.points[static_cast<std::size_t>(r.graph.edges[e].first)],
                 &b = r.points[static_cast<std::size_t>(r.graph.edges[e].second)];
        pieces += a.distance(b);
    }
    for (std::size_t e = 0; e < boundary; ++e) {
        const std::size_t n = boundary;
        original += r.points[e].distance(r.points[(e + 1) % n]);
    }
    EXPECT_GT(r.graph.edges.size(), boundary);
    EXPECT_NEAR(pieces, original, 1e-9);
    // Following the pieces from each boundary corner leads to the next one.
    for (std::size_t e = 0; e < boundary; ++e) {
        std::int32_t at = static_cast<std::int32_t>(e);
        for (int guard = 0; guard < 50 && at != static_cast<std::int32_t>((e + 1) % boundary); ++guard) {
            std::int32_t next = -1;
            for (std::size_t k = 0; k < r.graph.edges.size(); ++k)
                if (r.graph.groups[k] == 0 && r.graph.edges[k].first == at) next = r.graph.edges[k].second;
            ASSERT_GE(next, 0) << "chain broken after point " << at;
            at = next;
        }
        EXPECT_EQ(at, static_cast<std::int32_t>((e + 1) % boundary));
    }
    std::vector<Triangle> triangles;
    ASSERT_EQ(TplTessellationOperator::triangulate(r.graph, {}, r.flags, r.points, triangles), Arbex::eTplSuccess);
    EXPECT_NEAR(meshArea(r.points, triangles), r.area, 1e-9 * r.area);
}

TEST(TplInsertGraphEdges, LimitsRefusalsAndGroupFlags) {
    {
        // y values ending inside the region: the chain stays open at the top
        // and the walk meets a dead end.
        Region r({square(0, 0, 10, 10)});
        // (The lowest point joins corner 1, where the walk from corner 0
        // turns into the chain.)
        ASSERT_EQ(TplTessellationOperator::insertGraphEdges({6}, {-1, 2, 4}, r.graph, r.points, r.flags),
                  Arbex::eTplSuccess);
        std::vector<Triangle> triangles;
        EXPECT_EQ(TplTessellationOperator::triangulate(r.graph, {}, r.flags, r.points, triangles),
                  Arbex::eTplOtherFailure);
    }
    {
        // An interval without grid value gets one edge between its ends.
        Region r({square(0, 0, 10, 10)});
        ASSERT_EQ(TplTessellationOperator::insertGraphEdges({4}, {-1, 11}, r.graph, r.points, r.flags),
                  Arbex::eTplSuccess);
        EXPECT_EQ(r.points.size(), 4u);
        ASSERT_EQ(r.graph.edges.size(), 5u);
        // Lower near end (corner 0, t 0.4) to upper near end (corner 3, t 0.6).
        EXPECT_EQ(r.graph.edges[4], Numerix::SegmentIndexPair(0, 3));
    }
    {
        // Crossing edges of two groups whose flags differ: both cleared.
        Region r({square(0, 0, 10, 10), square(3, 3, 6, 6, true)});
        r.flags = {true, false};
        ASSERT_EQ(TplTessellationOperator::insertGraphEdges({1}, steps(-1, 11, 1), r.graph, r.points, r.flags),
                  Arbex::eTplSuccess);
        EXPECT_EQ(r.flags, (std::vector<bool>{true, false})); // the line misses the hole
        ASSERT_EQ(TplTessellationOperator::insertGraphEdges({4}, steps(-1, 11, 1), r.graph, r.points, r.flags),
                  Arbex::eTplSuccess);
        EXPECT_EQ(r.flags, (std::vector<bool>{false, false}));
    }
    {
        // More than 100,000 added points: -1.
        Region r({square(0, 0, 1000, 1000)});
        const std::vector<double> xs = steps(0.5, 999, 2.0), ys = steps(-1, 1001, 2.0);
        EXPECT_EQ(TplTessellationOperator::insertGraphEdges(xs, ys, r.graph, r.points, r.flags), Arbex::eTplInvalid);
        EXPECT_LE(r.points.size(), 4u + 100000u + ys.size());
    }
    {
        Region r({square(0, 0, 10, 10)});
        std::vector<P2> none;
        EXPECT_EQ(TplTessellationOperator::insertGraphEdges({5}, {1}, r.graph, none, r.flags), Arbex::eTplOtherFailure);
        TplEdgeGraphS empty;
        EXPECT_EQ(TplTessellationOperator::insertGraphEdges({5}, {1}, empty, r.points, r.flags), Arbex::eTplOutOfRange);
        TplEdgeGraphS bad = r.graph;
        bad.edges[1].second = 99;
        EXPECT_EQ(TplTessellationOperator::insertGraphEdges({5}, {1}, bad, r.points, r.flags), Arbex::eTplOutOfRange);
        bad = r.graph;
        bad.modes.pop_back();
        EXPECT_EQ(TplTessellationOperator::insertGraphEdges({5}, {1}, bad, r.points, r.flags), Arbex::eTplOutOfRange);
    }
}

TEST(TplEdgeGraph, SplitAndAnnotate) {
    TplEdgeGraphS g;
    EXPECT_EQ(g.addEdge(0, 1, 1, 3), 0);
    EXPECT_EQ(g.addEdge(1, 2, 2, -1), 1);
    ASSERT_TRUE(g.splitEdge(0, 5));
    EXPECT_EQ(g.edges, (std::vector<Numerix::SegmentIndexPair>{{0, 5}, {1, 2}, {5, 1}}));
    EXPECT_EQ(g.modes, (std::vector<std::int32_t>{1, 2, 1}));
    EXPECT_EQ(g.groups, (std::vector<std::int32_t>{3, -1, 3}));
    EXPECT_FALSE(g.splitEdge(7, 1));
    EXPECT_EQ(g.edges.size(), 3u);

    auto* map = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    const bool was = map->isEnabled(PAnnotation::eAnnotationGeneral);
    map->setEnabled(PAnnotation::eAnnotationGeneral, true);
    const std::size_t before = map->getNumberOfAnnotations(PAnnotation::eAnnotationGeneral);
    const std::vector<P2> points = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5, 0}};
    g.annotate(*map, points);
    // Six point labels; per edge a line and a label, plus an arrow point for
    // the two one-way edges.
    EXPECT_EQ(map->getNumberOfAnnotations(PAnnotation::eAnnotationGeneral) - before, 6u + 3u * 2u + 2u);
    map->setEnabled(PAnnotation::eAnnotationGeneral, was);
}
