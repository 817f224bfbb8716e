#include "LinkSchemeHandler.h"

#include <QCoreApplication>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>

void LinkSchemeHandler::requestStarted(QWebEngineUrlRequestJob* job)
{
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}

void LinkSchemeHandler::install()
{
    auto* handler = new LinkSchemeHandler(QCoreApplication::instance());
    QWebEngineProfile* profile = QWebEngineProfile::defaultProfile();
    profile->installUrlSchemeHandler("app", handler);
    profile->installUrlSchemeHandler("test", handler);
}
