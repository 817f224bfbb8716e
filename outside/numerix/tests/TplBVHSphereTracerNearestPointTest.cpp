// The sphere tracer that collects the items near a centre with their
// nearest points, over segment and triangle trees.
#include <gtest/gtest.h>

#include <numerix/BVHPolygonTreeT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/TplBVHSphereTracer_NearestPointT.h>

#include <algorithm>

using namespace Numerix;
using P3 = PointT<double, 3>;
using Tracer = TplBVHSphereTracer_NearestPointT<double, 3>;

namespace {

// A straight polyline along x with 40 unit segments.
struct Polyline {
    std::vector<P3> points;
    std::vector<SegmentIndexPair> segments;
    BVHSegmentTreeT<double, 3> tree;
    Polyline() {
        for (int i = 0; i <= 40; ++i) points.push_back(P3(i, 0, 0));
        for (int i = 0; i < 40; ++i) segments.emplace_back(i, i + 1);
        tree.setSource(&points, &segments);
        tree.build();
    }
};

std::vector<std::int32_t> itemsOf(const std::vector<Tracer::Hit>& hits) {
    std::vector<std::int32_t> items;
    for (const auto& h : hits) items.push_back(h.item);
    std::sort(items.begin(), items.end());
    return items;
}

} // namespace

TEST(TplBVHSphereTracerNearestPoint, SegmentsWithinTheRadius) {
    Polyline line;
    struct Case {
        P3 centre;
        double radius;
        std::vector<std::int32_t> items;
    };
    const Case cases[] = {
        {P3(10.5, 0.5, 0), 0.6, {10}},                // one segment, nearest point below the centre
        {P3(10.0, 0.5, 0), 0.6, {9, 10}},             // at a joint both segments
        {P3(10.5, 2.0, 0), 1.0, {}},                  // farther than the radius
        {P3(20.5, 0, 0), 1.0, {19, 20, 21}},
        {P3(100, 0, 0), 5.0, {}},                     // the whole tree is far: no node entered
    };
    for (const Case& c : cases) {
        std::vector<Tracer::Hit> hits;
        Tracer tracer;
        tracer.setCentre(c.centre);
        ASSERT_TRUE(tracer.setRadius(c.radius));
        tracer.setOutput(&hits);
        ASSERT_EQ(line.tree.trace(tracer), 0);
        EXPECT_EQ(itemsOf(hits), c.items) << c.centre[0] << " " << c.centre[1];
        for (const auto& h : hits) {
            EXPECT_NEAR(h.point[1], 0.0, 1e-12);
            EXPECT_NEAR(h.squaredDistance, h.point.squaredDistance(c.centre), 1e-12);
            EXPECT_LE(h.squaredDistance, c.radius * c.radius);
        }
    }
    // The nearest point of the single hit lies under the centre.
    std::vector<Tracer::Hit> hits;
    Tracer tracer;
    tracer.setCentre(P3(10.25, 0.5, 0));
    tracer.setRadius(0.55);
    tracer.setOutput(&hits);
    ASSERT_EQ(line.tree.trace(tracer), 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].point[0], 10.25, 1e-12);
    EXPECT_NEAR(hits[0].squaredDistance, 0.25, 1e-12);
    // A second trace appends.
    ASSERT_EQ(line.tree.trace(tracer), 0);
    EXPECT_EQ(hits.size(), 2u);
}

TEST(TplBVHSphereTracerNearestPoint, TrianglesAndRefusals) {
    // Two triangles of the unit square at z = 0 and one lifted at z = 5.
    std::vector<P3> points{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0), P3(0, 0, 5), P3(1, 0, 5), P3(0, 1, 5)};
    std::vector<PolygonT<int, 3>> triangles{PolygonT<int, 3>(0, 1, 2), PolygonT<int, 3>(0, 2, 3),
                                            PolygonT<int, 3>(4, 5, 6)};
    BVHPolygonTreeT<double, 3> tree;
    tree.setPolygons(&triangles, &points);
    ASSERT_EQ(tree.build(), 0);

    std::vector<Tracer::Hit> hits;
    Tracer tracer;
    tracer.setCentre(P3(0.8, 0.2, 1.0));
    ASSERT_TRUE(tracer.setRadius(1.5));
    // Without output nothing is traced.
    EXPECT_EQ(tree.trace(tracer, nullptr), -4);
    tracer.setOutput(&hits);
    ASSERT_EQ(tree.trace(tracer, nullptr), 0);
    ASSERT_EQ(itemsOf(hits), (std::vector<std::int32_t>{0, 1}));
    for (const auto& h : hits) {
        EXPECT_NEAR(h.point[2], 0.0, 1e-12);
        if (h.item == 0) {
            EXPECT_NEAR(h.squaredDistance, 1.0, 1e-12);
        }
    }

    // A normal-hint vector shorter than the items is an error.
    std::vector<P3> hints(1, P3(0, 0, 1));
    hits.clear();
    EXPECT_NE(tree.trace(tracer, &hints), 0);

    // Radius and unsupported sources.
    EXPECT_FALSE(tracer.setRadius(-1.0));
    EXPECT_DOUBLE_EQ(tracer.getRadius(), 1.5);
    EXPECT_EQ(tracer.setPolygonAccessor(nullptr, nullptr, 0), -101);
}
