#pragma once

class BaseDraw;
struct DisplayState;

// The three model points on the pick ray of a window position: the surface
// point under it (window depth read from the depth buffer), and the points
// on the near and far planes.
struct PickRay {
    float surface[3] = {0, 0, 0};
    float nearPoint[3] = {0, 0, 0};
    float farPoint[3] = {0, 0, 0};
    float depth = 1.0f;
};

// The pick ray of window pixel (x, y), y from the top, with the current pass
// set-up.
PickRay computePickRay(int x, int y);

// Receives the left-button work of the view and the wheel. The base class
// does nothing with the buttons; its wheel zooms ("W") or moves the clip
// plane ("w").
class SubController {
public:
    virtual ~SubController() = default;

    // 1 marker dragger, 2 region, 3 sphere, 4 click line, 5 3D loop.
    int kind = 2;

    virtual void onButtonDown(DisplayState&, BaseDraw*, int, int, const PickRay&) {}
    virtual void onDrag(DisplayState&, BaseDraw*, int, int, const PickRay&) {}
    virtual int onButtonUp(DisplayState&, BaseDraw*, int, int, const PickRay&, bool) { return 0; }
    virtual void onDoubleClick(DisplayState&, BaseDraw*, int, int, const PickRay&) {}
    virtual void drawOverlay(DisplayState&, BaseDraw*) {}
    virtual void onHover(DisplayState&, BaseDraw*, int, int, const PickRay&) {}
    virtual bool onWheel(DisplayState& state, BaseDraw* part, char letter, int delta, int x, int y, bool shift,
                         bool control, const PickRay& ray);
    // A view change ends the interaction in progress.
    virtual void onViewChange() { cancelInteraction(); }
    virtual void cancelInteraction() {}
    virtual void reset() {}
    virtual void onResize(int, int) {}
};

// The region selection controller, current at load. The selections
// themselves are made by the region sub-controllers of the commands' side.
class RegonSubController : public SubController {};

// The sub-controller that receives mouse input (never null after load
// except inside a mode change).
SubController* currentSubController();
void setCurrentSubController(SubController* controller);
