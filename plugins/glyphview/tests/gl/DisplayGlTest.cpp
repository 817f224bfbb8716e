// The display drawn into a real window under a virtual X screen: the window
// events, the camera through the view presets and the mouse, and view
// captures read back with OpenCV.
#include "GlTestSupport.h"

#include "core/DisplayState.h"
#include "core/ViewDrawingScope.h"
#include "model/BaseDraw.h"
#include "model/DisplayPartStack.h"
#include "presets/ViewPresets.h"
#include "scene/SceneDrawing.h"

#include <glyphport/StageDisplayOption.h>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace glyphviewtest;

class DisplayGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(openDisplay()) << "no X display or GLX context";
        scratch() = std::make_unique<ScratchFolder>("glyphview-gl-");
        writeStl(workFolder() / "cube.stl", unitCube());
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

    static const fs::path& workFolder() { return scratch()->path(); }

    static void showCube() { ASSERT_TRUE(showModel(workFolder() / "cube.stl", 0x10)); }

    static std::wstring stateText()
    {
        std::wstring text;
        clipboardWriter() = [&text](const std::wstring& value) {
            text = value;
            return true;
        };
        choreman("s", false);
        return text;
    }
};

bool near(const cv::Vec4b& pixel, int b, int g, int r)
{
    return std::abs(pixel[0] - b) <= 2 && std::abs(pixel[1] - g) <= 2 && std::abs(pixel[2] - r) <= 2;
}

} // namespace

TEST_F(DisplayGlTest, EmptyViewShowsTheBackgroundGradient)
{
    displayPartStack().reset(1, 3);
    draw("raw", false);
    const cv::Mat image = capture("empty.png");
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.cols, kWidth);
    EXPECT_EQ(image.rows, kHeight);
    EXPECT_EQ(image.channels(), 4);
    // Scheme 0: 0.83 grey at the bottom, 0.2 grey at the top.
    EXPECT_TRUE(near(image.at<cv::Vec4b>(kHeight - 1, 0), 212, 212, 212)) << image.at<cv::Vec4b>(kHeight - 1, 0);
    EXPECT_TRUE(near(image.at<cv::Vec4b>(0, 0), 51, 51, 51)) << image.at<cv::Vec4b>(0, 0);
}

TEST_F(DisplayGlTest, BackgroundSchemesFollowTheRequest)
{
    displayPartStack().reset(1, 3);
    struct Case {
        const char* request;
        int grey;
    };
    for (const Case c : {Case{"b:1", 0}, Case{"b:2", 255}, Case{"b:3", 128}, Case{"b:7", 128}}) {
        choreman(c.request, false);
        draw("raw", false);
        const cv::Mat image = capture("scheme.png");
        ASSERT_FALSE(image.empty());
        EXPECT_TRUE(near(image.at<cv::Vec4b>(kHeight / 2, kWidth / 2), c.grey, c.grey, c.grey))
            << c.request << " " << image.at<cv::Vec4b>(kHeight / 2, kWidth / 2);
    }
    choreman("b:0", false);
}

TEST_F(DisplayGlTest, CubeIsFittedAndDrawnOnTheBackground)
{
    showCube();
    setView("I", false);
    draw("raw", false);
    const cv::Mat image = capture("cube.png");
    ASSERT_FALSE(image.empty());
    ASSERT_EQ(image.size(), cv::Size(kWidth, kHeight));
    // Corners keep the background, the middle shows the lit front face.
    EXPECT_TRUE(near(image.at<cv::Vec4b>(0, 0), 51, 51, 51));
    EXPECT_TRUE(near(image.at<cv::Vec4b>(kHeight - 1, 0), 212, 212, 212));
    const cv::Vec4b centre = image.at<cv::Vec4b>(kHeight / 2, kWidth / 2);
    EXPECT_FALSE(near(centre, 51, 51, 51) || near(centre, 212, 212, 212)) << centre;
    EXPECT_GT(centre[0], centre[2]) << "light sky blue: more blue than red " << centre;

    // Orthographic, unturned: the front face is a square of side 1 model
    // unit, drawn (height / 2) / scale pixels per unit about the view centre.
    const double pixelsPerUnit = (kHeight / 2.0) / (0.4 * std::sqrt(3.0) * 1.04);
    int left = kWidth;
    int right = -1;
    int top = kHeight;
    int bottom = -1;
    for (int row = 0; row < kHeight; ++row)
        for (int column = 0; column < kWidth - 160; ++column) { // left of the axis triad
            const cv::Vec4b p = image.at<cv::Vec4b>(row, column);
            if (p[0] > p[2] + 20) {
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
    EXPECT_NEAR(bottom - top + 1, pixelsPerUnit, 2.0);
    EXPECT_NEAR((top + bottom) / 2.0, kHeight / 2.0, 1.5);
    EXPECT_NEAR(left, kWidth / 2.0 - pixelsPerUnit / 2.0, 1.5);

    // The fitted camera: pin point at the box centre, scale 0.4 times the
    // diagonal of the model box (widened by 2 % per axis).
    wchar_t expected[512];
    const double ra = 0.4 * std::sqrt(3.0) * 1.04;
    std::swprintf(expected, 512,
                  L"qw=1.000000,qx=0.000000,qy=0.000000,qz=0.000000,ra=%f,cx=0.500000,cy=0.500000,cz=0.500000,"
                  L"dx=0.500000,dy=0.500000,ddp=3.838750,px=0.500000,py=0.500000,pz=0.500000",
                  ra);
    EXPECT_EQ(stateText(), expected);
}

// The automatic rotation steps through queued "RN" events. Each step shows
// the whole model although no idle slice runs between two steps (a slow
// frame leaves its slices to idle events that the next step comes before).
TEST_F(DisplayGlTest, AutomaticRotationShowsTheModelAtEveryStep)
{
    showCube();
    setView("I", false);
    draw("raw", false);
    FakeQueue& queue = FakeQueue::instance();
    queue.clear();
    setView("RR", false);
    for (int step = 0; step < 40; ++step) {
        queue.clear();
        setView("RN", false);
        EXPECT_EQ(queue.posted.back(), "Glyphview:setView:RN");
        if (step % 10 != 9)
            continue;
        const cv::Mat image = capture("turning.png");
        ASSERT_FALSE(image.empty());
        const cv::Vec4b centre = image.at<cv::Vec4b>(kHeight / 2, kWidth / 2);
        // The middle of the view is the model, not the grey background.
        EXPECT_FALSE(centre[0] == centre[1] && centre[1] == centre[2]) << "step " << step << " " << centre;
    }
    setView("RS", false);
    queue.clear();
}

TEST_F(DisplayGlTest, PresetsTurnToFixedOrientations)
{
    showCube();
    struct Case {
        const char* request;
        float qw;
        float qx;
        float qy;
    };
    const float h = std::sqrt(0.5f);
    for (const Case c : {Case{"I", 1, 0, 0}, Case{"IB", h, h, 0}, Case{"IT", h, -h, 0}, Case{"IR", h, 0, h},
                         Case{"IL", h, 0, -h}, Case{"Ib", 0, 0, 1}, Case{"Ix", 1, 0, 0}}) {
        displayState().camera.rotateBy(0.3f, 0, 0, 1);
        setView(c.request, false);
        const Quaternion& q = displayState().camera.rotation;
        EXPECT_NEAR(q.w, c.qw, 1e-6f) << c.request;
        EXPECT_NEAR(q.x, c.qx, 1e-6f) << c.request;
        EXPECT_NEAR(q.y, c.qy, 1e-6f) << c.request;
        EXPECT_NEAR(q.z, 0.0f, 1e-6f) << c.request;
    }
}

TEST_F(DisplayGlTest, WheelZoomsAndControlWheelMovesTheClipPlane)
{
    showCube();
    setView("I", false);
    ViewCamera& camera = displayState().camera;
    const float scale = camera.scale;
    mousebutton("W 120,160,120:", false);
    EXPECT_NEAR(camera.scale, scale * std::exp(-0.192f), 1e-5f);
    mousebutton("W -120,160,120:", false);
    EXPECT_NEAR(camera.scale, scale, 1e-5f);
    mousebutton("W 4,160,120:", false);
    EXPECT_NEAR(camera.scale, scale, 1e-6f);

    camera.clipPlaneNormal[0] = 1.0f;
    camera.clipPlanePoint[0] = 0.0f;
    mousebutton("WC120,160,120:", false);
    EXPECT_NEAR(camera.scale, scale, 1e-6f);
    const float diagonal = std::sqrt(3.0f) * 1.04f;
    EXPECT_NEAR(camera.clipPlanePoint[0], 10.0f * diagonal / 10000.0f, 1e-6f);
    camera.clipPlaneNormal[0] = 0.0f;
}

TEST_F(DisplayGlTest, StateTextFromTheClipboardRestoresTheView)
{
    showCube();
    setView("IR", false);
    const std::wstring saved = stateText();
    setView("I", false);
    clipboardReader() = [&saved](std::wstring& text) {
        text = saved;
        return true;
    };
    choreman("r", false);
    EXPECT_EQ(stateText(), saved);
}

TEST_F(DisplayGlTest, CapturesGoOnlyIntoTheCaptureFolder)
{
    showCube();
    draw("raw", false);
    // A name with a folder is not written without the user's choice (no
    // window plug-in here to ask), nor is a name without the PNG extension.
    const fs::path outside = workFolder() / "sub";
    fs::create_directories(outside);
    for (const std::string& name : {(outside / "x.png").string(), std::string("../escape.png"),
                                   std::string("notes.txt")}) {
        choreman(("c:" + name).c_str(), false);
        EXPECT_FALSE(fs::exists(name)) << name;
    }
    EXPECT_FALSE(fs::exists(workFolder().parent_path() / "escape.png"));
    EXPECT_FALSE(capture("plain.png").empty());
}

TEST_F(DisplayGlTest, HandlersMergeQueuedWork)
{
    showCube();
    FakeQueue& queue = FakeQueue::instance();
    struct Case {
        const char* name;
        int (*handler)(const char*, bool);
        const char* argument;
        bool pending;
        std::vector<std::string> waiting;
        std::vector<std::string> posted;
    };
    const Case cases[] = {
        {"resize with another resize queued", &resize, "300,200", false, {"Glyphview:resize"}, {}},
        {"resize pending", &resize, "300,200", true, {}, {}},
        {"resize", &resize, "300,200", false, {}, {"Glyphview:draw:"}},
        {"resize with a draw queued", &resize, "320,240", false, {"Glyphview:draw"}, {}},
        {"draw while a resize waits", &draw, "", false, {"Glyphview:resize"}, {}},
        {"draw pending", &draw, "", true, {}, {}},
        {"draw", &draw, "", false, {}, {"Glyphview:onidle:"}},
        {"draw pending from a mouse move", &draw, "mousemove", true, {}, {"Glyphview:onidle:"}},
        {"draw with an idle step queued", &draw, "", false, {"Glyphview:onidle"}, {}},
        {"raw draw", &draw, "raw", true, {}, {}},
        {"idle step while a draw waits", &onidle, "", false, {"Glyphview:draw"}, {}},
        {"viewmode", &viewmode, "17185", false, {}, {"Glyphview:draw:"}},
    };
    for (const Case& c : cases) {
        queue.clear(c.waiting);
        c.handler(c.argument, c.pending);
        EXPECT_EQ(queue.posted, c.posted) << c.name;
    }
    EXPECT_EQ(viewSize().width, 320);

    // The progressive frame: idle steps follow a draw until it is finished.
    queue.clear();
    draw("", false);
    int steps = 0;
    while (!queue.posted.empty() && queue.posted.back() == "Glyphview:onidle:" && steps < 100) {
        queue.clear();
        onidle("", false);
        ++steps;
    }
    EXPECT_TRUE(queue.posted.empty());
    EXPECT_GE(steps, 1);
}

TEST_F(DisplayGlTest, MouseMovesAndViewUpdates)
{
    showCube();
    FakeQueue& queue = FakeQueue::instance();
    // A rotation drag: press, two moves (the same point twice), release.
    queue.clear();
    mousebutton("RD160,120", false);
    EXPECT_EQ(queue.posted, std::vector<std::string>{"Glyphview:setView:RS"});
    queue.clear();
    mousemove("170,120:R", false);
    EXPECT_EQ(queue.posted, std::vector<std::string>{"Glyphview:draw:mousemove"});
    queue.clear();
    mousemove("170,120:R", false);
    EXPECT_TRUE(queue.posted.empty());
    draw("raw", false);
    mousebutton("RU170,120:", false);
    EXPECT_GT(std::fabs(displayState().camera.rotation.y), 1e-4f);
    EXPECT_EQ(displayState().camera.tracker.mode, 0);

    // A right double click does nothing.
    const Quaternion before = displayState().camera.rotation;
    queue.clear();
    mousebutton("RW170,120", false);
    EXPECT_EQ(queue.posted, std::vector<std::string>{"Glyphview:setView:RS"});
    EXPECT_EQ(displayState().camera.rotation.w, before.w);

    // Armed view updates reach the event owner at the end of a frame.
    EnablePostViewUpdate(true);
    mousebutton("W 120,160,120:", false);
    queue.clear();
    draw("raw", false);
    EXPECT_EQ(queue.posted, std::vector<std::string>{"#current:#current.viewupdate:"});
    queue.clear();
    draw("raw", false);
    EXPECT_TRUE(queue.posted.empty());
    EnablePostViewUpdate(false);
}

TEST_F(DisplayGlTest, ExtraViewVolumesWidenTheFit)
{
    showCube();
    ViewCamera& camera = displayState().camera;
    const int keepOrientation = 0;
    // The cube's part box is widened by 2 % per axis: [-0.02, 1.02]^3.
    const auto expectFit = [&camera](float minX, float maxX, const char* what) {
        const float e = 1.04f;
        EXPECT_NEAR(camera.pinPoint[0], (minX + maxX) / 2, 1e-5f) << what;
        EXPECT_NEAR(camera.pinPoint[1], 0.5f, 1e-5f) << what;
        EXPECT_NEAR(camera.scale, 0.4f * std::sqrt((maxX - minX) * (maxX - minX) + 2 * e * e), 1e-5f) << what;
    };
    camera.rotateBy(0.3f, 0, 0, 1);
    setExtraViewVolume(L"far", {5.0f, 0.5f, 0.5f, 5.0f, 0.5f, 0.5f}, &keepOrientation);
    expectFit(-0.02f, 5.0f, "point box far along x");
    EXPECT_LT(camera.rotation.w, 0.999f) << "orientation kept with mode 0";

    setExtraViewVolume(L"odd", {9.0f, 9.0f, 9.0f}, &keepOrientation);
    expectFit(-0.02f, 5.0f, "a volume that is not a box is not fitted");

    setExtraViewVolume(L"far", {}, nullptr);
    expectFit(-0.02f, 1.02f, "the name emptied");
    EXPECT_EQ(camera.rotation.w, 1.0f) << "no mode resets the orientation";

    clearExtraViewVolume();
    EXPECT_TRUE(displayState().extraViewVolumes.empty());
}

TEST_F(DisplayGlTest, DisplayOptionGivesThePartsCaptions)
{
    const stagefw::display::StageDisplayOption option("Faces: 12\nVertices: 8", L"before \u00e9");
    ASSERT_TRUE(showModel(workFolder() / "cube.stl", 0x14, &option));
    const BaseDraw* part = displayPartStack().current();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->captionText(), "Faces: 12\nVertices: 8");
    EXPECT_EQ(part->comparisonCaptionText(), "before \xc3\xa9");
    ASSERT_TRUE(showModel(workFolder() / "cube.stl", 0x14));
    EXPECT_EQ(displayPartStack().current()->captionText(), "") << "no option, no caption";
}
