// The split-plane tracer, and the composite tracers over it, the plane
// tracer and the box tracer.

#include "BVHTestMeshes.h"
#include "TracerHits.h"

#include <facetta/BVHBoxTracerI.h>
#include <facetta/BVHCompositePointTracerI.h>
#include <facetta/BVHCompositeTracerI.h>
#include <facetta/BVHFaceI.h>
#include <facetta/BVHFactory.h>
#include <facetta/BVHPlaneTracerI.h>
#include <facetta/BVHPointI.h>
#include <facetta/BVHSplitPlaneTracerI.h>
#include <facetta/PointCloudI.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace Facetta;
using bvhtest::MeshData;
using bvhtest::Point3;
using Box = Numerix::AABBT<double, 3>;
using bvhtest::Hits;
using bvhtest::sortedHits;

std::vector<std::int32_t> idsOf(const Hits& hits) {
    std::vector<std::int32_t> ids;
    for (const auto& h : hits) ids.push_back(h.first);
    return ids;
}

// One face per case, apart along x; the selected side is z >= 0.
MeshData splitCases() {
    MeshData m;
    auto face = [&](std::vector<Point3> corners) {
        const int base = static_cast<int>(m.points.size());
        const double x = 5.0 * static_cast<double>(m.faces.size());
        for (const Point3& p : corners) m.points.push_back(p + Point3(x, 0, 0));
        PolygonFaceS f;
        for (int k = 0; k < 4; ++k) f.mVtxId[k] = base + std::min(k, static_cast<int>(corners.size()) - 1);
        m.faces.push_back(f);
    };
    face({{0, 0, 0}, {1, 0, -1}, {0, 1, -1}});             // 0: one vertex in the plane, others discarded
    face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});               // 1: in the plane
    face({{0, 0, 1}, {1, 0, 2}, {0, 1, 1}});               // 2: above
    face({{0, 0, -1}, {1, 0, -2}, {0, 1, -1}});            // 3: below
    face({{0, 0, -1}, {1, 0, -1}, {1, 1, -1}, {0, 1, 1}}); // 4: quadrangle, only its fourth corner selected
    face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, -1}});   // 5: quadrangle, its fourth corner discarded
    face({{0, 0, 1}, {1, 0, 1}, {0, 1, -1}});              // 6: across
    return m;
}

TEST(SplitPlaneTracer, SelectedSideFacesPointsAndNodes) {
    const MeshData data = splitCases();
    auto mesh = data.build();
    std::unique_ptr<BVHFaceI> faces(BVHFactory::createBVHFace(mesh.get()));
    std::unique_ptr<BVHPointI> points(BVHFactory::createBVHPoint(mesh->getPointCloudI()));
    ASSERT_EQ(faces->create(1, 2147483647, 1), 0);
    ASSERT_EQ(points->create(2, 2147483647, 1), 0);
    std::unique_ptr<BVHSplitPlaneTracerI> tracer(BVHFactory::createBVHSplitPlaneTracer());
    ASSERT_TRUE(tracer);
    EXPECT_EQ(faces->search(tracer.get(), nullptr), -9);
    EXPECT_EQ(points->search(tracer.get()), -9);

    std::vector<VolumeResultS> hits;
    tracer->setResultContainer(&hits);
    // The default plane is z = 0 facing up; a longer normal changes nothing.
    const Hits expected{{0, 1}, {1, 0}, {2, 0}, {5, 0}, {6, 1}};
    ASSERT_EQ(faces->search(tracer.get(), nullptr), 0);
    EXPECT_EQ(sortedHits(hits), expected);
    ASSERT_TRUE(tracer->setPlane(Point3(0, 0, 40), Point3(3, 3, 0)));
    hits.clear();
    ASSERT_EQ(faces->search(tracer.get(), nullptr), 0);
    EXPECT_EQ(sortedHits(hits), expected);

    hits.clear();
    ASSERT_EQ(points->search(tracer.get()), 0);
    std::vector<std::int32_t> want;
    for (std::size_t i = 0; i < data.points.size(); ++i)
        if (data.points[i][2] >= 0.0) want.push_back(static_cast<std::int32_t>(i));
    EXPECT_EQ(idsOf(sortedHits(hits)), want);

    struct BoxCase {
        Box box;
        int expected;
    };
    const BoxCase boxes[] = {
        {Box(Point3(0, 0, 1e-12), Point3(1, 1, 2)), 2},  // wholly selected: taken whole
        {Box(Point3(0, 0, -2), Point3(1, 1, -1e-12)), 0},
        {Box(Point3(0, 0, -1), Point3(1, 1, 1)), 1},
        {Box(Point3(0, 0, 0), Point3(1, 1, 1)), 1},      // resting on the plane
    };
    for (const BoxCase& b : boxes) EXPECT_EQ(tracer->checkBox(b.box), b.expected) << b.box.getMin()[2];

    BVHCompositableFaceTracerI* faceSide = tracer.get();
    std::vector<bool> passed;
    ASSERT_EQ(faceSide->setTarget(mesh.get(), mesh->getPointCloudI()), 0);
    faceSide->judge({3, 4, 5, 0, 12345, 1}, passed);  // a failed read leaves the rest false
    EXPECT_EQ(passed, (std::vector<bool>{false, false, true, true, false, false}));

    // A zero normal selects everything.
    ASSERT_TRUE(tracer->setPlane(Point3(0, 0, 0), Point3(0, 0, 0)));
    EXPECT_EQ(tracer->checkBox(boxes[1].box), 1);
    hits.clear();
    ASSERT_EQ(faces->search(tracer.get(), nullptr), 0);
    EXPECT_EQ(sortedHits(hits), (Hits{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}));
}

// A member that takes or rejects whole nodes and counts its calls.
class Spy final : public BVHCompositableFaceTracerI {
public:
    Spy(int box, int target) : m_box(box), m_target(target) {}
    int checkBox(const Box&) override { return m_box; }
    int chooseOrder(const Box&, bool, const Box&, bool) override { return 0; }
    int initTrace(PolyHedronI*, PointCloudI*, std::int32_t) override { return 0; }
    int traceAll(const std::vector<std::int32_t>&) override { return 0; }
    int traceItems(const std::vector<std::int32_t>&, void*) override { return 0; }
    int setTarget(PolyHedronI*, PointCloudI*) override {
        ++targets;
        return m_target;
    }
    void judge(const std::vector<std::int32_t>& ids, std::vector<bool>& passed) override {
        ++judged;
        passed.assign(ids.size(), true);
    }
    int targets = 0, judged = 0;

private:
    int m_box, m_target;
};

struct Scene {
    MeshData data = bvhtest::bumpySphere(12, 16, 4u);
    std::unique_ptr<PolyHedronI> mesh = data.build();
    std::unique_ptr<BVHFaceI> tree{BVHFactory::createBVHFace(mesh.get())};
    Scene() { EXPECT_EQ(tree->create(4, 2147483647, 1), 0); }

    Hits run(BVHFaceTracerI* tracer, std::vector<VolumeResultS>& results, int status = 0) {
        results.clear();
        EXPECT_EQ(tree->search(tracer, nullptr), status);
        return sortedHits(results);
    }
};

TEST(CompositeTracer, ReportsWhatEveryMemberAccepts) {
    Scene scene;
    std::unique_ptr<BVHBoxTracerI> box(BVHFactory::createBVHBoxTracer());
    std::unique_ptr<BVHSplitPlaneTracerI> split(BVHFactory::createBVHSplitPlaneTracer());
    std::unique_ptr<BVHPlaneTracerI> plane(BVHFactory::createBVHPlaneTracer());
    std::vector<VolumeResultS> own;
    box->setResultContainer(&own);
    split->setResultContainer(&own);
    plane->setResultContainer(&own);
    ASSERT_TRUE(box->setBox(Box(Point3(-0.3, -0.6, -1.2), Point3(1.2, 0.5, 0.4))));
    ASSERT_TRUE(split->setPlane(Point3(0.3, 1, 0.2), Point3(0, 0.1, 0)));
    const double normal[3] = {1, -0.2, 0.1}, origin[3] = {0.4, 0, 0};
    ASSERT_TRUE(plane->setPlane(normal, origin));
    const Hits boxAlone = scene.run(box.get(), own), splitAlone = scene.run(split.get(), own),
               planeAlone = scene.run(plane.get(), own);

    auto both = [](const Hits& a, const Hits& b) {
        std::vector<std::int32_t> out;
        const auto x = idsOf(a), y = idsOf(b);
        std::set_intersection(x.begin(), x.end(), y.begin(), y.end(), std::back_inserter(out));
        return out;
    };
    struct Case {
        const char* name;
        std::vector<BVHCompositableFaceTracerI*> members;
        std::vector<std::int32_t> expected;
    };
    const std::vector<std::int32_t> boxAndSplit = both(boxAlone, splitAlone);
    const Case cases[] = {
        {"box and split plane", {box.get(), split.get()}, boxAndSplit},
        {"split plane and box", {split.get(), box.get()}, boxAndSplit},
        {"box twice and split plane", {box.get(), split.get(), box.get()}, boxAndSplit},
        {"box and plane", {box.get(), plane.get()}, both(boxAlone, planeAlone)},
        {"box alone", {box.get()}, idsOf(boxAlone)},
        {"none", {}, {}},
    };
    std::vector<VolumeResultS> found;
    for (const Case& c : cases) {
        std::unique_ptr<BVHCompositeTracerI> composite(BVHFactory::createBVHCompositeTracer());
        ASSERT_TRUE(composite);
        for (auto* m : c.members) ASSERT_TRUE(composite->addFaceTracer(m));
        EXPECT_EQ(scene.run(composite.get(), found, -9), Hits{}) << c.name;
        composite->setResultContainer(&found);
        const Hits hits = scene.run(composite.get(), found);
        EXPECT_EQ(idsOf(hits), c.expected) << c.name;
        for (const auto& h : hits) EXPECT_EQ(h.second, 0) << c.name;
    }
    // The cases mean something: members alone report crossing faces.
    EXPECT_GT(boxAndSplit.size(), 10u);
    EXPECT_TRUE(std::any_of(boxAlone.begin(), boxAlone.end(), [](const auto& h) { return h.second == 1; }));
    EXPECT_GT(both(boxAlone, planeAlone).size(), 3u);
    std::unique_ptr<BVHCompositeTracerI> composite(BVHFactory::createBVHCompositeTracer());
    EXPECT_FALSE(composite->addFaceTracer(nullptr));
    EXPECT_FALSE(composite->addPointTracer(nullptr));
}

TEST(CompositeTracer, WholeNodesMemberFailuresAndFailedReads) {
    Scene scene;
    std::vector<VolumeResultS> found;
    const std::int32_t faces = scene.mesh->getNumberOfFaces();

    // Members taking every node whole: every face, and no judge call.
    Spy a(2, 0), b(2, 0);
    std::unique_ptr<BVHCompositeTracerI> composite(BVHFactory::createBVHCompositeTracer());
    composite->addFaceTracer(&a);
    composite->addFaceTracer(&b);
    EXPECT_EQ(scene.run(composite.get(), found, -9).size(), 0u);
    EXPECT_EQ(a.targets, 0);  // refused before any member is touched
    composite->setResultContainer(&found);
    EXPECT_EQ(static_cast<std::int32_t>(scene.run(composite.get(), found).size()), faces);
    EXPECT_EQ(a.judged + b.judged, 0);

    // One member that must look at the items: all are judged by both.
    Spy c(1, 0);
    composite->addFaceTracer(&c);
    EXPECT_EQ(static_cast<std::int32_t>(scene.run(composite.get(), found).size()), faces);
    EXPECT_GT(a.judged, 0);
    EXPECT_EQ(a.judged, c.judged);

    // A member whose sources cannot serve it ends the search at once.
    Spy broken(1, -21), after(1, 0);
    std::unique_ptr<BVHCompositeTracerI> failing(BVHFactory::createBVHCompositeTracer());
    failing->setResultContainer(&found);
    failing->addFaceTracer(&broken);
    failing->addFaceTracer(&after);
    EXPECT_EQ(scene.run(failing.get(), found, -21).size(), 0u);
    EXPECT_EQ(after.targets, 0);

    // A face that cannot be read ends the leaf with the read's status, even
    // though the members only leave their flags false.
    std::unique_ptr<BVHSplitPlaneTracerI> split(BVHFactory::createBVHSplitPlaneTracer());
    std::unique_ptr<BVHCompositeTracerI> checked(BVHFactory::createBVHCompositeTracer());
    checked->addFaceTracer(split.get());
    checked->setResultContainer(&found);
    found.assign(1, VolumeResultS{77, 1});
    ASSERT_EQ(checked->initTrace(scene.mesh.get(), scene.mesh->getPointCloudI(), 0), 0);
    EXPECT_NE(checked->traceItems({0, 1, 12345}, nullptr), 0);
    ASSERT_EQ(found.size(), 1u);  // records of earlier leaves stay
    EXPECT_EQ(checked->traceItems({0, 1}, nullptr), 0);
    EXPECT_EQ(found.size(), 3u);
}

// Hands a point search to the face composite's point operations.
class PointRelay final : public BVHPointTracerI {
public:
    explicit PointRelay(BVHCompositeTracerI& inner) : m_inner(inner) {}
    int checkBox(const Box& box) override { return m_inner.checkBox(box); }
    int chooseOrder(const Box& a, bool x, const Box& b, bool y) override { return m_inner.chooseOrder(a, x, b, y); }
    int initTrace(PointCloudI* cloud, std::int32_t seed) override { return m_inner.initPointTrace(cloud, seed); }
    int traceAll(const std::vector<std::int32_t>& ids) override { return m_inner.tracePointAll(ids); }
    int traceItems(const std::vector<std::int32_t>& ids) override { return m_inner.tracePointItems(ids); }

private:
    BVHCompositeTracerI& m_inner;
};

TEST(CompositePointTracer, PointsEveryMemberAccepts) {
    const MeshData data = bvhtest::bumpySphere(20, 30, 12u);
    auto mesh = data.build();
    std::unique_ptr<BVHPointI> tree(BVHFactory::createBVHPoint(mesh->getPointCloudI()));
    ASSERT_EQ(tree->create(6, 2147483647, 1), 0);
    std::unique_ptr<BVHBoxTracerI> box(BVHFactory::createBVHBoxTracer());
    std::unique_ptr<BVHSplitPlaneTracerI> split(BVHFactory::createBVHSplitPlaneTracer());
    std::unique_ptr<BVHSplitPlaneTracerI> other(BVHFactory::createBVHSplitPlaneTracer());
    const Box region(Point3(-0.8, -0.9, -1.2), Point3(0.7, 1.2, 1.2));
    ASSERT_TRUE(box->setBox(region));
    ASSERT_TRUE(split->setPlane(Point3(1, 1, 0), Point3(-0.2, 0, 0)));
    ASSERT_TRUE(other->setPlane(Point3(0, -1, 1), Point3(0, 0, 0)));
    auto accepted = [&](std::size_t i, bool useOther) {
        const Point3& p = data.points[i];
        return region.contains(p) && (p[0] + 0.2) + p[1] >= 0 && (!useOther || p[2] - p[1] >= 0);
    };

    std::unique_ptr<BVHCompositePointTracerI> composite(BVHFactory::createBVHCompositePointTracer());
    ASSERT_TRUE(composite);
    std::vector<VolumeResultS> found;
    EXPECT_EQ(tree->search(composite.get()), -9);
    composite->setResultContainer(&found);
    EXPECT_EQ(tree->search(composite.get()), 0);
    EXPECT_TRUE(found.empty());
    EXPECT_FALSE(composite->addTracer(nullptr));
    composite->addTracer(box.get());
    composite->addTracer(split.get());

    std::unique_ptr<BVHCompositeTracerI> faceComposite(BVHFactory::createBVHCompositeTracer());
    faceComposite->addPointTracer(split.get());
    faceComposite->addPointTracer(box.get());
    faceComposite->addPointTracer(other.get());
    faceComposite->setResultContainer(&found);
    PointRelay relay(*faceComposite);

    for (int round = 0; round < 2; ++round) {
        found.clear();
        ASSERT_EQ(round == 0 ? tree->search(composite.get()) : tree->search(&relay), 0);
        std::vector<std::int32_t> want;
        for (std::size_t i = 0; i < data.points.size(); ++i)
            if (accepted(i, round == 1)) want.push_back(static_cast<std::int32_t>(i));
        const Hits hits = sortedHits(found);
        EXPECT_EQ(idsOf(hits), want) << round;
        EXPECT_GT(want.size(), 20u);
        EXPECT_LT(want.size(), data.points.size() / 2);
        for (const auto& h : hits) EXPECT_EQ(h.second, 0);
    }
}

} // namespace
