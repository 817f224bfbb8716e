// Least-squares circles, planes, spheres and cylinders: exact samples, noisy
// samples against CGAL and an Eigen SVD of the same design matrix, and the
// degenerate inputs.

#ifndef CGAL_EIGEN3_ENABLED
#define CGAL_EIGEN3_ENABLED
#endif

#include <facetta/PointCloudOperator.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

#include <CGAL/Simple_cartesian.h>
#include <CGAL/linear_least_squares_fitting_3.h>
#include <Eigen/Dense>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using Facetta::PointCloudOperator;
using Vectora::GeometricFactory;

namespace {

using Point3 = Numerix::PointT<double, 3>;
constexpr double kPi = 3.141592653589793;

void expectPoint(const Point3& expected, const Point3& actual, double tolerance) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(expected[k], actual[k], tolerance) << "component " << k;
}

// |a . b| of unit vectors is 1 when they are parallel either way.
void expectParallel(const Point3& a, const Point3& b, double tolerance) {
    EXPECT_NEAR(1.0, std::abs(a.normalized().dot(b.normalized())), tolerance);
}

// Two unit vectors spanning the plane across the normal.
void frameOf(const Point3& normal, Point3& u, Point3& v) {
    const Point3 n = normal.normalized();
    const Point3 helper = std::abs(n[0]) < 0.9 ? Point3(1, 0, 0) : Point3(0, 1, 0);
    u = n.cross(helper).normalized();
    v = n.cross(u);
}

std::vector<Point3> circlePoints(const Point3& centre, const Point3& normal, double radius,
                                 const std::vector<double>& angles) {
    Point3 u, v;
    frameOf(normal, u, v);
    std::vector<Point3> points;
    for (double t : angles) points.push_back(centre + (u * std::cos(t) + v * std::sin(t)) * radius);
    return points;
}

std::vector<Point3> spherePoints(const Point3& centre, double radius, int count, std::mt19937& rng,
                                 std::vector<Point3>* normals = nullptr) {
    std::normal_distribution<double> g(0.0, 1.0);
    std::vector<Point3> points;
    for (int i = 0; i < count; ++i) {
        const Point3 d = Point3(g(rng), g(rng), g(rng)).normalized();
        points.push_back(centre + d * radius);
        if (normals) normals->push_back(d);
    }
    return points;
}

// Points and outward normals of a cylinder along `axis` through `origin`.
void cylinderPoints(const Point3& origin, const Point3& axis, double radius, double arcFrom, double arcTo,
                    int count, std::vector<Point3>& points, std::vector<Point3>& normals) {
    Point3 u, v;
    frameOf(axis, u, v);
    const Point3 a = axis.normalized();
    for (int i = 0; i < count; ++i) {
        const double t = arcFrom + (arcTo - arcFrom) * (i + 0.5) / count;
        const double h = -2.0 + 4.0 * ((i * 7) % count) / count;
        const Point3 r = u * std::cos(t) + v * std::sin(t);
        points.push_back(origin + a * h + r * radius);
        normals.push_back(r);
    }
}

// ---- Exact samples ---------------------------------------------------------

TEST(FittingExact, PlanarCircle) {
    const std::vector<double> angles{0.1, 0.9, 2.0, 3.3, 4.1, 5.5};
    const Point3 centre(1.5, -2.0, 0.0);
    std::vector<Point3> points = circlePoints(centre, {0, 0, 1}, 3.0, angles);
    for (Point3& p : points) p[2] = 0.7 * p[0]; // z is ignored
    auto circle = GeometricFactory::createGeoCircle(2);
    ASSERT_EQ(0, PointCloudOperator::fitting2DCircleByLSM(points, *circle));
    expectPoint(centre, circle->getCenter(), 1e-12);
    EXPECT_NEAR(3.0, circle->getRadius(), 1e-12);

    // Three points already fix the circle.
    points.resize(3);
    auto three = GeometricFactory::createGeoCircle(2);
    ASSERT_EQ(0, PointCloudOperator::fitting2DCircleByLSM(points, *three));
    expectPoint(centre, three->getCenter(), 1e-12);
    EXPECT_NEAR(3.0, three->getRadius(), 1e-12);
}

TEST(FittingExact, SpatialCircle) {
    const Point3 centre(1, 2, 3), normal = Point3(1, 1, 1).normalized();
    const std::vector<Point3> points = circlePoints(centre, normal, 2.0, {0.3, 1.1, 2.4, 2.9, 4.0, 5.0, 6.0});
    auto circle = GeometricFactory::createGeoCircle(3);
    ASSERT_EQ(0, PointCloudOperator::fitting3DCircleByLSM(points, *circle));
    expectPoint(centre, circle->getCenter(), 1e-12);
    EXPECT_NEAR(2.0, circle->getRadius(), 1e-12);
    expectParallel(normal, circle->getNormal(), 1e-12);
}

TEST(FittingExact, PlaneThroughCentroidWithAxisOfLargestSpread) {
    const Point3 centre(0.5, -1.0, 2.0), normal = Point3(0.2, -0.4, 1.0).normalized();
    Point3 w, w2;
    frameOf(normal, w, w2);
    std::vector<Point3> points;
    // A symmetric grid: the long side is exactly the direction of largest spread.
    for (double a : {-3.0, -1.0, 1.0, 3.0})
        for (double b : {-1.0, 1.0}) points.push_back(centre + w * a + w2 * b);
    auto plane = GeometricFactory::createGeoPlane(3);
    ASSERT_EQ(0, PointCloudOperator::fitting3DPlaneByLSM(points, *plane));
    expectPoint(centre, plane->getOrigin(), 1e-12);
    expectParallel(normal, plane->getNormal(), 1e-12);
    Point3 u, v;
    ASSERT_TRUE(plane->getAxes(u, v));
    expectParallel(w, u, 1e-12);
    for (const Point3& p : points) {
        Point3 foot;
        ASSERT_TRUE(plane->projectPoint(p, foot));
        EXPECT_NEAR(0.0, p.distance(foot), 1e-12);
    }
}

TEST(FittingExact, PlaneInXYHasVerticalNormal) {
    const std::vector<Point3> points{{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {0, 1, 0}};
    auto plane = GeometricFactory::createGeoPlane(3);
    ASSERT_EQ(0, PointCloudOperator::fitting3DPlaneByLSM(points, *plane));
    EXPECT_NEAR(1.0, std::abs(plane->getNormal()[2]), 1e-15);
    Point3 u, v;
    ASSERT_TRUE(plane->getAxes(u, v));
    EXPECT_NEAR(1.0, std::abs(u[0]), 1e-15);
}

TEST(FittingExact, Sphere) {
    std::mt19937 rng(3);
    const Point3 centre(1, -2, 0.5);
    const std::vector<Point3> points = spherePoints(centre, 4.0, 25, rng);
    auto sphere = GeometricFactory::createGeoSphere();
    ASSERT_EQ(0, PointCloudOperator::fitting3DSphereByLSM(points, *sphere));
    expectPoint(centre, sphere->getCenter(), 1e-12);
    EXPECT_NEAR(4.0, sphere->getRadius(), 1e-12);

    // Four points in general position are enough.
    const std::vector<Point3> four{centre + Point3(4, 0, 0), centre + Point3(0, 4, 0), centre + Point3(0, 0, -4),
                                   centre + Point3(0, -4, 0)};
    auto small = GeometricFactory::createGeoSphere();
    ASSERT_EQ(0, PointCloudOperator::fitting3DSphereByLSM(four, *small));
    expectPoint(centre, small->getCenter(), 1e-12);
    EXPECT_NEAR(4.0, small->getRadius(), 1e-12);
}

TEST(FittingExact, CylinderFromPointsAndNormals) {
    const Point3 axisPoint(1, 2, -1);
    const Point3 axis = Point3(0.3, -0.2, -0.9).normalized(); // points down: the fit turns it up
    struct Case {
        const char* name;
        double arcFrom, arcTo, normalScale;
    };
    const Case cases[] = {
        {"all round", 0.0, 2 * kPi, 1.0},
        {"half arc", 0.2, 0.2 + kPi, 1.0},
        {"inward normals of length 3", 0.0, 2 * kPi, -3.0},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points, normals;
        cylinderPoints(axisPoint, axis, 2.5, c.arcFrom, c.arcTo, 24, points, normals);
        for (Point3& n : normals) n = n * c.normalScale;
        Point3 centroid(0, 0, 0);
        for (const Point3& p : points) centroid += p;
        centroid = centroid / static_cast<double>(points.size());
        const Point3 expectedOrigin = axisPoint + axis * (centroid - axisPoint).dot(axis);

        auto cylinder = GeometricFactory::createGeoCylinder();
        ASSERT_EQ(0, PointCloudOperator::fitting3DCylinderByLSM(points, normals, *cylinder)) << c.name;
        expectPoint(-axis, cylinder->getAxis(), 1e-12);
        expectPoint(expectedOrigin, cylinder->getOrigin(), 1e-12);
        EXPECT_NEAR(2.5, cylinder->getRadius(), 1e-12) << c.name;
        EXPECT_EQ(1, cylinder->getParameterMode()) << c.name;
        Point3 reference;
        ASSERT_TRUE(cylinder->getReferenceDirection(reference)) << c.name;
        EXPECT_NEAR(0.0, reference.dot(cylinder->getAxis()), 1e-12) << c.name;
    }
}

// ---- Noisy samples against independent solvers ------------------------------

TEST(FittingNoisy, PlaneNormalMatchesCgal) {
    using K = CGAL::Simple_cartesian<double>;
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> spread(-5.0, 5.0);
    std::normal_distribution<double> noise(0.0, 0.05);
    const Point3 normal = Point3(0.3, 0.5, 0.8).normalized();
    Point3 u, v;
    frameOf(normal, u, v);
    std::vector<Point3> points;
    std::vector<K::Point_3> cgalPoints;
    for (int i = 0; i < 300; ++i) {
        const Point3 p = Point3(3, -1, 2) + u * spread(rng) + v * (0.4 * spread(rng)) + normal * noise(rng);
        points.push_back(p);
        cgalPoints.emplace_back(p[0], p[1], p[2]);
    }
    auto plane = GeometricFactory::createGeoPlane(3);
    ASSERT_EQ(0, PointCloudOperator::fitting3DPlaneByLSM(points, *plane));

    K::Plane_3 cgalPlane;
    K::Point_3 cgalCentroid;
    CGAL::linear_least_squares_fitting_3(cgalPoints.begin(), cgalPoints.end(), cgalPlane, cgalCentroid,
                                         CGAL::Dimension_tag<0>());
    const K::Vector_3 n = cgalPlane.orthogonal_vector();
    const Point3 cgalNormal = Point3(n.x(), n.y(), n.z()).normalized();
    const Point3 ours = plane->getNormal();
    const double sign = ours.dot(cgalNormal) < 0.0 ? -1.0 : 1.0;
    expectPoint(cgalNormal * sign, ours, 1e-10);
    expectPoint({cgalCentroid.x(), cgalCentroid.y(), cgalCentroid.z()}, plane->getOrigin(), 1e-10);
}

// The smallest right singular vector of the algebraic design matrix.
Eigen::VectorXd smallestSingularVector(const Eigen::MatrixXd& design) {
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(design, Eigen::ComputeFullV);
    return svd.matrixV().col(design.cols() - 1);
}

TEST(FittingNoisy, CircleMatchesSvdOfDesignMatrix) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> angle(0.0, 1.5 * kPi);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<Point3> points;
    Eigen::MatrixXd design(40, 4);
    for (int i = 0; i < 40; ++i) {
        const double t = angle(rng), r = 2.0 + noise(rng);
        const Point3 p(0.5 + r * std::cos(t), -1.0 + r * std::sin(t), 0.0);
        points.push_back(p);
        design.row(i) << 1.0, p[0], p[1], p[0] * p[0] + p[1] * p[1];
    }
    const Eigen::VectorXd q = smallestSingularVector(design);
    const double cx = -q[1] / (2 * q[3]), cy = -q[2] / (2 * q[3]);
    const double r = std::sqrt(std::abs(cx * cx + cy * cy - q[0] / q[3]));

    auto circle = GeometricFactory::createGeoCircle(2);
    ASSERT_EQ(0, PointCloudOperator::fitting2DCircleByLSM(points, *circle));
    expectPoint({cx, cy, 0.0}, circle->getCenter(), 1e-10);
    EXPECT_NEAR(r, circle->getRadius(), 1e-10);
}

TEST(FittingNoisy, SphereMatchesSvdOfDesignMatrix) {
    std::mt19937 rng(9);
    std::normal_distribution<double> noise(0.0, 0.05);
    std::vector<Point3> points = spherePoints({-0.5, 1.0, 0.3}, 2.0, 60, rng);
    Eigen::MatrixXd design(60, 5);
    for (int i = 0; i < 60; ++i) {
        Point3& p = points[static_cast<std::size_t>(i)];
        p += Point3(noise(rng), noise(rng), noise(rng));
        design.row(i) << 1.0, p[0], p[1], p[2], p.dot(p);
    }
    const Eigen::VectorXd q = smallestSingularVector(design);
    const Point3 c(-q[1] / (2 * q[4]), -q[2] / (2 * q[4]), -q[3] / (2 * q[4]));
    const double r = std::sqrt(std::abs(c.dot(c) - q[0] / q[4]));

    auto sphere = GeometricFactory::createGeoSphere();
    ASSERT_EQ(0, PointCloudOperator::fitting3DSphereByLSM(points, *sphere));
    expectPoint(c, sphere->getCenter(), 1e-10);
    EXPECT_NEAR(r, sphere->getRadius(), 1e-10);
}

// ---- Degenerate input ----------------------------------------------------

// What a fit may change, to show that a failing fit changed nothing.
struct Snapshot {
    Point3 a, b;
    double r = 0.0;
    bool operator==(const Snapshot&) const = default;
};

TEST(FittingDegenerate, Table) {
    auto circle2 = GeometricFactory::createGeoCircle(2);
    auto circle3 = GeometricFactory::createGeoCircle(3);
    auto plane3 = GeometricFactory::createGeoPlane(3);
    auto sphere = GeometricFactory::createGeoSphere();
    auto cylinder = GeometricFactory::createGeoCylinder();
    std::function<Snapshot()> snap = [&] {
        return Snapshot{circle2->getCenter() + circle3->getCenter() + plane3->getOrigin() + sphere->getCenter() +
                            cylinder->getOrigin(),
                        circle3->getNormal() + plane3->getNormal() + cylinder->getAxis(),
                        circle2->getRadius() + 10 * circle3->getRadius() + 100 * sphere->getRadius() +
                            1000 * cylinder->getRadius()};
    };

    const std::vector<Point3> two{{0, 0, 0}, {1, 2, 3}};
    const std::vector<Point3> three{{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};
    const std::vector<Point3> collinear{{0.1, 0.3, 0.7}, {0.2, 0.6, 1.4}, {0.3, 0.9, 2.1}, {0.7, 2.1, 4.9}};
    const std::vector<Point3> coincident(5, Point3(1, 2, 3));
    const std::vector<Point3> flatRing = circlePoints({1, 1, 1}, {0, 0, 1}, 2.0, {0.0, 1.0, 2.0, 3.0, 4.0, 5.0});

    // Sphere normals leave no axis; plane normals and zero normals neither.
    std::vector<Point3> ballNormals;
    for (double s : {-1.0, 1.0}) {
        ballNormals.emplace_back(s, 0, 0);
        ballNormals.emplace_back(0, s, 0);
        ballNormals.emplace_back(0, 0, s);
    }
    const std::vector<Point3> ballPoints = ballNormals;
    const std::vector<Point3> fourPoints{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
    const std::vector<Point3> upNormals(4, Point3(0, 0, 1));
    const std::vector<Point3> zeroNormals(4, Point3(0, 0, 0));
    // Points on the axis itself: every normal line meets the axis there and
    // the mean distance from the axis, the radius, is 0.
    const std::vector<Point3> onAxis{{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}};
    const std::vector<Point3> spokes{{1, 0, 0}, {0, 1, 0}, {-1, 1, 0}, {0.3, -1, 0}, {-1, -1, 0}};

    struct Case {
        const char* name;
        std::function<int()> run;
        int status;
    };
    const Case cases[] = {
        {"2D circle of two points", [&] { return PointCloudOperator::fitting2DCircleByLSM(two, *circle2); }, -20},
        {"2D circle of collinear points",
         [&] { return PointCloudOperator::fitting2DCircleByLSM(collinear, *circle2); }, -9},
        {"2D circle of coincident points",
         [&] { return PointCloudOperator::fitting2DCircleByLSM(coincident, *circle2); }, -9},
        {"2D fit into a 3D circle", [&] { return PointCloudOperator::fitting2DCircleByLSM(three, *circle3); }, -1},
        {"3D fit into a 2D circle", [&] { return PointCloudOperator::fitting3DCircleByLSM(three, *circle2); }, -1},
        {"3D circle of two points", [&] { return PointCloudOperator::fitting3DCircleByLSM(two, *circle3); }, -20},
        {"3D circle of collinear points",
         [&] { return PointCloudOperator::fitting3DCircleByLSM(collinear, *circle3); }, -9},
        {"plane of two points", [&] { return PointCloudOperator::fitting3DPlaneByLSM(two, *plane3); }, -20},
        {"plane of collinear points", [&] { return PointCloudOperator::fitting3DPlaneByLSM(collinear, *plane3); },
         -9},
        {"plane of coincident points", [&] { return PointCloudOperator::fitting3DPlaneByLSM(coincident, *plane3); },
         -9},
        {"sphere of three points", [&] { return PointCloudOperator::fitting3DSphereByLSM(three, *sphere); }, -20},
        {"sphere of coplanar points", [&] { return PointCloudOperator::fitting3DSphereByLSM(flatRing, *sphere); },
         -9},
        {"sphere of coincident points", [&] { return PointCloudOperator::fitting3DSphereByLSM(coincident, *sphere); },
         -9},
        {"cylinder of three points",
         [&] {
             return PointCloudOperator::fitting3DCylinderByLSM(three, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, *cylinder);
         },
         -20},
        {"cylinder with a normal missing",
         [&] { return PointCloudOperator::fitting3DCylinderByLSM(fourPoints, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}, *cylinder); },
         -20},
        {"cylinder on sphere normals",
         [&] { return PointCloudOperator::fitting3DCylinderByLSM(ballPoints, ballNormals, *cylinder); }, -14},
        {"cylinder on parallel normals",
         [&] { return PointCloudOperator::fitting3DCylinderByLSM(fourPoints, upNormals, *cylinder); }, -14},
        {"cylinder on zero normals",
         [&] { return PointCloudOperator::fitting3DCylinderByLSM(fourPoints, zeroNormals, *cylinder); }, -14},
        {"cylinder of zero radius is refused",
         [&] { return PointCloudOperator::fitting3DCylinderByLSM(onAxis, spokes, *cylinder); }, -9},
    };
    for (const Case& c : cases) {
        const Snapshot before = snap();
        EXPECT_EQ(c.status, c.run()) << c.name;
        EXPECT_TRUE(before == snap()) << c.name << ": a failing fit changed its output";
    }
}

} // namespace
