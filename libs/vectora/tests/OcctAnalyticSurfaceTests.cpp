// Analytic and swept surfaces against Open CASCADE at a thousand parameters
// each: points and derivatives, and principal curvature magnitudes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <GeomLProp_SLProps.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_OffsetSurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_SurfaceOfLinearExtrusion.hxx>
#include <Geom_SurfaceOfRevolution.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <gp_Ax1.hxx>
#include <gp_Ax2.hxx>

#include <vectora/EGeoReturn.h>
#include <vectora/GeoConeI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoEllipseI.h>
#include <vectora/GeoOffsetSurfaceI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeoSurfaceOfRevolutionI.h>
#include <vectora/GeoTabulatedCylinderI.h>
#include <vectora/GeoTorusI.h>
#include <vectora/GeometricFactory.h>

#include "OcctAnalyticSupport.h"

using namespace occt_analytic;
using Vectora::GeometricFactory;

namespace {

constexpr int kSamples = 1000;

// Our surface and its twin; v maps to the twin's v0 = vScale v + vShift, so a
// row with k v-derivatives is the twin's times vScale^k.
struct SurfaceTwin {
    std::string name;
    std::unique_ptr<Vectora::GeoSurfaceI> ours;
    Handle(Geom_Surface) theirs;
    double vScale = 1.0;
    double vShift = 0.0;
    double uMin = -10.0, uMax = 10.0, vMin = -5.0, vMax = 5.0;
    int order = 3;
    double scale = 1.0; // size of the geometry for the relative tolerance
};

// The twin's rows in our layout: P, Su, Sv, Suu, Suv, Svv, Suuu, Suuv, Suvv, Svvv.
void twinRows(const SurfaceTwin& twin, double u, double v, Point3* rows) {
    const double v0 = twin.vScale * v + twin.vShift;
    gp_Pnt p;
    gp_Vec d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv;
    twin.theirs->D3(u, v0, p, d1u, d1v, d2u, d2v, d2uv, d3u, d3v, d3uuv, d3uvv);
    const double a = twin.vScale;
    rows[0] = fromPnt(p);
    rows[1] = fromVec(d1u);
    rows[2] = fromVec(d1v) * a;
    rows[3] = fromVec(d2u);
    rows[4] = fromVec(d2uv) * a;
    rows[5] = fromVec(d2v) * (a * a);
    rows[6] = fromVec(d3u);
    rows[7] = fromVec(d3uuv) * a;
    rows[8] = fromVec(d3uvv) * (a * a);
    rows[9] = fromVec(d3v) * (a * a * a);
}

std::vector<SurfaceTwin> makeTwins() {
    std::mt19937 rng(20261217);
    std::vector<SurfaceTwin> twins;
    {
        const Frame f = randomFrame(rng, 5.0);
        SurfaceTwin t;
        t.name = "plane";
        t.ours = GeometricFactory::createGeoPlane(f.origin.data(), f.axis.data(), f.x.data());
        t.theirs = new Geom_Plane(toAx3(f));
        t.scale = 10.0;
        twins.push_back(std::move(t));
    }
    for (int sense : {1, 0}) {
        const Frame f = randomFrame(rng, 5.0);
        SurfaceTwin t;
        t.name = "cylinder sense " + std::to_string(sense);
        auto cylinder = GeometricFactory::createGeoCylinder(f.origin.data(), f.axis.data(), f.x.data(), 2.5);
        cylinder->setParameterMode(sense);
        t.ours = std::move(cylinder);
        t.theirs = new Geom_CylindricalSurface(toAx3(f, sense), 2.5);
        t.scale = 10.0;
        twins.push_back(std::move(t));
    }
    for (double degrees : {30.0, -50.0}) {
        for (int sense : {1, 0}) {
            const Frame f = randomFrame(rng, 5.0);
            const double a = degrees * M_PI / 180.0;
            SurfaceTwin t;
            t.name = "cone " + std::to_string(degrees) + " sense " + std::to_string(sense);
            auto cone = GeometricFactory::createGeoCone(f.origin.data(), f.axis.data(), f.x.data(), 3.0, degrees,
                                                        Numerix::eDegree);
            cone->setParameterMode(sense);
            t.ours = std::move(cone);
            t.theirs = new Geom_ConicalSurface(toAx3(f, sense), a, 3.0);
            // Our v runs along the axis, the twin's along the generator.
            t.vScale = 1.0 / std::cos(a);
            t.scale = 10.0;
            twins.push_back(std::move(t));
        }
    }
    for (int sense : {1, 0}) {
        const Frame f = randomFrame(rng, 5.0);
        SurfaceTwin t;
        t.name = "sphere sense " + std::to_string(sense);
        auto sphere = GeometricFactory::createGeoSphere(f.origin.data(), f.axis.data(), f.x.data(), 4.0);
        sphere->setParameterMode(sense);
        sphere->setReferenceDirection(f.x, true); // derives y for the new sense
        t.ours = std::move(sphere);
        t.theirs = new Geom_SphericalSurface(toAx3(f, sense), 4.0);
        t.vMin = -M_PI / 2;
        t.vMax = M_PI / 2;
        t.scale = 10.0;
        twins.push_back(std::move(t));
    }
    for (double start : {0.0, 0.7}) {
        const Frame f = randomFrame(rng, 5.0);
        SurfaceTwin t;
        t.name = "torus start " + std::to_string(start);
        auto torus = GeometricFactory::createGeoTorus(f.origin.data(), f.axis.data(), f.x.data(), 6.0, 1.5);
        torus->setMinorStartAngle(start, Numerix::eRadian);
        t.ours = std::move(torus);
        t.theirs = new Geom_ToroidalSurface(toAx3(f), 6.0, 1.5);
        t.vShift = start;
        t.vMin = -10.0;
        t.vMax = 10.0;
        t.scale = 10.0;
        twins.push_back(std::move(t));
    }
    {
        // An inclined ellipse as the generatrix, away from the axis.
        const Frame axis = randomFrame(rng, 3.0);
        const Frame e = randomFrame(rng, 3.0);
        const Point3 center = axis.origin + axis.x * 6.0;
        const Point3 minor = e.axis.cross(e.x);
        auto ellipse = GeometricFactory::createGeoEllipse(3, center.data(), e.x.data(), minor.data(), 2.0, 1.0);
        std::unique_ptr<Vectora::GeoCurveI> generatrix = std::move(ellipse);
        SurfaceTwin t;
        t.name = "surface of revolution";
        t.ours = GeometricFactory::createGeoSurfaceOfRevolution(axis.origin.data(), axis.axis.data(), generatrix);
        Handle(Geom_Ellipse) twinCurve = new Geom_Ellipse(gp_Ax2(toPnt(center), toDir(e.axis), toDir(e.x)), 2.0, 1.0);
        t.theirs = new Geom_SurfaceOfRevolution(twinCurve, gp_Ax1(toPnt(axis.origin), toDir(axis.axis)));
        t.vMin = -10.0;
        t.vMax = 10.0;
        t.scale = 10.0;
        twins.push_back(std::move(t));
    }
    {
        const Frame e = randomFrame(rng, 3.0);
        const Point3 minor = e.axis.cross(e.x);
        auto ellipse = GeometricFactory::createGeoEllipse(3, e.origin.data(), e.x.data(), minor.data(), 3.0, 1.25);
        const Point3 direction = Point3(0.3, -0.4, 1.2);
        SurfaceTwin t;
        t.name = "linear extrusion";
        t.ours = GeometricFactory::createGeoTabulatedCylinder(std::move(ellipse), direction);
        Handle(Geom_Ellipse) twinCurve = new Geom_Ellipse(gp_Ax2(toPnt(e.origin), toDir(e.axis), toDir(e.x)), 3.0, 1.25);
        t.theirs = new Geom_SurfaceOfLinearExtrusion(twinCurve, toDir(direction));
        // The twin's direction is a unit vector; ours keeps its length.
        t.vScale = direction.length();
        t.scale = 10.0;
        twins.push_back(std::move(t));
    }
    return twins;
}

class OcctAnalyticSurfaces : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_twins = new std::vector<SurfaceTwin>(makeTwins()); }
    static void TearDownTestSuite() {
        delete s_twins;
        s_twins = nullptr;
    }
    static std::vector<SurfaceTwin>* s_twins;
};

std::vector<SurfaceTwin>* OcctAnalyticSurfaces::s_twins = nullptr;

TEST_F(OcctAnalyticSurfaces, PointsAndDerivativesAgree) {
    static const char* const kRow[10] = {"P", "Su", "Sv", "Suu", "Suv", "Svv", "Suuu", "Suuv", "Suvv", "Svvv"};
    for (const SurfaceTwin& twin : *s_twins) {
        SCOPED_TRACE(twin.name);
        ASSERT_TRUE(twin.ours);
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> du(twin.uMin, twin.uMax), dv(twin.vMin, twin.vMax);
        int failures = 0;
        for (int i = 0; i < kSamples && failures < 5; ++i) {
            const double u = du(rng), v = dv(rng);
            Point3 ours[10], theirs[10];
            ASSERT_EQ(Vectora::eGeoSuccess, twin.ours->evalDerivatives(ours, u, v, 3, -1, -1));
            twinRows(twin, u, v, theirs);
            for (int r = 0; r < 10; ++r) {
                if (!near(ours[r], theirs[r], twin.scale)) {
                    ++failures;
                    ADD_FAILURE() << kRow[r] << " at (" << u << ", " << v << "): off by "
                                  << (ours[r] - theirs[r]).length();
                }
            }
            Point3 p;
            ASSERT_EQ(Vectora::eGeoSuccess, twin.ours->evalPoint(u, v, p));
            EXPECT_TRUE(near(p, theirs[0], twin.scale));
        }
    }
}

TEST_F(OcctAnalyticSurfaces, CurvatureMagnitudesAgree) {
    for (const SurfaceTwin& twin : *s_twins) {
        SCOPED_TRACE(twin.name);
        std::mt19937 rng(11);
        std::uniform_real_distribution<double> du(twin.uMin, twin.uMax), dv(twin.vMin, twin.vMax);
        int compared = 0, failures = 0;
        for (int i = 0; i < kSamples && failures < 5; ++i) {
            const double u = du(rng), v = dv(rng);
            GeomLProp_SLProps props(twin.theirs, u, twin.vScale * v + twin.vShift, 2, 1e-9);
            if (!props.IsCurvatureDefined()) continue;
            double k1 = 0.0, k2 = 0.0;
            const int status = twin.ours->getCurvature(u, v, &k1, &k2, nullptr, nullptr);
            if (status < 0) continue; // a pole or the apex
            const double ours[2] = {std::min(std::abs(k1), std::abs(k2)), std::max(std::abs(k1), std::abs(k2))};
            const double a = std::abs(props.MinCurvature()), b = std::abs(props.MaxCurvature());
            const double theirs[2] = {std::min(a, b), std::max(a, b)};
            // Near an umbilic the principal values come from the square root
            // of a difference that vanishes, so only half the digits survive.
            for (int k = 0; k < 2; ++k) {
                if (std::abs(ours[k] - theirs[k]) > 1e-7 * std::max(1.0, theirs[k])) {
                    ++failures;
                    ADD_FAILURE() << "k" << k << " at (" << u << ", " << v << "): " << ours[k] << " vs " << theirs[k];
                }
            }
            ++compared;
        }
        EXPECT_GT(compared, kSamples / 2);
    }
}

// Offset surfaces keep the base's parameters: compare with the twin offset of
// the twin base, first derivatives included.
TEST(OcctOffsetAnalyticSurface, PointsAndFirstDerivativesAgree) {
    std::mt19937 rng(99);
    struct Case {
        std::string name;
        std::unique_ptr<Vectora::GeoSurfaceI> base;
        Handle(Geom_Surface) twinBase;
        double distance;
        double vMin, vMax, vScale;
    };
    std::vector<Case> cases;
    {
        const Frame f = randomFrame(rng, 4.0);
        cases.push_back({"torus", GeometricFactory::createGeoTorus(f.origin.data(), f.axis.data(), f.x.data(), 5.0, 2.0),
                         new Geom_ToroidalSurface(toAx3(f), 5.0, 2.0), 0.75, -4.0, 4.0, 1.0});
    }
    {
        const Frame f = randomFrame(rng, 4.0);
        cases.push_back({"cone", GeometricFactory::createGeoCone(f.origin.data(), f.axis.data(), f.x.data(), 3.0, 25.0,
                                                                 Numerix::eDegree),
                         new Geom_ConicalSurface(toAx3(f), 25.0 * M_PI / 180.0, 3.0), -1.25, -2.0, 4.0,
                         1.0 / std::cos(25.0 * M_PI / 180.0)});
    }
    {
        const Frame f = randomFrame(rng, 4.0);
        cases.push_back({"sphere", GeometricFactory::createGeoSphere(f.origin.data(), f.axis.data(), f.x.data(), 3.0),
                         new Geom_SphericalSurface(toAx3(f), 3.0), 2.0, -1.4, 1.4, 1.0});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto offset = GeometricFactory::createGeoOffsetSurface(std::move(c.base), c.distance);
        ASSERT_TRUE(offset);
        Handle(Geom_OffsetSurface) twin = new Geom_OffsetSurface(c.twinBase, c.distance);
        std::uniform_real_distribution<double> du(-10.0, 10.0), dv(c.vMin, c.vMax);
        int failures = 0;
        for (int i = 0; i < kSamples && failures < 5; ++i) {
            const double u = du(rng), v = dv(rng);
            Point3 ours[3];
            ASSERT_EQ(Vectora::eGeoSuccess, offset->evalDerivatives(ours, u, v, 1, -1, -1));
            gp_Pnt p;
            gp_Vec d1u, d1v;
            twin->D1(u, c.vScale * v, p, d1u, d1v);
            const Point3 theirs[3] = {fromPnt(p), fromVec(d1u), fromVec(d1v) * c.vScale};
            for (int r = 0; r < 3; ++r) {
                if (!near(ours[r], theirs[r], 10.0)) {
                    ++failures;
                    ADD_FAILURE() << "row " << r << " at (" << u << ", " << v << "): off by "
                                  << (ours[r] - theirs[r]).length();
                }
            }
        }
    }
}

} // namespace
