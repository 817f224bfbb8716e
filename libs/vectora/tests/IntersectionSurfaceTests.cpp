// Surface/surface intersection: point operations and marching, with Open
// CASCADE's surface intersection as the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <GeomAPI_IntSS.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_Curve.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoBSplineSurfaceI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeometricFactory.h>
#include <vectora/SurfaceToSurfaceIntersectionOperator.h>

#include "OcctReference.h"

using Point2 = Numerix::PointT<double, 2>;
using Point3 = Numerix::PointT<double, 3>;
using Vectora::GeometricFactory;
using Vectora::SurfaceToSurfaceIntersectionOperator;

namespace {

std::vector<double> clampedUniform(int degree, int poles, double a, double b)
{
    std::vector<double> k(degree + 1, a);
    const int interior = poles - degree - 1;
    for (int i = 1; i <= interior; ++i) k.push_back(a + (b - a) * i / (interior + 1));
    k.insert(k.end(), degree + 1, b);
    return k;
}

// A B-spline patch over [0, 1]^2 with its Open CASCADE twin.
struct Patch {
    std::unique_ptr<Vectora::GeoBSplineSurfaceI> surface;
    Handle(Geom_BSplineSurface) reference;
    Vectora::SectionedSurfaceS sectioned;

    Patch(int degree, int n, const std::vector<Point3>& poles)
    {
        const std::vector<double> knots = clampedUniform(degree, n, 0.0, 1.0);
        surface = GeometricFactory::createGeoBSplineSurface(degree, degree, false, false, knots, knots, poles, false);
        reference = occt_reference::makeSurface(degree, degree, knots, knots, n, n, poles, nullptr);
        sectioned.surface = surface.get();
        sectioned.parameterBox = Numerix::AABBT<double, 2>(Point2(0, 0), Point2(1, 1));
    }
};

// Heights of bumps sampled as control points over a 10 x 10 square.
Patch bumps(const std::vector<Point3>& centres)
{
    const int n = 12;
    std::vector<Point3> poles;
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const double x = 10.0 * i / (n - 1), y = 10.0 * j / (n - 1);
            double z = 0.0;
            for (const Point3& c : centres)
                z += c[2] * std::exp(-((x - c[0]) * (x - c[0]) + (y - c[1]) * (y - c[1])) / 4.0);
            poles.emplace_back(x, y, z);
        }
    return Patch(3, n, poles);
}

// A flat bilinear patch over [-1, 11]^2 through z = a + b x + c y.
Patch plane(double a, double b, double c)
{
    std::vector<Point3> poles;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const double x = -1.0 + 12.0 * i, y = -1.0 + 12.0 * j;
            poles.emplace_back(x, y, a + b * x + c * y);
        }
    return Patch(1, 2, poles);
}

// One-point seeds where grid edges of the first patch cross the plane
// z = a + b x + c y, solved onto the intersection.
void makeSeeds(const Patch& s1, const Patch& s2, double a, double b, double c, double tol,
               std::vector<Vectora::IntersectionCurvePointDequeS>& curves, Vectora::SurfacePointContainerS& points)
{
    const int n = 24;
    auto height = [&](double u, double v) {
        Point3 p;
        s1.surface->evalPoint(u, v, p);
        return p[2] - (a + b * p[0] + c * p[1]);
    };
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i < n; ++i) {
            const double v = double(j) / n, u0 = double(i) / n, u1 = double(i + 1) / n;
            if ((height(u0, v) > 0) == (height(u1, v) > 0)) continue;
            Point3 p;
            s1.surface->evalPoint(0.5 * (u0 + u1), v, p);
            const double uv1[2] = {0.5 * (u0 + u1), v};
            const double uv2[2] = {(p[0] + 1.0) / 12.0, (p[1] + 1.0) / 12.0};
            double o1[2], o2[2];
            int flags = 0;
            if (SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(s1.sectioned, s2.sectioned, tol,
                                                                         Vectora::EFixParameterType(1), uv1, uv2,
                                                                         o1, o2, flags) != 0)
                continue;
            Point3 q;
            s1.surface->evalPoint(o1[0], o1[1], q);
            Vectora::IntersectionCurvePointDequeS seed;
            seed.id = static_cast<std::int64_t>(curves.size());
            seed.pointIds.push_back(points.points.size());
            points.append(q, Point2(o1[0], o1[1]), Point2(o2[0], o2[1]), false);
            curves.push_back(seed);
        }
}

struct Traced {
    std::vector<Vectora::IntersectionCurvePointDequeS> curves;
    std::vector<Vectora::IntersectionSurfaceSingularS> singulars;
    Vectora::SurfacePointContainerS points;
    int status = 0;
    std::vector<const Vectora::IntersectionCurvePointDequeS*> valid() const
    {
        std::vector<const Vectora::IntersectionCurvePointDequeS*> v;
        for (const auto& c : curves)
            if (c.isValid) v.push_back(&c);
        return v;
    }
};

Traced trace(const Patch& s1, const Patch& s2, double a, double b, double c, double tol, double merge)
{
    Traced t;
    makeSeeds(s1, s2, a, b, c, tol, t.curves, t.points);
    t.status = SurfaceToSurfaceIntersectionOperator::traceByMarchingMethod(
        s1.sectioned, s2.sectioned, Vectora::eCalculationBoth, tol, merge, t.curves, t.singulars, t.points);
    return t;
}

double distanceToPolyline(const gp_Pnt& q, const Traced& t, const Vectora::IntersectionCurvePointDequeS& curve)
{
    const Point3 p(q.X(), q.Y(), q.Z());
    double best = 1e300;
    for (std::size_t k = 0; k + 1 < curve.pointIds.size(); ++k) {
        const Point3& a = t.points.points[curve.pointIds[k]];
        const Point3& b = t.points.points[curve.pointIds[k + 1]];
        const Point3 ab = b - a;
        const double l = ab.squaredLength();
        double s = l > 0 ? (p - a).dot(ab) / l : 0.0;
        s = std::fmax(0.0, std::fmin(1.0, s));
        best = std::fmin(best, (a + ab * s).distance(p));
    }
    return best;
}

// Our branches against the reference: as many branches, every traced point
// on both surfaces, every reference point near one traced polyline.
void expectMatchesReference(const Patch& s1, const Patch& s2, const Traced& t, double tol, double chord)
{
    GeomAPI_IntSS reference(s1.reference, s2.reference, 1e-7);
    ASSERT_TRUE(reference.IsDone());
    const auto valid = t.valid();
    EXPECT_EQ(static_cast<int>(valid.size()), reference.NbLines());
    for (const auto* curve : valid) {
        ASSERT_GE(curve->pointIds.size(), 2u);
        for (std::size_t id : curve->pointIds) {
            const Point3& p = t.points.points[id];
            EXPECT_FALSE(t.points.nearTangent[id]);
            for (const Patch* s : {&s1, &s2}) {
                GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p[0], p[1], p[2]), s->reference);
                ASSERT_GT(projection.NbPoints(), 0);
                EXPECT_LT(projection.LowerDistance(), tol);
            }
        }
    }
    for (int l = 1; l <= reference.NbLines(); ++l) {
        Handle(Geom_Curve) line = reference.Line(l);
        const double a = line->FirstParameter(), b = line->LastParameter();
        for (int k = 0; k <= 20; ++k) {
            const gp_Pnt q = line->Value(a + (b - a) * k / 20.0);
            double best = 1e300;
            for (const auto* curve : valid) best = std::fmin(best, distanceToPolyline(q, t, *curve));
            EXPECT_LT(best, chord) << "line " << l << " sample " << k;
        }
    }
}

} // namespace

TEST(IntersectionSurfaces, MarchingDirectionAndPointChecks)
{
    // Two planes crossing at a right angle: the unit vector along their line.
    Point3 a[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {}, {}, {}};
    Point3 b[6] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {}, {}, {}};
    double dir[3];
    bool nearTangent = true;
    ASSERT_TRUE(SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(1, a, b, dir, &nearTangent));
    EXPECT_NEAR(std::fabs(dir[0]), 1.0, 1e-15);
    EXPECT_FALSE(nearTangent);
    // Parallel normals: near-tangent, and no first-order direction.
    Point3 c[6] = {{0, 0, 0}, {0, 2, 0}, {3, 0, 0}, {}, {}, {}};
    EXPECT_FALSE(SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(1, a, c, dir, &nearTangent));
    EXPECT_TRUE(nearTangent);
    EXPECT_FALSE(SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(0, a, b, dir));
    // Second order: the cylinder z = x^2 touches z = 0 along the y axis; the
    // saddle z = x^2 - y^2 crosses it in two directions, no double root.
    Point3 trough[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, 0}, {0, 0, 0}};
    ASSERT_TRUE(SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(2, trough, a, dir));
    EXPECT_NEAR(std::fabs(dir[1]), 1.0, 1e-12);
    Point3 saddle[6] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 2}, {0, 0, 0}, {0, 0, -2}};
    EXPECT_FALSE(SurfaceToSurfaceIntersectionOperator::calculateMarchingDirection(2, saddle, a, dir));

    struct Case {
        double gap;
        bool expected;
    };
    for (const Case& k : {Case{1e-4, true}, Case{1e-2, false}}) {
        Point3 moved[6] = {{0, 0, k.gap}, {1, 0, 0}, {0, 0, 1}, {}, {}, {}};
        EXPECT_EQ(SurfaceToSurfaceIntersectionOperator::checkIntersectionPoint(1, a, moved, 1e-6), k.expected);
    }
    EXPECT_FALSE(SurfaceToSurfaceIntersectionOperator::checkIntersectionPoint(0, a, b, 1.0));
}

TEST(IntersectionSurfaces, SinglePointOnIsoCurveAndOnTheBoxBoundary)
{
    const Patch s1 = bumps({{5, 5, 2}});
    const Patch s2 = plane(1.0, 0.0, 0.0);
    // From near the bump's flank the point lands on the intersection.
    const double uv1[2] = {0.3, 0.5}, uv2[2] = {0.3, 0.5};
    double o1[2], o2[2];
    int flags = -1;
    ASSERT_EQ(SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(s1.sectioned, s2.sectioned, 1e-9,
                                                                       Vectora::eCalculationBoth, uv1, uv2, o1, o2,
                                                                       flags),
              0);
    EXPECT_EQ(flags, 0);
    Point3 p, q;
    s1.surface->evalPoint(o1[0], o1[1], p);
    s2.surface->evalPoint(o2[0], o2[1], q);
    EXPECT_LT(p.distance(q), 1e-8);
    EXPECT_NEAR(p[2], 1.0, 1e-8);

    // A box inside the ring holds no intersection: the solve runs onto a box
    // edge and the boundary line there gives the closest candidate, with
    // its gap.
    Vectora::SectionedSurfaceS top = s1.sectioned;
    top.parameterBox = Numerix::AABBT<double, 2>(Point2(0.36, 0.45), Point2(0.45, 0.55));
    const double offCentre[2] = {0.42, 0.5};
    ASSERT_EQ(SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(top, s2.sectioned, 1e-9,
                                                                       Vectora::EFixParameterType(1), offCentre, uv2,
                                                                       o1, o2, flags),
              0) << o1[0] << " " << o1[1] << " " << o2[0] << " " << o2[1];
    // The search stalls on a u bound; the boundary line there gives the point.
    ASSERT_TRUE(flags == 1 || flags == 2) << flags;
    EXPECT_EQ(o1[0], flags == 1 ? 0.36 : 0.45);
    const double zero[2] = {0.0, 0.0};
    double gap = 0.0;
    EXPECT_EQ(SurfaceToSurfaceIntersectionOperator::getIntersectionPnt_ContactBoundary(
                  top, s2.sectioned, 1e-9, flags, offCentre, uv2, zero, zero, o1, o2, &gap),
              0);
    EXPECT_GT(gap, 1e-6);
    // No boundary line named: no candidate.
    EXPECT_EQ(SurfaceToSurfaceIntersectionOperator::getIntersectionPnt_ContactBoundary(
                  top, s2.sectioned, 1e-9, 0, offCentre, uv2, zero, zero, o1, o2, &gap),
              -1);
}

TEST(IntersectionSurfaces, BumpCutByPlaneTracesOneRing)
{
    const Patch s1 = bumps({{5, 5, 2}});
    const Patch s2 = plane(1.0, 0.0, 0.0);
    const Traced t = trace(s1, s2, 1.0, 0.0, 0.0, 1e-3, 0.2);
    ASSERT_EQ(t.status, 0);
    const auto valid = t.valid();
    ASSERT_EQ(valid.size(), 1u);
    EXPECT_TRUE(valid[0]->isClosed);
    EXPECT_EQ(valid[0]->pointIds.front(), valid[0]->pointIds.back());
    expectMatchesReference(s1, s2, t, 1e-3, 0.15);
}

TEST(IntersectionSurfaces, TwoBumpsAndATiltedCutMatchIntSS)
{
    struct Case {
        std::vector<Point3> centres;
        double a, b, c;
    };
    const Case cases[] = {
        {{{3, 3, 2}, {7, 7, 2}}, 1.0, 0.0, 0.0},      // two rings
        {{{5, 5, 2}}, -0.5, 0.1, 0.08},                // one open branch across the patch
    };
    for (const Case& k : cases) {
        const Patch s1 = bumps(k.centres);
        const Patch s2 = plane(k.a, k.b, k.c);
        const Traced t = trace(s1, s2, k.a, k.b, k.c, 1e-3, 0.2);
        ASSERT_EQ(t.status, 0);
        expectMatchesReference(s1, s2, t, 1e-3, 0.15);
    }
}

TEST(IntersectionSurfaces, SeedsThatCannotBeTracedAreDropped)
{
    const Patch s1 = bumps({{5, 5, 2}});
    const Patch s2 = plane(1.0, 0.0, 0.0);
    Traced t;
    makeSeeds(s1, s2, 1.0, 0.0, 0.0, 1e-3, t.curves, t.points);
    ASSERT_GT(t.curves.size(), 2u);
    // An empty seed, and a seed whose every point lies in a singular region.
    Vectora::IntersectionCurvePointDequeS empty;
    empty.id = static_cast<std::int64_t>(t.curves.size());
    t.curves.insert(t.curves.begin(), empty);
    for (std::size_t i = 0; i < t.curves.size(); ++i) t.curves[i].id = static_cast<std::int64_t>(i);
    Vectora::IntersectionSurfaceSingularS region;
    const Point2 uv = t.points.uv1[t.curves[1].pointIds.front()];
    region.box1 = Numerix::AABBT<double, 2>(uv, uv);
    region.box2 = Numerix::AABBT<double, 2>(Point2(5, 5), Point2(5, 5));
    t.singulars.push_back(region);
    const int status = SurfaceToSurfaceIntersectionOperator::traceByMarchingMethod(
        s1.sectioned, s2.sectioned, Vectora::eCalculationBoth, 1e-3, 0.2, t.curves, t.singulars, t.points);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(t.curves[0].isValid);
    EXPECT_FALSE(t.curves[1].isValid);
    for (const auto* curve : t.valid()) {
        EXPECT_GE(curve->pointIds.size(), 2u);
        for (std::size_t id : curve->pointIds) EXPECT_FALSE(t.points.nearTangent[id]);
    }
}

TEST(IntersectionSurfaces, TracedCurvesBecomeUvCurvesOnTheIntersection)
{
    struct Case {
        std::vector<Point3> centres;
        double a, b, c;
    };
    const Case cases[] = {{{{5, 5, 2}}, 1.0, 0.0, 0.0}, {{{5, 5, 2}}, -0.5, 0.1, 0.08}};
    const double tol = 1e-3;
    for (const Case& k : cases) {
        const Patch s1 = bumps(k.centres);
        const Patch s2 = plane(k.a, k.b, k.c);
        Traced t = trace(s1, s2, k.a, k.b, k.c, tol, 0.2);
        const auto valid = t.valid();
        ASSERT_EQ(valid.size(), 1u);
        const Vectora::IntersectionCurvePointDequeS traced = *valid[0];
        std::unique_ptr<Vectora::GeoCurveI> c1, c2;
        std::vector<int> ids;
        std::vector<double> parameters;
        const int status = SurfaceToSurfaceIntersectionOperator::createIntersectionUVCurve(
            s1.sectioned, s2.sectioned, tol, 100, traced, t.points, c1, c2, Vectora::eCalculationBoth, &ids,
            &parameters);
        ASSERT_EQ(status, 0) << k.a << " " << ids.size() << " " << traced.pointIds.size() << " " << traced.isClosed;
        ASSERT_TRUE(c1 && c2);
        EXPECT_GE(ids.size(), traced.pointIds.size());
        ASSERT_EQ(parameters.size(), ids.size());
        // Midway between the curve's points both lifted curves lie on the
        // other surface within the tolerance (with room for the curve
        // between its checked midpoints).
        for (std::size_t i = 0; i + 1 < parameters.size(); ++i) {
            const double u = 0.5 * (parameters[i] + parameters[i + 1]);
            for (int side = 0; side < 2; ++side) {
                double uv[3] = {0, 0, 0};
                ASSERT_GE((side == 0 ? c1 : c2)->evalPoint(u, uv), 0);
                Point3 p;
                (side == 0 ? s1 : s2).surface->evalPoint(uv[0], uv[1], p);
                GeomAPI_ProjectPointOnSurf projection(gp_Pnt(p[0], p[1], p[2]), (side == 0 ? s2 : s1).reference);
                ASSERT_GT(projection.NbPoints(), 0);
                EXPECT_LT(projection.LowerDistance(), 4 * tol) << i;
            }
        }
        // One pass only on the curved branch: not converged, while the ids
        // already hold the points that pass added.
        Traced again = trace(s1, s2, k.a, k.b, k.c, tol, 0.2);
        const Vectora::IntersectionCurvePointDequeS first = *again.valid()[0];
        std::vector<int> onePassIds;
        EXPECT_EQ(SurfaceToSurfaceIntersectionOperator::createIntersectionUVCurve(
                      s1.sectioned, s2.sectioned, tol, 1, first, again.points, c1, c2, Vectora::eCalculationFirst,
                      &onePassIds, nullptr),
                  4);
        EXPECT_GT(onePassIds.size(), first.pointIds.size());

        // The same section as a surface cut by a plane, through the uv points
        // on the first surface.
        std::vector<Point2> uvPoints(t.points.uv1.begin(), t.points.uv1.end());
        std::vector<int> planeIds(traced.pointIds.begin(), traced.pointIds.end());
        const Point3 origin(0, 0, k.a), normal(-k.b, -k.c, 1);
        std::unique_ptr<Vectora::GeoCurveI> cut;
        std::vector<double> cutParameters;
        EXPECT_EQ(SurfaceToSurfaceIntersectionOperator::createIntersectionUVCurve(
                      s1.sectioned, origin, normal, tol, 100, traced.isClosed, planeIds, uvPoints, cut, nullptr,
                      &cutParameters, Vectora::ESurfaceParameter(2)),
                  0);
        ASSERT_TRUE(cut);
        const Point3 unit = normal / normal.length();
        for (std::size_t i = 0; i + 1 < cutParameters.size(); ++i) {
            double uv[3] = {0, 0, 0};
            cut->evalPoint(0.5 * (cutParameters[i] + cutParameters[i + 1]), uv);
            Point3 p;
            s1.surface->evalPoint(uv[0], uv[1], p);
            EXPECT_LT(std::fabs((p - origin).dot(unit)), 4 * tol) << i;
        }
    }
}

TEST(IntersectionSurfaces, StraightSectionNeedsNoRefinement)
{
    // Two flat patches crossing along x = 5: the traced points already give
    // exact uv lines.
    const Patch s1 = plane(0.0, 0.0, 0.0);
    std::vector<Point3> poles{{5, -1, -6}, {5, 11, -6}, {5, -1, 6}, {5, 11, 6}};
    const Patch s2(1, 2, poles);
    Vectora::SurfacePointContainerS points;
    Vectora::IntersectionCurvePointDequeS curve;
    for (int i = 0; i <= 4; ++i) {
        const double y = 1.0 + 2.0 * i;
        curve.pointIds.push_back(points.points.size());
        points.append(Point3(5, y, 0), Point2(0.5, (y + 1) / 12), Point2((y + 1) / 12, 0.5), false);
    }
    std::unique_ptr<Vectora::GeoCurveI> c1, c2;
    std::vector<int> ids;
    EXPECT_EQ(SurfaceToSurfaceIntersectionOperator::createIntersectionUVCurve(
                  s1.sectioned, s2.sectioned, 1e-6, 100, curve, points, c1, c2, Vectora::eCalculationBoth, &ids,
                  nullptr),
              0);
    EXPECT_EQ(ids, std::vector<int>({0, 1, 2, 3, 4}));
    EXPECT_EQ(points.points.size(), 5u);
    // Fewer than two points cannot be interpolated.
    Vectora::IntersectionCurvePointDequeS single;
    single.pointIds.push_back(0);
    EXPECT_LT(SurfaceToSurfaceIntersectionOperator::createIntersectionUVCurve(
                  s1.sectioned, s2.sectioned, 1e-6, 100, single, points, c1, c2, Vectora::eCalculationBoth),
              0);
}

TEST(IntersectionSurfaces, CrossingBranchesAreTracedUpToTheCrossing)
{
    // The saddle z = (x - 5)(y - 5) / 5 meets z = 0 in the lines x = 5 and
    // y = 5, which cross where the surfaces touch: the marches stop short of
    // the crossing, where the direction turns.
    std::vector<Point3> poles;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const double x = -1.0 + 12.0 * i, y = -1.0 + 12.0 * j;
            poles.emplace_back(x, y, (x - 5.0) * (y - 5.0) / 5.0);
        }
    const Patch saddle(1, 2, poles);
    const Patch flat = plane(0.0, 0.0, 0.0);
    Traced t;
    makeSeeds(saddle, flat, 0.0, 0.0, 0.0, 1e-3, t.curves, t.points);
    ASSERT_FALSE(t.curves.empty());
    t.status = SurfaceToSurfaceIntersectionOperator::traceByMarchingMethod(
        saddle.sectioned, flat.sectioned, Vectora::eCalculationBoth, 1e-3, 0.05, t.curves, t.singulars, t.points);
    ASSERT_EQ(t.status, 0);
    const auto valid = t.valid();
    ASSERT_FALSE(valid.empty());
    for (double s = -1.0; s <= 11.0; s += 0.25) {
        if (std::fabs(s - 5.0) < 0.5) continue;
        // The seeds come from u edges, which cross only the line x = 5.
        const gp_Pnt q(5.0, s, 0.0);
        double best = 1e300;
        for (const auto* curve : valid) best = std::fmin(best, distanceToPolyline(q, t, *curve));
        EXPECT_LT(best, 1e-3) << q.Y();
    }
    for (const auto* curve : valid) {
        ASSERT_GE(curve->pointIds.size(), 2u);
        for (std::size_t k = 0; k < curve->pointIds.size(); ++k) {
            const std::size_t id = curve->pointIds[k];
            EXPECT_FALSE(t.points.nearTangent[id]);
            if (k > 0) {
                EXPECT_NE(curve->pointIds[k - 1], id);
            }
            const Point3& p = t.points.points[id];
            // On both surfaces: z = 0 and on one of the two lines.
            EXPECT_NEAR(p[2], 0.0, 1e-3);
            EXPECT_LT(std::fmin(std::fabs(p[0] - 5.0), std::fabs(p[1] - 5.0)), 1e-2);
        }
    }
}

TEST(IntersectionSurfaces, TheParameterThatMovesMostIsHeldFixed)
{
    // The flat patch z = 0 and the upright patch y = 5 meet along y = 5,
    // z = 0; a step along x moves the first u and the second u alike.
    const Patch flat = plane(0.0, 0.0, 0.0);
    std::vector<Point3> poles{{-1, 5, -6}, {11, 5, -6}, {-1, 5, 6}, {11, 5, 6}};
    const Patch upright(1, 2, poles);
    const double uv1[2] = {1.0 / 3.0, 0.5}, uv2[2] = {1.0 / 3.0, 0.5};
    const double step[2] = {1.0 / 12.0, 0.0};
    struct Case {
        Vectora::ECalculationSide side;
        bool firstFixed;  // the first surface's u is held, else the second's
    };
    for (const Case& k : {Case{Vectora::eCalculationFirst, true}, Case{Vectora::eCalculationSecond, false},
                          Case{Vectora::eCalculationBoth, true}}) {
        double o1[2], o2[2];
        int flags = -1;
        ASSERT_EQ(SurfaceToSurfaceIntersectionOperator::getIntersectionPnt(flat.sectioned, upright.sectioned, 1e-9,
                                                                           k.side, uv1, uv2, step, step, o1, o2,
                                                                           flags),
                  0);
        EXPECT_EQ(flags, 0);
        EXPECT_EQ(k.firstFixed ? o1[0] : o2[0], uv1[0] + step[0]);
        Point3 p;
        flat.surface->evalPoint(o1[0], o1[1], p);
        EXPECT_LT(p.distance(Point3(4, 5, 0)), 1e-9);
    }
}
