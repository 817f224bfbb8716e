// The event dispatcher of the command base and the transfer of page inputs.

#include "frame/CommandConfig.h"
#include "frame/CursorScope.h"
#include "frame/PluginContext.h"
#include "frame/StageBaseCommand1.h"
#include "frame/TextConversion.h"

#include <basekit/CommonUtility.h>
#include <basekit/commonConfigurator.h>
#include <panelport/Panelport.h>

#include <cstdio>
#include <string>

void StageBaseCommand1::Action(const std::string& method, const std::string& argument, bool pending)
{
    using meshbench::postEvent;
    if (method == "exec") {
        if (workerThread.joinable())
            return;
        CursorScope cursor('V');
        inProgress(argument);
    } else if (method == "startProgress") {
        postEvent("Glyphview", "%choreman", "B");
        delete busyCursor;
        busyCursor = new CursorScope('V');
        CursorScope cursor('A');
        saveInputValues();
        startProgress();
    } else if (method == "endProgress") {
        {
            CursorScope cursor('A');
            endProgress();
            postEvent("#current", "#current.term");
        }
        delete busyCursor;
        busyCursor = nullptr;
        postEvent("Glyphview", "%choreman", "F");
    } else if (method == "updateModel") {
        updateModel();
    } else if (method == "init") {
        CursorScope cursor('A');
        restoreInputValues();
        if (!argument.empty()) {
            initArgument = argument;
            initWithArgument(argument);
        } else {
            initArgument.clear();
            Init();
        }
    } else if (method == "term") {
        CursorScope cursor('A');
        term();
        postEvent("#current", "#current.init", initArgument);
    } else if (method == "interrupt") {
        CursorScope cursor('A');
        interrupt();
    } else if (method == "resume") {
        CursorScope cursor('A');
        resume();
    } else if (method == "locate") {
        locate(argument);
    } else if (method == "locateTexture") {
        locateTexture(argument);
    } else if (method == "updateParam") {
        updateParam(argument, pending);
    } else if (method == "changeEditMode") {
        changeEditMode(argument, pending);
    } else if (method == "workerException") {
        workerException(argument);
        postEvent("Glyphview", "%choreman", "F");
    } else if (method == "region") {
        region();
    } else if (method == "viewupdate") {
        viewupdate();
    } else if (method == "loadWebUI") {
        loadWebUI();
    } else if (method == "responseUIRequest") {
        responseUIRequest(argument, pending);
    } else if (method == "setNodeState") {
        setNodeState(argument, pending);
    } else if (method == "moveStart") {
        moveStart(argument);
    } else if (method == "moveMotion") {
        moveMotion(argument, pending);
    } else if (method == "moveEnd") {
        moveEnd(argument);
    } else if (method == "delete") {
        release();
    } else if (method == "checkNodeItem") {
        checkNodeItem(argument);
    } else if (method == "uncheckNodeItem") {
        uncheckNodeItem(argument);
    } else if (method == "selectNodeItem") {
        selectNodeItem(argument);
    } else if (method == "sortNodeItem") {
        sortNodeItem(argument);
    } else if (method == "checkAllItem") {
        checkAllItem(argument);
    } else if (method == "showWindow") {
        showWindow(argument);
    } else if (method == "hideWindow") {
        hideWindow(argument);
    } else if (method == "commandClick") {
        commandClick(argument);
    } else if (method == "uiloaded") {
        gridSortRequests.clear();
        uiloaded(argument);
        Action("init", argument, false);
    } else if (method == "suspend") {
        suspend(argument);
    } else if (method == "previewTest") {
        previewTest(argument);
        postEvent(meshbench::kPluginName, "CheckUndoRedoMode");
    } else if (method == "setWindowID") {
        windowId = argument;
    } else {
        std::printf("no event\n");
    }
}

void StageBaseCommand1::restoreInputValues()
{
    if (commandConfig == nullptr || commandConfig->configurator() == nullptr)
        return;
    std::string values;
    for (const auto& [key, value] : commandConfig->configurator()->getAll()) {
        if (key.size() < 4 || key.compare(0, 4, L"inp.") != 0)
            continue;
        values += toNarrow(key.substr(4)) + "^" + toNarrow(value) + ";";
    }
    if (values.empty())
        return;
    std::string unused;
    callWebUiFunction("restoreInputValue", toNarrow(pageName), values, unused);
}

void StageBaseCommand1::saveInputValues()
{
    if (commandConfig == nullptr || commandConfig->configurator() == nullptr)
        return;
    std::string answer;
    if (callWebUiFunction("updateInputValue", toNarrow(pageName), "", answer) != 0)
        answer.clear();
    commonConfigurator* configurator = commandConfig->configurator();
    for (const std::wstring& record : split(toWide(answer), L';')) {
        const std::vector<std::wstring> fields = split(record, L'^');
        // A record whose value is empty ends in "^", which the split drops.
        std::vector<std::wstring> parts = fields;
        if (parts.size() == 2 && !record.empty() && record.back() == L'^')
            parts.emplace_back();
        if (parts.size() != 3)
            continue;
        const std::wstring key = L"inp." + parts[1];
        configurator->set(key, parts[2]);
        if (parts[0] == L"P")
            configurator->setPersistent(key);
    }
}

void StageBaseCommand1::loadWebUI()
{
    std::printf("Create Command\n");
    std::wstring json;
    if (commandConfig != nullptr && commandConfig->configurator() != nullptr)
        json = commandConfig->configurator()->getJsonText();
    const int result = setViewConfiguration(pageName, json);
    if (result != 0)
        std::printf("setViewConfiguration Error : %d\n", result);
}

void StageBaseCommand1::responseUIRequest(const std::string& argument, bool pending)
{
    if (pending)
        return;
    const std::vector<std::string> fields = split(argument, ',');
    std::wstring gridId = fields.empty() ? std::wstring() : toWide(fields[0]);
    if (!gridId.empty() && gridId.front() == L'#')
        gridId.erase(0, 1);
    std::uint64_t firstRow = 0;
    int rowCount = 10;
    if (fields.size() > 1)
        (void)std::stoi(fields[1]);
    if (fields.size() > 2)
        firstRow = static_cast<std::uint64_t>(std::stoi(fields[2]));
    if (fields.size() > 3)
        rowCount = std::stoi(fields[3]);
    if (fields.size() > 4)
        (void)std::stoi(fields[4]);
    if (fields.size() > 5)
        (void)std::stoi(fields[5]);
    gridWindowStart = firstRow;
    gridWindowRows = rowCount;
    sendGridData(gridId, gridPage.empty() ? pageName : gridPage, firstRow, rowCount);
}
