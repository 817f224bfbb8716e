// A stand-in for the window plug-in ("Panelhost") in the test stage: it
// starts replay and recording from its command line, records and replays
// events, and prints what the loop calls.
#include <modport/Modport.h>
#include <modport/PluginContract.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

EventHandler* theHandler = nullptr;

std::vector<std::string> commandLine()
{
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> arguments;
    std::string current;
    for (const char c : all) {
        if (c == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    return arguments;
}

std::wstring widen(const std::string& text)
{
    // Test paths and arguments are ASCII.
    return std::wstring(text.begin(), text.end());
}

void say(const char* what, const char* argument)
{
    std::printf("stub:Panelhost.%s(%s)\n", what, argument);
}

struct Runner {
    std::mutex mutex;
    std::condition_variable stopped;
    bool stop = false;
} runner;

int runOnMainThread(void*)
{
    const bool onMain = ::getpid() == static_cast<pid_t>(::syscall(SYS_gettid));
    std::printf("stub:runner started on %s thread\n", onMain ? "the main" : "another");
    std::unique_lock<std::mutex> lock(runner.mutex);
    runner.stopped.wait(lock, [] { return runner.stop; });
    std::printf("stub:runner stopped\n");
    return 0;
}

void stopMainThread(void*)
{
    bool again = false;
    {
        std::lock_guard<std::mutex> lock(runner.mutex);
        again = runner.stop;
    }
    // A window still posts while it is taken down: the first stop comes
    // while the handler is alive.
    if (!again)
        std::printf("stub:runner stop asked, post %d\n",
                    postAndSignalEvent2(theHandler, L"Panelhost.stub", L"Meshbench", L"late", L""));
    {
        std::lock_guard<std::mutex> lock(runner.mutex);
        runner.stop = true;
    }
    runner.stopped.notify_all();
}

class WindowPlugin : public PluginInterface {};

} // namespace

STUB_EXPORT PluginInterface* createAndInitialize(EventHandler* handler)
{
    theHandler = handler;
    std::printf("stub:Panelhost started\n");
    const std::wstring sender = L"Panelhost.CMainFrame::OnCreate";
    for (const std::string& argument : commandLine()) {
        if (argument.rfind("/reclog:", 0) == 0)
            postAndSignalEvent2(handler, sender.c_str(), L"EventHandler", L"Recorder",
                                widen(argument.substr(8)).c_str());
        else if (argument.rfind("/playlog:", 0) == 0)
            postAndSignalEvent2(handler, sender.c_str(), L"EventHandler", L"Player",
                                widen(argument.substr(9)).c_str());
    }
    if (std::getenv("STUB_MAIN_RUNNER") != nullptr)
        std::printf("stub:runner registered %d\n", setMainThreadRunner(runOnMainThread, stopMainThread, nullptr));
    return new WindowPlugin();
}

STUB_EXPORT int doAction(const char* argument, bool)
{
    say("doAction", argument);
    return 0;
}

STUB_EXPORT int showMessage(const char* argument, bool)
{
    say("showMessage", argument);
    return 0;
}

STUB_EXPORT int OutputMessageCmd(const char* argument, bool)
{
    say("OutputMessageCmd", argument);
    // Lets a test end the run once replay has finished.
    if (std::string(argument) == "@" && std::getenv("STUB_QUIT_AFTER_REPLAY") != nullptr)
        postAndSignalEvent2(theHandler, L"Panelhost.stub", L"EventHandler", L"EventHandler", L"quit");
    return 0;
}

STUB_EXPORT bool recordLog(std::FILE* stream, const wchar_t* sender, const wchar_t* target, const wchar_t* command,
                           const wchar_t* argument)
{
    std::printf("stub:recordLog(%ls)\n", command);
    const std::wstring to = target;
    if (to == L"Panelhost" && (std::wstring(command) == L"doAction" || std::wstring(command) == L"showMessage"))
        return false;
    return writeRecordLine(stream, L"#L#", sender, target, command, argument) == 0;
}

STUB_EXPORT bool playLog(EventHandler* handler, const wchar_t* tag, const wchar_t* sender, const wchar_t* target,
                         const wchar_t* command, const wchar_t* argument)
{
    if (std::wstring(tag) != L"#L#")
        return std::wstring(tag) != L"#P#";
    postAndSignalEvent2(handler, sender, target, command, argument);
    return true;
}
