#include "GlyphviewScene.h"

#include "QuietOutput.h"
#include "SyntheticMesh.h"

#include "camera/ViewCamera.h"
#include "core/DisplayState.h"
#include "core/ViewDrawingScope.h"
#include "model/DisplayPartStack.h"
#include "model/FrameDrawingChoices.h"
#include "scene/SceneDrawing.h"

#include <facetta/PolyHedronFactory.h>
#include <facetta/PolyHedronI.h>
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <modport/Modport.h>

// X's macros (None, Bool) come last.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

extern "C" {
int initgl(const char*, bool);
int resize(const char*, bool);
int draw(const char*, bool);
int onidle(const char*, bool);
}

namespace displaybench {
namespace {

// What the display posts to itself, handed back first in, first out. Events
// for other targets (owner notifications) have no receiver here.
class EventPump {
public:
    static EventPump& instance()
    {
        static EventPump pump;
        return pump;
    }

    static int post(EventHandler*, const char* target, const char* command, const char* argument)
    {
        if (std::string(target) == "Glyphview")
            instance().events_.emplace_back(command, argument);
        return 0;
    }
    static bool queued(EventHandler*, const char* target, const char* command)
    {
        if (std::string(target) != "Glyphview")
            return false;
        for (const auto& event : instance().events_)
            if (event.first == command)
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

    void clear() { events_.clear(); }

    // Runs the queued events until none is left. The first "draw" handled
    // is reported through afterFirstDraw; returns the number of "onidle"
    // events run.
    template <class AfterFirstDraw>
    int run(AfterFirstDraw&& afterFirstDraw)
    {
        int idleSteps = 0;
        bool drawn = false;
        while (!events_.empty()) {
            const auto [command, argument] = std::move(events_.front());
            events_.pop_front();
            // The core tells a handler whether the same event waits again.
            const bool pending = queued(nullptr, "Glyphview", command.c_str());
            if (command == "draw") {
                draw(argument.c_str(), pending);
                if (!drawn) {
                    drawn = true;
                    afterFirstDraw();
                }
            } else if (command == "onidle") {
                onidle(argument.c_str(), pending);
                ++idleSteps;
            } else if (command == "resize") {
                resize(argument.c_str(), pending);
            }
        }
        return idleSteps;
    }

private:
    std::deque<std::pair<std::string, std::string>> events_;
};

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

float radians(double degrees)
{
    return static_cast<float>(degrees * std::numbers::pi / 180.0);
}

} // namespace

struct GlyphviewScene::Window {
    Display* display = nullptr;
    ::Window window = 0;
    GLXContext context = nullptr;

    ~Window()
    {
        if (display == nullptr)
            return;
        if (context != nullptr) {
            glXMakeCurrent(display, 0, nullptr);
            glXDestroyContext(display, context);
        }
        if (window != 0)
            XDestroyWindow(display, window);
        XCloseDisplay(display);
    }
};

struct GlyphviewScene::Model {
    Ioxen::CDAOPolyHedronI* model = nullptr;
    std::size_t triangles = 0;

    ~Model() { Ioxen::DeleteDAOPolyHedron(model); }
};

GlyphviewScene::GlyphviewScene() : window_(std::make_unique<Window>()), model_(std::make_unique<Model>()) {}

GlyphviewScene::~GlyphviewScene()
{
    if (window_->context != nullptr) {
        makeCurrent();
        QuietOutput quiet;
        displayPartStack().reset(1, 3);
    }
}

bool GlyphviewScene::open(int x, int y, int width, int height)
{
    Window& w = *window_;
    w.display = XOpenDisplay(nullptr);
    if (w.display == nullptr) {
        error_ = "no X display (run under xvfb-run)";
        return false;
    }
    // The pixel format the window plug-in asks for: RGBA, double-buffered,
    // 24-bit depth.
    int attributes[] = {GLX_RGBA,     GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 24, GLX_RED_SIZE,   8, GLX_GREEN_SIZE,
                        8,            GLX_BLUE_SIZE,    8,              GLX_ALPHA_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(w.display, DefaultScreen(w.display), attributes);
    if (visual == nullptr) {
        error_ = "no double-buffered RGBA visual with a 24-bit depth buffer";
        return false;
    }
    const ::Window root = RootWindow(w.display, visual->screen);
    XSetWindowAttributes set{};
    set.colormap = XCreateColormap(w.display, root, visual->visual, AllocNone);
    set.event_mask = StructureNotifyMask | ExposureMask;
    w.window = XCreateWindow(w.display, root, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                             visual->depth, InputOutput, visual->visual, CWColormap | CWEventMask, &set);
    XMapWindow(w.display, w.window);
    for (XEvent event;;) {
        XNextEvent(w.display, &event);
        if (event.type == MapNotify)
            break;
    }
    w.context = glXCreateContext(w.display, visual, nullptr, True);
    XFree(visual);
    if (w.context == nullptr || !glXMakeCurrent(w.display, w.window, w.context)) {
        error_ = "no GLX context";
        return false;
    }

    setExternalContext(true);
    setRegistFunction(&EventPump::lookup);
    QuietOutput quiet;
    initgl("", false);
    const std::string size = std::to_string(width) + "," + std::to_string(height);
    resize(size.c_str(), false);
    EventPump::instance().run([] {});
    if (!displayInitialised()) {
        error_ = "the display did not initialise (buffer-object entry points missing?)";
        return false;
    }
    return true;
}

std::string GlyphviewScene::renderer() const
{
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return text != nullptr ? text : "";
}

void GlyphviewScene::makeCurrent()
{
    glXMakeCurrent(window_->display, window_->window, window_->context);
}

void GlyphviewScene::setMesh(const bench::SyntheticMesh& mesh)
{
    clearMesh();
    std::vector<Facetta::PolyHedronI::Point3> points;
    points.reserve(mesh.points.size());
    for (const auto& p : mesh.points)
        points.emplace_back(p[0], p[1], p[2]);
    std::vector<Facetta::PolygonFaceS> faces;
    faces.reserve(mesh.triangles.size());
    for (const auto& t : mesh.triangles)
        faces.emplace_back(t[0], t[1], t[2]);
    std::unique_ptr<Facetta::PolyHedronI> built(Facetta::PolyHedronFactory::createPolyHedron(points, faces));
    model_->model = Ioxen::CreateDAOPolyHedron(std::move(built));
    model_->triangles = model_->model != nullptr ? mesh.triangles.size() : 0;
}

void GlyphviewScene::clearMesh()
{
    Ioxen::DeleteDAOPolyHedron(model_->model);
    model_->triangles = 0;
}

std::size_t GlyphviewScene::triangleCount() const
{
    return model_->triangles;
}

void GlyphviewScene::releaseParts()
{
    makeCurrent();
    QuietOutput quiet;
    displayPartStack().reset(1, 3);
    EventPump::instance().clear();
    draw("raw", false);
    glFinish();
}

double GlyphviewScene::showModel(double* firstImage)
{
    makeCurrent();
    EventPump& pump = EventPump::instance();
    pump.clear();
    QuietOutput quiet;
    const auto start = std::chrono::steady_clock::now();
    // 0x4 commit + 0x10 new model: what the application passes for a model
    // it has just read.
    // No captions (an empty option): the display's own export, defined in
    // this program, is the one called.
    setDisplayDataPolyHedron(model_->model, 0x14, {});
    pump.run([&] {
        glFinish();
        if (firstImage != nullptr)
            *firstImage = secondsSince(start);
    });
    glFinish();
    return secondsSince(start);
}

double GlyphviewScene::rotateAndDraw(double degrees, int* steps)
{
    makeCurrent();
    EventPump& pump = EventPump::instance();
    pump.clear();
    QuietOutput quiet;
    const auto start = std::chrono::steady_clock::now();
    displayState().camera.rotateBy(radians(degrees), 0.0f, 1.0f, 0.0f);
    EventPump::post(nullptr, "Glyphview", "draw", "mousemove");
    const int idle = pump.run([] {});
    glFinish();
    const double seconds = secondsSince(start);
    if (steps != nullptr)
        *steps = idle;
    return seconds;
}

double GlyphviewScene::rotateFirstPass(double degrees)
{
    makeCurrent();
    EventPump& pump = EventPump::instance();
    pump.clear();
    QuietOutput quiet;
    const auto start = std::chrono::steady_clock::now();
    displayState().camera.rotateBy(radians(degrees), 0.0f, 1.0f, 0.0f);
    draw("mousemove", false);
    glFinish();
    const double seconds = secondsSince(start);
    // The next mouse move would supersede the idle steps it asked for.
    pump.clear();
    return seconds;
}

void GlyphviewScene::setPlainFrames(bool plain)
{
    FrameDrawingChoices& choices = frameDrawingChoices();
    choices.batchedOcclusion = choices.indexedFaces = choices.triadsOncePerFrame = !plain;
}

double GlyphviewScene::coveredFraction()
{
    makeCurrent();
    // The background is drawn without depth writes: the depth buffer of the
    // back buffer, which keeps the clean 3D image, shows the model alone.
    const int width = viewSize().width;
    const int height = viewSize().height;
    std::vector<float> depth(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    std::size_t covered = 0;
    for (const float d : depth)
        covered += d < 1.0f ? 1 : 0;
    return depth.empty() ? 0.0 : static_cast<double>(covered) / static_cast<double>(depth.size());
}

} // namespace displaybench
