// Nearest points on edges beside Open CASCADE's shape distance on twins
// of the same geometry.

#include <gtest/gtest.h>

#include <cmath>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom_Circle.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax2.hxx>

#include <arbex/TopologicalOperator.h>
#include <numerix/ResultPointI.h>
#include <vectora/GeoCircleI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

double occtDistance(const TopoDS_Shape& shape, const P3& p) {
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(gp_Pnt(p[0], p[1], p[2])).Vertex(), shape);
    return distance.IsDone() ? distance.Value() : -1.0;
}

} // namespace

TEST(TopologicalOperatorNearestOcctPeer, ArcEdgeDistancesAndSupport) {
    ManagerPtr m = makeManager();
    const double centre[3] = {0, 0, 1}, normal[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(
        *m, std::unique_ptr<Vectora::GeoCurveI>(Vectora::GeometricFactory::createGeoCircle(centre, normal, reference,
                                                                                           3.0)),
        Numerix::RangeT<double>(0.25, 2.5), eCellEdge, true);
    ASSERT_NE(edge, nullptr);
    Handle(Geom_Circle) circle = GC_MakeCircle(gp_Ax2(gp_Pnt(0, 0, 1), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 3.0).Value();
    const TopoDS_Edge twin = BRepBuilderAPI_MakeEdge(circle, 0.25, 2.5).Edge();
    struct Case {
        P3 point;
        int kind;     // 1 inside the edge, 0 at a vertex
        bool atEnd;   // which vertex
    };
    const Case cases[] = {
        {P3(4.0 * std::cos(1.0), 4.0 * std::sin(1.0), 1.5), 1, false},
        {P3(1.0 * std::cos(2.0), 1.0 * std::sin(2.0), 0.0), 1, false},
        {P3(4.0 * std::cos(3.0), 4.0 * std::sin(3.0), 1.0), 0, true},  // past the end
        {P3(4.0 * std::cos(0.0), 4.0 * std::sin(0.0), 1.0), 0, false}, // before the start
    };
    for (const Case& c : cases) {
        std::unique_ptr<ResultPointI> result(createResultPoint());
        ASSERT_EQ(TopologicalOperator::getNearestPnt(c.point, *edge, 1e-6, Vectora::eParameter, *result),
                  eTplSuccess);
        double squared = 0;
        ASSERT_TRUE(result->readSquaredDistance(squared));
        EXPECT_NEAR(std::sqrt(squared), occtDistance(twin, c.point), 1e-9);
        int kind = -1, id1 = -1, id2 = -1;
        ASSERT_TRUE(result->getPositionInfo(kind, id1, id2));
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(id1, c.kind == 1 ? edge->getId() : edge->getVertexId(c.atEnd));
    }
}

TEST(TopologicalOperatorNearestOcctPeer, LineToArcEdge) {
    ManagerPtr m = makeManager();
    const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(
        *m, std::unique_ptr<Vectora::GeoCurveI>(Vectora::GeometricFactory::createGeoCircle(centre, normal, reference,
                                                                                           1.0)),
        Numerix::RangeT<double>(0.0, 3.0), eCellEdge, true);
    ASSERT_NE(edge, nullptr);
    Handle(Geom_Circle) circle = GC_MakeCircle(gp_Ax2(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 1.0).Value();
    const TopoDS_Edge twin = BRepBuilderAPI_MakeEdge(circle, 0.0, 3.0).Edge();
    // A vertical line beside the arc at angle 1.2, half a unit outside.
    const double point[3] = {1.5 * std::cos(1.2), 1.5 * std::sin(1.2), 3.0}, direction[3] = {0, 0, 1};
    double t = 0;
    ASSERT_EQ(TopologicalOperator::getNearestPnt(point, direction, *edge, 1e-10, Vectora::eParameter, &t, 30),
              eTplSuccess);
    EXPECT_NEAR(t, 1.2, 1e-8);
    const TopoDS_Edge line = BRepBuilderAPI_MakeEdge(gp_Pnt(point[0], point[1], -10), gp_Pnt(point[0], point[1], 10));
    BRepExtrema_DistShapeShape distance(line, twin);
    ASSERT_TRUE(distance.IsDone());
    EXPECT_NEAR(distance.Value(), 0.5, 1e-9);
    EXPECT_NEAR(std::hypot(point[0] - std::cos(t), point[1] - std::sin(t)), distance.Value(), 1e-9);
    // Farther than 1.0 from every polyline segment: no seed.
    const double far[3] = {3.0, 3.0, 0.0};
    EXPECT_EQ(TopologicalOperator::getNearestPnt(far, direction, *edge, 1e-10, Vectora::eParameter, &t, 30),
              eTplOtherFailure);
}
