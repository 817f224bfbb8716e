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
#include <vector>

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

EventHandler* handler = nullptr;

// The replay reads its next line only while no event waits: pausing it lets
// a thread of ours wait for the window (as the user would) before it goes on.
void pauseReplay()
{
    postAndSignalEvent1(handler, "EventHandler", "EventHandler", "play_sleep");
}

void resumeReplay()
{
    postAndSignalEvent1(handler, "EventHandler", "EventHandler", "play_getup");
}

// Polls until the test holds, for up to 30 seconds; false on time-out.
template <typename Test>
bool waitFor(Test test)
{
    for (int i = 0; i < 1500; ++i) {
        if (test())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

// Threads that watch the window; joined before it closes.
std::vector<std::thread>& helpers()
{
    static std::vector<std::thread> threads;
    return threads;
}

bool messageShows(const std::string& text)
{
    return hook("messageLine").find(text) != std::string::npos;
}

std::vector<std::string> fields(const std::string& text, char separator)
{
    std::vector<std::string> out(1);
    for (const char c : text) {
        if (c == separator)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

} // namespace

AUTOUSER_EXPORT PluginInterface* createAndInitialize(EventHandler* eventHandler)
{
    handler = eventHandler;
    return new PluginInterface();
}

// "ribbon id,event": presses the ribbon button and returns once the page has
// loaded and posted its event (for example "HoleFiller.uiloaded"), so that
// the command has set itself up before the replay reads its next line. (The
// replay's own pause does not hold here: the window ends it whenever it
// stops being busy.)
AUTOUSER_EXPORT int openPage(const char* argument, bool)
{
    const std::vector<std::string> f = fields(argument, ',');
    if (f.size() < 2)
        return -1;
    std::printf("AUTOUSER open %s: %s\n", f[0].c_str(), hook("command:" + f[0]).c_str());
    const bool loaded = waitFor([&] { return checkNextEvent(handler, "Meshbench", f[1].c_str()); });
    std::printf("AUTOUSER loaded %s: %s\n", f[1].c_str(), loaded ? "yes" : "timeout");
    std::fflush(stdout);
    return loaded ? 0 : -1;
}

// "page,control": prints the control's value.
AUTOUSER_EXPORT int showControl(const char* argument, bool)
{
    const std::vector<std::string> f = fields(argument, ',');
    if (f.size() < 2)
        return -1;
    std::printf("AUTOUSER control %s=%s\n", f[1].c_str(), getControlStringValue(f[0], f[1]).c_str());
    std::fflush(stdout);
    return 0;
}

// "page,control,value".
AUTOUSER_EXPORT int setControl(const char* argument, bool)
{
    const std::vector<std::string> f = fields(argument, ',');
    if (f.size() < 3)
        return -1;
    return setControlStringValue(f[0], f[1], f[2]);
}

// Goes on once the message line shows one of the texts (separated by "|").
AUTOUSER_EXPORT int waitMessage(const char* argument, bool)
{
    const std::vector<std::string> texts = fields(argument, '|');
    pauseReplay();
    helpers().emplace_back([texts] {
        const bool seen = waitFor([&] {
            const std::string line = hook("messageLine");
            for (const std::string& text : texts)
                if (line.find(text) != std::string::npos)
                    return true;
            return false;
        });
        std::printf("AUTOUSER message %s: %s\n", seen ? "seen" : "timeout", hook("messageLine").c_str());
        std::fflush(stdout);
        resumeReplay();
    });
    return 0;
}

// Presses the stop button as soon as the message line shows the text (the
// start of a run). Returns at once; closeWindow waits for it.
AUTOUSER_EXPORT int armStop(const char* argument, bool)
{
    const std::string text = argument;
    helpers().emplace_back([text] {
        const bool started = waitFor([&] { return messageShows(text); });
        std::printf("AUTOUSER stop %s: %s\n", started ? "pressed" : "late", started ? hook("stop").c_str() : "");
        std::fflush(stdout);
    });
    return 0;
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
    for (std::thread& helper : helpers())
        if (helper.joinable())
            helper.join();
    helpers().clear();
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

// Holds the loop for the milliseconds given: a run started by the line
// before posts its start and end meanwhile, which then come before the next
// replayed line.
AUTOUSER_EXPORT int holdLoop(const char* argument, bool)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argument)));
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
