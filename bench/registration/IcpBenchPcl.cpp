// PCL's ICP for the ICP benchmark (single-threaded by design).
#include "IcpBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_PCL
#include <pcl/point_cloud.h>
#include <pcl/point_types.h>
#include <pcl/registration/icp.h>
#endif

namespace icpbench {

#ifdef TRIVANTA_BENCH_HAVE_PCL
namespace {

pcl::PointCloud<pcl::PointNormal>::Ptr cloudOf(const std::vector<Vec3>& points, const std::vector<Vec3>& normals) {
    pcl::PointCloud<pcl::PointNormal>::Ptr cloud(new pcl::PointCloud<pcl::PointNormal>);
    cloud->reserve(points.size());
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

template <class Icp>
double align(Icp& icp, const PeerInput& input, int threads, Motion& motion) {
    const auto source = cloudOf(*input.source, *input.sourceNormals);
    const auto target = cloudOf(*input.target, *input.targetNormals);
    pcl::PointCloud<pcl::PointNormal> aligned;
    const double t0 = bench::rowSeconds(threads);
    icp.setInputSource(source);
    icp.setInputTarget(target);
    icp.setMaxCorrespondenceDistance(input.radius);
    icp.setMaximumIterations(input.iterations);
    icp.setTransformationEpsilon(1e-12);
    icp.setEuclideanFitnessEpsilon(1e-12);
    icp.align(aligned);
    const double seconds = bench::rowSeconds(threads) - t0;
    const Eigen::Matrix4f m = icp.getFinalTransformation();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) motion[static_cast<std::size_t>(4 * i + j)] = m(i, j);
    return seconds;
}

} // namespace

bool pclAvailable() { return true; }

double runPcl(const PeerInput& input, int threads, Motion& motion) {
    if (input.pointToPlane) {
        pcl::IterativeClosestPointWithNormals<pcl::PointNormal, pcl::PointNormal> icp;
        return align(icp, input, threads, motion);
    }
    pcl::IterativeClosestPoint<pcl::PointNormal, pcl::PointNormal> icp;
    return align(icp, input, threads, motion);
}
#else
bool pclAvailable() { return false; }
double runPcl(const PeerInput&, int, Motion&) { return 0.0; }
#endif

} // namespace icpbench
