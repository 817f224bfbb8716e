// The fan tracer: faces met by the rays from an apex through a polyline.

#include "SweepCgalPeer.h"
#include "SweepTestSupport.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHFanTracerI.h>
#include <facetta/PointCloudI.h>

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace Facetta;
using namespace sweeptest;

// The apex 10 below the plane z = 0 that holds the polyline A B C.
const Point3 kApex(0, 0, -10), kUp(0, 0, 1);
const std::vector<Point3> kLine{{1, 1, 0}, {5, 1, 0}, {3, 4, 0}};

MeshData fanCases() {
    Soup s;
    s.add({3, 0.5, 0}, {3.5, 1.5, 0}, {2.5, 1.5, 0});         // 0: across A B
    s.add({2.8, 2, 0}, {3.2, 2, 0}, {3, 2.4, 0});             // 1: inside the loop, off its sides
    s.add({1.8, 2.5, 0}, {2.2, 2.5, 0}, {2, 2.8, 0});         // 2: on the closing side C A only
    s.add({-10, -10, 5}, {30, -10, 5}, {-10, 30, 5});         // 3: holds the whole projected polyline
    s.add({3, 0.5, 0}, {3, 1.5, 0}, {3, 1, -20});             // 4: across A B, a corner behind the apex
    s.add({2, 5, 0}, {4, 3, 0}, {4, 5, 0});                   // 5: a side through the last point C
    s.add({20, 20, 0}, {21, 20, 0}, {20, 21, 0});             // 6: far away
    s.add({6, 1.5, 10}, {6.5, 2.5, 10}, {5.5, 2.5, 10});      // 7: across A B seen from the apex only
    return s.data;
}

struct Fixture : FaceFixture<BVHFanTracerI> {
    explicit Fixture(MeshData m, int leafSize = 1)
        : FaceFixture(std::move(m), BVHFactory::createBVHFanTracer(), leafSize) {}
};

TEST(FanTracer, SidesEndsFirstPointAndApex) {
    Fixture f(fanCases());
    const Hits open{{0, 1}, {3, 1}, {5, 1}, {7, 1}};
    const Hits closed{{0, 1}, {2, 1}, {3, 1}, {5, 1}, {7, 1}};

    ASSERT_TRUE(f.tracer->setFan(kLine, kApex, kUp));
    EXPECT_EQ(f.run(), open);
    auto line = makePolyLine(kLine, false);
    ASSERT_TRUE(f.tracer->setFan(*line, kApex, kUp));
    EXPECT_EQ(f.run(), open);
    auto ring = makePolyLine(kLine, true);  // three sides
    ASSERT_TRUE(f.tracer->setFan(*ring, kApex, kUp));
    EXPECT_EQ(f.run(), closed);

    // A point moved along the direction is flattened back first.
    std::vector<Point3> moved = kLine;
    moved[1][2] += 3.0;
    moved[2][2] -= 2.0;
    ASSERT_TRUE(f.tracer->setFan(moved, kApex, kUp));
    EXPECT_EQ(f.run(), open);

    std::vector<bool> passed;
    ASSERT_EQ(f.tracer->setTarget(f.mesh.get(), f.mesh->getPointCloudI()), 0);
    f.tracer->judge({4, 7, 1, 0}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(sortedHits(f.hits), open);  // judge appends nothing
}

TEST(FanTracer, RefusedQueriesAndFailedStarts) {
    Fixture f(fanCases());
    std::unique_ptr<BVHFanTracerI> bare(BVHFactory::createBVHFanTracer());
    ASSERT_TRUE(bare->setFan(kLine, kApex, kUp));
    EXPECT_EQ(f.tree->search(bare.get(), nullptr), -9);  // no container

    struct Case {
        const char* what;
        std::vector<Point3> points;
        Point3 apex;
    };
    const Case failing[] = {
        {"never set", {}, kApex},
        {"first side flattened away", {{1, 1, 0}, {1, 1, 4}, {3, 4, 0}}, kApex},
        {"apex in the plane", kLine, Point3(0, 0, 0)},
        {"plane behind the apex", kLine, Point3(0, 0, 10)},
    };
    for (const Case& c : failing) {
        if (!c.points.empty()) {
            ASSERT_TRUE(f.tracer->setFan(c.points, c.apex, kUp)) << c.what;
        }
        EXPECT_EQ(f.tree->search(f.tracer.get(), nullptr), -9) << c.what;
    }
    auto single = makePolyLine({{1, 1, 0}}, false);
    ASSERT_TRUE(f.tracer->setFan(*single, kApex, kUp));
    EXPECT_EQ(f.tree->search(f.tracer.get(), nullptr), -9);

    ASSERT_TRUE(f.tracer->setFan(kLine, kApex, kUp));
    const Hits before = f.run();
    EXPECT_FALSE(f.tracer->setFan(kLine, kApex, Point3(0, 0, 0)));
    EXPECT_FALSE(f.tracer->setFan(std::vector<Point3>{{1, 1, 0}}, kApex, kUp));
    EXPECT_EQ(f.run(), before);
}

struct Shot {
    std::vector<Point3> points;
    Point3 apex, direction;
};

// Polylines across the direction around the mesh, the apex well before them.
std::vector<Shot> randomShots(const MeshData& m, int count, unsigned seed, double apexDistance) {
    Numerix::AABBT<double, 3> box = Numerix::AABBT<double, 3>::emptyBox();
    for (const Point3& p : m.points) box.add(p);
    const double size = box.getDiagonalLength();
    Point3 centre = (box.getMin() + box.getMax()) * 0.5;
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-0.5, 0.5);
    std::normal_distribution<double> n(0.0, 1.0);
    std::vector<Shot> out;
    for (int q = 0; q < count; ++q) {
        Shot s;
        s.direction = Point3(n(rng), n(rng), n(rng));
        s.direction.normalize();
        const Across across(s.direction);
        const Point3 base = centre + s.direction * (0.3 * size * u(rng));
        for (int k = 0; k < 2 + q % 5; ++k)
            s.points.push_back(base + across.e1 * (size * u(rng)) + across.e2 * (size * u(rng)));
        s.apex = centre - s.direction * (apexDistance * size);
        out.push_back(s);
    }
    return out;
}

TEST(FanTracer, AgreesWithBruteForceOnALargeMesh) {
    const MeshData& data = bvhtest::largeSphere();
    Fixture f(data, 8);
    std::size_t found = 0, unsure = 0;
    // An apex outside the mesh, and one inside it that leaves faces behind.
    for (double distance : {1.0, 0.2}) {
        for (const Shot& s : randomShots(data, 6, 13u, distance)) {
            ASSERT_TRUE(f.tracer->setFan(s.points, s.apex, s.direction));
            f.run();
            const std::vector<std::int32_t> ids = hitIds(f.hits, 1);
            const Fan fan(s.points, s.apex, s.direction);
            const Expected e = judgeAll(data, [&](const std::array<Point3, 3>& c) { return fan.meets(c); });
            EXPECT_EQ(std::set<std::int32_t>(ids.begin(), ids.end()).size(), ids.size());
            EXPECT_EQ(sureIds(ids, e.unsure), e.yes);
            found += ids.size();
            unsure += e.unsure.size();
        }
    }
    EXPECT_GT(found, 1000u);
    EXPECT_LT(unsure, 10u);
}

// CGAL's view: each sector of the fan as one triangle reaching well beyond
// the mesh, the mesh faces as their first three corners.
TEST(FanTracer, AgreesWithCgalTriangleQueries) {
    const MeshData data = bvhtest::bumpySphere(60, 120, 5u);
    Fixture f(data, 8);
    const CgalFaces peer(data);
    std::size_t probed = 0;
    // The apex lies before the whole mesh, so no face reaches behind it.
    for (const Shot& s : randomShots(data, 12, 8u, 1.5)) {
        ASSERT_TRUE(f.tracer->setFan(s.points, s.apex, s.direction));
        f.run();
        std::vector<std::int32_t> ours;
        for (const auto& h : f.hits) ours.push_back(h.id);
        std::set<std::int32_t> theirs;
        const double reach = 20.0;  // times the distance from the apex to the polyline
        for (std::size_t k = 0; k + 1 < s.points.size(); ++k) {
            const Point3 a = s.points[k], b = s.points[k + 1];
            const K::Triangle_3 sector(kp(s.apex), kp(s.apex + (a - s.apex) * reach), kp(s.apex + (b - s.apex) * reach));
            std::vector<Triangles::const_iterator> met;
            peer.tree.all_intersected_primitives(sector, std::back_inserter(met));
            for (auto it : met) theirs.insert(peer.faceOf(it));
            // Rays of the fan: every face they pierce is in both sets.
            for (int r = 0; r <= 20; ++r) {
                const Point3 p = a + (b - a) * (r / 20.0);
                std::vector<Triangles::const_iterator> pierced;
                peer.tree.all_intersected_primitives(K::Ray_3(kp(s.apex), kp(p)), std::back_inserter(pierced));
                for (auto it : pierced) {
                    ++probed;
                    EXPECT_TRUE(theirs.count(peer.faceOf(it)));
                    EXPECT_TRUE(std::find(ours.begin(), ours.end(), peer.faceOf(it)) != ours.end()) << peer.faceOf(it);
                }
            }
        }
        // Differences are allowed only where a face touches the fan within
        // rounding.
        const Fan fan(s.points, s.apex, s.direction);
        const Expected e = judgeAll(data, [&](const std::array<Point3, 3>& c) { return fan.meets(c); });
        EXPECT_EQ(sureIds(ours, e.unsure), sureIds({theirs.begin(), theirs.end()}, e.unsure));
    }
    EXPECT_GT(probed, 300u);
}

} // namespace
