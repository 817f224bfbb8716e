#pragma once

#include <QWebEngineUrlSchemeHandler>

// Handler of the "app" and "test" link schemes. The browser only hands
// navigations of a scheme to the page's navigation check when the scheme has
// a handler; the check cancels every such link, so a request that still
// arrives here is refused.
class LinkSchemeHandler : public QWebEngineUrlSchemeHandler {
    Q_OBJECT
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override;

    // Installs one handler for both schemes on the default profile.
    static void install();
};
