// Face verification beside Open CASCADE's shape checks on twins built from
// the same polygons.

#include <gtest/gtest.h>

#include <map>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepCheck_Wire.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_Pln.hxx>

#include <arbex/TopologicalVerificationOperator.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

// Open polygon pieces: each segment from its own start to its own end.
using Pieces = std::vector<std::pair<UV, UV>>;

Pieces closedPolygon(const std::vector<UV>& corners) {
    Pieces pieces;
    for (std::size_t i = 0; i < corners.size(); ++i) pieces.emplace_back(corners[i], corners[(i + 1) % corners.size()]);
    return pieces;
}

// Pieces meeting at one point share one vertex, as in a connected wire.
TopoDS_Wire occtWire(const Pieces& pieces) {
    std::map<std::pair<double, double>, TopoDS_Vertex> vertices;
    auto vertexAt = [&](const UV& p) {
        TopoDS_Vertex& v = vertices[{p[0], p[1]}];
        if (v.IsNull()) v = BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], 0)).Vertex();
        return v;
    };
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    for (const auto& [a, b] : pieces) builder.Add(wire, BRepBuilderAPI_MakeEdge(vertexAt(a), vertexAt(b)).Edge());
    return wire;
}

} // namespace

TEST(TopologicalVerificationOcctPeer, FacesOfPolygonLoops) {
    ManagerPtr m = makeManager();
    struct Case {
        const char* name;
        Pieces pieces;
        ETplReturn expected;
    };
    const Case cases[] = {
        {"square", closedPolygon(square(0, 1)), eTplSuccess},
        {"L shape", closedPolygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}), eTplSuccess},
        {"gap", {{{0, 0}, {1, 0}}, {{1, 0.05}, {1, 1}}, {{1, 1}, {0, 1}}, {{0, 1}, {0, 0}}},
         static_cast<ETplReturn>(-106)},
        {"bow tie", closedPolygon({{0, 0}, {1, 1}, {1, 0}, {0, 1}}), static_cast<ETplReturn>(-110)},
    };
    const Handle(Geom_Plane) plane = new Geom_Plane(gp_Pln());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UVLoop loop;
        for (const auto& [a, b] : c.pieces) {
            loop.edges.push_back(uvSegment(*m, a, b));
            loop.directions.push_back(Numerix::eForward);
        }
        TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), loop.edges, loop.directions, eFaceSideTop);
        ASSERT_NE(face, nullptr);
        const ETplReturn ours = TopologicalVerificationOperator::verifyFace(*face, 1e-3, false, true);
        EXPECT_EQ(ours, c.expected);

        const TopoDS_Wire wire = occtWire(c.pieces);
        BRepCheck_Wire check(wire);
        const BRepCheck_Status closed = check.Closed();
        if (c.expected == eTplSuccess) {
            BRepBuilderAPI_MakeFace maker(plane, wire, Standard_True);
            ASSERT_TRUE(maker.IsDone());
            EXPECT_TRUE(BRepCheck_Analyzer(maker.Face()).IsValid());
        } else if (c.expected == static_cast<ETplReturn>(-106)) {
            EXPECT_EQ(closed, BRepCheck_NotClosed);
        } else {
            EXPECT_EQ(closed, BRepCheck_NoError);
            BRepBuilderAPI_MakeFace maker(plane, wire, Standard_True);
            ASSERT_TRUE(maker.IsDone());
            TopoDS_Edge e1, e2;
            EXPECT_EQ(check.SelfIntersect(maker.Face(), e1, e2), BRepCheck_SelfIntersectingWire);
        }
    }
}
