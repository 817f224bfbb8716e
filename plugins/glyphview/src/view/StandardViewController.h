#pragma once

class BaseDraw;

// Turns the mouse input of the view into camera moves (right button: turn
// about the grabbed point; middle, or Control with the left: pan; wheel:
// zoom; Control and wheel: clip plane) and hands the left button to the
// current sub-controller. Positions are window pixels, y from the top.
class StandardViewController {
public:
    // True when the view must be redrawn. For the wheel ('W', or 'w' with
    // Control) action is the wheel delta.
    static bool onMouseButton(char button, int action, int x, int y, bool shift, bool control);
    static bool onMouseMove(int x, int y, bool shift, bool control);
    static bool OnChangeMode(int type);
    static void onHover(int x, int y, bool shift, bool control, BaseDraw* part);
    static bool onWheel(char letter, int delta, int x, int y, bool shift, bool control, BaseDraw* part);

    // Pane 0's projection and view, used by every mouse event.
    static void preparePane();
    static void clampToPane(int& x, int& y);
    // Makes (x, y) follow the horizontal or vertical through the guide point
    // of the region (types 4 and 16).
    static void snapToGuide(int type, const float* guide, int guideFloats, int& x, int& y);

private:
    static bool onLeftButton(char action, int x, int y, bool shift, bool control, BaseDraw* part);
    static bool onMiddleButton(char action, int x, int y, bool shift, bool control, BaseDraw* part);
    static bool onRightButton(char action, int x, int y, bool shift, bool control, BaseDraw* part);
};

// Drag flags and points of the controller.
bool& regionDragging();
bool& panDragging();
bool& rotateDragging();
int* dragAnchor();
int* lastMovePoint();
bool& regionOutlineShown();

bool& viewUpdateEnabled();
bool& viewUpdatePending();
// A view change is due for the event owner's "viewupdate" (when enabled).
void markViewUpdate();
// Posts the due "viewupdate" to the event owner.
void postViewUpdate();

// The view-mode word: -1 / -3 enter and -2 leaves the temporary display
// mode (bit 0x800); any other code replaces the word.
void applyViewmode(int code);
int currentPaneOffset(int pane, int paneWidth);
