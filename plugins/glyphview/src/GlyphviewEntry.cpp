// The display plug-in's entry and its window event handlers. Every handler
// runs on the event-loop thread, inside the window plug-in's drawing binding
// of the view's OpenGL context, and never lets an exception out.
#include "core/DisplayState.h"
#include "core/Exports.h"
#include "core/ViewDrawingScope.h"
#include "scene/SceneDrawing.h"
#include "shapes/PreviewParts.h"
#include "view/StandardViewController.h"

#include <modport/PluginContract.h>

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

namespace {

class GlyphviewPlugin : public PluginInterface {};

// A size that arrived while the view could not be drawn; applied once it can.
int pendingSize[2] = {-1, -1};

// Runs body inside the view's binding, catching everything; the display is
// initialised first when a new context has come ("initgl").
template <class Body>
int handle(const char* name, Body&& body)
{
    try {
        ViewDrawingScope scope;
        if (!scope.ready())
            return 0;
        if (!displayInitialised() && initDisplay() != 0)
            return 0;
        if (pendingSize[0] >= 0) {
            resizeView(pendingSize[0], pendingSize[1]);
            pendingSize[0] = pendingSize[1] = -1;
        }
        body();
    } catch (...) {
        reportUnexpectedError(name);
    }
    return 0;
}

int readNumber(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

bool contains(const char* text, char letter)
{
    return std::strchr(text, letter) != nullptr;
}

} // namespace

GLYPHVIEW_EXPORT PluginInterface* createAndInitialize(EventHandler* handler)
{
    eventHandler() = handler;
    return new (std::nothrow) GlyphviewPlugin();
}

GLYPHVIEW_EXPORT int resize(const char* argument, bool pending)
{
    if (pending || isEventQueued("Glyphview", "resize"))
        return 0;
    int width = 0;
    int height = 0;
    std::sscanf(argument, "%d,%d", &width, &height);
    pendingSize[0] = width;
    pendingSize[1] = height;
    return handle("resize", [] {
        markViewUpdate();
        if (!isEventQueued("Glyphview", "draw"))
            postEvent("Glyphview", "draw", "");
    });
}

GLYPHVIEW_EXPORT int draw(const char* argument, bool pending)
{
    if (isEventQueued("Glyphview", "resize"))
        return 0;
    const std::string text = argument != nullptr ? argument : "";
    if (text != "raw" && pending && text != "mousemove")
        return 0;
    return handle("draw", [&text] {
        if (text == "raw") {
            if (drawScene())
                while (drawProgressiveStep(0)) {
                }
            return;
        }
        if (drawScene() && !isEventQueued("Glyphview", "onidle"))
            postEvent("Glyphview", "onidle", "");
    });
}

GLYPHVIEW_EXPORT int onidle(const char*, bool pending)
{
    if (pending || isEventQueued("Glyphview", "draw"))
        return 0;
    return handle("onidle", [] {
        if (runIdleStep())
            postEvent("Glyphview", "onidle", "");
    });
}

GLYPHVIEW_EXPORT int updatePreview(const char*, bool pending)
{
    if (pending || isEventQueued("Glyphview", "resize") || isEventQueued("Glyphview", "draw")
        || isEventQueued("Glyphview", "onidle"))
        return 0;
    return handle("updatePreview", [] { drawPreviewParts(); });
}

GLYPHVIEW_EXPORT int mousemove(const char* argument, bool)
{
    return handle("mousemove", [argument] {
        int x = 0;
        int y = 0;
        std::sscanf(argument, "%d,%d:", &x, &y);
        const bool shift = contains(argument, 'S');
        const bool control = contains(argument, 'C');
        if (StandardViewController::onMouseMove(x, y, shift, control) && !isEventQueued("Glyphview", "draw"))
            postEvent("Glyphview", "draw", "mousemove");
    });
}

GLYPHVIEW_EXPORT int mousebutton(const char* argument, bool)
{
    return handle("mousebutton", [argument] {
        const std::size_t length = std::strlen(argument);
        if (length < 2)
            return;
        char button = argument[0];
        int action = static_cast<unsigned char>(argument[1]);
        int x = 0;
        int y = 0;
        bool shift = false;
        bool control = false;
        if (button == 'W') {
            const char modifier = argument[1];
            control = modifier == 'C' || modifier == 'W';
            shift = modifier == 'S' || modifier == 'W';
            if (modifier == 'C' || modifier == 'W')
                button = 'w';
            int delta = 0;
            std::sscanf(argument + 2, "%d,%d,%d:", &delta, &x, &y);
            action = delta;
        } else {
            std::sscanf(argument + 2, "%d,%d", &x, &y);
            shift = contains(argument + 2, 'S');
            control = contains(argument + 2, 'C');
        }
        if (StandardViewController::onMouseButton(button, action, x, y, shift, control))
            postEvent("Glyphview", "draw", "");
    });
}

GLYPHVIEW_EXPORT int viewmode(const char* argument, bool)
{
    return handle("viewmode", [argument] {
        applyViewmode(readNumber(argument));
        postEvent("Glyphview", "draw", "");
        markViewUpdate();
    });
}

GLYPHVIEW_EXPORT int initgl(const char*, bool)
{
    try {
        // A new view window: the GL objects of the earlier context go, and
        // the display is set up again in the context now bound.
        ViewDrawingScope scope;
        releaseDisplayGl();
        if (!scope.ready())
            return 0; // set up at the first event that finds the view drawable
        if (initDisplay() == 0) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glFinish();
        }
    } catch (...) {
        reportUnexpectedError("init");
    }
    return 0;
}
