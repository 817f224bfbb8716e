// Edge crossings, rough contact and include ranges.

#include <gtest/gtest.h>

#include <arbex/TopologicalOperator.h>
#include <numerix/ResultPointContainerI.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "ShellFixtures.h"

using namespace Arbex;
using namespace ArbexTest;

namespace {

using Holder = std::unique_ptr<ResultPointContainerI>;

Numerix::RangeT<double> rangeOf(const TplEdgeI& edge) {
    Numerix::RangeT<double> r;
    edge.getParameterArea(r);
    return r;
}

// The parameter of the edge at a ratio along its range.
double at(const TplEdgeI& edge, double ratio) {
    const auto r = rangeOf(edge);
    return r.getLower() + ratio * (r.getUpper() - r.getLower());
}

} // namespace

TEST(TopologicalOperatorIntersection, CrossingsOfTwoUVEdgesWithPositions) {
    ManagerPtr m = makeManager();
    TplEdgeI* a = uvSegment(*m, UV(0, 0), UV(2, 2));
    TplEdgeI* b = uvSegment(*m, UV(0, 2), UV(2, 0));
    TplEdgeI* c = uvSegment(*m, UV(0, 0), UV(-1, 3)); // starts where a starts
    TplEdgeI* far = uvSegment(*m, UV(10, 10), UV(11, 12));
    ASSERT_TRUE(a && b && c && far);
    Holder first(createResultPointContainer()), second(createResultPointContainer());

    ASSERT_EQ(TopologicalOperator::get2DEdgeIntersectionPoint(*a, *b, 1e-9, Vectora::ePlanePoint, *first, *second),
              eTplSuccess);
    ASSERT_EQ(first->getCount(), 1);
    ASSERT_EQ(second->getCount(), 1);
    double p[3];
    ASSERT_TRUE(first->getPoint(0, p));
    EXPECT_NEAR(p[0], 1.0, 1e-9);
    EXPECT_NEAR(p[1], 1.0, 1e-9);
    int kind = 0, count = 0, ids[4] = {};
    ASSERT_TRUE(second->getInformation(0, kind, count, ids));
    EXPECT_EQ(ids[0], b->getId());
    EXPECT_EQ(ids[1], 0); // inside

    // Meeting at the first edge's start, then with its sense reversed.
    ASSERT_EQ(TopologicalOperator::get2DEdgeIntersectionPoint(*a, *c, 1e-9, Vectora::eParameter, *first, *second),
              eTplSuccess);
    ASSERT_EQ(first->getCount(), 1);
    ASSERT_TRUE(first->getPoint(0, p));
    EXPECT_NEAR(p[0], at(*a, 0.0), 1e-9);
    ASSERT_TRUE(first->getInformation(0, kind, count, ids));
    EXPECT_EQ(ids[1], 1);
    ASSERT_TRUE(a->reverse(true));
    ASSERT_EQ(TopologicalOperator::get2DEdgeIntersectionPoint(*a, *c, 1e-9, Vectora::eParameter, *first, *second),
              eTplSuccess);
    ASSERT_TRUE(first->getInformation(0, kind, count, ids));
    const auto reversedRange = rangeOf(*a);
    EXPECT_EQ(ids[1], std::abs(p[0] - reversedRange.getLower()) < 1e-9 ? 2 : 1);

    // Apart, a wrong point type, a 3D edge.
    EXPECT_EQ(TopologicalOperator::get2DEdgeIntersectionPoint(*b, *far, 1e-9, Vectora::ePlanePoint, *first, *second),
              eTplInvalid);
    EXPECT_EQ(first->getCount(), 0);
    EXPECT_EQ(TopologicalOperator::get2DEdgeIntersectionPoint(*a, *b, 1e-9, Vectora::eSpacePoint, *first, *second),
              eTplOutOfRange);
    const double s3[3] = {0, 0, 0}, e3[3] = {1, 1, 1};
    TplEdgeI* spatial = TopologicalFactory::createTplEdge(*m, 3, s3, e3, eCellEdge, true);
    EXPECT_EQ(TopologicalOperator::get2DEdgeIntersectionPoint(*a, *spatial, 1e-9, Vectora::eParameter, *first,
                                                              *second),
              eTplOutOfRange);
}

TEST(TopologicalOperatorIntersection, RoughContactWithASurface) {
    ManagerPtr m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Numerix::AABBT<double, 2>(UV(0, 0), UV(1, 1)),
                                                       eFaceSideTop);
    ASSERT_NE(face, nullptr);
    struct Case {
        double height, tolerance;
        ETplReturn expected;
    };
    for (const Case& c : {Case{0.0, 0.01, eTplSuccess}, Case{0.009, 0.01, eTplSuccess},
                          Case{0.011, 0.01, eTplInvalid}}) {
        const double s[3] = {-3, 1, c.height}, e[3] = {4, 2, c.height};
        TplEdgeI* edge = TopologicalFactory::createTplEdge(*m, 3, s, e, eCellEdge, true);
        EXPECT_EQ(TopologicalOperator::checkRoughContact(*edge, *face, c.tolerance), c.expected) << c.height;
    }
    TplEdgeI* uv = uvSegment(*m, UV(0, 0), UV(1, 1));
    EXPECT_EQ(TopologicalOperator::checkRoughContact(*uv, *face, 0.01), eTplOutOfRange);
}

TEST(TopologicalOperatorIntersection, ContactRangesOfNearbyEdges) {
    ManagerPtr m = makeManager();
    TplEdgeI* a = uvSegment(*m, UV(0, 0), UV(2, 0));
    TplEdgeI* twin = uvSegment(*m, UV(0.5, 0.001), UV(3, 0.001)); // runs along a from 0.5 on
    TplEdgeI* touch = uvSegment(*m, UV(2, 0), UV(2, 5));         // meets a's end only
    std::vector<std::pair<Numerix::RangeT<double>, Numerix::RangeT<double>>> ranges;
    ASSERT_EQ(TopologicalOperator::getRoughContactRanges(*a, *twin, 0.01, ranges), eTplSuccess);
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_NEAR(ranges[0].first.getLower(), at(*a, 0.25), 1e-9);
    EXPECT_NEAR(ranges[0].first.getUpper(), at(*a, 1.0), 1e-9);
    EXPECT_NEAR(ranges[0].second.getLower(), at(*twin, 0.0), 1e-9);
    EXPECT_NEAR(ranges[0].second.getUpper(), at(*twin, 0.6), 1e-9);
    ASSERT_EQ(TopologicalOperator::getRoughContactRanges(*a, *touch, 0.01, ranges), eTplSuccess);
    EXPECT_TRUE(ranges.empty());
    const double s3[3] = {0, 0, 0}, e3[3] = {1, 1, 1};
    TplEdgeI* spatial = TopologicalFactory::createTplEdge(*m, 3, s3, e3, eCellEdge, true);
    EXPECT_EQ(TopologicalOperator::getRoughContactRanges(*a, *spatial, 0.01, ranges), eTplOutOfRange);
}

TEST(TopologicalOperatorIntersection, IncludeRangesInsideTheFaceAndOutOfItsHole) {
    ManagerPtr m = makeManager();
    UVLoop outer = uvPolygon(*m, square(0, 1));
    UVLoop inner = uvPolygon(*m, reversed(square(0.25, 0.75)));
    std::vector<std::vector<TplEdgeI*>> edges{outer.edges, inner.edges};
    std::vector<std::vector<Numerix::EDirection>> dirs{outer.directions, inner.directions};
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), edges, dirs, eFaceSideTop);
    ASSERT_NE(face, nullptr);
    struct Case {
        UV a, b;
        std::vector<std::pair<double, double>> ratios; // expected ranges as ratios of the edge's range
    };
    const Case cases[] = {
        {{0.05, 0.1}, {0.95, 0.15}, {{0.0, 1.0}}},              // wholly inside
        {{0.5, 0.1}, {1.5, 0.1}, {{0.0, 0.5}}},                 // leaves through the outer loop
        {{0.4, 0.4}, {0.6, 0.6}, {}},                           // inside the hole
        {{0.1, 0.5}, {0.9, 0.5}, {{0.0, 0.1875}, {0.8125, 1.0}}} // across the hole
    };
    for (const Case& c : cases) {
        TplEdgeI* edge = uvSegment(*m, c.a, c.b);
        std::vector<Numerix::RangeT<double>> ranges;
        ASSERT_EQ(TopologicalOperator::getRoughIncludeRanges(*face, *edge, 1e-6, ranges), eTplSuccess);
        ASSERT_EQ(ranges.size(), c.ratios.size()) << c.a[0] << "," << c.a[1];
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            EXPECT_NEAR(ranges[i].getLower(), at(*edge, c.ratios[i].first), 1e-9);
            EXPECT_NEAR(ranges[i].getUpper(), at(*edge, c.ratios[i].second), 1e-9);
        }
    }
    // An edge lying on the outer loop: its contact range comes first.
    TplEdgeI* along = uvSegment(*m, UV(0.2, 0.0), UV(0.6, 0.0));
    std::vector<Numerix::RangeT<double>> ranges;
    ASSERT_EQ(TopologicalOperator::getRoughIncludeRanges(*face, *along, 1e-6, ranges), eTplSuccess);
    ASSERT_FALSE(ranges.empty());
    EXPECT_NEAR(ranges[0].getLower(), at(*along, 0.0), 1e-9);
    EXPECT_NEAR(ranges[0].getUpper(), at(*along, 1.0), 1e-9);
}
