// A hook through which the window's tests look at the window and act as the
// user would (ribbon clicks, answering dialogs, closing). It answers only
// when the environment variable TRIVANTA_TEST_HOOK is "1".

#include "MainFrame.h"
#include "PanelhostApp.h"
#include "CommandPane.h"
#include "HtmlView.h"
#include "LineInputDialog.h"
#include "RibbonBar.h"
#include "TextureView.h"
#include "UiCall.h"
#include "ViewWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QFileDialog>
#include <QLineEdit>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QLabel>
#include <QScreen>
#include <QSet>
#include <QMap>
#include <QWebEnginePage>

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
    if (request == "origin") {
        // The window's top left corner on the screen.
        const QPoint at = frame->mapToGlobal(QPoint(0, 0));
        return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
    }
    if (request == "focus") {
        // The window in front with the keyboard, as after a click on it.
        frame->raise();
        frame->activateWindow();
        return QStringLiteral("%1").arg(frame->isActiveWindow() ? 1 : 0);
    }
    if (request.rfind("pageText:", 0) == 0) {
        // "pageText:N" asks pane N's page for its text; the answer is the
        // text the previous ask got (empty before the page has answered).
        static QMap<int, QString> texts;
        const int number = std::atoi(request.c_str() + 9);
        CommandPane* shown = frame->pane(number);
        if (shown == nullptr)
            return QStringLiteral("none");
        shown->view()->page()->toPlainText([number](const QString& text) { texts[number] = text; });
        return texts.value(number);
    }
    if (request == "recentFiles")
        return frame->ribbon()->recentFiles().join(QLatin1Char('\n'));
    if (request.rfind("comboText:", 0) == 0) {
        const QList<QComboBox*> combos = frame->ribbon()->combos(std::atoi(request.c_str() + 10));
        return combos.isEmpty() ? QStringLiteral("none") : combos.front()->currentText();
    }
    if (request.rfind("foldedCommand:", 0) == 0)
        return frame->ribbon()->triggerFolded(std::atoi(request.c_str() + 14)) ? QStringLiteral("ok")
                                                                              : QStringLiteral("none");
    if (request == "ribbonLayout")
        return frame->ribbon()->layoutReport();
    if (request.rfind("tab:", 0) == 0) {
        const int index = std::atoi(request.c_str() + 4);
        if (index < 0 || index >= frame->ribbon()->categoryCount())
            return QStringLiteral("none");
        frame->ribbon()->setActiveCategory(index);
        return frame->ribbon()->categoryName(index);
    }
    if (request.rfind("resize:", 0) == 0) {
        // "resize:W:H": the window's outer size.
        const int width = std::atoi(request.c_str() + 7);
        const int height = std::atoi(request.c_str() + request.rfind(':') + 1);
        frame->showNormal();
        frame->resize(width, height);
        return QStringLiteral("%1x%2").arg(frame->width()).arg(frame->height());
    }
    if (request.rfind("ribbon:", 0) == 0)
        return frame->ribbon()->trigger(std::atoi(request.c_str() + 7)) ? QStringLiteral("ok") : QStringLiteral("none");
    if (request.rfind("combo:", 0) == 0) {
        // "combo:ID:INDEX": the user picks an item of the list.
        const int id = std::atoi(request.c_str() + 6);
        const int index = std::atoi(request.c_str() + request.rfind(':') + 1);
        const QList<QComboBox*> combos = frame->ribbon()->combos(id);
        if (combos.isEmpty())
            return QStringLiteral("none");
        combos.front()->setCurrentIndex(index);
        emit combos.front()->activated(index);
        return QStringLiteral("ok");
    }
    if (request == "texture") {
        TextureView* view = frame->textureView();
        const QImage shown = view->grab().toImage();
        const TextureGeometry::Placement placed =
            TextureGeometry::place({0, 0, view->width(), view->height()}, view->imageSize().width(),
                                   view->imageSize().height(), view->pan(), view->zoom());
        const FrameRect& d = placed.destination;
        QStringList quadrants;
        for (const QPoint at : {QPoint(d.left + (d.right - d.left) / 4, d.top + (d.bottom - d.top) / 4),
                                QPoint(d.right - (d.right - d.left) / 4, d.top + (d.bottom - d.top) / 4),
                                QPoint(d.left + (d.right - d.left) / 4, d.bottom - (d.bottom - d.top) / 4),
                                QPoint(d.right - (d.right - d.left) / 4, d.bottom - (d.bottom - d.top) / 4)}) {
            const QPoint pixel = at * shown.devicePixelRatio();
            quadrants << QStringLiteral("%1").arg(shown.valid(pixel) ? shown.pixel(pixel) & 0xFFFFFF : 0u, 6, 16,
                                                  QLatin1Char('0'));
        }
        return QStringLiteral("visible=%1\nimage=%2x%3\nquadrants=%4")
            .arg(frame->texturePane()->isVisible() ? 1 : 0)
            .arg(view->imageSize().width())
            .arg(view->imageSize().height())
            .arg(quadrants.join(QLatin1Char(',')));
    }
    if (request == "textureClick") {
        // A left click in the middle of the picture.
        TextureView* view = frame->textureView();
        const QPointF at(view->width() / 2, view->height() / 2);
        const QPointF global = view->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
        return QStringLiteral("ok");
    }
    if (request == "viewCursor")
        return QString::number(frame->view()->cursorShape());
    if (request == "tabs") {
        // Panes 3 and 5 tabbed together and shown; then each tab in front once.
        frame->tabifyDockWidget(frame->pane(3), frame->pane(5));
        frame->pane(3)->show();
        frame->pane(5)->show();
        frame->pane(3)->raise();
        frame->pane(5)->raise();
        frame->pane(3)->raise();
        return QStringLiteral("ok");
    }
    if (request.rfind("closePane:", 0) == 0) {
        CommandPane* pane = frame->pane(std::atoi(request.c_str() + 10));
        if (pane == nullptr)
            return QStringLiteral("none");
        pane->close();
        return QStringLiteral("ok");
    }
    if (request == "stop") {
        // The status bar's stop button, as the user presses it.
        auto* button = frame->findChild<QPushButton*>(QStringLiteral("stopButton"));
        if (button == nullptr)
            return QStringLiteral("none");
        button->click();
        return QStringLiteral("ok");
    }
    if (request == "messageLine") {
        auto* line = frame->findChild<QLabel*>(QStringLiteral("messageLine"));
        return line != nullptr ? line->text() : QStringLiteral("none");
    }
    if (request == "dialogText") {
        auto* line = qobject_cast<LineInputDialog*>(frame->activeDialog());
        return line != nullptr ? line->edit()->text() : QStringLiteral("none");
    }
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
        } else if (auto* line = qobject_cast<LineInputDialog*>(dialog)) {
            if (answer == QLatin1String("ok"))
                line->accept();
            else
                line->reject();
        } else if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            static_cast<QDialog*>(box)->done(answer == QLatin1String("ok") ? QMessageBox::Ok : QMessageBox::Cancel);
        }
        return QStringLiteral("ok");
    }
    if (request.rfind("grabScreen:", 0) == 0) {
        // The whole screen, open menus included.
        QScreen* screen = frame->screen();
        if (screen == nullptr)
            return QStringLiteral("no screen");
        return screen->grabWindow(0).save(QString::fromStdString(request.substr(11)), "PNG") ? QStringLiteral("ok")
                                                                                             : QStringLiteral("failed");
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
    if (text.rfind("command:", 0) == 0) {
        // Queued, as a key or menu choice would be: a command may open a
        // modal dialog that waits for the user.
        const int id = std::atoi(text.c_str() + 8);
        return postToUi([id] {
                   if (MainFrame* frame = PanelhostApp::instance()->frame())
                       frame->dispatchCommand(id);
               })
                   ? 0
                   : -1;
    }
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
