// Open3D's RaycastingScene (Embree underneath, single precision) for the
// measurement benchmark. Threads: the scene's device and every query get
// nthreads = 1 for one-thread rows and 0 (Open3D's automatic choice) else.

#include "MeasureBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_OPEN3D
#include <open3d/core/Tensor.h>
#include <open3d/t/geometry/RaycastingScene.h>
#endif

#include <cmath>
#include <limits>

namespace measurebench {

#ifdef TRIVANTA_BENCH_HAVE_OPEN3D
namespace {

namespace o3c = open3d::core;

class Open3dIndex final : public PeerIndex {
public:
    Open3dIndex(const bench::SyntheticMesh& mesh, int threads, double& seconds) {
        o3c::Tensor vertices = o3c::Tensor::Empty({static_cast<std::int64_t>(mesh.points.size()), 3}, o3c::Float32);
        float* v = vertices.GetDataPtr<float>();
        for (const auto& p : mesh.points)
            for (double c : p) *v++ = static_cast<float>(c);
        o3c::Tensor triangles =
            o3c::Tensor::Empty({static_cast<std::int64_t>(mesh.triangles.size()), 3}, o3c::UInt32);
        auto* t = triangles.GetDataPtr<std::uint32_t>();
        for (const auto& f : mesh.triangles)
            for (std::int32_t id : f) *t++ = static_cast<std::uint32_t>(id);
        o3c::Tensor probe = o3c::Tensor::Zeros({1, 6}, o3c::Float32);
        probe.GetDataPtr<float>()[5] = 1.0f;
        // The scene commits its tree on the first query: one ray makes that
        // part of the build.
        const double t0 = bench::rowSeconds(threads);
        m_scene = std::make_unique<open3d::t::geometry::RaycastingScene>(threads);
        m_scene->AddTriangles(vertices, triangles);
        m_scene->CastRays(probe, threads);
        seconds = bench::rowSeconds(threads) - t0;
    }

    void loadPoints(const std::vector<Vec3>& queries) override {
        m_points = o3c::Tensor::Empty({static_cast<std::int64_t>(queries.size()), 3}, o3c::Float32);
        float* q = m_points.GetDataPtr<float>();
        for (const auto& p : queries)
            for (double c : p) *q++ = static_cast<float>(c);
    }

    void loadRays(const RayBatch& rays) override {
        m_rays = o3c::Tensor::Empty({static_cast<std::int64_t>(rays.origins.size()), 6}, o3c::Float32);
        float* r = m_rays.GetDataPtr<float>();
        for (std::size_t i = 0; i < rays.origins.size(); ++i) {
            for (double c : rays.origins[i]) *r++ = static_cast<float>(c);
            for (double c : rays.directions[i]) *r++ = static_cast<float>(c);
        }
        m_directions = rays.directions;
    }

    double nearest(std::vector<Vec3>& points, int threads) override {
        const double t0 = bench::rowSeconds(threads);
        auto result = m_scene->ComputeClosestPoints(m_points, threads == 1 ? 1 : 0);
        const double seconds = bench::rowSeconds(threads) - t0;
        const o3c::Tensor found = result["points"].Contiguous();
        const float* p = found.GetDataPtr<float>();
        points.resize(static_cast<std::size_t>(found.GetShape(0)));
        for (auto& q : points)
            for (double& c : q) c = *p++;
        return seconds;
    }

    double hits(std::vector<double>& t, bool skipOwnFace, double offset, int threads) override {
        o3c::Tensor rays = m_rays;
        if (skipOwnFace) {
            // Embree has no per-ray face filter here: start just behind the face.
            rays = m_rays.Clone();
            float* r = rays.GetDataPtr<float>();
            for (std::size_t i = 0; i < m_directions.size(); ++i, r += 6)
                for (int k = 0; k < 3; ++k) r[k] += static_cast<float>(offset * m_directions[i][k]);
        }
        const double t0 = bench::rowSeconds(threads);
        auto result = m_scene->CastRays(rays, threads == 1 ? 1 : 0);
        const double seconds = bench::rowSeconds(threads) - t0;
        const o3c::Tensor hit = result["t_hit"].Contiguous();
        const float* h = hit.GetDataPtr<float>();
        t.resize(static_cast<std::size_t>(hit.GetShape(0)));
        for (double& value : t) {
            const double d = *h++;
            value = std::isfinite(d) ? d + (skipOwnFace ? offset : 0.0) : std::numeric_limits<double>::infinity();
        }
        return seconds;
    }

private:
    std::unique_ptr<open3d::t::geometry::RaycastingScene> m_scene;
    o3c::Tensor m_points, m_rays;
    std::vector<Vec3> m_directions;
};

} // namespace

std::unique_ptr<PeerIndex> buildOpen3d(const bench::SyntheticMesh& mesh, int threads, double& seconds) {
    return std::make_unique<Open3dIndex>(mesh, threads, seconds);
}
#else
std::unique_ptr<PeerIndex> buildOpen3d(const bench::SyntheticMesh&, int, double& seconds) {
    seconds = 0.0;
    return nullptr;
}
#endif

} // namespace measurebench
