// The general nearest-point functor: triangulation search plus Newton
// projection, checked against Open CASCADE projections, and its fallbacks.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax3.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/EPointType.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/GeometricOperator.h>

#include "../../src/approximators/uvcurve/GeneralSurfaceNearestPointFunctor.h"
#include "../../src/approximators/uvcurve/TriangulatedSurfaceS.h"
#include "../OcctReference.h"

using Vectora::GeneralSurfaceNearestPointFunctor;
using Vectora::GeometricFactory;
using Vectora::GeometricOperator;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTolerance = 1e-6;

// Triangulation with normals and tree, as the approximator prepares it.
void triangulate(const Vectora::GeoSurfaceFunctionI& surface, const Box2& box, Vectora::TriangulatedSurfaceS& t) {
    ASSERT_EQ(0, GeometricOperator::getTrianglesByMidpointSubdivision(surface, box, 0.01, t.triangles, t.points,
                                                                      t.uvPoints, false, nullptr, 16));
    t.normals.clear();
    for (const auto& tri : t.triangles) {
        const Point3 a = t.points[tri[0]], b = t.points[tri[1]], c = t.points[tri[2]];
        const Point3 e1 = b - a, e2 = c - b;
        Point3 n(e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]);
        const double length = n.length();
        t.normals.push_back(length < 0x1p-52 ? Point3(0, 0, 0) : n / length);
    }
    t.tree.setPolygons(&t.triangles, &t.points);
    ASSERT_EQ(0, t.tree.build());
}

std::vector<double> clampedUniform(int degree, int poles, double a, double b) {
    std::vector<double> k(degree + 1, a);
    const int interior = poles - degree - 1;
    for (int i = 1; i <= interior; ++i) k.push_back(a + (b - a) * i / (interior + 1));
    k.insert(k.end(), degree + 1, b);
    return k;
}

// A gently waved bicubic sheet over [0, 1]^2 and its Open CASCADE twin.
struct WavedSheet {
    std::vector<double> knots = clampedUniform(3, 12, 0.0, 1.0);
    std::vector<Point3> poles;
    std::unique_ptr<Vectora::GeoBSplineSurfaceI> surface;
    Handle(Geom_BSplineSurface) reference;
    Box2 box{Point2(0.0, 0.0), Point2(1.0, 1.0)};
    Vectora::TriangulatedSurfaceS triangulation;

    WavedSheet() {
        for (int j = 0; j < 12; ++j)
            for (int i = 0; i < 12; ++i) poles.emplace_back(i, j, 1.2 * std::sin(0.5 * i) * std::cos(0.4 * j));
        surface = GeometricFactory::createGeoBSplineSurface(3, 3, false, false, knots, knots, poles, false);
        reference = occt_reference::makeSurface(3, 3, knots, knots, 12, 12, poles, nullptr);
    }
};

// Points near a surface: its point at a random (u, v) moved along the normal.
std::vector<Point3> pointsNear(const Vectora::GeoSurfaceFunctionI& surface, double u0, double u1, double v0,
                               double v1, double h, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> ur(u0, u1), vr(v0, v1), hr(-h, h);
    std::vector<Point3> points;
    for (int i = 0; i < count; ++i) {
        const double u = ur(rng), v = vr(rng), s = hr(rng);
        double n[3];
        Point3 p;
        if (surface.evalNormal(u, v, n) != 0 || surface.evalPoint(u, v, p) != 0) continue;
        points.emplace_back(p[0] + s * n[0], p[1] + s * n[1], p[2] + s * n[2]);
    }
    return points;
}

TEST(GeneralSurfaceNearestPointFunctor, BSplineSheetMatchesOpenCascade) {
    WavedSheet sheet;
    ASSERT_TRUE(sheet.surface);
    triangulate(*sheet.surface, sheet.box, sheet.triangulation);
    GeneralSurfaceNearestPointFunctor functor(*sheet.surface, sheet.box, sheet.triangulation, kTolerance);

    int i = 0;
    for (const Point3& q : pointsNear(*sheet.surface, 0.05, 0.95, 0.05, 0.95, 0.4, 200, 3)) {
        SCOPED_TRACE(i++);
        GeomAPI_ProjectPointOnSurf projection(gp_Pnt(q[0], q[1], q[2]), sheet.reference);
        ASSERT_GT(projection.NbPoints(), 0);
        double ru = 0, rv = 0;
        projection.LowerDistanceParameters(ru, rv);

        double uv[2];
        ASSERT_EQ(Vectora::eGeoSuccess, functor.getNearestPointParameter(q.data(), uv));
        Point3 foot;
        ASSERT_EQ(0, sheet.surface->evalPoint(uv[0], uv[1], foot));
        EXPECT_NEAR(foot.distance(q), projection.LowerDistance(), 1e-8);
        EXPECT_NEAR(uv[0], ru, 1e-5);
        EXPECT_NEAR(uv[1], rv, 1e-5);

        // A near start and a far one reach the same point.
        for (const double* start : {uv, sheet.box.getMax().data()}) {
            double again[2];
            ASSERT_EQ(Vectora::eGeoSuccess, functor.getNearestPointParameter(q.data(), start, again));
            EXPECT_NEAR(again[0], ru, 1e-5);
            EXPECT_NEAR(again[1], rv, 1e-5);
        }
    }
}

// Surfaces closed in u (and v): points across the seam and near a pole. Only
// 3D distances and feet are compared, so the twins' parametrisations may
// differ from ours.
struct ClosedCase {
    const char* name;
    std::unique_ptr<Vectora::GeoSurfaceI> surface;
    Handle(Geom_Surface) reference;
    Box2 box;
    std::vector<Point3> points;
};

TEST(GeneralSurfaceNearestPointFunctor, ClosedSurfacesAcrossSeamsAndPoles) {
    const double centre[3] = {0.5, -1.0, 2.0}, axis[3] = {0.0, 0.0, 1.0}, ref[3] = {1.0, 0.0, 0.0};
    const gp_Ax3 frame(gp_Pnt(centre[0], centre[1], centre[2]), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    std::vector<ClosedCase> cases;
    {
        ClosedCase c{"sphere", GeometricFactory::createGeoSphere(centre, axis, ref, 2.0),
                     new Geom_SphericalSurface(frame, 2.0), Box2(Point2(0.0, -kPi / 2), Point2(2 * kPi, kPi / 2)), {}};
        // Around the seam u = 0 = 2 pi, and close to (not on) the poles.
        c.points = pointsNear(*c.surface, -0.05, 0.05, -1.2, 1.2, 0.5, 60, 5);
        for (const Point3& p : pointsNear(*c.surface, 0.0, 2 * kPi, 1.45, 1.55, 0.5, 40, 6)) c.points.push_back(p);
        cases.push_back(std::move(c));
    }
    {
        ClosedCase c{"torus", GeometricFactory::createGeoTorus(centre, axis, ref, 4.0, 1.0),
                     new Geom_ToroidalSurface(frame, 4.0, 1.0), Box2(Point2(0.0, 0.0), Point2(2 * kPi, 2 * kPi)), {}};
        c.points = pointsNear(*c.surface, -0.05, 0.05, 0.0, 2 * kPi, 0.5, 60, 7);
        for (const Point3& p : pointsNear(*c.surface, 0.0, 2 * kPi, -0.05, 0.05, 0.5, 60, 8)) c.points.push_back(p);
        cases.push_back(std::move(c));
    }
    for (ClosedCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.surface);
        Vectora::TriangulatedSurfaceS t;
        triangulate(*c.surface, c.box, t);
        GeneralSurfaceNearestPointFunctor functor(*c.surface, c.box, t, kTolerance);
        int i = 0;
        for (const Point3& q : c.points) {
            SCOPED_TRACE(i++);
            GeomAPI_ProjectPointOnSurf projection(gp_Pnt(q[0], q[1], q[2]), c.reference);
            ASSERT_GT(projection.NbPoints(), 0);
            double uv[2];
            ASSERT_EQ(Vectora::eGeoSuccess, functor.getNearestPointParameter(q.data(), uv));
            EXPECT_GE(uv[0], c.box.getMin()[0]);
            EXPECT_LE(uv[0], c.box.getMax()[0]);
            EXPECT_GE(uv[1], c.box.getMin()[1]);
            EXPECT_LE(uv[1], c.box.getMax()[1]);
            Point3 foot;
            ASSERT_EQ(0, c.surface->evalPoint(uv[0], uv[1], foot));
            const gp_Pnt r = projection.NearestPoint();
            EXPECT_NEAR(foot.distance(q), projection.LowerDistance(), 1e-8);
            EXPECT_LT(foot.distance(Point3(r.X(), r.Y(), r.Z())), 1e-5);
        }
    }
}

// Delegates to a real surface, fails the first `failures` evaluations and
// records where each evaluation was asked for. A failed evaluation ends a
// projection at once, so while failing the records are the starts.
class ScriptedSurface final : public Vectora::GeoSurfaceFunctionI {
public:
    ScriptedSurface(const Vectora::GeoSurfaceFunctionI& base, int failures) : m_base(base), m_failures(failures) {}

    void log(LoggerI& logger, ELogLevel level) const override { m_base.log(logger, level); }
    int getGeometricType() const override { return m_base.getGeometricType(); }
    int getDimension() const override { return 3; }
    int getMaxDerivativeOrder() const override { return m_base.getMaxDerivativeOrder(); }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateUVRangeS>& r, double t) const override {
        return m_base.getDegenerateRanges(r, t);
    }
    bool getPeriodicity(Vectora::ESurfaceParameter d, int* k, Numerix::RangeT<double>* p) const override {
        return m_base.getPeriodicity(d, k, p);
    }
    using Vectora::GeoSurfaceFunctionI::evalDeriv1;
    using Vectora::GeoSurfaceFunctionI::evalDeriv2;
    using Vectora::GeoSurfaceFunctionI::evalDeriv3;
    using Vectora::GeoSurfaceFunctionI::evalPoint;
    int evalPoint(double u, double v, double* p) const override { return m_base.evalPoint(u, v, p); }
    int evalDeriv1(double u, double v, double* p, double* su, double* sv, int a, int b) const override {
        return m_base.evalDeriv1(u, v, p, su, sv, a, b);
    }
    int evalDeriv2(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   int a, int b) const override {
        return m_base.evalDeriv2(u, v, p, su, sv, suu, suv, svv, a, b);
    }
    int evalDeriv3(double u, double v, double* p, double* su, double* sv, double* suu, double* suv, double* svv,
                   double* suuu, double* suuv, double* suvv, double* svvv, int a, int b) const override {
        return m_base.evalDeriv3(u, v, p, su, sv, suu, suv, svv, suuu, suuv, suvv, svvv, a, b);
    }
    int evalDerivatives(Point3* rows, double u, double v, int order, int a, int b) const override {
        if (static_cast<int>(m_asked.size()) < m_failures) {
            m_asked.emplace_back(u, v);
            return Vectora::eGeoCalledStepFailed;
        }
        if (m_passed++ == 0) m_firstPassed = Point2(u, v);
        return m_base.evalDerivatives(rows, u, v, order, a, b);
    }

    const std::vector<Point2>& asked() const { return m_asked; }
    int passed() const { return m_passed; }
    Point2 firstPassed() const { return m_firstPassed; }

private:
    const Vectora::GeoSurfaceFunctionI& m_base;
    int m_failures;
    mutable std::vector<Point2> m_asked;
    mutable int m_passed = 0;
    mutable Point2 m_firstPassed;
};

class GeneralFunctorFallback : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sheet.surface);
        triangulate(*sheet.surface, sheet.box, sheet.triangulation);
        // An inner triangle whose uv box has extent in both directions.
        const auto& tris = sheet.triangulation.triangles;
        triangle = static_cast<std::int32_t>(tris.size() / 2);
        const auto& uvs = sheet.triangulation.uvPoints;
        const auto& tri = tris[static_cast<std::size_t>(triangle)];
        const Point2 a = uvs[tri[0]], b = uvs[tri[1]], c = uvs[tri[2]];
        const double umin = std::min({a[0], b[0], c[0]}), umax = std::max({a[0], b[0], c[0]});
        const double vmin = std::min({a[1], b[1], c[1]}), vmax = std::max({a[1], b[1], c[1]});
        ASSERT_LT(umin, umax);
        ASSERT_LT(vmin, vmax);
        const double um = (umin + umax) / 2, vm = (vmin + vmax) / 2;
        // The barycentric start of the centroid, then the fixed starts.
        starts = {(a + b + c) / 3.0,      Point2(um, vm),     Point2(umax, vm),   Point2(um, vmin),
                  Point2(umin, vm),       Point2(um, vmax),   Point2(umax, vmin), Point2(umin, vmin),
                  Point2(umin, vmax),     Point2(umax, vmax)};
        const auto& pts = sheet.triangulation.points;
        centroid = (pts[tri[0]] + pts[tri[1]] + pts[tri[2]]) / 3.0;
        double n[3];
        ASSERT_EQ(0, sheet.surface->evalNormal(starts[0][0], starts[0][1], n));
        query = centroid + Point3(n[0], n[1], n[2]) * 0.05;
    }

    WavedSheet sheet;
    std::int32_t triangle = 0;
    std::vector<Point2> starts;
    Point3 centroid, query;
};

TEST_F(GeneralFunctorFallback, FixedStartsInOrderFirstSuccessWins) {
    // k failed projections: the (k + 1)-th start is the one that answers.
    for (int k = 0; k <= 10; ++k) {
        SCOPED_TRACE(k);
        ScriptedSurface scripted(*sheet.surface, k);
        GeneralSurfaceNearestPointFunctor functor(scripted, sheet.box, sheet.triangulation, kTolerance);
        double uv[2] = {-1, -1};
        const int status = functor.refineFromTriangle(query.data(), centroid, triangle, uv);
        ASSERT_EQ(static_cast<std::size_t>(k), scripted.asked().size());
        for (int i = 0; i < k; ++i) {
            EXPECT_NEAR(starts[i][0], scripted.asked()[i][0], 1e-12) << i;
            EXPECT_NEAR(starts[i][1], scripted.asked()[i][1], 1e-12) << i;
        }
        if (k == 10) {
            // Every start failed: the last projection's status.
            EXPECT_EQ(Vectora::eGeoCalledStepFailed, status);
            EXPECT_EQ(0, scripted.passed());
            continue;
        }
        ASSERT_EQ(Vectora::eGeoSuccess, status);
        // The answer is the projection from that start alone: same result,
        // same number of evaluations, so no later start was tried. (The
        // barycentric start is only close to the centroid's thirds.)
        ScriptedSurface counting(*sheet.surface, 0);
        const Point2 start = k == 0 ? scripted.firstPassed() : starts[k];
        double expected[2];
        ASSERT_EQ(Vectora::eGeoSuccess,
                  GeometricOperator::getNearestPnt(query.data(), counting, start.data(), kTolerance,
                                                   Vectora::eParameter, expected, 16, &sheet.box));
        EXPECT_EQ(counting.passed(), scripted.passed());
        EXPECT_EQ(expected[0], uv[0]);
        EXPECT_EQ(expected[1], uv[1]);
    }
}

TEST_F(GeneralFunctorFallback, StartIsTriedOnceThenTheSearch) {
    GeneralSurfaceNearestPointFunctor plain(*sheet.surface, sheet.box, sheet.triangulation, kTolerance);
    double expected[2];
    ASSERT_EQ(Vectora::eGeoSuccess, plain.getNearestPointParameter(query.data(), expected));

    ScriptedSurface scripted(*sheet.surface, 1);
    GeneralSurfaceNearestPointFunctor functor(scripted, sheet.box, sheet.triangulation, kTolerance);
    const double start[2] = {0.9, 0.1};
    double uv[2];
    ASSERT_EQ(Vectora::eGeoSuccess, functor.getNearestPointParameter(query.data(), start, uv));
    ASSERT_EQ(1u, scripted.asked().size());
    EXPECT_EQ(start[0], scripted.asked()[0][0]);
    EXPECT_EQ(start[1], scripted.asked()[0][1]);
    EXPECT_EQ(expected[0], uv[0]);
    EXPECT_EQ(expected[1], uv[1]);
}

TEST_F(GeneralFunctorFallback, NothingToSearchGivesMinusOne) {
    ScriptedSurface scripted(*sheet.surface, 0);
    const Vectora::TriangulatedSurfaceS empty;
    GeneralSurfaceNearestPointFunctor functor(scripted, sheet.box, empty, kTolerance);
    double uv[2] = {0.25, 0.75};
    EXPECT_EQ(Vectora::eGeoFailed, functor.getNearestPointParameter(query.data(), uv));
    EXPECT_EQ(0, scripted.passed());
    EXPECT_EQ(0.25, uv[0]);
    EXPECT_EQ(0.75, uv[1]);

    // A tree that was never built finds no triangle either.
    Vectora::TriangulatedSurfaceS unbuilt;
    unbuilt.points = sheet.triangulation.points;
    unbuilt.uvPoints = sheet.triangulation.uvPoints;
    unbuilt.triangles = sheet.triangulation.triangles;
    unbuilt.tree.setPolygons(&unbuilt.triangles, &unbuilt.points);
    GeneralSurfaceNearestPointFunctor idle(scripted, sheet.box, unbuilt, kTolerance);
    EXPECT_EQ(Vectora::eGeoFailed, idle.getNearestPointParameter(query.data(), uv));
    EXPECT_EQ(0, scripted.passed());

    // A triangle id outside the triangulation is refused.
    GeneralSurfaceNearestPointFunctor functorOnSheet(*sheet.surface, sheet.box, sheet.triangulation, kTolerance);
    const auto count = static_cast<std::int32_t>(sheet.triangulation.triangles.size());
    for (std::int32_t bad : {-1, count})
        EXPECT_EQ(Vectora::eGeoFailed, functorOnSheet.refineFromTriangle(query.data(), centroid, bad, uv));
}

TEST(GeneralSurfaceNearestPointFunctor, FunctorsOnThreadsShareOneTriangulation) {
    WavedSheet sheet;
    ASSERT_TRUE(sheet.surface);
    triangulate(*sheet.surface, sheet.box, sheet.triangulation);
    const std::vector<Point3> points = pointsNear(*sheet.surface, 0.0, 1.0, 0.0, 1.0, 0.5, 400, 9);

    std::vector<Point2> serial(points.size());
    std::vector<int> serialStatus(points.size());
    GeneralSurfaceNearestPointFunctor one(*sheet.surface, sheet.box, sheet.triangulation, kTolerance);
    for (std::size_t i = 0; i < points.size(); ++i)
        serialStatus[i] = one.getNearestPointParameter(points[i].data(), serial[i].data());

    constexpr std::size_t kThreads = 4;
    std::vector<std::unique_ptr<GeneralSurfaceNearestPointFunctor>> functors;
    for (std::size_t t = 0; t < kThreads; ++t)
        functors.push_back(std::make_unique<GeneralSurfaceNearestPointFunctor>(*sheet.surface, sheet.box,
                                                                              sheet.triangulation, kTolerance));
    std::vector<Point2> parallel(points.size());
    std::vector<int> parallelStatus(points.size());
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (std::size_t i = t; i < points.size(); i += kThreads)
                parallelStatus[i] = functors[t]->getNearestPointParameter(points[i].data(), parallel[i].data());
        });
    for (std::thread& th : threads) th.join();
    for (std::size_t i = 0; i < points.size(); ++i) {
        EXPECT_EQ(serialStatus[i], parallelStatus[i]) << i;
        EXPECT_EQ(serial[i][0], parallel[i][0]) << i;
        EXPECT_EQ(serial[i][1], parallel[i][1]) << i;
    }
}

} // namespace
