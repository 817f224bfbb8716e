#include "HtmlView.h"

#include "AppLink.h"
#include "PanelhostApp.h"

#include <basekit/CommonUtility.h>

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWebEngineLoadingInfo>

#include <cstdio>

HtmlPage::HtmlPage(HtmlView* view, QObject* parent) : QWebEnginePage(parent), view_(view) {}

bool HtmlPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    if (AppLink::hasPrefix(text, "app:")) {
        view_->handleAppLink(text.substr(4));
        return false;
    }
    if (AppLink::hasPrefix(text, "test:")) {
        view_->handleTestLink(text.substr(5));
        return false;
    }
    if (!HtmlView::isAllowedPage(url)) {
        std::printf("### refused page %s\n", text.c_str());
        return false;
    }
    if (isMainFrame)
        view_->noteLoadAccepted();
    return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
}

void HtmlPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int line,
                                        const QString& source)
{
    std::printf("js: %s (%s:%d)\n", message.toStdString().c_str(), source.toStdString().c_str(), line);
}

HtmlView::HtmlView(QWidget* parent) : QWebEngineView(parent)
{
    setPage(new HtmlPage(this, this));
    connect(page(), &QWebEnginePage::loadingChanged, this, &HtmlView::onLoadingChanged);
}

QString HtmlView::allowedRoot()
{
    return QDir(QString::fromStdString(getModuleFolder()) + QStringLiteral("/..")).canonicalPath();
}

bool HtmlView::isAllowedPage(const QUrl& url)
{
    if (url.scheme() == QLatin1String("about") || url.scheme() == QLatin1String("data"))
        return true;
    if (!url.isLocalFile())
        return false;
    const QString root = allowedRoot();
    const QFileInfo info(url.toLocalFile());
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return !root.isEmpty() && path.startsWith(root + QLatin1Char('/'));
}

void HtmlView::setPendingEvent(const std::string& target, const std::string& command, const std::string& argument)
{
    pendingTarget_ = target;
    pendingCommand_ = command;
    pendingArgument_ = argument;
}

void HtmlView::loadFile(const QString& path)
{
    // A new load: a completion that is still due belongs to it.
    loading_ = true;
    started_ = false;
    load(QUrl::fromLocalFile(path));
}

void HtmlView::postPending(const char* origin)
{
    if (!hasPendingEvent())
        return;
    const std::string target = pendingTarget_;
    const std::string command = pendingCommand_;
    const std::string argument = pendingArgument_;
    pendingTarget_.clear();
    pendingCommand_.clear();
    pendingArgument_.clear();
    if (PanelhostApp* app = PanelhostApp::instance())
        app->postEvent(origin, target, command, argument);
}

namespace {

bool isLink(const QUrl& url)
{
    return url.scheme() == QLatin1String("app") || url.scheme() == QLatin1String("test");
}

} // namespace

void HtmlView::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    if (isLink(info.url())) {
        // Links are refused navigations: they end no page load (see
        // pageSentLink).
        return;
    }
    // The browser reports the start before it asks whether to accept it.
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        started_ = true;
        return;
    }
    // Only loads that really started count.
    if (!loading_)
        return;
    loading_ = false;
    started_ = false;
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        postPending("TestHtmlView::OnDocumentComplete");
        return;
    }
    const bool had = hasPendingEvent();
    postPending("TestHtmlView::OnNavigateError");
    if (had)
        std::printf("### OnNavigateError %s ::  \n", url().toString().toStdString().c_str());
}

void HtmlView::showLater(const QString& text)
{
    // The box is shown after the navigation callback has returned.
    QPointer<HtmlView> self(this);
    QTimer::singleShot(0, this, [self, text] {
        if (self)
            QMessageBox::information(self, QString(), text);
    });
}

void HtmlView::handleAppLink(const std::string& rest)
{
    const AppLink::Result link = AppLink::parse(rest, pendingTarget_, pendingCommand_);
    switch (link.outcome) {
    case AppLink::Outcome::InvalidCommand:
        showLater(QStringLiteral("ERROR: Invalid Command"));
        pageSentLink();
        return;
    case AppLink::Outcome::UndefinedCommand:
        showLater(QStringLiteral("ERROR: Undefined Command"));
        pageSentLink();
        return;
    case AppLink::Outcome::Post:
        break;
    }
    if (!isLinkTarget(link.target)) {
        showLater(QStringLiteral("ERROR: Undefined Command"));
        pageSentLink();
        return;
    }
    if (PanelhostApp* app = PanelhostApp::instance())
        app->postEvent("TestHtmlView::OnAppCmd", link.target, link.command, link.argument);
    pageSentLink();
}

void HtmlView::pageSentLink()
{
    // A link from the page being loaded stops its load in favour of the link
    // (which is refused), so the browser never reports that load as done;
    // the page is there, since its script sent the link. The pending event
    // follows the link's, as it would follow a load reported done.
    if (loading_ && started_) {
        loading_ = false;
        started_ = false;
        postPending("TestHtmlView::OnDocumentComplete");
    }
}

bool HtmlView::isLinkTarget(const std::string& target)
{
    // A page reaches the commands of the installed plug-ins and the current
    // command, never the loop's own targets.
    if (target == "#current")
        return true;
    if (target.empty() || target.find_first_of("/\\.") != std::string::npos)
        return false;
    return QFileInfo(allowedRoot() + QStringLiteral("/plugin/") + QString::fromStdString(target) +
                     QStringLiteral(".kpl/bin"))
        .isDir();
}

void HtmlView::handleTestLink(const std::string& rest)
{
    pageSentLink();
    const std::size_t at = rest.find('@');
    if (at == std::string::npos)
        return;
    std::vector<std::string> fields;
    for (const std::string& piece : split(rest.substr(at + 1), ';'))
        if (!piece.empty())
            fields.push_back(piece);
    if (fields.empty())
        return;
    showLater(QStringLiteral("Parameter Num = %1, First Param = %2")
                  .arg(fields.size())
                  .arg(QString::fromStdString(fields.front())));
}
