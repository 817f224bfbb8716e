#include "QueryShapes.h"

#include <facetta/ParameterizedPolyLineI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <facetta/PolyLoopI.h>

#include <cmath>
#include <memory>

namespace {

using namespace FacettaQueryTest;
using Facetta::PolyLineFactory;
using Facetta::PolyLineI;
using Facetta::PolyLoopI;

MeshPtr hexagonMesh() {
    std::vector<Point3> points;
    for (int i = 0; i < 6; ++i)
        points.emplace_back(std::cos(i * M_PI / 3.0), std::sin(i * M_PI / 3.0), 0.0);
    return makeMesh(points, {});
}

// x coordinates identify the hexagon vertices.
std::vector<int> vertexOrder(const PolyLineI& line) {
    std::vector<Point3> points;
    line.getPoints(points, false, true);
    std::vector<int> order;
    for (const Point3& p : points) {
        int k = static_cast<int>(std::lround(std::atan2(p[1], p[0]) / (M_PI / 3.0)));
        order.push_back((k + 6) % 6);
    }
    return order;
}

TEST(PolyLineFactory, ClosedPolyLineThroughLoop) {
    auto mesh = makeMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, {});
    std::unique_ptr<PolyLoopI> loop(PolyLineFactory::createPolyLoop(mesh.get(), {0, 1, 2, 3}));
    struct Case {
        double tolerance;
        bool closed;
        int points;
    };
    const Case cases[] = {{1e-6, true, 4}, {0.0, false, 5}};
    for (const Case& c : cases) {
        const double tolerance[2] = {c.tolerance, 0.0};
        std::unique_ptr<PolyLineI> line(PolyLineFactory::createPolyLine(*loop, tolerance));
        ASSERT_TRUE(line);
        std::vector<std::int32_t> ids;
        line->getIdsOfPoints(ids);
        EXPECT_EQ(ids.size(), 5u);
        EXPECT_EQ(line->isClosed(), c.closed);
        EXPECT_EQ(line->getNumberOfPoints(), c.points);
        Point3 first, last;
        line->getCoordinatesOfPoint(0, first, true);
        line->getCoordinatesOfPoint(4, last, true);
        EXPECT_EQ(first, last);
    }
    std::unique_ptr<PolyLoopI> broken(PolyLineFactory::createPolyLoop(mesh.get(), {0, 1, 9}));
    const double tolerance[2] = {1e-6, 0.0};
    EXPECT_EQ(PolyLineFactory::createPolyLine(*broken, tolerance), nullptr);
    std::unique_ptr<Facetta::ParameterizedPolyLineI> parameterised(
        PolyLineFactory::createParameterizedPolyLine(*loop, tolerance));
    ASSERT_TRUE(parameterised);
    EXPECT_TRUE(parameterised->isClosed());
    double t = 0;
    EXPECT_EQ(parameterised->getParameter(0, t, true), -20);
    ASSERT_EQ(parameterised->computeParameters(), 0);
    ASSERT_EQ(parameterised->getParameter(4, t, true), 0);
    EXPECT_DOUBLE_EQ(t, 4.0);
}

TEST(PolyLineFactory, OpenPolyLineAlongLoop) {
    auto mesh = hexagonMesh();
    std::unique_ptr<PolyLoopI> loop(PolyLineFactory::createPolyLoop(mesh.get(), {0, 1, 2, 3, 4, 5}));
    const double tolerance[2] = {1e-6, 0.0};
    struct Case {
        int a, b;
        bool inner;
        std::vector<int> order; // empty: null expected
    };
    const Case cases[] = {
        {1, 3, true, {1, 2, 3}},     {3, 1, true, {1, 2, 3}}, {1, 3, false, {3, 4, 5, 0, 1}},
        {2, 7, true, {}},            {-1, 2, true, {}},       {0, 6, true, {}},
        {0, 5, true, {0, 1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << "," << c.b << " inner " << c.inner);
        std::unique_ptr<PolyLineI> line(PolyLineFactory::createPolyLine(*loop, c.a, c.b, c.inner, tolerance));
        if (c.order.empty()) {
            EXPECT_FALSE(line);
            continue;
        }
        ASSERT_TRUE(line);
        EXPECT_FALSE(line->isClosed());
        EXPECT_EQ(vertexOrder(*line), c.order);
    }
}

TEST(PolyLineFactory, EmptyAndCopiedPolyLines) {
    const double tolerance[2] = {0.01, 0.5};
    std::unique_ptr<PolyLineI> empty(PolyLineFactory::createPolyLine(tolerance, 2));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getDimension(), 2);
    EXPECT_EQ(empty->getNumberOfPoints(), 0);
    const double a[2] = {0, 0}, b[2] = {1, 1};
    empty->addPoint(a, true);
    empty->addPoint(b, true);
    std::unique_ptr<PolyLineI> copy(PolyLineFactory::createPolyLine(*empty, false));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->getPointCloudI(), empty->getPointCloudI());
    double copied[2];
    copy->getTolerance(copied);
    EXPECT_EQ(copied[0], 0.01);
    EXPECT_EQ(copied[1], 0.5);
    EXPECT_EQ(copy->getNumberOfPoints(), 2);
}

} // namespace

#include <facetta/PointCloudFactory.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

namespace {

TEST(PolyLoop, TwoDimensionalMeshMeasuresInThePlane) {
    // The stored points carry a stray third value that a 2D cloud never reports.
    std::vector<Point3> points{{0, 0, 7}, {3, 0, -2}, {3, 4, 5}};
    Facetta::PointCloudI* cloud = Facetta::PointCloudFactory::createPointCloud(points, 2);
    ASSERT_TRUE(cloud);
    std::vector<Facetta::PolygonFaceS> faces;
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(cloud, faces));
    ASSERT_TRUE(mesh);
    std::unique_ptr<PolyLoopI> loop(PolyLineFactory::createPolyLoop(mesh.get(), {0, 1, 2}));
    double length = 0;
    ASSERT_TRUE(loop->getLength(length));
    EXPECT_DOUBLE_EQ(length, 12.0);
    ASSERT_TRUE(loop->getLengthBetween(0, 2, true, length));
    EXPECT_DOUBLE_EQ(length, 7.0);
    double area = 0;
    ASSERT_TRUE(loop->getArea(area));
    EXPECT_NEAR(area, 6.0, 1e-12);
}

} // namespace
