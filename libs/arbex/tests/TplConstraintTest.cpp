// Constraint T-edges, constraint edges (common base, curve-function form,
// attract, deform, offset) and constraint vertices: creation and its
// failures, ranges and mappings, records, caches and dumps.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplBVHFactory.h>
#include <arbex/TplBVHObjectI.h>
#include <arbex/TplConstraintEdgeI.h>
#include <arbex/TplConstraintTEdgeI.h>
#include <arbex/TplConstraintVertexI.h>
#include <arbex/TplDeformSupportOperator.h>
#include <arbex/TplTCurveI.h>
#include <arbex/TplTEdgeI.h>
#include <arbex/TplTSurfaceI.h>
#include <facetta/ParameterizedPolyLineI.h>
#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <facetta/PolyLineFactory.h>
#include <flexora/ConstraintRecords.h>
#include <flexora/VolumeFunctionI.h>
#include <numerix/LogCapture.h>
#include <vectora/GeoLineI.h>

#include "BundleFixtures.h"
#include "ProbeObject.h"
#include "RecordingAnnotationMap.h"
#include "deform_support/ConstraintSearch.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;
using Op = TplDeformSupportOperator;

namespace {

const TplBVHObjectI* const kNoTree = nullptr;

std::vector<std::wstring> dumpOf(const TplObjectI& object) {
    Numerix::LogCapture capture(nullptr, 0);
    object.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

void expectPoint(const P3& p, double x, double y, double z, double tol = 1e-12) {
    EXPECT_NEAR(p[0], x, tol);
    EXPECT_NEAR(p[1], y, tol);
    EXPECT_NEAR(p[2], z, tol);
}

// A T-edge over a straight polyline along x (x = 2 * parameter) for the
// parameters lo..hi, its range set to [lo, hi].
TplTEdgeI* straightTEdge(TopologicalManagerI& m, double lo, double hi, Numerix::EDirection sense, double y = 0.0) {
    std::vector<P3> points;
    std::vector<double> parameters;
    for (int i = 0; i <= 4; ++i) {
        const double t = lo + (hi - lo) * i / 4.0;
        points.emplace_back(2.0 * t, y, 0.0);
        parameters.push_back(t);
    }
    std::unique_ptr<Facetta::ParameterizedPolyLineI> line(
        Facetta::PolyLineFactory::createParameterizedPolyLine(3, points, parameters));
    TplTCurveI* curve = TopologicalFactory::createTplTCurve(m);
    TplTEdgeI* edge = TopologicalFactory::createTplTEdge(m);
    if (!curve || !edge || curve->setPolyLine(line, true) < 0) return nullptr;
    if (edge->setCurveReference(*curve, sense, false, true) < 0) return nullptr;
    if (!edge->setParameterArea(Range(lo, hi), true) || !edge->setDirection(sense, true)) return nullptr;
    return edge;
}

// A straight 3D edge from a to b; its parameter is the distance from a.
TplEdgeI* segment(TopologicalManagerI& m, P3 a, P3 b) {
    const double s[3] = {a[0], a[1], a[2]}, e[3] = {b[0], b[1], b[2]};
    return TopologicalFactory::createTplEdge(m, 3, s, e, eCellEdge, false);
}

// x -> A x + b with a fixed shear-and-scale matrix.
class AffineField final : public Flexora::VolumeFunctionI {
public:
    static constexpr double A[3][3] = {{2.0, 0.5, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 3.0}};
    static constexpr double b[3] = {1.0, -1.0, 0.5};
    bool fail = false;

    bool evalPoint(const P3& x, P3& out) const override {
        if (fail) return false;
        out = apply(x) + P3(b[0], b[1], b[2]);
        return true;
    }
    bool evalPoint(const double x[3], double out[3]) const override {
        P3 o;
        if (!evalPoint(P3(x[0], x[1], x[2]), o)) return false;
        for (int k = 0; k < 3; ++k) out[k] = o[k];
        return true;
    }
    bool canEvalDeriv1() const override { return true; }
    bool canEvalDeriv2() const override { return false; }
    bool evalDeriv1(const P3&, const P3& d, P3& out) const override {
        out = apply(d);
        return !fail;
    }
    bool evalDeriv1(const double*, const double d[3], double out[3]) const override {
        const P3 o = apply(P3(d[0], d[1], d[2]));
        for (int k = 0; k < 3; ++k) out[k] = o[k];
        return !fail;
    }
    bool evalDeriv2(const P3&, const P3&, const P3&, P3&) const override { return false; }
    bool evalDeriv2(const double*, const double*, const double*, double*) const override { return false; }
    bool isValid() const override { return true; }

    static P3 apply(const P3& x) {
        P3 out;
        for (int r = 0; r < 3; ++r) out[r] = A[r][0] * x[0] + A[r][1] * x[1] + A[r][2] * x[2];
        return out;
    }
};

// Forwards to a real manager but refuses to mark entries temporary.
class NoTemporaryManager final : public TopologicalManagerI {
public:
    explicit NoTemporaryManager(TopologicalManagerI& inner) : m(inner) {}
    void log(LoggerI& l, ELogLevel v) const override { m.log(l, v); }
    ETplReturn onUpdate(int id, bool p) override { return m.onUpdate(id, p); }
    ETplReturn addObjectInfo(int k, int t, TplObjectI* o, int& id) override { return m.addObjectInfo(k, t, o, id); }
    ETplReturn onRemove(int id, bool p) override { return m.onRemove(id, p); }
    ETplReturn onReference(int id, TplObjectI*& o) override { return m.onReference(id, o); }
    ETplReturn markUpdated(int id, int other) override { return m.markUpdated(id, other); }
    ETplReturn setTemporary(int) override { return eTplInvalid; }
    bool isTemporary(int id) const override { return m.isTemporary(id); }
    ETplReturn fixTemporary(int id) override { return m.fixTemporary(id); }
    TplObjectI* getTplObject(int id) override { return m.getTplObject(id); }
    ETplReturn addReference(int id, int r) override { return m.addReference(id, r); }
    ETplReturn removeReference(int id, int r) override { return m.removeReference(id, r); }
    ETplReturn getReferenceObjects(int id, std::vector<TplObjectI*>& o) override {
        return m.getReferenceObjects(id, o);
    }
    ETplReturn getReferenceIds(int id, std::vector<int>& ids) override { return m.getReferenceIds(id, ids); }
    double getCoarseTolerance() const override { return m.getCoarseTolerance(); }
    bool setCoarseTolerance(double t) override { return m.setCoarseTolerance(t); }
    double getTolerance() const override { return m.getTolerance(); }
    void logObject(int id, LoggerI& l, ELogLevel v) const override { m.logObject(id, l, v); }

private:
    TopologicalManagerI& m;
};

// The id the manager hands out next.
int nextId(TopologicalManagerI& m) {
    auto* probe = new ProbeObject(m, nullptr);
    return probe->getId() + 1;
}

} // namespace

// ---- constraint T-edges ----------------------------------------------------

TEST(TplConstraintTEdge, MapsSourceParametersOntoTheTarget) {
    struct Case {
        Numerix::EDirection sourceSense, targetSense, direction;
        double t, targetParameter;
    };
    // Reversed = direction XOR source sense XOR target sense.
    const Case cases[] = {
        {Numerix::eForward, Numerix::eForward, Numerix::eForward, 2.5, 5.5},
        {Numerix::eForward, Numerix::eForward, Numerix::eForward, 0.0, 5.0},
        {Numerix::eForward, Numerix::eForward, Numerix::eForward, 10.0, 7.0},
        {Numerix::eForward, Numerix::eForward, Numerix::eBackward, 0.0, 7.0},
        {Numerix::eForward, Numerix::eForward, Numerix::eBackward, 2.5, 6.5},
        {Numerix::eBackward, Numerix::eForward, Numerix::eForward, 10.0, 5.0},
        {Numerix::eForward, Numerix::eBackward, Numerix::eForward, 0.0, 7.0},
        {Numerix::eBackward, Numerix::eBackward, Numerix::eForward, 2.5, 5.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "senses " << c.sourceSense << c.targetSense << " direction "
                                        << c.direction << " t " << c.t);
        auto m = makeManager();
        TplTEdgeI* source = straightTEdge(*m, 0.0, 10.0, c.sourceSense);
        TplTEdgeI* target = straightTEdge(*m, 5.0, 7.0, c.targetSense, 1.0);
        ASSERT_TRUE(source && target);
        TplConstraintTEdgeI* edge = Op::createTplConstraintTEdge(*source, *target, c.direction);
        ASSERT_NE(edge, nullptr);
        double s[3] = {}, q[3] = {};
        ASSERT_EQ(edge->getConstraintPoints(c.t, s, q), 0);
        EXPECT_NEAR(s[0], 2.0 * c.t, 1e-12);
        EXPECT_NEAR(q[0], 2.0 * c.targetParameter, 1e-12);
        EXPECT_NEAR(q[1], 1.0, 1e-12);
    }
}

TEST(TplConstraintTEdge, EntityAnswersAndFailures) {
    auto m = makeManager();
    TplTEdgeI* source = straightTEdge(*m, 0.0, 10.0, Numerix::eBackward);
    TplTEdgeI* target = straightTEdge(*m, 5.0, 7.0, Numerix::eForward);
    ASSERT_TRUE(source && target);
    TplConstraintTEdgeI* alone = Op::createTplConstraintTEdge(*source);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->getCellType(), eCellConstraintTEdge);
    EXPECT_TRUE(alone->isTemporary());
    EXPECT_TRUE(m->isTemporary(alone->getId()));
    EXPECT_EQ(alone->fixTemporary(), eTplNotSupported);
    EXPECT_EQ(dumpOf(*alone), std::vector<std::wstring>{L"type:constraint_TEdge id:" +
                                                        std::to_wstring(alone->getId())});
    Numerix::EDirection sense = Numerix::eForward;
    ASSERT_TRUE(alone->getDirection(sense));
    EXPECT_EQ(sense, Numerix::eBackward);
    Range range;
    ASSERT_TRUE(alone->getParameterArea(range));
    EXPECT_EQ(range.getUpper(), 10.0);
    EXPECT_FALSE(alone->setParameterArea(Range(0, 1), true));
    EXPECT_EQ(alone->getTCurve(), source->getTCurve());
    EXPECT_EQ(alone->getCurveId(), source->getCurveId());
    EXPECT_EQ(alone->getDimension(), 3);
    EXPECT_EQ(alone->getStartVertex(), nullptr);
    EXPECT_EQ(alone->getEndVertexId(), -1);
    EXPECT_EQ(alone->setCurveReference(0, Numerix::eForward, false, true), eTplNotSupported);
    Numerix::AABBT<double, 3> box;
    EXPECT_FALSE(alone->getBoundaryBox(box));
    EXPECT_EQ(alone->setBoundaryBox(box, true), eTplNotSupported);

    // Without target only the source point is written.
    double s[3] = {}, q[3] = {-1, -1, -1};
    ASSERT_EQ(alone->getConstraintPoints(4.0, s, q), 0);
    EXPECT_EQ(s[0], 8.0);
    EXPECT_EQ(q[0], -1.0);
    EXPECT_EQ(alone->getConstraintPoints(10.0000001, s, q), eTplOutsideSource);
    EXPECT_EQ(alone->getConstraintPoints(-1e-9, s, q), eTplOutsideSource);

    // A source of zero span cannot map onto the target.
    TplTEdgeI* point = straightTEdge(*m, 3.0, 3.0, Numerix::eForward);
    ASSERT_NE(point, nullptr);
    TplConstraintTEdgeI* degenerate = Op::createTplConstraintTEdge(*point, *target, Numerix::eForward);
    ASSERT_NE(degenerate, nullptr);
    s[0] = -7;
    EXPECT_EQ(degenerate->getConstraintPoints(3.0, s, q), eTplOtherFailure);
    EXPECT_EQ(s[0], -7.0);

    // A target whose polyline went away.
    TplConstraintTEdgeI* paired = Op::createTplConstraintTEdge(*source, *target, Numerix::eForward);
    ASSERT_NE(paired, nullptr);
    std::unique_ptr<Facetta::ParameterizedPolyLineI> none;
    ASSERT_EQ(target->getTCurve()->removePolyLine(none, true), 0);
    EXPECT_EQ(paired->getConstraintPoints(1.0, s, q), eTplMissingPart);

    // The sense can be set; a failed notice keeps it.
    ASSERT_TRUE(paired->setDirection(Numerix::eBackward, true));
    ProbeObject* probe = watch(*m, *paired);
    probe->answer = eTplInvalid;
    EXPECT_FALSE(paired->setDirection(Numerix::eForward, false));
    ASSERT_TRUE(paired->getDirection(sense));
    EXPECT_EQ(sense, Numerix::eBackward);
}

TEST(TplConstraintTEdge, FailedCreationLeavesNothingBehind) {
    auto m = makeManager();
    TplTEdgeI* bare = TopologicalFactory::createTplTEdge(*m);
    TplTEdgeI* good = straightTEdge(*m, 0.0, 1.0, Numerix::eForward);
    ASSERT_TRUE(bare && good);
    const int before = nextId(*m);
    EXPECT_EQ(Op::createTplConstraintTEdge(*bare), nullptr);
    EXPECT_EQ(Op::createTplConstraintTEdge(*good, *bare, Numerix::eForward), nullptr);
    // Nothing was registered for the two failures.
    EXPECT_EQ(nextId(*m), before + 1);
}

// A manager that refuses the temporary mark after registration: the entry
// is withdrawn and the object deleted once, by the manager (the sanitizer
// build sees any second delete).
TEST(TplConstraintEntities, RefusedTemporaryMarkIsWithdrawnOnce) {
    auto real = makeManager();
    NoTemporaryManager m(*real);
    auto line = Vectora::GeometricFactory::createGeoLine(3);
    const Vectora::TrimmedCurveFunctionS trimmed{Range(0, 1), line.get()};
    const int before = nextId(*real);
    EXPECT_EQ(Op::createTplConstraintEdge(m, trimmed, trimmed, Numerix::eForward), nullptr);
    EXPECT_EQ(Op::createTplConstraintVertex(P3(0, 0, 0), m, nullptr), nullptr);
    // The withdrawn entries stay with the manager, which deletes each once
    // when it goes.
    ASSERT_NE(real->getTplObject(before), nullptr);
    EXPECT_EQ(real->getTplObject(before)->getId(), before);
    ASSERT_NE(real->getTplObject(before + 1), nullptr);
    EXPECT_FALSE(real->isTemporary(before + 1));
}

// ---- the common base through the curve-function form ------------------------

TEST(TplConstraintEdgeBase, RatiosTangentsAndEdgeAnswers) {
    auto m = makeManager();
    const double origin[2] = {1, 2}, direction[2] = {3, 4};
    auto line = Vectora::GeometricFactory::createGeoLine(2, origin, direction);
    auto target = Vectora::GeometricFactory::createGeoLine(2, origin, direction);
    const Vectora::TrimmedCurveFunctionS source{Range(1, 3), line.get()};
    TplConstraintEdgeI* edge =
        Op::createTplConstraintEdge(*m, source, Vectora::TrimmedCurveFunctionS{Range(0, 1), target.get()},
                                    Numerix::eForward);
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->getCellType(), eCellConstraintEdge);
    EXPECT_TRUE(edge->isTemporary());
    EXPECT_EQ(edge->fixTemporary(), eTplNoEnd);
    EXPECT_EQ(dumpOf(*edge), std::vector<std::wstring>{L"type:constraint_edge id:" + std::to_wstring(edge->getId())});

    double p[3] = {0, 0, 0};
    double lineAt[3];
    for (double t : {0.0, 1.0}) {
        ASSERT_EQ(edge->getCoordinatesOfPoint(t, p), 0);
        line->evalPoint(t == 0.0 ? 1.0 : 3.0, lineAt);
        EXPECT_EQ(p[0], lineAt[0]);
        EXPECT_EQ(p[1], lineAt[1]);
    }
    EXPECT_EQ(edge->getCoordinatesOfPoint(1.0000001, p), eTplOutOfRange);
    double tangent[3] = {0, 0, 9};
    ASSERT_EQ(edge->getTangentOfPoint(0.5, tangent), 0);
    const double len = std::hypot(direction[0], direction[1]);
    EXPECT_NEAR(tangent[0], direction[0] / len, 1e-15);
    EXPECT_NEAR(tangent[1], direction[1] / len, 1e-15);
    EXPECT_EQ(tangent[2], 9.0);
    Numerix::PointT<double, 3> end;
    ASSERT_EQ(edge->getCoordinatesOfPoint(1, end), 0);
    EXPECT_EQ(end[2], 0.0);
    EXPECT_EQ(edge->getCoordinatesOfPoint(2, end), eTplOutOfRange);

    Numerix::EDirection sense = Numerix::eBackward;
    ASSERT_TRUE(edge->getDirection(sense));
    EXPECT_EQ(sense, Numerix::eForward);
    EXPECT_FALSE(edge->reverse(true));
    EXPECT_FALSE(edge->setParameterArea(Range(0, 1), true));
    EXPECT_EQ(edge->getCurve(), nullptr);
    EXPECT_EQ(edge->getCurveId(), -1);
    EXPECT_EQ(edge->setStartVertexReference(0, false, true), eTplInvalid);
    TplEdgeI::Payload payload{};
    payload[0] = 7;
    ASSERT_EQ(edge->setAttribute(3, payload, true), 0);
    EXPECT_TRUE(edge->hasAttribute(3));

    Numerix::EContinuity achieved = Numerix::eG1;
    ConstraintFrameS frame;
    Flexora::G3SourceInfoS g3s;
    Flexora::G3TargetInfoS g3t;
    EXPECT_EQ(edge->getFrameConstraint(1.0, Numerix::eG0, 1.0, nullptr, achieved, frame, frame), eTplWrongDimension);
    EXPECT_EQ(edge->getConstraint(1.0, Numerix::eG0, 1.0, nullptr, achieved, g3s, g3t), eTplWrongDimension);
}

TEST(TplConstraintEdgeBase, DegenerateTangentAndPolylineCache) {
    auto m = makeManager();
    const double origin[3] = {0, 0, 0}, zero[3] = {0, 0, 0};
    auto still = Vectora::GeometricFactory::createGeoLine(3, origin, zero);
    TplEdgeI* arc = segment(*m, P3(0, 0, 0), P3(3, 4, 0));
    ASSERT_NE(arc, nullptr);
    if (still) {
        TplConstraintEdgeI* flat = Op::createTplConstraintEdge(
            *m, Vectora::TrimmedCurveFunctionS{Range(0, 1), still.get()},
            Vectora::TrimmedCurveFunctionS{Range(0, 1), still.get()}, Numerix::eForward);
        ASSERT_NE(flat, nullptr);
        double tangent[3];
        EXPECT_EQ(flat->getTangentOfPoint(0.5, tangent), eTplDegenerate);
    }
    TplConstraintEdgeI* edge = Op::createTplConstraintEdge(*arc, static_cast<const TplBVHObjectI*>(nullptr));
    ASSERT_NE(edge, nullptr);
    auto fine = edge->referTessellatedCurve(0.01).lock();
    ASSERT_TRUE(fine);
    EXPECT_EQ(edge->referTessellatedCurve(0.1).lock(), fine);
    EXPECT_EQ(edge->referTessellatedCurve(0.0).lock(), fine);
    auto finer = edge->referTessellatedCurve(0.001).lock();
    ASSERT_TRUE(finer);
    EXPECT_NE(finer, fine);

    // Annotations over the source curve: the polyline from end to end and
    // the text at the middle.
    RecordingAnnotationMap map;
    ASSERT_TRUE(edge->addPAnnotationPolyLine(map, PAnnotation::EAnnotationID{}, 0.01, 1, 2));
    ASSERT_EQ(map.lines.size(), 1u);
    expectPoint(map.lines[0].points.front(), 0, 0, 0);
    expectPoint(map.lines[0].points.back(), 3, 4, 0);
    ASSERT_TRUE(edge->addPAnnotationText(map, PAnnotation::EAnnotationID{}, L"mid"));
    ASSERT_EQ(map.texts.size(), 1u);
    expectPoint(map.texts[0].position, 1.5, 2, 0);
    map.enabled = false;
    EXPECT_FALSE(edge->addPAnnotationPolyLine(map, PAnnotation::EAnnotationID{}, 0.01, 1, 2));
}

TEST(TplConstraintEdgeBase, DerivativeConstraintWithoutSearchGivesPositions) {
    auto m = makeManager();
    TplEdgeI* source = segment(*m, P3(0, 0, 0), P3(3, 4, 0));
    TplEdgeI* target = segment(*m, P3(0, 0, 1), P3(0, 10, 1));
    ASSERT_TRUE(source && target);
    struct Case {
        Numerix::EDirection direction;
        double t;
        P3 expectSource, expectTarget, expectTargetTangent;
    };
    const Case cases[] = {
        {Numerix::eForward, 0.0, P3(0, 0, 0), P3(0, 0, 1), P3(0, 1, 0)},
        {Numerix::eForward, 2.5, P3(1.5, 2, 0), P3(0, 5, 1), P3(0, 1, 0)},
        {Numerix::eBackward, 0.0, P3(0, 0, 0), P3(0, 10, 1), P3(0, -1, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " t " << c.t);
        TplConstraintEdgeI* edge = Op::createTplConstraintEdge(*source, *target, c.direction, kNoTree, kNoTree);
        ASSERT_NE(edge, nullptr);
        Numerix::EContinuity achieved = Numerix::eG1;
        ConstraintDerivativesS s, q;
        double st[3], tt[3];
        ASSERT_EQ(edge->getDerivativeConstraint(c.t, Numerix::eG1, 1.0, 0.01, achieved, s, q, st, tt), 0);
        EXPECT_EQ(achieved, Numerix::eG0);
        EXPECT_EQ(s.kind, 2);
        EXPECT_EQ(q.kind, 2);
        expectPoint(s.position, c.expectSource[0], c.expectSource[1], c.expectSource[2]);
        expectPoint(q.position, c.expectTarget[0], c.expectTarget[1], c.expectTarget[2]);
        expectPoint(P3(st[0], st[1], st[2]), 0.6, 0.8, 0.0);
        expectPoint(P3(tt[0], tt[1], tt[2]), c.expectTargetTangent[0], c.expectTargetTangent[1],
                    c.expectTargetTangent[2]);
    }
    // Without target: source and target are the same point.
    TplConstraintEdgeI* alone = Op::createTplConstraintEdge(*source, static_cast<const TplBVHObjectI*>(nullptr));
    ASSERT_NE(alone, nullptr);
    Numerix::EContinuity achieved = Numerix::eG2;
    ConstraintDerivativesS s, q;
    ASSERT_EQ(alone->getDerivativeConstraint(5.0, Numerix::eG0, 1.0, 0.01, achieved, s, q, nullptr, nullptr), 0);
    EXPECT_EQ(achieved, Numerix::eG0);
    expectPoint(s.position, 3, 4, 0);
    expectPoint(q.position, 3, 4, 0);
}

TEST(TplConstraintEdgeBase, CurveOnSurfaceAndCreatorChecks) {
    auto m = makeManager();
    // A uv segment carried onto the plane z = 0 (u along x, v along y).
    TplEdgeI* uv = uvSegment(*m, 0, 0, 3, 4);
    TplEdgeI* target = segment(*m, P3(0, 0, 2), P3(5, 0, 2));
    ASSERT_TRUE(uv && target);
    auto plane = xyPlane();
    TplConstraintEdgeI* onPlane = Op::createTplConstraintEdge(*uv, *plane);
    ASSERT_NE(onPlane, nullptr);
    EXPECT_EQ(onPlane->getDimension(), 3);
    EXPECT_EQ(onPlane->getGeometricType(), 22);
    EXPECT_EQ(onPlane->getMaxDerivativeOrder(), 0);
    double p[3];
    ASSERT_EQ(onPlane->evalPoint(2.5, p), 0);
    expectPoint(P3(p[0], p[1], p[2]), 1.5, 2, 0);
    double d3[3];
    EXPECT_EQ(onPlane->evalDeriv3(1.0, d3, -1), eTplWrongDimension);
    P3 rows[4];
    EXPECT_EQ(onPlane->evalDerivatives(rows, 1.0, 3, -1), eTplWrongDimension);
    ASSERT_EQ(onPlane->evalDerivatives(rows, 1.0, 1, -1), 0);
    expectPoint(rows[1], 0.6, 0.8, 0);
    EXPECT_TRUE(onPlane->referTessellatedCurve(0.01).lock());

    TplConstraintEdgeI* paired = Op::createTplConstraintEdge(*uv, *plane, *target, Numerix::eBackward);
    ASSERT_NE(paired, nullptr);
    Numerix::EContinuity achieved;
    ConstraintDerivativesS s, q;
    ASSERT_EQ(paired->getDerivativeConstraint(0.0, Numerix::eG1, 1, 0.01, achieved, s, q, nullptr, nullptr), 0);
    expectPoint(q.position, 5, 0, 2);

    // An edge without curve entity is refused before anything is made.
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    ASSERT_NE(bare, nullptr);
    const int before = nextId(*m);
    EXPECT_EQ(Op::createTplConstraintEdge(*bare, *plane), nullptr);
    EXPECT_EQ(Op::createTplConstraintEdge(*bare, static_cast<const TplBVHObjectI*>(nullptr)), nullptr);
    EXPECT_EQ(Op::createTplConstraintEdge(*uv, *target, Numerix::eForward, kNoTree, kNoTree) != nullptr, true);
    EXPECT_EQ(Op::createTplConstraintEdge(*uv, *bare, Numerix::eForward, kNoTree, kNoTree), nullptr);
    EXPECT_EQ(nextId(*m), before + 2);
}

// ---- attract -----------------------------------------------------------------

TEST(TplAttractConstraintEdge, PullsThePlaneOntoTheEdge) {
    auto m = makeManager();
    // Source edge at height 2 above the plane; the attract uv curve runs
    // across the plane from (0, 0) to (0, 6).
    TplEdgeI* source = segment(*m, P3(0, 0, 2), P3(4, 3, 2));
    TplEdgeI* attract = uvSegment(*m, 0, 0, 0, 6);
    ASSERT_TRUE(source && attract);
    auto plane = xyPlane();
    struct Case {
        Numerix::EDirection direction;
        double t;
        P3 expectSurfaceAtMapped;
    };
    const Case cases[] = {{Numerix::eForward, 0.0, P3(0, 0, 0)},
                          {Numerix::eForward, 2.5, P3(0, 3, 0)},
                          {Numerix::eBackward, 0.0, P3(0, 6, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " t " << c.t);
        TplConstraintEdgeI* edge = Op::createTplAttractConstraintEdge(*source, *plane, *attract, c.direction, nullptr);
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(dumpOf(*edge),
                  std::vector<std::wstring>{L"type:attract constraint_edge id:" + std::to_wstring(edge->getId())});
        Numerix::EContinuity achieved = Numerix::eG2;
        ConstraintDerivativesS s, q;
        ASSERT_EQ(edge->getDerivativeConstraint(c.t, Numerix::eG2, 1.0, 1e-6, achieved, s, q, nullptr, nullptr), 0);
        EXPECT_EQ(achieved, Numerix::eG0);
        EXPECT_EQ(s.kind, 1);
        EXPECT_EQ(q.kind, 1);
        const P3 p(0.8 * c.t, 0.6 * c.t, 2);
        expectPoint(q.position, p[0], p[1], p[2]);
        // The plane's point nearest to the source point.
        expectPoint(s.position, p[0], p[1], 0, 1e-6);

        // Without continuity the source record is the attract curve's point
        // at the mapped parameter.
        Flexora::G3SourceInfoS g3s;
        Flexora::G3TargetInfoS g3t;
        const double tol = 0.01;
        ASSERT_EQ(edge->getConstraint(c.t, Numerix::eG1, 1.0, &tol, achieved, g3s, g3t), 0);
        EXPECT_EQ(achieved, Numerix::eG0);
        expectPoint(g3t.point, p[0], p[1], p[2]);
        expectPoint(g3s.point, c.expectSurfaceAtMapped[0], c.expectSurfaceAtMapped[1], c.expectSurfaceAtMapped[2]);
    }
    // An attract edge without curve entity: both operations refuse.
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    ASSERT_NE(bare, nullptr);
    TplConstraintEdgeI* blind = Op::createTplAttractConstraintEdge(*source, *plane, *bare, Numerix::eForward, nullptr);
    ASSERT_NE(blind, nullptr);
    Numerix::EContinuity achieved;
    ConstraintDerivativesS s, q;
    Flexora::G3SourceInfoS g3s;
    Flexora::G3TargetInfoS g3t;
    EXPECT_EQ(blind->getDerivativeConstraint(1, Numerix::eG0, 1, 0.01, achieved, s, q, nullptr, nullptr),
              eTplWrongDimension);
    EXPECT_EQ(blind->getConstraint(1, Numerix::eG0, 1, nullptr, achieved, g3s, g3t), eTplWrongDimension);
    ConstraintFrameS f, g;
    EXPECT_EQ(blind->getFrameConstraint(1, Numerix::eG0, 1, nullptr, achieved, f, g), eTplWrongDimension);
}

// ---- deform ------------------------------------------------------------------

TEST(TplDeformConstraintEdge, PlainEdgeThroughTheField) {
    auto m = makeManager();
    TplEdgeI* edge = segment(*m, P3(0, 0, 0), P3(3, 4, 0));
    ASSERT_NE(edge, nullptr);
    AffineField field;
    TplDeformSupportOperator::FaceMap empty;
    TplConstraintEdgeI* deform = Op::createTplConstraintEdge(*edge, field, &empty);
    ASSERT_NE(deform, nullptr);
    EXPECT_EQ(deform->fixTemporary(), eTplNotSupported);
    EXPECT_EQ(deform->getCurve(), edge->getCurve());
    EXPECT_FALSE(deform->hasAttribute(0));
    TplEdgeI::Payload payload{};
    EXPECT_EQ(deform->setAttribute(0, payload, true), eTplWrongDimension);
    double p[3];
    EXPECT_EQ(deform->getCoordinatesOfPoint(0.5, p), eTplWrongDimension);
    Numerix::PointT<double, 2> p2;
    EXPECT_EQ(deform->getCoordinatesOfPoint(0.5, p2), eTplOutOfRange);

    Flexora::G3SourceInfoS s;
    Flexora::G3TargetInfoS q;
    Numerix::EContinuity achieved = Numerix::eG2;
    for (Numerix::EContinuity requested : {Numerix::eG0, Numerix::eG1}) {
        ASSERT_EQ(deform->getConstraint(5.0, requested, 1.0, nullptr, achieved, s, q), 0);
        EXPECT_EQ(achieved, Numerix::eG0);
        expectPoint(q.point, 3, 4, 0);
        const P3 moved = AffineField::apply(P3(3, 4, 0)) + P3(1, -1, 0.5);
        expectPoint(s.point, moved[0], moved[1], moved[2]);
    }
    s.point = P3(9, 9, 9);
    EXPECT_EQ(deform->getConstraint(5.0000001, Numerix::eG0, 1.0, nullptr, achieved, s, q), eTplOutOfRange);
    expectPoint(s.point, 9, 9, 9);
    field.fail = true;
    {
        Numerix::LogCapture capture("Arbex::TplDeformConstraintEdge::getConstraint", 0);
        EXPECT_EQ(deform->getConstraint(1.0, Numerix::eG0, 1.0, nullptr, achieved, s, q), eTplOtherFailure);
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 3u);
        EXPECT_EQ(lines[0].text, L"--- begin Arbex::TplDeformConstraintEdge::getConstraint ---");
        EXPECT_EQ(lines[1].level, eLogLevelError);
        EXPECT_NE(lines[1].text.find(L"m_iVolFunc.evalPoint() was failed."), std::wstring::npos);
        EXPECT_EQ(lines[2].text, L"--- end Arbex::TplDeformConstraintEdge::getConstraint ---");
    }

    // Sense: a failed notice keeps it; reverse twice restores it.
    ProbeObject* probe = watch(*m, *deform);
    probe->answer = eTplInvalid;
    EXPECT_FALSE(deform->setDirection(Numerix::eBackward, false));
    probe->answer = eTplSuccess;
    ASSERT_TRUE(deform->reverse(false));
    ASSERT_TRUE(deform->reverse(true));
    Numerix::EDirection sense = Numerix::eBackward;
    ASSERT_TRUE(deform->getDirection(sense));
    EXPECT_EQ(sense, Numerix::eForward);
}

TEST(TplDeformConstraintEdge, BundledEdgeCarriesTangentsAndNormal) {
    auto m = makeManager();
    TplFaceI* face = faceOn(*m, xyPlane());
    TplFaceI* other = faceOn(*m, xyPlane());
    TplEdgeI* uv = uvSegment(*m, 0, 0, 3, 4);
    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_TRUE(face && other && uv && bundle);
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*uv, *face, Numerix::eForward, true), 0);
    AffineField field;
    // The map holds no face of the bundle: the first listed face serves.
    TplDeformSupportOperator::FaceMap unrelated{{other->getId(), other}};
    TplConstraintEdgeI* deform = Op::createTplConstraintEdge(*bundle, field, &unrelated);
    ASSERT_NE(deform, nullptr);
    Flexora::G3SourceInfoS s;
    Flexora::G3TargetInfoS q;
    Numerix::EContinuity achieved = Numerix::eG0;
    ASSERT_EQ(deform->getConstraint(2.5, Numerix::eG1, 1.0, nullptr, achieved, s, q), 0);
    EXPECT_EQ(achieved, Numerix::eG1);
    expectPoint(q.point, 1.5, 2, 0);
    expectPoint(q.normal, 0, 0, 1);
    const P3 du = AffineField::apply(P3(1, 0, 0)), dv = AffineField::apply(P3(0, 1, 0));
    expectPoint(s.uVector, du[0], du[1], du[2]);
    expectPoint(s.vVector, dv[0], dv[1], dv[2]);
    EXPECT_EQ(deform->getConstraint(2.5, Numerix::eG2, 1.0, nullptr, achieved, s, q), eTplWrongDimension);

    // A bundle without relations cannot be created over.
    TplBundledEdgeI* empty = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Op::createTplConstraintEdge(*empty, field, nullptr), nullptr);
}

// ---- offsets and vertices ------------------------------------------------------

TEST(TplOffsetConstraintEdge, VectorOffsetAndRefusedTypes) {
    auto m = makeManager();
    TplEdgeI* edge = segment(*m, P3(0, 0, 0), P3(3, 4, 0));
    ASSERT_NE(edge, nullptr);
    Vectora::OffsetInfoU offset{};
    offset.vector[0] = 0;
    offset.vector[1] = 0;
    offset.vector[2] = 2;
    TplConstraintEdgeI* shifted = Op::createTplOffsetConstraintEdge(*edge, Vectora::eOffsetByVector, offset, nullptr);
    ASSERT_NE(shifted, nullptr);
    Numerix::EContinuity achieved = Numerix::eG1;
    ConstraintDerivativesS s, q;
    double tangent[3];
    ASSERT_EQ(shifted->getDerivativeConstraint(2.5, Numerix::eG1, 1, 0.01, achieved, s, q, tangent, nullptr), 0);
    EXPECT_EQ(achieved, Numerix::eG0);
    EXPECT_EQ(s.kind, 0);
    expectPoint(s.position, 1.5, 2, 0);
    expectPoint(q.position, 1.5, 2, 2);
    expectPoint(P3(tangent[0], tangent[1], tangent[2]), 0.6, 0.8, 0);

    // Normal offsets need a search tree; types other than 0 and 1 are refused.
    const int before = nextId(*m);
    offset.distance = 1.0;
    EXPECT_EQ(Op::createTplOffsetConstraintEdge(*edge, Vectora::eOffsetAlongNormal, offset, nullptr), nullptr);
    EXPECT_EQ(Op::createTplOffsetConstraintEdge(*edge, static_cast<Vectora::EOffsetDirectionType>(2), offset, nullptr),
              nullptr);
    EXPECT_EQ(nextId(*m), before + 1);
}

TEST(TplOffsetConstraintEdge, FaceMapFormOnPlainEdges) {
    auto m = makeManager();
    TplEdgeI* edge = segment(*m, P3(0, 0, 0), P3(3, 4, 0));
    ASSERT_NE(edge, nullptr);
    TplDeformSupportOperator::FaceMap faces;
    struct Case {
        P3 vector, expectTarget;
    };
    const Case cases[] = {{P3(0, 0, 2), P3(1.5, 2, 2)}, {P3(0, 0, 0), P3(1.5, 2, 0)}, {P3(1, 1, 0), P3(2.5, 3, 0)}};
    for (const Case& c : cases) {
        TplConstraintEdgeI* shifted = Op::createTplOffsetConstraintEdge(*edge, c.vector, &faces);
        ASSERT_NE(shifted, nullptr);
        Numerix::EContinuity achieved = Numerix::eG1;
        Flexora::G3SourceInfoS s;
        Flexora::G3TargetInfoS q;
        ASSERT_EQ(shifted->getConstraint(2.5, Numerix::eG1, 1.0, nullptr, achieved, s, q), 0);
        EXPECT_EQ(achieved, Numerix::eG0);
        expectPoint(s.point, 1.5, 2, 0);
        expectPoint(q.point, c.expectTarget[0], c.expectTarget[1], c.expectTarget[2]);
        ConstraintFrameS fs, fq;
        ASSERT_EQ(shifted->getFrameConstraint(2.5, Numerix::eG1, 1.0, nullptr, achieved, fs, fq), 0);
        expectPoint(fq.position, c.expectTarget[0], c.expectTarget[1], c.expectTarget[2]);
    }
    TplConstraintEdgeI* shifted = Op::createTplOffsetConstraintEdge(*edge, P3(0, 0, 1), nullptr);
    ASSERT_NE(shifted, nullptr);
    Numerix::EContinuity achieved;
    Flexora::G3SourceInfoS s;
    Flexora::G3TargetInfoS q;
    ConstraintFrameS fs, fq;
    EXPECT_EQ(shifted->getConstraint(5.0, Numerix::eG0, 1.0, nullptr, achieved, s, q), 0);
    EXPECT_EQ(shifted->getConstraint(5.0000001, Numerix::eG0, 1.0, nullptr, achieved, s, q), eTplOutsideSource);
    EXPECT_EQ(shifted->getConstraint(1.0, Numerix::eG2, 1.0, nullptr, achieved, s, q), eTplOutOfRange);
    EXPECT_EQ(shifted->getFrameConstraint(1.0, Numerix::eG2, 1.0, nullptr, achieved, fs, fq), eTplOutOfRange);
    ConstraintDerivativesS ds, dq;
    EXPECT_EQ(shifted->getDerivativeConstraint(1.0, Numerix::eG0, 1.0, 0.1, achieved, ds, dq, nullptr, nullptr),
              eTplWrongDimension);

    // Along the normal without a face to take it from: no target.
    TplConstraintEdgeI* lifted = Op::createTplNormallyOffsetConstraintEdge(*edge, 1.0, faces);
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(lifted->getConstraint(1.0, Numerix::eG0, 1.0, nullptr, achieved, s, q), eTplInvalid);
    EXPECT_EQ(lifted->getFrameConstraint(1.0, Numerix::eG0, 1.0, nullptr, achieved, fs, fq), eTplInvalid);
}

TEST(TplConstraintEdgeVer0, EdgeToEdgeOverFaceMaps) {
    auto m = makeManager();
    TplEdgeI* source = segment(*m, P3(0, 0, 0), P3(3, 4, 0));
    TplEdgeI* target = segment(*m, P3(0, 0, 1), P3(0, 10, 1));
    ASSERT_TRUE(source && target);
    struct Case {
        Numerix::EDirection direction;
        double t;
        P3 expectTarget;
    };
    const Case cases[] = {{Numerix::eForward, 0.0, P3(0, 0, 1)},
                          {Numerix::eForward, 2.5, P3(0, 5, 1)},
                          {Numerix::eBackward, 0.0, P3(0, 10, 1)},
                          {Numerix::eBackward, 5.0, P3(0, 0, 1)}};
    TplDeformSupportOperator::FaceMap empty;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " t " << c.t);
        TplConstraintEdgeI* edge = Op::createTplConstraintEdge(*source, *target, c.direction, &empty, nullptr);
        ASSERT_NE(edge, nullptr);
        Numerix::EContinuity achieved = Numerix::eG0;
        Flexora::G3SourceInfoS s;
        Flexora::G3TargetInfoS q;
        ASSERT_EQ(edge->getConstraint(c.t, Numerix::eG1, 1.0, nullptr, achieved, s, q), 0);
        EXPECT_EQ(achieved, Numerix::eG0);
        expectPoint(s.point, 0.6 * c.t, 0.8 * c.t, 0);
        expectPoint(q.point, c.expectTarget[0], c.expectTarget[1], c.expectTarget[2]);
    }

    TplConstraintEdgeI* alone = Op::createTplConstraintEdge(*source, &empty);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->fixTemporary(), eTplNotSupported);
    EXPECT_EQ(alone->getCurve(), source->getCurve());
    double p[3];
    EXPECT_EQ(alone->getCoordinatesOfPoint(0.5, p), eTplWrongDimension);
    Numerix::EContinuity achieved;
    Flexora::G3SourceInfoS s;
    Flexora::G3TargetInfoS q;
    EXPECT_EQ(alone->getConstraint(1.0, Numerix::eG2, 1.0, nullptr, achieved, s, q), eTplOutOfRange);
    {
        Numerix::LogCapture capture("Arbex::TplConstraintEdge_Ver0::getConstraint", 0);
        EXPECT_EQ(alone->getConstraint(5.001, Numerix::eG0, 1.0, nullptr, achieved, s, q), eTplOutsideSource);
        const auto lines = capture.lines();
        ASSERT_EQ(lines.size(), 5u);
        EXPECT_EQ(lines[0].text, L"--- begin Arbex::TplConstraintEdge_Ver0::getConstraint ---");
        EXPECT_EQ(lines[1].text, L"parameter:5.001000");
        EXPECT_EQ(lines[2].level, eLogLevelFailure);
        EXPECT_EQ(lines[2].text, L"outrange. range:0.000000 to 5.000000");
        EXPECT_EQ(lines[3].text, L"return status:-107");
        EXPECT_EQ(lines[4].text, L"--- end Arbex::TplConstraintEdge_Ver0::getConstraint ---");
    }
    {
        Numerix::LogCapture quiet(nullptr, 0);
        EXPECT_EQ(alone->getConstraint(-0.001, Numerix::eG0, 1.0, nullptr, achieved, s, q), eTplOutsideSource);
        EXPECT_TRUE(quiet.lines().empty());
    }
    ASSERT_EQ(alone->getConstraint(5.0, Numerix::eG0, 1.0, nullptr, achieved, s, q), 0);
    expectPoint(q.point, 3, 4, 0);

    // Without target the frame is copied whole.
    ConstraintFrameS fs, fq;
    fs.extra[0] = 3;
    fq.extra[0] = 5;
    ASSERT_EQ(alone->getFrameConstraint(2.5, Numerix::eG1, 1.0, nullptr, achieved, fs, fq), 0);
    EXPECT_EQ(achieved, Numerix::eG0);
    expectPoint(fq.position, 1.5, 2, 0);
    EXPECT_EQ(fq.extra[0], 3.0);

    // The cached polyline runs in the edge's sense.
    ASSERT_TRUE(alone->setDirection(Numerix::eBackward, true));
    auto polyline = alone->referTessellatedCurve(0.01).lock();
    ASSERT_TRUE(polyline);
    ASSERT_FALSE(polyline->getPoints().empty());
    expectPoint(polyline->getPoints().front(), 3, 4, 0);

    // A bundled source without a member on the mapped faces is read as a
    // plain curve over its own range.
    TplFaceI* face = faceOn(*m, xyPlane());
    TplEdgeI* uv = uvSegment(*m, 0, 0, 3, 4);
    TplBundledEdgeI* bundle = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_TRUE(face && uv && bundle);
    ASSERT_EQ(bundle->addEdgeAssociatedWithFace(*uv, *face, Numerix::eForward, true), 0);
    TplConstraintEdgeI* bundled = Op::createTplConstraintEdge(*bundle, &empty);
    ASSERT_NE(bundled, nullptr);
    ASSERT_EQ(bundled->getConstraint(2.5, Numerix::eG0, 1.0, nullptr, achieved, s, q), 0);
    expectPoint(s.point, 1.5, 2, 0);
}

TEST(TplConstraintVertex, PositionsOffsetsAndDumps) {
    auto m = makeManager();
    TplConstraintVertexI* pair = Op::createTplConstraintVertex(P3(1, 2, 3), P3(4, 5, 6), *m, nullptr, nullptr);
    ASSERT_NE(pair, nullptr);
    EXPECT_EQ(pair->getCellType(), eCellConstraintVertex);
    EXPECT_TRUE(pair->isTemporary());
    EXPECT_EQ(pair->fixTemporary(), eTplNoEnd);
    EXPECT_EQ(pair->getPoint(), nullptr);
    EXPECT_EQ(pair->getPointId(), -1);
    EXPECT_FALSE(pair->setPoint(P3(0, 0, 0)));
    P3 at;
    ASSERT_TRUE(pair->getPoint(at));
    expectPoint(at, 1, 2, 3);
    EXPECT_EQ(dumpOf(*pair), std::vector<std::wstring>{L"type:constraint_vertex src_coord:1.0000, 2.0000, 3.0000, "
                                                       L"tgt_coord:4.0000, 5.0000, 6.0000"});
    Numerix::EContinuity achieved = Numerix::eG1;
    ConstraintDerivativesS s, q;
    ASSERT_EQ(pair->getDerivativeConstraint(Numerix::eG1, 1, 0.01, achieved, s, q), 0);
    EXPECT_EQ(achieved, Numerix::eG0);
    EXPECT_EQ(s.kind, 1);
    expectPoint(s.position, 1, 2, 3);
    expectPoint(q.position, 4, 5, 6);

    Vectora::OffsetInfoU offset{};
    offset.vector[2] = 2;
    TplConstraintVertexI* lifted = Op::createTplOffsetConstraintVertex(P3(1, 1, 1), Vectora::eOffsetByVector, offset, *m,
                                                                       nullptr);
    ASSERT_NE(lifted, nullptr);
    EXPECT_EQ(dumpOf(*lifted),
              std::vector<std::wstring>{L"type:offset_constraint_vertex src_coord:1.0000, 1.0000, 1.0000"});
    ASSERT_EQ(lifted->getDerivativeConstraint(Numerix::eG1, 1, 0.01, achieved, s, q), 0);
    expectPoint(q.position, 1, 1, 3);
    offset.distance = 1;
    EXPECT_EQ(Op::createTplOffsetConstraintVertex(P3(1, 1, 1), Vectora::eOffsetAlongNormal, offset, *m, nullptr),
              nullptr);
}

// ---- derivatives of a touched object --------------------------------------------

TEST(TplConstraintSearch, TouchedObjectDerivatives) {
    auto m = makeManager();
    TplFaceI* face = faceOn(*m, xyPlane());
    TplEdgeI* edge = segment(*m, P3(0, 0, 0), P3(3, 4, 0));
    std::vector<P3> points{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    std::vector<Facetta::PolygonFaceS> triangles{{0, 1, 2}};
    std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, triangles));
    TplTSurfaceI* meshCell = TopologicalFactory::createTplTSurface(*m, mesh);
    ASSERT_TRUE(face && edge && meshCell);

    NearestHitS hit;
    hit.parameters[0] = 0.25;
    hit.parameters[1] = 0.5;
    ConstraintDerivativesS record;
    hit.objectId = face->getId();
    ASSERT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG1, false, record), 0);
    EXPECT_EQ(record.kind, 0);
    expectPoint(record.position, 0.25, 0.5, 0);
    expectPoint(record.derivatives[1], 0, 1, 0);
    ASSERT_EQ(face->setSide(eFaceSideRev, true), 0);
    ASSERT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG1, false, record), 0);
    expectPoint(record.derivatives[0], 1, 0, 0);
    expectPoint(record.derivatives[1], 0, -1, 0);
    // Vertices take the face as it is.
    ASSERT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG2, true, record), 0);
    expectPoint(record.derivatives[1], 0, 1, 0);

    hit.objectId = edge->getId();
    hit.parameters[0] = 2.5;
    ASSERT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG1, false, record), 0);
    EXPECT_EQ(record.kind, 1);
    expectPoint(record.position, 1.5, 2, 0);
    expectPoint(record.derivatives[0], 0.6, 0.8, 0);

    hit.objectId = meshCell->getId();
    hit.parameters[0] = 0;
    hit.position[0] = 0.2;
    ASSERT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG1, false, record), 0);
    EXPECT_EQ(record.kind, 0);
    expectPoint(record.position, 0.2, 0, 0);
    EXPECT_NEAR(record.derivatives[0].cross(record.derivatives[1])[2], 1.0, 1e-12);
    EXPECT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG2, false, record), eTplWrongDimension);
    EXPECT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG1, true, record), eTplWrongDimension);
    hit.objectId = 9999;
    EXPECT_EQ(touchedObjectDerivatives(*m, hit, Numerix::eG1, false, record), eTplWrongDimension);
    hit.objectId = face->getId();
    EXPECT_EQ(touchedObjectDerivatives(*m, hit, static_cast<Numerix::EContinuity>(3), false, record),
              eTplWrongDimension);
}

// ---- searches through an object tree ------------------------------------------------

namespace {

// A unit square mesh at height 5 (normal +z) and an isolated edge along x
// from (0, 0, 0) to (4, 0, 0), each in its own tree and both in a third.
struct SearchScene {
    ManagerPtr m = makeManager();
    TplEdgeI* rail = nullptr;
    TplTSurfaceI* roof = nullptr;
    std::unique_ptr<TplBVHObjectI> railTree, roofTree, bothTrees;

    SearchScene() {
        const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
        rail = TopologicalFactory::createTplEdge(*m, 3, a, b, eCellIsolatedEdge, true);
        std::vector<P3> points{{0, 0, 5}, {1, 0, 5}, {1, 1, 5}, {0, 1, 5}};
        std::vector<Facetta::PolygonFaceS> faces{{0, 1, 2}, {0, 2, 3}};
        std::unique_ptr<Facetta::PolyHedronI> mesh(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
        roof = TopologicalFactory::createTplTSurface(*m, mesh);
        railTree = tree({rail});
        roofTree = tree({roof});
        bothTrees = tree({rail, roof});
    }
    std::unique_ptr<TplBVHObjectI> tree(std::vector<const TplCellI*> cells) {
        std::unique_ptr<TplBVHObjectI> t(TplBVHFactory::createBVHObject(*m));
        for (const TplCellI* cell : cells)
            if (!cell || !t || !t->add(*cell)) return nullptr;
        if (t->update() != eTplSuccess) return nullptr;
        return t;
    }
    bool ok() const { return rail && roof && railTree && roofTree && bothTrees; }
};

} // namespace

TEST(TplConstraintSearch, EdgesAskTheTreeForWhatTheyTouch) {
    SearchScene scene;
    ASSERT_TRUE(scene.ok());
    // A source just below the roof, and one beside the rail.
    TplEdgeI* under = segment(*scene.m, P3(0.2, 0.5, 4.5), P3(0.8, 0.5, 4.5));
    TplEdgeI* beside = segment(*scene.m, P3(1, 0.3, 0), P3(2, 0.3, 0));
    ASSERT_TRUE(under && beside);

    struct Case {
        const char* name;
        const TplEdgeI* source;
        const TplBVHObjectI* tree;
        Numerix::EContinuity continuity;
        double radius;
        int expectKind;
        Numerix::EContinuity expectAchieved;
    };
    const Case cases[] = {
        {"roof within reach", under, scene.bothTrees.get(), Numerix::eG1, 1.0, 0, Numerix::eG1},
        {"roof out of reach", under, scene.roofTree.get(), Numerix::eG1, 0.2, 2, Numerix::eG0},
        {"edges after no face", beside, scene.railTree.get(), Numerix::eG2, 1.0, 1, Numerix::eG2},
        {"position only", under, scene.bothTrees.get(), Numerix::eG0, 1.0, 2, Numerix::eG0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TplConstraintEdgeI* edge = Op::createTplConstraintEdge(*c.source, c.tree);
        ASSERT_NE(edge, nullptr);
        Numerix::EContinuity achieved = Numerix::eG0;
        ConstraintDerivativesS s, q;
        ASSERT_EQ(edge->getDerivativeConstraint(0.3, c.continuity, c.radius, 0.001, achieved, s, q, nullptr, nullptr),
                  0);
        EXPECT_EQ(achieved, c.expectAchieved);
        EXPECT_EQ(s.kind, c.expectKind);
        EXPECT_EQ(q.kind, c.expectKind);
        expectPoint(q.position, s.position[0], s.position[1], s.position[2]);
        if (c.expectKind == 0) {
            expectPoint(s.position, 0.5, 0.5, 5, 1e-9);
            EXPECT_NEAR(s.derivatives[0].cross(s.derivatives[1])[2], 1.0, 1e-12);
        } else if (c.expectKind == 1) {
            expectPoint(s.position, 1.3, 0, 0, 1e-9);
            expectPoint(s.derivatives[0], 1, 0, 0, 1e-9);
        }
    }
    // Curvature from a tessellated surface cannot be given.
    TplConstraintEdgeI* edge = Op::createTplConstraintEdge(*under, scene.roofTree.get());
    ASSERT_NE(edge, nullptr);
    Numerix::EContinuity achieved;
    ConstraintDerivativesS s, q;
    EXPECT_EQ(edge->getDerivativeConstraint(0.3, Numerix::eG2, 1.0, 0.001, achieved, s, q, nullptr, nullptr),
              eTplWrongDimension);

    // Source and target each search their own tree, the target in the mode
    // that served the source.
    TplConstraintEdgeI* pair = Op::createTplConstraintEdge(*beside, *under, Numerix::eForward, scene.railTree.get(),
                                                           scene.bothTrees.get());
    ASSERT_NE(pair, nullptr);
    ASSERT_EQ(pair->getDerivativeConstraint(0.0, Numerix::eG1, 5.0, 0.001, achieved, s, q, nullptr, nullptr), 0);
    EXPECT_EQ(achieved, Numerix::eG1);
    EXPECT_EQ(s.kind, 1);
    EXPECT_EQ(q.kind, 1); // the rail, not the nearer roof
    expectPoint(q.position, 0.2, 0, 0, 1e-9);
}

TEST(TplConstraintSearch, AttractTakesOnlyFacesFromTheTree) {
    SearchScene scene;
    ASSERT_TRUE(scene.ok());
    TplEdgeI* under = segment(*scene.m, P3(0.2, 0.5, 4.5), P3(0.8, 0.5, 4.5));
    TplEdgeI* attract = uvSegment(*scene.m, 0, 0, 0, 6);
    ASSERT_TRUE(under && attract);
    auto plane = xyPlane();
    TplConstraintEdgeI* edge =
        Op::createTplAttractConstraintEdge(*under, *plane, *attract, Numerix::eForward, scene.bothTrees.get());
    ASSERT_NE(edge, nullptr);
    // The roof is the nearest object but no face: positions only.
    Numerix::EContinuity achieved = Numerix::eG1;
    Flexora::G3SourceInfoS s;
    Flexora::G3TargetInfoS q;
    const double tol = 0.001;
    ASSERT_EQ(edge->getConstraint(0.3, Numerix::eG1, 1.0, &tol, achieved, s, q), 0);
    EXPECT_EQ(achieved, Numerix::eG0);
    expectPoint(q.point, 0.5, 0.5, 4.5);
    expectPoint(s.point, 0, 3, 0);
}

TEST(TplConstraintSearch, OffsetsAndVerticesAlongWhatTheyTouch) {
    SearchScene scene;
    ASSERT_TRUE(scene.ok());
    TplEdgeI* under = segment(*scene.m, P3(0.2, 0.5, 4.5), P3(0.8, 0.5, 4.5));
    ASSERT_NE(under, nullptr);
    Vectora::OffsetInfoU offset{};
    offset.distance = 2.0;
    TplConstraintEdgeI* lifted =
        Op::createTplOffsetConstraintEdge(*under, Vectora::eOffsetAlongNormal, offset, scene.roofTree.get());
    ASSERT_NE(lifted, nullptr);
    Numerix::EContinuity achieved = Numerix::eG1;
    ConstraintDerivativesS s, q;
    ASSERT_EQ(lifted->getDerivativeConstraint(0.3, Numerix::eG1, 1.0, 0.001, achieved, s, q, nullptr, nullptr), 0);
    EXPECT_EQ(achieved, Numerix::eG0);
    expectPoint(s.position, 0.5, 0.5, 4.5);
    expectPoint(q.position, 0.5, 0.5, 6.5);
    EXPECT_EQ(lifted->getDerivativeConstraint(0.3, Numerix::eG1, 0.2, 0.001, achieved, s, q, nullptr, nullptr),
              eTplInvalid);

    // A vertex by the rail whose target is far from everything.
    TplConstraintVertexI* vertex = Op::createTplConstraintVertex(P3(2, 0.5, 0), P3(2, 9, 9), *scene.m,
                                                                 scene.bothTrees.get(), scene.bothTrees.get());
    ASSERT_NE(vertex, nullptr);
    ASSERT_EQ(vertex->getDerivativeConstraint(Numerix::eG1, 1.0, 0.001, achieved, s, q), 0);
    EXPECT_EQ(achieved, Numerix::eG0);
    expectPoint(s.position, 2, 0.5, 0);
    expectPoint(q.position, 2, 9, 9);
    // One point by the rail serves both sides.
    TplConstraintVertexI* held = Op::createTplConstraintVertex(P3(2, 0.5, 0), *scene.m, scene.bothTrees.get());
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->getDerivativeConstraint(Numerix::eG1, 1.0, 0.001, achieved, s, q), 0);
    EXPECT_EQ(achieved, Numerix::eG1);
    EXPECT_EQ(s.kind, 1);
    expectPoint(s.position, 2, 0, 0, 1e-9);
    expectPoint(q.position, 2, 0, 0, 1e-9);

    // An offset vertex needs a face under it: a tessellated surface will not
    // do, and nothing within reach is no target.
    TplConstraintVertexI* raised = Op::createTplOffsetConstraintVertex(P3(0.5, 0.5, 4.5), Vectora::eOffsetAlongNormal,
                                                                       offset, *scene.m, scene.roofTree.get());
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->getDerivativeConstraint(Numerix::eG0, 1.0, 0.001, achieved, s, q), eTplWrongDimension);
    EXPECT_EQ(raised->getDerivativeConstraint(Numerix::eG0, 0.2, 0.001, achieved, s, q), eTplNotSetUp);
}
