// The box, intersection and nearest-point tracers on small hand-made meshes.

#include "BVHTestMeshes.h"

#include <facetta/BVHBoxTracerI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHIntersectTracerI.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudI.h>

#include <numerix/Matrix4.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using Box = Numerix::AABBT<double, 3>;

// One face per case, far enough apart that each is judged on its own.
MeshData boxCases() {
    MeshData m;
    auto tri = [&](Point3 a, Point3 b, Point3 c) {
        const int base = static_cast<int>(m.points.size());
        m.points.insert(m.points.end(), {a, b, c});
        m.faces.emplace_back(base, base + 1, base + 2);
    };
    tri({0, 0, 0}, {1, 0, 0}, {0, 1, 1});            // 0: corners on the box faces: inside
    tri({0.5, 0.5, 0.5}, {3, 0.5, 0.5}, {0.5, 3, 0.5});  // 1: one corner inside
    tri({-5, -5, 0.5}, {6, -5, 0.5}, {0.5, 6, 0.5});   // 2: passes through, corners outside
    tri({-1, 3.5, -1}, {3.5, -1, -1}, {3.5, -1, 3});   // 3: beside the box, boxes overlap
    const int base = static_cast<int>(m.points.size());
    m.points.insert(m.points.end(), {Point3(-3, -3, 0.5), Point3(-2, -3, 0.5), Point3(-2, -2, 0.5), Point3(0.5, 0.5, 0.5)});
    PolygonFaceS quad;  // 4: only its fourth corner lies in the box
    quad.mVtxId[0] = base;
    quad.mVtxId[1] = base + 1;
    quad.mVtxId[2] = base + 2;
    quad.mVtxId[3] = base + 3;
    m.faces.push_back(quad);
    return m;
}

TEST(BoxTracer, FacesAndPointsInAndAcrossABox) {
    const MeshData data = boxCases();
    auto mesh = data.build();
    std::unique_ptr<BVHFaceI> faces(BVHFactory::createBVHFace(mesh.get()));
    std::unique_ptr<BVHPointI> points(BVHFactory::createBVHPoint(mesh->getPointCloudI()));
    ASSERT_EQ(faces->create(1, 2147483647, 1), 0);
    ASSERT_EQ(points->create(2, 2147483647, 1), 0);
    std::unique_ptr<BVHBoxTracerI> tracer(BVHFactory::createBVHBoxTracer());
    EXPECT_EQ(faces->search(tracer.get(), nullptr), -9);

    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    ASSERT_TRUE(tracer->setBox(Box(Point3(0, 0, 0), Point3(1, 1, 1))));
    ASSERT_EQ(faces->search(tracer.get(), nullptr), 0);
    std::vector<std::pair<std::int32_t, std::int32_t>> got;
    for (const auto& h : hits) got.emplace_back(h.id, h.crossing);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::int32_t>>{{0, 0}, {1, 1}, {2, 1}}));

    hits.clear();
    ASSERT_EQ(points->search(tracer.get()), 0);
    std::vector<std::int32_t> ids;
    for (const auto& h : hits) ids.push_back(h.id);
    std::sort(ids.begin(), ids.end());
    std::vector<std::int32_t> expected;
    for (std::size_t i = 0; i < data.points.size(); ++i)
        if (Box(Point3(0, 0, 0), Point3(1, 1, 1)).contains(data.points[i])) expected.push_back(static_cast<std::int32_t>(i));
    EXPECT_EQ(ids, expected);  // point 0 sits on a corner of the box

    // Appends: a second search adds after the first's records.
    const std::size_t before = hits.size();
    ASSERT_EQ(points->search(tracer.get()), 0);
    EXPECT_EQ(hits.size(), 2 * before);

    // judge flags without touching the container, through either interface.
    std::vector<bool> passed;
    BVHCompositableFaceTracerI* faceSide = tracer.get();
    faceSide->setTarget(mesh.get(), mesh->getPointCloudI());
    faceSide->judge({3, 2, 0}, passed);
    EXPECT_EQ(passed, (std::vector<bool>{false, true, true}));
    EXPECT_EQ(hits.size(), 2 * before);

    // A box turned by 45 degrees about z: its bound in mesh coordinates is
    // wider, but the tests run in the box's own frame.
    const double c = std::sqrt(0.5);
    const Numerix::Matrix4 turn(c, -c, 0, 0.5, c, c, 0, 0.5, 0, 0, 1, 0, 0, 0, 0, 1);
    ASSERT_TRUE(tracer->setBox(Box(Point3(-0.1, -0.1, 0.0), Point3(0.1, 0.1, 1.0)), turn));
    hits.clear();
    ASSERT_EQ(points->search(tracer.get()), 0);
    ASSERT_EQ(hits.size(), 2u);  // the two points at (0.5, 0.5, 0.5) only
    for (const auto& h : hits)
        EXPECT_EQ(data.points[static_cast<std::size_t>(h.id)], Point3(0.5, 0.5, 0.5));
    const Numerix::Matrix4 flat(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_FALSE(tracer->setBox(Box(), flat));
}

TEST(BoxTracer, NeverGivenABoxSearchesTheOrigin) {
    const MeshData data = boxCases();
    auto mesh = data.build();
    std::unique_ptr<BVHFaceI> faces(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(faces->create(10, 2147483647, 1), 0);
    std::unique_ptr<BVHBoxTracerI> tracer(BVHFactory::createBVHBoxTracer());
    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    ASSERT_EQ(faces->search(tracer.get(), nullptr), 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].id, 0);
    EXPECT_EQ(hits[0].crossing, 1);
}

// Two unit squares at z = 0 and z = 2, the upper one a quadrangle.
MeshData stack() {
    MeshData m;
    m.points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 2}, {1, 0, 2}, {1, 1, 2}, {0, 1, 2}};
    m.faces.emplace_back(0, 1, 2);
    m.faces.emplace_back(0, 2, 3);
    PolygonFaceS quad;
    for (int k = 0; k < 4; ++k) quad.mVtxId[k] = 4 + k;
    m.faces.push_back(quad);
    return m;
}

TEST(IntersectTracer, SegmentsLinesAndRanges) {
    auto mesh = stack().build();
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(tree->create(1, 2147483647, 1), 0);
    std::unique_ptr<BVHIntersectTracerI> tracer(BVHFactory::createBVHIntersectTracer());
    EXPECT_EQ(tree->search(tracer.get(), nullptr), -9);
    std::vector<IntersectResultS> hits;
    tracer->setResultContainer(&hits);
    tracer->setNormalRequired(true);

    struct Case {
        Point3 origin, direction;
        bool range;
        double a, b;
        std::int32_t ignored;
        std::vector<std::pair<std::int32_t, double>> expected;  // face, parameter
    };
    const Case cases[] = {
        // The upper quadrangle is hit in its second triangle (0, 2, 3), once.
        {{0.2, 0.7, 1}, {0, 0, 2}, false, 0, 0, -1, {{1, -1.0}, {2, 1.0}}},
        {{0.2, 0.7, 1}, {0, 0, 1}, true, 0, 1, -1, {{2, 1.0}}},       // hit at the range end
        {{0.2, 0.7, 1}, {0, 0, 1}, true, 5, -5, -1, {{1, -1.0}, {2, 1.0}}},
        {{0.2, 0.7, 1}, {0, 0, 1}, true, 1.5, 3, -1, {}},
        {{0.2, 0.7, 1}, {0, 0, 1}, false, 0, 0, 2, {{1, -1.0}}},      // ignored face
        {{0.7, 0.2, 0}, {0, 0, 1}, true, 0, 0, -1, {{2, 2.0}}},       // the range (1.5, 3) is kept
        {{0.5, 2.0, 0}, {0, -1, 0}, false, 0, 0, -1, {}},             // in the plane of the lower squares
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(tracer->setLine(c.origin, c.direction, false));
        tracer->setRangeEnabled(c.range);
        if (c.a != c.b) {
            ASSERT_TRUE(tracer->setRange(c.a, c.b));
        }
        tracer->setIgnoredFace(c.ignored);
        hits.clear();
        ASSERT_EQ(tree->search(tracer.get(), nullptr), 0);
        std::vector<std::pair<std::int32_t, double>> got;
        for (const auto& h : hits) {
            got.emplace_back(h.faceId, h.parameter);
            EXPECT_TRUE(h.hasNormal);
            EXPECT_NEAR(h.point[2], c.origin[2] + h.parameter * c.direction[2] / c.direction.length(), 1e-12);
        }
        std::sort(got.begin(), got.end());
        ASSERT_EQ(got.size(), c.expected.size()) << c.origin[2] << " " << c.a << " " << c.b;
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].first, c.expected[k].first);
            EXPECT_NEAR(got[k].second, c.expected[k].second, 1e-12);
        }
    }
    EXPECT_FALSE(tracer->setRange(1.0, 1.0));
    EXPECT_FALSE(tracer->setLine(Point3(0, 0, 0), Point3(0, 0, 0), false));

    // Faces through the origin only while the range is the single point 0.
    std::unique_ptr<BVHIntersectTracerI> fresh(BVHFactory::createBVHIntersectTracer());
    fresh->setResultContainer(&hits);
    ASSERT_TRUE(fresh->setLine(Point3(0.7, 0.2, 0), Point3(0, 0, 1), false));
    hits.clear();
    ASSERT_EQ(tree->search(fresh.get(), nullptr), 0);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].faceId, 0);
}

TEST(NearestTracer, QuadranglesAreMeasuredOnBothTriangles) {
    auto mesh = stack().build();
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    std::unique_ptr<BVHNearestTracerI> tracer(BVHFactory::createBVHNearestTracer());
    std::vector<NearestResultS> found;
    tracer->setResultContainer(&found);
    tracer->setMaxDistanceEnabled(true);
    tracer->setMaxDistance(0.5);

    struct Case {
        Point3 query;
        std::int32_t kind, id1, id2;
        double distance;
    };
    const Case cases[] = {
        {{-0.2, 1.2, 2.1}, 0, 7, -1, std::sqrt(0.09)},  // beyond the quadrangle's fourth corner
        {{0.5, 1.1, 2.0}, 1, 6, 7, 0.1},                 // beside its side 6-7
        {{0.5, 0.5, 2.3}, 2, 2, -1, 0.3},                // above its diagonal: inside the face
        {{0.25, 0.75, 1.7}, 2, 2, -1, 0.3},
    };
    for (const Case& c : cases) {
        tracer->setQueryPoint(c.query);
        ASSERT_EQ(tree->search(tracer.get(), nullptr), 0);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].kind, c.kind);
        EXPECT_EQ(std::min(found[0].id1, found[0].id2 < 0 ? found[0].id1 : found[0].id2), std::min(c.id1, c.id2 < 0 ? c.id1 : c.id2));
        EXPECT_EQ(std::max(found[0].id1, found[0].id2), std::max(c.id1, c.id2));
        EXPECT_NEAR(found[0].distance, c.distance, 1e-12);
    }

    // A miss within the limit leaves no record of the previous query.
    tracer->setQueryPoint(Point3(5, 5, 5));
    ASSERT_EQ(tree->search(tracer.get(), nullptr), 0);
    EXPECT_TRUE(found.empty());

    // Unlimited: always an answer.
    tracer->setMaxDistanceEnabled(false);
    ASSERT_EQ(tree->search(tracer.get(), nullptr), 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].distance, Point3(5, 5, 5).distance(Point3(1, 1, 2)), 1e-12);

    // Only faces facing the direction (within 60 degrees) are considered.
    const double up[3] = {0, 0, -1};
    ASSERT_TRUE(tracer->setDirectionLimit(up, 60.0, 0, false));
    tracer->setDirectionLimitEnabled(true);
    tracer->setMaxDistanceEnabled(true);
    tracer->setMaxDistance(10.0);
    tracer->setQueryPoint(Point3(0.5, 0.5, 2.3));
    ASSERT_EQ(tree->search(tracer.get(), nullptr), 0);
    EXPECT_TRUE(found.empty());  // every face points up
}

} // namespace

namespace {

// Hands every protocol call on to a library tracer: the tree cannot tell it
// from a caller's own tracer and walks it by the plain protocol, so the
// library's own shortcuts for that tracer are left out.
class Relay final : public BVHFaceTracerI {
public:
    explicit Relay(BVHFaceTracerI& inner) : m_inner(inner) {}
    int checkBox(const Box& box) override { return m_inner.checkBox(box); }
    int chooseOrder(const Box& a, bool aItems, const Box& b, bool bItems) override {
        return m_inner.chooseOrder(a, aItems, b, bItems);
    }
    int initTrace(PolyHedronI* mesh, PointCloudI* cloud, std::int32_t seed) override {
        return m_inner.initTrace(mesh, cloud, seed);
    }
    int traceAll(const std::vector<std::int32_t>& ids) override { return m_inner.traceAll(ids); }
    int traceItems(const std::vector<std::int32_t>& ids, void* userData) override {
        return m_inner.traceItems(ids, userData);
    }

private:
    BVHFaceTracerI& m_inner;
};

// Bent quadrangles, some with their fourth corner on their third (a
// triangle in disguise, with a vertex of its own).
MeshData quadsWithDisguisedTriangles() {
    MeshData m = bvhtest::noisyQuadField(12, 5u);
    for (std::size_t f = 0; f < m.faces.size(); f += 3) {
        m.points.push_back(m.points[static_cast<std::size_t>(m.faces[f].mVtxId[2])]);
        m.faces[f].mVtxId[3] = static_cast<std::int32_t>(m.points.size()) - 1;
    }
    return m;
}

} // namespace

// The tree's own walk for the intersection tracer reports the same hits, in
// the same order and to the last bit, as the plain protocol walk.
TEST(IntersectTracer, OwnWalkMatchesTheProtocolWalk) {
    struct Mesh {
        const char* name;
        MeshData data;
        int leafSize;
    };
    const Mesh meshes[] = {
        {"sphere", bvhtest::bumpySphere(24, 32, 3u), 10},
        {"quads", quadsWithDisguisedTriangles(), 4},
        {"clusters", bvhtest::clusters(6, 40, 9u), 10},
    };
    for (const Mesh& m : meshes) {
        auto mesh = m.data.build();
        std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
        ASSERT_EQ(tree->create(m.leafSize, 2147483647, 1), 0);
        Box box = Box::emptyBox();
        for (const Point3& p : m.data.points) box.add(p);
        const double scale = box.getDiagonalLength();
        std::unique_ptr<BVHIntersectTracerI> tracer(BVHFactory::createBVHIntersectTracer());
        Relay relay(*tracer);
        std::vector<IntersectResultS> own, plain;
        std::mt19937 rng(17u);
        std::uniform_real_distribution<double> u(0.0, 1.0), dir(-1.0, 1.0);
        std::size_t hits = 0;
        for (int q = 0; q < 400; ++q) {
            Point3 origin;
            for (int a = 0; a < 3; ++a)
                origin[a] = box.getMin()[a] - 0.1 * scale + (box.getMax()[a] - box.getMin()[a] + 0.2 * scale) * u(rng);
            Point3 direction(dir(rng), dir(rng), dir(rng));
            if (q % 2 == 0)  // most of these hit
                direction = m.data.points[static_cast<std::size_t>(q * 7919) % m.data.points.size()] - origin;
            if (q % 5 == 0) direction[q % 3] = 0.0;  // parallel to an axis
            ASSERT_TRUE(tracer->setLine(origin, direction, false));
            tracer->setRangeEnabled(q % 3 != 0);
            ASSERT_TRUE(tracer->setRange(-0.25 * scale, (0.2 + u(rng)) * scale));
            tracer->setIgnoredFace(q % 4 == 1 ? static_cast<std::int32_t>(q % m.data.faces.size()) : -1);
            for (auto* results : {&own, &plain}) {
                results->clear();
                tracer->setResultContainer(results);
                BVHFaceTracerI* walker = results == &own ? static_cast<BVHFaceTracerI*>(tracer.get()) : &relay;
                ASSERT_EQ(tree->search(walker, nullptr), 0);
            }
            ASSERT_EQ(own.size(), plain.size()) << m.name << " line " << q;
            hits += own.size();
            for (std::size_t k = 0; k < own.size(); ++k) {
                EXPECT_EQ(own[k].faceId, plain[k].faceId) << m.name << " line " << q << " hit " << k;
                EXPECT_EQ(own[k].parameter, plain[k].parameter);
                for (int a = 0; a < 3; ++a) EXPECT_EQ(own[k].point[a], plain[k].point[a]);
            }
        }
        EXPECT_GT(hits, 100u) << m.name;
    }
}
