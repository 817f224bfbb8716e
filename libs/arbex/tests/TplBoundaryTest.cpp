// Boundary loops: entries, reversal, replacement, notices, the edge
// iterator, the dump and the loop factory forms.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include <arbex/TopologicalFactory.h>
#include <arbex/TplBoundaryEdgeIteratorI.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBundledEdgeI.h>
#include <arbex/TplBundledVertexI.h>
#include <arbex/TplEdgeI.h>
#include <arbex/TplFaceI.h>
#include <numerix/LogCapture.h>
#include <vectora/GeoCircleI.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using Numerix::EDirection;

namespace {

using Entries = std::vector<std::pair<int, int>>;  // (edge id, direction)

Entries entriesOf(const TplBoundaryI& loop) {
    std::vector<int> ids;
    std::vector<EDirection> dirs;
    EXPECT_EQ(loop.getEdges(ids, &dirs), eTplSuccess);
    Entries out;
    for (std::size_t i = 0; i < ids.size(); ++i) out.emplace_back(ids[i], static_cast<int>(dirs[i]));
    return out;
}

// A loop of fresh plain edges with the given directions; ids in order.
struct Fixture {
    ManagerPtr m = makeManager();
    std::vector<TplEdgeI*> edges;
    TplBoundaryI* loop = nullptr;

    explicit Fixture(const std::vector<int>& directions, int extraEdges = 0) {
        loop = TopologicalFactory::createTplBoundary(*m);
        for (std::size_t i = 0; i < directions.size() + static_cast<std::size_t>(extraEdges); ++i)
            edges.push_back(TopologicalFactory::createTplEdge(*m, eCellEdge));
        for (std::size_t i = 0; i < directions.size(); ++i)
            EXPECT_EQ(loop->addEdge(*edges[i], static_cast<EDirection>(directions[i]), true), eTplSuccess);
    }
    int id(std::size_t i) const { return edges[i]->getId(); }
    // A probe that refers to the loop and so hears its update notices.
    ProbeObject* listener(ETplReturn answer = eTplSuccess) {
        auto* probe = new ProbeObject(*m, nullptr);
        probe->answer = answer;
        m->addReference(loop->getId(), probe->getId());
        return probe;
    }
};

bool refersTo(TopologicalManagerI& m, int id, int referrer) {
    std::vector<int> ids;
    m.getReferenceIds(id, ids);
    return std::find(ids.begin(), ids.end(), referrer) != ids.end();
}

} // namespace

TEST(TplBoundary, NewLoopAndEntries) {
    Fixture f({0, 1});
    EXPECT_EQ(f.loop->getObjectKind(), eTplKindDomain);
    EXPECT_EQ(f.loop->getDomainType(), eDomainFaceBoundary);
    EXPECT_EQ(f.loop->getEdgeCount(), 2);
    EXPECT_EQ(entriesOf(*f.loop), (Entries{{f.id(0), 0}, {f.id(1), 1}}));
    EXPECT_TRUE(refersTo(*f.m, f.id(0), f.loop->getId()));

    std::vector<TplEdgeI*> objects;
    EXPECT_EQ(f.loop->getEdges(objects, nullptr), eTplSuccess);
    EXPECT_EQ(objects, (std::vector<TplEdgeI*>{f.edges[0], f.edges[1]}));

    EXPECT_EQ(f.loop->addEdge(-4, Numerix::eForward, true), eTplInvalid);
    EDirection d = Numerix::eForward;
    EXPECT_TRUE(f.loop->hasEdge(f.id(1), d));
    EXPECT_EQ(d, Numerix::eBackward);
    EXPECT_FALSE(f.loop->hasEdge(999, d));
    EXPECT_EQ(f.loop->createEdgeIterator(999), nullptr);
    // A plain edge has no uv relation: hasUVEdge is false at once.
    EXPECT_FALSE(f.loop->hasUVEdge(f.id(0), 77, d));
}

TEST(TplBoundary, ObjectListStopsAtAnUnknownEdge) {
    Fixture f({0});
    f.loop->addEdge(12345, Numerix::eForward, true);
    std::vector<TplEdgeI*> objects;
    EXPECT_EQ(f.loop->getEdges(objects, nullptr), eTplMissingPart);
    EXPECT_EQ(objects.size(), 1u);
}

TEST(TplBoundary, ReverseTable) {
    struct Case {
        std::vector<int> directions;
        std::vector<int> expectedOrder;  // indices of the fixture edges
        std::vector<int> expectedDirections;
    };
    const Case cases[] = {
        {{0, 1, 0}, {2, 1, 0}, {1, 0, 1}},
        {{1}, {0}, {0}},
        {{}, {}, {}},
        {{0, 0, 5}, {2, 1, 0}, {0, 1, 1}},  // any value other than 0 flips to 0
    };
    for (const Case& c : cases) {
        Fixture f(c.directions);
        const Entries before = entriesOf(*f.loop);
        EXPECT_TRUE(f.loop->reverse());
        Entries expected;
        for (std::size_t i = 0; i < c.expectedOrder.size(); ++i)
            expected.emplace_back(f.id(static_cast<std::size_t>(c.expectedOrder[i])), c.expectedDirections[i]);
        EXPECT_EQ(entriesOf(*f.loop), expected);
        if (c.directions.size() != 3 || c.directions[2] != 5) {
            EXPECT_TRUE(f.loop->reverse());
            EXPECT_EQ(entriesOf(*f.loop), before);
        }
    }
}

TEST(TplBoundary, ReplaceEdgesTable) {
    Fixture f({0, 1, 0}, 1);
    // e1 at entries 0 and 1, e2 at entry 2; e9 the replacement.
    f.loop->removeAllEdges(true);
    f.loop->addEdge(f.id(0), Numerix::eForward, true);
    f.loop->addEdge(f.id(0), Numerix::eBackward, true);
    f.loop->addEdge(f.id(1), Numerix::eForward, true);
    const int e9 = f.id(3);
    TplBoundaryI::EdgeReplacementMap map{{f.id(0), {e9, Numerix::eBackward}}};
    EXPECT_TRUE(f.loop->replaceEdges(map));
    EXPECT_EQ(entriesOf(*f.loop), (Entries{{e9, 1}, {e9, 0}, {f.id(1), 0}}));
    EXPECT_TRUE(refersTo(*f.m, e9, f.loop->getId()));
    EXPECT_FALSE(refersTo(*f.m, f.id(0), f.loop->getId()));

    TplBoundaryI::EdgeReplacementMap none{{4242, {e9, Numerix::eForward}}};
    EXPECT_FALSE(f.loop->replaceEdges(none));
}

TEST(TplBoundary, DuplicateEdgeRemovalAndReplacement) {
    Fixture f({0, 1}, 2);
    f.loop->addEdge(f.id(0), Numerix::eBackward, true);  // e1 twice
    EXPECT_TRUE(f.loop->replaceEdge(f.id(0), f.id(2)));
    EXPECT_EQ(entriesOf(*f.loop), (Entries{{f.id(2), 0}, {f.id(1), 1}, {f.id(2), 1}}));
    EXPECT_FALSE(f.loop->replaceEdge(f.id(0), f.id(3)));

    // The removal notice of an edge held twice drops only its first entry.
    EXPECT_GE(f.edges[2]->notifyRemove(), 0);
    EXPECT_EQ(entriesOf(*f.loop), (Entries{{f.id(1), 1}, {f.id(2), 1}}));
}

TEST(TplBoundary, NoticesOfOtherKindsAreIgnored) {
    Fixture f({0});
    ProbeObject* probe = f.listener();
    const int e = f.id(0);
    struct Case {
        int kind, type;
    };
    for (Case c : {Case{0, eCellVertex}, Case{0, eCellFace}, Case{0, eCellCurve}, Case{1, eCellEdge}}) {
        EXPECT_EQ(f.loop->onReferenceUpdated(e, c.kind, c.type), eTplSuccess);
        EXPECT_EQ(f.loop->onReferenceRemoved(e, c.kind, c.type), eTplSuccess);
    }
    EXPECT_TRUE(probe->notices.empty());
    EXPECT_EQ(f.loop->getEdgeCount(), 1);
    // An edge update passes on.
    EXPECT_EQ(f.loop->onReferenceUpdated(e, 0, eCellEdge), eTplSuccess);
    EXPECT_EQ(probe->notices.size(), 1u);
}

TEST(TplBoundary, FailedNoticeChangesNothing) {
    Fixture f({0}, 1);
    f.listener(eTplInvalid);
    EXPECT_LT(f.loop->addEdge(*f.edges[1], Numerix::eForward, false), 0);
    EXPECT_LT(f.loop->removeAllEdges(false), 0);
    EXPECT_EQ(entriesOf(*f.loop), (Entries{{f.id(0), 0}}));

    EXPECT_EQ(f.loop->removeAllEdges(true), eTplSuccess);
    EXPECT_EQ(f.loop->getEdgeCount(), 0);
    EXPECT_FALSE(refersTo(*f.m, f.id(0), f.loop->getId()));
}

TEST(TplBoundary, EdgeIteratorWalksARing) {
    Fixture f({0, 1, 0});
    std::unique_ptr<TplBoundaryEdgeIteratorI> it(f.loop->createEdgeIterator(f.id(2)));
    ASSERT_TRUE(it);
    int d = -1;
    EXPECT_EQ(it->next(&d), f.edges[0]);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(it->previous(&d), f.edges[2]);
    EXPECT_EQ(it->previous(&d), f.edges[1]);
    EXPECT_EQ(d, 1);

    // setDirection with the current value sends nothing.
    ProbeObject* probe = f.listener();
    EXPECT_TRUE(it->setDirection(1, false));
    EXPECT_TRUE(probe->notices.empty());
    EXPECT_TRUE(it->setDirection(0, false));
    EXPECT_EQ(probe->notices.size(), 1u);

    // Erasing the last entry moves to the first.
    it.reset(f.loop->createEdgeIterator(f.id(2)));
    EXPECT_EQ(it->erase(true), eTplSuccess);
    EXPECT_EQ(it->current(&d), f.edges[0]);
    EXPECT_FALSE(refersTo(*f.m, f.id(2), f.loop->getId()));

    // Insert goes before the position.
    EXPECT_EQ(it->insert(*f.edges[2], 1, true), eTplSuccess);
    EXPECT_EQ(entriesOf(*f.loop), (Entries{{f.id(2), 1}, {f.id(0), 0}, {f.id(1), 0}}));
}

TEST(TplBoundary, EdgeIteratorOnEmptyAndSingleLoops) {
    Fixture empty({});
    std::unique_ptr<TplBoundaryEdgeIteratorI> it(empty.loop->createEdgeIterator());
    ASSERT_TRUE(it);
    int d = 0;
    EXPECT_EQ(it->next(&d), nullptr);
    EXPECT_EQ(it->previous(&d), nullptr);
    EXPECT_FALSE(it->getDirection(d));
    EXPECT_FALSE(it->setDirection(1, true));
    EXPECT_EQ(it->erase(true), eTplOutOfRange);
    EXPECT_EQ(empty.loop->getEdgeCount(), 0);

    Fixture one({1});
    it.reset(one.loop->createEdgeIterator());
    EXPECT_EQ(it->erase(true), eTplSuccess);
    EXPECT_EQ(it->current(&d), nullptr);
    EXPECT_EQ(one.loop->getEdgeCount(), 0);
}

TEST(TplBoundary, Dump) {
    Fixture f({0, 1});
    Numerix::LogCapture capture(nullptr, 0);
    f.loop->log(GetLogger(), eLogLevelInfo);
    const std::vector<std::wstring> expected{L"type:boundary id:" + std::to_wstring(f.loop->getId()),
                                             L"\trelation: edge_id:" + std::to_wstring(f.id(0)),
                                             L"\trelation: edge_id:" + std::to_wstring(f.id(1))};
    EXPECT_EQ(capture.texts(), expected);
}

// ---- Loops of bundled edges --------------------------------------------------

TEST(TplBoundaryFactory, BundledEdgeForms) {
    auto m = makeManager();
    std::vector<TplBundledEdgeI*> none;
    std::vector<EDirection> noDirections;
    EXPECT_EQ(TopologicalFactory::createTplBoundary(*m, none, noDirections), nullptr);

    std::vector<TplBundledEdgeI*> two{TopologicalFactory::createTplBundledEdge(*m),
                                      TopologicalFactory::createTplBundledEdge(*m)};
    std::vector<EDirection> one{Numerix::eBackward};
    EXPECT_EQ(TopologicalFactory::createTplBoundary(*m, two, one), nullptr);  // unequal lists
    std::vector<EDirection> both{Numerix::eBackward, Numerix::eForward};
    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(*m, two, both);
    ASSERT_TRUE(loop);
    EXPECT_EQ(entriesOf(*loop), (Entries{{two[0]->getId(), 1}, {two[1]->getId(), 0}}));
}

TEST(TplBoundaryFactory, UVListSkipsPlainEdgesAndReportsMissingRelations) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m);
    TplEdgeI* uv1 = uvSegment(*m, {0, 0}, {1, 0});
    TplEdgeI* plain = uvSegment(*m, {1, 0}, {1, 1});
    TplBundledEdgeI* b1 = TopologicalFactory::createTplBundledEdge(*m);
    TplBundledEdgeI* b3 = TopologicalFactory::createTplBundledEdge(*m);
    ASSERT_EQ(b1->addEdgeAssociatedWithFace(*uv1, *face, Numerix::eBackward, true), eTplSuccess);
    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(*m);
    loop->addEdge(*b1, Numerix::eForward, true);
    loop->addEdge(*plain, Numerix::eForward, true);
    loop->addEdge(*b3, Numerix::eForward, true);

    std::vector<int> ids;
    std::vector<EDirection> dirs;
    EXPECT_EQ(loop->getUVEdges(ids, face->getId(), &dirs), static_cast<ETplReturn>(6));
    EXPECT_EQ(ids, std::vector<int>{uv1->getId()});
    EXPECT_EQ(dirs, std::vector<EDirection>{Numerix::eBackward});  // entry 0 against relation 1
    std::vector<TplEdgeI*> objects;
    EXPECT_EQ(loop->getUVEdges(objects, face->getId(), nullptr), static_cast<ETplReturn>(6));
    EXPECT_EQ(objects, std::vector<TplEdgeI*>{uv1});

    EDirection d = Numerix::eForward;
    EXPECT_TRUE(loop->hasUVEdge(uv1->getId(), face->getId(), d));
    EXPECT_EQ(d, Numerix::eBackward);

    // Renaming the face moves the relation.
    TplFaceI* other = TopologicalFactory::createTplFace(*m);
    EXPECT_EQ(loop->replaceFace(face->getId(), other->getId()), eTplSuccess);
    EXPECT_FALSE(loop->hasUVEdge(uv1->getId(), face->getId(), d));
    EXPECT_TRUE(loop->hasUVEdge(uv1->getId(), other->getId(), d));
}

TEST(TplBoundaryFactory, SingleUVEdge) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Numerix::AABBT<double, 2>({0, 0}, {1, 1}),
                                                       eFaceSideTop);
    ASSERT_TRUE(face);
    std::vector<TplEdgeI*> open{uvSegment(*m, {0, 0}, {1, 0})};
    std::vector<EDirection> forward{Numerix::eForward};
    EXPECT_EQ(TopologicalFactory::createTplBoundary(*m, *face, open, forward), nullptr);

    // A circle in the uv plane closes on itself.
    const double centre[2] = {0.5, 0.5}, ref[2] = {1, 0};
    auto circle = Vectora::GeometricFactory::createGeoCircle(centre, ref, 0.25);
    std::vector<TplEdgeI*> closed{TopologicalFactory::createTplEdge(
        *m, std::unique_ptr<Vectora::GeoCurveI>(std::move(circle)), Numerix::RangeT<double>(0.0, 2 * M_PI),
        eCellEdge, true)};
    ASSERT_TRUE(closed[0]);
    TplBoundaryI* loop = TopologicalFactory::createTplBoundary(*m, *face, closed, forward);
    ASSERT_TRUE(loop);
    std::vector<TplEdgeI*> edges;
    ASSERT_EQ(loop->getEdges(edges, nullptr), eTplSuccess);
    ASSERT_EQ(edges.size(), 1u);
    EXPECT_EQ(edges[0]->getCellType(), eCellBundledEdge);
    EXPECT_GE(edges[0]->getStartVertexId(), 0);
    EXPECT_EQ(edges[0]->getStartVertexId(), edges[0]->getEndVertexId());

    std::vector<EDirection> tooMany{Numerix::eForward, Numerix::eForward};
    EXPECT_EQ(TopologicalFactory::createTplBoundary(*m, *face, closed, tooMany), nullptr);
}

TEST(TplBoundaryFactory, RectangleRunsAroundTheBoxSharingCorners) {
    struct Case {
        EFaceSide side;
        std::vector<UV> path;
    };
    const Case cases[] = {
        {eFaceSideTop, {{0, 0}, {2, 0}, {2, 1}, {0, 1}}},
        {eFaceSideRev, {{0, 0}, {0, 1}, {2, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        auto m = makeManager();
        TplFaceI* face = TopologicalFactory::createTplFace(*m);
        ASSERT_EQ(face->setSurfaceReference(*xyPlaneEntity(*m), eFaceSideTop, false, true), eTplSuccess);
        TplBoundaryI* loop =
            TopologicalFactory::createTplBoundary(*m, *face, Numerix::AABBT<double, 2>({0, 0}, {2, 1}), c.side);
        ASSERT_TRUE(loop);
        std::vector<TplEdgeI*> uv;
        std::vector<EDirection> dirs;
        ASSERT_EQ(loop->getUVEdges(uv, face->getId(), &dirs), eTplSuccess);
        ASSERT_EQ(uv.size(), 4u);
        std::vector<TplEdgeI*> bundles;
        loop->getEdges(bundles, nullptr);
        for (std::size_t i = 0; i < 4; ++i) {
            UV start;
            ASSERT_EQ(uv[i]->getCoordinatesOfPoint(0.0, start), eTplSuccess);
            EXPECT_NEAR(start[0], c.path[i][0], 1e-12);
            EXPECT_NEAR(start[1], c.path[i][1], 1e-12);
            EXPECT_EQ(dirs[i], Numerix::eForward);
            // uv corners are shared by consecutive uv edges, and the bundled
            // edges meet in their bundled vertices.
            EXPECT_EQ(uv[i]->getEndVertexId(), uv[(i + 1) % 4]->getStartVertexId());
            EXPECT_EQ(bundles[i]->getEndVertexId(), bundles[(i + 1) % 4]->getStartVertexId());
        }
        std::set<int> corners;
        for (TplEdgeI* e : uv) corners.insert(e->getStartVertexId());
        EXPECT_EQ(corners.size(), 4u);
    }
}
