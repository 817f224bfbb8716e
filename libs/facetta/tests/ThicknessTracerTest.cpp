// The thickness-measuring cone and sphere tracers: plates, tilted walls and
// tubes against their analytic thickness, the cone against CGAL ray casts
// and the sphere against its own ball step run over every face.

#include "MeasureTestSupport.h"
#include "ThicknessSolids.h"

#include "bvh/BVHMeasureThicknessSphereTracer.h"
#include "bvh/RollingBallStep.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHMeasureThicknessConeTracerI.h>
#include <facetta/BVHMeasureThicknessSphereTracerI.h>
#include <facetta/PointCloudI.h>

#include <numerix/MathematicalOperator.h>

#include <CGAL/AABB_traits.h>
#include <CGAL/AABB_tree.h>
#include <CGAL/AABB_triangle_primitive.h>
#include <CGAL/Simple_cartesian.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <random>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using thicknesstest::plate;
using thicknesstest::tube;

constexpr double kPi = 3.141592653589793;

struct Measured {
    bool found = false;
    double thickness = 0.0;
    std::int32_t face = -1;
    Point3 point;
};

// A mesh with its face tree and the per-face data the callers hand over.
struct Solid : measuretest::MeshWithTree {
    std::vector<Point3> normals;

    explicit Solid(MeshData d) : MeshWithTree(std::move(d), 4) {
        EXPECT_EQ(mesh->getNormalOfFaces(normals), 0);
    }
    std::int32_t faces() const { return static_cast<std::int32_t>(data.faces.size()); }
    Point3 centre(std::int32_t f) const {
        Point3 c;
        EXPECT_EQ(mesh->getGravityPointOfFace(f, c), 0);
        return c;
    }
    Point3 normal(std::int32_t f) const { return normals[static_cast<std::size_t>(f)]; }

    // The cone as the thickness measurement sets it: apex 1e-6 outside the
    // face's centre, axis into the material.
    Measured cone(BVHMeasureThicknessConeTracerI& t, std::int32_t f, double degrees, bool withNormals) {
        const Point3 n = normal(f);
        EXPECT_TRUE(t.setCone(centre(f) + n * 1e-6, -n, degrees, false));
        t.setSourceFace(f);
        Measured m;
        EXPECT_EQ(tree->search(&t, withNormals ? &normals : nullptr), 0);
        m.found = t.getResult(m.thickness, &m.face, &m.point);
        return m;
    }
    Measured sphere(BVHMeasureThicknessSphereTracerI& t, std::int32_t f) {
        const Point3 n = normal(f);
        EXPECT_TRUE(t.setStartPoint(centre(f), -n));
        t.setSourceFace(f);
        Measured m;
        EXPECT_EQ(tree->search(&t, nullptr), 0);
        m.found = t.getResult(m.thickness, &m.face, &m.point);
        return m;
    }
};

std::unique_ptr<BVHMeasureThicknessConeTracerI> coneTracer() {
    return std::unique_ptr<BVHMeasureThicknessConeTracerI>(BVHFactory::createBVHMeasureThicknessConeTracer());
}
std::unique_ptr<BVHMeasureThicknessSphereTracerI> sphereTracer() {
    return std::unique_ptr<BVHMeasureThicknessSphereTracerI>(BVHFactory::createBVHMeasureThicknessSphereTracer());
}

// A top face of the 4 x 3 x 2 plate whose centre lies more than 1 from every side wall.
std::int32_t middleTopFace(const Solid& s) {
    for (std::int32_t f = 0; f < s.faces(); ++f) {
        const Point3 c = s.centre(f), n = s.normal(f);
        if (n[2] > 0.5 && c[0] > 1.2 && c[0] < 2.8 && c[1] > 1.2 && c[1] < 1.8) return f;
    }
    return -1;
}

TEST(ThicknessConeTracer, PlateOfThicknessTwo) {
    Solid s(plate(4, 3, 2, 1));
    const std::int32_t f = middleTopFace(s);
    ASSERT_GE(f, 0);
    auto t = coneTracer();
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->setRange(0, 10));
    for (bool withNormals : {true, false}) {
        const Measured m = s.cone(*t, f, 30, withNormals);
        ASSERT_TRUE(m.found);
        EXPECT_NEAR(m.thickness, 2 + 1e-6, 1e-12);
        EXPECT_LT(s.normal(m.face)[2], -0.5);  // a bottom face
        EXPECT_NEAR(m.point[2], 0.0, 1e-12);
        EXPECT_NEAR(m.point[0], s.centre(f)[0], 1e-12);
    }
    // The range stops short of the far wall, whose large faces keep their
    // edges outside the cone.
    Solid wide(plate(40, 40, 2, 40));
    ASSERT_TRUE(t->setRange(0, 1));
    EXPECT_FALSE(wide.cone(*t, 1 * 2 + 1, 30, true).found);  // a top face
    ASSERT_TRUE(t->setRange(0, 10));
    EXPECT_NEAR(wide.cone(*t, 3, 30, true).thickness, 2 + 1e-6, 1e-12);
}

// A source face at z = 0 facing +z; below it, a face tilted by the case's
// angle away from facing it; above it, a face in front of the source face.
struct Tilted {
    Solid solid;
    explicit Tilted(double degrees)
        : solid([&] {
              MeshData m;
              auto add = [&](Point3 a, Point3 b, Point3 c) {
                  const int base = static_cast<int>(m.points.size());
                  m.points.insert(m.points.end(), {a, b, c});
                  m.faces.emplace_back(base, base + 1, base + 2);
              };
              add({-1, -1, 0}, {1, -1, 0}, {0, 1, 0});  // 0: source, centre (0, -1/3, 0)
              const double t = degrees * kPi / 180.0;
              const Point3 c(0, -1.0 / 3, -2), a(1, 0, 0), n(0, std::sin(t), -std::cos(t));
              const Point3 b = n.cross(a);  // a x b = n
              auto at = [&](double phi) { return c + (a * std::cos(phi) + b * std::sin(phi)) * 10.0; };
              add(at(kPi / 2), at(kPi / 2 + 2 * kPi / 3), at(kPi / 2 + 4 * kPi / 3));  // 1: tilted, centre c
              add({-1, -1, 1}, {0, 1, 1}, {1, -1, 1});  // 2: in front, facing the source
              return m;
          }()) {}
};

TEST(ThicknessConeTracer, FacesTurnedMoreThanSixtyDegreesAreIgnored) {
    struct Case {
        double tilt;
        bool measured;
    };
    const Case cases[] = {{0, true}, {50, true}, {59, true}, {61, false}, {70, false}};
    auto t = coneTracer();
    for (const Case& c : cases) {
        Tilted tilted(c.tilt);
        Solid& s = tilted.solid;
        for (bool range : {true, false}) {
            t->setRangeEnabled(range);
            ASSERT_TRUE(t->setRange(0, 10));
            for (bool withNormals : {true, false}) {
                const Measured m = s.cone(*t, 0, 30, withNormals);
                ASSERT_EQ(m.found, c.measured) << c.tilt;
                if (!m.found) continue;
                EXPECT_EQ(m.face, 1) << c.tilt;
                EXPECT_NEAR(m.thickness, (2 + 1e-6) * std::cos(c.tilt * kPi / 180), 1e-12) << c.tilt;
            }
        }
    }
}

TEST(ThicknessConeTracer, AHeldResultSurvivesAFailingCandidate) {
    Solid s = [] {
        Tilted t(0);
        MeshData m = t.solid.data;
        const int base = static_cast<int>(m.points.size());
        m.points.insert(m.points.end(), {{-5, -5, -3}, {0, 5, -3}, {5, -5, -3}});
        m.faces.emplace_back(base, base + 1, base + 2);  // 3: a second wall below
        return Solid(m);
    }();
    auto t = coneTracer();
    ASSERT_TRUE(t->setCone(s.centre(0) + Point3(0, 0, 1e-6), Point3(0, 0, -1), 30, false));
    t->setSourceFace(0);
    ASSERT_TRUE(t->setRange(0, 10));
    std::vector<Point3> normals = s.normals;
    normals[3] = Point3(0, 0, -1e-20);  // too short for an angle
    for (const std::vector<std::int32_t>& order : {std::vector<std::int32_t>{1, 3}, {3, 1}}) {
        ASSERT_EQ(t->initTrace(s.mesh.get(), s.mesh->getPointCloudI(), 0), 0);
        ASSERT_EQ(t->traceItems(order, &normals), 0);
        double thickness = 0;
        std::int32_t face = -1;
        ASSERT_TRUE(t->getResult(thickness, &face, nullptr)) << order[0];
        EXPECT_EQ(face, 1);
        EXPECT_NEAR(thickness, 2 + 1e-6, 1e-12);
    }
    // Normals that do not cover every face: the missing ones are computed.
    const std::vector<Point3> partial(1, s.normals[0]);
    ASSERT_EQ(t->initTrace(s.mesh.get(), s.mesh->getPointCloudI(), 0), 0);
    ASSERT_EQ(t->traceItems({3, 1, 2}, const_cast<std::vector<Point3>*>(&partial)), 0);
    double thickness = 0;
    std::int32_t face = -1;
    ASSERT_TRUE(t->getResult(thickness, &face, nullptr));
    EXPECT_EQ(face, 1);
    EXPECT_NEAR(thickness, 2 + 1e-6, 1e-12);
}

TEST(ThicknessConeTracer, SettersAndAnUnreadableSourceFace) {
    auto t = coneTracer();
    const double apex[3] = {0, 0, 0}, down[3] = {0, 0, -2}, zero[3] = {0, 0, 0};
    EXPECT_FALSE(t->setCone(apex, down, -1, false));
    EXPECT_FALSE(t->setCone(apex, down, std::nan(""), false));
    EXPECT_FALSE(t->setCone(apex, down, 181, false));
    EXPECT_FALSE(t->setCone(apex, zero, 30, false));
    EXPECT_TRUE(t->setCone(apex, down, kPi / 6, true));
    EXPECT_FALSE(t->setRange(-1, 2));
    EXPECT_FALSE(t->setRange(2, 2));
    EXPECT_FALSE(t->setRange(std::nan(""), 2));
    EXPECT_TRUE(t->setRange(0, 2));
    double thickness = 0;
    EXPECT_FALSE(t->getResult(thickness, nullptr, nullptr));

    // The measured face must exist: its side test needs its plane.
    Tilted tilted(0);
    Solid& s = tilted.solid;
    ASSERT_TRUE(t->setRange(0, 10));
    ASSERT_TRUE(t->setCone(s.centre(0) + Point3(0, 0, 1e-6), Point3(0, 0, -1), 30, false));
    for (std::int32_t bad : {-1, 3, 1000}) {
        t->setSourceFace(bad);
        EXPECT_LT(s.tree->search(t.get(), nullptr), 0) << bad;
        EXPECT_FALSE(t->getResult(thickness, nullptr, nullptr));
    }
    t->setSourceFace(0);
    EXPECT_EQ(s.tree->search(t.get(), nullptr), 0);
    EXPECT_TRUE(t->getResult(thickness, nullptr, nullptr));
}

// The thickness by the first hit of CGAL's ray from the face's centre along
// the inward normal, the face itself skipped.
struct CgalRays {
    using K = CGAL::Simple_cartesian<double>;
    using Triangles = std::vector<K::Triangle_3>;
    using Primitive = CGAL::AABB_triangle_primitive<K, Triangles::const_iterator>;
    using Tree = CGAL::AABB_tree<CGAL::AABB_traits<K, Primitive>>;
    Triangles triangles;
    Tree tree;

    explicit CgalRays(const MeshData& m) {
        auto p = [&](std::int32_t id) {
            const Point3& q = m.points[static_cast<std::size_t>(id)];
            return K::Point_3(q[0], q[1], q[2]);
        };
        for (const PolygonFaceS& f : m.faces) triangles.emplace_back(p(f[0]), p(f[1]), p(f[2]));
        tree.insert(triangles.cbegin(), triangles.cend());
        tree.build();
    }
    double firstHit(const Point3& from, const Point3& direction, std::int32_t skip) const {
        const K::Ray_3 ray(K::Point_3(from[0], from[1], from[2]), K::Vector_3(direction[0], direction[1], direction[2]));
        const auto hit = tree.first_intersection(
            ray, [&](Primitive::Id id) { return id - triangles.cbegin() == skip; });
        if (!hit) return -1;
        const K::Point_3* at = boost::get<K::Point_3>(&hit->first);
        if (!at) return -1;
        return std::sqrt(CGAL::squared_distance(ray.source(), *at));
    }
};

TEST(ThicknessConeTracer, PlateAndTubeAgainstCgalRays) {
    const double R = 2.0, r = 1.5;
    const int segments = 24;
    struct Case {
        const char* name;
        MeshData data;
    };
    const Case cases[] = {{"plate", plate(4, 3, 2, 0.5)}, {"tube", tube(R, r, 3, segments, 6)}};
    auto t = coneTracer();
    for (const Case& c : cases) {
        Solid s(c.data);
        const CgalRays rays(c.data);
        for (std::int32_t f = 0; f < s.faces(); ++f) {
            const Point3 n = s.normal(f), centre = s.centre(f);
            const double ray = rays.firstHit(centre, -n, f);
            ASSERT_GT(ray, 0) << c.name << " " << f;
            t->setRangeEnabled(f % 3 != 0);
            ASSERT_TRUE(t->setRange(0, 2 * ray));
            const Measured m = s.cone(*t, f, 30, f % 2 == 0);
            ASSERT_TRUE(m.found) << c.name << " " << f;
            EXPECT_NEAR(m.thickness, ray + 1e-6, 1e-9) << c.name << " " << f;
            // Analytic walls: the plate's top and bottom, the tube's walls.
            const double radial = std::hypot(centre[0], centre[1]);
            if (c.name[0] == 'p' && std::abs(n[2]) > 0.5) {
                EXPECT_NEAR(m.thickness, 2 + 1e-6, 1e-9);
            }
            if (c.name[0] == 't' && std::abs(n[2]) < 0.5) {
                EXPECT_NEAR(m.thickness, (R - r) * std::cos(kPi / segments) + 1e-6, 1e-9) << radial;
            }
        }
    }
}

// Hands every call to the cone tracer, so that the face tree walks it as any
// outside tracer: children in the fixed order, no distance ordering.
struct FixedOrderWalk final : BVHFaceTracerI {
    explicit FixedOrderWalk(BVHMeasureThicknessConeTracerI& t) : inner(t) {}
    int checkBox(const Numerix::AABBT<double, 3>& box) override { return inner.checkBox(box); }
    int chooseOrder(const Numerix::AABBT<double, 3>& a, bool ai, const Numerix::AABBT<double, 3>& b,
                    bool bi) override {
        return inner.chooseOrder(a, ai, b, bi);
    }
    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seed) override {
        return inner.initTrace(mesh, cloud, seed);
    }
    int traceAll(const std::vector<std::int32_t>& ids) override { return inner.traceAll(ids); }
    int traceItems(const std::vector<std::int32_t>& ids, void* user) override { return inner.traceItems(ids, user); }
    BVHMeasureThicknessConeTracerI& inner;
};

// The tree search (nearest children first, bounded by the best distance)
// against the same tracer walked in the fixed order, which must agree to the
// bit, ties between equally near faces included (the plate's grid is full of
// them), and against one pass over every face, which gives the same distance.
TEST(ThicknessConeTracer, TreeSearchMatchesTheFixedOrderAndEveryFace) {
    struct Case {
        const char* name;
        MeshData data;
        double degrees;
    };
    const Case cases[] = {{"noisy tube", tube(2.0, 1.4, 3, 20, 5, 0.08), 30},
                          {"noisy tube wide", tube(2.0, 1.4, 3, 20, 5, 0.08), 100},
                          {"plate", plate(4, 3, 2, 0.5), 30},
                          {"plate wide", plate(4, 3, 2, 0.5), 80}};
    auto t = coneTracer();
    FixedOrderWalk fixed(*t);
    for (const Case& c : cases) {
        Solid s(c.data);
        std::vector<std::int32_t> all(static_cast<std::size_t>(s.faces()));
        for (std::int32_t f = 0; f < s.faces(); ++f) all[static_cast<std::size_t>(f)] = f;
        int found = 0;
        for (std::int32_t f = 0; f < s.faces(); ++f) {
            t->setRangeEnabled(f % 3 != 0);
            ASSERT_TRUE(t->setRange(0, 3));
            const bool withNormals = f % 2 == 0;
            void* user = withNormals ? &s.normals : nullptr;
            const Measured tree = s.cone(*t, f, c.degrees, withNormals);

            Measured walked;
            ASSERT_EQ(s.tree->search(&fixed, user), 0);
            walked.found = t->getResult(walked.thickness, &walked.face, &walked.point);
            ASSERT_EQ(tree.found, walked.found) << c.name << " " << f;

            ASSERT_EQ(t->initTrace(s.mesh.get(), s.mesh->getPointCloudI(), 0), 0);
            ASSERT_EQ(t->traceItems(all, user), 0);
            Measured every;
            every.found = t->getResult(every.thickness, &every.face, &every.point);
            ASSERT_EQ(tree.found, every.found) << c.name << " " << f;
            if (!tree.found) continue;
            ++found;
            EXPECT_EQ(tree.thickness, walked.thickness) << c.name << " " << f;
            EXPECT_EQ(tree.face, walked.face) << c.name << " " << f;
            for (int i = 0; i < 3; ++i) EXPECT_EQ(tree.point[i], walked.point[i]) << c.name << " " << f;
            EXPECT_EQ(tree.thickness, every.thickness) << c.name << " " << f;
        }
        EXPECT_GT(found, s.faces() / 4) << c.name;
    }
}

TEST(ThicknessSphereTracer, PlateOfThicknessTwoAndTheLimit) {
    Solid s(plate(4, 3, 2, 1));
    const std::int32_t f = middleTopFace(s);
    ASSERT_GE(f, 0);
    auto t = sphereTracer();
    ASSERT_TRUE(t);
    const Point3 c = s.centre(f);
    Measured m = s.sphere(*t, f);
    ASSERT_TRUE(m.found);
    EXPECT_NEAR(m.thickness, 2.0, 1e-12);
    EXPECT_LT(s.normal(m.face)[2], -0.5);
    EXPECT_NEAR(m.point[0], c[0], 1e-12);
    EXPECT_NEAR(m.point[1], c[1], 1e-12);
    EXPECT_NEAR(m.point[2], 0.0, 1e-12);

    t->setLimitEnabled(true);
    EXPECT_FALSE(t->setMaxThickness(0));
    EXPECT_FALSE(t->setMaxThickness(std::nan("")));
    ASSERT_TRUE(t->setMaxThickness(1));
    EXPECT_FALSE(s.sphere(*t, f).found);
    ASSERT_TRUE(t->setMaxThickness(3));
    m = s.sphere(*t, f);
    ASSERT_TRUE(m.found);
    EXPECT_NEAR(m.thickness, 2.0, 1e-12);
}

// A thin four-sided spike rising from the plate's bottom towards the start
// point: the ball stops at its tip, whichever of its faces comes first.
TEST(ThicknessSphereTracer, ASpikeStopsTheBallAtItsTip) {
    MeshData m = plate(4, 3, 2, 1);
    Solid probe(m);
    const std::int32_t f = middleTopFace(probe);
    const Point3 start = probe.centre(f);
    const Point3 tip = start + Point3(0.3, 0.1, -1.4);
    const double w = 0.05;
    const Point3 base[4] = {{tip[0] - w, tip[1] - w, 0}, {tip[0] + w, tip[1] - w, 0}, {tip[0] + w, tip[1] + w, 0},
                            {tip[0] - w, tip[1] + w, 0}};
    const int first = static_cast<int>(m.points.size());
    m.points.insert(m.points.end(), {base[0], base[1], base[2], base[3], tip});
    for (int k = 0; k < 4; ++k) m.faces.emplace_back(first + k, first + (k + 1) % 4, first + 4);
    Solid s(m);
    auto t = sphereTracer();
    const Measured r = s.sphere(*t, f);
    ASSERT_TRUE(r.found);
    const Point3 d = tip - start;
    const double expected = d.squaredLength() / (2 * 1.4);  // the ball through the tip
    EXPECT_NEAR(r.thickness, 2 * expected, 1e-12);
    EXPECT_GE(r.face, static_cast<std::int32_t>(probe.faces()));
    EXPECT_NEAR((r.point - tip).length(), 0.0, 1e-12);
}

// The smallest ball of the family through p that touches the triangle, from
// a dense sample of the triangle (ahead of p only).
double sampledContact(const Point3& p, const Point3& n, const Point3* v, int steps) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i <= steps; ++i)
        for (int j = 0; i + j <= steps; ++j) {
            const double a = double(i) / steps, b = double(j) / steps;
            const Point3 x = v[0] + (v[1] - v[0]) * a + (v[2] - v[0]) * b;
            const Point3 s = x - p;
            const double h = s.dot(n);
            if (h > 1e-9) best = std::min(best, s.squaredLength() / (2 * h));
        }
    return best;
}

TEST(ThicknessSphereTracer, BallStepFindsTheFirstContactWithATriangle) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-2.0, 2.0);
    const Point3 p(0.1, -0.2, 0.3), n = Point3(0.3, -0.4, 1.0).normalized();
    const RollingBallStep step(p, n);
    int shrunk = 0, kept = 0;
    for (int trial = 0; trial < 300; ++trial) {
        Point3 v[3];
        for (Point3& x : v) x = p + Point3(u(rng), u(rng), u(rng)) + n * 0.8;
        if ((v[1] - v[0]).cross(v[2] - v[0]).length() < 0.2) continue;
        // The sample cannot resolve contacts right at p.
        double gap = 1e300, nearest[3];
        Numerix::MathematicalOperator::updateNearestPointOnTriangle(p.data(), v[0].data(), v[1].data(), v[2].data(),
                                                                   nearest, gap);
        if (gap < 0.3 * 0.3) continue;
        const double sampled = sampledContact(p, n, v, 160);
        const double current = trial % 4 == 0 ? 1.5 : 1.7976931348623157e308;
        if (std::abs(sampled - current) < 1e-2) continue;  // too close to call
        RollingBallStep::Ball ball{current, p + n * 1.5, p};
        const int status = step.shrink(v[0], v[1], v[2], ball);
        if (!(sampled < current)) {
            EXPECT_NE(status, 0) << trial;
            EXPECT_EQ(ball.radius, current);
            ++kept;
            continue;
        }
        ASSERT_EQ(status, 0) << trial;
        ++shrunk;
        EXPECT_LE(ball.radius, sampled + 1e-9) << trial;
        EXPECT_GE(ball.radius, sampled - 2e-3 * std::max(1.0, sampled)) << trial;
        // A ball of the family, touching the triangle.
        EXPECT_NEAR((ball.centre - (p + n * ball.radius)).length(), 0.0, 1e-9 * std::max(1.0, ball.radius));
        EXPECT_NEAR((ball.touch - ball.centre).length(), ball.radius, 1e-9 * std::max(1.0, ball.radius)) << trial;
        double w[3];
        ASSERT_EQ(Numerix::MathematicalOperator::getBaryCentricCoordinate(3, v[0].data(), v[1].data(), v[2].data(),
                                                                         ball.touch.data(), w),
                  0);
        for (double x : w) EXPECT_GE(x, -1e-9) << trial;
    }
    EXPECT_GT(shrunk, 100);
    EXPECT_GT(kept, 10);
}

TEST(ThicknessSphereTracer, PlanesAndCornersBehindTheStartPointGiveNoBall) {
    const Point3 p(0, 0, 0), n(0, 0, 1);
    const RollingBallStep step(p, n);
    RollingBallStep::Ball ball{1.7976931348623157e308, p, p};
    // Parallel to the start face, one unit behind it.
    EXPECT_NE(step.shrink({-1, -1, -1}, {1, -1, -1}, {0, 1, -1}, ball), 0);
    EXPECT_EQ(ball.radius, 1.7976931348623157e308);
    RollingBallStep::Ball out;
    EXPECT_NE(step.vertexBall({0, 0, -1}, out), 0);
    ASSERT_EQ(step.vertexBall({0, 0, 3}, out), 0);
    EXPECT_DOUBLE_EQ(out.radius, 1.5);
    // One unit ahead: half a unit.
    ASSERT_EQ(step.shrink({-1, -1, 1}, {0, 1, 1}, {1, -1, 1}, ball), 0);
    EXPECT_DOUBLE_EQ(ball.radius, 0.5);
}

// The tree search against the ball step run over every face in id order.
TEST(ThicknessSphereTracer, TreeSearchMatchesEveryFaceInTurn) {
    struct Case {
        const char* name;
        MeshData data;
    };
    const Case cases[] = {{"noisy tube", tube(2.0, 1.4, 3, 20, 5, 0.08)}, {"plate", plate(4, 3, 2, 0.5)}};
    auto t = sphereTracer();
    for (const Case& c : cases) {
        Solid s(c.data);
        std::vector<std::array<Point3, 3>> tri;
        for (const PolygonFaceS& f : c.data.faces)
            tri.push_back({c.data.points[static_cast<std::size_t>(f[0])], c.data.points[static_cast<std::size_t>(f[1])],
                           c.data.points[static_cast<std::size_t>(f[2])]});
        int found = 0;
        for (std::int32_t f = 0; f < s.faces(); f += 2) {
            const bool limited = f % 4 == 2;
            t->setLimitEnabled(limited);
            ASSERT_TRUE(t->setMaxThickness(1.0));
            const Point3 p = s.centre(f), n = -s.normal(f);
            const RollingBallStep step(p, n);
            const RollingBallStep::Ball start{limited ? 0.5 : 1.7976931348623157e308, limited ? p + n * 0.5 : p, p};
            RollingBallStep::Ball ball = start;
            std::int32_t face = -1;
            for (std::int32_t g = 0; g < s.faces(); ++g) {
                const auto& v = tri[static_cast<std::size_t>(g)];
                if (g != f && step.shrink(v[0], v[1], v[2], ball) == 0) face = g;
            }
            const Measured m = s.sphere(*t, f);
            ASSERT_EQ(m.found, face >= 0) << c.name << " " << f;
            if (!m.found) continue;
            ++found;
            EXPECT_NEAR(m.thickness, 2 * ball.radius, 1e-12) << c.name << " " << f;
            if (m.face != face) {
                // A tie: the tree's face alone gives the same ball.
                RollingBallStep::Ball alone = start;
                const auto& v = tri[static_cast<std::size_t>(m.face)];
                ASSERT_EQ(step.shrink(v[0], v[1], v[2], alone), 0);
                EXPECT_NEAR(alone.radius, ball.radius, 1e-12) << c.name << " " << f;
            }
        }
        EXPECT_GT(found, s.faces() / 6) << c.name;
    }
}

} // namespace
