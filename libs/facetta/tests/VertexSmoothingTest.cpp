// Feature-preserving vertex smoothing: argument checks, the tool's settings,
// unchanged flat meshes, regions, the move restriction, noise removal on a
// sphere and a cube, and equal results for any thread count.

#include "OmpThreads.h"
#include "SmoothTestMeshes.h"

#include <facetta/PolyDemandedCancel.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/PolyProgressManagerI.h>
#include <facetta/PolySmootherI.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

namespace {

using Facetta::PolyHedronOperator;
using smoothtest::Point3;

int smoothAll(Facetta::PolyHedronI& mesh, double angle, int iterations = 20) {
    return PolyHedronOperator::smooth(mesh, angle, {}, 1e6, 1.0, 1e6, iterations);
}

double largestMove(const std::vector<Point3>& a, const std::vector<Point3>& b) {
    double m = 0;
    for (std::size_t i = 0; i < a.size(); ++i) m = std::max(m, (a[i] - b[i]).length());
    return m;
}

TEST(VertexSmoothing, RefusesBadArgumentsWithoutTouchingTheMesh) {
    struct Case {
        std::string name;
        double angle, threshold, coefficient, maxLength;
        int iterations;
    };
    const std::vector<Case> cases{
        {"negative angle", -1, 1, 0.5, 2, 5},        {"angle above 90", 90.5, 1, 0.5, 2, 5},
        {"negative iterations", 30, 1, 0.5, 2, -1},  {"negative threshold", 30, -1, 0.5, 2, 5},
        {"negative coefficient", 30, 1, -0.1, 2, 5}, {"coefficient above 1", 30, 1, 1.5, 2, 5},
        {"negative maximum", 30, 0, 0.5, -1, 5},     {"threshold above maximum", 30, 3, 0.5, 2, 5},
        {"NaN angle", std::nan(""), 1, 0.5, 2, 5},
    };
    auto mesh = smoothtest::sphere(2);
    smoothtest::addNoise(*mesh, 0.3, 1);
    const auto before = smoothtest::positions(*mesh);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PolyHedronOperator::smooth(*mesh, c.angle, {}, c.threshold, c.coefficient, c.maxLength,
                                             c.iterations),
                  -1);
        EXPECT_TRUE(smoothtest::identical(before, smoothtest::positions(*mesh)));
    }
}

TEST(VertexSmoothing, NothingToDoLeavesTheMeshUnchanged) {
    struct Case {
        std::string name;
        std::function<smoothtest::MeshPtr()> mesh;
        int iterations;
    };
    const std::vector<Case> cases{
        {"flat grid", [] { return surftest::grid(8, 0, 0, 0.25, 0.25).build(); }, 20},
        {"tilted flat grid",
         [] { return surftest::moved(surftest::grid(8, 0, 0, 0.25, 0.25), {1, 2, 3}, 0.4, {1, 0, 0}).build(); }, 20},
        {"zero iterations", [] {
             auto m = smoothtest::sphere(2);
             smoothtest::addNoise(*m, 0.3, 2);
             return m;
         }, 0},
        {"no vertex", [] { return smoothtest::MeshPtr(Facetta::PolyHedronFactory::createPolyHedron(3, 10)); }, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto mesh = c.mesh();
        const auto before = smoothtest::positions(*mesh);
        EXPECT_EQ(smoothAll(*mesh, 30, c.iterations), 1);
        EXPECT_LT(largestMove(before, smoothtest::positions(*mesh)), 1e-12);
    }
}

TEST(VertexSmoothing, RegionMovesOnlyItsInnerVertices) {
    auto mesh = smoothtest::sphere(3);
    smoothtest::addNoise(*mesh, 0.2, 3);
    // Faces with a centroid above z = 0.3.
    std::vector<long> region;
    std::int32_t f = -1;
    while (mesh->getNextFace(f) == 0) {
        Point3 g;
        mesh->getGravityPointOfFace(f, g);
        if (g[2] > 0.3) region.push_back(f);
    }
    std::vector<std::int32_t> ids(region.begin(), region.end()), inner, border;
    ASSERT_EQ(mesh->getInnerAndBorderVerticesOfFaces(ids, inner, border), 0);
    const auto before = smoothtest::positions(*mesh);
    EXPECT_EQ(PolyHedronOperator::smooth(*mesh, 30, region, 1e6, 1, 1e6, 10), 0);
    const auto after = smoothtest::positions(*mesh);
    std::vector<bool> isInner(before.size(), false);
    for (std::int32_t v : inner) isInner[static_cast<std::size_t>(v)] = true;
    int moved = 0;
    for (std::size_t v = 0; v < before.size(); ++v) {
        if (!isInner[v]) EXPECT_EQ((after[v] - before[v]).length(), 0.0) << v;
        else moved += (after[v] - before[v]).length() > 0 ? 1 : 0;
    }
    EXPECT_GT(moved, static_cast<int>(inner.size()) / 2);

    // A region that cannot be read is reported, and nothing moves.
    EXPECT_LT(PolyHedronOperator::smooth(*mesh, 30, {0, 999999}, 1e6, 1, 1e6, 10), 0);
    EXPECT_TRUE(smoothtest::identical(after, smoothtest::positions(*mesh)));
}

TEST(VertexSmoothing, MoveRestrictionLimitsTheMoves) {
    auto noisy = smoothtest::sphere(2);
    smoothtest::addNoise(*noisy, 0.3, 4);
    const auto start = smoothtest::positions(*noisy);
    auto free = Facetta::PolyHedronFactory::createPolyHedron(*noisy, true);
    ASSERT_EQ(smoothAll(*free, 30), 0);
    const double longest = largestMove(start, smoothtest::positions(*free));
    ASSERT_GT(longest, 0.0);
    delete free;

    struct Case {
        std::string name;
        double threshold, coefficient, maxLength, bound;
    };
    const double t = 0.5 * longest;
    const std::vector<Case> cases{
        {"threshold 0, coefficient 0: back to the start", 0, 0, 1, 0.0},
        {"coefficient 1: capped at 0.99 of the maximum", t, 1, 1.2 * t, 0.99 * 1.2 * t},
        {"coefficient 0: capped near the threshold", t, 0, 10 * t, t},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(*noisy, true));
        EXPECT_EQ(PolyHedronOperator::smooth(*mesh, 30, {}, c.threshold, c.coefficient, c.maxLength, 20), 0);
        EXPECT_LE(largestMove(start, smoothtest::positions(*mesh)), c.bound + 1e-12);
    }
}

TEST(VertexSmoothing, ToolChecksItsSettings) {
    auto tool = Facetta::createSmoother();
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->execute(), -9); // no mesh
    struct Case {
        double threshold, coefficient, maxLength;
        bool accepted;
    };
    for (const Case& c : std::vector<Case>{{2, 0.5, 1, false},
                                           {-1, 0.5, 1, false},
                                           {0.5, 1.5, 1, false},
                                           {0.5, -0.5, 1, false},
                                           {0.5, 0.5, -1, false},
                                           {0.5, 0.5, 1, true},
                                           {1, 0, 1, true}})
        EXPECT_EQ(tool->setMoveRestriction(c.threshold, c.coefficient, c.maxLength), c.accepted)
            << c.threshold << " " << c.coefficient << " " << c.maxLength;

    auto flat = surftest::grid(6, 0, 0, 0.5, 0.5).build();
    tool->setTarget(flat.get(), {});
    tool->setAngle(30);
    EXPECT_EQ(tool->execute(), 1);
    tool->setAngle(120);
    EXPECT_EQ(tool->execute(), -9);

    auto noisy = smoothtest::sphere(2);
    smoothtest::addNoise(*noisy, 0.3, 5);
    const auto before = smoothtest::positions(*noisy);
    tool->setTarget(noisy.get(), {});
    tool->setAngle(30);
    ASSERT_TRUE(tool->setMoveRestriction(0.001, 0, 0.01));
    EXPECT_EQ(tool->execute(), 0);
    EXPECT_LE(largestMove(before, smoothtest::positions(*noisy)), 0.001 + 1e-12);
}

TEST(VertexSmoothing, RemovesNoiseAndKeepsCubeEdges) {
    auto sphere = smoothtest::sphere(4);
    smoothtest::addNoise(*sphere, 0.2, 11);
    const double noisyRms = smoothtest::rmsToSphere(*sphere, 1.0);
    ASSERT_EQ(smoothAll(*sphere, 30), 0);
    const double smoothRms = smoothtest::rmsToSphere(*sphere, 1.0);
    RecordProperty("sphere_rms_noisy", std::to_string(noisyRms));
    RecordProperty("sphere_rms_smoothed", std::to_string(smoothRms));
    EXPECT_LT(smoothRms, 0.6 * noisyRms);

    // Sides next to the cube's edges stay perpendicular (a plain umbrella
    // smoothing bends them by over 40 degrees here).
    auto cube = smoothtest::cube(0.1);
    const auto original = smoothtest::positions(*cube);
    smoothtest::addNoise(*cube, 0.1, 12);
    const double noisyCube = smoothtest::rmsToCube(*cube);
    ASSERT_EQ(smoothAll(*cube, 30), 0);
    const double smoothCube = smoothtest::rmsToCube(*cube);
    const double deviation = smoothtest::worstCubeEdgeDeviation(*cube, original, 0.2);
    RecordProperty("cube_rms_noisy", std::to_string(noisyCube));
    RecordProperty("cube_rms_smoothed", std::to_string(smoothCube));
    RecordProperty("cube_edge_deviation_degrees", std::to_string(deviation));
    std::printf("sphere rms %.5f -> %.5f, cube rms %.5f -> %.5f, cube sides within %.2f degrees of 90\n", noisyRms,
                smoothRms, noisyCube, smoothCube, deviation);
    EXPECT_LT(smoothCube, noisyCube);
    EXPECT_LT(deviation, 5.0);
}

// A sink that offers intermediate meshes and cancels at the third
// iteration; it records what it saw.
class CancellingSink final : public Facetta::PolyProgressManagerI {
public:
    void updateProgress(int percent) override { reports.push_back(percent); }
    bool checkStopRequest() override { return false; }
    bool checkCancel(bool doThrow) override {
        if (doThrow && reports.size() >= 3) throw Facetta::PolyDemandedCancel();
        return false;
    }
    void updateModel(const Facetta::PolyHedronI*, bool) override { ++models; }
    bool isUpdateTime() override { return true; }
    std::vector<int> reports;
    int models = 0;
};

TEST(VertexSmoothing, CancellationPassesThroughWithTheLastShownPositions) {
    auto mesh = smoothtest::sphere(3);
    smoothtest::addNoise(*mesh, 0.2, 14);
    const auto before = smoothtest::positions(*mesh);
    CancellingSink sink;
    Facetta::setPolyProgressManager(&sink);
    auto tool = Facetta::createSmoother();
    tool->setTarget(mesh.get(), {});
    tool->setAngle(30);
    EXPECT_THROW(tool->execute(), Facetta::PolyDemandedCancel);
    Facetta::setPolyProgressManager(nullptr);
    EXPECT_EQ(sink.reports, (std::vector<int>{5, 10, 15}));
    // Two iterations were applied and shown before the third was cancelled.
    EXPECT_EQ(sink.models, 2);
    EXPECT_FALSE(smoothtest::identical(before, smoothtest::positions(*mesh)));
}

TEST(VertexSmoothing, OneThreadAndManyGiveTheSameResult) {
    // Large enough for the loops to run on a team.
    auto noisy = smoothtest::sphere(5);
    smoothtest::addNoise(*noisy, 0.2, 13);
    std::vector<std::vector<Point3>> results;
    for (int threads : {1, 4}) {
        ASSERT_TRUE(FacettaQueryTest::setOmpThreads(threads));
        std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(*noisy, true));
        EXPECT_EQ(smoothAll(*mesh, 30, 3), 0);
        results.push_back(smoothtest::positions(*mesh));
    }
    FacettaQueryTest::setOmpThreads(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
    EXPECT_TRUE(smoothtest::identical(results[0], results[1]));
}

} // namespace
