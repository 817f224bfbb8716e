// The single-hit nearest tracer: report modes over triangles, points and
// segments, the distance limit and its refusals.
#include <gtest/gtest.h>

#include <numerix/BVHNearestTracerT.h>
#include <numerix/BVHPointTreeT.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/BVHSegmentTreeT.h>

using namespace Numerix;
using P3 = PointT<double, 3>;
using Tracer = BVHNearestTracerT<double, 3>;

TEST(BVHNearestTracerT, TriangleReportModes) {
    std::vector<P3> points{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)};
    std::vector<PolygonT<int, 3>> triangles{PolygonT<int, 3>(0, 1, 2), PolygonT<int, 3>(0, 2, 3)};
    BVHPolygonTreeT<double, 3> tree;
    tree.setPolygons(&triangles, &points);
    ASSERT_EQ(tree.build(), 0);
    struct Case {
        P3 query;
        int mode, kind, id, secondId;
        double distance;
    };
    const Case cases[] = {
        {P3(0.8, 0.3, 2), 2, 2, 0, -1, 2.0},   // inside the first triangle
        {P3(2, 2, 0), 2, 0, 2, -1, std::sqrt(2.0)}, // the corner vertex 2
        {P3(0.5, -1, 0), 2, 1, 0, 1, 1.0},     // the side of vertices 0 and 1
        {P3(0.2, 0.7, 1), 1, 2, 1, -1, 1.0},   // mode 1: the triangle
        {P3(0.2, 0.7, 1), 0, 5, -1, -1, 1.0},  // mode 0: no ids
    };
    for (const Case& c : cases) {
        std::vector<Tracer::Hit> hits;
        Tracer tracer;
        tracer.setQueryPoint(c.query);
        tracer.setReportMode(c.mode);
        EXPECT_EQ(tree.trace(tracer, nullptr), -50); // no container yet
        tracer.setResultContainer(&hits);
        ASSERT_EQ(tree.trace(tracer, nullptr), 0);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0].kind, c.kind);
        EXPECT_EQ(hits[0].id, c.id);
        EXPECT_EQ(hits[0].secondId, c.secondId);
        EXPECT_NEAR(hits[0].distance, c.distance, 1e-12);
    }
    // A distance limit keeps farther triangles out; a negative one is refused.
    std::vector<Tracer::Hit> hits;
    Tracer tracer;
    tracer.setResultContainer(&hits);
    tracer.setQueryPoint(P3(0.5, 0.5, 3));
    tracer.setDistanceLimit(true);
    ASSERT_TRUE(tracer.setMaxDistance(2.5));
    EXPECT_FALSE(tracer.setMaxDistance(-1));
    ASSERT_EQ(tree.trace(tracer, nullptr), 0);
    EXPECT_TRUE(hits.empty());
}

TEST(BVHNearestTracerT, SegmentsAndPoints) {
    std::vector<P3> points;
    std::vector<SegmentIndexPair> segments;
    for (int i = 0; i <= 30; ++i) points.push_back(P3(i, 0, 0));
    for (int i = 0; i < 30; ++i) segments.emplace_back(i, i + 1);
    BVHSegmentTreeT<double, 3> tree(&points, &segments);
    ASSERT_EQ(tree.build(), 0);
    std::vector<Tracer::Hit> hits;
    Tracer tracer;
    tracer.setResultContainer(&hits);
    tracer.setReportMode(1);
    tracer.setQueryPoint(P3(12.25, 3, 4));
    ASSERT_EQ(tree.trace(tracer), 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 5.0, 1e-12);
    EXPECT_NEAR(hits[0].point[0], 12.25, 1e-12);
    EXPECT_EQ(tracer.setPointAccessor(nullptr), -50);
}
