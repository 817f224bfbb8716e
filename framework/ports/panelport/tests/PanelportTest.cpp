// Panelport forwarders against a lookup function of the test: neutral values
// while the window plug-in is missing, then arguments and results passed
// through unchanged once its functions are found.
#include <panelport/Panelport.h>

#include <modport/Modport.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// What the last fake received, as "name(arg,arg,...)".
std::string lastCall;
std::map<std::string, void*> available;
std::map<std::string, int> asked;

void* fakeLookup(const char* module, const char* function)
{
    const std::string key = std::string(module) + ":" + function;
    ++asked[key];
    const auto found = available.find(key);
    return found == available.end() ? nullptr : found->second;
}

std::string describe(const std::string& text)
{
    return "'" + text + "'";
}
std::string describe(const std::wstring& text)
{
    std::string narrow;
    for (const wchar_t c : text)
        narrow += static_cast<char>(c);
    return "L'" + narrow + "'";
}
std::string describe(const std::vector<std::string>& texts)
{
    std::string joined = "[";
    for (const auto& text : texts)
        joined += describe(text);
    return joined + "]";
}
std::string describe(bool value)
{
    return value ? "true" : "false";
}
std::string describe(char letter)
{
    return std::string("c") + letter;
}
std::string describe(unsigned char byte)
{
    return "b" + std::to_string(byte);
}
std::string describe(const void* pointer)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}
template <typename Number>
    requires std::is_arithmetic_v<Number>
std::string describe(Number value)
{
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}
// Out-parameters by reference are recognised by their address.
std::string describe(std::string& text)
{
    return "&" + describe(static_cast<const void*>(&text));
}
std::string describe(std::wstring& text)
{
    return "&" + describe(static_cast<const void*>(&text));
}

template <typename Result>
Result answer()
{
    if constexpr (std::is_same_v<Result, int>)
        return 7;
    else if constexpr (std::is_same_v<Result, bool>)
        return true;
    else if constexpr (std::is_same_v<Result, double>)
        return 1.5;
    else if constexpr (std::is_same_v<Result, std::string>)
        return "answer";
    else
        return reinterpret_cast<Result>(0x1234);
}

// A stand-in for the window plug-in's function with the export's signature.
template <const char* Name, typename Function>
struct Fake;
template <const char* Name, typename Result, typename... Args>
struct Fake<Name, Result (*)(Args...)> {
    static Result call(Args... args)
    {
        std::string text = std::string(Name) + "(";
        bool first = true;
        ((text += (first ? "" : ",") + describe(args), first = false), ...);
        lastCall = text + ")";
        return answer<Result>();
    }
};

#define FAKE(name)                                                                              \
    constexpr char name##Name[] = #name;                                                        \
    void* name##Fake() { return reinterpret_cast<void*>(&Fake<name##Name, decltype(&::name)>::call); }

FAKE(diGetPortSafeHwnd)
FAKE(commandIsBusy)
FAKE(setSystemMessage)
FAKE(setFilename)
FAKE(outputMessage)
FAKE(setProgressValue)
FAKE(selectFileByDialogEx)
FAKE(selectFolderByDialog)
FAKE(showMessageBox)
FAKE(setModified)
FAKE(checkStopApp)
FAKE(setAppThreadStatus)
FAKE(setCursorMode)
FAKE(setViewCursorMode)
FAKE(setUndoRedoMode)
FAKE(selectFileByDialogEx2)
FAKE(callSubCommandWindow)
FAKE(setEditButtonEnable)
FAKE(setTexture)
FAKE(getTextureFigureRef)
FAKE(updateTextureFigure)
FAKE(getControlRealValue)
FAKE(setControlRealValue)
FAKE(setControlRealValueWithPrecision)
FAKE(getControlIntValue)
FAKE(setControlIntValue)
FAKE(getControlStringValue)
FAKE(setControlStringValue)
FAKE(getControlBoolValue)
FAKE(setControlBoolValue)
FAKE(setControlErrorValue)
FAKE(getCommandParams)
FAKE(setCommandParams)
FAKE(setControlVisible)
FAKE(appendControlStringValue)
FAKE(clearSelectOptions)
FAKE(getMyAppName)
FAKE(setViewConfiguration)
FAKE(navigateWindow)
FAKE(callControlEvent)
FAKE(callWebUiFunction)
FAKE(setControlDisabled)

void offerAll()
{
    const std::map<std::string, void* (*)()> fakes = {
        {"diGetPortSafeHwnd", diGetPortSafeHwndFake},
        {"commandIsBusy", commandIsBusyFake},
        {"setSystemMessage", setSystemMessageFake},
        {"setFilename", setFilenameFake},
        {"outputMessage", outputMessageFake},
        {"setProgressValue", setProgressValueFake},
        {"selectFileByDialogEx", selectFileByDialogExFake},
        {"selectFolderByDialog", selectFolderByDialogFake},
        {"showMessageBox", showMessageBoxFake},
        {"setModified", setModifiedFake},
        {"checkStopApp", checkStopAppFake},
        {"setAppThreadStatus", setAppThreadStatusFake},
        {"setCursorMode", setCursorModeFake},
        {"setViewCursorMode", setViewCursorModeFake},
        {"setUndoRedoMode", setUndoRedoModeFake},
        {"selectFileByDialogEx2", selectFileByDialogEx2Fake},
        {"callSubCommandWindow", callSubCommandWindowFake},
        {"setEditButtonEnable", setEditButtonEnableFake},
        {"setTexture", setTextureFake},
        {"getTextureFigureRef", getTextureFigureRefFake},
        {"updateTextureFigure", updateTextureFigureFake},
        {"getControlRealValue", getControlRealValueFake},
        {"setControlRealValue", setControlRealValueFake},
        {"setControlRealValueWithPrecision", setControlRealValueWithPrecisionFake},
        {"getControlIntValue", getControlIntValueFake},
        {"setControlIntValue", setControlIntValueFake},
        {"getControlStringValue", getControlStringValueFake},
        {"setControlStringValue", setControlStringValueFake},
        {"getControlBoolValue", getControlBoolValueFake},
        {"setControlBoolValue", setControlBoolValueFake},
        {"setControlErrorValue", setControlErrorValueFake},
        {"getCommandParams", getCommandParamsFake},
        {"setCommandParams", setCommandParamsFake},
        {"setControlVisible", setControlVisibleFake},
        {"appendControlStringValue", appendControlStringValueFake},
        {"clearSelectOptions", clearSelectOptionsFake},
        {"getMyAppName", getMyAppNameFake},
        {"setViewConfiguration", setViewConfigurationFake},
        {"navigateWindow", navigateWindowFake},
        {"callControlEvent", callControlEventFake},
        {"callWebUiFunction", callWebUiFunctionFake},
        {"setControlDisabled", setControlDisabledFake},
    };
    for (const auto& [name, fake] : fakes)
        available["Panelhost:" + name] = fake();
}

// Out-parameters shared by the cases below.
std::wstring pathOut = L"kept";
std::wstring paramsOut = L"kept";
std::string textOut = "kept";
std::vector<TextureLineFigure> lineFigures;
std::vector<TextureLabelFigure> labelFigures;
const unsigned char pixels[4] = {1, 2, 3, 4};

std::string at(const void* pointer)
{
    return describe(pointer);
}

// One call of every export: its result as text, and what the window should
// receive when the call is forwarded.
struct Case {
    std::function<std::string()> call;
    std::string neutral;
    std::string received;
    std::string forwarded;
};

std::vector<Case> cases()
{
    const std::string path = "&" + at(&pathOut);
    return {
        {[] { return describe(diGetPortSafeHwnd()); }, describe(static_cast<const void*>(nullptr)),
         "diGetPortSafeHwnd()", describe(reinterpret_cast<const void*>(0x1234))},
        {[] { return describe(commandIsBusy(true)); }, "-1", "commandIsBusy(true)", "7"},
        {[] { return describe(setSystemMessage(L"note")); }, "-1", "setSystemMessage(L'note')", "7"},
        {[] { return describe(setFilename(L"a.stl")); }, "-1", "setFilename(L'a.stl')", "7"},
        {[] { return describe(outputMessage("!bad")); }, "-1", "outputMessage('!bad')", "7"},
        {[] { return describe(setProgressValue(42)); }, "-1", "setProgressValue(42)", "7"},
        {[] { return describe(selectFileByDialogEx(1, L"stl", L"a", L"STL|*.stl||", L"Open", &pathOut)); }, "-2",
         "selectFileByDialogEx(b1,L'stl',L'a',L'STL|*.stl||',L'Open'," + at(&pathOut) + ")", "7"},
        {[] { return describe(selectFolderByDialog(0, L"Pick", &pathOut)); }, "-2",
         "selectFolderByDialog(b0,L'Pick'," + at(&pathOut) + ")", "7"},
        {[] { return describe(showMessageBox("Sure?", "Title", 51)); }, "-2", "showMessageBox('Sure?','Title',51)",
         "7"},
        {[] { return describe(setModified(true)); }, "false", "setModified(true)", "true"},
        {[] { return describe(checkStopApp(false)); }, "false", "checkStopApp(false)", "true"},
        {[] { return describe(setAppThreadStatus("START")); }, "-1", "setAppThreadStatus('START')", "7"},
        {[] { return describe(setCursorMode('A')); }, "-1", "setCursorMode(cA)", "7"},
        {[] { return describe(setViewCursorMode(1, 338, -4)); }, "-1", "setViewCursorMode(1,338,-4)", "7"},
        {[] { return describe(setUndoRedoMode('W')); }, "-1", "setUndoRedoMode(cW)", "7"},
        {[] { return describe(selectFileByDialogEx2(2, L"/d", L"igs", L"b", L"F|*||", L"Save", &pathOut)); }, "-2",
         "selectFileByDialogEx2(b2,L'/d',L'igs',L'b',L'F|*||',L'Save'," + at(&pathOut) + ")", "7"},
        {[] { return describe(callSubCommandWindow("ErrorList")); }, "-2", "callSubCommandWindow('ErrorList')", "7"},
        {[] { return describe(setEditButtonEnable(0x88, 1)); }, "0", "setEditButtonEnable(136,1)", "7"},
        {[] { return describe(setTexture(640, 480, 1, 24, pixels)); }, "false",
         "setTexture(640,480,1,24," + at(pixels) + ")", "true"},
        {[] { return describe(getTextureFigureRef(&lineFigures, &labelFigures)); }, "false",
         "getTextureFigureRef(" + at(&lineFigures) + "," + at(&labelFigures) + ")", "true"},
        {[] { return describe(updateTextureFigure(&lineFigures, &labelFigures)); }, "false",
         "updateTextureFigure(" + at(&lineFigures) + "," + at(&labelFigures) + ")", "true"},
        {[] { return describe(getControlRealValue("#current", "pitch")); }, "2.2250738585072014e-308",
         "getControlRealValue('#current','pitch')", "1.5"},
        {[] { return describe(setControlRealValue("p.html", "x", -0.25)); }, "-1",
         "setControlRealValue('p.html','x',-0.25)", "7"},
        {[] { return describe(setControlRealValueWithPrecision("p.html", "x", 2.5, 3, true)); }, "-1",
         "setControlRealValueWithPrecision('p.html','x',2.5,3,true)", "7"},
        {[] { return describe(getControlIntValue("p.html", "n")); }, "-2147483648", "getControlIntValue('p.html','n')",
         "7"},
        {[] { return describe(setControlIntValue("p.html", "n", INT_MIN)); }, "-1",
         "setControlIntValue('p.html','n',-2147483648)", "7"},
        {[] { return describe(getControlStringValue("p.html", "s")); }, "''", "getControlStringValue('p.html','s')",
         "'answer'"},
        {[] { return describe(setControlStringValue("p.html", "s", "a,b")); }, "-1",
         "setControlStringValue('p.html','s','a,b')", "7"},
        {[] { return describe(getControlBoolValue("p.html", "b")); }, "false", "getControlBoolValue('p.html','b')",
         "true"},
        {[] { return describe(setControlBoolValue("p.html", "b", false)); }, "-1",
         "setControlBoolValue('p.html','b',false)", "7"},
        {[] { return describe(setControlErrorValue("e.html", "list", "1;hole;open")); }, "-1",
         "setControlErrorValue('e.html','list','1;hole;open')", "7"},
        {[] { return describe(getCommandParams(L"#current", L"cmd", paramsOut)); }, "-1",
         "getCommandParams(L'#current',L'cmd',&" + at(&paramsOut) + ")", "7"},
        {[] { return describe(setCommandParams(L"#current", L"cmd", L"k=v")); }, "-1",
         "setCommandParams(L'#current',L'cmd',L'k=v')", "7"},
        {[] { return describe(setControlVisible("p.html", "row", true)); }, "-1",
         "setControlVisible('p.html','row',true)", "7"},
        {[] { return describe(appendControlStringValue("p.html", "log", "line")); }, "-1",
         "appendControlStringValue('p.html','log','line')", "7"},
        {[] { return describe(clearSelectOptions("p.html", "sel", "")); }, "-1",
         "clearSelectOptions('p.html','sel','')", "7"},
        {[] { return describe(getMyAppName(textOut)); }, "-1", "getMyAppName(&" + at(&textOut) + ")", "7"},
        {[] { return describe(setViewConfiguration(L"p.html", L"{}")); }, "-2147483648",
         "setViewConfiguration(L'p.html',L'{}')", "7"},
        {[] { return describe(navigateWindow("Meshbench", "pages/a.html")); }, "-1",
         "navigateWindow('Meshbench','pages/a.html')", "7"},
        {[] { return describe(callControlEvent(L"p.html", L"btn", L"click")); }, "-1",
         "callControlEvent(L'p.html',L'btn',L'click')", "7"},
        {[] { return describe(callWebUiFunction("update", "#current", "1", textOut)); }, "-1",
         "callWebUiFunction('update','#current','1',&" + at(&textOut) + ")", "7"},
        {[] { return describe(setControlDisabled("p.html", {"a", "b"}, true)); }, "-1",
         "setControlDisabled('p.html',['a''b'],true)", "7"},
    };
}

// Unresolved stages run first, so the test also holds when every test runs
// in one process.
TEST(PanelportTest, NeutralWhileWindowPluginIsMissing)
{
    ASSERT_EQ(getRegistFunction(), nullptr);
    for (const auto& c : cases())
        EXPECT_EQ(c.call(), c.neutral) << c.received;

    setRegistFunction(fakeLookup);
    for (const auto& c : cases())
        EXPECT_EQ(c.call(), c.neutral) << c.received;
    EXPECT_EQ(lastCall, "");
    // Unresolved dialogs and readers leave their out-parameters alone.
    EXPECT_EQ(pathOut, L"kept");
    EXPECT_EQ(paramsOut, L"kept");
    EXPECT_EQ(textOut, "kept");
    // A failed lookup is asked again on every call.
    EXPECT_EQ(asked["Panelhost:getControlIntValue"], 1);
    EXPECT_EQ(getControlIntValue("p", "c"), INT_MIN);
    EXPECT_EQ(asked["Panelhost:getControlIntValue"], 2);
}

TEST(PanelportTest, ForwardsArgumentsAndResultsUnchanged)
{
    setRegistFunction(fakeLookup);
    offerAll();
    for (const auto& c : cases()) {
        lastCall.clear();
        EXPECT_EQ(c.call(), c.forwarded) << c.received;
        EXPECT_EQ(lastCall, c.received);
    }
    // Resolved once, then never looked up again.
    const int asks = asked["Panelhost:outputMessage"];
    outputMessage("again");
    outputMessage("and again");
    EXPECT_EQ(asked["Panelhost:outputMessage"], asks);
    EXPECT_EQ(lastCall, "outputMessage('and again')");
}

} // namespace
