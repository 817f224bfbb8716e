// Segment bounding-volume tree: structure and nearest-segment queries
// against a brute-force search.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include <vectora/SegmentBVH3D.h>
#include <vectora/SegmentNearestTracer.h>

using Point3 = Numerix::PointT<double, 3>;
using Vectora::SegmentBVH3D;

namespace {

double segmentDistance(const Point3& p, const Point3& a, const Point3& b)
{
    const Point3 ab = b - a;
    double t = (p - a).dot(ab) / ab.squaredLength();
    t = std::fmax(0.0, std::fmin(1.0, t));
    return (a + ab * t).distance(p);
}

int depthOf(const SegmentBVH3D& tree, int node)
{
    const auto& n = tree.getNodes()[static_cast<std::size_t>(node)];
    if (n.left < 0) return 1;
    return 1 + std::max(depthOf(tree, n.left), depthOf(tree, n.right));
}

} // namespace

TEST(IntersectionSegmentTree, EmptySmallAndCoincidentInputs)
{
    std::vector<Point3> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    std::vector<SegmentBVH3D::Segment> segments;
    SegmentBVH3D empty(&points, &segments);
    EXPECT_EQ(empty.build(nullptr), -3);
    Vectora::SegmentNearestTracer tracer;
    EXPECT_EQ(empty.trace(tracer), -3);

    for (int i = 0; i < 10; ++i) segments.emplace_back(i % 2, 1 + i % 2);
    SegmentBVH3D small(&points, &segments);
    EXPECT_EQ(small.build(nullptr), 0);
    EXPECT_EQ(small.getNodes().size(), 1u);

    // Segments of zero extent never split.
    std::vector<Point3> same(2, Point3(3, 3, 3));
    std::vector<SegmentBVH3D::Segment> degenerate(40, SegmentBVH3D::Segment(0, 1));
    SegmentBVH3D flat(&same, &degenerate);
    EXPECT_EQ(flat.build(nullptr), 0);
    EXPECT_EQ(flat.getNodes().size(), 1u);
}

TEST(IntersectionSegmentTree, NearestSegmentMatchesBruteForce)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coordinate(-10.0, 10.0);
    std::uniform_real_distribution<double> offset(-0.5, 0.5);
    std::vector<Point3> points;
    std::vector<SegmentBVH3D::Segment> segments;
    for (int i = 0; i < 3000; ++i) {
        const Point3 a(coordinate(rng), coordinate(rng), coordinate(rng));
        points.push_back(a);
        points.push_back(a + Point3(offset(rng), offset(rng), offset(rng)));
        segments.emplace_back(2 * i, 2 * i + 1);
    }
    // A tree over every other segment.
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < 3000; i += 2) ids.push_back(i);
    SegmentBVH3D tree(&points, &segments);
    ASSERT_EQ(tree.build(ids), 0);
    EXPECT_LE(depthOf(tree, 0), 12);
    for (const auto& node : tree.getNodes())
        if (node.left < 0) {
            EXPECT_FALSE(node.segmentIds.empty());
        }

    for (int q = 0; q < 200; ++q) {
        const Point3 p(coordinate(rng), coordinate(rng), coordinate(rng));
        double best = std::numeric_limits<double>::max();
        for (std::int32_t id : ids)
            best = std::fmin(best, segmentDistance(p, points[segments[id].first], points[segments[id].second]));
        Vectora::SegmentNearestTracer tracer;
        tracer.setQueryPoint(p);
        ASSERT_EQ(tree.trace(tracer), 0);
        ASSERT_TRUE(tracer.isFound());
        EXPECT_NEAR(tracer.getDistance(), best, 1e-12);
        EXPECT_EQ(tracer.getNearestId() % 2, 0);
        // A limit below the nearest distance finds nothing.
        Vectora::SegmentNearestTracer limited(best * 0.5);
        limited.setQueryPoint(p);
        ASSERT_EQ(tree.trace(limited), 0);
        EXPECT_FALSE(limited.isFound());
    }
}
