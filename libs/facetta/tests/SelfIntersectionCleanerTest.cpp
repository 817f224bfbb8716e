// Self-intersection cleaner: detection of crossing and overlapping face
// pairs, the intersection lines, the correction that builds the lines into
// the mesh, and the split of closed intersection loops into two sheets by the
// non-manifold cleaner.
#include "NonManifoldFixtures.h"
#include "StopAfterSink.h"
#include "OmpThreads.h"
#include "SelfIntersectionFixtures.h"

#include <facetta/PointAttributeU.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolySelfIntersectionCleanerI.h>
#include <facetta/PolyShellI.h>

#include "cleaner/PolyNonManifoldCleaner.h"
#include "cleaner/PolySelfIntersectionCleaner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <thread>

namespace {

using Facetta::PolyEdgeS;
using Facetta::PolySelfIntersectionCleaner;
using sitest::Ids;
using sitest::MeshPtr;
using sitest::Point3;
using sitest::Soup;

using FacettaTestSinks::StopAfter;
struct SinkScope {
    explicit SinkScope(Facetta::PolyProgressManagerI* sink) { Facetta::setPolyProgressManager(sink); }
    ~SinkScope() { Facetta::setPolyProgressManager(nullptr); }
};

sitest::PairSet pairsOf(const PolySelfIntersectionCleaner& cleaner) {
    sitest::PairSet pairs;
    for (const Facetta::IsectInfo& r : cleaner.getIntersections())
        pairs.emplace(std::min(r.faceA, r.faceB), std::max(r.faceA, r.faceB));
    return pairs;
}

struct Shell {
    int faces;
    double volume;
    bool closed;
};

// Shells of the mesh, largest volume first; closed when every edge of the
// shell has two of its faces.
std::vector<Shell> shellsOf(Facetta::PolyHedronI& mesh) {
    std::vector<Facetta::PolyShellI*> raw;
    mesh.getShells(raw, -1);
    std::vector<Shell> shells;
    for (Facetta::PolyShellI* s : raw) {
        std::vector<std::int32_t> faces;
        s->getAllFace(faces);
        std::map<std::pair<std::int32_t, std::int32_t>, int> use;
        for (std::int32_t f : faces) {
            const Facetta::PolygonFaceS& r = *mesh.getPointerOfFace(f);
            for (int k = 0; k < 3; ++k) ++use[std::minmax(r[k], r[(k + 1) % 3])];
        }
        bool closed = true;
        for (const auto& [edge, count] : use) closed = closed && count == 2;
        shells.push_back(Shell{static_cast<int>(faces.size()), s->getVolume(), closed});
        delete s;
    }
    std::sort(shells.begin(), shells.end(), [](const Shell& a, const Shell& b) { return a.volume > b.volume; });
    return shells;
}

// ---------------------------------------------------------------- detection

struct PairCase {
    const char* name;
    std::vector<Point3> points;
    std::vector<Ids> faces;
    int pairs;
    bool coplanar;
};

TEST(SelfIntersectionDetect, PairsOfTwoFaces) {
    const std::vector<PairCase> cases = {
        {"crossing interiors",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, -1}, {1, 1, 1}, {3, 0.5, 0.2}},
         {{0, 1, 2}, {3, 4, 5}},
         1,
         false},
        {"apart",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0.5}, {1, 1, 1}, {3, 0.5, 0.7}},
         {{0, 1, 2}, {3, 4, 5}},
         0,
         false},
        {"coplanar overlap",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, 0}, {5, 1, 0}, {1, 5, 0}},
         {{0, 1, 2}, {3, 4, 5}},
         1,
         true},
        {"coplanar overlap at a shared vertex",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4.5, 1, 0}, {1, 3.5, 0}},
         {{0, 1, 2}, {0, 3, 4}},
         1,
         true},
        {"fan around a vertex",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {-1, 4, 0}, {-4, 0, 0}},
         {{0, 1, 2}, {0, 3, 4}},
         0,
         false},
        {"fan within epsilon of one plane",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {-1, 4, 3e-6}, {-4, 0, -3e-6}},
         {{0, 1, 2}, {0, 3, 4}},
         0,
         false},
        {"overlap within epsilon of one plane at a shared vertex",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {4.5, 1, 3e-6}, {1, 3.5, -3e-6}},
         {{0, 1, 2}, {0, 3, 4}},
         1,
         true},
        {"crossing at a shared vertex",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {2, 1, -1}, {1, 2, 1}},
         {{0, 1, 2}, {0, 3, 4}},
         1,
         false},
        {"touching at a shared vertex only",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {2, 1, 1}, {1, 2, 1}},
         {{0, 1, 2}, {0, 3, 4}},
         0,
         false},
        {"folded onto each other across an edge",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {3, 3, 0}},
         {{0, 1, 2}, {1, 0, 3}},
         0,
         false},
        {"quadrangles are not examined",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, -1}, {1, 1, 1}, {3, 0.5, 1}, {3, 0.5, -1}},
         {{0, 1, 2, 3}, {4, 5, 6, 7}},
         0,
         false},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = FacettaMeshTest::makeMesh(c.points, c.faces);
        PolySelfIntersectionCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect(nullptr);
        ASSERT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(cleaner.getState() & PolySelfIntersectionCleaner::kDetected, PolySelfIntersectionCleaner::kDetected);
        ASSERT_EQ(static_cast<int>(cleaner.getIntersections().size()), c.pairs);
        if (c.pairs == 0) {
            EXPECT_TRUE(cleaner.getIntersectPoints().empty());
            EXPECT_TRUE(cleaner.getIntersectLines().empty());
            continue;
        }
        const Facetta::IsectInfo& r = cleaner.getIntersections()[0];
        EXPECT_EQ(r.faceA, 0);
        EXPECT_EQ(r.faceB, 1);
        EXPECT_EQ(r.coplanar, c.coplanar);
        EXPECT_EQ(r.vertex1, -1);
        if (c.coplanar) {
            EXPECT_EQ(r.point1, Point3(0, 0, 0));
            EXPECT_TRUE(cleaner.getIntersectLines().empty());
        } else {
            // Both ends lie in both triangles' planes.
            for (const Point3& p : {r.point1, r.point2}) EXPECT_NEAR(p[2], 0.0, 1e-12);
            ASSERT_EQ(cleaner.getIntersectLines().size(), 1u);
            EXPECT_EQ(cleaner.getIntersectLines()[0].size(), 2u);
        }
    }
}

// Two faces two cells apart on a fine latitude/longitude sphere share a
// vertex; the second has another vertex in the plane of the first (the
// cells are flat). They touch only at the shared vertex, which the
// tolerance of the triangle test stretches into a segment shorter than
// epsilon.
TEST(SelfIntersectionDetect, TouchAtASharedVertexWithinEpsilon) {
    const int rings = 354, segments = 708;
    auto at = [&](int r, int s) {
        const double theta = std::numbers::pi * r / rings, phi = 2.0 * std::numbers::pi * s / segments;
        return Point3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    };
    const std::vector<Point3> points = {at(172, 500), at(173, 500), at(173, 501), at(172, 501), at(173, 502)};
    MeshPtr mesh = FacettaMeshTest::makeMesh(points, {{0, 1, 2}, {3, 2, 4}});
    PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.setEpsilon(1e-6 * std::sqrt(12.0));
    cleaner.detect(nullptr);
    ASSERT_EQ(cleaner.getStatus(), 0);
    EXPECT_TRUE(cleaner.getIntersections().empty());
}

TEST(SelfIntersectionDetect, NoIntersectionOnAClosedSphere) {
    MeshPtr mesh = sitest::icosphere(3, Point3(0, 0, 0), 1.0).mesh();
    PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect(nullptr);
    EXPECT_EQ(cleaner.getStatus(), 0);
    EXPECT_TRUE(cleaner.getIntersections().empty());
    EXPECT_TRUE(cleaner.getIntersectPoints().empty());
    EXPECT_TRUE(cleaner.getIntersectLines().empty());
    EXPECT_EQ(cleaner.getNumberOfIntersectFaces(), 0);
    EXPECT_EQ(cleaner.getState(), PolySelfIntersectionCleaner::kDetected);
}

TEST(SelfIntersectionDetect, LinesOfTwoCrossingSpheres) {
    const Soup soup = sitest::crossingSpheres(3);
    MeshPtr mesh = soup.mesh();
    std::unique_ptr<Facetta::PolySelfIntersectionCleanerI> cleaner(Facetta::createSelfIntersectionCleaner());
    cleaner->setPolyHedron(mesh.get());
    const double range[2] = {10.0, 30.0};
    cleaner->detect(range);
    ASSERT_EQ(cleaner->getStatus(), 0);
    const auto& concrete = dynamic_cast<PolySelfIntersectionCleaner&>(*cleaner);
    const auto& records = concrete.getIntersections();
    ASSERT_GT(records.size(), 20u);

    // One closed line through every distinct point; every segment end is a
    // key of the point map.
    const auto& lines = cleaner->getIntersectLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].front(), lines[0].back());
    EXPECT_EQ(lines[0].size(), cleaner->getIntersectPoints().size() + 1);
    for (const Facetta::IsectInfo& r : records) {
        EXPECT_FALSE(r.coplanar);
        EXPECT_EQ(concrete.getPointMap().count(r.point1), 1u);
        EXPECT_EQ(concrete.getPointMap().count(r.point2), 1u);
        // Every pair has one face of each sphere.
        const std::int32_t firstOfSecond = static_cast<std::int32_t>(soup.faces.size() / 2);
        EXPECT_NE(r.faceA < firstOfSecond, r.faceB < firstOfSecond);
    }
    // The points lie on both spheres.
    for (const Point3& p : cleaner->getIntersectPoints()) {
        EXPECT_LT(std::abs(p.length() - 1.0), 0.02);
        EXPECT_LT(std::abs(p.distance(Point3(0.83, 0.31, 0.17)) - 0.8), 0.02);
    }
    std::set<std::int32_t> faces;
    for (const Facetta::IsectInfo& r : records) faces.insert({r.faceA, r.faceB});
    const auto perLine = cleaner->getFacesOfIntersectLines();
    ASSERT_EQ(perLine.size(), 1u);
    EXPECT_EQ(std::set<std::int32_t>(perLine[0].begin(), perLine[0].end()), faces);
    EXPECT_EQ(cleaner->getNumberOfIntersectFaces(), static_cast<int>(faces.size()));
    // Before a correction the points have no vertices.
    const auto vertices = cleaner->getVerticesOfIntersectLines();
    ASSERT_EQ(vertices.size(), 1u);
    for (std::int32_t v : vertices[0]) EXPECT_EQ(v, -1);
}

TEST(SelfIntersectionDetect, TargetsExclusionsAndEpsilon) {
    const Soup soup = sitest::crossingSpheres(2);
    MeshPtr mesh = soup.mesh();
    PolySelfIntersectionCleaner all;
    all.setPolyHedron(mesh.get());
    all.detect(nullptr);
    ASSERT_EQ(all.getStatus(), 0);
    const sitest::PairSet everything = pairsOf(all);
    ASSERT_FALSE(everything.empty());
    // 1e-6 of the box diagonal.
    Numerix::AABBT<double, 3> bounds = Numerix::AABBT<double, 3>::emptyBox();
    Facetta::PolyHedronOperator::getBoundaryBox(*mesh, bounds);
    EXPECT_DOUBLE_EQ(all.getEpsilon(), 1e-6 * bounds.getDiagonalLength());

    // Both faces of every pair as targets: each pair once.
    std::vector<std::int32_t> targets;
    for (const auto& [a, b] : everything) targets.insert(targets.end(), {a, b});
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    PolySelfIntersectionCleaner listed;
    listed.setPolyHedron(mesh.get());
    listed.setTargetFaces(targets, nullptr);
    listed.detect(nullptr);
    ASSERT_EQ(listed.getStatus(), 0);
    EXPECT_EQ(listed.getIntersections().size(), everything.size());
    EXPECT_EQ(pairsOf(listed), everything);

    // Excluded faces are neither examined nor reported.
    std::unordered_set<std::int32_t> excluded = {everything.begin()->first, everything.rbegin()->second};
    PolySelfIntersectionCleaner without;
    without.setPolyHedron(mesh.get());
    without.setTargetFaces({}, &excluded);
    without.detect(nullptr);
    ASSERT_EQ(without.getStatus(), 0);
    for (const auto& [a, b] : pairsOf(without)) {
        EXPECT_EQ(excluded.count(a), 0u);
        EXPECT_EQ(excluded.count(b), 0u);
    }
    EXPECT_LT(without.getIntersections().size(), everything.size());

    // A box of diagonal 1000 gives epsilon 0.001.
    MeshPtr big = sitest::box(Point3(0, 0, 0), Point3(1000.0 / std::sqrt(3.0), 1000.0 / std::sqrt(3.0),
                                                       1000.0 / std::sqrt(3.0)))
                      .mesh();
    PolySelfIntersectionCleaner derived;
    derived.setPolyHedron(big.get());
    derived.setEpsilon(0.0);
    derived.detect(nullptr);
    EXPECT_NEAR(derived.getEpsilon(), 0.001, 1e-12);
}

TEST(SelfIntersectionDetect, SameRecordsOnOneAndOnManyThreads) {
    MeshPtr mesh = sitest::loopingStrip(120, 30, 2, 7).mesh();
    auto run = [&](int threads) {
        FacettaQueryTest::setOmpThreads(threads);
        PolySelfIntersectionCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect(nullptr);
        EXPECT_EQ(cleaner.getStatus(), 0);
        return cleaner.getIntersections();
    };
    const auto serial = run(1);
    const auto parallel = run(4);
    FacettaQueryTest::setOmpThreads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    ASSERT_GT(serial.size(), 50u);
    ASSERT_EQ(serial.size(), parallel.size());
    for (std::size_t k = 0; k < serial.size(); ++k) {
        EXPECT_EQ(serial[k].faceA, parallel[k].faceA);
        EXPECT_EQ(serial[k].faceB, parallel[k].faceB);
        EXPECT_EQ(serial[k].point1, parallel[k].point1);
    }
}

// The whole mesh is searched leaf by leaf of the face tree, an explicit list
// face by face: on clean crossings both give the same records in the same
// order.
TEST(SelfIntersectionDetect, WholeMeshAndListOfAllFacesAgree) {
    MeshPtr mesh = sitest::crossingSpheres(3).mesh();
    PolySelfIntersectionCleaner whole;
    whole.setPolyHedron(mesh.get());
    whole.detect(nullptr);
    ASSERT_EQ(whole.getStatus(), 0);
    std::vector<std::int32_t> all;
    mesh->getAllIdOfFace(all);
    PolySelfIntersectionCleaner listed;
    listed.setPolyHedron(mesh.get());
    listed.setTargetFaces(all, nullptr);
    listed.detect(nullptr);
    ASSERT_EQ(listed.getStatus(), 0);
    ASSERT_EQ(whole.getIntersections().size(), listed.getIntersections().size());
    for (std::size_t k = 0; k < whole.getIntersections().size(); ++k) {
        const Facetta::IsectInfo &a = whole.getIntersections()[k], &b = listed.getIntersections()[k];
        EXPECT_EQ(a.faceA, b.faceA);
        EXPECT_EQ(a.faceB, b.faceB);
        EXPECT_EQ(a.point1, b.point1);
        EXPECT_EQ(a.point2, b.point2);
    }
    EXPECT_EQ(whole.getIntersectPoints(), listed.getIntersectPoints());
}

TEST(SelfIntersectionDetect, StatusOfMissingMeshAndStop) {
    PolySelfIntersectionCleaner empty;
    empty.detect(nullptr);
    EXPECT_EQ(empty.getStatus(), -1);

    MeshPtr mesh = sitest::crossingSpheres(2).mesh();
    {
        StopAfter sink(0);
        SinkScope scope(&sink);
        PolySelfIntersectionCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect(nullptr);
        EXPECT_EQ(cleaner.getStatus(), 256);
        EXPECT_TRUE(cleaner.getIntersections().empty());
        EXPECT_EQ(cleaner.getState(), 0);
        // Nothing to correct after a stopped detection.
        cleaner.correct(false);
        EXPECT_EQ(cleaner.getStatus(), -14);
    }
    {
        // A stop seen inside the loop (polled by the first thread only): the
        // detection ends, no lines.
        FacettaQueryTest::setOmpThreads(1);
        StopAfter sink(1);
        SinkScope scope(&sink);
        PolySelfIntersectionCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect(nullptr);
        EXPECT_EQ(cleaner.getStatus(), 256);
        EXPECT_EQ(cleaner.getState(), 0);
        EXPECT_TRUE(cleaner.getIntersectLines().empty());
        FacettaQueryTest::setOmpThreads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    }
}

// --------------------------------------------------------------- correction

TEST(SelfIntersectionCorrect, NeedsADetection) {
    MeshPtr mesh = sitest::crossingSpheres(1).mesh();
    const int faces = mesh->getNumberOfFaces();
    std::unique_ptr<Facetta::PolySelfIntersectionCleanerI> cleaner(Facetta::createSelfIntersectionCleaner());
    cleaner->setPolyHedron(mesh.get());
    cleaner->correct(false, false, nullptr, nullptr);
    EXPECT_EQ(cleaner->getStatus(), -14);
    EXPECT_EQ(mesh->getNumberOfFaces(), faces);
}

// Two boxes crossing along one hexagonal loop become the surface of their
// union and the surface of their intersection, each closed.
TEST(SelfIntersectionCorrect, CrossingBoxesBecomeUnionAndIntersection) {
    Soup soup = sitest::box(Point3(0, 0, 0), Point3(2, 2, 2));
    soup.append(sitest::box(Point3(1, 0.5, -0.5), Point3(3, 2.5, 1.3)));
    MeshPtr mesh = soup.mesh();
    PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect(nullptr);
    ASSERT_EQ(cleaner.getStatus(), 0);
    ASSERT_EQ(cleaner.getIntersectLines().size(), 1u);
    EXPECT_EQ(cleaner.getIntersectLines()[0].front(), cleaner.getIntersectLines()[0].back());

    cleaner.correct(false, false, nullptr, nullptr);
    ASSERT_EQ(cleaner.getStatus(), 0);
    const std::vector<Shell> shells = shellsOf(*mesh);
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_TRUE(shells[0].closed);
    EXPECT_TRUE(shells[1].closed);
    EXPECT_NEAR(shells[0].volume, 8.0 + 7.2 - 1.95, 1e-9);
    EXPECT_NEAR(shells[1].volume, 1.95, 1e-9);
    for (const auto& [edge, use] : nmtest::edgeUse(*mesh)) EXPECT_EQ(use, 2);

    // Every new face comes from one of the 24 faces of the boxes.
    for (const auto& [face, origin] : cleaner.getFaceOrigins()) {
        EXPECT_GE(origin, 0);
        EXPECT_LT(origin, 24);
    }
    EXPECT_FALSE(cleaner.getFaceOrigins().empty());
    // Each loop vertex and its copy are modified; the copy maps to it.
    const auto lineVertices = cleaner.getVerticesOfIntersectLines();
    ASSERT_EQ(lineVertices.size(), 1u);
    for (std::int32_t v : lineVertices[0]) {
        ASSERT_GE(v, 0);
        EXPECT_EQ(cleaner.getVertexOrigins().at(v), v);
    }
    EXPECT_EQ(cleaner.getModifiedVertices().size(), 2 * (lineVertices[0].size() - 1));
    EXPECT_EQ(cleaner.getSingularEdges().size(), lineVertices[0].size() - 1);
}

// Three triangles meeting in one point: the segments in each face cross
// there, and all three faces share the one vertex made for it.
TEST(SelfIntersectionCorrect, CrossingSegmentsShareOneVertex) {
    const std::vector<Point3> points = {{-2, -2, 0},     {3, -2, 0},     {-2, 3, 0},      // in z = 0
                                        {0.3, -1.7, -1}, {0.3, -1.7, 1}, {0.3, 2.6, 0.4}, // in x = 0.3
                                        {-1.8, 0.2, -1}, {2.4, 0.2, -0.8}, {0.1, 0.2, 1.2}}; // in y = 0.2
    MeshPtr mesh = FacettaMeshTest::makeMesh(points, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}});
    PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect(nullptr);
    ASSERT_EQ(cleaner.getStatus(), 0);
    ASSERT_EQ(cleaner.getIntersections().size(), 3u);
    std::vector<double> area(3, 0.0);
    for (std::int32_t f = 0; f < 3; ++f) mesh->getAreaOfFace(f, area[static_cast<std::size_t>(f)]);

    cleaner.correct(false);
    ASSERT_EQ(cleaner.getStatus(), 0);
    // One vertex at (0.3, 0.2, 0) used by pieces of all three faces.
    std::vector<std::int32_t> at;
    for (std::int32_t v = 0; v < mesh->getPointCloudI()->getNumberOfPointSlots(); ++v) {
        if (mesh->isIsolatedVertex(v)) continue;
        Point3 p;
        mesh->getCoordinatesOfPoint(v, p);
        if (p.distance(Point3(0.3, 0.2, 0.0)) < 1e-9) at.push_back(v);
    }
    // One vertex was made there; the others are the cut's copies of it.
    std::set<std::int32_t> sources;
    for (std::int32_t v : at) {
        const auto it = cleaner.getVertexOrigins().find(v);
        sources.insert(it == cleaner.getVertexOrigins().end() ? v : it->second);
    }
    EXPECT_EQ(sources.size(), 1u);
    std::set<std::int32_t> origins;
    for (std::int32_t v : at) {
        std::vector<std::int32_t> faces;
        mesh->getAdjacentFacesOfVertex(v, faces);
        for (std::int32_t f : faces) {
            const auto it = cleaner.getFaceOrigins().find(f);
            origins.insert(it == cleaner.getFaceOrigins().end() ? f : it->second);
        }
    }
    EXPECT_EQ(origins, (std::set<std::int32_t>{0, 1, 2}));
    // The pieces of each face cover its area.
    std::vector<double> pieces(3, 0.0);
    std::vector<std::int32_t> all;
    mesh->getAllIdOfFace(all);
    for (std::int32_t f : all) {
        const auto it = cleaner.getFaceOrigins().find(f);
        const std::int32_t origin = it == cleaner.getFaceOrigins().end() ? f : it->second;
        ASSERT_LT(origin, 3);
        double a = 0.0;
        mesh->getAreaOfFace(f, a);
        pieces[static_cast<std::size_t>(origin)] += a;
    }
    for (int f = 0; f < 3; ++f) EXPECT_NEAR(pieces[static_cast<std::size_t>(f)], area[static_cast<std::size_t>(f)], 1e-9);
}

// Three apexes in a row, each closer than epsilon/32 to the next but not to
// the one after: the first two become one vertex, the third stays, and no
// vertex is merged into one that is gone. The faces cross A near their bases,
// where moving an apex moves them least.
TEST(SelfIntersectionCorrect, CloseVerticesMergeWithoutChains) {
    const std::vector<Point3> points = {{-3, -3, 0}, {6, -3, 0}, {-3, 6, 0},                        // A
                                        {1, 1, 2}, {0.5, 0.5, -0.1}, {1.0, 0.3, -0.1},         // B, x <= 1
                                        {1.0006, 1, 2}, {0.5, 2, -0.1}, {1.5, 2.2, -0.1},      // C, y >= 1
                                        {1.0012, 1, 2}, {1.5, 0.5, -0.1}, {2.5, 0.2, -0.1}};   // D, x > 1
    MeshPtr mesh = FacettaMeshTest::makeMesh(points, {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {9, 10, 11}});
    PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect(nullptr);
    ASSERT_EQ(cleaner.getStatus(), 0);
    ASSERT_EQ(pairsOf(cleaner), (sitest::PairSet{{0, 1}, {0, 2}, {0, 3}}));
    // Grouping radius 0.001.
    cleaner.setEpsilon(0.032);
    cleaner.correct(false);
    ASSERT_EQ(cleaner.getStatus(), 0);
    // Used vertices at each apex position (a removed vertex's id may be
    // taken by a new one).
    auto usedAt = [&](const Point3& p) {
        int count = 0;
        for (std::int32_t v = 0; v < mesh->getPointCloudI()->getNumberOfPointSlots(); ++v)
            if (!mesh->isIsolatedVertex(v) && Point3(mesh->getPointerOfPoint(v)) == p) ++count;
        return count;
    };
    // (The cut may give the kept apex a copy at its place for each fan.)
    EXPECT_NE(usedAt(points[3]) == 0, usedAt(points[6]) == 0) << "one of the first two is left";
    EXPECT_EQ(usedAt(points[9]), 1);
    for (const Ids& f : nmtest::effectiveFaces(*mesh)) {
        EXPECT_NE(f[0], f[1]);
        EXPECT_NE(f[1], f[2]);
        EXPECT_NE(f[2], f[0]);
    }
}

// New vertices of a coloured mesh get colours blended from the corners of
// the faces they lie in; the vertices that were there keep theirs.
TEST(SelfIntersectionCorrect, NewVerticesAreColoured) {
    const std::vector<Point3> points = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {1, 1, -1}, {1, 1, 1}, {3, 0.5, 0.2}};
    MeshPtr mesh = FacettaMeshTest::makeMesh(points, {{0, 1, 2}, {3, 4, 5}});
    Facetta::PointCloudI& cloud = *mesh->getPointCloudI();
    Facetta::PointAttributeU initial{};
    ASSERT_EQ(cloud.enableAttribute(10001, &initial), 0);
    for (std::int32_t v = 0; v < 6; ++v) {
        Facetta::PointAttributeU c{};
        c.fValue[0] = v < 3 ? 1.0f : 0.0f;
        c.fValue[1] = v < 3 ? 0.0f : 1.0f;
        c.fValue[2] = 0.25f * static_cast<float>(v % 3);
        c.fValue[3] = 1.0f;
        cloud.setAttribute(v, 10001, c, true);
    }
    PolySelfIntersectionCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect(nullptr);
    ASSERT_EQ(cleaner.getStatus(), 0);
    cleaner.correct(false);
    ASSERT_EQ(cleaner.getStatus(), 0);
    // The intersection vertices (copies made by the cut carry no colour).
    const auto lines = cleaner.getVerticesOfIntersectLines();
    ASSERT_EQ(lines.size(), 1u);
    for (std::int32_t v : lines[0]) {
        ASSERT_GE(v, 6);
        Facetta::PointAttributeU c{};
        ASSERT_EQ(cloud.getAttribute(v, 10001, c, true), 0);
        // A blend of the corners of one face: red or green only, full alpha.
        const bool ofFirst = c.fValue[0] == 1.0f && c.fValue[1] == 0.0f;
        const bool ofSecond = c.fValue[0] == 0.0f && c.fValue[1] == 1.0f;
        EXPECT_TRUE(ofFirst || ofSecond) << v;
        EXPECT_GE(c.fValue[2], 0.0f);
        EXPECT_LE(c.fValue[2], 0.5f);
        EXPECT_FLOAT_EQ(c.fValue[3], 1.0f);
    }
    for (std::int32_t v = 0; v < 6; ++v) {
        Facetta::PointAttributeU c{};
        cloud.getAttribute(v, 10001, c, true);
        EXPECT_FLOAT_EQ(c.fValue[2], 0.25f * static_cast<float>(v % 3));
    }
}

// ------------------------------------------------------- loop splitting

// Four fans over one triangular loop: sheet A (apexes 0 and 1, faces 0-5) and
// sheet B (apexes 2 and 3, faces 6-11) both pass the loop 4-5-6. The upper
// and lower faces of a sheet at one loop edge come from one face.
struct LoopFixture {
    MeshPtr mesh;
    std::unordered_map<std::int32_t, std::int32_t> origins;

    LoopFixture() {
        const std::vector<Point3> points = {{0, 0, 1},  {0, 0, -1},     {0, 0, 2},      {0, 0, -2},
                                            {1, 0, 0}, {-0.5, 0.866, 0}, {-0.5, -0.866, 0}};
        std::vector<Ids> faces;
        for (std::int32_t apex = 0; apex < 4; ++apex)
            for (std::int32_t i = 0; i < 3; ++i) {
                const std::int32_t a = 4 + i, b = 4 + (i + 1) % 3;
                faces.push_back(apex % 2 == 0 ? Ids{apex, a, b} : Ids{apex, b, a});
            }
        mesh = FacettaMeshTest::makeMesh(points, faces);
        for (std::int32_t i = 0; i < 3; ++i) {
            origins[3 + i] = i;
            origins[9 + i] = 6 + i;
        }
    }
};

TEST(SelfIntersectionLoopSplit, FourRegionsOnOneLoopBecomeTwoSheets) {
    LoopFixture fixture;
    Facetta::PolyNonManifoldCleaner cleaner;
    cleaner.setPolyHedron(fixture.mesh.get());
    cleaner.setSelfIntersectionData(&fixture.origins, nullptr, nullptr, nullptr);
    cleaner.detect(true);
    int edges = 0, vertices = 0;
    cleaner.getNumberOfSingularities(edges, vertices);
    EXPECT_EQ(edges, 3);
    EXPECT_EQ(vertices, 0);
    cleaner.correctForSelfIntersection(0, false, false);
    ASSERT_EQ(cleaner.getStatus(), 0);

    for (const auto& [edge, use] : nmtest::edgeUse(*fixture.mesh)) EXPECT_EQ(use, 2);
    const std::vector<Shell> shells = shellsOf(*fixture.mesh);
    ASSERT_EQ(shells.size(), 2u);
    EXPECT_EQ(shells[0].faces, 6);
    EXPECT_TRUE(shells[0].closed && shells[1].closed);
    // Each loop vertex is kept by one pair of fans, its copy by the other.
    EXPECT_EQ(cleaner.getVertexOrigins().size(), 6u);
    for (std::int32_t v = 4; v < 7; ++v) {
        std::vector<std::int32_t> faces;
        fixture.mesh->getAdjacentFacesOfVertex(v, faces);
        EXPECT_EQ(faces.size(), 4u);
    }
}

// A loop vertex the detection was not asked to examine has no copy: its
// faces stay on it instead of being moved onto an unrelated vertex.
TEST(SelfIntersectionLoopSplit, LoopVertexWithoutCopyIsLeftAlone) {
    LoopFixture fixture;
    std::vector<std::int32_t> apexFaces;
    fixture.mesh->getAdjacentFacesOfVertex(0, apexFaces);
    std::vector<std::int32_t> targets = {4, 5};
    Facetta::PolyNonManifoldCleaner cleaner;
    cleaner.setPolyHedron(fixture.mesh.get());
    cleaner.setTargetVertices(&targets);
    cleaner.setSelfIntersectionData(&fixture.origins, nullptr, nullptr, nullptr);
    cleaner.detect(true);
    cleaner.correctForSelfIntersection(0, false, false);
    ASSERT_EQ(cleaner.getStatus(), 0);

    std::vector<std::int32_t> faces;
    fixture.mesh->getAdjacentFacesOfVertex(0, faces);
    EXPECT_EQ(faces, apexFaces);
    fixture.mesh->getAdjacentFacesOfVertex(6, faces);
    EXPECT_EQ(faces.size(), 8u);
    for (const Ids& f : nmtest::effectiveFaces(*fixture.mesh)) {
        EXPECT_NE(f[0], f[1]);
        EXPECT_NE(f[1], f[2]);
        EXPECT_NE(f[2], f[0]);
    }
    // The two examined loop vertices were split.
    EXPECT_EQ(cleaner.getVertexOrigins().size(), 4u);
}

TEST(SelfIntersectionLoopSplit, NoCutEdgesNoRegions) {
    LoopFixture fixture;
    Facetta::PolyNonManifoldCleaner cleaner;
    cleaner.setPolyHedron(fixture.mesh.get());
    std::vector<Facetta::PolygonRegion> regions(1);
    cleaner.splitPolygon(regions, {});
    EXPECT_TRUE(regions.empty());
    EXPECT_EQ(cleaner.splitSingularEdges({}), -14) << "before a detection";
    cleaner.detect(true);
    EXPECT_EQ(cleaner.splitSingularEdges({}), 0);
    // Every singular vertex got its copy, which no face uses.
    EXPECT_EQ(fixture.mesh->getNumberOfFaces(), 12);
    for (const auto& [v, source] : cleaner.getVertexOrigins()) {
        if (v != source) {
            EXPECT_TRUE(fixture.mesh->isIsolatedVertex(v));
        }
    }
}

// ------------------------------------------------------ shell clean-up

// Two tetrahedra sharing their apex (a singular vertex: the general repair
// cuts them apart), the second one of the given height.
struct ShellCase {
    const char* name;
    double height;
    int faceNumber;
    bool removeFlatShell;
    int facesLeft;
};

TEST(SelfIntersectionShellCleanup, SmallAndFlatShells) {
    const std::vector<ShellCase> cases = {
        {"no face number keeps both", 1.0, 0, false, 8},
        {"shells of four faces are small", 1.0, 4, false, 0},
        {"shells of four faces are not small for three", 1.0, 3, false, 8},
        {"a flat shell goes with removeFlatShell", 1e-6, 0, true, 4},
        {"a flat shell stays without it", 1e-6, 0, false, 8},
    };
    for (const ShellCase& c : cases) {
        SCOPED_TRACE(c.name);
        nmtest::Soup soup;
        soup.points = {{0, 0, 0}, {1, 0.5, 0}, {1, -0.5, 0}, {1, 0, 1}, {-1, 0.5, 0}, {-1, -0.5, 0}, {-1, 0, c.height}};
        soup.faces = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}, {0, 4, 5}, {0, 6, 4}, {0, 5, 6}, {4, 6, 5}};
        MeshPtr mesh = soup.mesh();
        Facetta::PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.setEpsilon(0.01);
        cleaner.detect(true);
        cleaner.correctForSelfIntersection(c.faceNumber, false, c.removeFlatShell);
        ASSERT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(mesh->getNumberOfFaces(), c.facesLeft);
        EXPECT_TRUE(cleaner.lappedEdgeFaces().empty()) << "singular vertices skip the lapped faces";
    }
}

// Shells cut from one shell of 1280 faces (limit 10): of the pieces of 1000,
// 5 and 3 faces only the one of 5 goes; the largest and the smallest stay.
TEST(SelfIntersectionShellCleanup, PiecesOfOneAncestor) {
    MeshPtr mesh = sitest::icosphere(3, Point3(0, 0, 0), 1.0).mesh();
    ASSERT_EQ(mesh->getNumberOfFaces(), 1280);
    Facetta::PolyNonManifoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.createShellMap();
    ASSERT_EQ(cleaner.shellSizes(), std::vector<int>{1280});

    auto vertex = [&](double x, double y, double z) {
        std::int32_t id = -1;
        mesh->createVertex(Point3(x, y, z), id, -1);
        return id;
    };
    auto face = [&](std::int32_t a, std::int32_t b, std::int32_t c) {
        std::int32_t id = -1;
        mesh->createFace(std::vector<std::int32_t>{a, b, c}, id, -1);
        return id;
    };
    // Two tetrahedra sharing an apex, made before the sphere goes: faces
    // outside the shell map, and a singular vertex for the general repair.
    const std::int32_t apex = vertex(5, 0, 0);
    for (double side : {1.0, -1.0}) {
        const std::int32_t a = vertex(5 + side, 0.5, 0), b = vertex(5 + side, -0.5, 0), c = vertex(5 + side, 0, 1);
        if (side > 0) {
            face(apex, b, a), face(apex, a, c), face(apex, c, b), face(a, b, c);
        } else {
            face(apex, a, b), face(apex, c, a), face(apex, b, c), face(a, c, b);
        }
    }
    std::vector<std::int32_t> sphere;
    for (std::int32_t f = 0; f < 1280; ++f) sphere.push_back(f);
    ASSERT_EQ(mesh->deleteFaces(sphere, false, nullptr, true), 0);

    // Pieces of the sphere's face 0: a strip of 1000 faces and fans of 5 and 3.
    std::unordered_map<std::int32_t, std::int32_t> origins;
    std::vector<std::int32_t> row0, row1;
    for (int i = 0; i <= 500; ++i) {
        row0.push_back(vertex(0.01 * i, 3, 0));
        row1.push_back(vertex(0.01 * i, 3.01, 0));
    }
    for (int i = 0; i < 500; ++i) {
        origins[face(row0[i], row0[i + 1], row1[i + 1])] = 0;
        origins[face(row0[i], row1[i + 1], row1[i])] = 0;
    }
    for (int count : {5, 3}) {
        const std::int32_t centre = vertex(count, -3, 0);
        std::vector<std::int32_t> rim;
        for (int k = 0; k <= count; ++k) rim.push_back(vertex(count + std::cos(0.5 * k), -3 + std::sin(0.5 * k), 0));
        for (int k = 0; k < count; ++k) origins[face(centre, rim[k], rim[k + 1])] = 0;
    }
    ASSERT_EQ(mesh->getNumberOfFaces(), 8 + 1000 + 5 + 3);

    cleaner.setSelfIntersectionData(&origins, nullptr, nullptr, nullptr);
    cleaner.detect(true);
    cleaner.correctForSelfIntersection(1, false, false);
    ASSERT_EQ(cleaner.getStatus(), 0);
    std::vector<int> sizes;
    for (const Shell& shell : shellsOf(*mesh)) sizes.push_back(shell.faces);
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{3, 4, 4, 1000}));
}

} // namespace
