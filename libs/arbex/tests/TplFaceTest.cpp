// Faces: parts, side and box, loop list edits, notices, edge walks through
// the loops, adjacency, the dump, and the factory forms and clone.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplBoundaryEdgeIteratorI.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBoundaryIteratorI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplFaceI.h>
#include <numerix/LogCapture.h>
#include <numerix/Matrix4.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineSurfaceI.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using Numerix::EDirection;
using Box2 = Numerix::AABBT<double, 2>;

namespace {

TplFaceI* rectangleFace(TopologicalManagerI& m, Box2 box = Box2({0, 0}, {1, 1}), EFaceSide side = eFaceSideTop) {
    return TopologicalFactory::createTplFace(m, xyPlane(), box, side);
}

ProbeObject* listenTo(TopologicalManagerI& m, TplObjectI& object, ETplReturn answer = eTplSuccess) {
    auto* probe = new ProbeObject(m, nullptr);
    probe->answer = answer;
    m.addReference(object.getId(), probe->getId());
    return probe;
}

std::vector<int> loopIds(const TplFaceI& face) {
    std::vector<int> ids;
    face.getBoundaries(ids);
    return ids;
}

// A face on the xy plane with the given loops (each as uv polygon corners).
TplFaceI* polygonFace(TopologicalManagerI& m, const std::vector<std::vector<UV>>& loops, EFaceSide side) {
    std::vector<std::vector<TplEdgeI*>> edges;
    std::vector<std::vector<EDirection>> dirs;
    for (const auto& corners : loops) {
        UVLoop l = uvPolygon(m, corners);
        edges.push_back(l.edges);
        dirs.push_back(l.directions);
    }
    return TopologicalFactory::createTplFace(m, xyPlane(), edges, dirs, side);
}

} // namespace

TEST(TplFace, NewFaceDefaults) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->getCellType(), eCellFace);
    EXPECT_EQ(face->getSide(), eFaceSideTop);
    EXPECT_EQ(face->getSurfaceId(), -1);
    EXPECT_EQ(face->getSurface(), nullptr);
    Box2 box({5, 5}, {6, 6});
    EXPECT_TRUE(face->getParameterArea(box));
    EXPECT_EQ(box, Box2());
    EXPECT_EQ(face->getBoundaryCount(), 0);
    double n[3];
    EXPECT_EQ(face->evalNormal(UV(0, 0), n), eTplMissingPart);

    const Vectora::GeoSurfaceFunctionI& f = *face;
    EXPECT_EQ(f.getGeometricType(), Vectora::eGeoGeneral);
    EXPECT_EQ(f.getDimension(), -1);
    EXPECT_EQ(f.getMaxDerivativeOrder(), -1);
    std::vector<Vectora::DegenerateUVRangeS> ranges;
    EXPECT_FALSE(f.getDegenerateRanges(ranges, 0.1));
    EXPECT_FALSE(f.getPeriodicity(Vectora::eParameterU, nullptr, nullptr));
    double p[3], su[3], sv[3], k1, k2;
    EXPECT_EQ(f.evalPoint(0, 0, p), eTplMissingPart);
    EXPECT_EQ(f.evalDeriv1(0, 0, p, su, sv, -1, -1), eTplMissingPart);
    EXPECT_EQ(f.evalNormal(0, 0, n), eTplMissingPart);
    EXPECT_EQ(f.getCurvature(0, 0, &k1, &k2, nullptr, nullptr), eTplMissingPart);

    std::unique_ptr<TplFaceI> loose(TopologicalFactory::createTplFace(*m, 77));
    EXPECT_EQ(loose->getId(), 77);
}

TEST(TplFace, SideNormalAndBox) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m);
    TplSurfaceI* plane = xyPlaneEntity(*m);
    ASSERT_EQ(face->setSurfaceReference(*plane, eFaceSideRev, false, true), eTplSuccess);
    EXPECT_EQ(face->getSurface(), plane);
    EXPECT_EQ(face->getSide(), eFaceSideRev);
    EXPECT_EQ(face->setSurfaceReference(-3, eFaceSideTop, false, true), eTplInvalid);

    Numerix::PointT<double, 3> n;
    ASSERT_EQ(face->evalNormal(UV(0.2, 0.3), n), eTplSuccess);
    EXPECT_DOUBLE_EQ(n[2], -1.0);
    double raw[3];
    ASSERT_EQ(static_cast<const Vectora::GeoSurfaceFunctionI&>(*face).evalNormal(0.2, 0.3, raw), 0);
    EXPECT_DOUBLE_EQ(raw[2], 1.0);

    ProbeObject* probe = listenTo(*m, *face);
    EXPECT_EQ(face->setSide(eFaceSideRev, false), eTplSuccess);
    EXPECT_TRUE(probe->notices.empty());
    EXPECT_EQ(face->setSide(eFaceSideTop, false), eTplSuccess);
    EXPECT_EQ(probe->notices.size(), 1u);

    EXPECT_FALSE(face->setParameterArea(Box2({2, 0}, {1, 1}), true));
    EXPECT_TRUE(face->setParameterArea(Numerix::RangeT<double>(0, 2), Numerix::RangeT<double>(1, 3), true));
    Numerix::RangeT<double> u, v;
    face->getParameterArea(u, v);
    EXPECT_EQ(u.getUpper(), 2.0);
    EXPECT_EQ(v.getLower(), 1.0);
}

TEST(TplFace, ReverseFlipsSideAndLoops) {
    auto m = makeManager();
    TplFaceI* face = rectangleFace(*m);
    ASSERT_TRUE(face);
    TplBoundaryI* loop = nullptr;
    {
        std::vector<TplBoundaryI*> loops;
        face->getBoundaries(loops);
        loop = loops.at(0);
    }
    std::vector<int> before;
    loop->getEdges(before, nullptr);
    ASSERT_TRUE(face->setSide(eFaceSideRev, true) == eTplSuccess);
    EXPECT_TRUE(face->reverse());
    EXPECT_EQ(face->getSide(), eFaceSideTop);
    std::vector<int> after;
    std::vector<EDirection> dirs;
    loop->getEdges(after, &dirs);
    EXPECT_EQ(after, std::vector<int>(before.rbegin(), before.rend()));
    EXPECT_EQ(dirs, std::vector<EDirection>(4, Numerix::eBackward));

    face->setSide(eFaceSideUnknown, true);
    EXPECT_FALSE(face->reverse());
    EXPECT_EQ(face->getSide(), eFaceSideUnknown);
}

// A loop the manager cannot resolve stops the reversal before anything
// changed: side and the other loops stay.
TEST(TplFace, ReverseWithMissingLoopChangesNothing) {
    auto m = makeManager();
    TplFaceI* face = rectangleFace(*m);
    std::vector<TplBoundaryI*> loops;
    face->getBoundaries(loops);
    std::vector<int> before;
    loops[0]->getEdges(before, nullptr);
    face->addBoundary(987654, true);
    EXPECT_FALSE(face->reverse());
    EXPECT_EQ(face->getSide(), eFaceSideTop);
    std::vector<int> after;
    loops[0]->getEdges(after, nullptr);
    EXPECT_EQ(after, before);
}

TEST(TplFace, LoopListEdits) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m);
    TplBoundaryI* a = TopologicalFactory::createTplBoundary(*m);
    TplBoundaryI* b = TopologicalFactory::createTplBoundary(*m);
    TplBoundaryI* c = TopologicalFactory::createTplBoundary(*m);
    EXPECT_EQ(face->addBoundary(-1, false), eTplInvalid);
    EXPECT_EQ(face->addBoundary(*a, false), eTplSuccess);
    EXPECT_EQ(face->addBoundary(*b, true), eTplSuccess);
    EXPECT_EQ(loopIds(*face), (std::vector<int>{a->getId(), b->getId()}));

    EXPECT_EQ(face->replaceBoundary(2, *c, false), eTplOutOfRange);
    EXPECT_EQ(face->replaceBoundary(1, *c, false), eTplSuccess);
    EXPECT_EQ(loopIds(*face), (std::vector<int>{a->getId(), c->getId()}));
    std::vector<int> refs;
    m->getReferenceIds(b->getId(), refs);
    EXPECT_TRUE(refs.empty());

    EXPECT_EQ(face->removeBoundary(b->getId(), false), eTplSuccess);  // not in the list
    EXPECT_EQ(face->removeBoundary(a->getId(), false), eTplSuccess);
    EXPECT_EQ(loopIds(*face), std::vector<int>{c->getId()});
    EXPECT_EQ(face->removeAllBoundaries(false), eTplSuccess);
    EXPECT_EQ(face->getBoundaryCount(), 0);
    m->getReferenceIds(c->getId(), refs);
    EXPECT_TRUE(refs.empty());
}

// The list replacements send their notice first: a refused notice leaves
// the list and the references as they were and is reported.
TEST(TplFace, RefusedNoticeKeepsTheLoopList) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m);
    TplBoundaryI* a = TopologicalFactory::createTplBoundary(*m);
    TplBoundaryI* b = TopologicalFactory::createTplBoundary(*m);
    face->addBoundary(*a, true);
    listenTo(*m, *face, eTplInvalid);
    EXPECT_LT(face->replaceBoundary(0, *b, false), 0);
    EXPECT_LT(face->removeBoundary(a->getId(), false), 0);
    EXPECT_LT(face->removeAllBoundaries(false), 0);
    EXPECT_LT(face->addBoundary(*b, false), 0);
    EXPECT_EQ(loopIds(*face), std::vector<int>{a->getId()});
    std::vector<int> refs;
    m->getReferenceIds(a->getId(), refs);
    EXPECT_EQ(refs, std::vector<int>{face->getId()});
}

TEST(TplFace, LoopIteratorWalksAndInserts) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m);
    TplBoundaryI* a = TopologicalFactory::createTplBoundary(*m);
    TplBoundaryI* b = TopologicalFactory::createTplBoundary(*m);
    face->addBoundary(*a, true);
    std::unique_ptr<TplBoundaryIteratorI> it(face->createBoundaryIterator());
    EXPECT_EQ(it->current(), a);
    EXPECT_EQ(it->next(), nullptr);
    EXPECT_EQ(it->next(), a);
    EXPECT_EQ(it->insert(*b, false), eTplSuccess);
    EXPECT_EQ(it->current(), a);
    EXPECT_EQ(loopIds(*face), (std::vector<int>{b->getId(), a->getId()}));
    it->reset();
    EXPECT_EQ(it->current(), b);
}

TEST(TplFace, NoticesDropCachesAndPassOn) {
    auto m = makeManager();
    TplFaceI* face = rectangleFace(*m);
    ProbeObject* probe = listenTo(*m, *face);
    auto first = face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock(), face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).lock());

    // The surface's notice drops the caches (the manager's walk goes one
    // level only); outside a walk the face passes it on.
    EXPECT_GE(face->getSurface()->notifyUpdate(), 0);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(face->onReferenceUpdated(face->getSurfaceId(), eTplKindCell, eCellSurface), eTplSuccess);
    EXPECT_EQ(probe->notices.size(), 1u);
    auto second = face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(second.expired());

    // Removing a loop id that is not there keeps the cache.
    EXPECT_EQ(face->removeBoundary(4242, false), eTplSuccess);
    EXPECT_FALSE(second.expired());

    // A loop listed twice: its removal notice drops the first position.
    std::vector<int> ids = loopIds(*face);
    face->addBoundary(ids[0], true);
    EXPECT_EQ(face->onReferenceRemoved(ids[0], eTplKindDomain, eDomainFaceBoundary), eTplSuccess);
    EXPECT_EQ(loopIds(*face), ids);
    EXPECT_EQ(face->onReferenceUpdated(ids[0], eTplKindCell, eCellEdge), eTplSuccess);  // not a part

    // The surface's removal clears the id.
    const int surfaceId = face->getSurfaceId();
    EXPECT_GE(face->onReferenceRemoved(surfaceId, eTplKindCell, eCellSurface), 0);
    EXPECT_EQ(face->getSurfaceId(), -1);
}

TEST(TplFace, EdgesThroughTheLoops) {
    auto m = makeManager();
    TplFaceI* face = polygonFace(*m, {square(0, 4), square(1, 2)}, eFaceSideTop);
    ASSERT_TRUE(face);
    std::vector<int> ids, dirs;
    std::vector<std::size_t> loops;
    EXPECT_EQ(face->getEdges(ids, &dirs, &loops), eTplSuccess);
    EXPECT_EQ(ids.size(), 8u);
    EXPECT_EQ(loops, (std::vector<std::size_t>{0, 0, 0, 0, 1, 1, 1, 1}));
    std::vector<TplEdgeI*> uv;
    EXPECT_EQ(face->getUVEdges(uv, &dirs, &loops), eTplSuccess);
    ASSERT_EQ(uv.size(), 8u);

    int d = -1;
    EXPECT_TRUE(face->hasEdge(ids[5], d));
    EXPECT_TRUE(face->hasUVEdge(uv[5]->getId(), d));
    EXPECT_FALSE(face->hasEdge(uv[5]->getId(), d));
    std::unique_ptr<TplBoundaryEdgeIteratorI> it(face->createBoundaryEdgeIterator(ids[6]));
    ASSERT_TRUE(it);
    EXPECT_EQ(it->current(nullptr)->getId(), ids[6]);
    EXPECT_EQ(face->createBoundaryEdgeIterator(uv[0]->getId()), nullptr);

    // Replacing a bundled edge by another in every loop.
    TplBundledEdgeI* fresh = TopologicalFactory::createTplBundledEdge(*m);
    EXPECT_EQ(face->replaceEdge(ids[0], fresh->getId()), eTplSuccess);
    EXPECT_TRUE(face->hasEdge(fresh->getId(), d));
    face->addBoundary(999999, true);
    EXPECT_EQ(face->replaceEdge(ids[1], fresh->getId()), eTplMissingPart);
}

TEST(TplFace, AdjacentFaces) {
    auto m = makeManager();
    TplFaceI* face = rectangleFace(*m);
    std::vector<int> adjacent{1, 2};
    EXPECT_EQ(face->getAdjacentFaces(adjacent), eTplSuccess);
    EXPECT_TRUE(adjacent.empty());

    // A second face shares the first bundled edge.
    TplFaceI* other = rectangleFace(*m, Box2({1, 0}, {2, 1}));
    std::vector<TplEdgeI*> edges;
    face->getEdges(edges, nullptr, nullptr);
    auto* shared = dynamic_cast<TplBundledEdgeI*>(edges[0]);
    ASSERT_TRUE(shared);
    TplEdgeI* uv = uvSegment(*m, {1, 0}, {1, 1});
    ASSERT_EQ(shared->addEdgeAssociatedWithFace(*uv, *other, Numerix::eBackward, true), eTplSuccess);
    EXPECT_EQ(face->getAdjacentFaces(adjacent), eTplSuccess);
    EXPECT_EQ(adjacent, std::vector<int>{other->getId()});
    std::vector<TplFaceI*> faces;
    EXPECT_EQ(face->getAdjacentFaces(faces), eTplSuccess);
    EXPECT_EQ(faces, std::vector<TplFaceI*>{other});
    TplFaceI::AdjacentEdgeMap map;
    EXPECT_EQ(face->getAdjacentFaceEdges(map), eTplSuccess);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[other->getId()], std::vector<TplEdgeI*>{shared});
}

TEST(TplFace, RecordsAndCurvature) {
    auto m = makeManager();
    TplFaceI* face = rectangleFace(*m);
    TplFaceExtraRecordS extra;
    EXPECT_FALSE(face->getExtraRecord(extra));
    extra.first[1] = 2.5;
    EXPECT_EQ(face->setExtraRecord(extra, true), eTplSuccess);
    TplFaceExtraRecordS back;
    EXPECT_TRUE(face->getExtraRecord(back));
    EXPECT_EQ(back.first[1], 2.5);

    TplFaceI::Payload payload{};
    payload[3] = 9;
    EXPECT_EQ(face->setAttribute(4, payload, true), eTplSuccess);
    EXPECT_TRUE(face->hasAttribute(4));
    EXPECT_EQ(face->removeAttribute(5, true), eTplNoAttribute);

    // transform moves the surface, not the face's box.
    const Numerix::Matrix4 shift(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 5, 0, 0, 0, 1);
    EXPECT_EQ(face->transform(shift), eTplSuccess);
    Numerix::PointT<double, 3> p;
    ASSERT_EQ(face->evalPoint(0.5, 0.5, p), 0);
    EXPECT_DOUBLE_EQ(p[2], 5.0);
    Box2 box;
    face->getParameterArea(box);
    EXPECT_NEAR(box.getMax()[0], 1.0 + m->getCoarseTolerance(), 1e-12);
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);
    EXPECT_EQ(bare->transform(shift), eTplMissingPart);

    // A plane has no curvature; a failed evaluation is not reported as 0.
    double k1 = 1, k2 = 1;
    EXPECT_EQ(face->getCurvature(0.5, 0.5, &k1, &k2, nullptr, nullptr), 0);
    EXPECT_EQ(k1, 0.0);
}

TEST(TplFace, Annotations) {
    auto m = makeManager();
    TplFaceI* face = rectangleFace(*m, Box2({0, 0}, {2, 1}));
    std::vector<TplEdgeI*> uv;
    face->getUVEdges(uv, nullptr, nullptr);
    auto* map = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    const auto id = PAnnotation::eAnnotationGeneral;
    map->setEnabled(id, false);
    EXPECT_TRUE(face->addPAnnotationText(*map, id, L"face"));
    EXPECT_TRUE(face->addPAnnotationPolyLine(*map, id, 0.1, 0, 0, 0, 0));
    EXPECT_FALSE(face->addPAnnotationUVEdgeText(*map, id, *uv[0], L"edge"));
    map->setEnabled(id, true);
    const std::size_t before = map->getNumberOfAnnotations(id);
    EXPECT_TRUE(face->addPAnnotationText(*map, id, L"face"));
    EXPECT_TRUE(face->addPAnnotationUVEdgeText(*map, id, *uv[0], L"edge"));
    EXPECT_EQ(map->getNumberOfAnnotations(id), before + 2);
    // The outline and the uv-edge polyline need tools that are not built:
    // they report failure and add nothing.
    EXPECT_FALSE(face->addPAnnotationPolyLine(*map, id, 0.1, 0, 0, 0, 0));
    EXPECT_FALSE(face->addPAnnotationUVEdgePolyLine(*map, id, *uv[0], 0.1, 0, 0));
    EXPECT_EQ(map->getNumberOfAnnotations(id), before + 2);
    // Without a surface the uv edge's point cannot be placed.
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);
    EXPECT_FALSE(bare->addPAnnotationUVEdgeText(*map, id, *uv[0], L"edge"));
    EXPECT_FALSE(bare->addPAnnotationText(*map, id, L"face"));
    map->setEnabled(id, false);
}

TEST(TplFace, Dump) {
    auto m = makeManager();
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);
    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(*m);
    bare->addBoundary(*loop, true);
    {
        Numerix::LogCapture capture(nullptr, 0);
        bare->log(GetLogger(), eLogLevelDetail1);
        const std::vector<std::wstring> expected{
            L"type:face id:" + std::to_wstring(bare->getId()) + L", surface_id:-1",
            L"\trelation: boundary_id:" + std::to_wstring(loop->getId())};
        EXPECT_EQ(capture.texts(), expected);
    }
    Numerix::LogCapture capture(nullptr, 0);
    bare->log(GetLogger(), eLogLevelDetail2);
    const auto texts = capture.texts();
    ASSERT_GE(texts.size(), 6u);
    EXPECT_EQ(texts[0], L"type:face id:" + std::to_wstring(bare->getId()) + L", surface_id:-1, side= top");
    EXPECT_EQ(texts[1], L"--- begin snapout AABBT2 ---");
    EXPECT_EQ(texts[2], L"min : 0.00000000, 0.00000000");
    EXPECT_EQ(texts[5], L"surface is null.");
}

// ---- Factory forms ---------------------------------------------------------

TEST(TplFaceFactory, UnknownSideFollowsTheLoopWinding) {
    struct Case {
        std::vector<UV> corners;
        EFaceSide expected;
    };
    const Case cases[] = {
        {square(0.25, 0.75), eFaceSideTop},
        {reversed(square(0.25, 0.75)), eFaceSideRev},
    };
    for (const Case& c : cases) {
        auto m = makeManager();
        UVLoop l = uvPolygon(*m, c.corners);
        TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), l.edges, l.directions, eFaceSideUnknown);
        ASSERT_TRUE(face);
        EXPECT_EQ(face->getSide(), c.expected);
        Box2 box;
        face->getParameterArea(box);
        const double t = m->getCoarseTolerance();
        EXPECT_NEAR(box.getMin()[0], 0.25 - t, 1e-12);
        EXPECT_NEAR(box.getMax()[1], 0.75 + t, 1e-12);
    }
}

TEST(TplFaceFactory, NestedSquaresPickTheOuterLoopAndOpposeTheInner) {
    auto m = makeManager();
    // Inner first in the lists, both counter-clockwise.
    TplFaceI* face = polygonFace(*m, {square(1, 2), square(0, 3)}, eFaceSideUnknown);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->getSide(), eFaceSideTop);
    std::vector<TplBoundaryI*> loops;
    face->getBoundaries(loops);
    ASSERT_EQ(loops.size(), 2u);
    std::vector<TplEdgeI*> outer;
    loops[0]->getUVEdges(outer, face->getId(), nullptr);
    UV p;
    outer[0]->getCoordinatesOfPoint(0.0, p);
    EXPECT_EQ(p, UV(0, 0));  // the larger square leads
    // The inner loop was reversed: its entries run backward.
    std::vector<int> ids;
    std::vector<EDirection> dirs;
    loops[1]->getEdges(ids, &dirs);
    EXPECT_EQ(dirs, std::vector<EDirection>(4, Numerix::eBackward));

    bool inside = false;
    EXPECT_EQ(face->isInFace(UV(1.5, 1.5), 1e-6, inside, nullptr, nullptr), eTplSuccess);
    EXPECT_FALSE(inside);
    EXPECT_EQ(face->isInFace(UV(0.5, 1.5), 1e-6, inside, nullptr, nullptr), eTplSuccess);
    EXPECT_TRUE(inside);
}

TEST(TplFaceFactory, FormsRefuseBadLists) {
    auto m = makeManager();
    std::vector<std::vector<TplEdgeI*>> noLists;
    std::vector<std::vector<EDirection>> noDirections;
    EXPECT_EQ(TopologicalFactory::createTplFace(*m, xyPlane(), noLists, noDirections, eFaceSideTop), nullptr);
    UVLoop l = uvPolygon(*m, square(0, 1));
    std::vector<std::vector<TplEdgeI*>> one{l.edges};
    std::vector<std::vector<EDirection>> two{l.directions, l.directions};
    EXPECT_EQ(TopologicalFactory::createTplFace(*m, xyPlane(), one, two, eFaceSideTop), nullptr);
    l.directions.pop_back();
    EXPECT_EQ(TopologicalFactory::createTplFace(*m, xyPlane(), l.edges, l.directions, eFaceSideTop), nullptr);
    // A surface entity without geometry.
    TplSurfaceI* empty = TopologicalFactory::createTplSurface(*m);
    l.directions.push_back(Numerix::eForward);
    EXPECT_EQ(TopologicalFactory::createTplFace(*m, *empty, l.edges, l.directions, eFaceSideTop), nullptr);
}

TEST(TplFaceFactory, RectangleFace) {
    auto m = makeManager();
    TplFaceI* face = rectangleFace(*m);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->getBoundaryCount(), 1);
    std::vector<TplEdgeI*> uv;
    ASSERT_EQ(face->getUVEdges(uv, nullptr, nullptr), eTplSuccess);
    ASSERT_EQ(uv.size(), 4u);
    const UV path[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    std::set<int> vertices;
    for (std::size_t i = 0; i < 4; ++i) {
        UV start;
        uv[i]->getCoordinatesOfPoint(0.0, start);
        EXPECT_NEAR(start[0], path[i][0], 1e-12);
        EXPECT_NEAR(start[1], path[i][1], 1e-12);
        EXPECT_EQ(uv[i]->getEndVertexId(), uv[(i + 1) % 4]->getStartVertexId());
        vertices.insert(uv[i]->getStartVertexId());
    }
    EXPECT_EQ(vertices.size(), 4u);
    EXPECT_EQ(rectangleFace(*m, Box2({0, 0}, {0, 1})), nullptr);
    EXPECT_EQ(rectangleFace(*m, Box2({0, 0}, {1, 1}), eFaceSideRev)->getSide(), eFaceSideRev);
}

TEST(TplFaceFactory, ParameterAreaIsLimitedBySurfaceBox) {
    auto m = makeManager();
    // A flat bilinear patch over [0, 1]^2; the loop runs along its border.
    std::vector<double> knots{0, 0, 1, 1};
    std::vector<Numerix::PointT<double, 3>> cps{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    auto patch = Vectora::GeometricFactory::createGeoBSplineSurface(1, 1, false, false, knots, knots, cps, false);
    ASSERT_TRUE(patch);
    UVLoop l = uvPolygon(*m, {{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}});
    TplFaceI* face =
        TopologicalFactory::createTplFace(*m, std::unique_ptr<Vectora::GeoSurfaceI>(std::move(patch)), l.edges,
                                          l.directions, eFaceSideTop);
    ASSERT_TRUE(face);
    Box2 box;
    face->getParameterArea(box);
    const double t = m->getCoarseTolerance();
    EXPECT_EQ(box.getMin(), UV(0, 0));
    EXPECT_NEAR(box.getMax()[0], 1.0, 1e-15);
    EXPECT_NEAR(box.getMax()[1], 0.5 + t, 1e-12);
}

TEST(TplFaceFactory, CloneMakesNewPartsAndCopiesRecords) {
    auto m = makeManager();
    UVLoop l = uvPolygon(*m, {{0, 0}, {1, 0}, {0, 1}});
    TplFaceI* source = TopologicalFactory::createTplFace(*m, xyPlane(), l.edges, l.directions, eFaceSideTop);
    ASSERT_TRUE(source);
    TplFaceI::Payload payload{};
    payload[0] = 7;
    source->setAttribute(3, payload, true);
    TplFaceExtraRecordS extra;
    extra.second[2] = 4.0;
    source->setExtraRecord(extra, true);

    TplFaceI* clone = TopologicalFactory::cloneTplFace(*source, 1e-6);
    ASSERT_TRUE(clone);
    EXPECT_NE(clone->getSurfaceId(), source->getSurfaceId());
    EXPECT_EQ(clone->getBoundaryCount(), 1);
    std::vector<TplEdgeI*> uv, srcUv, bundles;
    ASSERT_EQ(clone->getUVEdges(uv, nullptr, nullptr), eTplSuccess);
    source->getUVEdges(srcUv, nullptr, nullptr);
    clone->getEdges(bundles, nullptr, nullptr);
    ASSERT_EQ(uv.size(), 3u);
    std::set<int> vertices;
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(uv[i], srcUv[i]);
        UV a, b;
        uv[i]->getCoordinatesOfPoint(0.0, a);
        srcUv[i]->getCoordinatesOfPoint(0.0, b);
        EXPECT_NEAR(a[0], b[0], 1e-9);
        EXPECT_NEAR(a[1], b[1], 1e-9);
        EXPECT_EQ(bundles[i]->getCellType(), eCellBundledEdge);
        EXPECT_EQ(bundles[i]->getEndVertexId(), bundles[(i + 1) % 3]->getStartVertexId());
        vertices.insert(bundles[i]->getStartVertexId());
    }
    EXPECT_EQ(vertices.size(), 3u);
    TplFaceI::Payload back{};
    EXPECT_EQ(clone->getAttribute(3, back), eTplSuccess);
    EXPECT_EQ(back[0], 7);
    TplFaceExtraRecordS extraBack;
    EXPECT_TRUE(clone->getExtraRecord(extraBack));
    EXPECT_EQ(extraBack.second[2], 4.0);

    bool inside = false;
    EXPECT_EQ(clone->isInFace(UV(0.2, 0.2), 1e-6, inside, nullptr, nullptr), eTplSuccess);
    EXPECT_TRUE(inside);
}
