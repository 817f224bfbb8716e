#pragma once
// Peers of the measurement benchmark behind plain arrays, so that Open3D and
// CGAL each stay in a translation unit of their own. Every call returns the
// seconds spent in the peer's own work (input tensors and output copies are
// made outside the clock), on bench::rowSeconds' clock for the thread count.

#include "SyntheticMesh.h"

#include <array>
#include <cstddef>
#include <memory>
#include <thread>
#include <vector>

namespace measurebench {

using Vec3 = std::array<double, 3>;

// Rays from origins along unit directions; t is the distance to the first hit
// with t >= 0, or +infinity for none.
struct RayBatch {
    std::vector<Vec3> origins, directions;
};

// A peer's search structure over one mesh.
class PeerIndex {
public:
    virtual ~PeerIndex() = default;
    // Loads the queries (outside the clock) for the next nearest() or hits().
    virtual void loadPoints(const std::vector<Vec3>& queries) = 0;
    virtual void loadRays(const RayBatch& rays) = 0;
    // Nearest point of the mesh for every loaded query point.
    virtual double nearest(std::vector<Vec3>& points, int threads) = 0;
    // First hits of the loaded rays. With skipOwnFace, ray i starts on face i
    // and must not count it: a peer that cannot skip a face moves the origin
    // `offset` along the ray and adds it back to t.
    virtual double hits(std::vector<double>& t, bool skipOwnFace, double offset, int threads) = 0;
};

// Seconds of the last build; null when the peer is not compiled in.
// threads: 1, or 0 for everything the peer uses by default.
std::unique_ptr<PeerIndex> buildOpen3d(const bench::SyntheticMesh& mesh, int threads, double& seconds);
// Embree 3 alone, for rays only (nearest() answers nothing).
std::unique_ptr<PeerIndex> buildEmbree(const bench::SyntheticMesh& mesh, int threads, double& seconds);
std::unique_ptr<PeerIndex> buildCgal(const bench::SyntheticMesh& mesh, double& seconds);

struct MassProperties {
    double volume = 0.0, area = 0.0;
    Vec3 centroid{};
};

// A peer's surface mesh for the whole-mesh properties, built outside the clock.
class PeerSurface {
public:
    virtual ~PeerSurface() = default;
    virtual double properties(MassProperties& out) = 0;
};

std::unique_ptr<PeerSurface> makeCgalSurface(const bench::SyntheticMesh& mesh);

// Runs fn(begin, end) over [0, n) in `threads` consecutive slices, one
// std::thread each (the calling thread alone for one).
template <class F>
void forSlices(std::size_t n, int threads, F&& fn) {
    if (threads <= 1) {
        fn(std::size_t{0}, n);
        return;
    }
    std::vector<std::thread> pool;
    const auto t = static_cast<std::size_t>(threads);
    for (std::size_t k = 0; k < t; ++k) pool.emplace_back([&fn, n, t, k] { fn(n * k / t, n * (k + 1) / t); });
    for (auto& th : pool) th.join();
}

} // namespace measurebench
