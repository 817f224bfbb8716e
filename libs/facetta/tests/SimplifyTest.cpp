// Quadric-error containers, the simplifier tool and the direct simplification.

#include "StopAfterSink.h"
#include "CleanerTestMeshes.h"
#include "PolyHedronTestSupport.h"
#include "SimplifyTestMeshes.h"
#include "UVMeshTestSupport.h"

#include "simplify/PolySimplifier.h"
#include "simplify/QEMBase.h"
#include "simplify/QEMTensor.h"

#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronOperator.h>
#include <facetta/ResultSimplificationI.h>

#include <numerix/LogCapture.h>

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <random>

namespace {

using QEMBase::Heap;
using QEMBase::Heapable;
using QEMBase::Quadric3;
using simplifytest::build;

// ---- containers and heap

TEST(SimplifyHeap, EmptyExtractAndRemoveOfAnEntryOutsideGiveNull) {
    Heap heap;
    EXPECT_EQ(heap.extract(), nullptr);
    EXPECT_EQ(heap.length, 0);
    Heapable a;
    EXPECT_EQ(heap.remove(&a), nullptr);
    heap.insert(&a, 1.0);
    EXPECT_EQ(heap.extract(), &a);
    EXPECT_EQ(a.position, -47);
    EXPECT_EQ(heap.remove(&a), nullptr);
}

TEST(SimplifyHeap, TieRules) {
    // An inserted entry with its parent's key stays below it.
    Heap heap;
    Heapable root, equal;
    heap.insert(&root, 5.0);
    heap.insert(&equal, 5.0);
    EXPECT_EQ(root.position, 0);
    EXPECT_EQ(equal.position, 1);
    // Sift-down: the left child wins a tie between two children.
    Heapable top, left, right, last;
    Heap tie;
    tie.insert(&top, 9.0);
    tie.insert(&left, 5.0);
    tie.insert(&right, 5.0);
    tie.insert(&last, 1.0);
    EXPECT_EQ(tie.extract(), &top);
    EXPECT_EQ(tie.item(0), &left);
    EXPECT_EQ(last.position, 1);
    EXPECT_EQ(right.position, 2);
}

TEST(SimplifyHeap, RemovingTheLastSlotOnlyShortens) {
    Heap heap;
    Heapable e[3];
    for (int i = 0; i < 3; ++i) heap.insert(&e[i], 3.0 - i);
    EXPECT_EQ(heap.remove(&e[2]), &e[2]);
    EXPECT_EQ(heap.length, 2);
    EXPECT_EQ(e[0].position, 0);
    EXPECT_EQ(e[1].position, 1);
}

TEST(SimplifyHeap, RandomOperationsKeepOrderAndPositions) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> key(-100, 100);
    std::vector<Heapable> entries(300);
    Heap heap;
    for (auto& e : entries) heap.insert(&e, key(rng));
    for (int round = 0; round < 400; ++round) {
        Heapable& e = entries[rng() % entries.size()];
        if (e.isInHeap() && rng() % 2)
            heap.remove(&e);
        else if (e.isInHeap())
            heap.update(&e, key(rng));
        else
            heap.insert(&e, key(rng));
        for (std::int64_t i = 0; i < heap.length; ++i) {
            ASSERT_EQ(heap.item(i)->position, i);
            if (i > 0) {
                ASSERT_LE(heap.item(i)->key, heap.item((i - 1) / 2)->key);
            }
        }
    }
    double last = 1e300;
    while (Heapable* top = heap.extract()) {
        EXPECT_LE(top->key, last);
        last = top->key;
    }
}

TEST(SimplifyArrays, GrowFindAndRemoveAt) {
    QEMBase::DynArray<int> a(2);
    for (int i = 0; i < 5; ++i) a.add(i * 10);
    EXPECT_EQ(a.length, 5);
    EXPECT_GE(a.capacity, 5);
    std::int64_t at = -1;
    EXPECT_TRUE(a.find(30, &at));
    EXPECT_EQ(at, 3);
    a.removeAt(4);  // the last index only shortens
    EXPECT_EQ(a.length, 4);
    EXPECT_EQ(a.last(), 30);
    a.removeAt(0);  // the last element moves into the slot
    EXPECT_EQ(a[0], 30);
    EXPECT_EQ(a.drop(), 20);
    a.reset();
    EXPECT_FALSE(a.find(30));
    QEMBase::Block<QEMBase::EdgeList> lists;
    lists.initialize(3);
    EXPECT_EQ(lists[2].capacity, 6);
    EXPECT_EQ(lists[2].length, 0);
}

// ---- quadrics

Eigen::Vector3d eigenOptimum(const Quadric3& q) {
    Eigen::Matrix3d A;
    A << q.aa, q.ab, q.ac, q.ab, q.bb, q.bc, q.ac, q.bc, q.cc;
    return -A.inverse() * Eigen::Vector3d(q.ad, q.bd, q.cd);
}

TEST(SimplifyQuadric, OptimizeAgainstEigenAndTheDeterminantBound) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int i = 0; i < 20; ++i) {
        Quadric3 q;
        for (int k = 0; k < 4; ++k) {
            Eigen::Vector3d n(u(rng), u(rng), u(rng));
            n.normalize();
            q.add(Quadric3(n.x(), n.y(), n.z(), u(rng), 1.0));
        }
        double x[3] = {7, 7, 7};
        Eigen::Matrix3d A;
        A << q.aa, q.ab, q.ac, q.ab, q.bb, q.bc, q.ac, q.bc, q.cc;
        if (std::abs(A.determinant()) < 1e-6) continue;
        ASSERT_TRUE(q.optimize(x));
        const Eigen::Vector3d e = eigenOptimum(q);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(x[k], e[k], 1e-10 * std::max(1.0, e.norm()));
    }
    // One plane: det 0; a well-conditioned but small quadric: det 0.009^3 < 1e-6.
    struct Case {
        Quadric3 q;
        bool solvable;
    };
    Quadric3 small;
    small.aa = small.bb = small.cc = 0.009;
    Quadric3 unit;
    unit.aa = unit.bb = unit.cc = 0.01;  // det exactly at the bound
    unit.ad = 0.01;
    const Case cases[] = {{Quadric3(0, 0, 1, -2, 1), false}, {small, false}, {unit, true}};
    for (const Case& c : cases) {
        double x[3] = {5, 6, 7};
        EXPECT_EQ(c.q.optimize(x), c.solvable);
        if (!c.solvable) {
            EXPECT_EQ(x[0], 5);
        }
    }
}

TEST(SimplifyQuadric, AreaIsScaledByNothingButAdded) {
    Quadric3 q(0, 0, 1, -1, 2.0);
    q.scale(3.0);
    EXPECT_EQ(q.area(), 2.0);
    EXPECT_EQ(q.cc, 3.0);
    q.add(Quadric3(1, 0, 0, 0, 0.5));
    EXPECT_EQ(q.area(), 2.5);
    // Error at a point: distance squared to the planes z = 1 (x3) and x = 0.
    EXPECT_NEAR(q.evaluate(2, 5, 3), 3 * 4 + 4, 1e-12);
}

TEST(SimplifyQuadric, TensorSolveAgainstEigenPseudoInverse) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int k = 1; k <= 3; ++k)
        for (int i = 0; i < 5; ++i) {
            Facetta::QEMTensor t;
            for (int p = 0; p < 3; ++p) {
                double n[3] = {u(rng), u(rng), u(rng)};
                const double l = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
                for (double& c : n) c /= l;
                const double at[3] = {u(rng), u(rng), u(rng)};
                t.addPlane(n, at, 1.0 + p);
            }
            Eigen::Matrix3d A;
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) A(r, c) = t.A[r][c];
            Eigen::SelfAdjointEigenSolver<Eigen::Matrix3d> es(A);
            Eigen::Matrix3d D = Eigen::Matrix3d::Zero();
            for (int r = 3 - k; r < 3; ++r)
                if (es.eigenvalues()(r) > 1e-3) D(r, r) = 1.0 / es.eigenvalues()(r);
            const Eigen::Vector3d expect =
                -(es.eigenvectors() * D * es.eigenvectors().transpose()) * Eigen::Vector3d(t.b[0], t.b[1], t.b[2]);
            double x[3];
            t.solve(x, k, 1e-3);
            for (int c = 0; c < 3; ++c) EXPECT_NEAR(x[c], expect(c), 1e-10);
        }
    Facetta::QEMTensor flat;
    const double n[3] = {0, 0, 1}, p[3] = {0, 0, 2};
    flat.addPlane(n, p, 1.0);
    double x[3] = {1, 1, 1};
    flat.solve(x, 3, 1.0);  // the only eigenvalue (1) is at the threshold
    EXPECT_EQ(x[0], 0.0);
    EXPECT_EQ(x[1], 0.0);
    EXPECT_EQ(x[2], 0.0);
    flat.solve(x, 3, 0.5);
    EXPECT_NEAR(x[2], 2.0, 1e-12);
    EXPECT_NEAR(flat.evaluate(x), 0.0, 1e-12);
}

// ---- simplifier tool

double totalQuadricArea(const Facetta::PolySimplifier& tool, const Facetta::PolyHedronI& mesh) {
    double sum = 0.0;
    const Facetta::PointCloudI* cloud = mesh.getPointCloudI();
    for (std::int32_t v = -1; cloud->getNextPoint(v) == 0;) sum += tool.quadrics()[v].area();
    return sum;
}

double totalFaceArea(const Facetta::PolyHedronI& mesh) {
    double sum = 0.0;
    for (std::int32_t f = -1; mesh.getNextFace(f) == 0;) {
        double a = 0.0;
        mesh.getAreaOfFace(f, a);
        sum += a;
    }
    return sum;
}

// Every listed edge joins its two ends in the mesh and stands in both lists.
::testing::AssertionResult edgeListsAgree(const Facetta::PolySimplifier& tool, const Facetta::PolyHedronI& mesh) {
    const auto& lists = tool.edgeLists();
    std::vector<std::int32_t> faces;
    for (std::int64_t v = 0; v < lists.capacity; ++v)
        for (std::int64_t k = 0; k < lists[v].length; ++k) {
            const QEMBase::QSlimEdge* e = lists[v][k];
            if (e->vertex1 != v && e->vertex2 != v) return ::testing::AssertionFailure() << "edge not at " << v;
            const std::int32_t other = e->vertex1 == v ? e->vertex2 : e->vertex1;
            if (!lists[other].find(const_cast<QEMBase::QSlimEdge*>(e)))
                return ::testing::AssertionFailure() << "edge missing at " << other;
            mesh.getAdjacentFacesOfEdge(e->vertex1, e->vertex2, faces);
            if (faces.empty())
                return ::testing::AssertionFailure() << "no mesh edge " << e->vertex1 << "-" << e->vertex2;
        }
    return ::testing::AssertionSuccess();
}

struct ToolRun {
    std::unique_ptr<Facetta::PolySimplifier> tool = std::make_unique<Facetta::PolySimplifier>();
    std::unique_ptr<Facetta::ResultSimplificationI> result;
};

TEST(SimplifyTool, StatusesWithoutMeshModeOrReachableTarget) {
    {
        std::unique_ptr<Facetta::PolySimplifierI> tool(Facetta::createSimplifier());
        tool->setReductionRate(50);
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool->execute());
        EXPECT_EQ(r->getStatus(), -14);
    }
    auto mesh = build(simplifytest::torus(25, 20));
    {
        std::unique_ptr<Facetta::PolySimplifierI> tool(Facetta::createSimplifier());
        tool->setPolyHedron(mesh.get());
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool->execute());
        EXPECT_EQ(r->getStatus(), -14);
    }
    {
        std::unique_ptr<Facetta::PolySimplifierI> tool(Facetta::createSimplifier());
        tool->setPolyHedron(mesh.get());
        tool->setTargetFaceNumber(1001);
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool->execute());
        EXPECT_EQ(r->getStatus(), -1);
        Facetta::PolyHedronI* out = nullptr;
        EXPECT_FALSE(r->getPolyHedron(out));
        EXPECT_EQ(mesh->getNumberOfFaces(), 1000);
        EXPECT_EQ(mesh->getPointCloudI()->getNumberOfEffectivePoints(), 500);
    }
}

TEST(SimplifyTool, RateAndCountModesReachTheirTargetOnAClosedMesh) {
    struct Case {
        int mode;  // 1 count, 2 rate
        double value;
        int target;
    };
    const Case cases[] = {{2, 90, 100}, {2, 0, 1000}, {1, 400, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        auto mesh = build(simplifytest::torus(25, 20));
        cleanertest::TestSink sink;
        cleanertest::SinkScope scope(&sink);
        Facetta::PolySimplifier tool;
        tool.setPolyHedron(mesh.get());
        if (c.mode == 1)
            tool.setTargetFaceNumber(static_cast<int>(c.value));
        else
            tool.setReductionRate(c.value);
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
        ASSERT_EQ(r->getStatus(), 0);
        Facetta::PolyHedronI* out = nullptr;
        ASSERT_TRUE(r->getPolyHedron(out));
        EXPECT_EQ(out, mesh.get());
        const int faces = mesh->getNumberOfFaces();
        EXPECT_LE(faces, c.target);
        EXPECT_GE(faces, c.target - 2);
        EXPECT_NEAR(r->getReductionRate(), 100.0 * (1.0 - faces / 1000.0), 1e-9);
        EXPECT_TRUE(simplifytest::closedManifold(*mesh));
        EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
        EXPECT_TRUE(edgeListsAgree(tool, *mesh));
        EXPECT_EQ(mesh->getNumberOfIsolatedVertices(), 0);
        EXPECT_NEAR(totalQuadricArea(tool, *mesh), 3 * totalFaceArea(*build(simplifytest::torus(25, 20))), 1e-9);
        ASSERT_FALSE(sink.reports.empty());
        EXPECT_EQ(sink.reports.back(), 100);
    }
}

TEST(SimplifyTool, PassCountAndStallEndTheRun) {
    // Only the inner edges of a strip are candidates, and each joins two
    // boundary vertices (frozen): every edge is deferred, a pass ends after a
    // tenth of the heap, and a second pass without progress stalls.
    struct Case {
        int maxPass;
        int passEnds;
    };
    for (const Case c : {Case{0, 1}, Case{1, 2}, Case{5, 2}}) {
        auto mesh = FacettaMeshTest::makeStrip(20);
        std::set<Facetta::PolyEdgeS> inner;
        mesh->getInteriorEdges(inner);
        Numerix::LogCapture capture(nullptr, 4);
        Facetta::PolySimplifier tool;
        tool.setPolyHedron(mesh.get());
        tool.setTargetEdges(std::unordered_set<Facetta::PolyEdgeS>(inner.begin(), inner.end()));
        tool.setMaxPassCount(c.maxPass);
        tool.setReductionRate(50);
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
        EXPECT_EQ(r->getStatus(), 1);
        int ends = 0;
        for (const std::wstring& t : capture.texts())
            if (t.find(L"loops. heap size:") != std::wstring::npos) ++ends;
        EXPECT_EQ(ends, c.passEnds) << c.maxPass;
        EXPECT_EQ(mesh->getNumberOfFaces(), 40);
        EXPECT_EQ(tool.heap().length, 39);
    }
}

TEST(SimplifyTool, StopRequestBeforeSetUp) {
    {
        auto mesh = build(simplifytest::torus(25, 20));
        cleanertest::TestSink sink;
        sink.stop = true;
        cleanertest::SinkScope scope(&sink);
        Facetta::PolySimplifier tool;
        tool.setPolyHedron(mesh.get());
        tool.setReductionRate(50);
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
        EXPECT_EQ(r->getStatus(), 256);
    }
}

// A mesh whose edge collapse refuses every third call without changing anything.
class RefusingMesh final : public Facetta::PolyHedron {
public:
    using Facetta::PolyHedron::PolyHedron;
    int collapseTriangleEdge(std::int32_t kept, std::int32_t removed, std::vector<std::int32_t>& modified,
                             std::vector<std::int32_t>& removedFaces, bool topology, bool geometry,
                             double area) override {
        if (++calls % 3 == 0) {
            ++refused;
            return -9;
        }
        return Facetta::PolyHedron::collapseTriangleEdge(kept, removed, modified, removedFaces, topology, geometry,
                                                         area);
    }
    int calls = 0;
    int refused = 0;
};

TEST(SimplifyTool, RefusedMeshCollapseKeepsMeshQuadricsAndEdgesInStep) {
    auto soup = simplifytest::torus(25, 20);
    const double area = 3 * totalFaceArea(*build(soup));
    RefusingMesh mesh(soup.points, soup.faces);
    Facetta::PolySimplifier tool;
    tool.setPolyHedron(&mesh);
    tool.setReductionRate(60);
    std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
    EXPECT_EQ(r->getStatus(), 0);
    EXPECT_GT(mesh.refused, 0);
    EXPECT_LE(mesh.getNumberOfFaces(), 400);
    EXPECT_TRUE(simplifytest::closedManifold(mesh));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(mesh));
    EXPECT_TRUE(edgeListsAgree(tool, mesh));
    EXPECT_NEAR(totalQuadricArea(tool, mesh), area, 1e-9);
}

TEST(SimplifyTool, ToleranceModeAndRegionTolerances) {
    {
        auto mesh = build(simplifytest::torus(25, 20));
        Facetta::PolySimplifier tool;
        tool.setPolyHedron(mesh.get());
        tool.setTolerance(0.02);
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
        EXPECT_EQ(r->getStatus(), 0);
        EXPECT_LT(mesh->getNumberOfFaces(), 1000);
        EXPECT_TRUE(simplifytest::closedManifold(*mesh));
    }
    {
        // A face-count floor the tolerance does not let the run reach.
        auto mesh = build(simplifytest::torus(25, 20));
        Facetta::PolySimplifier tool;
        tool.setPolyHedron(mesh.get());
        tool.setTargetFaceNumber(10);
        tool.setTolerance(0.001);
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
        EXPECT_EQ(r->getStatus(), 1);
        EXPECT_GT(mesh->getNumberOfFaces(), 10);
    }
    {
        // Vertices with a negative tolerance are outside the region: they
        // stay where they are.
        auto soup = simplifytest::torus(25, 20);
        auto mesh = build(soup);
        std::vector<double> tolerances(soup.points.size(), 0.05);
        for (std::size_t v = 0; v < soup.points.size(); ++v)
            if (soup.points[v][0] > 0.0) tolerances[v] = -1.0;
        Facetta::PolySimplifier tool;
        tool.setPolyHedron(mesh.get());
        tool.setTolerances(tolerances);
        std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
        EXPECT_EQ(r->getStatus(), 0);
        EXPECT_LT(mesh->getNumberOfFaces(), 1000);
        for (std::size_t v = 0; v < soup.points.size(); ++v) {
            if (tolerances[v] >= 0.0) continue;
            Numerix::PointT<double, 3> p;
            ASSERT_EQ(mesh->getCoordinatesOfPoint(static_cast<std::int32_t>(v), p), 0) << v;
            EXPECT_EQ(p[0], soup.points[v][0]);
            EXPECT_EQ(p[2], soup.points[v][2]);
        }
        EXPECT_TRUE(simplifytest::closedManifold(*mesh));
    }
}

TEST(SimplifyTool, FeatureVerticesAndTheirWeight) {
    auto box = build(simplifytest::box(4));
    Facetta::PolySimplifier tool;
    tool.setPolyHedron(box.get());
    std::vector<Numerix::PointT<double, 3>> features;
    tool.getFeatures(features);
    EXPECT_EQ(features.size(), 8u + 12u * 3u);  // corners and the inner vertices of the edges
    for (const auto& p : features) {
        int extremes = 0;
        const double size[3] = {2.0, 1.0, 0.5};
        for (int k = 0; k < 3; ++k) extremes += (p[k] == 0.0 || p[k] == size[k]) ? 1 : 0;
        EXPECT_GE(extremes, 2);
    }
    auto torus = build(simplifytest::torus(40, 30));
    Facetta::PolySimplifier smooth;
    smooth.setPolyHedron(torus.get());
    smooth.getFeatures(features);
    EXPECT_TRUE(features.empty());

    // Level 2: a feature vertex (ring 0) weighs 100 times its plain quadric.
    Facetta::PolySimplifier plain, weighted;
    auto a = build(simplifytest::box(4)), b = build(simplifytest::box(4));
    plain.setPolyHedron(a.get());
    weighted.setPolyHedron(b.get());
    weighted.setFeatureWeightLevel(2);
    ASSERT_EQ(plain.initializeQEM(), 0);
    ASSERT_EQ(weighted.initializeQEM(), 0);
    EXPECT_NEAR(weighted.quadrics()[0].aa, 100.0 * plain.quadrics()[0].aa, 1e-9);
    EXPECT_NEAR(weighted.quadrics()[0].dd, 100.0 * plain.quadrics()[0].dd, 1e-9);
    EXPECT_EQ(weighted.quadrics()[0].area(), plain.quadrics()[0].area());
    EXPECT_FALSE(plain.hasBoundary());
}

TEST(SimplifyTool, SphereCollectionAndMaxDistance) {
    auto grid = FacettaMeshTest::makeMesh({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
                                          {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}});
    Facetta::PolySimplifier tool;
    tool.setPolyHedron(grid.get());
    std::vector<std::int32_t> ids{-5};
    tool.collectVertciesInSphere(2.2, {}, ids);
    EXPECT_EQ(ids, std::vector<std::int32_t>{-5});
    ids.clear();
    tool.collectVertciesInSphere(2.2, {{0, 0, 0}, {0, 0, 0}}, ids);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 0, 1, 1, 3, 3}));

    auto lifted = FacettaMeshTest::makeMesh({{0, 0, 0.3}, {1, 0, 0.3}, {2, 0, 0.3}, {0, 1, 0.3}, {1, 1, 0.3},
                                             {2, 1, 0.3}},
                                            {{0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}});
    EXPECT_EQ(tool.getMaxDistance(*grid, *grid, 1.0), 0.0);
    EXPECT_NEAR(tool.getMaxDistance(*lifted, *grid, 1.0), 0.3, 1e-12);
    EXPECT_EQ(tool.getMaxDistance(*lifted, *grid, 0.1), 0.0);
}

TEST(SimplifyTool, MaterialBorderStaysWithinTheTolerance) {
    // A 12 x 12 grid, material 1 left of x = 6 and 2 right of it, gently
    // bent so that the quadrics do not see the border.
    std::vector<Numerix::PointT<double, 3>> points;
    for (int j = 0; j <= 12; ++j)
        for (int i = 0; i <= 12; ++i) points.emplace_back(i, j, 0.01 * ((i - 6) * (i - 6) + (j - 6) * (j - 6)));
    std::vector<std::vector<std::int32_t>> faces;
    auto at = [](int i, int j) { return static_cast<std::int32_t>(j * 13 + i); };
    for (int j = 0; j < 12; ++j)
        for (int i = 0; i < 12; ++i) {
            faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    auto mesh = FacettaMeshTest::makeMesh(points, faces);
    ASSERT_EQ(mesh->enableAttribute(Facetta::eFaceAttrMaterial), 0);
    for (std::int32_t f = -1; mesh->getNextFace(f) == 0;) {
        Numerix::PointT<double, 3> g;
        mesh->getGravityPointOfFace(f, g);
        Facetta::FaceAttributeU value{};
        value.iValue = g[0] < 6.0 ? 1 : 2;
        mesh->setAttribute(f, Facetta::eFaceAttrMaterial, value, true);
    }
    Facetta::PolySimplifier tool;
    tool.setPolyHedron(mesh.get());
    tool.setTargetFaceNumber(100);
    std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
    EXPECT_GE(r->getStatus(), 0);
    EXPECT_LT(mesh->getNumberOfFaces(), 288);
    // Every vertex between the two materials stays on the border line.
    std::set<Facetta::PolyEdgeS> inner;
    mesh->getInteriorEdges(inner);
    std::vector<std::int32_t> edgeFaces;
    int borderEdges = 0;
    for (const Facetta::PolyEdgeS& e : inner) {
        mesh->getAdjacentFacesOfEdge(e, edgeFaces);
        Facetta::FaceAttributeU a{}, b{};
        mesh->getAttribute(edgeFaces[0], Facetta::eFaceAttrMaterial, a, true);
        mesh->getAttribute(edgeFaces[1], Facetta::eFaceAttrMaterial, b, true);
        if (a.iValue == b.iValue) continue;
        ++borderEdges;
        for (int k = 0; k < 2; ++k) {
            Numerix::PointT<double, 3> p;
            mesh->getCoordinatesOfPoint(e[k], p);
            EXPECT_NEAR(p[0], 6.0, 0.01);
        }
    }
    EXPECT_GT(borderEdges, 0);
}

TEST(SimplifyTool, UVSeamIsKeptAndUVsFollowTheCollapses) {
    auto mesh = FacettaUVTest::makeUVGrid(8, 8, 4);
    ASSERT_TRUE(mesh);
    for (std::int32_t v = 0; v < 81; ++v) {  // a gentle bowl, so that the costs differ
        Numerix::PointT<double, 3> p;
        mesh->getCoordinatesOfPoint(v, p);
        p[2] = 0.01 * ((p[0] - 4) * (p[0] - 4) + (p[1] - 4) * (p[1] - 4));
        mesh->getPointCloudI()->setCoordinatesOfPoint(v, p, true);
    }
    std::unordered_set<Facetta::PolyEdgeS> seams;
    ASSERT_EQ(mesh->getUVSeamEdges(seams), 0);
    ASSERT_FALSE(seams.empty());
    Facetta::PolySimplifier tool;
    tool.setPolyHedron(mesh.get());
    tool.setUVSeamEdges(seams);
    tool.setTargetFaceNumber(64);
    std::unique_ptr<Facetta::ResultSimplificationI> r(tool.execute());
    EXPECT_GE(r->getStatus(), 0);
    EXPECT_LT(mesh->getNumberOfFaces(), 128);
    EXPECT_TRUE(FacettaUVTest::uvSideIsConsistent(*mesh));
    // The seam's inner vertices stay on the seam line.
    std::unordered_set<Facetta::PolyEdgeS> after;
    mesh->getUVSeamEdges(after);
    std::vector<std::int32_t> edgeFaces;
    int inner = 0;
    for (const Facetta::PolyEdgeS& e : after) {
        mesh->getAdjacentFacesOfEdge(e, edgeFaces);
        if (edgeFaces.size() != 2) continue;  // the mesh border is no seam
        ++inner;
        for (int k = 0; k < 2; ++k) {
            Numerix::PointT<double, 3> p;
            mesh->getCoordinatesOfPoint(e[k], p);
            EXPECT_NEAR(p[0], 4.0, 1e-9);
        }
    }
    EXPECT_GT(inner, 0);
}

// ---- direct simplification

TEST(SimplifyByQEM, RateFiftyOnAThousandFacesWithItsProgressSteps) {
    auto mesh = build(simplifytest::torus(25, 20));
    FacettaTestSinks::ProgressLog sink;
    cleanertest::SinkScope scope(&sink);
    EXPECT_EQ(Facetta::PolyHedronOperator::simplifyByQEM(*mesh, 50), 0);
    EXPECT_LE(mesh->getNumberOfFaces(), 500);
    EXPECT_GE(mesh->getNumberOfFaces(), 498);
    EXPECT_TRUE(simplifytest::closedManifold(*mesh));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(*mesh));
    // Thresholds 950, 903, 858, 816, 776, 738, 702, 667, 634.
    EXPECT_EQ(sink.reports, (std::vector<int>{20, 30, 40, 50, 55, 60, 65, 70, 75, 90, 100}));

    auto same = build(simplifytest::torus(25, 20));
    FacettaTestSinks::ProgressLog idle;
    cleanertest::SinkScope again(&idle);
    EXPECT_EQ(Facetta::PolyHedronOperator::simplifyByQEM(*same, 0), 0);
    EXPECT_EQ(same->getNumberOfFaces(), 1000);
    EXPECT_EQ(idle.reports, (std::vector<int>{20, 100}));
}

TEST(SimplifyByQEM, SurvivesRefusedCollapses) {
    auto soup = simplifytest::torus(25, 20);
    RefusingMesh mesh(soup.points, soup.faces);
    EXPECT_EQ(Facetta::PolyHedronOperator::simplifyByQEM(mesh, 60), 0);
    EXPECT_GT(mesh.refused, 0);
    EXPECT_LE(mesh.getNumberOfFaces(), 400);
    EXPECT_TRUE(simplifytest::closedManifold(mesh));
    EXPECT_TRUE(FacettaMeshTest::storageIsConsistent(mesh));
}

} // namespace
