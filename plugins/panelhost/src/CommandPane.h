#pragma once

// A docking pane that shows one command's HTML page: loads pages of a
// plug-in in the user's language, calls the page's script functions, and
// reports when it becomes visible or hidden.

#include "PaneVisibility.h"

#include <QDockWidget>
#include <QList>
#include <QStringList>

#include <functional>
#include <string>

class HtmlView;

class CommandPane : public QDockWidget {
    Q_OBJECT
public:
    CommandPane(const QString& title, QWidget* parent);

    void setWindowNumber(int number) { windowNumber_ = number; }
    int windowNumber() const { return windowNumber_; }
    void setTargetName(std::wstring name) { targetName_ = std::move(name); }
    void setCommandName(std::wstring name) { commandName_ = std::move(name); }
    void setRibbonCommandId(int id) { ribbonCommandId_ = id; }
    int getRibbonCommandId() const { return ribbonCommandId_; }
    const std::wstring& getPageName() const { return pageName_; }
    HtmlView* view() const { return view_; }

    // "/plugin/" + name + ".kpl/"
    static std::string pluginFolder(const std::string& pluginName);
    void loadCommandPage(const std::string& page, const std::string& pluginName);

    // Calls the page's function with text arguments, retrying for about a
    // second while the page lacks it, and reports to done on the UI thread:
    // whether the call got through, and the returned value as text. done is
    // not called when the pane goes away first.
    using ScriptDone = std::function<void(bool ok, const QString& value)>;
    void callPageScript(const QString& function, const QStringList& arguments, ScriptDone done);

    // The floating group window a pane sits in, or null; the panes tabbed
    // together with a pane, itself first (empty when it is not tabbed).
    static QWidget* groupWindow(const QDockWidget* dock);
    static QList<QDockWidget*> groupPanes(QDockWidget* dock);
    PaneVisibility::State visibilityState() const;

    void setLogicalVisible(int visible);
    void reportVisibility(int visible);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HtmlView* view_;
    int windowNumber_ = 0;
    std::wstring targetName_;
    std::wstring commandName_;
    std::wstring pageName_;
    int ribbonCommandId_ = 0;
    int logicalVisible_ = 0;
};
