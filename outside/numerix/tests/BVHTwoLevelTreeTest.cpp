#include <numerix/BVHIntersectionTriangleTracerT.h>
#include <numerix/BVHPolygonTreeT.h>
#include <numerix/BVHSegmentTreeT.h>
#include <numerix/BVHTwoLevelTreeT.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <utility>

namespace {

using namespace Numerix;
using P3 = PointT<double, 3>;
using Box3 = AABBT<double, 3>;
using Tri = PolygonT<int, 3>;
using SegmentTree = BVHSegmentTreeT<double, 3>;

bool overlaps(const Box3& a, const Box3& b) {
    for (int k = 0; k < 3; ++k)
        if (b.getMin()[k] > a.getMax()[k] || a.getMin()[k] > b.getMax()[k]) return false;
    return true;
}

// Polylines as random walks in one shared point and segment array, one
// segment tree per polyline over its index range.
struct Polylines {
    std::vector<P3> points;
    std::vector<SegmentIndexPair> segments;
    std::vector<int> lineOf;
    std::vector<SegmentTree> trees;
    Polylines(int lines, unsigned seed, int splitMode = eSahMean) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> at(0.0, 20.0), step(-0.7, 0.7);
        std::uniform_int_distribution<int> length(2, 40);
        trees.resize(static_cast<std::size_t>(lines));
        for (int l = 0; l < lines; ++l) {
            const int n = length(rng);
            P3 p(at(rng), at(rng), at(rng));
            const int firstSegment = static_cast<int>(segments.size());
            for (int k = 0; k < n; ++k) {
                points.push_back(p);
                if (k > 0) {
                    segments.emplace_back(static_cast<int>(points.size()) - 2, static_cast<int>(points.size()) - 1);
                    lineOf.push_back(l);
                }
                p = p + P3(step(rng), step(rng), step(rng));
            }
            trees[static_cast<std::size_t>(l)].setSource(&points, &segments);
            EXPECT_EQ(trees[static_cast<std::size_t>(l)].build(firstSegment, static_cast<int>(segments.size()) - 1,
                                                              2147483647, splitMode),
                      0);
            EXPECT_EQ(trees[static_cast<std::size_t>(l)].getTag(), firstSegment);
        }
    }
    Box3 box(int s) const {
        Box3 b = Box3::emptyBox();
        b.add(points[static_cast<std::size_t>(segments[static_cast<std::size_t>(s)].first)]);
        b.add(points[static_cast<std::size_t>(segments[static_cast<std::size_t>(s)].second)]);
        return b;
    }
};

// Collects the segments whose box meets the query box; can stop with a set
// status on the first leaf, prune by order, and logs leaf visits.
struct BoxQuery final : BVHSegmentTracerIT<double, 3> {
    Box3 query = Box3::emptyBox();
    const std::vector<SegmentIndexPair>* segments = nullptr;
    const std::vector<P3>* points = nullptr;
    std::set<int> found;
    int bound = 0, leaves = 0, stopWith = 0, order = 1;
    int checkBox(const Box3& box) override { return overlaps(box, query) ? 1 : 0; }
    int chooseOrder(const Box3&, bool, const Box3&, bool) override { return order; }
    int setSegments(const std::vector<SegmentIndexPair>* s, const std::vector<P3>* p) override {
        segments = s;
        points = p;
        ++bound;
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>& ids) override { return traceItems(ids); }
    int traceItems(const std::vector<std::int32_t>& ids) override {
        ++leaves;
        for (std::int32_t id : ids) {
            Box3 b = Box3::emptyBox();
            b.add((*points)[static_cast<std::size_t>((*segments)[static_cast<std::size_t>(id)].first)]);
            b.add((*points)[static_cast<std::size_t>((*segments)[static_cast<std::size_t>(id)].second)]);
            if (overlaps(b, query)) found.insert(id);
        }
        return stopWith;
    }
};

TEST(NumerixTwoLevelTree, SegmentQueriesMatchBruteForceForEverySplitModeAndMask) {
    struct Case {
        int splitMode;
        int hideUpTo; // item trees 0..hideUpTo are masked; -1 none
    };
    for (const Case c : {Case{0, -1}, Case{1, -1}, Case{2, -1}, Case{1, 9}}) {
        const Polylines lines(60, 7u + static_cast<unsigned>(c.splitMode), c.splitMode);
        BVHTwoLevelTreeT<SegmentTree> top;
        top.setItemTrees(&lines.trees);
        ASSERT_EQ(top.build(c.splitMode), 0);
        ASSERT_GT(top.getNodes().size(), 1u);
        RangeIndexMaskerT<int> masker;
        masker.last = c.hideUpTo;
        top.setMasker(&masker);
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> at(0.0, 20.0), size(0.5, 4.0);
        for (int q = 0; q < 25; ++q) {
            BoxQuery tracer;
            const P3 lo(at(rng), at(rng), at(rng));
            tracer.query.add(lo);
            tracer.query.add(lo + P3(size(rng), size(rng), size(rng)));
            ASSERT_EQ(top.trace(tracer), 0);
            EXPECT_EQ(tracer.bound, 1);
            std::set<int> expected;
            for (int s = 0; s < static_cast<int>(lines.segments.size()); ++s)
                if (!masker.isMasked(lines.lineOf[static_cast<std::size_t>(s)]) && overlaps(lines.box(s), tracer.query))
                    expected.insert(s);
            EXPECT_EQ(tracer.found, expected) << "mode " << c.splitMode << " query " << q;
        }
        // The whole box taken at once reaches every unmasked segment.
        BoxQuery all;
        all.query.add(P3(-100, -100, -100));
        all.query.add(P3(100, 100, 100));
        ASSERT_EQ(top.trace(all), 0);
        std::size_t unmasked = 0;
        for (int l : lines.lineOf) unmasked += masker.isMasked(l) ? 0 : 1;
        EXPECT_EQ(all.found.size(), unmasked);
    }
}

TEST(NumerixTwoLevelTree, WalkStopsPrunesAndReportsEmptyInput) {
    const Polylines lines(60, 4);
    BVHTwoLevelTreeT<SegmentTree> top;
    top.setItemTrees(&lines.trees);
    ASSERT_EQ(top.build(), 0);
    ASSERT_FALSE(top.getNodes().front().isLeaf());

    BoxQuery stop;
    stop.query.add(P3(-100, -100, -100));
    stop.query.add(P3(100, 100, 100));
    stop.stopWith = 7;
    EXPECT_EQ(top.trace(stop), 7);
    EXPECT_EQ(stop.leaves, 1);

    BoxQuery pruned = stop;
    pruned.stopWith = 0;
    pruned.leaves = 0;
    pruned.order = 2;
    EXPECT_EQ(top.trace(pruned), 0);
    EXPECT_EQ(pruned.leaves, 0);

    RangeIndexMaskerT<int> everything;
    everything.last = 59;
    top.setMasker(&everything);
    EXPECT_EQ(top.trace(stop), -4);

    BVHTwoLevelTreeT<SegmentTree> none;
    EXPECT_EQ(none.build(), -3);
    EXPECT_EQ(none.trace(stop), -3);
    std::vector<SegmentTree> unbuilt(4);
    none.setItemTrees(&unbuilt);
    EXPECT_EQ(none.build(), -3);
}

TEST(NumerixTwoLevelTree, LeafAndSplitRules) {
    // Item trees of one segment each; position k along x, or all at one point.
    auto build = [](const std::vector<P3>& at, int mode, std::vector<P3>& points,
                    std::vector<SegmentIndexPair>& segments, std::vector<SegmentTree>& trees) {
        points.clear();
        segments.clear();
        for (const P3& p : at) {
            points.push_back(p);
            points.push_back(p);
            segments.emplace_back(static_cast<int>(points.size()) - 2, static_cast<int>(points.size()) - 1);
        }
        trees.assign(at.size(), SegmentTree());
        for (std::size_t k = 0; k < at.size(); ++k) {
            trees[k].setSource(&points, &segments);
            EXPECT_EQ(trees[k].build(static_cast<int>(k), static_cast<int>(k), 10, mode), 0);
        }
        BVHTwoLevelTreeT<SegmentTree> top;
        top.setItemTrees(&trees);
        return std::make_pair(top.build(mode), top.getNodes());
    };
    std::vector<P3> points;
    std::vector<SegmentIndexPair> segments;
    std::vector<SegmentTree> trees;
    std::vector<P3> five, six, same(4, P3(1, 1, 1));
    for (int k = 0; k < 5; ++k) five.push_back(P3(k, 0, 0));
    for (int k = 0; k < 6; ++k) six.push_back(P3(k, 0, 0));
    {
        const auto [status, nodes] = build(five, 0, points, segments, trees);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(nodes.size(), 1u) << "a side of two item trees is never split off";
        EXPECT_EQ(nodes[0].items.size(), 5u);
    }
    {
        const auto [status, nodes] = build(six, 0, points, segments, trees);
        EXPECT_EQ(status, 0);
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes[1].items.size(), 3u);
        EXPECT_EQ(nodes[2].items.size(), 3u);
    }
    EXPECT_EQ(build(same, 0, points, segments, trees).first, -50);
    EXPECT_EQ(build(same, 1, points, segments, trees).first, 0);
}

TEST(NumerixSegmentRangeTree, LeafSizeAndRanges) {
    std::vector<P3> points;
    std::vector<SegmentIndexPair> segments;
    for (int k = 0; k <= 30; ++k) points.push_back(P3(k, 0.1 * k * k, 0));
    for (int k = 0; k < 30; ++k) segments.emplace_back(k, k + 1);
    SegmentTree tree(&points, &segments);
    ASSERT_EQ(tree.build(5, 14, 2147483647, eSahMean), 0);
    ASSERT_EQ(tree.getNodes().size(), 1u);
    EXPECT_EQ(tree.getNodes()[0].items, (std::vector<std::int32_t>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    ASSERT_EQ(tree.build(5, 15, 2147483647, eWidestAxis), 0);
    EXPECT_EQ(tree.getNodes().size(), 3u);
    std::set<int> held;
    for (const auto& n : tree.getNodes())
        for (int id : n.items) EXPECT_TRUE(held.insert(id).second);
    EXPECT_EQ(held, (std::set<int>{5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // A depth limit of -1 keeps the root a leaf.
    ASSERT_EQ(tree.build(0, 29, -1, eSahMean), 0);
    EXPECT_EQ(tree.getNodes().size(), 1u);
    for (const auto& [first, last] : {std::pair{4, 3}, std::pair{-1, 3}, std::pair{0, 30}}) {
        EXPECT_EQ(tree.build(first, last, 10, eSahMean), -3) << first << ".." << last;
        EXPECT_TRUE(tree.getNodes().empty());
        EXPECT_EQ(tree.getTag(), -1);
    }
}

// Triangles scattered in a cube, each with corners of its own, dealt into
// faces of consecutive ids.
struct Faces {
    std::vector<P3> points;
    std::vector<Tri> triangles;
    std::vector<int> faceOf;
    std::vector<BVHPolygonTreeT<double>> trees;
    Faces(int faces, int perFace, unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> at(0.0, 10.0), step(-1.5, 1.5);
        trees.resize(static_cast<std::size_t>(faces));
        for (int f = 0; f < faces; ++f) {
            std::vector<std::int32_t> ids;
            for (int i = 0; i < perFace; ++i) {
                const P3 c(at(rng), at(rng), at(rng));
                const int base = static_cast<int>(points.size());
                for (int k = 0; k < 3; ++k) points.push_back(c + P3(step(rng), step(rng), step(rng)));
                ids.push_back(static_cast<int>(triangles.size()));
                triangles.emplace_back(base, base + 1, base + 2);
                faceOf.push_back(f);
            }
            trees[static_cast<std::size_t>(f)].setPolygons(&triangles, &points);
        }
        for (int f = 0; f < faces; ++f) {
            std::vector<std::int32_t> ids;
            for (int t = 0; t < static_cast<int>(faceOf.size()); ++t)
                if (faceOf[static_cast<std::size_t>(t)] == f) ids.push_back(t);
            EXPECT_EQ(trees[static_cast<std::size_t>(f)].build(ids), 0);
        }
    }
    bool crosses(int a, int b) const {
        P3 s, e, c[6];
        for (int k = 0; k < 3; ++k) {
            c[k] = points[static_cast<std::size_t>(triangles[static_cast<std::size_t>(a)][k])];
            c[3 + k] = points[static_cast<std::size_t>(triangles[static_cast<std::size_t>(b)][k])];
        }
        EPosInfo pa[2], pb[2];
        int ea[2], eb[2];
        return MathematicalOperator::getIntersectionSegmentOnTriangles(c[0], c[1], c[2], c[3], c[4], c[5], s, e,
                                                                       P3(0, 0, 0), P3(0, 0, 0), pa, pb, ea, eb,
                                                                       1e-14, false) >= 0;
    }
};

TEST(NumerixTwoLevelTree, EachFaceAgainstLaterFacesMatchesBruteForce) {
    const Faces faces(12, 25, 31);
    BVHTwoLevelTreeT<BVHPolygonTreeT<double>> shell;
    shell.setItemTrees(&faces.trees);
    ASSERT_EQ(shell.build(), 0);
    RangeIndexMaskerT<int> masker;
    shell.setMasker(&masker);
    std::vector<IntersectionTriangleS> records;
    BVHIntersectionTriangleTracerT<> tracer;
    tracer.setResults(&records);
    std::size_t total = 0;
    const int n = static_cast<int>(faces.trees.size());
    for (int i = 0; i + 1 < n; ++i) {
        records.clear();
        masker.setRange(i);
        ASSERT_EQ(shell.collide(faces.trees[static_cast<std::size_t>(i)], tracer), 0);
        std::set<std::pair<int, int>> found, expected;
        for (const IntersectionTriangleS& r : records) found.emplace(r.triangleA, r.triangleB);
        EXPECT_EQ(found.size(), records.size());
        for (int a = 0; a < static_cast<int>(faces.triangles.size()); ++a)
            for (int b = 0; b < static_cast<int>(faces.triangles.size()); ++b)
                if (faces.faceOf[static_cast<std::size_t>(a)] > i && faces.faceOf[static_cast<std::size_t>(b)] == i &&
                    faces.crosses(a, b))
                    expected.emplace(a, b);
        EXPECT_EQ(found, expected) << "face " << i;
        total += found.size();
    }
    EXPECT_GT(total, 0u);
    masker.setRange(n - 1);
    EXPECT_EQ(shell.collide(faces.trees[0], tracer), -4);
}

// Logs the leaves of a triangle tree in walk order.
struct LeafOrder final : BVHPolygonTracerIT<double, 3, 3> {
    int order = 1;
    std::vector<std::vector<std::int32_t>> leaves;
    int checkBox(const Box3&) override { return 1; }
    int chooseOrder(const Box3&, bool, const Box3&, bool) override { return order; }
    int setPolygonAccessor(const PolygonAccessorIT<int, 3>*, const PointAccessorIT<double, 3>*, std::int32_t) override {
        return 0;
    }
    int setPolygons(const std::vector<Tri>*, const std::vector<P3>*, std::int32_t) override { return 0; }
    int traceAll(const std::vector<std::int32_t>& ids) override { return traceItems(ids, nullptr); }
    int traceItems(const std::vector<std::int32_t>& ids, void*) override {
        leaves.push_back(ids);
        return 0;
    }
};

TEST(NumerixTwoLevelTree, ChildOrderSteersTheTriangleWalks) {
    const Faces faces(9, 40, 5);
    // One triangle tree: answering 0 at every node walks the leaves in the
    // exact reverse order; answering 2 at the root visits nothing.
    const BVHPolygonTreeT<double>& single = faces.trees[0];
    ASSERT_GT(single.getNodes().size(), 1u);
    LeafOrder forward, backward, none;
    backward.order = 0;
    none.order = 2;
    ASSERT_EQ(single.trace(forward, nullptr), 0);
    ASSERT_EQ(single.trace(backward, nullptr), 0);
    ASSERT_EQ(single.trace(none, nullptr), 0);
    std::reverse(backward.leaves.begin(), backward.leaves.end());
    EXPECT_EQ(forward.leaves, backward.leaves);
    EXPECT_TRUE(none.leaves.empty());

    // Over the face trees: either order reaches every triangle once.
    BVHTwoLevelTreeT<BVHPolygonTreeT<double>> shell;
    shell.setItemTrees(&faces.trees);
    ASSERT_EQ(shell.build(), 0);
    for (int order : {0, 1}) {
        LeafOrder walk;
        walk.order = order;
        ASSERT_EQ(shell.trace(walk, nullptr), 0);
        std::set<int> seen;
        for (const auto& leaf : walk.leaves)
            for (int id : leaf) EXPECT_TRUE(seen.insert(id).second);
        EXPECT_EQ(seen.size(), faces.triangles.size());
    }
}

} // namespace
