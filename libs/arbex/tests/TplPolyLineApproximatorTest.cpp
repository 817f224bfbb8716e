// Edge approximators: polyline outputs, the projecting form and the limits
// on point counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplPolyLineApproximatorI.h>
#include <arbex/TplProjectedPolyLineApproximatorI.h>
#include <facetta/ParameterizedPolyLineI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyLineI.h>
#include <numerix/SandBox.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeometricFactory.h>

#include "ProbeObject.h"
#include "curvetools/TplProjectedPolyLineApproximator.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Vectora::GeometricFactory;

namespace {

TplEdgeI* arcEdge(TopologicalManagerI& m, double radius = 1.0) {
    const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    return TopologicalFactory::createTplEdge(m, GeometricFactory::createGeoCircle(centre, normal, reference, radius),
                                             Range(0, M_PI), eCellEdge, false);
}

std::unique_ptr<Facetta::PolyLineI> polyline(int dimension) {
    const double tolerance[2] = {1e-14, 1e-8};
    return std::unique_ptr<Facetta::PolyLineI>(Facetta::PolyLineFactory::createPolyLine(tolerance, dimension));
}

std::vector<P3> pointsOf(const Facetta::PolyLineI& line) {
    std::vector<P3> points;
    line.getPoints(points, false, false);
    return points;
}

} // namespace

TEST(TplPolyLineApproximatorOutputs, PolyLinesHoldTheVectorResult) {
    auto m = makeManager();
    TplEdgeI* arc = arcEdge(*m);
    ASSERT_NE(arc, nullptr);
    arc->setDirection(Numerix::eBackward, true);
    std::unique_ptr<TplPolyLineApproximatorI> a(TplPolyLineApproximatorI::createTplPolyLineApproximator());
    ASSERT_TRUE(a->setTolerance(0.005));
    std::vector<P3> expected;
    std::vector<double> parameters;
    ASSERT_EQ(a->approximate(*arc, expected, &parameters, nullptr, true), 0);
    ASSERT_GT(expected.size(), 5u);

    SandBox pool;
    for (SandBox* sandbox : {static_cast<SandBox*>(nullptr), &pool}) {
        // Into a given polyline: emptied first, every point unmerged.
        auto line = polyline(3);
        const double stale[3] = {9, 9, 9};
        line->addPoint(stale, false);
        ASSERT_EQ(a->approximate(*arc, *line, sandbox, true), 0);
        EXPECT_EQ(pointsOf(*line), expected);
        // A new 3D polyline.
        Facetta::PolyLineI* made = nullptr;
        ASSERT_EQ(a->approximate(*arc, made, sandbox, true), 0);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(pointsOf(*made), expected);
        delete made;
        // A new parameterised polyline keeps the curve parameters.
        Facetta::ParameterizedPolyLineI* withParameters = nullptr;
        ASSERT_EQ(a->approximate(*arc, withParameters, sandbox, true), 0);
        ASSERT_NE(withParameters, nullptr);
        EXPECT_EQ(pointsOf(*withParameters), expected);
        double t = 0;
        ASSERT_GE(withParameters->getParameter(1, t, true), 0);
        EXPECT_DOUBLE_EQ(t, parameters[1]);
        delete withParameters;
    }

    // Refusals leave a given polyline as it was and hand out nothing new.
    auto flat = polyline(2);
    const double kept[3] = {1, 2, 0};
    flat->addPoint(kept, false);
    EXPECT_EQ(a->approximate(*arc, *flat, nullptr, true), -3);
    EXPECT_EQ(flat->getNumberOfPoints(), 1);
    a->setMode(7);
    auto line = polyline(3);
    line->addPoint(kept, false);
    EXPECT_EQ(a->approximate(*arc, *line, nullptr, true), -100);
    EXPECT_EQ(line->getNumberOfPoints(), 1);
    Facetta::PolyLineI* made = nullptr;
    EXPECT_EQ(a->approximate(*arc, made, nullptr, true), -100);
    EXPECT_EQ(made, nullptr);
    Facetta::ParameterizedPolyLineI* withParameters = nullptr;
    EXPECT_EQ(a->approximate(*arc, withParameters, nullptr, true), -100);
    EXPECT_EQ(withParameters, nullptr);
    // One point (division 0) makes no parameterised polyline.
    a->setMode(0);
    ASSERT_TRUE(a->setDivisionNumber(0));
    EXPECT_EQ(a->approximate(*arc, withParameters, nullptr, true), -99);
    EXPECT_EQ(withParameters, nullptr);
}

TEST(TplPolyLineApproximatorOutputs, PointCountLimits) {
    auto m = makeManager();
    TplEdgeI* arc = arcEdge(*m);
    std::unique_ptr<TplPolyLineApproximatorI> a(TplPolyLineApproximatorI::createTplPolyLineApproximator());
    std::vector<P3> points;
    // Pitch 0 would ask for unbounded points; so would a huge division.
    a->setMode(1);
    ASSERT_TRUE(a->setPitch(0));
    EXPECT_EQ(a->approximate(*arc, points, nullptr, false), -3);
    ASSERT_TRUE(a->setPitch(1e-9));
    EXPECT_EQ(a->approximate(*arc, points, nullptr, false), -3);
    a->setMode(0);
    ASSERT_TRUE(a->setDivisionNumber(2000000000));
    EXPECT_EQ(a->approximate(*arc, points, nullptr, false), -3);
    // Tolerance 0 on a curve: refinement stops once a million points are
    // held, with the warning and a usable polyline in curve order.
    a->setMode(2);
    ASSERT_TRUE(a->setTolerance(0));
    std::vector<double> parameters;
    EXPECT_EQ(a->approximate(*arc, points, &parameters, nullptr, false), 4);
    EXPECT_GE(points.size(), 1000000u);
    EXPECT_LT(points.size(), 2100000u);
    EXPECT_TRUE(std::is_sorted(parameters.begin(), parameters.end()));
    EXPECT_EQ(parameters.back(), M_PI);
}

TEST(TplProjectedPolyLineApproximator, EveryModeLiesInThePlane) {
    auto m = makeManager();
    TplEdgeI* arc = arcEdge(*m, 3.0);
    arc->setDirection(Numerix::eBackward, true);
    const P3 origin(0, 0, 1), normal(0, std::sqrt(0.5), std::sqrt(0.5));
    auto plane = GeometricFactory::createGeoPlane(3, origin, normal);
    ASSERT_NE(plane, nullptr);
    std::unique_ptr<TplProjectedPolyLineApproximatorI> a(
        TplProjectedPolyLineApproximatorI::createProjectedPolyLineApproximator());

    // No plane yet: every form refuses.
    std::vector<P3> points;
    auto line = polyline(3);
    Facetta::PolyLineI* made = nullptr;
    EXPECT_EQ(a->approximate(*arc, points, nullptr, true), -3);
    EXPECT_EQ(a->approximate(*arc, *line, nullptr, true), -3);
    EXPECT_EQ(a->approximate(*arc, made, nullptr, true), -3);
    const double centre[3] = {0, 0, 0}, axis[3] = {1, 0, 0};
    auto notPlane = GeometricFactory::createGeoLine(3, centre, axis);
    EXPECT_FALSE(a->setProjectionPlane(notPlane.get()));
    EXPECT_FALSE(a->setProjectionPlane(nullptr));
    ASSERT_TRUE(a->setProjectionPlane(plane.get()));

    ASSERT_TRUE(a->setTolerance(0.01));
    ASSERT_TRUE(a->setPitch(0.7));
    ASSERT_TRUE(a->setDivisionNumber(6));
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        a->setMode(mode);
        ASSERT_EQ(a->approximate(*arc, points, nullptr, true), 0);
        ASSERT_GE(points.size(), 3u);
        for (const P3& p : points) EXPECT_NEAR((p - origin).dot(normal), 0.0, 1e-12);
        // Following the reversed sense: from the range end (-3, 0) to (3, 0),
        // both projected.
        const P3 first(-3, 0.5, 0.5), last(3, 0.5, 0.5);
        EXPECT_LT(points.front().distance(first), 1e-12);
        EXPECT_LT(points.back().distance(last), 1e-12);
        ASSERT_EQ(a->approximate(*arc, *line, nullptr, true), 0);
        EXPECT_EQ(pointsOf(*line), points);
    }
    // Adaptive: every projected midpoint lies within the tolerance of the
    // projected segment.
    a->setMode(2);
    ASSERT_EQ(a->approximate(*arc, made, nullptr, false), 0);
    ASSERT_NE(made, nullptr);
    points = pointsOf(*made);
    delete made;
    EXPECT_GT(points.size(), 10u);
    // The projected arc is (3 cos t, 1.5 sin t + 0.5, 0.5 - 1.5 sin t).
    const auto onArc = [](double t) { return P3(3 * std::cos(t), 1.5 * std::sin(t) + 0.5, 0.5 - 1.5 * std::sin(t)); };
    const auto parameterOf = [](const P3& p) { return std::atan2((p[1] - 0.5) / 1.5, p[0] / 3); };
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        const P3 q = onArc(0.5 * (parameterOf(points[k]) + parameterOf(points[k + 1])));
        const P3 d = points[k + 1] - points[k];
        const double s = std::clamp((q - points[k]).dot(d) / d.dot(d), 0.0, 1.0);
        EXPECT_LE(q.distance(points[k] + d * s), 0.01 + 1e-12) << k;
    }
    // Angles: degrees are converted, unit 2 refused.
    auto* impl = dynamic_cast<TplProjectedPolyLineApproximator*>(a.get());
    ASSERT_NE(impl, nullptr);
    EXPECT_FALSE(a->setAngleTolerance(30, 2));
    EXPECT_TRUE(a->setAngleTolerance(30, 0));
    EXPECT_DOUBLE_EQ(impl->angleTolerance(), M_PI / 6);
    a->setMode(5);
    EXPECT_EQ(a->approximate(*arc, points, nullptr, false), -100);
}
