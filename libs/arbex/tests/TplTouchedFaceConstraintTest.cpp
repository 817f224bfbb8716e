// Constraints from the faces a point touches: over a map of faces and over a
// caller-built multi-face tree.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <arbex/TopologicalFactory.h>
#include <numerix/BVHNearestTracerT.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeometricFactory.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"
#include "deform_support/TplTouchedFaceConstraint.h"

using namespace Arbex;
using namespace ArbexTest;
using Box2 = Numerix::AABBT<double, 2>;
using Numerix::EContinuity;

TEST(TplTouchedFaceConstraint, NearestFaceOfAMap) {
    auto m = makeManager();
    TplFaceI* low = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {2, 1}), eFaceSideTop);
    TplFaceI* high = planeFace(*m, P3(0, 0, 0.5), P3(0, 0, 1), P3(1, 0, 0), 2.0, P3(0, 1, 0), 1.0);
    ASSERT_TRUE(low && high);
    const std::unordered_map<int, TplFaceI*> faces{{low->getId(), low}, {high->getId(), high}};
    const double search[1] = {1e-9};
    // The face projection seeds from the face's own mesh: bounded faces give
    // one, and a face without loops, which gives none, is passed over.
    ASSERT_NE(low->referTessellatedFace(0.01).lock(), nullptr);
    ASSERT_NE(high->referTessellatedFace(0.01).lock(), nullptr);
    {
        TplFaceI* loopless = TopologicalFactory::createTplFace(*m);
        TplSurfaceI* plane = xyPlaneEntity(*m);
        ASSERT_TRUE(loopless && plane);
        ASSERT_GE(loopless->setSurfaceReference(*plane, eFaceSideTop, false, true), 0);
        EXPECT_EQ(loopless->referTessellatedFace(0.01).lock(), nullptr);
        const std::unordered_map<int, TplFaceI*> unmeshed{{loopless->getId(), loopless}};
        Flexora::G3SourceInfoS record;
        record.uVector = P3(7, 7, 7);
        EContinuity continuity = Numerix::eG2;
        ASSERT_EQ(TplTouchedFaceConstraint::fromFaces(P3(1, 0.5, 0.2), unmeshed, 1.0, search, Numerix::eG1,
                                                      continuity, record, nullptr),
                  eTplSuccess);
        EXPECT_EQ(continuity, Numerix::eG0);
        EXPECT_EQ(record.point, P3(1, 0.5, 0.2));
        EXPECT_EQ(record.uVector, P3(7, 7, 7));
    }

    struct Case {
        const char* name;
        P3 query;
        double tolerance;
        EContinuity continuity;
        P3 position;
    };
    const Case cases[] = {
        {"the lower face", P3(1, 0.5, 0.2), 1.0, Numerix::eG1, P3(1, 0.5, 0)},
        {"the upper face", P3(0.5, 0.25, 0.3), 1.0, Numerix::eG1, P3(0.5, 0.25, 0.5)},
        {"at exactly the tolerance", P3(1, 0.5, -0.25), 0.25, Numerix::eG1, P3(1, 0.5, 0)},
        {"beyond the tolerance", P3(1, 0.5, -0.3), 0.25, Numerix::eG0, P3(1, 0.5, -0.3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Flexora::G3SourceInfoS record;
        record.uVector = P3(7, 7, 7);
        record.vVector = P3(8, 8, 8);
        EContinuity continuity = Numerix::eG2;
        ASSERT_EQ(TplTouchedFaceConstraint::fromFaces(c.query, faces, c.tolerance, search, Numerix::eG1, continuity,
                                                      record, nullptr),
                  eTplSuccess);
        EXPECT_EQ(continuity, c.continuity);
        EXPECT_NEAR(record.point.distance(c.position), 0.0, 1e-9);
        if (continuity == Numerix::eG1) {
            EXPECT_NEAR(record.uVector.cross(record.vVector).normalized()[2], 1.0, 1e-9);
        } else {
            // The caller's derivatives stay.
            EXPECT_EQ(record.uVector, P3(7, 7, 7));
            EXPECT_EQ(record.vVector, P3(8, 8, 8));
        }
    }

    // A reversed face turns du, not dv; a tie goes to the later face in the
    // map's order.
    Flexora::G3SourceInfoS before, after;
    EContinuity continuity;
    const std::unordered_map<int, TplFaceI*> lowOnly{{low->getId(), low}};
    ASSERT_EQ(TplTouchedFaceConstraint::fromFaces(P3(1, 0.5, 0.1), lowOnly, 1.0, search, Numerix::eG1, continuity,
                                                  before, nullptr),
              eTplSuccess);
    low->setSide(eFaceSideRev, true);
    ASSERT_EQ(TplTouchedFaceConstraint::fromFaces(P3(1, 0.5, 0.1), lowOnly, 1.0, search, Numerix::eG1, continuity,
                                                  after, nullptr),
              eTplSuccess);
    EXPECT_NEAR(after.uVector.distance(before.uVector * -1.0), 0.0, 1e-12);
    EXPECT_NEAR(after.vVector.distance(before.vVector), 0.0, 1e-12);
    low->setSide(eFaceSideTop, true);
    TplFaceI* later = nullptr;
    for (const auto& entry : faces) later = entry.second;
    Flexora::G3SourceInfoS tie;
    ASSERT_EQ(TplTouchedFaceConstraint::fromFaces(P3(1, 0.5, 0.25), faces, 1.0, search, Numerix::eG1, continuity,
                                                  tie, nullptr),
              eTplSuccess);
    EXPECT_NEAR(tie.point[2], later == low ? 0.0 : 0.5, 1e-9);

    // A face without surface is a missing part.
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);
    const std::unordered_map<int, TplFaceI*> withBare{{bare->getId(), bare}};
    EXPECT_LE(TplTouchedFaceConstraint::fromFaces(P3(0, 0, 0), withBare, 1.0, search, Numerix::eG1, continuity, tie,
                                                  nullptr),
              eTplSuccess);
}

TEST(TplTouchedFaceConstraint, NearestTriangleOfATree) {
    // The cylinder of radius 2 about z, meshed on a uv grid.
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    auto cylinder = Vectora::GeometricFactory::createGeoCylinder(origin, axis, reference, 2.0);
    ASSERT_TRUE(cylinder);
    TessellatedMultiFaceBVHS tree;
    tree.faces.push_back({cylinder.get(), 0, Box2({0, 0}, {2 * M_PI, 3})});
    const int n = 24;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double u = 2 * M_PI * i / n, v = 3.0 * j / n;
            P3 p;
            ASSERT_EQ(cylinder->evalPoint(u, v, p), 0);
            tree.points.push_back(p);
            tree.uvPoints.push_back(P2(u, v));
            tree.vertexFace.push_back(0);
        }
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const int a = j * (n + 1) + i, b = a + 1, c = a + n + 1, d = c + 1;
            tree.triangles.emplace_back(a, b, d);
            tree.triangles.emplace_back(a, d, c);
        }
    Numerix::BVHPolygonTreeT<double, 3> bvh;
    bvh.setPolygons(&tree.triangles, &tree.points);
    ASSERT_EQ(bvh.build(), 0);
    tree.tree = &bvh;

    const P3 query(3 * std::cos(0.7), 3 * std::sin(0.7), 1.2);
    const P3 foot(2 * std::cos(0.7), 2 * std::sin(0.7), 1.2);
    struct Case {
        EContinuity requested, reached;
    };
    for (const Case c : {Case{Numerix::eG0, Numerix::eG0}, Case{Numerix::eG1, Numerix::eG1},
                         Case{Numerix::eG2, Numerix::eG2}}) {
        SCOPED_TRACE(static_cast<int>(c.requested));
        EContinuity continuity = Numerix::eG2;
        P3 position, du, dv, duu(9, 9, 9), duv, dvv, normal, d1, d2;
        ASSERT_EQ(TplTouchedFaceConstraint::fromTree(query, tree, 2.0, 1e-10, c.requested, continuity, position, &du,
                                                     &dv, &duu, &duv, &dvv, &normal, &d1, &d2),
                  eTplSuccess);
        EXPECT_EQ(continuity, c.reached);
        EXPECT_NEAR(position.distance(foot), 0.0, 1e-9);
        if (c.reached >= Numerix::eG1) {
            EXPECT_NEAR(normal.length(), 1.0, 1e-12);
            EXPECT_NEAR(normal.dot(foot * 0.5), 1.0, 1e-9); // outward
        }
        if (c.reached == Numerix::eG1) {
            EXPECT_EQ(duu, P3(0, 0, 0));
        }
        if (c.reached == Numerix::eG2) {
            EXPECT_NEAR(std::abs(d1.normalized().dot(P3(0, 0, 1))) + std::abs(d2.normalized().dot(P3(0, 0, 1))), 1.0,
                        1e-6);
        }
    }
    // Farther than the maximum distance from every triangle.
    EContinuity continuity;
    P3 position;
    EXPECT_EQ(TplTouchedFaceConstraint::fromTree(P3(10, 0, 1), tree, 2.0, 1e-10, Numerix::eG1, continuity, position,
                                                 nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              eTplInvalid);
}
