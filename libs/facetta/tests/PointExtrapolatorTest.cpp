#include <facetta/PointExtrapolatorI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>

#include "PolyHedronTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using Facetta::PointExtrapolatorI;
using Facetta::PolyLoopI;
using FacettaMeshTest::makeMesh;
using FacettaMeshTest::MeshPtr;
using FacettaMeshTest::Point3;

namespace {

constexpr double kStep = 0.5;

// A flat U: cells of 0.5 over [0, 6] x [0, 4] (normals +z) without a slot
// 1.5 wide, x in [2.5, 4], running from y = 1 up to the top.
bool inSlot(int i, int j) { return i >= 5 && i < 8 && j >= 2; }
// The slot's walls below its open end: each of these sees the opposite wall
// within 15 degrees and 2 of its way out, none within 1.
bool onSlotWall(const Point3& p) {
    const bool side = (p[0] == 2.5 || p[0] == 4.0) && p[1] >= 1.0 && p[1] < 4.0;
    const bool bottom = p[1] == 1.0 && p[0] > 2.5 && p[0] < 4.0;
    return side || bottom;
}

MeshPtr makeU() {
    const int nx = 12, ny = 8;
    std::vector<Point3> points;
    for (int j = 0; j <= ny; ++j)
        for (int i = 0; i <= nx; ++i) points.emplace_back(i * kStep, j * kStep, 0.0);
    std::vector<std::vector<std::int32_t>> faces;
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            if (inSlot(i, j)) continue;
            const std::int32_t a = j * (nx + 1) + i, b = a + 1, c = a + nx + 2, d = a + nx + 1;
            faces.push_back({a, b, c});
            faces.push_back({a, c, d});
        }
    return makeMesh(points, faces);
}

std::unique_ptr<PolyLoopI> outerLoop(const Facetta::PolyHedronI& mesh) {
    auto loops = mesh.getOutLoops();
    EXPECT_EQ(loops.size(), 1u);
    return loops.empty() ? nullptr : std::move(loops.front());
}

std::unique_ptr<PointExtrapolatorI> extrapolator() {
    std::unique_ptr<PointExtrapolatorI> e(PointExtrapolatorI::createPointExtrapolator());
    EXPECT_TRUE(e);
    return e;
}

double norm(const Point3& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); }

} // namespace

TEST(PointExtrapolator, StraightBoundaryPointsAwayFromTheFaces) {
    // The bottom row of a strip of ten unit squares, taken as the loop.
    const MeshPtr mesh = FacettaMeshTest::makeStrip(10);
    std::vector<std::int32_t> row;
    for (std::int32_t i = 0; i <= 10; ++i) row.push_back(2 * i);
    std::unique_ptr<PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(mesh.get(), row));
    ASSERT_TRUE(loop);
    std::vector<bool> free;
    std::vector<Point3> directions;
    ASSERT_EQ(extrapolator()->getDirections(loop.get(), mesh.get(), 0.5, free, directions), 0);
    ASSERT_EQ(free.size(), row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
        SCOPED_TRACE(i);  // the two ends have one edge each and agree with the rest
        EXPECT_TRUE(free[i]);
        EXPECT_NEAR(directions[i][0], 0.0, 1e-12);
        EXPECT_NEAR(directions[i][1], -1.0, 1e-12);
        EXPECT_EQ(directions[i][2], 0.0);
    }
}

TEST(PointExtrapolator, OuterLoopOfAU) {
    const MeshPtr mesh = makeU();
    ASSERT_TRUE(mesh);
    const auto loop = outerLoop(*mesh);
    ASSERT_TRUE(loop);
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(loop->getVertexIds(ids));
    std::vector<Point3> at(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(mesh->getCoordinatesOfPoint(ids[i], at[i]), 0);

    // Within 1 the slot (1.5 wide) blocks nothing; within 2 its walls are blocked.
    for (double distance : {1.0, 2.0}) {
        SCOPED_TRACE(distance);
        std::vector<bool> free;
        std::vector<Point3> directions;
        ASSERT_EQ(extrapolator()->getDirections(loop.get(), mesh.get(), distance, free, directions), 0);
        ASSERT_EQ(free.size(), ids.size());
        for (std::size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(i);
            const Point3& p = at[i];
            EXPECT_EQ(free[i], !(distance == 2.0 && onSlotWall(p))) << p[0] << " " << p[1];
            if (!free[i]) {
                EXPECT_EQ(norm(directions[i]), 0.0);
                continue;
            }
            EXPECT_NEAR(norm(directions[i]), 1.0, 1e-12);
            EXPECT_EQ(directions[i][2], 0.0);
            // The smoothing runs along the loop over many windows, so in the
            // slot the sides pull on each other; on the long outer sides the
            // directions keep pointing away from the faces.
            const bool corner = (p[0] == 0.0 || p[0] == 6.0) && (p[1] == 0.0 || p[1] == 4.0);
            const double outward = corner         ? 1.0
                                   : p[1] == 0.0 ? -directions[i][1]
                                   : p[0] == 0.0 ? -directions[i][0]
                                   : p[0] == 6.0 ? directions[i][0]
                                                 : 1.0;
            EXPECT_GT(outward, 0.0) << p[0] << " " << p[1];
        }
    }
}

TEST(PointExtrapolator, SortsDistancesAndBlocksByTheSmallest) {
    const MeshPtr mesh = makeU();
    const auto loop = outerLoop(*mesh);
    ASSERT_TRUE(loop);
    std::vector<std::int32_t> ids;
    ASSERT_TRUE(loop->getVertexIds(ids));

    auto e = extrapolator();
    std::vector<Point3> points{Point3(7, 7, 7)};
    EXPECT_EQ(e->extrapolate(points), -20);
    EXPECT_EQ(points.size(), 1u);  // untouched
    e->setLoop(loop.get(), mesh.get());
    EXPECT_TRUE(e->setDistances({1.0, std::nan(""), 2.0}));
    EXPECT_EQ(e->extrapolate(points), -20);
    EXPECT_EQ(points.size(), 1u);
    e->setLoop(nullptr, mesh.get());
    EXPECT_TRUE(e->setDistances({2.0, 1.0, 3.0}));
    EXPECT_EQ(e->extrapolate(points), -14);
    EXPECT_EQ(points.size(), 1u);

    e->setLoop(loop.get(), mesh.get());
    ASSERT_EQ(e->extrapolate(points), 0);
    std::vector<bool> free;
    std::vector<Point3> directions;
    ASSERT_EQ(extrapolator()->getDirections(loop.get(), mesh.get(), 1.0, free, directions), 0);
    std::vector<Point3> expected;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (!free[i]) continue;
        Point3 p;
        ASSERT_EQ(mesh->getCoordinatesOfPoint(ids[i], p), 0);
        for (double d : {1.0, 2.0, 3.0}) expected.push_back(p + d * directions[i]);
    }
    EXPECT_EQ(points, expected);
    EXPECT_EQ(points.size(), 3 * ids.size());  // nothing blocked within 1

    // Blocking within 2 drops the slot walls.
    EXPECT_TRUE(e->setDistance(2.0));
    ASSERT_EQ(e->extrapolate(points), 0);
    std::size_t slotWall = 0;
    for (const std::int32_t id : ids) {
        Point3 p;
        ASSERT_EQ(mesh->getCoordinatesOfPoint(id, p), 0);
        slotWall += onSlotWall(p);
    }
    EXPECT_EQ(slotWall, 14u);
    EXPECT_EQ(points.size(), ids.size() - slotWall);
}

TEST(PointExtrapolator, TooFewFreeVerticesAndDegenerateDirections) {
    // A lone square: four loop vertices can never make a window of five.
    const MeshPtr square = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 3}});
    const auto squareLoop = outerLoop(*square);
    ASSERT_TRUE(squareLoop);
    auto e = extrapolator();
    std::vector<bool> free;
    std::vector<Point3> directions;
    EXPECT_EQ(e->getDirections(squareLoop.get(), square.get(), 0.5, free, directions), -9);
    e->setLoop(squareLoop.get(), square.get());
    e->setDistance(0.5);
    std::vector<Point3> points{Point3(7, 7, 7)};
    EXPECT_EQ(e->extrapolate(points), -9);
    EXPECT_EQ(points.size(), 1u);
    // A range the cone tracer refuses leaves every vertex blocked.
    const MeshPtr u = makeU();
    const auto uLoop = outerLoop(*u);
    EXPECT_EQ(e->getDirections(uLoop.get(), u.get(), 1e-15, free, directions), -9);
    EXPECT_EQ(std::count(free.begin(), free.end(), true), 0);

    // The bottom row of a strip with a faceless vertex (no normal) at position 8:
    // positions 8 and after stay blocked, the first eight are free.
    MeshPtr strip = FacettaMeshTest::makeStrip(10);
    std::int32_t lonely = -1;
    ASSERT_EQ(strip->createVertex(Point3(7, 0, 0), lonely, -1), 0);
    std::vector<std::int32_t> row;
    for (std::int32_t i = 0; i <= 10; ++i) row.push_back(2 * i);
    row.insert(row.begin() + 8, lonely);
    std::unique_ptr<PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(strip.get(), row));
    ASSERT_EQ(e->getDirections(loop.get(), strip.get(), 0.5, free, directions), 0);
    std::vector<bool> want(row.size(), false);
    std::fill(want.begin(), want.begin() + 8, true);
    EXPECT_EQ(free, want);
    for (std::size_t i = 8; i < row.size(); ++i) EXPECT_EQ(norm(directions[i]), 0.0) << i;
}
