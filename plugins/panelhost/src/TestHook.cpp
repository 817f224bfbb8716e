// A hook through which the window's tests look at the window and act as the
// user would (ribbon clicks, answering dialogs, closing). It answers only
// when the environment variable TRIVANTA_TEST_HOOK is "1".

#include "MainFrame.h"
#include "PanelhostApp.h"
#include "RibbonBar.h"
#include "UiCall.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QSet>

#include <cstdlib>
#include <cstring>
#include <string>

#define PANELHOST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool hookEnabled()
{
    const char* value = std::getenv("TRIVANTA_TEST_HOOK");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

QString answerOnUi(const std::string& request)
{
    MainFrame* frame = PanelhostApp::instance()->frame();
    if (frame == nullptr)
        return QStringLiteral("no window");
    if (request == "state")
        return frame->stateReport();
    if (request.rfind("ribbon:", 0) == 0)
        return frame->ribbon()->trigger(std::atoi(request.c_str() + 7)) ? QStringLiteral("ok") : QStringLiteral("none");
    if (request == "dialogOpen")
        return frame->activeDialog() != nullptr ? QStringLiteral("1") : QStringLiteral("0");
    if (request.rfind("answerDialog:", 0) == 0) {
        QDialog* dialog = frame->activeDialog();
        if (dialog == nullptr)
            return QStringLiteral("none");
        const QString answer = QString::fromStdString(request.substr(13));
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            if (answer == QLatin1String("cancel")) {
                files->reject();
            } else {
                // The chosen path, as the user would have picked it.
                files->setProperty("answer", answer);
                static_cast<QDialog*>(files)->done(QDialog::Accepted);
            }
        } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            static_cast<QDialog*>(box)->done(answer == QLatin1String("ok") ? QMessageBox::Ok : QMessageBox::Cancel);
        }
        return QStringLiteral("ok");
    }
    if (request.rfind("grab:", 0) == 0) {
        QScreen* screen = frame->screen();
        if (screen == nullptr)
            return QStringLiteral("no screen");
        const QPixmap shot = screen->grabWindow(frame->winId());
        const QImage image = shot.toImage();
        shot.save(QString::fromStdString(request.substr(5)), "PNG");
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 4)
            for (int x = 0; x < image.width(); x += 4)
                colours.insert(image.pixel(x, y));
        // A colour near the 3D view's lower right corner, to see what the
        // display drew (away from where dialogs open).
        const QWidget* view = frame->centralWidget();
        const QPoint middle = view->mapTo(frame, QPoint(view->width() - 20, view->height() - 20));
        const QRgb centre = image.valid(middle) ? image.pixel(middle) : 0;
        return QStringLiteral("size=%1x%2\ncolours=%3\nviewCentre=%4")
            .arg(image.width())
            .arg(image.height())
            .arg(colours.size())
            .arg(centre & 0xFFFFFF, 6, 16, QLatin1Char('0'));
    }
    return QStringLiteral("unknown");
}

} // namespace

// 0 with the answer, -1 when the hook is off or the window is gone.
PANELHOST_EXPORT int panelhostTestHook(const char* request, std::string* answer)
{
    if (!hookEnabled() || PanelhostApp::instance() == nullptr)
        return -1;
    const std::string text = request;
    if (text == "close") {
        // Queued: closing may ask a question, which waits for its answer.
        return postToUi([] {
                   if (MainFrame* frame = PanelhostApp::instance()->frame())
                       frame->close();
               })
                   ? 0
                   : -1;
    }
    QString result;
    const int status = callOnUi<int>(
        [&]() {
            result = answerOnUi(text);
            return 0;
        },
        -1);
    if (status != 0)
        return -1;
    *answer = result.toStdString();
    return 0;
}
