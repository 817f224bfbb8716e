// A stand-in for the display plug-in ("Glyphview") in the window's test
// stage: on every "draw" it clears the 3D view to one colour from the event
// loop's thread, through the window plug-in's drawing functions.
#include <modport/Modport.h>
#include <modport/PluginContract.h>

#include <GL/gl.h>

#include <cstdio>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class DisplayPlugin : public PluginInterface {};

using BeginFunction = int (*)();
using EndFunction = void (*)(bool);

template <typename Function>
Function windowFunction(const char* name)
{
    const LookupFunction lookup = getRegistFunction();
    return lookup != nullptr ? reinterpret_cast<Function>(lookup("Panelhost", name)) : nullptr;
}

} // namespace

STUB_EXPORT PluginInterface* createAndInitialize(EventHandler*)
{
    return new DisplayPlugin();
}

STUB_EXPORT int initgl(const char*, bool)
{
    std::printf("stub:Glyphview.initgl\n");
    return 0;
}

STUB_EXPORT int resize(const char*, bool)
{
    return 0;
}

STUB_EXPORT int draw(const char*, bool)
{
    const auto begin = windowFunction<BeginFunction>("diBeginViewDrawing");
    const auto end = windowFunction<EndFunction>("diEndViewDrawing");
    if (begin == nullptr || end == nullptr || begin() != 0)
        return 0;
    glClearColor(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    end(true);
    std::printf("stub:Glyphview.drawn\n");
    return 0;
}

// What the window tells the display, printed for the test.
STUB_EXPORT int changeRegionType(const char* argument, bool)
{
    std::printf("stub:Glyphview.changeRegionType %s\n", argument);
    std::fflush(stdout);
    return 0;
}

STUB_EXPORT int choreman(const char* argument, bool)
{
    std::printf("stub:Glyphview.choreman %s\n", argument);
    std::fflush(stdout);
    return 0;
}
