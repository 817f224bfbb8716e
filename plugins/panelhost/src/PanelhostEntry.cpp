// The plug-in's entry: makes the toolkit application and the main window on
// the process's main thread, hands the main thread's message loop to the
// launcher as its main-thread runner, and winds the window down when the
// event loop has ended.

#include "LinkSchemeHandler.h"
#include "MainFrame.h"
#include "PanelhostApp.h"
#include "PanelhostApplication.h"
#include "ViewWindow.h"

#include <basekit/CommonUtility.h>
#include <basekit/FaultHooks.h>
#include <basekit/InstallationSettings.h>
#include <modport/Modport.h>
#include <modport/PluginContract.h>

#include <QAbstractEventDispatcher>
#include <QFileInfo>
#include <QSurfaceFormat>
#include <QWebEngineUrlScheme>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#define PANELHOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

class uiMfcPluginInterface : public PluginInterface {};

struct UiSession {
    PanelhostApplication* application = nullptr;
    MainFrame* frame = nullptr;
    bool failed = false;
    bool quitPosted = false;
    std::atomic<bool> stopRequested{false};
    // Start signal for an entry that runs on another thread.
    std::mutex mutex;
    std::condition_variable started;
    bool startDone = false;
} session;

int argumentCount = 1;
char programName[] = "Trivanta";
char* arguments[] = {programName, nullptr};

bool onMainThread()
{
    return ::getpid() == static_cast<pid_t>(::syscall(SYS_gettid));
}

void prepareToolkit()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    for (const char* name : {"app", "test"}) {
        QWebEngineUrlScheme scheme(name);
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void postQuit()
{
    // The window's end ends the event loop; once the loop is being stopped
    // its handler may already be gone, so nothing is posted then.
    if (session.quitPosted || session.stopRequested.load())
        return;
    session.quitPosted = true;
    if (PanelhostApp* app = PanelhostApp::instance())
        app->postEvent("CPanelhostApp::ExitInstance", "EventHandler", "EventHandler", "quit");
}

// Start-up of the window; false when it failed (quit has then been posted).
bool startWindow(EventHandler* handler)
{
    printCallStack(false);
    std::set_new_handler(ThrowBadAlloc);
    PanelhostApp* app = PanelhostApp::create(handler);
    prepareToolkit();
    session.application = new PanelhostApplication(argumentCount, arguments);
    LinkSchemeHandler::install();
    std::string name;
    if (getConfiguration(ConfigAppName, name) == 0)
        QCoreApplication::setApplicationName(QString::fromStdString(name));
    std::string company;
    if (getConfiguration(ConfigCompanyName, company) != 0) {
        PanelhostApp::reportError(L"Message.Configuration.AppInfoError");
        session.failed = true;
        postQuit();
        return false;
    }
    QCoreApplication::setOrganizationName(QString::fromStdString(company));

    session.frame = new MainFrame();
    bool missingFiles = false;
    if (!session.frame->create(missingFiles)) {
        session.failed = true;
        postQuit();
        return false;
    }
    if (missingFiles) {
        std::fflush(stdout);
        std::_Exit(-1);
    }
    session.frame->resize(1200, 800);
    session.frame->show();
    QCoreApplication::processEvents();
    session.frame->hideResidentPanes();
    app->setFrame(session.frame);
    app->setView(session.frame->view());

    const std::string folder = getModuleFolder();
    if (!folder.empty()) {
        const std::string about = folder + "/../config/about.html";
        if (!QFileInfo(QString::fromStdString(about)).isFile()) {
            PanelhostApp::reportError(L"Message.Configuration.AboutInfoError");
            session.failed = true;
            app->setClosing();
            postQuit();
            return false;
        }
        convertMbs2Wcs(about, app->aboutPath);
    }
    return true;
}

// Serves the window until the event loop has ended, then takes it down.
int runWindow()
{
    if (!session.failed && !session.stopRequested.load()) {
        try {
            QApplication::exec();
        } catch (...) {
            PanelhostApp::reportError(PanelhostApplication::keyOfCurrentException());
            throw;
        }
    }
    if (PanelhostApp* app = PanelhostApp::instance())
        app->setClosing();
    postQuit();
    // Requests that were already on their way are still answered until the
    // loop has ended.
    while (!session.stopRequested.load())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    if (PanelhostApp* app = PanelhostApp::instance()) {
        app->setFrame(nullptr);
        app->setView(nullptr);
    }
    delete session.frame;
    session.frame = nullptr;
    delete session.application;
    session.application = nullptr;
    return 0;
}

int runOnMainThread(void*)
{
    return runWindow();
}

void stopMainThread(void*)
{
    // Asked by the plug-in core before it frees the event handler, and once
    // more by the launcher: the window may then be going already.
    if (session.stopRequested.exchange(true))
        return;
    if (PanelhostApp* app = PanelhostApp::instance())
        app->detachHandler();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
    }
}

void uiThreadProc(EventHandler* handler)
{
    const bool ok = startWindow(handler);
    {
        std::lock_guard<std::mutex> lock(session.mutex);
        session.startDone = true;
    }
    session.started.notify_all();
    if (ok)
        runWindow();
}

} // namespace

PANELHOST_EXPORT PluginInterface* createAndInitialize(EventHandler* handler)
{
    if (onMainThread()) {
        startWindow(handler);
        setMainThreadRunner(runOnMainThread, stopMainThread, nullptr);
        return new uiMfcPluginInterface();
    }
    // Started from another thread: the window gets a thread of its own, and
    // the entry returns once the window is up or its start has failed.
    std::thread(uiThreadProc, handler).detach();
    std::unique_lock<std::mutex> lock(session.mutex);
    session.started.wait(lock, [] { return session.startDone; });
    return new uiMfcPluginInterface();
}
