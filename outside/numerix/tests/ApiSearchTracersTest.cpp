// The inclusion, proximity-segment and axis-parallel-line tracers over the
// 2D trees, checked against plain loops over every item.
#include <numerix/BVH2DInclusionTracerT.h>
#include <numerix/BVHIntersectionAxisAlignedPlaneTracerT.h>
#include <numerix/BVHIntersectionSegmentTracerT.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/PointArrayAccessorT.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>

namespace {

using namespace Numerix;
using P2 = PointT<double, 2>;
using Tri = PolygonT<int, 3>;

struct Scene2D {
    std::vector<P2> points;
    std::vector<Tri> triangles;
    std::vector<SegmentIndexPair> segments;
    Scene2D(int n, unsigned seed)
    {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> at(0.0, 10.0), step(-1.0, 1.0);
        for (int i = 0; i < n; ++i) {
            const P2 c(at(rng), at(rng));
            for (int k = 0; k < 3; ++k)
                points.push_back(c + P2(step(rng), step(rng)));
            triangles.emplace_back(3 * i, 3 * i + 1, 3 * i + 2); // either turning sense
            segments.emplace_back(3 * i, 3 * i + 1);
        }
    }
};

// Polygon accessor over a triangle vector, for the accessor forms.
class TriangleAccessor final : public PolygonAccessorIT<int, 3> {
public:
    explicit TriangleAccessor(const std::vector<Tri>& t) : m_t(t) {}
    bool getPolygon(std::int32_t index, PolygonT<int, 3>& polygon) const override
    {
        if (index < 0 || static_cast<std::size_t>(index) >= m_t.size())
            return false;
        polygon = m_t[static_cast<std::size_t>(index)];
        return true;
    }
    std::int32_t getNumberOfPolygons() const override { return static_cast<std::int32_t>(m_t.size()); }

private:
    const std::vector<Tri>& m_t;
};

double segmentDistance2(const P2& a, const P2& b, const P2& p, const P2& q)
{
    auto cross = [](const P2& u, const P2& v) { return u[0] * v[1] - u[1] * v[0]; };
    const double d1 = cross(b - a, p - a), d2 = cross(b - a, q - a), d3 = cross(q - p, a - p), d4 = cross(q - p, b - p);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0.0;
    auto pointSeg = [](const P2& x, const P2& s, const P2& e) {
        const P2 d = e - s;
        const double t = std::clamp((x - s).dot(d) / d.dot(d), 0.0, 1.0);
        const P2 f = s + d * t - x;
        return f.dot(f);
    };
    return std::min({pointSeg(a, p, q), pointSeg(b, p, q), pointSeg(p, a, b), pointSeg(q, a, b)});
}

} // namespace

TEST(ApiSearchTracers, InclusionMatchesLoopInBothSourceForms)
{
    const Scene2D scene(400, 21);
    BVHPolygonTreeT<double, 2> arrays;
    arrays.setPolygons(&scene.triangles, &scene.points);
    ASSERT_EQ(arrays.build(), 0);
    const TriangleAccessor triangleAccess(scene.triangles);
    const PointArrayAccessorT<double, 2> pointAccess(&scene.points);
    BVHPolygonTreeT<double, 2> accessors;
    accessors.setPolygonAccessor(&triangleAccess, &pointAccess);
    ASSERT_EQ(accessors.build(), 0);

    std::mt19937 rng(4);
    std::uniform_real_distribution<double> at(-1.0, 11.0);
    int total = 0;
    for (int q = 0; q < 60; ++q) {
        const P2 query(at(rng), at(rng));
        std::set<std::int32_t> expected;
        for (std::size_t i = 0; i < scene.triangles.size(); ++i) {
            const Tri& t = scene.triangles[i];
            const P2 &a = scene.points[t[0]], &b = scene.points[t[1]], &c = scene.points[t[2]];
            const double e1 = (b - a)[0] * (query - a)[1] - (b - a)[1] * (query - a)[0];
            const double e2 = (c - b)[0] * (query - b)[1] - (c - b)[1] * (query - b)[0];
            const double e3 = (a - c)[0] * (query - c)[1] - (a - c)[1] * (query - c)[0];
            if ((e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 < 0 && e2 < 0 && e3 < 0))
                expected.insert(static_cast<std::int32_t>(i));
        }
        total += static_cast<int>(expected.size());
        for (BVHPolygonTreeT<double, 2>* tree : {&arrays, &accessors}) {
            BVH2DInclusionTracerT<double> tracer;
            std::vector<BVH2DInclusionTracerT<double>::Hit> hits{{99, 0}};
            tracer.setResultContainer(&hits);
            tracer.setQueryPoint(query);
            ASSERT_EQ(tree->trace(tracer, nullptr), 0);
            std::set<std::int32_t> found;
            for (const auto& h : hits) {
                found.insert(h.id);
                EXPECT_EQ(h.zero, 0);
            }
            EXPECT_EQ(found, expected) << q;
        }
    }
    EXPECT_GT(total, 30);

    // On an edge: counted for the anti-clockwise triangle only.
    const std::vector<P2> pts{{0, 0}, {2, 0}, {0, 2}};
    const std::vector<Tri> ccw{Tri(0, 1, 2)}, cw{Tri(0, 2, 1)};
    for (const auto& [tris, count] : {std::pair{&ccw, 1u}, std::pair{&cw, 0u}}) {
        for (const P2 q : {P2(1, 0), P2(0, 0), P2(1, 1)}) {
            BVH2DInclusionTracerT<double> tracer;
            std::vector<BVH2DInclusionTracerT<double>::Hit> hits;
            EXPECT_EQ(tracer.setPolygons(tris, &pts, 0), -50);
            tracer.setResultContainer(&hits);
            tracer.setQueryPoint(q);
            ASSERT_EQ(tracer.setPolygons(tris, &pts, 0), 0);
            EXPECT_EQ(tracer.checkBox(AABBT<double, 2>(P2(0, 0), P2(2, 2))), 1);
            EXPECT_EQ(tracer.traceItems({0}, nullptr), 0);
            EXPECT_EQ(hits.size(), count);
            EXPECT_EQ(tracer.traceAll({0}), -50);
        }
    }
}

TEST(ApiSearchTracers, ProximitySegmentsMatchLoop)
{
    const Scene2D scene(500, 8);
    SegmentBVH2D tree(&scene.points, &scene.segments);
    ASSERT_EQ(tree.build(), 0);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> at(0.0, 10.0);
    int total = 0;
    for (int q = 0; q < 40; ++q) {
        const P2 a(at(rng), at(rng)), b(at(rng), at(rng));
        const double r = 0.05 + 0.01 * q;
        BVHIntersectionSegmentTracerT<double> tracer;
        std::vector<BVHIntersectionSegmentTracerT<double>::Hit> hits;
        tracer.setResultContainer(&hits);
        tracer.setQuerySegment(a, b);
        tracer.setDistance(r);
        ASSERT_EQ(tree.trace(tracer), 0);
        std::map<std::int32_t, double> expected;
        for (std::size_t i = 0; i < scene.segments.size(); ++i) {
            const double d2 = segmentDistance2(a, b, scene.points[scene.segments[i].first],
                                               scene.points[scene.segments[i].second]);
            if (d2 < r * r)
                expected[static_cast<std::int32_t>(i)] = d2;
        }
        std::map<std::int32_t, double> found;
        for (const auto& h : hits) {
            found[h.id] = h.squaredDistance;
            // The reported parameters give the reported distance.
            const P2 onQuery = a + (b - a) * h.t;
            const P2& p = scene.points[scene.segments[h.id].first];
            const P2 onItem = p + (scene.points[scene.segments[h.id].second] - p) * h.s;
            EXPECT_NEAR((onQuery - onItem).dot(onQuery - onItem), h.squaredDistance, 1e-12);
        }
        ASSERT_EQ(found.size(), expected.size()) << q;
        for (const auto& [id, d2] : expected) {
            ASSERT_TRUE(found.count(id)) << q << " " << id;
            EXPECT_NEAR(found[id], d2, 1e-12);
        }
        total += static_cast<int>(expected.size());
    }
    EXPECT_GT(total, 40);
}

TEST(ApiSearchTracers, ProximityEdgeCases)
{
    // Query along x from 0 to 1. Items: 0 passes 0.005 above the middle;
    // 1 lies exactly 0.01 away; 2 crosses at t = 0.005; 3 crosses at t = 0.995;
    // 4 crosses at t = 0.5.
    const std::vector<P2> points{{0.4, 0.005}, {0.6, 0.005}, {0.4, 0.01},  {0.6, 0.01}, {0.005, -1},
                                 {0.005, 1},   {0.995, -1},  {0.995, 1},   {0.5, -1},   {0.5, 1}};
    const std::vector<SegmentIndexPair> segments{{0, 1}, {2, 3}, {4, 5}, {6, 7}, {8, 9}};
    struct Case {
        const char* name;
        double endTolerance; // 0: no exclusion
        std::set<std::int32_t> ids;
    };
    for (const Case& c : {Case{"plain", 0.0, {0, 2, 3, 4}}, Case{"ends excluded", 0.01, {0, 4}}}) {
        SCOPED_TRACE(c.name);
        BVHIntersectionSegmentTracerT<double> tracer;
        std::vector<BVHIntersectionSegmentTracerT<double>::Hit> hits;
        EXPECT_EQ(tracer.setSegments(&segments, &points), -50);
        EXPECT_FALSE(tracer.setEndTolerance(0.0));
        if (c.endTolerance > 0) {
            EXPECT_TRUE(tracer.setEndTolerance(c.endTolerance));
        }
        tracer.setResultContainer(&hits);
        tracer.setQuerySegment(P2(0, 0), P2(1, 0));
        ASSERT_EQ(tracer.setSegments(&segments, &points), 0);
        ASSERT_EQ(tracer.traceItems({0, 1, 2, 3, 4}), 0);
        std::set<std::int32_t> found;
        for (const auto& h : hits) {
            found.insert(h.id);
            if (h.id == 0) {
                EXPECT_NEAR(h.squaredDistance, 2.5e-5, 1e-18);
                EXPECT_EQ(h.t, 0.4); // the first projection of the ties: the item's first end
                EXPECT_EQ(h.s, 0.0);
            }
            if (h.id == 4) {
                EXPECT_DOUBLE_EQ(h.t, 0.5);
            }
        }
        EXPECT_EQ(found, c.ids);
        EXPECT_EQ(tracer.traceAll({0}), -50);
    }

    // Box items: against the query segment's own box.
    const std::vector<AABBT<double, 2>> boxes{{P2(0.5, 0.001), P2(0.7, 0.2)}, {P2(0.5, -0.2), P2(0.7, 0.0)}};
    BVHIntersectionSegmentTracerT<double> boxTracer;
    std::vector<BVHIntersectionSegmentTracerT<double>::Hit> hits;
    boxTracer.setResultContainer(&hits);
    boxTracer.setQuerySegment(P2(0, 0), P2(1, 0));
    ASSERT_EQ(boxTracer.setBoxes(&boxes), 0);
    EXPECT_EQ(boxTracer.checkBox(boxes[0]), 1); // within the grown box
    EXPECT_EQ(boxTracer.checkBox(AABBT<double, 2>(P2(0.5, 0.02), P2(0.7, 0.2))), 0);
    ASSERT_EQ(boxTracer.traceItems({0, 1}), 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].id, 1);
}

TEST(ApiSearchTracers, AxisParallelLineMatchesLoop)
{
    const Scene2D scene(300, 13);
    SegmentBVH2D segmentTree(&scene.points, &scene.segments);
    ASSERT_EQ(segmentTree.build(), 0);
    BVHPolygonTreeT<double, 2> triangleTree;
    triangleTree.setPolygons(&scene.triangles, &scene.points);
    ASSERT_EQ(triangleTree.build(), 0);
    for (std::int64_t axis : {0, 1}) {
        for (double c : {0.37, 2.5, 5.123, 9.9}) {
            const P2 point = axis == 0 ? P2(c, -4) : P2(17, c);
            std::set<std::int32_t> segExpected, triExpected;
            for (std::size_t i = 0; i < scene.segments.size(); ++i) {
                const bool u = scene.points[scene.segments[i].first][static_cast<int>(axis)] > c;
                const bool v = scene.points[scene.segments[i].second][static_cast<int>(axis)] > c;
                if (u != v)
                    segExpected.insert(static_cast<std::int32_t>(i));
                int above = 0;
                for (int k = 0; k < 3; ++k)
                    above += scene.points[scene.triangles[i][k]][static_cast<int>(axis)] > c ? 1 : 0;
                if (above > 0 && above < 3)
                    triExpected.insert(static_cast<std::int32_t>(i));
            }
            BVHIntersectionAxisAlignedPlaneTracerT<double> tracer;
            std::vector<BVHIntersectionAxisAlignedPlaneTracerT<double>::Hit> hits;
            tracer.setResultContainer(&hits);
            tracer.setQueryPlane(point, axis);
            ASSERT_EQ(segmentTree.trace(tracer), 0);
            std::set<std::int32_t> found;
            for (const auto& h : hits)
                found.insert(h.id);
            EXPECT_EQ(found, segExpected) << axis << " " << c;
            hits.clear();
            ASSERT_EQ(triangleTree.trace(tracer, nullptr), 0);
            found.clear();
            for (const auto& h : hits)
                found.insert(h.id);
            EXPECT_EQ(found, triExpected) << axis << " " << c;
        }
    }
    // A node whose maximum equals the line's coordinate is skipped; its minimum is not.
    BVHIntersectionAxisAlignedPlaneTracerT<double> tracer;
    tracer.setQueryPlane(P2(2, 0), 0);
    EXPECT_EQ(tracer.checkBox(AABBT<double, 2>(P2(1, 0), P2(2, 1))), 0);
    EXPECT_EQ(tracer.checkBox(AABBT<double, 2>(P2(2, 0), P2(3, 1))), 1);
    const std::vector<P2> pts{{0, 0}, {1, 0}};
    const std::vector<SegmentIndexPair> segs{{0, 1}};
    EXPECT_EQ(tracer.setSegments(&segs, &pts), -50);
}

TEST(ApiSearchTracers, SegmentTreeSplitModesFindTheSame)
{
    const Scene2D scene(600, 17);
    std::vector<std::set<std::int32_t>> answers;
    for (int mode : {0, 1, 2}) {
        SegmentBVH2D tree(&scene.points, &scene.segments);
        ASSERT_EQ(tree.build(mode), 0);
        EXPECT_GT(tree.getNodes().size(), 1u) << mode;
        for (const auto& node : tree.getNodes()) {
            if (node.isLeaf()) {
                continue;
            }
            // Children's boxes lie within their parent's.
            for (std::int32_t child : {node.first, node.second})
                EXPECT_TRUE(node.box.contains(tree.getNodes()[static_cast<std::size_t>(child)].box)) << mode;
        }
        BVHIntersectionAxisAlignedPlaneTracerT<double> tracer;
        std::vector<BVHIntersectionAxisAlignedPlaneTracerT<double>::Hit> hits;
        tracer.setResultContainer(&hits);
        tracer.setQueryPlane(P2(4.321, 0), 0);
        ASSERT_EQ(tree.trace(tracer), 0);
        std::set<std::int32_t> found;
        for (const auto& h : hits)
            found.insert(h.id);
        answers.push_back(found);
    }
    EXPECT_FALSE(answers[0].empty());
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0], answers[2]);

    // Ten segments or fewer make one leaf; none cannot be built.
    const Scene2D small(10, 3);
    SegmentBVH2D leaf(&small.points, &small.segments);
    ASSERT_EQ(leaf.build(0), 0);
    EXPECT_EQ(leaf.getNodes().size(), 1u);
    const std::vector<SegmentIndexPair> none;
    SegmentBVH2D empty(&small.points, &none);
    EXPECT_EQ(empty.build(1), -3);
}
