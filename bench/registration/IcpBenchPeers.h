#pragma once
// The ICP peers behind plain arrays, so that Open3D and PCL each stay in a
// translation unit of their own. Each run returns the seconds of the peer's
// own work on bench::rowSeconds' clock (input conversion outside it) and the
// estimated motion (row-major 4x4) carrying the source onto the target.

#include <array>
#include <vector>

namespace icpbench {

using Vec3 = std::array<double, 3>;
using Motion = std::array<double, 16>;

struct PeerInput {
    const std::vector<Vec3>* source = nullptr;
    const std::vector<Vec3>* sourceNormals = nullptr;
    const std::vector<Vec3>* target = nullptr;
    const std::vector<Vec3>* targetNormals = nullptr;
    double radius = 0.0;
    int iterations = 0;
    bool pointToPlane = false;
};

// False when the peer is not compiled in.
bool open3dAvailable();
bool pclAvailable();
double runOpen3d(const PeerInput& input, int threads, Motion& motion);
// PCL's ICP runs on the calling thread whatever the thread count.
double runPcl(const PeerInput& input, int threads, Motion& motion);

} // namespace icpbench
