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

#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>
#include <algorithm>

extern char** environ;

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

// Closes the window, after the milliseconds of the argument when one is given
// (on a thread of its own: the events meanwhile go on).
AUTOUSER_EXPORT int closeWindow(const char* argument, bool)
{
    for (std::thread& helper : helpers())
        if (helper.joinable())
            helper.join();
    helpers().clear();
    const int ms = argument != nullptr ? std::atoi(argument) : 0;
    if (ms <= 0) {
        std::printf("AUTOUSER close: %s\n", hook("close").c_str());
        std::fflush(stdout);
        return 0;
    }
    std::thread([ms] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms > 20000 ? 20000 : ms));
        std::printf("AUTOUSER close: %s\n", hook("close").c_str());
        std::fflush(stdout);
    }).detach();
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

// Types keys into the window as a person would, through the X server
// (xdotool's key names separated by blanks, e.g. "ctrl+o" or "Up Right").
AUTOUSER_EXPORT int pressKeys(const char* argument, bool)
{
    const std::string keys = argument != nullptr ? argument : "";
    std::vector<std::string> words{"/usr/bin/xdotool", "key", "--delay", "80"};
    std::size_t at = 0;
    while (at < keys.size()) {
        const std::size_t end = std::min(keys.find(' ', at), keys.size());
        if (end > at)
            words.push_back(keys.substr(at, end - at));
        at = end + 1;
    }
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0)
        ::waitpid(child, &status, 0);
    std::printf("AUTOUSER keys %s: %d\n", keys.c_str(), status);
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

// Waits the milliseconds (at most ten seconds) while the window goes on
// drawing: pages and the view settle before a picture is taken.
AUTOUSER_EXPORT int waitFor(const char* argument, bool)
{
    const int ms = argument != nullptr ? std::atoi(argument) : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms < 0 ? 0 : ms > 10000 ? 10000 : ms));
    return 0;
}

// Moves the pointer to window coordinates and clicks, as a person would
// ("X,Y"; the window's top left corner is 0,0).
AUTOUSER_EXPORT int clickAt(const char* argument, bool)
{
    const std::string at = argument != nullptr ? argument : "";
    const std::string origin = hook("origin");
    const auto comma = at.find(',');
    const auto originComma = origin.find(',');
    if (comma == std::string::npos || originComma == std::string::npos) {
        std::printf("AUTOUSER click %s: no place\n", at.c_str());
        std::fflush(stdout);
        return 0;
    }
    const int x = std::atoi(at.c_str()) + std::atoi(origin.c_str());
    const int y = std::atoi(at.c_str() + comma + 1) + std::atoi(origin.c_str() + originComma + 1);
    std::string program = "/usr/bin/xdotool";
    std::string move = "mousemove";
    std::string xs = std::to_string(x);
    std::string ys = std::to_string(y);
    std::string click = "click";
    std::string button = "1";
    char* argv[] = {program.data(), move.data(), xs.data(), ys.data(), click.data(), button.data(), nullptr};
    pid_t child = 0;
    int status = -1;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ) == 0)
        ::waitpid(child, &status, 0);
    std::printf("AUTOUSER click %s: %d\n", at.c_str(), status);
    std::fflush(stdout);
    return 0;
}

// "MS PATH": saves a picture of the window after the milliseconds, on a
// thread of its own, so that the events meanwhile go on (an animation runs).
AUTOUSER_EXPORT int grabLater(const char* argument, bool)
{
    const std::string text = argument != nullptr ? argument : "";
    const auto blank = text.find(' ');
    if (blank == std::string::npos)
        return 0;
    const int ms = std::atoi(text.c_str());
    const std::string path = text.substr(blank + 1);
    std::thread([ms, path] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms < 0 ? 0 : ms > 10000 ? 10000 : ms));
        const std::string answer = hook("grab:" + path);
        std::printf("AUTOUSER grab later %s: %s\n", path.c_str(), answer.c_str());
        std::fflush(stdout);
    }).detach();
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
