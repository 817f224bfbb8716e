#include <facetta/Poly2DPolyLineI.h>

#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Facetta::Poly2DPolyLineI;
using P2 = Numerix::PointT<double, 2>;

std::unique_ptr<Poly2DPolyLineI> make(const std::vector<P2>& points) {
    return std::unique_ptr<Poly2DPolyLineI>(Poly2DPolyLineI::create2DPolyLine(points));
}

std::vector<P2> directions(const Poly2DPolyLineI& line) {
    std::vector<P2> out;
    P2 d;
    for (int i = 0; line.getDirection(i, d) == 0; ++i) out.push_back(d);
    return out;
}

TEST(Poly2DPolyLine, DirectionsFollowEdits) {
    auto line = make({{0, 0}, {1, 0}, {2, 0}, {2, 1}});
    ASSERT_EQ(line->deletePoint(1), 0);
    EXPECT_EQ(directions(*line), (std::vector<P2>{{1, 0}, {0, 1}}));
    ASSERT_EQ(line->reverse(), 0);
    EXPECT_EQ(directions(*line), (std::vector<P2>{{0, -1}, {-1, 0}}));

    auto l2 = make({{0, 0}, {4, 0}});
    ASSERT_EQ(l2->insertPoint(0, P2(4, 3), true), 0);
    EXPECT_EQ(directions(*l2), (std::vector<P2>{{0.8, 0.6}, {0, -1}}));
    ASSERT_EQ(l2->insertPoint(2, P2(4, 5), true), 0);
    EXPECT_EQ(directions(*l2), (std::vector<P2>{{0.8, 0.6}, {0, -1}, {0, 1}}));
    EXPECT_EQ(l2->insertPoint(0, P2(0, 0), true), -1);
    EXPECT_EQ(l2->insertPoint(4, P2(9, 9), true), -1);
    ASSERT_EQ(l2->setPoint(1, P2(0, 3)), 0);
    P2 d;
    ASSERT_EQ(l2->getDirection(0, d), 0);
    EXPECT_EQ(d, P2(0, 1));
    ASSERT_EQ(l2->getDirection(1, d), 0);
    EXPECT_NEAR(d[0], 0.8, 1e-15);
    EXPECT_NEAR(d[1], -0.6, 1e-15);
    ASSERT_EQ(l2->deletePoint(3), 0);
    EXPECT_EQ(directions(*l2).size(), 2u);
    EXPECT_EQ(l2->deletePoint(3), -1);
}

TEST(Poly2DPolyLine, AddPointRefusesRepeatsWhenChecked) {
    auto line = make({});
    ASSERT_EQ(line->addPoint(P2(1, 1), true), 0);
    EXPECT_EQ(line->addPoint(P2(1, 1), true), -1);
    EXPECT_EQ(line->addPoint(P2(1, 1), false), 0);
    P2 d;
    ASSERT_EQ(line->getDirection(0, d), 0);
    EXPECT_EQ(d, P2(0, 0));
}

TEST(Poly2DPolyLine, SideOfPoint) {
    auto line = make({{0, 0}, {2, 0}});
    struct Case {
        P2 q;
        int status;
        bool left;
    };
    const Case cases[] = {{{1, 1}, 0, true}, {{1, -1}, 0, false}, {{3, 1}, -19, false}, {{1, 0}, -19, false}};
    for (const Case& c : cases) {
        bool left = !c.left;
        EXPECT_EQ(line->getSide(c.q, left), c.status) << c.q[0] << "," << c.q[1];
        if (c.status == 0) {
            EXPECT_EQ(left, c.left);
        }
    }
    bool left = false;
    EXPECT_EQ(make({{0, 0}})->getSide(P2(1, 1), left), -1);
    // The nearer of two qualifying segments decides.
    auto corner = make({{0, 0}, {4, 0}, {4, 4}});
    ASSERT_EQ(corner->getSide(P2(3.5, 1), left), 0);
    EXPECT_TRUE(left);
    ASSERT_EQ(corner->getSide(P2(4.5, 3), left), 0);
    EXPECT_FALSE(left);
}

TEST(Poly2DPolyLine, OffsetMitresCorners) {
    struct Case {
        std::vector<P2> in;
        double distance;
        std::vector<P2> out;
    };
    const Case cases[] = {
        {{{0, 0}, {2, 0}, {2, 2}}, 1.0, {{0, 1}, {1, 1}, {1, 2}}},
        {{{0, 0}, {1, 0}, {3, 0}}, -0.5, {{0, -0.5}, {1, -0.5}, {3, -0.5}}},
        {{{5, 5}}, 1.0, {{5, 5}}},
    };
    for (const Case& c : cases) {
        auto line = make(c.in);
        ASSERT_EQ(line->offset(c.distance), 0);
        std::vector<P2> out;
        line->getPoints(out);
        ASSERT_EQ(out.size(), c.out.size());
        for (std::size_t i = 0; i < out.size(); ++i) EXPECT_NEAR(out[i].distance(c.out[i]), 0.0, 1e-12) << i;
    }
}

TEST(Poly2DPolyLine, OrientationAndClosure) {
    const std::vector<P2> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(make(square)->isCounterClockwise());
    EXPECT_FALSE(make({square.rbegin(), square.rend()})->isCounterClockwise());
    EXPECT_TRUE(make({{0, 0}, {1, 0}, {2, 0}})->isCounterClockwise());
    auto closed = make({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}});
    EXPECT_TRUE(closed->isClosed());
    EXPECT_FALSE(closed->isCounterClockwise());
    EXPECT_FALSE(make(square)->isClosed());
}

TEST(Poly2DPolyLine, Makers) {
    auto source = make({{0, 0}, {3, 4}});
    std::unique_ptr<Poly2DPolyLineI> copy(Poly2DPolyLineI::create2DPolyLine(*source));
    ASSERT_TRUE(copy);
    P2 d;
    ASSERT_EQ(copy->getDirection(0, d), 0);
    EXPECT_EQ(d, P2(0.6, 0.8));
    std::unique_ptr<Poly2DPolyLineI> empty(Poly2DPolyLineI::create2DPolyLine());
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getNumberOfPoints(), 0);
    P2 p;
    EXPECT_EQ(empty->getPoint(0, p), -1);
}

TEST(Poly2DPolyLine, FromPlaneParameters) {
    const double origin[3] = {1, 1, 5}, normal[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    auto plane = Vectora::GeometricFactory::createGeoPlane(origin, normal, u);
    ASSERT_TRUE(plane);
    std::unique_ptr<Poly2DPolyLineI> line(
        Poly2DPolyLineI::create2DPolyLine(*plane, {{1, 1, 5}, {3, 1, 7}, {3, 4, 5}}));
    ASSERT_TRUE(line);
    std::vector<P2> points;
    line->getPoints(points);
    EXPECT_EQ(points, (std::vector<P2>{{0, 0}, {2, 0}, {2, 3}}));
}

} // namespace

namespace {
TEST(Poly2DPolyLine, FromUnsetPlaneFails) {
    auto plane = Vectora::GeometricFactory::createGeoPlane(3);
    ASSERT_TRUE(plane);
    EXPECT_EQ(Poly2DPolyLineI::create2DPolyLine(*plane, {{1, 1, 5}}), nullptr);
}
} // namespace
