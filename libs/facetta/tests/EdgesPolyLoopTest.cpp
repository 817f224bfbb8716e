#include "QueryShapes.h"

#include <facetta/PointCloudFactory.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>

#include <memory>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyLineFactory;
using Facetta::PolyLineI;
using Facetta::PolyLoopI;

TEST(PolyLoop, SquareMeasures) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 0}},
                         {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    std::unique_ptr<PolyLoopI> loop(PolyLineFactory::createPolyLoop(mesh.get(), {0, 1, 2, 3}));
    double value = 0.0;
    ASSERT_TRUE(loop->getLength(value));
    EXPECT_DOUBLE_EQ(value, 4.0);
    ASSERT_TRUE(loop->getArea(value));
    EXPECT_NEAR(value, 1.0, 1e-12);
    EXPECT_FALSE(loop->isZeroArea());
    ASSERT_TRUE(loop->getLengthBetween(0, 2, true, value));
    EXPECT_DOUBLE_EQ(value, 2.0);
    ASSERT_TRUE(loop->getLengthBetween(0, 1, false, value));
    EXPECT_DOUBLE_EQ(value, 3.0);
    EXPECT_FALSE(loop->getLengthBetween(0, 4, true, value));

    const std::int32_t cb[2] = {2, 1}, ad[2] = {0, 3};
    int positions[2] = {-1, -1};
    ASSERT_TRUE(loop->findEdge(cb, positions));
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[1], 2);
    ASSERT_TRUE(loop->findEdge(ad, positions));
    EXPECT_EQ(positions[0], 3);
    EXPECT_EQ(positions[1], 0);

    std::vector<std::int32_t> inner, outer;
    ASSERT_EQ(loop->classifyVertices(inner, outer), 0);
    EXPECT_TRUE(inner.empty());
    EXPECT_EQ(outer, (std::vector<std::int32_t>{1, 2, 3, 0}));

    std::unique_ptr<PolyLoopI> single(PolyLineFactory::createPolyLoop(mesh.get(), 1, std::vector<std::int32_t>{0}.data()));
    EXPECT_FALSE(single->getLength(value));
    std::unique_ptr<PolyLoopI> empty(PolyLineFactory::createPolyLoop(mesh.get(), 0, nullptr));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getNumberOfVertices(), 0);
}

TEST(PolyLoop, CollinearRingHasZeroArea) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {});
    std::unique_ptr<PolyLoopI> loop(PolyLineFactory::createPolyLoop(mesh.get(), {0, 1, 2}));
    EXPECT_TRUE(loop->isZeroArea());
    double area = 1.0;
    ASSERT_TRUE(loop->getArea(area));
    EXPECT_NEAR(area, 0.0, 1e-12);
}

TEST(PolyLine, ReferencedCloudClosingAndSplitting) {
    std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(3, 0));
    const double tolerance[2] = {1e-6, 1e-8};
    std::unique_ptr<PolyLineI> line(PolyLineFactory::createPointCloudReferencePolyLine(tolerance, cloud.get(), {}));
    const double pts[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 1e-9}};
    for (int i = 0; i < 3; ++i) ASSERT_EQ(line->addPoint(pts[i], true), 0);
    EXPECT_EQ(line->addPoint(pts[2], true), -1);  // coincides with the last point
    ASSERT_EQ(line->addPoint(pts[3], true), 0);   // meets the first point: closes
    EXPECT_TRUE(line->isClosed());
    EXPECT_EQ(line->getNumberOfPoints(), 3);
    std::vector<std::int32_t> ids;
    EXPECT_EQ(line->getIdsOfPoints(ids), 1);
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(line->addPoint(pts[1], true), -1);
    double length = 0.0;
    ASSERT_EQ(line->getLength(length), 0);
    EXPECT_NEAR(length, 2.0 + std::sqrt(2.0), 1e-12);
    // Opening the ring at index 1 keeps every point and adds one at its place.
    PolyLineI* piece = nullptr;
    ASSERT_EQ(line->split(1, piece, false), 0);
    EXPECT_EQ(piece, nullptr);
    EXPECT_FALSE(line->isClosed());
    ASSERT_EQ(line->getIdsOfPoints(ids), 0);
    EXPECT_EQ(ids.size(), 4u);
    Point3 first, last;
    line->getCoordinatesOfPoint(0, first, true);
    line->getCoordinatesOfPoint(3, last, true);
    EXPECT_EQ(first, last);
    EXPECT_EQ(line->getPointCloudI(), cloud.get());
}

TEST(PolyLine, SplitOpenLineIntoPieces) {
    const double tolerance[2] = {1e-6, 1e-8};
    std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(3, 0));
    std::unique_ptr<PolyLineI> line(PolyLineFactory::createPointCloudReferencePolyLine(tolerance, cloud.get(), {}));
    for (int i = 0; i < 7; ++i) {
        const double p[3] = {static_cast<double>(i), 0, 0};
        line->addPoint(p, true);
    }
    std::vector<PolyLineI*> pieces;
    ASSERT_EQ(line->split({4, 1}, pieces, false), 0);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0]->getNumberOfPoints(), 4);
    EXPECT_EQ(pieces[1]->getNumberOfPoints(), 3);
    EXPECT_EQ(line->getNumberOfPoints(), 2);
    for (std::int32_t id = 2; id < 7; ++id) EXPECT_FALSE(cloud->isEffectivePoint(id));
    for (auto* p : pieces) delete p;
    EXPECT_EQ(line->split(std::vector<int>{}, pieces, false), -1);
}

} // namespace
