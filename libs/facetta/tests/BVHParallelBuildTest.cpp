// A face tree built on several threads is the tree built on one, node for
// node: the same boxes, items, leaves and order.
#include "SelfIntersectionFixtures.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHNode.h>

#include "bvh/BVHFace.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

TEST(BVHParallelBuild, SameTreeOnOneAndOnManyThreads) {
    // Two spheres of 81920 faces each: above the size built in parts.
    sitest::Soup soup = sitest::icosphere(6, sitest::Point3(0, 0, 0), 1.0);
    soup.append(sitest::icosphere(6, sitest::Point3(0.5, 0.2, 0.1), 0.7, 0.3, 0.2, 0.1));
    sitest::MeshPtr mesh = soup.mesh();
    for (int tactics : {0, 1, 2}) {
        SCOPED_TRACE(tactics);
        // The factory's trees are the library's own (a static cast: the
        // class is internal).
        std::unique_ptr<Facetta::BVHFaceI> first(Facetta::BVHFactory::createBVHFace(mesh.get()));
        std::unique_ptr<Facetta::BVHFaceI> second(Facetta::BVHFactory::createBVHFace(mesh.get()));
        Facetta::BVHFace& one = static_cast<Facetta::BVHFace&>(*first);
        Facetta::BVHFace& many = static_cast<Facetta::BVHFace&>(*second);
        many.setBuildThreads(4);
        ASSERT_EQ(first->create(10, 2147483647, tactics), 0);
        ASSERT_EQ(second->create(10, 2147483647, tactics), 0);
        const auto& a = one.core().nodes();
        const auto& b = many.core().nodes();
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t k = 0; k < a.size(); ++k) {
            ASSERT_EQ(a[k].first, b[k].first) << k;
            ASSERT_EQ(a[k].begin, b[k].begin) << k;
            ASSERT_EQ(a[k].count, b[k].count) << k;
            ASSERT_EQ(a[k].later, b[k].later) << k;
            ASSERT_EQ(a[k].box.getMin(), b[k].box.getMin()) << k;
            ASSERT_EQ(a[k].box.getMax(), b[k].box.getMax()) << k;
        }
        EXPECT_EQ(one.core().order(), many.core().order());
        EXPECT_EQ(one.core().maxDepth(), many.core().maxDepth());
        EXPECT_EQ(one.core().maxLeafCount(), many.core().maxLeafCount());
        const std::size_t n = one.core().order().size();
        for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(one.leafData().ids[k], many.leafData().ids[k]);
    }
}

} // namespace
