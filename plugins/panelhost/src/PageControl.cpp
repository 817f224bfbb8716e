// Reading and writing the controls of the command pages and calling their
// script functions, for the commands on the loop thread and on workers.

#include "ErrorListJson.h"
#include "MainFrame.h"
#include "PanelhostApp.h"
#include "UiCall.h"

#include <basekit/CommonUtility.h>

#include <QStringList>

#include <cfloat>
#include <climits>
#include <cstdlib>
#include <chrono>
#include <condition_variable>
#include <iomanip>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#define PANELHOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

std::wstring wide(const std::string& text)
{
    std::wstring out;
    convertMbs2Wcs(text, out);
    return out;
}

std::string narrow(const std::wstring& text)
{
    std::string out;
    convertWcs2Mbs(text, out);
    return out;
}

bool haveFrame()
{
    PanelhostApp* app = PanelhostApp::instance();
    return app != nullptr && !app->closing() && app->frame() != nullptr;
}

// One page call from another thread: queued on the UI thread, whose answer
// comes back through this wait state. -1 when no pane matches or the window
// is gone; 0 otherwise (the value is empty when the page never answered).
int callPage(const std::string& function, const std::string& window, const QStringList& arguments, QString* value)
{
    if (!haveFrame() || onUiThread())
        return -1;
    struct Wait {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        int status = -1;
        QString value;
    };
    auto wait = std::make_shared<Wait>();
    const std::wstring selector = wide(window);
    const QString name = QString::fromStdWString(wide(function));
    auto answer = [wait](int status, const QString& text) {
        std::lock_guard<std::mutex> lock(wait->mutex);
        wait->status = status;
        wait->value = text;
        wait->done = true;
        wait->condition.notify_all();
    };
    const bool queued = postToUi([selector, name, arguments, answer] {
        MainFrame* f = PanelhostApp::instance()->frame();
        if (f == nullptr || f->callPaneScript(selector, name, arguments,
                                              [answer](bool, const QString& text) { answer(0, text); }) != 0)
            answer(-1, QString());
    });
    if (!queued)
        return -1;
    std::unique_lock<std::mutex> lock(wait->mutex);
    // A pane that goes away with the window never answers.
    if (!wait->condition.wait_for(lock, std::chrono::seconds(30), [&wait] { return wait->done; }))
        return -1;
    if (wait->status == 0 && value != nullptr)
        *value = wait->value;
    return wait->status;
}

// function(argument) in the addressed pane; the returned text into out.
int invokeWebUiFunction(const std::string& function, const std::string& window, const std::string& argument,
                        std::string& out)
{
    QString value;
    if (callPage(function, window, {QString::fromStdWString(wide(argument))}, &value) != 0)
        return -1;
    out = value.toStdString();
    return 0;
}

// function(argument1, argument2) in the addressed pane.
int invokeWebUiProcedure(const std::string& function, const std::string& window, const std::string& argument1,
                         const std::string& argument2)
{
    const QStringList texts{QString::fromStdWString(wide(argument1)), QString::fromStdWString(wide(argument2))};
    return callPage(function, window, texts, nullptr) != 0 ? -1 : 0;
}

int queryControlValue(const std::string& window, const std::string& control, std::string& out)
{
    return invokeWebUiFunction("getControlValue", window, control, out);
}

int assignControlValue(const std::string& window, const std::string& control, const std::string& text)
{
    return invokeWebUiProcedure("setControlValue", window, control, text);
}

std::vector<std::string> errorListRows;
std::string errorListWindow;
std::string errorListControl;

} // namespace

PANELHOST_EXPORT int callWebUiFunction(const std::string& function, const std::string& window,
                                       const std::string& argument, std::string& result)
{
    return invokeWebUiFunction(function, window, argument, result);
}

PANELHOST_EXPORT std::string getControlStringValue(const std::string& window, const std::string& control)
{
    std::string value;
    return queryControlValue(window, control, value) == 0 ? value : std::string();
}

PANELHOST_EXPORT int getControlIntValue(const std::string& window, const std::string& control)
{
    std::string value;
    return queryControlValue(window, control, value) == 0 ? std::atoi(value.c_str()) : INT_MIN;
}

PANELHOST_EXPORT double getControlRealValue(const std::string& window, const std::string& control)
{
    std::string value;
    if (queryControlValue(window, control, value) != 0)
        return DBL_MIN;
    std::istringstream in(value);
    in.imbue(std::locale::classic());
    double number = 0.0;
    in >> number;
    return in.fail() ? 0.0 : number;
}

PANELHOST_EXPORT bool getControlBoolValue(const std::string& window, const std::string& control)
{
    std::string value;
    return queryControlValue(window, control, value) == 0 && (value == "true" || value == "TRUE");
}

PANELHOST_EXPORT int setControlStringValue(const std::string& window, const std::string& control,
                                           const std::string& text)
{
    return assignControlValue(window, control, text);
}

PANELHOST_EXPORT int setControlIntValue(const std::string& window, const std::string& control, int value)
{
    return assignControlValue(window, control, std::to_string(value));
}

PANELHOST_EXPORT int setControlRealValue(const std::string& window, const std::string& control, double value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return assignControlValue(window, control, out.str());
}

PANELHOST_EXPORT int setControlRealValueWithPrecision(const std::string& window, const std::string& control,
                                                      double value, int precision, bool fixed)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    if (fixed)
        out << std::fixed;
    out << std::setprecision(precision) << value;
    return assignControlValue(window, control, out.str());
}

PANELHOST_EXPORT int setControlBoolValue(const std::string& window, const std::string& control, bool value)
{
    return assignControlValue(window, control, value ? "true" : "false");
}

PANELHOST_EXPORT int appendControlStringValue(const std::string& window, const std::string& control,
                                              const std::string& text)
{
    return invokeWebUiProcedure("appendControlValue", window, control, text);
}

PANELHOST_EXPORT int clearSelectOptions(const std::string& window, const std::string& control,
                                        const std::string& text)
{
    return invokeWebUiProcedure("clearSelectOptions", window, control, text);
}

PANELHOST_EXPORT int setControlVisible(const std::string& window, const std::string& control, bool visible)
{
    return invokeWebUiProcedure("setControlVisible", window, control, visible ? "TRUE" : "FALSE");
}

PANELHOST_EXPORT int setControlDisabled(const std::string& window, std::vector<std::string> controls,
                                        bool disabled)
{
    if (controls.empty())
        return -1;
    std::string ids;
    for (const std::string& id : controls)
        ids += id + ":";
    return invokeWebUiProcedure("setControlDisabled", window, ids, disabled ? "TRUE" : "FALSE");
}

PANELHOST_EXPORT int callControlEvent(const std::wstring& window, const std::wstring& control,
                                      const std::wstring& event)
{
    return invokeWebUiProcedure("callControlEvent", narrow(window), narrow(control), narrow(event));
}

PANELHOST_EXPORT int setViewConfiguration(const std::wstring& window, const std::wstring& configuration)
{
    return invokeWebUiProcedure("setViewConfigJSON", narrow(window), narrow(configuration), "");
}

PANELHOST_EXPORT int getCommandParams(const std::wstring& window, const std::wstring& name, std::wstring& params)
{
    std::string value;
    if (invokeWebUiFunction("getCommandParams", narrow(window), narrow(name), value) != 0)
        return -1;
    params = wide(value);
    return 0;
}

PANELHOST_EXPORT int setCommandParams(const std::wstring& window, const std::wstring& name,
                                      const std::wstring& params)
{
    return invokeWebUiProcedure("setCommandParams", narrow(window), narrow(name), narrow(params));
}

PANELHOST_EXPORT int setControlErrorValue(const std::string& window, const std::string& control,
                                          const std::string& row)
{
    const std::vector<std::string> parts = split(row, ';');
    if (parts.size() < 3)
        return -1;
    if (parts[0] == "0" && parts[1] == "START") {
        errorListRows.clear();
        errorListWindow = window;
        errorListControl = control;
        return 0;
    }
    if (window != errorListWindow || control != errorListControl)
        return -1;
    if (parts[0] == "0") {
        assignControlValue(window, control, ErrorListJson::build(errorListRows));
        errorListRows.clear();
        errorListWindow.clear();
        errorListControl.clear();
        return 0;
    }
    errorListRows.push_back(row);
    return 0;
}

PANELHOST_EXPORT int getMyAppName(std::string& name)
{
    if (!haveFrame())
        return -1;
    std::string value;
    callOnUi<int>(
        [&value]() {
            if (MainFrame* f = PanelhostApp::instance()->frame())
                value = f->appName();
            return 0;
        },
        0);
    name = value;
    return 0;
}

PANELHOST_EXPORT int navigateWindow(const std::string& pluginName, const std::string& page)
{
    if (!haveFrame())
        return -1;
    const std::wstring plugin = wide(pluginName);
    const std::wstring path = wide(page);
    return callOnUi<int>(
        [plugin, path]() {
            MainFrame* f = PanelhostApp::instance()->frame();
            return f != nullptr ? f->navigateWindow(plugin, path) : -1;
        },
        -1);
}
