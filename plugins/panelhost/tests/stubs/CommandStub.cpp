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
#include <cstring>
#include <string>
#include <vector>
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
            postAndSignalEvent2(theHandler, L"Meshbench.stub", L"Meshbench", L"windowRules", L"");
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

void next(const wchar_t* step)
{
    std::fflush(stdout);
    postAndSignalEvent2(theHandler, L"Meshbench.stub", L"Meshbench", step, L"");
}

// Selection modes, background colour, texture pane, cursors and tab groups;
// each step runs after what the previous one posted.
STUB_EXPORT int windowRules(const char*, bool)
{
    std::printf("EDIT %d\n", setEditButtonEnable(12, 0));
    std::fflush(stdout);
    hook("command:32948");
    std::printf("COMBO %s\n", hook("combo:32882:2").c_str());

    // 2 x 2 pixels, bottom row first: red, green; then blue, white.
    static const unsigned char pixels[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    setTexture(2, 2, 1, 24, pixels);
    std::vector<TextureLineFigure> lines(1);
    lines[0].c2 = 255;
    lines[0].points = {0.0f, 0.5f, 1.0f, 0.5f, 0.3f};
    std::vector<TextureLabelFigure> labels(1);
    labels[0].text = L"label";
    // Below the picture, clear of the quadrants looked at.
    labels[0].u = 0.5f;
    labels[0].v = -0.5f;
    updateTextureFigure(&lines, &labels);
    std::printf("FIGURES BEFORE %zu %zu\n", lines.size(), labels.size());
    printf("TEXTURE\n%s\nEND TEXTURE\n", hook("texture").c_str());
    hook("textureClick");
    getTextureFigureRef(&lines, &labels);
    std::printf("FIGURES BACK %zu %zu\n", lines.size(), labels.size());
    setTexture(0, 0, 1, 24, nullptr);
    printf("TEXTURE\n%s\nEND TEXTURE\n", hook("texture").c_str());

    for (const int cursor : {338, 2, 0}) {
        setViewCursorMode(cursor, 0, 0);
        std::printf("CURSOR %d %s\n", cursor, hook("viewCursor").c_str());
    }
    for (const char mode : {'V', 'A', 'P', 'P'}) {
        setCursorMode(mode);
        std::printf("MODE %c\n", mode);
        printState("cursor");
    }
    std::printf("TABS start\n");
    hook("tabs");
    next(L"tabsSwitched");
    return 0;
}

STUB_EXPORT int tabsSwitched(const char*, bool)
{
    std::printf("TABS switched\n");
    hook("closePane:3");
    next(L"tabsClosed");
    return 0;
}

STUB_EXPORT int tabsClosed(const char*, bool)
{
    std::printf("TABS closed\n");
    // The comment dialog starts with the counter and its test-point comment.
    std::thread user([] {
        for (int i = 0; i < 1000 && hook("dialogOpen") != "1"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::printf("COMMENT %s\n", hook("dialogText").c_str());
        std::fflush(stdout);
        hook("answerDialog:ok");
        // Closed once the window is back in its own loop, its events posted.
        for (int i = 0; i < 1000 && hook("dialogOpen") != "0"; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    });
    hook("command:32971");
    user.join();
    next(L"commented");
    return 0;
}

STUB_EXPORT int commented(const char*, bool)
{
    printState("commented");
    hook("command:32972");
    // The look and a recent file, kept for the user.
    hook("ribbon:216");
    const char* chosen = std::getenv("STUB_DIALOG_ANSWER");
    const std::wstring path = L"a" + std::wstring(chosen, chosen + std::strlen(chosen));
    postAndSignalEvent2(theHandler, L"Meshbench.stub", L"Panelhost", L"choreman", path.c_str());
    next(L"testPointDone");
    return 0;
}

STUB_EXPORT int testPointDone(const char*, bool)
{
    printState("testpoint");
    // A developer test page by name, as a replay opens it; a fault test.
    postAndSignalEvent2(theHandler, L"Meshbench.stub", L"Panelhost", L"doAction", L"TestTemporaryShape1.uiloaded");
    hook("command:32905");
    next(L"developerDone");
    return 0;
}

STUB_EXPORT int developerDone(const char*, bool)
{
    printState("testpage");
    // The view draws again once the dialogs have gone; the picture is taken
    // after the events queued by then.
    next(L"takePicture");
    return 0;
}

STUB_EXPORT int marker(const char*, bool)
{
    std::printf("MARKER\n");
    std::fflush(stdout);
    return 0;
}
