// Nearest points on tessellated edges and their splits.

#include <gtest/gtest.h>

#include <arbex/TopologicalOperator.h>
#include <arbex/TplTCurveI.h>
#include <arbex/TplTEdgeI.h>
#include <arbex/TplVertexI.h>
#include <facetta/ParameterizedPolyLineI.h>
#include <facetta/PolyLineFactory.h>
#include <numerix/ResultPointI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

// A zig-zag polyline x = 0, 1, 2, 3, 4 with y alternating 0 and 1;
// parameters 0 .. 4. The edge covers [0.5, 3.5] with its own vertices.
TplTEdgeI* zigzag(TopologicalManagerI& m, Numerix::EDirection sense) {
    std::vector<P3> points;
    std::vector<double> parameters;
    for (int i = 0; i < 5; ++i) {
        points.emplace_back(i, i % 2, 0.0);
        parameters.push_back(i);
    }
    std::unique_ptr<Facetta::ParameterizedPolyLineI> line(
        Facetta::PolyLineFactory::createParameterizedPolyLine(3, points, parameters));
    TplTCurveI* curve = TopologicalFactory::createTplTCurve(m);
    TplTEdgeI* edge = TopologicalFactory::createTplTEdge(m);
    TplVertexI* a = TopologicalFactory::createTplVertex(m, P3(0.5, 0.5, 0), eCellVertex);
    TplVertexI* b = TopologicalFactory::createTplVertex(m, P3(3.5, 0.5, 0), eCellVertex);
    if (!curve || !edge || !a || !b || curve->setPolyLine(line, true) != 0) return nullptr;
    if (edge->setCurveReference(*curve, sense, false, true) < 0 ||
        !edge->setParameterArea(Numerix::RangeT<double>(0.5, 3.5), true))
        return nullptr;
    TplVertexI* first = sense == Numerix::eForward ? a : b;
    TplVertexI* last = sense == Numerix::eForward ? b : a;
    if (edge->setStartVertexReference(*first, false, true) < 0 || edge->setEndVertexReference(*last, false, true) < 0)
        return nullptr;
    return edge;
}

} // namespace

TEST(TopologicalOperatorTessellated, NearestInsideTheRangeAndLists) {
    ManagerPtr m = makeManager();
    TplTEdgeI* edge = zigzag(*m, Numerix::eForward);
    ASSERT_NE(edge, nullptr);
    std::unique_ptr<ResultPointI> result(createResultPoint());
    struct Case {
        P3 point;
        double distance, parameter;
    };
    const Case cases[] = {{P3(1, 2, 0), 1.0, 1.0},             // above the peak at parameter 1
                          {P3(0, 0, 0), std::sqrt(0.5), 0.5},   // before the range: its start
                          {P3(2, 0, 3), 3.0, 2.0}};
    for (const Case& c : cases) {
        ASSERT_EQ(TopologicalOperator::getNearestPnt(c.point, *edge, Vectora::eParameter, *result, nullptr),
                  eTplSuccess);
        double distance = 0, t = 0;
        ASSERT_TRUE(result->readDistance(distance));
        ASSERT_TRUE(result->readParameter(t));
        EXPECT_NEAR(distance, c.distance, 1e-12);
        EXPECT_NEAR(t, c.parameter, 1e-12);
    }
    EXPECT_EQ(TopologicalOperator::getNearestPnt(P3(), *edge, static_cast<Vectora::EPointType>(3), *result, nullptr),
              eTplOutOfRange);
    TplTEdgeI* bare = TopologicalFactory::createTplTEdge(*m);
    EXPECT_EQ(TopologicalOperator::getNearestPnt(P3(), *bare, Vectora::eSpacePoint, *result, nullptr),
              eTplMissingPart);

    std::size_t index = 9;
    TplTEdgeI* other = zigzag(*m, Numerix::eBackward);
    ASSERT_EQ(TopologicalOperator::getNearestPnt(P3(1, 2, 0), {nullptr, edge, other}, Vectora::eSpacePoint, index,
                                                 *result),
              eTplSuccess);
    EXPECT_EQ(index, 1u); // equal distances: the earlier
    EXPECT_EQ(TopologicalOperator::getNearestPnt(P3(1, 2, 0), std::vector<TplTEdgeI*>{}, Vectora::eSpacePoint, index,
                                                 *result),
              eTplInvalid);
    EXPECT_EQ(result->getStatus(), 1);
}

TEST(TopologicalOperatorTessellated, SplitsKeepTheEdgesWay) {
    ManagerPtr m = makeManager();
    for (auto sense : {Numerix::eForward, Numerix::eBackward}) {
        TplTEdgeI* edge = zigzag(*m, sense);
        ASSERT_NE(edge, nullptr);
        TplTEdgeI *first = nullptr, *second = nullptr;
        TplVertexI* vertex = nullptr;
        ASSERT_EQ(TopologicalOperator::getSplitTEdges(*edge, 2.0, first, second, vertex), eTplSuccess);
        EXPECT_EQ(first->getStartVertexId(), edge->getStartVertexId());
        EXPECT_EQ(second->getEndVertexId(), edge->getEndVertexId());
        P3 at;
        ASSERT_TRUE(TopologicalOperator::getGeometry(*vertex)->getPoint(at));
        EXPECT_LT(at.distance(P3(2, 0, 0)), 1e-12);
        Numerix::RangeT<double> r;
        first->getParameterArea(r);
        EXPECT_EQ(r.getLower(), sense == Numerix::eForward ? 0.5 : 2.0);

        std::vector<TplTEdgeI*> edges;
        std::vector<TplVertexI*> vertices;
        ASSERT_EQ(TopologicalOperator::getSplitTEdges(*edge, {3.0, 1.0}, edges, vertices), eTplSuccess);
        ASSERT_EQ(edges.size(), 3u);
        EXPECT_EQ(edges.front()->getStartVertexId(), edge->getStartVertexId());
        for (std::size_t i = 0; i + 1 < edges.size(); ++i)
            EXPECT_EQ(edges[i]->getEndVertexId(), edges[i + 1]->getStartVertexId());
        // Outside the polyline: nothing is made.
        EXPECT_EQ(TopologicalOperator::getSplitTEdges(*edge, 9.0, first, second, vertex), eTplOtherFailure);
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(TopologicalOperator::getSplitTEdges(*edge, {1.0, 9.0}, edges, vertices), eTplOutOfRange);
        EXPECT_TRUE(edges.empty());
    }
}
