#pragma once

// The browser view of a command pane: turns "app:" links of its page into
// events and posts the pane's pending event once the page has loaded (or
// failed to load). Pages load only from the installation's folders.

#include <QWebEnginePage>
#include <QWebEngineView>

#include <string>

class HtmlView;
class QWebEngineLoadingInfo;

class HtmlPage : public QWebEnginePage {
    Q_OBJECT
public:
    HtmlPage(HtmlView* view, QObject* parent);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;

private:
    HtmlView* view_;
};

class HtmlView : public QWebEngineView {
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    void setPendingEvent(const std::string& target, const std::string& command, const std::string& argument);
    bool hasPendingEvent() const { return !pendingTarget_.empty(); }
    const std::string& pendingCommand() const { return pendingCommand_; }
    // Loads a local file without entering the history.
    void loadFile(const QString& path);

    // The folder under which pages may be loaded (the installation root).
    static QString allowedRoot();
    static bool isAllowedPage(const QUrl& url);
    // "#current" or a plug-in of the installation's plug-in folder.
    static bool isLinkTarget(const std::string& target);

    void handleAppLink(const std::string& rest);
    void handleTestLink(const std::string& rest);
    void noteLoadAccepted() { loading_ = true; }

private:
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void pageSentLink();
    void postPending(const char* origin);
    void showLater(const QString& text);

    std::string pendingTarget_;
    std::string pendingCommand_;
    std::string pendingArgument_;
    bool loading_ = false;
    bool started_ = false; // the browser has begun the load (a link then comes from the new page)
};
