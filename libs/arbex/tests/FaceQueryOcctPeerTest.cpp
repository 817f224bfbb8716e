// Nearest points on bounded faces, directly and through the object tree,
// beside Open CASCADE's shape distance and point projection on twin faces
// made from the same surfaces and uv boxes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepGProp.hxx>
#include <BRepLib.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Line.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <gp_Dir2d.hxx>
#include <gp_Pnt2d.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRep_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Vec.hxx>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplBVHNearestTracerI.h>
#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/GeoTessellatedFace.h>
#include <arbex/TplBVHObjectI.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplShellI.h>
#include <numerix/ResultPointI.h>

#include "BundleFixtures.h"
#include "OcctSurfaceTwins.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;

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

// A point at height h over the surface at (u, v), along its unit normal.
P3 above(const Handle(Geom_Surface) & s, double u, double v, double h) {
    gp_Pnt p;
    gp_Vec du, dv;
    s->D1(u, v, p, du, dv);
    const gp_Vec n = du.Crossed(dv).Normalized();
    return P3(p.X() + h * n.X(), p.Y() + h * n.Y(), p.Z() + h * n.Z());
}

int supportOf(int cellType) {
    switch (cellType) {
    case eCellFace: return BRepExtrema_IsInFace;
    case eCellEdge:
    case eCellBundledEdge: return BRepExtrema_IsOnEdge;
    default: return BRepExtrema_IsVertex;
    }
}

// The three surface kinds over the uv box [0, 1]^2; h is how far from the
// surface a point may be while its projection stays unique.
struct Kind {
    SurfaceTwin (*make)();
    double h;
};
SurfaceTwin plainBSpline() { return bsplineTwin(); }
const Kind kKinds[] = {{planeTwin, 0.5}, {cylinderTwin, 0.4}, {plainBSpline, 0.05}};

} // namespace

TEST(FaceQueryOcctPeer, NearestPointOnFaces) {
    const double tolerance = 1e-10;
    for (const Kind& kind : kKinds) {
        SurfaceTwin twin = kind.make();
        SCOPED_TRACE(twin.name);
        ManagerPtr m = makeManager();
        TplFaceI* face = boundedFaceOn(*m, std::move(twin.ours), 0.0, 1.0);
        ASSERT_NE(face, nullptr);
        const TopoDS_Face occtFace = BRepBuilderAPI_MakeFace(twin.theirs, 0.0, 1.0, 0.0, 1.0, 1e-7).Face();
        std::mt19937 random(11);
        std::uniform_real_distribution<double> inner(0.15, 0.85), height(-kind.h, kind.h), outer(-0.6, 1.6);
        for (int i = 0; i < 40; ++i) {
            // Interior: over the face, away from its boundary.
            const double u0 = inner(random), v0 = inner(random);
            const P3 q = above(twin.theirs, u0, v0, height(random));
            SCOPED_TRACE(testing::Message() << "interior " << u0 << ", " << v0);
            double uv[2] = {0, 0};
            ASSERT_EQ(TopologicalOperator::getNearestPnt(&q[0], *face, tolerance, Vectora::eParameter, uv, 30),
                      eTplSuccess);
            GeomAPI_ProjectPointOnSurf projection(gp_Pnt(q[0], q[1], q[2]), twin.theirs);
            ASSERT_TRUE(projection.IsDone() && projection.NbPoints() > 0);
            double u = 0, v = 0;
            projection.LowerDistanceParameters(u, v);
            EXPECT_NEAR(uv[0], u, 1e-9);
            EXPECT_NEAR(uv[1], v, 1e-9);
            std::unique_ptr<ResultPointI> result(createResultPoint());
            ASSERT_EQ(TopologicalOperator::getNearestPnt(q, *face, tolerance, Vectora::eParameter, *result),
                      eTplSuccess);
            double squared = 0;
            ASSERT_TRUE(result->readSquaredDistance(squared));
            EXPECT_NEAR(std::sqrt(squared), occtDistance(occtFace, q).distance, 1e-9);
        }
        for (int i = 0; i < 40; ++i) {
            // Anywhere around: the nearest point may be on the boundary.
            const double u0 = outer(random), v0 = outer(random);
            const P3 q = above(twin.theirs, u0, v0, height(random));
            SCOPED_TRACE(testing::Message() << "around " << u0 << ", " << v0);
            std::unique_ptr<ResultPointI> result(createResultPoint());
            ASSERT_EQ(TopologicalOperator::getNearestPnt(q, *face, tolerance, Vectora::eParameter, *result),
                      eTplSuccess);
            double squared = 0;
            ASSERT_TRUE(result->readSquaredDistance(squared));
            EXPECT_NEAR(std::sqrt(squared), occtDistance(occtFace, q).distance, 1e-7);
        }
    }
}

namespace {

// The edges of a shape as one compound, for the boundary distance.
TopoDS_Compound edgesOf(const TopoDS_Shape& shape) {
    TopoDS_Compound compound;
    BRep_Builder builder;
    builder.MakeCompound(compound);
    for (TopExp_Explorer e(shape, TopAbs_EDGE); e.More(); e.Next()) builder.Add(compound, e.Current());
    return compound;
}

} // namespace

// The object tree indexes the shell's faces from their own meshes: point
// queries in modes 1 (faces), 2 (boundaries) and 7 (faces, edges, vertices)
// against the distance to the twin shell and to its edges.
TEST(FaceQueryOcctPeer, ShellPointQueriesThroughUpdate) {
    struct Case {
        const char* name;
        TplShellI* (*make)(TopologicalManagerI&);
        TopoDS_Shape twin;
        P3 lo, hi;
    };
    const Case cases[] = {
        {"box", [](TopologicalManagerI& m) { return boxShell(m); }, BRepPrimAPI_MakeBox(1.0, 1.0, 1.0).Shell(),
         P3(-0.6, -0.6, -0.6), P3(1.6, 1.6, 1.6)},
        {"cylinder", [](TopologicalManagerI& m) { return cylinderShell(m, 1.5, 2.0); },
         BRepPrimAPI_MakeCylinder(1.5, 2.0).Shell(), P3(-2.2, -2.2, -0.6), P3(2.2, 2.2, 2.6)},
    };
    const double tolerance = 0.01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManagerPtr m = makeManager();
        TplShellI* shell = c.make(*m);
        ASSERT_NE(shell, nullptr);
        std::unique_ptr<TplBVHObjectI> object(TplBVHFactory::createBVHObject(*m));
        ASSERT_TRUE(object->add(*shell));
        ASSERT_EQ(object->update(), eTplSuccess);
        const TopoDS_Compound edges = edgesOf(c.twin);
        std::mt19937 random(5);
        std::uniform_real_distribution<double> x(c.lo[0], c.hi[0]), y(c.lo[1], c.hi[1]), z(c.lo[2], c.hi[2]);
        int faceSupports = 0, edgeSupports = 0;
        for (int i = 0; i < 60; ++i) {
            const P3 q(x(random), y(random), z(random));
            const Twin onShell = occtDistance(c.twin, q);
            const double toEdges = occtDistance(edges, q).distance;
            for (int mode : {1, 2, 7}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << q[0] << ", " << q[1] << ", " << q[2]);
                std::vector<TplBVHNearestResultS> results;
                std::unique_ptr<TplBVHNearestTracerI> tracer(TplBVHFactory::createBVHNearestTracer());
                tracer->setResultContainer(&results);
                tracer->setMode(mode);
                ASSERT_TRUE(tracer->setTolerance(tolerance));
                tracer->setQueryPoint(q);
                ASSERT_EQ(object->trace(*tracer), eTplSuccess);
                ASSERT_EQ(results.size(), 1u);
                const double distance = std::sqrt(results[0].squaredDistance);
                EXPECT_NEAR(distance, mode == 2 ? toEdges : onShell.distance, tolerance);
                if (mode == 1) {
                    EXPECT_EQ(results[0].cellType, eCellFace);
                }
                if (mode == 2) {
                    EXPECT_EQ(supportOf(results[0].cellType), BRepExtrema_IsOnEdge);
                }
                // Support kinds where the twin's answer is clear of the next kind.
                if (mode == 7 && onShell.support == BRepExtrema_IsInFace && toEdges > onShell.distance + 0.05) {
                    EXPECT_EQ(results[0].cellType, eCellFace);
                    ++faceSupports;
                }
                if (mode == 7 && onShell.support == BRepExtrema_IsOnEdge && toEdges < onShell.distance + 1e-9 &&
                    std::string(c.name) == "box") {
                    EXPECT_EQ(supportOf(results[0].cellType), BRepExtrema_IsOnEdge);
                    ++edgeSupports;
                }
            }
        }
        EXPECT_GT(faceSupports, 0);
        if (std::string(c.name) == "box") {
            EXPECT_GT(edgeSupports, 0);
        }
    }
}

namespace {

// A face on the surface bounded by straight uv segments through the points,
// each edge carrying its 2D line and a 3D curve built from it.
TopoDS_Face occtPolygonFace(const Handle(Geom_Surface) & surface, const std::vector<gp_Pnt2d>& uv) {
    std::vector<TopoDS_Vertex> vertices;
    for (const gp_Pnt2d& p : uv) vertices.push_back(BRepBuilderAPI_MakeVertex(surface->Value(p.X(), p.Y())).Vertex());
    BRepBuilderAPI_MakeWire wire;
    for (std::size_t i = 0; i < uv.size(); ++i) {
        const gp_Pnt2d& a = uv[i];
        const gp_Pnt2d& b = uv[(i + 1) % uv.size()];
        Handle(Geom2d_Line) line = new Geom2d_Line(a, gp_Dir2d(b.X() - a.X(), b.Y() - a.Y()));
        wire.Add(BRepBuilderAPI_MakeEdge(line, surface, vertices[i], vertices[(i + 1) % uv.size()], 0.0,
                                         a.Distance(b))
                     .Edge());
    }
    BRepBuilderAPI_MakeFace face(surface, wire.Wire(), true);
    TopoDS_Face result = face.Face();
    BRepLib::BuildCurves3d(result);
    return result;
}

// The 3D area of a face's mesh.
double meshArea(const Vectora::GeoTessellatedFace& mesh) {
    const auto& p = mesh.getPoints();
    const auto& t = mesh.getTriangles();
    double area = 0.0;
    for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
        const P3& a = p[static_cast<std::size_t>(t[i])];
        const P3& b = p[static_cast<std::size_t>(t[i + 1])];
        const P3& c = p[static_cast<std::size_t>(t[i + 2])];
        area += 0.5 * (b - a).cross(c - a).length();
    }
    return area;
}

} // namespace

// A straight uv cut from (0.3, -0.5) to (0.7, 1.5) across the uv box
// [0, 1]^2 keeps the side of the edge u = 0: the quadrilateral (0, 0),
// (0.4, 0), (0.6, 1), (0, 1). The cut's crossings with the boundary equal
// the section of the twin's boundary with the cut, and the kept face's area
// equals the twin quadrilateral's within tolerance times perimeter.
TEST(FaceTrimOcctPeer, CrossingsAndKeptArea) {
    const double tolerance = 1e-3;
    for (const Kind& kind : kKinds) {
        SurfaceTwin twin = kind.make();
        SCOPED_TRACE(twin.name);
        ManagerPtr m = makeManager();
        TplFaceI* face = boundedFaceOn(*m, std::move(twin.ours), 0.0, 1.0);
        ASSERT_NE(face, nullptr);
        std::vector<TplBoundaryI*> loops;
        ASSERT_GE(face->getBoundaries(loops), 0);
        ASSERT_EQ(loops.size(), 1u);
        std::vector<TplEdgeI*> members;
        ASSERT_GE(loops[0]->getUVEdges(members, face->getId(), nullptr), 0);
        TplEdgeI* left = nullptr;
        for (TplEdgeI* e : members) {
            Numerix::PointT<double, 2> a, b;
            ASSERT_EQ(e->getCoordinatesOfPoint(0, a), eTplSuccess);
            ASSERT_EQ(e->getCoordinatesOfPoint(1, b), eTplSuccess);
            if (std::abs(a[0]) < 1e-12 && std::abs(b[0]) < 1e-12) left = e;
        }
        ASSERT_NE(left, nullptr);
        // The cut needs its end vertices: trimming splits it.
        const double from0[2] = {0.3, -0.5}, to0[2] = {0.7, 1.5};
        TplEdgeI* cut = TopologicalFactory::createTplEdge(*m, 2, from0, to0, eCellEdge, true);
        ASSERT_NE(cut, nullptr);
        ASSERT_EQ(TopologicalOperator::trimFace(*face, *cut, left->getId(), 1e-6, nullptr), eTplSuccess);

        // Our crossings: the kept loop's ends that are no corner of the box.
        loops.clear();
        members.clear();
        ASSERT_GE(face->getBoundaries(loops), 0);
        ASSERT_EQ(loops.size(), 1u);
        ASSERT_GE(loops[0]->getUVEdges(members, face->getId(), nullptr), 0);
        std::vector<P3> crossings;
        for (TplEdgeI* e : members)
            for (int end : {0, 1}) {
                Numerix::PointT<double, 2> a;
                ASSERT_EQ(e->getCoordinatesOfPoint(end, a), eTplSuccess);
                const bool corner = (std::abs(a[0]) < 1e-9 || std::abs(a[0] - 1) < 1e-9) &&
                                    (std::abs(a[1]) < 1e-9 || std::abs(a[1] - 1) < 1e-9);
                P3 q;
                ASSERT_GE(face->evalPoint(a[0], a[1], q), 0);
                bool seen = false;
                for (const P3& c : crossings) seen = seen || c.distance(q) < 1e-9;
                if (!corner && !seen) crossings.push_back(q);
            }

        // Theirs: the full twin face's edges sectioned by the cut lifted on
        // the surface (kept to the box's neighbourhood).
        const TopoDS_Face full = BRepBuilderAPI_MakeFace(twin.theirs, 0.0, 1.0, 0.0, 1.0, 1e-7).Face();
        TopoDS_Compound boundary = edgesOf(full);
        const gp_Pnt2d from(0.4 + 0.2 * -0.1, -0.1), to(0.4 + 0.2 * 1.1, 1.1); // u = 0.4 + 0.2 v
        Handle(Geom2d_Line) line = new Geom2d_Line(from, gp_Dir2d(to.X() - from.X(), to.Y() - from.Y()));
        TopoDS_Edge lifted = BRepBuilderAPI_MakeEdge(line, twin.theirs, 0.0, from.Distance(to)).Edge();
        BRepLib::BuildCurves3d(lifted, 1e-9);
        BRepAlgoAPI_Section section(boundary, lifted);
        ASSERT_TRUE(section.IsDone());
        std::vector<gp_Pnt> theirs;
        for (TopExp_Explorer v(section.Shape(), TopAbs_VERTEX); v.More(); v.Next())
            theirs.push_back(BRep_Tool::Pnt(TopoDS::Vertex(v.Current())));
        ASSERT_EQ(theirs.size(), 2u);
        ASSERT_EQ(crossings.size(), 2u);
        for (const gp_Pnt& p : theirs) {
            double best = 1e300;
            for (const P3& q : crossings) best = std::min(best, q.distance(P3(p.X(), p.Y(), p.Z())));
            EXPECT_LT(best, 1e-6) << p.X() << ", " << p.Y() << ", " << p.Z();
        }

        const TopoDS_Face kept = occtPolygonFace(twin.theirs, {gp_Pnt2d(0, 0), gp_Pnt2d(0.4, 0), gp_Pnt2d(0.6, 1),
                                                               gp_Pnt2d(0, 1)});
        GProp_GProps area, perimeter;
        BRepGProp::SurfaceProperties(kept, area);
        BRepGProp::LinearProperties(kept, perimeter);
        std::shared_ptr<Vectora::GeoTessellatedFace> mesh = face->referTessellatedFace(tolerance).lock();
        ASSERT_NE(mesh, nullptr);
        EXPECT_NEAR(meshArea(*mesh), area.Mass(), tolerance * perimeter.Mass());
        // The mesh stays on the kept side of the cut.
        for (const auto& uv : mesh->getUVPoints()) EXPECT_LE(uv[0], 0.4 + 0.2 * uv[1] + 1e-6);

        // Uv points off the boundary: the trimmed face and its cached
        // boundary classify them as the twin's classifier does.
        std::shared_ptr<Vectora::GeoTessellatedBoundary> outline =
            face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).lock();
        ASSERT_NE(outline, nullptr);
        for (int j = 0; j <= 24; ++j)
            for (int i = 0; i <= 24; ++i) {
                const double u = -0.1 + 0.05 * i + 0.0123, v = -0.1 + 0.05 * j + 0.0071;
                const double toCut = std::abs(u - 0.4 - 0.2 * v) / std::sqrt(1.04);
                const double toBox = std::min(std::min(std::abs(u), std::abs(v)), std::abs(v - 1));
                if (std::min(toCut, toBox) < 0.01) continue;
                BRepClass_FaceClassifier classifier(kept, gp_Pnt2d(u, v), 1e-7);
                const bool theirs = classifier.State() == TopAbs_IN;
                bool inside = false;
                ASSERT_EQ(face->isInFace(Numerix::PointT<double, 2>(u, v), 1e-6, inside, nullptr, nullptr),
                          eTplSuccess);
                EXPECT_EQ(inside, theirs) << u << ", " << v;
                EXPECT_EQ(outline->isInside(Numerix::PointT<double, 2>(u, v)), theirs) << u << ", " << v;
            }
    }
}
