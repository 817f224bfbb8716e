// A plug-in of the whole-application test stage that acts as the user would:
// answers the next file dialog, reports the current model and closes the
// window, each on an event of the replay file. It drives the window through
// the window's test hook (TRIVANTA_TEST_HOOK=1).

#include <meshport/Meshport.h>
#include <modport/Modport.h>
#include <modport/PluginContract.h>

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

// Closes the window, after the milliseconds of the argument when one is given
// (on a thread of its own: the events meanwhile go on).
AUTOUSER_EXPORT int closeWindow(const char* argument, bool)
{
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
