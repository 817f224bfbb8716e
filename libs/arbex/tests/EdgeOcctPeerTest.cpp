// Edge points and tangents along B-spline and circle curves, forward and
// reversed, against Open CASCADE edges built on twin curves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GCPnts_UniformAbscissa.hxx>
#include <GeomAdaptor_Curve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <TColStd_Array1OfInteger.hxx>
#include <TColStd_Array1OfReal.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <gp_Ax2.hxx>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplVertexI.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeometricFactory.h>

#include "ProbeObject.h"
#include "tessellation/TplCurveSampler.h"
#include "tessellation/TplTessellationOperator.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;

namespace {

struct Twin {
    const char* name;
    std::unique_ptr<Vectora::GeoCurveI> ours;
    Handle(Geom_Curve) theirs;
    double a, b;
};

Twin bsplineTwin() {
    const int degree = 3;
    const std::vector<double> flat = {0, 0, 0, 0, 0.3, 0.7, 1, 1, 1, 1};
    const std::vector<P3> poles = {P3(0, 0, 0), P3(1, 2, 0.5), P3(2, -1, 1), P3(3, 3, -1), P3(4, 0, 2), P3(5, 1, 0)};
    TColgp_Array1OfPnt occtPoles(1, static_cast<int>(poles.size()));
    for (std::size_t i = 0; i < poles.size(); ++i)
        occtPoles.SetValue(static_cast<int>(i) + 1, gp_Pnt(poles[i][0], poles[i][1], poles[i][2]));
    const double distinct[] = {0, 0.3, 0.7, 1};
    const int mult[] = {4, 1, 1, 4};
    TColStd_Array1OfReal knots(1, 4);
    TColStd_Array1OfInteger mults(1, 4);
    for (int i = 0; i < 4; ++i) {
        knots.SetValue(i + 1, distinct[i]);
        mults.SetValue(i + 1, mult[i]);
    }
    return {"bspline", Vectora::GeometricFactory::createGeoBSplineCurve(3, degree, false, flat, poles, false),
            new Geom_BSplineCurve(occtPoles, knots, mults, degree), 0.2, 0.9};
}

Twin circleTwin() {
    const double centre[3] = {1, 2, 3}, normal[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    gp_Ax2 axes(gp_Pnt(1, 2, 3), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    return {"circle", Vectora::GeometricFactory::createGeoCircle(centre, normal, reference, 2.5),
            new Geom_Circle(axes, 2.5), 0.4, 4.0};
}

} // namespace

TEST(EdgeOcctPeer, PointsAndTangentsForwardAndReversed) {
    auto m = makeManager();
    Twin twins[] = {bsplineTwin(), circleTwin()};
    for (Twin& twin : twins) {
        ASSERT_TRUE(twin.ours) << twin.name;
        TopoDS_Edge forward = BRepBuilderAPI_MakeEdge(twin.theirs, twin.a, twin.b).Edge();
        TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, std::move(twin.ours),
                                                           Numerix::RangeT<double>(twin.a, twin.b), eCellEdge, true);
        ASSERT_NE(edge, nullptr);
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(testing::Message() << twin.name << (reversed ? " reversed" : " forward"));
            const TopoDS_Edge occtEdge = reversed ? TopoDS::Edge(forward.Reversed()) : forward;
            if (reversed) edge->reverse(true);
            BRepAdaptor_Curve adaptor(occtEdge);
            const double first = adaptor.FirstParameter(), last = adaptor.LastParameter();
            const bool occtReversed = occtEdge.Orientation() == TopAbs_REVERSED;
            for (int k = 0; k <= 20; ++k) {
                const double t = k / 20.0;
                const double u = occtReversed ? last - t * (last - first) : first + t * (last - first);
                gp_Pnt p;
                gp_Vec d;
                adaptor.D1(u, p, d);
                if (occtReversed) d.Reverse();
                P3 point, tangent;
                ASSERT_EQ(edge->getCoordinatesOfPoint(t, point), 0);
                ASSERT_EQ(edge->getTangentOfPoint(t, tangent), 0);
                for (int c = 0; c < 3; ++c) {
                    EXPECT_NEAR(point[c], p.Coord(c + 1), 1e-12) << "t " << t;
                    EXPECT_NEAR(tangent[c], d.Coord(c + 1), 1e-12 * std::max(1.0, d.Magnitude())) << "t " << t;
                }
            }
            // The ends: start vertex at OCCT's first vertex side.
            gp_Pnt start = adaptor.Value(occtReversed ? last : first);
            P3 s;
            ASSERT_TRUE(edge->getStartVertex()->getPoint(s));
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(s[c], start.Coord(c + 1), 1e-12);
        }
    }
}

// Curve parameters by length: as many as Open CASCADE's uniform abscissa
// gives for the step L / (N - 1), at the same places along the curve.
TEST(EdgeOcctPeer, CurveTessellationMatchesUniformAbscissa) {
    Twin twins[] = {bsplineTwin(), circleTwin()};
    for (Twin& twin : twins) {
        ASSERT_TRUE(twin.ours) << twin.name;
        GeomAdaptor_Curve adaptor(twin.theirs, twin.a, twin.b);
        for (double pitch : {0.05, 0.3, 1.0, 2.5}) {
            SCOPED_TRACE(testing::Message() << twin.name << " pitch " << pitch);
            const double range[2] = {twin.a, twin.b};
            std::vector<double> t;
            ASSERT_EQ(TplTessellationOperator::tessellateCurve(*twin.ours, range, 0, 2, 1e-7, pitch, t), eTplSuccess);
            // The count rule: N = floor(L / pitch + 0.5) + 1, at least 3.
            const double length = GCPnts_AbscissaPoint::Length(adaptor, twin.a, twin.b, 1e-10);
            const std::size_t n = std::max<std::size_t>(3, static_cast<std::size_t>(std::floor(length / pitch + 0.5)) + 1);
            ASSERT_EQ(t.size(), n);
            GCPnts_UniformAbscissa uniform(adaptor, static_cast<int>(n), twin.a, twin.b, 1e-10);
            ASSERT_TRUE(uniform.IsDone());
            ASSERT_EQ(static_cast<std::size_t>(uniform.NbPoints()), t.size());
            // Our lengths are measured on a polyline within 1e-7 of the
            // curve; places along it agree to about that.
            for (std::size_t i = 0; i < t.size(); ++i) {
                P3 ours;
                ASSERT_EQ(twin.ours->evalPoint(t[i], ours), 0);
                const gp_Pnt theirs = adaptor.Value(uniform.Parameter(static_cast<int>(i) + 1));
                EXPECT_LT(ours.distance(P3(theirs.X(), theirs.Y(), theirs.Z())), 1e-4 * std::max(1.0, length)) << i;
            }
            // And the abscissa form with the step itself gives the same count.
            GCPnts_UniformAbscissa byStep(adaptor, length / static_cast<double>(n - 1), twin.a, twin.b, 1e-10);
            ASSERT_TRUE(byStep.IsDone());
            EXPECT_EQ(static_cast<std::size_t>(byStep.NbPoints()), n);
            // The tessellator's equal-pitch sampling measures its length on a
            // polyline refined only to pitch / 10, which runs short of the
            // curve: where L / pitch lies just above a half, one sample less.
            TplCurveSamplingSettingsS settings;
            settings.splitMode = 2;
            std::vector<P3> samples;
            std::vector<double> sampleT;
            ASSERT_GE(TplCurveSampler(settings).tessellateCurve(*twin.ours, range, false, pitch, samples, sampleT, false), 0);
            EXPECT_LE(sampleT.size(), n);
            EXPECT_GE(sampleT.size() + 1, n);
        }
    }
}
