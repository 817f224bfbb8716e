#include "ViewWindow.h"

#include "PanelhostApp.h"
#include "UiCall.h"
#include "ViewCursors.h"

#include <basekit/LockerBox.h>

#include <QDropEvent>
#include <QExposeEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QThread>
#include <QWheelEvent>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::string pointText(const char* pattern, int a, int b)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

} // namespace

ViewWindow::ViewWindow()
{
    setSurfaceType(QSurface::OpenGLSurface);
    setFormat(QSurfaceFormat::defaultFormat());
    setFlag(Qt::WindowDoesNotAcceptFocus, false);
}

ViewWindow::~ViewWindow()
{
    retire();
}

std::string ViewWindow::modifierLetters(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    std::string letters;
    if (modifiers & Qt::ShiftModifier)
        letters += 'S';
    if (modifiers & Qt::ControlModifier)
        letters += 'C';
    if (buttons & Qt::LeftButton)
        letters += 'L';
    if (buttons & Qt::MiddleButton)
        letters += 'M';
    if (buttons & Qt::RightButton)
        letters += 'R';
    return letters;
}

char ViewWindow::wheelModifier(Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    if (ctrl && shift)
        return 'W';
    if (ctrl)
        return 'C';
    if (shift)
        return 'S';
    return ' ';
}

void ViewWindow::post(const char* origin, const char* command, const std::string& argument)
{
    if (PanelhostApp* app = PanelhostApp::instance())
        app->postEvent(std::string("CPanelhostView::") + origin, "Glyphview", command, argument);
}

void ViewWindow::exposeEvent(QExposeEvent*)
{
    exposed_.store(isExposed());
    if (isExposed())
        post("OnDraw", "draw", "");
}

void ViewWindow::resizeEvent(QResizeEvent* event)
{
    post("OnSize", "resize", pointText("%d,%d", event->size().width(), event->size().height()));
    // A resized window has lost its picture: it is drawn again.
    requestUpdate();
}

void ViewWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    post("OnMouseMove", "mousemove",
         pointText("%d,%d:", p.x(), p.y()) + modifierLetters(event->modifiers(), event->buttons()));
    applyCursor(event->modifiers());
}

void ViewWindow::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const std::string letters = modifierLetters(event->modifiers(), event->buttons());
    switch (event->button()) {
    case Qt::LeftButton:
        post("OnLButtonDown", "mousebutton", pointText("LD%d,%d", p.x(), p.y()) + letters);
        break;
    case Qt::MiddleButton:
        post("OnMButtonDown", "mousebutton", pointText("MD%d,%d", p.x(), p.y()) + letters);
        break;
    case Qt::RightButton:
        post("OnRButtonDown", "mousebutton", pointText("RD%d,%d", p.x(), p.y()) + letters);
        break;
    default:
        break;
    }
}

void ViewWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    const std::string letters = modifierLetters(event->modifiers(), event->buttons());
    switch (event->button()) {
    case Qt::LeftButton:
        post("OnLButtonUp", "mousebutton", pointText("LU%d,%d:", p.x(), p.y()) + letters);
        break;
    case Qt::MiddleButton:
        post("OnMButtonUp", "mousebutton", pointText("MU%d,%d", p.x(), p.y()) + letters);
        break;
    case Qt::RightButton: {
        const QPoint s = event->globalPosition().toPoint();
        post("OnRButtonUp", "mousebutton", pointText("RU%d,%d", s.x(), s.y()) + letters);
        break;
    }
    default:
        break;
    }
}

void ViewWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        post("OnLButtonDblClk", "mousebutton", pointText("LW%d,%d", p.x(), p.y()));
    else if (event->button() == Qt::RightButton)
        post("OnRButtonDblClk", "mousebutton", pointText("RW%d,%d", p.x(), p.y()));
}

void ViewWindow::wheelEvent(QWheelEvent* event)
{
    const QPoint p = event->position().toPoint();
    const int delta = event->angleDelta().y();
    char text[96];
    std::snprintf(text, sizeof text, "W%c%d,%d,%d:", wheelModifier(event->modifiers()), delta, p.x(), p.y());
    if (PanelhostApp* app = PanelhostApp::instance())
        app->postEvent("sendWheel", "Glyphview", "mousebutton", text);
    QCursor shown;
    if (ViewCursors::cursor(delta < 0 ? ViewCursors::kZoomOut : ViewCursors::kZoomIn, shown))
        setCursor(shown);
}

void ViewWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        char text[64];
        std::snprintf(text, sizeof text, "W%c%d,%d,%d:", wheelModifier(event->modifiers()),
                      event->key() == Qt::Key_PageUp ? 128 : -128, 0, 0);
        if (PanelhostApp* app = PanelhostApp::instance())
            app->postEvent("sendWheel", "Glyphview", "mousebutton", text);
    }
    QWindow::keyPressEvent(event);
}

bool ViewWindow::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::UpdateRequest:
        if (isExposed())
            post("OnDraw", "draw", "");
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (drag->mimeData()->hasUrls())
            drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        auto paths = std::make_shared<std::vector<std::wstring>>();
        for (const QUrl& url : drop->mimeData()->urls())
            if (url.isLocalFile())
                paths->push_back(url.toLocalFile().toStdWString());
        if (!paths->empty()) {
            const std::uint64_t id = depositLockerBox(paths, L"std::vector<std::wstring>");
            if (PanelhostApp* app = PanelhostApp::instance())
                app->postEvent("CPanelhostView::OnDropFiles", "Meshbench", "%PolygonTest01",
                               "-" + std::to_string(id));
        }
        drop->acceptProposedAction();
        return true;
    }
    default:
        return QWindow::event(event);
    }
}

void ViewWindow::setCursorSlots(int normal, int withShift, int withCtrl)
{
    slots_[0] = normal;
    slots_[1] = withShift;
    slots_[2] = withCtrl;
    // At once: the normal slot, or the default cursor.
    QCursor shown;
    if (ViewCursors::cursor(slots_[0], shown))
        setCursor(shown);
    else
        setCursor(Qt::ArrowCursor);
}

void ViewWindow::applyCursor(Qt::KeyboardModifiers modifiers)
{
    QCursor shown;
    if ((modifiers & Qt::ShiftModifier) && ViewCursors::cursor(slots_[1], shown))
        setCursor(shown);
    else if ((modifiers & Qt::ControlModifier) && ViewCursors::cursor(slots_[2], shown))
        setCursor(shown);
    else if (ViewCursors::cursor(slots_[0], shown))
        setCursor(shown);
}

int ViewWindow::cursorShape() const
{
    return static_cast<int>(cursor().shape());
}

int ViewWindow::beginDrawing()
{
    std::unique_lock<std::mutex> lock(drawing_);
    if (retired_ || !exposed_.load())
        return -1;
    if (context_ == nullptr) {
        // Made on the UI thread, then handed to the drawing thread.
        QThread* drawingThread = QThread::currentThread();
        lock.unlock();
        QOpenGLContext* made = callOnUi<QOpenGLContext*>(
            [this, drawingThread]() -> QOpenGLContext* {
                auto* context = new QOpenGLContext();
                context->setFormat(format());
                context->setShareContext(QOpenGLContext::globalShareContext());
                if (!context->create()) {
                    delete context;
                    return nullptr;
                }
                context->moveToThread(drawingThread);
                return context;
            },
            static_cast<QOpenGLContext*>(nullptr));
        lock.lock();
        if (made == nullptr)
            return -1;
        if (context_ == nullptr)
            context_ = made;
        else
            delete made;
        if (retired_)
            return -1;
    }
    if (!context_->makeCurrent(this))
        return -1;
    lock.release();
    return 0;
}

void ViewWindow::endDrawing(bool swap)
{
    if (context_ != nullptr) {
        if (swap)
            context_->swapBuffers(this);
        context_->doneCurrent();
    }
    drawing_.unlock();
}

void ViewWindow::retire()
{
    // Waits for a drawing in progress; the context stays with the drawing
    // thread's objects and goes when the process ends.
    std::lock_guard<std::mutex> lock(drawing_);
    retired_ = true;
}
