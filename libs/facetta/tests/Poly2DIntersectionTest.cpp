#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLineOperator.h>

#include <numerix/AreaS.h>
#include <numerix/ResultPointContainerI.h>
#include <numerix/SandBox.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using Facetta::PolyLineFactory;
using Facetta::PolyLineI;
using Facetta::PolyLineOperator;
using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;

std::unique_ptr<PolyLineI> line2D(std::vector<std::array<double, 2>> points, bool closed = false) {
    const double tolerance[2] = {1e-9, 0.0};
    std::unique_ptr<PolyLineI> line(PolyLineFactory::createPolyLine(tolerance, 2));
    for (const auto& p : points) EXPECT_EQ(line->addPoint(p.data(), false), 0);
    if (closed) line->close();
    return line;
}

Numerix::AreaS unitSquare() {
    Numerix::AreaS area;
    area.setArea({P2(0, 0), P2(1, 0), P2(1, 1), P2(0, 1)});
    return area;
}

struct Pieces {
    std::vector<PolyLineI*> lines;
    ~Pieces() {
        for (PolyLineI* l : lines) delete l;
    }
    std::vector<std::vector<P3>> points() const {
        std::vector<std::vector<P3>> out;
        for (const PolyLineI* l : lines) {
            out.emplace_back();
            l->getPoints(out.back(), false, true);
        }
        return out;
    }
};

using Container = std::unique_ptr<ResultPointContainerI, void (*)(ResultPointContainerI*)>;
Container makeContainer() { return Container(createResultPointContainer(), deleteResultPointContainer); }

TEST(Poly2DIntersection, SegmentAgainstArea) {
    const Numerix::AreaS area = unitSquare();
    SandBox pool;
    struct Case {
        std::array<double, 2> a, b;
        int status;
        std::vector<double> distances;
    };
    const Case cases[] = {
        {{-1, 0.5}, {2, 0.5}, 0, {1.0, 2.0}},
        {{0.5, -1}, {0.5, 0.5}, 0, {1.0}},
        {{3, 3}, {4, 4}, -19, {}},
        {{0.2, 0.2}, {0.8, 0.8}, -19, {}},
        // Through a corner: both boundary segments meet it, one value stays.
        {{-1, -1}, {0.5, 0.5}, 0, {std::sqrt(2.0)}},
    };
    for (const Case& c : cases) {
        std::vector<double> distances{99.0};
        EXPECT_EQ(PolyLineOperator::getIntersectionPointsFrom2DSegmentAndArea(c.a.data(), c.b.data(), area, 1e-9,
                                                                               distances, &pool),
                  c.status);
        ASSERT_EQ(distances.size(), c.distances.size());
        for (std::size_t i = 0; i < distances.size(); ++i) EXPECT_NEAR(distances[i], c.distances[i], 1e-12);
    }
    EXPECT_EQ(pool.lentCount(), 0u);
}

TEST(Poly2DIntersection, LineThroughAreaIsDividedMiddleTailHead) {
    const Numerix::AreaS area = unitSquare();
    auto line = line2D({{-1, 0.5}, {2, 0.5}});
    Pieces pieces;
    std::vector<bool> inside;
    auto crossings = makeContainer();
    ASSERT_EQ(PolyLineOperator::divide2DPolyLinesByAreaInterfere(*line, area, 1e-9, pieces.lines, inside,
                                                                  crossings.get(), nullptr),
              0);
    EXPECT_EQ(pieces.points(), (std::vector<std::vector<P3>>{{{0, 0.5, 0}, {1, 0.5, 0}},
                                                            {{1, 0.5, 0}, {2, 0.5, 0}},
                                                            {{-1, 0.5, 0}, {0, 0.5, 0}}}));
    EXPECT_EQ(inside, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(crossings->getCount(), 2);
    EXPECT_EQ(line->getNumberOfPoints(), 2);
}

TEST(Poly2DIntersection, LineNotCrossingTheBoundaryGivesNoPieces) {
    const Numerix::AreaS area = unitSquare();
    for (auto points : {std::vector<std::array<double, 2>>{{0.2, 0.2}, {0.8, 0.3}},
                        std::vector<std::array<double, 2>>{{2, 2}, {3, 2}}}) {
        auto line = line2D(points);
        Pieces pieces;
        std::vector<bool> inside;
        EXPECT_EQ(PolyLineOperator::divide2DPolyLinesByAreaInterfere(*line, area, 1e-9, pieces.lines, inside, nullptr,
                                                                      nullptr),
                  -19);
        EXPECT_TRUE(pieces.lines.empty());
        EXPECT_TRUE(inside.empty());
    }
    const double tolerance[2] = {1e-9, 0};
    std::unique_ptr<PolyLineI> spatial(PolyLineFactory::createPolyLine(tolerance, 3));
    Pieces pieces;
    std::vector<bool> inside;
    EXPECT_EQ(PolyLineOperator::divide2DPolyLinesByAreaInterfere(*spatial, area, 1e-9, pieces.lines, inside, nullptr,
                                                                  nullptr),
              -9);
    auto container = makeContainer();
    EXPECT_EQ(PolyLineOperator::getIntersectionPointsFrom2DPolyLineAndArea(*spatial, area, 1e-9, *container, nullptr),
              -1);
}

TEST(Poly2DIntersection, CrossingLines) {
    auto a = line2D({{0, 0}, {2, 2}});
    auto b = line2D({{0, 2}, {2, 0}});
    auto ca = makeContainer();
    auto cb = makeContainer();
    ASSERT_EQ(PolyLineOperator::getIntersectionPointsFrom2DPolyLines(*a, *b, 1e-9, *ca, cb.get(), nullptr), 0);
    for (const ResultPointContainerI* c : {ca.get(), cb.get()}) {
        ASSERT_EQ(c->getCount(), 1);
        double point[3], parameter = 0;
        int kind = 0, count = 0, ids[4];
        ASSERT_TRUE(c->getPoint(0, point));
        ASSERT_TRUE(c->getParameter(0, parameter));
        ASSERT_TRUE(c->getInformation(0, kind, count, ids));
        EXPECT_NEAR(point[0], 1.0, 1e-12);
        EXPECT_NEAR(point[1], 1.0, 1e-12);
        EXPECT_NEAR(parameter, 0.5, 1e-12);
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(count, 2);
        EXPECT_EQ(ids[0], 0);
        EXPECT_EQ(ids[1], 1);
    }
    Pieces pa, pb;
    ASSERT_EQ(PolyLineOperator::divide2DPolyLinesByIntersectionPoints(*a, *b, 1e-9, pa.lines, pb.lines, nullptr,
                                                                       nullptr, nullptr),
              0);
    EXPECT_EQ(pa.points(), (std::vector<std::vector<P3>>{{{1, 1, 0}, {2, 2, 0}}, {{0, 0, 0}, {1, 1, 0}}}));
    EXPECT_EQ(pb.points(), (std::vector<std::vector<P3>>{{{1, 1, 0}, {2, 0, 0}}, {{0, 2, 0}, {1, 1, 0}}}));

    auto apart = line2D({{5, 5}, {6, 6}});
    Pieces none, noneB;
    EXPECT_EQ(PolyLineOperator::divide2DPolyLinesByIntersectionPoints(*a, *apart, 1e-9, none.lines, noneB.lines,
                                                                       nullptr, nullptr, nullptr),
              -19);
    EXPECT_TRUE(none.lines.empty());
}

TEST(Poly2DIntersection, CrossingAtAVertexSplitsThere) {
    auto a = line2D({{0, 0}, {1, 1}, {2, 2}});
    auto b = line2D({{0, 2}, {2, 0}});
    Pieces pa, pb;
    ASSERT_EQ(PolyLineOperator::divide2DPolyLinesByIntersectionPoints(*a, *b, 1e-6, pa.lines, pb.lines, nullptr,
                                                                       nullptr, nullptr),
              0);
    EXPECT_EQ(pa.points(), (std::vector<std::vector<P3>>{{{1, 1, 0}, {2, 2, 0}}, {{0, 0, 0}, {1, 1, 0}}}));
    EXPECT_EQ(pb.lines.size(), 2u);
}

TEST(Poly2DIntersection, ClosedLineCrossesOnItsClosingSegment) {
    // A triangle starting inside the square whose closing segment crosses its
    // right side; the piece through the start comes last.
    const Numerix::AreaS area = unitSquare();
    auto ring = line2D({{0.5, 0.5}, {2, 0.2}, {2, 0.8}}, true);
    ASSERT_TRUE(ring->isClosed());
    auto container = makeContainer();
    ASSERT_EQ(PolyLineOperator::getIntersectionPointsFrom2DPolyLineAndArea(*ring, area, 1e-9, *container, nullptr),
              0);
    ASSERT_EQ(container->getCount(), 2);
    int kind = 0, count = 0, ids[4];
    ASSERT_TRUE(container->getInformation(1, kind, count, ids));
    EXPECT_EQ(ids[0], 2);
    EXPECT_EQ(ids[1], 0);
    Pieces pieces;
    std::vector<bool> inside;
    ASSERT_EQ(PolyLineOperator::divide2DPolyLinesByAreaInterfere(*ring, area, 1e-9, pieces.lines, inside, nullptr,
                                                                  nullptr),
              0);
    ASSERT_EQ(pieces.lines.size(), 2u);
    EXPECT_EQ(inside, (std::vector<bool>{false, true}));
}

} // namespace
