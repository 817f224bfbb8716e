// Non-manifold cleaner: detection of singular vertices and edges, cutting
// into manifolds, splitting inconsistently oriented edges, zipping slits,
// boundary snapping, isolated singular edges and the status of each step.
#include "NonManifoldFixtures.h"
#include "StopAfterSink.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyNonManifoldCleanerI.h>
#include <facetta/PolyProgressManagerI.h>

#include "cleaner/PolyNonManifoldCleaner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

using Facetta::PolyEdgeS;
using Facetta::PolyNonManifoldCleaner;
using nmtest::Ids;
using nmtest::MeshPtr;
using nmtest::Point3;
using nmtest::Soup;

using FacettaTestSinks::StopAfter;
struct SinkScope {
    explicit SinkScope(Facetta::PolyProgressManagerI* sink) { Facetta::setPolyProgressManager(sink); }
    ~SinkScope() { Facetta::setPolyProgressManager(nullptr); }
};

std::set<std::int32_t> singularVertices(Facetta::PolyNonManifoldCleanerI& cleaner) {
    Ids ids;
    cleaner.getSingularVertices(ids);
    return {ids.begin(), ids.end()};
}

std::vector<PolyEdgeS> singularEdges(Facetta::PolyNonManifoldCleanerI& cleaner) {
    std::vector<PolyEdgeS> edges;
    cleaner.getSingularEdges(edges);
    return edges;
}

// A fresh detection on the mesh finds nothing left.
::testing::AssertionResult isManifold(Facetta::PolyHedronI& mesh, bool respectOrientation = false) {
    PolyNonManifoldCleaner check;
    check.setPolyHedron(&mesh);
    check.detect(respectOrientation);
    int edges = -1, vertices = -1;
    check.getNumberOfSingularities(edges, vertices);
    if (check.getStatus() != 0 || edges != 0 || vertices != 0)
        return ::testing::AssertionFailure() << "status " << check.getStatus() << ", " << edges
                                             << " singular edge(s), " << vertices << " singular vertex(es)";
    return ::testing::AssertionSuccess();
}

// Each directed edge at most once and every undirected edge at most twice:
// consistently oriented.
::testing::AssertionResult isConsistentlyOriented(const Facetta::PolyHedronI& mesh) {
    std::set<std::pair<std::int32_t, std::int32_t>> directed;
    for (const Ids& f : nmtest::effectiveFaces(mesh))
        for (std::size_t i = 0; i < f.size(); ++i)
            if (!directed.insert({f[i], f[(i + 1) % f.size()]}).second)
                return ::testing::AssertionFailure() << "edge " << f[i] << "->" << f[(i + 1) % f.size()] << " twice";
    return ::testing::AssertionSuccess();
}

Point3 at(const Facetta::PolyHedronI& mesh, std::int32_t v) {
    Point3 p;
    mesh.getCoordinatesOfPoint(v, p);
    return p;
}

// Two squares side by side (ids y * 3 + x); the right one is reversed, so the
// edge (1, 4) between them is inconsistent.
Soup strip() {
    Soup s;
    for (int y = 0; y <= 1; ++y)
        for (int x = 0; x <= 2; ++x) s.points.emplace_back(x, y, 0.0);
    s.faces = {{0, 1, 4}, {0, 4, 3}, {1, 5, 2}, {1, 4, 5}};
    return s;
}

// Tetrahedra at two adjacent corners of a cube, touching it at one vertex each.
Soup cubeWithTwoTouchingTetrahedra() {
    return nmtest::merged({nmtest::cube(),
                           nmtest::tetrahedron(Point3(0, 0, 0), Point3(-1, 0, 0), Point3(0, -1, 0), Point3(0, 0, -1)),
                           nmtest::tetrahedron(Point3(1, 0, 0), Point3(1, 0, 0), Point3(0, -1, 0), Point3(0, 0, -1))});
}

TEST(NonManifoldDetect, FindsSingularVerticesAndEdges) {
    struct Case {
        const char* name;
        std::function<Soup()> shape;
        bool respectOrientation;
        std::optional<Ids> targets;
        std::vector<PolyEdgeS> edges;
        std::set<std::int32_t> vertices;
    };
    const Case cases[] = {
        {"closed cube", [] { return nmtest::cube(); }, true, {}, {}, {}},
        {"two tetrahedra sharing a vertex", [] { return nmtest::tetrahedraSharingVertex(2); }, true, {}, {}, {0}},
        {"three tetrahedra sharing a vertex", [] { return nmtest::tetrahedraSharingVertex(3); }, true, {}, {}, {0}},
        {"bowtie", nmtest::bowtie, true, {}, {}, {0}},
        {"three triangles on an edge", nmtest::threeTrianglesOnEdge, true, {}, {PolyEdgeS(1, 0)}, {}},
        {"cube with a fin", nmtest::cubeWithFin, true, {}, {PolyEdgeS(1, 0)}, {}},
        {"two cubes sharing an edge", nmtest::twoCubesSharingEdge, true, {}, {PolyEdgeS(7, 3)}, {}},
        {"two singular vertices on an inner edge", cubeWithTwoTouchingTetrahedra, true, {}, {PolyEdgeS(1, 0)}, {}},
        {"inconsistent edge, orientation respected", strip, true, {}, {PolyEdgeS(4, 1)}, {}},
        {"inconsistent edge, orientation ignored", strip, false, {}, {}, {}},
        {"target on the singular vertex", [] { return nmtest::tetrahedraSharingVertex(2); }, true, Ids{0}, {}, {0}},
        {"target elsewhere", [] { return nmtest::tetrahedraSharingVertex(2); }, true, Ids{1, 2}, {}, {}},
        {"empty target list", [] { return nmtest::tetrahedraSharingVertex(2); }, true, Ids{}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = c.shape().mesh();
        std::unique_ptr<Facetta::PolyNonManifoldCleanerI> cleaner(Facetta::createNonManifoldCleaner());
        ASSERT_TRUE(cleaner);
        Ids targets = c.targets.value_or(Ids{});
        cleaner->setPolyHedron(mesh.get());
        if (c.targets) cleaner->setTargetVertices(&targets);
        cleaner->detect(c.respectOrientation);
        EXPECT_EQ(cleaner->getStatus(), 0);
        const std::vector<PolyEdgeS> edges = singularEdges(*cleaner);
        EXPECT_EQ(edges, c.edges);
        EXPECT_TRUE(std::is_sorted(edges.begin(), edges.end()));
        for (const PolyEdgeS& e : edges) EXPECT_GT(e[0], e[1]) << "larger id first";
        EXPECT_EQ(singularVertices(*cleaner), c.vertices);
        int edgeCount = -1, vertexCount = -1;
        cleaner->getNumberOfSingularities(edgeCount, vertexCount);
        EXPECT_EQ(edgeCount, static_cast<int>(c.edges.size()));
        EXPECT_EQ(vertexCount, static_cast<int>(c.vertices.size()));
    }
}

TEST(NonManifoldCorrect, TwoCubesSharingACornerGetOneCornerEach) {
    MeshPtr mesh = nmtest::twoCubesSharingCorner().mesh();
    const std::int32_t corner = 7;
    const Point3 original = at(*mesh, corner);
    const double epsilon = 0.01;
    PolyNonManifoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.setEpsilon(epsilon);
    cleaner.detect(true);
    ASSERT_EQ(singularVertices(cleaner), std::set<std::int32_t>{corner});
    cleaner.correct(true);
    ASSERT_EQ(cleaner.getStatus(), 0);

    Ids modified;
    cleaner.getModifiedVertices(modified);
    ASSERT_EQ(modified.size(), 2u);
    EXPECT_EQ(modified[0], corner);
    const std::int32_t copy = modified[1];
    EXPECT_EQ(copy, 15) << "the first new vertex";
    EXPECT_EQ(cleaner.getVertexOrigins(), (PolyNonManifoldCleaner::Origins{{corner, corner}, {copy, corner}}));

    // Each cube keeps its own corner: the faces at the corner and at the copy
    // use the points of one cube each (cube one holds ids 0-7).
    for (std::int32_t v : {corner, copy}) {
        Ids faces;
        mesh->getAdjacentFacesOfVertex(v, faces);
        EXPECT_EQ(faces.size(), 6u);
        std::set<bool> sides;
        for (std::int32_t f : faces) {
            Ids ids;
            mesh->getVerticesOfFace(f, ids, true);
            for (std::int32_t w : ids)
                if (w != v) sides.insert(w < 8);
        }
        EXPECT_EQ(sides.size(), 1u) << "vertex " << v << " serves one cube";
    }

    // Both moved by epsilon / 2 towards the centre of their 1-ring.
    for (std::int32_t v : {corner, copy}) {
        Ids ring;
        mesh->getAdjacentVerticesOfVertex(v, ring);
        Point3 centre(0, 0, 0);
        for (std::int32_t w : ring) centre += at(*mesh, w);
        centre /= static_cast<double>(ring.size());
        const Point3 moved = at(*mesh, v) - original;
        EXPECT_NEAR(moved.length(), epsilon / 2, 1e-15);
        const Point3 towards = (centre - original) / (centre - original).length();
        EXPECT_NEAR(moved.dot(towards), epsilon / 2, 1e-15);
    }
    EXPECT_TRUE(isManifold(*mesh, true));
    EXPECT_TRUE(isConsistentlyOriented(*mesh));
}

TEST(NonManifoldCorrect, EveryFurtherFanGetsACopyAndStaysInPlaceWithoutAdjustment) {
    for (int count : {2, 3}) {
        SCOPED_TRACE(count);
        MeshPtr mesh = nmtest::tetrahedraSharingVertex(count).mesh();
        const int before = mesh->getPointCloudI()->getNumberOfEffectivePoints();
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect(true);
        cleaner.correct(false);
        ASSERT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(mesh->getPointCloudI()->getNumberOfEffectivePoints(), before + count - 1);
        EXPECT_EQ(cleaner.getVertexOrigins().size(), static_cast<std::size_t>(count));
        for (const auto& [v, source] : cleaner.getVertexOrigins()) {
            EXPECT_EQ(source, 0);
            EXPECT_EQ(at(*mesh, v).length(), 0.0) << "no adjustment asked for";
        }
        EXPECT_TRUE(isManifold(*mesh, true));
    }
}

TEST(NonManifoldCorrect, ThreeTrianglesOnAnEdgeKeepTwoStitched) {
    MeshPtr mesh = nmtest::threeTrianglesOnEdge().mesh();
    PolyNonManifoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.detect(true);
    cleaner.correct(false);
    ASSERT_EQ(cleaner.getStatus(), 0);
    // The cut frees all three; snapping joins the two that run the edge in
    // opposite directions again.
    EXPECT_EQ(cleaner.stitchCount(), 1);
    int inner = 0;
    for (const auto& [edge, use] : nmtest::edgeUse(*mesh)) {
        EXPECT_LE(use, 2);
        inner += use == 2 ? 1 : 0;
    }
    EXPECT_EQ(inner, 1);
    EXPECT_TRUE(isManifold(*mesh, true));
}

TEST(NonManifoldCorrect, InconsistentEdgesAreSplitOnTheSecondFacesSide) {
    struct Case {
        const char* name;
        Soup soup;
        std::size_t origins;
    };
    Soup same, opposite;
    same.points = opposite.points = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -1, 0}};
    same.faces = {{0, 1, 2}, {0, 1, 3}};
    opposite.faces = {{0, 1, 2}, {1, 0, 3}};
    const Case cases[] = {{"both faces list a before b", same, 4},
                          {"faces list them in opposite orders", opposite, 0},
                          {"reversed square beside a square", strip(), 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeshPtr mesh = c.soup.mesh();
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect(false);
        ASSERT_EQ(cleaner.splitIconsistentEdge(), 0);
        EXPECT_EQ(cleaner.getVertexOrigins().size(), c.origins);
        EXPECT_EQ(mesh->getNumberOfFaces(), static_cast<int>(c.soup.faces.size()));
        // Afterwards every vertex has a single fan with orientation respected:
        // the split cut the surface only along the bad edge.
        EXPECT_TRUE(isManifold(*mesh, true));
    }
}

TEST(NonManifoldCorrect, SlitLeftByATargetCutIsZipped) {
    // 2 x 2 squares (ids y * 3 + x) with the lower right square reversed; only
    // vertex 1 is examined, so the cut copies it and leaves 4 alone. The
    // reversed square is turned back and the slit 1, 4, copy is zipped.
    Soup s;
    for (int y = 0; y <= 2; ++y)
        for (int x = 0; x <= 2; ++x) s.points.emplace_back(x, y, 0.0);
    s.faces = {{0, 1, 4}, {0, 4, 3}, {1, 5, 2}, {1, 4, 5}, {3, 4, 7}, {3, 7, 6}, {4, 5, 8}, {4, 8, 7}};
    MeshPtr mesh = s.mesh();
    Ids targets{1};
    PolyNonManifoldCleaner cleaner;
    cleaner.setPolyHedron(mesh.get());
    cleaner.setTargetVertices(&targets);
    cleaner.detect(true);
    ASSERT_EQ(singularVertices(cleaner), std::set<std::int32_t>{1});
    cleaner.correct(false);
    ASSERT_EQ(cleaner.getStatus(), 0);
    EXPECT_EQ(cleaner.pinchCount(), 1);
    EXPECT_EQ(mesh->getNumberOfFaces(), 8);
    // One of the two copies of vertex 1 is left without faces.
    int used = 0;
    for (const auto& [v, source] : cleaner.getVertexOrigins()) used += mesh->isIsolatedVertex(v) ? 0 : 1;
    EXPECT_EQ(used, 1);
    EXPECT_TRUE(isConsistentlyOriented(*mesh));
    EXPECT_TRUE(isManifold(*mesh, true));
    EXPECT_EQ(mesh->getNumberOfEdges(), 16);
}

TEST(NonManifoldSnapping, StitchesOppositeEdgesOnly) {
    // Triangle 0 1 2 and a second triangle below it whose edge lies on 0-1
    // within epsilon, running the other way (or the same way).
    const Point3 d(1e-4, 0, 0);
    struct Case {
        const char* name;
        Ids second;
        int stitches;
        int innerEdges;
    };
    const Case cases[] = {{"opposite", {4, 3, 5}, 1, 1}, {"same direction", {3, 4, 5}, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Soup s;
        s.points = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, Point3(0, 0, 0) + d, Point3(1, 0, 0) + d, {0.5, -1, 0}};
        s.faces = {{0, 1, 2}, c.second};
        MeshPtr mesh = s.mesh();
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.setEpsilon(1e-3);
        cleaner.detect(true);
        cleaner.correct(false);
        ASSERT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(cleaner.stitchCount(), c.stitches);
        int inner = 0;
        for (const auto& [edge, use] : nmtest::edgeUse(*mesh)) inner += use == 2 ? 1 : 0;
        EXPECT_EQ(inner, c.innerEdges);
        EXPECT_TRUE(isConsistentlyOriented(*mesh));
    }
}

TEST(NonManifoldSnapping, StarsBoxesAndExcludedShells) {
    // Stars on a strip of three squares (ids 2i bottom, 2i + 1 top).
    {
        MeshPtr mesh = FacettaMeshTest::makeStrip(3);
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        Ids common;
        EXPECT_EQ(cleaner.compareStars(0, 2, common), 1) << "neighbours";
        EXPECT_EQ(cleaner.compareStars(0, 6, common), 2) << "stars apart";
        EXPECT_TRUE(common.empty());
        EXPECT_EQ(cleaner.compareStars(0, 5, common), 1) << "common neighbour 3 on an inner edge";
        EXPECT_EQ(cleaner.compareStars(0, 4, common), 3) << "common neighbour 2 on boundary edges only";
        EXPECT_EQ(common, Ids{2});
    }
    // Boxes: 19 candidates stay in one box, 20 spread over more than epsilon
    // are split.
    for (const auto& [quads, triangles, boxes] : {std::tuple{1, 5, 1u}, std::tuple{5, 0, 2u}}) {
        Soup s;
        int k = 0;
        auto place = [&](int corners) {
            const double x = 3.0 * k++;
            const auto base = static_cast<std::int32_t>(s.points.size());
            s.points.insert(s.points.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}});
            if (corners == 4) s.points.emplace_back(x, 1, 0);
            Ids f;
            for (int i = 0; i < corners; ++i) f.push_back(base + i);
            s.faces.push_back(f);
        };
        for (int i = 0; i < quads; ++i) place(4);
        for (int i = 0; i < triangles; ++i) place(3);
        MeshPtr mesh = s.mesh();
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.detect(true);
        ASSERT_EQ(cleaner.cutIntoManifolds(), 0);
        ASSERT_EQ(cleaner.snapping(1e-3, false), 0);
        const auto& sizes = cleaner.lastBoxSizes();
        // Candidates within epsilon / 2 of a cut sit in both halves.
        std::size_t held = 0;
        for (std::size_t n : sizes) held += n;
        EXPECT_GE(held, 4u * quads + 3u * triangles);
        EXPECT_EQ(sizes.size() > 1, boxes > 1) << 4 * quads + 3 * triangles << " candidates";
    }
    // A smaller shell with two excluded faces is not offered for snapping; one
    // excluded face does not matter.
    for (const auto& [excludedCount, stitches] : {std::pair{1, 1}, std::pair{2, 0}}) {
        Soup s;
        // Shell 0: three triangles above y = 0; shell 1: two below, its top
        // edge on 0-1 running the other way.
        s.points = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {1.5, 1, 0}, {-0.5, 1, 0},
                    {0, 0, 0}, {1, 0, 0}, {0.5, -1, 0}, {1.5, -1, 0}};
        s.faces = {{0, 1, 2}, {1, 3, 2}, {0, 2, 4}, {6, 5, 7}, {6, 7, 8}};
        MeshPtr mesh = s.mesh();
        std::unordered_set<std::int32_t> excluded{3};
        if (excludedCount == 2) excluded.insert(4);
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.setSelfIntersectionData(nullptr, nullptr, nullptr, &excluded);
        cleaner.detect(true);
        cleaner.createShellMap();
        ASSERT_EQ(cleaner.cutIntoManifolds(), 0);
        ASSERT_EQ(cleaner.snapping(1e-6, false), 0);
        EXPECT_EQ(cleaner.stitchCount(), stitches) << excludedCount << " excluded";
    }
}

TEST(NonManifoldIsolatedEdges, ShortLoneEdgeIsRepairedByFillingNotCutting) {
    struct Case {
        double length;
        bool adjust;
        bool repair;
        bool isolated;
    };
    const Case cases[] = {
        {1.0, true, true, true},   // 1 <= 2 x mean
        {2.0, true, true, false},  // 4 > 2 x mean
        {1.0, false, true, false}, // no adjustment: plain cut
        {1.0, true, false, false}, // repair switched off
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "length " << c.length << " adjust " << c.adjust << " repair " << c.repair);
        MeshPtr mesh = nmtest::tetrahedraSharingEdge(c.length).mesh();
        int count = 0;
        double mean = 0, longest = 0, shortest = 0;
        mesh->getLengthOfEdges(count, mean, longest, shortest);
        ASSERT_GE(mean, 1.0);
        ASSERT_LT(mean, 2.0);

        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        cleaner.setRepairIsolatedEdges(c.repair);
        cleaner.detect(true);
        ASSERT_EQ(singularEdges(cleaner), std::vector<PolyEdgeS>{PolyEdgeS(1, 0)});
        cleaner.correct(c.adjust);
        ASSERT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(cleaner.isolatedEdges().size(), c.isolated ? 1u : 0u);
        // An isolated edge's end points are left to the repair, not copied.
        EXPECT_EQ(cleaner.getVertexOrigins().count(0) + cleaner.getVertexOrigins().count(1), c.isolated ? 0u : 2u);
        EXPECT_TRUE(isManifold(*mesh, true));
        for (const auto& [edge, use] : nmtest::edgeUse(*mesh)) EXPECT_EQ(use, 2) << "closed";
        if (c.isolated) {
            // The upper tetrahedron stays, closed by the filled hole; the lower
            // one is gone with its faces on the edge and its smaller fans.
            EXPECT_TRUE(mesh->isIsolatedVertex(4));
            EXPECT_TRUE(mesh->isIsolatedVertex(5));
            EXPECT_FALSE(mesh->isIsolatedVertex(2));
            EXPECT_FALSE(mesh->isIsolatedVertex(3));
        } else {
            EXPECT_EQ(mesh->getNumberOfFaces(), 8);
        }
    }
}

TEST(NonManifoldStatus, OrderStopsAndReuse) {
    MeshPtr mesh = nmtest::tetrahedraSharingVertex(2).mesh();
    {
        std::unique_ptr<Facetta::PolyNonManifoldCleanerI> cleaner(Facetta::createNonManifoldCleaner());
        cleaner->correct(false);
        EXPECT_EQ(cleaner->getStatus(), -14) << "correct before detect";
        cleaner->detect(true);
        EXPECT_EQ(cleaner->getStatus(), -1) << "no mesh";
        cleaner->setPolyHedron(mesh.get());
        cleaner->correct(true);
        EXPECT_EQ(cleaner->getStatus(), -14);
        cleaner->correctForSelfIntersection(0, false, false);
        EXPECT_EQ(cleaner->getStatus(), -14);
        // Fans found on one mesh are no detection for another.
        cleaner->detect(true);
        MeshPtr other = nmtest::cube().mesh();
        cleaner->setPolyHedron(other.get());
        cleaner->correct(false);
        EXPECT_EQ(cleaner->getStatus(), -14);
        // On a closed manifold the repair after a self-intersection split
        // finds nothing to do.
        cleaner->detect(true);
        cleaner->correctForSelfIntersection(0, false, false);
        EXPECT_EQ(cleaner->getStatus(), 0);
        EXPECT_EQ(other->getNumberOfFaces(), 12);
    }
    {
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        EXPECT_EQ(cleaner.pinching(), -14) << "before any cut";
        EXPECT_EQ(cleaner.snapping(1e-3, false), -14);
        EXPECT_EQ(cleaner.snapping(0.0, false), -1);
    }
    {
        // A stop during detection, then a detection that runs through: the
        // second reports its own success.
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(mesh.get());
        {
            StopAfter stop(1);
            SinkScope scope(&stop);
            cleaner.detect(true);
        }
        EXPECT_EQ(cleaner.getStatus(), 256);
        cleaner.correct(false);
        EXPECT_EQ(cleaner.getStatus(), -14) << "a stopped detection is no detection";
        cleaner.detect(true);
        EXPECT_EQ(cleaner.getStatus(), 0);
        EXPECT_EQ(singularVertices(cleaner), std::set<std::int32_t>{0});
        cleaner.correct(false);
        EXPECT_EQ(cleaner.getStatus(), 0);
        EXPECT_TRUE(isManifold(*mesh, true));
    }
    {
        // All vertices at one place: the default epsilon is 0 and snapping refuses it.
        Soup s;
        s.points.assign(5, Point3(0.5, 0.5, 0.5));
        s.faces = {{0, 1, 2}, {0, 3, 4}};
        MeshPtr flat = s.mesh();
        PolyNonManifoldCleaner cleaner;
        cleaner.setPolyHedron(flat.get());
        EXPECT_EQ(cleaner.getDefaultEpsilon(), 0.0);
        cleaner.detect(true);
        cleaner.correct(false);
        EXPECT_EQ(cleaner.getStatus(), -1);
    }
}

} // namespace
