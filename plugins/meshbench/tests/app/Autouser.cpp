// A plug-in of the whole-application test stage that acts as the user would:
// answers the next file dialog, reports the current model and closes the
// window, each on an event of the replay file. It drives the window through
// the window's test hook (TRIVANTA_TEST_HOOK=1).

#include <meshport/Meshport.h>
#include <modport/Modport.h>
#include <modport/PluginContract.h>

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#define AUTOUSER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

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

} // namespace

AUTOUSER_EXPORT PluginInterface* createAndInitialize(EventHandler*)
{
    return new PluginInterface();
}

// Waits (on a thread of its own, as the user would) for the next file
// dialog and answers it with the path.
AUTOUSER_EXPORT int answerNextDialog(const char* argument, bool)
{
    const std::string path = argument;
    std::thread([path] {
        for (int i = 0; i < 3000 && hook("dialogOpen") != "1"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::printf("AUTOUSER answer %s: %s\n", path.c_str(), hook("answerDialog:" + path).c_str());
        std::fflush(stdout);
    }).detach();
    return 0;
}

AUTOUSER_EXPORT int report(const char*, bool)
{
    Ioxen::CDAOPolyHedronI* model = getPolygonObject();
    const int faces = model != nullptr && model->GetPolyHedron() != nullptr ? model->GetPolyHedron()->getNumberOfFaces()
                                                                            : -1;
    std::printf("AUTOUSER faces=%d\n", faces);
    std::fflush(stdout);
    return 0;
}

AUTOUSER_EXPORT int closeWindow(const char*, bool)
{
    std::printf("AUTOUSER close: %s\n", hook("close").c_str());
    std::fflush(stdout);
    return 0;
}

// Saves a picture of the window to the path (for looking at a run).
AUTOUSER_EXPORT int grabWindow(const char* argument, bool)
{
    std::printf("AUTOUSER grab: %s\n", hook(std::string("grab:") + argument).c_str());
    std::fflush(stdout);
    return 0;
}

// Asks the window's test hook and prints the answer between markers, for the
// test to read ("AUTOUSER ask <request>" ... "AUTOUSER end").
AUTOUSER_EXPORT int ask(const char* argument, bool)
{
    const std::string request = argument != nullptr ? argument : "";
    std::printf("AUTOUSER ask %s\n%s\nAUTOUSER end\n", request.c_str(), hook(request).c_str());
    std::fflush(stdout);
    return 0;
}
