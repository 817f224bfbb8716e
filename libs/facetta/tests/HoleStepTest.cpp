// The hole step through the cleaning driver: detection of holes and slits,
// filling with the edge limit, slit stitching, the parallel fill giving the
// serial result, and which holes are filled alone.
#include "CleanerTestMeshes.h"
#include "OmpThreads.h"

#include <facetta/PolyCleanerI.h>
#include <facetta/PolyHoleOrder.h>
#include <facetta/PolyInspectResultI.h>
#include <facetta/PolyLineFactory.h>
#include <facetta/PolyTJunctionOrder.h>
#include <facetta/ResultPolyCleanerI.h>

#include "cleaner/PolyCleanerChecks.h"

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>

using namespace cleanertest;
using Facetta::PolyInspectMode;

namespace {

using CleanerPtr = std::unique_ptr<Facetta::PolyCleanerI>;
using HolderPtr = std::unique_ptr<Facetta::ResultPolyCleanerI>;

// Runs one hole order on the mesh.
HolderPtr runHole(Facetta::PolyHedronI& mesh, PolyInspectMode mode, int number, bool shell, double threshold = 0.05) {
    CleanerPtr cleaner(Facetta::createCleaner());
    cleaner->setPolyHedron(&mesh);
    cleaner->addOrder(new Facetta::PolyHoleOrder(mode, false, number, threshold, false, shell));
    return HolderPtr(cleaner->execute());
}

std::vector<int> loopSizes(const std::vector<Facetta::PolyLoopI*>* loops) {
    std::vector<int> sizes;
    if (loops)
        for (const Facetta::PolyLoopI* loop : *loops) sizes.push_back(loop->getNumberOfVertices());
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

} // namespace

TEST(HoleStep, EdgeLimitFillsOnlyTheSmallHole) {
    const Soup soup = Sphere(20, 40).cut(5, 0, 1, 3).cut(12, 10, 1, 19).build();
    auto mesh = soup.mesh();
    ASSERT_EQ(boundaryLoopSizes(*mesh), (std::vector<int>{8, 40}));

    HolderPtr detected = runHole(*mesh, PolyInspectMode::Detect, 10, false);
    ASSERT_TRUE(detected);
    ASSERT_EQ(detected->getStatus(), 0);
    const Facetta::PolyInspectResultI* found = detected->getResult(0);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->getNumber(nullptr), 1);
    EXPECT_EQ(loopSizes(found->getLoops()), std::vector<int>{8});
    EXPECT_EQ(loopSizes(found->getLargeLoops()), std::vector<int>{40});

    const int facesBefore = mesh->getNumberOfFaces();
    HolderPtr corrected = runHole(*mesh, PolyInspectMode::Correct, 10, false);
    ASSERT_TRUE(corrected);
    ASSERT_EQ(corrected->getStatus(), 0);
    const Facetta::PolyInspectResultI* filled = corrected->getResult(0);
    EXPECT_EQ(filled->getNumber(nullptr), 1);
    EXPECT_EQ(loopSizes(filled->getLoops()), std::vector<int>{8});
    EXPECT_EQ(loopSizes(filled->getLargeLoops()), std::vector<int>{40});
    ASSERT_TRUE(filled->getFaces());
    EXPECT_EQ(static_cast<int>(filled->getFaces()->size()), mesh->getNumberOfFaces() - facesBefore);
    EXPECT_GE(filled->getFaces()->size(), 6u);
    EXPECT_EQ(boundaryLoopSizes(*mesh), std::vector<int>{40});
}

TEST(HoleStep, SlitIsListedAndStitched) {
    auto mesh = slitPlate().mesh();
    ASSERT_EQ(boundaryLoopSizes(*mesh), (std::vector<int>{4, 16}));

    // Shell on: the plate's border is its outer border, not a hole.
    HolderPtr detected = runHole(*mesh, PolyInspectMode::Detect, -1, true);
    ASSERT_TRUE(detected);
    EXPECT_EQ(detected->getResult(0)->getNumber(nullptr), 1);
    EXPECT_EQ(loopSizes(detected->getResult(0)->getLoops()), std::vector<int>{4});

    HolderPtr corrected = runHole(*mesh, PolyInspectMode::Correct, -1, true, 0.0);
    ASSERT_TRUE(corrected);
    ASSERT_EQ(corrected->getStatus(), 0);
    EXPECT_EQ(loopSizes(corrected->getResult(0)->getLoops()), std::vector<int>{4});
    EXPECT_TRUE(corrected->getResult(0)->getFaces()->empty());
    EXPECT_EQ(boundaryLoopSizes(*mesh), std::vector<int>{16});
    // One of the two copies of the middle vertex is left without faces.
    EXPECT_NE(mesh->isIsolatedVertex(25), mesh->isIsolatedVertex(12));
}

namespace {

int ompMaxThreads() {
    using GetThreads = int (*)();
    auto fn = reinterpret_cast<GetThreads>(dlsym(RTLD_DEFAULT, "omp_get_max_threads"));
    return fn ? fn() : 1;
}

// Face records and every vertex position: equal meshes in every id.
::testing::AssertionResult sameMesh(const Facetta::PolyHedronI& a, const Facetta::PolyHedronI& b) {
    std::vector<Facetta::PolygonFaceS> fa, fb;
    a.getAllPolygonFace(fa, false);
    b.getAllPolygonFace(fb, false);
    if (fa.size() != fb.size()) return ::testing::AssertionFailure() << fa.size() << " vs " << fb.size() << " faces";
    for (std::size_t f = 0; f < fa.size(); ++f)
        for (int k = 0; k < 4; ++k)
            if (fa[f][k] != fb[f][k]) return ::testing::AssertionFailure() << "face " << f << " differs";
    const int points = a.getPointCloudI()->getNumberOfPointSlots();
    if (points != b.getPointCloudI()->getNumberOfPointSlots()) return ::testing::AssertionFailure() << "point counts";
    for (std::int32_t v = 0; v < points; ++v)
        for (int k = 0; k < 3; ++k)
            if (a.getPointerOfPoint(v)[k] != b.getPointerOfPoint(v)[k])
                return ::testing::AssertionFailure() << "vertex " << v << " differs";
    return ::testing::AssertionSuccess();
}

// 25 holes of 8 vertices on a sphere.
Soup sphereWithManyHoles() {
    Sphere sphere(20, 40);
    for (int k : {3, 6, 9, 12, 15})
        for (int j : {0, 8, 16, 24, 32}) sphere.cut(k, j, 1, 3);
    return sphere.build();
}

} // namespace

TEST(HoleStep, ThreeWorkersGiveTheOneWorkerResult) {
    const Soup soup = sphereWithManyHoles();
    const int threadsBefore = ompMaxThreads();
    auto run = [&](int threads) {
        EXPECT_TRUE(FacettaQueryTest::setOmpThreads(threads));
        auto mesh = soup.mesh();
        HolderPtr holder = runHole(*mesh, PolyInspectMode::Correct, -1, false);
        return std::make_pair(std::move(mesh), std::move(holder));
    };
    // One thread in the team, then three (the team leaves one thread out).
    auto [serialMesh, serialHolder] = run(1);
    auto [parallelMesh, parallelHolder] = run(4);
    FacettaQueryTest::setOmpThreads(threadsBefore);

    ASSERT_TRUE(serialHolder && parallelHolder);
    ASSERT_EQ(serialHolder->getStatus(), 0);
    ASSERT_EQ(parallelHolder->getStatus(), 0);
    EXPECT_EQ(serialHolder->getResult(0)->getNumber(nullptr), 25);
    EXPECT_EQ(parallelHolder->getResult(0)->getNumber(nullptr), 25);
    EXPECT_EQ(*serialHolder->getResult(0)->getFaces(), *parallelHolder->getResult(0)->getFaces());
    EXPECT_TRUE(sameMesh(*serialMesh, *parallelMesh));
    EXPECT_TRUE(boundaryLoopSizes(*parallelMesh).empty());
}

namespace {

// A flat strip whose hole lies between an arc of 60 short edges (ids 0-60)
// and one long chord from vertex 60 back to vertex 0: the chord is longer
// than 30 times the hole's mean edge length. The strip's own border is the
// outer border of the shell.
Soup sliverStrip() {
    Soup s;
    const int n = 60;
    const double width = 60.0, bump = 3.0;
    auto arc = [&](int i) {
        const double x = width * i / n, u = 2.0 * x / width - 1.0;
        return Point3(x, bump * (1.0 - u * u), 0.0);
    };
    for (int i = 0; i <= n; ++i) s.points.push_back(arc(i));                         // p: 0 .. n
    for (int i = 0; i <= n; ++i) s.points.push_back(arc(i) + Point3(0.0, 2.0, 0.0)); // t: n+1 .. 2n+1
    const auto p = [](int i) { return static_cast<std::int32_t>(i); };
    const auto t = [n](int i) { return static_cast<std::int32_t>(n + 1 + i); };
    const auto q = static_cast<std::int32_t>(s.points.size());
    s.points.emplace_back(width / 2.0, -5.0, 0.0);
    const auto l = static_cast<std::int32_t>(s.points.size());
    s.points.emplace_back(-3.0, 0.0, 0.0);
    const auto r = static_cast<std::int32_t>(s.points.size());
    s.points.emplace_back(width + 3.0, 0.0, 0.0);
    for (int i = 0; i < n; ++i) {
        s.faces.push_back({p(i), p(i + 1), t(i + 1)});
        s.faces.push_back({p(i), t(i + 1), t(i)});
    }
    s.faces.push_back({p(0), q, p(n)});
    s.faces.push_back({p(0), t(0), l});
    s.faces.push_back({p(0), l, q});
    s.faces.push_back({p(n), q, r});
    s.faces.push_back({p(n), r, t(n)});
    return s;
}

std::unique_ptr<Facetta::PolyLoopI> loopOn(Facetta::PolyHedronI& mesh, const Ids& ids) {
    return std::unique_ptr<Facetta::PolyLoopI>(Facetta::PolyLineFactory::createPolyLoop(&mesh, ids));
}

} // namespace

TEST(HoleStep, LoopsTheFillerWouldSubdivideAreFilledAlone) {
    namespace checks = Facetta::PolyCleanerChecks;
    auto sliver = sliverStrip().mesh();
    Ids arcAndChord;
    for (std::int32_t i = 60; i >= 0; --i) arcAndChord.push_back(i);
    auto sphere = sphereWithManyHoles().mesh();
    Sphere layout(20, 40);
    const Ids sphereHole{layout.at(3, 0), layout.at(4, 0), layout.at(4, 1), layout.at(4, 2),
                         layout.at(4, 3), layout.at(3, 3), layout.at(3, 2), layout.at(3, 1)};
    auto plateMesh = plate(3).mesh();
    struct Case {
        const char* name;
        Facetta::PolyHedronI* mesh;
        Ids loop;
        bool alone;
    };
    const Case cases[] = {
        {"long chord", sliver.get(), arcAndChord, true},
        {"even hole", sphere.get(), sphereHole, false},
        // 6 -> 0 is no edge of the plate: a gap the filler may divide.
        {"gap edge", plateMesh.get(), Ids{0, 1, 6}, true},
        {"mesh edges", plateMesh.get(), Ids{0, 1, 5}, false},
    };
    for (const Case& c : cases) {
        auto loop = loopOn(*c.mesh, c.loop);
        EXPECT_EQ(checks::fillerWritesMesh(*loop), c.alone) << c.name;
    }

    // Filled through the driver all the same: only the strip's border is left.
    HolderPtr holder = runHole(*sliver, PolyInspectMode::Correct, -1, true);
    ASSERT_TRUE(holder);
    ASSERT_EQ(holder->getStatus(), 0);
    EXPECT_EQ(loopSizes(holder->getResult(0)->getLoops()), std::vector<int>{61});
    EXPECT_FALSE(holder->getResult(0)->getFaces()->empty());
    EXPECT_EQ(boundaryLoopSizes(*sliver), std::vector<int>{64});
}

TEST(HoleStep, LoopOfTwoVerticesIsSkipped) {
    auto mesh = plate(2).mesh();
    const int faces = mesh->getNumberOfFaces();
    auto loop = loopOn(*mesh, Ids{0, 1});
    std::vector<Facetta::PolyLoopI*> colorNG;
    std::vector<std::int32_t> newFaces{99};
    Numerix::LogCapture capture(nullptr, 0);
    EXPECT_EQ(Facetta::PolyCleanerChecks::holeFiller(*mesh, false, 0.0, {loop.get()}, {}, colorNG, &newFaces), 0);
    EXPECT_TRUE(capture.contains(L"PolyCleaner::holeFiller: Loop starting V0 (0 0 0) has only 2 vertices. Ignore it."));
    EXPECT_TRUE(newFaces.empty());
    EXPECT_TRUE(colorNG.empty());
    EXPECT_EQ(mesh->getNumberOfFaces(), faces);
}
