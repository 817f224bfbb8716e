// Line hits of the object tree's intersection tracer, and the line-cylinder
// walk beneath it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplBVHIntersectTracerI.h>
#include <arbex/TplTSurfaceI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <numerix/TplBVHCylinderTracer_IntersectionPointT.h>

#include "bvh/TplBVHIntersectionPairTesters.h"

#include "BVHFixtures.h"
#include "FaceFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;
using Hits = std::vector<TplBVHIntersectResultS>;
using Cylinder = Numerix::TplBVHCylinderTracer_IntersectionPointT<double, 3>;

namespace {

std::unique_ptr<TplBVHIntersectTracerI> makeTracer(Hits& hits, const P3& origin, const P3& direction) {
    std::unique_ptr<TplBVHIntersectTracerI> tracer(TplBVHFactory::createBVHIntersectTracer());
    if (tracer) {
        tracer->setResultContainer(&hits);
        tracer->setLine(origin, direction, false);
    }
    return tracer;
}

} // namespace

TEST(TplBVHIntersectTracer, FacesSideBySide) {
    auto m = makeManager();
    // Two faces meeting along x = 1, each meshed on its own.
    TplFaceI* left = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {1, 1}), eFaceSideTop);
    TplFaceI* right = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({1, 0}, {2, 1}), eFaceSideTop);
    ASSERT_TRUE(left && right);
    GridFaces grid;
    ASSERT_TRUE(grid.add(*left, 4));
    ASSERT_TRUE(grid.add(*right, 4));
    ASSERT_TRUE(grid.build());

    struct Case {
        const char* name;
        P3 origin, direction;
        int count;
        int id;
        P3 point;
    };
    const Case cases[] = {
        {"through the left interior", P3(0.3, 0.6, 2), P3(0, 0, -3), 1, left->getId(), P3(0.3, 0.6, 0)},
        {"slanted into the right face", P3(1.0, 0.2, 1), P3(0.5, 0, -1), 1, right->getId(), P3(1.5, 0.2, 0)},
        {"through the shared boundary", P3(1.0, 0.5, 1), P3(0, 0, 1), 1, -1, P3(1.0, 0.5, 0)},
        {"beside both faces", P3(3, 0.5, 1), P3(0, 0, 1), 0, -1, P3()},
        {"parallel above them", P3(0, 0.5, 1), P3(1, 0, 0), 0, -1, P3()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hits hits;
        auto tracer = makeTracer(hits, c.origin, c.direction);
        tracer->setComputeNormal(true);
        ASSERT_EQ(grid.trace(*tracer, *m), eTplSuccess);
        ASSERT_EQ(hits.size(), static_cast<std::size_t>(c.count));
        if (c.count == 0) continue;
        const TplBVHIntersectResultS& h = hits[0];
        EXPECT_NEAR(P3(h.point).distance(c.point), 0.0, 1e-7);
        EXPECT_NEAR(h.squaredDistance, 0.0, 1e-12);
        if (c.id >= 0) {
            EXPECT_EQ(h.id, c.id);
            EXPECT_EQ(h.cellType, eCellFace);
            EXPECT_NEAR(h.parameters[0], c.point[0], 1e-7);
            EXPECT_NEAR(h.parameters[1], c.point[1], 1e-7);
            EXPECT_TRUE(h.normalValid);
            EXPECT_NEAR(h.normal[2], 1.0, 1e-12);
        }
    }

    // A second trace appends its own record beside the first.
    Hits hits;
    auto tracer = makeTracer(hits, P3(0.3, 0.6, 2), P3(0, 0, -1));
    ASSERT_EQ(grid.trace(*tracer, *m), eTplSuccess);
    ASSERT_EQ(grid.trace(*tracer, *m), eTplSuccess);
    EXPECT_EQ(hits.size(), 2u);
}

TEST(TplBVHIntersectTracer, TessellatedSurfaceAndSettings) {
    auto m = makeManager();
    // A folded strip: the unit square at z = 0 and its neighbour rising to z = 1.
    std::vector<P3> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 1}, {2, 1, 1}};
    std::vector<Facetta::PolygonFaceS> faces{{0, 1, 2}, {0, 2, 3}, {1, 4, 5}, {1, 5, 2}};
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    TplTSurfaceI* surface = TopologicalFactory::createTplTSurface(*m, mesh);
    ASSERT_NE(surface, nullptr);
    std::unique_ptr<TplBVHObjectI> object(TplBVHFactory::createBVHObject(*m));
    ASSERT_TRUE(object->add(static_cast<const TplCellI&>(*surface)));
    ASSERT_EQ(object->update(), eTplSuccess);

    // A line along x above the square dips through the rising part once.
    Hits hits;
    auto tracer = makeTracer(hits, P3(-1, 0.5, 0.5), P3(1, 0, 0));
    ASSERT_EQ(object->trace(*tracer), eTplSuccess);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].cellType, eCellTessellatedSurface);
    EXPECT_EQ(hits[0].id, surface->getId());
    EXPECT_NEAR(P3(hits[0].point).distance(P3(1.5, 0.5, 0.5)), 0.0, 1e-9);
    EXPECT_TRUE(hits[0].parameters[0] == 2.0 || hits[0].parameters[0] == 3.0);

    // A vertical line through both layers' projection meets the square once.
    hits.clear();
    tracer = makeTracer(hits, P3(0.25, 0.75, 5), P3(0, 0, -1));
    tracer->setComputeNormal(true);
    ASSERT_EQ(object->trace(*tracer), eTplSuccess);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].parameters[0], 1.0);
    EXPECT_TRUE(hits[0].normalValid);

    // Refusals.
    EXPECT_FALSE(tracer->setLine(P3(0, 0, 0), P3(1e-15, 0, 0), false));
    EXPECT_TRUE(tracer->setLine(P3(0, 0, 0), P3(1e-15, 0, 0), true));
    EXPECT_FALSE(tracer->setTolerance(0.0));
    tracer->setResultContainer(nullptr);
    EXPECT_EQ(object->trace(*tracer), eTplOtherFailure);
    EXPECT_EQ(tracer->setPolygonAccessor(nullptr, nullptr, 0), -1);
}

TEST(TplBVHCylinderTracer, CollectAllAndNearest) {
    // A 10 x 1 strip of unit squares at z = 0.
    std::vector<P3> points;
    std::vector<Numerix::PolygonT<int, 3>> triangles;
    for (int i = 0; i <= 10; ++i) {
        points.push_back(P3(i, 0, 0));
        points.push_back(P3(i, 1, 0));
    }
    for (int i = 0; i < 10; ++i) {
        triangles.emplace_back(2 * i, 2 * i + 2, 2 * i + 3);
        triangles.emplace_back(2 * i, 2 * i + 3, 2 * i + 1);
    }
    Numerix::BVHPolygonTreeT<double, 3> tree;
    tree.setPolygons(&triangles, &points);
    ASSERT_EQ(tree.build(), 0);

    std::vector<Cylinder::Candidate> candidates;
    Cylinder cylinder;
    cylinder.setLine(P3(4.5, 0.5, 0.3), P3(1, 0, 0)); // parallel, 0.3 above
    cylinder.setRadius(0.5);
    EXPECT_EQ(tree.trace(cylinder, nullptr), -4);
    cylinder.setCandidates(&candidates);
    ASSERT_EQ(tree.trace(cylinder, nullptr), 0);
    EXPECT_EQ(candidates.size(), triangles.size());
    for (const auto& c : candidates) EXPECT_NEAR(c.squaredDistance, 0.09, 1e-12);

    cylinder.setRadius(0.2);
    ASSERT_EQ(tree.trace(cylinder, nullptr), 0);
    EXPECT_TRUE(candidates.empty());

    // Nearest mode keeps the single nearest when nothing is within the radius.
    cylinder.setMode(Cylinder::eNearest);
    cylinder.setLine(P3(7.2, -3, 2), P3(0, 1, 0)); // crosses above triangle pair 7
    ASSERT_EQ(tree.trace(cylinder, nullptr), 0);
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_NEAR(candidates[0].squaredDistance, 4.0, 1e-12);
    EXPECT_NEAR(candidates[0].point[0], 7.2, 1e-12);
    EXPECT_FALSE(cylinder.setRadius(-1.0));
}

TEST(TplBVHIntersectionPairTesters, TrianglesCrossOrTouchAndSegmentsMeet) {
    // The unit square at z = 0 against a vertical square across it and a
    // triangle whose corner hovers just above it.
    std::vector<P3> firstPoints{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0), P3(0, 1, 0)};
    std::vector<Numerix::PolygonT<int, 3>> first{Numerix::PolygonT<int, 3>(0, 1, 2), Numerix::PolygonT<int, 3>(0, 2, 3)};
    std::vector<P3> secondPoints{P3(0.5, -1, -1), P3(0.5, 2, -1), P3(0.5, 2, 1), P3(0.5, -1, 1),
                                 P3(0.8, 0.2, 0.05), P3(0.8, 0.2, 1), P3(0.9, 0.1, 1)};
    std::vector<Numerix::PolygonT<int, 3>> second{Numerix::PolygonT<int, 3>(0, 1, 2), Numerix::PolygonT<int, 3>(0, 2, 3),
                                                  Numerix::PolygonT<int, 3>(4, 5, 6)};
    Numerix::BVHPolygonTreeT<double, 3> a, b;
    a.setPolygons(&first, &firstPoints);
    b.setPolygons(&second, &secondPoints);
    ASSERT_EQ(a.build(), 0);
    ASSERT_EQ(b.build(), 0);
    std::vector<TplBVHTrianglePairS> pairs;
    TplBVHIntersectionTriangleTracer triangles;
    EXPECT_FALSE(triangles.setTolerance(0.0));
    ASSERT_TRUE(triangles.setTolerance(0.1));
    triangles.setResultContainer(&pairs);
    ASSERT_EQ(a.collide(b, triangles), 0);
    int crossings = 0, touches = 0;
    for (const auto& p : pairs) {
        if (p.kind == 0) {
            ++crossings;
            EXPECT_NEAR(p.first[0], 0.5, 1e-12);
            EXPECT_NEAR(p.second[0], 0.5, 1e-12);
            EXPECT_NEAR(p.first[2], 0.0, 1e-12);
        } else {
            ++touches;
            EXPECT_EQ(p.kind, 2);
            EXPECT_EQ(p.secondIndex, 2);
            EXPECT_NEAR(P3(p.second).distance(P3(0.8, 0.2, 0)), 0.0, 1e-12);
        }
    }
    EXPECT_GE(crossings, 2); // the vertical square crosses both triangles
    EXPECT_EQ(touches, 1);   // once, however many triangles lie under the corner
    EXPECT_EQ(triangles.setPolyHedrons(nullptr, nullptr, nullptr, nullptr), -101);

    // Segments: a crossing within the tolerance and a pair too far apart.
    std::vector<P3> p1{P3(0, 0, 0), P3(2, 0, 0)}, p2{P3(1, -1, 0.05), P3(1, 1, 0.05), P3(1, -1, 1), P3(1, 1, 1)};
    std::vector<Numerix::SegmentIndexPair> s1{{0, 1}}, s2{{0, 1}, {2, 3}};
    std::vector<TplBVHSegmentPairS> meets;
    TplBVHIntersectionSegmentTracer segments;
    ASSERT_TRUE(segments.setTolerance(0.1));
    segments.setResultContainer(&meets);
    segments.setArrays(&s1, &p1, &s2, &p2);
    Numerix::AABBT<double, 3> box1 = Numerix::AABBT<double, 3>::emptyBox(), box2 = box1;
    for (const P3& p : p1) box1.add(p);
    for (const P3& p : p2) box2.add(p);
    ASSERT_TRUE(segments.isBoxOverlapped(box1, box2));
    ASSERT_EQ(segments.collideLeaves(box1, {0}, box2, {0, 1}), 0);
    ASSERT_EQ(meets.size(), 1u);
    EXPECT_EQ(meets[0].secondIndex, 0);
    EXPECT_NEAR(P3(meets[0].middle).distance(P3(1, 0, 0.025)), 0.0, 1e-12);
}
