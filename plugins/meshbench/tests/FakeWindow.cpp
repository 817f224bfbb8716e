#include "FakeWindow.h"

#include "history/ModelHistory.h"

#include <actionhub/Actionhub.h>
#include <basekit/CommonUtility.h>
#include <glyphport/StageDisplayOption.h>
#include <glyphport/StageEventMoveIF.h>
#include <glyphport/StageEventRegionIF.h>
#include <modport/Modport.h>
#include <panelport/Panelport.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sstream>

namespace fake {

namespace {

std::string narrow(const std::wstring& text)
{
    std::string out;
    convertWcs2Mbs(text, out);
    return out;
}

void record(const Event& event)
{
    {
        std::lock_guard<std::mutex> lock(world().mutex);
        world().queue.push_back(event);
        world().posted.push_back(event);
    }
    world().changed.notify_all();
}

int post1(EventHandler*, const char* target, const char* command, const char* argument)
{
    record({"oldtype", target, command, argument});
    return 0;
}

int post2(EventHandler*, const wchar_t* sender, const wchar_t* target, const wchar_t* command,
          const wchar_t* argument)
{
    record({narrow(sender), narrow(target), narrow(command), narrow(argument)});
    return 0;
}

bool nextEvent(EventHandler*, const char*, const char*)
{
    return false;
}

int outputMessageFake(const std::string& text)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    world().messages.push_back(text);
    return 0;
}

int setProgressValueFake(int percent)
{
    {
        std::lock_guard<std::mutex> lock(world().mutex);
        world().progress.push_back(percent);
    }
    world().changed.notify_all();
    if (world().onProgress)
        world().onProgress(percent);
    return 0;
}

bool getControlBoolValueFake(const std::string&, const std::string& control)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    const std::string& value = world().controls[control];
    return value == "true" || value == "1";
}

double getControlRealValueFake(const std::string&, const std::string& control)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    const auto found = world().controls.find(control);
    return found == world().controls.end() || found->second.empty() ? 2.2250738585072014e-308
                                                                     : std::atof(found->second.c_str());
}

int selectFileFake(unsigned char, const std::wstring&, const std::wstring& fileName, const std::wstring&,
                   const std::wstring&, std::wstring* result)
{
    world().lastDialogName = fileName;
    if (world().dialogAnswer.empty())
        return 0;
    *result = world().dialogAnswer;
    return 1;
}

int showMessageBoxFake(const std::string& text, const std::string&, int)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    world().boxes.push_back(text);
    return world().messageBoxAnswer;
}

bool setModifiedFake(bool modified)
{
    world().modified = modified;
    return true;
}

bool checkStopAppFake(bool clear)
{
    return clear ? world().stopRequested.exchange(false) : world().stopRequested.load();
}

int setAppThreadStatusFake(const std::string& status)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    world().threadStatus.push_back(status);
    return 0;
}

int setCursorModeFake(char mode)
{
    world().cursorDepth += mode == 'P' ? -1 : 1;
    return 0;
}

int setUndoRedoModeFake(char mode)
{
    world().undoLetter = std::string(1, mode);
    return 0;
}

int setFilenameFake(const std::wstring&)
{
    return 0;
}

std::string getControlStringValueFake(const std::string&, const std::string& control)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    return world().controls[control];
}

int getControlIntValueFake(const std::string& window, const std::string& control)
{
    return std::atoi(getControlStringValueFake(window, control).c_str());
}

int setControlStringValueFake(const std::string&, const std::string& control, const std::string& text)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    world().controls[control] = text;
    return 0;
}

int setControlVisibleFake(const std::string&, const std::string& control, bool visible)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    world().controls[control + ".visible"] = std::string(1, visible ? '1' : '0');
    return 0;
}

int callWebUiFunctionFake(const std::string& function, const std::string&, const std::string& argument,
                          std::string& result)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    world().scriptCalls.push_back(function + "(" + argument + ")");
    if (function == "updateInputValue")
        result = world().controls["updateInputValue"];
    else if (const auto answer = world().controls.find("fn:" + function); answer != world().controls.end())
        result = answer->second;
    return 0;
}

int setControlIntValueFake(const std::string& window, const std::string& control, int value)
{
    return setControlStringValueFake(window, control, std::to_string(value));
}

int setControlRealValueFake(const std::string& window, const std::string& control, double value)
{
    std::ostringstream text;
    text << value;
    return setControlStringValueFake(window, control, text.str());
}

int callSubCommandWindowFake(const std::string& windowName)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    world().scriptCalls.push_back("subWindow(" + windowName + ")");
    return 0;
}

int setCommandParamsFake(const std::wstring& window, const std::wstring&, const std::wstring& params)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    world().commandParams.emplace_back(window, params);
    return 0;
}

int getViewmodeFake()
{
    return world().viewMode;
}

void setViewmodeFake(unsigned mode)
{
    const int value = static_cast<int>(mode);
    if (value == -1 || value == -3)
        world().viewMode |= 0x800;
    else if (value == -2)
        world().viewMode &= ~0x800;
    else
        world().viewMode = value;
}

bool setDisplayDataFake(void*, int, const stagefw::display::StageDisplayOption*)
{
    ++world().displayDataCount;
    return true;
}

std::vector<stagefw::display::Shape>* shapeListFake(const char* name, int, int)
{
    return &world().shapeLists[name];
}

void clearShapeListFake(const char* name)
{
    world().shapeLists[name].clear();
}

bool registerPickFake(bool add, stagefw::display::StageEventPickIF* listener)
{
    world().listenerCalls.emplace_back(add ? "pick+" : "pick-", listener);
    return listener != nullptr;
}

bool registerMoveFake(bool add, stagefw::display::StageEventMoveIF* listener)
{
    world().listenerCalls.emplace_back(add ? "move+" : "move-", listener);
    return listener != nullptr;
}

bool registerRegionFake(bool set, stagefw::display::StageEventRegionIF* listener)
{
    world().listenerCalls.emplace_back(set ? "region+" : "region-", listener);
    if (listener == nullptr)
        return false;
    if (set)
        world().regionListener = listener;
    else if (world().regionListener == listener)
        world().regionListener = nullptr;
    return true;
}

int setEditButtonEnableFake(int mask, int)
{
    world().editButtonMasks.push_back(mask);
    return 0;
}

bool execShapeListFunctionFake(const char* name, int history)
{
    world().listRefreshes.emplace_back(name ? name : "", history);
    return true;
}

bool getMultMatrixFake(double matrix[16])
{
    if (world().viewMatrix.size() != 16)
        return false;
    std::copy(world().viewMatrix.begin(), world().viewMatrix.end(), matrix);
    return true;
}

int getUndoCapacityFake(int)
{
    return world().displayCapacity;
}

void* lookup(const char* module, const char* function)
{
    if (std::string(module) == "Glyphview" && std::string(function) == "getUndoCapacity")
        return world().displayCapacity > 0 ? reinterpret_cast<void*>(&getUndoCapacityFake) : nullptr;
    static const std::map<std::string, void*> table = {
        {"Modhost.postAndSignalEvent1", reinterpret_cast<void*>(&post1)},
        {"Modhost.postAndSignalEvent2", reinterpret_cast<void*>(&post2)},
        {"Modhost.checkNextEvent", reinterpret_cast<void*>(&nextEvent)},
        {"Panelhost.outputMessage", reinterpret_cast<void*>(&outputMessageFake)},
        {"Panelhost.setProgressValue", reinterpret_cast<void*>(&setProgressValueFake)},
        {"Panelhost.selectFileByDialogEx", reinterpret_cast<void*>(&selectFileFake)},
        {"Panelhost.showMessageBox", reinterpret_cast<void*>(&showMessageBoxFake)},
        {"Panelhost.setModified", reinterpret_cast<void*>(&setModifiedFake)},
        {"Panelhost.checkStopApp", reinterpret_cast<void*>(&checkStopAppFake)},
        {"Panelhost.setAppThreadStatus", reinterpret_cast<void*>(&setAppThreadStatusFake)},
        {"Panelhost.setCursorMode", reinterpret_cast<void*>(&setCursorModeFake)},
        {"Panelhost.setUndoRedoMode", reinterpret_cast<void*>(&setUndoRedoModeFake)},
        {"Panelhost.setFilename", reinterpret_cast<void*>(&setFilenameFake)},
        {"Panelhost.getControlStringValue", reinterpret_cast<void*>(&getControlStringValueFake)},
        {"Panelhost.getControlIntValue", reinterpret_cast<void*>(&getControlIntValueFake)},
        {"Panelhost.getControlBoolValue", reinterpret_cast<void*>(&getControlBoolValueFake)},
        {"Panelhost.getControlRealValue", reinterpret_cast<void*>(&getControlRealValueFake)},
        {"Panelhost.setControlStringValue", reinterpret_cast<void*>(&setControlStringValueFake)},
        {"Panelhost.setControlVisible", reinterpret_cast<void*>(&setControlVisibleFake)},
        {"Panelhost.setControlIntValue", reinterpret_cast<void*>(&setControlIntValueFake)},
        {"Panelhost.setControlRealValue", reinterpret_cast<void*>(&setControlRealValueFake)},
        {"Panelhost.callSubCommandWindow", reinterpret_cast<void*>(&callSubCommandWindowFake)},
        {"Panelhost.callWebUiFunction", reinterpret_cast<void*>(&callWebUiFunctionFake)},
        {"Panelhost.setCommandParams", reinterpret_cast<void*>(&setCommandParamsFake)},
        {"Glyphview.getViewmode", reinterpret_cast<void*>(&getViewmodeFake)},
        {"Glyphview.setViewmode", reinterpret_cast<void*>(&setViewmodeFake)},
        {"Glyphview.setDisplayDataPolyHedron", reinterpret_cast<void*>(&setDisplayDataFake)},
        {"Glyphview.getTemporaryShapeListImpl", reinterpret_cast<void*>(&shapeListFake)},
        {"Glyphview.clearTemporaryShapeListAllImpl", reinterpret_cast<void*>(&clearShapeListFake)},
        {"Glyphview.registerPickEvent", reinterpret_cast<void*>(&registerPickFake)},
        {"Glyphview.registerMoveEvent", reinterpret_cast<void*>(&registerMoveFake)},
        {"Glyphview.registerRegionEvent", reinterpret_cast<void*>(&registerRegionFake)},
        {"Panelhost.setEditButtonEnable", reinterpret_cast<void*>(&setEditButtonEnableFake)},
        {"Glyphview.execTemporaryShapeListFunction", reinterpret_cast<void*>(&execShapeListFunctionFake)},
        {"Glyphview.getMultMatrix", reinterpret_cast<void*>(&getMultMatrixFake)},
    };
    const auto found = table.find(std::string(module) + "." + function);
    return found != table.end() ? found->second : nullptr;
}

} // namespace

World& world()
{
    static World instance;
    return instance;
}

void reset()
{
    setRegistFunction(&lookup);
    World& w = world();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.queue.clear();
        w.posted.clear();
        w.messages.clear();
        w.boxes.clear();
        w.progress.clear();
        w.threadStatus.clear();
        w.commandParams.clear();
        w.controls.clear();
        w.scriptCalls.clear();
        w.shapeLists.clear();
        w.listenerCalls.clear();
        w.regionListener = nullptr;
        w.editButtonMasks.clear();
        w.listRefreshes.clear();
        w.viewMatrix.clear();
        w.onProgress = nullptr;
    }
    w.undoLetter.clear();
    w.stopRequested = false;
    w.modified = false;
    w.dialogAnswer.clear();
    w.messageBoxAnswer = 1;
    w.viewMode = 0;
    w.displayDataCount = 0;
    w.cursorDepth = 0;
    w.displayCapacity = 0;
    meshbench::resetHistories(1);
}

void pump(Actionhub& command, const std::function<bool()>& until)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        Event event;
        bool have = false;
        {
            std::unique_lock<std::mutex> lock(world().mutex);
            world().changed.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::milliseconds(50),
                                       [] { return !world().queue.empty(); });
            if (!world().queue.empty()) {
                event = world().queue.front();
                world().queue.pop_front();
                have = true;
            }
        }
        if (!have) {
            if (until() || std::chrono::steady_clock::now() >= deadline)
                return;
            continue;
        }
        const auto dot = event.command.find('.');
        if (dot != std::string::npos) {
            const std::string object = event.command.substr(0, dot);
            const std::string method = event.command.substr(dot + 1);
            if (object == command.getName() || object == "#current")
                command.Action(method, event.argument, false);
        }
    }
}

int countPosted(const std::string& command, const std::string& argument)
{
    std::lock_guard<std::mutex> lock(world().mutex);
    int count = 0;
    for (const Event& event : world().posted)
        if (event.command == command && (argument == "*" || event.argument == argument))
            ++count;
    return count;
}

std::string lastMessage()
{
    std::lock_guard<std::mutex> lock(world().mutex);
    return world().messages.empty() ? std::string() : world().messages.back();
}

} // namespace fake
