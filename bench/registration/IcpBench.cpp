// Rigid ICP of the registration scan fixture (a noisy bumpy height field with
// a wall, and a copy moved by 3 degrees and 1 % of the diagonal with normal
// noise of 0.1 % of the diagonal) at about 100 k and 1 M points, point-to-point
// and point-to-plane, on one thread and on every hardware thread: our ICP
// statics against the target as a point cloud and as a mesh, beside Open3D's
// and PCL's ICP (PCL runs on one thread in both rows). Every side starts from
// the identity with the start radius 5 % of the diagonal as its correspondence
// distance and the same iteration cap; the clock covers the target's search
// structure and the loop. Counters: rotation error in degrees, translation
// error per diagonal and RMSE of the moved source to the target surface.

#include "IcpBenchPeers.h"

#include "BenchMain.h"
#include "RegistrationHarness.h"

#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPointI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/RegistrationOperator.h>

#include "registration/NearestToolSet.h"

#include <map>
#include <memory>
#include <string>

namespace {

using RegistrationHarness::Point3;
using RegistrationHarness::ScanPair;

constexpr int kIterations = 30;
// Our loops stop when the mean error changes by less than this (squared for
// point-to-point); the peers stop on relative changes of 1e-8 or finer.
constexpr double kTolerance = 1e-9;

const ScanPair& fixture(int cells) {
    static std::map<int, std::unique_ptr<ScanPair>> cache;
    auto& slot = cache[cells];
    if (!slot) slot = std::make_unique<ScanPair>(RegistrationHarness::makeScanPair(cells));
    return *slot;
}

Eigen::Matrix4d toEigen(const Numerix::Matrix4& m) {
    Eigen::Matrix4d e;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) e(i, j) = m.getElement(i, j);
    return e;
}

void report(benchmark::State& state, const ScanPair& pair, const Eigen::Matrix4d& m, double seconds) {
    state.SetIterationTime(seconds);
    const RegistrationHarness::Errors e = RegistrationHarness::measure(pair, m);
    state.counters["points"] = static_cast<double>(pair.sourcePoints.size());
    state.counters["rot_deg"] = e.rotationDegrees;
    state.counters["trans_per_diag"] = e.translationPerDiagonal;
    state.counters["rmse_per_diag"] = e.rmse / pair.diagonal;
}

double runOurs(const ScanPair& pair, bool mesh, bool plane, int threads, Eigen::Matrix4d& out) {
    std::vector<Point3> source = pair.sourcePoints, cloudPoints = pair.targetPoints;
    std::vector<Facetta::Registration::CorrespondS> pairs;
    Facetta::Registration::NearestToolSet tools(static_cast<std::size_t>(threads));
    Numerix::Matrix4 m;
    double radius = 0.05 * pair.diagonal;
    using Op = Facetta::RegistrationOperator;
    const double t0 = bench::rowSeconds(threads);
    if (mesh) {
        std::unique_ptr<Facetta::BVHFaceI> tree(Facetta::BVHFactory::createBVHFace(pair.target.get()));
        tree->create(10, 2147483647, 1);
        Facetta::Registration::TargetPolyHedronInfoS target;
        target.polyHedron = pair.target.get();
        target.faceTree = tree.get();
        pair.target->getNormalOfFaces(target.faceNormals);
        if (plane)
            Op::iterativeClosestPointWithNormals(kIterations, source, target, radius, 0.0, kTolerance, false, pairs,
                                                 tools.tools(), m);
        else
            Op::iterativeClosestPoint(kIterations, source, target, radius, 0.0, kTolerance, false, pairs, tools.tools(), m);
    } else {
        std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(cloudPoints, 3));
        std::unique_ptr<Facetta::BVHPointI> tree(Facetta::BVHFactory::createBVHPoint(cloud.get()));
        tree->create(10, 2147483647, 1);
        const Facetta::Registration::TargetPointCloudInfoS target{cloud.get(), tree.get(), pair.targetNormals};
        if (plane)
            Op::iterativeClosestPointWithNormals(kIterations, source, target, radius, 0.0, kTolerance, false, pairs,
                                                 tools.tools(), m);
        else
            Op::iterativeClosestPoint(kIterations, source, target, radius, 0.0, kTolerance, false, pairs, tools.tools(), m);
    }
    const double seconds = bench::rowSeconds(threads) - t0;
    out = toEigen(m);
    return seconds;
}

std::vector<icpbench::Vec3> plain(const std::vector<Point3>& points) {
    std::vector<icpbench::Vec3> out(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) out[i] = {points[i][0], points[i][1], points[i][2]};
    return out;
}

void runPeer(benchmark::State& state, int cells, bool plane, bool open3d, int threads) {
    const ScanPair& pair = fixture(cells);
    std::vector<Point3> sourceNormals;
    RegistrationHarness::vertexPoints(*pair.source, &sourceNormals);
    const std::vector<icpbench::Vec3> source = plain(pair.sourcePoints), target = plain(pair.targetPoints),
                                      targetNormals = plain(pair.targetNormals), normals = plain(sourceNormals);
    icpbench::PeerInput input{&source, &normals, &target, &targetNormals, 0.05 * pair.diagonal, kIterations, plane};
    icpbench::Motion motion{};
    const double seconds = open3d ? icpbench::runOpen3d(input, threads, motion) : icpbench::runPcl(input, threads, motion);
    Eigen::Matrix4d m;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m(i, j) = motion[static_cast<std::size_t>(4 * i + j)];
    report(state, pair, m, seconds);
}

void registerAll(bool) {
    for (const auto& [cells, tag] : {std::pair{280, std::string("/100k")}, std::pair{890, std::string("/1m")}}) {
        for (const bool plane : {false, true}) {
            const int c = cells;
            std::vector<bench::Side> sides;
            for (const bool mesh : {false, true})
                sides.emplace_back(mesh ? "ours_mesh" : "ours_cloud", [c, plane, mesh](benchmark::State& st, int threads) {
                    const ScanPair& pair = fixture(c);
                    for (auto _ : st) {
                        Eigen::Matrix4d m;
                        const double seconds = runOurs(pair, mesh, plane, threads, m);
                        report(st, pair, m, seconds);
                    }
                });
            if (icpbench::open3dAvailable())
                sides.emplace_back("open3d", [c, plane](benchmark::State& st, int threads) {
                    for (auto _ : st) runPeer(st, c, plane, true, threads);
                });
            if (icpbench::pclAvailable())
                sides.emplace_back("pcl", [c, plane](benchmark::State& st, int threads) {
                    for (auto _ : st) runPeer(st, c, plane, false, threads);
                });
            bench::addThreadRows(plane ? "icp_point_to_plane" : "icp_point_to_point", tag, sides);
        }
    }
}

} // namespace

int main(int argc, char** argv) { return bench::runBenchmarkMain(argc, argv, registerAll); }
