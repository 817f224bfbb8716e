#include "PanelhostApp.h"

#include <basekit/CommonUtility.h>
#include <basekit/InstallationSettings.h>
#include <basekit/commonConfigurator.h>
#include <modport/Modport.h>

#include <QMessageBox>
#include <QString>

#include <mutex>

namespace {

std::atomic<PanelhostApp*> theApp{nullptr};

std::wstring wide(const std::string& text)
{
    std::wstring out;
    convertMbs2Wcs(text, out);
    return out;
}

} // namespace

PanelhostApp* PanelhostApp::instance()
{
    return theApp.load();
}

PanelhostApp* PanelhostApp::create(EventHandler* handler)
{
    // One per process, published once and never reset.
    PanelhostApp* app = theApp.load();
    if (app == nullptr) {
        app = new PanelhostApp(handler);
        theApp.store(app);
    }
    return app;
}

int PanelhostApp::postEvent(const std::string& origin, const std::string& target, const std::string& command,
                            const std::string& argument)
{
    const std::wstring sender = L"Panelhost." + wide(origin);
    // Panes still report being hidden while the window is taken down, which
    // is after the loop has ended.
    std::shared_lock<std::shared_mutex> gate(postGate_);
    if (detached_)
        return -1;
    return postAndSignalEvent2(handler_, sender.c_str(), wide(target).c_str(), wide(command).c_str(),
                               wide(argument).c_str());
}

void PanelhostApp::detachHandler()
{
    std::unique_lock<std::shared_mutex> gate(postGate_);
    detached_ = true;
}

void PanelhostApp::reportError(const std::wstring& key)
{
    std::wstring text = L"Unexpected Error.";
    std::string language;
    if (getLanguageConfiguration(language) == 0) {
        if (commonConfigurator* config = getCommonConfigurator(wide(language), L"Panelhost", L"")) {
            const std::wstring& found = config->get(key);
            if (!found.empty())
                text = found;
            config->release();
        }
    }
    QMessageBox::warning(nullptr, QString(), QString::fromStdWString(text));
}
