// Merging into the UV-parameterised mesh and its nearest-vertex search.
#include "UVMeshTestSupport.h"

#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/NearestResultS.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>

#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>

#include <limits>
#include <random>

using namespace FacettaUVTest;
using Facetta::ParameterizedPolyHedron;
using Facetta::PolyHedronFactory;

namespace {

int effectivePoints(const Facetta::PolyHedronI& mesh) { return mesh.getPointCloudI()->getNumberOfEffectivePoints(); }

} // namespace

TEST(ParameterizedPolyHedronMerge, MergingIntoItselfWeldsEveryVertex) {
    UVMeshPtr mesh = makeUVGrid(3, 2, 1);
    ASSERT_TRUE(mesh);
    const int points = effectivePoints(*mesh), faces = mesh->getNumberOfFaces();
    const int uvFaces = mesh->getUVPolyHedron()->getNumberOfFaces();
    Facetta::IdMap faceMap, vertexMap;
    ASSERT_EQ(mesh->mergePolyHedron(mesh.get(), true, nullptr, 1e-6, &faceMap, &vertexMap), 0);
    EXPECT_EQ(effectivePoints(*mesh), points);
    EXPECT_EQ(mesh->getNumberOfFaces(), 2 * faces);
    EXPECT_EQ(mesh->getUVPolyHedron()->getNumberOfFaces(), 2 * uvFaces);
    EXPECT_EQ(faceMap.size(), static_cast<std::size_t>(faces));
    for (const auto& [from, to] : vertexMap) EXPECT_EQ(from, to);
    EXPECT_TRUE(uvSideIsConsistent(*mesh));
    // The UV vertices were copied, so a welded vertex stands in both copies.
    EXPECT_EQ(mesh->getNumberOfUVVertices(0), 2);
}

TEST(ParameterizedPolyHedronMerge, WhatGetsCopied) {
    struct Case {
        const char* name;
        bool weld;
        double tolerance;
        double shift;  // of the source along z
        int newPoints; // of the 6 source points (one of them without faces) and the 6 target points
    };
    const Case cases[] = {
        {"no weld copies every point", false, 1e-6, 0.0, 7},
        {"weld skips points without faces", true, 1e-6, 0.0, 0},
        {"too far to weld", true, 1e-6, 0.5, 6},
        {"within the tolerance", true, 0.6, 0.5, 0},
    };
    for (const Case& c : cases) {
        UVMeshPtr target = makeUVGrid(2, 1, 0);
        ASSERT_TRUE(target);
        std::vector<Point3> points;
        for (int j = 0; j <= 1; ++j)
            for (int i = 0; i <= 2; ++i) points.emplace_back(i, j, c.shift);
        points.emplace_back(9, 9, 9);
        FacettaMeshTest::MeshPtr source =
            FacettaMeshTest::makeMesh(points, {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}});
        const int before = effectivePoints(*target);
        ASSERT_EQ(target->mergePolyHedron(source.get(), c.weld, nullptr, c.tolerance), 0) << c.name;
        EXPECT_EQ(effectivePoints(*target) - before, c.newPoints) << c.name;
        EXPECT_EQ(target->getNumberOfFaces(), 8) << c.name;
        // A plain source adds faces without UV.
        std::vector<std::int32_t> without;
        target->getFacesWithoutUV(without);
        EXPECT_EQ(without.size(), 4u) << c.name;
        EXPECT_TRUE(uvSideIsConsistent(*target)) << c.name;
    }
}

TEST(ParameterizedPolyHedronMerge, WeldTargetsLimitTheWelding) {
    UVMeshPtr target = makeUVGrid(2, 1, 0);
    UVMeshPtr source = makeUVGrid(2, 1, 0);
    ASSERT_TRUE(target && source);
    const std::vector<std::int32_t> targets{0, 1, 2};
    ASSERT_EQ(target->mergePolyHedron(source.get(), true, &targets, 1e-6), 0);
    EXPECT_EQ(effectivePoints(*target), 9);
    EXPECT_TRUE(uvSideIsConsistent(*target));
}

TEST(ParameterizedPolyHedronMerge, ListFormsStopAtTheFirstFailure) {
    UVMeshPtr target = makeUVGrid(1, 1, 0);
    UVMeshPtr a = makeUVGrid(1, 1, 0, 5.0), b = makeUVGrid(1, 1, 0, 9.0);
    ASSERT_TRUE(target && a && b);
    EXPECT_EQ(target->mergePolyHedron({a.get(), b.get()}, false, nullptr, 0.0), 0);
    EXPECT_EQ(target->getNumberOfFaces(), 6);
    EXPECT_EQ(target->mergePolyHedron({a.get(), nullptr, b.get()}, false, nullptr, 0.0), -1);
    EXPECT_EQ(target->getNumberOfFaces(), 8);
    EXPECT_TRUE(uvSideIsConsistent(*target));
}

namespace {

// A search tree whose every search fails.
class FailingTree : public Facetta::BVHPointI {
public:
    int create(int, int, int) override { return 0; }
    int search(Facetta::BVHPointTracerI*) override { return -9; }
    int overlapsBox(const Numerix::AABBT<double, 3>&) override { return 0; }
    int getNodeBoxes(std::vector<Facetta::BVHNodeBoxS>&) override { return 0; }
    int getLeafNodes(std::vector<Facetta::BVHNodeBoxS>&) override { return 0; }
};

struct Slots {
    std::vector<std::unique_ptr<Facetta::BVHNearestTracerI>> tracers;
    std::vector<std::vector<Facetta::NearestResultS>> hits;
    std::vector<ParameterizedPolyHedron::SearchSlot> slots;
    explicit Slots(std::size_t n) : hits(n) {
        for (std::size_t k = 0; k < n; ++k) {
            tracers.emplace_back(Facetta::BVHFactory::createBVHNearestTracer());
            slots.push_back({tracers.back().get(), &hits[k]});
        }
    }
};

std::unique_ptr<Facetta::PointCloudI> randomCloud(int n, unsigned seed) {
    std::unique_ptr<Facetta::PointCloudI> cloud(Facetta::PointCloudFactory::createPointCloud(3, n));
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 10.0);
    for (int i = 0; i < n; ++i) {
        const double p[3] = {u(rng), u(rng), u(rng)};
        std::int32_t id = -1;
        EXPECT_EQ(cloud->createPoint(p, id, -1), 0);
    }
    return cloud;
}

} // namespace

// Above and below the threshold of parallel work, every thread count gives
// the answer of a plain scan over all points.
TEST(ParameterizedPolyHedronMerge, NearestVertexSearchDoesNotDependOnThreads) {
    auto target = randomCloud(2000, 7);
    auto source = randomCloud(1200, 11);
    std::unique_ptr<Facetta::BVHPointI> tree(Facetta::BVHFactory::createBVHPoint(target.get()));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->create(10, std::numeric_limits<int>::max(), 1), 0);
    const double tolerance = 0.4;
    for (std::size_t count : {std::size_t{1}, std::size_t{100}, std::size_t{101}, std::size_t{1200}}) {
        std::vector<std::int32_t> ids(count);
        std::iota(ids.begin(), ids.end(), 0);
        // Nearest target point within the tolerance, by a plain scan.
        std::vector<std::int32_t> expected(count, -1);
        for (std::size_t i = 0; i < count; ++i) {
            const Point3 q(source->getPointerOfPoint(ids[i]));
            double best = tolerance;
            for (std::int32_t t = 0; t < target->getNumberOfPointSlots(); ++t) {
                const double d = Point3(target->getPointerOfPoint(t)).distance(q);
                if (d < best) {
                    best = d;
                    expected[i] = t;
                }
            }
        }
        for (std::size_t threads : {std::size_t{1}, std::size_t{3}, std::size_t{8}}) {
            Slots slots(threads);
            std::vector<std::int32_t> nearest;
            ASSERT_EQ(ParameterizedPolyHedron::searchNearestPoints(ids, *source, tolerance, *tree, nearest, slots.slots),
                      0);
            EXPECT_EQ(nearest, expected) << count << " lookups on " << threads << " threads";
        }
    }
    std::vector<std::int32_t> nearest;
    EXPECT_EQ(ParameterizedPolyHedron::searchNearestPoints({0}, *source, tolerance, *tree, nearest, {}), -1);
}

TEST(ParameterizedPolyHedronMerge, FailedSearchIsReported) {
    auto source = randomCloud(300, 3);
    FailingTree tree;
    for (std::size_t count : {std::size_t{50}, std::size_t{300}}) {
        std::vector<std::int32_t> ids(count);
        std::iota(ids.begin(), ids.end(), 0);
        Slots slots(4);
        std::vector<std::int32_t> nearest;
        EXPECT_EQ(ParameterizedPolyHedron::searchNearestPoints(ids, *source, 1.0, tree, nearest, slots.slots), -9)
            << count;
    }
}

TEST(ParameterizedPolyHedronMerge, DumpsAndTrace) {
    UVMeshPtr mesh = makeUVGrid(1, 1, 0);
    ASSERT_TRUE(mesh);
    ASSERT_EQ(mesh->deleteFace(0, false, nullptr, true), 0);
    {
        Numerix::LogCapture capture(nullptr, 0);
        mesh->dumpData(true);
        EXPECT_TRUE(capture.contains(L"--- begin ParameterizedPolyHedron data["));
        EXPECT_TRUE(capture.contains(L"3D <-> UV relation as follows..."));
        EXPECT_TRUE(capture.contains(L"\tface 1 <-> 1"));
        EXPECT_FALSE(capture.contains(L"\tface 0 <-> 0"));
        EXPECT_TRUE(capture.contains(L"\tvertex 2 <-> {"));
        EXPECT_TRUE(capture.contains(L"--- end ParameterizedPolyHedron data["));
    }
    {
        Numerix::LogCapture capture(nullptr, 0);
        mesh->logData(GetLogger(nullptr), eLogLevelInfo, true, true, true);
        const auto texts = capture.texts();
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), L"--- begin log ParameterizedPolyHedron datas ---");
        EXPECT_EQ(texts.back(), L"--- end log ParameterizedPolyHedron datas ---");
    }
    {
        Numerix::LogCapture capture("Facetta::ParameterizedPolyHedron::mergePolyHedron", 0);
        UVMeshPtr other = makeUVGrid(1, 1, 0);
        const std::vector<std::int32_t> targets{0, 2};
        ASSERT_EQ(mesh->mergePolyHedron(other.get(), true, &targets, 1e-6), 0);
        EXPECT_TRUE(capture.contains(L"dupcheck=on, 2 points, tol= 1e-06"));
        EXPECT_TRUE(capture.contains(L"i_niDupChkVtxIdAP= (0 2)"));
        EXPECT_TRUE(capture.contains(L"exit ParameterizedPolyHedron::mergePolyHedron: status= 0"));
    }
}
