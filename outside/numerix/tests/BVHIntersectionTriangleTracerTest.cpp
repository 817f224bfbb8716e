#include <numerix/BVHIntersectionTriangleTracerT.h>
#include <numerix/BVHPolygonTreeT.h>

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <utility>

namespace {

using namespace Numerix;
using P3 = PointT<double, 3>;
using Tri = PolygonT<int, 3>;
using Pairs = std::set<std::pair<int, int>>;

// Triangles scattered in a cube, each with corners of its own; large enough
// for many crossings.
struct Soup {
    std::vector<P3> points;
    std::vector<Tri> triangles;
    Soup(int n, unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> at(0.0, 10.0), step(-1.5, 1.5);
        for (int i = 0; i < n; ++i) {
            const P3 c(at(rng), at(rng), at(rng));
            for (int k = 0; k < 3; ++k) points.push_back(c + P3(step(rng), step(rng), step(rng)));
            triangles.emplace_back(3 * i, 3 * i + 1, 3 * i + 2);
        }
    }
    P3 corner(int t, int k) const { return points[static_cast<std::size_t>(triangles[static_cast<std::size_t>(t)][k])]; }
};

bool crosses(const Soup& a, int i, const P3* q, const Soup& b, int j) {
    P3 s, e;
    EPosInfo pa[2], pb[2];
    int ea[2], eb[2];
    const P3 ta[3] = {q ? q[0] : a.corner(i, 0), q ? q[1] : a.corner(i, 1), q ? q[2] : a.corner(i, 2)};
    return MathematicalOperator::getIntersectionSegmentOnTriangles(
               ta[0], ta[1], ta[2], b.corner(j, 0), b.corner(j, 1), b.corner(j, 2), s, e, P3(0, 0, 0), P3(0, 0, 0),
               pa, pb, ea, eb, 1e-14, false) >= 0;
}

TEST(NumerixTriangleCollide, TwoTreePairsMatchBruteForceWithAndWithoutMasker) {
    const Soup a(180, 11), b(150, 12);
    BVHPolygonTreeT<double> ta, tb;
    ta.setPolygons(&a.triangles, &a.points);
    tb.setPolygons(&b.triangles, &b.points);
    ASSERT_EQ(ta.build(), 0);
    ASSERT_EQ(tb.build(), 0);
    // An empty range hides nothing; [0, 40] hides the first side-B triangles.
    for (int hideUpTo : {-1, 40}) {
        RangeIndexMaskerT<int> masker;
        masker.last = hideUpTo;
        Pairs expected;
        for (int i = 0; i < 180; ++i)
            for (int j = 0; j < 150; ++j)
                if (!masker.isMasked(j) && crosses(a, i, nullptr, b, j)) expected.emplace(i, j);
        ASSERT_FALSE(expected.empty());
        std::vector<IntersectionTriangleS> records;
        BVHIntersectionTriangleTracerT<> tracer;
        tracer.setResults(&records);
        tracer.setMasker(&masker);
        ASSERT_EQ(ta.collide(tb, tracer), 0);
        Pairs found;
        for (const IntersectionTriangleS& r : records) {
            found.emplace(r.triangleA, r.triangleB);
            for (int k = 0; k < 2; ++k) {
                EXPECT_TRUE(r.kindA[k] >= 0 && r.kindA[k] <= 2);
                EXPECT_TRUE(r.kindB[k] >= 0 && r.kindB[k] <= 2);
            }
        }
        EXPECT_EQ(found.size(), records.size()) << "a pair was recorded twice";
        EXPECT_EQ(found, expected) << "hidden up to " << hideUpTo;
    }
}

TEST(NumerixTriangleCollide, QueryTriangleMatchesBruteForce) {
    const Soup b(200, 21), queries(20, 22);
    BVHPolygonTreeT<double> tree;
    tree.setPolygons(&b.triangles, &b.points);
    ASSERT_EQ(tree.build(), 0);
    std::size_t total = 0;
    for (int q = 0; q < 20; ++q) {
        const P3 corners[3] = {queries.corner(q, 0), queries.corner(q, 1), queries.corner(q, 2)};
        std::set<int> expected;
        for (int j = 0; j < 200; ++j)
            if (crosses(queries, 0, corners, b, j)) expected.insert(j);
        std::vector<IntersectionTriangleS> records;
        BVHIntersectionTriangleTracerT<> tracer;
        tracer.setResults(&records);
        tracer.setQueryTriangle(corners[0], corners[1], corners[2]);
        ASSERT_EQ(tree.trace(tracer, nullptr), 0);
        std::set<int> found;
        for (const IntersectionTriangleS& r : records) {
            EXPECT_EQ(r.triangleA, 0);
            found.insert(r.triangleB);
        }
        EXPECT_EQ(found, expected) << "query " << q;
        total += found.size();
    }
    EXPECT_GT(total, 0u);
}

TEST(NumerixTriangleCollide, KnownCrossingAndSettings) {
    // A flat triangle pierced through its inside by an upright one whose side
    // 0 crosses it.
    const std::vector<P3> pa = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}};
    const std::vector<P3> pb = {{1, 1, -1}, {1, 1, 1}, {1, 2, 1}};
    const std::vector<Tri> one = {Tri(0, 1, 2)};
    BVHPolygonTreeT<double> ta, tb;
    ta.setPolygons(&one, &pa);
    tb.setPolygons(&one, &pb);
    ASSERT_EQ(ta.build(), 0);
    ASSERT_EQ(tb.build(), 0);
    std::vector<IntersectionTriangleS> records;
    BVHIntersectionTriangleTracerT<> tracer;
    EXPECT_FALSE(tracer.setTolerance(0.0));
    EXPECT_FALSE(tracer.setTolerance(-1.0));
    EXPECT_DOUBLE_EQ(tracer.getTolerance(), 1e-14);
    EXPECT_TRUE(tracer.setTolerance(1e-9));
    tracer.setResults(&records);
    ASSERT_EQ(ta.collide(tb, tracer), 0);
    ASSERT_EQ(records.size(), 1u);
    const IntersectionTriangleS& r = records[0];
    EXPECT_NEAR(r.P1[2], 0.0, 1e-12);
    EXPECT_NEAR(r.P2[2], 0.0, 1e-12);
    EXPECT_EQ(r.kindA[0], 2);
    EXPECT_EQ(r.kindA[1], 2);
    EXPECT_EQ(r.kindB[0] + r.kindB[1], 2); // both ends on sides of the upright triangle
    // Hiding the only side-B triangle leaves nothing; no result list is no fault.
    PinpointIndexMaskerT<int> pin;
    pin.pinned = 0;
    tracer.setMasker(&pin);
    records.clear();
    ASSERT_EQ(ta.collide(tb, tracer), 0);
    EXPECT_TRUE(records.empty());
    tracer.setMasker(nullptr);
    tracer.setResults(nullptr);
    EXPECT_EQ(ta.collide(tb, tracer), 0);
    // Broken corner indices are skipped, not read.
    const std::vector<Tri> broken = {Tri(0, 1, 7)};
    BVHIntersectionTriangleTracerT<> loose;
    loose.setResults(&records);
    EXPECT_EQ(loose.setArrays(&one, &pa, &broken, &pb), 0);
    EXPECT_EQ(loose.collideLeaves(ta.getNodes()[0].box, {0}, tb.getNodes()[0].box, {0}), 0);
    EXPECT_TRUE(records.empty());
}

} // namespace
