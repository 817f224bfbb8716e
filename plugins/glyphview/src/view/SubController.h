#pragma once

#include <glyphport/Shape.h>

#include <vector>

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

    // 0 inert region, 1 drag, 2 region, 3 sphere, 4 click line, 5 3D loop.
    int kind = 2;
    // Shapes a derived controller keeps aside.
    std::vector<stagefw::display::Shape> shapeStash;

    // Put aside (true) or brought back (false) by hibernateCurrentEventObject.
    virtual void hibernate(bool) {}
    // Rubber band: the last outline point follows the cursor.
    virtual bool drawPreview(DisplayState& state, BaseDraw* part, int x, int y);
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
    // New or stepped display data end it too.
    virtual void onDisplayDataChange() { cancelInteraction(); }
    virtual void cancelInteraction() {}
    virtual void reset() {}
    virtual void onResize(int, int) {}
};

// Rectangles, lasso outlines, straight and free lines into the active
// region listener; a click without drag becomes ".locate". Current at load;
// kind 0 is the inert form that gathers no points.
class RegonSubController : public SubController {
public:
    RegonSubController() = default;
    explicit RegonSubController(int inertOrRegion) { kind = inertOrRegion; }

    void onButtonDown(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void onDrag(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    int onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray, bool shift) override;
    void onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void drawOverlay(DisplayState& state, BaseDraw* part) override;
    void cancelInteraction() override;

    int lastX = 0;
    int lastY = 0;
};

// One click per point, a double click ends the polyline (region type 16).
class ClickLineSubController : public RegonSubController {
public:
    ClickLineSubController() { kind = 4; }

    void onButtonDown(DisplayState&, BaseDraw*, int, int, const PickRay&) override {}
    int onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray, bool shift) override;
    void onDoubleClick(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    void onHover(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
};

// Completes the active listener's region: faces under its first point, the
// view points, the projection kind, the outline reduced to its corners or
// ends; posts ".region". The caller makes sure a listener is active.
bool completeRegion(BaseDraw* part, int height, const PickRay& release, const float* clipPlane);
// Outline drawn into the front buffer over the saved frame.
void drawActiveRegionOutline(DisplayState& state, bool restoreFrame, int typeOverride = 0);

// The sub-controller that receives mouse input (never null after load
// except inside a mode change).
SubController* currentSubController();
// Deletes the current one and makes controller current.
void setCurrentSubController(SubController* controller);
// Hands the current one to the caller, leaving none.
SubController* releaseCurrentSubController();
