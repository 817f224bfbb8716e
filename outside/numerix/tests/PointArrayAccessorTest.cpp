#include <numerix/PointArrayAccessorT.h>

#include <gtest/gtest.h>

#include <vector>

using Numerix::PointArrayAccessorT;
using Numerix::PointAccessorIT;
using Numerix::PointT;

TEST(PointArrayAccessorT, ReadsTheVectorThroughTheInterface) {
    std::vector<PointT<double, 3>> points{{1, 2, 3}, {4, 5, 6}};
    PointArrayAccessorT<double, 3> accessor(&points);
    const PointAccessorIT<double, 3>& view = accessor;
    ASSERT_EQ(view.getNumberOfPoints(), 2);
    PointT<double, 3> p(9, 9, 9);
    ASSERT_TRUE(view.getPoint(1, p));
    EXPECT_EQ(p, (PointT<double, 3>(4, 5, 6)));
    // The view follows the vector, it does not copy it.
    points.push_back({7, 8, 9});
    EXPECT_EQ(view.getNumberOfPoints(), 3);
    ASSERT_TRUE(view.getPoint(2, p));
    EXPECT_EQ(p, (PointT<double, 3>(7, 8, 9)));
}

TEST(PointArrayAccessorT, IndicesOutsideTheVectorHaveNoPoint) {
    std::vector<PointT<double, 3>> points{{1, 2, 3}};
    PointArrayAccessorT<double, 3> accessor(&points);
    PointT<double, 3> p(9, 9, 9);
    // Read at run time: a constant index past a vector of known length makes
    // the compiler warn about the branch that is never taken.
    volatile std::int32_t past = 1;
    EXPECT_FALSE(accessor.getPoint(past, p));
    EXPECT_FALSE(accessor.getPoint(-1, p));
    EXPECT_EQ(p, (PointT<double, 3>(9, 9, 9)));

    PointArrayAccessorT<double, 3> empty;
    EXPECT_EQ(empty.getNumberOfPoints(), 0);
    EXPECT_FALSE(empty.getPoint(0, p));
}
