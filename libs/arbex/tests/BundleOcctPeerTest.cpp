// Bundled-curve points, tangents and second derivatives on a cylinder and
// a B-spline patch, with the relation running with or against its uv edge
// and the bundle reversed or not, against Open CASCADE edges built from
// twin pcurves on twin surfaces.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <Geom2dAPI_ProjectPointOnCurve.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom2d_Line.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt2d.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax3.hxx>

#include <arbex/Tpl3DPolyLineApproximatorI.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>

#include "BundleFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;

namespace {

struct Twin {
    const char* name;
    std::unique_ptr<Vectora::GeoSurfaceI> surface;
    std::unique_ptr<Vectora::GeoCurveI> pcurve;
    Handle(Geom_Surface) occtSurface;
    Handle(Geom2d_Curve) occtPcurve;
    double a, b;
};

void splitKnots(const std::vector<double>& flat, TColStd_Array1OfReal*& knots, TColStd_Array1OfInteger*& mults) {
    std::vector<double> values;
    std::vector<int> counts;
    for (double k : flat) {
        if (!values.empty() && values.back() == k)
            ++counts.back();
        else {
            values.push_back(k);
            counts.push_back(1);
        }
    }
    knots = new TColStd_Array1OfReal(1, static_cast<int>(values.size()));
    mults = new TColStd_Array1OfInteger(1, static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        knots->SetValue(static_cast<int>(i) + 1, values[i]);
        mults->SetValue(static_cast<int>(i) + 1, counts[i]);
    }
}

// A helix: a slanted uv line on a cylinder.
Twin cylinderTwin() {
    const double origin[3] = {1, -2, 0.5}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    const double uvOrigin[3] = {0.2, 0.1, 0}, uvDirection[3] = {0.8, 0.6, 0};
    Handle(Geom_Surface) surface =
        new Geom_CylindricalSurface(gp_Ax3(gp_Pnt(1, -2, 0.5), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0)), 1.5);
    Handle(Geom2d_Curve) pcurve = new Geom2d_Line(gp_Pnt2d(0.2, 0.1), gp_Dir2d(0.8, 0.6));
    return {"cylinder", Vectora::GeometricFactory::createGeoCylinder(origin, axis, reference, 1.5),
            Vectora::GeometricFactory::createGeoLine(2, uvOrigin, uvDirection), surface, pcurve, 0.5, 3.0};
}

// A bumpy cubic patch over [0, 1]^2 with a cubic B-spline pcurve.
Twin bsplineTwin() {
    const std::vector<double> flat = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    const int n = 5;
    std::vector<P3> poles;
    TColgp_Array2OfPnt occtPoles(1, n, 1, n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const P3 q(0.75 * i, 0.5 * j, 0.15 * std::sin(1.3 * i) * std::cos(0.9 * j) + 0.05 * i);
            poles.push_back(q);
            occtPoles(i + 1, j + 1) = gp_Pnt(q[0], q[1], q[2]);
        }
    TColStd_Array1OfReal* knots = nullptr;
    TColStd_Array1OfInteger* mults = nullptr;
    splitKnots(flat, knots, mults);
    Handle(Geom_Surface) surface = new Geom_BSplineSurface(occtPoles, *knots, *knots, *mults, *mults, 3, 3);

    const std::vector<P3> uvPoles = {P3(0.1, 0.2, 0), P3(0.3, 0.8, 0), P3(0.5, 0.1, 0), P3(0.7, 0.9, 0),
                                     P3(0.9, 0.4, 0)};
    TColgp_Array1OfPnt2d occtUvPoles(1, 5);
    for (int i = 0; i < 5; ++i) occtUvPoles.SetValue(i + 1, gp_Pnt2d(uvPoles[i][0], uvPoles[i][1]));
    Handle(Geom2d_Curve) pcurve = new Geom2d_BSplineCurve(occtUvPoles, *knots, *mults, 3);
    delete knots;
    delete mults;
    return {"bspline", Vectora::GeometricFactory::createGeoBSplineSurface(3, 3, false, false, flat, flat, poles, false),
            Vectora::GeometricFactory::createGeoBSplineCurve(2, 3, false, flat, uvPoles, false), surface, pcurve,
            0.1, 0.95};
}

void expectVector(const double* ours, const gp_Vec& theirs, const char* what, double t) {
    const double scale = std::max(1.0, theirs.Magnitude());
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(ours[c], theirs.Coord(c + 1), 1e-12 * scale) << what << " t " << t;
}

} // namespace

TEST(BundleOcctPeer, BundledCurveOnSurfacesForwardAndReversed) {
    Twin twins[] = {cylinderTwin(), bsplineTwin()};
    for (Twin& twin : twins) {
        ASSERT_TRUE(twin.surface && twin.pcurve) << twin.name;
        const TopoDS_Edge occtEdge = BRepBuilderAPI_MakeEdge(twin.occtPcurve, twin.occtSurface, twin.a, twin.b).Edge();
        BRepAdaptor_Curve adaptor(occtEdge);
        ASSERT_NEAR(adaptor.FirstParameter(), twin.a, 1e-15);
        ASSERT_NEAR(adaptor.LastParameter(), twin.b, 1e-15);
        auto m = makeManager();
        TplFaceI* face = faceOn(*m, std::move(twin.surface));
        TplEdgeI* uv = uvEdgeOn(*m, std::move(twin.pcurve), twin.a, twin.b);
        ASSERT_TRUE(face && uv);
        for (int uvSense : {0, 1})
            for (int relation : {0, 1})
                for (int sense : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << twin.name << " uv sense " << uvSense << " relation "
                                                    << relation << " bundle sense " << sense);
                    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
                    ASSERT_NE(bundle, nullptr);
                    ASSERT_TRUE(uv->setDirection(static_cast<Numerix::EDirection>(uvSense), true));
                    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*uv, *face,
                                                                static_cast<Numerix::EDirection>(relation), true),
                              0);
                    ASSERT_TRUE(bundle->setDirection(static_cast<Numerix::EDirection>(sense), true));
                    const bool mirrored = relation != uvSense;
                    // The OCCT edge reversed is the same walk as a mirrored
                    // relation or a reversed bundle, not both.
                    const bool reversed = mirrored != (sense == 1);
                    const Vectora::GeoCurveI* curve = bundle->getCurve()->getGeometry();
                    ASSERT_NE(curve, nullptr);
                    for (int k = 0; k <= 20; ++k) {
                        const double x = k / 20.0;
                        const double u = reversed ? twin.b - x * (twin.b - twin.a) : twin.a + x * (twin.b - twin.a);
                        gp_Pnt p;
                        gp_Vec d1, d2;
                        adaptor.D2(u, p, d1, d2);
                        if (reversed) d1.Reverse();
                        P3 point, tangent;
                        ASSERT_EQ(bundle->getCoordinatesOfPoint(x, point), 0);
                        ASSERT_EQ(bundle->getTangentOfPoint(x, tangent), 0);
                        expectVector(point.data(), gp_Vec(p.XYZ()), "point", x);
                        expectVector(tangent.data(), d1, "tangent", x);

                        // The curve at its own parameter t: the uv edge's
                        // parameter, mirrored within [a, b] for a relation
                        // against the uv edge; the second derivative keeps
                        // its sign.
                        const double t = twin.a + x * (twin.b - twin.a);
                        const double s = mirrored ? twin.b - (t - twin.a) : t;
                        adaptor.D2(s, p, d1, d2);
                        if (mirrored) d1.Reverse();
                        double cp[3], cd1[3], cd2[3];
                        ASSERT_EQ(curve->evalPoint(t, cp), 0);
                        ASSERT_EQ(curve->evalDeriv1(t, cd1, -1), 0);
                        ASSERT_EQ(curve->evalDeriv2(t, cd2, -1), 0);
                        expectVector(cp, gp_Vec(p.XYZ()), "curve point", t);
                        expectVector(cd1, d1, "curve first derivative", t);
                        expectVector(cd2, d2, "curve second derivative", t);
                    }
                }
    }
}

// The 3D polyline of a uv edge lies on Open CASCADE's edge on the twin
// surface: its points are the twin surface's points of its uv points, those
// lie on the twin pcurve, and the twin edge stays within the tolerance of
// the polyline.
TEST(BundleOcctPeer, SurfacePolyLineFollowsTheEdgeOnSurface) {
    Twin twins[] = {cylinderTwin(), bsplineTwin()};
    for (Twin& twin : twins) {
        SCOPED_TRACE(twin.name);
        ASSERT_TRUE(twin.surface && twin.pcurve);
        const TopoDS_Edge occtEdge = BRepBuilderAPI_MakeEdge(twin.occtPcurve, twin.occtSurface, twin.a, twin.b).Edge();
        BRepAdaptor_Curve adaptor(occtEdge);
        auto m = makeManager();
        TplEdgeI* uvEdge = uvEdgeOn(*m, std::move(twin.pcurve), twin.a, twin.b);
        ASSERT_NE(uvEdge, nullptr);
        const double tolerance = 1e-3;
        std::unique_ptr<Tpl3DPolyLineApproximatorI> a(Tpl3DPolyLineApproximatorI::create3DPolyLineApproximator());
        ASSERT_TRUE(a->setTolerance(tolerance));
        std::vector<P3> points, uvs;
        ASSERT_EQ(a->approximateEdge(*uvEdge, *twin.surface, points, &uvs, false), 0);
        ASSERT_GT(points.size(), 8u);
        for (std::size_t k = 0; k < points.size(); ++k) {
            const gp_Pnt q = twin.occtSurface->Value(uvs[k][0], uvs[k][1]);
            EXPECT_LT(points[k].distance(P3(q.X(), q.Y(), q.Z())), 1e-12) << k;
            Geom2dAPI_ProjectPointOnCurve onPcurve(gp_Pnt2d(uvs[k][0], uvs[k][1]), twin.occtPcurve);
            ASSERT_GT(onPcurve.NbPoints(), 0);
            EXPECT_LT(onPcurve.LowerDistance(), 1e-9) << k;
        }
        EXPECT_LT(points.front().distance(P3(adaptor.Value(twin.a).X(), adaptor.Value(twin.a).Y(),
                                            adaptor.Value(twin.a).Z())),
                  1e-12);
        double worst = 0.0;
        for (int i = 0; i <= 2000; ++i) {
            const gp_Pnt c = adaptor.Value(twin.a + (twin.b - twin.a) * i / 2000.0);
            const P3 p(c.X(), c.Y(), c.Z());
            double nearest = 1e300;
            for (std::size_t k = 0; k + 1 < points.size(); ++k) {
                const P3 d = points[k + 1] - points[k];
                const double s = std::clamp((p - points[k]).dot(d) / d.dot(d), 0.0, 1.0);
                nearest = std::min(nearest, p.distance(points[k] + d * s));
            }
            worst = std::max(worst, nearest);
        }
        EXPECT_LE(worst, 1.5 * tolerance);
    }
}
