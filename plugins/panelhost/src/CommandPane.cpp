#include "CommandPane.h"

#include "HtmlView.h"
#include "PagePath.h"
#include "PanelhostApp.h"
#include "ScriptCall.h"

#include <basekit/CommonUtility.h>
#include <basekit/InstallationSettings.h>

#include <QFileInfo>
#include <QMainWindow>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

std::string narrow(const std::wstring& text)
{
    std::string out;
    convertWcs2Mbs(text, out);
    return out;
}

} // namespace

CommandPane::CommandPane(const QString& title, QWidget* parent) : QDockWidget(title, parent), view_(new HtmlView(this))
{
    setWidget(view_);
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    view_->loadFile(QString::fromStdString(getModuleFolder()) + QStringLiteral("/..") +
                    QString::fromStdString(pluginFolder("Panelhost")) + QStringLiteral("resources/nopage.html"));
    connect(this, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        if (windowNumber_ <= 1)
            return;
        const PaneVisibility::State now = visibilityState();
        char letters[8];
        std::printf("%s", PaneVisibility::letters(now, isVisible(), letters));
        const bool seen = PaneVisibility::seen(visible, now);
        const std::string title = windowTitle().toStdString();
        std::printf(seen ? "%d 自分(%s)見えてます。\n" : "%d 自分(%s)消えてます。\n", visible ? 1 : 0, title.c_str());
        setLogicalVisible(seen ? 1 : 0);
    });
}

QWidget* CommandPane::groupWindow(const QDockWidget* dock)
{
    QWidget* parent = dock->parentWidget();
    return parent != nullptr && parent->inherits("QDockWidgetGroupWindow") ? parent : nullptr;
}

QList<QDockWidget*> CommandPane::groupPanes(QDockWidget* dock)
{
    if (QWidget* group = groupWindow(dock))
        return group->findChildren<QDockWidget*>(QString(), Qt::FindDirectChildrenOnly);
    QList<QDockWidget*> panes;
    for (QObject* up = dock->parent(); up != nullptr; up = up->parent()) {
        if (auto* main = qobject_cast<QMainWindow*>(up)) {
            panes = main->tabifiedDockWidgets(dock);
            break;
        }
    }
    if (!panes.isEmpty())
        panes.prepend(dock);
    return panes;
}

PaneVisibility::State CommandPane::visibilityState() const
{
    auto* self = const_cast<CommandPane*>(this);
    PaneVisibility::State state;
    QWidget* group = groupWindow(this);
    state.floating = isFloating() || group != nullptr;
    state.hasGroupWindow = group != nullptr;
    state.groupWindowVisible = group != nullptr && group->isVisible();
    state.tabbed = groupPanes(self).size() > 1;
    state.reportsVisible = !isHidden();
    return state;
}

std::string CommandPane::pluginFolder(const std::string& pluginName)
{
    return "/plugin/" + pluginName + ".kpl/";
}

void CommandPane::loadCommandPage(const std::string& page, const std::string& pluginName)
{
    const std::string folder = getModuleFolder();
    if (folder.empty())
        return;
    const std::string path = folder + "/.." + pluginFolder(pluginName) + "resources/" + page;
    std::string language;
    getLanguageConfiguration(language);
    std::wstring name;
    convertMbs2Wcs(PagePath::fileName(path), name);
    pageName_ = name;
    const std::string chosen = PagePath::localizedCommandPage(
        path, language, [](const std::string& candidate) { return QFileInfo(QString::fromStdString(candidate)).isFile(); });
    view_->loadFile(QString::fromStdString(chosen));
}

namespace {

// One attempt of a script call; failed attempts are repeated until about a
// second has passed. The answer comes back through the UI thread's own event
// loop, never a nested one: the browser delivers it only there.
void runAttempt(QPointer<HtmlView> view, const QString& script, std::chrono::steady_clock::time_point started,
                const CommandPane::ScriptDone& done)
{
    if (!view) {
        done(false, QString());
        return;
    }
    auto settled = std::make_shared<bool>(false);
    auto finish = [view, script, started, done, settled](bool answered, const QVariant& value) {
        if (*settled)
            return;
        *settled = true;
        if (answered) {
            const ScriptCall::Outcome outcome = ScriptCall::readResult(value);
            if (outcome.found && outcome.error.isEmpty()) {
                done(true, outcome.value);
                return;
            }
        }
        if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(1000) || !view) {
            done(false, QString());
            return;
        }
        // The page may still be loading: let it get on before the next try.
        QTimer::singleShot(20, view, [view, script, started, done] { runAttempt(view, script, started, done); });
    };
    view->page()->runJavaScript(script, [finish](const QVariant& value) { finish(true, value); });
    // A page that is being torn down may never answer.
    QTimer::singleShot(2000, view, [finish] { finish(false, QVariant()); });
}

} // namespace

void CommandPane::callPageScript(const QString& function, const QStringList& arguments, ScriptDone done)
{
    runAttempt(QPointer<HtmlView>(view_), ScriptCall::wrapperScript(function, arguments),
               std::chrono::steady_clock::now(), done);
}

void CommandPane::setLogicalVisible(int visible)
{
    if (visible == logicalVisible_)
        return;
    logicalVisible_ = visible;
    if (windowNumber_ <= 1)
        return;
    PanelhostApp* app = PanelhostApp::instance();
    // A pane that was never given its command (its page is not built) has
    // nobody to tell.
    if (app == nullptr || commandName_.empty())
        return;
    const std::string page = narrow(pageName_);
    if (visible == 1) {
        if (ribbonCommandId_ != 0)
            app->postEvent("TestDockView::setLogicalVisible", "Panelhost", "choreman", "f" + page);
        app->postEvent("TestDockView::setLogicalVisible", narrow(targetName_), narrow(commandName_) + ".showWindow",
                       "");
    } else {
        app->postEvent("TestDockView::setLogicalVisible", "Panelhost", "choreman", "g" + page);
        app->postEvent("TestDockView::setLogicalVisible", narrow(targetName_), narrow(commandName_) + ".hideWindow",
                       "");
    }
}

void CommandPane::reportVisibility(int visible)
{
    if (windowNumber_ <= 1)
        return;
    setLogicalVisible(visible == 1 ? 1 : 0);
}

void CommandPane::resizeEvent(QResizeEvent* event)
{
    QDockWidget::resizeEvent(event);
    if (windowNumber_ == 0)
        return;
    if (PanelhostApp* app = PanelhostApp::instance()) {
        char argument[64];
        std::snprintf(argument, sizeof argument, "w%d:x:y:%d:%d", windowNumber_, event->size().width(),
                      event->size().height());
        app->postEvent("TestDockView::OnSize", "Panelhost", "wresize", argument);
    }
}
