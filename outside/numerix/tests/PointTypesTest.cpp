#include <numerix/AABBT.h>
#include <numerix/PointT.h>
#include <numerix/PolygonT.h>
#include <numerix/RangeT.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

using Numerix::AABBT;
using Numerix::PointT;

TEST(PointT, LayoutIsContiguousAcrossAVector) {
    std::vector<PointT<double, 3>> pts{{1, 2, 3}, {4, 5, 6}};
    const double* flat = &pts[0][0];
    for (int i = 0; i < 6; ++i) EXPECT_EQ(flat[i], i + 1.0);
    PointT<double, 2> p2;
    EXPECT_EQ(p2[0], 0.0);
    EXPECT_EQ(p2[1], 0.0);
}

TEST(PointT, ArithmeticAndProducts) {
    const PointT<double, 3> a(1, 2, 3), b(4, -5, 6);
    EXPECT_EQ(a + b, (PointT<double, 3>(5, -3, 9)));
    EXPECT_EQ(a - b, (PointT<double, 3>(-3, 7, -3)));
    EXPECT_EQ(a * 2.0, (PointT<double, 3>(2, 4, 6)));
    EXPECT_EQ(2.0 * a, a * 2.0);
    EXPECT_EQ(a / 2.0, (PointT<double, 3>(0.5, 1, 1.5)));
    EXPECT_EQ(-a, (PointT<double, 3>(-1, -2, -3)));
    EXPECT_DOUBLE_EQ(a.dot(b), 12.0);
    // a x b, and it is perpendicular to both
    EXPECT_EQ(a.cross(b), (PointT<double, 3>(27, 6, -13)));
    EXPECT_DOUBLE_EQ(a.cross(b).dot(a), 0.0);
    EXPECT_DOUBLE_EQ((PointT<double, 2>(1, 0).cross(PointT<double, 2>(0, 1))), 1.0);
    EXPECT_DOUBLE_EQ((PointT<double, 3>(3, 4, 0).length()), 5.0);
    EXPECT_DOUBLE_EQ((PointT<double, 3>(3, 4, 0).squaredLength()), 25.0);
    EXPECT_DOUBLE_EQ((a.distance(a + PointT<double, 3>(0, 0, 2))), 2.0);
}

TEST(PointT, NormalizeRefusesTinyVectors) {
    struct Case { PointT<double, 3> v; bool ok; };
    const Case cases[] = {
        {{3, 0, 4}, true},
        {{1e-300, 0, 0}, false},
        {{0, 0, 0}, false},
        {{1e-15, 0, 0}, true},
    };
    for (const auto& c : cases) {
        PointT<double, 3> v = c.v;
        EXPECT_EQ(v.normalize(), c.ok);
        if (c.ok) EXPECT_NEAR(v.length(), 1.0, 1e-15);
        else EXPECT_EQ(v, c.v);
    }
}

TEST(PointT, DimensionConversionKeepsCommonCoordinates) {
    const PointT<double, 3> p3(PointT<double, 2>(1, 2));
    EXPECT_EQ(p3, (PointT<double, 3>(1, 2, 0)));
    const PointT<double, 2> p2(PointT<double, 3>(7, 8, 9));
    EXPECT_EQ(p2, (PointT<double, 2>(7, 8)));
}

TEST(AABBT, DefaultIsZeroResetIsEmpty) {
    AABBT<double, 3> box;
    EXPECT_EQ(box.getMin(), (PointT<double, 3>()));
    EXPECT_FALSE(box.isEmpty());
    box.reset();
    EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(box.getMin()[0], DBL_MAX);
    EXPECT_EQ(box.getMax()[2], -DBL_MAX);
    box.add(PointT<double, 3>(1, 2, 3));
    EXPECT_FALSE(box.isEmpty());
    EXPECT_EQ(box.getMin(), box.getMax());
    box.add(PointT<double, 3>(-1, 5, 0));
    EXPECT_EQ(box.getMin(), (PointT<double, 3>(-1, 2, 0)));
    EXPECT_EQ(box.getMax(), (PointT<double, 3>(1, 5, 3)));
    AABBT<double, 3> other = AABBT<double, 3>::emptyBox();
    box.add(other); // empty adds nothing
    EXPECT_EQ(box.getMax(), (PointT<double, 3>(1, 5, 3)));
}

TEST(AABBT, ContainsIntersectsDistance) {
    const AABBT<double, 2> box({0, 0}, {2, 1});
    struct Case { PointT<double, 2> p; bool inside; double sq; };
    const Case cases[] = {
        {{1, 0.5}, true, 0.0}, {{0, 0}, true, 0.0}, {{2, 1}, true, 0.0},
        {{3, 0.5}, false, 1.0}, {{-1, -2}, false, 5.0}, {{1, 3}, false, 4.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.contains(c.p), c.inside);
        EXPECT_DOUBLE_EQ(box.getSquaredDistance(c.p), c.sq);
    }
    EXPECT_TRUE(box.intersects(AABBT<double, 2>({2, 1}, {3, 3})));   // touching
    EXPECT_FALSE(box.intersects(AABBT<double, 2>({2.1, 0}, {3, 3})));
    EXPECT_EQ(box.getCenter(), (PointT<double, 2>(1, 0.5)));
    EXPECT_EQ(box.getExtent(), (PointT<double, 2>(2, 1)));
    EXPECT_DOUBLE_EQ(box.getArea(), 2.0);
}

TEST(AABBT, OffsetRefusesInversion) {
    AABBT<double, 2> box({0, 0}, {2, 1});
    EXPECT_FALSE(box.offset(-0.6));
    EXPECT_EQ(box, (AABBT<double, 2>({0, 0}, {2, 1})));
    EXPECT_TRUE(box.offset(-0.5));
    EXPECT_EQ(box, (AABBT<double, 2>({0.5, 0.5}, {1.5, 0.5})));
    EXPECT_TRUE(box.offset(1.0));
    EXPECT_EQ(box, (AABBT<double, 2>({-0.5, -0.5}, {2.5, 1.5})));
}

TEST(RangeT, ClampAndContains) {
    const Numerix::RangeT<double> r(-1.0, 2.0);
    EXPECT_EQ(r.clamp(-5.0), -1.0);
    EXPECT_EQ(r.clamp(5.0), 2.0);
    EXPECT_EQ(r.clamp(0.5), 0.5);
    EXPECT_TRUE(r.contains(2.0));
    EXPECT_FALSE(r.contains(2.0001));
    EXPECT_DOUBLE_EQ(r.getLength(), 3.0);
}
