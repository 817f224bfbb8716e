// Chained edges and curves: joints and chain parameters, appending,
// prepending and connecting with their tie rules, sense and vertices, the
// explicit range, piece removal and the factory forms.

#include <gtest/gtest.h>

#include <cmath>

#include <arbex/GeoTessellatedCurve.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplChainedEdgeI.h>
#include <arbex/TplCurveI.h>
#include <arbex/TplVertexI.h>
#include <numerix/LogCapture.h>
#include <numerix/LoggerI.h>
#include <vectora/EGeometricType.h>
#include <vectora/GeoCurveI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeometricFactory.h>

#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Range = Numerix::RangeT<double>;

namespace {

// A straight edge with vertices, parameter = distance from a.
TplEdgeI* segment(TopologicalManagerI& m, P3 a, P3 b) {
    return TopologicalFactory::createTplEdge(m, 3, a.data(), b.data(), eCellEdge, true);
}

void expectNear(const P3& a, const P3& b, double tolerance = 1e-12) {
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "coordinate " << k;
}

P3 chainPoint(const TplChainedEdgeI& chain, double t, int* status = nullptr) {
    double p[3] = {0, 0, 0};
    const int st = chain.evalPoint(t, p);
    if (status) *status = st;
    return P3(p[0], p[1], p[2]);
}

// The chain (0,0,0) -> (1,0,0) -> (1,1,0) of two unit pieces, appended.
struct TwoPieces {
    ManagerPtr m = makeManager();
    TplEdgeI* first = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
    TplEdgeI* second = segment(*m, P3(1, 0, 0), P3(1, 1, 0));
    TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(*m, false);
    bool ok = first && second && chain && chain->appendEdge(first->getId(), 1e-6, true, nullptr) == 0 &&
              chain->appendEdge(second->getId(), 1e-6, true, nullptr) == 0;
};

} // namespace

TEST(TplChainedEdge, FreshChainIsTemporaryAndEmpty) {
    auto m = makeManager();
    TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(*m, false);
    ASSERT_NE(chain, nullptr);
    EXPECT_EQ(chain->getCellType(), eCellChainedEdge);
    EXPECT_TRUE(chain->isTemporary());
    EXPECT_EQ(chain->getCurveId(), chain->getId() + 1);
    TplCurveI* curve = chain->getCurve();
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->getCellType(), eCellChainedCurve);
    EXPECT_TRUE(curve->isTemporary());
    EXPECT_EQ(curve->getGeometry(), nullptr);
    Range range;
    EXPECT_FALSE(chain->getParameterArea(range));
    double raw[3];
    EXPECT_EQ(chain->getCoordinatesOfPoint(0.5, raw), eTplMissingPart);
    EXPECT_EQ(chain->getStartVertexId(), -1);
    EXPECT_EQ(chain->getStartVertex(), nullptr);
    EXPECT_EQ(chain->setStartVertexReference(0, false, true), eTplOutOfRange);
    EXPECT_EQ(chain->setEndVertexReference(0, false, true), eTplOutOfRange);
    EXPECT_EQ(chain->setCurveReference(0, Numerix::eForward, false, true), eTplNotSupported);
    // No attribute records.
    TplEdgeI::Payload payload{};
    EXPECT_FALSE(chain->hasAttribute(3));
    EXPECT_EQ(chain->getAttribute(3, payload), eTplNoAttribute);
    EXPECT_EQ(chain->setAttribute(3, payload, true), eTplWrongDimension);
    EXPECT_EQ(chain->clearAttributes(true), 0);
    EXPECT_EQ(chain->appendEdge(-1, 1.0, true, nullptr), eTplInvalid);
    EXPECT_EQ(chain->appendEdge(999, 1.0, true, nullptr), eTplInvalid);

    // Removing a temporary chain deletes it; its curve, left in the
    // manager, stays safe to ask.
    const int id = chain->getId();
    ASSERT_EQ(chain->notifyRemove(), 0);
    EXPECT_EQ(m->getTplObject(id), nullptr);
    EXPECT_EQ(curve->getGeometry(), nullptr);
    EXPECT_LT(curve->evalPoint(0.0, raw), 0);
    EXPECT_FALSE(curve->isTemporary());
}

TEST(TplChainedEdge, PieceChangeDropsThePolyline) {
    TwoPieces fx;
    ASSERT_TRUE(fx.ok);
    auto polyline = fx.chain->referTessellatedCurve(0.01);
    ASSERT_FALSE(polyline.expired());
    {
        auto locked = polyline.lock();
        expectNear(locked->getPoints().front(), P3(0, 0, 0));
        expectNear(locked->getPoints().back(), P3(1, 1, 0));
    }
    ASSERT_TRUE(fx.second->setParameterArea(Range(0, 0.5), false));
    EXPECT_TRUE(polyline.expired());
}

TEST(TplChainedEdge, JointsAndChainParameters) {
    TwoPieces fx;
    ASSERT_TRUE(fx.ok);
    Range range;
    ASSERT_TRUE(fx.chain->getParameterArea(range));
    EXPECT_EQ(range.getLower(), 0.0);
    EXPECT_EQ(range.getUpper(), 2.0);
    const Vectora::GeoCurveI* geometry = fx.chain->getCurve()->getGeometry();
    ASSERT_NE(geometry, nullptr);
    EXPECT_EQ(geometry->getGeometricType(), Vectora::eGeoChainedCurve);
    EXPECT_EQ(fx.chain->getDimension(), 3);

    // Joints (0, 1, 2): each joint and the middles of the pieces.
    const struct {
        double t;
        P3 expected;
    } table[] = {{0.0, P3(0, 0, 0)}, {0.5, P3(0.5, 0, 0)}, {1.0, P3(1, 0, 0)}, {1.5, P3(1, 0.5, 0)},
                 {2.0, P3(1, 1, 0)}};
    for (const auto& row : table) {
        int st = -99;
        expectNear(chainPoint(*fx.chain, row.t, &st), row.expected);
        EXPECT_EQ(st, 0) << row.t;
    }
    int st = 0;
    chainPoint(*fx.chain, -1e-9, &st);
    EXPECT_EQ(st, -3);
    chainPoint(*fx.chain, 2.0 + 1e-9, &st);
    EXPECT_EQ(st, -3);

    // Ratio forms map onto the joints.
    P3 p, t;
    ASSERT_EQ(fx.chain->getCoordinatesOfPoint(0.75, p), 0);
    expectNear(p, P3(1, 0.5, 0));
    ASSERT_EQ(fx.chain->getTangentOfPoint(0.75, t), 0);
    expectNear(t, P3(0, 1, 0));

    std::vector<int> ids, directions;
    fx.chain->getChainedEdgeIds(ids, directions);
    EXPECT_EQ(ids, (std::vector<int>{fx.first->getId(), fx.second->getId()}));
    EXPECT_EQ(directions, (std::vector<int>{0, 0}));
    std::vector<TplEdgeI*> edges;
    ASSERT_EQ(fx.chain->getChainedEdges(edges, directions), 0);
    EXPECT_EQ(edges, (std::vector<TplEdgeI*>{fx.first, fx.second}));
    EXPECT_EQ(geometry->getMaxDerivativeOrder(), fx.first->getMaxDerivativeOrder() < 3 ? fx.first->getMaxDerivativeOrder() : 3);
}

TEST(TplChainedEdge, BackwardPieceNegatesItsDerivative) {
    auto m = makeManager();
    TplEdgeI* first = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
    // Its end, not its start, touches the chain's end.
    TplEdgeI* second = segment(*m, P3(1, 2, 0), P3(1, 0, 0));
    TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(*m, false);
    ASSERT_TRUE(first && second && chain);
    ASSERT_EQ(chain->appendEdge(first->getId(), 1e-6, true, nullptr), 0);
    int reversed = -1;
    ASSERT_EQ(chain->appendEdge(second->getId(), 1e-6, true, &reversed), 0);
    EXPECT_EQ(reversed, 1);
    expectNear(chainPoint(*chain, 1.5), P3(1, 0.5, 0));
    expectNear(chainPoint(*chain, 3.0), P3(1, 2, 0));
    double d[3];
    ASSERT_EQ(chain->evalDeriv1(2.0, d, -1), 0);
    expectNear(P3(d[0], d[1], d[2]), P3(0, 1, 0));
    Numerix::PointT<double, 3> rows[2];
    ASSERT_EQ(chain->evalDerivatives(rows, 2.0, 1, -1), 0);
    expectNear(rows[1], P3(0, 1, 0));
    EXPECT_EQ(chain->getEndVertexId(), second->getStartVertexId());
}

TEST(TplChainedEdge, AppendAndPrependTies) {
    struct Case {
        const char* name;
        bool prepend;
        P3 a, b;           // the new edge, near the chain's end (1,0,0) or start (0,0,0)
        int status, reversed;
    };
    const Case cases[] = {
        {"append tie goes forward", false, P3(1, 0.001, 0), P3(1, -0.001, 0), 0, 0},
        {"append end strictly closer", false, P3(1, 0.002, 0), P3(1, -0.001, 0), 0, 1},
        {"append start near", false, P3(1, 0, 0), P3(2, 0, 0), 0, 0},
        {"append touching nothing", false, P3(5, 5, 0), P3(6, 5, 0), eTplNoEnd, -1},
        {"prepend tie goes backward", true, P3(0, 0.001, 0), P3(0, -0.001, 0), 0, 1},
        {"prepend end strictly closer", true, P3(0, 0.002, 0), P3(0, -0.001, 0), 0, 0},
        {"prepend end near", true, P3(-1, 0, 0), P3(0, 0, 0), 0, 0},
        {"prepend start near", true, P3(0, 0, 0), P3(-1, 0, 0), 0, 1},
        {"prepend touching nothing", true, P3(5, 5, 0), P3(6, 5, 0), eTplNoEnd, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = makeManager();
        TplEdgeI* base = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
        TplEdgeI* added = segment(*m, c.a, c.b);
        TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(*m, false);
        ASSERT_TRUE(base && added && chain);
        ASSERT_EQ(chain->appendEdge(base->getId(), 0.01, true, nullptr), 0);
        int reversed = -1;
        const int st = c.prepend ? chain->prependEdge(added->getId(), 0.01, true, &reversed)
                                 : chain->appendEdge(added->getId(), 0.01, true, &reversed);
        EXPECT_EQ(st, c.status);
        EXPECT_EQ(reversed, c.reversed);
        std::vector<int> ids, directions;
        chain->getChainedEdgeIds(ids, directions);
        if (c.status != 0) {
            // Refused: the chain is unchanged and keeps no reference.
            EXPECT_EQ(ids, std::vector<int>{base->getId()});
            continue;
        }
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_EQ(ids[c.prepend ? 0 : 1], added->getId());
        EXPECT_EQ(directions[c.prepend ? 0 : 1], c.reversed);
        std::vector<int> referrers;
        added->getReferenceIds(referrers);
        EXPECT_NE(std::find(referrers.begin(), referrers.end(), chain->getId()), referrers.end());
    }
}

TEST(TplChainedEdge, ConnectEdgePicksTheNearestPair) {
    struct Case {
        const char* name;
        P3 a, b;
        int status, reversed, atEnd, position;
    };
    // The chain runs (0,0,0) -> (1,0,0).
    const Case cases[] = {
        {"end at chain start: prepend forward", P3(-1, 0, 0), P3(0, 0, 0), 0, 0, 0, 0},
        {"start at chain start: prepend backward", P3(0, 0, 0), P3(-1, 0, 0), 0, 1, 0, 0},
        {"start at chain end: append forward", P3(1, 0, 0), P3(2, 0, 0), 0, 0, 1, 1},
        {"end at chain end: append backward", P3(2, 0, 0), P3(1, 0, 0), 0, 1, 1, 1},
        {"nearest pair wins", P3(0.003, 0, 0), P3(1.001, 0, 0), 0, 1, 1, 1},
        {"touching nothing", P3(5, 5, 0), P3(6, 5, 0), eTplNoEnd, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = makeManager();
        TplEdgeI* base = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
        TplEdgeI* added = segment(*m, c.a, c.b);
        TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(*m, false);
        ASSERT_TRUE(base && added && chain);
        int reversed = -1, atEnd = -1;
        ASSERT_EQ(chain->connectEdge(base->getId(), 0.01, true, &reversed, &atEnd), 0);
        EXPECT_EQ(reversed, 0);
        EXPECT_EQ(atEnd, 1);
        reversed = atEnd = -1;
        EXPECT_EQ(chain->connectEdge(added->getId(), 0.01, true, &reversed, &atEnd), c.status);
        EXPECT_EQ(reversed, c.reversed);
        EXPECT_EQ(atEnd, c.atEnd);
        std::vector<int> ids, directions;
        chain->getChainedEdgeIds(ids, directions);
        if (c.position < 0) {
            EXPECT_EQ(ids.size(), 1u);
            continue;
        }
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_EQ(ids[static_cast<std::size_t>(c.position)], added->getId());
    }
}

TEST(TplChainedEdge, MismatchesAndMissingVertices) {
    auto m = makeManager();
    TplEdgeI* base = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
    const double a2[2] = {1, 0}, b2[2] = {2, 0};
    TplEdgeI* flat = TopologicalFactory::createTplEdge(*m, 2, a2, b2, eCellEdge, true);
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, 3, P3(1, 0, 0).data(), P3(2, 0, 0).data(), eCellEdge, false);
    TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(*m, false);
    ASSERT_TRUE(base && flat && bare && chain);
    ASSERT_EQ(chain->appendEdge(base->getId(), 0.01, true, nullptr), 0);
    EXPECT_EQ(chain->appendEdge(flat->getId(), 0.01, true, nullptr), eTplInvalid);
    EXPECT_EQ(chain->appendEdge(bare->getId(), 0.01, true, nullptr), eTplMissingVertex);
    EXPECT_EQ(chain->prependEdge(bare->getId(), 0.01, true, nullptr), eTplMissingVertex);
    EXPECT_EQ(chain->connectEdge(bare->getId(), 0.01, true, nullptr, nullptr), eTplMissingVertex);

    // A refused notice adds nothing.
    TplEdgeI* next = segment(*m, P3(1, 0, 0), P3(2, 0, 0));
    auto* watcher = new ProbeObject(*m, nullptr);
    chain->addReference(*watcher);
    watcher->answer = static_cast<ETplReturn>(-9);
    EXPECT_EQ(chain->appendEdge(next->getId(), 0.01, false, nullptr), -9);
    std::vector<int> ids, directions;
    chain->getChainedEdgeIds(ids, directions);
    EXPECT_EQ(ids.size(), 1u);
    EXPECT_FALSE(chain->setParameterArea(Range(0, 3), false));
    EXPECT_FALSE(chain->reverse(false));
}

TEST(TplChainedEdge, SenseAndVertices) {
    TwoPieces fx;
    ASSERT_TRUE(fx.ok);
    TplVertexI* start = fx.chain->getStartVertex();
    TplVertexI* end = fx.chain->getEndVertex();
    ASSERT_TRUE(start && end);
    EXPECT_EQ(start->getId(), fx.first->getStartVertexId());
    EXPECT_EQ(end->getId(), fx.second->getEndVertexId());
    const int startId = fx.chain->getStartVertexId();

    ASSERT_TRUE(fx.chain->reverse(true));
    EXPECT_EQ(fx.chain->getStartVertex(), end);
    EXPECT_EQ(fx.chain->getEndVertex(), start);
    EXPECT_EQ(fx.chain->getStartVertexId(), startId);
    P3 p, t;
    ASSERT_EQ(fx.chain->getCoordinatesOfPoint(0.25, p), 0);
    expectNear(p, P3(1, 0.5, 0));
    ASSERT_EQ(fx.chain->getTangentOfPoint(0.25, t), 0);
    expectNear(t, P3(0, -1, 0));
    ASSERT_TRUE(fx.chain->reverse(true));

    // The vertex setters act on the end pieces.
    TplVertexI* v = TopologicalFactory::createTplVertex(*fx.m, P3(9, 9, 9), eCellVertex);
    ASSERT_NE(v, nullptr);
    ASSERT_EQ(fx.chain->setEndVertexReference(*v, false, true), 0);
    EXPECT_EQ(fx.second->getEndVertexId(), v->getId());
    EXPECT_EQ(fx.chain->getEndVertexId(), v->getId());
    ASSERT_EQ(fx.chain->setVertexReference(false, v->getId(), false, true), 0);
    EXPECT_EQ(fx.first->getStartVertexId(), v->getId());
}

TEST(TplChainedEdge, ExplicitRangeReplacesTheJoints) {
    TwoPieces fx;
    ASSERT_TRUE(fx.ok);
    EXPECT_FALSE(fx.chain->setParameterArea(Range(5, 1), true));
    ASSERT_TRUE(fx.chain->setParameterArea(Range(0, 10), true));
    Range range;
    ASSERT_TRUE(fx.chain->getParameterArea(range));
    EXPECT_EQ(range.getUpper(), 10.0);
    // Ratio 0.5 asks for chain parameter 5, beyond the joints.
    P3 p;
    EXPECT_EQ(fx.chain->getCoordinatesOfPoint(0.5, p), eTplInvalid);
    ASSERT_TRUE(fx.chain->getCurve()->getGeometry()->getParameterRange(range));
    EXPECT_EQ(range.getUpper(), 2.0);
}

// A removed piece leaves the joints rebuilt over the pieces that remain, so
// nothing indexes past the last piece; with none left there is no geometry.
TEST(TplChainedEdge, RemovedPiecesRebuildTheJoints) {
    TwoPieces fx;
    ASSERT_TRUE(fx.ok);
    auto polyline = fx.chain->referTessellatedCurve(0.01);
    ASSERT_FALSE(polyline.expired());
    ASSERT_EQ(fx.first->notifyRemove(), 0);
    EXPECT_TRUE(polyline.expired());
    std::vector<int> ids, directions;
    fx.chain->getChainedEdgeIds(ids, directions);
    EXPECT_EQ(ids, std::vector<int>{fx.second->getId()});
    {
        Numerix::LogCapture capture(nullptr, 0);
        fx.chain->log(GetLogger(), eLogLevelInfo);
        const std::vector<std::wstring> expected = {
            L"type:chained_edge id:" + std::to_wstring(fx.chain->getId()),
            L"\trelation: edge_id:" + std::to_wstring(fx.second->getId()) + L", direction:forward"};
        EXPECT_EQ(capture.texts(), expected);
    }
    Range range;
    ASSERT_TRUE(fx.chain->getParameterArea(range));
    EXPECT_EQ(range.getUpper(), 1.0);
    int st = -99;
    expectNear(chainPoint(*fx.chain, 1.0, &st), P3(1, 1, 0));
    EXPECT_EQ(st, 0);

    ASSERT_EQ(fx.second->notifyRemove(), 0);
    EXPECT_EQ(fx.chain->getCurve()->getGeometry(), nullptr);
    EXPECT_FALSE(fx.chain->getParameterArea(range));
    chainPoint(*fx.chain, 0.5, &st);
    EXPECT_LT(st, 0);
    P3 p;
    EXPECT_EQ(fx.chain->getCoordinatesOfPoint(0.5, p), eTplMissingPart);
}

// A piece without span is evaluated at its start, not at 0/0.
TEST(TplChainedEdge, ZeroSpanPieceEvaluatesAtItsStart) {
    auto m = makeManager();
    TplEdgeI* first = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
    const double origin[3] = {1, 0, 0}, direction[3] = {0, 1, 0};
    TplEdgeI* point = TopologicalFactory::createTplEdge(*m, Vectora::GeometricFactory::createGeoLine(3, origin, direction),
                                                        Range(0, 0), eCellEdge, true);
    ASSERT_TRUE(first && point);
    std::vector<TplEdgeI*> edges = {first, point};
    std::vector<Numerix::EDirection> directions = {Numerix::eForward, Numerix::eBackward};
    TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(edges, directions, false);
    ASSERT_NE(chain, nullptr);
    // Both joints equal 1; whichever piece takes t = 1, the point is (1,0,0).
    for (double t : {1.0, std::nextafter(1.0, 0.0)}) {
        int st = -99;
        const P3 p = chainPoint(*chain, t, &st);
        EXPECT_EQ(st, 0);
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
        expectNear(p, P3(1, 0, 0), 1e-9);
    }
}

TEST(TplChainedEdge, ListFactoryForms) {
    auto m = makeManager();
    TplEdgeI* first = segment(*m, P3(0, 0, 0), P3(1, 0, 0));
    TplEdgeI* second = segment(*m, P3(1, 1, 0), P3(1, 0, 0));
    ASSERT_TRUE(first && second);
    std::vector<TplEdgeI*> edges = {first, second};
    std::vector<Numerix::EDirection> one = {Numerix::eForward};
    std::vector<Numerix::EDirection> two = {Numerix::eForward, Numerix::eBackward};
    EXPECT_EQ(TopologicalFactory::createTplChainedEdge(edges, one, false), nullptr);
    EXPECT_EQ(TopologicalFactory::createTplChainedEdge({}, {}, false), nullptr);
    std::vector<TplEdgeI*> withNull = {first, nullptr};
    EXPECT_EQ(TopologicalFactory::createTplChainedEdge(withNull, two, false), nullptr);

    TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(edges, two, false);
    ASSERT_NE(chain, nullptr);
    EXPECT_TRUE(chain->isTemporary());
    expectNear(chainPoint(*chain, 1.5), P3(1, 0.5, 0));
    std::vector<int> referrers;
    second->getReferenceIds(referrers);
    EXPECT_NE(std::find(referrers.begin(), referrers.end(), chain->getId()), referrers.end());
    // A piece's change is passed on.
    auto* watcher = new ProbeObject(*m, nullptr);
    chain->addReference(*watcher);
    EXPECT_EQ(chain->onReferenceUpdated(second->getId(), 0, eCellEdge), 0);
    EXPECT_EQ(watcher->notices.size(), 1u);
    {
        Numerix::LogCapture capture(nullptr, 0);
        chain->getCurve()->log(GetLogger(), eLogLevelInfo);
        chain->getCurve()->getGeometry()->log(GetLogger(), eLogLevelInfo);
        const std::vector<std::wstring> expected = {
            L"type:Chained_curve", L"--- begin snapout GeoChainedCurve ---",
            L"\trelation: edge_id:" + std::to_wstring(first->getId()) + L", direction:forward",
            L"\trelation: edge_id:" + std::to_wstring(second->getId()) + L", direction:backward",
            L"--- end snapout GeoChainedCurve ---"};
        EXPECT_EQ(capture.texts(), expected);
    }

    // The id form: a caller-owned chain whose id is made temporary; an id
    // the manager does not hold is refused.
    EXPECT_EQ(TopologicalFactory::createTplChainedEdge(*m, 999, false), nullptr);
    std::unique_ptr<TplChainedEdgeI> own(TopologicalFactory::createTplChainedEdge(*m, first->getId(), false));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getId(), first->getId());
    EXPECT_TRUE(m->isTemporary(first->getId()));
    m->fixTemporary(first->getId());
}

// With the rough-length flag a piece's share of the chain parameter is its
// span while that lies within 0.75 to 1.5 times its length, else its length.
TEST(TplChainedEdge, RoughLengthReplacesFarSpans) {
    auto m = makeManager();
    struct Case {
        double directionLength; // the line's speed: length per unit of parameter
        bool spanKept;
    };
    const Case cases[] = {{4.0, false}, {1.2, true}, {0.8, true}, {0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.directionLength);
        const double origin[3] = {0, 0, 0}, direction[3] = {c.directionLength, 0, 0};
        auto line = Vectora::GeometricFactory::createGeoLine(3, origin, direction);
        ASSERT_TRUE(line);
        double a[3], b[3];
        ASSERT_EQ(line->evalPoint(0.0, a), 0);
        ASSERT_EQ(line->evalPoint(2.0, b), 0);
        const double length = std::fabs(b[0] - a[0]);
        TplEdgeI* slow = TopologicalFactory::createTplEdge(*m, std::move(line), Numerix::RangeT<double>(0.0, 2.0),
                                                           eCellEdge, false);
        TplEdgeI* plain = segment(*m, P3(b[0], b[1], b[2]), P3(b[0] + 3.0, b[1], b[2]));
        ASSERT_TRUE(slow && plain);
        std::vector<TplEdgeI*> edges = {slow, plain};
        std::vector<Numerix::EDirection> forward = {Numerix::eForward, Numerix::eForward};
        TplChainedEdgeI* chain = TopologicalFactory::createTplChainedEdge(edges, forward, true);
        ASSERT_NE(chain, nullptr);
        Numerix::RangeT<double> range;
        ASSERT_TRUE(chain->getParameterArea(range));
        EXPECT_NEAR(range.getUpper() - range.getLower(), (c.spanKept ? 2.0 : length) + 3.0, 1e-9);
        // The piece boundary sits at the first share.
        const P3 joint = chainPoint(*chain, range.getLower() + (c.spanKept ? 2.0 : length));
        EXPECT_NEAR(joint[0], b[0], 1e-9);
    }
}
