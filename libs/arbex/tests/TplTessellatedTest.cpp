// Tessellated curves and edges, tessellated surfaces and point clouds: dumps,
// setters and their notices, parts and removals, annotations, the factory
// forms and the mesh clone.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplPointCloudI.h>
#include <arbex/TplTCurveI.h>
#include <arbex/TplTEdgeI.h>
#include <arbex/TplTSurfaceI.h>
#include <arbex/TplVertexI.h>
#include <facetta/ParameterizedPolyLineI.h>
#include <facetta/PointCloudFactory.h>
#include <facetta/PointCloudI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <numerix/LogCapture.h>

#include "ProbeObject.h"
#include "RecordingAnnotationMap.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using PolyLinePtr = std::unique_ptr<Facetta::ParameterizedPolyLineI>;

namespace {

// A polyline along x with parameters 0, 1, ..., n - 1 at x = 2 * parameter;
// the dimension decides whether z is kept.
PolyLinePtr straightPolyLine(int dimension, int n = 5) {
    std::vector<P3> points;
    std::vector<double> parameters;
    for (int i = 0; i < n; ++i) {
        points.emplace_back(2.0 * i, 0.0, 0.0);
        parameters.push_back(i);
    }
    return PolyLinePtr(Facetta::PolyLineFactory::createParameterizedPolyLine(dimension, points, parameters));
}

std::vector<std::wstring> dumpOf(const TplObjectI& object) {
    Numerix::LogCapture capture(nullptr, 0);
    object.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

// Two triangles over the unit square.
std::unique_ptr<Facetta::PolyHedronI> unitSquareMesh() {
    std::vector<P3> points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    std::vector<Facetta::PolygonFaceS> faces{{0, 1, 2}, {0, 2, 3}};
    return std::unique_ptr<Facetta::PolyHedronI>(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
}

} // namespace

TEST(TplTCurve, PolyLineLifecycleAndDump) {
    auto m = makeManager();
    TplTCurveI* curve = TopologicalFactory::createTplTCurve(*m);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getCellType(), eCellTessellatedCurve);
    EXPECT_EQ(curve->getObjectKind(), 0);
    EXPECT_EQ(curve->getDimension(), -1);
    EXPECT_EQ(curve->getPolyLine(), nullptr);
    EXPECT_EQ(dumpOf(*curve), std::vector<std::wstring>{L"type:t-curve id:0, PolyLine:none"});

    // The second polyline replaces the first (the sanitizer build sees the
    // first one deleted); the caller's holder is emptied each time.
    PolyLinePtr first = straightPolyLine(3);
    ASSERT_EQ(curve->setPolyLine(first, true), 0);
    EXPECT_FALSE(first);
    PolyLinePtr second = straightPolyLine(2);
    const Facetta::ParameterizedPolyLineI* raw = second.get();
    ASSERT_EQ(curve->setPolyLine(second, false), 0);
    EXPECT_EQ(curve->getPolyLine(), raw);
    EXPECT_EQ(curve->getDimension(), 2);
    EXPECT_EQ(dumpOf(*curve), std::vector<std::wstring>{L"type:t-curve id:0, PolyLine:exist"});

    // A failed notice changes nothing and leaves the caller's polyline.
    ProbeObject* probe = watch(*m, *curve);
    probe->answer = eTplOtherFailure;
    PolyLinePtr third = straightPolyLine(3);
    EXPECT_EQ(curve->setPolyLine(third, false), eTplOtherFailure);
    EXPECT_TRUE(third);
    EXPECT_EQ(curve->removePolyLine(third, false), eTplOtherFailure);
    EXPECT_TRUE(third);
    EXPECT_EQ(curve->getPolyLine(), raw);

    // Removal deletes both the held polyline and the one passed in.
    probe->answer = eTplSuccess;
    EXPECT_EQ(curve->removePolyLine(third, false), 0);
    EXPECT_FALSE(third);
    EXPECT_EQ(curve->getPolyLine(), nullptr);
    EXPECT_EQ(curve->getDimension(), -1);
    EXPECT_EQ(probe->notices.size(), 3u);  // the two refused notices and the removal
}

TEST(TplTEdge, FreshEdgeAndRange) {
    auto m = makeManager();
    TplTEdgeI* edge = TopologicalFactory::createTplTEdge(*m);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getCellType(), eCellTessellatedEdge);
    EXPECT_EQ(dumpOf(*edge), std::vector<std::wstring>{L"type:t-edge id:0, crv_id:-1, s_vtx_id:-1, e_vtx_id:-1"});
    EXPECT_EQ(edge->getDimension(), -1);
    EXPECT_EQ(edge->getTCurve(), nullptr);
    EXPECT_EQ(edge->getVertex(true), nullptr);
    Numerix::AABBT<double, 3> box;
    EXPECT_FALSE(edge->getBoundaryBox(box));
    Range r(9, 9);
    EXPECT_TRUE(edge->getParameterArea(r));
    EXPECT_EQ(r.getLower(), 0.0);
    EXPECT_EQ(r.getUpper(), 0.0);

    struct Case {
        Range range;
        bool accepted;
    };
    const Case cases[] = {{Range(2, 1), false}, {Range(1, 1), true}, {Range(-1, 3), true}, {Range(4, 3.5), false}};
    Range kept(0, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(edge->setParameterArea(c.range, true), c.accepted) << c.range.getLower();
        if (c.accepted) kept = c.range;
        edge->getParameterArea(r);
        EXPECT_EQ(r.getLower(), kept.getLower());
        EXPECT_EQ(r.getUpper(), kept.getUpper());
    }

    // A refused notice: false or its status, and nothing changes.
    ProbeObject* probe = watch(*m, *edge);
    probe->answer = static_cast<ETplReturn>(-9);
    EXPECT_FALSE(edge->setParameterArea(Range(0, 2), false));
    EXPECT_FALSE(edge->setDirection(Numerix::eBackward, false));
    EXPECT_EQ(edge->setBoundaryBox(box, false), -9);
    EXPECT_FALSE(edge->getBoundaryBox(box));
    Numerix::EDirection d = Numerix::eBackward;
    EXPECT_TRUE(edge->getDirection(d));
    EXPECT_EQ(d, Numerix::eForward);
    probe->answer = eTplSuccess;
    EXPECT_TRUE(edge->setDirection(static_cast<Numerix::EDirection>(7), false));  // stored unchecked
    edge->getDirection(d);
    EXPECT_EQ(d, 7);
    EXPECT_EQ(edge->setBoundaryBox(box, false), 0);
    EXPECT_TRUE(edge->getBoundaryBox(box));

    // An unregistered edge keeps the id it was given.
    std::unique_ptr<TplTEdgeI> loose(TopologicalFactory::createTplTEdge(*m, 42));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->getId(), 42);
    EXPECT_EQ(m->getTplObject(42), nullptr);
}

TEST(TplTEdge, PartsAndTheirRemoval) {
    auto m = makeManager();
    TplTCurveI* curve = TopologicalFactory::createTplTCurve(*m);
    PolyLinePtr line = straightPolyLine(3);
    curve->setPolyLine(line, true);
    TplVertexI* a = TopologicalFactory::createTplVertex(*m, P3(0, 0, 0), eCellVertex);
    TplVertexI* b = TopologicalFactory::createTplVertex(*m, P3(8, 0, 0), eCellVertex);
    TplTEdgeI* edge = TopologicalFactory::createTplTEdge(*m);
    ASSERT_TRUE(curve && a && b && edge);

    ASSERT_EQ(edge->setCurveReference(*curve, Numerix::eBackward, false, true), 0);
    ASSERT_EQ(edge->setStartVertexReference(*a, false, true), 0);
    ASSERT_EQ(edge->setEndVertexReference(b->getId(), false, true), 0);
    EXPECT_EQ(edge->getTCurve(), curve);
    EXPECT_EQ(edge->getStartVertex(), a);
    EXPECT_EQ(edge->getVertex(true), b);
    EXPECT_EQ(edge->getDimension(), 3);
    EXPECT_EQ(TopologicalOperator::getPolyLine(*edge), curve->getPolyLine());
    Numerix::EDirection d;
    edge->getDirection(d);
    EXPECT_EQ(d, Numerix::eBackward);
    std::vector<int> users;
    curve->getReferenceIds(users);
    EXPECT_EQ(users, std::vector<int>{edge->getId()});

    // An object without id is refused; a negative id is stored and reported.
    std::unique_ptr<TplTCurveI> loose(TopologicalFactory::createTplTCurve(*m, -1));
    EXPECT_EQ(edge->setCurveReference(*loose, Numerix::eForward, false, true), -1);
    EXPECT_EQ(edge->getCurveId(), curve->getId());

    // Told of a part's update the edge sends its own notice (a direct call:
    // inside the manager's walk that notice goes no further).
    ProbeObject* probe = watch(*m, *edge);
    ASSERT_EQ(curve->notifyUpdate(), 0);
    EXPECT_TRUE(probe->notices.empty());
    EXPECT_EQ(edge->onReferenceUpdated(curve->getId(), 0, eCellTessellatedCurve), 0);
    EXPECT_EQ(edge->onReferenceUpdated(b->getId(), 0, eCellVertex), 0);
    EXPECT_EQ(edge->onReferenceUpdated(b->getId(), 1, 0), 0);  // other kind
    EXPECT_EQ(probe->notices.size(), 2u);
    probe->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(edge->onReferenceUpdated(curve->getId(), 0, eCellTessellatedCurve), -9);
    probe->answer = eTplSuccess;
    probe->notices.clear();

    // Removing the curve entity clears the curve id.
    ASSERT_EQ(curve->notifyRemove(), 0);
    EXPECT_EQ(edge->getCurveId(), -1);
    EXPECT_EQ(edge->getDimension(), -1);
    EXPECT_EQ(TopologicalOperator::getPolyLine(*edge), nullptr);
    EXPECT_EQ(edge->getStartVertexId(), a->getId());
    // Told directly, the removal of a part is passed on as an update.
    EXPECT_EQ(edge->onReferenceRemoved(b->getId(), 0, eCellVertex), 0);
    EXPECT_EQ(edge->getEndVertexId(), -1);
    ASSERT_EQ(probe->notices.size(), 1u);
    EXPECT_FALSE(probe->notices[0].removal);

    // A notice about an object that is no part, or of another kind, is ignored.
    EXPECT_EQ(edge->onReferenceRemoved(a->getId(), 1, 0), 0);
    EXPECT_EQ(edge->onReferenceRemoved(12345, 0, 0), 0);
    EXPECT_EQ(edge->getStartVertexId(), a->getId());
    EXPECT_EQ(probe->notices.size(), 1u);
}

TEST(TplTEdge, ClosedEdgeLosesBothEndsWithItsVertex) {
    auto m = makeManager();
    TplVertexI* v = TopologicalFactory::createTplVertex(*m, P3(1, 2, 3), eCellVertex);
    TplTEdgeI* edge = TopologicalFactory::createTplTEdge(*m);
    ASSERT_TRUE(v && edge);
    edge->setStartVertexReference(*v, false, true);
    edge->setEndVertexReference(*v, false, true);
    ASSERT_EQ(v->notifyRemove(), 0);
    EXPECT_EQ(edge->getStartVertexId(), -1);
    EXPECT_EQ(edge->getEndVertexId(), -1);
    EXPECT_EQ(dumpOf(*edge), std::vector<std::wstring>{L"type:t-edge id:2, crv_id:-1, s_vtx_id:-1, e_vtx_id:-1"});
}

TEST(TplTEdge, Annotations) {
    auto m = makeManager();
    TplTEdgeI* edge = TopologicalFactory::createTplTEdge(*m);
    RecordingAnnotationMap map;
    const auto id = PAnnotation::eAnnotationGeneral;
    // No curve, then a curve without polyline: nothing is added.
    EXPECT_FALSE(edge->addPAnnotationText(map, id, L"t"));
    EXPECT_FALSE(edge->addPAnnotationPolyLine(map, id, 1, 2));
    TplTCurveI* curve = TopologicalFactory::createTplTCurve(*m);
    edge->setCurveReference(*curve, Numerix::eForward, false, true);
    EXPECT_FALSE(edge->addPAnnotationText(map, id, L"t"));
    EXPECT_FALSE(edge->addPAnnotationPolyLine(map, id, 1, 2));
    EXPECT_TRUE(map.texts.empty() && map.lines.empty());

    PolyLinePtr line = straightPolyLine(3);  // parameter p at x = 2p
    curve->setPolyLine(line, true);
    edge->setParameterArea(Range(0, 4), true);
    ASSERT_TRUE(edge->addPAnnotationText(map, id, L"mid"));
    ASSERT_EQ(map.texts.size(), 1u);
    EXPECT_EQ(map.texts[0].text, L"mid");
    EXPECT_NEAR(map.texts[0].position[0], 4.0, 1e-12);  // parameter 2

    // The polyline between interpolated range ends, with the options.
    edge->setParameterArea(Range(0.5, 2.5), true);
    ASSERT_TRUE(edge->addPAnnotationPolyLine(map, id, 3, 4));
    ASSERT_EQ(map.lines.size(), 1u);
    const auto& pts = map.lines[0].points;
    ASSERT_EQ(pts.size(), 4u);
    const double xs[] = {1, 2, 4, 5};
    for (std::size_t i = 0; i < pts.size(); ++i) EXPECT_NEAR(pts[i][0], xs[i], 1e-12) << i;
    EXPECT_EQ(map.lines[0].option1, 3);
    EXPECT_EQ(map.lines[0].option2, 4);

    // A range outside the polyline, or the category off, adds nothing.
    edge->setParameterArea(Range(3, 9), true);
    EXPECT_FALSE(edge->addPAnnotationPolyLine(map, id, 0, 0));
    EXPECT_FALSE(edge->addPAnnotationText(map, id, L"far"));
    map.enabled = false;
    edge->setParameterArea(Range(0, 4), true);
    EXPECT_FALSE(edge->addPAnnotationText(map, id, L"off"));
    EXPECT_EQ(map.texts.size(), 1u);
    EXPECT_EQ(map.lines.size(), 1u);
}

TEST(TplTSurface, MeshOwnershipDumpAndClone) {
    auto m = makeManager();
    TplTSurfaceI* surface = TopologicalFactory::createTplTSurface(*m);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->getCellType(), eCellTessellatedSurface);
    EXPECT_EQ(dumpOf(*surface), std::vector<std::wstring>{L"type:t-surface id:0, PolyHedron:none"});

    // A surface without mesh is not cloned, and nothing new is registered.
    EXPECT_EQ(TopologicalFactory::cloneTplTSurface(*surface), nullptr);
    EXPECT_EQ(m->getTplObject(1), nullptr);

    auto mesh = unitSquareMesh();
    ASSERT_TRUE(mesh);
    ASSERT_EQ(surface->setPolyHedron(mesh, false), 0);
    EXPECT_FALSE(mesh);
    EXPECT_EQ(dumpOf(*surface), std::vector<std::wstring>{L"type:t-surface id:0, PolyHedron:exist"});

    // The clone holds its own copy: moving it leaves the source in place.
    TplTSurfaceI* copy = TopologicalFactory::cloneTplTSurface(*surface);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getId(), 1);
    ASSERT_TRUE(copy->getPolyHedron());
    EXPECT_NE(copy->getPolyHedron(), surface->getPolyHedron());
    EXPECT_EQ(copy->getPolyHedron()->getNumberOfFaces(), 2);
    const Facetta::PolyHedronI::AffineMatrix shift{{1, 0, 0, 5}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    ASSERT_EQ(copy->getPolyHedron()->movePoints(shift), 0);
    EXPECT_EQ(copy->getPolyHedron()->getPointerOfPoint(1)[0], 6.0);
    EXPECT_EQ(surface->getPolyHedron()->getPointerOfPoint(1)[0], 1.0);

    // A refused notice keeps the mesh; an empty holder leaves none (both forms).
    ProbeObject* probe = watch(*m, *surface);
    probe->answer = eTplOtherFailure;
    std::unique_ptr<Facetta::PolyHedronI> empty;
    EXPECT_EQ(surface->setPolyHedron(empty, false), eTplOtherFailure);
    EXPECT_TRUE(surface->getPolyHedron());
    EXPECT_EQ(surface->setPolyHedron(std::move(empty), true), 0);
    EXPECT_EQ(surface->getPolyHedron(), nullptr);
    auto again = unitSquareMesh();
    EXPECT_EQ(copy->setPolyHedron(std::move(again), true), 0);
    EXPECT_EQ(copy->getPolyHedron()->getPointerOfPoint(1)[0], 1.0);

    // The mesh form of the factory registers and takes the mesh over.
    auto third = unitSquareMesh();
    TplTSurfaceI* made = TopologicalFactory::createTplTSurface(*m, third);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(third);
    EXPECT_TRUE(made->getPolyHedron());
}

TEST(TplPointCloud, CloudOwnershipAndIdForm) {
    auto m = makeManager();
    TplPointCloudI* cloud = TopologicalFactory::createTplPointCloud(*m);
    ASSERT_NE(cloud, nullptr);
    EXPECT_EQ(cloud->getCellType(), eCellPointCloud);
    EXPECT_EQ(dumpOf(*cloud), std::vector<std::wstring>{L"type:pointcloud id:0, PointCloud:none"});
    std::vector<P3> points{{0, 0, 0}, {1, 2, 3}};
    std::unique_ptr<Facetta::PointCloudI> set(Facetta::PointCloudFactory::createPointCloud(points, 3));
    ASSERT_EQ(cloud->setPointCloud(set, false), 0);
    EXPECT_FALSE(set);
    ASSERT_TRUE(cloud->getPointCloud());
    EXPECT_EQ(cloud->getPointCloud()->getNumberOfEffectivePoints(), 2);
    EXPECT_EQ(dumpOf(*cloud), std::vector<std::wstring>{L"type:pointcloud id:0, PointCloud:exist"});
    EXPECT_EQ(cloud->setPointCloud(std::unique_ptr<Facetta::PointCloudI>(), false), 0);
    EXPECT_EQ(cloud->getPointCloud(), nullptr);

    std::unique_ptr<TplPointCloudI> loose(TopologicalFactory::createTplPointCloud(*m, 7));
    ASSERT_TRUE(loose);
    EXPECT_EQ(loose->getId(), 7);
    EXPECT_EQ(m->getTplObject(7), nullptr);
    std::unique_ptr<TplTSurfaceI> looseSurface(TopologicalFactory::createTplTSurface(*m, 8));
    EXPECT_EQ(looseSurface->getId(), 8);
    EXPECT_EQ(m->getTplObject(8), nullptr);
}
