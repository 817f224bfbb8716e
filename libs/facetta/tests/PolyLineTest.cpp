#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

using Facetta::PolyLineFactory;
using Facetta::PolyLineI;
using P3 = Numerix::PointT<double, 3>;
using Pts = std::vector<std::array<double, 3>>;

std::unique_ptr<PolyLineI> make(const Pts& points, double tolerance = 1e-6, int dimension = 3) {
    const double t[2] = {tolerance, 1e-8};
    std::unique_ptr<PolyLineI> line(PolyLineFactory::createPolyLine(t, dimension));
    for (const auto& p : points) EXPECT_EQ(line->addPoint(p.data(), false), 0);
    return line;
}

std::vector<P3> pointsOf(const PolyLineI& line) {
    std::vector<P3> points;
    line.getPoints(points, false, true);
    return points;
}

TEST(PolyLine, JoinAtEitherEnd) {
    struct Case {
        const char* name;
        Pts other;
        double tolerance;
        int status;
        std::vector<P3> result;
        bool closed;
    };
    const Case cases[] = {
        {"last meets first", {{2, 0, 0}, {3, 0, 0}}, 1e-6, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false},
        {"last meets last", {{3, 0, 0}, {2, 0, 0}}, 1e-6, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, false},
        {"first meets first", {{0, 0, 0}, {-1, 0, 0}}, 1e-6, 0, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
        {"first meets last", {{-1, 0, 0}, {0, 0, 0}}, 1e-6, 0, {{-1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
        {"ends meet each other", {{2, 0, 0}, {1, 1, 0}, {0, 0, 0}}, 1e-6, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {1, 1, 0}},
         true},
        {"apart", {{5, 0, 0}, {6, 0, 0}}, 1e-6, -1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
        {"exact ends, zero tolerance", {{2, 0, 0}, {3, 0, 0}}, 0.0, 0, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}},
         false},
        {"near ends, zero tolerance", {{2, 1e-12, 0}, {3, 0, 0}}, 0.0, -1, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, c.tolerance);
        auto other = make(c.other, c.tolerance);
        EXPECT_EQ(line->join(*other, false), c.status);
        EXPECT_EQ(pointsOf(*line), c.result);
        EXPECT_EQ(line->isClosed(), c.closed);
        EXPECT_EQ(other->getNumberOfPoints(), static_cast<int>(c.other.size()));
    }
    auto ring = make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
    ring->close();
    auto open = make({{1, 1, 0}, {5, 5, 0}});
    EXPECT_EQ(open->join(*ring, false), -1);
}

TEST(PolyLine, ClosingByAddPointNeedsATolerance) {
    struct Case {
        double tolerance;
        bool closed;
        int ids;
    };
    for (const Case c : {Case{1e-6, true, 4}, Case{0.0, false, 4}}) {
        auto line = make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, c.tolerance);
        const double first[3] = {0, 0, 0};
        ASSERT_EQ(line->addPoint(first, true), 0);
        EXPECT_EQ(line->isClosed(), c.closed);
        std::vector<std::int32_t> ids;
        line->getIdsOfPoints(ids);
        EXPECT_EQ(static_cast<int>(ids.size()), c.ids);
        EXPECT_EQ(line->getPointCloudI()->getNumberOfPoints(), c.closed ? 3 : 4);
    }
}

TEST(PolyLine, DeletingTheFirstPointOfARing) {
    for (bool referenced : {false, true}) {
        SCOPED_TRACE(referenced ? "referenced cloud" : "owned cloud");
        std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(3, 0));
        std::int32_t a = 0, b = 0, c = 0;
        const double pa[3] = {0, 0, 0}, pb[3] = {1, 0, 0}, pc[3] = {0, 1, 0};
        cloud->createPoint(pa, a, -1);
        cloud->createPoint(pb, b, -1);
        cloud->createPoint(pc, c, -1);
        const double tolerance[2] = {1e-6, 0};
        std::unique_ptr<PolyLineI> line;
        if (referenced) {
            line.reset(PolyLineFactory::createPointCloudReferencePolyLine(tolerance, cloud.get(), {a, b, c, a}));
        } else {
            std::unique_ptr<PolyLineI> over(
                PolyLineFactory::createPointCloudReferencePolyLine(tolerance, cloud.get(), {a, b, c, a}));
            line.reset(PolyLineFactory::createPolyLine(*over, false));
        }
        ASSERT_EQ(line->deletePoint(0, true), 0);
        std::vector<std::int32_t> ids;
        EXPECT_EQ(line->getIdsOfPoints(ids), 1);
        EXPECT_EQ(ids, (std::vector<std::int32_t>{b, c, b}));
        EXPECT_EQ(line->getPointCloudI()->isEffectivePoint(a), referenced);
    }
}

TEST(PolyLine, SplittingRings) {
    // {1, 3} on [a0..a4, a0]: the piece [a1, a2, a3], the line keeps [a3, a4, a0, a1].
    auto ring = make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}});
    ring->close();
    std::vector<std::int32_t> before;
    ring->getIdsOfPoints(before);
    std::vector<PolyLineI*> pieces;
    ASSERT_EQ(ring->split({3, 1}, pieces, false), 0);
    ASSERT_EQ(pieces.size(), 1u);
    std::unique_ptr<PolyLineI> piece(pieces[0]);
    EXPECT_EQ(pointsOf(*piece), (std::vector<P3>{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}}));
    std::vector<std::int32_t> after;
    ring->getIdsOfPoints(after);
    EXPECT_EQ(after, (std::vector<std::int32_t>{before[3], before[4], before[0], before[1]}));
    EXPECT_FALSE(ring->getPointCloudI()->isEffectivePoint(before[2]));

    // One index opens the ring there with a new point at that place.
    auto square = make({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    square->close();
    PolyLineI* none = nullptr;
    ASSERT_EQ(square->split(2, none, false), 0);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(pointsOf(*square), (std::vector<P3>{{1, 1, 0}, {0, 1, 0}, {0, 0, 0}, {1, 0, 0}, {1, 1, 0}}));
    EXPECT_FALSE(square->isClosed());
}

TEST(PolyLine, SplittingOpenLineAtOneIndex) {
    auto line = make({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    PolyLineI* tail = nullptr;
    EXPECT_EQ(line->split(4, tail, false), -1);
    ASSERT_EQ(line->split(2, tail, false), 0);
    std::unique_ptr<PolyLineI> owned(tail);
    EXPECT_EQ(pointsOf(*line), (std::vector<P3>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}));
    EXPECT_EQ(pointsOf(*tail), (std::vector<P3>{{2, 0, 0}, {3, 0, 0}, {4, 0, 0}}));
    EXPECT_FALSE(line->getPointCloudI()->isEffectivePoint(3));
    EXPECT_NE(tail->getPointCloudI(), line->getPointCloudI());
}

TEST(PolyLine, SubdivisionAndOrientation) {
    struct Case {
        double segment;
        int added;
    };
    for (const Case c : {Case{3.5, 2}, Case{1.9, 0}, Case{2.0, 1}}) {
        auto line = make({{0, 0, 0}, {c.segment, 0, 0}});
        ASSERT_EQ(line->subdivideByLength(1.0), 0);
        const auto points = pointsOf(*line);
        ASSERT_EQ(static_cast<int>(points.size()), 2 + c.added) << c.segment;
        for (int k = 1; k <= c.added; ++k)
            EXPECT_NEAR(points[static_cast<std::size_t>(k)][0], c.segment * k / (c.added + 1), 1e-12);
    }
    EXPECT_EQ(make({{0, 0, 0}})->subdivideByLength(1.0), -1);

    const Pts square{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    int orientation = -1;
    ASSERT_EQ(make(square, 1e-6, 2)->getOrientation(orientation), 0);
    EXPECT_EQ(orientation, 1);
    ASSERT_EQ(make({square.rbegin(), square.rend()}, 1e-6, 2)->getOrientation(orientation), 0);
    EXPECT_EQ(orientation, 0);
    EXPECT_EQ(make(square)->getOrientation(orientation), -14);
}

} // namespace
