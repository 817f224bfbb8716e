// Splitting edges into temporary pieces and points at a pitch.

#include <gtest/gtest.h>

#include <arbex/TopologicalManagerI.h>
#include <arbex/TopologicalOperator.h>
#include <arbex/TplVertexI.h>

#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

// A straight 3D edge from (0,0,0) to (3,0,0); reversed flips its sense.
TplEdgeI* line(TopologicalManagerI& m, bool reversed) {
    const double s[3] = {0, 0, 0}, e[3] = {3, 0, 0};
    TplEdgeI* edge = TopologicalFactory::createTplEdge(m, 3, s, e, eCellEdge, true);
    if (edge && reversed && !edge->reverse(true)) return nullptr;
    return edge;
}

Numerix::RangeT<double> rangeOf(const TplEdgeI& edge) {
    Numerix::RangeT<double> r;
    edge.getParameterArea(r);
    return r;
}

// What refers to the edge's curve and its vertices: a failed split must
// leave these as they were.
std::vector<std::size_t> referrers(TopologicalManagerI& m, const TplEdgeI& edge) {
    std::vector<std::size_t> counts;
    for (int id : {edge.getCurveId(), edge.getStartVertexId(), edge.getEndVertexId()}) {
        std::vector<int> ids;
        m.getReferenceIds(id, ids);
        counts.push_back(ids.size());
    }
    return counts;
}

P3 pointAt(const TplEdgeI& edge, double ratio) {
    P3 p;
    edge.getCoordinatesOfPoint(ratio, p);
    return p;
}

} // namespace

TEST(TopologicalOperatorSplit, SingleCutBothSensesEndsAndOutside) {
    ManagerPtr m = makeManager();
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TplEdgeI* edge = line(*m, reversed);
        ASSERT_NE(edge, nullptr);
        const auto range = rangeOf(*edge);
        const double t = range.getLower() + 0.25 * (range.getUpper() - range.getLower());
        TplEdgeI *first = nullptr, *second = nullptr;
        TplVertexI* vertex = nullptr;
        ASSERT_EQ(TopologicalOperator::getSplitEdges(*edge, t, first, second, vertex), eTplSuccess);
        ASSERT_TRUE(first && second && vertex);
        EXPECT_TRUE(first->isTemporary() && second->isTemporary() && vertex->isTemporary());
        // The pieces run as the edge does, from its start through the cut.
        EXPECT_EQ(first->getStartVertexId(), edge->getStartVertexId());
        EXPECT_EQ(first->getEndVertexId(), vertex->getId());
        EXPECT_EQ(second->getEndVertexId(), edge->getEndVertexId());
        EXPECT_LT(pointAt(*first, 0.0).distance(pointAt(*edge, 0.0)), 1e-12);
        EXPECT_LT(pointAt(*first, 1.0).distance(P3(0.75, 0, 0)), 1e-12);
        EXPECT_LT(pointAt(*second, 1.0).distance(pointAt(*edge, 1.0)), 1e-12);
        EXPECT_EQ(rangeOf(*first).getLower(), reversed ? t : range.getLower());
        // The edge itself is untouched.
        EXPECT_EQ(rangeOf(*edge).getLower(), range.getLower());

        // At an end: one piece of zero length.
        ASSERT_EQ(TopologicalOperator::getSplitEdges(*edge, range.getLower(), first, second, vertex), eTplSuccess);
        // Outside the range: nothing made, nothing left.
        const auto before = referrers(*m, *edge);
        EXPECT_EQ(TopologicalOperator::getSplitEdges(*edge, range.getUpper() + 1.0, first, second, vertex),
                  eTplOtherFailure);
        EXPECT_EQ(first, nullptr);
        EXPECT_EQ(second, nullptr);
        EXPECT_EQ(referrers(*m, *edge), before);
    }
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*m, eCellEdge);
    TplEdgeI *first = nullptr, *second = nullptr;
    TplVertexI* vertex = nullptr;
    EXPECT_LT(TopologicalOperator::getSplitEdges(*bare, 0.5, first, second, vertex), 0);
}

TEST(TopologicalOperatorSplit, SeveralCutsInOrderAlongTheEdge) {
    ManagerPtr m = makeManager();
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        TplEdgeI* edge = line(*m, reversed);
        const auto range = rangeOf(*edge);
        auto at = [&](double r) { return range.getLower() + r * (range.getUpper() - range.getLower()); };
        std::vector<TplEdgeI*> edges;
        std::vector<TplVertexI*> vertices;
        // Unsorted, with a repeated value.
        const std::vector<double> cuts{at(2.0 / 3), at(1.0 / 3), at(1.0 / 3)};
        ASSERT_EQ(TopologicalOperator::getSplitEdges(*edge, cuts, edges, vertices), eTplSuccess);
        ASSERT_EQ(edges.size(), 4u);
        ASSERT_EQ(vertices.size(), 3u);
        EXPECT_EQ(edges.front()->getStartVertexId(), edge->getStartVertexId());
        EXPECT_EQ(edges.back()->getEndVertexId(), edge->getEndVertexId());
        for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
            EXPECT_EQ(edges[i]->getEndVertexId(), edges[i + 1]->getStartVertexId());
            EXPECT_LT(pointAt(*edges[i], 1.0).distance(pointAt(*edges[i + 1], 0.0)), 1e-12);
        }
        // Vertices in increasing parameter order: x = 1, 1, 2 in the edge's
        // parameter, whatever its sense.
        const double xs[3] = {reversed ? 2.0 : 1.0, reversed ? 2.0 : 1.0, reversed ? 1.0 : 2.0};
        int zeroLength = 0;
        for (std::size_t i = 0; i < 3; ++i) {
            P3 p;
            ASSERT_TRUE(TopologicalOperator::getGeometry(*vertices[i])->getPoint(p));
            EXPECT_NEAR(p[0], reversed ? 3.0 - xs[i] : xs[i], 1e-12);
        }
        for (TplEdgeI* piece : edges)
            if (rangeOf(*piece).getLower() == rangeOf(*piece).getUpper()) ++zeroLength;
        EXPECT_EQ(zeroLength, 1);

        // No value: one piece over the whole edge with its vertices.
        ASSERT_EQ(TopologicalOperator::getSplitEdges(*edge, std::vector<double>{}, edges, vertices), eTplSuccess);
        ASSERT_EQ(edges.size(), 1u);
        EXPECT_TRUE(vertices.empty());
        EXPECT_EQ(edges[0]->getStartVertexId(), edge->getStartVertexId());

        // A value outside the range: refused before anything is made.
        const auto before = referrers(*m, *edge);
        EXPECT_EQ(TopologicalOperator::getSplitEdges(*edge, std::vector<double>{at(0.5), at(1.5)}, edges, vertices),
                  eTplOutOfRange);
        EXPECT_TRUE(edges.empty() && vertices.empty());
        EXPECT_EQ(referrers(*m, *edge), before);
    }
}

TEST(TopologicalOperatorSplit, CutsAtGivenVerticesAreChecked) {
    ManagerPtr m = makeManager();
    TplEdgeI* edge = line(*m, false);
    const auto range = rangeOf(*edge);
    const double mid = 0.5 * (range.getLower() + range.getUpper());
    TplVertexI* vertex = TopologicalFactory::createTplVertex(*m, P3(1.5, 0, 0), eCellVertex);
    ASSERT_NE(vertex, nullptr);
    std::vector<TplEdgeI*> edges;
    ASSERT_EQ(TopologicalOperator::getSplitEdges(*edge, {{mid, vertex->getId()}}, edges), eTplSuccess);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0]->getStartVertexId(), edge->getStartVertexId());
    EXPECT_EQ(edges[0]->getEndVertexId(), vertex->getId());
    EXPECT_EQ(edges[1]->getEndVertexId(), edge->getEndVertexId());

    const auto before = referrers(*m, *edge);
    struct Case {
        double t;
        int id;
        ETplReturn expected;
    };
    const Case cases[] = {{mid, edge->getId(), eTplMissingPart}, // an edge, not a vertex
                          {mid, 999999, eTplMissingPart},
                          {mid, -1, eTplMissingPart},
                          {range.getUpper() + 0.5, vertex->getId(), eTplOutOfRange}};
    for (const Case& c : cases) {
        EXPECT_EQ(TopologicalOperator::getSplitEdges(*edge, {{c.t, c.id}}, edges), c.expected);
        EXPECT_TRUE(edges.empty());
    }
    EXPECT_EQ(referrers(*m, *edge), before);
}

TEST(TopologicalOperatorSplit, PointsAtAPitch) {
    ManagerPtr m = makeManager();
    for (bool reversed : {false, true}) {
        TplEdgeI* edge = line(*m, reversed);
        struct Case {
            double pitch;
            Numerix::EDirection direction;
            std::size_t count;
        };
        for (const Case& c : {Case{1.0, Numerix::eForward, 4}, Case{0.7, Numerix::eBackward, 5},
                              Case{5.0, Numerix::eForward, 2}, Case{0.0, Numerix::eForward, 2}}) {
            std::vector<P3> points;
            ASSERT_EQ(TopologicalOperator::getPointsOnEdge(*edge, c.direction, c.pitch, points), eTplSuccess);
            ASSERT_EQ(points.size(), c.count);
            // From the start of the requested direction, equally spaced.
            const P3 from = pointAt(*edge, c.direction == Numerix::eForward ? 0.0 : 1.0);
            EXPECT_LT(points.front().distance(from), 1e-12);
            for (std::size_t i = 1; i < points.size(); ++i)
                EXPECT_NEAR(points[i].distance(points[i - 1]), 3.0 / static_cast<double>(c.count - 1), 1e-12);
        }
    }
}
