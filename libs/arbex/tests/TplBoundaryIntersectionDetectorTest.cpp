// Meetings of uv curves with a face boundary, meetings among uv edges, the
// nearest boundary point and the segment parameter lookup.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplFaceI.h>
#include <vectora/GeoLineI.h>
#include <vectora/GeometricFactory.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"
#include "generators/TplBoundaryIntersectionDetector.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;
using Range = Numerix::RangeT<double>;

namespace {

std::unique_ptr<Vectora::GeoLineI> uvLine(UV origin, UV direction) {
    const double o[2] = {origin[0], origin[1]}, d[2] = {direction[0], direction[1]};
    return Vectora::GeometricFactory::createGeoLine(2, o, d);
}

// The face [0, 2] x [0, 1] on the plane z = 0; its uv edges run bottom
// (from (0, 0)), right (from (2, 0)), top (from (2, 1)), left (from (0, 1)),
// each with the distance from its start as parameter.
struct BoxFace {
    ManagerPtr manager = makeManager();
    TplFaceI* face = nullptr;
    std::vector<TplEdgeI*> uvEdges;
    BoxFace() {
        face = TopologicalFactory::createTplFace(*manager, xyPlane(), Box2({0, 0}, {2, 1}), eFaceSideTop);
        if (face) face->referTessellatedBoundary(nullptr, nullptr, &uvEdges, nullptr, nullptr, nullptr);
    }
};

} // namespace

TEST(TplBoundaryIntersectionDetector, MeetingsOfAUVLineWithTheBoundary) {
    BoxFace box;
    ASSERT_NE(box.face, nullptr);
    ASSERT_EQ(box.uvEdges.size(), 4u);
    TplBoundaryIntersectionDetector detector;
    ASSERT_EQ(detector.setFace(*box.face), eTplSuccess);

    struct Case {
        const char* name;
        UV origin, direction;
        Range range;
        std::vector<std::pair<int, double>> meetings; // (edge index, parameter on the query line)
        std::vector<double> edgeParameters;
    };
    const Case cases[] = {
        {"inside", {0.5, 0.5}, {1, 0}, Range(0, 1), {}, {}},
        {"across the right edge", {1, 0.5}, {1, 0}, Range(0, 2), {{1, 1.0}}, {0.5}},
        {"through the face", {-1, 0.25}, {1, 0}, Range(0, 4), {{3, 1.0}, {1, 3.0}}, {0.75, 0.25}},
        {"up through bottom and top", {1.5, -1}, {0, 1}, Range(0, 3), {{0, 1.0}, {2, 2.0}}, {1.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto line = uvLine(c.origin, c.direction);
        std::vector<BoundaryIntersectionS> found(3);
        ASSERT_EQ(detector.detect(*line, c.range, found), eTplSuccess);
        ASSERT_EQ(found.size(), c.meetings.size());
        for (std::size_t i = 0; i < c.meetings.size(); ++i) {
            // The walk order is free: find the record of the edge.
            const BoundaryIntersectionS* r = nullptr;
            for (const auto& f : found)
                if (f.second.index == c.meetings[i].first) r = &f;
            ASSERT_NE(r, nullptr) << "edge " << c.meetings[i].first;
            EXPECT_EQ(r->first.index, 0);
            EXPECT_NEAR(r->first.parameter, c.meetings[i].second, 1e-6);
            EXPECT_NEAR(r->second.parameter, c.edgeParameters[i], 1e-6);
            EXPECT_NEAR(P3(r->first.point).distance(P3(r->second.point)), 0.0, 0.01);
            EXPECT_NEAR(P3(r->first.derivative).distance(P3(c.direction[0], c.direction[1], 0)), 0.0, 1e-9);
        }
        BoundaryIntersectionS first;
        const int status = detector.detectFirst(*line, c.range, first);
        if (c.meetings.empty()) {
            EXPECT_EQ(status, eTplInvalid);
        } else {
            ASSERT_EQ(status, eTplSuccess);
            EXPECT_EQ(first.second.index, c.meetings.front().first);
            EXPECT_NEAR(first.first.parameter, c.meetings.front().second, 1e-6);
        }
    }
}

TEST(TplBoundaryIntersectionDetector, PreparedEdgesAndTheirMasker) {
    BoxFace box;
    ASSERT_EQ(box.uvEdges.size(), 4u);
    TplBoundaryIntersectionDetector detector;
    auto line = uvLine({-1, 0.25}, {1, 0});
    BoundaryIntersectionS first;
    EXPECT_EQ(detector.prepareBoundaries(box.uvEdges), eTplNotSetUp);
    ASSERT_EQ(detector.setFace(*box.face), eTplSuccess);
    EXPECT_EQ(detector.detectFirstOnBoundaries(*line, Range(0, 4), first), eTplOutOfRange);

    ASSERT_EQ(detector.prepareBoundaries(box.uvEdges), eTplSuccess);
    ASSERT_EQ(detector.detectFirstOnBoundaries(*line, Range(0, 4), first), eTplSuccess);
    EXPECT_EQ(first.second.index, 3);
    EXPECT_NEAR(first.first.parameter, 1.0, 1e-6);

    // Masking the left edge leaves the right one; masking all is a failure.
    EXPECT_EQ(detector.setMaskRange(true, 3, 3), eTplSuccess);
    ASSERT_EQ(detector.detectFirstOnBoundaries(*line, Range(0, 4), first), eTplSuccess);
    EXPECT_EQ(first.second.index, 1);
    EXPECT_NEAR(first.first.parameter, 3.0, 1e-6);
    // An inverted range keeps the previous one.
    EXPECT_EQ(detector.setMaskRange(true, 5, 2), eTplSuccess);
    EXPECT_EQ(detector.getMaskerB().getLow(), 3);
    EXPECT_EQ(detector.getMaskerB().getHigh(), 3);
    EXPECT_EQ(detector.setMaskRange(true, 0, 3), eTplSuccess);
    EXPECT_EQ(detector.detectFirstOnBoundaries(*line, Range(0, 4), first), eTplOtherFailure);
    // Without the masker every prepared edge counts again.
    EXPECT_EQ(detector.setMaskRange(false, 0, 0), eTplSuccess);
    EXPECT_FALSE(detector.usesMaskerB());
    ASSERT_EQ(detector.detectFirstOnBoundaries(*line, Range(0, 4), first), eTplSuccess);
    EXPECT_EQ(first.second.index, 3);
}

TEST(TplBoundaryIntersectionDetector, MeetingsAmongEdges) {
    BoxFace box;
    ASSERT_EQ(box.uvEdges.size(), 4u);
    TplBoundaryIntersectionDetector detector;
    std::vector<BoundaryIntersectionS> found(2);
    EXPECT_EQ(detector.getIntersectionPoints(box.uvEdges, found), eTplNotSetUp);
    ASSERT_EQ(detector.setFace(*box.face), eTplSuccess);

    ASSERT_EQ(detector.getIntersectionPoints({box.uvEdges[0]}, found), eTplSuccess);
    EXPECT_TRUE(found.empty());

    // Bottom and right meet once at (2, 0); bottom and top never.
    ASSERT_EQ(detector.getIntersectionPoints({box.uvEdges[0], box.uvEdges[1]}, found), eTplSuccess);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first.index, 0);
    EXPECT_EQ(found[0].second.index, 1);
    EXPECT_NEAR(found[0].first.parameter, 2.0, 1e-6);
    EXPECT_NEAR(found[0].second.parameter, 0.0, 1e-6);
    ASSERT_EQ(detector.getIntersectionPoints({box.uvEdges[0], box.uvEdges[2]}, found), eTplSuccess);
    EXPECT_TRUE(found.empty());

    // A diagonal across the box meets the whole loop's four edges at corners
    // (0, 0) and (2, 1): each pair of touching loop edges once, the diagonal
    // at both ends.
    TplEdgeI* diagonal = uvSegment(*box.manager, UV(0, 0), UV(2, 1));
    ASSERT_EQ(detector.getIntersectionPoints({diagonal, box.uvEdges[0], box.uvEdges[2]}, found), eTplSuccess);
    int withDiagonal = 0;
    for (const auto& r : found) {
        EXPECT_LT(r.first.index, r.second.index);
        if (r.first.index == 0) ++withDiagonal;
    }
    EXPECT_EQ(withDiagonal, 2);

    // An edge without curve is a missing part.
    TplEdgeI* bare = TopologicalFactory::createTplEdge(*box.manager, eCellEdge);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(detector.getIntersectionPoints({box.uvEdges[0], bare}, found), eTplMissingPart);
}

// Enough edges for the tree over the edges to split: ten upright segments
// and three across, every upright one crossing every across one once and
// no two of a kind meeting.
TEST(TplBoundaryIntersectionDetector, GridOfEdgesMeetsExactlyAtItsCrossings) {
    BoxFace box;
    TplBoundaryIntersectionDetector detector;
    ASSERT_EQ(detector.setFace(*box.face), eTplSuccess);
    std::vector<TplEdgeI*> edges;
    for (int k = 0; k < 10; ++k) edges.push_back(uvSegment(*box.manager, UV(0.15 + 0.2 * k, 0.1), UV(0.15 + 0.2 * k, 0.9)));
    for (int k = 0; k < 3; ++k) edges.push_back(uvSegment(*box.manager, UV(0.05, 0.25 + 0.25 * k), UV(1.95, 0.25 + 0.25 * k)));
    for (TplEdgeI* e : edges) ASSERT_NE(e, nullptr);
    std::vector<BoundaryIntersectionS> found;
    ASSERT_EQ(detector.getIntersectionPoints(edges, found), eTplSuccess);
    std::set<std::pair<int, int>> pairs;
    for (const auto& r : found) {
        ASSERT_LT(r.first.index, r.second.index);
        EXPECT_TRUE(pairs.emplace(r.first.index, r.second.index).second) << r.first.index << "," << r.second.index;
        ASSERT_LT(r.first.index, 10);
        ASSERT_GE(r.second.index, 10);
        // The face lies in the xy plane: both points sit on the crossing.
        const double x = 0.15 + 0.2 * r.first.index, y = 0.25 + 0.25 * (r.second.index - 10);
        for (const BoundaryCurvePointS* p : {&r.first, &r.second}) {
            EXPECT_NEAR(p->point[0], x, 1e-6);
            EXPECT_NEAR(p->point[1], y, 1e-6);
        }
    }
    EXPECT_EQ(pairs.size(), 30u);
}

TEST(TplBoundaryIntersectionDetector, NearestBoundaryPoint) {
    BoxFace box;
    TplBoundaryIntersectionDetector detector;
    BoundaryNearestPointS nearest;
    EXPECT_EQ(detector.getNearestBoundaryPoint(P3(1, 0, 0), nearest), eTplNotSetUp);
    EXPECT_EQ(detector.getNearestBoundaryPointBySphere(P3(1, 0, 0), nearest), eTplNotSetUp);
    ASSERT_EQ(detector.setFace(*box.face), eTplSuccess);

    struct Case {
        P3 point;
        int status, edge;
        double parameter;
    };
    const Case cases[] = {
        {P3(1, -0.001, 0), eTplSuccess, 0, 1.0},
        {P3(2.003, 0.25, 0), eTplSuccess, 1, 0.25},
        {P3(1.5, 1.0, 0.004), eTplSuccess, 2, 0.5},
        {P3(1, 0.5, 0), eTplInvalid, -1, 0.0}, // nothing within reach
    };
    for (const Case& c : cases) {
        BoundaryNearestPointS r;
        ASSERT_EQ(detector.getNearestBoundaryPoint(c.point, r), c.status) << c.point[0] << " " << c.point[1];
        if (c.status != eTplSuccess) continue;
        EXPECT_EQ(r.edge, c.edge);
        EXPECT_NEAR(r.parameter, c.parameter, 1e-6);
    }

    // The sphere form reaches any distance.
    struct Far {
        P3 point;
        int edge;
        double parameter;
        P3 onBoundary;
    };
    const Far far[] = {{P3(1.5, 0.8, 0.3), 2, 0.5, P3(1.5, 1, 0)}, {P3(-0.4, 0.3, 0), 3, 0.7, P3(0, 0.3, 0)}};
    for (const Far& c : far) {
        BoundaryNearestPointS r;
        ASSERT_EQ(detector.getNearestBoundaryPointBySphere(c.point, r), eTplSuccess);
        EXPECT_EQ(r.edge, c.edge);
        EXPECT_NEAR(r.parameter, c.parameter, 1e-6);
        EXPECT_NEAR(P3(r.point).distance(c.onBoundary), 0.0, 1e-6);
    }
}

TEST(TplBoundaryIntersectionDetector, SettingsAndBinding) {
    TplBoundaryIntersectionDetector detector;
    EXPECT_FALSE(detector.setDistanceTolerance(0.0));
    EXPECT_FALSE(detector.setPrecision(-1.0));
    EXPECT_DOUBLE_EQ(detector.getDistanceTolerance(), 0.01);
    EXPECT_DOUBLE_EQ(detector.getPrecision(), 0.01);
    EXPECT_TRUE(detector.setDistanceTolerance(0.02));
    EXPECT_DOUBLE_EQ(detector.getDistanceTolerance(), 0.02);

    auto line = uvLine({0, 0}, {1, 0});
    std::vector<BoundaryIntersectionS> found;
    BoundaryIntersectionS one;
    EXPECT_EQ(detector.detect(*line, Range(0, 1), found), eTplNotSetUp);
    EXPECT_EQ(detector.detectFirst(*line, Range(0, 1), one), eTplNotSetUp);
    EXPECT_EQ(detector.detectFirstOnBoundaries(*line, Range(0, 1), one), eTplNotSetUp);

    // A face without surface binds nothing; a good face binds; a failed
    // rebinding leaves the detector unbound.
    auto m = makeManager();
    TplFaceI* bare = TopologicalFactory::createTplFace(*m);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(detector.setFace(*bare), eTplMissingPart);
    BoxFace box;
    EXPECT_EQ(detector.setFace(*box.face), eTplSuccess);
    EXPECT_TRUE(detector.isBound());
    EXPECT_EQ(detector.setFace(*bare), eTplMissingPart);
    EXPECT_FALSE(detector.isBound());
    EXPECT_EQ(detector.detect(*line, Range(0, 1), found), eTplNotSetUp);
}

TEST(TplBoundaryIntersectionDetector, SegmentParameterLookup) {
    std::vector<P3> points{P3(0, 0, 0), P3(2, 0, 0), P3(2, 0, 0), P3(2, 2, 0)};
    std::vector<UV> uv{UV(0, 0), UV(2, 0), UV(2, 0), UV(2, 2)};
    Vectora::GeoTessellatedBoundary boundary(std::move(points), std::move(uv), {10.0, 20.0, 30.0, 40.0},
                                             {{0, 1}, {1, 2}, {2, 3}}, {0, 4}, 0.01, 0.01);
    struct Case {
        int segment;
        P3 point;
        bool ok;
        double t;
    };
    const Case cases[] = {
        {0, P3(0.5, 1, 0), true, 12.5},  // projection
        {0, P3(3, 0, 0), true, 20.0},    // beyond the end: the end's parameter
        {0, P3(-1, 0, 0), true, 10.0},   // before the start
        {1, P3(5, 5, 5), true, 25.0},    // zero length: the mean
        {2, P3(2, 1, 0), true, 35.0},
        {3, P3(0, 0, 0), false, -7.0},   // no such segment: refused, t kept
        {-1, P3(0, 0, 0), false, -7.0},
    };
    for (const Case& c : cases) {
        double t = -7.0;
        EXPECT_EQ(interpolateSegmentParameter(boundary, c.segment, c.point, t), c.ok) << c.segment;
        EXPECT_DOUBLE_EQ(t, c.t) << c.segment;
    }
}
