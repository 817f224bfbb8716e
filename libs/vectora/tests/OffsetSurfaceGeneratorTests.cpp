// Offset surface generator: fitted offsets against Open CASCADE's exact
// offset surfaces on dense grids, the retry over the non-degenerate part of
// the box, and the cutting of flagged borders.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <Geom_OffsetSurface.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoOffsetSurfaceGeneratorI.h>
#include <vectora/GeoResultSurfaceI.h>
#include <vectora/GeometricFactory.h>

#include "../src/approximators/GeoOffsetSurfaceGenerator.h"
#include "OcctReference.h"

using Vectora::GeoOffsetSurfaceGenerator;
using Vectora::GeoOffsetSurfaceGeneratorI;
using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;

namespace {

// A B-spline base surface with its Open CASCADE twin.
struct Base {
    std::unique_ptr<Vectora::GeoBSplineSurfaceI> ours;
    Handle(Geom_BSplineSurface) twin;
    Box2 box;
};

Base makeBase(int uDegree, int vDegree, const std::vector<double>& uKnots, const std::vector<double>& vKnots, int nu,
              int nv, const std::vector<Point3>& poles) {
    Base b;
    b.ours = Vectora::GeometricFactory::createGeoBSplineSurface(uDegree, vDegree, false, false, uKnots, vKnots, poles,
                                                                false);
    b.twin = occt_reference::makeSurface(uDegree, vDegree, uKnots, vKnots, nu, nv, poles, nullptr);
    b.box = Box2(Point2(uKnots.front(), vKnots.front()), Point2(uKnots.back(), vKnots.back()));
    return b;
}

// Gentle bumps over [0, 3] x [0, 2], cubic both ways with one inner knot.
Base bumps() {
    std::vector<Point3> poles;
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            poles.emplace_back(0.75 * i, 0.5 * j, 0.15 * std::sin(1.3 * i) * std::cos(0.9 * j) + 0.05 * i);
    return makeBase(3, 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 5, 5, poles);
}

// The parabolic cylinder z = x^2 / 2 over x in [0, 2], y in [0, 1]; its
// normal points to the concave side, where the radius of curvature is
// (1 + x^2)^1.5.
Base trough() {
    std::vector<Point3> poles;
    for (int j = 0; j < 2; ++j) {
        poles.emplace_back(0, j, 0);
        poles.emplace_back(1, j, 0);
        poles.emplace_back(2, j, 2);
    }
    return makeBase(2, 1, {0, 0, 0, 2, 2, 2}, {0, 0, 1, 1}, 3, 2, poles);
}

struct Outcome {
    int status = 0;
    std::unique_ptr<Vectora::GeoBSplineSurfaceI> surface;
};

Outcome generate(const Base& base, double distance, double tolerance, int retry,
                 const std::vector<Vectora::EvaluateCurveRangeS>* curves = nullptr) {
    auto generator = GeoOffsetSurfaceGeneratorI::create();
    EXPECT_TRUE(generator->setDistanceTolerance(tolerance));
    EXPECT_TRUE(generator->setOffsetDistance(distance));
    generator->setUseNonDegenerateArea(retry);
    auto holder = Vectora::GeoResultSurfaceI::create();
    generator->execute(*base.ours, base.box, *holder, curves);
    Outcome out;
    out.status = holder->getStatus();
    auto taken = holder->takeSurface();
    out.surface.reset(dynamic_cast<Vectora::GeoBSplineSurfaceI*>(taken.release()));
    return out;
}

// Largest distance between the fit and the exact offset at equal (u, v) on a
// dense grid over the fit's own box.
double worstDeviation(const Base& base, double distance, const Vectora::GeoBSplineSurfaceI& fit) {
    std::vector<double> uKnots, vKnots;
    fit.getKnots(0, uKnots);
    fit.getKnots(1, vKnots);
    Handle(Geom_OffsetSurface) exact = new Geom_OffsetSurface(base.twin, distance);
    double worst = 0.0;
    const int n = 40;
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            const double u = uKnots.front() + (uKnots.back() - uKnots.front()) * i / n;
            const double v = vKnots.front() + (vKnots.back() - vKnots.front()) * j / n;
            Point3 p;
            EXPECT_EQ(fit.evalPoint(u, v, p), 0);
            const gp_Pnt q = exact->Value(u, v);
            worst = std::max(worst, q.Distance(gp_Pnt(p[0], p[1], p[2])));
        }
    return worst;
}

TEST(OffsetSurfaceGenerator, FitsTheExactOffsetOnADenseGrid) {
    struct Case {
        const char* name;
        Base (*base)();
        double distance, tolerance;
    };
    const Case cases[] = {
        {"bumps outwards", bumps, 0.5, 0.01},
        {"bumps inwards, fine", bumps, -0.3, 1e-3},
        {"trough, gentle side", trough, -0.8, 0.01},
        {"trough, short offset", trough, 0.4, 0.01},
        {"no offset", bumps, 0.0, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Base base = c.base();
        ASSERT_TRUE(base.ours);
        const Outcome out = generate(base, c.distance, c.tolerance, 0);
        EXPECT_EQ(out.status, Vectora::eGeoSuccess);
        ASSERT_TRUE(out.surface);
        std::vector<double> knots;
        out.surface->getKnots(0, knots);
        EXPECT_DOUBLE_EQ(knots.front(), base.box.getMin()[0]);
        EXPECT_DOUBLE_EQ(knots.back(), base.box.getMax()[0]);
        EXPECT_LE(worstDeviation(base, c.distance, *out.surface), 2 * c.tolerance);
    }
}

TEST(OffsetSurfaceGenerator, FoldedBorderIsCutOffWhenAllowed) {
    // Offset 1.5 to the concave side folds where x < 0.557.
    const Base base = trough();
    const Outcome refused = generate(base, 1.5, 0.01, 0);
    EXPECT_EQ(refused.status, Vectora::eGeoOffsetFolds);
    EXPECT_FALSE(refused.surface);

    const Outcome shrunk = generate(base, 1.5, 0.01, 1);
    EXPECT_EQ(shrunk.status, 10);
    ASSERT_TRUE(shrunk.surface);
    std::vector<double> uKnots, vKnots;
    shrunk.surface->getKnots(0, uKnots);
    shrunk.surface->getKnots(1, vKnots);
    EXPECT_GT(uKnots.front(), 0.557);
    EXPECT_DOUBLE_EQ(uKnots.back(), 2.0);
    EXPECT_DOUBLE_EQ(vKnots.front(), 0.0);
    EXPECT_DOUBLE_EQ(vKnots.back(), 1.0);
    EXPECT_LE(worstDeviation(base, 1.5, *shrunk.surface), 0.02);
}

TEST(OffsetSurfaceGenerator, CurveEntriesOtherThanUVCurvesAreSkipped) {
    const Base base = bumps();
    const double origin3[3] = {0, 0, 0};
    const double direction3[3] = {1, 1, 0};
    auto line3 = Vectora::GeometricFactory::createGeoLine(3, origin3, direction3);
    const double origin2[2] = {0.1, 0.2};
    const double direction2[2] = {0.8, 0.6};
    auto line2 = Vectora::GeometricFactory::createGeoLine(2, origin2, direction2);
    ASSERT_TRUE(line3 && line2);
    const std::vector<Vectora::EvaluateCurveRangeS> only3D = {{0.0, 1.0, line3.get()}, {0.0, 1.0, nullptr}};
    const Outcome plain = generate(base, 0.5, 0.01, 0);
    const Outcome skipped = generate(base, 0.5, 0.01, 0, &only3D);
    ASSERT_TRUE(plain.surface && skipped.surface);
    std::vector<Point3> a, b;
    plain.surface->getControlPoints(a);
    skipped.surface->getControlPoints(b);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_EQ((a[i] - b[i]).length(), 0.0);

    const std::vector<Vectora::EvaluateCurveRangeS> withUV = {{0.0, 1.0, line2.get()}};
    const Outcome traced = generate(base, 0.5, 0.01, 0, &withUV);
    EXPECT_EQ(traced.status, Vectora::eGeoSuccess);
    ASSERT_TRUE(traced.surface);
    EXPECT_LE(worstDeviation(base, 0.5, *traced.surface), 0.02);
}

TEST(OffsetSurfaceGenerator, SettersAndRefusals) {
    auto generator = GeoOffsetSurfaceGeneratorI::create();
    ASSERT_TRUE(generator);
    EXPECT_FALSE(generator->setDistanceTolerance(0.0));
    EXPECT_FALSE(generator->setDistanceTolerance(-1e-3));
    EXPECT_FALSE(generator->setDistanceTolerance(std::nan("")));
    EXPECT_FALSE(generator->setCrunchThreshold(0.0));
    EXPECT_TRUE(generator->setOffsetDistance(-2.0));
    EXPECT_TRUE(generator->setOffsetDistance(0.0));
    EXPECT_TRUE(generator->setOffsetDistance(0.25));
    // The refused values left the defaults: the fit meets 0.01.
    const Base base = bumps();
    auto holder = Vectora::GeoResultSurfaceI::create();
    generator->execute(*base.ours, base.box, *holder);
    EXPECT_EQ(holder->getStatus(), Vectora::eGeoSuccess);
    auto taken = holder->takeSurface();
    auto* fit = dynamic_cast<Vectora::GeoBSplineSurfaceI*>(taken.get());
    ASSERT_TRUE(fit);
    EXPECT_LE(worstDeviation(base, 0.25, *fit), 0.02);
}

TEST(OffsetSurfaceGenerator, NonDegenerateAreaCutsFlaggedBorders) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> flagged;  // (u, v)
        bool wholeRow2, wholeColumn2, all;
        int status;
        Box2 expected;  // in grid indices, which are the parameters here
    };
    const Case cases[] = {
        {"nothing flagged", {}, false, false, false, 0, Box2(Point2(0, 0), Point2(4, 4))},
        {"bottom left corner", {{0, 0}}, false, false, false, 0, Box2(Point2(1, 0), Point2(4, 4))},
        {"top right corner", {{4, 4}}, false, false, false, 0, Box2(Point2(0, 0), Point2(3, 4))},
        {"bottom right corner", {{4, 0}}, false, false, false, 0, Box2(Point2(0, 0), Point2(3, 4))},
        {"middle row", {}, true, false, false, 0, Box2(Point2(0, 3), Point2(4, 4))},
        {"middle column", {}, false, true, false, 0, Box2(Point2(3, 0), Point2(4, 4))},
        {"bottom row", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, false, false, false, 0,
         Box2(Point2(0, 1), Point2(4, 4))},
        {"everything", {}, false, false, true, -1, Box2()},
    };
    const std::vector<double> grid = {0, 1, 2, 3, 4};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> flags(25, c.all ? 3 : 0);
        for (auto [u, v] : c.flagged) flags[static_cast<std::size_t>(v * 5 + u)] = 1;
        for (int k = 0; k < 5; ++k) {
            if (c.wholeRow2) flags[static_cast<std::size_t>(2 * 5 + k)] = 2;
            if (c.wholeColumn2) flags[static_cast<std::size_t>(k * 5 + 2)] = 1;
        }
        Box2 box;
        ASSERT_EQ(GeoOffsetSurfaceGenerator::getNonDegenerateArea(flags, grid, grid, box), c.status);
        if (c.status != 0) continue;
        EXPECT_EQ(box.getMin()[0], c.expected.getMin()[0]);
        EXPECT_EQ(box.getMin()[1], c.expected.getMin()[1]);
        EXPECT_EQ(box.getMax()[0], c.expected.getMax()[0]);
        EXPECT_EQ(box.getMax()[1], c.expected.getMax()[1]);
    }
}

} // namespace
