// Face, edge and 2D point trees: builds by the division tactics, the search
// protocol, and the structure every build must keep.

#include "BVHTestMeshes.h"

#include <facetta/BVH2DPointI.h>
#include <facetta/BVH2DPointTracerI.h>
#include <facetta/BVHEdgeI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFaceTracerI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHNearestTracerI.h>
#include <facetta/BVHSphereTracerI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyShellI.h>
#include <facetta/SubCloudS.h>
#include <facetta/SubPolyS.h>

#include <numerix/LogCapture.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using Box = Numerix::AABBT<double, 3>;

// Records what a face tree asks of it.
class RecordingFaceTracer final : public BVHFaceTracerI {
public:
    int boxAnswer = 1, orderAnswer = 1, itemsAnswer = 0;
    int initCalls = 0, boxCalls = 0, itemCalls = 0;
    std::vector<std::vector<std::int32_t>> allLeaves;
    void* seenUser = nullptr;
    int checkBox(const Box&) override {
        ++boxCalls;
        return boxAnswer;
    }
    int chooseOrder(const Box&, bool, const Box&, bool) override { return orderAnswer; }
    int initTrace(PolyHedronI*, PointCloudI*, std::int32_t) override {
        ++initCalls;
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>& ids) override {
        allLeaves.push_back(ids);
        return 0;
    }
    int traceItems(const std::vector<std::int32_t>&, void* user) override {
        ++itemCalls;
        seenUser = user;
        return itemsAnswer;
    }
};

// Eleven triangles in a row along x, or all with the same centroid.
MeshData row(bool coincident) {
    MeshData m;
    for (int i = 0; i < 11; ++i) {
        const double x = coincident ? 0.0 : 3.0 * i;
        const int base = static_cast<int>(m.points.size());
        m.points.emplace_back(x - 1.0 - (coincident ? i : 0), -1.0, 0.0);
        m.points.emplace_back(x + 2.0 + (coincident ? 2 * i : 0), -1.0, 0.0);
        m.points.emplace_back(x - 1.0 - (coincident ? i : 0), 2.0, 0.0);
        m.faces.emplace_back(base, base + 1, base + 2);
    }
    return m;
}

TEST(FaceTree, BuildsByTheDivisionTactics) {
    MeshData ten;
    for (int i = 0; i < 10; ++i) {
        ten.points.emplace_back(i, 0.0, 0.0);
        ten.points.emplace_back(i + 1.0, 0.0, 0.0);
        ten.points.emplace_back(i, 1.0, 0.0);
        ten.faces.emplace_back(3 * i, 3 * i + 1, 3 * i + 2);
    }
    auto mesh = ten.build();
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    std::vector<BVHNodeBoxS> boxes;
    ASSERT_EQ(tree->getNodeBoxes(boxes), 1);
    EXPECT_EQ(boxes[0].ids.size(), 10u);
    EXPECT_EQ(tree->referPolyHedron(), mesh.get());

    auto same = row(true).build();
    tree.reset(BVHFactory::createBVHFace(same.get()));
    EXPECT_EQ(tree->create(10, 2147483647, 0), -9);
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);  // nothing can divide coincident centroids
    EXPECT_EQ(tree->getNodeBoxes(boxes), 1);

    auto line = row(false).build();
    tree.reset(BVHFactory::createBVHFace(line.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    ASSERT_EQ(tree->getNodeBoxes(boxes), 2);
    // The first child holds the faces whose centroid lies above the middle
    // of the root box (x from -1 to 32, middle 15.5).
    std::vector<std::int32_t> expected{6, 7, 8, 9, 10};
    EXPECT_EQ(boxes[0].ids, expected);
    EXPECT_LT(boxes[1].box.getMax()[0], 20.0);

    Numerix::LogCapture capture("Facetta::BVHFace::create", 0);
    tree.reset(BVHFactory::createBVHFace(line.get()));
    ASSERT_EQ(tree->create(4, 2147483647, 7), 0);
    EXPECT_TRUE(capture.contains(L"division tactics:WIDEST_AXIS"));
    EXPECT_TRUE(capture.contains(L"node(s) created."));
}

TEST(FaceTree, EmptySourcesAndFactoryFailures) {
    auto mesh = bvhtest::bumpySphere(4, 6, 2u).build();
    SubPolyS none;
    none.mMasterSP = mesh.get();
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(none));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    RecordingFaceTracer tracer;
    EXPECT_EQ(tree->search(&tracer, nullptr), 0);
    EXPECT_EQ(tracer.initCalls, 0);
    std::vector<BVHNodeBoxS> boxes;
    EXPECT_EQ(tree->getNodeBoxes(boxes), 0);
    EXPECT_EQ(tree->overlapsBox(Box(Point3(-9, -9, -9), Point3(9, 9, 9))), 0);

    EXPECT_EQ(BVHFactory::createBVHFace(SubPolyS()), nullptr);
    EXPECT_EQ(BVHFactory::createBVHFace(static_cast<PolyHedronI*>(nullptr)), nullptr);

    // A listed face that does not exist is a build failure, not a crash.
    SubPolyS wrong;
    wrong.mMasterSP = mesh.get();
    wrong.mFaceIds = {0, 1, 100000};
    tree.reset(BVHFactory::createBVHFace(wrong));
    EXPECT_LT(tree->create(10, 2147483647, 1), 0);
    EXPECT_EQ(tree->search(&tracer, nullptr), 0);
}

TEST(FaceTree, SearchProtocol) {
    auto mesh = bvhtest::bumpySphere(12, 16, 3u).build();
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 1), 0);
    std::vector<BVHNodeBoxS> boxes;
    ASSERT_GT(tree->getNodeBoxes(boxes), 1);

    // Take-all at the root: every leaf once, through traceAll only.
    RecordingFaceTracer all;
    all.boxAnswer = 2;
    EXPECT_EQ(tree->search(&all, nullptr), 0);
    EXPECT_EQ(all.boxCalls, 1);
    EXPECT_EQ(all.itemCalls, 0);
    ASSERT_EQ(all.allLeaves.size(), boxes.size());
    std::set<std::int32_t> seen;
    for (const auto& leaf : all.allLeaves) seen.insert(leaf.begin(), leaf.end());
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(mesh->getNumberOfFaces()));

    RecordingFaceTracer bad;
    bad.orderAnswer = 5;
    EXPECT_EQ(tree->search(&bad, nullptr), 0);
    EXPECT_EQ(bad.boxCalls, 1);

    RecordingFaceTracer stops;
    stops.itemsAnswer = 7;
    int marker = 0;
    EXPECT_EQ(tree->search(&stops, &marker), 7);
    EXPECT_EQ(stops.itemCalls, 1);
    EXPECT_EQ(stops.seenUser, &marker);
}

// Every face in exactly one leaf, inside its leaf's box, and leaves kept
// small even where a few long faces stretch a cluster's box.
TEST(FaceTree, LeavesCoverEveryFaceOnce) {
    const MeshData meshes[] = {bvhtest::clusters(5, 300, 4u), bvhtest::noisyQuadField(25, 5u)};
    for (const MeshData& data : meshes) {
        auto mesh = data.build();
        for (int tactics : {0, 1, 2}) {
            std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(mesh.get()));
            ASSERT_EQ(tree->create(10, 2147483647, tactics), 0);
            std::vector<BVHNodeBoxS> boxes;
            tree->getNodeBoxes(boxes);
            std::vector<int> count(data.faces.size(), 0);
            for (const auto& leaf : boxes) {
                EXPECT_LE(leaf.ids.size(), 10u) << "tactics " << tactics;
                for (std::int32_t id : leaf.ids) {
                    ++count[static_cast<std::size_t>(id)];
                    const PolygonFaceS& f = data.faces[static_cast<std::size_t>(id)];
                    for (int k = 0; k < f.getNumberOfVertex(); ++k)
                        EXPECT_TRUE(leaf.box.contains(data.points[static_cast<std::size_t>(f[k])]));
                }
            }
            EXPECT_TRUE(std::all_of(count.begin(), count.end(), [](int c) { return c == 1; }));
            EXPECT_EQ(tree->overlapsBox(boxes[0].box), 1);
            EXPECT_EQ(tree->overlapsBox(Box(Point3(1e6, 1e6, 1e6), Point3(2e6, 2e6, 2e6))), 0);
        }
    }
}

TEST(FaceTree, ShellAndSubMeshSources) {
    auto mesh = bvhtest::bumpySphere(8, 10, 6u).build();
    std::vector<PolyShellI*> shells;
    ASSERT_EQ(mesh->getShells(shells), 0);
    ASSERT_EQ(shells.size(), 1u);
    std::unique_ptr<BVHFaceI> tree(BVHFactory::createBVHFace(*shells[0]));
    for (PolyShellI* s : shells) delete s;
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->create(12, 2147483647, 2), 0);
    std::vector<BVHNodeBoxS> boxes;
    tree->getNodeBoxes(boxes);
    std::size_t total = 0;
    for (const auto& b : boxes) total += b.ids.size();
    EXPECT_EQ(total, static_cast<std::size_t>(mesh->getNumberOfFaces()));
}

// Brute-force references for the edge tree.
TEST(EdgeTree, NearestEdgeAndSphereAgainstBruteForce) {
    const MeshData data = bvhtest::clusters(4, 150, 11u);
    auto mesh = data.build();
    std::vector<PolyEdgeS> edges;
    for (const PolygonFaceS& f : data.faces) {
        edges.emplace_back(f[0], f[1]);
        edges.emplace_back(f[1], f[2]);
    }
    for (int tactics : {0, 1, 2}) {
        std::unique_ptr<BVHEdgeI> tree(BVHFactory::createBVHEdge(edges, mesh->getPointCloudI()));
        ASSERT_EQ(tree->create(10, 2147483647, tactics), 0);
        std::unique_ptr<BVHNearestTracerI> nearest(BVHFactory::createBVHNearestTracer());
        std::unique_ptr<BVHSphereTracerI> sphere(BVHFactory::createBVHSphereTracer());
        std::vector<NearestResultS> found;
        std::vector<VolumeResultS> inside;
        nearest->setResultContainer(&found);
        nearest->setMaxDistanceEnabled(false);
        nearest->setPositionMode(1);
        sphere->setResultContainer(&inside);
        std::mt19937 rng(3);
        std::uniform_real_distribution<double> u(-110.0, 110.0);
        for (int q = 0; q < 100; ++q) {
            const Point3& anchor = data.points[static_cast<std::size_t>(q * 37) % data.points.size()];
            const Point3 query = q % 4 == 0 ? Point3(u(rng), u(rng), u(rng)) : anchor + Point3(0.1, -0.05, 0.02);
            nearest->setQueryPoint(query);
            ASSERT_EQ(tree->search(nearest.get()), 0);
            ASSERT_EQ(found.size(), 1u);
            double best = 1e300;
            for (const PolyEdgeS& e : edges) {
                const Point3& a = data.points[static_cast<std::size_t>(e[0])];
                const Point3& b = data.points[static_cast<std::size_t>(e[1])];
                const Point3 ab = b - a;
                const double t = std::clamp((query - a).dot(ab) / ab.dot(ab), 0.0, 1.0);
                best = std::min(best, (a + ab * t).distance(query));
            }
            EXPECT_NEAR(found[0].distance, best, 1e-12);
            EXPECT_EQ(found[0].kind, 1);

            inside.clear();
            sphere->setCenter(query);
            sphere->setRadius(0.3);
            ASSERT_EQ(tree->search(sphere.get()), 0);
            std::set<std::pair<std::int32_t, std::int32_t>> ours, theirs;
            for (const auto& h : inside) ours.emplace(h.id, h.crossing);
            for (std::size_t k = 0; k < edges.size(); ++k) {
                const bool a = data.points[static_cast<std::size_t>(edges[k][0])].squaredDistance(query) < 0.09;
                const bool b = data.points[static_cast<std::size_t>(edges[k][1])].squaredDistance(query) < 0.09;
                if (a || b) theirs.emplace(static_cast<std::int32_t>(k), a && b ? 0 : 1);
            }
            EXPECT_EQ(ours, theirs);
        }
    }
    const std::vector<PolyEdgeS> none;
    std::unique_ptr<BVHEdgeI> empty(BVHFactory::createBVHEdge(none, mesh->getPointCloudI()));
    ASSERT_EQ(empty->create(10, 2147483647, 1), 0);
    std::unique_ptr<BVHNearestTracerI> nearest(BVHFactory::createBVHNearestTracer());
    EXPECT_EQ(empty->search(nearest.get()), 0);  // no container, but never asked
}

// Collects the points of a 2D tree inside a rectangle.
class RectangleTracer final : public BVH2DPointTracerI {
public:
    Numerix::AABBT<double, 2> rect;
    PointCloudI* cloud = nullptr;
    std::vector<std::int32_t> found;
    int orderCalls = 0;
    int checkBox(const Numerix::AABBT<double, 2>& b) override { return b.intersects(rect) ? 1 : 0; }
    int chooseOrder(const Numerix::AABBT<double, 2>&, bool, const Numerix::AABBT<double, 2>&, bool) override {
        ++orderCalls;
        return 0;
    }
    int initTrace(PointCloudI* c, std::int32_t) override {
        cloud = c;
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>&) override { return -9; }
    int traceItems(const std::vector<std::int32_t>& ids) override {
        for (std::int32_t id : ids) {
            const double* p = cloud->getPointerOfPoint(id);
            if (rect.contains(Numerix::PointT<double, 2>(p[0], p[1]))) found.push_back(id);
        }
        return 0;
    }
};

TEST(PointTree2D, RectanglesAgainstBruteForceAndSplitsOnY) {
    std::unique_ptr<PointCloudI> cloud(PointCloudFactory::createPointCloud(3, 2000));
    std::mt19937 rng(8);
    std::uniform_real_distribution<double> u(-5.0, 5.0);
    for (int i = 0; i < 2000; ++i) {
        const double p[3] = {u(rng), u(rng), 100.0 * u(rng)};
        std::int32_t id;
        cloud->createPoint(p, id, -1);
    }
    for (int tactics : {0, 1, 2}) {
        std::unique_ptr<BVH2DPointI> tree(BVHFactory::createBVH2DPoint(cloud.get()));
        ASSERT_EQ(tree->create(10, 2147483647, tactics), 0);
        for (int q = 0; q < 40; ++q) {
            RectangleTracer tracer;
            const double x = u(rng), y = u(rng);
            tracer.rect = Numerix::AABBT<double, 2>(Numerix::PointT<double, 2>(x, y),
                                                    Numerix::PointT<double, 2>(x + 1.5, y + 0.7));
            ASSERT_EQ(tree->search(&tracer), 0);
            EXPECT_EQ(tracer.orderCalls, 0);  // first child, then second
            std::vector<std::int32_t> expected;
            for (std::int32_t id = 0; id < 2000; ++id) {
                const double* p = cloud->getPointerOfPoint(id);
                if (tracer.rect.contains(Numerix::PointT<double, 2>(p[0], p[1]))) expected.push_back(id);
            }
            std::sort(tracer.found.begin(), tracer.found.end());
            EXPECT_EQ(tracer.found, expected);
        }
    }

    // Points spread along y only: the widest-axis root split is on y.
    std::unique_ptr<PointCloudI> column(PointCloudFactory::createPointCloud(3, 40));
    for (int i = 0; i < 40; ++i) {
        const double p[3] = {1.0, static_cast<double>(i), 50.0 * i};
        std::int32_t id;
        column->createPoint(p, id, -1);
    }
    std::unique_ptr<BVH2DPointI> tree(BVHFactory::createBVH2DPoint(column.get()));
    ASSERT_EQ(tree->create(10, 2147483647, 0), 0);
    std::vector<BVH2DNodeBoxS> boxes;
    tree->getNodeBoxes(boxes);
    ASSERT_GT(boxes.size(), 1u);
    for (const auto& b : boxes) EXPECT_LE(b.box.getMax()[1] - b.box.getMin()[1], 10.0);

    SubCloudS noCloud;
    EXPECT_EQ(BVHFactory::createBVH2DPoint(noCloud), nullptr);
}

} // namespace
