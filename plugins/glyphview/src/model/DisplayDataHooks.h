#pragma once

#include <functional>

// What the display data entries and the history steps ask of the rest of
// the display (sub-controllers, the saved frame, the viewport, the temporary
// shape lists, the sphere brush). Each is empty until the part of the display
// that owns the state sets it; an empty hook is skipped.
struct DisplayDataHooks {
    // The model shown is about to change: interactions in progress end.
    std::function<void()> onDisplayDataChange;
    // The saved copy of the last frame no longer matches the model.
    std::function<void()> invalidateFrame;
    // Depth test on and the view size applied again.
    std::function<void()> reapplyViewport;
    // Carries the persistent shape lists between the current and the
    // previous part (true: towards the current part).
    std::function<void(bool)> carryPersistentShapeLists;
    // Resets the current sub-controller after a history step.
    std::function<void()> resetSubController;
    // A new model gives the sphere brush its radius.
    std::function<void(float)> setBrushRadius;
};

DisplayDataHooks& displayDataHooks();
