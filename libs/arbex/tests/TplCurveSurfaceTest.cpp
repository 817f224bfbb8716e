// Curve and surface entities: forwarding to their geometry, the values
// without geometry, notices, transform and clones.

#include <gtest/gtest.h>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplSurfaceI.h>
#include <numerix/LogCapture.h>
#include <numerix/Matrix4.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoPlaneI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeometricFactory.h>

#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Vectora::GeometricFactory;

namespace {

std::unique_ptr<Vectora::GeoCurveI> line(P3 origin, P3 direction) {
    return GeometricFactory::createGeoLine(3, origin.data(), direction.data());
}

std::wstring dumpLine(const TplObjectI& object) {
    Numerix::LogCapture capture(nullptr, 0);
    object.log(GetLogger(), eLogLevelInfo);
    const auto t = capture.texts();
    return t.size() == 1 ? t[0] : L"";
}

} // namespace

TEST(TplCurveSurface, WithoutGeometry) {
    auto m = makeManager();
    TplCurveI* c = TopologicalFactory::createTplCurve(*m);
    TplSurfaceI* s = TopologicalFactory::createTplSurface(*m);
    ASSERT_TRUE(c && s);
    EXPECT_EQ(c->getCellType(), eCellCurve);
    EXPECT_EQ(s->getCellType(), eCellSurface);
    P3 p, d[4];
    std::vector<Vectora::DegenerateRangeS> cr;
    std::vector<Vectora::DegenerateUVRangeS> sr;
    int kind = 0;
    EXPECT_EQ(c->getGeometricType(), Vectora::eGeoGeneral);
    EXPECT_EQ(c->getDimension(), -1);
    EXPECT_EQ(c->getMaxDerivativeOrder(), -1);
    EXPECT_FALSE(c->getDegenerateRanges(cr, 1e-6));
    EXPECT_FALSE(c->getPeriodicity(&kind, nullptr));
    EXPECT_EQ(c->evalPoint(0.5, p), -50);
    EXPECT_EQ(c->evalDeriv1(0.5, p, -1), -50);
    EXPECT_EQ(c->evalDeriv2(0.5, p, -1), -50);
    EXPECT_EQ(c->evalDeriv3(0.5, p, -1), -50);
    EXPECT_EQ(c->evalDerivatives(d, 0.5, 2, -1), -50);
    EXPECT_EQ(s->getGeometricType(), Vectora::eGeoGeneral);
    EXPECT_EQ(s->getDimension(), -1);
    EXPECT_EQ(s->getMaxDerivativeOrder(), -1);
    EXPECT_FALSE(s->getDegenerateRanges(sr, 1e-6));
    EXPECT_FALSE(s->getPeriodicity(Vectora::ESurfaceParameter{}, &kind, nullptr));
    EXPECT_EQ(s->evalPoint(0.5, 0.5, p), -103);
    EXPECT_EQ(s->evalDeriv1(0.5, 0.5, p, d[0], d[1], -1, -1), -103);
    EXPECT_EQ(s->evalDerivatives(d, 0.5, 0.5, 1, -1, -1), -103);
    EXPECT_EQ(s->evalNormal(0.5, 0.5, p), -103);
    double k1 = 0, k2 = 0;
    EXPECT_EQ(s->getCurvature(0.5, 0.5, &k1, &k2, d[0], d[1]), -103);
    // Nothing to transform: refused without a notice.
    auto* face = new ProbeObject(*m, nullptr, 0, eCellFace);
    s->addReference(*face);
    EXPECT_EQ(s->transform(Numerix::Matrix4()), -103);
    EXPECT_TRUE(face->notices.empty());
    EXPECT_EQ(TopologicalFactory::cloneTplCurve(*c, Numerix::RangeT<double>(0, 1), 1e-3), nullptr);
    EXPECT_EQ(TopologicalFactory::cloneTplSurface(*s, Numerix::AABBT<double, 2>(), 1e-3), nullptr);
    EXPECT_EQ(dumpLine(*c), L"type:curve id:0, geometry:none");
    EXPECT_EQ(dumpLine(*s), L"type:surface id:1, geometry:none");
}

TEST(TplCurveSurface, CurveForwardsAndClonesWhole) {
    auto m = makeManager();
    TplCurveI* c = TopologicalFactory::createTplCurve(*m, line(P3(1, 2, 3), P3(0, 0, 2)));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(dumpLine(*c), L"type:curve id:0, geometry:exist");
    EXPECT_EQ(c->getDimension(), 3);
    EXPECT_EQ(c->getGeometricType(), c->getGeometry()->getGeometricType());
    P3 own, direct;
    for (double t : {-2.0, 0.0, 0.5, 7.0}) {
        ASSERT_EQ(c->evalPoint(t, own), 0);
        c->getGeometry()->evalPoint(t, direct);
        EXPECT_EQ(own, direct) << t;
    }
    // A plain curve is copied whole: range and tolerance play no part.
    TplCurveI* copy = TopologicalFactory::cloneTplCurve(*c, Numerix::RangeT<double>(0, 1), 123.0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getGeometry(), c->getGeometry());
    EXPECT_EQ(copy->getGeometricType(), c->getGeometricType());
    for (double t : {-5.0, 3.0, 40.0}) {
        c->evalPoint(t, own);
        copy->evalPoint(t, direct);
        EXPECT_EQ(own, direct) << t;
    }
}

TEST(TplCurveSurface, SetGeometryTellsTheUsers) {
    auto m = makeManager();
    TplCurveI* c = TopologicalFactory::createTplCurve(*m, line(P3(0, 0, 0), P3(1, 0, 0)));
    ASSERT_NE(c, nullptr);
    auto* edge = new ProbeObject(*m, nullptr, 0, eCellEdge);
    c->addReference(*edge);
    auto replacement = line(P3(0, 0, 0), P3(0, 1, 0));
    EXPECT_EQ(c->setGeometry(replacement, true), 0);  // quiet
    EXPECT_TRUE(edge->notices.empty());
    EXPECT_EQ(replacement, nullptr);
    EXPECT_EQ(c->setGeometry(line(P3(0, 0, 0), P3(0, 0, 1)), false), 0);
    EXPECT_EQ(edge->notices, (std::vector<Notice>{{0, 0, eCellCurve, false}}));
    edge->answer = static_cast<ETplReturn>(-9);
    auto refused = line(P3(5, 5, 5), P3(1, 1, 1));
    EXPECT_EQ(c->setGeometry(refused, false), -9);
    EXPECT_NE(refused, nullptr);  // not taken
    P3 p;
    c->evalPoint(1.0, p);
    EXPECT_EQ(p, P3(0, 0, 1));
}

TEST(TplCurveSurface, SurfaceTransformAndClone) {
    auto m = makeManager();
    const double origin[3] = {0, 0, 0}, normal[3] = {0, 0, 1}, uDirection[3] = {1, 0, 0};
    TplSurfaceI* s =
        TopologicalFactory::createTplSurface(*m, GeometricFactory::createGeoPlane(origin, normal, uDirection));
    ASSERT_NE(s, nullptr);
    auto* face = new ProbeObject(*m, nullptr, 0, eCellFace);
    s->addReference(*face);
    P3 before, after, n;
    ASSERT_EQ(s->evalPoint(0.25, 0.75, before), 0);
    ASSERT_EQ(s->evalNormal(0.25, 0.75, n), 0);
    EXPECT_NEAR(std::abs(n[2]), 1.0, 1e-12);
    Numerix::Matrix4 shift;
    shift(0, 3) = 1.0;
    shift(2, 3) = -2.0;
    EXPECT_EQ(s->transform(shift), 0);
    EXPECT_EQ(face->notices.size(), 1u);
    s->evalPoint(0.25, 0.75, after);
    EXPECT_NEAR(after[0], before[0] + 1.0, 1e-12);
    EXPECT_NEAR(after[1], before[1], 1e-12);
    EXPECT_NEAR(after[2], before[2] - 2.0, 1e-12);
    // A refused notice refuses the transform.
    face->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(s->transform(shift), -50);
    s->evalPoint(0.25, 0.75, before);
    EXPECT_EQ(before, after);

    TplSurfaceI* copy = TopologicalFactory::cloneTplSurface(*s, Numerix::AABBT<double, 2>(), 1e-3);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->getGeometry(), s->getGeometry());
    copy->evalPoint(0.25, 0.75, before);
    EXPECT_EQ(before, after);
}
