// A stand-in for the application plug-in ("Meshbench") in the test stage:
// command objects that print every operation, functions called by name, and
// functions that fail in each of the ways the loop must survive.
#include <actionhub/Actionhub.h>
#include <modport/Modport.h>
#include <modport/PluginContract.h>

#include <chrono>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#define STUB_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

EventHandler* theHandler = nullptr;

class StubCommand final : public Actionhub {
public:
    explicit StubCommand(const std::string& objectName)
    {
        name = objectName;
        std::printf("stub:%s.create\n", name.c_str());
    }
    void Init() override { std::printf("stub:%s.Init\n", name.c_str()); }
    void term() override { std::printf("stub:%s.term\n", name.c_str()); }
    void release() override
    {
        std::printf("stub:%s.release\n", name.c_str());
        delete this;
    }
    void loadWebUI() override {}
    void Action(const std::string& method, const std::string& argument, bool pending) override
    {
        std::printf("stub:%s.Action(%s,%s,%d)\n", name.c_str(), method.c_str(), argument.c_str(), pending ? 1 : 0);
        if (method == "fail")
            throw std::runtime_error("command failed");
        if (method == "delete")
            release();
    }
    void interrupt() override { std::printf("stub:%s.interrupt\n", name.c_str()); }
    void resume() override { std::printf("stub:%s.resume\n", name.c_str()); }
};

std::vector<std::string> pieces(const std::string& text, char separator)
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

class CommandPlugin : public PluginInterface {};

struct Unrelated {
    virtual ~Unrelated() = default;
};
struct Other : Unrelated {};
struct Another : Unrelated {};

} // namespace

STUB_EXPORT PluginInterface* createAndInitialize(EventHandler* handler)
{
    theHandler = handler;
    std::printf("stub:Meshbench started\n");
    return new CommandPlugin();
}

STUB_EXPORT Actionhub* createCommandObject(const char* objectName)
{
    const std::string name = objectName;
    if (name == "Unknown")
        return nullptr;
    return new StubCommand(name);
}

STUB_EXPORT int PolygonTest01(const char* argument, bool pending)
{
    std::printf("stub:PolygonTest01(%s,%d)\n", argument, pending ? 1 : 0);
    return 0;
}

// Posts "target|command|argument" items separated by ";" through the
// interface library and prints each result.
STUB_EXPORT int postEvents(const char* argument, bool)
{
    for (const std::string& item : pieces(argument, ';')) {
        const std::vector<std::string> fields = pieces(item, '|');
        if (fields.size() != 3)
            continue;
        std::printf("stub:post=%d\n",
                    postAndSignalEvent1(theHandler, fields[0].c_str(), fields[1].c_str(), fields[2].c_str()));
    }
    return 0;
}

// "target,command": whether such an event still waits.
STUB_EXPORT int checkNext(const char* argument, bool)
{
    const std::vector<std::string> fields = pieces(argument, ',');
    if (fields.size() == 2)
        std::printf("stub:checkNext=%d\n", checkNextEvent(theHandler, fields[0].c_str(), fields[1].c_str()) ? 1 : 0);
    return 0;
}

// Pauses nothing itself: after a while, from another thread, prints through
// the loop and lets a paused replay go on.
STUB_EXPORT int getupLater(const char*, bool)
{
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        postAndSignalEvent1(theHandler, "Debug", "Console.1", "woke");
        postAndSignalEvent1(theHandler, "EventHandler", "EventHandler", "play_getup");
    }).detach();
    return 0;
}

STUB_EXPORT int throwFault(const char* argument, bool)
{
    const std::string kind = argument;
    std::printf("stub:throwFault(%s)\n", argument);
    if (kind == "runtime")
        throw std::runtime_error("runtime fault");
    if (kind == "logic")
        throw std::logic_error("logic fault");
    if (kind == "badalloc")
        throw std::bad_alloc();
    if (kind == "badcast") {
        Other other;
        Unrelated& base = other;
        (void)dynamic_cast<Another&>(base);
    }
    if (kind == "text")
        throw "Structure Exception Occured.";
    if (kind == "other")
        throw 42;
    return 0;
}
