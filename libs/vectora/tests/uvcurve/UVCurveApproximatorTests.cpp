// The uv-curve approximator: settings, the exact plane cases, uv sampling and
// repair, span checks and splits, chains across seams.

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <numbers>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <numerix/PointT.h>
#include <vectora/BSplineOperator.h>
#include <vectora/EGeoReturn.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoBSplineTemplateGeneratorI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCurveOnSurfaceFunction.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoResultCurveContainerI.h>
#include <vectora/GeoResultCurveI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeoUVCurveApproximatorI.h>
#include <vectora/GeometricFactory.h>

#include "../../src/approximators/uvcurve/GeoGrevilleUVCurveApproximator.h"
#include "../../src/geometry/GeoBSplineCurve.h"

namespace {

using namespace Vectora;
using A = GeoGrevilleUVCurveApproximator;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Box2 = Numerix::AABBT<double, 2>;
constexpr double kPi = std::numbers::pi;

// A 3D curve given by a function; only points are evaluated.
class FunctionCurve final : public GeoCurveFunctionI {
public:
    explicit FunctionCurve(std::function<Point3(double)> f) : m_f(std::move(f)) {}
    void log(LoggerI&, ELogLevel) const override {}
    int getGeometricType() const override { return eGeoGeneral; }
    int getDimension() const override { return 3; }
    int getMaxDerivativeOrder() const override { return 0; }
    bool getDegenerateRanges(std::vector<DegenerateRangeS>& ranges, double) const override {
        ranges.clear();
        return true;
    }
    bool getPeriodicity(int* kind, Range*) const override {
        if (kind) *kind = 2;
        return true;
    }
    int evalPoint(double t, double* point) const override {
        const Point3 p = m_f(t);
        for (int i = 0; i < 3; ++i) point[i] = p[i];
        return 0;
    }
    int evalDeriv1(double, double*, int) const override { return eGeoNotSupported; }
    int evalDeriv2(double, double*, int) const override { return eGeoNotSupported; }
    int evalDeriv3(double, double*, int) const override { return eGeoNotSupported; }
    int evalDerivatives(Point3*, double, int, int) const override { return eGeoNotSupported; }

private:
    std::function<Point3(double)> m_f;
};

// A functor on the z = 0 plane, uv = (x, y), answering a fixed status and
// noting the threads that ask.
class FlatFunctor final : public NearestPointFunctorI {
public:
    explicit FlatFunctor(int status = 0) : m_status(status) {}
    int getNearestPointParameter(const double* point, const double*, double* uv) override {
        return getNearestPointParameter(point, uv);
    }
    int getNearestPointParameter(const double* point, double* uv) override {
        uv[0] = point[0];
        uv[1] = point[1];
        std::lock_guard<std::mutex> lock(m_mutex);
        m_threads.insert(std::this_thread::get_id());
        ++m_calls;
        return m_status;
    }
    int m_status;
    int m_calls = 0;
    std::set<std::thread::id> m_threads;
    std::mutex m_mutex;
};

std::unique_ptr<GeoPlaneI> xyPlane() {
    const double origin[3] = {0, 0, 0};
    const double normal[3] = {0, 0, 1};
    const double x[3] = {1, 0, 0};
    return GeometricFactory::createGeoPlane(origin, normal, x);
}

// Cubic B-spline over [a, b] in uv (one span unless knots are given).
std::unique_ptr<GeoBSplineCurveI> uvBezier(const std::vector<Point2>& points, double a = 0.0, double b = 1.0) {
    std::vector<Point3> poles;
    for (const Point2& p : points) poles.emplace_back(p[0], p[1], 0.0);
    return GeometricFactory::createGeoBSplineCurve(2, 3, false, {a, a, a, a, b, b, b, b}, poles, false);
}

// The implementation behind the factory's B-spline curves.
const GeoBSplineCurve& implementation(const GeoBSplineCurveI& curve) {
    return static_cast<const GeoBSplineCurve&>(curve);
}

std::vector<GeoCurveI*> borrowed(const std::vector<std::unique_ptr<GeoBSplineCurveI>>& curves) {
    std::vector<GeoCurveI*> list;
    for (const auto& c : curves) list.push_back(c.get());
    return list;
}

std::unique_ptr<GeoBSplineCurveI> uvSegment(Point2 from, Point2 to, double a = 0.0, double b = 1.0) {
    return uvBezier({from, from + (to - from) * (1.0 / 3.0), from + (to - from) * (2.0 / 3.0), to}, a, b);
}

Point2 evalUV(const GeoCurveFunctionI& curve, double t) {
    double uv[3] = {0, 0, 0};
    EXPECT_GE(curve.evalPoint(t, uv), 0);
    return Point2(uv[0], uv[1]);
}

// A context periodic in u over [0, 2 pi], optionally with pole lines.
UVSurfaceInfoS periodicInfo(const Box2& box, bool poles) {
    UVSurfaceInfoS info;
    info.uvBox = &box;
    info.uKind = 1;
    info.uStart = 0.0;
    info.uEnd = 2 * kPi;
    info.uPeriod = 2 * kPi;
    info.uTolerance = info.vTolerance = 1e-3;
    if (poles)
        for (double v : {kPi / 2, -kPi / 2}) {
            DegenerateElementS e;
            e.kind = 2;
            e.values[0] = 0.0;
            e.values[1] = v;
            e.values[2] = 1.0;
            e.values[3] = 0.0;
            info.degenerateElements.push_back(e);
            info.degenerateBoxes.emplace_back(Point2(-1e14, v - 1e-3), Point2(1e14, v + 1e-3));
        }
    return info;
}

TEST(UVCurveApproximator, SettingsKeepTheOldValueWhenRefused) {
    auto made = std::unique_ptr<GeoUVCurveApproximatorI>(GeoUVCurveApproximatorI::createGrevilleUVCurveApproximator());
    ASSERT_TRUE(made);
    auto& a = static_cast<A&>(*made);
    EXPECT_DOUBLE_EQ(a.getTolerance(), 0.01);
    EXPECT_DOUBLE_EQ(a.getAngleTolerance(), 0.01);
    EXPECT_EQ(a.getMaxIteration(), 5);

    EXPECT_FALSE(a.setTolerance(0.0));
    EXPECT_FALSE(a.setTolerance(-1.0));
    EXPECT_DOUBLE_EQ(a.getTolerance(), 0.01);
    EXPECT_TRUE(a.setTolerance(0.25));
    EXPECT_DOUBLE_EQ(a.getTolerance(), 0.25);

    EXPECT_TRUE(a.setAngleTolerance(90.0, 0));
    EXPECT_DOUBLE_EQ(a.getAngleTolerance(), kPi / 2);
    EXPECT_FALSE(a.setAngleTolerance(1.0, 2));
    EXPECT_FALSE(a.setAngleTolerance(0.0, 1));
    EXPECT_DOUBLE_EQ(a.getAngleTolerance(), kPi / 2);
    EXPECT_TRUE(a.setAngleTolerance(0.5, 1));
    EXPECT_DOUBLE_EQ(a.getAngleTolerance(), 0.5);

    EXPECT_FALSE(a.setMaxIteration(0));
    EXPECT_EQ(a.getMaxIteration(), 5);
    EXPECT_TRUE(a.setMaxIteration(2));
    EXPECT_EQ(a.getMaxIteration(), 2);
    EXPECT_TRUE(a.setTemplateGenerator(nullptr));
    EXPECT_TRUE(GeoUVCurveApproximatorI::create());
}

TEST(UVCurveApproximator, GeneralFunctorsLeaveOneThreadFree) {
    const std::pair<unsigned, int> cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {8, 7}};
    for (const auto& [threads, count] : cases) EXPECT_EQ(A::generalFunctorCount(threads), count) << threads;
}

TEST(UVCurveApproximator, LineOnAPlaneIsMappedExactly) {
    const double origin[3] = {1, 2, 3};
    const double normal[3] = {1, 1, 1};
    const double x[3] = {1, -1, 0};
    auto plane = GeometricFactory::createGeoPlane(origin, normal, x);
    const Box2 box(Point2(-100, -100), Point2(100, 100));
    Point3 n = plane->getNormal();
    struct Case {
        const char* name;
        Point3 lineOrigin, direction;
        int status;
    };
    const Case cases[] = {
        {"on the plane", Point3(1, 2, 3), Point3(1, -1, 0), 0},
        {"above it, parallel", Point3(1, 2, 3) + n * 2.0, Point3(1, 1, -2), 0},
        // Across the plane the projection is a point: no uv line.
        {"across it", Point3(1, 2, 3), n, eGeoDegenerate},
    };
    auto approximator = GeoUVCurveApproximatorI::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = GeometricFactory::createGeoLine(3, c.lineOrigin.data(), c.direction.data());
        auto result = GeoResultCurveI::create();
        // The range plays no part.
        approximator->execute(*line, Range(5.0, 5.0), *plane, box, *result);
        ASSERT_EQ(result->getStatus(), c.status);
        auto uvCurve = result->takeCurve(nullptr);
        if (c.status != 0) {
            EXPECT_FALSE(uvCurve);
            continue;
        }
        ASSERT_TRUE(uvCurve);
        EXPECT_EQ(uvCurve->getGeometricType(), eGeoLine);
        EXPECT_EQ(uvCurve->getDimension(), 2);
        for (double t : {-3.0, 0.0, 0.7, 10.0}) {
            Point3 p;
            line->evalPoint(t, p);
            double uv[2];
            plane->getParameter(p, uv);
            const Point2 mine = evalUV(*uvCurve, t);
            EXPECT_NEAR(mine[0], uv[0], 1e-12);
            EXPECT_NEAR(mine[1], uv[1], 1e-12);
        }
    }
}

TEST(UVCurveApproximator, CircleOnAPlaneIsExactOnlyWhenNearlyParallel) {
    auto plane = xyPlane();
    const Box2 box(Point2(-1000, -1000), Point2(1000, 1000));
    // Radius 100 and tolerance 0.01: the exact path needs n . m > 1 - 1e-4.
    struct Case {
        const char* name;
        double cosine;
        int kind;
    };
    const Case cases[] = {
        {"parallel", 1.0, eGeoCircle},
        {"tilted inside the limit", 1.0 - 0.5e-4, eGeoCircle},
        {"tilted beyond the limit", 1.0 - 2e-4, eGeoBSplineCurve},
        {"anti-parallel", -1.0, eGeoBSplineCurve},
    };
    auto approximator = GeoUVCurveApproximatorI::create();
    approximator->setTolerance(0.01);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double sine = std::sqrt(std::max(0.0, 1.0 - c.cosine * c.cosine));
        const Point3 normal(sine, 0.0, c.cosine);
        const Point3 reference(c.cosine, 0.0, -sine);
        const Point3 centre(3, 4, 0);
        auto circle = GeometricFactory::createGeoCircle(centre.data(), normal.data(), reference.data(), 100.0);
        auto result = GeoResultCurveI::create();
        approximator->execute(*circle, Range(0.0, 2.0), *plane, box, *result);
        EXPECT_EQ(result->getStatus(), 0);
        auto uvCurve = result->takeCurve(nullptr);
        ASSERT_TRUE(uvCurve);
        EXPECT_EQ(uvCurve->getGeometricType(), c.kind);
        if (c.kind != eGeoCircle) continue;
        EXPECT_EQ(uvCurve->getDimension(), 2);
        // Same parameter: the uv circle's point is the 3D point's projection.
        for (double t : {0.0, 1.0, 4.0}) {
            Point3 p;
            circle->evalPoint(t, p);
            const Point2 mine = evalUV(*uvCurve, t);
            EXPECT_NEAR(mine[0], p[0], 1e-2);
            EXPECT_NEAR(mine[1], p[1], 1e-2);
        }
    }
}

TEST(UVCurveApproximator, SurfaceContextOfTheAnalyticSurfaces) {
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto plane = GeometricFactory::createGeoPlane(o, z, x);
    auto cylinder = GeometricFactory::createGeoCylinder(o, z, x, 2.0);
    auto sphere = GeometricFactory::createGeoSphere(o, z, x, 2.0);
    struct Case {
        const char* name;
        const GeoSurfaceFunctionI* surface;
        Box2 box;
        int uKind, vKind;
        std::size_t elements;
    };
    const Case cases[] = {
        {"plane", plane.get(), Box2(Point2(-1, -1), Point2(1, 1)), 2, 2, 0},
        {"cylinder", cylinder.get(), Box2(Point2(0, -1), Point2(2 * kPi, 1)), 1, 2, 0},
        {"sphere", sphere.get(), Box2(Point2(0, -kPi / 2), Point2(2 * kPi, kPi / 2)), 1, 2, 2},
    };
    A approximator;
    approximator.setTolerance(0.01);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UVSurfaceInfoS info;
        info.surface = c.surface;
        info.uvBox = &c.box;
        ASSERT_GE(approximator.setupSurfaceInfo(info), 0);
        EXPECT_EQ(info.uKind, c.uKind);
        EXPECT_EQ(info.vKind, c.vKind);
        ASSERT_EQ(info.degenerateElements.size(), c.elements);
        ASSERT_EQ(info.degenerateBoxes.size(), c.elements);
        if (c.uKind == 1) {
            EXPECT_NEAR(info.uPeriod, 2 * kPi, 1e-12);
        }
        // Mean |Su| of a radius-2 cylinder or sphere is about 2.
        EXPECT_GT(info.uTolerance, 0.0);
        for (std::size_t k = 0; k < c.elements; ++k) {
            // Pole lines widened by the v tolerance, about 0.01 / 2.
            const Box2& b = info.degenerateBoxes[k];
            const double v = info.degenerateElements[k].values[1];
            EXPECT_NEAR(b.getMax()[1] - v, info.vTolerance, 1e-12);
            EXPECT_NEAR(v - b.getMin()[1], info.vTolerance, 1e-12);
            EXPECT_NEAR(info.vTolerance, 0.005, 1e-3);
        }
    }
}

TEST(UVCurveApproximator, TorusIsTriangulatedOverItsUPeriodAndTheCallersV) {
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto torus = GeometricFactory::createGeoTorus(o, z, x, 5.0, 1.0);
    const Box2 box(Point2(1.0, 0.5), Point2(2.0, 1.5));
    A approximator;
    approximator.setTolerance(0.01);
    UVSurfaceInfoS info;
    info.surface = torus.get();
    info.uvBox = &box;
    ASSERT_GE(approximator.setupSurfaceInfo(info), 0);
    ASSERT_EQ(info.uKind, 1);
    ASSERT_EQ(info.vKind, 1);
    TriangulatedSurfaceS triangulation;
    ASSERT_EQ(approximator.setupTriangulatedSurface(info, triangulation, nullptr), 0);
    ASSERT_FALSE(triangulation.triangles.empty());
    EXPECT_EQ(triangulation.normals.size(), triangulation.triangles.size());
    Box2 covered = Box2::emptyBox();
    for (const Point2& uv : triangulation.uvPoints) covered.add(uv);
    EXPECT_NEAR(covered.getMin()[0], info.uStart, 1e-12);
    EXPECT_NEAR(covered.getMax()[0], info.uEnd, 1e-12);
    EXPECT_NEAR(covered.getMin()[1], 0.5, 1e-12);
    EXPECT_NEAR(covered.getMax()[1], 1.5, 1e-12);
    // Unit normals, pointing the surface's way.
    for (std::size_t k = 0; k < triangulation.triangles.size(); k += 97) {
        const Point3& n = triangulation.normals[k];
        EXPECT_NEAR(n.length(), 1.0, 1e-12);
        const auto& tri = triangulation.triangles[k];
        Point3 centroid = (triangulation.points[tri[0]] + triangulation.points[tri[1]] + triangulation.points[tri[2]]) *
                          (1.0 / 3.0);
        const Point2 uv = (triangulation.uvPoints[tri[0]] + triangulation.uvPoints[tri[1]] +
                           triangulation.uvPoints[tri[2]]) *
                          (1.0 / 3.0);
        Point3 normal;
        ASSERT_GE(torus->evalNormal(uv[0], uv[1], normal), 0);
        EXPECT_GT(std::abs(n.dot(normal)), 0.9);
        (void)centroid;
    }
}

TEST(UVCurveApproximator, SamplesOnOneThreadUpToAHundredParameters) {
    const Box2 box(Point2(-10, -10), Point2(10, 10));
    UVSurfaceInfoS info;
    info.uvBox = &box;
    FunctionCurve curve([](double t) { return Point3(t, 2 * t, 0); });
    A approximator;
    for (std::size_t count : {100u, 101u}) {
        SCOPED_TRACE(count);
        FlatFunctor first, second;
        std::vector<double> parameters(count);
        for (std::size_t i = 0; i < count; ++i) parameters[i] = static_cast<double>(i) / count;
        std::vector<Point2> uv;
        std::vector<int> flags, elements;
        std::vector<Range> degenerate;
        ASSERT_EQ(approximator.evaluateUVPoints(curve, parameters, info, {&first, &second}, uv, flags, elements,
                                                degenerate),
                  0);
        ASSERT_EQ(uv.size(), count);
        for (std::size_t i = 0; i < count; ++i) {
            EXPECT_DOUBLE_EQ(uv[i][0], parameters[i]);
            EXPECT_DOUBLE_EQ(uv[i][1], 2 * parameters[i]);
            EXPECT_EQ(flags[i], 0);
        }
        EXPECT_TRUE(degenerate.empty());
        if (count == 100) {
            EXPECT_EQ(first.m_calls, 100);
            EXPECT_EQ(second.m_calls, 0);
            EXPECT_EQ(first.m_threads.count(std::this_thread::get_id()), 1u);
        } else {
            // Chunks of count / functors, the last taking the rest.
            EXPECT_EQ(first.m_calls, 50);
            EXPECT_EQ(second.m_calls, 51);
            EXPECT_EQ(first.m_threads.count(std::this_thread::get_id()), 0u);
            EXPECT_EQ(second.m_threads.count(std::this_thread::get_id()), 0u);
        }
    }
}

TEST(UVCurveApproximator, SamplingFailures) {
    const Box2 box(Point2(-10, -10), Point2(10, 10));
    UVSurfaceInfoS info;
    info.uvBox = &box;
    A approximator;
    std::vector<Point2> uv;
    std::vector<int> flags, elements;
    std::vector<Range> degenerate;
    const std::vector<double> parameters = {0.0, 0.5, 1.0};

    // Shrunk to a point on the surface.
    FunctionCurve point([](double) { return Point3(1, 1, 0); });
    FlatFunctor flat;
    EXPECT_EQ(approximator.evaluateUVPoints(point, parameters, info, {&flat}, uv, flags, elements, degenerate),
              eGeoDegenerate);

    // A failing query ends the sampling with its status.
    FunctionCurve line([](double t) { return Point3(t, 0, 0); });
    FlatFunctor failing(-7);
    EXPECT_EQ(approximator.evaluateUVPoints(line, parameters, info, {&failing}, uv, flags, elements, degenerate), -7);

    // Unresolved points (not converged, no degenerate box) with nothing
    // ordinary and no seam: nothing to repair from.
    FlatFunctor unconverged(eGeoNotConverged);
    EXPECT_EQ(approximator.evaluateUVPoints(line, parameters, info, {&unconverged}, uv, flags, elements, degenerate),
              eGeoFailed);
    EXPECT_EQ(flags, std::vector<int>(3, A::eUnresolved));
}

TEST(UVCurveApproximator, UnwrappingRepairsSeamsAndPoles) {
    const Box2 box(Point2(0, -kPi / 2), Point2(2 * kPi, kPi / 2));
    const UVSurfaceInfoS info = periodicInfo(box, true);
    const std::vector<double> tau = {0.0, 1.0, 2.0, 3.0, 4.0};
    struct Case {
        const char* name;
        std::vector<Point2> uv;
        std::vector<int> flags;
        std::vector<int> elements;
        std::vector<Point2> expected;
        std::vector<Range> degenerate;
    };
    const double p = kPi / 2;
    const Case cases[] = {
        {"across the seam",
         {{6.0, 0.1}, {6.2, 0.2}, {0.1, 0.3}, {0.3, 0.4}, {0.5, 0.5}},
         {0, 0, 0, 0, 0},
         {-1, -1, -1, -1, -1},
         // Every point follows the last ordinary one.
         {{6.0 - 2 * kPi, 0.1}, {6.2 - 2 * kPi, 0.2}, {0.1, 0.3}, {0.3, 0.4}, {0.5, 0.5}},
         {}},
        {"along the seam",
         {{0.0, 0.1}, {2 * kPi - 1e-4, 0.2}, {1e-4, 0.3}, {0.0, 0.4}, {2 * kPi, 0.5}},
         {1, 1, 1, 1, 1},
         {-1, -1, -1, -1, -1},
         {{0.0, 0.1}, {0.0, 0.2}, {0.0, 0.3}, {0.0, 0.4}, {0.0, 0.5}},
         {}},
        {"through the pole",
         {{1.0, 1.2}, {1.0, 1.5}, {0.0, p}, {1.0 + kPi, 1.5}, {1.0 + kPi, 1.2}},
         {0, 0, 4, 0, 0},
         {-1, -1, 0, -1, -1},
         // Repaired from the last ordinary point backwards: the pole takes
         // the longitude of the point after it.
         {{1.0, 1.2}, {1.0, 1.5}, {1.0 + kPi, p}, {1.0 + kPi, 1.5}, {1.0 + kPi, 1.2}},
         {{1.5, 2.5}}},
        {"starting at the pole",
         {{0.0, p}, {0.0, p}, {2.0, 1.4}, {2.1, 1.3}, {2.2, 1.2}},
         {4, 4, 0, 0, 0},
         {0, 0, -1, -1, -1},
         {{2.0, p}, {2.0, p}, {2.0, 1.4}, {2.1, 1.3}, {2.2, 1.2}},
         {{0.0, 1.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Point2> uv = c.uv;
        std::vector<int> flags = c.flags;
        std::vector<int> elements = c.elements;
        std::vector<Range> degenerate;
        ASSERT_EQ(A::unwrapUVPoints(info, tau, uv, flags, elements, degenerate), 0);
        for (std::size_t i = 0; i < uv.size(); ++i) {
            EXPECT_NEAR(uv[i][0], c.expected[i][0], 1e-12) << i;
            EXPECT_NEAR(uv[i][1], c.expected[i][1], 1e-12) << i;
        }
        EXPECT_EQ(degenerate, c.degenerate);
    }

    std::vector<Point2> none;
    std::vector<int> noFlags, noElements;
    std::vector<Range> degenerate;
    EXPECT_EQ(A::unwrapUVPoints(info, tau, none, noFlags, noElements, degenerate), eGeoFailed);
}

TEST(UVCurveApproximator, SplitSpansHalvesFlaggedSpansWithTripleKnots) {
    struct Case {
        std::vector<double> knots;
        std::vector<bool> flags;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 1, 1, 1, 1}, {true}, {0, 0, 0, 0, .5, .5, .5, 1, 1, 1, 1}},
        {{0, 0, 0, 0, 1, 1, 1, 1}, {false}, {0, 0, 0, 0, 1, 1, 1, 1}},
        {{0, 0, 0, 0, .5, 1, 1, 1, 1}, {false, true}, {0, 0, 0, 0, .5, .5, .5, .75, .75, .75, 1, 1, 1, 1}},
        {{0, 0, 0, 0, .5, 1, 1, 1, 1}, {false, false}, {0, 0, 0, 0, .5, .5, .5, 1, 1, 1, 1}},
        {{0, 0, 0, 2, 2, 2}, {true}, {0, 0, 0, 1, 1, 1, 2, 2, 2}},
    };
    for (const Case& c : cases) {
        KnotVectorS kv;
        kv.degree = static_cast<int>(std::count(c.knots.begin(), c.knots.end(), c.knots.front())) - 1;
        kv.knots = c.knots;
        kv.update();
        std::vector<double> knots;
        A::splitSpans(kv, c.flags, knots);
        EXPECT_EQ(knots, c.expected);
    }
}

TEST(UVCurveApproximator, CheckPassesPointsOnTheImageWhateverTheQueryAnswers) {
    auto plane = xyPlane();
    // The 3D curve runs along x at unit speed; the uv curve along the same
    // line at another speed, so points pass only through the foot check.
    FunctionCurve curve([](double t) { return Point3(t, 0, 0); });
    auto onLine = uvBezier({{0, 0}, {0.5, 0}, {0.5, 0}, {1, 0}});
    auto offLine = uvBezier({{0, 0}, {0.33, 0.05}, {0.67, 0.05}, {1, 0}});
    std::vector<double> parameters;
    BSplineOperator::computeGrevilleParameters(3, {0, 0, 0, 0, .5, .5, .5, 1, 1, 1, 1}, parameters);
    struct Case {
        const char* name;
        const GeoBSplineCurveI* mockup;
        int query;
        int expected;
    };
    const Case cases[] = {
        {"on the line, query converged", onLine.get(), 0, 0},
        // A query that reports trouble but gives the right foot still passes.
        {"on the line, query not converged", onLine.get(), eGeoNotConverged, 0},
        {"on the line, singular normal", onLine.get(), eGeoDegenerateNormal, 0},
        {"off the line", offLine.get(), 0, eGeoNotConverged},
        {"failing query", onLine.get(), -3, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FlatFunctor functor(c.query);
        std::vector<bool> failed;
        const int status = A::checkPrecision(curve, *plane, functor, implementation(*c.mockup), {true}, parameters, {}, 0.01, failed);
        EXPECT_EQ(status, c.expected);
        EXPECT_GT(functor.m_calls, 0);
        if (status >= 0) {
            EXPECT_EQ(failed, std::vector<bool>{c.expected != 0});
        }
    }

    // Parameters inside a degenerate range are not tested.
    FlatFunctor functor;
    std::vector<bool> failed;
    EXPECT_EQ(A::checkPrecision(curve, *plane, functor, implementation(*offLine), {true}, parameters, {Range(0.0, 1.0)}, 0.01, failed),
              0);
    EXPECT_EQ(functor.m_calls, 0);
}

TEST(UVCurveApproximator, FittingRefinesFailingSpansWithinThePassLimit) {
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto cylinder = GeometricFactory::createGeoCylinder(o, z, x, 2.0);
    const Box2 box(Point2(0, -5), Point2(2 * kPi, 5));
    // A helix: linear in uv, so one cubic span fits at once.
    const double lineOrigin[2] = {1.0, -1.0};
    const double lineDirection[2] = {0.8, 0.6};
    auto helixPath = GeometricFactory::createGeoLine(2, lineOrigin, lineDirection);
    GeoCurveOnSurfaceFunction helix(*helixPath, *cylinder);
    // A wave across the cylinder: u linear, v = sin(3 u), no cubic.
    FunctionCurve wave([](double t) { return Point3(2 * std::cos(t), 2 * std::sin(t), std::sin(3 * t)); });
    struct Case {
        const char* name;
        const GeoCurveFunctionI* curve;
        Range range;
        int passes;
        int status;
        int spans;
    };
    const Case cases[] = {
        {"helix", &helix, Range(0.0, 3.0), 5, 0, 1},
        {"wave, one pass", &wave, Range(0.5, 2.5), 1, eGeoNotConverged, 1},
        {"wave", &wave, Range(0.5, 2.5), 10, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto approximator = GeoUVCurveApproximatorI::create();
        approximator->setTolerance(1e-3);
        approximator->setMaxIteration(c.passes);
        auto result = GeoResultCurveI::create();
        approximator->execute(*c.curve, c.range, *cylinder, box, *result);
        EXPECT_EQ(result->getStatus(), c.status);
        auto uvCurve = result->takeCurve(nullptr);
        ASSERT_TRUE(uvCurve);
        auto* bspline = dynamic_cast<GeoBSplineCurveI*>(uvCurve.get());
        ASSERT_TRUE(bspline);
        if (c.spans > 0) {
            EXPECT_EQ(bspline->getSpanCount(), c.spans);
        } else {
            EXPECT_GT(bspline->getSpanCount(), 1);
            // Every interior knot is triple after a refinement.
            std::vector<int> multiplicities;
            bspline->getDistinctKnotMultiplicities(multiplicities);
            for (std::size_t k = 1; k + 1 < multiplicities.size(); ++k) EXPECT_EQ(multiplicities[k], 3);
        }
        // The image stays on the curve where it was fitted.
        for (double t = c.range.getLower(); t <= c.range.getUpper(); t += 0.05) {
            const Point2 uv = evalUV(*uvCurve, t);
            Point3 s, p;
            cylinder->evalPoint(uv[0], uv[1], s);
            c.curve->evalPoint(t, p);
            if (c.status == 0) {
                EXPECT_LT((s - p).length(), 2e-3) << t;
            }
        }
    }
}

TEST(UVCurveApproximator, TemplateGeneratorGivesTheStartingKnots) {
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto cylinder = GeometricFactory::createGeoCylinder(o, z, x, 2.0);
    const Box2 box(Point2(0, -5), Point2(2 * kPi, 5));
    FunctionCurve riser([](double t) { return Point3(2 * std::cos(t), 2 * std::sin(t), 0.5 * t); });
    auto generator = BSplineOperator::createBSplineTemplateGenerator();
    generator->setDegree(5);
    auto approximator = GeoUVCurveApproximatorI::create();
    approximator->setTemplateGenerator(generator.get());
    auto result = GeoResultCurveI::create();
    approximator->execute(riser, Range(1.0, 2.0), *cylinder, box, *result);
    EXPECT_EQ(result->getStatus(), 0);
    auto uvCurve = result->takeCurve(nullptr);
    auto* bspline = dynamic_cast<GeoBSplineCurveI*>(uvCurve.get());
    ASSERT_TRUE(bspline);
    EXPECT_EQ(bspline->getDegree(), 5);
    EXPECT_EQ(bspline->getSpanCount(), 1);
}

TEST(UVCurveApproximator, ChainIsShiftedAcrossTheSeamAndIntoTheBox) {
    const Box2 box(Point2(0, -1), Point2(2 * kPi, 1));
    const UVSurfaceInfoS info = periodicInfo(box, false);
    const double P = 2 * kPi;
    struct Case {
        const char* name;
        std::vector<std::pair<Point2, Point2>> curves;
        std::vector<int> orientations;
        std::vector<double> uShifts;
    };
    const Case cases[] = {
        // The second curve was fitted one period up: it comes back down, and
        // the chain's centre 2.75 lies within half a period of pi.
        {"two curves", {{{0.5, 0}, {3.0, 0}}, {{3.0 + P, 0}, {5.0 + P, 0}}}, {0, 0}, {0.0, -P}},
        {"second reversed", {{{0.5, 0}, {3.0, 0}}, {{5.0 + P, 0}, {3.0 + P, 0}}}, {0, 1}, {0.0, -P}},
        // A chain wholly one period up is placed in the box.
        {"chain above the box", {{{0.5 + P, 0}, {3.0 + P, 0}}, {{3.0 + P, 0}, {5.0 + P, 0}}}, {0, 0}, {-P, -P}},
        // A loop whose last curve was fitted a period down.
        {"loop", {{{1.0, 0}, {3.0, 0.5}}, {{3.0, 0.5}, {5.0, 0}}, {{5.0, 0}, {7.0, -0.5}}, {{7.0 - P, -0.5}, {1.0 - P, 0}}},
         {0, 0, 0, 0}, {0.0, 0.0, 0.0, P}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<GeoBSplineCurveI>> curves;
        std::vector<Range> ranges;
        for (const auto& [from, to] : c.curves) {
            curves.push_back(uvSegment(from, to, 2.0, 3.0));
            ranges.emplace_back(2.0, 3.0);
        }
        ASSERT_EQ(A::compensateBy3DCurveConnectPoints(borrowed(curves), ranges, c.orientations, info), 0);
        for (std::size_t i = 0; i < curves.size(); ++i) {
            const Point2 start = evalUV(*curves[i], 2.0);
            EXPECT_NEAR(start[0], c.curves[i].first[0] + c.uShifts[i], 1e-9) << i;
            EXPECT_NEAR(start[1], c.curves[i].first[1], 1e-12) << i;
        }
    }
}

TEST(UVCurveApproximator, ClosingJunctionMeetsTheFirstCurvesEntry) {
    // A loop on a sphere: along the equator from u = 0.5 to 4, up the
    // meridian u = 4 to the pole, down the meridian u = 0.5. The closing
    // junction joins the last curve's exit to the first curve's entry; the
    // entry of the last curve lies at the pole and says nothing.
    const Box2 box(Point2(0, -kPi / 2), Point2(2 * kPi, kPi / 2));
    const UVSurfaceInfoS info = periodicInfo(box, true);
    std::vector<std::unique_ptr<GeoBSplineCurveI>> curves;
    curves.push_back(uvSegment({0.5, 0.0}, {4.0, 0.0}));
    curves.push_back(uvSegment({4.0, 0.0}, {4.0, kPi / 2}));
    curves.push_back(uvSegment({0.5, kPi / 2}, {0.5, 0.0}));
    const std::vector<Range> ranges(3, Range(0.0, 1.0));
    ASSERT_EQ(A::compensateBy3DCurveConnectPoints(borrowed(curves), ranges, {0, 0, 0}, info), 0);
    EXPECT_NEAR(evalUV(*curves[0], 0.0)[0], 0.5, 1e-12);
    EXPECT_NEAR(evalUV(*curves[1], 0.0)[0], 4.0, 1e-12);
    EXPECT_NEAR(evalUV(*curves[2], 1.0)[0], 0.5, 1e-12);
}

TEST(UVCurveApproximator, ListFormsFitChainsAndStoreNothingOnFailure) {
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto cylinder = GeometricFactory::createGeoCylinder(o, z, x, 2.0);
    const Box2 box(Point2(0, -5), Point2(2 * kPi, 5));
    std::vector<std::unique_ptr<GeoCurveI>> arcs;
    const double low[3] = {0, 0, -1};
    arcs.push_back(GeometricFactory::createGeoCircle(low, z, x, 2.0));
    arcs.push_back(GeometricFactory::createGeoCircle(o, z, x, 2.0));
    // Rises from the arc's end at angle 7 - 2 pi.
    FunctionCurve riser([](double t) { return Point3(2 * std::cos(t), 2 * std::sin(t), t - 7.0 + 2 * kPi - 1.0); });
    FunctionCurve stuck([](double) { return Point3(2, 0, 0); });

    auto approximator = GeoUVCurveApproximatorI::create();
    approximator->setTolerance(1e-3);
    {
        // The arc runs from u = 6 over the seam to 7; the riser, fitted from
        // its own start at 7 - 2 pi, is moved a period up to meet it, and the
        // chain then a period down into the box.
        std::vector<const GeoCurveFunctionI*> chain = {arcs[0].get(), &riser};
        const std::vector<Range> ranges = {Range(6.0, 7.0), Range(7.0 - 2 * kPi, 2.0)};
        auto container = std::unique_ptr<GeoResultCurveContainerI>(GeoResultCurveContainerI::createResultCurveContainer());
        approximator->execute(chain, ranges, {0, 0}, *cylinder, box, *container);
        ASSERT_EQ(container->getStatus(), 0);
        ASSERT_EQ(container->getNumberOfCurves(), 2);
        std::unique_ptr<GeoCurveI> first, second;
        ASSERT_TRUE(container->takeCurve(0, first, nullptr));
        ASSERT_TRUE(container->takeCurve(1, second, nullptr));
        ASSERT_TRUE(first && second);
        EXPECT_NEAR(evalUV(*first, 6.0)[0], 6.0 - 2 * kPi, 1e-3);
        EXPECT_NEAR(evalUV(*first, 7.0)[0], evalUV(*second, 7.0 - 2 * kPi)[0], 1e-3);
        EXPECT_NEAR(evalUV(*second, 2.0)[0], 2.0, 1e-3);
    }
    {
        // The second curve fails: no curve at all, not even the first.
        std::vector<const GeoCurveFunctionI*> chain = {arcs[0].get(), &stuck};
        const std::vector<Range> ranges = {Range(4.0, 5.5), Range(0.0, 1.0)};
        auto container = std::unique_ptr<GeoResultCurveContainerI>(GeoResultCurveContainerI::createResultCurveContainer());
        approximator->execute(chain, ranges, {0, 0}, *cylinder, box, *container);
        EXPECT_EQ(container->getStatus(), eGeoDegenerate);
        EXPECT_EQ(container->getNumberOfCurves(), 0);
    }
    {
        // The owned-curve form behaves the same; missing ranges are refused.
        auto container = std::unique_ptr<GeoResultCurveContainerI>(GeoResultCurveContainerI::createResultCurveContainer());
        approximator->execute(arcs, {Range(0.5, 2.0), Range(0.5, 2.0)}, {0, 0}, *cylinder, box, *container);
        EXPECT_EQ(container->getStatus(), 0);
        EXPECT_EQ(container->getNumberOfCurves(), 2);
        approximator->execute(arcs, {Range(0.5, 2.0)}, {0, 0}, *cylinder, box, *container);
        EXPECT_EQ(container->getStatus(), eGeoOutOfRange);
    }
}

TEST(UVCurveApproximator, ListStatusReportsAnyCurveOutsideTheTolerance) {
    const double o[3] = {0, 0, 0}, z[3] = {0, 0, 1}, x[3] = {1, 0, 0};
    auto cylinder = GeometricFactory::createGeoCylinder(o, z, x, 2.0);
    const Box2 box(Point2(0, -5), Point2(2 * kPi, 5));
    FunctionCurve wave([](double t) { return Point3(2 * std::cos(t), 2 * std::sin(t), std::sin(5 * t)); });
    FunctionCurve riser([](double t) { return Point3(2 * std::cos(t), 2 * std::sin(t), 0.1 * t); });
    auto approximator = GeoUVCurveApproximatorI::create();
    approximator->setTolerance(1e-4);
    approximator->setMaxIteration(1);
    // The wave misses in one pass, the last curve does not.
    std::vector<const GeoCurveFunctionI*> chain = {&wave, &riser};
    auto container = std::unique_ptr<GeoResultCurveContainerI>(GeoResultCurveContainerI::createResultCurveContainer());
    approximator->execute(chain, {Range(0.0, 2.0), Range(2.0, 3.0)}, {0, 0}, *cylinder, box, *container);
    EXPECT_EQ(container->getStatus(), eGeoNotConverged);
    EXPECT_EQ(container->getNumberOfCurves(), 2);
}

} // namespace
