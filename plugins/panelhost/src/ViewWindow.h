#pragma once

// The 3D view: a native OpenGL window that paints nothing itself. Its input
// becomes events for the display plug-in ("Glyphview"), and the display draws
// into it from the event-loop thread through beginDrawing and endDrawing.

#include <QWindow>

#include <atomic>
#include <mutex>
#include <string>

class QOpenGLContext;

class ViewWindow : public QWindow {
    Q_OBJECT
public:
    ViewWindow();
    ~ViewWindow() override;

    // Event arguments, exactly as posted.
    static std::string modifierLetters(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons);
    static char wheelModifier(Qt::KeyboardModifiers modifiers);

    // Makes the view's context current on the calling thread (created on the
    // UI thread and handed to this thread the first time); 0, or -1 while the
    // window cannot be drawn (not yet exposed, or closing). A 0 must be
    // followed by endDrawing on the same thread.
    int beginDrawing();
    // Shows the frame (when swap is true) and releases the context.
    void endDrawing(bool swap);
    // Called on the UI thread before the window goes: no drawing after it.
    void retire();

    void setCursorSlots(int normal, int withShift, int withCtrl);
    // The shape of the cursor shown (for the tests).
    int cursorShape() const;

protected:
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    void post(const char* origin, const char* command, const std::string& argument);
    void applyCursor(Qt::KeyboardModifiers modifiers);

    std::mutex drawing_;
    QOpenGLContext* context_ = nullptr;
    bool retired_ = false;
    std::atomic<bool> exposed_{false};
    int slots_[3] = {0, 0, 0};
};
