// Fitting by the kind of the receiving geometry: the overloads, the kinds
// they refuse, and recovery of known primitives from noisy samples checked
// against an Eigen least-squares solve of the same problem.

#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PointCloudOperator.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCylinderI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoSphereI.h>
#include <vectora/GeometricFactory.h>

#include <Eigen/Dense>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

using Facetta::PointCloudOperator;
using Vectora::GeometricFactory;

namespace {

using Point3 = Numerix::PointT<double, 3>;

Eigen::Vector3d toEigen(const Point3& p) { return {p[0], p[1], p[2]}; }

void expectParallel(const Point3& a, const Eigen::Vector3d& b, double tolerance) {
    EXPECT_NEAR(1.0, std::abs(toEigen(a).normalized().dot(b.normalized())), tolerance);
}

void expectNear(const Point3& actual, const Eigen::Vector3d& expected, double tolerance) {
    EXPECT_LT((toEigen(actual) - expected).norm(), tolerance) << actual[0] << " " << actual[1] << " " << actual[2];
}

Point3 noisy(const Point3& p, std::mt19937& rng, double sigma) {
    std::normal_distribution<double> g(0.0, sigma);
    return Point3(p[0] + g(rng), p[1] + g(rng), p[2] + g(rng));
}

// Algebraic (Kasa) sphere or circle: |p|^2 = 2 c . p + d, solved by Eigen's QR.
template <int D>
void algebraicFit(const std::vector<Point3>& points, Eigen::Vector3d& centre, double& radius) {
    Eigen::MatrixXd a(points.size(), D + 1);
    Eigen::VectorXd b(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        double sq = 0.0;
        for (int k = 0; k < D; ++k) {
            a(i, k) = 2.0 * points[i][k];
            sq += points[i][k] * points[i][k];
        }
        a(i, D) = 1.0;
        b(i) = sq;
    }
    const Eigen::VectorXd x = a.colPivHouseholderQr().solve(b);
    centre.setZero();
    double cc = 0.0;
    for (int k = 0; k < D; ++k) {
        centre[k] = x[k];
        cc += x[k] * x[k];
    }
    radius = std::sqrt(x[D] + cc);
}

// Normal of the least-squares plane by Eigen's SVD of the centred points.
Eigen::Vector3d svdNormal(const std::vector<Point3>& points, Eigen::Vector3d& centroid) {
    Eigen::MatrixXd m(points.size(), 3);
    for (std::size_t i = 0; i < points.size(); ++i) m.row(i) = toEigen(points[i]).transpose();
    centroid = m.colwise().mean().transpose();
    m.rowwise() -= centroid.transpose();
    Eigen::JacobiSVD<Eigen::MatrixXd> svd(m, Eigen::ComputeThinV);
    return svd.matrixV().col(2);
}

} // namespace

TEST(FittingDispatch, RefusedKindsAndTooFewPoints) {
    std::mt19937 rng(5);
    std::vector<Point3> points, normals;
    for (int i = 0; i < 12; ++i) {
        const double t = 0.5 * i;
        normals.emplace_back(std::cos(t), std::sin(t), 0.0);
        points.push_back(noisy(Point3(2 * std::cos(t), 2 * std::sin(t), 0.3 * i), rng, 0.01));
    }
    std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(3, 16));
    ASSERT_TRUE(cloud);
    for (const Point3& p : points) {
        std::int32_t id = -1;
        ASSERT_EQ(0, cloud->createPoint(p.data(), id, -1));
    }
    Facetta::SubCloudS all{{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, cloud.get()};
    Facetta::SubCloudS one{{3}, cloud.get()};
    Facetta::SubCloudS none{{}, cloud.get()};
    Facetta::SubCloudS noCloud{{0, 1, 2}, nullptr};
    Facetta::SubCloudS badId{{0, 1, 99}, cloud.get()};

    auto line = GeometricFactory::createGeoLine(3);
    auto cylinder = GeometricFactory::createGeoCylinder();
    auto plane = GeometricFactory::createGeoPlane(3);
    auto plane2 = GeometricFactory::createGeoPlane(3);
    ASSERT_TRUE(line && cylinder && plane);

    struct Case {
        const char* name;
        int status;
        int expected;
    } cases[] = {
        {"line, cloud", PointCloudOperator::fittingGeometryByLSM(*cloud, 0.1, *line, nullptr), -13},
        {"line, sub-cloud", PointCloudOperator::fittingGeometryByLSM(all, 0.1, *line, nullptr), -13},
        {"line, points", PointCloudOperator::fittingGeometryByLSM(points, 0.1, *line, nullptr), -13},
        {"line, points and normals",
         PointCloudOperator::fittingGeometryByLSM(points, normals, 0.1, *line, nullptr), -13},
        {"cylinder, cloud", PointCloudOperator::fittingGeometryByLSM(*cloud, 0.1, *cylinder, nullptr), -13},
        {"cylinder, sub-cloud", PointCloudOperator::fittingGeometryByLSM(all, 0.1, *cylinder, nullptr), -13},
        {"cylinder, points", PointCloudOperator::fittingGeometryByLSM(points, 0.1, *cylinder, nullptr), -13},
        {"cylinder, normal count differs",
         PointCloudOperator::fittingGeometryByLSM(points, std::vector<Point3>(normals.begin(), normals.end() - 1), 0.1,
                                                  *cylinder, nullptr),
         -20},
        {"plane, one point", PointCloudOperator::fittingGeometryByLSM(one, 0.1, *plane, nullptr), -20},
        {"plane, no ids", PointCloudOperator::fittingGeometryByLSM(none, 0.1, *plane, nullptr), -1},
        {"plane, no cloud", PointCloudOperator::fittingGeometryByLSM(noCloud, 0.1, *plane, nullptr), -1},
        {"plane, unknown id", PointCloudOperator::fittingGeometryByLSM(badId, 0.1, *plane2, nullptr), -1},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.status) << c.name;
}

TEST(FittingDispatch, NoisySamplesRecoverKnownPrimitives) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> uni(-1.0, 1.0);
    constexpr double kPi = 3.141592653589793;
    constexpr double sigma = 0.005;

    // Plane z = 0.2 x - 0.1 y + 1 over [-2, 2]^2; the deleted slot of the
    // cloud still counts, so it is put on the plane as well.
    {
        const Eigen::Vector3d normal = Eigen::Vector3d(-0.2, 0.1, 1.0).normalized();
        std::vector<Point3> points;
        for (int i = 0; i < 200; ++i) {
            const double x = 2 * uni(rng), y = 2 * uni(rng);
            points.push_back(noisy(Point3(x, y, 0.2 * x - 0.1 * y + 1.0), rng, sigma));
        }
        Eigen::Vector3d centroid;
        const Eigen::Vector3d peer = svdNormal(points, centroid);
        std::vector<Point3> slots = points;
        std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(slots, 3));
        ASSERT_TRUE(cloud);
        ASSERT_EQ(0, cloud->deletePoint(7, true));
        std::vector<std::int32_t> ids(points.size());
        for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<std::int32_t>(i);
        ids.erase(ids.begin() + 7);
        std::vector<Point3> listed(points);
        listed.erase(listed.begin() + 7);
        Eigen::Vector3d listedCentroid;
        svdNormal(listed, listedCentroid);

        auto fromCloud = GeometricFactory::createGeoPlane(3);
        auto fromPoints = GeometricFactory::createGeoPlane(3);
        auto fromSub = GeometricFactory::createGeoPlane(3);
        ASSERT_EQ(0, PointCloudOperator::fittingGeometryByLSM(*cloud, 0.1, *fromCloud, nullptr));
        ASSERT_EQ(0, PointCloudOperator::fittingGeometryByLSM(points, 0.1, *fromPoints, nullptr));
        ASSERT_EQ(0, PointCloudOperator::fittingGeometryByLSM(Facetta::SubCloudS{ids, cloud.get()}, 0.1, *fromSub,
                                                              nullptr));
        for (auto* plane : {fromCloud.get(), fromPoints.get()}) {
            expectParallel(plane->getNormal(), normal, 1e-3);
            expectParallel(plane->getNormal(), peer, 1e-12);
            expectNear(plane->getOrigin(), centroid, 1e-12);
        }
        // The sub-cloud leaves the deleted point out.
        expectNear(fromSub->getOrigin(), listedCentroid, 1e-12);
    }

    // Sphere, centre (1, -2, 0.5), radius 3.
    {
        const Eigen::Vector3d centre(1, -2, 0.5);
        std::vector<Point3> points;
        std::normal_distribution<double> g(0.0, 1.0);
        for (int i = 0; i < 300; ++i) {
            const Eigen::Vector3d d = Eigen::Vector3d(g(rng), g(rng), g(rng)).normalized();
            const Eigen::Vector3d p = centre + 3.0 * d;
            points.push_back(noisy(Point3(p[0], p[1], p[2]), rng, sigma));
        }
        Eigen::Vector3d peerCentre;
        double peerRadius = 0.0;
        algebraicFit<3>(points, peerCentre, peerRadius);
        auto sphere = GeometricFactory::createGeoSphere();
        ASSERT_EQ(0, PointCloudOperator::fittingGeometryByLSM(points, 0.1, *sphere, nullptr));
        expectNear(sphere->getCenter(), centre, 5e-3);
        EXPECT_NEAR(3.0, sphere->getRadius(), 5e-3);
        expectNear(sphere->getCenter(), peerCentre, 1e-4);
        EXPECT_NEAR(peerRadius, sphere->getRadius(), 1e-4);
    }

    // Circles: a 2D one (z ignored) and a 3D one in a tilted plane.
    {
        const Eigen::Vector3d centre(-0.5, 1.5, 0.0);
        std::vector<Point3> points;
        for (int i = 0; i < 100; ++i) {
            const double t = 2 * kPi * i / 100.0;
            Point3 p = noisy(Point3(centre[0] + 2 * std::cos(t), centre[1] + 2 * std::sin(t), 0.0), rng, sigma);
            p[2] = 5.0 * uni(rng);
            points.push_back(p);
        }
        Eigen::Vector3d peerCentre;
        double peerRadius = 0.0;
        algebraicFit<2>(points, peerCentre, peerRadius);
        auto circle = GeometricFactory::createGeoCircle(2);
        ASSERT_EQ(0, PointCloudOperator::fittingGeometryByLSM(points, 0.01, *circle, nullptr));
        expectNear(circle->getCenter(), centre, 5e-3);
        EXPECT_NEAR(2.0, circle->getRadius(), 5e-3);
        expectNear(circle->getCenter(), peerCentre, 1e-4);
        EXPECT_NEAR(peerRadius, circle->getRadius(), 1e-4);

        const Eigen::Vector3d n = Eigen::Vector3d(1, 1, 1).normalized();
        const Eigen::Vector3d u = n.cross(Eigen::Vector3d(1, 0, 0)).normalized(), v = n.cross(u);
        const Eigen::Vector3d c3(2, 0, -1);
        std::vector<Point3> spatial;
        for (int i = 0; i < 100; ++i) {
            const double t = 2 * kPi * i / 100.0;
            const Eigen::Vector3d p = c3 + 1.5 * (std::cos(t) * u + std::sin(t) * v);
            spatial.push_back(noisy(Point3(p[0], p[1], p[2]), rng, sigma));
        }
        auto circle3 = GeometricFactory::createGeoCircle(3);
        ASSERT_EQ(0, PointCloudOperator::fittingGeometryByLSM(spatial, 0.01, *circle3, nullptr));
        expectNear(circle3->getCenter(), c3, 5e-3);
        EXPECT_NEAR(1.5, circle3->getRadius(), 5e-3);
        expectParallel(circle3->getNormal(), n, 1e-3);
    }

    // Cylinder along (0, 1, 1) through (1, 0, 0), radius 0.8, with noisy normals.
    {
        const Eigen::Vector3d axis = Eigen::Vector3d(0, 1, 1).normalized(), origin(1, 0, 0);
        const Eigen::Vector3d u = axis.cross(Eigen::Vector3d(1, 0, 0)).normalized(), v = axis.cross(u);
        std::vector<Point3> points, normals;
        Eigen::Matrix3d scatter = Eigen::Matrix3d::Zero();
        for (int i = 0; i < 300; ++i) {
            const double t = 2 * kPi * (uni(rng) + 1.0) / 2.0, h = 2.0 * uni(rng);
            const Eigen::Vector3d r = std::cos(t) * u + std::sin(t) * v;
            const Eigen::Vector3d p = origin + h * axis + 0.8 * r;
            points.push_back(noisy(Point3(p[0], p[1], p[2]), rng, sigma));
            const Point3 nn = noisy(Point3(r[0], r[1], r[2]), rng, 0.01);
            normals.push_back(nn);
            scatter += toEigen(nn) * toEigen(nn).transpose();
        }
        Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> peer(scatter);
        auto cylinder = GeometricFactory::createGeoCylinder();
        ASSERT_EQ(0, PointCloudOperator::fittingGeometryByLSM(points, normals, 0.1, *cylinder, nullptr));
        expectParallel(cylinder->getAxis(), axis, 1e-3);
        expectParallel(cylinder->getAxis(), peer.eigenvectors().col(0), 1e-12);
        EXPECT_NEAR(0.8, cylinder->getRadius(), 1e-2);
        // The origin lies on the axis.
        const Eigen::Vector3d off = toEigen(cylinder->getOrigin()) - origin;
        EXPECT_LT((off - off.dot(axis) * axis).norm(), 1e-2);
    }
}
