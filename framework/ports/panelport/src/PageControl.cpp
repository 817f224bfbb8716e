#include <panelport/Panelport.h>

#include "PanelTarget.h"

#include <cfloat>
#include <climits>
#include <utility>

double getControlRealValue(const std::string& window, const std::string& control)
{
    const auto target = PANEL_TARGET(getControlRealValue);
    return target ? target(window, control) : DBL_MIN;
}

int setControlRealValue(const std::string& window, const std::string& control, double value)
{
    const auto target = PANEL_TARGET(setControlRealValue);
    return target ? target(window, control, value) : -1;
}

int setControlRealValueWithPrecision(const std::string& window, const std::string& control, double value,
                                     int precision, bool fixed)
{
    const auto target = PANEL_TARGET(setControlRealValueWithPrecision);
    return target ? target(window, control, value, precision, fixed) : -1;
}

int getControlIntValue(const std::string& window, const std::string& control)
{
    const auto target = PANEL_TARGET(getControlIntValue);
    return target ? target(window, control) : INT_MIN;
}

int setControlIntValue(const std::string& window, const std::string& control, int value)
{
    const auto target = PANEL_TARGET(setControlIntValue);
    return target ? target(window, control, value) : -1;
}

std::string getControlStringValue(const std::string& window, const std::string& control)
{
    const auto target = PANEL_TARGET(getControlStringValue);
    return target ? target(window, control) : std::string();
}

int setControlStringValue(const std::string& window, const std::string& control, const std::string& text)
{
    const auto target = PANEL_TARGET(setControlStringValue);
    return target ? target(window, control, text) : -1;
}

bool getControlBoolValue(const std::string& window, const std::string& control)
{
    const auto target = PANEL_TARGET(getControlBoolValue);
    return target ? target(window, control) : false;
}

int setControlBoolValue(const std::string& window, const std::string& control, bool value)
{
    const auto target = PANEL_TARGET(setControlBoolValue);
    return target ? target(window, control, value) : -1;
}

int setControlErrorValue(const std::string& window, const std::string& control, const std::string& row)
{
    const auto target = PANEL_TARGET(setControlErrorValue);
    return target ? target(window, control, row) : -1;
}

int getCommandParams(const std::wstring& window, const std::wstring& name, std::wstring& params)
{
    const auto target = PANEL_TARGET(getCommandParams);
    return target ? target(window, name, params) : -1;
}

int setCommandParams(const std::wstring& window, const std::wstring& name, const std::wstring& params)
{
    const auto target = PANEL_TARGET(setCommandParams);
    return target ? target(window, name, params) : -1;
}

int setControlVisible(const std::string& window, const std::string& control, bool visible)
{
    const auto target = PANEL_TARGET(setControlVisible);
    return target ? target(window, control, visible) : -1;
}

int appendControlStringValue(const std::string& window, const std::string& control, const std::string& text)
{
    const auto target = PANEL_TARGET(appendControlStringValue);
    return target ? target(window, control, text) : -1;
}

int clearSelectOptions(const std::string& window, const std::string& control, const std::string& text)
{
    const auto target = PANEL_TARGET(clearSelectOptions);
    return target ? target(window, control, text) : -1;
}

int getMyAppName(std::string& name)
{
    const auto target = PANEL_TARGET(getMyAppName);
    return target ? target(name) : -1;
}

int setViewConfiguration(const std::wstring& window, const std::wstring& configuration)
{
    const auto target = PANEL_TARGET(setViewConfiguration);
    return target ? target(window, configuration) : INT_MIN;
}

int navigateWindow(const std::string& pluginName, const std::string& page)
{
    const auto target = PANEL_TARGET(navigateWindow);
    return target ? target(pluginName, page) : -1;
}

int callControlEvent(const std::wstring& window, const std::wstring& control, const std::wstring& event)
{
    const auto target = PANEL_TARGET(callControlEvent);
    return target ? target(window, control, event) : -1;
}

int callWebUiFunction(const std::string& function, const std::string& window, const std::string& argument,
                      std::string& result)
{
    const auto target = PANEL_TARGET(callWebUiFunction);
    return target ? target(function, window, argument, result) : -1;
}

int setControlDisabled(const std::string& window, std::vector<std::string> controls, bool disabled)
{
    const auto target = PANEL_TARGET(setControlDisabled);
    // The window gets its own copy; ours goes when we return.
    return target ? target(window, controls, disabled) : -1;
}
