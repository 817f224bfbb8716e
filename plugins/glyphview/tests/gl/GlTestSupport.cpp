#include "GlTestSupport.h"

#include "core/DisplayState.h"
#include "core/ViewDrawingScope.h"
#include "scene/SceneDrawing.h"

#include <ioxen/CDAOPolyHedronI.h>

#include <opencv2/imgcodecs.hpp>
// X's macros (None, Bool) come after the other headers.
#include <GL/glx.h>
#include <X11/Xlib.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace glyphviewtest {

namespace {

int post(EventHandler*, const char* target, const char* command, const char* argument)
{
    FakeQueue::instance().posted.push_back(std::string(target) + ":" + command + ":" + argument);
    return 0;
}

bool queued(EventHandler*, const char* target, const char* command)
{
    const std::string key = std::string(target) + ":" + command;
    for (const std::string& w : FakeQueue::instance().waiting)
        if (w == key)
            return true;
    return false;
}

void* lookup(const char* module, const char* function)
{
    if (std::string(module) != "Modhost")
        return nullptr;
    if (std::string(function) == "postAndSignalEvent1")
        return reinterpret_cast<void*>(&post);
    if (std::string(function) == "checkNextEvent")
        return reinterpret_cast<void*>(&queued);
    return nullptr;
}

bool openWindow()
{
    Display* display = XOpenDisplay(nullptr);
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
    const Window window = XCreateWindow(display, root, 0, 0, kWidth, kHeight, 0, visual->depth, InputOutput,
                                        visual->visual, CWColormap | CWEventMask, &set);
    XMapWindow(display, window);
    for (XEvent event;;) {
        XNextEvent(display, &event);
        if (event.type == MapNotify)
            break;
    }
    GLXContext context = glXCreateContext(display, visual, nullptr, True);
    XFree(visual);
    return context != nullptr && glXMakeCurrent(display, window, context);
}

} // namespace

FakeQueue& FakeQueue::instance()
{
    static FakeQueue queue;
    return queue;
}

void FakeQueue::clear(std::vector<std::string> nowWaiting)
{
    posted.clear();
    waiting = std::move(nowWaiting);
}

bool openDisplay()
{
    static const bool opened = [] {
        if (!openWindow())
            return false;
        setExternalContext(true);
        setRegistFunction(&lookup);
        initgl("", false);
        resize((std::to_string(kWidth) + "," + std::to_string(kHeight)).c_str(), false);
        return displayInitialised();
    }();
    return opened;
}

ScratchFolder::ScratchFolder(const std::string& prefix)
    : path_(fs::temp_directory_path() / (prefix + std::to_string(::getpid())))
{
    fs::create_directories(path_);
    fs::current_path(path_);
}

ScratchFolder::~ScratchFolder()
{
    std::error_code ignored;
    fs::current_path(fs::temp_directory_path(), ignored);
    fs::remove_all(path_, ignored);
}

void writeStl(const fs::path& path, const std::vector<Triangle>& triangles)
{
    std::ofstream out(path);
    out.precision(9);
    out << "solid test\n";
    for (const Triangle& t : triangles) {
        out << " facet normal 0 0 0\n  outer loop\n";
        for (const auto& v : t)
            out << "   vertex " << v[0] << ' ' << v[1] << ' ' << v[2] << "\n";
        out << "  endloop\n endfacet\n";
    }
    out << "endsolid test\n";
}

std::vector<Triangle> unitCube()
{
    static const int faces[6][4][3] = {
        {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {{0, 1, 0}, {0, 1, 1}, {1, 1, 1}, {1, 1, 0}},
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 1}, {0, 1, 0}}, {{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}},
    };
    std::vector<Triangle> triangles;
    for (const auto& f : faces)
        for (const auto& o : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
            Triangle t;
            for (int k = 0; k < 3; ++k)
                for (int c = 0; c < 3; ++c)
                    t[static_cast<std::size_t>(k)][static_cast<std::size_t>(c)] = f[o[static_cast<std::size_t>(k)]][c];
            triangles.push_back(t);
        }
    return triangles;
}

bool showModel(const fs::path& path, int flags, const stagefw::display::StageDisplayOption* option)
{
    Ioxen::CDAOPolyHedronI* model = nullptr;
    if (Ioxen::ImportFileDAOPolyHedron(model, path.wstring().c_str(), L"", nullptr, nullptr, nullptr) != 0
        || model == nullptr)
        return false;
    const bool shown = setDisplayDataPolyHedron(model, flags, option);
    Ioxen::DeleteDAOPolyHedron(model);
    return shown;
}

cv::Mat capture(const std::string& name)
{
    fs::remove(name);
    choreman(("c:" + name).c_str(), false);
    if (const char* keep = std::getenv("GLYPHVIEW_CAPTURE_COPY"); keep != nullptr && fs::exists(name))
        fs::copy_file(name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    return cv::imread(name, cv::IMREAD_UNCHANGED);
}

} // namespace glyphviewtest
