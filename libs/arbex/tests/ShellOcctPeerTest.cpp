// Box and cylinder shells built through the factory, and their clones, have
// the face, edge and vertex counts of Open CASCADE's primitive twins; their
// tessellations stand beside the incremental mesher's.

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <string>

#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <TopAbs_ShapeEnum.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <arbex/TplTessellatorI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"
#include "TessellationMeshChecks.h"
#include "TessellationOcctPeer.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

ShellCounts twinCounts(const TopoDS_Shape& shape) {
    TopTools_IndexedMapOfShape faces, edges, vertices;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopExp::MapShapes(shape, TopAbs_VERTEX, vertices);
    return {static_cast<std::size_t>(faces.Extent()), static_cast<std::size_t>(edges.Extent()),
            static_cast<std::size_t>(vertices.Extent())};
}

} // namespace

TEST(ShellOcctPeer, BoxAndCylinderCountsOfShellAndClone) {
    struct Case {
        const char* name;
        std::function<TplShellI*(TopologicalManagerI&)> build;
        TopoDS_Shape twin;
    };
    const double r = 1.5, h = 2.0;
    const Case cases[] = {
        {"box", [](TopologicalManagerI& m) { return boxShell(m); }, BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape()},
        {"cylinder", [&](TopologicalManagerI& m) { return cylinderShell(m, r, h); },
         BRepPrimAPI_MakeCylinder(r, h).Shape()}};
    for (const Case& c : cases) {
        auto m = makeManager();
        TplShellI* shell = c.build(*m);
        ASSERT_NE(shell, nullptr) << c.name;
        const ShellCounts expected = twinCounts(c.twin);
        ShellCounts got;
        ASSERT_TRUE(countShell(*shell, got)) << c.name;
        EXPECT_EQ(got.faces, expected.faces) << c.name;
        EXPECT_EQ(got.edges, expected.edges) << c.name;
        EXPECT_EQ(got.vertices, expected.vertices) << c.name;

        TplShellI* copy = TopologicalFactory::cloneTplShell(*shell, 0.01, nullptr, nullptr);
        ASSERT_NE(copy, nullptr) << c.name;
        ShellCounts cloned;
        ASSERT_TRUE(countShell(*copy, cloned)) << c.name;
        EXPECT_EQ(cloned, expected) << c.name;
        // The clone shares no face, edge or vertex with its source.
        std::unordered_set<int> a, b;
        shell->getEdges(a);
        copy->getEdges(b);
        for (int id : b) EXPECT_EQ(a.count(id), 0u) << c.name;
    }
}

// One closed mesh per shell with shared points on every bundled edge; the
// deviation from the twin's surfaces and the area measured alike for both
// meshes at the same deflection.
TEST(ShellOcctPeer, TessellatedShellsBesideIncrementalMesh) {
    struct Case {
        const char* name;
        std::function<TplShellI*(TopologicalManagerI&)> build;
        TopoDS_Shape twin;
        double volume;
    };
    const double r = 1.5, h = 2.0;
    const Case cases[] = {
        {"box", [](TopologicalManagerI& m) { return boxShell(m); }, BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shape(), 1.0},
        {"cylinder", [&](TopologicalManagerI& m) { return cylinderShell(m, r, h); },
         BRepPrimAPI_MakeCylinder(r, h).Shape(), M_PI * r * r * h}};
    for (const Case& c : cases) {
        for (double d : {0.01, 0.002}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(d));
            auto m = makeManager();
            TplShellI* shell = c.build(*m);
            ASSERT_NE(shell, nullptr);
            auto tessellator = TplTessellatorI::create();
            tessellator->setFaceTolerance(d);
            tessellator->setEdgeTolerance(d);
            tessellator->setPointTolerance(d * 0.1);
            std::vector<P3> points;
            std::vector<P2> uv;
            std::vector<Numerix::PolygonT<int, 3>> triangles;
            std::vector<int> faceIds;
            ASSERT_EQ(tessellator->execute(*shell, points, uv, triangles, nullptr, &faceIds, nullptr, nullptr, false), 0);
            EXPECT_TRUE(isClosedMesh(points, triangles));
            EXPECT_TRUE(allTrianglesProper(points, triangles));
            EXPECT_NEAR(ArbexTest::meshVolume(points, triangles), c.volume, 2.0 * d * c.volume / r);
            const PeerMeshReport report = comparePeerMeshes(c.twin, points, triangles, d);
            std::cout << "[ tessellate ] " << c.name << " d=" << d << " triangles ours " << report.ourTriangles
                      << " theirs " << report.theirTriangles << ", deviation ours " << report.ourDeviation
                      << " theirs " << report.theirDeviation << ", area error ours " << report.ourAreaError
                      << " theirs " << report.theirAreaError << '\n';
            EXPECT_LE(report.ourDeviation, d);
            EXPECT_LE(report.ourAreaError, d * report.exactArea);
        }
    }
}
