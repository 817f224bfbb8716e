// A stand-in for the application plug-in ("Meshbench") in the display's
// window test: it hands the display a mesh read from an STL file, asks for
// the initial view and a capture of it, reports the view size and closes
// the window. Every step is an event of the loop.
#include <glyphport/Glyphport.h>
#include <ioxen/CDAOPolyHedronI.h>
#include <modport/Modport.h>
#include <modport/PluginContract.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

EventHandler* theHandler = nullptr;
int waits = 0;

class DriverPlugin : public PluginInterface {};

using HookFunction = int (*)(const char*, std::string*);

std::string hook(const std::string& request)
{
    const LookupFunction lookup = getRegistFunction();
    const auto function =
        lookup != nullptr ? reinterpret_cast<HookFunction>(lookup("Panelhost", "panelhostTestHook")) : nullptr;
    std::string answer;
    if (function == nullptr || function(request.c_str(), &answer) != 0)
        return "hook unavailable";
    return answer;
}

void post(const char* target, const char* command, const char* argument)
{
    postAndSignalEvent1(theHandler, target, command, argument);
}

} // namespace

STUB_EXPORT PluginInterface* createAndInitialize(EventHandler* handler)
{
    theHandler = handler;
    return new DriverPlugin();
}

STUB_EXPORT int startScenario(const char*, bool)
{
    const char* path = std::getenv("GLYPHVIEW_STL");
    std::wstring widePath;
    for (const char* c = path != nullptr ? path : ""; *c != '\0'; ++c)
        widePath.push_back(static_cast<unsigned char>(*c));
    Ioxen::CDAOPolyHedronI* model = nullptr;
    const int status = Ioxen::ImportFileDAOPolyHedron(model, widePath.c_str(), L"", nullptr, nullptr, nullptr);
    std::printf("IMPORT %d\n", status);
    if (model != nullptr) {
        std::printf("SHOWN %d\n", setDisplayDataPolyHedron(model, 0x10, nullptr) ? 1 : 0);
        Ioxen::DeleteDAOPolyHedron(model);
    }
    std::fflush(stdout);
    post("Glyphview", "setView", "I");
    post("Meshbench", "waitForView", "");
    return 0;
}

// The view draws once the window has shown it and told the display its size.
STUB_EXPORT int waitForView(const char*, bool)
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    getViewport(&x, &y, &width, &height);
    if ((width <= 0 || height <= 0) && ++waits < 500) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        post("Meshbench", "waitForView", "");
        return 0;
    }
    std::printf("VIEWPORT %d %d\n", width, height);
    std::fflush(stdout);
    post("Glyphview", "setView", "I");
    post("Glyphview", "draw", "raw");
    post("Glyphview", "%choreman", "c:view.png");
    // A name with a folder goes to the save dialog: the user picks a file.
    std::thread([] {
        for (int i = 0; i < 500 && hook("dialogOpen") != "1"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const char* chosen = std::getenv("GLYPHVIEW_CHOSEN");
        hook(std::string("answerDialog:") + (chosen != nullptr ? chosen : "cancel"));
    }).detach();
    post("Glyphview", "%choreman", "c:../outside.png");
    post("Meshbench", "finish", "");
    return 0;
}

STUB_EXPORT int finish(const char*, bool)
{
    std::printf("MODE %d\n", getViewmode());
    std::printf("DONE\n");
    std::fflush(stdout);
    hook("close");
    return 0;
}
