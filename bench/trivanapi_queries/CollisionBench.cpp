// getCollisionFaces on two facing wavy sheets (the gap runs from about 0.1 to
// 0.5, so the probes of d = 0.15 find all three levels) of 1 M and 5 M
// triangles: ours with its tree build, beside Open3D building its scene and
// asking the distance at every probe point. Counters: faces per level, and
// for the peer the faces whose sphere verdict differs from ours away from
// ties at the radius.

#include "BenchMain.h"
#include "CollisionBenchPeers.h"
#include "SyntheticMesh.h"

#include <trivanapi/CollisionTool.h>

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolygonFaceS.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace {

constexpr double kDistance = 0.15;
constexpr double kMargin = 1e-6;

// Lower sheet z = 0.1 sin(6x) cos(4y) + noise facing up, upper sheet
// 0.3 + 0.1 sin(5x) cos(3y) facing down, each half the triangles.
bench::SyntheticMesh facingSheets(std::size_t triangles)
{
    bench::SyntheticMesh lower = bench::makeNoisyHeightField(triangles / 2, 0.001, 1);
    bench::SyntheticMesh mesh = lower;
    const auto offset = static_cast<std::int32_t>(lower.points.size());
    for (auto p : lower.points) {
        p[2] = 0.3 + 0.1 * std::sin(5.0 * p[0]) * std::cos(3.0 * p[1]);
        mesh.points.push_back(p);
    }
    for (const auto& t : lower.triangles)
        mesh.triangles.push_back({t[0] + offset, t[2] + offset, t[1] + offset});
    return mesh;
}

std::unique_ptr<Facetta::PolyHedronI> toMesh(const bench::SyntheticMesh& data)
{
    std::vector<Numerix::PointT<double, 3>> points;
    points.reserve(data.points.size());
    for (const auto& p : data.points)
        points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(data.triangles.size());
    for (const auto& t : data.triangles)
        faces.emplace_back(t[0], t[1], t[2]);
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

struct Input {
    bench::SyntheticMesh data;
    std::unique_ptr<Facetta::PolyHedronI> mesh;
    std::vector<std::int32_t> faces;
    std::vector<collisionbench::Vec3> probes;
    std::vector<int> levels; // ours, per face
};

Input& input(std::size_t triangles)
{
    static std::map<std::size_t, std::unique_ptr<Input>> cache;
    auto& slot = cache[triangles];
    if (!slot) {
        slot = std::make_unique<Input>();
        slot->data = facingSheets(triangles);
        slot->mesh = toMesh(slot->data);
        slot->mesh->getAllIdOfFace(slot->faces);
        for (std::int32_t f : slot->faces) {
            Numerix::PointT<double, 3> c, n;
            slot->mesh->getGravityPointOfFace(f, c);
            slot->mesh->getNormalOfFace(f, n);
            slot->probes.push_back({c[0] + kDistance * n[0], c[1] + kDistance * n[1], c[2] + kDistance * n[2]});
        }
    }
    return *slot;
}

void ours(benchmark::State& state, std::size_t triangles)
{
    Input& in = input(triangles);
    for (auto _ : state) {
        std::vector<std::vector<std::int32_t>> groups;
        std::vector<std::int32_t> nearIds, hitIds;
        const double t0 = bench::wallSeconds();
        const int status = TrivanApi::CollisionTool::getCollisionFaces(&groups, in.mesh.get(), in.faces, kDistance,
                                                                       kMargin, &nearIds, &hitIds, 0, 0);
        state.SetIterationTime(bench::wallSeconds() - t0);
        if (status != 0)
            state.SkipWithError("getCollisionFaces failed");
        in.levels.assign(static_cast<std::size_t>(in.mesh->getNumberOfFaceSlots()), 0);
        for (std::int32_t f : nearIds)
            in.levels[static_cast<std::size_t>(f)] = 1;
        for (std::int32_t f : hitIds)
            in.levels[static_cast<std::size_t>(f)] = 2;
        state.counters["near"] = static_cast<double>(nearIds.size());
        state.counters["hit"] = static_cast<double>(hitIds.size());
        state.counters["groups"] = static_cast<double>(groups.size());
    }
}

void open3d(benchmark::State& state, std::size_t triangles)
{
    Input& in = input(triangles);
    for (auto _ : state) {
        double build = 0.0;
        const int threads = 0;
        auto peer = collisionbench::buildOpen3d(in.data, threads, build);
        if (!peer) {
            state.SkipWithError("Open3D not compiled in");
            return;
        }
        std::vector<float> distance;
        const double query = peer->distances(in.probes, distance, threads);
        state.SetIterationTime(build + query);
        // Sphere verdicts against ours (ties at the radius left out).
        const double radius = kDistance - kMargin;
        std::size_t differ = 0, near = 0;
        for (std::size_t i = 0; i < in.faces.size(); ++i) {
            const bool peerNear = distance[i] < radius;
            near += peerNear;
            if (std::abs(distance[i] - radius) < 1e-5 || in.levels.empty())
                continue;
            differ += peerNear != (in.levels[static_cast<std::size_t>(in.faces[i])] >= 1);
        }
        state.counters["near"] = static_cast<double>(near);
        state.counters["differ"] = static_cast<double>(differ);
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench::runBenchmarkMain(argc, argv, [](bool) {
        for (std::size_t triangles : {std::size_t(1000000), std::size_t(5000000)}) {
            const std::string tag = triangles == 1000000 ? "1M" : "5M";
            bench::addRow("collision/ours/" + tag, [triangles](benchmark::State& st) { ours(st, triangles); });
            bench::addRow("collision/open3d/" + tag, [triangles](benchmark::State& st) { open3d(st, triangles); });
        }
    });
}
