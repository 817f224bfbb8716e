// Listener registries, the event owner and putting the current
// sub-controller aside.
#include <gtest/gtest.h>

#include <glyphport/StageEventMove.h>
#include <glyphport/StageEventRegionIF.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/DisplayState.h"
#include "interaction/EventListeners.h"
#include "interaction/LoopSubControllers.h"
#include "interaction/RegionOutline.h"
#include "interaction/SphereBrush.h"
#include "model/OctreeNode3.h"
#include "view/SubController.h"

extern "C" {
bool registerPickEvent(bool add, stagefw::display::StageEventPickIF* listener);
bool registerMoveEvent(bool add, stagefw::display::StageEventMoveIF* listener);
bool registerRegionEvent(bool set, stagefw::display::StageEventRegionIF* listener);
int forceEventOwner(bool force, const std::string& target, const std::string& command);
bool hibernateCurrentEventObject(bool hibernate);
}

namespace {

using stagefw::display::StageEventMove;

// A region listener holding just what the display touches.
class Region : public stagefw::display::StageEventRegionIF {
public:
    std::vector<float> nearPoints, surfacePoints, farPoints, windowPoints;
    std::vector<std::vector<float>> pieces;
    std::vector<std::uint32_t> faces, aux;
    float a[3] = {}, b[3] = {}, c[3] = {};
    std::string plugin = "Meshbench", object = "test";
    int projection = 0, type = 1, input = 0, cleared = 0;
    unsigned char keep = 0, option = 0, add = 1;

    std::vector<float>& getNearPoints() override { return nearPoints; }
    std::vector<float>& getSurfacePoints() override { return surfacePoints; }
    std::vector<float>& getFarPoints() override { return farPoints; }
    std::vector<std::vector<float>>& getIdLists() override { return pieces; }
    std::vector<std::uint32_t>& getResultList() override { return faces; }
    float* getFixedPointA() override { return a; }
    float* getFixedPointB() override { return b; }
    float* getFixedPointC() override { return c; }
    const std::string& getTargetPlugin() override { return plugin; }
    const std::string& getTargetObject() override { return object; }
    void setProjectionKind(int kind) override { projection = kind; }
    int getProjectionKind() override { return projection; }
    void clear() override
    {
        ++cleared;
        nearPoints.clear();
        surfacePoints.clear();
        farPoints.clear();
        windowPoints.clear();
        add = 1;
    }
    int getCurrentType() override { return type; }
    int setCurrentType(int t) override { return std::exchange(type, t); }
    std::vector<float>& getWindowPoints() override { return windowPoints; }
    std::vector<std::uint32_t>& getAuxList() override { return aux; }
    void selectType(int) override {}
    int getActiveType() override { return type; }
    int& getInputState() override { return input; }
    unsigned char getKeepOpen() override { return keep; }
    void setKeepOpen(unsigned char k) override { keep = k; }
    void setOption(unsigned char o) override { option = o; }
    unsigned char getOption() override { return option; }
    unsigned char& getAddFlag() override { return add; }
    int getAllowedTypes() override { return 0x1f; }
};

class ListenerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        pickListeners().clear();
        moveListeners().clear();
        stashedPickListeners().clear();
        stashedMoveListeners().clear();
        displayState().regionListener = nullptr;
        displayState().ownerTarget = displayState().ownerCommand = L"#current";
        while (hibernateCurrentEventObject(false)) {
        }
    }
};

TEST_F(ListenerTest, SetsWithoutDuplicatesAndNullRefused)
{
    StageEventMove first(L"a"), second(L"b");
    // Outside the plug-in core the objects could not register themselves.
    moveListeners().clear();
    EXPECT_TRUE(registerPickEvent(true, &first));
    EXPECT_FALSE(registerPickEvent(true, &first));
    EXPECT_TRUE(registerPickEvent(true, &second));
    EXPECT_EQ(pickListeners().size(), 2u);
    EXPECT_LT(*pickListeners().begin(), *pickListeners().rbegin()) << "walked by ascending address";
    EXPECT_TRUE(registerPickEvent(false, &first));
    EXPECT_FALSE(registerPickEvent(false, &first));
    EXPECT_TRUE(registerMoveEvent(true, &first));
    EXPECT_FALSE(registerMoveEvent(true, &first));

    EXPECT_FALSE(registerPickEvent(true, nullptr));
    EXPECT_FALSE(registerMoveEvent(true, nullptr));
    EXPECT_FALSE(registerRegionEvent(true, nullptr));
    EXPECT_EQ(pickListeners().count(nullptr), 0u);
    EXPECT_EQ(moveListeners().count(nullptr), 0u);
}

TEST_F(ListenerTest, RegionListenerIsActiveOnlyWithAType)
{
    Region mine, other;
    EXPECT_TRUE(registerRegionEvent(true, &mine));
    EXPECT_EQ(activeRegionListener(), &mine);
    mine.type = 0;
    EXPECT_EQ(activeRegionListener(), nullptr);
    mine.type = 2;
    // Clearing does not compare with the registered listener.
    EXPECT_TRUE(registerRegionEvent(false, &other));
    EXPECT_EQ(displayState().regionListener, nullptr);
}

TEST_F(ListenerTest, ForcedOwnerStashesTheOrdinaryListeners)
{
    StageEventMove ordinary(L"a"), forced(L"b");
    registerPickEvent(true, &ordinary);
    EXPECT_EQ(forceEventOwner(true, "Meshbench", "!errors"), 0);
    EXPECT_EQ(toNarrowString(displayState().ownerTarget), "Meshbench");
    EXPECT_EQ(toNarrowString(displayState().ownerCommand), "!errors");
    EXPECT_TRUE(pickListeners().empty());
    registerPickEvent(true, &forced);
    // A second forcing brings the ordinary listeners back, owner still forced.
    forceEventOwner(true, "Meshbench", "!errors");
    EXPECT_EQ(pickListeners(), PickListenerSet{&ordinary});
    EXPECT_EQ(toNarrowString(displayState().ownerCommand), "!errors");
    forceEventOwner(false, "", "");
    EXPECT_EQ(pickListeners(), PickListenerSet{&forced});
    EXPECT_EQ(toNarrowString(displayState().ownerTarget), "#current");
}

TEST_F(ListenerTest, HibernateOnceAndBackOnce)
{
    Region region;
    region.input = 3;
    region.nearPoints = {1, 2, 3};
    registerRegionEvent(true, &region);
    setCurrentSubController(new ClickLineSubController());
    EXPECT_FALSE(hibernateCurrentEventObject(false));
    ASSERT_TRUE(hibernateCurrentEventObject(true));
    EXPECT_EQ(currentSubController()->kind, 0) << "the inert region controller";
    EXPECT_FALSE(hibernateCurrentEventObject(true));
    ASSERT_TRUE(hibernateCurrentEventObject(false));
    EXPECT_EQ(currentSubController()->kind, 4);
    EXPECT_EQ(region.input, 0);
    EXPECT_TRUE(region.nearPoints.empty());
    EXPECT_FALSE(hibernateCurrentEventObject(false));
    setCurrentSubController(new RegonSubController());
}

TEST(RegionOutline, PolylineOfEachRegionType)
{
    const std::vector<float> drawn = {10, 10, 20, 15, 30, 40};
    struct Case {
        int type;
        std::vector<float> expected;
    };
    const Case cases[] = {
        {1, {10, 10, 30, 10, 30, 40, 10, 40, 10, 10}},
        {4, {10, 10, 30, 40}},
        {2, {10, 10, 20, 15, 30, 40, 10, 10}},
        {128, {10, 10, 20, 15, 30, 40, 10, 10}},
        {0x40000000, {10, 10, 20, 15, 30, 40, 10, 10}},
        {8, drawn},
        {16, drawn},
    };
    for (const Case& c : cases)
        EXPECT_EQ(regionOutlinePolyline(drawn, c.type), c.expected) << c.type;
}

TEST(RegionOutline, PointsGrowAndShrinkTogether)
{
    Region region;
    PickRay ray;
    ray.nearPoint[0] = 1;
    ray.surface[0] = 2;
    ray.farPoint[0] = 3;
    addRegionPoint(region, ray);
    addRegionPoint(region, ray);
    addWindowPoint(region, 5, 6);
    EXPECT_EQ(region.nearPoints.size(), 6u);
    EXPECT_EQ(region.farPoints[3], 3.0f);
    EXPECT_EQ(region.windowPoints, (std::vector<float>{5, 6}));
    removeLastRegionPoint(region);
    removeLastWindowPoint(region);
    removeLastWindowPoint(region);
    EXPECT_EQ(region.surfacePoints.size(), 3u);
    EXPECT_TRUE(region.windowPoints.empty());
    removeLastRegionPoint(region);
    removeLastRegionPoint(region);
    EXPECT_TRUE(region.nearPoints.empty());
}

// A section line of K vertices: at most eight joints at 0, s, ..., pieces
// sharing their ends, the last closing back to vertex 0; the joints keep the
// release ray's near and far points.
TEST(SectionLoop, JointsAndPiecesOfAClosedLine)
{
    struct Case {
        std::size_t vertices;
        std::size_t joints;
        std::size_t step;
    };
    const Case cases[] = {{24, 8, 3}, {19, 8, 2}, {8, 8, 1}, {5, 5, 1}, {1, 1, 1}};
    for (const Case& c : cases) {
        Region region;
        region.pieces = {{9, 9, 9}};
        std::vector<float> line;
        for (std::size_t v = 0; v < c.vertices; ++v)
            line.insert(line.end(), {float(v), 0.0f, 0.0f});
        PickRay release;
        release.nearPoint[2] = 5;
        release.farPoint[2] = -5;
        std::vector<float> markers;
        const std::size_t joints = buildSectionLoop(region, line, release, [&markers](const float* p) {
            markers.push_back(p[0]);
        });
        ASSERT_EQ(joints, c.joints) << c.vertices;
        ASSERT_EQ(region.pieces.size(), c.joints);
        ASSERT_EQ(region.surfacePoints.size(), 3 * c.joints);
        for (std::size_t j = 0; j < c.joints; ++j) {
            EXPECT_EQ(region.surfacePoints[3 * j], float(j * c.step)) << c.vertices << " joint " << j;
            EXPECT_EQ(markers[j], float(j * c.step));
            EXPECT_EQ(region.nearPoints[3 * j + 2], 5.0f);
            EXPECT_EQ(region.farPoints[3 * j + 2], -5.0f);
            const auto& piece = region.pieces[j];
            EXPECT_EQ(piece.front(), float(j * c.step)) << "each piece starts at its joint";
            if (j + 1 < c.joints) {
                EXPECT_EQ(piece.size(), 3 * (c.step + 1));
                EXPECT_EQ(piece[piece.size() - 3], float((j + 1) * c.step)) << "and ends at the next";
            }
        }
        const auto& last = region.pieces.back();
        EXPECT_EQ(last[last.size() - 3], 0.0f) << "the last piece closes the loop";
        EXPECT_EQ(last.size() / 3, c.vertices - (c.joints - 1) * c.step + 1);
    }
    Region region;
    EXPECT_EQ(buildSectionLoop(region, {}, PickRay{}, [](const float*) {}), 0u);
}

TEST(SphereMesh, RingsOfTwentySlicesAndTwentyFiveStacks)
{
    std::vector<std::vector<float>> vertices, normals;
    buildSphereRings(2.0f, 20, 25, vertices, normals);
    ASSERT_EQ(vertices.size(), 25u);
    EXPECT_EQ(vertices.front().size(), 3u * 22);
    EXPECT_EQ(vertices.back().size(), 3u * 22);
    for (std::size_t ring = 1; ring + 1 < vertices.size(); ++ring)
        EXPECT_EQ(vertices[ring].size(), 3u * 42) << ring;
    EXPECT_EQ(vertices.front()[2], 2.0f) << "north pole";
    EXPECT_EQ(vertices.back()[2], -2.0f) << "south pole";
    for (std::size_t ring = 0; ring < vertices.size(); ++ring) {
        const auto& v = vertices[ring];
        for (std::size_t i = 0; i < v.size(); i += 3) {
            EXPECT_NEAR(std::hypot(v[i], v[i + 1], v[i + 2]), 2.0, 1e-5);
            EXPECT_NEAR(normals[ring][i] * 2.0f, v[i], 1e-6);
        }
    }
    // The first and last longitude points of a strip coincide.
    const auto& strip = vertices[3];
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(strip[static_cast<std::size_t>(k)], strip[strip.size() - 6 + static_cast<std::size_t>(k)]);
    std::vector<double> s, c;
    sinCosTable(s, c, -4);
    EXPECT_EQ(s, (std::vector<double>{0, -1, s[2], 1, 0}));
    EXPECT_NEAR(s[2], 0.0, 1e-15);
    EXPECT_EQ(c.front(), 1.0);
    EXPECT_EQ(c.back(), 1.0);
}

TEST(SphereBrush, RadiusStepsOfFivePercent)
{
    struct Case {
        float radius;
        int delta;
        float expected;
    };
    const Case cases[] = {{15.0f, 120, 15.75f}, {15.0f, -120, 14.25f}, {15.0f, 0, 14.25f}, {1e-30f, -1, 9.5e-31f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(steppedBrushRadius(c.radius, c.delta), c.expected) << c.radius << " " << c.delta;
}

TEST(SphereBrush, FacesWithoutAReadableTriangleAreLeftOut)
{
    const float raw[18] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 5, 5, 5, 6, 5, 5, 5, 6, 5};
    const float lo[3] = {0, 0, 0}, hi[3] = {10, 10, 10};
    OctreeNode3 node(0, lo, hi);
    auto& list = node.findList(hi, hi, 0);
    list = {1, 0};
    const std::vector<BrushRecord> records = {{1, 0.0f, 0, &node}, {7, 0.0f, 0, nullptr}, {0, 0.0f, 1, &node}};
    const std::vector<float> triangles = facesToTriangles(records, raw);
    ASSERT_EQ(triangles.size(), 18u);
    EXPECT_EQ(triangles[0], 5.0f);
    EXPECT_EQ(triangles[9], 0.0f);
    EXPECT_EQ(triangles[12], 1.0f);
}

TEST_F(ListenerTest, BrushReleaseWithoutAListenerIsDropped)
{
    SphereSubController brush;
    brushSelection().insert({3, 1.0f, 0, nullptr});
    DisplayState state;
    EXPECT_EQ(brush.onButtonUp(state, nullptr, 0, 0, PickRay{}, false), 0);
    EXPECT_TRUE(brushSelection().empty());

    Region region;
    region.type = 32;
    registerRegionEvent(true, &region);
    brushSelection().insert({3, 1.0f, 0, nullptr});
    brushSelection().insert({3, 2.0f, 0, nullptr});
    brushSelection().insert({1, 2.0f, 0, nullptr});
    brush.onButtonUp(state, nullptr, 0, 0, PickRay{}, true);
    EXPECT_EQ(region.aux, (std::vector<std::uint32_t>{1, 3, 3})) << "in set order, once per value";
    EXPECT_EQ(region.add, 0);
}

} // namespace
