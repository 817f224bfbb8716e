// The object tree over faces, tessellated surfaces and edges: what update
// gathers, its refusals and the trace frame.
#include <gtest/gtest.h>

#include <memory>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplBVHObjectI.h>
#include <arbex/TplShellI.h>
#include <arbex/TplTSurfaceI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <numerix/LogCapture.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;
using Box2 = Numerix::AABBT<double, 2>;
using Box3 = Numerix::AABBT<double, 3>;

namespace {

constexpr double kHuge = 1.7976931348623157e308;

// Records the calls the object makes of a tracer.
class CallRecorder final : public TplBVHObjectTracerI {
public:
    int begins = 0, ends = 0, triangleLeaves = 0, segmentLeaves = 0;
    std::size_t triangles = 0, segments = 0;
    int beginAnswer = 0, endAnswer = 0;

    int checkBox(const Box3&) override { return 1; }
    int chooseOrder(const Box3&, bool, const Box3&, bool) override { return 0; }
    int setPolygonAccessor(const Numerix::PolygonAccessorIT<int, 3>*, const Numerix::PointAccessorIT<double, 3>*,
                           std::int32_t) override {
        return -101;
    }
    int setPolygons(const std::vector<Numerix::PolygonT<int, 3>>*, const std::vector<Numerix::PointT<double, 3>>*,
                    std::int32_t) override {
        return 0;
    }
    int setSegments(const std::vector<Numerix::SegmentIndexPair>*,
                    const std::vector<Numerix::PointT<double, 3>>*) override {
        return 0;
    }
    int traceAll(const std::vector<std::int32_t>&) override { return -50; }
    int traceItems(const std::vector<std::int32_t>& ids, void*) override {
        ++triangleLeaves;
        triangles += ids.size();
        return 0;
    }
    int traceItems(const std::vector<std::int32_t>& ids) override {
        ++segmentLeaves;
        segments += ids.size();
        return 0;
    }
    int beginTrace(double, const TplBVHTrianglesS&, const TplBVHSegmentsS&, const TplBVHTriangleTree*,
                   const TplBVHSegmentTree*, TopologicalManagerI&) override {
        ++begins;
        return beginAnswer;
    }
    int endTrace(double, const TplBVHTrianglesS&, const TplBVHSegmentsS&, const TplBVHTriangleTree*,
                 const TplBVHSegmentTree*, TopologicalManagerI&) override {
        ++ends;
        return endAnswer;
    }
};

int countContaining(const Numerix::LogCapture& capture, const std::wstring& part) {
    int n = 0;
    for (const auto& text : capture.texts())
        if (text.find(part) != std::wstring::npos) ++n;
    return n;
}

std::unique_ptr<TplBVHObjectI> makeObject(TopologicalManagerI& m) {
    return std::unique_ptr<TplBVHObjectI>(TplBVHFactory::createBVHObject(m));
}

TplEdgeI* spaceSegment(TopologicalManagerI& m, const P3& a, const P3& b) {
    return TopologicalFactory::createTplEdge(m, 3, &a[0], &b[0], eCellIsolatedEdge, true);
}

} // namespace

TEST(TplBVHObject, EmptySetAndCallOrder) {
    auto m = makeManager();
    auto object = makeObject(*m);
    ASSERT_TRUE(object);
    CallRecorder recorder;
    Box3 box;
    EXPECT_TRUE(object->needsUpdate());
    EXPECT_EQ(object->trace(recorder), eTplNotSetUp);
    EXPECT_EQ(object->getBoundingBox(box), eTplNotSetUp);
    EXPECT_EQ(recorder.begins, 0);

    ASSERT_EQ(object->update(), eTplSuccess);
    EXPECT_FALSE(object->needsUpdate());
    ASSERT_EQ(object->getBoundingBox(box), eTplSuccess);
    EXPECT_EQ(box.getMin()[0], kHuge);
    EXPECT_EQ(box.getMax()[2], -kHuge);
    TplBVHTreesS trees;
    object->getTrees(trees);
    EXPECT_EQ(trees.triangleTree, nullptr);
    EXPECT_EQ(trees.segmentData, nullptr);
    // Only the frame runs; the end's answer is the trace's.
    recorder.endAnswer = 3;
    EXPECT_EQ(object->trace(recorder), 3);
    EXPECT_EQ(recorder.begins, 1);
    EXPECT_EQ(recorder.ends, 1);
    EXPECT_EQ(recorder.triangleLeaves + recorder.segmentLeaves, 0);
    // A failing begin stops the trace.
    recorder.beginAnswer = -50;
    EXPECT_EQ(object->trace(recorder), eTplOtherFailure);
    EXPECT_EQ(recorder.ends, 1);
}

// Faces enter with their cached mesh; a face that cannot give one (no
// loops) is skipped with its log line and the update still succeeds.
TEST(TplBVHObject, FaceAndEdgeTogether) {
    auto m = makeManager(0.01);
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {2, 1}), eFaceSideTop);
    TplEdgeI* edge = spaceSegment(*m, P3(0, 0, 3), P3(4, 0, 3));
    TplFaceI* loopless = TopologicalFactory::createTplFace(*m);
    const double below[3] = {0, 0, -2}, up[3] = {0, 0, 1}, along[3] = {1, 0, 0};
    TplSurfaceI* lowPlane =
        TopologicalFactory::createTplSurface(*m, Vectora::GeometricFactory::createGeoPlane(below, up, along));
    ASSERT_TRUE(face && edge && loopless && lowPlane);
    ASSERT_GE(loopless->setSurfaceReference(*lowPlane, eFaceSideTop, false, true), 0);
    ASSERT_NE(face->referTessellatedFace(0.01).lock(), nullptr);
    auto object = makeObject(*m);
    EXPECT_TRUE(object->add(static_cast<const TplCellI&>(*face)));
    EXPECT_TRUE(object->add(static_cast<const TplCellI&>(*edge)));
    EXPECT_TRUE(object->add(static_cast<const TplCellI&>(*loopless)));
    Numerix::LogCapture capture("Arbex::TplBVHObject::update", 0);
    ASSERT_EQ(object->update(), eTplSuccess);
    EXPECT_EQ(capture.texts().back(), L"--- end Arbex::TplBVHObject::update ---");
    EXPECT_TRUE(capture.contains(L"return status: 0"));
    EXPECT_EQ(countContaining(capture, L"referTessellatedFace() was failed. face tplid:"), 1);

    TplBVHTreesS trees;
    object->getTrees(trees);
    ASSERT_TRUE(trees.segmentTree);
    Box3 box;
    ASSERT_EQ(object->getBoundingBox(box), eTplSuccess);
    const double x = m->getCoarseTolerance();
    EXPECT_NEAR(box.getMin()[0], -x, 1e-12);
    EXPECT_NEAR(box.getMax()[0], 4 + x, 1e-12);
    EXPECT_NEAR(box.getMax()[2], 3 + x, 1e-12);
    // The skipped face adds nothing to the box: it starts at the meshed face.
    EXPECT_NEAR(box.getMin()[2], -x, 1e-12);
    ASSERT_TRUE(trees.triangleTree);
    const TplBVHTrianglesS& t = *trees.triangleData;
    EXPECT_EQ(t.kinds.size(), t.triangles.size());
    EXPECT_EQ(t.uvPoints.size(), t.points.size());
    ASSERT_EQ(t.faceRecords.size(), 1u);
    EXPECT_EQ(t.faceRecords[0].faceId, face->getId());
    EXPECT_EQ(t.faceRecords[0].uvEdges.size(), 4u);
    const TplBVHSegmentsS& s = *trees.segmentData;
    ASSERT_EQ(s.edgeRecords.size(), 1u);
    EXPECT_EQ(s.edgeRecords[0].edgeId, edge->getId());
    EXPECT_EQ(s.edgeRecords[0].surface, nullptr);
    EXPECT_NE(s.edgeRecords[0].curve, nullptr);
    EXPECT_EQ(s.parameters.size(), s.points.size());
    EXPECT_EQ(s.segments.size() + 1, s.points.size());

    // Every item is visited once by an accepting tracer.
    CallRecorder recorder;
    ASSERT_EQ(object->trace(recorder), eTplSuccess);
    EXPECT_EQ(recorder.segments, s.segments.size());
    EXPECT_EQ(recorder.triangles, trees.triangleData ? trees.triangleData->triangles.size() : 0u);

    // A further add asks for an update again; clear empties everything.
    EXPECT_TRUE(object->add(std::vector<int>{face->getId()}));
    EXPECT_TRUE(object->needsUpdate());
    object->clear();
    ASSERT_EQ(object->update(), eTplSuccess);
    object->getTrees(trees);
    EXPECT_EQ(trees.triangleTree, nullptr);
    EXPECT_EQ(trees.segmentTree, nullptr);
}

TEST(TplBVHObject, ShellsByFaceIdsOrAsDomain) {
    auto m = makeManager(0.01);
    TplShellI* shell = boxShell(*m);
    ASSERT_NE(shell, nullptr);
    std::vector<TplFaceI*> faces;
    ASSERT_GE(shell->getFaces(faces, nullptr), 0);
    // The six faces are reached and indexed either way, none skipped.
    const auto facesReached = [&](TplBVHObjectI& o, const Numerix::LogCapture& capture) {
        TplBVHTreesS trees;
        o.getTrees(trees);
        EXPECT_EQ(countContaining(capture, L"referTessellatedFace() was failed. face tplid:"), 0);
        return trees.triangleData ? static_cast<int>(trees.triangleData->faceRecords.size()) : 0;
    };
    auto byFaces = makeObject(*m);
    ASSERT_TRUE(byFaces->add(*shell));
    {
        Numerix::LogCapture capture("Arbex::TplBVHObject::update", 0);
        ASSERT_EQ(byFaces->update(), eTplSuccess);
        EXPECT_EQ(facesReached(*byFaces, capture), 6);
    }
    auto byDomain = makeObject(*m);
    ASSERT_TRUE(byDomain->add(static_cast<const TplDomainI&>(*shell)));
    {
        Numerix::LogCapture capture("Arbex::TplBVHObject::update", 0);
        ASSERT_EQ(byDomain->update(), eTplSuccess);
        EXPECT_EQ(facesReached(*byDomain, capture), 6);
    }
}

TEST(TplBVHObject, RefusedObjects) {
    auto m = makeManager();
    auto other = makeManager();
    TplFaceI* foreign = TopologicalFactory::createTplFace(*other, xyPlane(), Box2({0, 0}, {1, 1}), eFaceSideTop);
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {1, 1}), eFaceSideTop);
    ASSERT_TRUE(foreign && face);
    auto object = makeObject(*m);
    ASSERT_EQ(object->update(), eTplSuccess);
    // Another manager's cell: refused, nothing asks for an update.
    EXPECT_FALSE(object->add(static_cast<const TplCellI&>(*foreign)));
    EXPECT_FALSE(object->needsUpdate());

    struct Case {
        const char* name;
        std::vector<int> ids;
        ETplReturn status;
    };
    std::vector<int> uvEdgeIds;
    ASSERT_GE(face->getUVEdges(uvEdgeIds, nullptr, nullptr), 0);
    ASSERT_FALSE(uvEdgeIds.empty());
    TplEdgeI* uvEdge = dynamic_cast<TplEdgeI*>(m->getTplObject(uvEdgeIds[0]));
    ASSERT_NE(uvEdge, nullptr);
    std::vector<int> loops;
    ASSERT_GE(face->getBoundaries(loops), 0);
    ASSERT_FALSE(loops.empty());
    const Case cases[] = {
        {"a vertex", {uvEdge->getStartVertexId()}, eTplWrongDimension},
        {"a plain edge", {uvEdgeIds[0]}, eTplWrongDimension},
        {"a boundary loop", {loops.front()}, eTplWrongDimension},
        {"an id of nothing", {987654}, eTplMissingPart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        object->clear();
        ASSERT_TRUE(object->add(c.ids));
        EXPECT_EQ(object->update(), c.status);
        EXPECT_TRUE(object->needsUpdate());
        CallRecorder recorder;
        EXPECT_EQ(object->trace(recorder), eTplNotSetUp);
    }
}

TEST(TplBVHObject, TessellatedSurfaceKeepsDeletedSlots) {
    auto m = makeManager();
    std::vector<P3> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {5, 5, 5}};
    std::vector<Facetta::PolygonFaceS> faces{{0, 1, 2}, {0, 2, 3}, {1, 4, 2}};
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    ASSERT_TRUE(mesh);
    std::vector<std::int32_t> deleted;
    ASSERT_EQ(mesh->deleteFace(2, true, &deleted, false), 0);
    ASSERT_EQ(deleted, (std::vector<std::int32_t>{4}));
    TplTSurfaceI* surface = TopologicalFactory::createTplTSurface(*m, mesh);
    ASSERT_NE(surface, nullptr);
    auto object = makeObject(*m);
    ASSERT_TRUE(object->add(static_cast<const TplCellI&>(*surface)));
    ASSERT_EQ(object->update(), eTplSuccess);
    TplBVHTreesS trees;
    object->getTrees(trees);
    ASSERT_TRUE(trees.triangleData);
    const TplBVHTrianglesS& t = *trees.triangleData;
    EXPECT_EQ(t.firstSurfaceTriangle, 0);
    ASSERT_EQ(t.triangles.size(), 2u);
    EXPECT_EQ(t.points.size(), 5u);
    EXPECT_EQ(t.surfaceFaceIds, (std::vector<int>{0, 1}));
    EXPECT_EQ(t.kinds, (std::vector<std::uint8_t>{1, 1}));
    ASSERT_EQ(t.surfaceRecords.size(), 1u);
    EXPECT_EQ(t.surfaceRecords[0].surfaceId, surface->getId());
    EXPECT_TRUE(t.uvPoints.empty());
}
