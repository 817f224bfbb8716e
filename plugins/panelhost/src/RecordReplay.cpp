// Which window events go into an event record, and what replaying a line
// does.

#include "MainFrame.h"
#include "PanelhostApp.h"
#include "UiCall.h"

#include <modport/Modport.h>
#include <modport/PluginContract.h>

#include <cstdio>
#include <string>

#define PANELHOST_EXPORT extern "C" __attribute__((visibility("default")))

extern "C" int getCommandParams(const std::wstring& window, const std::wstring& name, std::wstring& params);
extern "C" int setCommandParams(const std::wstring& window, const std::wstring& name, const std::wstring& params);

PANELHOST_EXPORT bool recordLog(std::FILE* stream, const wchar_t* sender, const wchar_t* target,
                                const wchar_t* command, const wchar_t* argument)
{
    const std::wstring to = target;
    const std::wstring what = command;
    if (to == L"Glyphview" && (what == L"draw" || what == L"onidle" || what == L"resize" || what == L"initgl"))
        return false;
    if (to == L"Panelhost" && (what == L"doAction" || what == L"showMessage"))
        return false;
    if ((to == L"Meshbench" || to == L"Probelet") &&
        (what.find(L"updateParam") != std::wstring::npos || what.find(L"exec") != std::wstring::npos)) {
        std::wstring params;
        if (getCommandParams(L"#current", L"id", params) != 0)
            params.clear();
        writeRecordLine(stream, L"#P#", sender, target, command, params.c_str());
    }
    writeRecordLine(stream, L"#L#", sender, target, command, argument);
    return true;
}

PANELHOST_EXPORT bool playLog(EventHandler* handler, const wchar_t* tag, const wchar_t* sender,
                              const wchar_t* target, const wchar_t* command, const wchar_t* argument)
{
    const std::wstring kind = tag;
    if (kind == L"#P#") {
        setCommandParams(L"#current", L"id", argument);
        return false;
    }
    if (kind != L"#L#")
        return true;
    const std::wstring to = target;
    const std::wstring what = command;
    PanelhostApp* app = PanelhostApp::instance();
    if ((to == L"Meshbench" || to == L"Probelet") && what.find(L".uiloaded") != std::wstring::npos)
        postAndSignalEvent2(handler, sender, L"Panelhost", L"doAction", command);
    if (to == L"Panelhost" && what == L"capture") {
        const std::wstring base = argument;
        if (app != nullptr && app->frame() != nullptr)
            callOnUi<int>(
                [base]() {
                    if (MainFrame* f = PanelhostApp::instance()->frame())
                        f->replayCapture(base);
                    return 0;
                },
                0);
        return true;
    }
    if (to == L"Panelhost" && what == L"wresize" && app != nullptr && app->frame() != nullptr) {
        const std::wstring size = argument;
        callOnUi<int>(
            [size]() {
                if (MainFrame* f = PanelhostApp::instance()->frame())
                    f->replayResize(size);
                return 0;
            },
            0);
        postAndSignalEvent2(handler, sender, target, command, argument);
        postAndSignalEvent2(handler, L"playLog", L"Glyphview", L"draw", L"");
        return true;
    }
    postAndSignalEvent2(handler, sender, target, command, argument);
    return true;
}
