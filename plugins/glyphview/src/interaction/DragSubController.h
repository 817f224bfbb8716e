#pragma once

#include "interaction/EventListeners.h"
#include "view/SubController.h"

// Drags the shapes of move listeners: a press on one grabs it, moves keep
// the grabbed point at its window depth, posting ".moveStart",
// ".moveMotion" and ".moveEnd" (unless posting is off).
class DragSubController : public SubController {
public:
    explicit DragSubController(MoveListenerSet* listenerSet) : listeners(listenerSet) { kind = 1; }

    // True when some listener's shape was grabbed.
    bool grabAt(DisplayState& state, BaseDraw* part, int x, int y);
    void onButtonDown(DisplayState& state, BaseDraw* part, int x, int y, const PickRay&) override
    {
        grabAt(state, part, x, y);
    }
    void onDrag(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray) override;
    int onButtonUp(DisplayState& state, BaseDraw* part, int x, int y, const PickRay& ray, bool shift) override;

    MoveListenerSet* listeners = nullptr;
    bool postEvents = true;
    float grabDepth = 0.0f;
    int pressX = 0;
    int pressY = 0;
};
