#pragma once

// Makes the 3D view's OpenGL context current on the event-loop thread for the
// lifetime of the scope (through the window plug-in's diBeginViewDrawing and
// diEndViewDrawing). Scopes nest: only the outermost one binds and releases,
// so a handler called from another handler draws within the same binding.
// Without a window plug-in (unit tests) a context made current by the caller
// counts as bound.
class ViewDrawingScope {
public:
    ViewDrawingScope();
    ~ViewDrawingScope();
    ViewDrawingScope(const ViewDrawingScope&) = delete;
    ViewDrawingScope& operator=(const ViewDrawingScope&) = delete;

    // A context is current: OpenGL calls may be made.
    bool ready() const { return ready_; }

private:
    bool ready_ = false;
    bool outermost_ = false;
    bool began_ = false;
};

// Tests and drivers that own their context: scopes then never ask the window
// plug-in and always count as bound.
void setExternalContext(bool external);
