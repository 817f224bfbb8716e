// Nearest-point and line-crossing queries of PolyHedronOperator, against
// CGAL's AABB tree and plain scans.
#include "MeasureCgalPeer.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLoopI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubPolyS.h>

#include <numerix/ResultPointContainerI.h>
#include <numerix/ResultPointI.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <random>

namespace {

using bvhtest::MeshData;
using bvhtest::Point3;
using Facetta::PolyHedronOperator;
using measuretest::CgalMesh;
using measuretest::CgalTree;
using measuretest::K;
using measuretest::kpoint;

struct ResultDeleter {
    void operator()(ResultPointI* r) const { deleteResultPoint(r); }
};
using ResultPtr = std::unique_ptr<ResultPointI, ResultDeleter>;

Point3 readPoint(const ResultPointI& r) {
    Point3 p;
    EXPECT_TRUE(r.getPoint(p));
    return p;
}

double segmentDistance(const Point3& q, const Point3& a, const Point3& b) {
    const Point3 d = b - a;
    const double t = std::clamp((q - a).dot(d) / d.squaredLength(), 0.0, 1.0);
    return q.distance(a + d * t);
}

// The element information names what the point lies on.
void expectConsistentElement(const MeshData& m, const CgalMesh& peer, const ResultPointI& r, const Point3& q) {
    int kind = -1, ids[2] = {-1, -1};
    ASSERT_TRUE(r.getResult(kind, 2, ids));
    const Point3 p = readPoint(r);
    double distance = 0.0;
    ASSERT_TRUE(r.readDistance(distance));
    if (kind == 0) {
        EXPECT_LT(p.distance(m.points[static_cast<std::size_t>(ids[0])]), 1e-12);
    } else if (kind == 1) {
        EXPECT_LT(segmentDistance(p, m.points[static_cast<std::size_t>(ids[0])],
                                  m.points[static_cast<std::size_t>(ids[1])]),
                  1e-12);
    } else {
        ASSERT_EQ(kind, 2);
        EXPECT_NEAR(peer.distanceToFace(q, ids[0]), distance, 1e-12);
    }
}

std::vector<Point3> queryPoints(int count, double extent, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-extent, extent);
    std::vector<Point3> out;
    for (int i = 0; i < count; ++i) out.emplace_back(u(rng), u(rng), u(rng));
    return out;
}

TEST(NearestQuery, MeshFaceSetAndShellMatchCgal) {
    const MeshData m = bvhtest::bumpySphere(16, 32, 4u);
    auto mesh = m.build();
    ASSERT_TRUE(mesh);
    const CgalMesh peer(m);
    std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    ResultPtr r(createResultPoint());
    for (const Point3& q : queryPoints(150, 1.6, 8u)) {
        const K::Point_3 c = peer.tree.closest_point(kpoint(q));
        const double expected = std::sqrt(CGAL::squared_distance(kpoint(q), c));
        for (Facetta::BVHFaceI* given : {static_cast<Facetta::BVHFaceI*>(nullptr), tree.get()}) {
            ASSERT_GE(PolyHedronOperator::getNearestPnt(q.data(), *mesh, nullptr, *r, 0.0, given), 0);
            double d = 0.0;
            ASSERT_TRUE(r->readDistance(d));
            EXPECT_NEAR(d, expected, 1e-12);
            EXPECT_LT(readPoint(*r).distance(Point3(c.x(), c.y(), c.z())), 1e-12);
            expectConsistentElement(m, peer, *r, q);
        }
    }

    // Every third face, as a face set and as a shell.
    MeshData part;
    part.points = m.points;
    Facetta::SubPolyS sub;
    sub.mMasterSP = mesh.get();
    for (std::size_t f = 0; f < m.faces.size(); f += 3) {
        part.faces.push_back(m.faces[f]);
        sub.mFaceIds.push_back(static_cast<std::int32_t>(f));
    }
    const CgalMesh partPeer(part);
    std::unique_ptr<Facetta::PolyShellI> shell(Facetta::PolyShellI::createPolyShell(mesh.get(), sub.mFaceIds, false));
    for (const Point3& q : queryPoints(60, 1.6, 9u)) {
        const double expected = std::sqrt(partPeer.tree.squared_distance(kpoint(q)));
        double d = 0.0;
        ASSERT_GE(PolyHedronOperator::getNearestPnt(q.data(), sub, nullptr, *r, -1.0, nullptr), 0);
        ASSERT_TRUE(r->readDistance(d));
        EXPECT_NEAR(d, expected, 1e-12);
        ASSERT_GE(PolyHedronOperator::getNearestPnt(q.data(), *shell, nullptr, *r, DBL_MAX, nullptr), 0);
        ASSERT_TRUE(r->readDistance(d));
        EXPECT_NEAR(d, expected, 1e-12);
    }
}

TEST(NearestQuery, LimitsAndEmptyTargets) {
    const MeshData m = bvhtest::bumpySphere(8, 16, 2u);
    auto mesh = m.build();
    ResultPtr r(createResultPoint());
    const Point3 far(5.0, 0.0, 0.0);
    EXPECT_EQ(PolyHedronOperator::getNearestPnt(far.data(), *mesh, nullptr, *r, 1.0, nullptr), -2);
    EXPECT_GE(PolyHedronOperator::getNearestPnt(far.data(), *mesh, nullptr, *r, 10.0, nullptr), 0);
    EXPECT_GE(PolyHedronOperator::getNearestPnt(far.data(), *mesh, nullptr, *r, DBL_MAX, nullptr), 0);

    // A query exactly on a vertex names that vertex.
    const Point3 onVertex = m.points[5];
    ASSERT_GE(PolyHedronOperator::getNearestPnt(onVertex.data(), *mesh, nullptr, *r, 0.0, nullptr), 0);
    int kind = -1, ids[2];
    ASSERT_TRUE(r->getResult(kind, 2, ids));
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(ids[0], 5);

    Facetta::SubPolyS empty;
    empty.mMasterSP = mesh.get();
    EXPECT_EQ(PolyHedronOperator::getNearestPnt(far.data(), empty, nullptr, *r, 0.0, nullptr), 1);
    double d = 0.0;
    EXPECT_FALSE(r->readDistance(d));  // cleared
}

TEST(NearestQuery, CloudMatchesPlainScan) {
    const MeshData m = bvhtest::bumpySphere(12, 24, 6u);
    auto mesh = m.build();
    ResultPtr r(createResultPoint());
    const Facetta::PointCloudI& cloud = *mesh->getPointCloudI();
    for (const Point3& q : queryPoints(80, 1.5, 10u)) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < m.points.size(); ++i)
            if (q.distance(m.points[i]) < q.distance(m.points[best])) best = i;
        ASSERT_GE(PolyHedronOperator::getNearestPnt(q.data(), cloud, nullptr, *r, 0.0, nullptr), 0);
        int kind = -1, id = -1;
        ASSERT_TRUE(r->getResult(kind, 1, &id));
        EXPECT_EQ(kind, 0);
        EXPECT_EQ(id, static_cast<int>(best));
        EXPECT_EQ(r->getNumberOfIds(), 1);
    }
}

TEST(NearestQuery, NearVertexSearchesItsRings) {
    const MeshData m = bvhtest::bumpySphere(10, 20, 3u);
    auto mesh = m.build();
    const CgalMesh peer(m);
    ResultPtr r(createResultPoint());
    const double tolerances[2] = {1e-6, 0.1};
    for (const Point3& q : queryPoints(40, 1.4, 12u)) {
        // Enough rings to reach every face: the global nearest point.
        ASSERT_EQ(PolyHedronOperator::getNearestPnt(q.data(), *mesh, 7, 40, tolerances, *r, 0.0), 0);
        double d = 0.0;
        ASSERT_TRUE(r->readDistance(d));
        EXPECT_NEAR(d, std::sqrt(peer.tree.squared_distance(kpoint(q))), 1e-9);
        // One ring: only the faces around the start vertex.
        std::vector<std::int32_t> around;
        mesh->getAdjacentFacesOfVertex(7, around);
        double local = DBL_MAX;
        for (std::int32_t f : around) local = std::min(local, peer.distanceToFace(q, f));
        ASSERT_EQ(PolyHedronOperator::getNearestPnt(q.data(), *mesh, 7, 1, tolerances, *r, 0.0), 0);
        ASSERT_TRUE(r->readDistance(d));
        EXPECT_NEAR(d, local, 1e-9);
    }
    const double negative[2] = {-1.0, 0.0};
    EXPECT_EQ(PolyHedronOperator::getNearestPnt(m.points[0].data(), *mesh, 7, 1, negative, *r, 0.0), -1);
    EXPECT_EQ(PolyHedronOperator::getNearestPnt(m.points[0].data(), *mesh, 7, 0, tolerances, *r, 0.0), -1);
    EXPECT_EQ(PolyHedronOperator::getNearestPnt(Point3(9, 9, 9).data(), *mesh, 7, 1, tolerances, *r, 0.5), -2);
}

TEST(NearestQuery, EdgeAndLoop) {
    MeshData m;
    m.points = {Point3(0, 0, 0), Point3(2, 0, 0), Point3(2, 2, 0), Point3(0, 2, 0)};
    m.faces = {Facetta::PolygonFaceS(0, 1, 2), Facetta::PolygonFaceS(0, 2, 3)};
    auto mesh = m.build();
    ResultPtr r(createResultPoint());
    struct Case {
        Point3 q;
        int kind, id0, id1;
        double parameter, distance;
    };
    // Edge (1, 0): its first end is vertex 1.
    const Case edgeCases[] = {
        {Point3(2, 1, 0), 1, 1, 0, 0.0, 1.0},      // foot exactly at the first end
        {Point3(0.5, 1, 0), 1, 1, 0, 0.75, 1.0},   // inside
        {Point3(3, 1, 0), 0, 1, 0, 0.0, std::sqrt(2.0)},
        {Point3(-1, 0, 0), 0, 0, 0, 1.0, 1.0},
    };
    for (const Case& c : edgeCases) {
        ASSERT_EQ(PolyHedronOperator::getNearestPnt(c.q.data(), *mesh, Facetta::PolyEdgeS(0, 1), *r), 0);
        int kind = -1, ids[2];
        double t = -1.0, d = -1.0;
        ASSERT_TRUE(r->getResult(kind, 2, ids));
        ASSERT_TRUE(r->readParameter(t));
        ASSERT_TRUE(r->readDistance(d));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(ids[0], c.id0);
        EXPECT_EQ(ids[1], c.id1);
        EXPECT_NEAR(t, c.parameter, 1e-15);
        EXPECT_NEAR(d, c.distance, 1e-15);
    }

    std::unique_ptr<Facetta::PolyLoopI> loop(Facetta::PolyLineFactory::createPolyLoop(mesh.get(), {0, 1, 2, 3}));
    int kind = -1, info[4];
    ASSERT_EQ(PolyHedronOperator::getNearestPnt(Point3(-0.5, -0.5, 0).data(), *loop, *r), 0);
    ASSERT_TRUE(r->getResult(kind, 4, info));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(info[0], 0);
    EXPECT_EQ(info[1], 0);  // the first vertex keeps position 0
    ASSERT_EQ(PolyHedronOperator::getNearestPnt(Point3(2.5, 2.5, 0).data(), *loop, *r), 0);
    ASSERT_TRUE(r->getResult(kind, 4, info));
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(info[0], 2);
    EXPECT_EQ(info[1], 2);
    ASSERT_EQ(PolyHedronOperator::getNearestPnt(Point3(1, 2.5, 0).data(), *loop, *r), 0);
    ASSERT_TRUE(r->getResult(kind, 4, info));
    EXPECT_EQ(kind, 4);
    EXPECT_EQ(info[0], 3);
    EXPECT_EQ(info[1], 2);
    EXPECT_EQ(info[2], 2);
    EXPECT_EQ(info[3], 3);

    std::unique_ptr<Facetta::PolyLoopI> single(Facetta::PolyLineFactory::createPolyLoop(mesh.get(), {1}));
    EXPECT_EQ(PolyHedronOperator::getNearestPnt(Point3(0, 0, 0).data(), *single, *r), -9);
    std::unique_ptr<Facetta::PolyLoopI> none(Facetta::PolyLineFactory::createPolyLoop(mesh.get(), {}));
    if (none) {
        EXPECT_EQ(PolyHedronOperator::getNearestPnt(Point3(0, 0, 0).data(), *none, *r), -1);
    }
}

struct ContainerDeleter {
    void operator()(ResultPointContainerI* c) const { deleteResultPointContainer(c); }
};

TEST(LineCrossing, MatchesCgalAllIntersections) {
    const MeshData m = bvhtest::bumpySphere(16, 32, 5u);
    auto mesh = m.build();
    const CgalMesh peer(m);
    std::unique_ptr<ResultPointContainerI, ContainerDeleter> out(createResultPointContainer());
    std::mt19937 rng(21u);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 0; i < 60; ++i) {
        const Point3 origin(0.5 * u(rng), 0.5 * u(rng), 0.5 * u(rng));
        const Point3 direction(u(rng), u(rng), u(rng));
        for (double range : {0.0, 0.6}) {
            const K::Line_3 line(kpoint(origin), K::Vector_3(direction[0], direction[1], direction[2]));
            std::vector<CgalTree::Intersection_and_primitive_id<K::Line_3>::Type> hits;
            peer.tree.all_intersections(line, std::back_inserter(hits));
            const Point3 unit = direction / direction.length();
            std::map<std::int32_t, Point3> expected;
            for (const auto& h : hits) {
                const auto* p = boost::get<K::Point_3>(&h.first);
                ASSERT_TRUE(p);
                const Point3 hit(p->x(), p->y(), p->z());
                if (range > 0.0 && std::abs((hit - origin).dot(unit)) > range) continue;
                expected[peer.faceOf[static_cast<std::size_t>(h.second - peer.triangles.cbegin())]] = hit;
            }
            const int status = PolyHedronOperator::getIntersectionPnts(origin.data(), direction.data(), *mesh,
                                                                       nullptr, *out, range, nullptr);
            if (expected.empty()) {
                EXPECT_EQ(status, -2);
                continue;
            }
            ASSERT_GE(status, 0);
            ASSERT_EQ(out->getCount(), static_cast<int>(expected.size()));
            for (int k = 0; k < out->getCount(); ++k) {
                int kind = -1, count = 0, ids[4];
                double p[3], t = 0.0;
                ASSERT_TRUE(out->getInformation(k, kind, count, ids));
                ASSERT_TRUE(out->getPoint(k, p));
                ASSERT_TRUE(out->getParameter(k, t));
                EXPECT_EQ(kind, 2);
                EXPECT_EQ(count, 1);
                ASSERT_EQ(expected.count(ids[0]), 1u);
                EXPECT_LT(Point3(p).distance(expected[ids[0]]), 1e-12);
                EXPECT_LT(Point3(p).distance(origin + unit * t), 1e-12);
            }
        }
    }
    const double zero[3] = {0, 0, 0};
    EXPECT_EQ(PolyHedronOperator::getIntersectionPnts(zero, zero, *mesh, nullptr, *out, 0.0, nullptr), -1);
}

TEST(LineCrossing, SingleTriangleTable) {
    const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
    struct Case {
        Point3 p, d;
        int crosses;
    };
    const Case cases[] = {
        {Point3(0.2, 0.2, 1), Point3(0, 0, -1), 1},     // inside
        {Point3(0.2, 0.2, -1), Point3(0, 0, 1), 1},     // from the other side: a line, not a ray
        {Point3(0.5, 0, 1), Point3(0, 0, 1), 1},        // through an edge
        {Point3(1, 0, 1), Point3(0, 0, -1), 1},         // through a corner
        {Point3(0.8, 0.8, 1), Point3(0, 0, -1), 0},     // outside
        {Point3(0.2, 0.2, 1), Point3(1, 0, 0), 0},      // parallel
    };
    for (const Case& k : cases) {
        double t = 0, u = 0, v = 0;
        EXPECT_EQ(PolyHedronOperator::DetectLineFaceCrossing(k.p.data(), k.d.data(), a, b, c, t, u, v), k.crosses);
        if (k.crosses == 1) {
            const Point3 x = Point3(a) + (Point3(b) - Point3(a)) * u + (Point3(c) - Point3(a)) * v;
            EXPECT_LT(x.distance(k.p + k.d * t), 1e-14);
        }
    }
}

TEST(LineCrossing, NeighbourRingsAndNearFace) {
    // A 4 x 1 strip of squares, two triangles each.
    MeshData m;
    for (int i = 0; i <= 4; ++i) {
        m.points.emplace_back(i, 0, 0);
        m.points.emplace_back(i, 1, 0);
    }
    for (int i = 0; i < 4; ++i) {
        m.faces.emplace_back(2 * i, 2 * i + 2, 2 * i + 3);
        m.faces.emplace_back(2 * i, 2 * i + 3, 2 * i + 1);
    }
    auto mesh = m.build();
    std::vector<std::int32_t> out;
    EXPECT_EQ(PolyHedronOperator::getNeighborFacesOfFaces(0, {0}, mesh.get(), out), 0);
    EXPECT_EQ(out, std::vector<std::int32_t>{0});
    EXPECT_EQ(PolyHedronOperator::getNeighborFacesOfFaces(1, {0}, mesh.get(), out), 0);
    EXPECT_EQ(std::set<std::int32_t>(out.begin(), out.end()), (std::set<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(out.front(), 0);
    EXPECT_EQ(PolyHedronOperator::getNeighborFacesOfFaces(2, {0}, mesh.get(), out), 0);
    EXPECT_EQ(out.size(), 6u);
    EXPECT_EQ(PolyHedronOperator::getNeighborFacesOfFaces(1, {0}, nullptr, out), -1);

    Facetta::SubPolyS sub;
    sub.mMasterSP = mesh.get();
    const double tolerances[2] = {1e-6, 0.1};
    const double p[3] = {1.9, 0.2, 3.0}, zero[3] = {0, 0, 0};
    double found[3];
    std::int32_t face = -2;
    // The line along the normal meets face 2 at (1.9, 0.2); nearest corner (2, 0).
    ASSERT_EQ(PolyHedronOperator::getNearFaceAndNearPntByVtx(p, zero, 2, sub, tolerances, found, face), 0);
    EXPECT_EQ(face, 2);
    EXPECT_NEAR(found[0], 2.0, 1e-12);  // the edge x = 2 is nearest
    EXPECT_NEAR(found[1], 0.2, 1e-12);
    EXPECT_EQ(PolyHedronOperator::getNearFaceAndNearPntByVtx(p, zero, 99, sub, tolerances, found, face), -1);
    EXPECT_EQ(face, -1);
}

} // namespace
