// The prism and pyramid tracers: items inside a polygon swept in parallel or
// from an apex, with and without a depth range.

#include "SweepTestSupport.h"

#include <facetta/BVHEdgeI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHPrismTracerI.h>
#include <facetta/BVHPyramidTracerI.h>
#include <facetta/PointCloudI.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>

namespace {

using namespace Facetta;
using namespace sweeptest;

const std::vector<Point3> kSquare{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};

// Triangles around the square (0,0)-(4,4) swept along +z.
MeshData squareCases() {
    Soup s;
    const double gap = 2e-14;
    s.add({1, 1, 0}, {2, 1, 0}, {1, 2, 0});                     // 0: inside
    s.add({3, 1, 0}, {5, 1, 0}, {3, 2, 0});                     // 1: across a side
    s.add({-10, -10, 1}, {30, -10, 1}, {-10, 30, 1});           // 2: holds the whole square
    s.add({5, 3 + gap, 0}, {3, 5 + gap, 0}, {6, 6, 0});         // 3: a side ends just short of the corner (4, 4)
    s.add({1, 1, -1}, {2, 1, 3}, {1, 2, 1});                    // 4: inside across, deep from -1 to 3
    s.add({1, 1, 3}, {2, 1, 3.5}, {1, 2, 4});                   // 5: inside across, deeper than 2
    s.add({-2, 1.5, -3}, {6, 1.5, 5}, {6, 2.5, 5});             // 6: tilted, through the depths 0 to 2 inside
    s.add({-10, -10, 10}, {30, -10, 10}, {-10, 30, -10});       // 7: over the square deeper than 2 only
    s.add({1, 1, 0}, {2, 1, 0}, {2, 2, -12});                   // 8: a corner behind the pyramid's apex
    s.add({1, 3, 2}, {2, 3, 2}, {1, 3.5, 2});                   // 9: inside, at depth 2
    MeshData m = s.data;                                        // 10: a quadrangle, its fourth corner alone inside
    const auto base = static_cast<std::int32_t>(m.points.size());
    m.points.insert(m.points.end(), {Point3(-3, -3, 0), Point3(-2, -3, 0), Point3(-2, -2, 0), Point3(1, 1, 1)});
    PolygonFaceS quad;
    for (int k = 0; k < 4; ++k) quad.mVtxId[k] = base + k;
    m.faces.push_back(quad);
    return m;
}

struct Trees {
    MeshData data;
    std::unique_ptr<PolyHedronI> mesh;
    std::unique_ptr<BVHFaceI> faces;
    std::unique_ptr<BVHPointI> points;
    std::vector<VolumeResultS> hits;

    explicit Trees(MeshData m, int leafSize = 1) : data(std::move(m)), mesh(data.build()) {
        faces.reset(BVHFactory::createBVHFace(mesh.get()));
        points.reset(BVHFactory::createBVHPoint(mesh->getPointCloudI()));
        EXPECT_EQ(faces->create(leafSize, 2147483647, 1), 0);
        EXPECT_EQ(points->create(leafSize, 2147483647, 1), 0);
    }
    template <class Tracer>
    Hits onFaces(Tracer& tracer) {
        hits.clear();
        EXPECT_EQ(faces->search(&tracer, nullptr), 0);
        return sortedHits(hits);
    }
    template <class Tracer>
    std::vector<std::int32_t> onPoints(Tracer& tracer) {
        hits.clear();
        EXPECT_EQ(points->search(&tracer), 0);
        return hitIds(hits, 0);
    }
};

TEST(PrismTracer, InsideAcrossAndDepthRange) {
    Trees t(squareCases());
    std::unique_ptr<BVHPrismTracerI> prism(BVHFactory::createBVHPrismTracer());
    EXPECT_EQ(t.faces->search(prism.get(), nullptr), -9);  // no container
    prism->setResultContainer(&t.hits);
    EXPECT_EQ(t.faces->search(prism.get(), nullptr), -9);  // no polygon
    ASSERT_TRUE(prism->setPrism(kSquare, Point3(0, 0, 3)));
    ASSERT_TRUE(prism->setRange(0.0, 2.0));

    struct Case {
        bool range;
        Hits expected;
    };
    const Case cases[] = {
        // A cut item is never wholly inside (4); items meeting the prism only
        // where the depth range holds are found (6), others not (7).
        {true, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}, {9, 0}}},
        {false, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {5, 0}, {6, 1}, {7, 1}, {8, 0}, {9, 0}}},
        {true, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}, {9, 0}}},
    };
    for (const Case& c : cases) {
        prism->setRangeEnabled(c.range);
        EXPECT_EQ(t.onFaces(*prism), c.expected) << c.range;
    }

    // The same square as a closed polyline; an open one is refused.
    auto ring = makePolyLine(kSquare, true);
    ASSERT_TRUE(prism->setPrism(*ring, Point3(0, 0, 1)));
    EXPECT_EQ(t.onFaces(*prism), cases[0].expected);
    auto open = makePolyLine(kSquare, false);
    EXPECT_FALSE(prism->setPrism(*open, Point3(0, 0, 1)));
    EXPECT_FALSE(prism->setPrism({{0, 0, 0}, {1, 0, 0}}, Point3(0, 0, 1)));
    EXPECT_FALSE(prism->setPrism(kSquare, Point3(0, 0, 0)));
    EXPECT_FALSE(prism->setRange(2.0, 2.0));
    EXPECT_EQ(t.onFaces(*prism), cases[0].expected);  // refused setters changed nothing

    // Points at the very limits of the range are inside.
    const std::vector<std::int32_t> inRange = t.onPoints(*prism);
    std::vector<std::int32_t> expected;
    for (std::size_t i = 0; i < t.data.points.size(); ++i) {
        const Point3& p = t.data.points[i];
        if (p[0] >= 0 && p[0] <= 4 && p[1] >= 0 && p[1] <= 4 && p[2] >= 0 && p[2] <= 2)
            expected.push_back(static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(inRange, expected);
    EXPECT_TRUE(std::find(inRange.begin(), inRange.end(), 14) != inRange.end());  // (1, 2, 1)
    EXPECT_TRUE(std::find(inRange.begin(), inRange.end(), 0) != inRange.end());   // depth 0
    EXPECT_TRUE(std::find(inRange.begin(), inRange.end(), 27) != inRange.end());  // depth 2

    // judge through either interface leaves the container alone.
    std::vector<bool> passed;
    BVHCompositableFaceTracerI* faceSide = prism.get();
    ASSERT_EQ(faceSide->setTarget(t.mesh.get(), t.mesh->getPointCloudI()), 0);
    const std::size_t before = t.hits.size();
    faceSide->judge({7, 0, 5, 1}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{false, true, false, true}));
    BVHCompositablePointTracerI* pointSide = prism.get();
    ASSERT_EQ(pointSide->setTarget(t.mesh->getPointCloudI()), 0);
    pointSide->judge({0, 15}, passed);  // (1, 1, 3) lies deeper than 2
    EXPECT_EQ(passed, (std::vector<bool>{true, false}));
    EXPECT_EQ(t.hits.size(), before);
}

TEST(PyramidTracer, InsideAcrossApexAndDepthRange) {
    Trees t(squareCases());
    std::unique_ptr<BVHPyramidTracerI> pyramid(BVHFactory::createBVHPyramidTracer());
    EXPECT_EQ(t.faces->search(pyramid.get(), nullptr), -9);
    pyramid->setResultContainer(&t.hits);
    const Point3 apex(2, 2, -10), up(0, 0, 1);
    ASSERT_TRUE(pyramid->setPyramid(kSquare, apex, up));
    ASSERT_TRUE(pyramid->setRange(0.0, 2.0));

    // Face 3 stays apart: the pyramid counts no crossing beyond a side's
    // end. Faces 7 and 8 reach the apex's plane or behind it.
    const Hits ranged{{0, 0}, {1, 1}, {2, 1}, {4, 1}, {6, 1}, {9, 0}};
    const Hits unlimited{{0, 0}, {1, 1}, {2, 1}, {4, 0}, {5, 0}, {6, 1}, {9, 0}};
    EXPECT_EQ(t.onFaces(*pyramid), ranged);
    pyramid->setRangeEnabled(false);
    EXPECT_EQ(t.onFaces(*pyramid), unlimited);
    auto ring = makePolyLine(kSquare, true);
    ASSERT_TRUE(pyramid->setPyramid(*ring, apex, up));
    EXPECT_EQ(t.onFaces(*pyramid), unlimited);
    auto open = makePolyLine(kSquare, false);
    EXPECT_FALSE(pyramid->setPyramid(*open, apex, up));
    EXPECT_FALSE(pyramid->setPyramid({{0, 0, 0}, {1, 0, 0}}, apex, up));
    EXPECT_FALSE(pyramid->setRange(3.0, -3.0));

    // Points: in front of the apex and inside once projected onto the square.
    pyramid->setRangeEnabled(true);
    const std::vector<std::int32_t> inRange = t.onPoints(*pyramid);
    std::vector<std::int32_t> expected;
    for (std::size_t i = 0; i < t.data.points.size(); ++i) {
        const Point3& p = t.data.points[i];
        const double s = 10.0 / (10.0 + p[2]);
        const double x = 2 + (p[0] - 2) * s, y = 2 + (p[1] - 2) * s;
        if (p[2] >= 0 && p[2] <= 2 && x >= 0 && x <= 4 && y >= 0 && y <= 4) expected.push_back(static_cast<std::int32_t>(i));
    }
    EXPECT_EQ(inRange, expected);

    // An apex on or beyond the polygon's plane has no pyramid through it.
    ASSERT_TRUE(pyramid->setPyramid(kSquare, Point3(2, 2, 0), up));
    EXPECT_EQ(t.faces->search(pyramid.get(), nullptr), -9);
    ASSERT_TRUE(pyramid->setPyramid(kSquare, Point3(2, 2, 10), up));
    EXPECT_EQ(t.faces->search(pyramid.get(), nullptr), -9);
    ASSERT_TRUE(pyramid->setPyramid(kSquare, Point3(2, 2, 10), Point3(0, 0, -1)));
    EXPECT_EQ(t.faces->search(pyramid.get(), nullptr), 0);
}

// Random star polygons and depth ranges on large meshes, against the
// independent judge; items taken whole below a node keep crossing 0 only
// when wholly inside.
struct Shot {
    Sweep sweep;
    bool central;
};

std::vector<Shot> randomShots(const MeshData& m, int count, unsigned seed, bool central) {
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (const Point3& p : m.points) box.add(p);
    const double size = box.getDiagonalLength();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    std::normal_distribution<double> n(0.0, 1.0);
    std::vector<Shot> out;
    for (int q = 0; q < count; ++q) {
        Point3 d(n(rng), n(rng), n(rng));
        d.normalize();
        Point3 centre;
        for (int a = 0; a < 3; ++a) centre[a] = box.getMin()[a] + (box.getMax()[a] - box.getMin()[a]) * u(rng);
        const double radius = size * (0.05 + 0.3 * u(rng));
        Sweep s(starPolygon(centre, d, radius, 3 + q % 6, seed + static_cast<unsigned>(q)), d);
        s.central = central;
        s.apex = centre - d * (size * (0.5 + u(rng)));
        s.range = q % 2 == 0;
        s.nearDepth = size * (u(rng) - 0.6);
        s.farDepth = s.nearDepth + size * (0.05 + 0.5 * u(rng));
        s.eps = 1e-10 * size;
        s.settle();
        out.push_back({s, central});
    }
    return out;
}

template <class Tracer>
void aim(Tracer& tracer, const Sweep& s);

template <>
void aim(BVHPrismTracerI& tracer, const Sweep& s) {
    ASSERT_TRUE(tracer.setPrism(s.polygon, s.direction));
    tracer.setRangeEnabled(s.range);
    ASSERT_TRUE(tracer.setRange(s.nearDepth, s.farDepth));
}

template <>
void aim(BVHPyramidTracerI& tracer, const Sweep& s) {
    ASSERT_TRUE(tracer.setPyramid(s.polygon, s.apex, s.direction));
    tracer.setRangeEnabled(s.range);
    ASSERT_TRUE(tracer.setRange(s.nearDepth, s.farDepth));
}

// Ours against the judge where it is sure; counts of both kinds of hit.
void compare(const std::vector<VolumeResultS>& hits, const std::function<int(std::int32_t)>& judge, std::size_t items,
             std::size_t& inside, std::size_t& across, std::size_t& unsure, const std::string& what) {
    std::map<std::int32_t, std::int32_t> ours;
    for (const auto& h : hits) EXPECT_TRUE(ours.emplace(h.id, h.crossing).second) << what << " twice: " << h.id;
    for (std::size_t i = 0; i < items; ++i) {
        const auto id = static_cast<std::int32_t>(i);
        const int verdict = judge(id);
        if (verdict < 0) {
            ++unsure;
            continue;
        }
        const auto it = ours.find(id);
        const int got = it == ours.end() ? 0 : (it->second == 0 ? 2 : 1);
        EXPECT_EQ(got, verdict) << what << " item " << id;
        inside += verdict == 2;
        across += verdict == 1;
    }
}

template <class Tracer>
void crossCheck(Tracer& tracer, Trees& t, bool central, bool withEdges) {
    const MeshData& data = t.data;
    tracer.setResultContainer(&t.hits);
    std::vector<PolyEdgeS> edges;
    std::unique_ptr<BVHEdgeI> edgeTree;
    if (withEdges) {
        std::set<PolyEdgeS> unique;
        for (const auto& f : data.faces)
            for (int k = 0; k < 3; ++k) unique.emplace(f.mVtxId[k], f.mVtxId[(k + 1) % 3]);
        edges.assign(unique.begin(), unique.end());
        edgeTree.reset(BVHFactory::createBVHEdge(edges, t.mesh->getPointCloudI()));
        ASSERT_EQ(edgeTree->create(8, 2147483647, 1), 0);
    }
    std::size_t inside = 0, across = 0, unsure = 0, points = 0, edgeHits = 0;
    for (const Shot& shot : randomShots(data, 8, central ? 41u : 29u, central)) {
        const Sweep& s = shot.sweep;
        aim(tracer, s);
        t.hits.clear();
        ASSERT_EQ(t.faces->search(&tracer, nullptr), 0);
        compare(
            t.hits, [&](std::int32_t f) { return s.classify(corners(data, static_cast<std::size_t>(f)).data(), 3); },
            data.faces.size(), inside, across, unsure, "face");
        t.hits.clear();
        ASSERT_EQ(t.points->search(&tracer), 0);
        std::size_t pointsAcross = 0;
        compare(
            t.hits,
            [&](std::int32_t p) {
                const Verdict v = s.holds(data.points[static_cast<std::size_t>(p)]);
                return v == Verdict::Unsure ? -1 : (v == Verdict::Yes ? 2 : 0);
            },
            data.points.size(), points, pointsAcross, unsure, "point");
        if (!withEdges) continue;
        t.hits.clear();
        if constexpr (std::is_base_of_v<BVHEdgeTracerI, Tracer>) {
            ASSERT_EQ(edgeTree->search(&tracer), 0);
        }
        compare(
            t.hits,
            [&](std::int32_t e) {
                const Point3 ends[2] = {data.points[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)][0])],
                                        data.points[static_cast<std::size_t>(edges[static_cast<std::size_t>(e)][1])]};
                return s.classify(ends, 2);
            },
            edges.size(), edgeHits, edgeHits, unsure, "edge");
    }
    EXPECT_GT(inside, 1000u);
    EXPECT_GT(across, 300u);
    EXPECT_GT(points, 1000u);
    EXPECT_LT(unsure, 10u);
    if (withEdges) {
        EXPECT_GT(edgeHits, 1000u);
    }
}

// The large sphere with its trees, shared by the tests below.
Trees& fineSphere() {
    static Trees trees(bvhtest::largeSphere(), 8);
    return trees;
}

TEST(PrismTracer, AgreesWithBruteForceOnALargeMesh) {
    std::unique_ptr<BVHPrismTracerI> prism(BVHFactory::createBVHPrismTracer());
    crossCheck(*prism, fineSphere(), false, false);
}

TEST(PrismTracer, EdgesAgreeWithBruteForce) {
    std::unique_ptr<BVHPrismTracerI> prism(BVHFactory::createBVHPrismTracer());
    Trees small(bvhtest::bumpySphere(50, 100, 2u), 8);
    crossCheck(*prism, small, false, true);
}

TEST(PyramidTracer, AgreesWithBruteForceOnALargeMesh) {
    std::unique_ptr<BVHPyramidTracerI> pyramid(BVHFactory::createBVHPyramidTracer());
    crossCheck(*pyramid, fineSphere(), true, false);
}

} // namespace
