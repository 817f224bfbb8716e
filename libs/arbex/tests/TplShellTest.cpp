// Shells: entries, dump, notices, edge listing, face iterator, transform and
// the clone.

#include <gtest/gtest.h>

#include <memory>
#include <unordered_map>

#include <arbex/TopologicalFactory.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplChainedEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplFaceI.h>
#include <arbex/TplPointI.h>
#include <arbex/TplVertexI.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <arbex/TplFaceIterator.h>
#include <arbex/TplShellI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/LogCapture.h>
#include <numerix/Matrix4.h>
#include <vectora/GeoSurfaceI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

// A unit square face in the plane z = height.
TplFaceI* squareFace(TopologicalManagerI& m, double height = 0.0) {
    return planeFace(m, P3(0, 0, height), P3(0, 0, 1), P3(1, 0, 0), 1.0, P3(0, 1, 0), 1.0);
}

std::vector<std::wstring> dumpOf(const TplObjectI& object) {
    Numerix::LogCapture capture(nullptr, 0);
    object.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

std::vector<int> faceIdsOf(const TplShellI& shell) {
    std::vector<int> ids;
    shell.getFaces(ids, nullptr);
    return ids;
}

} // namespace

TEST(TplShell, EntriesSidesAndDump) {
    auto m = makeManager();
    TplFaceI* f1 = squareFace(*m);
    TplFaceI* f2 = squareFace(*m, 1.0);
    ASSERT_TRUE(f1 && f2);
    std::vector<TplFaceI*> two{f1, f2};
    EXPECT_EQ(TopologicalFactory::createTplShell(*m, two, {eFaceSideTop}), nullptr);  // one side for two faces

    TplShellI* shell = TopologicalFactory::createTplShell(*m);
    ASSERT_NE(shell, nullptr);
    EXPECT_EQ(shell->getObjectKind(), 1);
    EXPECT_EQ(shell->getDomainType(), eDomainShell);
    ASSERT_EQ(shell->addFace(*f1, eFaceSideTop, false), 0);
    ASSERT_EQ(shell->addFace(f2->getId(), eFaceSideRev, false), 0);
    ASSERT_EQ(shell->addFace(f1->getId(), static_cast<EFaceSide>(2), true), 0);  // a repeat is kept
    EXPECT_EQ(shell->addFace(-4, eFaceSideTop, false), -1);
    std::unique_ptr<TplFaceI> loose(TopologicalFactory::createTplFace(*m, -1));
    EXPECT_EQ(shell->addFace(*loose, eFaceSideTop, false), -1);
    EXPECT_EQ(shell->getFaceCount(), 3);

    const std::wstring id = std::to_wstring(shell->getId());
    const std::wstring a = std::to_wstring(f1->getId()), b = std::to_wstring(f2->getId());
    EXPECT_EQ(dumpOf(*shell), (std::vector<std::wstring>{L"type:shell id:" + id,
                                                         L"\trelation: face_id:" + a + L", side= top",
                                                         L"\trelation: face_id:" + b + L", side= rev",
                                                         L"\trelation: face_id:" + a + L", side= unknown"}));
    std::vector<int> users;
    f2->getReferenceIds(users);
    EXPECT_NE(std::find(users.begin(), users.end(), shell->getId()), users.end());

    std::vector<TplFaceI*> faces;
    std::vector<EFaceSide> sides{eFaceSideRev};
    ASSERT_EQ(shell->getFaces(faces, &sides), 0);
    EXPECT_EQ(faces, (std::vector<TplFaceI*>{f1, f2, f1}));
    EXPECT_EQ(sides, (std::vector<EFaceSide>{eFaceSideTop, eFaceSideRev, static_cast<EFaceSide>(2)}));
    std::unordered_set<int> set;
    shell->getFaces(set);
    EXPECT_EQ(set.size(), 2u);

    // The factory form skips null faces with their sides and sends nothing.
    std::vector<TplFaceI*> withNull{f2, nullptr, f1};
    TplShellI* made = TopologicalFactory::createTplShell(*m, withNull, {eFaceSideRev, eFaceSideTop, eFaceSideTop});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(faceIdsOf(*made), (std::vector<int>{f2->getId(), f1->getId()}));
}

TEST(TplShell, NoticesAboutFaces) {
    auto m = makeManager();
    TplFaceI* f1 = squareFace(*m);
    TplFaceI* f2 = squareFace(*m, 1.0);
    std::vector<TplFaceI*> faces{f1, f2, f1};
    TplShellI* shell = TopologicalFactory::createTplShell(*m, faces, {eFaceSideTop, eFaceSideTop, eFaceSideRev});
    ASSERT_NE(shell, nullptr);
    ProbeObject* probe = watch(*m, *shell);

    // Notices of another kind, or about an edge, are ignored.
    EXPECT_EQ(shell->onReferenceRemoved(f1->getId(), 1, eCellFace), 0);
    EXPECT_EQ(shell->onReferenceRemoved(f1->getId(), 0, eCellEdge), 0);
    EXPECT_EQ(shell->onReferenceUpdated(f1->getId(), 0, eCellEdge), 0);
    EXPECT_EQ(shell->getFaceCount(), 3);
    EXPECT_TRUE(probe->notices.empty());
    // A face update makes the shell send its own notice.
    EXPECT_EQ(shell->onReferenceUpdated(f2->getId(), 0, eCellFace), 0);
    EXPECT_EQ(probe->notices.size(), 1u);

    // A removal drops the first entry of the face only.
    ASSERT_EQ(f1->notifyRemove(), 0);
    EXPECT_EQ(faceIdsOf(*shell), (std::vector<int>{f2->getId(), f1->getId()}));
    EXPECT_EQ(shell->onReferenceRemoved(12345, 0, eCellFace), 0);
    EXPECT_EQ(shell->getFaceCount(), 2);
}

TEST(TplShell, RemoveAllFacesNoticesFirst) {
    auto m = makeManager();
    TplFaceI* f = squareFace(*m);
    std::vector<TplFaceI*> faces{f};
    TplShellI* shell = TopologicalFactory::createTplShell(*m, faces, {eFaceSideTop});
    ProbeObject* probe = watch(*m, *shell);
    // A refused notice leaves the list whole and is returned.
    probe->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(shell->removeAllFaces(false), -9);
    EXPECT_EQ(shell->getFaceCount(), 1);
    probe->answer = eTplSuccess;
    probe->notices.clear();
    EXPECT_EQ(shell->removeAllFaces(true), 0);  // no notice at all
    EXPECT_EQ(shell->getFaceCount(), 0);
    EXPECT_TRUE(probe->notices.empty());
    std::vector<int> users;  // references stay recorded
    f->getReferenceIds(users);
    EXPECT_NE(std::find(users.begin(), users.end(), shell->getId()), users.end());
}

TEST(TplShell, BoxAndAttributes) {
    auto m = makeManager();
    TplShellI* shell = TopologicalFactory::createTplShell(*m);
    Numerix::AABBT<double, 3> box(P3(0, 0, 0), P3(1, 2, 3));
    Numerix::AABBT<double, 3> out;
    EXPECT_FALSE(shell->getBoundaryBox(out));
    ProbeObject* probe = watch(*m, *shell);
    probe->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(shell->setBoundaryBox(box, false), -9);
    EXPECT_FALSE(shell->getBoundaryBox(out));
    TplShellI::Payload payload{};
    payload[0] = 3;
    EXPECT_EQ(shell->setAttribute(1, payload, false), 0);  // a new record sends nothing
    EXPECT_EQ(shell->setAttribute(1, payload, false), -105);
    EXPECT_EQ(shell->removeAttribute(1, false), -105);
    probe->answer = eTplSuccess;
    EXPECT_EQ(shell->setBoundaryBox(box, false), 0);
    ASSERT_TRUE(shell->getBoundaryBox(out));
    EXPECT_EQ(out.getMax()[2], 3.0);
    EXPECT_EQ(shell->removeAttribute(1, false), 0);
    EXPECT_FALSE(shell->hasAttribute(1));
    EXPECT_EQ(shell->getAttribute(-2, payload), -3);
}

TEST(TplShell, EdgesOfSharedLoopsListedOnce) {
    auto m = makeManager();
    TplShellI* box = boxShell(*m);
    ASSERT_NE(box, nullptr);
    std::unordered_set<int> set;
    ASSERT_EQ(box->getEdges(set), 0);
    EXPECT_EQ(set.size(), 12u);
    std::vector<int> ids{1, 2};
    ASSERT_EQ(box->getEdges(ids), 0);
    EXPECT_EQ(ids.size(), 12u);
    std::vector<TplEdgeI*> edges;
    ASSERT_EQ(box->getEdges(edges), 0);
    ASSERT_EQ(edges.size(), 12u);
    for (TplEdgeI* e : edges) {
        auto* bundle = dynamic_cast<TplBundledEdgeI*>(e);
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->getRelationCount(), 2);  // each box edge joins two faces
    }
    // A face that cannot be resolved ends the listing with the manager's status.
    TplShellI* broken = TopologicalFactory::createTplShell(*m);
    broken->addFace(9999, eFaceSideTop, true);
    EXPECT_EQ(broken->getEdges(set), -1);
    std::vector<TplFaceI*> faces;
    EXPECT_EQ(broken->getFaces(faces, nullptr), -1);
    // An empty face lists no edges.
    TplShellI* bare = TopologicalFactory::createTplShell(*m);
    bare->addFace(*TopologicalFactory::createTplFace(*m), eFaceSideTop, true);
    EXPECT_EQ(bare->getEdges(set), 0);
    EXPECT_TRUE(set.empty());
}

TEST(TplFaceIterator, WalkInsertEraseAndSides) {
    auto m = makeManager();
    TplShellI* shell = TopologicalFactory::createTplShell(*m);
    std::unique_ptr<TplFaceIterator> it(shell->createFaceIterator());
    ASSERT_TRUE(it);
    EXPECT_EQ(it->current(nullptr), nullptr);
    EXPECT_EQ(it->next(nullptr), nullptr);
    EFaceSide side = eFaceSideTop;
    EXPECT_FALSE(it->getSide(side));
    EXPECT_FALSE(it->setSide(eFaceSideRev, false));
    EXPECT_EQ(it->erase(false), -3);  // nothing at the end position

    TplFaceI* f1 = squareFace(*m);
    TplFaceI* f2 = squareFace(*m, 1.0);
    TplFaceI* f3 = squareFace(*m, 2.0);
    ASSERT_EQ(it->insert(*f1, eFaceSideTop, false), 0);  // at the end: appended
    ASSERT_EQ(it->insert(*f2, eFaceSideRev, false), 0);
    EXPECT_EQ(faceIdsOf(*shell), (std::vector<int>{f1->getId(), f2->getId()}));
    it->reset();
    EXPECT_EQ(it->current(&side), f1);
    EXPECT_EQ(side, eFaceSideTop);
    ASSERT_EQ(it->insert(*f3, eFaceSideTop, false), 0);  // before the position, which stays
    EXPECT_EQ(it->current(nullptr), f1);
    EXPECT_EQ(faceIdsOf(*shell), (std::vector<int>{f3->getId(), f1->getId(), f2->getId()}));
    EXPECT_EQ(it->next(&side), f2);
    EXPECT_EQ(side, eFaceSideRev);
    EXPECT_EQ(it->next(nullptr), nullptr);  // the end position
    EXPECT_EQ(it->next(nullptr), f3);       // and round again

    // setSide: unchanged side sends nothing; a refused notice changes nothing.
    ProbeObject* probe = watch(*m, *shell);
    EXPECT_TRUE(it->setSide(eFaceSideTop, false));
    EXPECT_TRUE(probe->notices.empty());
    probe->answer = static_cast<ETplReturn>(-9);
    EXPECT_FALSE(it->setSide(eFaceSideRev, false));
    EXPECT_EQ(it->insert(*f2, eFaceSideTop, false), -9);
    EXPECT_EQ(shell->getFaceCount(), 3);
    probe->answer = eTplSuccess;
    EXPECT_TRUE(it->setSide(eFaceSideRev, false));
    it->getSide(side);
    EXPECT_EQ(side, eFaceSideRev);

    // Erasing moves to the following entry and drops the reference.
    ASSERT_EQ(it->erase(false), 0);
    EXPECT_EQ(it->current(nullptr), f1);
    std::vector<int> users;
    f3->getReferenceIds(users);
    EXPECT_EQ(std::find(users.begin(), users.end(), shell->getId()), users.end());
    it->next(nullptr);
    ASSERT_EQ(it->erase(true), 0);  // the last entry: the position reaches the end
    EXPECT_EQ(it->current(nullptr), nullptr);
    EXPECT_EQ(faceIdsOf(*shell), std::vector<int>{f1->getId()});
    std::unique_ptr<TplFaceI> loose(TopologicalFactory::createTplFace(*m, -1));
    EXPECT_EQ(it->insert(*loose, eFaceSideTop, false), -1);
}

TEST(TplShell, TransformResolvesEveryFaceFirst) {
    auto m = makeManager();
    TplFaceI* f1 = squareFace(*m);
    TplFaceI* f2 = squareFace(*m, 1.0);
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);  // no surface
    const Numerix::Matrix4 shift(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1);
    P3 p;

    // A face without surface after a movable one: nothing moves, no notice.
    std::vector<TplFaceI*> faces{f1, bare};
    TplShellI* broken = TopologicalFactory::createTplShell(*m, faces, {eFaceSideTop, eFaceSideTop});
    ProbeObject* probe = watch(*m, *broken);
    EXPECT_EQ(broken->transform(shift), eTplMissingPart);
    ASSERT_EQ(f1->evalPoint(0.5, 0.5, p), 0);
    EXPECT_EQ(p[2], 0.0);
    EXPECT_TRUE(probe->notices.empty());
    broken->addFace(9999, eFaceSideTop, true);
    EXPECT_EQ(broken->transform(shift), eTplMissingPart);

    // A refused notice: -50, nothing moves.
    std::vector<TplFaceI*> both{f1, f2, f1};  // f1 listed twice
    TplShellI* shell = TopologicalFactory::createTplShell(*m, both, {eFaceSideTop, eFaceSideTop, eFaceSideTop});
    probe = watch(*m, *shell);
    probe->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(shell->transform(shift), eTplOtherFailure);
    f1->evalPoint(0.5, 0.5, p);
    EXPECT_EQ(p[2], 0.0);
    probe->answer = eTplSuccess;

    // Every face moves once, the repeated one too.
    ASSERT_EQ(shell->transform(shift), 0);
    f1->evalPoint(0.5, 0.5, p);
    EXPECT_DOUBLE_EQ(p[2], 5.0);
    f2->evalPoint(0.5, 0.5, p);
    EXPECT_DOUBLE_EQ(p[2], 6.0);

    // Two faces on one surface entity: the surface moves once.
    TplFaceI* twin = TopologicalFactory::createTplFace(*m);
    ASSERT_EQ(twin->setSurfaceReference(f2->getSurfaceId(), eFaceSideTop, false, true), 0);
    std::vector<TplFaceI*> sharing{f2, twin};
    TplShellI* shared = TopologicalFactory::createTplShell(*m, sharing, {eFaceSideTop, eFaceSideTop});
    ASSERT_EQ(shared->transform(shift), 0);
    f2->evalPoint(0.5, 0.5, p);
    EXPECT_DOUBLE_EQ(p[2], 11.0);
}

TEST(TplShellClone, SharedBundledEdgeAndFaceMap) {
    auto m = makeManager();
    // Two faces of the cube meeting along the x axis.
    std::vector<TplFaceI*> faces{planeFace(*m, P3(0, 0, 0), P3(0, 0, -1), P3(0, 1, 0), 1, P3(1, 0, 0), 1),
                                 planeFace(*m, P3(0, 0, 0), P3(0, -1, 0), P3(1, 0, 0), 1, P3(0, 0, 1), 1)};
    ASSERT_TRUE(faces[0] && faces[1]);
    ASSERT_TRUE(sewFaces(*m, faces));
    TplShellI* shell = TopologicalFactory::createTplShell(*m, faces, {eFaceSideTop, eFaceSideRev});
    std::unordered_map<int, int> map{{-5, -5}};
    TplShellI* copy = TopologicalFactory::cloneTplShell(*shell, 0.01, &map, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(map.size(), 2u);

    std::vector<TplFaceI*> newFaces;
    std::vector<EFaceSide> sides;
    ASSERT_EQ(copy->getFaces(newFaces, &sides), 0);
    ASSERT_EQ(newFaces.size(), 2u);
    EXPECT_EQ(sides, (std::vector<EFaceSide>{eFaceSideTop, eFaceSideRev}));
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(map.at(faces[i]->getId()), newFaces[i]->getId());
        EXPECT_NE(newFaces[i], faces[i]);
        EXPECT_EQ(newFaces[i]->getSurfaceId(), faces[i]->getSurfaceId());  // the same surface entity
        EXPECT_EQ(newFaces[i]->getBoundaryCount(), 1);
    }
    std::unordered_set<int> oldEdges, newEdges;
    shell->getEdges(oldEdges);
    copy->getEdges(newEdges);
    EXPECT_EQ(oldEdges.size(), 7u);
    ASSERT_EQ(newEdges.size(), 7u);
    for (int id : newEdges) EXPECT_EQ(oldEdges.count(id), 0u);

    // The shared edge: one new bundled edge with one new uv edge per new face.
    std::vector<TplEdgeI*> a, b;
    newFaces[0]->getEdges(a, nullptr, nullptr);
    newFaces[1]->getEdges(b, nullptr, nullptr);
    TplBundledEdgeI* shared = nullptr;
    for (TplEdgeI* x : a)
        for (TplEdgeI* y : b)
            if (x == y) shared = dynamic_cast<TplBundledEdgeI*>(x);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getRelationCount(), 2);
    int uv0 = -1, uv1 = -1;
    ASSERT_TRUE(shared->getEdgeAssociatedWithFace(uv0, newFaces[0]->getId(), nullptr));
    ASSERT_TRUE(shared->getEdgeAssociatedWithFace(uv1, newFaces[1]->getId(), nullptr));
    EXPECT_NE(uv0, uv1);
    // New uv edges run along the old uv curves over the old ranges.
    auto* newUv = dynamic_cast<TplEdgeI*>(m->getTplObject(uv0));
    ASSERT_TRUE(newUv);
    std::vector<TplEdgeI*> oldShared;
    std::vector<TplEdgeI*> oldA;
    faces[0]->getEdges(oldA, nullptr, nullptr);
    int oldUv = -1;
    for (TplEdgeI* x : oldA)
        if (auto* bundle = dynamic_cast<TplBundledEdgeI*>(x); bundle && bundle->getRelationCount() == 2)
            bundle->getEdgeAssociatedWithFace(oldUv, faces[0]->getId(), nullptr);
    auto* oldUvEdge = dynamic_cast<TplEdgeI*>(m->getTplObject(oldUv));
    ASSERT_TRUE(oldUvEdge);
    EXPECT_EQ(newUv->getCurveId(), oldUvEdge->getCurveId());
    Numerix::RangeT<double> r1, r2;
    newUv->getParameterArea(r1);
    oldUvEdge->getParameterArea(r2);
    EXPECT_EQ(r1.getLower(), r2.getLower());
    EXPECT_EQ(r1.getUpper(), r2.getUpper());
    EXPECT_NE(newUv->getStartVertexId(), oldUvEdge->getStartVertexId());
}

TEST(TplShellClone, FaceAttributesByKeyOrAll) {
    auto m = makeManager();
    TplFaceI* f = squareFace(*m);
    TplFaceI::Payload five{}, seven{};
    five[0] = 5;
    seven[23] = 7;
    f->setAttribute(5, five, true);
    f->setAttribute(7, seven, true);
    f->setAttribute(9, seven, true);
    f->removeAttribute(9, true);  // a free record, not copied
    std::vector<TplFaceI*> faces{f};
    TplShellI* shell = TopologicalFactory::createTplShell(*m, faces, {eFaceSideTop});

    struct Case {
        const char* name;
        std::vector<int>* keys;
        std::vector<int> expected;
    };
    std::vector<int> onlyFive{5, 11};
    const Case cases[] = {{"keys", &onlyFive, {5}}, {"all", nullptr, {5, 7}}};
    for (const Case& c : cases) {
        TplShellI* copy = TopologicalFactory::cloneTplShell(*shell, 0.01, nullptr, c.keys);
        ASSERT_NE(copy, nullptr) << c.name;
        std::vector<TplFaceI*> made;
        copy->getFaces(made, nullptr);
        std::vector<int> keys;
        std::vector<TplFaceI::Payload> payloads;
        made[0]->getAttributes(keys, payloads);
        EXPECT_EQ(keys, c.expected) << c.name;
        TplFaceI::Payload got{};
        EXPECT_EQ(made[0]->getAttribute(5, got), 0);
        EXPECT_EQ(got, five);
    }
}

TEST(TplShellClone, EmptyShellKeepsItsBox) {
    auto m = makeManager();
    TplShellI* shell = TopologicalFactory::createTplShell(*m);
    Numerix::AABBT<double, 3> box(P3(-1, -1, -1), P3(1, 1, 1));
    shell->setBoundaryBox(box, true);
    TplShellI::Payload payload{};
    shell->setAttribute(3, payload, true);
    TplShellI* copy = TopologicalFactory::cloneTplShell(*shell, 0.01, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, shell);
    EXPECT_EQ(copy->getFaceCount(), 0);
    Numerix::AABBT<double, 3> out;
    ASSERT_TRUE(copy->getBoundaryBox(out));
    EXPECT_EQ(out.getMin()[0], -1.0);
    EXPECT_FALSE(copy->hasAttribute(3));  // shell attributes are not copied

    // A face that cannot be resolved fails the clone.
    shell->addFace(4242, eFaceSideTop, true);
    EXPECT_EQ(TopologicalFactory::cloneTplShell(*shell, 0.01, nullptr, nullptr), nullptr);
}

TEST(TplShellClone, TracesWhenAsked) {
    auto m = makeManager();
    TplFaceI* f = squareFace(*m);
    std::vector<TplFaceI*> faces{f};
    TplShellI* shell = TopologicalFactory::createTplShell(*m, faces, {eFaceSideTop});
    Numerix::LogCapture capture("Arbex::TopologicalFactory::cloneTplShell", 0);
    ASSERT_NE(TopologicalFactory::cloneTplShell(*shell, 0.01, nullptr, nullptr), nullptr);
    EXPECT_TRUE(capture.contains(L"--- begin Arbex::TopologicalFactory::cloneTplShell ---"));
    EXPECT_TRUE(capture.contains(L"face id:" + std::to_wstring(f->getId()) + L", cloned face id:"));
    EXPECT_TRUE(capture.contains(L"original face id " + std::to_wstring(f->getId())));
    EXPECT_TRUE(capture.contains(L"bundled edge id:"));
}

TEST(TopologicalOperatorGeometry, MissingLinksGiveNull) {
    auto m = makeManager();
    TplFaceI* f = squareFace(*m);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(TopologicalOperator::getGeometry(*f), f->getSurface()->getGeometry());
    EXPECT_EQ(TopologicalOperator::getGeometry(*TopologicalFactory::createTplFace(*m)), nullptr);
    EXPECT_EQ(TopologicalOperator::getGeometry(*TopologicalFactory::createTplEdge(*m, eCellEdge)), nullptr);
    EXPECT_EQ(TopologicalOperator::getGeometry(*TopologicalFactory::createTplBundledEdge(*m)), nullptr);
    EXPECT_EQ(TopologicalOperator::getGeometry(*TopologicalFactory::createTplChainedEdge(*m, false)), nullptr);
    EXPECT_EQ(TopologicalOperator::getGeometry(*TopologicalFactory::createTplVertex(*m, eCellVertex)), nullptr);
    TplVertexI* v = TopologicalFactory::createTplVertex(*m, P3(1, 2, 3), eCellVertex);
    ASSERT_NE(TopologicalOperator::getGeometry(*v), nullptr);
    TplPointI* emptyPoint = TopologicalFactory::createTplPoint(*m);
    v->setPoint(*emptyPoint, false, true);
    EXPECT_EQ(TopologicalOperator::getGeometry(*v), nullptr);
    const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
    TplEdgeI* line = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, false);
    EXPECT_EQ(TopologicalOperator::getGeometry(*line), line->getCurve()->getGeometry());

    // A category that is off leaves the map unchanged.
    auto* map = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    const auto id = PAnnotation::eAnnotationGeneral;
    map->setEnabled(id, false);
    const std::size_t before = map->getNumberOfAnnotations(id);
    TopologicalOperator::addPAnnotation(*line, id, L"edge");
    TopologicalOperator::addPAnnotation(*f, id, L"face");
    EXPECT_EQ(map->getNumberOfAnnotations(id), before);
    map->setEnabled(id, true);
    TopologicalOperator::addPAnnotation(*line, id, L"edge");
    EXPECT_EQ(map->getNumberOfAnnotations(id), before + 2);
    map->setEnabled(id, false);
}

TEST(TplFaceIterator, PositionSurvivesErasureElsewhere) {
    auto m = makeManager();
    TplFaceI* f1 = squareFace(*m);
    TplFaceI* f2 = squareFace(*m, 1.0);
    std::vector<TplFaceI*> faces{f1, f2};
    TplShellI* shell = TopologicalFactory::createTplShell(*m, faces, {eFaceSideTop, eFaceSideTop});
    std::unique_ptr<TplFaceIterator> first(shell->createFaceIterator());
    std::unique_ptr<TplFaceIterator> second(shell->createFaceIterator());
    // The face under both iterators is removed: both move to the next entry.
    ASSERT_EQ(f1->notifyRemove(), 0);
    EXPECT_EQ(first->current(nullptr), f2);
    EXPECT_EQ(second->current(nullptr), f2);
    // One iterator erases the entry the other stands on.
    ASSERT_EQ(first->erase(true), 0);
    EXPECT_EQ(second->current(nullptr), nullptr);
    EXPECT_EQ(second->next(nullptr), nullptr);  // an empty list stays at the end
    ASSERT_EQ(shell->addFace(*f2, eFaceSideTop, true), 0);
    second->reset();
    EXPECT_EQ(second->current(nullptr), f2);
    ASSERT_EQ(shell->removeAllFaces(true), 0);
    EXPECT_EQ(second->current(nullptr), nullptr);

    // An iterator left over when the manager (and the shell) goes is detached.
    shell->addFace(*f2, eFaceSideTop, true);
    second->reset();
    m.reset();
    EXPECT_EQ(second->current(nullptr), nullptr);
    EXPECT_EQ(second->next(nullptr), nullptr);
    EFaceSide side;
    EXPECT_FALSE(second->getSide(side));
    EXPECT_EQ(second->erase(false), -1);
    second.reset();
    first.reset();
}

TEST(TplShellClone, PlainEdgesShareCurvesAndPoints) {
    auto m = makeManager();
    // A triangle loop of plain edges joined at three vertices.
    const double pts[3][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<TplEdgeI*> edges;
    for (int i = 0; i < 3; ++i) {
        TplEdgeI* e = TopologicalFactory::createTplEdge(*m, 3, pts[i], pts[(i + 1) % 3], eCellEdge, true);
        ASSERT_NE(e, nullptr);
        edges.push_back(e);
    }
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(edges[i]->setEndVertexReference(edges[(i + 1) % 3]->getStartVertexId(), false, true), 0);
    TplFaceI* face = squareFace(*m);
    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(*m);
    for (TplEdgeI* e : edges) ASSERT_EQ(loop->addEdge(*e, Numerix::eForward, true), 0);
    ASSERT_EQ(face->removeAllBoundaries(true), 0);
    ASSERT_EQ(face->addBoundary(*loop, true), 0);
    std::vector<TplFaceI*> faces{face};
    TplShellI* shell = TopologicalFactory::createTplShell(*m, faces, {eFaceSideTop});

    TplShellI* copy = TopologicalFactory::cloneTplShell(*shell, 0.01, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    std::vector<TplFaceI*> made;
    copy->getFaces(made, nullptr);
    std::vector<TplEdgeI*> newEdges;
    std::vector<int> directions;
    ASSERT_EQ(made[0]->getEdges(newEdges, &directions, nullptr), 0);
    ASSERT_EQ(newEdges.size(), 3u);
    std::unordered_set<int> vertices;
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(newEdges[i], edges[i]);
        EXPECT_EQ(newEdges[i]->getCurveId(), edges[i]->getCurveId());
        EXPECT_EQ(directions[i], 0);
        ASSERT_TRUE(newEdges[i]->getStartVertex());
        EXPECT_NE(newEdges[i]->getStartVertexId(), edges[i]->getStartVertexId());
        EXPECT_EQ(newEdges[i]->getStartVertex()->getPointId(), edges[i]->getStartVertex()->getPointId());
        // Consecutive edges still meet at one (new) vertex.
        EXPECT_EQ(newEdges[i]->getEndVertexId(), newEdges[(i + 1) % 3]->getStartVertexId());
        vertices.insert(newEdges[i]->getStartVertexId());
    }
    EXPECT_EQ(vertices.size(), 3u);
}

TEST(TplShellClone, RelationsOutsideTheShellAreDropped) {
    auto m = makeManager();
    std::vector<TplFaceI*> faces{planeFace(*m, P3(0, 0, 0), P3(0, 0, -1), P3(0, 1, 0), 1, P3(1, 0, 0), 1),
                                 planeFace(*m, P3(0, 0, 0), P3(0, -1, 0), P3(1, 0, 0), 1, P3(0, 0, 1), 1)};
    ASSERT_TRUE(sewFaces(*m, faces));
    std::vector<TplFaceI*> one{faces[0]};
    TplShellI* shell = TopologicalFactory::createTplShell(*m, one, {eFaceSideTop});
    TplShellI* copy = TopologicalFactory::cloneTplShell(*shell, 0.01, nullptr, nullptr);
    ASSERT_NE(copy, nullptr);
    std::vector<TplEdgeI*> edges;
    ASSERT_EQ(copy->getEdges(edges), 0);
    ASSERT_EQ(edges.size(), 4u);
    for (TplEdgeI* e : edges) EXPECT_EQ(dynamic_cast<TplBundledEdgeI*>(e)->getRelationCount(), 1);
}
