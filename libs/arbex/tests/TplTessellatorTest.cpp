// The tessellator: settings, the graph steps (grid lines, merge, tracing)
// and the edge, face and shell operations end to end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplShellI.h>
#include <arbex/TplSurfaceI.h>
#include <arbex/GeoTessellatedFace.h>
#include <arbex/TplTessellatorI.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"
#include "TessellationMeshChecks.h"
#include "tessellation/TplTessellator.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

using Tri = TplTessellatorI::Triangle;

// Takes the surface's geometry away: the face keeps its box and loops.
TplFaceI* withoutGeometry(TplFaceI* face) {
    if (!face || !face->getSurface()) return nullptr;
    std::unique_ptr<Vectora::GeoSurfaceI> none;
    face->getSurface()->setGeometry(none, true);
    return face->getSurface()->getGeometry() ? nullptr : face;
}

// A plane face over a uv polygon with optional holes (clockwise loops).
TplFaceI* planeFaceWithLoops(TopologicalManagerI& m, const std::vector<std::vector<UV>>& loops, EFaceSide side) {
    std::vector<std::vector<TplEdgeI*>> edges;
    std::vector<std::vector<Numerix::EDirection>> directions;
    for (const auto& corners : loops) {
        UVLoop loop = uvPolygon(m, corners);
        edges.push_back(loop.edges);
        directions.push_back(loop.directions);
    }
    TplSurfaceI* surface = xyPlaneEntity(m);
    return surface ? TopologicalFactory::createTplFace(m, *surface, edges, directions, side) : nullptr;
}

} // namespace

TEST(TplTessellator, DefaultsAndSetterRefusals) {
    auto t = TplTessellatorI::create();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getPointTolerance(), 0.01);
    EXPECT_EQ(t->getFaceTolerance(), 0.1);
    EXPECT_EQ(t->getEdgeTolerance(), 0.01);
    EXPECT_EQ(t->getSplitMode(), 1);
    EXPECT_EQ(t->getPitch(), 5.0);
    EXPECT_TRUE(t->getFacePitches().empty());
    EXPECT_FALSE(t->getMergeByDistance());

    using Setter = bool (TplTessellatorI::*)(double);
    using Getter = double (TplTessellatorI::*)() const;
    const struct {
        const char* name;
        Setter set;
        Getter get;
    } doubles[] = {{"point tolerance", &TplTessellatorI::setPointTolerance, &TplTessellatorI::getPointTolerance},
                   {"face tolerance", &TplTessellatorI::setFaceTolerance, &TplTessellatorI::getFaceTolerance},
                   {"edge tolerance", &TplTessellatorI::setEdgeTolerance, &TplTessellatorI::getEdgeTolerance},
                   {"pitch", &TplTessellatorI::setPitch, &TplTessellatorI::getPitch}};
    for (const auto& d : doubles) {
        SCOPED_TRACE(d.name);
        EXPECT_TRUE(((*t).*d.set)(0.25));
        for (double bad : {0.0, -1.0, std::nan("")}) {
            EXPECT_FALSE(((*t).*d.set)(bad));
            EXPECT_EQ(((*t).*d.get)(), 0.25);
        }
    }
    t->setSplitMode(42);
    EXPECT_EQ(t->getSplitMode(), 42);
    t->setMergeByDistance(true);
    EXPECT_TRUE(t->getMergeByDistance());
    EXPECT_TRUE(t->setFacePitches({{7, 20.0}}));
    EXPECT_EQ(t->getFacePitches().at(7), 20.0);
}

TEST(TplTessellator, PitchOfFacesAndEdges) {
    TplTessellator t;
    t.setPitch(10.0);
    t.setFacePitches({{7, 20.0}, {8, 4.0}, {9, 0.0}, {10, -2.0}});
    const struct {
        std::vector<int> faces;
        double pitch;
    } cases[] = {{{}, 10.0},       {{7}, 20.0},   {{7, 3}, 20.0}, {{7, 8}, 4.0},
                 {{3}, 10.0},      {{9}, 10.0},   {{9, 10}, 10.0}, {{9, 7}, 20.0}};
    for (const auto& c : cases) EXPECT_EQ(t.getFacePitch(c.faces), c.pitch) << c.faces.size();

    // The face's own split lines use the smaller of its pitch and the default.
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    auto plane = Vectora::GeometricFactory::createGeoPlane(origin, normal, u);
    t.setSplitMode(3);
    std::vector<double> us, vs;
    ASSERT_EQ(t.getSplitParameters(UVBox(UV(0, 0), UV(30, 1)), 7, *plane, us, vs), 0);
    double widest = 0.0;
    for (std::size_t i = 2; i + 1 < us.size(); ++i) widest = std::max(widest, us[i] - us[i - 1]);
    EXPECT_LE(widest, 10.0 + 1e-12);
    // A pitch that is not positive is ignored instead of dividing by it.
    t.setSplitMode(2);
    ASSERT_EQ(t.getSplitParameters(UVBox(UV(0, 0), UV(30, 1)), 9, *plane, us, vs), 0);
    EXPECT_EQ(us.size(), 4u);
}

TEST(TplTessellator, SplitParametersOfAPlane) {
    TplTessellator t;
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    auto plane = Vectora::GeometricFactory::createGeoPlane(origin, normal, u);
    std::vector<double> us, vs;
    ASSERT_EQ(t.getSplitParameters(UVBox(UV(1, 2), UV(3, 6)), 0, *plane, us, vs), 0);
    EXPECT_EQ(us, (std::vector<double>{0.0, 2.0, 4.0}));
    EXPECT_EQ(vs, (std::vector<double>{1.0, 4.0, 7.0}));
    for (const UVBox& flat : {UVBox(UV(1, 2), UV(1, 6)), UVBox(UV(1, 2), UV(3, 2)), UVBox(UV(3, 2), UV(1, 6))})
        EXPECT_EQ(t.getSplitParameters(flat, 0, *plane, us, vs), eTplOutOfRange);
}

TEST(TplTessellator, GridLinesSplitASquareInTwo) {
    TplTessellator t;
    TessellationGraph graph;
    std::vector<UV> uv{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) graph.addEdge(i, (i + 1) % 4, 1, 0);
    std::vector<bool> holes{false};
    ASSERT_EQ(t.insertGraphEdges({-1, 5, 11}, {-1, 2.5, 5, 7.5, 11}, graph, uv, holes), 0);
    ASSERT_EQ(uv.size(), 7u);
    EXPECT_EQ(uv[4], UV(5, 2.5));
    EXPECT_EQ(uv[5], UV(5, 5));
    EXPECT_EQ(uv[6], UV(5, 7.5));
    const std::set<std::pair<int, int>> grid{{4, 0}, {4, 5}, {5, 6}, {6, 2}};
    std::set<std::pair<int, int>> made;
    for (std::size_t e = 4; e < graph.edges.size(); ++e) {
        EXPECT_EQ(graph.kinds[e], 2);
        EXPECT_EQ(graph.loopIds[e], -1);
        made.insert(graph.edges[e]);
    }
    EXPECT_EQ(made, grid);

    std::vector<Numerix::PointT<double, 3>> points;
    for (const UV& p : uv) points.emplace_back(p[0], p[1], 0.0);
    std::vector<std::int32_t> replacing;
    ASSERT_EQ(t.generateReplacingPointIndices(0, points, replacing), 0);
    std::vector<Tri> triangles;
    std::vector<TessellationLoop> loops{{0, 3}};
    std::vector<UVBox> boxes{UVBox(UV(0, 0), UV(10, 10))};
    ASSERT_EQ(t.triangulate(graph, loops, boxes, holes, replacing, 0, points, uv, triangles), 0);
    EXPECT_NEAR(uvArea(uv, triangles), 100.0, 1e-9);
    // Two polygons on either side of the path (0,0)-(5,2.5)-(5,7.5)-(10,10):
    // a triangle takes its corners from the polygon that holds its centroid.
    const std::vector<int> right{0, 1, 2, 6, 5, 4}, left{0, 4, 5, 6, 2, 3};
    const auto holds = [&](const std::vector<int>& polygon, const UV& p) {
        bool in = false;
        for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const UV &a = uv[polygon[i]], &b = uv[polygon[j]];
            if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0]) in = !in;
        }
        return in;
    };
    double rightArea = 0.0;
    for (const Tri& tri : triangles) {
        const UV centroid = (uv[tri[0]] + uv[tri[1]] + uv[tri[2]]) * (1.0 / 3.0);
        const bool inRight = holds(right, centroid);
        const std::vector<int>& polygon = inRight ? right : left;
        for (int c = 0; c < 3; ++c) EXPECT_NE(std::find(polygon.begin(), polygon.end(), tri[c]), polygon.end());
        if (inRight) rightArea += uvArea(uv, {tri});
    }
    EXPECT_NEAR(rightArea, 50.0, 1e-9);
}

TEST(TplTessellator, GraphHelpers) {
    // Repeated edges: a second a->b goes, an opposite b->a stays.
    TessellationGraph graph;
    graph.addEdge(0, 1, 1, 0);
    graph.addEdge(0, 1, 1, 0);
    graph.addEdge(1, 0, 1, 0);
    graph.addEdge(1, 2, 2, -1);
    graph.addEdge(2, 1, 2, -1);
    PointEdgeLists lists(3, 0);
    for (std::size_t x = 0; x < graph.edges.size(); ++x) {
        lists.add(graph.edges[x].first, static_cast<std::int32_t>(x));
        lists.add(graph.edges[x].second, static_cast<std::int32_t>(x));
    }
    removeDuplicateEdges(lists, graph);
    EXPECT_EQ(graph.kinds, (std::vector<std::int32_t>{1, 0, 1, 2, 0}));

    // At the centre, arriving from below: left beats straight beats right.
    std::vector<UV> uv{{0, 0}, {0, -1}, {-1, 0}, {0, 1}, {1, 0}};
    TessellationGraph star;
    star.addEdge(1, 0, 1, 0);  // in
    star.addEdge(0, 4, 1, 0);  // right turn
    star.addEdge(0, 3, 2, -1); // straight
    star.addEdge(0, 2, 1, 0);  // left turn
    PointEdgeLists around(5, 0);
    for (std::int32_t x = 0; x < 4; ++x) around.add(0, x);
    std::int32_t next = -1;
    ASSERT_TRUE(selectLeftmostEdge(star, uv, around, 0, 0, next));
    EXPECT_EQ(next, 3);
    star.kinds[3] = 0;
    ASSERT_TRUE(selectLeftmostEdge(star, uv, around, 0, 0, next));
    EXPECT_EQ(next, 2);
    star.kinds[2] = 0;
    ASSERT_TRUE(selectLeftmostEdge(star, uv, around, 0, 0, next));
    EXPECT_EQ(next, 1);
    star.kinds[1] = 0;
    EXPECT_FALSE(selectLeftmostEdge(star, uv, around, 0, 0, next));
    EXPECT_EQ(next, -1);

    ReplacingIndices r;
    r.first = 10;
    r.table = {-1, 3, 12};
    EXPECT_EQ(r.lookup(5), 5);
    EXPECT_EQ(r.lookup(10), 10);
    EXPECT_EQ(r.lookup(11), 3);
    EXPECT_EQ(r.lookup(12), 12);
    EXPECT_EQ(r.lookup(13), 13);
}

TEST(TplTessellator, MergeByPointTolerance) {
    TplTessellator t;
    ASSERT_TRUE(t.setPointTolerance(0.1));
    using P = Numerix::PointT<double, 3>;
    // 1 claims 2; 3 then claims 2 again (the later claim wins); 4 stands
    // alone. The point before the first index takes no part.
    const std::vector<P> points{P(9, 9, 9), P(0, 0, 0), P(0.05, 0, 0), P(0.14, 0, 0), P(5, 0, 0)};
    std::vector<std::int32_t> replacing;
    ASSERT_EQ(t.generateReplacingPointIndices(1, points, replacing), 0);
    EXPECT_EQ(replacing, (std::vector<std::int32_t>{1, 3, 3, 4}));
    EXPECT_EQ(t.generateReplacingPointIndices(5, points, replacing), eTplOtherFailure);
}

TEST(TplTessellator, FaceSquareWithHoleAndSides) {
    auto m = makeManager();
    for (EFaceSide side : {eFaceSideTop, eFaceSideRev}) {
        SCOPED_TRACE(static_cast<int>(side));
        // A rev face's loops run the other way in its uv plane.
        TplFaceI* face = side == eFaceSideTop
                             ? planeFaceWithLoops(*m, {square(0, 10), reversed(square(4, 6))}, side)
                             : planeFaceWithLoops(*m, {reversed(square(0, 10)), square(4, 6)}, side);
        ASSERT_TRUE(face);
        auto t = TplTessellatorI::create();
        t->setPitch(2.0);
        t->setSplitMode(3);
        std::vector<TplTessellatorI::Point3> points;
        std::vector<TplTessellatorI::Point2> uv;
        std::vector<Tri> triangles;
        TessellationEdgeDataS record;
        ASSERT_GE(t->execute(*face, points, uv, triangles, &record, nullptr, false), 0);
        ASSERT_EQ(points.size(), uv.size());
        EXPECT_NEAR(meshArea(points, triangles), 96.0, 1e-9);
        // ...and so do its triangles: they face against the surface.
        EXPECT_NEAR(uvArea(uv, triangles), side == eFaceSideTop ? 96.0 : -96.0, 1e-9);
        EXPECT_EQ(record.edgeEntries.size(), 8u);
        EXPECT_EQ(record.segments.size(), record.segmentEdgeEntries.size());
        EXPECT_EQ(record.vertexPoints.size(), 8u);
        for (const auto& [a, b] : record.segments) {
            ASSERT_LT(a, static_cast<int>(points.size()));
            ASSERT_LT(b, static_cast<int>(points.size()));
        }
    }
}

TEST(TplTessellator, FaceBrokenInput) {
    auto m = makeManager();
    TplFaceI* good = planeFaceWithLoops(*m, {square(0, 1)}, eFaceSideTop);
    TplFaceI* bare = withoutGeometry(planeFaceWithLoops(*m, {square(0, 1)}, eFaceSideTop));
    ASSERT_TRUE(good && bare);
    auto t = TplTessellatorI::create();
    std::vector<TplTessellatorI::Point3> points;
    std::vector<TplTessellatorI::Point2> uv;
    std::vector<Tri> triangles;
    TessellationEdgeDataS record;
    ASSERT_GE(t->execute(*good, points, uv, triangles, &record, nullptr, false), 0);
    const auto points0 = points;
    const auto uv0 = uv;
    const auto triangles0 = triangles;
    const auto segments0 = record.segments;

    // No surface: -103, everything as it was.
    EXPECT_EQ(t->execute(*bare, points, uv, triangles, &record, nullptr, true), eTplMissingPart);
    // An edge that cannot be sampled (far too many samples): its status, not
    // a face closed across the gap.
    t->setSplitMode(3);
    t->setPitch(1e-9);
    EXPECT_EQ(t->execute(*good, points, uv, triangles, &record, nullptr, true), eTplOutOfRange);
    EXPECT_EQ(points, points0);
    EXPECT_EQ(uv, uv0);
    EXPECT_EQ(triangles.size(), triangles0.size());
    EXPECT_EQ(record.segments, segments0);
    // A face without any loop has nothing to mesh.
    TplFaceI* empty = TopologicalFactory::createTplFace(*m);
    EXPECT_LT(t->execute(*empty, points, uv, triangles, nullptr, nullptr, true), 0);
    EXPECT_EQ(points.size(), points0.size());
}

TEST(TplTessellator, EdgePolyline) {
    auto m = makeManager();
    TplEdgeI* edge = uvSegment(*m, UV(0, 0), UV(4, 0));
    ASSERT_TRUE(edge);
    auto t = TplTessellatorI::create();
    std::vector<TplTessellatorI::Point3> forward, backward;
    std::vector<double> tf, tb;
    ASSERT_EQ(t->tessellateEdge(*edge, forward, tf, nullptr, false), 0);
    ASSERT_EQ(forward.size(), 3u); // a line keeps its three seeds
    ASSERT_TRUE(edge->setDirection(Numerix::eBackward, true));
    ASSERT_EQ(t->tessellateEdge(*edge, backward, tb, nullptr, false), 0);
    std::reverse(backward.begin(), backward.end());
    std::reverse(tb.begin(), tb.end());
    EXPECT_EQ(backward, forward);
    EXPECT_EQ(tb, tf);
    // Append keeps what was there.
    ASSERT_EQ(t->tessellateEdge(*edge, backward, tb, nullptr, true), 0);
    EXPECT_EQ(backward.size(), 6u);

    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    ASSERT_TRUE(bare);
    EXPECT_EQ(t->tessellateEdge(*bare, backward, tb, nullptr, true), eTplMissingPart);
    EXPECT_EQ(backward.size(), 6u);
}

TEST(TplTessellator, ShellsBecomeClosedMeshes) {
    auto m = makeManager();
    const struct {
        const char* name;
        TplShellI* shell;
        double volume;
        double tolerance;
    } shells[] = {{"box", boxShell(*m), 1.0, 1e-12}, {"cylinder", cylinderShell(*m, 1.0, 2.0), 2.0 * M_PI, 0.03}};
    for (const auto& s : shells) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.shell);
        std::vector<TplFaceI*> faces;
        ASSERT_EQ(s.shell->getFaces(faces, nullptr), 0);
        auto t = TplTessellatorI::create();
        t->setEdgeTolerance(0.005);
        t->setFaceTolerance(0.01);
        std::vector<TplTessellatorI::Point3> points;
        std::vector<TplTessellatorI::Point2> uv;
        std::vector<Tri> triangles, uvTriangles;
        std::vector<int> owners, faceIds;
        TessellationEdgeDataS record;
        ASSERT_EQ(t->execute(*s.shell, points, uv, triangles, uvTriangles, &owners, &faceIds, &record, nullptr, false),
                  0);
        EXPECT_TRUE(isClosedMesh(points, triangles));
        EXPECT_TRUE(allTrianglesProper(points, triangles));
        EXPECT_NEAR(meshVolume(points, triangles), s.volume, s.volume * s.tolerance);
        ASSERT_EQ(uvTriangles.size(), triangles.size());
        ASSERT_EQ(faceIds.size(), triangles.size());
        ASSERT_EQ(owners.size(), points.size());
        ASSERT_EQ(uv.size(), points.size());
        // Every face has triangles; uv triangles refer to the face's own
        // copies, at the same places in space.
        std::set<int> meshed(faceIds.begin(), faceIds.end());
        EXPECT_EQ(meshed.size(), faces.size());
        bool copies = false;
        for (std::size_t i = 0; i < triangles.size(); ++i)
            for (int c = 0; c < 3; ++c) {
                const int a = triangles[i][c], b = uvTriangles[i][c];
                EXPECT_LT(points[a].distance(points[b]), 1e-9);
                copies = copies || a != b;
            }
        EXPECT_TRUE(copies);
        // The same shell without uv triangles gives the same mesh.
        std::vector<TplTessellatorI::Point3> points2;
        std::vector<TplTessellatorI::Point2> uv2;
        std::vector<Tri> triangles2;
        ASSERT_EQ(t->execute(*s.shell, points2, uv2, triangles2, nullptr, nullptr, nullptr, nullptr, false), 0);
        EXPECT_EQ(triangles2, triangles);
        // Grid points belong to their face, boundary points to uv edges.
        std::set<int> faceIdSet;
        for (TplFaceI* f : faces) faceIdSet.insert(f->getId());
        int boundary = 0;
        for (int owner : owners) boundary += faceIdSet.count(owner) ? 0 : 1;
        EXPECT_GT(boundary, 0);
        EXPECT_FALSE(record.edgeEntries.empty());
        EXPECT_FALSE(record.vertexPoints.empty());
    }
}

TEST(TplTessellator, MergeByDistanceGivesTheSameClosedBox) {
    auto m = makeManager();
    TplShellI* shell = boxShell(*m);
    ASSERT_TRUE(shell);
    auto t = TplTessellatorI::create();
    t->setMergeByDistance(true);
    std::vector<TplTessellatorI::Point3> points;
    std::vector<TplTessellatorI::Point2> uv;
    std::vector<Tri> triangles;
    ASSERT_EQ(t->execute(*shell, points, uv, triangles, nullptr, nullptr, nullptr, nullptr, false), 0);
    EXPECT_TRUE(isClosedMesh(points, triangles));
    EXPECT_TRUE(allTrianglesProper(points, triangles));
    EXPECT_NEAR(meshVolume(points, triangles), 1.0, 1e-12);
}

TEST(TplTessellator, ShellPartialAndEmpty) {
    auto m = makeManager();
    // No faces: no triangles (-1), but nothing failed in the uv form (0).
    std::vector<TplFaceI*> none;
    std::vector<EFaceSide> noSides;
    TplShellI* empty = TopologicalFactory::createTplShell(*m, none, noSides);
    ASSERT_TRUE(empty);
    auto t = TplTessellatorI::create();
    std::vector<TplTessellatorI::Point3> points;
    std::vector<TplTessellatorI::Point2> uv;
    std::vector<Tri> triangles, uvTriangles;
    EXPECT_EQ(t->execute(*empty, points, uv, triangles, nullptr, nullptr, nullptr, nullptr, false), eTplInvalid);
    EXPECT_EQ(t->execute(*empty, points, uv, triangles, uvTriangles, nullptr, nullptr, nullptr, nullptr, false), 0);

    // A second face without surface: the first face's triangles stay, 5.
    TplFaceI* first = planeFaceWithLoops(*m, {square(0, 1)}, eFaceSideTop);
    TplFaceI* second = withoutGeometry(planeFaceWithLoops(*m, {square(2, 3)}, eFaceSideTop));
    ASSERT_TRUE(first && second);
    std::vector<TplFaceI*> two{first, second};
    std::vector<EFaceSide> sides(2, eFaceSideTop);
    TplShellI* shell = TopologicalFactory::createTplShell(*m, two, sides);
    std::vector<int> faceIds;
    EXPECT_EQ(t->execute(*shell, points, uv, triangles, nullptr, &faceIds, nullptr, nullptr, false), 5);
    EXPECT_FALSE(triangles.empty());
    for (int id : faceIds) EXPECT_EQ(id, first->getId());
    EXPECT_EQ(t->execute(*shell, points, uv, triangles, uvTriangles, nullptr, nullptr, nullptr, nullptr, false), 5);

    // Only the broken face: -1, and -101 in the uv form.
    std::vector<TplFaceI*> one{second};
    std::vector<EFaceSide> oneSide{eFaceSideTop};
    TplShellI* broken = TopologicalFactory::createTplShell(*m, one, oneSide);
    EXPECT_EQ(t->execute(*broken, points, uv, triangles, nullptr, nullptr, nullptr, nullptr, false), eTplInvalid);
    EXPECT_EQ(t->execute(*broken, points, uv, triangles, uvTriangles, nullptr, nullptr, nullptr, nullptr, false),
              eTplDegenerate);
}

TEST(TplTessellator, ShellEdgesThatCannotBeSampledFailTheirFaces) {
    auto m = makeManager();
    TplShellI* shell = boxShell(*m);
    ASSERT_TRUE(shell);
    std::vector<TplFaceI*> faces;
    ASSERT_EQ(shell->getFaces(faces, nullptr), 0);
    auto t = TplTessellatorI::create();
    // The bottom face's edges ask for far too many samples; they are shared
    // with the four side faces, so only the top face is meshed.
    t->setSplitMode(3);
    t->setFacePitches({{faces[0]->getId(), 1e-9}});
    std::vector<TplTessellatorI::Point3> points;
    std::vector<TplTessellatorI::Point2> uv;
    std::vector<Tri> triangles;
    std::vector<int> faceIds;
    EXPECT_EQ(t->execute(*shell, points, uv, triangles, nullptr, &faceIds, nullptr, nullptr, false), 5);
    EXPECT_EQ(std::set<int>(faceIds.begin(), faceIds.end()), std::set<int>{faces[1]->getId()});
}

TEST(TplTessellator, FailedAppendCutsEveryListBack) {
    auto m = makeManager();
    TplShellI* box = boxShell(*m);
    ASSERT_TRUE(box);
    auto t = TplTessellatorI::create();
    std::vector<TplTessellatorI::Point3> points;
    std::vector<TplTessellatorI::Point2> uv;
    std::vector<Tri> triangles, uvTriangles;
    std::vector<int> owners, faceIds;
    TessellationEdgeDataS record;
    ASSERT_EQ(t->execute(*box, points, uv, triangles, uvTriangles, &owners, &faceIds, &record, nullptr, false), 0);

    // A shell holding a plain (not bundled) edge fails after sampling some
    // of the box's edges.
    std::vector<TplFaceI*> faces;
    ASSERT_EQ(box->getFaces(faces, nullptr), 0);
    TplFaceI* odd = TopologicalFactory::createTplFace(*m);
    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(*m);
    ASSERT_TRUE(odd && loop);
    ASSERT_EQ(loop->addEdge(*uvSegment(*m, UV(0, 0), UV(1, 0)), Numerix::eForward, true), 0);
    ASSERT_EQ(odd->addBoundary(*loop, true), 0);
    faces.push_back(odd);
    std::vector<EFaceSide> sides(faces.size(), eFaceSideTop);
    TplShellI* mixed = TopologicalFactory::createTplShell(*m, faces, sides);
    ASSERT_TRUE(mixed);

    const auto before = std::make_tuple(points, uv, triangles, uvTriangles, owners, faceIds);
    const auto segments = record.segments;
    const auto entries = record.edgeEntries;
    const auto vertices = record.vertexPoints;
    EXPECT_EQ(t->execute(*mixed, points, uv, triangles, uvTriangles, &owners, &faceIds, &record, nullptr, true),
              eTplOtherFailure);
    EXPECT_EQ(std::make_tuple(points, uv, triangles, uvTriangles, owners, faceIds), before);
    EXPECT_EQ(record.segments, segments);
    EXPECT_EQ(record.edgeEntries, entries);
    EXPECT_EQ(record.vertexPoints, vertices);

    // The next shell appended keeps its face ids in step with its triangles.
    ASSERT_EQ(t->execute(*box, points, uv, triangles, uvTriangles, &owners, &faceIds, &record, nullptr, true), 0);
    EXPECT_EQ(faceIds.size(), triangles.size());
    EXPECT_EQ(owners.size(), points.size());
    EXPECT_EQ(std::vector<int>(faceIds.begin(), faceIds.begin() + static_cast<long>(faceIds.size() / 2)),
              std::vector<int>(faceIds.begin() + static_cast<long>(faceIds.size() / 2), faceIds.end()));
}

TEST(TplTessellator, FaceCachesItsMesh) {
    auto m = makeManager();
    TplFaceI* face = planeFaceWithLoops(*m, {square(0, 2), reversed(square(0.4, 0.9))}, eFaceSideTop);
    ASSERT_TRUE(face);
    auto mesh = face->referTessellatedFace(0.05).lock();
    ASSERT_TRUE(mesh);
    const auto& corners = mesh->getTriangles();
    ASSERT_EQ(corners.size() % 3, 0u);
    std::vector<Tri> triangles;
    for (std::size_t i = 0; i < corners.size(); i += 3) triangles.push_back(Tri(corners[i], corners[i + 1], corners[i + 2]));
    EXPECT_NEAR(meshArea(mesh->getPoints(), triangles), 3.75, 1e-9);
    // The same or a coarser tolerance hands out the cached mesh.
    EXPECT_EQ(face->referTessellatedFace(0.1).lock(), mesh);
    TplFaceI* bare = withoutGeometry(planeFaceWithLoops(*m, {square(0, 1)}, eFaceSideTop));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->referTessellatedFace(0.05).expired());
}


TEST(TplTessellator, SelfCrossingRepairAndLimits) {
    TplTessellator t;
    using P = Numerix::PointT<double, 3>;
    // Bow ties: the crossing point shows the nearer end of the lower
    // crossing edge. Crossing at mid-edge, the counter-clockwise lobe
    // (0, 2) - (0, 0) - (1, 1) collapses onto (0, 0) and is left out instead
    // of becoming a triangle with two equal corners; crossing nearer the far
    // end, the lobe keeps three corners.
    const struct {
        const char* name;
        std::vector<UV> uv;
        UV crossing;
        std::int32_t shown;
        std::size_t triangles;
    } bowTies[] = {{"mid-edge", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, UV(1, 1), 0, 0},
                   {"near the far end", {{0, 0}, {4, 2}, {4, 0}, {0, 3}}, UV(2.4, 1.2), 1, 1}};
    for (const auto& b : bowTies) {
        SCOPED_TRACE(b.name);
        std::vector<UV> uv = b.uv;
        std::vector<P> points;
        for (const UV& p : uv) points.emplace_back(p[0], p[1], 0.0);
        std::vector<std::int32_t> replacing{0, 1, 2, 3};
        std::vector<Tri> triangles;
        ASSERT_EQ(t.removeSelfIntersection(replacing, {{0, 1, 2, 3}}, 0, 1e-10, points, uv, triangles), 0);
        ASSERT_EQ(uv.size(), 5u);
        EXPECT_NEAR(uv[4][0], b.crossing[0], 1e-12);
        EXPECT_NEAR(uv[4][1], b.crossing[1], 1e-12);
        EXPECT_EQ(points.size(), 5u);
        ASSERT_EQ(replacing.size(), 5u);
        EXPECT_EQ(replacing[4], b.shown);
        EXPECT_EQ(triangles.size(), b.triangles);
        EXPECT_TRUE(allTrianglesProper(points, triangles));
    }
    // A simple polygon has nothing to repair.
    std::vector<UV> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::vector<P> flat{P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0)};
    std::vector<std::int32_t> same{0, 1, 2, 3};
    std::vector<Tri> triangles;
    EXPECT_EQ(t.removeSelfIntersection(same, {{0, 1, 2, 3}}, 0, 1e-10, flat, square, triangles), 8);
    EXPECT_TRUE(triangles.empty());

    // More than 100000 grid points: the next span refuses with -1.
    TessellationGraph graph;
    std::vector<UV> tall{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i) graph.addEdge(i, (i + 1) % 4, 1, 0);
    std::vector<double> vs{-1};
    for (int k = 1; k <= 100002; ++k) vs.push_back(10.0 * k / 100003);
    vs.push_back(11);
    std::vector<bool> holes{false};
    EXPECT_EQ(t.insertGraphEdges({-1, 3, 6, 11}, vs, graph, tall, holes), eTplInvalid);
    // No points or no edges: -50.
    TessellationGraph none;
    std::vector<UV> nothing;
    EXPECT_EQ(t.insertGraphEdges({5}, {5}, none, nothing, holes), eTplOtherFailure);
}

// Holes whose corners or edges lie exactly on grid lines: the mesh covers the
// face minus its holes, and no triangle is degenerate.
TEST(TplTessellator, HolesTouchingGridLines) {
    const struct {
        const char* name;
        std::vector<UV> hole; // counter-clockwise; meshed as a clockwise loop
        double pitch;
        int splitMode = 3;
    } cases[] = {
        {"default grid: the line u = 1 runs along the hole's side", square(0.5, 1.0), 5.0, 1},
        {"corners on lines in u and v", square(0.5, 1.0), 0.25},
        {"corners on lines in u only", {{0.5, 0.6}, {1.0, 0.6}, {1.0, 1.1}, {0.5, 1.1}}, 0.25},
        {"corners on lines in v only", {{0.6, 0.5}, {1.1, 0.5}, {1.1, 1.0}, {0.6, 1.0}}, 0.25},
        {"edges along lines, coarse grid", square(0.5, 1.0), 0.5},
        {"diamond touching lines at its corners", {{0.75, 0.5}, {1.0, 0.75}, {0.75, 1.0}, {0.5, 0.75}}, 0.25},
        {"triangle with a vertical edge on a line", {{0.5, 0.5}, {1.0, 0.75}, {0.5, 1.0}}, 0.25},
        {"triangle with its tip on a line", {{0.6, 0.5}, {1.0, 0.75}, {0.6, 1.0}}, 0.25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        double holeArea = 0.0;
        for (std::size_t i = 0; i < c.hole.size(); ++i) {
            const UV& a = c.hole[i];
            const UV& b = c.hole[(i + 1) % c.hole.size()];
            holeArea += 0.5 * (a[0] * b[1] - b[0] * a[1]);
        }
        auto m = makeManager();
        TplFaceI* face = planeFaceWithLoops(*m, {square(0, 2), reversed(c.hole)}, eFaceSideTop);
        ASSERT_TRUE(face);
        auto t = TplTessellatorI::create();
        t->setPitch(c.pitch);
        t->setSplitMode(c.splitMode);
        std::vector<TplTessellatorI::Point3> points;
        std::vector<TplTessellatorI::Point2> uv;
        std::vector<Tri> triangles;
        TessellationEdgeDataS record;
        ASSERT_EQ(t->execute(*face, points, uv, triangles, &record, nullptr, false), 0);
        EXPECT_NEAR(meshArea(points, triangles), 4.0 - holeArea, 1e-9);
        EXPECT_NEAR(uvArea(uv, triangles), 4.0 - holeArea, 1e-9);
        EXPECT_TRUE(allTrianglesProper(points, triangles));
    }
}

// The cleanup of degenerate triangles keeps the outer edges of the set: a
// closed fan stays closed.
TEST(TplTessellator, DegenerateTrianglesLeaveWithoutOpeningTheMesh) {
    using P = Numerix::PointT<double, 3>;
    // A square (0..3) split at the middle of its bottom side (4): the flat
    // triangle 0-4-1 lies along the bottom, 0-1-2 is the triangle beyond it.
    const std::vector<P> points{P(0, 0, 0), P(2, 0, 0), P(1, 2, 0), P(0, 2, 0), P(1, 0, 0)};
    const struct {
        const char* name;
        std::vector<Tri> in;
        std::vector<Tri> kept; // the cleaned set, as sorted corner triples
        std::size_t from;
    } cases[] = {
        {"two equal corners", {Tri(0, 1, 2), Tri(0, 0, 2), Tri(1, 1, 1)}, {Tri(0, 1, 2)}, 0},
        {"flat triangle flipped", {Tri(0, 4, 1), Tri(0, 1, 2)}, {Tri(0, 2, 4), Tri(1, 2, 4)}, 0},
        {"flat triangle without a neighbour stays", {Tri(0, 4, 1)}, {Tri(0, 1, 4)}, 0},
        {"triangles before the start are kept", {Tri(0, 0, 2), Tri(0, 0, 3)}, {Tri(0, 0, 2)}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Tri> triangles = c.in;
        // Directed edges of the set, each opposite pair cancelled: the outline.
        const auto outline = [](const std::vector<Tri>& ts, std::size_t from) {
            std::map<std::pair<int, int>, int> count;
            for (std::size_t t = from; t < ts.size(); ++t)
                for (int k = 0; k < 3; ++k)
                    if (ts[t][k] != ts[t][(k + 1) % 3]) ++count[{ts[t][k], ts[t][(k + 1) % 3]}];
            std::map<std::pair<int, int>, int> open;
            for (const auto& [edge, n] : count) {
                const auto back = count.find({edge.second, edge.first});
                const int net = n - (back == count.end() ? 0 : back->second);
                if (net > 0) open[edge] = net;
            }
            return open;
        };
        const auto before = outline(triangles, c.from);
        dropDegenerateTriangles(points, triangles, c.from);
        std::vector<std::vector<int>> got;
        for (const Tri& t : triangles) {
            std::vector<int> corners{t[0], t[1], t[2]};
            std::sort(corners.begin(), corners.end());
            got.push_back(corners);
        }
        std::sort(got.begin(), got.end());
        std::vector<std::vector<int>> want;
        for (const Tri& t : c.kept) want.push_back({t[0], t[1], t[2]});
        EXPECT_EQ(got, want);
        EXPECT_EQ(outline(triangles, c.from), before);
    }
}
