// A stand-in for the application plug-in ("Meshbench") in the window's test
// stage. It drives one run of the window from the event loop: each step is
// an event (a replayed line, a page's loaded event, a page link), and each
// step prints what it sees of the window for the test to check.
#include <actionhub/Actionhub.h>
#include <modport/Modport.h>
#include <modport/PluginContract.h>
#include <panelport/Panelport.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

EventHandler* theHandler = nullptr;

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

void printState(const char* label)
{
    std::printf("STATE %s\n%s\nEND STATE\n", label, hook("state").c_str());
}

std::string narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

void runMessagesAndProgress()
{
    const char* messages[] = {"@status text", "!error text", "%notice text", "?warning text", "plain text"};
    for (const char* message : messages) {
        outputMessage(message);
        std::printf("MESSAGE %s\n", message);
        printState("message");
    }
    setAppThreadStatus("START");
    setProgressValue(40);
    printState("running");
    setAppThreadStatus("END");
    setProgressValue(0);
    printState("ended");
}

void runFileDialog()
{
    const char* answer = std::getenv("STUB_DIALOG_ANSWER");
    // The user: waits for the dialog, marks the queue, then answers.
    std::thread user([answer] {
        for (int i = 0; i < 1000 && hook("dialogOpen") != "1"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        postAndSignalEvent2(theHandler, L"Meshbench.stub", L"Meshbench", L"marker", L"");
        std::printf("USER answering\n");
        std::fflush(stdout);
        hook(std::string("answerDialog:") + (answer != nullptr ? answer : "cancel"));
    });
    std::wstring path = L"unchanged";
    const int chosen = selectFileByDialogEx(1, L"stl", L"", L"STL files (*.stl)|*.stl|All files (*.*)|*.*||",
                                            L"Open", &path);
    std::printf("DIALOG %d %s\n", chosen, narrow(path).c_str());
    std::fflush(stdout);
    user.join();
}

class StubCommand final : public Actionhub {
public:
    explicit StubCommand(const std::string& objectName) { name = objectName; }
    void Init() override {}
    void term() override {}
    void release() override { delete this; }
    void loadWebUI() override {}
    void Action(const std::string& method, const std::string& argument, bool) override
    {
        std::printf("ACTION %s.%s(%s)\n", name.c_str(), method.c_str(), argument.c_str());
        std::fflush(stdout);
        if (name == "PolyCleaner" && method == "uiloaded") {
            std::string result;
            const int status = callWebUiFunction("sendLink", "#current", "7;hello%20world", result);
            std::printf("SCRIPT %d %s\n", status, result.c_str());
            std::printf("MISSING %d\n", getControlIntValue("nosuch.html", "x"));
        } else if (name == "PolyCleaner" && method == "exec") {
            runMessagesAndProgress();
            runFileDialog();
            // The view draws again once the dialog has gone; the picture is
            // taken after the events queued by then.
            postAndSignalEvent2(theHandler, L"Meshbench.stub", L"Meshbench", L"takePicture", L"");
        }
    }
    void interrupt() override {}
    void resume() override {}
};

class CommandPlugin : public PluginInterface {};

} // namespace

STUB_EXPORT PluginInterface* createAndInitialize(EventHandler* handler)
{
    theHandler = handler;
    return new CommandPlugin();
}

STUB_EXPORT Actionhub* createCommandObject(const char* objectName)
{
    return new StubCommand(objectName);
}

STUB_EXPORT int startScenario(const char*, bool)
{
    printState("start");
    std::printf("CLICK %s\n", hook("ribbon:32837").c_str());
    std::fflush(stdout);
    return 0;
}

// The user answers the next question of the window.
std::thread answerQuestion(const char* answer)
{
    return std::thread([answer] {
        for (int i = 0; i < 1000 && hook("dialogOpen") != "1"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::printf("QUESTION %s\n", answer);
        std::fflush(stdout);
        hook(std::string("answerDialog:") + answer);
    });
}

STUB_EXPORT int takePicture(const char*, bool)
{
    std::printf("GRAB\n%s\nEND GRAB\n", hook(std::string("grab:") + std::getenv("STUB_SHOT")).c_str());
    std::fflush(stdout);
    // The exit command asks before a modified model is dropped; cancelled,
    // the window stays.
    setModified(true);
    std::thread user = answerQuestion("cancel");
    std::printf("EXIT %s\n", hook("ribbon:32974").c_str());
    user.join();
    printState("kept");
    // Closing asks too; confirmed, the window goes and the run ends.
    user = answerQuestion("ok");
    user.detach();
    hook("close");
    return 0;
}

STUB_EXPORT int marker(const char*, bool)
{
    std::printf("MARKER\n");
    std::fflush(stdout);
    return 0;
}
