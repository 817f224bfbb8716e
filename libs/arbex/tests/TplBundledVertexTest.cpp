// Bundled vertices and their bundled points: position from the first
// relation, relations and their references, faces met at the vertex,
// notices and dumps.

#include <gtest/gtest.h>

#include <algorithm>

#include <arbex/TplBundledVertexI.h>
#include <arbex/TplPointI.h>
#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>

#include "BundleFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;

namespace {

TplEdgeI* segment(TopologicalManagerI& m, P3 a, P3 b) {
    return TopologicalFactory::createTplEdge(m, 3, a.data(), b.data(), eCellEdge, false);
}

bool refersTo(TplObjectI& part, int id) {
    std::vector<int> ids;
    part.getReferenceIds(ids);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

TEST(TplBundledVertex, FreshVertexHasAPointWithoutGeometry) {
    auto m = makeManager();
    TplBundledVertexI* v = TopologicalFactory::createTplBundledVertex(*m);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getCellType(), eCellBundledVertex);
    EXPECT_EQ(v->getRelationCount(), 0);
    TplPointI* point = v->getPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(v->getPointId(), v->getId() + 1);
    EXPECT_EQ(point->getCellType(), eCellBundledPoint);
    EXPECT_EQ(point->getGeometry(), nullptr);
    EXPECT_EQ(point->getGeometricType(), Vectora::eGeoGeneral);
    EXPECT_EQ(point->getDimension(), -1);
    double c[3];
    EXPECT_FALSE(v->getCoordinates(c));
    P3 p;
    EXPECT_FALSE(v->getPoint(p));
    // Neither the point entity nor the coordinates can be replaced.
    EXPECT_EQ(v->setPoint(0, false, true), eTplNotSupported);
    EXPECT_FALSE(v->setCoordinates(c));
    EXPECT_FALSE(v->setPoint(P3(1, 2, 3)));
    EXPECT_EQ(point->setGeometry(std::unique_ptr<Vectora::GeoPointI>(), true), eTplInvalid);
    EXPECT_EQ(v->addVertexAssociatedWithEdge(-1, 0, false), eTplInvalid);
    EXPECT_EQ(v->removeVertexAssociatedWithEdge(-1, false), eTplInvalid);
    EXPECT_EQ(v->getRelationCount(), 0);
}

TEST(TplBundledVertex, PositionFollowsTheFirstRelation) {
    auto m = makeManager();
    TplEdgeI* e1 = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
    TplEdgeI* e2 = segment(*m, P3(5, 5, 5), P3(2, 3, 4));
    TplBundledVertexI* v = TopologicalFactory::createTplBundledVertex(*m);
    ASSERT_TRUE(e1 && e2 && v);

    // Side 1 is the edge's end, in the edge's own direction.
    ASSERT_EQ(v->addVertexAssociatedWithEdge(e2->getId(), 1, true), 0);
    P3 p;
    ASSERT_TRUE(v->getPoint(p));
    EXPECT_EQ(p, P3(2, 3, 4));
    ASSERT_TRUE(e2->reverse(true));
    ASSERT_TRUE(v->getPoint(p));
    EXPECT_EQ(p, P3(5, 5, 5));
    ASSERT_TRUE(e2->reverse(true));
    ASSERT_EQ(v->removeVertexAssociatedWithEdge(*e2, true), 0);

    ASSERT_EQ(v->addVertexAssociatedWithEdge(*e1, 0, true), 0);
    ASSERT_EQ(v->addVertexAssociatedWithEdge(*e2, 1, true), 0);
    ASSERT_TRUE(v->getPoint(p));
    EXPECT_EQ(p, P3(0, 0, 0));
    double c[3];
    ASSERT_TRUE(v->getCoordinates(c));
    EXPECT_EQ(P3(c[0], c[1], c[2]), P3(0, 0, 0));
    EXPECT_EQ(v->getPoint()->getGeometricType(), Vectora::eGeoBundledPoint);
    EXPECT_EQ(v->getDimension(), 3);

    ASSERT_EQ(v->removeVertexAssociatedWithEdge(e1->getId(), true), 0);
    ASSERT_TRUE(v->getPoint(p));
    EXPECT_EQ(p, P3(2, 3, 4));
    EXPECT_FALSE(refersTo(*e1, v->getId()));
    EXPECT_TRUE(refersTo(*e2, v->getId()));

    // A side other than 0 and 1 is no ratio.
    ASSERT_EQ(v->dropAllRelations(true), 0);
    ASSERT_EQ(v->addVertexAssociatedWithEdge(*e1, 2, true), 0);
    EXPECT_FALSE(v->getCoordinates(c));

    // The edge's removal takes its relation away.
    ASSERT_EQ(e1->notifyRemove(), 0);
    EXPECT_EQ(v->getRelationCount(), 0);
}

TEST(TplBundledVertex, RelationsAndTheirReferences) {
    auto m = makeManager();
    TplEdgeI* e1 = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
    TplEdgeI* e2 = segment(*m, P3(1, 0, 0), P3(1, 1, 0));
    TplBundledVertexI* v = TopologicalFactory::createTplBundledVertex(*m);
    ASSERT_TRUE(e1 && e2 && v);
    auto* watcher = new ProbeObject(*m, nullptr);
    v->addReference(*watcher);

    ASSERT_EQ(v->addVertexAssociatedWithEdge(*e1, 1, false), 0);
    ASSERT_EQ(v->addVertexAssociatedWithEdge(*e2, 0, false), 0);
    EXPECT_EQ(watcher->notices.size(), 2u);
    EXPECT_TRUE(refersTo(*e1, v->getId()));
    std::vector<int> ids, sides;
    v->getAllRelations(ids, &sides);
    EXPECT_EQ(ids, (std::vector<int>{e1->getId(), e2->getId()}));
    EXPECT_EQ(sides, (std::vector<int>{1, 0}));
    std::vector<TplEdgeI*> edges;
    v->getAllRelations(edges, &sides);
    EXPECT_EQ(edges, (std::vector<TplEdgeI*>{e1, e2}));

    // A change of a related edge is passed on, of another edge not; a
    // refused notice keeps the relations.
    watcher->notices.clear();
    EXPECT_EQ(v->onReferenceUpdated(e1->getId(), 0, eCellEdge), 0);
    EXPECT_EQ(v->onReferenceUpdated(e1->getId(), 1, eCellEdge), 0);
    EXPECT_EQ(v->onReferenceUpdated(999, 0, eCellEdge), 0);
    EXPECT_EQ(watcher->notices.size(), 1u);
    watcher->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(v->addVertexAssociatedWithEdge(*e1, 0, false), -9);
    EXPECT_EQ(v->getRelationCount(), 2);
    watcher->answer = eTplSuccess;

    // dropAllRelations forgets the references and sends one notice.
    watcher->notices.clear();
    ASSERT_EQ(v->dropAllRelations(false), 0);
    EXPECT_EQ(v->getRelationCount(), 0);
    EXPECT_EQ(watcher->notices.size(), 1u);
    EXPECT_FALSE(refersTo(*e1, v->getId()));
    EXPECT_FALSE(refersTo(*e2, v->getId()));
    EXPECT_EQ(v->dropAllRelations(false), 0);
    EXPECT_EQ(watcher->notices.size(), 1u);
}

TEST(TplBundledVertex, AssociatedFacesComeFromBundledEdgesOnce) {
    auto m = makeManager();
    TplFaceI* f = faceOn(*m, xyPlane());
    TplFaceI* g = faceOn(*m, xyPlane());
    TplEdgeI* u1 = uvSegment(*m, 0, 0, 1, 0);
    TplEdgeI* u2 = uvSegment(*m, 0, 0, 0, 1);
    TplEdgeI* u3 = uvSegment(*m, 0, 0, 1, 1);
    TplBundledEdgeI* b1 = TopologicalFactory::createTplBundledEdge(*m);
    TplBundledEdgeI* b2 = TopologicalFactory::createTplBundledEdge(*m);
    TplEdgeI* plain = TopologicalFactory::createTplEdge(*m, eCellEdge);
    TplBundledVertexI* v = TopologicalFactory::createTplBundledVertex(*m);
    ASSERT_TRUE(f && g && u1 && u2 && u3 && b1 && b2 && plain && v);
    ASSERT_EQ(b1->addEdgeAssociatedWithFace(*u1, *f, Numerix::eForward, true), 0);
    ASSERT_EQ(b2->addEdgeAssociatedWithFace(*u2, *f, Numerix::eForward, true), 0);
    ASSERT_EQ(b2->addEdgeAssociatedWithFace(*u3, *g, Numerix::eForward, true), 0);
    ASSERT_EQ(v->addVertexAssociatedWithEdge(*b1, 0, true), 0);
    ASSERT_EQ(v->addVertexAssociatedWithEdge(*b2, 0, true), 0);
    ASSERT_EQ(v->addVertexAssociatedWithEdge(*plain, 1, true), 0);
    std::vector<int> ids;
    v->getAssociatedFaces(ids);
    std::sort(ids.begin(), ids.end());
    std::vector<int> expected = {f->getId(), g->getId()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);
    std::vector<TplFaceI*> faces;
    v->getAssociatedFaces(faces);
    EXPECT_EQ(faces.size(), 2u);
    EXPECT_NE(std::find(faces.begin(), faces.end(), f), faces.end());

    // Its position comes from the first bundled edge, through its face.
    P3 p;
    ASSERT_TRUE(v->getPoint(p));
    EXPECT_NEAR(p[0], 0.0, 1e-12);
    EXPECT_NEAR(p[1], 0.0, 1e-12);
}

TEST(TplBundledVertex, DumpsAndPointAsVertex) {
    auto m = makeManager();
    TplBundledVertexI* v = TopologicalFactory::createTplBundledVertex(*m);
    ASSERT_NE(v, nullptr);
    TplEdgeI* edge = nullptr;
    while (!edge || edge->getId() < 5) edge = TopologicalFactory::createTplEdge(*m, eCellEdge);
    ASSERT_EQ(edge->getId(), 5);
    ASSERT_EQ(v->addVertexAssociatedWithEdge(5, 1, true), 0);
    {
        Numerix::LogCapture capture(nullptr, 0);
        v->log(GetLogger(), eLogLevelInfo);
        v->getPoint()->log(GetLogger(), eLogLevelInfo);
        v->getPoint()->getGeometry()->log(GetLogger(), eLogLevelInfo);
        const std::vector<std::wstring> expected = {
            L"type:bundled_vertex id:" + std::to_wstring(v->getId()), L"\trelation: edge_id:5, edge_side:end",
            L"type:bundled_point", L"--- begin snapout GeoBundledPoint ---",
            L"\trelation: edge_id:5, edge_side:end", L"--- end snapout GeoBundledPoint ---"};
        EXPECT_EQ(capture.texts(), expected);
    }
    // Removing the point removes its vertex: its referrers hear of the vertex.
    auto* watcher = new ProbeObject(*m, nullptr);
    ASSERT_EQ(v->addReference(*watcher), 0);
    TplPointI* point = v->getPoint();
    std::vector<int> ids;
    point->getReferenceIds(ids);
    EXPECT_EQ(ids, std::vector<int>{watcher->getId()});
    EXPECT_FALSE(point->isTemporary());
    ASSERT_EQ(point->notifyRemove(), 0);
    ASSERT_EQ(watcher->notices.size(), 1u);
    EXPECT_EQ(watcher->notices[0], (Notice{v->getId(), 0, eCellBundledVertex, true}));
}

TEST(TplBundledVertex, IdFormRegistersOnlyThePoint) {
    auto m = makeManager();
    std::unique_ptr<TplBundledVertexI> v(TopologicalFactory::createTplBundledVertex(*m, 40));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->getId(), 40);
    EXPECT_EQ(m->getTplObject(40), nullptr);
    EXPECT_NE(m->getTplObject(v->getPointId()), nullptr);
}
