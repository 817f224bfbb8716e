#include <facetta/PrimitiveSurfaceEstimatorI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using Facetta::PrimitiveSurfaceEstimatorI;

namespace {

using Point3 = Numerix::PointT<double, 3>;
using EstimatorPtr = std::unique_ptr<PrimitiveSurfaceEstimatorI>;
constexpr double kPi = 3.141592653589793;
constexpr int kPlane = 11, kCylinder = 13, kSphere = 15;

EstimatorPtr makeEstimator() { return EstimatorPtr(PrimitiveSurfaceEstimatorI::createPrimitiveSurfaceEstimator()); }

// A cap of a sphere (centre (1, 2, -3), radius 5) round its top, each point
// pushed 0.01 in or out so that every point lies off the fitted sphere; the
// first point is the top. Normals are radial.
void sphereCap(std::vector<Point3>& points, std::vector<Point3>& normals) {
    const Point3 centre(1, 2, -3);
    points.push_back(centre + Point3(0, 0, 5.01));
    normals.emplace_back(0, 0, 1);
    int k = 0;
    for (double polar : {0.3, 0.6, 0.9})
        for (int i = 0; i < 8; ++i, ++k) {
            const double az = 2 * kPi * i / 8 + polar;
            const Point3 d(std::sin(polar) * std::cos(az), std::sin(polar) * std::sin(az), std::cos(polar));
            points.push_back(centre + d * (5.0 + (k % 2 == 0 ? -0.01 : 0.01)));
            normals.push_back(d);
        }
}

// Points and outward normals on a cylinder of radius 3 along z through
// (2, 0, 0), over the arc [from, to].
void cylinderArc(double from, double to, std::vector<Point3>& points, std::vector<Point3>& normals) {
    for (int i = 0; i < 30; ++i) {
        const double t = from + (to - from) * i / 29.0;
        const Point3 r(std::cos(t), std::sin(t), 0);
        points.push_back(Point3(2, 0, -2.0 + 4.0 * ((i * 7) % 30) / 30.0) + r * 3.0);
        normals.push_back(r);
    }
}

TEST(PrimitiveEstimator, SphereCapConditions) {
    const double tilt = 5.0 / 180.0 * kPi;
    const Point3 radial(0, 0, 1), sideways(-1, 0, 0), none(0, 0, 0), tilted(std::sin(tilt), 0, std::cos(tilt));
    const double huge = std::numeric_limits<double>::max();
    struct Case {
        const char* name;
        Point3 topNormal;
        double distance, angle;
        int inRadians;
        int kind;
    };
    const Case cases[] = {
        {"radial normals", radial, 0.1, 10, 0, kSphere},
        {"a normal across the foot direction", sideways, 0.1, 10, 0, kPlane},
        {"a zero normal is exempt", none, 0.1, 10, 0, kSphere},
        {"angle 0 switches the angle test off", sideways, 0.1, 0, 0, kSphere},
        {"a negative angle switches it off", sideways, 0.1, -5, 0, kSphere},
        {"points beyond the distance tolerance", radial, 0.001, 0, 0, kPlane},
        {"a negative distance tolerance accepts any", radial, -1, 0, 0, kSphere},
        {"the largest tolerance has an infinite square", radial, huge, 0, 0, kSphere},
        {"5 degree tilt within 0.1 radians", tilted, 0.1, 0.1, 1, kSphere},
        {"5 degree tilt beyond 0.1 degrees", tilted, 0.1, 0.1, 0, kPlane},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points, normals;
        sphereCap(points, normals);
        normals[0] = c.topNormal;
        EstimatorPtr estimator = makeEstimator();
        ASSERT_TRUE(estimator->setPoints(points, normals));
        // The plane takes anything; the cylinder finds no axis in sphere normals.
        estimator->setPlaneCondition(true, -1, 0, 1);
        estimator->setCylinderCondition(true, -1, 0, 1);
        estimator->setSphereCondition(true, c.distance, c.angle, c.inRadians);
        std::unique_ptr<Vectora::GeoSurfaceI> surface;
        ASSERT_EQ(0, estimator->estimate(surface)) << c.name;
        ASSERT_TRUE(surface) << c.name;
        EXPECT_EQ(c.kind, surface->getGeometricType()) << c.name;
    }
}

TEST(PrimitiveEstimator, ChosenSphereGetsFrameFromThePoints) {
    std::vector<Point3> points, normals;
    sphereCap(points, normals);
    EstimatorPtr estimator = makeEstimator();
    ASSERT_TRUE(estimator->setPoints(points));
    estimator->setSphereCondition(true, 0.1, 0, 1);
    // The output's previous object is replaced.
    std::unique_ptr<Vectora::GeoSurfaceI> surface = Vectora::GeometricFactory::createGeoCylinder();
    ASSERT_EQ(0, estimator->estimate(surface));
    auto* sphere = dynamic_cast<Vectora::GeoSphereI*>(surface.get());
    ASSERT_NE(nullptr, sphere);
    EXPECT_NEAR(5.0, sphere->getRadius(), 0.01);
    Point3 axis, reference;
    ASSERT_TRUE(sphere->getAxis(axis));
    ASSERT_TRUE(sphere->getReferenceDirection(reference));
    EXPECT_NEAR(0.0, axis.dot(reference), 1e-12);
    // From the points towards the centre: downwards for a top cap.
    EXPECT_GT(reference.dot(Point3(0, 0, -1)), 0.9);
}

TEST(PrimitiveEstimator, CylinderWinsOnCylinderPoints) {
    struct Case {
        const char* name;
        double from, to;
        bool towardsMinusX; // the points stand on the +x side of the axis
    };
    const Case cases[] = {
        {"arc on one side", -kPi / 3, kPi / 3, true},
        {"all round", 0.0, 2 * kPi * 29.0 / 30.0, false},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points, normals;
        cylinderArc(c.from, c.to, points, normals);
        EstimatorPtr estimator = makeEstimator();
        ASSERT_TRUE(estimator->setPoints(points, normals));
        estimator->setPlaneCondition(true, 0.01, 0, 1);
        estimator->setCylinderCondition(true, 0.01, 5, 0);
        estimator->setSphereCondition(true, -1, 0, 1);
        std::unique_ptr<Vectora::GeoSurfaceI> surface;
        ASSERT_EQ(0, estimator->estimate(surface)) << c.name;
        auto* cylinder = dynamic_cast<Vectora::GeoCylinderI*>(surface.get());
        ASSERT_NE(nullptr, cylinder) << c.name;
        EXPECT_NEAR(3.0, cylinder->getRadius(), 1e-12) << c.name;
        Point3 reference;
        ASSERT_TRUE(cylinder->getReferenceDirection(reference)) << c.name;
        EXPECT_NEAR(0.0, reference.dot(cylinder->getAxis()), 1e-12) << c.name;
        EXPECT_NEAR(1.0, reference.length(), 1e-12) << c.name;
        if (c.towardsMinusX) {
            EXPECT_GT(reference.dot(Point3(-1, 0, 0)), 0.99) << c.name;
        }
    }
}

TEST(PrimitiveEstimator, ChoiceTable) {
    std::vector<Point3> arc, arcNormals;
    cylinderArc(-kPi / 3, kPi / 3, arc, arcNormals);
    std::vector<Point3> flat;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 4; ++j) flat.emplace_back(i, j, 0.5 * i - 0.25 * j + 1);

    struct Case {
        const char* name;
        const std::vector<Point3>* points;
        const std::vector<Point3>* normals; // null: points only
        bool plane, cylinder, sphere;
        int kind; // 0: no surface
    };
    const Case cases[] = {
        {"exact plane, plane only", &flat, nullptr, true, false, false, kPlane},
        {"exact plane, all kinds", &flat, nullptr, true, true, true, kPlane},
        {"without normals no cylinder: the unaccepted plane", &arc, nullptr, true, true, false, kPlane},
        {"without normals and planes: nothing", &arc, nullptr, false, true, false, 0},
        {"nothing enabled", &arc, &arcNormals, false, false, false, 0},
        {"cylinder alone", &arc, &arcNormals, false, true, false, kCylinder},
    };
    for (const Case& c : cases) {
        EstimatorPtr estimator = makeEstimator();
        ASSERT_TRUE(c.normals ? estimator->setPoints(*c.points, *c.normals) : estimator->setPoints(*c.points));
        estimator->setPlaneCondition(c.plane, 1e-9, 0, 1);
        estimator->setCylinderCondition(c.cylinder, 1e-9, 0, 1);
        estimator->setSphereCondition(c.sphere, 1e-9, 0, 1);
        std::unique_ptr<Vectora::GeoSurfaceI> surface = Vectora::GeometricFactory::createGeoSphere();
        ASSERT_EQ(0, estimator->estimate(surface)) << c.name;
        if (c.kind == 0) {
            EXPECT_FALSE(surface) << c.name;
            continue;
        }
        ASSERT_TRUE(surface) << c.name;
        EXPECT_EQ(c.kind, surface->getGeometricType()) << c.name;
    }
}

TEST(PrimitiveEstimator, MismatchedNormalsKeepThePreviousData) {
    std::vector<Point3> points, normals;
    sphereCap(points, normals);
    EstimatorPtr estimator = makeEstimator();
    ASSERT_TRUE(estimator->setPoints(points, normals));
    const std::vector<Point3> other{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    EXPECT_FALSE(estimator->setPoints(other, {{1, 0, 0}}));
    estimator->setSphereCondition(true, 0.1, 10, 0);
    std::unique_ptr<Vectora::GeoSurfaceI> surface;
    ASSERT_EQ(0, estimator->estimate(surface));
    auto* sphere = dynamic_cast<Vectora::GeoSphereI*>(surface.get());
    ASSERT_NE(nullptr, sphere);
    EXPECT_NEAR(5.0, sphere->getRadius(), 0.01);

    // A later call without normals drops them: the cylinder is not tried.
    std::vector<Point3> arc, arcNormals;
    cylinderArc(-1, 1, arc, arcNormals);
    ASSERT_TRUE(estimator->setPoints(arc, arcNormals));
    ASSERT_TRUE(estimator->setPoints(arc));
    estimator->setSphereCondition(false, 0, 0, 1);
    estimator->setCylinderCondition(true, -1, 0, 1);
    ASSERT_EQ(0, estimator->estimate(surface));
    EXPECT_FALSE(surface);
}

} // namespace
