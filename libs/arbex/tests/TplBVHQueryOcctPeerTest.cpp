// Point queries of the object tree's nearest tracer against Open CASCADE's
// shape distance and point projection, and line hits of its intersection
// tracer against Open CASCADE's curve-surface intersection, on a unit cube
// and on the lateral face of a cylinder.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepIntCurveSurface_Inter.hxx>
#include <gp_Lin.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <BRep_Tool.hxx>
#include <gp_Ax3.hxx>

#include <arbex/TplBVHFactory.h>
#include <arbex/TplBVHIntersectTracerI.h>
#include <arbex/TplBVHNearestTracerI.h>
#include <arbex/TplShellI.h>
#include <vectora/GeoSurfaceFunctionI.h>

#include "BVHFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;
using Results = std::vector<TplBVHNearestResultS>;

namespace {

struct Twin {
    double distance;
    BRepExtrema_SupportType support;
};

Twin occtDistance(const TopoDS_Shape& shape, const P3& q) {
    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(q[0], q[1], q[2])).Vertex(), shape);
    EXPECT_TRUE(d.IsDone());
    return {d.Value(), d.NbSolution() > 0 ? d.SupportTypeShape2(1) : BRepExtrema_IsVertex};
}

// The point of the face the model reported, projected by Open CASCADE onto
// the twin surface (same parametrisation), as (u, v).
bool occtProjection(const Handle(Geom_Surface) & surface, const P3& q, double& u, double& v) {
    GeomAPI_ProjectPointOnSurf projection(gp_Pnt(q[0], q[1], q[2]), surface);
    if (!projection.IsDone() || projection.NbPoints() == 0) return false;
    projection.LowerDistanceParameters(u, v);
    return true;
}

int supportOf(int cellType) {
    switch (cellType) {
    case eCellFace: return BRepExtrema_IsInFace;
    case eCellEdge:
    case eCellBundledEdge: return BRepExtrema_IsOnEdge;
    default: return BRepExtrema_IsVertex;
    }
}

} // namespace

TEST(TplBVHQueryOcctPeer, CubePointQueriesInModes127) {
    auto m = makeManager();
    TplShellI* shell = boxShell(*m);
    ASSERT_NE(shell, nullptr);
    std::vector<TplFaceI*> faces;
    ASSERT_GE(shell->getFaces(faces, nullptr), 0);
    GridFaces grid;
    for (TplFaceI* f : faces) ASSERT_TRUE(grid.add(*f, 6));
    ASSERT_TRUE(grid.build());
    // The shell, not the solid: inside points have a distance too.
    const TopoDS_Shape twin = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shell();

    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(-0.6, 1.6);
    const double tolerance = 0.01;
    int faceAnswers = 0, edgeAnswers = 0, vertexAnswers = 0;
    for (int i = 0; i < 120; ++i) {
        const P3 q(coordinate(random), coordinate(random), coordinate(random));
        const Twin expected = occtDistance(twin, q);
        // Unambiguous support: how many coordinates leave the cube, each by a
        // clear margin, and the others clear of the cube's edges.
        int outside = 0;
        bool clear = true;
        for (int k = 0; k < 3; ++k) {
            if (q[k] < -0.05 || q[k] > 1.05) ++outside;
            else if (q[k] < 0.05 || q[k] > 0.95) clear = false;
        }
        for (int mode : {1, 2, 7}) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << q[0] << ", " << q[1] << ", " << q[2]);
            Results results;
            std::unique_ptr<TplBVHNearestTracerI> tracer(TplBVHFactory::createBVHNearestTracer());
            tracer->setResultContainer(&results);
            tracer->setMode(mode);
            tracer->setQueryPoint(q);
            ASSERT_EQ(grid.trace(*tracer, *m), eTplSuccess);
            ASSERT_EQ(results.size(), 1u);
            const TplBVHNearestResultS& r = results[0];
            const double distance = std::sqrt(r.squaredDistance);
            if (mode == 2) {
                // The nearest boundary point: the distance to the cube's edges.
                BRepExtrema_DistShapeShape edges;
                TopExp_Explorer e(twin, TopAbs_EDGE);
                double best = 1e300;
                for (; e.More(); e.Next()) {
                    BRepExtrema_DistShapeShape d(BRepBuilderAPI_MakeVertex(gp_Pnt(q[0], q[1], q[2])).Vertex(),
                                                 e.Current());
                    best = std::min(best, d.Value());
                }
                EXPECT_NEAR(distance, best, tolerance);
                EXPECT_EQ(supportOf(r.cellType), BRepExtrema_IsOnEdge);
                continue;
            }
            EXPECT_NEAR(distance, expected.distance, tolerance);
            if (mode == 7 && outside > 0 && clear) {
                EXPECT_EQ(supportOf(r.cellType), expected.support);
                EXPECT_EQ(supportOf(r.cellType), outside == 1   ? BRepExtrema_IsInFace
                                                 : outside == 2 ? BRepExtrema_IsOnEdge
                                                                : BRepExtrema_IsVertex);
                faceAnswers += outside == 1;
                edgeAnswers += outside == 2;
                vertexAnswers += outside == 3;
            }
            if (mode == 1) {
                EXPECT_EQ(r.cellType, eCellFace);
            }
            if (r.cellType == eCellFace && outside == 1 && clear) {
                // Interior (u, v) against the projection onto the twin surface.
                const TplBVHFaceRecordS* record = nullptr;
                for (const auto& f : grid.triangles.faceRecords)
                    if (f.faceId == r.id) record = &f;
                ASSERT_NE(record, nullptr);
                P3 origin, du, dv;
                ASSERT_EQ(record->surface->evalDeriv1(0.0, 0.0, origin, du, dv, -1, -1), 0);
                const P3 normal = du.cross(dv);
                Handle(Geom_Plane) plane = new Geom_Plane(gp_Ax3(gp_Pnt(origin[0], origin[1], origin[2]),
                                                                 gp_Dir(normal[0], normal[1], normal[2]),
                                                                 gp_Dir(du[0], du[1], du[2])));
                double u = 0, v = 0;
                ASSERT_TRUE(occtProjection(plane, q, u, v));
                EXPECT_NEAR(r.parameters[0], u, 1e-9);
                EXPECT_NEAR(r.parameters[1], v, 1e-9);
            }
        }
    }
    // The sample reaches every kind of support.
    EXPECT_GT(faceAnswers, 0);
    EXPECT_GT(edgeAnswers, 0);
    EXPECT_GT(vertexAnswers, 0);
}

TEST(TplBVHQueryOcctPeer, CylinderLateralFace) {
    auto m = makeManager();
    const double r = 1.5, h = 2.0;
    TplShellI* shell = cylinderShell(*m, r, h);
    ASSERT_NE(shell, nullptr);
    std::vector<TplFaceI*> faces;
    ASSERT_GE(shell->getFaces(faces, nullptr), 0);
    GridFaces grid;
    ASSERT_TRUE(grid.add(*faces.front(), 24));
    ASSERT_TRUE(grid.build());
    TopoDS_Face lateral;
    const TopoDS_Shape twin = BRepPrimAPI_MakeCylinder(r, h).Shape();
    for (TopExp_Explorer e(twin, TopAbs_FACE); e.More(); e.Next()) {
        const TopoDS_Face f = TopoDS::Face(e.Current());
        if (!BRep_Tool::Surface(f)->IsKind(STANDARD_TYPE(Geom_CylindricalSurface))) continue;
        lateral = f;
    }
    ASSERT_FALSE(lateral.IsNull());
    Handle(Geom_CylindricalSurface) surface =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), r);

    std::mt19937 random(11);
    std::uniform_real_distribution<double> angle(0.0, 2 * M_PI), height(0.2, 1.8), radius(0.4, 3.0);
    for (int i = 0; i < 60; ++i) {
        const double a = angle(random), z = height(random), d = radius(random);
        const P3 q(d * std::cos(a), d * std::sin(a), z);
        SCOPED_TRACE(testing::Message() << q[0] << ", " << q[1] << ", " << q[2]);
        Results results;
        std::unique_ptr<TplBVHNearestTracerI> tracer(TplBVHFactory::createBVHNearestTracer());
        tracer->setResultContainer(&results);
        tracer->setMode(1);
        // The solver stops at the tracer's tolerance: ask for a tight one.
        ASSERT_TRUE(tracer->setTolerance(1e-10));
        tracer->setQueryPoint(q);
        ASSERT_EQ(grid.trace(*tracer, *m), eTplSuccess);
        ASSERT_EQ(results.size(), 1u);
        const Twin expected = occtDistance(lateral, q);
        EXPECT_NEAR(std::sqrt(results[0].squaredDistance), expected.distance, 0.01);
        EXPECT_EQ(results[0].cellType, eCellFace);
        double u = 0, v = 0;
        ASSERT_TRUE(occtProjection(surface, q, u, v));
        // The seam: both ends of the angle name the same point.
        double du = std::abs(results[0].parameters[0] - u);
        du = std::min(du, std::abs(du - 2 * M_PI));
        EXPECT_NEAR(du, 0.0, 1e-9);
        EXPECT_NEAR(results[0].parameters[1], v, 1e-9);
    }
}

namespace {

std::vector<P3> occtHits(const TopoDS_Shape& shape, const P3& origin, const P3& direction) {
    std::vector<P3> hits;
    BRepIntCurveSurface_Inter inter;
    for (inter.Init(shape, gp_Lin(gp_Pnt(origin[0], origin[1], origin[2]), gp_Dir(direction[0], direction[1], direction[2])),
                    1e-9);
         inter.More(); inter.Next()) {
        const gp_Pnt p = inter.Pnt();
        hits.push_back(P3(p.X(), p.Y(), p.Z()));
    }
    return hits;
}

// Every hit of one side lies within the tolerance of a hit of the other;
// the counts agree.
void expectSameHits(const std::vector<TplBVHIntersectResultS>& ours, std::vector<P3> theirs, double tolerance) {
    // Open CASCADE reports a point on a shared edge once per face: merge those.
    std::vector<P3> merged;
    for (const P3& p : theirs) {
        bool seen = false;
        for (const P3& q : merged) seen = seen || q.distance(p) <= tolerance;
        if (!seen) merged.push_back(p);
    }
    ASSERT_EQ(ours.size(), merged.size());
    for (const auto& h : ours) {
        double best = 1e300;
        for (const P3& p : merged) best = std::min(best, p.distance(P3(h.point)));
        EXPECT_LE(best, tolerance);
    }
}

} // namespace

TEST(TplBVHQueryOcctPeer, RayHitsOnCubeAndCylinder) {
    auto m = makeManager();
    TplShellI* cube = boxShell(*m);
    TplShellI* cylinder = cylinderShell(*m, 1.5, 2.0);
    ASSERT_TRUE(cube && cylinder);
    std::vector<TplFaceI*> cubeFaces, cylinderFaces;
    ASSERT_GE(cube->getFaces(cubeFaces, nullptr), 0);
    ASSERT_GE(cylinder->getFaces(cylinderFaces, nullptr), 0);
    GridFaces cubeGrid, lateralGrid;
    for (TplFaceI* f : cubeFaces) ASSERT_TRUE(cubeGrid.add(*f, 6));
    ASSERT_TRUE(lateralGrid.add(*cylinderFaces.front(), 24));
    ASSERT_TRUE(cubeGrid.build() && lateralGrid.build());
    const TopoDS_Shape cubeTwin = BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shell();
    TopoDS_Face lateral;
    for (TopExp_Explorer e(BRepPrimAPI_MakeCylinder(1.5, 2.0).Shape(), TopAbs_FACE); e.More(); e.Next())
        if (BRep_Tool::Surface(TopoDS::Face(e.Current()))->IsKind(STANDARD_TYPE(Geom_CylindricalSurface)))
            lateral = TopoDS::Face(e.Current());
    ASSERT_FALSE(lateral.IsNull());

    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(-1.0, 1.0), inner(0.1, 0.9), height(0.3, 1.7);
    for (int i = 0; i < 40; ++i) {
        // Cube: lines through an inner point in a random direction.
        const P3 through(inner(random), inner(random), inner(random));
        P3 direction(unit(random), unit(random), unit(random));
        if (direction.length() < 0.1) direction = P3(0.3, 0.2, 1.0);
        SCOPED_TRACE(testing::Message() << "line " << i);
        std::vector<TplBVHIntersectResultS> hits;
        std::unique_ptr<TplBVHIntersectTracerI> tracer(TplBVHFactory::createBVHIntersectTracer());
        tracer->setResultContainer(&hits);
        tracer->setMode(1);
        // Hits are solved to the tracer's tolerance: ask for a tight one.
        ASSERT_TRUE(tracer->setTolerance(1e-8));
        ASSERT_TRUE(tracer->setLine(through, direction, false));
        ASSERT_EQ(cubeGrid.trace(*tracer, *m), eTplSuccess);
        expectSameHits(hits, occtHits(cubeTwin, through, direction * (1.0 / direction.length())), 1e-6);

        // Cylinder: horizontal lines through the axis region meet the side twice.
        const P3 start(unit(random) * 0.5, unit(random) * 0.5, height(random));
        const double a = unit(random) * M_PI;
        const P3 across(std::cos(a), std::sin(a), 0.1 * unit(random));
        hits.clear();
        ASSERT_TRUE(tracer->setLine(start, across, false));
        ASSERT_EQ(lateralGrid.trace(*tracer, *m), eTplSuccess);
        expectSameHits(hits, occtHits(lateral, start, across * (1.0 / across.length())), 1e-6);
    }
}
