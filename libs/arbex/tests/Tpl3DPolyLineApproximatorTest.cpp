// uv segments, uv polylines, uv edges and face loops as 3D polylines on
// their surfaces.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <arbex/Tpl3DPolyLineApproximatorI.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

#include "BundleFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;
using Vectora::GeometricFactory;

namespace {

using Approximator = std::unique_ptr<Tpl3DPolyLineApproximatorI>;

Approximator make(double tolerance = 0.01) {
    Approximator a(Tpl3DPolyLineApproximatorI::create3DPolyLineApproximator());
    if (a) a->setTolerance(tolerance);
    return a;
}

std::unique_ptr<Facetta::PolyLineI> polyline(int dimension, const std::vector<P2>& points = {}, bool closed = false) {
    const double tolerance[2] = {1e-14, 1e-8};
    std::unique_ptr<Facetta::PolyLineI> line(Facetta::PolyLineFactory::createPolyLine(tolerance, dimension));
    for (const P2& p : points) {
        const double xyz[3] = {p[0], p[1], 0.0};
        line->addPoint(xyz, false);
    }
    if (closed) line->close();
    return line;
}

std::vector<P3> pointsOf(const Facetta::PolyLineI& line) {
    std::vector<P3> points;
    line.getPoints(points, false, false);
    return points;
}

// Radius 2 about the z axis through the origin: u the angle, v the height.
std::unique_ptr<Vectora::GeoSurfaceI> cylinder() {
    const double origin[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    return GeometricFactory::createGeoCylinder(origin, axis, reference, 2.0);
}

// Every segment's midpoint on the surface (in uv) lies within the tolerance
// of the chord midpoint, and every point is the surface's point of its uv.
void expectWithin(const Vectora::GeoSurfaceFunctionI& surface, const std::vector<P3>& points,
                  const std::vector<P3>& uvs, double tolerance) {
    ASSERT_EQ(points.size(), uvs.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        P3 p;
        ASSERT_EQ(surface.evalPoint(uvs[k][0], uvs[k][1], p), 0);
        EXPECT_LT(p.distance(points[k]), 1e-12) << k;
        EXPECT_EQ(uvs[k][2], 0.0);
    }
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const P3 uv = (uvs[k] + uvs[k + 1]) * 0.5;
        P3 q;
        ASSERT_EQ(surface.evalPoint(uv[0], uv[1], q), 0);
        EXPECT_LE(q.distance((points[k] + points[k + 1]) * 0.5), tolerance * 1.0000001) << k;
    }
}

} // namespace

TEST(Tpl3DPolyLineApproximator, SettingsAndSegments) {
    Approximator a(Tpl3DPolyLineApproximatorI::create3DPolyLineApproximator());
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->setMaximumPasses(0));
    EXPECT_FALSE(a->setTolerance(0));
    EXPECT_FALSE(a->setTolerance(-1));
    EXPECT_FALSE(a->setTolerance(std::nan("")));
    EXPECT_TRUE(a->setMaximumPasses(3));
    EXPECT_TRUE(a->setTolerance(0.001));

    // A straight segment on a plane stays two points.
    auto plane = xyPlane();
    std::vector<P3> points, uvs;
    ASSERT_EQ(a->approximateUVSegment(P2(0, 0), P2(3, 1), *plane, points, &uvs), 0);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(uvs[1], P3(3, 1, 0));
    // Around a cylinder: three passes at most double the segments thrice.
    auto surface = cylinder();
    ASSERT_EQ(a->approximateUVSegment(P2(0, 0), P2(M_PI, 1), *surface, points, &uvs), 0);
    EXPECT_EQ(points.size(), 9u);
    // Without a pass limit the tolerance is met.
    ASSERT_TRUE(a->setMaximumPasses(100));
    ASSERT_EQ(a->approximateUVSegment(P2(0, 0), P2(M_PI, 1), *surface, points, &uvs), 0);
    EXPECT_GT(points.size(), 9u);
    expectWithin(*surface, points, uvs, 0.001);
    // Refinement that cannot reach the tolerance stops at a million points.
    ASSERT_TRUE(a->setTolerance(1e-300));
    EXPECT_EQ(a->approximateUVSegment(P2(0, 0), P2(M_PI, 1), *surface, points, nullptr), 4);
    EXPECT_GE(points.size(), 1000000u);
    EXPECT_LT(points.size(), 2100000u);
}

TEST(Tpl3DPolyLineApproximator, PolyLines) {
    auto a = make(0.01);
    auto plane = xyPlane();
    const std::vector<P2> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

    // A closed four-point loop: five vector points, the last the first; the
    // polyline outputs closed with four points.
    auto closed = polyline(2, square, true);
    ASSERT_TRUE(closed->isClosed());
    std::vector<P3> points, uvs;
    ASSERT_EQ(a->approximatePolyLine(*closed, *plane, points, &uvs), 0);
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(points.back(), points.front());
    auto out = polyline(3), uvOut = polyline(2);
    ASSERT_EQ(a->approximatePolyLine(*closed, *plane, *out, uvOut.get()), 0);
    EXPECT_TRUE(out->isClosed());
    EXPECT_EQ(out->getNumberOfPoints(), 4);
    EXPECT_TRUE(uvOut->isClosed());
    EXPECT_EQ(uvOut->getNumberOfPoints(), 4);

    // Open, but its ends meet within the tolerance: closed, the last point
    // left out.
    auto nearlyClosed = polyline(2, {{0, 0}, {1, 0}, {1, 1}, {0, 0.005}});
    ASSERT_EQ(a->approximatePolyLine(*nearlyClosed, *plane, *out, nullptr), 0);
    EXPECT_TRUE(out->isClosed());
    EXPECT_EQ(out->getNumberOfPoints(), 3);
    // Open: every point, outputs emptied first.
    auto open = polyline(2, {{0, 0}, {1, 0}, {1, 1}});
    ASSERT_EQ(a->approximatePolyLine(*open, *plane, *out, uvOut.get()), 0);
    EXPECT_FALSE(out->isClosed());
    EXPECT_EQ(pointsOf(*out), (std::vector<P3>{P3(0, 0, 0), P3(1, 0, 0), P3(1, 1, 0)}));
    EXPECT_EQ(uvOut->getNumberOfPoints(), 3);

    // On a cylinder the segments are refined to the tolerance.
    auto surface = cylinder();
    auto arc = polyline(2, {{0, 0}, {2, 0.5}, {3, 2}});
    ASSERT_EQ(a->approximatePolyLine(*arc, *surface, points, &uvs), 0);
    EXPECT_GT(points.size(), 10u);
    expectWithin(*surface, points, uvs, 0.01);

    // Refusals.
    auto single = polyline(2, {{0, 0}});
    EXPECT_EQ(a->approximatePolyLine(*single, *plane, points, nullptr), -50);
    auto spatial = polyline(3, {{0, 0}, {1, 1}});
    EXPECT_EQ(a->approximatePolyLine(*spatial, *plane, points, nullptr), -3);
    auto wrong = polyline(2);
    EXPECT_EQ(a->approximatePolyLine(*open, *plane, *wrong, nullptr), -3);
    EXPECT_EQ(a->approximatePolyLine(*open, *plane, *out, out.get()), -3);
}

TEST(Tpl3DPolyLineApproximator, Edges) {
    auto m = makeManager();
    auto a = make(0.005);
    auto surface = cylinder();
    TplEdgeI* edge = uvSegment(*m, 0.5, 0.0, 2.5, 1.5);
    ASSERT_NE(edge, nullptr);
    Numerix::RangeT<double> range;
    ASSERT_TRUE(edge->getParameterArea(range));
    P3 uvStart, uvEnd;
    ASSERT_GE(edge->evalPoint(range.getLower(), uvStart), 0);
    ASSERT_GE(edge->evalPoint(range.getUpper(), uvEnd), 0);

    std::vector<P3> points, uvs;
    ASSERT_EQ(a->approximateEdge(*edge, *surface, points, &uvs, true), 0);
    EXPECT_GT(points.size(), 3u);
    expectWithin(*surface, points, uvs, 0.005);
    EXPECT_EQ(uvs.front(), uvStart);

    // Following a set sense: the 3D polyline starts at the range end and the
    // uv polyline ends at the start's uv point; without following, forward.
    edge->setDirection(Numerix::eBackward, true);
    auto out = polyline(3), uvOut = polyline(2);
    ASSERT_EQ(a->approximateEdge(*edge, *surface, *out, uvOut.get(), true), 0);
    const std::vector<P3> reversed = pointsOf(*out), reversedUV = pointsOf(*uvOut);
    P3 end3;
    ASSERT_EQ(surface->evalPoint(uvEnd[0], uvEnd[1], end3), 0);
    EXPECT_LT(reversed.front().distance(end3), 1e-12);
    EXPECT_LT(reversedUV.back().distance(uvStart), 1e-12);
    EXPECT_EQ(reversed.size(), points.size());
    ASSERT_EQ(a->approximateEdge(*edge, *surface, points, &uvs, false), 0);
    EXPECT_EQ(uvs.front(), uvStart);

    // A full circle in uv on a plane is a closed curve: closed polylines.
    auto plane = xyPlane();
    const double centre[2] = {0, 0}, reference[2] = {1, 0};
    TplEdgeI* circle =
        uvEdgeOn(*m, std::unique_ptr<Vectora::GeoCurveI>(GeometricFactory::createGeoCircle(centre, reference, 1.0)), 0.0, 2 * M_PI);
    ASSERT_NE(circle, nullptr);
    ASSERT_EQ(a->approximateEdge(*circle, *plane, *out, uvOut.get(), false), 0);
    EXPECT_TRUE(out->isClosed());
    EXPECT_TRUE(uvOut->isClosed());
    EXPECT_EQ(out->getNumberOfPoints(), uvOut->getNumberOfPoints());

    // Refusals: a 3D curve, no curve, wrong output dimensions.
    const double s[3] = {0, 0, 0}, e[3] = {1, 1, 1};
    TplEdgeI* spatial = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, false);
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    EXPECT_EQ(a->approximateEdge(*spatial, *plane, points, nullptr, false), -3);
    EXPECT_EQ(a->approximateEdge(*bare, *plane, points, nullptr, false), -103);
    EXPECT_EQ(a->approximateEdge(*edge, *plane, *uvOut, nullptr, false), -3);
    EXPECT_EQ(a->approximateEdge(*edge, *plane, *out, out.get(), false), -3);
}

TEST(Tpl3DPolyLineApproximator, FaceLoops) {
    auto m = makeManager();
    auto a = make(0.01);
    // A cylinder face over [0, pi] x [0, 2]: its loop of four bundled edges,
    // two of them half circles.
    TplFaceI* face = TopologicalFactory::createTplFace(*m, cylinder(),
                                                       Numerix::AABBT<double, 2>(P2(0, 0), P2(M_PI, 2)), eFaceSideTop);
    ASSERT_NE(face, nullptr);
    std::vector<TplBoundaryI*> loops;
    ASSERT_GE(face->getBoundaries(loops), 0);
    ASSERT_EQ(loops.size(), 1u);
    std::vector<TplEdgeI*> uvEdges;
    ASSERT_GE(loops[0]->getUVEdges(uvEdges, face->getId(), nullptr), 0);
    ASSERT_EQ(uvEdges.size(), 4u);

    for (bool followSense : {true, false}) {
        SCOPED_TRACE(followSense);
        std::vector<P3> points, uvs;
        ASSERT_EQ(a->approximateBoundary(*loops[0], *face, points, &uvs, followSense), 0);
        // Each edge's own polyline, joined at shared corners once.
        std::size_t separate = 0;
        for (TplEdgeI* uv : uvEdges) {
            std::vector<P3> own;
            ASSERT_EQ(a->approximateEdge(*uv, *face->getSurface()->getGeometry(), own, nullptr, false), 0);
            separate += own.size();
        }
        if (followSense) {
            EXPECT_EQ(points.size(), separate - 3);
            // The loop's start point at both ends, no repeated point inside.
            EXPECT_LT(points.front().distance(points.back()), 1e-12);
            for (std::size_t k = 0; k + 1 < points.size(); ++k) EXPECT_GT(points[k].distance(points[k + 1]), 1e-9);
            expectWithin(*face->getSurface()->getGeometry(), points, uvs, 0.01);
        }
        for (const P3& p : points) EXPECT_NEAR(std::hypot(p[0], p[1]), 2.0, 1e-12);
    }

    // A face without surface: the loop has no uv edges on it.
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);
    std::vector<P3> points;
    EXPECT_LT(a->approximateBoundary(*loops[0], *bare, points, nullptr, true), 0);
}
