// Boundary polylines, the winding test, the uv area orientation, the face
// mesh record and point location on faces.

#include <gtest/gtest.h>

#include <cmath>
#include <exception>

#include <arbex/GeoPolylineArea.h>
#include <arbex/GeoTessellatedBoundary.h>
#include <arbex/GeoTessellatedFace.h>
#include <arbex/TopologicalFactory.h>
#include <arbex/TplBoundaryI.h>
#include <arbex/TplBoundaryIteratorI.h>
#include <arbex/TplFaceI.h>
#include <numerix/LogCapture.h>

#include "FaceFixtures.h"
#include "ProbeObject.h"

using namespace Arbex;
using namespace ArbexTest;
using P3 = Numerix::PointT<double, 3>;
using Box2 = Numerix::AABBT<double, 2>;
using Vectora::GeoTessellatedBoundary;

namespace {

// A record of closed polygons (one loop each), parameters 0, 1, 2, ...
std::unique_ptr<GeoTessellatedBoundary> polygons(const std::vector<std::vector<UV>>& loops) {
    std::vector<P3> points;
    std::vector<UV> uv;
    std::vector<double> parameters;
    std::vector<GeoTessellatedBoundary::Segment> segments;
    std::vector<int> offsets{0};
    for (const auto& loop : loops) {
        const int first = static_cast<int>(uv.size());
        for (std::size_t i = 0; i < loop.size(); ++i) {
            uv.push_back(loop[i]);
            points.push_back(P3(loop[i][0], loop[i][1], 0));
            parameters.push_back(static_cast<double>(i));
            if (i > 0) segments.emplace_back(first + static_cast<int>(i) - 1, first + static_cast<int>(i));
        }
        offsets.push_back(static_cast<int>(uv.size()));
    }
    return std::make_unique<GeoTessellatedBoundary>(std::move(points), std::move(uv), std::move(parameters),
                                                    std::move(segments), std::move(offsets), 0.01, 0.01);
}

} // namespace

TEST(GeoTessellatedBoundary, WindingNumberTable) {
    const auto squares = polygons({square(0, 1), square(0.25, 0.75)});
    const auto diamond = polygons({{{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}}});
    struct Case {
        const GeoTessellatedBoundary* record;
        UV point;
        bool inside;
    };
    const Case cases[] = {
        {squares.get(), {0.1, 0.5}, true},   {squares.get(), {0.5, 0.5}, false},
        {squares.get(), {1.5, 0.5}, false},  {squares.get(), {0.5, -0.1}, false},
        // Rays through the diamond's side corners count each corner once.
        {diamond.get(), {0.2, 0.5}, true},   {diamond.get(), {-0.5, 0.5}, false},
        {diamond.get(), {0.5, 0.01}, true},   {diamond.get(), {0.5, 1.0}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record->isInside(c.point), c.inside) << c.point[0] << ", " << c.point[1];
    EXPECT_EQ(squares->getUVBoundaryBox(), Box2({0, 0}, {1, 1}));
}

TEST(GeoTessellatedBoundary, ParameterOnSegmentAndRefusals) {
    const auto record = polygons({{{0, 0}, {2, 0}, {2, 1e-15 / 2}}});
    double t = -1;
    EXPECT_TRUE(record->getParameterOnSegment(0, UV(0.5, 3), t));
    EXPECT_DOUBLE_EQ(t, 0.25);
    EXPECT_TRUE(record->getParameterOnSegment(0, UV(3, 0), t));  // not clamped
    EXPECT_DOUBLE_EQ(t, 1.5);
    EXPECT_TRUE(record->getParameterOnSegment(1, UV(7, 7), t));  // degenerate: the mean
    EXPECT_DOUBLE_EQ(t, 1.5);
    EXPECT_FALSE(record->getParameterOnSegment(5, UV(0, 0), t));

    EXPECT_THROW(polygons({{{0, 0}}}), std::bad_exception);  // no segment
    EXPECT_THROW(GeoTessellatedBoundary({P3()}, {UV()}, {0.0}, {}, {0}, 1, 1), std::bad_exception);
    EXPECT_THROW(GeoTessellatedBoundary({P3(), P3()}, {UV()}, {0.0, 1.0}, {{0, 1}}, {0, 2}, 1, 1),
                 std::bad_exception);
}

TEST(GeoTessellatedFace, BoxesAndRefusals) {
    Vectora::GeoTessellatedFace mesh({P3(0, 0, 1), P3(2, 1, 0), P3(1, 3, 0)}, {UV(0, 0), UV(1, 0), UV(0, 1)},
                                     {0, 1, 2});
    EXPECT_EQ(mesh.getBoundaryBox().getMax(), P3(2, 3, 1));
    EXPECT_EQ(mesh.getUVBoundaryBox().getMax(), UV(1, 1));
    EXPECT_THROW(Vectora::GeoTessellatedFace({}, {}, {}), std::bad_exception);
    EXPECT_THROW(Vectora::GeoTessellatedFace({P3()}, {}, {}), std::bad_exception);
}

TEST(GeoPolylineArea, OrientationAndDump) {
    const std::vector<std::vector<P3>> pieces{
        {{0, 0, 0}, {1, 0, 0}}, {{1, 0, 0}, {1, 1, 0}}, {{1, 1, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 0}}};
    Vectora::GeoPolylineArea forward, backward, none;
    for (const auto& p : pieces) {
        EXPECT_TRUE(forward.addBoundary(&p, 0));
        EXPECT_TRUE(backward.addBoundary(&p, 1));
    }
    EXPECT_EQ(forward.getOrientation(), 1);
    EXPECT_EQ(backward.getOrientation(), 0);
    EXPECT_EQ(none.getOrientation(), 1);
    const std::vector<P3> single{{0, 0, 0}};
    EXPECT_FALSE(none.addBoundary(&single, 0));
    EXPECT_FALSE(none.addBoundary(nullptr, 0));

    Vectora::GeoPolylineArea one;
    one.addBoundary(&pieces[0], 1);
    Numerix::LogCapture capture(nullptr, 0);
    one.log(GetLogger(), eLogLevelInfo);
    EXPECT_EQ(capture.texts(), (std::vector<std::wstring>{L"--- begin snapout AreaS ---", L"\t1.0000, 0.0000",
                                                          L"\t0.0000, 0.0000", L"--- end snapout AreaS ---"}));
}

TEST(TplFaceLocation, SquareAndNestedSquare) {
    auto m = makeManager();
    TplFaceI* plain = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {1, 1}), eFaceSideTop);
    TplFaceI* holed = nullptr;
    {
        UVLoop outer = uvPolygon(*m, square(0, 1));
        UVLoop inner = uvPolygon(*m, reversed(square(0.25, 0.75)));
        std::vector<std::vector<TplEdgeI*>> edges{outer.edges, inner.edges};
        std::vector<std::vector<Numerix::EDirection>> dirs{outer.directions, inner.directions};
        holed = TopologicalFactory::createTplFace(*m, xyPlane(), edges, dirs, eFaceSideTop);
    }
    ASSERT_TRUE(plain && holed);
    struct Case {
        TplFaceI* face;
        UV point;
        bool inside;
    };
    const Case cases[] = {
        {plain, {0.5, 0.5}, true}, {plain, {1.5, 0.5}, false}, {holed, {0.5, 0.5}, false},
        {holed, {0.1, 0.5}, true}, {holed, {0.8, 0.9}, true},  {holed, {0.3, 0.5}, false},
    };
    for (const Case& c : cases) {
        bool inside = !c.inside;
        int index = 99;
        EXPECT_EQ(c.face->isInFace(c.point, 1e-6, inside, &index, nullptr), eTplSuccess);
        EXPECT_EQ(inside, c.inside) << c.point[0] << ", " << c.point[1];
    }
}

TEST(TplFaceLocation, NearTheBoundaryNamesTheEdge) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {2, 1}), eFaceSideTop);
    std::vector<TplEdgeI*> uvEdges;
    ASSERT_TRUE(face->referTessellatedBoundary(nullptr, nullptr, &uvEdges, nullptr, nullptr, nullptr).lock());
    ASSERT_EQ(uvEdges.size(), 4u);

    struct Case {
        UV point;
        bool inside;
        int edge;          // position in the uv-edge list
        double parameter;  // the straight edge's parameter is the distance from its start
    };
    const Case cases[] = {
        {{0.5, 1e-9}, true, 0, 0.5},     // on the bottom edge, within tolerance
        {{2.0, 0.25}, true, 1, 0.25},    // on the right edge
        {{0.5, 1e-4}, true, 0, 0.5},     // near, inside
        {{0.5, -1e-4}, false, 0, 0.5},   // near, outside
        {{2.0 + 1e-4, 0.5}, false, 1, 0.5},
    };
    for (const Case& c : cases) {
        bool inside = !c.inside;
        int index = -5;
        double parameter = -5;
        EXPECT_EQ(face->isInFace(c.point, 1e-6, inside, &index, &parameter), eTplSuccess);
        EXPECT_EQ(inside, c.inside) << c.point[0] << ", " << c.point[1];
        EXPECT_EQ(index, c.edge);
        EXPECT_NEAR(parameter, c.parameter, 1e-7);
    }
    // Far from the boundary the index stays -1.
    bool inside = false;
    int index = 3;
    EXPECT_EQ(face->isInFace(UV(1, 0.5), 1e-6, inside, &index, nullptr), eTplSuccess);
    EXPECT_TRUE(inside);
    EXPECT_EQ(index, -1);

    // A reversed face is judged from the other side near the boundary.
    face->setSide(eFaceSideRev, true);
    EXPECT_EQ(face->isInFace(UV(0.5, 1e-4), 1e-6, inside, nullptr, nullptr), eTplSuccess);
    EXPECT_FALSE(inside);
}

// A uv edge that lost its curve without telling the face: the cached
// polylines still name it, and the query reports the missing part.
TEST(TplFaceLocation, UVEdgeWithoutCurveIsAMissingPart) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {1, 1}), eFaceSideTop);
    std::vector<TplEdgeI*> uvEdges;
    ASSERT_TRUE(face->referTessellatedBoundary(nullptr, nullptr, &uvEdges, nullptr, nullptr, nullptr).lock());
    uvEdges[0]->setCurveReference(-1, Numerix::eForward, false, true);
    bool inside = false;
    EXPECT_EQ(face->isInFace(UV(0.5, 1e-4), 1e-6, inside, nullptr, nullptr), eTplMissingPart);
    // Far from that edge the winding test still answers.
    EXPECT_EQ(face->isInFace(UV(0.5, 0.5), 1e-6, inside, nullptr, nullptr), eTplSuccess);
    EXPECT_TRUE(inside);
}

TEST(TplFaceLocation, WithoutPolylines) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m);
    bool inside = true;
    int index = 5;
    EXPECT_EQ(face->isInFace(UV(0, 0), 1e-6, inside, &index, nullptr), eTplOtherFailure);
    EXPECT_EQ(index, -1);
    EXPECT_TRUE(face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).expired());
}

TEST(TplFaceLocation, CachedRecordsAndTolerances) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {1, 1}), eFaceSideTop);
    std::vector<int> segmentEdges, offsets, uvDirs;
    std::vector<TplEdgeI*> edges;
    auto record = face->referTessellatedBoundary(&segmentEdges, &edges, nullptr, nullptr, &uvDirs, &offsets).lock();
    ASSERT_TRUE(record);
    EXPECT_EQ(edges.size(), 4u);
    EXPECT_EQ(offsets.front(), 0);
    EXPECT_EQ(offsets.back(), static_cast<int>(record->getSegments().size()));
    EXPECT_EQ(segmentEdges.size(), record->getSegments().size());
    EXPECT_EQ(record->getDistanceTolerance(), m->getCoarseTolerance());
    EXPECT_EQ(record->getLoopOffsets().back(), static_cast<int>(record->getPoints().size()));

    // No face mesh can be made yet; asking for a finer one drops the polylines.
    std::weak_ptr<GeoTessellatedBoundary> weak = record;
    record.reset();
    EXPECT_TRUE(face->referTessellatedFace(0.0).expired());
    EXPECT_TRUE(weak.expired());

    // A change of the loop list drops the cache too.
    ASSERT_FALSE(face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).expired());
    weak = face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    face->addBoundary(*TopologicalFactory::createTplBoundary(*m), true);
    EXPECT_TRUE(weak.expired());
    // So does a loop inserted through the face's loop iterator.
    weak = face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(weak.expired());
    std::unique_ptr<TplBoundaryIteratorI> it(face->createBoundaryIterator());
    EXPECT_EQ(it->insert(*TopologicalFactory::createTplBoundary(*m), true), eTplSuccess);
    EXPECT_TRUE(weak.expired());
}

TEST(TplFaceLocation, TraceOfThePolylineBuild) {
    auto m = makeManager();
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), Box2({0, 0}, {1, 1}), eFaceSideTop);
    Numerix::LogCapture capture("Arbex::TplFace::referTessellatedBoundary", 0);
    ASSERT_TRUE(face->referTessellatedBoundary(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr).lock());
    const auto texts = capture.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), L"--- begin Arbex::TplFace::referTessellatedBoundary ---");
    EXPECT_EQ(texts.back(), L"--- end Arbex::TplFace::referTessellatedBoundary ---");
    EXPECT_TRUE(capture.contains(L"dPrmTol:"));
    EXPECT_TRUE(capture.contains(L"eGeoStat:0"));
}

// Near the reflex corner of an L-shaped face the nearest boundary point's
// side decides: the farther edge through the corner must not outvote it.
TEST(TplFaceLocation, ReflexCorner) {
    auto m = makeManager();
    UVLoop l = uvPolygon(*m, {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    TplFaceI* face = TopologicalFactory::createTplFace(*m, xyPlane(), l.edges, l.directions, eFaceSideTop);
    ASSERT_TRUE(face);
    struct Case {
        UV point;
        bool inside;
    };
    const Case cases[] = {
        {{1 + 3e-4, 1 - 1.5e-4}, true},  {{1 - 1.5e-4, 1 + 3e-4}, true}, {{1 - 2e-4, 1 - 2e-4}, true},
        {{1 + 2e-4, 1 + 2e-4}, false},   {{1 + 3e-4, 1 + 1e-4}, false},  {{1.5, 0.5}, true},
    };
    for (const Case& c : cases) {
        bool inside = !c.inside;
        EXPECT_EQ(face->isInFace(c.point, 1e-6, inside, nullptr, nullptr), eTplSuccess);
        EXPECT_EQ(inside, c.inside) << c.point[0] << ", " << c.point[1];
    }
}
