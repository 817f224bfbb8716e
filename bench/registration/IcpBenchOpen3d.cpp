// Open3D's ICP for the ICP benchmark; threads through OpenMP.
#include "IcpBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_OPEN3D
#include <open3d/geometry/PointCloud.h>
#include <open3d/pipelines/registration/Registration.h>
#include <open3d/pipelines/registration/TransformationEstimation.h>
#include <omp.h>
#endif

namespace icpbench {

#ifdef TRIVANTA_BENCH_HAVE_OPEN3D
bool open3dAvailable() { return true; }

double runOpen3d(const PeerInput& input, int threads, Motion& motion) {
    namespace reg = open3d::pipelines::registration;
    open3d::geometry::PointCloud source, target;
    for (const Vec3& p : *input.source) source.points_.emplace_back(p[0], p[1], p[2]);
    for (const Vec3& p : *input.target) target.points_.emplace_back(p[0], p[1], p[2]);
    for (const Vec3& n : *input.targetNormals) target.normals_.emplace_back(n[0], n[1], n[2]);
    omp_set_num_threads(threads);
    const reg::ICPConvergenceCriteria criteria(1e-8, 1e-8, input.iterations);
    const double t0 = bench::rowSeconds(threads);
    const reg::RegistrationResult result =
        input.pointToPlane
            ? reg::RegistrationICP(source, target, input.radius, Eigen::Matrix4d::Identity(),
                                   reg::TransformationEstimationPointToPlane(), criteria)
            : reg::RegistrationICP(source, target, input.radius, Eigen::Matrix4d::Identity(),
                                   reg::TransformationEstimationPointToPoint(false), criteria);
    const double seconds = bench::rowSeconds(threads) - t0;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) motion[static_cast<std::size_t>(4 * i + j)] = result.transformation_(i, j);
    return seconds;
}
#else
bool open3dAvailable() { return false; }
double runOpen3d(const PeerInput&, int, Motion&) { return 0.0; }
#endif

} // namespace icpbench
