// Open3D's RaycastingScene (single precision) probing the collision spheres:
// its unsigned distance at each probe point. Its ray queries miss everything
// with Debian's Embree (ray masks on), so the segment half of the probe is
// not asked of it; its rows do less work than ours.

#include "CollisionBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_OPEN3D
#include <open3d/core/Tensor.h>
#include <open3d/t/geometry/RaycastingScene.h>
#endif

#include <cstdint>

namespace collisionbench {

#ifdef TRIVANTA_BENCH_HAVE_OPEN3D
namespace {

namespace o3c = open3d::core;

class Open3dPeer final : public DistancePeer {
public:
    Open3dPeer(const bench::SyntheticMesh& mesh, int threads, double& seconds)
    {
        o3c::Tensor vertices = o3c::Tensor::Empty({static_cast<std::int64_t>(mesh.points.size()), 3}, o3c::Float32);
        float* v = vertices.GetDataPtr<float>();
        for (const auto& p : mesh.points)
            for (double c : p)
                *v++ = static_cast<float>(c);
        o3c::Tensor triangles =
            o3c::Tensor::Empty({static_cast<std::int64_t>(mesh.triangles.size()), 3}, o3c::UInt32);
        auto* t = triangles.GetDataPtr<std::uint32_t>();
        for (const auto& f : mesh.triangles)
            for (std::int32_t id : f)
                *t++ = static_cast<std::uint32_t>(id);
        o3c::Tensor probe = o3c::Tensor::Zeros({1, 3}, o3c::Float32);
        const double t0 = bench::rowSeconds(threads);
        m_scene = std::make_unique<open3d::t::geometry::RaycastingScene>(threads);
        m_scene->AddTriangles(vertices, triangles);
        m_scene->ComputeDistance(probe, threads);
        seconds = bench::rowSeconds(threads) - t0;
    }

    double distances(const std::vector<Vec3>& probes, std::vector<float>& out, int threads) override
    {
        o3c::Tensor queries = o3c::Tensor::Empty({static_cast<std::int64_t>(probes.size()), 3}, o3c::Float32);
        float* q = queries.GetDataPtr<float>();
        for (const auto& p : probes)
            for (double c : p)
                *q++ = static_cast<float>(c);
        const double t0 = bench::rowSeconds(threads);
        const o3c::Tensor d = m_scene->ComputeDistance(queries, threads).Contiguous();
        const double seconds = bench::rowSeconds(threads) - t0;
        out.assign(d.GetDataPtr<float>(), d.GetDataPtr<float>() + probes.size());
        return seconds;
    }

private:
    std::unique_ptr<open3d::t::geometry::RaycastingScene> m_scene;
};

} // namespace

std::unique_ptr<DistancePeer> buildOpen3d(const bench::SyntheticMesh& mesh, int threads, double& seconds)
{
    return std::make_unique<Open3dPeer>(mesh, threads, seconds);
}
#else
std::unique_ptr<DistancePeer> buildOpen3d(const bench::SyntheticMesh&, int, double& seconds)
{
    seconds = 0.0;
    return nullptr;
}
#endif

} // namespace collisionbench
