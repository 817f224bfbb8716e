// Point location on faces against Open CASCADE twins: a plane face with
// holes, a cylinder patch with a hole and a B-spline patch whose hole is
// bounded by B-spline pcurves. Off the boundary (beyond twice the
// tolerance) the answers equal BRepClass_FaceClassifier; nearer points
// name a uv edge that passes within that band.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <iostream>
#include <sstream>
#include <string>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRep_Tool.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepClass_FaceClassifier.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Plane.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Face.hxx>
#include <gp_Ax3.hxx>
#include <gp_Pln.hxx>

#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeometricFactory.h>

#include <arbex/TplTessellatorI.h>

#include "FaceFixtures.h"
#include "TessellationOcctPeer.h"
#include "TessellationMeshChecks.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;
using Vectora::GeometricFactory;

namespace {

constexpr double kTolerance = 1e-3;  // the isInFace tolerance, also the manager's coarse one

// Our face and its Open CASCADE twin, built side by side from the same
// surface and the same uv curves.
class TwinBuilder {
public:
    TwinBuilder(std::unique_ptr<Vectora::GeoSurfaceI> ours, Handle(Geom_Surface) theirs)
        : m_manager(makeManager(kTolerance / 10)), m_ours(std::move(ours)), m_theirs(theirs) {}

    void startLoop() {
        m_edges.emplace_back();
        m_wires.emplace_back();
    }

    void segment(UV a, UV b) {
        Handle(Geom2d_TrimmedCurve) c = GCE2d_MakeSegment(gp_Pnt2d(a[0], a[1]), gp_Pnt2d(b[0], b[1])).Value();
        add(uvSegment(*m_manager, a, b), c, c->FirstParameter(), c->LastParameter());
    }

    // A clamped B-spline pcurve over its whole knot range.
    void bspline(int degree, const std::vector<double>& distinct, const std::vector<int>& mults,
                 const std::vector<UV>& poles) {
        std::vector<double> flat;
        TColStd_Array1OfReal knots(1, static_cast<int>(distinct.size()));
        TColStd_Array1OfInteger multiplicities(1, static_cast<int>(distinct.size()));
        for (std::size_t i = 0; i < distinct.size(); ++i) {
            flat.insert(flat.end(), static_cast<std::size_t>(mults[i]), distinct[i]);
            knots.SetValue(static_cast<int>(i) + 1, distinct[i]);
            multiplicities.SetValue(static_cast<int>(i) + 1, mults[i]);
        }
        std::vector<P3> ourPoles;
        TColgp_Array1OfPnt2d theirPoles(1, static_cast<int>(poles.size()));
        for (std::size_t i = 0; i < poles.size(); ++i) {
            ourPoles.push_back(P3(poles[i][0], poles[i][1], 0));
            theirPoles.SetValue(static_cast<int>(i) + 1, gp_Pnt2d(poles[i][0], poles[i][1]));
        }
        auto curve = GeometricFactory::createGeoBSplineCurve(2, degree, false, flat, ourPoles, false);
        ASSERT_TRUE(curve);
        TplEdgeI* edge = TopologicalFactory::createTplEdge(
            *m_manager, std::unique_ptr<Vectora::GeoCurveI>(std::move(curve)),
            Numerix::RangeT<double>(distinct.front(), distinct.back()), eCellEdge, true);
        add(edge, new Geom2d_BSplineCurve(theirPoles, knots, multiplicities, degree), distinct.front(),
            distinct.back());
    }

    struct Twin {
        ManagerPtr manager;
        TplFaceI* ours = nullptr;
        TopoDS_Face theirs;
        // In the order of the face's uv-edge list.
        std::vector<Handle(Geom2d_Curve)> curves;
        std::vector<double> firsts, lasts;
    };

    Twin build() {
        Twin twin;
        std::vector<std::vector<Numerix::EDirection>> directions;
        for (const auto& loop : m_edges) directions.emplace_back(loop.size(), Numerix::eForward);
        twin.ours = TopologicalFactory::createTplFace(*m_manager, std::move(m_ours), m_edges, directions,
                                                      eFaceSideTop);
        BRepBuilderAPI_MakeFace maker(m_theirs, m_wires[0].Wire(), Standard_True);
        for (std::size_t i = 1; i < m_wires.size(); ++i) maker.Add(m_wires[i].Wire());
        twin.theirs = maker.Face();
        twin.curves = m_curves;
        twin.firsts = m_firsts;
        twin.lasts = m_lasts;
        twin.manager = std::move(m_manager);
        return twin;
    }

private:
    void add(TplEdgeI* edge, Handle(Geom2d_Curve) curve, double first, double last) {
        ASSERT_TRUE(edge);
        m_edges.back().push_back(edge);
        m_wires.back().Add(BRepBuilderAPI_MakeEdge(curve, m_theirs, first, last).Edge());
        m_curves.push_back(curve);
        m_firsts.push_back(first);
        m_lasts.push_back(last);
    }

    ManagerPtr m_manager;
    std::unique_ptr<Vectora::GeoSurfaceI> m_ours;
    Handle(Geom_Surface) m_theirs;
    std::vector<std::vector<TplEdgeI*>> m_edges;
    std::vector<BRepBuilderAPI_MakeWire> m_wires;
    std::vector<Handle(Geom2d_Curve)> m_curves;
    std::vector<double> m_firsts, m_lasts;
};

// The point of the curve nearest to p in the parameter plane.
gp_Pnt2d nearestOn(const Handle(Geom2d_Curve)& curve, double first, double last, const gp_Pnt2d& p) {
    gp_Pnt2d best = curve->Value(first);
    if (p.Distance(curve->Value(last)) < p.Distance(best)) best = curve->Value(last);
    Geom2dAPI_ProjectPointOnCurve projection(p, curve, first, last);
    if (projection.NbPoints() > 0 && projection.LowerDistance() < p.Distance(best))
        best = projection.NearestPoint();
    return best;
}

double distanceTo(const Handle(Geom2d_Curve)& curve, double first, double last, const gp_Pnt2d& p) {
    return p.Distance(nearestOn(curve, first, last, p));
}

// Surfaces evaluate alike on a grid of the box.
void expectSameSurface(const Vectora::GeoSurfaceFunctionI& ours, const Handle(Geom_Surface)& theirs, Box2 box) {
    for (int i = 0; i <= 6; ++i) {
        for (int j = 0; j <= 6; ++j) {
            const double u = box.getMin()[0] + (box.getMax()[0] - box.getMin()[0]) * i / 6.0;
            const double v = box.getMin()[1] + (box.getMax()[1] - box.getMin()[1]) * j / 6.0;
            double p[3];
            ASSERT_EQ(ours.evalPoint(u, v, p), 0);
            const gp_Pnt q = theirs->Value(u, v);
            EXPECT_NEAR(p[0], q.X(), 1e-12);
            EXPECT_NEAR(p[1], q.Y(), 1e-12);
            EXPECT_NEAR(p[2], q.Z(), 1e-12);
        }
    }
}

void compareLocation(TwinBuilder::Twin& twin, Box2 box, unsigned seed) {
    ASSERT_TRUE(twin.ours);
    ASSERT_FALSE(twin.theirs.IsNull());
    expectSameSurface(*twin.ours, BRep_Tool::Surface(twin.theirs), box);
    std::vector<TplEdgeI*> uvEdges;
    ASSERT_TRUE(twin.ours->referTessellatedBoundary(nullptr, nullptr, &uvEdges, nullptr, nullptr, nullptr).lock());
    ASSERT_EQ(uvEdges.size(), twin.curves.size());

    std::mt19937 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const double margin = 0.1 * (box.getMax()[0] - box.getMin()[0]);
    int compared = 0, near = 0, named = 0;
    std::ostringstream mismatches;
    int mismatchCount = 0;
    for (int k = 0; k < 10000; ++k) {
        gp_Pnt2d p;
        if (k % 3 == 0) {
            // Close to a boundary curve, on either side.
            const std::size_t c = static_cast<std::size_t>(random() % twin.curves.size());
            const double t = twin.firsts[c] + unit(random) * (twin.lasts[c] - twin.firsts[c]);
            gp_Pnt2d on;
            gp_Vec2d d;
            twin.curves[c]->D1(t, on, d);
            const gp_Vec2d normal = d.Magnitude() > 0 ? gp_Vec2d(-d.Y(), d.X()) / d.Magnitude() : gp_Vec2d(1, 0);
            p = on.Translated(normal * ((unit(random) * 2 - 1) * 5 * kTolerance));
        } else {
            p = gp_Pnt2d(box.getMin()[0] - margin + unit(random) * (box.getMax()[0] - box.getMin()[0] + 2 * margin),
                         box.getMin()[1] - margin + unit(random) * (box.getMax()[1] - box.getMin()[1] + 2 * margin));
        }
        double distance = std::numeric_limits<double>::max();
        for (std::size_t c = 0; c < twin.curves.size(); ++c)
            distance = std::min(distance, distanceTo(twin.curves[c], twin.firsts[c], twin.lasts[c], p));

        bool inside = false;
        int index = -1;
        double parameter = 0;
        ASSERT_EQ(twin.ours->isInFace(UV(p.X(), p.Y()), kTolerance, inside, &index, &parameter), eTplSuccess);
        if (distance > 2 * kTolerance) {
            ++compared;
            const BRepClass_FaceClassifier classifier(twin.theirs, p, 1e-9);
            if (inside != (classifier.State() == TopAbs_IN) && ++mismatchCount <= 5)
                mismatches << " (" << p.X() << ", " << p.Y() << ") ours " << inside << " theirs "
                           << classifier.State() << ";";
            continue;
        }
        ++near;
        if (distance < kTolerance / 2) {
            EXPECT_TRUE(inside) << p.X() << ", " << p.Y();
            EXPECT_GE(index, 0) << p.X() << ", " << p.Y();
        }
        if (index >= 0) {
            ++named;
            const std::size_t c = static_cast<std::size_t>(index);
            EXPECT_LE(distanceTo(twin.curves[c], twin.firsts[c], twin.lasts[c], p), 2 * kTolerance + 1e-12);
            // The parameter names the edge's point nearest in space: no
            // farther than the nearest point in the parameter plane, up to
            // the search's step limit of a hundredth of the tolerance.
            const Handle(Geom_Surface) surface = BRep_Tool::Surface(twin.theirs);
            const gp_Pnt at = surface->Value(p.X(), p.Y());
            const gp_Pnt2d ours = twin.curves[c]->Value(parameter);
            const gp_Pnt2d theirs = nearestOn(twin.curves[c], twin.firsts[c], twin.lasts[c], p);
            EXPECT_LE(at.Distance(surface->Value(ours.X(), ours.Y())),
                      at.Distance(surface->Value(theirs.X(), theirs.Y())) + kTolerance / 100);
        }
    }
    EXPECT_EQ(mismatchCount, 0) << mismatches.str();
    EXPECT_GT(compared, 5000);
    EXPECT_GT(near, 100);
    EXPECT_GT(named, 50);
}

} // namespace

namespace {

TwinBuilder::Twin planeTwin() {
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, u[3] = {1, 0, 0};
    TwinBuilder b(GeometricFactory::createGeoPlane(origin, normal, u), new Geom_Plane(gp_Pln(gp::XOY())));
    const std::vector<UV> outer{{0, 0}, {4, 0}, {4, 3}, {2, 4}, {0, 3}};
    const std::vector<UV> square{{0.5, 0.5}, {0.5, 1.5}, {1.5, 1.5}, {1.5, 0.5}};  // holes run clockwise
    const std::vector<UV> triangle{{2.5, 1}, {3, 2.5}, {3.5, 1}};
    for (const auto* loop : {&outer, &square, &triangle}) {
        b.startLoop();
        for (std::size_t i = 0; i < loop->size(); ++i) b.segment((*loop)[i], (*loop)[(i + 1) % loop->size()]);
    }
    return b.build();
}

TwinBuilder::Twin cylinderTwin() {
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
    TwinBuilder b(GeometricFactory::createGeoCylinder(origin, axis, ref, 1.0),
                  new Geom_CylindricalSurface(gp_Ax3(gp::Origin(), gp::DZ(), gp::DX()), 1.0));
    b.startLoop();
    const std::vector<UV> outer{{0.2, 0}, {2.8, 0}, {2.8, 2}, {0.2, 2}};
    for (std::size_t i = 0; i < 4; ++i) b.segment(outer[i], outer[(i + 1) % 4]);
    b.startLoop();
    const std::vector<UV> hole{{1.0, 0.5}, {1.0, 1.2}, {1.6, 1.2}, {1.6, 0.5}};
    for (std::size_t i = 0; i < 4; ++i) b.segment(hole[i], hole[(i + 1) % 4]);
    return b.build();
}

TwinBuilder::Twin bsplineTwin() {
    // A bicubic patch over [0, 1]^2 with x = u, y = v and a gentle bump.
    const int n = 4;
    const std::vector<double> flat{0, 0, 0, 0, 1, 1, 1, 1};
    std::vector<P3> poles;
    TColgp_Array2OfPnt theirPoles(1, n, 1, n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            const double z = (i == 1 || i == 2) && (j == 1 || j == 2) ? 0.2 : (i + j == 3 ? -0.1 : 0.0);
            poles.push_back(P3(i / 3.0, j / 3.0, z));
            theirPoles.SetValue(i + 1, j + 1, gp_Pnt(i / 3.0, j / 3.0, z));
        }
    }
    TColStd_Array1OfReal knots(1, 2);
    knots.SetValue(1, 0);
    knots.SetValue(2, 1);
    TColStd_Array1OfInteger mults(1, 2);
    mults.SetValue(1, 4);
    mults.SetValue(2, 4);
    TwinBuilder b(GeometricFactory::createGeoBSplineSurface(3, 3, false, false, flat, flat, poles, false),
                  new Geom_BSplineSurface(theirPoles, knots, knots, mults, mults, 3, 3));
    // Outer loop: a wavy B-spline bottom and straight sides.
    b.startLoop();
    b.bspline(3, {0, 0.5, 1}, {4, 1, 4}, {{0.05, 0.05}, {0.3, 0.0}, {0.5, 0.15}, {0.7, 0.0}, {0.95, 0.05}});
    b.segment({0.95, 0.05}, {0.95, 0.95});
    b.segment({0.95, 0.95}, {0.05, 0.95});
    b.segment({0.05, 0.95}, {0.05, 0.05});
    // A lens-shaped hole of two cubic pcurves, clockwise.
    b.startLoop();
    b.bspline(3, {0, 1}, {4, 4}, {{0.3, 0.5}, {0.4, 0.7}, {0.6, 0.7}, {0.7, 0.5}});
    b.bspline(3, {0, 1}, {4, 4}, {{0.7, 0.5}, {0.6, 0.3}, {0.4, 0.3}, {0.3, 0.5}});
    return b.build();
}

} // namespace

TEST(FaceOcctPeer, PlaneFaceWithHoles) {
    auto twin = planeTwin();
    compareLocation(twin, Box2({0, 0}, {4, 4}), 11);
}

TEST(FaceOcctPeer, CylinderPatchWithHole) {
    auto twin = cylinderTwin();
    compareLocation(twin, Box2({0.2, 0}, {2.8, 2}), 12);
}

TEST(FaceOcctPeer, BSplinePatchWithBSplinePCurves) {
    auto twin = bsplineTwin();
    compareLocation(twin, Box2({0, 0}, {1, 1}), 13);
}

// Face meshes of the tessellator beside the incremental mesher's at the
// same deflection: deviation from the surface measured alike at triangle
// centroids and edge midpoints, and area against the exact one.
TEST(FaceOcctPeer, TessellatedFacesBesideIncrementalMesh) {
    const struct {
        const char* name;
        TwinBuilder::Twin (*build)();
    } cases[] = {{"plane with holes", &planeTwin}, {"cylinder with hole", &cylinderTwin},
                 {"bspline with lens hole", &bsplineTwin}};
    for (const auto& c : cases) {
        for (double d : {0.01, 0.002}) {
            SCOPED_TRACE(std::string(c.name) + " " + std::to_string(d));
            auto twin = c.build();
            ASSERT_TRUE(twin.ours);
            auto tessellator = TplTessellatorI::create();
            tessellator->setFaceTolerance(d);
            tessellator->setEdgeTolerance(d);
            tessellator->setPointTolerance(d * 0.1);
            std::vector<P3> points;
            std::vector<Numerix::PointT<double, 2>> uv;
            std::vector<Numerix::PolygonT<int, 3>> triangles;
            const int status = tessellator->execute(*twin.ours, points, uv, triangles, nullptr, nullptr, false);
            ASSERT_GE(status, 0);
            EXPECT_TRUE(allTrianglesProper(points, triangles));
            const PeerMeshReport report = comparePeerMeshes(twin.theirs, points, triangles, d);
            std::cout << "[ tessellate ] " << c.name << " d=" << d << " triangles ours " << report.ourTriangles
                      << " theirs " << report.theirTriangles << ", deviation ours " << report.ourDeviation
                      << " theirs " << report.theirDeviation << ", area error ours " << report.ourAreaError
                      << " theirs " << report.theirAreaError << '\n';
            // The grid bounds the deviation along its iso-lines only; between
            // them a curved patch may leave the surface somewhat farther.
            EXPECT_LE(report.ourDeviation, 3.0 * d);
            EXPECT_LE(report.ourAreaError, d * report.exactArea);
        }
    }
}
