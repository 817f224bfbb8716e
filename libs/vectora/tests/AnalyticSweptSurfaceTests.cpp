// Tabulated cylinders, surfaces of revolution, ruled, extended, offset and
// draft surfaces built on analytic curves and surfaces.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoDraftSurfaceFunctionI.h>
#include <vectora/GeoEllipseI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoOffsetSurfaceI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoRuledSurfaceI.h>
#include <vectora/GeoSurfaceOfRevolutionI.h>
#include <vectora/GeoTabulatedCylinderI.h>
#include <vectora/GeometricFactory.h>

#include "../src/geometry/GeoExtrudeSurfaceFunction.h"

using Numerix::PointT;
using Vectora::GeometricFactory;
using Point3 = PointT<double, 3>;
using Point2 = PointT<double, 2>;

namespace {

constexpr double kPi = std::numbers::pi;
const double kOrigin[3] = {0, 0, 0};
const double kZ[3] = {0, 0, 1};
const double kX[3] = {1, 0, 0};

void expectNear(const Point3& a, const Point3& b, double tol = 1e-12) {
    EXPECT_NEAR(a[0], b[0], tol);
    EXPECT_NEAR(a[1], b[1], tol);
    EXPECT_NEAR(a[2], b[2], tol);
}

std::vector<std::wstring> dump(const Vectora::GeometricI& g) {
    Numerix::LogCapture capture(nullptr, 0);
    g.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

bool contains(const std::vector<std::wstring>& lines, const std::wstring& text) {
    for (const auto& l : lines)
        if (l == text) return true;
    return false;
}

std::unique_ptr<Vectora::GeoCurveI> line(Point3 origin, Point3 direction) {
    return GeometricFactory::createGeoLine(3, origin.data(), direction.data());
}

std::unique_ptr<Vectora::GeoCurveI> circle(Point3 center, Point3 normal, Point3 x, double radius) {
    return GeometricFactory::createGeoCircle(center.data(), normal.data(), x.data(), radius);
}

// Straight B-spline segment from a to b over [t0, t1].
std::unique_ptr<Vectora::GeoCurveI> segment(Point3 a, Point3 b, double t0, double t1) {
    return GeometricFactory::createGeoBSplineCurve(3, 1, false, {t0, t0, t1, t1}, {a, b}, false);
}

// Tabulated cylinders ----------------------------------------------------

TEST(AnalyticTabulatedCylinder, DirectionLengthIsTheUnitOfV) {
    auto directrix = circle(Point3(0, 0, 0), Point3(0, 0, 1), Point3(1, 0, 0), 1.0);
    const Vectora::GeoCurveI* curve = directrix.get();
    auto surface = GeometricFactory::createGeoTabulatedCylinder(std::move(directrix), Point3(0, 0, 2));
    ASSERT_TRUE(surface);
    EXPECT_FALSE(directrix);
    EXPECT_EQ(curve, surface->getDirectrix());
    Point3 c, p, su, sv;
    curve->evalPoint(0.7, c);
    ASSERT_EQ(0, surface->evalDeriv1(0.7, 1.0, p, su, sv, -1, -1));
    EXPECT_NEAR(2.0, (p - c).length(), 1e-12);
    expectNear(sv, Point3(0, 0, 2));
    int kind = 0;
    Numerix::RangeT<double> period;
    EXPECT_TRUE(surface->getPeriodicity(Vectora::eParameterU, &kind, &period));
    EXPECT_EQ(1, kind);
    EXPECT_TRUE(surface->getPeriodicity(Vectora::eParameterV, &kind, nullptr));
    EXPECT_EQ(2, kind);
}

// A straight curve that reports fixed degenerate ranges.
class DegenerateCurve final : public Vectora::GeoCurveI {
public:
    explicit DegenerateCurve(std::vector<Vectora::DegenerateRangeS> ranges) : m_ranges(std::move(ranges)) {}
    void log(LoggerI&, ELogLevel) const override {}
    int getGeometricType() const override { return 26; }
    int getDimension() const override { return 3; }
    int getMaxDerivativeOrder() const override { return 3; }
    bool getDegenerateRanges(std::vector<Vectora::DegenerateRangeS>& r, double) const override {
        r = m_ranges;
        return true;
    }
    bool getPeriodicity(int* kind, Numerix::RangeT<double>*) const override {
        if (kind) *kind = 2;
        return true;
    }
    using Vectora::GeoCurveFunctionI::evalPoint;
    using Vectora::GeoCurveFunctionI::evalDeriv1;
    using Vectora::GeoCurveFunctionI::evalDeriv2;
    using Vectora::GeoCurveFunctionI::evalDeriv3;
    int evalPoint(double t, double* p) const override {
        p[0] = t;
        p[1] = p[2] = 0;
        return 0;
    }
    int evalDeriv1(double, double* d, int) const override {
        d[0] = 1;
        d[1] = d[2] = 0;
        return 0;
    }
    int evalDeriv2(double, double* d, int) const override {
        d[0] = d[1] = d[2] = 0;
        return 0;
    }
    int evalDeriv3(double, double* d, int) const override {
        d[0] = d[1] = d[2] = 0;
        return 0;
    }
    int evalDerivatives(Point3* rows, double t, int order, int) const override {
        for (int k = 0; k <= order; ++k) rows[k] = Point3(k == 0 ? t : k == 1 ? 1 : 0, 0, 0);
        return 0;
    }
    bool getParameterRange(Numerix::RangeT<double>& r) const override {
        r.set(0, 1);
        return true;
    }
    int translate(const double*) override { return 0; }
    int translate(const Point3&) override { return 0; }
    int transform(const Numerix::Matrix3&) override { return -100; }
    int transform(const Numerix::Matrix4&) override { return 0; }
    bool getBoundaryBox(const Numerix::RangeT<double>&, double, Numerix::AABBT<double, 3>&) const override {
        return false;
    }
    std::unique_ptr<Vectora::GeoCurveI> clone() const override { return std::make_unique<DegenerateCurve>(*this); }

private:
    std::vector<Vectora::DegenerateRangeS> m_ranges;
};

TEST(AnalyticTabulatedCylinder, DegenerateRangesFollowTheDirectrix) {
    auto surface = GeometricFactory::createGeoTabulatedCylinder(
        std::make_unique<DegenerateCurve>(std::vector<Vectora::DegenerateRangeS>{{1, 0.25, 0.25}, {2, 0.5, 0.75}, {7, 1, 1}}),
        Point3(0, 0, 1));
    std::vector<Vectora::DegenerateUVRangeS> ranges;
    ASSERT_TRUE(surface->getDegenerateRanges(ranges, 1e-6));
    ASSERT_EQ(3u, ranges.size());
    EXPECT_EQ(2, ranges[0].kind);
    EXPECT_EQ(Point2(0.25, 0), ranges[0].first);
    EXPECT_EQ(Point2(0, 1), ranges[0].second);
    EXPECT_EQ(3, ranges[1].kind);
    EXPECT_EQ(Point2(0.5, -1e14), ranges[1].first);
    EXPECT_EQ(Point2(0.75, 1e14), ranges[1].second);
    EXPECT_EQ(0, ranges[2].kind);
    EXPECT_EQ(Point2(0, 0), ranges[2].first);
    Numerix::AABBT<double, 2> box;
    ASSERT_TRUE(surface->getParameterBox(box));
    EXPECT_EQ(Point2(0, -1e14), box.getMin());
    EXPECT_EQ(Point2(1, 1e14), box.getMax());
}

TEST(AnalyticTabulatedCylinder, WithoutDirectrix) {
    std::unique_ptr<Vectora::GeoCurveI> empty;
    EXPECT_FALSE(GeometricFactory::createGeoTabulatedCylinder(std::move(empty), Point3(0, 0, 1)));
    auto surface = GeometricFactory::createGeoTabulatedCylinder(line(Point3(0, 0, 0), Point3(1, 0, 0)), Point3(0, 0, 1));
    EXPECT_EQ(Vectora::eGeoOutOfRange, surface->setDirectrix(std::unique_ptr<Vectora::GeoCurveI>()));
    Vectora::GeoCurveI* raw = nullptr;
    EXPECT_EQ(Vectora::eGeoOutOfRange, surface->setDirectrix(raw));
    Vectora::GeoCurveI* replacement = line(Point3(0, 1, 0), Point3(1, 0, 0)).release();
    EXPECT_EQ(0, surface->setDirectrix(replacement));
    EXPECT_EQ(nullptr, replacement);
    Point3 p;
    ASSERT_EQ(0, surface->evalPoint(2, 3, p));
    expectNear(p, Point3(2, 1, 3));
}

TEST(AnalyticTabulatedCylinder, DumpAndTransform) {
    auto surface = GeometricFactory::createGeoTabulatedCylinder(line(Point3(0, 0, 0), Point3(1, 0, 0)), Point3(0, 0, 1));
    const Numerix::Matrix4 shift(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 5, 0, 0, 0, 1);
    ASSERT_EQ(0, surface->transform(shift));
    expectNear(surface->getGeneratrixDirection(), Point3(0, -1, 0));
    Point3 p;
    surface->evalPoint(1, 1, p);
    expectNear(p, Point3(1, -1, 5));
    const auto lines = dump(*surface);
    EXPECT_EQ(L"--- begin snapout GeoTabulatedCylinder ---", lines.front());
    EXPECT_TRUE(contains(lines, L"generatrix_direction:0.0000, -1.0000, 0.0000"));
    EXPECT_TRUE(contains(lines, L"--- begin snapout directrix ---"));
}

// Surfaces of revolution -------------------------------------------------

std::unique_ptr<Vectora::GeoSurfaceOfRevolutionI> revolution(Point3 axisPoint, Point3 axis, int sense = 1) {
    std::unique_ptr<Vectora::GeoCurveI> meridian =
        circle(axisPoint + Point3(3, 0, 0), Point3(0, 1, 0), Point3(1, 0, 0), 1.0);
    auto surface = GeometricFactory::createGeoSurfaceOfRevolution(axisPoint.data(), axis.data(), meridian);
    surface->setRotationDirection(sense);
    return surface;
}

TEST(AnalyticSurfaceOfRevolution, ClockwiseIsTheMirroredParameter) {
    auto anti = revolution(Point3(0, 0, 0), Point3(0, 0, 1), 1);
    auto clock = revolution(Point3(0, 0, 0), Point3(0, 0, 1), 0);
    for (double u : {0.4, 2.5, 7.0}) {
        Point3 a[10], c[10];
        anti->evalDerivatives(a, -u, 1.1, 3, -1, -1);
        clock->evalDerivatives(c, u, 1.1, 3, -1, -1);
        expectNear(c[0], a[0]);
        expectNear(c[1], -a[1]);
        expectNear(c[2], a[2]);
    }
}

TEST(AnalyticSurfaceOfRevolution, DerivativesDoNotDependOnTheAxisPosition) {
    auto here = revolution(Point3(0, 0, 0), Point3(1, 1, 1));
    auto there = revolution(Point3(100, -50, 30), Point3(1, 1, 1));
    Point3 a[10], b[10];
    here->evalDerivatives(a, 0.9, 2.0, 3, -1, -1);
    there->evalDerivatives(b, 0.9, 2.0, 3, -1, -1);
    expectNear(b[0] - Point3(100, -50, 30), a[0], 1e-11);
    for (int i = 1; i < 10; ++i) expectNear(b[i], a[i], 1e-11);
    Point3 p, q;
    here->evalPoint(7.0, 2.0, p);
    here->evalPoint(7.0 - 2 * kPi, 2.0, q);
    expectNear(p, q, 1e-12);
}

TEST(AnalyticSurfaceOfRevolution, RangesAndAxisSetter) {
    std::unique_ptr<Vectora::GeoCurveI> meridian = segment(Point3(1, 0, 0), Point3(2, 0, 3), 0.0, 3.0);
    auto surface = GeometricFactory::createGeoSurfaceOfRevolution(kOrigin, kZ, meridian);
    ASSERT_TRUE(surface);
    Numerix::RangeT<double> u, v;
    EXPECT_TRUE(surface->getParameterRanges(u, v));
    EXPECT_EQ(-1e14, u.getLower());
    EXPECT_EQ(1e14, u.getUpper());
    EXPECT_EQ(0.0, v.getLower());
    EXPECT_EQ(3.0, v.getUpper());
    EXPECT_TRUE(surface->setAxisDirection(Point3(0, 0, 2)));
    expectNear(surface->getAxisDirection(), Point3(0, 0, 1));
    EXPECT_FALSE(surface->setAxisDirection(Point3(0, 0, 1e-15)));
    expectNear(surface->getAxisDirection(), Point3(0, 0, 1));
    EXPECT_EQ(Vectora::eGeoNotSupported, surface->reservedOperation());

    std::unique_ptr<Vectora::GeoCurveI> kept = segment(Point3(1, 0, 0), Point3(2, 0, 3), 0.0, 3.0);
    const double zero[3] = {0, 0, 0};
    EXPECT_FALSE(GeometricFactory::createGeoSurfaceOfRevolution(kOrigin, zero, kept));
    EXPECT_TRUE(kept);
}

TEST(AnalyticSurfaceOfRevolution, DegenerateLinesWhereTheGeneratrixMeetsTheAxis) {
    struct Case {
        std::string name;
        std::unique_ptr<Vectora::GeoCurveI> curve;
        double touch; // negative: no touch
    };
    std::vector<Case> cases;
    // Crosses the axis once, at t = sqrt 2.
    cases.push_back({"crossing line", line(Point3(-1, 0, 0), Point3(1, 0, 1)), std::sqrt(2.0)});
    // Touches the axis tangentially at angle pi.
    cases.push_back({"touching circle", circle(Point3(1, 0, 0), Point3(0, 1, 0), Point3(1, 0, 0), 1.0), kPi});
    cases.push_back({"distant circle", circle(Point3(3, 0, 0), Point3(0, 1, 0), Point3(1, 0, 0), 1.0), -1.0});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto surface = GeometricFactory::createGeoSurfaceOfRevolution(kOrigin, kZ, c.curve);
        std::vector<Vectora::DegenerateUVRangeS> ranges(3);
        ASSERT_TRUE(surface->getDegenerateRanges(ranges, 1e-6));
        if (c.touch < 0) {
            EXPECT_TRUE(ranges.empty());
            continue;
        }
        ASSERT_FALSE(ranges.empty());
        for (const auto& r : ranges) {
            EXPECT_EQ(2, r.kind);
            EXPECT_NEAR(c.touch, r.first[1], 1e-3);
            EXPECT_EQ(1.0, r.second[0]);
        }
    }
}

// Ruled surfaces ---------------------------------------------------------

std::unique_ptr<Vectora::GeoRuledSurfaceI> ruled(Numerix::EDirection direction,
                                                 Numerix::RangeT<double> r1 = {0, 10},
                                                 Numerix::RangeT<double> r2 = {0, 10}) {
    return GeometricFactory::createGeoRuledSurface(line(Point3(0, 0, 0), Point3(1, 0, 0)), r1,
                                                   line(Point3(0, 4, 2), Point3(1, 0, 0)), r2, direction);
}

TEST(AnalyticRuledSurface, SameAndOppositeDirections) {
    auto same = ruled(Numerix::eForward);
    Point3 p, su, sv;
    ASSERT_EQ(0, same->evalDeriv1(0.5, 0.5, p, su, sv, -1, -1));
    expectNear(p, Point3(5, 2, 1));
    for (double u : {0.0, 0.3, 1.0}) {
        same->evalDeriv1(u, 0.2, p, su, sv, -1, -1);
        expectNear(sv, Point3(0, 4, 2));
    }
    auto opposite = ruled(Numerix::eBackward);
    opposite->evalPoint(0, 0, p);
    expectNear(p, Point3(0, 0, 0));
    opposite->evalPoint(0, 1, p);
    expectNear(p, Point3(10, 4, 2));
    opposite->evalDeriv1(0.5, 1.0, p, su, sv, -1, -1);
    expectNear(su, Point3(-10, 0, 0));
}

TEST(AnalyticRuledSurface, DomainAndOrders) {
    auto surface = ruled(Numerix::eForward);
    Point3 p;
    EXPECT_EQ(Vectora::eGeoNotSetUp, surface->evalPoint(1.0000001, 0.5, p));
    EXPECT_EQ(Vectora::eGeoNotSetUp, surface->evalPoint(0.5, -1e-9, p));
    EXPECT_EQ(0, surface->evalPoint(1.0, 1.0, p));
    Point3 rows[10];
    EXPECT_EQ(Vectora::eGeoNotSupported, surface->evalDerivatives(rows, 0.5, 0.5, 3, -1, -1));
    EXPECT_EQ(0, surface->evalDerivatives(rows, 0.5, 0.5, 2, -1, -1));
    double d[3];
    EXPECT_EQ(Vectora::eGeoNotSupported,
              surface->evalDeriv3(0.5, 0.5, d, d, d, d, d, d, d, d, d, d, -1, -1));
    EXPECT_EQ(Vectora::eGeoNotSupported, surface->evalNormal(0.5, 0.5, p));
}

// A range given with its larger value first covers the same stretch of the
// curve as the ordered one.
TEST(AnalyticRuledSurface, ReversedRangeIsNormalised) {
    auto surface = ruled(Numerix::eForward, {5, 2}, {0, 10});
    EXPECT_EQ(2.0, surface->getRange1().getLower());
    EXPECT_EQ(5.0, surface->getRange1().getUpper());
    Point3 p;
    surface->evalPoint(0, 0, p);
    expectNear(p, Point3(2, 0, 0));
    surface->evalPoint(1, 0, p);
    expectNear(p, Point3(5, 0, 0));
}

TEST(AnalyticRuledSurface, MissingCurveAndPeriodicity) {
    auto surface = GeometricFactory::createGeoRuledSurface(line(Point3(0, 0, 0), Point3(1, 0, 0)), {0, 1},
                                                           std::unique_ptr<Vectora::GeoCurveI>(), {0, 1},
                                                           Numerix::eForward);
    ASSERT_TRUE(surface);
    Point3 p;
    EXPECT_EQ(Vectora::eGeoNotSetUp, surface->evalPoint(0.5, 0.5, p));
    int kind = 0;
    EXPECT_FALSE(surface->getPeriodicity(Vectora::eParameterU, &kind, nullptr));
    EXPECT_TRUE(contains(dump(*surface), L"curve2 is null."));

    auto mixed = GeometricFactory::createGeoRuledSurface(circle(Point3(0, 0, 0), Point3(0, 0, 1), Point3(1, 0, 0), 1),
                                                         {0, 2 * kPi}, line(Point3(0, 0, 1), Point3(1, 0, 0)),
                                                         {0, 1}, Numerix::eForward);
    Numerix::RangeT<double> period;
    ASSERT_TRUE(mixed->getPeriodicity(Vectora::eParameterU, &kind, &period));
    EXPECT_EQ(1, kind);
    EXPECT_EQ(0.0, period.getLower());
    EXPECT_EQ(1.0, period.getUpper());
}

// Extended surface function ----------------------------------------------

TEST(AnalyticExtrudeSurfaceFunction, ExtendsAlongTheTangentPlane) {
    auto cylinder = GeometricFactory::createGeoCylinder(kOrigin, kZ, kX, 2.0);
    const Numerix::AABBT<double, 2> rect({0.0, 0.0}, {kPi / 2, 1.0});
    const Vectora::GeoExtrudeSurfaceFunction extended(rect, *cylinder);
    EXPECT_EQ(26, extended.getGeometricType());
    Point3 p, base, su, sv;
    ASSERT_EQ(0, extended.evalPoint(kPi / 2, 1.0, p));
    cylinder->evalPoint(kPi / 2, 1.0, base);
    expectNear(p, base);
    ASSERT_EQ(0, extended.evalPoint(kPi / 2 + 0.5, 0.25, p));
    cylinder->evalDeriv1(kPi / 2, 0.25, base, su, sv, -1, -1);
    expectNear(p, base + su * 0.5);
    ASSERT_EQ(0, extended.evalPoint(-0.5, 3.0, p));
    cylinder->evalDeriv1(0.0, 1.0, base, su, sv, -1, -1);
    expectNear(p, base + su * -0.5 + sv * 2.0);
    Point3 rows[3];
    EXPECT_EQ(Vectora::eGeoFailed, extended.evalDerivatives(rows, 0.1, 0.1, 1, -1, -1));
    EXPECT_EQ(Vectora::eGeoNotSupported, extended.evalDerivatives(rows, 0.1, 0.1, 2, -1, -1));
    double k1, k2;
    EXPECT_EQ(Vectora::eGeoFailed, extended.getCurvature(0.1, 0.1, &k1, &k2, nullptr, nullptr));
}

// Offset surfaces --------------------------------------------------------

TEST(AnalyticOffsetSurface, PlaneAndCylinder) {
    auto plane = GeometricFactory::createGeoOffsetSurface(GeometricFactory::createGeoPlane(kOrigin, kZ, kX), 2.0);
    Point3 p, su, sv;
    ASSERT_EQ(0, plane->evalDeriv1(3, 4, p, su, sv, -1, -1));
    expectNear(p, Point3(3, 4, 2));
    expectNear(su, Point3(1, 0, 0));
    expectNear(sv, Point3(0, 1, 0));

    auto cylinder = GeometricFactory::createGeoCylinder(kOrigin, kZ, kX, 2.0);
    Point3 b, bu, bv;
    cylinder->evalDeriv1(0.8, 1.5, b, bu, bv, -1, -1);
    for (double d : {0.0, 0.5, -3.0}) {
        auto offset = GeometricFactory::createGeoOffsetSurface(cylinder->clone(), d);
        ASSERT_EQ(0, offset->evalDeriv1(0.8, 1.5, p, su, sv, -1, -1));
        EXPECT_NEAR(std::abs(2.0 + d), std::hypot(p[0], p[1]), 1e-12);
        expectNear(su, bu * ((2.0 + d) / 2.0));
        expectNear(sv, bv);
    }
    plane->setOffsetValue(-3);
    EXPECT_EQ(-3, plane->getOffsetValue());
    plane->evalPoint(0, 0, p);
    expectNear(p, Point3(0, 0, -3));
}

TEST(AnalyticOffsetSurface, FailuresAndMissingBase) {
    auto cone = GeometricFactory::createGeoCone(kOrigin, kZ, kX, 2.0, 45.0, Numerix::eDegree);
    const double apex = -2.0 / std::tan(kPi / 4);
    auto offset = GeometricFactory::createGeoOffsetSurface(std::move(cone), 1.0);
    Point3 p, su, sv;
    EXPECT_EQ(Vectora::eGeoFailed, offset->evalPoint(0.3, apex, p));
    EXPECT_EQ(Vectora::eGeoFailed, offset->evalDeriv1(0.3, apex, p, su, sv, -1, -1));
    EXPECT_EQ(Vectora::eGeoFailed, offset->evalNormal(0.3, apex, p));
    double k1, k2;
    EXPECT_EQ(Vectora::eGeoNotSupported, offset->getCurvature(0.3, 1.0, &k1, &k2, nullptr, nullptr));

    // A base that stops at first derivatives cannot give the offset's.
    auto nested = GeometricFactory::createGeoOffsetSurface(offset->clone(), 1.0);
    EXPECT_EQ(0, nested->evalPoint(0.3, 1.0, p));
    EXPECT_EQ(Vectora::eGeoNotSupported, nested->evalDeriv1(0.3, 1.0, p, su, sv, -1, -1));

    auto empty = GeometricFactory::createGeoOffsetSurface(std::unique_ptr<Vectora::GeoSurfaceI>(), 1.0);
    ASSERT_TRUE(empty);
    EXPECT_EQ(Vectora::eGeoNotSetUp, empty->evalPoint(0, 0, p));
    EXPECT_EQ(Vectora::eGeoNotSetUp, empty->evalNormal(0, 0, p));
    Numerix::AABBT<double, 2> box;
    EXPECT_FALSE(empty->getParameterBox(box));
    EXPECT_EQ(0, empty->transform(Numerix::Matrix4()));
    EXPECT_EQ(3, empty->getDimension());
    EXPECT_TRUE(contains(dump(*empty), L"surface is null."));
}

// Draft surface function -------------------------------------------------

struct DraftSetup {
    std::unique_ptr<Vectora::GeoCurveI> directrix;
    std::unique_ptr<Vectora::GeoDraftSurfaceFunctionI> draft;
};

DraftSetup unitCircleDraft(double angle, int side, int direction = 0) {
    DraftSetup s;
    s.directrix = circle(Point3(0, 0, 0), Point3(0, 0, 1), Point3(1, 0, 0), 1.0);
    s.draft = GeometricFactory::createDraftSurfaceFunction(*s.directrix);
    s.draft->setDraftDirection(Point3(0, 0, 2));
    s.draft->setDraftAngle(angle, 1);
    s.draft->setDraftSide(side);
    s.draft->setDirectrixDirection(direction);
    return s;
}

TEST(AnalyticDraftSurface, ZeroAngleRulingsAreTheDraftDirection) {
    DraftSetup s = unitCircleDraft(0.0, 0);
    for (double u : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) {
        Point3 p, su, sv;
        ASSERT_EQ(0, s.draft->evalDeriv1(u, 50.0, p, su, sv, -1, -1));
        expectNear(sv, Point3(0, 0, 1));
    }
}

TEST(AnalyticDraftSurface, SidesMirrorAndBackwardSwapsThem) {
    DraftSetup left = unitCircleDraft(0.3, 1);
    DraftSetup right = unitCircleDraft(0.3, 0);
    DraftSetup backLeft = unitCircleDraft(0.3, 1, 1);
    for (double u : {0.2, 1.5, 3.0}) {
        Point3 p, sl, rl, sr, rr, sb, rb;
        left.draft->evalDeriv1(u, 0.0, p, sl, rl, -1, -1);
        right.draft->evalDeriv1(u, 0.0, p, sr, rr, -1, -1);
        backLeft.draft->evalDeriv1(u, 0.0, p, sb, rb, -1, -1);
        const Point3 d(0, 0, 1);
        expectNear(rl + rr, d * (2 * d.dot(rl)), 1e-12); // mirrored about D
        expectNear(rb, rr, 1e-12);
        Point3 c1;
        left.directrix->evalDeriv1(u, c1, -1);
        expectNear(sb, -c1, 1e-12);
    }
}

TEST(AnalyticDraftSurface, InwardRulingsStopAtTheirCrossing) {
    DraftSetup s = unitCircleDraft(kPi / 2, 0);
    Point3 p, su, sv;
    ASSERT_EQ(0, s.draft->evalDeriv1(0.0, 0.5, p, su, sv, -1, -1));
    expectNear(sv, Point3(-1, 0, 0), 1e-12);
    EXPECT_EQ(0, s.draft->evalPoint(0.1, 0.5, p));
    EXPECT_EQ(Vectora::eGeoFailed, s.draft->evalPoint(0.1, 1.5, p));
    EXPECT_EQ(Vectora::eGeoFailed, s.draft->evalPoint(0.0, 1.01, p));
}

TEST(AnalyticDraftSurface, SectionsAreSharedWithinTheParameterTolerance) {
    DraftSetup s = unitCircleDraft(0.4, 1);
    Point3 a, b, c;
    ASSERT_EQ(0, s.draft->evalPoint(1.0, 0.0, a));
    ASSERT_EQ(0, s.draft->evalPoint(1.0 + 5e-12, 0.0, b));
    ASSERT_EQ(0, s.draft->evalPoint(1.0 + 2e-11, 0.0, c));
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST(AnalyticDraftSurface, TangentAlongTheDraftDirection) {
    // A circle in the xz plane: its tangent at u = 0 runs along z.
    auto directrix = circle(Point3(0, 0, 0), Point3(0, -1, 0), Point3(1, 0, 0), 1.0);
    auto draft = GeometricFactory::createDraftSurfaceFunction(*directrix);
    draft->setDraftDirection(Point3(0, 0, 1));
    draft->setDraftAngle(0.5, 1);
    Point3 p, su, sv, svNeighbour;
    EXPECT_EQ(Vectora::eGeoFailed, draft->evalDeriv1(0.0, 0.0, p, su, sv, -1, -1));
    ASSERT_EQ(0, draft->evalDeriv1(1.0, 0.0, p, su, svNeighbour, -1, -1));
    ASSERT_EQ(0, draft->evalDeriv1(0.0, 0.0, p, su, sv, -1, -1));
    expectNear(sv, svNeighbour);
}

TEST(AnalyticDraftSurface, SettersAndDump) {
    auto directrix = circle(Point3(0, 0, 0), Point3(0, 0, 1), Point3(1, 0, 0), 1.0);
    auto draft = GeometricFactory::createDraftSurfaceFunction(*directrix);
    EXPECT_FALSE(draft->setTolerance(0.0));
    EXPECT_TRUE(draft->setDraftAngle(90, 0));
    EXPECT_FALSE(draft->setDraftDirection(Point3(0, 0, 0)));
    Point3 p;
    EXPECT_EQ(Vectora::eGeoCalledStepFailed, draft->evalPoint(0.0, 0.0, p));
    EXPECT_TRUE(draft->setDraftDirection(Point3(0, 0, 3)));
    const auto lines = dump(*draft);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(L"directrix_direction:forward", lines[lines.size() - 4]);
    EXPECT_EQ(L"draft_direction:0.0000, 0.0000, 1.0000", lines[lines.size() - 3]);
    EXPECT_EQ(L"draft_angle:1.5708 draft_side:right", lines[lines.size() - 2]);
    EXPECT_EQ(L"--- end snapout GeoDraftSurfaceFunction ---", lines.back());
    auto planar = GeometricFactory::createGeoLine(2);
    EXPECT_FALSE(GeometricFactory::createDraftSurfaceFunction(*planar));
}

} // namespace
