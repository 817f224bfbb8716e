// Bundled edges and their bundled curves: relations and their queries, the
// evaluation through the representative face, sense and mirrored relations,
// notices, the dropped polyline, and the factory forms.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <numerix/ResultPointI.h>
#include <vectora/EGeometricType.h>

#include "BundleFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

namespace {

void expectNear(const P3& a, const P3& b, double tolerance = 1e-12) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "coordinate " << k;
}

// One face on the xy plane and a bundle whose only relation is the uv
// segment (1, 1) -> (4, 5) (range [0, 5]) on that face.
struct PlaneBundle {
    ManagerPtr m = makeManager();
    TplFaceI* face = faceOn(*m, xyPlane());
    TplEdgeI* uv = uvSegment(*m, 1, 1, 4, 5);
    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);

    explicit PlaneBundle(Numerix::EDirection relation = Numerix::eForward) {
        if (face && uv && bundle) bundle->addEdgeAssociatedWithFace(*uv, *face, relation, true);
    }
    bool ok() const { return face && uv && bundle && bundle->getRelationCount() == 1; }
};

} // namespace

TEST(TplBundledEdge, FreshBundleHasCurveButNoGeometry) {
    auto m = makeManager();
    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->getCellType(), eCellBundledEdge);
    EXPECT_EQ(bundle->getCurveId(), bundle->getId() + 1);
    EXPECT_EQ(bundle->getRelationCount(), 0);
    EXPECT_EQ(bundle->getStartVertexId(), -1);
    EXPECT_EQ(bundle->getEndVertexId(), -1);
    Numerix::EDirection sense = Numerix::eBackward;
    EXPECT_TRUE(bundle->getDirection(sense));
    EXPECT_EQ(sense, Numerix::eForward);
    Range range;
    EXPECT_FALSE(bundle->getParameterArea(range));
    double raw[3];
    EXPECT_EQ(bundle->getCoordinatesOfPoint(0.5, raw), eTplNoBundleRange);
    EXPECT_EQ(bundle->getTangentOfPoint(0.5, raw), eTplNoBundleRange);
    EXPECT_EQ(bundle->getCoordinatesOfPoint(1.5, raw), eTplOutOfRange);

    TplCurveI* curve = bundle->getCurve();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getCellType(), eCellBundledCurve);
    EXPECT_EQ(curve->getGeometry(), nullptr);
    EXPECT_EQ(curve->getGeometricType(), Vectora::eGeoGeneral);
    EXPECT_EQ(curve->getDimension(), -1);
    EXPECT_EQ(curve->getMaxDerivativeOrder(), -1);
    EXPECT_EQ(curve->evalPoint(0.0, raw), eTplOtherFailure);
    EXPECT_EQ(curve->setGeometry(std::unique_ptr<Vectora::GeoCurveI>(), true), eTplInvalid);
    // The edge's function side is the curve's.
    EXPECT_EQ(bundle->getDimension(), -1);
    EXPECT_EQ(bundle->evalPoint(0.0, raw), eTplOtherFailure);
    // The bundle's range belongs to its uv edge; its curve cannot be replaced.
    EXPECT_FALSE(bundle->setParameterArea(Range(0, 1), true));
    EXPECT_EQ(bundle->setCurveReference(0, Numerix::eForward, false, true), eTplNotSupported);
}

TEST(TplBundledEdge, RelationQueriesAndDump) {
    auto m = makeManager();
    TplFaceI* f = faceOn(*m, xyPlane());
    TplFaceI* g = faceOn(*m, xyPlane());
    TplEdgeI* e1 = uvSegment(*m, 0, 0, 1, 0);
    TplEdgeI* e2 = uvSegment(*m, 1, 0, 1, 1);
    TplEdgeI* e3 = uvSegment(*m, 0, 0, 0, 1);
    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_TRUE(f && g && e1 && e2 && e3 && bundle);

    EXPECT_EQ(bundle->addEdgeAssociatedWithFace(-1, f->getId(), Numerix::eForward, false), eTplInvalid);
    EXPECT_EQ(bundle->addEdgeAssociatedWithFace(e1->getId(), -1, Numerix::eForward, false), eTplInvalid);
    EXPECT_EQ(bundle->getRelationCount(), 0);

    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*e1, *f, Numerix::eForward, false), 0);
    int uvId = -1, direction = -1;
    ASSERT_TRUE(bundle->getEdgeAssociatedWithFace(uvId, f->getId(), &direction));
    EXPECT_EQ(uvId, e1->getId());
    EXPECT_EQ(direction, 0);
    EXPECT_FALSE(bundle->getEdgeAssociatedWithFace(uvId, g->getId(), nullptr));
    EXPECT_FALSE(bundle->getEdgeAssociatedWithFace(uvId, -1, nullptr));

    {
        Numerix::LogCapture capture(nullptr, 0);
        bundle->log(GetLogger(), eLogLevelInfo);
        const std::vector<std::wstring> expected = {
            L"type:bundled_edge id:" + std::to_wstring(bundle->getId()) + L", s_vtx_id:-1, e_vtx_id:-1",
            L"\trelation: face_id:" + std::to_wstring(f->getId()) + L", uv_edge_id:" + std::to_wstring(e1->getId()) +
                L", direction:forward"};
        EXPECT_EQ(capture.texts(), expected);
    }

    // A seam: the face uses a second uv edge; another face uses the third.
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(e2->getId(), f->getId(), Numerix::eBackward, true), 0);
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(e3->getId(), g->getId(), Numerix::eForward, true), 0);
    std::vector<int> ids, directions;
    ASSERT_TRUE(bundle->getEdgesAssociatedWithFace(ids, f->getId(), &directions));
    EXPECT_EQ(ids, (std::vector<int>{e1->getId(), e2->getId()}));
    EXPECT_EQ(directions, (std::vector<int>{0, 1}));
    std::vector<TplEdgeI*> edges;
    ASSERT_TRUE(bundle->getEdgesAssociatedWithFace(edges, *f, nullptr));
    EXPECT_EQ(edges, (std::vector<TplEdgeI*>{e1, e2}));
    EXPECT_FALSE(bundle->getEdgesAssociatedWithFace(ids, -3, &directions));
    EXPECT_TRUE(ids.empty());
    EXPECT_TRUE(directions.empty());

    int faceId = -1;
    ASSERT_TRUE(bundle->getFaceAssociatedWithEdge(faceId, e3->getId(), &direction));
    EXPECT_EQ(faceId, g->getId());
    TplFaceI* face = nullptr;
    ASSERT_TRUE(bundle->getFaceAssociatedWithEdge(face, *e2, &direction));
    EXPECT_EQ(face, f);
    EXPECT_EQ(direction, 1);
    EXPECT_FALSE(bundle->getFaceAssociatedWithEdge(faceId, -1, nullptr));

    bundle->getAssociatedFaces(ids);
    EXPECT_EQ(ids, (std::vector<int>{f->getId(), f->getId(), g->getId()}));
    std::vector<TplFaceI*> faces;
    bundle->getAssociatedFaces(faces);
    EXPECT_EQ(faces, (std::vector<TplFaceI*>{f, f, g}));
    std::vector<int> faceIds, uvIds;
    bundle->getAllRelations(faceIds, uvIds, &directions);
    EXPECT_EQ(faceIds, (std::vector<int>{f->getId(), f->getId(), g->getId()}));
    EXPECT_EQ(uvIds, (std::vector<int>{e1->getId(), e2->getId(), e3->getId()}));
    EXPECT_EQ(directions, (std::vector<int>{0, 1, 0}));
    TplEdgeI* rep = nullptr;
    TplFaceI* repFace = nullptr;
    ASSERT_TRUE(bundle->getRepresentativeEdgeAssociatedWithFace(rep, repFace, &direction));
    EXPECT_EQ(rep, e1);
    EXPECT_EQ(repFace, f);

    // The bundle refers to every face and uv edge named in its relations.
    for (TplObjectI* part : std::initializer_list<TplObjectI*>{f, g, e1, e2, e3}) {
        part->getReferenceIds(ids);
        EXPECT_NE(std::find(ids.begin(), ids.end(), bundle->getId()), ids.end()) << part->getId();
    }

    // replaceFace moves relations and references; an unknown face changes nothing.
    EXPECT_FALSE(bundle->replaceFace(999, f->getId()));
    TplFaceI* h = faceOn(*m, xyPlane());
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(bundle->replaceFace(g->getId(), h->getId()));
    bundle->getAssociatedFaces(ids);
    EXPECT_EQ(ids, (std::vector<int>{f->getId(), f->getId(), h->getId()}));
    g->getReferenceIds(ids);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), bundle->getId()), ids.end());
    h->getReferenceIds(ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), bundle->getId()), ids.end());

    // Removing a face's relations keeps the order of the others.
    EXPECT_EQ(bundle->removeEdgesAssociatedWithFace(-1, true), eTplInvalid);
    EXPECT_EQ(bundle->removeEdgesAssociatedWithFace(999, true), 0);
    EXPECT_EQ(bundle->removeEdgesAssociatedWithFace(*f, true), 0);
    bundle->getAllRelations(faceIds, uvIds, nullptr);
    EXPECT_EQ(uvIds, std::vector<int>{e3->getId()});
    f->getReferenceIds(ids);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), bundle->getId()), ids.end());
}

TEST(TplBundledEdge, EvaluatesThroughTheRepresentativeFace) {
    PlaneBundle fx;
    ASSERT_TRUE(fx.ok());
    Range range;
    ASSERT_TRUE(fx.bundle->getParameterArea(range));
    EXPECT_EQ(range.getLower(), 0.0);
    EXPECT_EQ(range.getUpper(), 5.0);
    EXPECT_EQ(fx.bundle->getDimension(), 3);
    EXPECT_EQ(fx.bundle->getGeometricType(), Vectora::eGeoBundledCurve);
    ASSERT_NE(fx.bundle->getCurve()->getGeometry(), nullptr);

    // Ratio 0.5 is the uv point (2.5, 3) on the plane; the tangent is the uv
    // direction (0.6, 0.8) carried by the plane.
    P3 p, t;
    ASSERT_EQ(fx.bundle->getCoordinatesOfPoint(0.5, p), 0);
    expectNear(p, P3(2.5, 3, 0));
    ASSERT_EQ(fx.bundle->getTangentOfPoint(0.5, t), 0);
    expectNear(t, P3(0.6, 0.8, 0));
    ASSERT_EQ(fx.bundle->getCoordinatesOfPoint(1, p), 0);
    expectNear(p, P3(4, 5, 0));

    // Sense 1: ratio x is ratio 1 - x of sense 0, the tangent negated.
    for (double x : {0.0, 0.2, 0.5, 1.0}) {
        P3 forward, forwardTangent, backward, backwardTangent;
        ASSERT_TRUE(fx.bundle->setDirection(Numerix::eForward, true));
        ASSERT_EQ(fx.bundle->getCoordinatesOfPoint(1.0 - x, forward), 0);
        ASSERT_EQ(fx.bundle->getTangentOfPoint(1.0 - x, forwardTangent), 0);
        ASSERT_TRUE(fx.bundle->setDirection(Numerix::eBackward, true));
        ASSERT_EQ(fx.bundle->getCoordinatesOfPoint(x, backward), 0);
        ASSERT_EQ(fx.bundle->getTangentOfPoint(x, backwardTangent), 0);
        expectNear(backward, forward);
        expectNear(backwardTangent, P3(-forwardTangent[0], -forwardTangent[1], -forwardTangent[2]));
    }
}

TEST(TplBundledEdge, BackwardRelationMirrorsTheUvEdge) {
    PlaneBundle fx(Numerix::eBackward);
    ASSERT_TRUE(fx.ok());
    Vectora::GeoCurveI* curve = fx.bundle->getCurve()->getGeometry();
    ASSERT_NE(curve, nullptr);
    // At t = a the curve is at the uv edge's end b; its derivative is negated.
    double p[3], d[3], d2[3];
    ASSERT_EQ(curve->evalPoint(0.0, p), 0);
    expectNear(P3(p[0], p[1], p[2]), P3(4, 5, 0));
    ASSERT_EQ(curve->evalDeriv1(0.0, d, -1), 0);
    expectNear(P3(d[0], d[1], d[2]), P3(-0.6, -0.8, 0));
    ASSERT_EQ(curve->evalDeriv2(1.0, d2, -1), 0);
    expectNear(P3(d2[0], d2[1], d2[2]), P3(0, 0, 0));
    EXPECT_EQ(curve->evalDeriv3(1.0, d2, -1), -1);
    Numerix::PointT<double, 3> rows[4];
    EXPECT_EQ(curve->evalDerivatives(rows, 1.0, 3, -1), -1);
    ASSERT_EQ(curve->evalDerivatives(rows, 5.0, 1, -1), 0);
    expectNear(rows[0], P3(1, 1, 0));
    expectNear(rows[1], P3(-0.6, -0.8, 0));
    // The range is that of the uv curve geometry (here an unbounded line).
    Range range, uvRange;
    ASSERT_TRUE(curve->getParameterRange(range));
    ASSERT_TRUE(fx.uv->getCurve()->getGeometry()->getParameterRange(uvRange));
    EXPECT_EQ(range.getLower(), uvRange.getLower());
    EXPECT_EQ(range.getUpper(), uvRange.getUpper());
    EXPECT_EQ(curve->translate(p), -100);
    EXPECT_EQ(curve->clone(), nullptr);

    // The bundled curve entity reports no degeneracy and no period.
    std::vector<Vectora::DegenerateRangeS> degenerate(1);
    EXPECT_TRUE(fx.bundle->getCurve()->getDegenerateRanges(degenerate, 0.1));
    EXPECT_TRUE(degenerate.empty());
    int kind = 0;
    EXPECT_TRUE(fx.bundle->getCurve()->getPeriodicity(&kind, nullptr));
    EXPECT_EQ(kind, 2);
}

TEST(TplBundledEdge, MissingSurfaceOrUvCurveFailsTheCurve) {
    auto m = makeManager();
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);
    TplEdgeI* uv = uvSegment(*m, 0, 0, 1, 0);
    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_TRUE(bare && uv && bundle);
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*uv, *bare, Numerix::eForward, true), 0);
    double p[3];
    // A face without surface: -1 from the curve, -1 from the ratio core.
    EXPECT_EQ(bundle->getCurve()->evalPoint(0.5, p), -1);
    EXPECT_EQ(bundle->getCoordinatesOfPoint(0.5, p), eTplInvalid);
    EXPECT_EQ(bundle->getCurve()->getMaxDerivativeOrder(), -1);
}

TEST(TplBundledEdge, ReverseSetDirectionAndRefusedNotices) {
    PlaneBundle fx;
    ASSERT_TRUE(fx.ok());
    TplVertexI* a = TopologicalFactory::createTplVertex(*fx.m, P3(1, 1, 0), eCellVertex);
    TplVertexI* b = TopologicalFactory::createTplVertex(*fx.m, P3(4, 5, 0), eCellVertex);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(fx.bundle->setStartVertexReference(*a, false, true), 0);
    ASSERT_EQ(fx.bundle->setEndVertexReference(*b, false, true), 0);

    auto* loop = new ProbeObject(*fx.m, nullptr, 1, 0);
    fx.bundle->addReference(*loop);
    Numerix::EDirection sense;
    EXPECT_TRUE(fx.bundle->reverse(false));
    fx.bundle->getDirection(sense);
    EXPECT_EQ(sense, Numerix::eBackward);
    EXPECT_EQ(fx.bundle->getStartVertexId(), b->getId());
    EXPECT_EQ(fx.bundle->getEndVertexId(), a->getId());
    EXPECT_TRUE(fx.bundle->reverse(false));
    fx.bundle->getDirection(sense);
    EXPECT_EQ(sense, Numerix::eForward);
    EXPECT_EQ(fx.bundle->getStartVertexId(), a->getId());
    EXPECT_EQ(loop->notices.size(), 2u);

    loop->answer = static_cast<ETplReturn>(-9);
    EXPECT_FALSE(fx.bundle->setDirection(Numerix::eBackward, false));
    EXPECT_FALSE(fx.bundle->reverse(false));
    EXPECT_EQ(fx.bundle->addEdgeAssociatedWithFace(*fx.uv, *fx.face, Numerix::eForward, false), -9);
    fx.bundle->getDirection(sense);
    EXPECT_EQ(sense, Numerix::eForward);
    EXPECT_EQ(fx.bundle->getRelationCount(), 1);
    loop->answer = eTplSuccess;
    EXPECT_TRUE(fx.bundle->setDirection(Numerix::eBackward, false));
}

TEST(TplBundledEdge, RotateRelationsMovesTheRepresentative) {
    auto m = makeManager();
    TplFaceI* f = faceOn(*m, xyPlane());
    TplEdgeI* ea = uvSegment(*m, 0, 0, 1, 0);
    TplEdgeI* eb = uvSegment(*m, 0, 0, 2, 0);
    TplEdgeI* ec = uvSegment(*m, 0, 0, 3, 0);
    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_TRUE(f && ea && eb && ec && bundle);
    EXPECT_FALSE(bundle->rotateRelations());
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*ea, *f, Numerix::eForward, true), 0);
    EXPECT_FALSE(bundle->rotateRelations());
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*eb, *f, Numerix::eForward, true), 0);
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*ec, *f, Numerix::eForward, true), 0);
    EXPECT_TRUE(bundle->rotateRelations());
    std::vector<int> faces, uvs;
    bundle->getAllRelations(faces, uvs, nullptr);
    EXPECT_EQ(uvs, (std::vector<int>{eb->getId(), ec->getId(), ea->getId()}));
    Range range;
    ASSERT_TRUE(bundle->getParameterArea(range));
    EXPECT_EQ(range.getUpper(), 2.0);
}

TEST(TplBundledEdge, ParameterAreaOnMemberEdges) {
    PlaneBundle fx;
    ASSERT_TRUE(fx.ok());
    TplFaceI* other = faceOn(*fx.m, xyPlane());
    TplEdgeI* otherUv = uvSegment(*fx.m, 4, 5, 1, 1);
    ASSERT_TRUE(other && otherUv);
    ASSERT_EQ(fx.bundle->addEdgeAssociatedWithFace(*otherUv, *other, Numerix::eBackward, true), 0);
    double out[2] = {-1, -1};
    ASSERT_EQ(fx.bundle->getParameterAreaOnEdge(out, *fx.uv, 1e-6, nullptr), 0);
    EXPECT_EQ(out[0], 0.0);
    EXPECT_EQ(out[1], 5.0);
    EXPECT_EQ(fx.bundle->getParameterAreaOnEdge(out, 999, 1e-6, nullptr), eTplMissingPart);
    // Another member's range comes from projecting the ends onto its face;
    // the projection's failure is passed on unchanged (a face without a mesh
    // of its own cannot be projected onto: -103).
    EXPECT_EQ(fx.bundle->getParameterAreaOnEdge(out, *otherUv, 1e-6, nullptr),
              TopologicalOperator::getNearestPnt(P3(0, 0, 0), *other, 1e-6, Vectora::eParameter,
                                                 *std::unique_ptr<ResultPointI>(createResultPoint())));
    auto* empty = TopologicalFactory::createTplBundledEdge(*fx.m);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getParameterAreaOnEdge(out, fx.uv->getId(), 1e-6, nullptr), eTplMissingPart);
}

TEST(TplBundledEdge, RemovedFaceOrUvEdgeLeavesTheBundle) {
    PlaneBundle fx;
    ASSERT_TRUE(fx.ok());
    auto* loop = new ProbeObject(*fx.m, nullptr, 1, 0);
    fx.bundle->addReference(*loop);
    ASSERT_EQ(fx.face->notifyRemove(), 0);
    EXPECT_EQ(fx.bundle->getRelationCount(), 0);
    Range range;
    EXPECT_FALSE(fx.bundle->getParameterArea(range));
    EXPECT_EQ(fx.bundle->getCurve()->getGeometry(), nullptr);

    PlaneBundle other;
    ASSERT_TRUE(other.ok());
    ASSERT_EQ(other.uv->notifyRemove(), 0);
    EXPECT_EQ(other.bundle->getRelationCount(), 0);
}

// An edge whose ends are one vertex loses both ids with it.
TEST(TplBundledEdge, ClosedEdgeLosesBothEndsWithItsVertex) {
    PlaneBundle fx;
    ASSERT_TRUE(fx.ok());
    TplBundledVertexI* v = TopologicalFactory::createTplBundledVertex(*fx.m);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(fx.bundle->setStartVertexReference(*v, false, true), 0);
    ASSERT_EQ(fx.bundle->setEndVertexReference(*v, false, true), 0);
    ASSERT_EQ(v->notifyRemove(), 0);
    EXPECT_EQ(fx.bundle->getStartVertexId(), -1);
    EXPECT_EQ(fx.bundle->getEndVertexId(), -1);
    EXPECT_EQ(fx.bundle->getStartVertex(), nullptr);
}

// Every change of the relations or of a member drops the polyline, so no
// caller keeps one that follows another uv edge or a changed one.
TEST(TplBundledEdge, PolylineIsDroppedWhenRelationsOrMembersChange) {
    struct Case {
        const char* name;
        std::function<void(PlaneBundle&, TplEdgeI& second)> change;
    };
    const Case cases[] = {
        {"rotate", [](PlaneBundle& fx, TplEdgeI&) { EXPECT_TRUE(fx.bundle->rotateRelations()); }},
        {"remove face relations",
         [](PlaneBundle& fx, TplEdgeI&) { EXPECT_EQ(fx.bundle->removeEdgesAssociatedWithFace(*fx.face, true), 0); }},
        {"drop all", [](PlaneBundle& fx, TplEdgeI&) { EXPECT_EQ(fx.bundle->dropAllRelations(true), 0); }},
        {"uv edge range", [](PlaneBundle& fx, TplEdgeI&) { EXPECT_TRUE(fx.uv->setParameterArea(Range(0, 2), false)); }},
        {"uv edge removed", [](PlaneBundle& fx, TplEdgeI&) { EXPECT_EQ(fx.uv->notifyRemove(), 0); }},
        {"face replaced",
         [](PlaneBundle& fx, TplEdgeI&) {
             TplFaceI* g = faceOn(*fx.m, xyPlane());
             EXPECT_TRUE(fx.bundle->replaceFace(fx.face->getId(), g->getId()));
         }},
        {"relation added",
         [](PlaneBundle& fx, TplEdgeI& second) {
             EXPECT_EQ(fx.bundle->addEdgeAssociatedWithFace(second, *fx.face, Numerix::eForward, true), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlaneBundle fx;
        ASSERT_TRUE(fx.ok());
        TplEdgeI* second = uvSegment(*fx.m, 0, 0, 2, 0);
        ASSERT_NE(second, nullptr);
        ASSERT_EQ(fx.bundle->addEdgeAssociatedWithFace(*second, *fx.face, Numerix::eForward, true), 0);
        std::weak_ptr<Vectora::GeoTessellatedCurve> polyline = fx.bundle->referTessellatedCurve(0.01);
        ASSERT_FALSE(polyline.expired());
        {
            auto locked = polyline.lock();
            ASSERT_GE(locked->getPoints().size(), 2u);
            expectNear(locked->getPoints().front(), P3(1, 1, 0));
            expectNear(locked->getPoints().back(), P3(4, 5, 0));
        }
        // Asking again with a coarser tolerance serves the same polyline.
        EXPECT_EQ(fx.bundle->referTessellatedCurve(0.1).lock(), polyline.lock());
        c.change(fx, *second);
        EXPECT_TRUE(polyline.expired());
    }
}

TEST(TplBundledEdge, DropAllRelationsRemovesReferencesWithOneNotice) {
    PlaneBundle fx;
    ASSERT_TRUE(fx.ok());
    auto* loop = new ProbeObject(*fx.m, nullptr, 1, 0);
    fx.bundle->addReference(*loop);
    EXPECT_EQ(fx.bundle->dropAllRelations(false), 0);
    EXPECT_EQ(fx.bundle->getRelationCount(), 0);
    EXPECT_EQ(loop->notices.size(), 1u);
    std::vector<int> ids;
    fx.face->getReferenceIds(ids);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), fx.bundle->getId()), ids.end());
    fx.uv->getReferenceIds(ids);
    EXPECT_EQ(std::find(ids.begin(), ids.end(), fx.bundle->getId()), ids.end());
    // Empty: no notice.
    EXPECT_EQ(fx.bundle->dropAllRelations(false), 0);
    EXPECT_EQ(loop->notices.size(), 1u);
}

TEST(TplBundledEdge, BundledCurveActsForItsEdge) {
    PlaneBundle fx;
    ASSERT_TRUE(fx.ok());
    TplCurveI* curve = fx.bundle->getCurve();
    ASSERT_NE(curve, nullptr);
    auto* loop = new ProbeObject(*fx.m, nullptr, 1, 0);
    // A reference recorded on the curve is the edge's.
    ASSERT_EQ(curve->addReference(*loop), 0);
    std::vector<int> ids;
    fx.bundle->getReferenceIds(ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), loop->getId()), ids.end());
    curve->getReferenceIds(ids);
    EXPECT_NE(std::find(ids.begin(), ids.end(), loop->getId()), ids.end());
    // Its update notice tells the objects that refer to the edge.
    ASSERT_EQ(curve->notifyUpdate(), 0);
    ASSERT_EQ(loop->notices.size(), 1u);
    EXPECT_EQ(loop->notices[0].id, fx.bundle->getId());
    const int before = curve->getId();
    curve->setId(12345);
    EXPECT_EQ(curve->getId(), before);
    EXPECT_EQ(curve->isTemporary(), fx.bundle->isTemporary());
    {
        Numerix::LogCapture capture(nullptr, 0);
        curve->log(GetLogger(), eLogLevelInfo);
        fx.bundle->getCurve()->getGeometry()->log(GetLogger(), eLogLevelInfo);
        const std::vector<std::wstring> expected = {
            L"type:bundled_curve", L"--- begin snapout GeoBundledCurve ---",
            L"\trelation: face_id:" + std::to_wstring(fx.face->getId()) + L", uv_edge_id:" +
                std::to_wstring(fx.uv->getId()) + L", direction:forward",
            L"--- end snapout GeoBundledCurve ---"};
        EXPECT_EQ(capture.texts(), expected);
    }
}

TEST(TplBundledEdge, IdFormRegistersOnlyTheCurve) {
    auto m = makeManager();
    std::unique_ptr<TplBundledEdgeI> bundle(TopologicalFactory::createTplBundledEdge(*m, 77));
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->getId(), 77);
    EXPECT_EQ(m->getTplObject(77), nullptr);
    auto* curve = dynamic_cast<TplCurveI*>(m->getTplObject(bundle->getCurveId()));
    ASSERT_NE(curve, nullptr);
    // The curve outlives its caller-owned edge and stays usable.
    bundle.reset();
    EXPECT_EQ(curve->getGeometry(), nullptr);
    double p[3];
    EXPECT_EQ(curve->evalPoint(0.0, p), eTplOtherFailure);
    EXPECT_FALSE(curve->isTemporary());
}
