// The curtain tracer: faces met by a polyline swept along a direction.

#include "SweepCgalPeer.h"
#include "SweepTestSupport.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHTabCylTracerI.h>
#include <facetta/PointCloudI.h>

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

using namespace Facetta;
using namespace sweeptest;

// Triangles in the planes z = 0 and z = 5 around the square (0,0)-(4,4).
MeshData squareCases() {
    Soup s;
    s.add({-0.5, 1.8, 0}, {0.5, 1.8, 0}, {0, 2.2, 0});   // 0: on the closing side only
    s.add({1.5, 1.5, 0}, {2.5, 1.5, 0}, {2, 2.5, 0});    // 1: inside the square, off its sides
    s.add({2, 0, 0}, {1.5, -1, 0}, {2.5, -1, 0});        // 2: a corner on the first side
    s.add({-10, -10, 5}, {30, -10, 5}, {-10, 30, 5});    // 3: holds the whole polyline
    s.add({-1, 5, 0}, {1, 3, 0}, {-1, 3, 0});            // 4: a side through the last point
    s.add({2, -1, -1}, {2, 1, -1}, {2, 0, 3});           // 5: along the direction, across the first side
    s.add({10, 10, 0}, {11, 10, 0}, {10, 11, 0});        // 6: far away
    return s.data;
}

const std::vector<Point3> kSquare{{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};

struct Fixture : FaceFixture<BVHTabCylTracerI> {
    explicit Fixture(MeshData m, int leafSize = 1)
        : FaceFixture(std::move(m), BVHFactory::createBVHTabCylTracer(), leafSize) {}
};

TEST(TabCylTracer, SidesCornersAndTheFirstPoint) {
    Fixture f(squareCases());
    const Point3 up(0, 0, 2);
    const Hits open{{2, 1}, {3, 1}, {4, 1}, {5, 1}};
    const Hits closed{{0, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};

    ASSERT_TRUE(f.tracer->setPolyLine(kSquare, up));
    EXPECT_EQ(f.run(), open);
    auto line = makePolyLine(kSquare, false);
    ASSERT_TRUE(f.tracer->setPolyLine(*line, up));
    EXPECT_EQ(f.run(), open);
    auto ring = makePolyLine(kSquare, true);
    ASSERT_TRUE(f.tracer->setPolyLine(*ring, up));
    EXPECT_EQ(f.run(), closed);

    // Points moved along the direction give the same curtain.
    std::vector<Point3> moved = kSquare;
    for (std::size_t k = 0; k < moved.size(); ++k) moved[k][2] += 3.0 * static_cast<double>(k) - 4.0;
    ASSERT_TRUE(f.tracer->setPolyLine(moved, up));
    EXPECT_EQ(f.run(), open);

    // judge flags without touching the container; traceAll takes every id.
    std::vector<bool> passed;
    ASSERT_EQ(f.tracer->setTarget(f.mesh.get(), f.mesh->getPointCloudI()), 0);
    f.tracer->judge({6, 2, 1, 3}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{false, true, false, true}));
    const std::size_t before = f.hits.size();
    BVHFaceTracerI* faces = f.tracer.get();
    EXPECT_EQ(faces->traceAll({1, 6}), 0);
    ASSERT_EQ(f.hits.size(), before + 2);
    EXPECT_EQ(f.hits.back().id, 6);
    EXPECT_EQ(f.hits.back().crossing, 0);

    // A face that cannot be read ends the item loop with its status; the
    // hits before it stay, and judge leaves the later flags false.
    f.hits.clear();
    EXPECT_NE(faces->traceItems({2, 999, 3}, nullptr), 0);
    EXPECT_EQ(sortedHits(f.hits), (Hits{{2, 1}}));
    f.tracer->judge({2, 999, 3}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{true, false, false}));
}

TEST(TabCylTracer, RefusedQueriesAndFailedStarts) {
    Fixture f(squareCases());
    std::unique_ptr<BVHTabCylTracerI> bare(BVHFactory::createBVHTabCylTracer());
    ASSERT_TRUE(bare->setPolyLine(kSquare, Point3(0, 0, 1)));
    EXPECT_EQ(f.tree->search(bare.get(), nullptr), -9);  // no container

    // A never-set tracer, a single point or two points that meet once flattened.
    EXPECT_EQ(f.tree->search(f.tracer.get(), nullptr), -9);
    auto single = makePolyLine({{1, 1, 0}}, false);
    ASSERT_TRUE(f.tracer->setPolyLine(*single, Point3(0, 0, 1)));
    EXPECT_EQ(f.tree->search(f.tracer.get(), nullptr), -9);
    ASSERT_TRUE(f.tracer->setPolyLine({{2, 0, 0}, {2, 0, 7}, {3, 0, 0}}, Point3(0, 0, 1)));
    EXPECT_EQ(f.tree->search(f.tracer.get(), nullptr), -9);

    // Refused setters keep the previous query whole.
    ASSERT_TRUE(f.tracer->setPolyLine(kSquare, Point3(0, 0, 1)));
    const Hits open = f.run();
    EXPECT_FALSE(f.tracer->setPolyLine(kSquare, Point3(0, 0, 1e-17)));
    EXPECT_FALSE(f.tracer->setPolyLine(std::vector<Point3>{{1, 1, 1}}, Point3(1, 0, 0)));
    auto ring = makePolyLine(kSquare, true);
    EXPECT_FALSE(f.tracer->setPolyLine(*ring, Point3(0, 0, 0)));
    EXPECT_EQ(f.run(), open);
}

// Random polylines and directions around the mesh.
struct Query {
    std::vector<Point3> points;
    Point3 direction;
};

std::vector<Query> randomQueries(const MeshData& m, int count, unsigned seed) {
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (const Point3& p : m.points) box.add(p);
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-0.1, 1.1);
    std::normal_distribution<double> n(0.0, 1.0);
    std::vector<Query> out;
    for (int q = 0; q < count; ++q) {
        Query query;
        const int points = 2 + q % 5;
        for (int k = 0; k < points; ++k) {
            Point3 p;
            for (int a = 0; a < 3; ++a) p[a] = box.getMin()[a] + (box.getMax()[a] - box.getMin()[a]) * u(rng);
            query.points.push_back(p);
        }
        query.direction = Point3(n(rng), n(rng), n(rng));
        out.push_back(query);
    }
    return out;
}

Expected curtain(const MeshData& m, const Query& q, double eps) {
    const Across across(q.direction);
    std::vector<P2> line;
    for (const Point3& p : q.points) line.push_back(across(p));
    return judgeAll(m, [&](const std::array<Point3, 3>& c) {
        const P2 t[3] = {across(c[0]), across(c[1]), across(c[2])};
        return polylineMeetsTriangle(line, t, eps);
    });
}

TEST(TabCylTracer, AgreesWithBruteForceOnLargeMeshes) {
    struct Case {
        const char* name;
        MeshData data;
        int leafSize;
    };
    const Case cases[] = {{"sphere", bvhtest::largeSphere(), 8}, {"quads", bvhtest::noisyQuadField(60, 4u), 4}};
    for (const Case& c : cases) {
        Fixture f(c.data, c.leafSize);
        std::size_t found = 0, unsure = 0;
        for (const Query& q : randomQueries(c.data, 10, 3u)) {
            ASSERT_TRUE(f.tracer->setPolyLine(q.points, q.direction));
            f.run();
            const std::vector<std::int32_t> ids = hitIds(f.hits, 1);
            const Expected e = curtain(c.data, q, 1e-11);
            const auto ours = sureIds(ids, e.unsure);
            EXPECT_EQ(std::set<std::int32_t>(ids.begin(), ids.end()).size(), ids.size()) << c.name;
            EXPECT_EQ(ours, e.yes) << c.name;
            found += ids.size();
            unsure += e.unsure.size();
        }
        EXPECT_GT(found, 1000u) << c.name;
        EXPECT_LT(unsure, 10u) << c.name;
    }
}

// CGAL's view: the curtain cut to well beyond the mesh and split into two
// triangles per side; the mesh faces as their first three corners.
TEST(TabCylTracer, AgreesWithCgalTriangleQueries) {
    const MeshData data = bvhtest::bumpySphere(60, 120, 5u);
    Fixture f(data, 8);
    const CgalFaces peer(data);
    const double reach = 10.0;  // the mesh lies within 1.1 of the origin
    std::size_t probed = 0;
    for (const Query& q : randomQueries(data, 12, 8u)) {
        ASSERT_TRUE(f.tracer->setPolyLine(q.points, q.direction));
        f.run();
        std::vector<std::int32_t> ours;
        for (const auto& h : f.hits) ours.push_back(h.id);
        const Point3 d = q.direction * (reach / q.direction.length());
        std::set<std::int32_t> theirs;
        for (std::size_t k = 0; k + 1 < q.points.size(); ++k) {
            const Point3 a = q.points[k], b = q.points[k + 1];
            for (const K::Triangle_3& half : {K::Triangle_3(kp(a - d), kp(b - d), kp(b + d)),
                                              K::Triangle_3(kp(a - d), kp(b + d), kp(a + d))}) {
                std::vector<Triangles::const_iterator> met;
                peer.tree.all_intersected_primitives(half, std::back_inserter(met));
                for (auto it : met) theirs.insert(peer.faceOf(it));
            }
            // Lines of the curtain: every face they pierce is in both sets.
            for (int s = 0; s <= 20; ++s) {
                const Point3 p = a + (b - a) * (s / 20.0);
                std::vector<Triangles::const_iterator> pierced;
                peer.tree.all_intersected_primitives(K::Segment_3(kp(p - d), kp(p + d)), std::back_inserter(pierced));
                for (auto it : pierced) {
                    ++probed;
                    EXPECT_TRUE(theirs.count(peer.faceOf(it)));
                    EXPECT_TRUE(std::find(ours.begin(), ours.end(), peer.faceOf(it)) != ours.end()) << peer.faceOf(it);
                }
            }
        }
        // Differences are allowed only where a face touches the curtain
        // within rounding.
        const Expected e = curtain(data, q, 1e-11);
        EXPECT_EQ(sureIds(ours, e.unsure), sureIds({theirs.begin(), theirs.end()}, e.unsure));
    }
    EXPECT_GT(probed, 500u);
}

} // namespace
