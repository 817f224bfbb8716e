// A plug-in of the whole-application test stage that acts as the user would:
// answers the next file dialog, reports the current model and closes the
// window, each on an event of the replay file. It drives the window through
// the window's test hook (TRIVANTA_TEST_HOOK=1).

#include <meshport/Meshport.h>
#include <modport/Modport.h>
#include <modport/PluginContract.h>
#include <panelport/Panelport.h>

#include <facetta/PolyHedronI.h>
#include <ioxen/CDAOPolyHedronI.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

// Loads a command page as its ribbon button does (argument: the button id)
// and holds the loop while the page loads, so that its ".uiloaded" is
// handled before the next replayed line.
AUTOUSER_EXPORT int openPage(const char* argument, bool)
{
    std::printf("AUTOUSER open %s: %s\n", argument, hook(std::string("command:") + argument).c_str());
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    return 0;
}

// Holds the loop for the milliseconds given: a run started by the line
// before posts its start and end meanwhile, which then come before the next
// replayed line.
AUTOUSER_EXPORT int holdLoop(const char* argument, bool)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argument)));
    return 0;
}

// "page|control|value": sets a page control as the user would.
AUTOUSER_EXPORT int setControl(const char* argument, bool)
{
    const std::string text = argument;
    const std::size_t a = text.find('|');
    const std::size_t b = a == std::string::npos ? a : text.find('|', a + 1);
    if (b == std::string::npos)
        return -1;
    setControlStringValue(text.substr(0, a), text.substr(a + 1, b - a - 1), text.substr(b + 1));
    return 0;
}

// "page|c1,c2,...": prints "AUTOUSER control <c>=<value>" for each control.
AUTOUSER_EXPORT int printControls(const char* argument, bool)
{
    const std::string text = argument;
    const std::size_t a = text.find('|');
    if (a == std::string::npos)
        return -1;
    const std::string page = text.substr(0, a);
    std::string rest = text.substr(a + 1) + ",";
    for (std::size_t at = rest.find(','); at != std::string::npos; at = rest.find(',')) {
        const std::string control = rest.substr(0, at);
        rest.erase(0, at + 1);
        std::printf("AUTOUSER control %s=%s\n", control.c_str(), getControlStringValue(page, control).c_str());
    }
    std::fflush(stdout);
    return 0;
}

// Prints the window's message line and undo/redo state.
AUTOUSER_EXPORT int printState(const char* argument, bool)
{
    const std::string state = hook("state") + "\n";
    std::size_t start = 0;
    for (std::size_t end = state.find('\n'); end != std::string::npos; end = state.find('\n', start)) {
        const std::string line = state.substr(start, end - start);
        if (line.rfind("message=", 0) == 0 || line.rfind("undoRedo=", 0) == 0)
            std::printf("AUTOUSER state %s %s\n", argument, line.c_str());
        start = end + 1;
    }
    std::fflush(stdout);
    return 0;
}
