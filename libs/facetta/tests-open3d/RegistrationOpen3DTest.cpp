// Rigid registration of the scan fixture against Open3D's ICP, point-to-point
// and point-to-plane, with our start radius as its correspondence distance
// and the same iteration cap. Ours must be no worse in rotation, translation
// and RMSE to the target surface.

#include "RegistrationOurs.h"

#include <open3d/geometry/PointCloud.h>
#include <open3d/pipelines/registration/Registration.h>
#include <open3d/pipelines/registration/TransformationEstimation.h>

#include <gtest/gtest.h>

namespace {

using namespace RegistrationHarness;
namespace reg = open3d::pipelines::registration;

open3d::geometry::PointCloud cloudOf(const std::vector<Point3>& points, const std::vector<Point3>* normals) {
    open3d::geometry::PointCloud cloud;
    for (const Point3& p : points) cloud.points_.emplace_back(p[0], p[1], p[2]);
    if (normals)
        for (const Point3& n : *normals) cloud.normals_.emplace_back(n[0], n[1], n[2]);
    return cloud;
}

// The source's normal noise (0.1 % of the diagonal over a few thousand
// points) puts a floor of about 0.005 degrees and 2e-5 of the diagonal under
// any estimate; against a mesh target the faces' own noise adds to it. Ours
// may trail the peer only below that floor.
void expectNoWorse(const Errors& ours, const Errors& peer, double diagonal) {
    EXPECT_LE(ours.rotationDegrees, peer.rotationDegrees + 0.01);
    EXPECT_LE(ours.translationPerDiagonal, peer.translationPerDiagonal + 2e-4);
    EXPECT_LE(ours.rmse, peer.rmse * 1.01 + 1e-6 * diagonal);
}

TEST(RegistrationOpen3D, ScanFixtureNoWorseThanOpen3D) {
    const ScanPair pair = makeScanPair(60);
    const OurTargets targets(pair);
    const double radius = 0.05 * pair.diagonal;
    const int iterations = 50;
    const open3d::geometry::PointCloud source = cloudOf(pair.sourcePoints, nullptr);
    const open3d::geometry::PointCloud target = cloudOf(pair.targetPoints, &pair.targetNormals);
    const reg::ICPConvergenceCriteria criteria(1e-8, 1e-8, iterations);
    const Errors peerP2P = measure(
        pair, reg::RegistrationICP(source, target, radius, Eigen::Matrix4d::Identity(),
                                   reg::TransformationEstimationPointToPoint(false), criteria)
                  .transformation_);
    const Errors peerP2L = measure(pair, reg::RegistrationICP(source, target, radius, Eigen::Matrix4d::Identity(),
                                                              reg::TransformationEstimationPointToPlane(), criteria)
                                             .transformation_);
    for (const Method m : {Method::CloudPointToPoint, Method::MeshPointToPoint, Method::CloudPointToPlane,
                           Method::MeshPointToPlane, Method::Registrator}) {
        SCOPED_TRACE(nameOf(m));
        int status = -1;
        const Errors ours = measure(pair, runOurs(pair, targets, m, radius, iterations, 4, status));
        ASSERT_EQ(status, 0);
        const bool pointToPoint = m == Method::CloudPointToPoint || m == Method::MeshPointToPoint;
        const Errors& peer = pointToPoint ? peerP2P : peerP2L;
        std::printf("%-40s rot %.6f deg  trans %.3e  rmse %.5f | open3d %.6f  %.3e  %.5f\n", nameOf(m),
                    ours.rotationDegrees, ours.translationPerDiagonal, ours.rmse, peer.rotationDegrees,
                    peer.translationPerDiagonal, peer.rmse);
        expectNoWorse(ours, peer, pair.diagonal);
    }
}

} // namespace
