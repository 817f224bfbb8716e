#pragma once
// The Open3D side of the collision benchmark behind plain arrays, so that
// Open3D stays in a translation unit of its own.

#include "SyntheticMesh.h"

#include <array>
#include <memory>
#include <vector>

namespace collisionbench {

using Vec3 = std::array<double, 3>;

class DistancePeer {
public:
    virtual ~DistancePeer() = default;
    // Unsigned distance from each probe to the mesh; the seconds of the
    // queries alone (tensors are made outside the clock).
    virtual double distances(const std::vector<Vec3>& probes, std::vector<float>& out, int threads) = 0;
};

// Null when Open3D is not compiled in; seconds of the scene build.
std::unique_ptr<DistancePeer> buildOpen3d(const bench::SyntheticMesh& mesh, int threads, double& seconds);

} // namespace collisionbench
