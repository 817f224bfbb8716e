#pragma once

// The toolkit application of the window plug-in. Exceptions that escape a
// window handler are shown with their message key and raised again.

#include <QApplication>

class PanelhostApplication : public QApplication {
    Q_OBJECT
public:
    PanelhostApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The message key for the exception in flight (call inside a catch).
    static const wchar_t* keyOfCurrentException();
};
