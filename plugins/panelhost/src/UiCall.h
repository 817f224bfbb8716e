#pragma once

// Runs a piece of work on the UI thread and waits for its result: the form of
// a request sent to the main frame. Callers on the UI thread are served
// directly. Once the window is closing the work is not queued any more and
// the caller gets the neutral value, so that no thread waits for a UI thread
// that has stopped serving.

#include "PanelhostApp.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

inline bool onUiThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

template <typename Result, typename Work>
Result callOnUi(Work&& work, Result neutral)
{
    PanelhostApp* app = PanelhostApp::instance();
    QCoreApplication* qapp = QCoreApplication::instance();
    if (app == nullptr || qapp == nullptr || app->closing())
        return neutral;
    if (onUiThread())
        return work();
    Result result = neutral;
    QMetaObject::invokeMethod(qapp, std::forward<Work>(work), Qt::BlockingQueuedConnection, &result);
    return result;
}

// Queues the work on the UI thread and returns at once (a posted request).
template <typename Work>
bool postToUi(Work&& work)
{
    PanelhostApp* app = PanelhostApp::instance();
    QCoreApplication* qapp = QCoreApplication::instance();
    if (app == nullptr || qapp == nullptr || app->closing())
        return false;
    return QMetaObject::invokeMethod(qapp, std::forward<Work>(work), Qt::QueuedConnection);
}
