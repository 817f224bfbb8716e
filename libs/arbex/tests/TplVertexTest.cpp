// Point entities and vertices: creation forms, shared and cloned positions,
// notices of moves and removals, dumps.

#include <gtest/gtest.h>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplPointI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LogCapture.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeometricFactory.h>

#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;

namespace {

std::vector<std::wstring> dumpOf(const TplObjectI& object) {
    Numerix::LogCapture capture(nullptr, 0);
    object.log(GetLogger(), eLogLevelInfo);
    return capture.texts();
}

} // namespace

TEST(TplVertex, CreationForms) {
    auto m = makeManager();
    TplVertexI* v = TopologicalFactory::createTplVertex(*m, P3(1, 2, 3), eCellVertex);
    ASSERT_NE(v, nullptr);
    P3 p;
    ASSERT_TRUE(v->getPoint(p));
    EXPECT_EQ(p, P3(1, 2, 3));
    EXPECT_EQ(v->getDimension(), 3);
    EXPECT_EQ(v->getGeometricType(), Vectora::eGeoPoint);
    TplPointI* point = v->getPoint();
    ASSERT_NE(point, nullptr);
    EXPECT_NE(static_cast<TplObjectI*>(point), static_cast<TplObjectI*>(v));
    EXPECT_EQ(m->getTplObject(point->getId()), static_cast<TplObjectI*>(point));
    EXPECT_EQ(point->getId(), 0);  // the point entity is registered first
    EXPECT_EQ(v->getId(), 1);
    EXPECT_EQ(v->getPointId(), 0);
    std::vector<int> ids;
    point->getReferenceIds(ids);
    EXPECT_EQ(ids, std::vector<int>{1});

    TplVertexI* flat = TopologicalFactory::createTplVertex(*m, Numerix::PointT<double, 2>(4, 5), eCellIsolatedVertex);
    ASSERT_NE(flat, nullptr);
    EXPECT_EQ(flat->getDimension(), 2);
    EXPECT_EQ(flat->getCellType(), eCellIsolatedVertex);
    double xy[3] = {0, 0, -7};
    EXPECT_TRUE(flat->getCoordinates(xy));
    EXPECT_EQ(xy[0], 4);
    EXPECT_EQ(xy[1], 5);
    EXPECT_EQ(xy[2], -7);  // two coordinates only

    // Refused types and dimensions, in every form.
    const double c[3] = {1, 2, 3};
    for (int t : {1, 7, 13, -1}) {
        const auto type = static_cast<ECellType>(t);
        EXPECT_EQ(TopologicalFactory::createTplVertex(*m, type), nullptr) << t;
        EXPECT_EQ(TopologicalFactory::createTplVertex(*m, 5, type), nullptr) << t;
        EXPECT_EQ(TopologicalFactory::createTplVertex(*m, P3(1, 2, 3), type), nullptr) << t;
        EXPECT_EQ(TopologicalFactory::createTplVertex(*m, 3, c, type), nullptr) << t;
        EXPECT_EQ(TopologicalFactory::createTplVertex(*m, Vectora::GeometricFactory::createGeoPoint(3, c), type),
                  nullptr) << t;
    }
    EXPECT_EQ(TopologicalFactory::createTplVertex(*m, 4, c, eCellVertex), nullptr);
    EXPECT_EQ(TopologicalFactory::createTplVertex(*m, 3, nullptr, eCellVertex), nullptr);
    std::vector<std::wstring> table;
    {
        Numerix::LogCapture capture(nullptr, 0);
        m->log(GetLogger(), eLogLevelInfo);
        table = capture.texts();
    }
    EXPECT_EQ(std::count(table.begin(), table.end(), L"--- begin instance log ---"), 4);  // nothing registered by refusals

    // The id form builds an unregistered vertex the caller owns.
    std::unique_ptr<TplVertexI> loose(TopologicalFactory::createTplVertex(*m, 42, eCellVertex));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->getId(), 42);
    EXPECT_EQ(m->getTplObject(42), nullptr);
    std::unique_ptr<TplPointI> loosePoint(TopologicalFactory::createTplPoint(*m, 43));
    ASSERT_NE(loosePoint, nullptr);
    EXPECT_EQ(loosePoint->getId(), 43);
}

TEST(TplVertex, EmptyPointAndVertex) {
    auto m = makeManager();
    TplPointI* point = TopologicalFactory::createTplPoint(*m);
    TplVertexI* vertex = TopologicalFactory::createTplVertex(*m, eCellVertex);
    ASSERT_TRUE(point && vertex);
    double c[3] = {1, 2, 3};
    P3 p;
    for (Vectora::GeoPointI* g : {static_cast<Vectora::GeoPointI*>(point), static_cast<Vectora::GeoPointI*>(vertex)}) {
        EXPECT_EQ(g->getGeometricType(), Vectora::eGeoGeneral);
        EXPECT_EQ(g->getDimension(), -1);
        EXPECT_FALSE(g->getCoordinates(c));
        EXPECT_FALSE(g->getPoint(p));
        EXPECT_FALSE(g->setCoordinates(c));
        EXPECT_FALSE(g->setPoint(p));
    }
    EXPECT_EQ(point->getGeometry(), nullptr);
    EXPECT_EQ(vertex->getPoint(), nullptr);
    EXPECT_EQ(TopologicalFactory::cloneTplPoint(*point), nullptr);
    EXPECT_EQ(TopologicalFactory::cloneTplVertex(*vertex, false), nullptr);
    EXPECT_EQ(dumpOf(*point), std::vector<std::wstring>{L"type:point id:0, geometry:none"});
    EXPECT_EQ(dumpOf(*vertex), std::vector<std::wstring>{L"type:vertex id:1, point_id:-1"});
}

TEST(TplVertex, ShallowCloneSharesDeepCloneCopies) {
    auto m = makeManager();
    TplVertexI* source = TopologicalFactory::createTplVertex(*m, P3(1, 2, 3), eCellIsolatedVertex);
    ASSERT_NE(source, nullptr);
    TplVertexI* shallow = TopologicalFactory::cloneTplVertex(*source, false);
    TplVertexI* deep = TopologicalFactory::cloneTplVertex(*source, true);
    ASSERT_TRUE(shallow && deep);
    EXPECT_EQ(shallow->getPointId(), source->getPointId());
    EXPECT_NE(deep->getPointId(), source->getPointId());
    EXPECT_EQ(shallow->getCellType(), eCellIsolatedVertex);
    EXPECT_EQ(deep->getCellType(), eCellIsolatedVertex);
    EXPECT_TRUE(shallow->setPoint(P3(7, 8, 9)));
    P3 p;
    source->getPoint(p);
    EXPECT_EQ(p, P3(7, 8, 9));
    deep->getPoint(p);
    EXPECT_EQ(p, P3(1, 2, 3));
    EXPECT_EQ(dumpOf(*deep->getPoint()),
              std::vector<std::wstring>{L"type:point id:" + std::to_wstring(deep->getPointId()) + L", geometry:exist"});
}

TEST(TplVertex, MovesNotifyThroughTheVertexOnly) {
    auto m = makeManager();
    TplVertexI* v = TopologicalFactory::createTplVertex(*m, P3(0, 0, 0), eCellVertex);
    ASSERT_NE(v, nullptr);
    auto* edge = new ProbeObject(*m, nullptr, 0, eCellEdge);
    auto* pointUser = new ProbeObject(*m, nullptr, 0, eCellEdge);
    v->addReference(*edge);
    v->getPoint()->addReference(*pointUser);
    // Directly on the point entity: nobody is told.
    EXPECT_TRUE(v->getPoint()->setPoint(P3(1, 1, 1)));
    EXPECT_TRUE(edge->notices.empty());
    EXPECT_TRUE(pointUser->notices.empty());
    // Through the vertex: the edges that end at it are told.
    const double c[3] = {2, 2, 2};
    EXPECT_TRUE(v->setCoordinates(c));
    EXPECT_EQ(edge->notices, (std::vector<Notice>{{v->getId(), 0, eCellVertex, false}}));
    EXPECT_TRUE(v->setPoint(P3(3, 3, 3)));
    EXPECT_EQ(edge->notices.size(), 2u);
    // A failing edge does not undo the move: the result is ignored.
    edge->answer = static_cast<ETplReturn>(-9);
    EXPECT_TRUE(v->setPoint(P3(4, 4, 4)));
    P3 p;
    v->getPoint(p);
    EXPECT_EQ(p, P3(4, 4, 4));
    // Replacing the geometry with its notice tells the point's users;
    // the vertex passes a point update on.
    EXPECT_EQ(v->getPoint()->setGeometry(Vectora::GeometricFactory::createGeoPoint(3, c), false), 0);
    EXPECT_EQ(pointUser->notices.size(), 1u);
    edge->answer = eTplSuccess;
    EXPECT_EQ(v->onReferenceUpdated(v->getPointId(), 0, eCellPoint), 0);
    EXPECT_EQ(edge->notices.size(), 4u);
    EXPECT_EQ(v->onReferenceUpdated(999, 0, eCellPoint), 0);  // not its point
    EXPECT_EQ(edge->notices.size(), 4u);
}

TEST(TplVertex, SetGeometryRefusedByAFailedNotice) {
    auto m = makeManager();
    TplPointI* point = TopologicalFactory::createTplPoint(*m);
    auto* user = new ProbeObject(*m, nullptr);
    point->addReference(*user);
    user->answer = static_cast<ETplReturn>(-9);
    const double c[3] = {1, 2, 3};
    auto g = Vectora::GeometricFactory::createGeoPoint(3, c);
    EXPECT_EQ(point->setGeometry(g, false), -9);
    EXPECT_NE(g, nullptr);  // not taken
    EXPECT_EQ(point->getGeometry(), nullptr);
    EXPECT_EQ(point->setGeometry(g, true), 0);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(point->getDimension(), 3);
}

TEST(TplVertex, RemovingThePointClearsTheVertex) {
    auto m = makeManager();
    TplVertexI* v = TopologicalFactory::createTplVertex(*m, P3(1, 2, 3), eCellVertex);
    ASSERT_NE(v, nullptr);
    TplPointI* point = v->getPoint();
    EXPECT_EQ(point->notifyRemove(), 0);
    EXPECT_EQ(v->getPointId(), -1);
    EXPECT_EQ(v->getDimension(), -1);
    double c[3];
    EXPECT_FALSE(v->getCoordinates(c));
    EXPECT_EQ(m->getTplObject(point->getId()), static_cast<TplObjectI*>(point));  // not temporary: alive
}

TEST(TplVertex, SetPointReplacement) {
    auto m = makeManager();
    TplVertexI* v = TopologicalFactory::createTplVertex(*m, P3(1, 2, 3), eCellVertex);
    TplPointI* second = TopologicalFactory::createTplPoint(*m);
    ASSERT_TRUE(v && second);
    const int first = v->getPointId();
    std::unique_ptr<TplPointI> loose(TopologicalFactory::createTplPoint(*m, -1));
    EXPECT_EQ(v->setPoint(-3, false, false), -1);
    EXPECT_EQ(v->setPoint(*loose, false, false), -1);
    EXPECT_EQ(v->getPointId(), first);

    // With remove-old the old point is removed; a temporary one dies.
    v->getPoint()->setTemporary();
    EXPECT_EQ(v->setPoint(*second, true, false), 0);
    EXPECT_EQ(v->getPointId(), second->getId());
    EXPECT_EQ(m->getTplObject(first), nullptr);
    // An unknown id is stored, and the reference reports -1.
    EXPECT_EQ(v->setPoint(500, false, true), -1);
    EXPECT_EQ(v->getPointId(), 500);
    EXPECT_EQ(v->getPoint(), nullptr);
    // An unknown old id does not pin the vertex; an id that resolves to
    // something other than a point is no point.
    EXPECT_EQ(v->setPoint(v->getId(), false, true), 0);
    EXPECT_EQ(v->getPoint(), nullptr);
}

TEST(TplVertex, AttributeNotices) {
    auto m = makeManager();
    TplVertexI* v = TopologicalFactory::createTplVertex(*m, eCellVertex);
    auto* edge = new ProbeObject(*m, nullptr);
    v->addReference(*edge);
    TplVertexI::Payload a{}, b{}, out{};
    a[0] = 1;
    b[15] = 2;
    EXPECT_EQ(v->setAttribute(5, a, false), 0);
    EXPECT_EQ(v->setAttribute(7, b, false), 0);
    EXPECT_TRUE(edge->notices.empty());
    EXPECT_EQ(v->removeAttribute(5, false), 0);
    EXPECT_EQ(edge->notices.size(), 1u);
    EXPECT_EQ(v->setAttribute(7, a, false), 0);
    EXPECT_EQ(edge->notices.size(), 2u);
    EXPECT_EQ(v->getAttribute(7, out), 0);
    EXPECT_EQ(out, a);
    EXPECT_EQ(v->getAttribute(5, out), -104);
    EXPECT_EQ(v->getAttribute(-1, out), -3);
    edge->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(v->clearAttributes(false), -105);
    EXPECT_TRUE(v->hasAttribute(7));
    EXPECT_EQ(v->clearAttributes(true), 0);
    EXPECT_FALSE(v->hasAttribute(7));
}
