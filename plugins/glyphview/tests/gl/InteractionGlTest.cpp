// Mouse interaction in the drawn view: a click's ".locate" faces against a
// brute-force ray cast through the same pixel, dragging a shape of a move
// listener, and a rectangle region, all replayed as window events.
#include "GlTestSupport.h"

#include "core/DisplayState.h"
#include "model/PartDraw.h"
#include "scene/FrameCopy.h"
#include "scene/SceneDrawing.h"
#include <ioxen/CDAOPolyHedronI.h>
#include "interaction/EventListeners.h"
#include "interaction/LoopSubControllers.h"
#include "interaction/SphereBrush.h"
#include "material/DisplayColours.h"
#include "model/DisplayPartStack.h"
#include "shapes/ShapePicking.h"
#include "view/StandardViewController.h"
#include "view/SubController.h"

#include <glyphport/ShapeList.h>
#include <glyphport/StageEventMove.h>
#include <glyphport/StageEventRegionIF.h>

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>
#include <dlfcn.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <utility>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern "C" {
int forceEventOwner(bool force, const std::string& target, const std::string& command);
void setCutLineGenerator(stagefw::display::CutLineGenerator generator);
void setTemporaryCutLineGenerator(stagefw::display::TemporaryCutLineGenerator generator);
bool updatePreviewParts(Ioxen::CDAOPolyHedronI* model);
int updatePreview(const char*, bool);
std::vector<stagefw::display::Shape>* getTemporaryShapeListImpl(const char* name, int history, int target);
bool registerMoveEvent(bool add, stagefw::display::StageEventMoveIF* listener);
bool registerRegionEvent(bool set, stagefw::display::StageEventRegionIF* listener);
}

namespace {

using namespace glyphviewtest;

struct Posted {
    std::string command;
    std::string argument;
};

// The events posted to the owner whose command ends with suffix.
std::vector<Posted> ownerEvents(const std::string& suffix)
{
    std::vector<Posted> found;
    for (const std::string& entry : FakeQueue::instance().posted) {
        const std::size_t first = entry.find(':');
        const std::size_t second = entry.find(':', first + 1);
        const std::string command = entry.substr(first + 1, second - first - 1);
        if (command.size() >= suffix.size() && command.compare(command.size() - suffix.size(), suffix.size(), suffix) == 0)
            found.push_back({command, entry.substr(second + 1)});
    }
    return found;
}

struct LocateArgument {
    double nearPoint[3] = {};
    double surface[3] = {};
    std::vector<int> faces;
};

LocateArgument parseLocate(const std::string& text)
{
    LocateArgument out;
    int used = 0;
    std::sscanf(text.c_str(), "%lf,%lf,%lf:%lf,%lf,%lf:%n", &out.nearPoint[0], &out.nearPoint[1], &out.nearPoint[2],
                &out.surface[0], &out.surface[1], &out.surface[2], &used);
    std::stringstream rest(text.substr(static_cast<std::size_t>(used)));
    std::string id;
    while (std::getline(rest, id, ','))
        if (!id.empty())
            out.faces.push_back(std::stoi(id));
    return out;
}

// Nearest triangle hits of the ray o + t d (t > 0), brute force over every
// triangle: the indices within a hair of the smallest t.
std::set<int> bruteForceFirstHits(const std::vector<Triangle>& triangles, const double* o, const double* d)
{
    std::vector<double> ts(triangles.size(), std::numeric_limits<double>::infinity());
    double best = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const auto& v = triangles[i];
        double e1[3], e2[3], p[3], q[3], s[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = v[1][k] - v[0][k];
            e2[k] = v[2][k] - v[0][k];
            s[k] = o[k] - v[0][k];
        }
        p[0] = d[1] * e2[2] - d[2] * e2[1];
        p[1] = d[2] * e2[0] - d[0] * e2[2];
        p[2] = d[0] * e2[1] - d[1] * e2[0];
        const double det = e1[0] * p[0] + e1[1] * p[1] + e1[2] * p[2];
        if (std::fabs(det) < 1e-15)
            continue;
        const double u = (s[0] * p[0] + s[1] * p[1] + s[2] * p[2]) / det;
        q[0] = s[1] * e1[2] - s[2] * e1[1];
        q[1] = s[2] * e1[0] - s[0] * e1[2];
        q[2] = s[0] * e1[1] - s[1] * e1[0];
        const double v2 = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) / det;
        const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) / det;
        if (u < -1e-9 || v2 < -1e-9 || u + v2 > 1 + 1e-9 || t <= 0)
            continue;
        ts[i] = t;
        best = std::min(best, t);
    }
    std::set<int> nearest;
    for (std::size_t i = 0; i < ts.size(); ++i)
        if (std::isfinite(ts[i]) && ts[i] <= best + 1e-6)
            nearest.insert(static_cast<int>(i));
    return nearest;
}

void click(int x, int y)
{
    char text[64];
    std::snprintf(text, sizeof text, "LD%d,%d", x, y);
    mousebutton(text, false);
    std::snprintf(text, sizeof text, "LU%d,%d:", x, y);
    mousebutton(text, false);
}

// A drag listener watching a list of the display directly (the test has no
// plug-in core to resolve the interface library's forwarders).
class DirectMove : public stagefw::display::StageEventMove {
public:
    explicit DirectMove(const char* list) : StageEventMove(L"unused"), name(list) {}
    std::vector<stagefw::display::Shape>& getShapeList() override
    {
        return *getTemporaryShapeListImpl(name.c_str(), 0, 0);
    }
    std::string name;
};

class Region : public stagefw::display::StageEventRegionIF {
public:
    std::vector<float> nearPoints, surfacePoints, farPoints, windowPoints;
    std::vector<std::vector<float>> pieces;
    std::vector<std::uint32_t> faces, aux;
    float a[3] = {}, b[3] = {}, c[3] = {};
    std::string plugin = "Meshbench", object = "test";
    int projection = -1, type = 1, input = 0;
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
        nearPoints.clear();
        surfacePoints.clear();
        farPoints.clear();
        windowPoints.clear();
        faces.clear();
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

class InteractionGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(openDisplay()) << "no X display or GLX context";
        scratch() = std::make_unique<ScratchFolder>("glyphview-interaction-");
        writeStl(scratch()->path() / "cube.stl", unitCube());
    }
    static void TearDownTestSuite()
    {
        displayPartStack().reset(1, 3);
        scratch().reset();
    }
    static std::unique_ptr<ScratchFolder>& scratch()
    {
        static std::unique_ptr<ScratchFolder> folder;
        return folder;
    }
    void SetUp() override
    {
        ASSERT_TRUE(showModel(scratch()->path() / "cube.stl", 0x10));
        draw("raw", false);
    }
    void TearDown() override
    {
        moveListeners().clear();
        registerRegionEvent(false, &region);
        setCurrentSubController(new RegonSubController());
    }
    Region region;
};

TEST_F(InteractionGlTest, ClickLocateFacesAreTheFirstHitOfARayCast)
{
    const std::vector<Triangle> cube = unitCube();
    struct Pixel {
        int x, y;
        bool onModel;
    };
    const Pixel pixels[] = {{150, 110, true}, {172, 131, true}, {140, 135, true}, {5, 5, false}};
    for (const Pixel& pixel : pixels) {
        FakeQueue::instance().clear();
        click(pixel.x, pixel.y);
        const auto events = ownerEvents(".locate");
        ASSERT_EQ(events.size(), 1u) << pixel.x << "," << pixel.y;
        EXPECT_EQ(events[0].command, "#current.locate");
        const LocateArgument located = parseLocate(events[0].argument);
        const double direction[3] = {located.surface[0] - located.nearPoint[0],
                                     located.surface[1] - located.nearPoint[1],
                                     located.surface[2] - located.nearPoint[2]};
        const std::set<int> expected = bruteForceFirstHits(cube, located.nearPoint, direction);
        if (!pixel.onModel) {
            EXPECT_TRUE(located.faces.empty()) << events[0].argument;
            EXPECT_TRUE(expected.empty());
            continue;
        }
        ASSERT_FALSE(located.faces.empty()) << events[0].argument;
        EXPECT_EQ(expected.count(located.faces.front()), 1u)
            << pixel.x << "," << pixel.y << ": " << events[0].argument;
    }
    // A forced owner receives the events under its own names.
    forceEventOwner(true, "Meshbench", "!errors");
    FakeQueue::instance().clear();
    click(5, 5);
    const auto forced = ownerEvents(".locate");
    ASSERT_EQ(forced.size(), 1u);
    EXPECT_EQ(forced[0].command, "!errors.locate");
    bool toForcedTarget = false;
    for (const std::string& entry : FakeQueue::instance().posted)
        toForcedTarget = toForcedTarget || entry.rfind("Meshbench:!errors.locate:", 0) == 0;
    EXPECT_TRUE(toForcedTarget);
    forceEventOwner(false, "", "");
}

TEST_F(InteractionGlTest, DraggingAMarkerOfAMoveListener)
{
    // A marker on the surface under the view centre.
    StandardViewController::preparePane();
    const PickRay ray = computePickRay(160, 120);
    ASSERT_LT(ray.depth, 1.0f);
    auto& shapes = *getTemporaryShapeListImpl("drag", 0, 0);
    shapes.clear();
    stagefw::display::addNewShape(shapes).setMarker(3, stagefw::display::Color(255, 0, 0, 255), ray.surface[0],
                                                    ray.surface[1], ray.surface[2]);
    draw("raw", false);
    DirectMove move("drag");
    ASSERT_TRUE(registerMoveEvent(true, &move));

    // Press and release on the same pixel: the end point is the grab point.
    FakeQueue::instance().clear();
    click(162, 121);
    ASSERT_EQ(ownerEvents(".moveStart").size(), 1u);
    ASSERT_EQ(ownerEvents(".moveEnd").size(), 1u);
    EXPECT_TRUE(ownerEvents(".locate").empty());
    EXPECT_TRUE(move.hasHits());
    EXPECT_EQ(move.getEndPoint(), move.getGrabPoint());
    EXPECT_EQ(currentSubController()->kind, 2) << "the region controller is back";

    // A drag: the motion point moves on the screen-parallel plane.
    FakeQueue::instance().clear();
    mousebutton("LD160,120", false);
    mousemove("200,120:L", false);
    mousebutton("LU200,120:", false);
    ASSERT_EQ(ownerEvents(".moveMotion").size(), 1u);
    const auto& start = move.getGrabPoint();
    const auto& end = move.getEndPoint();
    const double moved = std::hypot(end[0] - start[0], end[1] - start[1], end[2] - start[2]);
    EXPECT_GT(moved, 0.05);
    EXPECT_EQ(move.getCurrentPoint(), end);

    // On the background nothing is grabbed: a plain click.
    FakeQueue::instance().clear();
    click(5, 5);
    EXPECT_TRUE(ownerEvents(".moveStart").empty());
    EXPECT_EQ(ownerEvents(".locate").size(), 1u);
    registerMoveEvent(false, &move);
    shapes.clear();
}

TEST_F(InteractionGlTest, RectangleRegionEndsAtTheReleaseWithItsFourCorners)
{
    region.type = 1;
    registerRegionEvent(true, &region);
    FakeQueue::instance().clear();
    mousebutton("LD100,80", false);
    for (int step = 1; step <= 4; ++step) {
        char text[32];
        std::snprintf(text, sizeof text, "%d,%d:L", 100 + 30 * step, 80 + 20 * step);
        mousemove(text, false);
    }
    mousebutton("LU220,160:S", false);
    ASSERT_EQ(ownerEvents(".region").size(), 1u);
    EXPECT_TRUE(ownerEvents(".locate").empty());
    EXPECT_EQ(region.windowPoints, (std::vector<float>{100, 80, 220, 80, 220, 160, 100, 160}));
    EXPECT_EQ(region.nearPoints.size(), 12u);
    EXPECT_EQ(region.add, 0) << "released with Shift";
    EXPECT_EQ(region.projection, (viewSize().viewMode & 0x100) ? 0 : 1);
    EXPECT_TRUE(regionOutlineShown());

    // A click without drag is a pick, not a region.
    FakeQueue::instance().clear();
    click(160, 120);
    EXPECT_TRUE(ownerEvents(".region").empty());
    EXPECT_EQ(ownerEvents(".locate").size(), 1u);
}

TEST_F(InteractionGlTest, ClickLineCollectsPointsUntilTheDoubleClick)
{
    region.type = 16;
    registerRegionEvent(true, &region);
    StandardViewController::OnChangeMode(16);
    ASSERT_EQ(currentSubController()->kind, 4);
    FakeQueue::instance().clear();
    click(120, 100);
    click(180, 100);
    mousebutton("LW200,140", false);
    ASSERT_EQ(ownerEvents(".region").size(), 1u);
    EXPECT_EQ(region.input, 0);
    // A, B, the moving end left at B, and the double-click point taken back.
    EXPECT_EQ(region.nearPoints.size(), 9u);
}

TEST_F(InteractionGlTest, PreviewPartsReplaceEachOtherInTheCurrentPart)
{
    Ioxen::CDAOPolyHedronI* model = nullptr;
    ASSERT_EQ(Ioxen::ImportFileDAOPolyHedron(model, (scratch()->path() / "cube.stl").wstring().c_str(), L"", nullptr,
                                             nullptr, nullptr),
              0);
    auto* part = dynamic_cast<PartDraw*>(displayPartStack().current());
    ASSERT_NE(part, nullptr);
    FakeQueue::instance().clear();
    EXPECT_TRUE(updatePreviewParts(model));
    EXPECT_EQ(part->previewContainers.size(), 1u);
    EXPECT_EQ(part->previewSelectors.size(), 1u);
    EXPECT_EQ(FakeQueue::instance().posted, std::vector<std::string>{"Glyphview:updatePreview:"});
    EXPECT_TRUE(updatePreviewParts(model));
    EXPECT_EQ(part->previewContainers.size(), 1u);
    EXPECT_EQ(updatePreview("", false), 0);

    displayPartStack().reset(1, 3);
    FakeQueue::instance().clear();
    EXPECT_FALSE(updatePreviewParts(model));
    EXPECT_EQ(FakeQueue::instance().posted, std::vector<std::string>{"Glyphview:updatePreview:"});
    Ioxen::DeleteDAOPolyHedron(model);
}

// Shapes of a list appear in the finished frame: a thick red line across
// the view and a handle triangle; a hidden list shows nothing.
TEST_F(InteractionGlTest, ShapeListsAreDrawnWithTheFrame)
{
    auto& shapes = *getTemporaryShapeListImpl("visible", 0, 0);
    shapes.clear();
    StandardViewController::preparePane();
    const PickRay left = computePickRay(40, 30), right = computePickRay(280, 30);
    auto& line = stagefw::display::addNewShape(shapes);
    line.setLine(1, stagefw::display::Color(255, 0, 0, 255), left.nearPoint[0] * 0.5 + left.farPoint[0] * 0.5,
                 left.nearPoint[1] * 0.5 + left.farPoint[1] * 0.5, left.nearPoint[2] * 0.5 + left.farPoint[2] * 0.5,
                 right.nearPoint[0] * 0.5 + right.farPoint[0] * 0.5, right.nearPoint[1] * 0.5 + right.farPoint[1] * 0.5,
                 right.nearPoint[2] * 0.5 + right.farPoint[2] * 0.5);
    line.setLineWidth(5.0f);
    viewSize().viewMode |= 0x20;
    draw("raw", false);
    cv::Mat image = capture("shapes.png");
    ASSERT_FALSE(image.empty());
    const cv::Vec4b pixel = image.at<cv::Vec4b>(30, 160);
    EXPECT_GT(pixel[2], 200) << "red";
    EXPECT_LT(pixel[1], 60);

    line.setVisible(false);
    draw("raw", false);
    image = capture("hidden.png");
    EXPECT_LT(image.at<cv::Vec4b>(30, 160)[2] - image.at<cv::Vec4b>(30, 160)[1], 60);
    shapes.clear();
}

// A cut-line generator of the test: straight paths A-P and P-B.
bool straightPaths(const float* a, const float* p, const float* b, const float*, const float*,
                   std::vector<std::vector<float>>& r, std::vector<std::vector<float>>& s)
{
    r.push_back({a[0], a[1], a[2], p[0], p[1], p[2]});
    s.push_back({p[0], p[1], p[2], b[0], b[1], b[2]});
    return true;
}

void press(const char* kind, int x, int y)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s%d,%d%s", kind, x, y, kind[1] == 'U' ? ":" : "");
    mousebutton(text, false);
}

TEST_F(InteractionGlTest, LoopOfFourClicksThenDragAndInsert)
{
    setCutLineGenerator(straightPaths);
    region.type = 64;
    registerRegionEvent(true, &region);
    setCurrentSubController(new D3loopSubController());
    const int xs[4] = {140, 180, 180, 140}, ys[4] = {100, 100, 140, 140};
    for (int i = 0; i < 4; ++i)
        click(xs[i], ys[i]);
    FakeQueue::instance().clear();
    press("LW", xs[3], ys[3]);
    EXPECT_EQ(region.input, 3);
    ASSERT_EQ(region.surfacePoints.size(), 12u) << "four points";
    ASSERT_EQ(region.pieces.size(), 4u) << "four pieces";
    for (std::size_t i = 0; i < 4; ++i) {
        // Piece i runs from point i to point i + 1 (the last back to 0).
        const std::size_t next = (i + 1) % 4;
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(region.pieces[i][k], region.surfacePoints[3 * i + k]);
            EXPECT_FLOAT_EQ(region.pieces[i][3 + k], region.surfacePoints[3 * next + k]);
        }
    }
    auto& markers = *getTemporaryShapeListImpl(D3loopSubController::kMarkerList, 0, 0);
    EXPECT_EQ(markers.size(), 4u);
    draw("raw", false);

    // Dragging point 0 reroutes the last piece and piece 0.
    const std::vector<float> before = region.surfacePoints;
    press("LD", xs[0], ys[0]);
    EXPECT_EQ(region.input, 4);
    mousemove("130,90:L", false);
    press("LU", 130, 90);
    EXPECT_EQ(region.input, 3);
    EXPECT_NE(region.surfacePoints[0], before[0]);
    EXPECT_EQ(std::vector<float>(region.surfacePoints.begin() + 3, region.surfacePoints.end()),
              std::vector<float>(before.begin() + 3, before.end()));
    for (int k = 0; k < 3; ++k) {
        EXPECT_FLOAT_EQ(region.pieces[0][k], region.surfacePoints[k]);
        EXPECT_FLOAT_EQ(region.pieces[3][3 + k], region.surfacePoints[k]);
    }
    draw("raw", false);

    // A click on piece 1 (points 1 and 2, on x = 180) inserts a point there.
    click(180, 120);
    EXPECT_EQ(region.surfacePoints.size(), 15u);
    EXPECT_EQ(region.pieces.size(), 5u);
    EXPECT_EQ(markers.size(), 5u);

    // The completing double click posts the region.
    FakeQueue::instance().clear();
    press("LW", 160, 120);
    EXPECT_EQ(ownerEvents(".region").size(), 1u);
    setCutLineGenerator({});
}

TEST_F(InteractionGlTest, SectionLineGivesEightJoints)
{
    // The test's section: a ring of 20 vertices about the press point.
    setTemporaryCutLineGenerator([](const float* s0, const float*, const float*, const float*, const float*,
                                    std::vector<std::vector<float>>& m) {
        m.emplace_back();
        for (int i = 0; i < 20; ++i)
            m.back().insert(m.back().end(), {s0[0] + 0.1f * std::cos(i * 0.314f), s0[1], s0[2]});
        return true;
    });
    region.type = 64;
    registerRegionEvent(true, &region);
    StandardViewController::OnChangeMode(64);
    ASSERT_EQ(currentSubController()->kind, 5);
    press("LD", 120, 120);
    EXPECT_EQ(region.input, 1);
    mousemove("160,120:L", false);
    mousemove("200,120:L", false);
    press("LU", 200, 120);
    EXPECT_EQ(region.input, 3);
    EXPECT_EQ(region.surfacePoints.size(), 24u) << "eight joints";
    EXPECT_EQ(region.pieces.size(), 8u);
    EXPECT_EQ(getTemporaryShapeListImpl(D3loopSubController::kMarkerList, 0, 0)->size(), 8u);

    // Without a generator the line ends with nothing stored.
    setTemporaryCutLineGenerator({});
    StandardViewController::OnChangeMode(64);
    press("LD", 120, 120);
    press("LU", 200, 120);
    EXPECT_EQ(region.input, 0);
    EXPECT_TRUE(getTemporaryShapeListImpl(D3loopSubController::kMarkerList, 0, 0)->empty());
}

// A brush stroke over known pixels takes exactly the faces whose three
// vertices lie within the radius of a surface point under the stroke.
TEST_F(InteractionGlTest, BrushStrokeTakesTheFacesWhollyInsideTheSphere)
{
    // A 12 x 12 grid of the cube's top face size, tilted towards the view.
    std::vector<Triangle> grid;
    const int n = 12;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            auto at = [n](int a, int b) {
                const double x = double(a) / n, y = double(b) / n;
                return std::array<double, 3>{x, y, 0.3 * x + 0.2 * y};
            };
            grid.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            grid.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    writeStl(scratch()->path() / "grid.stl", grid);
    ASSERT_TRUE(showModel(scratch()->path() / "grid.stl", 0x10));
    draw("raw", false);
    region.type = 32;
    registerRegionEvent(true, &region);
    StandardViewController::OnChangeMode(32);
    ASSERT_EQ(currentSubController()->kind, 3);
    draw("raw", false);
    brushRadius() = 0.12f;

    const int stroke[3][2] = {{150, 110}, {165, 118}, {180, 126}};
    std::set<int> expected;
    StandardViewController::preparePane();
    for (int i = 1; i < 3; ++i) {
        const PickRay ray = computePickRay(stroke[i][0], stroke[i][1]);
        ASSERT_LT(ray.depth, 1.0f) << "the stroke runs over the grid";
        for (std::size_t t = 0; t < grid.size(); ++t) {
            bool inside = true;
            for (const auto& v : grid[t])
                inside = inside && std::hypot(v[0] - ray.surface[0], v[1] - ray.surface[1], v[2] - ray.surface[2]) <
                                       brushRadius() * 0.999;
            if (inside)
                expected.insert(static_cast<int>(t));
        }
    }
    ASSERT_FALSE(expected.empty());
    FakeQueue::instance().clear();
    press("LD", stroke[0][0], stroke[0][1]);
    for (int i = 1; i < 3; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%d,%d:L", stroke[i][0], stroke[i][1]);
        mousemove(text, false);
    }
    press("LU", stroke[2][0], stroke[2][1]);
    EXPECT_EQ(ownerEvents(".region").size(), 1u);
    const std::set<int> taken(region.aux.begin(), region.aux.end());
    EXPECT_EQ(taken, expected);
    EXPECT_TRUE(brushSelection().empty());

    // Control and the wheel change the radius by 5 %.
    brushRadius() = 15.0f;
    mousebutton("WC120,160,120:", false);
    EXPECT_FLOAT_EQ(brushRadius(), 15.75f);
    mousebutton("WC-120,160,120:", false);
    EXPECT_FLOAT_EQ(brushRadius(), 14.9625f);
}

// In a split view the click line's extra point and double click take their
// rays under the cursor in the interactive (right) pane.
TEST_F(InteractionGlTest, SplitViewClickLineRaysFollowTheCursor)
{
    ASSERT_TRUE(showModel(scratch()->path() / "cube.stl", 0x10));
    displayPartStack().current()->viewMode |= 0x8;
    draw("raw", false);
    ASSERT_EQ(paneCount(), 2);
    region.type = 16;
    region.keep = 1;
    registerRegionEvent(true, &region);
    StandardViewController::OnChangeMode(16);
    draw("raw", false);
    click(230, 100);
    click(260, 100);
    press("LW", 260, 130);
    ASSERT_EQ(region.input, 2);
    FakeQueue::instance().clear();
    click(250, 140);
    ASSERT_EQ(ownerEvents(".region").size(), 1u);
    StandardViewController::preparePane();
    const PickRay expected = computePickRay(250, 140);
    ASSERT_GE(region.surfacePoints.size(), 3u);
    const float* last = region.surfacePoints.data() + region.surfacePoints.size() - 3;
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(last[k], expected.surface[k], 1e-4) << k;
    displayPartStack().current()->viewMode &= ~0x8;
}

// While the loop waits for its extra point, the cursor shows as the
// large-disc sprite (round, not a square point); slot 14 puts a plain
// 10-pixel point over everything and leaves the depth test and lighting as
// they were.
TEST_F(InteractionGlTest, ExtraPointSpriteAndPointMarker)
{
    setCutLineGenerator(straightPaths);
    region.type = 64;
    region.keep = 1; // the owner asks for one more point after closing
    registerRegionEvent(true, &region);
    auto* loop = new D3loopSubController();
    setCurrentSubController(loop);
    for (const auto& [x, y] : {std::pair{140, 100}, std::pair{180, 100}, std::pair{180, 140}})
        click(x, y);
    press("LW", 180, 140);
    ASSERT_EQ(region.input, 2);

    const auto frontPixel = [](int x, int yFromTop) {
        unsigned char rgb[3] = {};
        glReadBuffer(GL_FRONT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, kHeight - 1 - yFromTop, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return std::array<int, 3>{rgb[0], rgb[1], rgb[2]};
    };
    const auto near = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) <= 2 && std::abs(a[1] - b[1]) <= 2 && std::abs(a[2] - b[2]) <= 2;
    };
    const float* c = displayColours().regionColour;
    const std::array<int, 3> regionRgb = {static_cast<int>(std::lround(c[0] * 255)),
                                          static_cast<int>(std::lround(c[1] * 255)),
                                          static_cast<int>(std::lround(c[2] * 255))};
    const int cx = 200, cy = 60;
    const std::array<int, 3> cornerBefore = frontPixel(cx + 4, cy - 4);
    mousemove("200,60:", false);
    glFinish();
    EXPECT_TRUE(near(frontPixel(cx, cy), regionRgb));
    // The corners of the 10-pixel square stay as they were: a disc.
    EXPECT_FALSE(near(frontPixel(cx + 4, cy - 4), regionRgb));
    EXPECT_EQ(frontPixel(cx + 4, cy - 4), cornerBefore);

    // Slot 14 at the first loop point, wherever the view puts it.
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float* p = region.surfacePoints.data();
    GLdouble wx = 0, wy = 0, wz = 0;
    ASSERT_TRUE(gluProject(p[0], p[1], p[2], model, projection, viewport, &wx, &wy, &wz));
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    GLfloat sizeBefore = 0;
    glGetFloatv(GL_POINT_SIZE, &sizeBefore);
    const bool texturedBefore = glIsEnabled(GL_TEXTURE_2D);
    EXPECT_FALSE(loop->drawPointMarker(p[0], p[1], p[2], 0.0f, 1.0f, 0.0f));
    glFinish();
    const int mx = static_cast<int>(std::lround(wx)), my = kHeight - 1 - static_cast<int>(std::lround(wy));
    EXPECT_EQ(frontPixel(mx, my), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(frontPixel(mx + 3, my + 3), (std::array<int, 3>{0, 255, 0})) << "a square of 10 pixels";
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D) != 0, texturedBefore);
    GLfloat sizeAfter = 0;
    glGetFloatv(GL_POINT_SIZE, &sizeAfter);
    EXPECT_EQ(sizeAfter, sizeBefore);
    GLint buffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(buffer, GL_FRONT);
    glDrawBuffer(GL_BACK);
    setCutLineGenerator({});
}

// Commands reach the shape pick by its plain name through the plug-in core:
// the built plug-in exports it so, and the exported function picks.
TEST_F(InteractionGlTest, PickOneShapeIsExportedByItsPlainName)
{
    void* module = dlopen(GLYPHVIEW_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    using Pick = bool (*)(const stagefw::display::Shape&, const float*, const float*, int, int, const float*,
                          std::vector<PickHit>&);
    const auto pick = reinterpret_cast<Pick>(dlsym(module, "pickOneShape"));
    ASSERT_NE(pick, nullptr);

    // Identity matrices: model coordinates are clip coordinates; an empty
    // depth buffer lets the visibility probe through.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glClear(GL_DEPTH_BUFFER_BIT);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    stagefw::display::Shape line;
    line.setLine(stagefw::display::LineType(1), stagefw::display::Color(1.0f, 1.0f, 1.0f, 1.0f), -0.5, -0.5, 0.0, 0.5,
                 0.5, 0.0);
    const float o[3] = {0, 0, -1}, d[3] = {0, 0, 2};
    const int x = viewport[0] + viewport[2] / 2, y = viewport[1] + viewport[3] / 2;
    std::vector<PickHit> byName, direct;
    const bool foundByName = pick(line, o, d, x, y, nullptr, byName);
    const bool foundDirect = pickOneShape(line, o, d, x, y, nullptr, direct);
    const std::vector<PickHit> far = [&] {
        std::vector<PickHit> hits;
        pick(line, o, d, x + 10, y - 10, nullptr, hits);
        return hits;
    }();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    dlclose(module);

    ASSERT_TRUE(foundByName);
    ASSERT_TRUE(foundDirect);
    ASSERT_EQ(byName.size(), 1u);
    ASSERT_EQ(direct.size(), 1u);
    EXPECT_EQ(byName[0].index, 0);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(byName[0].point[k], direct[0].point[k], 1e-6f);
    EXPECT_NEAR(byName[0].depth, 0.5f, 1e-3f);
    EXPECT_TRUE(far.empty()) << "14 pixels off the line";
}

} // namespace
