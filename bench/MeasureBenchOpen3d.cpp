// Open3D's RaycastingScene (Embree underneath, single precision) for the
// measurement benchmark, and Embree 3 itself for the rays. Threads: the
// scene's device and every query get nthreads = 1 for one-thread rows and 0
// (Open3D's automatic choice) else.
//
// Open3D 0.16 casts its rays with mask 0, and Debian's Embree is built with
// ray masks on, so every ray of cast_rays misses there (closest points are
// not masked). The ray rows therefore run Open3D's ray path directly:
// rtcIntersect1M over packets of 1024 rays on the same kind of scene, with
// the mask set; the device gets "threads=1" for one thread, and more threads
// split the rays over std::threads.

#include "MeasureBenchPeers.h"

#include "BenchClock.h"

#ifdef TRIVANTA_BENCH_HAVE_EMBREE
#include <embree3/rtcore.h>
#endif
#ifdef TRIVANTA_BENCH_HAVE_OPEN3D
#include <open3d/core/Tensor.h>
#include <open3d/t/geometry/RaycastingScene.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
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

#ifdef TRIVANTA_BENCH_HAVE_EMBREE
namespace {

class EmbreeIndex final : public PeerIndex {
public:
    EmbreeIndex(const bench::SyntheticMesh& mesh, int threads, double& seconds) {
        const double t0 = bench::rowSeconds(threads);
        m_device = rtcNewDevice(threads == 1 ? "threads=1" : nullptr);
        m_scene = rtcNewScene(m_device);
        RTCGeometry g = rtcNewGeometry(m_device, RTC_GEOMETRY_TYPE_TRIANGLE);
        auto* v = static_cast<float*>(rtcSetNewGeometryBuffer(g, RTC_BUFFER_TYPE_VERTEX, 0, RTC_FORMAT_FLOAT3,
                                                              3 * sizeof(float), mesh.points.size()));
        for (const auto& p : mesh.points)
            for (double c : p) *v++ = static_cast<float>(c);
        auto* t = static_cast<std::uint32_t*>(rtcSetNewGeometryBuffer(
            g, RTC_BUFFER_TYPE_INDEX, 0, RTC_FORMAT_UINT3, 3 * sizeof(std::uint32_t), mesh.triangles.size()));
        for (const auto& f : mesh.triangles)
            for (std::int32_t id : f) *t++ = static_cast<std::uint32_t>(id);
        rtcCommitGeometry(g);
        rtcAttachGeometry(m_scene, g);
        rtcReleaseGeometry(g);
        rtcCommitScene(m_scene);
        seconds = bench::rowSeconds(threads) - t0;
    }
    ~EmbreeIndex() override {
        rtcReleaseScene(m_scene);
        rtcReleaseDevice(m_device);
    }
    EmbreeIndex(const EmbreeIndex&) = delete;
    EmbreeIndex& operator=(const EmbreeIndex&) = delete;

    void loadPoints(const std::vector<Vec3>&) override {}
    void loadRays(const RayBatch& rays) override { m_rays = &rays; }
    double nearest(std::vector<Vec3>& points, int) override {
        points.clear();
        return 0.0;
    }

    double hits(std::vector<double>& t, bool skipOwnFace, double offset, int threads) override {
        const RayBatch& rays = *m_rays;
        const double shift = skipOwnFace ? offset : 0.0;
        t.assign(rays.origins.size(), std::numeric_limits<double>::infinity());
        const double t0 = bench::rowSeconds(threads);
        forSlices(rays.origins.size(), threads, [&](std::size_t begin, std::size_t end) {
            constexpr std::size_t kPacket = 1024;
            std::vector<RTCRayHit> packet(kPacket);
            RTCIntersectContext context;
            rtcInitIntersectContext(&context);
            for (std::size_t first = begin; first < end; first += kPacket) {
                const std::size_t count = std::min(kPacket, end - first);
                for (std::size_t k = 0; k < count; ++k) {
                    const Vec3& o = rays.origins[first + k];
                    const Vec3& d = rays.directions[first + k];
                    RTCRayHit& rh = packet[k];
                    rh.ray.org_x = static_cast<float>(o[0] + shift * d[0]);
                    rh.ray.org_y = static_cast<float>(o[1] + shift * d[1]);
                    rh.ray.org_z = static_cast<float>(o[2] + shift * d[2]);
                    rh.ray.dir_x = static_cast<float>(d[0]);
                    rh.ray.dir_y = static_cast<float>(d[1]);
                    rh.ray.dir_z = static_cast<float>(d[2]);
                    rh.ray.tnear = 0.0f;
                    rh.ray.tfar = std::numeric_limits<float>::infinity();
                    rh.ray.time = 0.0f;
                    rh.ray.mask = 0xFFFFFFFFu;
                    rh.ray.id = static_cast<unsigned>(k);
                    rh.ray.flags = 0;
                    rh.hit.geomID = RTC_INVALID_GEOMETRY_ID;
                    rh.hit.instID[0] = RTC_INVALID_GEOMETRY_ID;
                }
                rtcIntersect1M(m_scene, &context, packet.data(), static_cast<unsigned>(count), sizeof(RTCRayHit));
                for (std::size_t k = 0; k < count; ++k)
                    if (packet[k].hit.geomID != RTC_INVALID_GEOMETRY_ID)
                        t[first + k] = static_cast<double>(packet[k].ray.tfar) + shift;
            }
        });
        return bench::rowSeconds(threads) - t0;
    }

private:
    RTCDevice m_device = nullptr;
    RTCScene m_scene = nullptr;
    const RayBatch* m_rays = nullptr;
};

} // namespace

std::unique_ptr<PeerIndex> buildEmbree(const bench::SyntheticMesh& mesh, int threads, double& seconds) {
    return std::make_unique<EmbreeIndex>(mesh, threads, seconds);
}
#else
std::unique_ptr<PeerIndex> buildEmbree(const bench::SyntheticMesh&, int, double& seconds) {
    seconds = 0.0;
    return nullptr;
}
#endif

} // namespace measurebench
