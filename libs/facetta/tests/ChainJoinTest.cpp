#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLineOperator.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using Facetta::PolyEdgeS;
using Facetta::PolyLineFactory;
using Facetta::PolyLineI;
using Facetta::PolyLineOperator;
using P3 = Numerix::PointT<double, 3>;

struct Lines {
    std::vector<std::unique_ptr<PolyLineI>> owned;
    std::vector<PolyLineI*> raw;
    void add(std::vector<std::array<double, 3>> points, double tolerance = 0.01, int dimension = 2) {
        const double t[2] = {tolerance, 0.0};
        owned.emplace_back(PolyLineFactory::createPolyLine(t, dimension));
        for (const auto& p : points) EXPECT_EQ(owned.back()->addPoint(p.data(), false), 0);
        raw.push_back(owned.back().get());
    }
};

struct Joined {
    std::vector<PolyLineI*> lines;
    ~Joined() {
        for (PolyLineI* l : lines) delete l;
    }
};

std::vector<P3> pointsOf(const PolyLineI& line) {
    std::vector<P3> points;
    line.getPoints(points, false, true);
    return points;
}

TEST(PolyLineChaining, ThreeSegmentsInMixedOrderAndDirection) {
    Lines in;
    in.add({{0, 0}, {1, 0}});
    in.add({{2, 0}, {3, 0}});
    in.add({{2, 0}, {1, 0}});
    std::vector<std::vector<PolyLineI*>> chains;
    std::vector<std::vector<Numerix::EDirection>> directions;
    std::vector<bool> closed;
    ASSERT_EQ(PolyLineOperator::alignmentPolyLinesByConnectPoint(in.raw, 0.01, chains, directions, closed), 0);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0], (std::vector<PolyLineI*>{in.raw[0], in.raw[2], in.raw[1]}));
    EXPECT_EQ(directions[0],
              (std::vector<Numerix::EDirection>{Numerix::eForward, Numerix::eBackward, Numerix::eForward}));
    EXPECT_FALSE(closed[0]);

    Joined out;
    ASSERT_EQ(PolyLineOperator::joinPolyLinesByConnectPoint(in.raw, 0.01, out.lines), 0);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_EQ(pointsOf(*out.lines[0]), (std::vector<P3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
    EXPECT_EQ(pointsOf(*in.raw[2]), (std::vector<P3>{{2, 0, 0}, {1, 0, 0}}));
}

TEST(PolyLineChaining, SquareClosesAndHeadGrowsBackwards) {
    Lines in;
    in.add({{1, 0}, {1, 1}});
    in.add({{0, 1}, {0, 0}});
    in.add({{0, 0}, {1, 0}});
    in.add({{1, 1}, {0, 1}});
    std::vector<std::vector<PolyLineI*>> chains;
    std::vector<std::vector<Numerix::EDirection>> directions;
    std::vector<bool> closed;
    ASSERT_EQ(PolyLineOperator::alignmentPolyLinesByConnectPoint(in.raw, 0.01, chains, directions, closed), 0);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].size(), 4u);
    EXPECT_TRUE(closed[0]);
    Joined out;
    ASSERT_EQ(PolyLineOperator::joinPolyLinesByConnectPoint(in.raw, 0.01, out.lines), 0);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.lines[0]->isClosed());
    EXPECT_EQ(out.lines[0]->getNumberOfPoints(), 4);
}

TEST(PolyLineChaining, ApartLinesStaySeparate) {
    Lines in;
    in.add({{0, 0}, {1, 0}});
    in.add({{5, 5}, {6, 5}, {7, 6}});
    Joined out;
    ASSERT_EQ(PolyLineOperator::joinPolyLinesByConnectPoint(in.raw, 0.01, out.lines), 0);
    ASSERT_EQ(out.lines.size(), 2u);
    EXPECT_EQ(pointsOf(*out.lines[0]), pointsOf(*in.raw[0]));
    EXPECT_EQ(pointsOf(*out.lines[1]), pointsOf(*in.raw[1]));
    EXPECT_NE(out.lines[0], in.raw[0]);
}

TEST(PolyLineChaining, EndsAtOnePlaceJoinWithZeroTolerances) {
    // Pieces cut from one line meet exactly; neither the lines nor the
    // operation have a tolerance to spare.
    Lines in;
    in.add({{0, 0}, {0.5, 0.25}}, 0.0);
    in.add({{1, 1}, {0.5, 0.25}}, 0.0);
    in.add({{1, 1}, {0, 0}}, 0.0);
    Joined out;
    ASSERT_EQ(PolyLineOperator::joinPolyLinesByConnectPoint(in.raw, 0.0, out.lines), 0);
    ASSERT_EQ(out.lines.size(), 1u);
    EXPECT_TRUE(out.lines[0]->isClosed());
    EXPECT_EQ(out.lines[0]->getNumberOfPoints(), 3);
}

TEST(PolyLineChaining, RefusedInput) {
    std::vector<std::vector<PolyLineI*>> chains;
    std::vector<std::vector<Numerix::EDirection>> directions;
    std::vector<bool> closed;
    Lines mixed;
    mixed.add({{0, 0}, {1, 0}}, 0.01, 2);
    mixed.add({{1, 0, 0}, {2, 0, 0}}, 0.01, 3);
    EXPECT_EQ(PolyLineOperator::alignmentPolyLinesByConnectPoint(mixed.raw, 0.01, chains, directions, closed), -1);
    Joined out;
    EXPECT_EQ(PolyLineOperator::joinPolyLinesByConnectPoint({mixed.raw[0]}, 0.01, out.lines), -1);

    Lines empty;
    empty.add({{0, 0}, {1, 0}});
    empty.add({});
    EXPECT_EQ(PolyLineOperator::alignmentPolyLinesByConnectPoint(empty.raw, 0.01, chains, directions, closed), -9);

    // A closed line in a chain cannot be joined: nothing is handed out.
    Lines withRing;
    withRing.add({{0, 0}, {1, 0}});
    withRing.add({{1, 0}, {2, 0}, {1, 1}});
    withRing.owned.back()->close();
    EXPECT_EQ(PolyLineOperator::joinPolyLinesByConnectPoint(withRing.raw, 0.01, out.lines), -9);
    EXPECT_TRUE(out.lines.empty());

    ASSERT_EQ(PolyLineOperator::alignmentPolyLinesByConnectPoint({}, 0.01, chains, directions, closed), 0);
    EXPECT_TRUE(chains.empty());
}

TEST(EdgeChaining, ChainsThroughVerticesOfTwoEdges) {
    struct Case {
        const char* name;
        std::vector<PolyEdgeS> edges;
        std::vector<std::vector<std::int32_t>> chains;
    };
    const Case cases[] = {
        {"triangle", {{0, 1}, {1, 2}, {2, 0}}, {{1, 0, 2, 1}}},
        {"path", {{2, 3}, {0, 1}, {1, 2}}, {{3, 2, 1, 0}}},
        {"star", {{0, 1}, {0, 2}, {0, 3}}, {{1, 0}, {2, 0}, {3, 0}}},
        {"duplicate edge", {{4, 5}, {5, 4}}, {{5, 4}}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::vector<std::int32_t>> chains;
        PolyLineOperator::connectEdgesBySharedVertices(c.edges, chains);
        EXPECT_EQ(chains, c.chains) << c.name;
    }
    // A path whose first edge lies inside: the walk goes both ways.
    std::vector<std::vector<std::int32_t>> chains;
    PolyLineOperator::connectEdgesBySharedVertices({{5, 1}, {1, 9}, {9, 7}}, chains);
    ASSERT_EQ(chains.size(), 1u);
    EXPECT_EQ(chains[0].size(), 4u);
    EXPECT_TRUE((chains[0] == std::vector<std::int32_t>{7, 9, 1, 5}) ||
                (chains[0] == std::vector<std::int32_t>{5, 1, 9, 7}));
}

} // namespace
