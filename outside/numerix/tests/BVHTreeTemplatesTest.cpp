#include <numerix/BVHBooleanTracer.h>
#include <numerix/BVHIntersection2DSegmentTracerT.h>
#include <numerix/BVHNearestTracer_SelfStorageT.h>
#include <numerix/BVHPointTreeT.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/BVHSphereTracerT.h>
#include <numerix/MathematicalOperator.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <set>

namespace {

using namespace Numerix;
using P2 = PointT<double, 2>;
using P3 = PointT<double, 3>;
using Tri = PolygonT<int, 3>;

struct RandomSegments {
    std::vector<P2> points;
    std::vector<SegmentIndexPair> segments;
    explicit RandomSegments(int n, unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> at(0.0, 10.0), step(-1.0, 1.0);
        for (int i = 0; i < n; ++i) {
            const P2 a(at(rng), at(rng));
            points.push_back(a);
            points.push_back(a + P2(step(rng), step(rng)));
            segments.emplace_back(2 * i, 2 * i + 1);
        }
    }
};

double cross(const P2& a, const P2& b) { return a[0] * b[1] - a[1] * b[0]; }

// Triangles scattered in a cube, each with corners of its own.
struct RandomTriangles {
    std::vector<P3> points;
    std::vector<Tri> triangles;
    RandomTriangles(int n, unsigned seed, double offset = 0.0) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> at(0.0, 10.0), step(-1.0, 1.0);
        for (int i = 0; i < n; ++i) {
            const P3 c(at(rng) + offset, at(rng), at(rng));
            for (int k = 0; k < 3; ++k) points.push_back(c + P3(step(rng), step(rng), step(rng)));
            triangles.emplace_back(3 * i, 3 * i + 1, 3 * i + 2);
        }
    }
};

TEST(NumerixSegmentTree, CrossingsMatchBruteForce) {
    const RandomSegments source(300, 3);
    SegmentBVH2D tree(&source.points, &source.segments);
    ASSERT_EQ(tree.build(), 0);
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> at(0.0, 10.0);
    for (int q = 0; q < 30; ++q) {
        const P2 a(at(rng), at(rng)), b(at(rng), at(rng));
        BVHIntersection2DSegmentTracerT<double> tracer;
        std::vector<std::pair<double, std::int32_t>> hits;
        tracer.setResultContainer(&hits);
        tracer.setQuerySegment(a, b);
        ASSERT_EQ(tree.trace(tracer), 0);
        std::set<std::int32_t> found;
        for (const auto& h : hits) found.insert(h.second);
        std::set<std::int32_t> expected;
        for (std::size_t i = 0; i < source.segments.size(); ++i) {
            const P2& p = source.points[static_cast<std::size_t>(source.segments[i].first)];
            const P2& r = source.points[static_cast<std::size_t>(source.segments[i].second)];
            const double d1 = cross(r - p, a - p), d2 = cross(r - p, b - p);
            const double d3 = cross(b - a, p - a), d4 = cross(b - a, r - a);
            if (d1 * d2 < 0 && d3 * d4 < 0) expected.insert(static_cast<std::int32_t>(i));
        }
        EXPECT_EQ(found, expected) << "query " << q;
    }
}

TEST(NumerixSegmentTracer, EndsParallelsAndMasks) {
    // Items: 0 crosses the query's end at x = 2; 1 parallel and overlapping; 2 and 3 cross in the middle.
    const std::vector<P2> points{{2, -1}, {2, 1}, {0, 0}, {3, 0}, {1, -1}, {1, 1}, {1.5, -1}, {1.5, 1}};
    const std::vector<SegmentIndexPair> segments{{0, 1}, {2, 3}, {4, 5}, {6, 7}};
    SegmentBVH2D tree(&points, &segments);
    ASSERT_EQ(tree.build(), 0);
    struct Case {
        const char* name;
        double endTolerance;  // 0: no end exclusion
        int pinned;           // -1: no masker
        std::set<std::int32_t> hits;
    };
    const std::vector<Case> cases{{"plain", 0.0, -1, {0, 2, 3}},
                                  {"end excluded", 1e-14, -1, {2, 3}},
                                  {"masked", 0.0, 3, {0, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BVHIntersection2DSegmentTracerT<double> tracer;
        PinpointIndexMaskerT<int> masker;
        masker.pinned = c.pinned;
        std::vector<std::pair<double, std::int32_t>> hits;
        EXPECT_EQ(tree.trace(tracer), -50);  // no container yet
        tracer.setResultContainer(&hits);
        tracer.setQuerySegment(P2(0, 0), P2(2, 0));
        if (c.endTolerance > 0) {
            EXPECT_TRUE(tracer.setEndTolerance(c.endTolerance));
        }
        if (c.pinned >= 0) {
            EXPECT_TRUE(tracer.setMasker(&masker));
        }
        ASSERT_EQ(tree.trace(tracer), 0);
        std::set<std::int32_t> found;
        for (const auto& h : hits) {
            found.insert(h.second);
            if (h.second == 0) {
                EXPECT_EQ(h.first, 1.0);
            }
            if (h.second == 2) {
                EXPECT_DOUBLE_EQ(h.first, 0.5);
            }
        }
        EXPECT_EQ(found, c.hits);
    }
    BVHIntersection2DSegmentTracerT<double> tracer;
    EXPECT_FALSE(tracer.setEndTolerance(0.0));
    EXPECT_FALSE(tracer.setMasker(nullptr));

    const std::vector<P2> none;
    SegmentBVH2D empty(&none, &segments);
    std::vector<std::pair<double, std::int32_t>> hits;
    tracer.setResultContainer(&hits);
    EXPECT_EQ(empty.trace(tracer), -3);
}

TEST(NumerixTrees, BuildEdgeCases) {
    const std::vector<P3> same(11, P3(1, 2, 3));
    BVHPointTreeT<double, 3> points(&same);
    ASSERT_EQ(points.build(0), 0);
    EXPECT_EQ(points.getNodes().size(), 1u);
    EXPECT_EQ(points.getNodes()[0].items.size(), 11u);

    // Eleven triangles: two far to the right, nine on the left. A split would
    // leave two on one side, so the root stays a leaf.
    std::vector<P3> corners;
    std::vector<Tri> triangles;
    for (int i = 0; i < 11; ++i) {
        const double x = i < 9 ? 0.1 * i : 100.0 + i;
        corners.insert(corners.end(), {P3(x, 0, 0), P3(x + 0.05, 0, 0), P3(x, 0.05, 0)});
        triangles.emplace_back(3 * i, 3 * i + 1, 3 * i + 2);
    }
    BVHPolygonTreeT<double> polygons;
    polygons.setPolygons(&triangles, &corners);
    ASSERT_EQ(polygons.build(), 0);
    ASSERT_EQ(polygons.getNodes().size(), 1u);
    EXPECT_EQ(polygons.getNodes()[0].items.size(), 11u);

    BVHPolygonTreeT<double> unset;
    EXPECT_EQ(unset.build(), -2);
    struct EmptyPolygons : PolygonAccessorIT<int, 3> {
        bool getPolygon(std::int32_t, Tri&) const override { return false; }
        std::int32_t getNumberOfPolygons() const override { return 0; }
    } emptyPolygons;
    struct NoPoints : PointAccessorIT<double, 3> {
        bool getPoint(std::int32_t, P3&) const override { return false; }
        std::int32_t getNumberOfPoints() const override { return 3; }
    } noPoints;
    BVHPolygonTreeT<double> viaAccessor;
    viaAccessor.setPolygonAccessor(&emptyPolygons, &noPoints);
    EXPECT_EQ(viaAccessor.build(), -3);
    BVHSphereTracerT<double, 3> sphere;
    std::vector<std::pair<std::int32_t, std::int32_t>> hits;
    sphere.setResultContainer(&hits);
    EXPECT_EQ(viaAccessor.trace(sphere, nullptr), -3);
}

TEST(NumerixTrees, SplitsWhenTheSampledItemsLieTogether) {
    // 2000 triangles sampled every 20th: the sampled ones sit in a small
    // cluster, the rest fill a cube, as the same ring of every column of a
    // latitude-longitude sphere does. Judged on the sample alone no split
    // kept both sides, and the whole set stayed one leaf (a million-face
    // sphere was tested face by face against every leaf of the other mesh).
    RandomTriangles scattered(2000, 7, 5.0);
    for (std::size_t i = 0; i < scattered.triangles.size(); i += 20)
        for (int k = 0; k < 3; ++k) {
            const auto corner = static_cast<std::size_t>(scattered.triangles[i][k]);
            scattered.points[corner] = P3(0.01 * k, 0.01 * (k == 1), 0.01 * (k == 2));
        }
    BVHPolygonTreeT<double> tree;
    tree.setPolygons(&scattered.triangles, &scattered.points);
    ASSERT_EQ(tree.build(), 0);
    std::size_t largest = 0, items = 0;
    for (const auto& node : tree.getNodes()) {
        largest = std::max(largest, node.items.size());
        items += node.items.size();
    }
    EXPECT_EQ(items, scattered.triangles.size());
    EXPECT_LE(largest, 100u);
}

TEST(NumerixSphereTracer, PointsSegmentsAndPolygons) {
    const std::vector<P3> cloud{{0, 0, 0}, {1, 0, 0}, {0, 3, 0}};
    BVHPointTreeT<double, 3> tree(&cloud);
    ASSERT_EQ(tree.build(), 0);
    BVHSphereTracerT<double, 3> tracer;
    EXPECT_EQ(tree.trace(tracer), -4);
    std::vector<std::pair<std::int32_t, std::int32_t>> hits;
    tracer.setResultContainer(&hits);
    tracer.setCenter(P3(1, 0, 0));
    EXPECT_TRUE(tracer.setRadius(0.0));
    EXPECT_FALSE(tracer.setRadius(-1.0));
    ASSERT_EQ(tree.trace(tracer), 0);
    EXPECT_EQ(hits, (std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 0}}));

    const std::vector<P2> points{{0, 0}, {4, 0}, {0, 2}, {0, 5}};
    const std::vector<SegmentIndexPair> segments{{0, 1}, {2, 3}};
    SegmentBVH2D segmentTree(&points, &segments);
    ASSERT_EQ(segmentTree.build(), 0);
    BVHSphereTracerT<double, 2> flat;
    std::vector<std::pair<std::int32_t, std::int32_t>> flatHits;
    flat.setResultContainer(&flatHits);
    flat.setCenter(P2(2, 1));
    flat.setRadius(1.0);  // touches segment 0 at (2, 0), misses segment 1
    ASSERT_EQ(segmentTree.trace(flat), 0);
    EXPECT_EQ(flatHits, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}}));

    // Triangles: every triangle within the radius, as a brute-force scan
    // with the nearest-point routine finds them; 2D triangles stay refused.
    const RandomTriangles soup(300, 1);
    BVHPolygonTreeT<double> triangles;
    triangles.setPolygons(&soup.triangles, &soup.points);
    ASSERT_EQ(triangles.build(), 0);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> at(-1.0, 11.0);
    for (int q = 0; q < 40; ++q) {
        const P3 centre(at(rng), at(rng), at(rng));
        const double radius = 0.1 * q;
        std::set<std::int32_t> expected;
        for (std::size_t t = 0; t < soup.triangles.size(); ++t) {
            double nearest[3], squared = std::nextafter(radius * radius, 1e300);
            const Tri& tri = soup.triangles[t];
            if (MathematicalOperator::updateNearestPointOnTriangle(
                    centre.data(), soup.points[tri[0]].data(), soup.points[tri[1]].data(),
                    soup.points[tri[2]].data(), nearest, squared) == 0)
                expected.insert(static_cast<std::int32_t>(t));
        }
        hits.clear();
        tracer.setCenter(centre);
        ASSERT_TRUE(tracer.setRadius(radius));
        ASSERT_EQ(triangles.trace(tracer, nullptr), 0);
        std::set<std::int32_t> found;
        for (const auto& h : hits) {
            EXPECT_EQ(h.second, 0);
            EXPECT_TRUE(found.insert(h.first).second) << "triangle " << h.first << " reported twice";
        }
        EXPECT_EQ(found, expected) << "query " << q;
    }
    // A triangle touching the sphere at exactly the radius is reported.
    const std::vector<P3> corners{{2, 0, 0}, {2, 1, 0}, {2, 0, 1}};
    const std::vector<Tri> one{Tri(0, 1, 2)};
    BVHPolygonTreeT<double> single;
    single.setPolygons(&one, &corners);
    ASSERT_EQ(single.build(), 0);
    hits.clear();
    tracer.setCenter(P3(0, 0, 0));
    tracer.setRadius(2.0);
    ASSERT_EQ(single.trace(tracer, nullptr), 0);
    EXPECT_EQ(hits.size(), 1u);
    tracer.setRadius(1.999);
    hits.clear();
    ASSERT_EQ(single.trace(tracer, nullptr), 0);
    EXPECT_TRUE(hits.empty());
}

TEST(NumerixNearestTracer, SegmentsAndTrianglesMatchBruteForce) {
    const RandomTriangles soup(400, 11);
    BVHPolygonTreeT<double> tree;
    tree.setPolygons(&soup.triangles, &soup.points);
    ASSERT_EQ(tree.build(), 0);
    std::mt19937 rng(2);
    std::uniform_real_distribution<double> at(-2.0, 12.0);
    for (int q = 0; q < 40; ++q) {
        const P3 query(at(rng), at(rng), at(rng));
        BVHNearestTracer_SelfStorageT<double, 3> tracer;
        tracer.setQueryPoint(query);
        ASSERT_EQ(tree.trace(tracer, nullptr), 0);
        ASSERT_TRUE(tracer.isFound());
        double best = std::numeric_limits<double>::max();
        for (const Tri& t : soup.triangles) {
            const P3& a = soup.points[static_cast<std::size_t>(t[0])];
            const P3& b = soup.points[static_cast<std::size_t>(t[1])];
            const P3& c = soup.points[static_cast<std::size_t>(t[2])];
            P3 nearest;
            double squared = std::numeric_limits<double>::max();
            MathematicalOperator::updateNearestPointOnTriangle(query.data(), a.data(), b.data(), c.data(),
                                                               nearest.data(), squared);
            best = std::min(best, squared);
        }
        EXPECT_NEAR(tracer.getSquaredDistance(), best, 1e-9 * (1.0 + best));
    }

    const RandomSegments lines(200, 9);
    SegmentBVH2D segmentTree(&lines.points, &lines.segments);
    ASSERT_EQ(segmentTree.build(), 0);
    for (int q = 0; q < 40; ++q) {
        const P2 query(at(rng), at(rng));
        BVHNearestTracer_SelfStorageT<double, 2> tracer;
        tracer.setQueryPoint(query);
        ASSERT_EQ(segmentTree.trace(tracer), 0);
        double best = std::numeric_limits<double>::max();
        for (const auto& s : lines.segments) {
            const P2& a = lines.points[static_cast<std::size_t>(s.first)];
            const P2 ab = lines.points[static_cast<std::size_t>(s.second)] - a;
            const double t = std::clamp((query - a).dot(ab) / ab.dot(ab), 0.0, 1.0);
            best = std::min(best, (a + ab * t).squaredDistance(query));
        }
        EXPECT_NEAR(tracer.getSquaredDistance(), best, 1e-12);
    }
}

TEST(NumerixBooleanTracer, CollisionFindsEveryCrossingPair) {
    const RandomTriangles first(200, 21), second(200, 22, 3.0);
    BVHPolygonTreeT<double> a, b;
    a.setPolygons(&first.triangles, &first.points);
    b.setPolygons(&second.triangles, &second.points);
    ASSERT_EQ(a.build(), 0);
    ASSERT_EQ(b.build(), 0);
    BVHBooleanTracer tracer;
    std::vector<TriangleIntersectionS> records;
    tracer.setRecords(&records);
    ASSERT_EQ(a.collide(b, tracer), 0);
    std::set<std::pair<int, int>> found;
    for (const auto& r : records) {
        EXPECT_TRUE(found.emplace(r.faceA, r.faceB).second) << "a face pair is recorded once";
    }
    std::set<std::pair<int, int>> expected;
    auto corner = [](const RandomTriangles& s, const Tri& t, int k) {
        return s.points[static_cast<std::size_t>(t[k])].data();
    };
    for (std::size_t i = 0; i < first.triangles.size(); ++i)
        for (std::size_t j = 0; j < second.triangles.size(); ++j) {
            const Tri& s = first.triangles[i];
            const Tri& t = second.triangles[j];
            if (MathematicalOperator::hasIntersection(corner(first, s, 0), corner(first, s, 1), corner(first, s, 2),
                                                      corner(second, t, 0), corner(second, t, 1),
                                                      corner(second, t, 2)))
                expected.emplace(static_cast<int>(i), static_cast<int>(j));
        }
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(found, expected);
    EXPECT_LT(tracer.getNumberOfTestedPairs(), 200 * 200 / 4);
}

} // namespace
