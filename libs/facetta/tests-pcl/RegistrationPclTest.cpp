// Rigid registration of the scan fixture against PCL's ICP (point-to-point
// and point-to-plane with normals), with our start radius as its maximum
// correspondence distance and the same iteration cap. PCL's templates are
// heavy: every PCL check lives in this one translation unit.

#include "RegistrationOurs.h"

#include <pcl/point_cloud.h>
#include <pcl/point_types.h>
#include <pcl/registration/icp.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

using namespace RegistrationHarness;

pcl::PointCloud<pcl::PointNormal>::Ptr cloudOf(const std::vector<Point3>& points, const std::vector<Point3>& normals) {
    pcl::PointCloud<pcl::PointNormal>::Ptr cloud(new pcl::PointCloud<pcl::PointNormal>);
    for (std::size_t i = 0; i < points.size(); ++i) {
        pcl::PointNormal p;
        p.x = static_cast<float>(points[i][0]);
        p.y = static_cast<float>(points[i][1]);
        p.z = static_cast<float>(points[i][2]);
        p.normal_x = static_cast<float>(normals[i][0]);
        p.normal_y = static_cast<float>(normals[i][1]);
        p.normal_z = static_cast<float>(normals[i][2]);
        cloud->push_back(p);
    }
    return cloud;
}

// As against Open3D: ours may trail only below the fixture's noise floor.
void expectNoWorse(const Errors& ours, const Errors& peer, double diagonal) {
    EXPECT_LE(ours.rotationDegrees, peer.rotationDegrees + 0.01);
    EXPECT_LE(ours.translationPerDiagonal, peer.translationPerDiagonal + 2e-4);
    EXPECT_LE(ours.rmse, peer.rmse * 1.01 + 1e-6 * diagonal);
}

template <class Icp>
Eigen::Matrix4d runPcl(Icp& icp, const pcl::PointCloud<pcl::PointNormal>::Ptr& source,
                       const pcl::PointCloud<pcl::PointNormal>::Ptr& target, double radius, int iterations) {
    icp.setInputSource(source);
    icp.setInputTarget(target);
    icp.setMaxCorrespondenceDistance(radius);
    icp.setMaximumIterations(iterations);
    icp.setTransformationEpsilon(1e-12);
    icp.setEuclideanFitnessEpsilon(1e-12);
    pcl::PointCloud<pcl::PointNormal> aligned;
    icp.align(aligned);
    return icp.getFinalTransformation().template cast<double>();
}

TEST(RegistrationPcl, ScanFixtureNoWorseThanPcl) {
    const ScanPair pair = makeScanPair(60);
    const OurTargets targets(pair);
    const double radius = 0.05 * pair.diagonal;
    const int iterations = 50;
    std::vector<Point3> sourceNormals;
    vertexPoints(*pair.source, &sourceNormals);
    const auto source = cloudOf(pair.sourcePoints, sourceNormals);
    const auto target = cloudOf(pair.targetPoints, pair.targetNormals);
    pcl::IterativeClosestPoint<pcl::PointNormal, pcl::PointNormal> pointToPoint;
    pcl::IterativeClosestPointWithNormals<pcl::PointNormal, pcl::PointNormal> pointToPlane;
    const Errors peerP2P = measure(pair, runPcl(pointToPoint, source, target, radius, iterations));
    const Errors peerP2L = measure(pair, runPcl(pointToPlane, source, target, radius, iterations));
    for (const Method m : {Method::CloudPointToPoint, Method::MeshPointToPoint, Method::CloudPointToPlane,
                           Method::MeshPointToPlane, Method::Registrator}) {
        SCOPED_TRACE(nameOf(m));
        int status = -1;
        const Errors ours = measure(pair, runOurs(pair, targets, m, radius, iterations, 4, status));
        ASSERT_EQ(status, 0);
        const bool p2p = m == Method::CloudPointToPoint || m == Method::MeshPointToPoint;
        const Errors& peer = p2p ? peerP2P : peerP2L;
        std::printf("%-40s rot %.6f deg  trans %.3e  rmse %.5f | pcl %.6f  %.3e  %.5f\n", nameOf(m),
                    ours.rotationDegrees, ours.translationPerDiagonal, ours.rmse, peer.rotationDegrees,
                    peer.translationPerDiagonal, peer.rmse);
        expectNoWorse(ours, peer, pair.diagonal);
    }
}

} // namespace
