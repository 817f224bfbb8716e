// Edges: ratio mapping, typed evaluation, direction and range, parts and
// notices, the cached polyline, the factory forms and clones, and the
// polyline approximator they rely on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplPointI.h>
#include <arbex/TplPolyLineApproximatorI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LogCapture.h>
#include <numerix/ProcessAnnotationMapI.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoBSplineCurveI.h>
#include <vectora/GeoCircleI.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeometricFactory.h>

#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P2 = Numerix::PointT<double, 2>;
using P3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Vectora::GeometricFactory;

namespace {

std::unique_ptr<Vectora::GeoCurveI> xAxis(int dimension = 3) {
    const double origin[3] = {0, 0, 0}, direction[3] = {1, 0, 0};
    return GeometricFactory::createGeoLine(dimension, origin, direction);
}

std::unique_ptr<Vectora::GeoCurveI> unitCircle() {
    const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    return GeometricFactory::createGeoCircle(centre, normal, reference, 1.0);
}

// A bare edge over a curve entity, with range and direction, no vertices.
TplEdgeI* edgeOn(TopologicalManagerI& m, std::unique_ptr<Vectora::GeoCurveI> curve, Range range,
                 Numerix::EDirection direction = Numerix::eForward) {
    TplEdgeI* e = TopologicalFactory::createTplEdge(m, std::move(curve), range, eCellEdge, false);
    if (e) e->setDirection(direction, true);
    return e;
}

void expectNear(const P3& a, const P3& b, double tolerance = 1e-12) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "coordinate " << k;
}

} // namespace

TEST(TplEdge, StraightEdgeFromTwoPoints) {
    auto m = makeManager();
    const double s[3] = {0, 0, 0}, e[3] = {3, 4, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, true);
    ASSERT_NE(edge, nullptr);
    Range r;
    EXPECT_TRUE(edge->getParameterArea(r));
    EXPECT_EQ(r.getLower(), 0.0);
    EXPECT_DOUBLE_EQ(r.getUpper(), 5.0);
    P3 p;
    ASSERT_EQ(edge->getCoordinatesOfPoint(0.5, p), 0);
    expectNear(p, P3(1.5, 2, 0));
    ASSERT_EQ(edge->getTangentOfPoint(1, p), 0);
    expectNear(p, P3(0.6, 0.8, 0));
    ASSERT_TRUE(edge->getStartVertex() && edge->getEndVertex());
    edge->getEndVertex()->getPoint(p);
    expectNear(p, P3(3, 4, 0));
    EXPECT_EQ(edge->getVertex(false), edge->getStartVertex());
    std::vector<int> users;
    edge->getCurve()->getReferenceIds(users);
    EXPECT_EQ(users, std::vector<int>{edge->getId()});

    const double near[3] = {1e-15, 0, 0}, flat[2] = {1, 1};
    EXPECT_EQ(TopologicalFactory::createTplEdge(*m, 3, s, near, eCellEdge, true), nullptr);
    EXPECT_EQ(TopologicalFactory::createTplEdge(*m, 3, s, e, eCellVertex, true), nullptr);
    EXPECT_EQ(TopologicalFactory::createTplEdge(*m, 4, s, e, eCellEdge, false), nullptr);
    EXPECT_EQ(TopologicalFactory::createTplEdge(*m, 1, s, e, eCellEdge, false), nullptr);
    TplEdgeI* planar = TopologicalFactory::createTplEdge(*m, 2, s, flat, eCellIsolatedEdge, false);
    ASSERT_NE(planar, nullptr);
    EXPECT_EQ(planar->getCellType(), eCellIsolatedEdge);
    EXPECT_EQ(planar->getStartVertexId(), -1);
    P2 q;
    ASSERT_EQ(planar->getCoordinatesOfPoint(1, q), 0);
    EXPECT_NEAR(q[0], 1, 1e-12);
    EXPECT_NEAR(q[1], 1, 1e-12);
    for (int t : {0, 2, 7, 8, 19})
        EXPECT_EQ(TopologicalFactory::createTplEdge(*m, static_cast<ECellType>(t)), nullptr) << t;
}

TEST(TplEdge, RatioMapping) {
    // The x axis as curve, so a point's x is its curve parameter.
    struct Row {
        int direction;
        double ratio;
        double x;        // expected curve parameter
        double tangentX; // expected tangent
    };
    const Row rows[] = {
        {0, 0.25, 2.75, 1.0}, {1, 0.25, 4.25, -1.0}, {0, 0.0, 2.0, 1.0}, {0, 1.0, 5.0, 1.0},
        {1, 0.0, 5.0, -1.0},  {1, 1.0, 2.0, -1.0},
        {5, 0.25, 4.25, 1.0},  // any value other than 0 maps backward; only 1 negates
    };
    auto m = makeManager();
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "direction " << r.direction << " ratio " << r.ratio);
        TplEdgeI* e = edgeOn(*m, xAxis(), Range(2, 5), static_cast<Numerix::EDirection>(r.direction));
        ASSERT_NE(e, nullptr);
        P3 p, d;
        ASSERT_EQ(e->getCoordinatesOfPoint(r.ratio, p), 0);
        expectNear(p, P3(r.x, 0, 0));
        ASSERT_EQ(e->getTangentOfPoint(r.ratio, d), 0);
        expectNear(d, P3(r.tangentX, 0, 0));
        double raw[3];
        ASSERT_EQ(e->getTangentOfPoint(r.ratio, raw), 0);
        EXPECT_EQ(raw[0], d[0]);
    }
    TplEdgeI* e = edgeOn(*m, xAxis(), Range(2, 5));
    P3 p;
    double raw[3];
    for (double t : {1.0000001, -1e-9, 2.0, std::nan("")}) {
        EXPECT_EQ(e->getCoordinatesOfPoint(t, p), -3) << t;
        EXPECT_EQ(e->getCoordinatesOfPoint(t, raw), -3) << t;
        EXPECT_EQ(e->getTangentOfPoint(t, p), -3) << t;
    }
    for (int end : {2, -1}) {
        EXPECT_EQ(e->getCoordinatesOfPoint(end, p), -3);
        EXPECT_EQ(e->getTangentOfPoint(end, p), -3);
    }
    // End 0 is the start vertex's side whatever the direction.
    e->setDirection(Numerix::eBackward, true);
    ASSERT_EQ(e->getCoordinatesOfPoint(0, p), 0);
    expectNear(p, P3(5, 0, 0));
    EXPECT_EQ(e->getCoordinatesOfPoint(0, raw), 0);  // int 0 is the end form; a null out is refused
    EXPECT_EQ(e->getCoordinatesOfPoint(0.5, static_cast<double*>(nullptr)), -3);
}

TEST(TplEdge, TypedFormsAndMissingCurve) {
    auto m = makeManager();
    TplEdgeI* spatial = edgeOn(*m, xAxis(3), Range(0, 1));
    TplEdgeI* flat = edgeOn(*m, xAxis(2), Range(0, 1));
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    ASSERT_TRUE(spatial && flat && bare);
    P2 q;
    P3 p(9, 9, 9);
    double raw[3];
    EXPECT_EQ(spatial->getCoordinatesOfPoint(0.5, q), -3);
    EXPECT_EQ(spatial->getTangentOfPoint(0, q), -3);
    ASSERT_EQ(flat->getCoordinatesOfPoint(0.5, p), 0);
    expectNear(p, P3(0.5, 0, 0));
    ASSERT_EQ(flat->getCoordinatesOfPoint(0.5, q), 0);
    EXPECT_NEAR(q[0], 0.5, 1e-12);
    EXPECT_EQ(bare->getCoordinatesOfPoint(0.5, p), -100);
    EXPECT_EQ(bare->getCoordinatesOfPoint(0.5, q), -100);
    EXPECT_EQ(bare->getTangentOfPoint(1, p), -100);
    EXPECT_EQ(bare->getCoordinatesOfPoint(0.5, raw), -103);
    EXPECT_EQ(bare->getTangentOfPoint(0.5, raw), -103);
    // Function side without curve.
    std::vector<Vectora::DegenerateRangeS> ranges;
    int kind = 0;
    EXPECT_EQ(bare->getGeometricType(), Vectora::eGeoGeneral);
    EXPECT_EQ(bare->getDimension(), -1);
    EXPECT_EQ(bare->getMaxDerivativeOrder(), -1);
    EXPECT_FALSE(bare->getDegenerateRanges(ranges, 1e-6));
    EXPECT_FALSE(bare->getPeriodicity(&kind, nullptr));
    EXPECT_EQ(bare->evalPoint(0.5, p), -103);
    EXPECT_EQ(bare->evalDeriv2(0.5, p, -1), -103);
    // With a curve the function side ignores range and direction.
    spatial->setDirection(Numerix::eBackward, true);
    ASSERT_EQ(spatial->evalPoint(7.0, p), 0);
    expectNear(p, P3(7, 0, 0));
    // An id resolving to something other than a curve is no curve.
    EXPECT_EQ(bare->setCurveReference(spatial->getStartVertexId() < 0 ? spatial->getId() : 0, Numerix::eForward,
                                      false, true), 0);
    EXPECT_EQ(bare->getCurve(), nullptr);
    EXPECT_EQ(bare->getCoordinatesOfPoint(0.5, raw), -103);
}

TEST(TplEdge, DirectionRangeAndBoxSetters) {
    auto m = makeManager();
    const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, true);
    ASSERT_NE(edge, nullptr);
    auto* loop = new ProbeObject(*m, nullptr, 1, 0);
    edge->addReference(*loop);
    const int a = edge->getStartVertexId(), b = edge->getEndVertexId();

    EXPECT_FALSE(edge->setParameterArea(Range(3, 1), false));
    Range r;
    edge->getParameterArea(r);
    EXPECT_EQ(r.getUpper(), 1.0);
    EXPECT_TRUE(loop->notices.empty());

    EXPECT_TRUE(edge->reverse(false));
    Numerix::EDirection d;
    edge->getDirection(d);
    EXPECT_EQ(d, Numerix::eBackward);
    EXPECT_EQ(edge->getStartVertexId(), b);
    EXPECT_TRUE(edge->reverse(false));
    edge->getDirection(d);
    EXPECT_EQ(d, Numerix::eForward);
    EXPECT_EQ(edge->getStartVertexId(), a);
    EXPECT_EQ(loop->notices.size(), 2u);
    EXPECT_TRUE(edge->setDirection(static_cast<Numerix::EDirection>(5), true));
    EXPECT_TRUE(edge->reverse(true));
    edge->getDirection(d);
    EXPECT_EQ(d, Numerix::eForward);
    EXPECT_TRUE(edge->reverse(true));
    EXPECT_TRUE(edge->setDirection(Numerix::eForward, true));

    Numerix::AABBT<double, 3> box;
    EXPECT_FALSE(edge->getBoundaryBox(box));
    // A refused notice changes nothing, in every setter.
    loop->answer = static_cast<ETplReturn>(-9);
    EXPECT_FALSE(edge->setDirection(Numerix::eBackward, false));
    EXPECT_FALSE(edge->reverse(false));
    EXPECT_FALSE(edge->setParameterArea(Range(0, 2), false));
    EXPECT_EQ(edge->setBoundaryBox(Numerix::AABBT<double, 3>(P3(0, 0, 0), P3(1, 1, 1)), false), -9);
    EXPECT_EQ(edge->setStartVertexReference(b, false, false), -9);
    EXPECT_EQ(edge->setCurveReference(-1, Numerix::eBackward, false, false), -9);
    edge->getDirection(d);
    EXPECT_EQ(d, Numerix::eForward);
    EXPECT_EQ(edge->getStartVertexId(), a);
    EXPECT_GE(edge->getCurveId(), 0);
    edge->getParameterArea(r);
    EXPECT_EQ(r.getUpper(), 1.0);
    EXPECT_FALSE(edge->getBoundaryBox(box));
    EXPECT_EQ(edge->setBoundaryBox(Numerix::AABBT<double, 3>(P3(0, 0, 0), P3(1, 1, 1)), true), 0);
    ASSERT_TRUE(edge->getBoundaryBox(box));
    EXPECT_EQ(box.getMax(), P3(1, 1, 1));

    // The id forms accept any id: a negative one clears the part and reports -1.
    EXPECT_EQ(edge->setVertexReference(true, -1, false, true), -1);
    EXPECT_EQ(edge->getEndVertexId(), -1);
    EXPECT_EQ(edge->getEndVertex(), nullptr);
    std::unique_ptr<TplVertexI> loose(TopologicalFactory::createTplVertex(*m, -1, eCellVertex));
    EXPECT_EQ(edge->setEndVertexReference(*loose, false, true), -1);
    EXPECT_EQ(edge->setVertexReference(true, b, false, true), 0);
    EXPECT_EQ(edge->getEndVertexId(), b);
}

TEST(TplEdge, NoticesFromParts) {
    auto m = makeManager();
    const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, true);
    ASSERT_NE(edge, nullptr);
    auto* loop = new ProbeObject(*m, nullptr, 1, 0);
    edge->addReference(*loop);
    // Moving a vertex reaches the edge, whose own notice stops there (one
    // level); told outside a walk, the edge tells its loop. Other kinds and
    // foreign ids are ignored.
    EXPECT_TRUE(edge->getStartVertex()->setPoint(P3(0, 0, 1)));
    EXPECT_TRUE(loop->notices.empty());
    EXPECT_EQ(edge->onReferenceUpdated(edge->getStartVertexId(), 0, eCellVertex), 0);
    EXPECT_EQ(loop->notices.size(), 1u);
    EXPECT_EQ(edge->onReferenceUpdated(edge->getCurveId(), 1, 0), 0);
    EXPECT_EQ(edge->onReferenceUpdated(9999, 0, 0), 0);
    EXPECT_EQ(loop->notices.size(), 1u);
    // Removing the start vertex clears its id and marks the edge updated.
    const int start = edge->getStartVertexId();
    EXPECT_EQ(edge->getStartVertex()->notifyRemove(), 0);
    EXPECT_EQ(edge->getStartVertexId(), -1);
    EXPECT_NE(edge->getEndVertexId(), -1);
    EXPECT_NE(m->getTplObject(start), nullptr);  // not temporary
    // Removing the curve clears the curve id.
    EXPECT_EQ(edge->getCurve()->notifyRemove(), 0);
    EXPECT_EQ(edge->getCurveId(), -1);
}

TEST(TplEdge, ClosedEdgeLosesBothEndsWithItsVertex) {
    auto m = makeManager();
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, unitCircle(), Range(0, 2 * M_PI), eCellEdge, false);
    TplVertexI* v = TopologicalFactory::createTplVertex(*m, P3(1, 0, 0), eCellVertex);
    ASSERT_TRUE(edge && v);
    ASSERT_EQ(edge->setStartVertexReference(*v, false, true), 0);
    ASSERT_EQ(edge->setEndVertexReference(*v, false, true), 0);
    EXPECT_EQ(v->notifyRemove(), 0);
    EXPECT_EQ(edge->getStartVertexId(), -1);
    EXPECT_EQ(edge->getEndVertexId(), -1);
}

TEST(TplEdge, EdgeFromCurveVerticesFollowTheCurveEntity) {
    auto m = makeManager();
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, unitCircle(), Range(0, M_PI / 2), eCellEdge, true);
    ASSERT_NE(edge, nullptr);
    P3 p;
    ASSERT_TRUE(edge->getStartVertex()->getPoint(p));
    expectNear(p, P3(1, 0, 0));
    ASSERT_TRUE(edge->getEndVertex()->getPoint(p));
    expectNear(p, P3(0, 1, 0));
    EXPECT_FALSE(edge->getEndVertex()->setPoint(P3(5, 5, 5)));
    // Replacing the curve's geometry frees the old one; the vertices read
    // the new one (this used to read freed memory).
    const double centre[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, reference[3] = {1, 0, 0};
    ASSERT_EQ(edge->getCurve()->setGeometry(GeometricFactory::createGeoCircle(centre, normal, reference, 2.0), false),
              0);
    ASSERT_TRUE(edge->getEndVertex()->getPoint(p));
    expectNear(p, P3(0, 2, 0));
    EXPECT_EQ(edge->getEndVertex()->getDimension(), 3);
    // Without its curve entity the point has no coordinates.
    edge->getCurve()->setTemporary();
    edge->getCurve()->notifyRemove();
    EXPECT_FALSE(edge->getEndVertex()->getPoint(p));
    EXPECT_EQ(edge->getEndVertex()->getDimension(), -1);

    EXPECT_EQ(TopologicalFactory::createTplEdge(*m, nullptr, Range(0, 1), eCellEdge, true), nullptr);
    EXPECT_EQ(TopologicalFactory::createTplEdge(*m, unitCircle(), Range(0, 1), eCellFace, true), nullptr);
    EXPECT_EQ(TopologicalFactory::createTplEdge(*m, unitCircle(), Range(2, 1), eCellEdge, true), nullptr);
}

TEST(TplEdge, CachedPolyline) {
    auto m = makeManager();
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, unitCircle(), Range(0, M_PI), eCellEdge, false);
    ASSERT_NE(edge, nullptr);
    auto fine = edge->referTessellatedCurve(0.01).lock();
    ASSERT_NE(fine, nullptr);
    EXPECT_EQ(fine->getDimension(), 3);
    EXPECT_EQ(fine->getPoints().size(), fine->getParameters().size());
    EXPECT_EQ(fine->getParameters().front(), 0.0);
    EXPECT_EQ(fine->getParameters().back(), M_PI);
    EXPECT_TRUE(std::is_sorted(fine->getParameters().begin(), fine->getParameters().end()));
    EXPECT_NEAR(fine->getBoundaryBox().getMax()[1], 1.0, 1e-9);
    EXPECT_EQ(edge->referTessellatedCurve(0.1).lock(), fine);  // a finer one serves
    EXPECT_EQ(edge->referTessellatedCurve(0.0).lock(), fine);
    std::weak_ptr<Vectora::GeoTessellatedCurve> handed = fine;
    fine.reset();
    auto finer = edge->referTessellatedCurve(0.001).lock();
    ASSERT_NE(finer, nullptr);
    EXPECT_TRUE(handed.expired());
    EXPECT_GT(finer->getPoints().size(), 8u);
    finer.reset();  // users hold the polyline only while they use it

    // Every change of range or curve drops the polyline: its weak
    // references expire.
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"range", [&] { edge->setParameterArea(Range(0, M_PI / 2), true); }},
        {"curve reference", [&] { edge->setCurveReference(edge->getCurveId(), Numerix::eForward, false, true); }},
        {"curve geometry", [&] { edge->getCurve()->setGeometry(unitCircle(), false); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        std::weak_ptr<Vectora::GeoTessellatedCurve> before = edge->referTessellatedCurve(0.01);
        ASSERT_FALSE(before.expired());
        c.apply();
        EXPECT_TRUE(before.expired());
    }
    // Direction and vertices leave it.
    std::weak_ptr<Vectora::GeoTessellatedCurve> kept = edge->referTessellatedCurve(0.01);
    edge->reverse(true);
    EXPECT_FALSE(kept.expired());

    // With 0 and no cache the manager's coarse tolerance is used.
    ASSERT_TRUE(m->setCoarseTolerance(0.05));
    edge->setParameterArea(Range(0, M_PI), true);
    auto coarse = edge->referTessellatedCurve(0.0).lock();
    ASSERT_NE(coarse, nullptr);
    EXPECT_EQ(edge->referTessellatedCurve(0.05).lock(), coarse);
    EXPECT_NE(edge->referTessellatedCurve(0.049).lock(), coarse);

    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    EXPECT_TRUE(bare->referTessellatedCurve(0.1).expired());
}

TEST(TplEdge, Clones) {
    auto m = makeManager();
    TplEdgeI* source = TopologicalFactory::createTplEdge(*m, unitCircle(), Range(0, M_PI / 2), eCellIsolatedEdge, true);
    ASSERT_NE(source, nullptr);
    source->reverse(true);  // backward: starts at the range maximum
    source->setBoundaryBox(Numerix::AABBT<double, 3>(P3(0, 0, 0), P3(1, 1, 0)), true);
    TplEdgeI::Payload payload{};
    source->setAttribute(3, payload, true);

    TplEdgeI* shared = TopologicalFactory::cloneTplEdge(*source, false, false, 1e-3);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getCellType(), eCellIsolatedEdge);
    EXPECT_EQ(shared->getCurveId(), source->getCurveId());
    EXPECT_EQ(shared->getStartVertexId(), source->getStartVertexId());
    Numerix::EDirection d;
    shared->getDirection(d);
    EXPECT_EQ(d, Numerix::eBackward);
    Numerix::AABBT<double, 3> box;
    EXPECT_TRUE(shared->getBoundaryBox(box));
    EXPECT_FALSE(shared->hasAttribute(3));

    TplEdgeI* copiedEnds = TopologicalFactory::cloneTplEdge(*source, true, false, 1e-3);
    ASSERT_NE(copiedEnds, nullptr);
    EXPECT_EQ(copiedEnds->getCurveId(), source->getCurveId());
    EXPECT_NE(copiedEnds->getStartVertexId(), source->getStartVertexId());
    P3 a, b;
    copiedEnds->getStartVertex()->getPoint(a);
    source->getStartVertex()->getPoint(b);
    expectNear(a, b);

    TplEdgeI* copiedCurve = TopologicalFactory::cloneTplEdge(*source, false, true, 1e-3);
    ASSERT_NE(copiedCurve, nullptr);
    EXPECT_NE(copiedCurve->getCurveId(), source->getCurveId());
    copiedCurve->getStartVertex()->getPoint(a);
    expectNear(a, P3(0, 1, 0));  // the range maximum
    for (double t : {0.0, 0.3, 1.0}) {
        source->getCoordinatesOfPoint(t, a);
        copiedCurve->getCoordinatesOfPoint(t, b);
        expectNear(a, b);
        source->getTangentOfPoint(t, a);
        copiedCurve->getTangentOfPoint(t, b);
        expectNear(a, b);
    }

    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    EXPECT_EQ(TopologicalFactory::cloneTplEdge(*bare, false, false, 1e-3), nullptr);
}

TEST(TplEdge, AttributeListing) {
    auto m = makeManager();
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, eCellEdge);
    TplEdgeI::Payload a{}, b{};
    a[23] = 7;
    b[0] = 1;
    edge->setAttribute(4, a, true);
    edge->setAttribute(6, b, true);
    edge->removeAttribute(4, true);
    std::vector<int> keys{1, 2, 3};
    std::vector<TplEdgeI::Payload> payloads;
    EXPECT_EQ(edge->getAttributes(keys, payloads), 0);
    EXPECT_EQ(keys, (std::vector<int>{-1, 6}));
    ASSERT_EQ(payloads.size(), 2u);
    EXPECT_EQ(payloads[0], a);
    EXPECT_EQ(payloads[1], b);
}

TEST(TplEdge, Annotations) {
    auto m = makeManager();
    const double s[3] = {0, 0, 0}, e[3] = {2, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, false);
    ASSERT_NE(edge, nullptr);
    auto* map = PAnnotation::ProcessAnnotationMapI::getProcessAnnotationMap();
    const auto id = PAnnotation::eAnnotationGeneral;
    map->setEnabled(id, false);
    EXPECT_FALSE(edge->addPAnnotationPolyLine(*map, id, 0.1, 0, 0));
    EXPECT_FALSE(edge->addPAnnotationText(*map, id, L"edge"));
    map->setEnabled(id, true);
    const std::size_t before = map->getNumberOfAnnotations(id);
    EXPECT_TRUE(edge->addPAnnotationPolyLine(*map, id, 0.1, 0, 0));
    EXPECT_TRUE(edge->addPAnnotationText(*map, id, L"edge"));
    EXPECT_FALSE(edge->addPAnnotationPolyLine(*map, id, -1.0, 0, 0));  // tolerance refused
    EXPECT_EQ(map->getNumberOfAnnotations(id), before + 2);
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    EXPECT_FALSE(bare->addPAnnotationText(*map, id, L"none"));
    EXPECT_FALSE(bare->addPAnnotationPolyLine(*map, id, 0.1, 0, 0));
    map->setEnabled(id, false);
}

TEST(TplEdge, Dump) {
    auto m = makeManager();
    const double s[3] = {0, 0, 0}, e[3] = {1, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, true);
    Numerix::LogCapture capture(nullptr, 0);
    edge->log(GetLogger(), eLogLevelInfo);
    EXPECT_EQ(capture.texts(), std::vector<std::wstring>{L"type:edge id:5, crv_id:4, s_vtx_id:1, e_vtx_id:3"});
}

TEST(TplPolyLineApproximator, Modes) {
    auto m = makeManager();
    const double s[3] = {0, 0, 0}, e[3] = {4, 0, 0};
    TplEdgeI* line = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, false);
    TplEdgeI* arc = TopologicalFactory::createTplEdge(*m, unitCircle(), Range(0, M_PI), eCellEdge, false);
    ASSERT_TRUE(line && arc);
    std::unique_ptr<TplPolyLineApproximatorI> a(TplPolyLineApproximatorI::createTplPolyLineApproximator());
    ASSERT_NE(a, nullptr);
    std::vector<P3> points;
    std::vector<double> parameters;
    // Tolerance mode on a line: the seed of three points stays.
    EXPECT_EQ(a->approximate(*line, points, &parameters, nullptr, false), 0);
    EXPECT_EQ(parameters, (std::vector<double>{0, 2, 4}));
    // On an arc every segment's midpoint lies within the tolerance of its chord's.
    ASSERT_TRUE(a->setTolerance(0.01));
    EXPECT_EQ(a->approximate(*arc, points, &parameters, nullptr, false), 0);
    ASSERT_GT(points.size(), 3u);
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        P3 q;
        arc->evalPoint(0.5 * (parameters[k] + parameters[k + 1]), q);
        double d2 = 0;
        for (int c = 0; c < 3; ++c) d2 += std::pow(q[c] - 0.5 * (points[k][c] + points[k + 1][c]), 2);
        EXPECT_LE(std::sqrt(d2), 0.01);
    }
    // Following a reversed sense starts at the range end.
    arc->setDirection(Numerix::eBackward, true);
    EXPECT_EQ(a->approximate(*arc, points, &parameters, nullptr, true), 0);
    EXPECT_EQ(parameters.front(), M_PI);
    EXPECT_EQ(a->approximate(*arc, points, &parameters, nullptr, false), 0);
    EXPECT_EQ(parameters.front(), 0.0);
    // Division mode: N + 1 points; 0 gives the single far end.
    a->setMode(0);
    ASSERT_TRUE(a->setDivisionNumber(4));
    EXPECT_EQ(a->approximate(*line, points, &parameters, nullptr, false), 0);
    EXPECT_EQ(parameters, (std::vector<double>{0, 1, 2, 3, 4}));
    ASSERT_TRUE(a->setDivisionNumber(0));
    EXPECT_EQ(a->approximate(*line, points, nullptr, false), 0);
    EXPECT_EQ(points.size(), 1u);
    // Pitch mode: a pitch at least the length gives the two ends.
    a->setMode(1);
    ASSERT_TRUE(a->setPitch(10));
    EXPECT_EQ(a->approximate(*line, points, &parameters, nullptr, false), 0);
    EXPECT_EQ(parameters, (std::vector<double>{0, 4}));
    ASSERT_TRUE(a->setPitch(1.5));
    EXPECT_EQ(a->approximate(*line, points, &parameters, nullptr, false), 0);
    EXPECT_EQ(parameters.size(), 3u);
    // Settings and refusals.
    EXPECT_FALSE(a->setPitch(-1));
    EXPECT_FALSE(a->setDivisionNumber(-1));
    EXPECT_FALSE(a->setTolerance(-1));
    EXPECT_FALSE(a->setAngleTolerance(30, 2));
    EXPECT_FALSE(a->setAngleTolerance(-1, 0));
    EXPECT_TRUE(a->setAngleTolerance(30, 0));
    a->setMode(5);
    points.assign(3, P3());
    EXPECT_EQ(a->approximate(*line, points, nullptr, false), -100);
    EXPECT_TRUE(points.empty());
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    a->setMode(2);
    EXPECT_EQ(a->approximate(*bare, points, nullptr, false), -103);
    a->setMode(0);
    EXPECT_EQ(a->approximate(*bare, points, nullptr, false), -50);
}

TEST(TplPolyLineApproximator, BSplineSeeds) {
    // A straight cubic B-spline with three interior knots: poles at the
    // Greville abscissae, so no pass refines and the seed is the output.
    const std::vector<double> knots = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    const std::vector<double> greville = {0, 0.25 / 3, 0.25, 0.5, 0.75, 2.75 / 3, 1};
    std::vector<P3> poles;
    for (double g : greville) poles.emplace_back(g, 2 * g, 0);
    auto m = makeManager();
    TplEdgeI* edge = TopologicalFactory::createTplEdge(
        *m, GeometricFactory::createGeoBSplineCurve(3, 3, false, knots, poles, false), Range(0, 1), eCellEdge, false);
    ASSERT_NE(edge, nullptr);
    std::unique_ptr<TplPolyLineApproximatorI> a(TplPolyLineApproximatorI::createTplPolyLineApproximator());
    std::vector<P3> points;
    std::vector<double> parameters;
    // Greville seed: the ends and the values from the first inside the range
    // up to, not including, the last of the run below its end.
    ASSERT_EQ(a->approximate(*edge, points, &parameters, nullptr, false), 0);
    ASSERT_EQ(parameters.size(), 6u);
    const double expected[] = {0, 0.25 / 3, 0.25, 0.5, 0.75, 1};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(parameters[k], expected[k], 1e-12) << k;
    // Distinct knots: only two interior values follow, too few: t0, mid, t1.
    a->setUseDistinctKnots(true);
    ASSERT_EQ(a->approximate(*edge, points, &parameters, nullptr, false), 0);
    EXPECT_EQ(parameters, (std::vector<double>{0, 0.5, 1}));
}
