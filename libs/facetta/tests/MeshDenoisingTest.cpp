// Tensor-voting denoising: unchanged meshes where nothing is to be done,
// fixed borders, stop requests, the final safeguard, noise removal on a
// sphere and a cube, and equal results for any thread count.

#include "CleanerTestMeshes.h"
#include "OmpThreads.h"
#include "RepairTestSupport.h"
#include "SmoothTestMeshes.h"

#include <facetta/FormsmithSmoothingI.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

using smoothtest::Point3;
using Valto::FormsmithSmoothingI;

int denoise(Facetta::PolyHedronI& mesh, int trials, int iterations, bool fixedBoundary = false, int rings = 2) {
    auto d = FormsmithSmoothingI::create(&mesh, rings, trials, iterations, 30.0, fixedBoundary);
    return d->execute();
}

TEST(MeshDenoising, NothingToDoLeavesCoordinatesBitIdentical) {
    struct Case {
        std::string name;
        std::function<smoothtest::MeshPtr()> mesh;
        int trials, iterations;
    };
    auto noisy = [] {
        auto m = smoothtest::sphere(2);
        smoothtest::addNoise(*m, 0.3, 21);
        return m;
    };
    // Coordinates that single precision cannot hold.
    auto grid = [] { return surftest::grid(8, 0.1, 0.3, 0.1, 0.1).build(); };
    const std::vector<Case> cases{
        {"zero trials", noisy, 0, 5},
        {"zero iterations", noisy, 3, 0},
        {"flat grid", grid, 2, 3},
        {"flat grid, one ring", grid, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.mesh();
        const auto before = smoothtest::positions(*mesh);
        EXPECT_EQ(denoise(*mesh, c.trials, c.iterations), 0);
        EXPECT_TRUE(smoothtest::identical(before, smoothtest::positions(*mesh)));
    }
}

TEST(MeshDenoising, FixedBorderAndIsolatedVerticesStay) {
    auto mesh = surftest::grid(10, 0.1, 0.3, 0.1, 0.1, [](double x, double y) { return 0.05 * std::sin(7 * x + 3 * y); })
                    .build();
    smoothtest::addNoise(*mesh, 0.2, 22);
    std::int32_t isolated = -1;
    ASSERT_EQ(mesh->createVertex(Point3(0.33, 0.77, 0.1), isolated, -1), 0);
    std::unordered_set<std::int32_t> border;
    mesh->getExteriorVertices(border);
    const auto before = smoothtest::positions(*mesh);
    EXPECT_EQ(denoise(*mesh, 2, 3, true), 0);
    const auto after = smoothtest::positions(*mesh);
    int moved = 0;
    for (std::size_t v = 0; v < before.size(); ++v) {
        const bool same = smoothtest::identical({before[v]}, {after[v]});
        if (border.count(static_cast<std::int32_t>(v)) || static_cast<std::int32_t>(v) == isolated)
            EXPECT_TRUE(same) << v;
        else
            moved += same ? 0 : 1;
    }
    EXPECT_GT(moved, 0);
}

TEST(MeshDenoising, StopRequestEndsWithoutChange) {
    auto mesh = smoothtest::sphere(2);
    smoothtest::addNoise(*mesh, 0.3, 23);
    const auto before = smoothtest::positions(*mesh);
    cleanertest::TestSink sink;
    sink.stop = true;
    const repairtest::SinkScope scope(&sink);
    EXPECT_EQ(denoise(*mesh, 3, 3), 256);
    EXPECT_TRUE(smoothtest::identical(before, smoothtest::positions(*mesh)));
}

TEST(MeshDenoising, RefusesWithoutMesh) {
    EXPECT_EQ(FormsmithSmoothingI::create(nullptr, 2, 1, 1, 30, false)->execute(), -1);
}

// A vertex dragged far away after the denoiser was made is put back to
// where it was then; the run reports it.
TEST(MeshDenoising, SafeguardPutsBackFarMovesAndReportsIt) {
    auto mesh = smoothtest::sphere(2);
    const auto reference = smoothtest::positions(*mesh);
    auto d = FormsmithSmoothingI::create(mesh.get(), 1, 1, 1, 30.0, false);
    ASSERT_EQ(mesh->getPointCloudI()->setCoordinatesOfPoint(5, reference[5] * 3.0, true), 0);
    EXPECT_EQ(d->execute(), 1);
    EXPECT_TRUE(smoothtest::identical({reference[5]}, {smoothtest::positions(*mesh)[5]}));
}

TEST(MeshDenoising, RemovesNoiseAndKeepsCubeEdges) {
    auto sphere = smoothtest::sphere(4);
    smoothtest::addNoise(*sphere, 0.2, 24);
    const double noisyRms = smoothtest::rmsToSphere(*sphere, 1.0);
    EXPECT_EQ(denoise(*sphere, 3, 10), 0);
    const double smoothRms = smoothtest::rmsToSphere(*sphere, 1.0);

    auto cube = smoothtest::cube(0.1);
    const auto original = smoothtest::positions(*cube);
    smoothtest::addNoise(*cube, 0.1, 25);
    const double noisyCube = smoothtest::rmsToCube(*cube);
    EXPECT_EQ(denoise(*cube, 3, 5), 0);
    const double smoothCube = smoothtest::rmsToCube(*cube);
    const double deviation = smoothtest::worstCubeEdgeDeviation(*cube, original, 0.2);
    RecordProperty("sphere_rms_noisy", std::to_string(noisyRms));
    RecordProperty("sphere_rms_denoised", std::to_string(smoothRms));
    RecordProperty("cube_edge_deviation_degrees", std::to_string(deviation));
    std::printf("sphere rms %.5f -> %.5f, cube rms %.5f -> %.5f, cube sides within %.2f degrees of 90\n", noisyRms,
                smoothRms, noisyCube, smoothCube, deviation);
    EXPECT_LT(smoothRms, 0.6 * noisyRms);
    EXPECT_LT(smoothCube, noisyCube);
    EXPECT_LT(deviation, 5.0);
}

TEST(MeshDenoising, OneThreadAndManyGiveTheSameResult) {
    auto noisy = smoothtest::sphere(4);
    smoothtest::addNoise(*noisy, 0.2, 26);
    std::vector<std::vector<Point3>> results;
    for (int threads : {1, 4}) {
        ASSERT_TRUE(FacettaQueryTest::setOmpThreads(threads));
        std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(*noisy, true));
        EXPECT_EQ(denoise(*mesh, 2, 2), 0);
        results.push_back(smoothtest::positions(*mesh));
    }
    FacettaQueryTest::setOmpThreads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    EXPECT_TRUE(smoothtest::identical(results[0], results[1]));
}

} // namespace
