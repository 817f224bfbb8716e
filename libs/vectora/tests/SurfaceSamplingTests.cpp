// Midpoint sampling of uv curves, iso-parameter curves and surface grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <numerix/MathematicalOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

namespace {

using Vectora::GeometricFactory;
using Vectora::GeometricOperator;
using Point3 = Numerix::PointT<double, 3>;
using Point2 = Numerix::PointT<double, 2>;
constexpr double kPi = std::numbers::pi;

std::unique_ptr<Vectora::GeoCylinderI> cylinder() {
    const double o[3] = {1, 2, 0}, axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
    return GeometricFactory::createGeoCylinder(o, axis, ref, 3.0);
}

double chordDistance(const Point3& a, const Point3& b, const Point3& p) {
    Point3 nearest;
    double d = 0.0;
    Numerix::MathematicalOperator::getNearestPntOfLineSegment(a, b, p, nearest, d);
    return d;
}

// Every span's midpoint lies within the tolerance of its chord.
template <class Eval>
void expectWithinTolerance(const std::vector<Point3>& params, const std::vector<Point3>& points, Eval eval,
                           double tolerance) {
    ASSERT_EQ(params.size(), points.size());
    for (std::size_t k = 0; k + 1 < params.size(); ++k) {
        EXPECT_LT(params[k][0], params[k + 1][0]);
        const Point3 mid = eval(0.5 * (params[k][0] + params[k + 1][0]));
        EXPECT_LE(chordDistance(points[k], points[k + 1], mid), tolerance);
    }
}

TEST(SurfaceSampling, IsoCurvesOfACylinder) {
    auto c = cylinder();
    const Numerix::RangeT<double> angles(0.0, 1.5 * kPi);
    const double tol = 0.01;
    std::vector<Point3> params, points, uvs, backward;
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(Vectora::eParameterU, 0.5, angles,
                                                                   Numerix::eForward, *c, tol, Vectora::eParameter,
                                                                   params, false, nullptr, 30, 1000000));
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(Vectora::eParameterU, 0.5, angles,
                                                                   Numerix::eForward, *c, tol, Vectora::eSpacePoint,
                                                                   points, false, nullptr, 30, 1000000));
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(Vectora::eParameterU, 0.5, angles,
                                                                   Numerix::eForward, *c, tol, Vectora::ePlanePoint,
                                                                   uvs, false, nullptr, 30, 1000000));
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(Vectora::eParameterU, 0.5, angles,
                                                                   Numerix::EDirection(1), *c, tol,
                                                                   Vectora::eSpacePoint, backward, false, nullptr, 30,
                                                                   1000000));
    ASSERT_GT(points.size(), 10u);
    EXPECT_DOUBLE_EQ(0.0, params.front()[0]);
    EXPECT_DOUBLE_EQ(1.5 * kPi, params.back()[0]);
    expectWithinTolerance(params, points, [&](double t) {
        Point3 p;
        c->evalPoint(t, 0.5, p);
        return p;
    }, tol);
    ASSERT_EQ(points.size(), uvs.size());
    ASSERT_EQ(points.size(), backward.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        EXPECT_EQ(Point3(params[k][0], 0.5, 0), uvs[k]);
        EXPECT_EQ(points[k], backward[points.size() - 1 - k]);
    }
    // Along the axis the cylinder is straight: the two ends suffice.
    std::vector<Point3> straight;
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(Vectora::eParameterV, 1.0,
                                                                   Numerix::RangeT<double>(-2, 5), Numerix::eForward,
                                                                   *c, tol, Vectora::ePlanePoint, straight, false,
                                                                   nullptr, 30, 1000000));
    EXPECT_EQ((std::vector<Point3>{Point3(1.0, -2, 0), Point3(1.0, 5, 0)}), straight);
    // One pass allowed: the samples of that pass, reported as not converged.
    std::vector<Point3> rough;
    EXPECT_EQ(Vectora::eGeoNotConverged,
              GeometricOperator::getPointsByMidpointSubdivision(Vectora::eParameterU, 0.5, angles, Numerix::eForward,
                                                                *c, tol, Vectora::eSpacePoint, rough, false, nullptr,
                                                                1, 1000000));
    EXPECT_EQ(3u, rough.size());
    EXPECT_EQ(Vectora::eGeoOutOfRange,
              GeometricOperator::getPointsByMidpointSubdivision(Vectora::eParameterU, 0.5, angles, Numerix::eForward,
                                                                *c, tol, Vectora::eSpacePoint, rough, false, nullptr,
                                                                0, 1000000));
}

TEST(SurfaceSampling, UvCurveOnACylinder) {
    auto c = cylinder();
    const double o[2] = {0.2, -1}, d[2] = {1, 0.5};
    auto uvLine = GeometricFactory::createGeoLine(2, o, d);
    const Numerix::RangeT<double> range(0.0, 4.0);
    const double tol = 0.005;
    std::vector<Point3> params, points, uvs;
    for (auto [type, out] : {std::pair{Vectora::eParameter, &params}, std::pair{Vectora::eSpacePoint, &points},
                             std::pair{Vectora::ePlanePoint, &uvs}})
        ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(*uvLine, range, Numerix::eForward, *c, tol,
                                                                       type, *out, false, nullptr, 30, 1000000));
    auto onSurface = [&](double t) {
        double uv[2];
        uvLine->evalPoint(t, uv);
        Point3 p;
        c->evalPoint(uv[0], uv[1], p);
        return p;
    };
    expectWithinTolerance(params, points, onSurface, tol);
    for (std::size_t k = 0; k < params.size(); ++k) {
        EXPECT_EQ(onSurface(params[k][0]), points[k]);
        double uv[2];
        uvLine->evalPoint(params[k][0], uv);
        EXPECT_EQ(Point3(uv[0], uv[1], 0), uvs[k]);
    }
    // Appending keeps what the output held.
    std::vector<Point3> more = {Point3(9, 9, 9)};
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(*uvLine, range, Numerix::eForward, *c, tol,
                                                                   Vectora::eSpacePoint, more, true, nullptr, 30,
                                                                   1000000));
    EXPECT_EQ(points.size() + 1, more.size());

    auto spatial = GeometricFactory::createGeoLine(3, Point3(0, 0, 0).data(), Point3(1, 0, 0).data());
    EXPECT_EQ(Vectora::eGeoOutOfRange,
              GeometricOperator::getPointsByMidpointSubdivision(*spatial, range, Numerix::eForward, *c, tol,
                                                                Vectora::eSpacePoint, more, false, nullptr, 30,
                                                                1000000));
    EXPECT_EQ(Vectora::eGeoNotSupported,
              GeometricOperator::getPointsByMidpointSubdivision(*uvLine, range, Numerix::eForward, *c, tol,
                                                                Vectora::EPointType(7), more, false, nullptr, 30,
                                                                1000000));
}

TEST(SurfaceSampling, UvCurveCollapsingToAPole) {
    const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
    auto sphere = GeometricFactory::createGeoSphere(centre, axis, ref, 2.0);
    ASSERT_TRUE(sphere);
    // Latitude fixed at the north pole while the longitude runs.
    const double o[2] = {0, kPi / 2}, d[2] = {1, 0};
    auto pole = GeometricFactory::createGeoLine(2, o, d);
    std::vector<Point3> points;
    EXPECT_EQ(Vectora::eGeoDegenerate,
              GeometricOperator::getPointsByMidpointSubdivision(*pole, Numerix::RangeT<double>(0, 2 * kPi),
                                                                Numerix::eForward, *sphere, 0.01,
                                                                Vectora::eSpacePoint, points, false, nullptr, 30,
                                                                1000000));
}

TEST(SurfaceSampling, GridOfACylinder) {
    auto c = cylinder();
    Numerix::AABBT<double, 2> box(Point2(0.0, -1.0), Point2(kPi, 2.0));
    std::vector<Point3> points = {Point3(7, 7, 7)};
    std::vector<Point2> uvs = {Point2(7, 7)};
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(*c, box, 0.01, points, uvs, true, nullptr, 30,
                                                                   1000000));
    std::vector<Point3> us;
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(Vectora::eParameterU, 0.5,
                                                                   Numerix::RangeT<double>(0.0, kPi),
                                                                   Numerix::eForward, *c, 0.01, Vectora::eParameter,
                                                                   us, false, nullptr, 30, 1000000));
    // Two rows (the cylinder is straight along v), one column per u sample.
    const std::size_t nu = us.size();
    ASSERT_EQ(1 + 2 * nu, points.size());
    ASSERT_EQ(1 + 2 * nu, uvs.size());
    for (std::size_t i = 0; i < 2; ++i)
        for (std::size_t j = 0; j < nu; ++j) {
            const Point2 uv = uvs[1 + i * nu + j];
            EXPECT_DOUBLE_EQ(us[j][0], uv[0]);
            EXPECT_DOUBLE_EQ(i == 0 ? -1.0 : 2.0, uv[1]);
            Point3 p;
            c->evalPoint(uv[0], uv[1], p);
            EXPECT_EQ(p, points[1 + i * nu + j]);
        }
    EXPECT_EQ(Vectora::eGeoOutOfRange,
              GeometricOperator::getPointsByMidpointSubdivision(*c, box, 0.01, points, uvs, false, nullptr, 0, 10));
}

} // namespace

namespace {

TEST(SurfaceSampling, TrianglesOfAGridSkipCollapsedCorners) {
    auto c = cylinder();
    Numerix::AABBT<double, 2> box(Point2(0.0, -1.0), Point2(kPi, 2.0));
    std::vector<Numerix::PolygonT<int, 3>> triangles;
    std::vector<Point3> points;
    std::vector<Point2> uvs;
    ASSERT_EQ(0, GeometricOperator::getTrianglesByMidpointSubdivision(*c, box, 0.01, triangles, points, uvs, false,
                                                                      nullptr, 30));
    // Two rows of nu samples: 2 (nu - 1) triangles, each turning the same way.
    const std::size_t nu = points.size() / 2;
    ASSERT_EQ(2 * (nu - 1), triangles.size());
    for (const auto& t : triangles) {
        const Point3 a = points[t[0]], b = points[t[1]], d = points[t[2]];
        const Point3 e1 = b - a, e2 = d - a;
        const Point3 n(e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]);
        Point3 normal;
        c->evalNormal(uvs[t[0]][0], uvs[t[0]][1], normal);
        EXPECT_GT(n.dot(normal), 0.0);
    }

    // At a sphere's pole the top row collapses to one point: those cells give
    // one triangle each instead of two.
    const double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, ref[3] = {1, 0, 0};
    auto sphere = GeometricFactory::createGeoSphere(centre, axis, ref, 1.0);
    Numerix::AABBT<double, 2> cap(Point2(0.0, 1.0), Point2(kPi, kPi / 2));
    ASSERT_EQ(0, GeometricOperator::getTrianglesByMidpointSubdivision(*sphere, cap, 0.01, triangles, points, uvs,
                                                                      false, nullptr, 30));
    for (const auto& t : triangles)
        for (int i = 0; i < 3; ++i)
            for (int j = i + 1; j < 3; ++j) EXPECT_GT(points[t[i]].distance(points[t[j]]), 1e-12);
    std::size_t columns = 0;
    while (columns < uvs.size() && uvs[columns][1] == uvs[0][1]) ++columns;
    const std::size_t rows = points.size() / columns;
    ASSERT_GT(rows, 2u);
    EXPECT_EQ(2 * (columns - 1) * (rows - 1) - (columns - 1), triangles.size());

    // A box without extent gives no triangle.
    Numerix::AABBT<double, 2> flat(Point2(0.5, 0.5), Point2(0.5, 0.5));
    EXPECT_EQ(Vectora::eGeoFailed, GeometricOperator::getTrianglesByMidpointSubdivision(
                                       *c, flat, 0.01, triangles, points, uvs, false, nullptr, 30));
}

} // namespace

namespace {

// A polyline in the uv plane with a corner at its middle interior knot: the
// knot seeding samples the corner exactly, and the result meets both
// tolerances on every span.
TEST(SurfaceSampling, TwoToleranceUvCurveWithKnotSeeding) {
    auto c = cylinder();
    const std::vector<double> knots = {0, 0, 0.1, 0.3, 0.45, 1, 1};
    const std::vector<Point3> poles = {Point3(0, 0, 0), Point3(0.1, 0.1, 0), Point3(0.3, 0.3, 0),
                                       Point3(0.45, 0.15, 0), Point3(1, -0.4, 0)};
    auto uvCurve = GeometricFactory::createGeoBSplineCurve(2, 1, false, knots, poles, false);
    ASSERT_TRUE(uvCurve);
    const double tol3D = 0.002, tolUV = 0.01;
    std::vector<Point3> points;
    std::vector<Point2> uvs;
    std::vector<double> params;
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(*uvCurve, Numerix::RangeT<double>(0, 1),
                                                                   Numerix::eForward, *c, tol3D, tolUV, points, uvs,
                                                                   params, false, nullptr, 30, 1000000));
    ASSERT_EQ(points.size(), uvs.size());
    ASSERT_EQ(points.size(), params.size());
    EXPECT_NE(std::find(params.begin(), params.end(), 0.3), params.end());
    for (std::size_t k = 0; k < params.size(); ++k) {
        double uv[2];
        uvCurve->evalPoint(params[k], uv);
        EXPECT_EQ(Point2(uv[0], uv[1]), uvs[k]);
        Point3 p;
        c->evalPoint(uv[0], uv[1], p);
        EXPECT_EQ(p, points[k]);
        if (k + 1 == params.size()) break;
        EXPECT_LT(params[k], params[k + 1]);
        const double t = 0.5 * (params[k] + params[k + 1]);
        double m[2];
        uvCurve->evalPoint(t, m);
        Point2 nearest;
        double d = 0.0;
        Numerix::MathematicalOperator::getNearestPntOf2DLineSegment(uvs[k], uvs[k + 1], Point2(m[0], m[1]), nearest,
                                                                   d);
        EXPECT_LE(d, tolUV);
        Point3 q;
        c->evalPoint(m[0], m[1], q);
        EXPECT_LE(chordDistance(points[k], points[k + 1], q), tol3D);
    }

    // Backward, appended after what the outputs held.
    std::vector<Point3> back = {Point3()};
    std::vector<Point2> backUV;
    std::vector<double> backParams;
    ASSERT_EQ(0, GeometricOperator::getPointsByMidpointSubdivision(*uvCurve, Numerix::RangeT<double>(0, 1),
                                                                   Numerix::EDirection(1), *c, tol3D, tolUV, back,
                                                                   backUV, backParams, true, nullptr, 30, 1000000));
    ASSERT_EQ(points.size() + 1, back.size());
    ASSERT_EQ(back.size(), backParams.size());
    for (std::size_t k = 0; k < params.size(); ++k) EXPECT_EQ(params[k], backParams[back.size() - 1 - k]);

    EXPECT_EQ(Vectora::eGeoNotConverged,
              GeometricOperator::getPointsByMidpointSubdivision(*uvCurve, Numerix::RangeT<double>(0, 1),
                                                                Numerix::eForward, *c, tol3D, tolUV, points, uvs,
                                                                params, false, nullptr, 1, 1000000));
}

} // namespace

namespace {

TEST(SurfaceSampling, SampleChecks) {
    const std::vector<Point2> square = {Point2(0, 0), Point2(1, 0), Point2(1, 1), Point2(0, 1)};
    const std::vector<Point2> clockwise(square.rbegin(), square.rend());
    EXPECT_EQ(Numerix::eCounterClockwise, GeometricOperator::getRotationType(square));
    EXPECT_EQ(Numerix::eClockwise, GeometricOperator::getRotationType(clockwise));
    EXPECT_EQ(Numerix::eRotationUndefined, GeometricOperator::getRotationType({Point2(3, 4)}));

    const double o[3] = {1, 2, 3}, d[3] = {1, 0, 0};
    auto line = GeometricFactory::createGeoLine(3, o, d);
    EXPECT_EQ(0, GeometricOperator::checkDegenerate(*line, Numerix::RangeT<double>(0, 1), 0.01));
    EXPECT_EQ(Vectora::eGeoDegenerate,
              GeometricOperator::checkDegenerate(*line, Numerix::RangeT<double>(0, 0.001), 0.01));

    // The cylinder's seam: closed in the angle over a full turn, open over a
    // half turn and along the axis.
    auto c = cylinder();
    const struct {
        Vectora::ESurfaceParameter direction;
        double uMax;
        bool closed;
    } cases[] = {{Vectora::eParameterU, 2 * kPi, true},
                 {Vectora::eParameterU, kPi, false},
                 {Vectora::eParameterV, 2 * kPi, false}};
    for (const auto& k : cases) {
        bool closed = !k.closed;
        Numerix::AABBT<double, 2> box(Point2(0.0, -1.0), Point2(k.uMax, 2.0));
        EXPECT_EQ(0, GeometricOperator::isPossiblyClosed(*c, 1e-6, k.direction, box, closed, nullptr));
        EXPECT_EQ(k.closed, closed);
    }
    // Excluding most iso lines leaves too few to call it closed.
    bool closed = true;
    const std::vector<Numerix::AABBT<double, 2>> hidden = {
        Numerix::AABBT<double, 2>(Point2(-1, -1.0), Point2(1, 1.0))};
    Numerix::AABBT<double, 2> box(Point2(0.0, -1.0), Point2(2 * kPi, 2.0));
    EXPECT_EQ(0, GeometricOperator::isPossiblyClosed(*c, 1e-6, Vectora::eParameterU, box, closed, &hidden));
    EXPECT_FALSE(closed);
}

} // namespace
