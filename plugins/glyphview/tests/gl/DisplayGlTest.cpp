// The display drawn into a real window under a virtual X screen: the window
// events, the camera through the view presets and the mouse, and view
// captures read back with OpenCV.
#include "core/DisplayState.h"
#include "core/ViewDrawingScope.h"
#include "model/DisplayPartStack.h"
#include "presets/ViewPresets.h"
#include "scene/SceneDrawing.h"

#include <ioxen/CDAOPolyHedronI.h>
#include <modport/Modport.h>

#include <gtest/gtest.h>
#include <opencv2/imgcodecs.hpp>
// X's macros (None, Bool) come after the test library's headers.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
int initgl(const char*, bool);
int resize(const char*, bool);
int draw(const char*, bool);
int mousebutton(const char*, bool);
int setView(const char*, bool);
int choreman(const char*, bool);
int viewmode(const char*, bool);
int mousemove(const char*, bool);
int onidle(const char*, bool);
void EnablePostViewUpdate(bool);
bool setDisplayDataPolyHedron(Ioxen::CDAOPolyHedronI* model, int flags, const std::wstring& name);
}

namespace fs = std::filesystem;

namespace {

// A stand-in for the plug-in core's queue: what the display posts, and what
// the test says is waiting.
struct FakeQueue {
    std::vector<std::string> posted;
    std::vector<std::string> waiting; // "target:command"

    static int post(EventHandler*, const char* target, const char* command, const char* argument)
    {
        instance().posted.push_back(std::string(target) + ":" + command + ":" + argument);
        return 0;
    }
    static bool queued(EventHandler*, const char* target, const char* command)
    {
        const std::string key = std::string(target) + ":" + command;
        for (const std::string& w : instance().waiting)
            if (w == key)
                return true;
        return false;
    }
    static void* lookup(const char* module, const char* function)
    {
        if (std::string(module) != "Modhost")
            return nullptr;
        if (std::string(function) == "postAndSignalEvent1")
            return reinterpret_cast<void*>(&post);
        if (std::string(function) == "checkNextEvent")
            return reinterpret_cast<void*>(&queued);
        return nullptr;
    }
    static FakeQueue& instance()
    {
        static FakeQueue queue;
        return queue;
    }
    void clear(std::vector<std::string> nowWaiting = {})
    {
        posted.clear();
        waiting = std::move(nowWaiting);
    }
};

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// The window and context of the whole program.
struct GlWindow {
    Display* display = nullptr;
    Window window = 0;
    GLXContext context = nullptr;

    bool open()
    {
        display = XOpenDisplay(nullptr);
        if (display == nullptr)
            return false;
        int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                            GLX_BLUE_SIZE, 8, GLX_ALPHA_SIZE, 8, None};
        XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
        if (visual == nullptr)
            return false;
        const Window root = RootWindow(display, visual->screen);
        XSetWindowAttributes set{};
        set.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
        set.event_mask = StructureNotifyMask | ExposureMask;
        window = XCreateWindow(display, root, 0, 0, kWidth, kHeight, 0, visual->depth, InputOutput, visual->visual,
                               CWColormap | CWEventMask, &set);
        XMapWindow(display, window);
        for (XEvent event;;) {
            XNextEvent(display, &event);
            if (event.type == MapNotify)
                break;
        }
        context = glXCreateContext(display, visual, nullptr, True);
        XFree(visual);
        return context != nullptr && glXMakeCurrent(display, window, context);
    }
};

GlWindow& glWindow()
{
    static GlWindow window;
    return window;
}

void writeCubeStl(const fs::path& path)
{
    // The unit cube [0, 1]^3, outward normals.
    static const int faces[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    };
    std::ofstream out(path);
    out << "solid cube\n";
    for (const auto& f : faces) {
        const int order[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (const auto& o : order) {
            out << " facet normal 0 0 0\n  outer loop\n";
            for (int k : o)
                out << "   vertex " << f[k][0] << ' ' << f[k][1] << ' ' << f[k][2] << "\n";
            out << "  endloop\n endfacet\n";
        }
    }
    out << "endsolid cube\n";
}

class DisplayGlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(glWindow().open()) << "no X display or GLX context";
        setExternalContext(true);
        setRegistFunction(&FakeQueue::lookup);
        initgl("", false);
        resize("320,240", false);
        ASSERT_TRUE(displayInitialised());
        workFolder() = fs::temp_directory_path() / ("glyphview-gl-" + std::to_string(::getpid()));
        fs::create_directories(workFolder());
        fs::current_path(workFolder());
        writeCubeStl(workFolder() / "cube.stl");
    }

    static void TearDownTestSuite()
    {
        displayPartStack().reset(1, 3);
        std::error_code ignored;
        fs::current_path(fs::temp_directory_path());
        fs::remove_all(workFolder(), ignored);
    }

    static fs::path& workFolder()
    {
        static fs::path folder;
        return folder;
    }

    static void showCube()
    {
        Ioxen::CDAOPolyHedronI* model = nullptr;
        ASSERT_EQ(Ioxen::ImportFileDAOPolyHedron(model, (workFolder() / "cube.stl").wstring().c_str(), L"", nullptr,
                                                 nullptr, nullptr),
                  0);
        ASSERT_TRUE(setDisplayDataPolyHedron(model, 0x10, L"cube"));
        Ioxen::DeleteDAOPolyHedron(model);
    }

    // "c:" capture read back by OpenCV (BGRA).
    static cv::Mat capture(const std::string& name)
    {
        fs::remove(name);
        choreman(("c:" + name).c_str(), false);
        // For a look at the pictures: GLYPHVIEW_CAPTURE_COPY names a folder.
        if (const char* keep = std::getenv("GLYPHVIEW_CAPTURE_COPY"); keep != nullptr && fs::exists(name))
            fs::copy_file(name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
        return cv::imread(name, cv::IMREAD_UNCHANGED);
    }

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
